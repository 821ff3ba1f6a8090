// The lunar conversion done the slow way, as the reference for the fast one: every call sums the
// table's rows from 1841 on, digit by digit, and walks solar years and months one at a time.
#pragma once

#include "pim/calendar/lunar_table_data.h"

namespace walk {

// A digit from '3' up covers a month and the leap month after it, so its days are a sum of two:
// '4' is 29 + 30, '5' is 30 + 29. The digit must lie in '0' to '6', as it indexes the table
// unchecked.
inline int DigitDays(char digit)
{
    constexpr int kDays[7] = {0, 29, 30, 58, 59, 59, 60};
    return kDays[digit - '0'];
}

inline int LunarYearLength(int year)
{
    int length = 0;
    for (int k = 0; k < 12; ++k)
        length += DigitDays(kLunarRows[year - 1841][k]);
    return length;
}

inline bool Leap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

inline int MonthLength(int year, int month)
{
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[month - 1] + (month == 2 && Leap(year));
}

inline void Sol2Lun(int year, int month, int day, int& ly, int& lm, int& ld)
{
    // Zeros are what the caller gets for a year outside 1845 to 2040.
    ly = lm = ld = 0;
    if (year < 1845 || year > 2040)
        return;
    int lengths[200];
    for (int y = 1841; y <= year && y - 1841 < 200; ++y)
        lengths[y - 1841] = LunarYearLength(y);
    // Day number counted so that 1 January of year 1 is 1.
    long n = 365L * (year - 1) + (year - 1) / 4 - (year - 1) / 100 + (year - 1) / 400 + day;
    for (int m = 1; m < month; ++m)
        n += MonthLength(year, m);
    // 23 January 1841 has day number 672069, so it becomes 1, the first day of row 0.
    long a = n - 672068;
    int row = 0;
    while (a > lengths[row]) {
        a -= lengths[row];
        ++row;
    }
    int m = 1;
    for (int k = 0; k < 12; ++k, ++m) {
        const char digit = kLunarRows[row][k];
        const int regular = (digit == '2' || digit == '5' || digit == '6') ? 30 : 29;
        if (a <= regular)
            break;
        a -= regular;
        // The leap month is taken off without advancing m, so a date inside it gets the number of
        // the month before it.
        if (digit >= '3') {
            const int leap = (digit == '4' || digit == '6') ? 30 : 29;
            if (a <= leap)
                break;
            a -= leap;
        }
    }
    ly = 1841 + row;
    lm = m;
    ld = int(a);
}

inline void Lun2Sol(int ly, int lm, int ld, int& year, int& month, int& day)
{
    year = month = day = 0;
    if (ly < 1845 || ly > 2040)
        return;
    long a = 0;
    for (int y = 1841; y < ly; ++y)
        a += LunarYearLength(y);
    for (int k = 0; k < lm - 1; ++k)
        a += DigitDays(kLunarRows[ly - 1841][k]);
    // Lunar 1841-1-1 gives 1 + 22 = 23, which the walk below leaves as 23 January 1841.
    a += ld + 22;
    int y = 1841;
    while (a > (Leap(y) ? 366 : 365)) {
        a -= Leap(y) ? 366 : 365;
        ++y;
    }
    int m = 1;
    while (a > MonthLength(y, m)) {
        a -= MonthLength(y, m);
        ++m;
    }
    year = y;
    month = m;
    day = int(a);
}

} // namespace walk
