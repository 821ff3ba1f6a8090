// pim/store/library_load.cpp: what the library does when it is loaded into a process and
// unloaded: the own-change list lives exactly that long.
#include "pim/store/own_changes.h"

namespace {

struct LibraryLoad {
    LibraryLoad() { CreateOwnChangeList(); }
    ~LibraryLoad() { DestroyOwnChangeList(); }
};

const LibraryLoad s_load;

} // namespace
