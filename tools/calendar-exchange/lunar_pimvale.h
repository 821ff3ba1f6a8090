// tools/calendar-exchange/lunar_pimvale.h: the lunar conversion of Pimvale's table (the official
// Korean calendar, 1845-2040) for the exchange readers and writers.
#pragma once

#include "tools/calendar-exchange/exchange_model.h"

// toSolar gives nullopt for a lunar day that its month does not have in that year.
LunarConversion PimvaleLunar();
