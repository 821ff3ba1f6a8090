// item/exported_data.cpp: Noonview's exported data. Pimvale exports a switch of the same name;
// both libraries link with -Bsymbolic, so each one's code reads its own.
#include "item/current_moment.h"

__attribute__((visibility("default"))) int g_bUseDST = 1;
