// pim/store/owned_slot.h: a data set the library keeps at most once, held through a file-static
// pointer: made and loaded on its first use, freed at termination.
#pragma once

#include <new>

// Makes the object in SLOT when missing and loads it; SLOT stays null when memory is short.
template <class T, class Load>
void CreateOwnedSlot(T*& slot, Load load)
{
    if (slot)
        return;
    slot = new (std::nothrow) T;
    if (slot)
        load(*slot);
}

// Frees what the object holds, then the object; always true.
template <class T, class Free>
bool DestroyOwnedSlot(T*& slot, Free free)
{
    if (slot) {
        free(*slot);
        delete slot;
        slot = nullptr;
    }
    return true;
}
