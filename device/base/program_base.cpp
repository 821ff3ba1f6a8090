// device/base/program_base.cpp: the program image's base from the dynamic loader's list.
#include "device/base/program_base.h"

#include <link.h>

#include <algorithm>

namespace {

int FirstObject(dl_phdr_info* info, size_t, void* out)
{
    uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD)
            lowest = std::min<uintptr_t>(lowest, info->dlpi_phdr[i].p_vaddr);
    *static_cast<uintptr_t*>(out) = info->dlpi_addr + (lowest == UINTPTR_MAX ? 0 : lowest);
    return 1;   // the first object is the program
}

} // namespace

uintptr_t ProgramBase()
{
    uintptr_t base = 0;
    dl_iterate_phdr(FirstObject, &base);
    return base;
}
