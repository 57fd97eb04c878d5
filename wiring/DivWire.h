// The wires of the electrical system diagrams: a system wire or a bus line
// between two points, drawn as a line, a wide polyline or a bus band, with
// divider symbols every 750 units when asked.
#pragma once

#include "platform/kernel/tpoint.h"

// A bus line (isBus non-zero) on the bus layer with the bus width, else a
// system wire on the system-wire layer with the system width; as a band
// (asBand non-zero) always a bus band. With dividers, the divider block of
// the system library stands at p1 and every 750 units towards p2, and
// nothing is drawn when the block cannot be loaded.
void DrawDivWire(TADSGePoint3d p1, TADSGePoint3d p2, int isBus, int withDividers, int asBand);

// ---- inside the wire library

// The plain wire: a line for a width setting below 0.001, else a polyline
// of that width times the drawing scale, on the layer of its class.
void DrawDivWireSegment(TADSGePoint3d p1, TADSGePoint3d p2, int isBus);
