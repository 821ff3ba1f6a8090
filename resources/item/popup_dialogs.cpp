// resources/item/popup_dialogs.cpp: Noonview's popup templates: the power and memory popup (102),
// titled, 140 by 151 dialog units of Tahoma 9 (210 by 283 pixels), without controls; the weekly
// weather popup (508) with its tab control (1021), which the popup places itself. The popups make
// themselves full screen.
#include "device/ui/commctrl.h"
#include "device/ui/dialog_template.h"
#include "device/win/win_constants.h"

namespace {

const DialogItemTemplate kWeeklyItems[] = {
    {WC_TABCONTROL, u"", 1021, WS_TABSTOP, 0, 5, 20, 200, 240},
};

const DialogTemplate kPopupTemplates[] = {
    {102, u"전원 및 메모리 정보", WS_POPUP | WS_CAPTION, 0, 15, 26, 210, 283, nullptr, 0},
    {508, u"", WS_POPUP | WS_CAPTION, 0, 15, 26, 210, 283, NOONLIT_DIALOG_ITEMS(kWeeklyItems)},
};

} // namespace

NOONLIT_DIALOG_TEMPLATES(kPopupTemplates)
