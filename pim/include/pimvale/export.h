// pimvale/export.h: the mark of Pimvale's exports. The library is built with hidden visibility,
// so exactly the functions, classes and data marked PVL_API are its interface.
#pragma once

#define PVL_API __attribute__((visibility("default")))
