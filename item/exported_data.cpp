// item/exported_data.cpp: Noonview's exported data. Pimvale exports a switch of the same name;
// each library keeps its own, so this file is built without the address sanitizer, which would
// take the second definition for a one-definition violation.
#include "item/current_moment.h"

__attribute__((visibility("default"))) int g_bUseDST = 1;
