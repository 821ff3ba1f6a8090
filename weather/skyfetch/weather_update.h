// weather/skyfetch/weather_update.h: the update state of one Skyfetch run and its flow: the
// settings file held open, download attempts and their retries, storing the week.
//
// 1. One WeatherUpdate lives for the whole run. The progress window drives it: Start when the
//    window is created, Stop when it is destroyed; the window passes its timers on (OnTimer).
// 2. The settings file is open (read/write, exclusive, no creation) from Start to Stop. When it
//    cannot be opened the update runs with region 1 and storing writes nothing.
// 3. At most one connection exists. It is dropped by a failed attempt, by the teardown timer or
//    by Stop, never inside one of its own events; while an attempt runs (its send or a message
//    box may dispatch messages) a drop waits until the attempt returns.
// 4. pending is set while an update is wanted. The retry timer makes a new attempt while pending
//    and no connection exists, else stops. Finish clears pending, stops the retry and body timers,
//    starts the teardown timer and posts WM_CLOSE to the window.
// 5. Automatic mode gives up (Finish) when the retry timer finds kAutomaticAttempts attempts
//    failed; a manual update retries until the user cancels.
// 6. Once a reply header is accepted the body must be complete within kBodyTimeMs, else the
//    update finishes as failed: the file is never held for a stalled server.
// 7. The week is stored only when the reply holds at least one dated day; the status line says
//    "▶ 업데이트 완료!" only when the week was stored.
#pragma once

#include <memory>
#include <string>

#include "device/base/wintypes.h"
#include "settings/envfile/env_file.h"
#include "weather/connection_events.h"
#include "weather/skyfetch_settings.h"
#include "weather/weather_connection.h"

enum class UpdateMode { Manual, Automatic };

inline constexpr UINT_PTR kRetryTimer = 1;
inline constexpr UINT_PTR kTeardownTimer = 2;
inline constexpr UINT_PTR kBodyTimer = 3;
inline constexpr UINT kRetryMs = 30000;
inline constexpr UINT kTeardownMs = 200;
inline constexpr UINT kBodyTimeMs = 60000;
inline constexpr int kAutomaticAttempts = 3;

// "AUTOSYNC" exactly (with case) is automatic mode; anything else, empty included, manual.
UpdateMode UpdateModeOf(const WCHAR* commandLine);

// The eight records as stored: the numbers and comments of DAYS, the weekday of the first day
// from its date and the days after it following on, whatever their own dates say.
WeatherDays WithWeekdays(const WeatherDays& days);

class WeatherUpdate : public ConnectionOwner {
public:
    WeatherUpdate(HINSTANCE instance, UpdateMode mode, SkyfetchSettings settings);
    ~WeatherUpdate();
    WeatherUpdate(const WeatherUpdate&) = delete;
    WeatherUpdate& operator=(const WeatherUpdate&) = delete;

    // The window was created: status "▶ 연결 시도 중...", open the settings file, read region and
    // period, start the update.
    void Start(HWND window);
    // The window is being destroyed: close the connection, drop the day records, close the file.
    void Stop();
    void OnTimer(UINT_PTR id);

    HINSTANCE Instance() const { return m_instance; }
    UpdateMode Mode() const { return m_mode; }
    const std::u16string& StatusText() const { return m_status; }
    int32_t Region() const { return m_region; }
    bool Pending() const { return m_pending; }

private:
    void StartUpdate();
    void Attempt();
    void DropConnection();
    void Finish();
    bool StoreWeather(const WeatherDays& days);
    void SetStatus(const WCHAR* text);
    void OnConnectionEvent(ConnectionEvent event, const WeatherDays* days) override;

    HINSTANCE m_instance;
    UpdateMode m_mode;
    SkyfetchSettings m_settings;
    HWND m_window = nullptr;
    EnvFile m_file;
    int32_t m_region = 1;
    int32_t m_period = 0;
    std::unique_ptr<WeatherConnection> m_connection;
    bool m_pending = false;
    std::unique_ptr<WeatherDays> m_days;     // allocated by the first store
    std::u16string m_status;
    int m_attempts = 0;
    bool m_retryRunning = false;
    bool m_stored = false;
    bool m_attempting = false;               // an attempt is on the stack
    bool m_dropAfterAttempt = false;
};
