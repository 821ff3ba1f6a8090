// device/base/program_base.h: where the running program's image is loaded.
#pragma once

#include <cstdint>

// The lowest loaded address of the program's own image (the first object the dynamic loader
// lists), which serves as the HINSTANCE of the program. 0 only when the loader lists nothing.
uintptr_t ProgramBase();
