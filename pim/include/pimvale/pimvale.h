// pimvale/pimvale.h: every export of Pimvale (Pimvale.dll on the device).
#pragma once

#include "pimvale/anniversaries.h"
#include "pimvale/apt_detail.h"
#include "pimvale/apt_view.h"
#include "pimvale/beam.h"
#include "pimvale/calendar.h"
#include "pimvale/categories.h"
#include "pimvale/contacts.h"
#include "pimvale/containers.h"
#include "pimvale/ctt_detail.h"
#include "pimvale/frame.h"
#include "pimvale/nodes.h"
#include "pimvale/records.h"
#include "pimvale/task_view.h"
#include "pimvale/tsk_detail.h"
