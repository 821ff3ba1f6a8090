// pim/frame/library_instance.cpp: the library's instance handle.
#include "pim/frame/library.h"

namespace {

// Its address is the instance handle: one value per loaded copy of the library.
const char s_instanceMark = 0;

} // namespace

HINSTANCE LibraryInstance()
{
    return reinterpret_cast<HINSTANCE>(const_cast<char*>(&s_instanceMark));
}
