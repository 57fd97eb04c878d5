// The chain of LINEs and ARCs through one picked LINE or ARC: round the
// closed loop it belongs to (a room outline drawn with lines) or, for an
// open chain, from one end of the chain to the other. Each next curve is
// found by a small crossing window at the joint, so the walk follows what
// the view shows; the view is zoomed to each joint on the way and left
// there. The drawing is not changed.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/tpoint.h"
#include "toolkit/PolyChain.h"

class AcDbPolyline;

// Adds the chain's vertices to the polyline (nothing for a null one). A
// closed loop ends with its first vertex again; an open chain runs from
// one end to the other through the segment.
void GetLoopPLineBySeg(TEntitySet segment, AcDbPolyline* polyline);

// One walk from an end of the segment, appending to `vertices`: forward
// (reverse 0) the list runs from the segment's other end over the segment
// and on; in reverse the chain is read backwards and ends at startPoint.
// *found is 1 when the first joint had a single continuation. 1 when the
// walk came round to the segment's other end (a closed loop), else 0;
// nothing is done without a polyline.
int WalkLoopFromPoint(TEntitySet segment, TADSGePoint3d startPoint, AcDbPolyline* polyline,
                      TBulgeVertexList& vertices, int reverse, int* found);
