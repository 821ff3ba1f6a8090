// device/outlook/beam.h: items as the infrared exchange sends them: vCalendar 1.0 (appointments as
// VEVENT, tasks as VTODO) and vCard 2.1, lines in UTF-8, times in UTC.
#pragma once

#include <string>
#include <vector>

#include "device/outlook/item_core.h"

std::vector<std::string> BeamLines(const ItemData& item);
