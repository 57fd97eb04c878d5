// Wire routines of the electrical wiring, exported to the toolkit and the
// sibling modules.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/tpoint.h"

// The two end points of a wire entity in its own direction: a LINE's start
// and end, an ARC's points at its start and end angle, otherwise the first
// and last vertex of the plan polyline made from the entity. An entity that
// gives no polyline leaves both points as they were.
void GetWire2Point(TEntitySet wire, TADSGePoint3d& start, TADSGePoint3d& end);

// 1 when the working drawing has a layer of that name, else 0 (also when
// its layer table cannot be opened).
int LayerExists(const wchar_t* layerName);
