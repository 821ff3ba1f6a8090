// item/hot_spot.h: the schedule panel's tappable rectangles, rebuilt at every paint.
// 1. At most kMaxHotSpots records, in drawing order; a record past the cap is not kept.
// 2. A record names at most one target node; header icons, the header line and the battery
//    name none.
#pragma once

#include "device/base/wintypes.h"

struct _stAptNode;
struct _stTskNode;
struct _stAnniversaryNode;

enum class HotSpotKind { HeaderLine = 1, Battery = 2, Appointment = 3, Task = 4, Anniversary = 5 };

struct HotSpot {
    HotSpotKind kind = HotSpotKind::HeaderLine;
    const _stAptNode* apt = nullptr;
    const _stTskNode* task = nullptr;
    const _stAnniversaryNode* anni = nullptr;
    RECT rc {};                         // panel coordinates
};

inline constexpr int kMaxHotSpots = 30;

class HotSpotTable {
public:
    // The new record's index, or -1 when the table is full.
    int Add(const HotSpot& spot)
    {
        if (m_count >= kMaxHotSpots)
            return -1;
        m_spots[m_count] = spot;
        return m_count++;
    }
    void Clear() { m_count = 0; }
    int Count() const { return m_count; }
    const HotSpot& At(int index) const { return m_spots[index]; }
    // The first record whose rectangle holds PT, or nullptr.
    const HotSpot* Find(POINT pt) const
    {
        for (int i = 0; i < m_count; ++i) {
            const RECT& rc = m_spots[i].rc;
            if (pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom)
                return &m_spots[i];
        }
        return nullptr;
    }

private:
    HotSpot m_spots[kMaxHotSpots];
    int m_count = 0;
};
