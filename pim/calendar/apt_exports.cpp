// pim/calendar/apt_exports.cpp: the PVL_APT_ exports whose results are pure calendar work:
// stepping a day and the recurrence phrase.
#include "pimvale/calendar.h"

#include "pim/calendar/apt_view_hook.h"
#include "pim/calendar/gregorian.h"
#include "pim/calendar/recurrence_title.h"
#include "pim/frame/view_slots.h"

void EnsureAptView()
{
    EnsureView(ViewKind::Apt);
}

void PVL_APT_CalcNextDay(int* year, int* month, int* day)
{
    EnsureAptView();
    if (!year || !month || !day)
        return;
    StepNextDay(*year, *month, *day);
}

int PVL_APT_RecurrenceTitle(_stRecurrUnit* unit, WCHAR* out)
{
    EnsureAptView();
    if (!unit || !out)
        return 1;
    const std::optional<std::u16string> title = RecurrenceTitle(*unit);
    if (title) {
        const size_t length = title->copy(out, PVL_RECURRENCE_TITLE_MAX - 1);
        out[length] = u'\0';
    }
    return 1;
}
