// weather/skyfetch/weather_update.cpp: the weather update flow.
#include "weather/skyfetch/weather_update.h"

#include <cstdio>

#include "device/net/winsock.h"
#include "device/windows.h"
#include "weather/skyfetch/skyfetch_texts.h"
#include "weather/skyfetch/weather_weekday.h"

namespace {

// The request path for REGION, formatted as text and converted to the system code page.
std::string WeatherPath(int32_t region)
{
    WCHAR path[128] = {};
    const int length = wsprintfW(path, kWeatherPathFormat, static_cast<int>(region));
    char bytes[256] = {};
    // The length is passed explicitly, so the result has no terminator to strip. A failed
    // conversion returns 0 and gives an empty path.
    const int size = WideCharToMultiByte(CP_ACP, 0, path, length, bytes, sizeof bytes - 1,
                                         nullptr, nullptr);
    return std::string(bytes, size > 0 ? size : 0);
}

// "Varnow (HOST) 서버를 찾을 수 없습니다"
std::u16string ServerNotFoundText(const std::string& host)
{
    return std::u16string(kCompanyName) + u" (" + Utf8ToWide(host) + u")" + kServerNotFoundTail;
}

// True when at least one record carries a date: the reply held a forecast.
bool HasDatedDay(const WeatherDays& days)
{
    for (const EnvWeatherDay& day : days) {
        if (day.nYear != 0 || day.nMonth != 0 || day.nDay != 0)
            return true;
    }
    return false;
}

} // namespace

UpdateMode UpdateModeOf(const WCHAR* commandLine)
{
    // The null test comes first because a string view cannot be built from null. The comparison is
    // exact: other case or a trailing space means Manual.
    return commandLine && std::u16string_view(commandLine) == kAutoSyncArgument
               ? UpdateMode::Automatic
               : UpdateMode::Manual;
}

WeatherDays WithWeekdays(const WeatherDays& days)
{
    WeatherDays stored{};
    // The first date alone decides; later dates may jump without effect. From 12 December 2004, a
    // Sunday, the eight days get 0, 1, 2, 3, 4, 5, 6 and 0.
    int weekday = WeatherWeekday(days[0].nYear, days[0].nMonth, days[0].nDay);
    for (size_t i = 0; i < days.size(); ++i) {
        EnvWeatherDay& out = stored[i];
        const EnvWeatherDay& in = days[i];
        out.nYear = in.nYear;
        out.nMonth = in.nMonth;
        out.nDay = in.nDay;
        out.nType = in.nType;
        out.nTempLow = in.nTempLow;
        out.nTempHigh = in.nTempHigh;
        out.nRainAm = in.nRainAm;
        out.nRainPm = in.nRainPm;
        SetWeatherComment(out, FieldText(in.szComment));
        out.nWeekday = weekday;
        weekday = (weekday + 1) % 7;
    }
    return stored;
}

WeatherUpdate::WeatherUpdate(HINSTANCE instance, UpdateMode mode, SkyfetchSettings settings)
    : m_instance(instance), m_mode(mode), m_settings(std::move(settings))
{
}

WeatherUpdate::~WeatherUpdate()
{
    // Harmless after the window's own Stop: m_window is null by then, so no timer is touched.
    Stop();
}

void WeatherUpdate::Start(HWND window)
{
    m_window = window;
    m_status = kStatusConnecting;
    if (m_file.Open(m_instance, EnvOpener::WeatherUpdater) &&
        (m_file.ReadHeader() != EnvHeader::Valid || m_file.Length() < kEnvOwnerOffset)) {
        m_file.Close();   // not a settings file (or cut short): left as it is, nothing stored
    }
    if (m_file.IsOpen()) {
        EnvWeather weather{};
        (void)m_file.ReadWeather(weather);   // fields that are not there keep the run's values
        const uint32_t length = m_file.Length();
        if (length >= kEnvWeatherOffset + 4)
            m_region = weather.nRegion;
        if (length >= kEnvWeatherOffset + 8)
            m_period = weather.nPeriod;
    }
    StartUpdate();
}

void WeatherUpdate::Stop()
{
    if (m_window) {
        KillTimer(m_window, kRetryTimer);
        KillTimer(m_window, kTeardownTimer);
        KillTimer(m_window, kBodyTimer);
    }
    m_retryRunning = false;
    m_pending = false;
    m_window = nullptr;
    // During an attempt this just marks the connection, and Attempt drops it on its way out.
    DropConnection();
    m_days.reset();
    m_file.Close();
}

void WeatherUpdate::StartUpdate()
{
    if (m_connection)
        return;
    m_pending = true;
    // m_retryRunning stays false when the timer cannot be set, so a later StartUpdate tries again.
    if (!m_retryRunning)
        m_retryRunning = SetTimer(m_window, kRetryTimer, kRetryMs, nullptr) != 0;
    Attempt();
}

