// pim/store/store_messages.cpp: the store's message boxes.
#include "pim/store/store_messages.h"

void ShowStoreMessage(const WCHAR* text, const WCHAR* caption, UINT type)
{
    MessageBoxW(nullptr, text, caption, type);   // the answer does not matter
}
