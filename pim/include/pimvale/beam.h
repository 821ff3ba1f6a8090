// pimvale/beam.h: sending one appointment, task or contact to another device over infrared, by
// the object model's own infrared exchange.
#pragma once

#include "pimvale/export.h"
#include "pimvale/frame.h"

// Puts item OID of KIND (KIND_APT, KIND_TSK or KIND_CTT) into the infrared folder and sends the
// folder. 1 when the item was handed over and the send succeeded; 0 for any other kind, an oid
// the store does not have, or a failing call. Shows no message.
PVL_API int PVL_BeamSend(KIND_MODE kind, CEOID oid);