void WeatherUpdate::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kRetryTimer:
        // A live connection is left to finish; a tick starts a new attempt when there is none.
        if (m_connection)
            return;
        if (!m_pending) {
            KillTimer(m_window, kRetryTimer);
            // Manual mode has no such limit and goes on trying until the window closes.
            m_retryRunning = false;
        } else if (m_mode == UpdateMode::Automatic && m_attempts >= kAutomaticAttempts) {
            Finish();
        } else {
            Attempt();
        }
        return;
    case kTeardownTimer:
        // Windows timers repeat until killed, so this one is made to fire once.
        KillTimer(m_window, kTeardownTimer);
        DropConnection();
        return;
    case kBodyTimer:
        KillTimer(m_window, kBodyTimer);
        Finish();
        return;
    }
}

// One download attempt. Every failure drops the connection; the retry timer tries again.
void WeatherUpdate::Attempt()
{
    ++m_attempts;
    // The message box below dispatches messages, so a timer or a closing window can ask for a drop
    // while m_connection is still in use here. The flag makes DropConnection wait until the
    // attempt is over.
    m_attempting = true;
    m_connection = std::make_unique<WeatherConnection>(*this, m_settings.webHost);
    if (!m_connection->Create()) {
        m_dropAfterAttempt = true;
    } else if (hostent* host = gethostbyname(m_settings.weatherHost.c_str());
               !host || host->h_length != 4 || !host->h_addr_list || !host->h_addr_list[0]) {
        const std::u16string text = ServerNotFoundText(m_settings.weatherHost);
        MessageBoxW(m_window, text.c_str(), kServerNotFoundTitle, MB_OK | MB_ICONEXCLAMATION);
        m_dropAfterAttempt = true;
    } else {
        const auto* a = reinterpret_cast<const unsigned char*>(host->h_addr_list[0]);
        char dotted[32] = {};
        std::snprintf(dotted, sizeof dotted, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
        if (!m_connection->Connect(dotted, static_cast<u_short>(m_settings.weatherPort)))
            m_dropAfterAttempt = true;
        else
            m_connection->Request(WeatherPath(m_region));
    }
    m_attempting = false;
    if (m_dropAfterAttempt)
        DropConnection();
}

void WeatherUpdate::DropConnection()
{
    if (m_attempting) {
        m_dropAfterAttempt = true;
        return;
    }
    m_dropAfterAttempt = false;
    m_connection.reset();
}

void WeatherUpdate::Finish()
{
    m_pending = false;
    if (!m_window)
        return;
    KillTimer(m_window, kRetryTimer);
    KillTimer(m_window, kBodyTimer);
    m_retryRunning = false;
    // Finish can be called from the connection's own event, so the connection is not destroyed
    // here but later, by this timer or by Stop.
    SetTimer(m_window, kTeardownTimer, kTeardownMs, nullptr);
    // Posted rather than sent, so the caller returns before the window is destroyed.
    PostMessageW(m_window, WM_CLOSE, 0, 0);
}

bool WeatherUpdate::StoreWeather(const WeatherDays& days)
{
    if (!HasDatedDay(days))
        return false;               // a reply without a forecast keeps the stored week
    if (!m_days)
        m_days = std::make_unique<WeatherDays>();
    *m_days = WithWeekdays(days);
    if (!m_file.IsOpen())
        return false;
    // Region and period go back as Start found them; the days are what changes.
    EnvWeather weather{m_region, m_period, *m_days};
    return m_file.WriteWeather(weather);
}

void WeatherUpdate::SetStatus(const WCHAR* text)
{
    m_status = text;
    if (m_window) {
        // Painting at once makes every step visible. With invalidation alone, two quick changes
        // would merge into one paint and the earlier status would be lost.
        InvalidateRect(m_window, nullptr, TRUE);
        UpdateWindow(m_window);
    }
}

void WeatherUpdate::OnConnectionEvent(ConnectionEvent event, const WeatherDays* days)
{
    switch (event) {
    case ConnectionEvent::HeaderAccepted:
        // The limit for the body counts from the accepted header, not from the start of the
        // attempt.
        if (m_window)
            SetTimer(m_window, kBodyTimer, kBodyTimeMs, nullptr);
        SetStatus(kStatusHeader);
        return;
    case ConnectionEvent::WeatherComplete:
        // Remembered for the Finished event: the stored status appears either way, but the final
        // one needs a successful write.
        m_stored = days && StoreWeather(*days);
        SetStatus(kStatusStored);
        return;
    case ConnectionEvent::Finished:
        if (m_stored)
            SetStatus(kStatusDone);
        Finish();
        return;
    case ConnectionEvent::TransferFailed:
    case ConnectionEvent::ReplyTimeout:
        // Clears m_pending, so these two failures close the window instead of leading to another
        // attempt.
        Finish();
        return;
    case ConnectionEvent::EndOfData:
    case ConnectionEvent::HeaderRejected:
    case ConnectionEvent::BodyError:
        return;                     // one of the events above follows
    }
}
