// The module's own object snap: the end points of the walls and lines near
// the cursor, else their crossings, within ten screen pixels.
#pragma once

#include "platform/kernel/tpoint.h"

// What AutoSnapPoint answers (the snap kinds of AsOsnapMask).
enum
{
    kAutoSnapNone = 0,
    kAutoSnapEnd = 1,
    kAutoSnapIntersection = 2,
};

// Looks at the walls (their two side curves) and lines crossing the
// aperture square about the point (world coordinates) and moves the point
// to the nearest end point of their curves lying in the square and within
// ten pixels; failing that, to the nearest crossing of two of them (both
// extended) within ten pixels. The base point, which may be null, does not
// change the answer. Returns the kind of snap: 0 none (the point is
// unchanged), 1 end point, 2 intersection.
int AutoSnapPoint(TADSGePoint3d& point, TADSGePoint3d* basePoint);
