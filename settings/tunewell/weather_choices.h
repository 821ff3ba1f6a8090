// settings/tunewell/weather_choices.h: the weather page's lists for the stored region and period.
#pragma once

#include <array>
#include <string_view>

#include "settings/envfile/env_regions.h"

inline constexpr std::array<std::u16string_view, 4> kPeriodTexts = {
    u"안함", u"1시간마다", u"2시간마다", u"3시간마다"};

// The index in the region list (kEnvRegions order) of region ID; the first region for an id the
// list does not offer.
constexpr int RegionIndexOf(int32_t id)
{
    for (size_t i = 0; i < kEnvRegions.size(); ++i)
        if (kEnvRegions[i].nId == id)
            return int(i);
    return 0;
}

// The index in the period list of PERIOD hours; -1 (no selection) outside 0 to 3.
constexpr int PeriodIndexOf(int32_t period)
{
    return period >= 0 && period < int32_t(kPeriodTexts.size()) ? period : -1;
}

static_assert(RegionIndexOf(7) == 11 && RegionIndexOf(20) == 0 && PeriodIndexOf(4) == -1);
