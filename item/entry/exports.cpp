// item/entry/exports.cpp: Noonview's exports by ordinal.
#include "device/sys/module.h"
#include "item/entry/item_window.h"

NOONLIT_ORDINAL_EXPORTS(NOONLIT_ORDINAL(240, InitializeCustomItem),
                        NOONLIT_ORDINAL(241, CustomItemOptionsDlgProc));
