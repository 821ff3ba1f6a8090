// item/alarm_panel.h: AlarmPanel, the item's kind-5 panel: the next one or two alarms that the
// alarm program Chimewell publishes under HKCU\Software\Varnow\Chimewell.
// 1. The records are read at loading and again on ReloadAlarms (code 1089); painting only reads.
// 2. The installed flag follows the program file named by "EXE"; a key that does not open keeps it.
// 3. The panel takes no taps.
#pragma once

#include <string>
#include <vector>

#include "device/gdi/gdi_constants.h"
#include "item/alarm_records.h"
#include "item/panel.h"
#include "settings/envfile/env_layout.h"

// "[name] 6/4 오후 12시 05분" for a record.
std::u16string AlarmLine(const AlarmRecord& alarm);

class AlarmPanel : public Panel {
public:
    ~AlarmPanel() override;
    bool Load(EnvFile& file, HWND hwnd) override;
    bool Release() override;
    int Height() override { return m_alarm.bOneLine ? 17 : 34; }
    void Paint(HWND hwnd, HDC hdc) override;
    void Tap(POINT, HDC) override {}
    // Reads the next alarms from the registry again; the panel is not repainted.
    void ReloadAlarms();

    bool Installed() const { return m_installed; }
    const std::vector<AlarmRecord>& Alarms() const { return m_alarms; }

private:
    void ReleaseImages();

    EnvAlarm m_alarm = DefaultAlarm();
    bool m_installed = false;
    std::vector<AlarmRecord> m_alarms;
    HIMAGELIST m_images = nullptr;      // IDB_ALARMINFO_ILIST: three 16-pixel images, 0 is drawn
};
