// A calendar source reaching into the device's windows: the layer check must refuse this tree.
#include "device/sys/device_clock.h"
#include "device/win/window_api.h"
