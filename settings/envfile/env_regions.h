// settings/envfile/env_regions.h: the weather regions. The id is the number the weather server
// expects; the table is in the order the settings program offers the regions.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct EnvRegion {
    int32_t nId;
    std::u16string_view name;
};

inline constexpr std::array<EnvRegion, 12> kEnvRegions = {{
    {1, u"서울"}, {6, u"부산"}, {5, u"광주"}, {3, u"대전"}, {2, u"대구"}, {11, u"울산"},
    {4, u"강릉"}, {8, u"청주"}, {9, u"춘천"}, {10, u"전주"}, {12, u"마산"}, {7, u"제주"},
}};

// The name shown for a region id; "한국" for an id outside the table.
constexpr std::u16string_view RegionName(int32_t id)
{
    for (const EnvRegion& region : kEnvRegions)
        if (region.nId == id)
            return region.name;
    return u"한국";
}
