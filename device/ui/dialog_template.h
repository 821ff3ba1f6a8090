// device/ui/dialog_template.h: dialog templates as C++ tables, registered per module.
// A module (item DLL, program) declares its templates as constant tables in one of its sources
// and registers them once:
//   const DialogItemTemplate kOptionsItems[] = {
//       {u"STATIC", u"설정", -1, SS_LEFT, 0, 4, 4, 100, 16},
//       {u"BUTTON", u"확인", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 4, 24, 60, 20},
//   };
//   const DialogTemplate kTemplates[] = {
//       {500, u"옵션", WS_POPUP | WS_CAPTION, 0, 0, 26, 240, 268, NOONLIT_DIALOG_ITEMS(kOptionsItems)},
//   };
//   NOONLIT_DIALOG_TEMPLATES(kTemplates);
// 1. Coordinates and sizes are pixels: a top-level dialog's in screen coordinates, a child
//    dialog's (WS_CHILD) in its parent's client coordinates; items in the dialog's client area.
// 2. Templates are found by the module's HINSTANCE (the value LoadLibraryW answers, the module's
//    base address, or NULL for the program) and a numeric id (MAKEINTRESOURCE) or a name.
// 3. The tables stay the module's; the registry keeps pointers into them while it is loaded.
#pragma once

#include <cstddef>

#include "device/base/wintypes.h"

struct DialogItemTemplate {
    const char16_t* cls;               // "BUTTON", "STATIC", "EDIT" or any registered class
    const char16_t* text;
    int id;                            // the control id (GetDlgItem); -1 for statics nobody asks for
    DWORD style;                       // WS_CHILD is added; WS_VISIBLE unless the item is hidden
    DWORD exStyle;
    int x, y, cx, cy;
    bool hidden = false;               // created without WS_VISIBLE
};

struct DialogTemplate {
    WORD id;                           // 0: found by NAME only
    const char16_t* caption;
    DWORD style;                       // WS_VISIBLE shows the dialog at creation
    DWORD exStyle;
    int x, y, cx, cy;
    const DialogItemTemplate* items;
    size_t itemCount;
    const char16_t* name = nullptr;    // optional name for lookups by string
    const char16_t* font = nullptr;    // with DS_SETFONT: the face ("Tahoma": the system face)
    int pointSize = 0;                 // and its size in points (96 pixels to the inch)
};

#define NOONLIT_DIALOG_ITEMS(items) items, sizeof(items) / sizeof((items)[0])

void RegisterDialogTemplates(const void* anchor, const DialogTemplate* templates, size_t count);
void UnregisterDialogTemplates(const void* anchor);

// The module's template with that id or name; nullptr when it has none such.
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCWSTR name);

#define NOONLIT_DIALOG_TEMPLATES(table)                                                       \
    namespace {                                                                               \
    struct NoonlitDialogRegistration {                                                        \
        NoonlitDialogRegistration() { RegisterDialogTemplates(table, table, sizeof(table) / sizeof((table)[0])); } \
        ~NoonlitDialogRegistration() { UnregisterDialogTemplates(table); }                    \
    } s_noonlitDialogRegistration;                                                            \
    }
