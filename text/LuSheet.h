// The table under a point: the kernel's table entities of the current
// drawing tested by their border, for the pick jigs that follow the cursor
// over tables.
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/tpoint.h"

// The first table ("ZOR_SHEET") of the current drawing, in the order the
// drawing holds them, whose border has the point inside; a null id when no
// table's border does (a point on a border line is not inside).
AcDbObjectId GetHitSheet(TADSGePoint3d point);
