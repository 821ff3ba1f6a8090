// resources/item/popup_dialogs.cpp: Noonview's popup templates: the power and memory popup (102),
// titled, 140 by 151 dialog units of Tahoma 9 (210 by 283 pixels), without controls; the popups
// make themselves full screen.
#include "device/ui/dialog_template.h"
#include "device/win/win_constants.h"

namespace {

const DialogTemplate kPopupTemplates[] = {
    {102, u"전원 및 메모리 정보", WS_POPUP | WS_CAPTION, 0, 15, 26, 210, 283, nullptr, 0},
};

} // namespace

NOONLIT_DIALOG_TEMPLATES(kPopupTemplates)
