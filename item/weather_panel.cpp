// item/weather_panel.cpp: the weather strip, its taps, the re-read and the automatic update.
#include "item/weather_panel.h"

#include "device/gdi/gdi_api.h"
#include "device/win/window_api.h"
#include "device/windows.h"
#include "item/entry/today_settings.h"
#include "item/fit_text.h"
#include "item/layout.h"
#include "item/program_launch.h"
#include "item/weekly_popup.h"
#include "settings/envfile/env_file.h"

namespace {

constexpr COLORREF kMaskColor = 0x808000;
constexpr int kNoValue = -1000;
constexpr int kStripLeft = 22;
constexpr LPCWSTR kPathKey = u"Software\\Varnow\\Noonlit\\Path";
constexpr const char16_t* kWeekdayMarks[7] = {u"[일]", u"[월]", u"[화]", u"[수]", u"[목]", u"[금]", u"[토]"};
constexpr const char16_t* kRegions[12] = {u"서울", u"대구", u"대전", u"강릉", u"광주", u"부산",
                                          u"제주", u"청주", u"춘천", u"전주", u"울산", u"마산"};

std::u16string Temperature(int value)
{
    return value == kNoValue ? std::u16string(u"- ") : WideFormat(u"%d°", value);
}

void DrawStripText(HDC hdc, const std::u16string& text, RECT rc, UINT align)
{
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, align | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
}

} // namespace

int WeatherImage(int type)
{
    return type >= 2 && type <= 12 ? type - 1 : 0;
}

const char16_t* RegionName(int region)
{
    return region >= 1 && region <= 12 ? kRegions[region - 1] : u"한국";
}

WeatherPanel::~WeatherPanel()
{
    ReleaseDrawing();
}

bool WeatherPanel::Load(EnvFile& file, HWND)
{
    m_loaded = true;
    m_weather = std::make_unique<EnvWeather>();
    file.ReadWeather(*m_weather);       // a short read leaves defaults: region and period 1, days cleared
    ReleaseDrawing();
    const HINSTANCE instance = Item().instance;
    m_images = ImageList_LoadBitmap(instance, u"IDB_WEATHER", 24, 0, kMaskColor);
    m_sync = ImageList_LoadBitmap(instance, u"IDB_SYNC", 14, 0, kMaskColor);
    LOGFONTW lf {};
    if (GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf)) {
        lf.lfHeight = lf.lfHeight < 0 ? lf.lfHeight + 1 : lf.lfHeight - 1;
        m_font = CreateFontIndirectW(&lf);
    }
    m_syncRect = RECT {5, 23, 19, 37};
    return true;
}

bool WeatherPanel::Release()
{
    m_loaded = false;
    ReleaseDrawing();
    m_weather.reset();
    return true;
}

void WeatherPanel::ReleaseDrawing()
{
    for (HIMAGELIST* list : {&m_images, &m_sync}) {
        if (*list)
            ImageList_Destroy(*list);
        *list = nullptr;
    }
    if (m_font)
        DeleteObject(m_font);
    m_font = nullptr;
}

void WeatherPanel::ReloadWeather()
{
    if (!m_loaded)
        return;
    EnvFile file;
    if (!file.Open(Item().instance, EnvOpener::TodayItemWeather))
        return;                          // held by the updater or missing: keep what is shown
    auto weather = std::make_unique<EnvWeather>();
    file.ReadWeather(*weather);
    file.Close();
    m_weather = std::move(weather);
    InvalidatePanel(0, nullptr);
}

RECT WeatherPanel::Column(int i) const
{
    const int c = (m_clientWidth - kStripLeft) / kWeatherColumns;
    return RECT {kStripLeft + i * c, 0, kStripLeft + (i + 1) * c, kWeatherPanelHeight};
}

void WeatherPanel::Paint(HWND hwnd, HDC hdc)
{
    if (!m_loaded)
        return;
    RECT client {};
    GetClientRect(hwnd, &client);
    m_clientWidth = client.right - client.left;
    ImageList_Draw(m_sync, 0, hdc, 5, 23, ILD_TRANSPARENT);
    if (!m_weather)
        return;
    HGDIOBJ systemFont = GetStockObject(SYSTEM_FONT);
    HGDIOBJ oldFont = SelectObject(hdc, systemFont);
    for (int i = 0; i < kWeatherColumns; ++i) {
        const EnvWeatherDay& day = m_weather->days[i];
        const RECT column = Column(i);
        const int c = column.right - column.left;
        SelectObject(hdc, systemFont);
        std::u16string date = WideFormat(u"%d", day.nDay);
        if (day.nWeekday >= 0 && day.nWeekday <= 6)
            date += kWeekdayMarks[day.nWeekday];
        DrawStripText(hdc, date, RECT {column.left, 2, column.right, 2}, DT_CENTER);
        ImageList_Draw(m_images, WeatherImage(day.nType), hdc, column.left, 17, ILD_TRANSPARENT);
        if (m_font)
            SelectObject(hdc, m_font);
        const int end = column.left + c - 3;
        DrawStripText(hdc, Temperature(day.nTempHigh), RECT {column.left, 16, end, 16}, DT_RIGHT);
        DrawStripText(hdc, Temperature(day.nTempLow), RECT {column.left, 28, end, 28}, DT_RIGHT);
    }
    SelectObject(hdc, oldFont);
}

void WeatherPanel::Tap(POINT pt, HDC hdc)
{
    if (!m_loaded)
        return;
    const RECT& sync = m_syncRect;
    if (pt.x >= sync.left && pt.x < sync.right && pt.y >= sync.top && pt.y < sync.bottom) {
        ShowTapFeedback(hdc, sync);
        StartUpdater(u"");
        return;
    }
    for (int i = 0; i < kWeatherColumns; ++i) {
        const RECT column = Column(i);
        if (pt.x < column.left || pt.x >= column.right || pt.y < column.top || pt.y >= column.bottom)
            continue;
        ShowTapFeedback(hdc, RECT {column.left, 2, column.right - 2, 40});
        if (m_weather)
            OpenWeeklyPopup(Item().window, *m_weather, m_images, i);
        return;
    }
}

void WeatherPanel::RunAutoUpdate()
{
    if (!m_loaded || !m_weather || m_weather->nPeriod == 0)
        return;
    m_minutes += 10;
    if (!Item().window || !IsWindowVisible(Item().window))
        return;
    if (m_minutes < m_weather->nPeriod * 60)
        return;
    m_minutes = 0;
    StartUpdater(u"AUTOSYNC");
}

void WeatherPanel::StartUpdater(const char16_t* commandLine)
{
    const RegistryText updater = ReadRegistryText(kPathKey, u"WUDT", 512);
    if (updater.read && !updater.text.empty())
        StartProgram(updater.text, commandLine);   // a failed start is not reported
}
