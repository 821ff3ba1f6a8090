// device/sys/system_time.h: the platform's time calls over the device clock and its time zone.
// Local time follows the zone's rules, daylight saving included where the zone has it.
#pragma once

#include <cstdint>

#include "device/base/wintypes.h"
#include "device/sys/device_clock.h"

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime);
void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime);
// Sets the device clock (it becomes Fixed at that moment, the way tools and tests set it).
BOOL WINAPI SetSystemTime(const SYSTEMTIME* lpSystemTime);
BOOL WINAPI SetLocalTime(const SYSTEMTIME* lpSystemTime);
// TIME_ZONE_ID_UNKNOWN for a zone without daylight saving, else STANDARD or DAYLIGHT for now.
DWORD WINAPI GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation);
// FALSE with ERROR_INVALID_PARAMETER for fields out of range (years 1601-30827); wDayOfWeek is
// ignored on the way in and computed on the way out.
BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
// UTC ⇄ local by the zone's rules at that moment.
BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
// Milliseconds of the device clock (wraps at 2^32), so virtual time moves it too.
DWORD WINAPI GetTickCount();

// True when daylight saving is in force in ZONE at UTCTICKS.
bool IsDaylightTime(const TIME_ZONE_INFORMATION& zone, int64_t utcTicks);
// Minutes to add to UTC for local time in ZONE at UTCTICKS (Korea: 540).
int64_t LocalOffsetMinutes(const TIME_ZONE_INFORMATION& zone, int64_t utcTicks);
int64_t FileTimeTicks(const FILETIME& time);
FILETIME TicksToFileTime(int64_t ticks);
