// tools/noonlit-cal/month_view.cpp: the month grid. Each week takes three lines: the day numbers,
// the lunar dates ("11.10", a leap month's as "윤2.1") and, when the week has any, the holidays.
#include "tools/noonlit-cal/cal_commands.h"

#include <array>

#include "device/base/codepage.h"
#include "pim/calendar/gregorian.h"
#include "pim/calendar/holidays.h"
#include "pim/calendar/lunar.h"

namespace {

constexpr int kCellWidth = 11;   // a holiday name of five Hangul syllables and a blank
constexpr const char* kWeekdays[7] = {"일", "월", "화", "수", "목", "금", "토"};

// Terminal columns of UTF-8 text: Hangul and other wide characters take two.
int DisplayWidth(std::string_view text)
{
    int width = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        width += length >= 3 ? 2 : 1;
        i += length;
    }
    return width;
}

std::string Cell(std::string_view text)
{
    std::string cell(text);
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
    if (!lunar)
        return "";
    return (lunar->leap ? "윤" : "") + std::to_string(lunar->month) + "." +
           std::to_string(lunar->day);
}

} // namespace

std::string MonthView(int year, int month, const YearMonthDay& today)
{
    const std::string title = std::to_string(year) + "년 " + std::to_string(month) + "월";
    std::string text(size_t((7 * kCellWidth - DisplayWidth(title)) / 2), ' ');
    text += title + "\n";
    std::string heading;
    for (const char* name : kWeekdays)
        heading += Cell(name);
    text += TrimRight(heading);

    const auto holidays = HolidayMarks(year, month);
    const int days = DaysInMonth(year, month);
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
            numbers += Cell(isToday ? "[" + std::to_string(day) + "]" : std::to_string(day));
            lunar += Cell(LunarText(year, month, day));
            const _stHolidayNode* holiday = holidays[day];
            names += Cell(holiday ? WideToUtf8(holiday->szName) : "");
            anyHoliday = anyHoliday || holiday;
        }
        text += TrimRight(numbers) + TrimRight(lunar);
        if (anyHoliday)
            text += TrimRight(names);
    }
    return text;
}
