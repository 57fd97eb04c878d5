// Bands (the kernel's rectangle entity, the bus lines of system diagrams)
// and thick polylines treated as wires: their drawn width, and cutting a
// band between two points.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/tpoint.h"

// An LWPOLYLINE's start width at its first vertex, a band's smaller side;
// 0 for anything else.
double GetWireWidth(TEntitySet wire);

// Cuts the gap between the crossings of the band with the cross lines
// through p1 and p2 out of the band: the band keeps its end against its
// direction and ends at the nearer crossing; the rest beyond the gap
// becomes a copy of the band. A cut that does not fall within the band, or
// an entity that is no band, leaves the drawing unchanged.
void BreakMWire(TEntitySet band, TADSGePoint3d p1, TADSGePoint3d p2);

// ---- inside the wire library

// A band has no direction: angles of pi or more (pi compared in single
// precision, so that a direction computed as pi counts) stand for the same
// band turned back by pi.
double BandAngleBelowPi(double angle);

// The band's long edges from left to right: for an angle below pi e1 the
// lower and e2 the upper, else the other way round. Untouched for an
// entity that is no band.
void GetBandWireEdges(TEntitySet band, LUGeLine& e1, LUGeLine& e2);
