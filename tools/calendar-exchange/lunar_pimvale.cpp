// tools/calendar-exchange/lunar_pimvale.cpp: LunarConversion over PVL_Lun2Sol and PVL_Sol2Lun.
#include "tools/calendar-exchange/lunar_pimvale.h"

#include "pimvale/calendar.h"

namespace {

std::optional<ExchangeDate> ToLunar(const ExchangeDate& solar)
{
    ExchangeDate lunar;
    PVL_Sol2Lun(solar.year, solar.month, solar.day, lunar.year, lunar.month, lunar.day);
    if (lunar.year == 0)
        return std::nullopt;
    return lunar;
}

std::optional<ExchangeDate> ToSolar(const ExchangeDate& lunar)
{
    ExchangeDate solar;
    PVL_Lun2Sol(lunar.year, lunar.month, lunar.day, solar.year, solar.month, solar.day);
    if (solar.year == 0)
        return std::nullopt;
    // The conversion runs a day past the month's end on into the next month: such a day is not
    // in that year. A leap month of the same number gives the same lunar triple back, which is
    // the regular month's date here.
    const std::optional<ExchangeDate> back = ToLunar(solar);
    if (!back || back->month != lunar.month || back->day != lunar.day)
        return std::nullopt;
    return solar;
}

} // namespace

LunarConversion PimvaleLunar()
{
    return {ToSolar, ToLunar};
}
