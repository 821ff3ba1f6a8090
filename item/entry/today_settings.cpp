// item/entry/today_settings.cpp: TodaySettings, the loading at window creation and the unload.
#include "item/entry/today_settings.h"

#include "device/gdi/gdi_api.h"
#include "device/today/today_item.h"
#include "device/win/window_api.h"

namespace {

constexpr int kKinds = 5;

// Runs at each load that gets the settings file open, so pens of an earlier window are deleted
// first. The host's colours are asked from the parent, which must therefore exist; without a
// Pocket PC the stored colours stay as they are and both pens are grey.
void MakePens(HWND hwnd)
{
    ItemState& item = Item();
    if (item.penA)
        DeleteObject(item.penA);
    if (item.penB)
        DeleteObject(item.penB);
    if (item.pocketPc) {
        HWND parent = GetParent(hwnd);
        item.textColor = static_cast<COLORREF>(SendMessageW(parent, TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0));
        item.lineColor = static_cast<COLORREF>(SendMessageW(parent, TODAYM_GETCOLOR, TODAYCOLOR_LINE, 0));
        item.penA = CreatePen(PS_SOLID, 1, item.lineColor);
        item.penB = CreatePen(PS_SOLID, 1, item.lineColor);
    } else {
        item.penA = CreatePen(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
        item.penB = CreatePen(PS_SOLID, 2, RGB(0x80, 0x80, 0x80));
    }
}

} // namespace

TodaySettings::TodaySettings() : items(DefaultItemList())
{
}

// UnloadItem works on the library's one TodayItem, not on this object, so destroying a second
// TodaySettings would unload the live item.
TodaySettings::~TodaySettings()
{
    UnloadItem();
}

Panel* TodaySettings::PanelOf(int kind)
{
    switch (static_cast<EnvItemKind>(kind)) {
    case EnvItemKind::Schedule: return &schedule;
    case EnvItemKind::Weather: return &weather;
    case EnvItemKind::Owner: return &owner;
    case EnvItemKind::Shortcuts: return &shortcuts;
    case EnvItemKind::Alarm: return &alarm;
    }
    return nullptr;
}

bool TodaySettings::IsShown(int kind) const
{
    for (const EnvItemEntry& entry : items.entries)
        if (entry.nKind == kind)
            return entry.bShown != 0;
    // Such a kind is loaded by LoadItem but takes no place in the layout, because IsLaidOut goes
    // by entries.
    return true;
}

// INDEX must lie inside the list; it isn't checked. With kinds 3, 2, 3 the last entry is refused
// even when the first is hidden, which agrees with IsShown, where the first entry decides.
bool TodaySettings::IsLaidOut(int index) const
{
    const EnvItemEntry& entry = items.entries[index];
    if (entry.nKind < 1 || entry.nKind > kKinds || !entry.bShown)
        return false;
    for (int i = 0; i < index; ++i)
        if (items.entries[i].nKind == entry.nKind)
            return false;
    return true;
}

TodayItem& ItemOfLibrary()
{
    static TodayItem today;
    return today;
}

TodaySettings& Settings()
{
    return ItemOfLibrary().settings;
}

ItemState& Item()
{
    return ItemOfLibrary().item;
}

void LoadItem(HWND hwnd)
{
    TodaySettings& settings = Settings();
    ItemState& item = Item();
    // Arms UnloadItem again for what this load acquires.
    item.unloaded = false;
    item.appMessage = RegisterWindowMessageW(u"MSGVARNOWAPP");
    // Done for all five kinds, hidden ones too, and ahead of the first step that can fail, so an
    // early return leaves no panel out.
    for (int kind = 1; kind <= kKinds; ++kind)
        settings.PanelOf(kind)->ForgetLoad();
    // OpenOrReplace closes a file it cannot use, deletes it and opens once more.
    if (!settings.file.OpenOrReplace(item.instance, EnvOpener::TodayItem))
        return;
    // The list must be read before the loop below, whose IsShown calls depend on it.
    settings.file.ReadItemList(settings.items);
    MakePens(hwnd);
    for (int kind = 1; kind <= kKinds; ++kind) {
        if (!settings.IsShown(kind))
            continue;
        if (!settings.PanelOf(kind)->Load(settings.file, hwnd))
            return;                     // the file stays open until the unload
    }
    settings.file.Close();
}

void UnloadItem()
{
    TodaySettings& settings = Settings();
    ItemState& item = Item();
    if (item.unloaded)
        return;
    item.unloaded = true;
    const int order[] = {static_cast<int>(EnvItemKind::Schedule), static_cast<int>(EnvItemKind::Weather),
                         static_cast<int>(EnvItemKind::Alarm)};
    // A hidden panel is passed over and doesn't count as a failure. The break leaves only this
    // loop, so the pens and the file are still dealt with.
    for (int kind : order)
        if (settings.IsShown(kind) && !settings.PanelOf(kind)->Release())
            break;
    if (item.penA)
        DeleteObject(item.penA);
    if (item.penB)
        DeleteObject(item.penB);
    // MakePens deletes any pen that isn't null, so stale handles here would be deleted twice at
    // the next load.
    item.penA = item.penB = nullptr;
    settings.file.Close();
}
