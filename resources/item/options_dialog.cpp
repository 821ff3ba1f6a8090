// resources/item/options_dialog.cpp: Noonview's options dialog template, IDD_TODAY_CUSTOM (500):
// empty and untitled, 129 by 122 dialog units of Tahoma 9 (194 by 229 pixels). The item's options
// procedure ends it as soon as it starts, so it is never shown.
#include "device/today/today_item.h"
#include "device/ui/dialog_template.h"
#include "device/win/win_constants.h"

namespace {

const DialogTemplate kItemTemplates[] = {
    {IDD_TODAY_CUSTOM, u"", WS_POPUP, 0, 0, 26, 194, 229, nullptr, 0},
};

} // namespace

NOONLIT_DIALOG_TEMPLATES(kItemTemplates)
