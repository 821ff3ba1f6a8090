// pim/calendar/lunar.h: conversion between solar (Gregorian) dates and Korean lunar dates.
// Both directions accept the years 1845..2040 (the solar year going to lunar, the lunar year going
// to solar); a result may lie just outside that range (solar 1 January 1845 is lunar 1844-11-23).
// A lunar date carries no leap flag across the exports: a day of a leap month is reported with the
// number of the month it follows, and a lunar date given as input always means the regular month.
#pragma once

#include <optional>

inline constexpr int kConvertFirstYear = 1845;
inline constexpr int kConvertLastYear = 2040;

struct LunarDate {
    int year;
    int month;     // 1..12
    int day;       // 1..30
    bool leap;     // the day lies in the leap month that follows MONTH
};

struct SolarDate {
    int year;
    int month;
    int day;
};

// Days of the regular lunar month (29 or 30); 0 for a year outside 1845..2040 or a month outside
// 1..12.
int LunarMonthDays(int lunarYear, int lunarMonth);

// Nothing for a year outside 1845..2040, a month outside 1..12, or a day that runs off the table.
// A day past its month's end counts on into the following days.
std::optional<LunarDate> SolarToLunar(int year, int month, int day);

// Nothing for a lunar year outside 1845..2040 or a lunar month outside 1..12. A lunar day past its
// month's end counts on into the following days (and one below 1 counts back).
std::optional<SolarDate> LunarToSolar(int lunarYear, int lunarMonth, int lunarDay);
