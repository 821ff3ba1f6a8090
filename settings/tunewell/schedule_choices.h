// settings/tunewell/schedule_choices.h: what the schedule page's controls show for the stored
// schedule section, and what they store on OK. List indexes are the stored values; values the
// lists do not offer select a fixed entry, and an entry without a value stores a fixed default.
#pragma once

#include <array>
#include <string_view>

#include "settings/envfile/env_layout.h"

inline constexpr std::array<std::u16string_view, 7> kTapTargetTexts = {
    u"알람 실행", u"일정[목록]", u"일정[일]", u"일정[주]", u"일정[월]", u"작업", u"연락처"};
inline constexpr std::array<std::u16string_view, 3> kFontSizeTexts = {u"작게", u"보통", u"크게"};
inline constexpr std::array<std::u16string_view, 5> kAptRangeTexts = {
    u"현재 이후 처음 일정", u"오늘(현재 시각부터)", u"2일간", u"3일간", u"1주간"};
inline constexpr std::array<std::u16string_view, 4> kAnniRangeTexts = {
    u"오늘", u"1주 전 표시", u"2주 전 표시", u"한달 전 표시"};

// Header flag bits.
inline constexpr int32_t kHeaderLogo = 0x1;
inline constexpr int32_t kHeaderDate = 0x2;
inline constexpr int32_t kHeaderLunar = 0x4;

enum class HeaderChoice { Date, Logo };   // the radio buttons "날짜표시" and "로고표시"

// The list entries selected for the stored values.
struct ScheduleSelection {
    HeaderChoice header;
    bool bLunar;        // "(음력포함)" ticked; the box is disabled with the logo line
    bool bShowTasks;
    int nTapTarget;     // index into kTapTargetTexts
    int nFontSize;
    int nAptRange;
    int nAnniRange;
};

ScheduleSelection ScheduleSelectionOf(const EnvSchedule& stored);

// The section OK stores: STORED's other header bits kept; a list without a selection (index -1
// or out of range) stores the default.
EnvSchedule ScheduleOf(const EnvSchedule& stored, const ScheduleSelection& chosen);
