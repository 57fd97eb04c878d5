// Where pipes run and what lies at a point: the riser test, pipe end and
// middle points, the nearest of a set of points, the pipe or well at a
// point, the risers standing on one spot and the levels of the pipes
// crossing a stretch. Points are world coordinates.
#pragma once

#include "platform/host/acarray.h"
#include "platform/host/geometry.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/tpoint.h"
#include "platform/pipe/pipeents.h"

// 1 when the pipe's run is a line whose end lies less than 0.1 from its
// start in x and in y (a riser), else 0; an arc is never a riser.
int IsVerticalPipePlan(const TDbPipe* pipe);
// 1 for a pipe that is a riser, 0 for anything else.
int IsPipeVertical(TEntitySet ent);
// The start and end (and middle) point of a pipe's run; the outputs are
// left alone for anything but a pipe.
void GetPipePoint(TEntitySet ent, TADSGePoint3d& start, TADSGePoint3d& end);
void GetPipePoint(TEntitySet ent, TADSGePoint3d& start, TADSGePoint3d& end, TADSGePoint3d& middle);
// The point nearest to pt once each takes pt's z (the earlier on a tie);
// 0 for an empty array, which leaves nearest alone.
int GetNearestPoint(const AcArray<AcGePoint3d>& points, const AcGePoint3d& pt, AcGePoint3d& nearest);
// The one pipe (not a riser) at the point, with the elevation of its start
// and its kind index; an empty entity, the outputs left alone, when there
// is none or more than one.
TEntitySet GetPipeByPt(TADSGePoint3d pt, double& elevation, int& kind);
// The well centred (within 0.001 in plan) at the point, whose circle holds
// it: the point moves to the centre (z 0) and kind takes the well's kind.
// A well above or below the plan is moved down to z 0 first.
TEntitySet GetWellByPt(TADSGePoint3d& pt, int& kind);
// Adds the risers standing on the riser's spot with its DN and layer; the
// riser itself when none is found and the set is still empty.
void GetAllVertPipeByPt(TPickEntSet& set, AcDbObjectId riser);
// The highest and lowest level of the pipes (not risers) crossing the
// stretch from p1 to p2, less 20 at each end; both 256 when there are
// none. 1 when a pipe was found, else 0.
int GetInterPipeLevel(TADSGePoint3d p1, TADSGePoint3d p2, double unused, int& highest, int& lowest);
