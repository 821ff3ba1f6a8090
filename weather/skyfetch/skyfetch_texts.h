// weather/skyfetch/skyfetch_texts.h: Skyfetch's fixed texts, names and numbers.
#pragma once

#include "device/base/wintypes.h"

// Command line that selects automatic mode (compared with case).
inline constexpr const WCHAR* kAutoSyncArgument = u"AUTOSYNC";

// The progress window: its class is also the single-instance marker.
inline constexpr const WCHAR* kUpdateWindowClass = u"TWUdt";
inline constexpr int kUpdateWindowX = 45;
inline constexpr int kUpdateWindowY = 115;
inline constexpr int kUpdateWindowWidth = 150;
inline constexpr int kUpdateWindowHeight = 90;

inline constexpr const WCHAR* kUpdateTitle = u"날씨업데이트";
inline constexpr const WCHAR* kCancelText = u"취소";
inline constexpr int kCancelId = 2;                 // IDCANCEL; 1 (IDOK) cancels as well
inline constexpr const WCHAR* kTitleImage = u"IDB_BITMAP_SUM";   // 24 x 24
inline constexpr COLORREF kTitleImageMask = 0x808000;

// Status line.
inline constexpr const WCHAR* kStatusConnecting = u"▶ 연결 시도 중...";
inline constexpr const WCHAR* kStatusHeader = u"▶ 정보 초기화...";
inline constexpr const WCHAR* kStatusStored = u"▶ 데이더 다운로드...";
inline constexpr const WCHAR* kStatusDone = u"▶ 업데이트 완료!";

// Message boxes.
inline constexpr const WCHAR* kNoInternetText =
    u"인터넷에 연결되어 있지 않습니다. \r\n계속 진행하시겠습니까?";
inline constexpr const WCHAR* kServerNotFoundTitle = u"인터넷연결 불가";
inline constexpr const WCHAR* kCompanyName = u"Varnow";
inline constexpr const WCHAR* kServerNotFoundTail = u" 서버를 찾을 수 없습니다";

// The Today item and what it is told.
inline constexpr const WCHAR* kTodayDesktopClass = u"DesktopExplorerWindow";
inline constexpr const WCHAR* kTodayItemText = u"VARNOWSUN";
inline constexpr const WCHAR* kTodayMessageName = u"MSGVARNOWAPP";
inline constexpr WPARAM kWeatherChangedCode = 1090;

// The request path; %d is the region id.
inline constexpr const WCHAR* kWeatherPathFormat = u"/pda/PIN/Weather/weather_download.asp?ZID=%d";
