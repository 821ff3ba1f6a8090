// A store source reaching up into the views: the layer check must refuse this tree.
#include "pim/store/db_store.h"
#include "pim/views/apt_view.h"
