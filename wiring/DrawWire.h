// Putting wires into the current drawing for the electrical module: a thin
// line wire that is not drawn twice, and the per-kind wires that take their
// layer, line type, width and labels from the wire kind's settings, joined
// with touching wires of their layer when asked; and thickening the
// polylines of a block definition.
//
// Points are world points. The kind's layer is current ("CLAYER") only for
// the duration of a call.
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/tpoint.h"

class AcDbEntity;

// A LINE from p1 to p2 on the layer (made when missing), or the empty
// entity when a wire line running the same way or the other way already
// covers the segment, or when the line could not be appended.
TEntitySet DrawLineWire(TADSGePoint3d p1, TADSGePoint3d p2, const wchar_t* layer);

// The per-kind wires. A kind from 0 to 36 takes its own settings; -1 takes
// kind 0's layer, width and line type and gets no labels; any other kind
// draws nothing. A width setting below 0.001 gives a LINE or an ARC,
// otherwise a polyline of that width times the drawing scale; a polyline
// wire is coloured green and joined with the touching polylines of its
// layer when join is set and the width is above 0.001.
void DrawPLineWire(TADSGePoint3d p1, TADSGePoint3d p2, int kind, int join);
// Always a polyline, also for a width setting of 0.
void DrawPLineWire(LUGePoly2D& poly, int kind, int join);
// The arc from p1 through p2 to p3; three points in a line draw nothing.
void DrawPArcWire(TADSGePoint3d p1, TADSGePoint3d p2, TADSGePoint3d p3, int kind, int join);
// Joined when g_bJoin2Wire is set.
void DrawPArcWire(LUGeArc arc, int kind);

// Sets the constant width of every polyline in the block definition of the
// reference to width x drawing scale / 1500 (a negative width: 0.35), or,
// by name, of g_dSysLineWidth x drawing scale / 1500.
void ThickBlkPLine(TEntitySet block, double width);
void ThickBlkPLine(const wchar_t* blockName);

// ---- inside the wire library

// A new straight wire, not yet in the drawing: a LINE from p1 to p2 for a
// width setting below 0.001, else a two-vertex polyline of that width
// times the drawing scale at the elevation of p1.
AcDbEntity* NewStraightWire(const TADSGePoint3d& p1, const TADSGePoint3d& p2, double width);

// Colours the new polyline wire green and joins the polylines of the layer
// that lie within 10 units of its ends into it (".PEDIT").
void JoinWireWithNeighbours(AcDbObjectId wire, const wchar_t* layer);
