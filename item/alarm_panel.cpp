// item/alarm_panel.cpp: the next-alarm panel: reading Chimewell's registry values and drawing the
// one or two alarm lines.
#include "item/alarm_panel.h"

#include "device/base/winerror.h"
#include "device/gdi/gdi_api.h"
#include "device/reg/registry.h"
#include "device/windows.h"
#include "item/entry/today_settings.h"
#include "item/program_launch.h"
#include "settings/envfile/env_file.h"

namespace {

// Shows the next one or two alarms from the alarm program's registry values. Load takes the
// panel's option from the settings file, builds the image list and calls ReloadAlarms, which
// refreshes the installed flag and the decoded records. Paint works from those members alone and
// draws nothing before Load or after Release. ReloadAlarms can also be called on its own, since it
// touches neither the images nor the option.
constexpr COLORREF kMaskColor = 0x808000;
constexpr LPCWSTR kAlarmKey = u"Software\\Varnow\\Chimewell";
constexpr LPCWSTR kAlarmPathKey = u"Software\\Varnow\\Chimewell\\Path";
constexpr char16_t kNoAlarm[] = u"다음 알람이 없습니다";
constexpr char16_t kNotInstalled[] = u"'Chimewell'이 설치되지 않았습니다";

// A value that is missing, fails to read or is not exactly four bytes long counts as 0, the same
// as a stored 0.
DWORD ReadDwordValue(HKEY key, LPCWSTR name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = REG_NONE;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        size != sizeof value)
        return 0;
    return value;
}

void DrawAlarmText(HDC hdc, const std::u16string& text, int x, int y)
{
    // The rectangle has no height, so DT_NOCLIP is what lets the text appear. DT_NOPREFIX keeps an
    // ampersand in an alarm name as a plain character.
    RECT rc {x, y, 240, y};
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, DT_LEFT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
}

} // namespace

std::u16string AlarmLine(const AlarmRecord& alarm)
{
    const bool morning = alarm.nHour < 12;
    // Hour 15 becomes 오후 3시 and hour 12 stays 오후 12시; hour 0 is not turned into 12 and reads 오전
    // 0시.
    const int hour = alarm.nHour > 12 ? alarm.nHour - 12 : alarm.nHour;
    return WideFormat(morning ? u"[%s] %d/%d 오전 %d시 %.2d분" : u"[%s] %d/%d 오후 %d시 %.2d분", alarm.name.c_str(),
                      alarm.nMonth, alarm.nDay, hour, alarm.nMinute);
}

AlarmPanel::~AlarmPanel()
{
    ReleaseImages();
}

bool AlarmPanel::Load(EnvFile& file, HWND)
{
    m_loaded = true;
    file.ReadAlarm(m_alarm);
    // A second Load without a Release would otherwise lose the handle of the earlier image list.
    ReleaseImages();
    m_images = ImageList_LoadBitmap(Item().instance, u"IDB_ALARMINFO_ILIST", 16, 0, kMaskColor);
    ReloadAlarms();
    return true;
}

bool AlarmPanel::Release()
{
    m_loaded = false;
    ReleaseImages();
    m_alarms.clear();
    return true;
}

void AlarmPanel::ReleaseImages()
{
    if (m_images)
        ImageList_Destroy(m_images);
    m_images = nullptr;
}

void AlarmPanel::ReloadAlarms()
{
    // Emptied before the key is opened, so a failure further down leaves no alarms instead of old
    // ones.
    m_alarms.clear();
    const RegistryText exe = ReadRegistryText(kAlarmPathKey, u"EXE", 256);
    if (exe.keyOpened)
        m_installed = exe.read && FileExists(exe.text);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kAlarmKey, 0, 0, &key) != ERROR_SUCCESS)
        return;
    const DWORD first = ReadDwordValue(key, u"NOID1");
    const DWORD second = ReadDwordValue(key, u"NOID2");
    // A zero NOID1 leaves the list empty without reading the records. A value longer than the
    // buffer makes the query fail, with the same result.
    if (first) {
        std::vector<uint8_t> buffer(kNextAlarmsMaxBytes);
        DWORD size = kNextAlarmsMaxBytes;
        DWORD type = REG_NONE;
        if (RegQueryValueExW(key, u"NALM", nullptr, &type, buffer.data(), &size) == ERROR_SUCCESS &&
            type == REG_BINARY)
            m_alarms = DecodeNextAlarms(std::span(buffer.data(), size), second != 0);
    }
    RegCloseKey(key);
}

void AlarmPanel::Paint(HWND, HDC hdc)
{
    if (!m_loaded)
        return;
    ImageList_Draw(m_images, 0, hdc, 3, 1, ILD_TRANSPARENT);
    if (!m_installed) {
        DrawAlarmText(hdc, kNotInstalled, 21, 2);
        return;
    }
    DrawAlarmText(hdc, m_alarms.size() >= 1 ? AlarmLine(m_alarms[0]) : kNoAlarm, 21, 2);
    if (m_alarm.bOneLine)
        return;
    ImageList_Draw(m_images, 0, hdc, 3, 17, ILD_TRANSPARENT);
    DrawAlarmText(hdc, m_alarms.size() >= 2 ? AlarmLine(m_alarms[1]) : kNoAlarm, 21, 18);
}
