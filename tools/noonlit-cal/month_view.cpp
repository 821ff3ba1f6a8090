// tools/noonlit-cal/month_view.cpp: the month grid. Each week takes three lines: the day numbers,
// the lunar dates ("11.10", a leap month's as "윤2.1") and, when the week has any, the holidays.
#include "tools/noonlit-cal/cal_commands.h"

#include <array>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "device/base/codepage.h"
#include "pim/calendar/gregorian.h"
#include "pim/calendar/holidays.h"
#include "pim/calendar/lunar.h"

namespace {

// Draws a month as a text grid of seven fixed-width columns, Sunday first. MonthView walks the
// days week by week and builds the lines of a week side by side from cells. Cell pads by the
// columns a text takes on the terminal, which DisplayWidth works out, because neither bytes nor
// characters match columns once Hangul is involved. TrimRight then drops the padding at the end of
// a line and adds the newline.
constexpr int kCellWidth = 11;   // a holiday name of five Hangul syllables and a blank
constexpr const char* kWeekdays[7] = {"일", "월", "화", "수", "목", "금", "토"};

constexpr const char* kRed = "\033[31m";
constexpr const char* kReverse = "\033[7m";
constexpr const char* kPlain = "\033[0m";

// TEXT padded to a cell, in STYLE (a terminal colour, or none).
std::string Cell(std::string_view text, const char* style = nullptr)
{
    // The colour wraps the text alone and the padding is measured on the bare text, so escape
    // codes do not shift the columns. Empty text gets no codes, which lets TrimRight remove the
    // whole cell.
    std::string cell = style && !text.empty() ? style + std::string(text) + kPlain : std::string(text);
    for (int w = DisplayWidth(text); w < kCellWidth; ++w)
        cell += ' ';
    return cell;
}

std::string TrimRight(std::string line)
{
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line + "\n";
}

std::string LunarText(int year, int month, int day)
{
    const std::optional<LunarDate> lunar = SolarToLunar(year, month, day);
    // A day without a lunar date leaves its cell blank and the grid intact.
    if (!lunar)
        return "";
    return (lunar->leap ? "윤" : "") + std::to_string(lunar->month) + "." +
           std::to_string(lunar->day);
}

} // namespace

int DisplayWidth(std::string_view text)
{
    int width = 0;
    std::u16string wide = Utf8ToWide(text);
    for (int32_t i = 0; i < static_cast<int32_t>(wide.size());) {
        UChar32 c = 0;
        // Advances i by one or two units, so a surrogate pair is measured as one character.
        U16_NEXT(wide.data(), i, static_cast<int32_t>(wide.size()), c);
        int eaw = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
        if (u_getCombiningClass(c) > 0 || u_charType(c) == U_NON_SPACING_MARK || u_charType(c) == U_CONTROL_CHAR)
            continue;
        width += eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH ? 2 : 1;
    }
    return width;
}

std::string MonthView(int year, int month, const YearMonthDay& today, bool colour)
{
    const std::string title = std::to_string(year) + "년 " + std::to_string(month) + "월";
    // Centres the title over 77 columns: "2004년 1월" takes 10, so (77 - 10) / 2 gives 33 blanks.
    std::string text(size_t((7 * kCellWidth - DisplayWidth(title)) / 2), ' ');
    text += title + "\n";
    std::string heading;
    // Comparing pointers is enough to find Sunday, since the names come from this same array.
    for (const char* name : kWeekdays)
        heading += Cell(name, colour && name == kWeekdays[0] ? kRed : nullptr);
    text += TrimRight(heading);

    const auto holidays = HolidayMarks(year, month);
    const int days = DaysInMonth(year, month);
    // 1 January 2004 is a Thursday, weekday 4, so the count starts at -3 and four blank cells
    // precede day 1.
    int day = 1 - WeekdayOf(year, month, 1);   // the grid's first cell, maybe in the month before
    while (day <= days) {
        std::string numbers, lunar, names;
        bool anyHoliday = false;
        for (int column = 0; column < 7; ++column, ++day) {
            if (day < 1 || day > days) {
                numbers += Cell("");
                lunar += Cell("");
                names += Cell("");
                continue;
            }
            const bool isToday = today.year == year && today.month == month && today.day == day;
            const _stHolidayNode* holiday = holidays[day];
            // Today's reverse wins over red, so a holiday that is today shows reversed.
            const char* style = !colour ? nullptr : isToday ? kReverse : (column == 0 || holiday) ? kRed : nullptr;
            numbers += Cell(isToday ? "[" + std::to_string(day) + "]" : std::to_string(day), style);
            lunar += Cell(LunarText(year, month, day));
            names += Cell(holiday ? WideToUtf8(holiday->szName) : "", colour ? kRed : nullptr);
            anyHoliday = anyHoliday || holiday;
        }
        text += TrimRight(numbers) + TrimRight(lunar);
        if (anyHoliday)
            text += TrimRight(names);
    }
    return text;
}
