// device/sys/device_clock.h: the device's one clock and its time zone, shared by every process of
// the device through the mapped file run/clock.
// Modes: Host (the host's clock), Fixed (stands still until set or advanced: tests and scripts use
// it as virtual time), Offset (the host's clock plus a fixed difference).
// 1. Readings are lock-free: one mapped record, a sequence number bumped around each change
//    (odd while a change is being written), readers retry until they see an even, unchanged one.
// 2. Every change bumps the sequence, so waiters (message queues with timers) notice virtual time
//    moving in this process at once (listeners) and in other processes within their poll interval.
#pragma once

#include <cstdint>
#include <functional>

#include "device/base/wintypes.h"

struct TIME_ZONE_INFORMATION {
    LONG Bias;                 // minutes: UTC = local time + Bias (Korea: -540)
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;   // wMonth 0: the zone has no daylight saving
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
};
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;

#define TIME_ZONE_ID_UNKNOWN 0
#define TIME_ZONE_ID_STANDARD 1
#define TIME_ZONE_ID_DAYLIGHT 2
#define TIME_ZONE_ID_INVALID 0xFFFFFFFFu

enum class ClockMode : uint32_t { Host = 0, Fixed = 1, Offset = 2 };

// 100-ns ticks since 1601-01-01 UTC: the device's now.
int64_t DeviceNowTicks();
ClockMode DeviceClockMode();
void SetClockHost();
void SetClockFixed(int64_t utcTicks);
void SetClockOffset(int64_t offsetTicks);
// Moves the clock forward by MS milliseconds: a Fixed clock steps, an Offset clock's difference grows.
void AdvanceClock(int64_t ms);
// Bumped by every change of mode, time or zone.
uint32_t ClockSequence();
// Called in this process after every change made by this process (from the changing thread).
// Returns an id for RemoveClockListener.
int AddClockListener(std::function<void()> listener);
void RemoveClockListener(int id);

// The device's zone; default Korea (UTC+9, no daylight saving).
void GetDeviceTimeZone(TIME_ZONE_INFORMATION& zone);
void SetDeviceTimeZone(const TIME_ZONE_INFORMATION& zone);
// A zone with daylight saving for tests of g_bUseDST: UTC-8, daylight from the first Sunday of
// April 02:00 to the last Sunday of October 02:00, one hour.
TIME_ZONE_INFORMATION PacificTimeZone();
TIME_ZONE_INFORMATION KoreaTimeZone();

// Host time as device ticks (for the Host and Offset modes).
int64_t HostNowTicks();
