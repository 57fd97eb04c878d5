// Layers for the auxiliary lines (centre, grid and dashed lines), made with
// their line type when the drawing lacks them, and widening the view so that
// the rectangle of two points is seen.
#pragma once

#include "platform/host/objectid.h"
#include "platform/host/status.h"
#include "platform/kernel/tpoint.h"

// The layer's id. A layer the drawing has is left as it is; a new one is
// made by the kernel and given "CENTER2", "DOT" or "DASH". The null id when
// that line type cannot be found after loading: the new layer then stays,
// with the line type the kernel gave it.
AcDbObjectId InitDoteLayer(const wchar_t* layer);
AcDbObjectId InitGridLayer(const wchar_t* layer);
AcDbObjectId InitDashLayer(const wchar_t* layer);

// Widens the current view to take in the rectangle of the two world points
// as well as what it shows; nothing changes when it is in view. Always eOk.
Acad::ErrorStatus AssureInCurrentView_New(const TADSGePoint3d& p1, const TADSGePoint3d& p2);
// The box the current view shows, in the UCS (its centre's z).
void GetScreenBoxWcs(TADSGePoint3d& min, TADSGePoint3d& max);
// The box, in the UCS, of the world rectangle of the two points.
void GetPointsExtents(const TADSGePoint3d& p1, const TADSGePoint3d& p2, TADSGePoint3d& min,
                      TADSGePoint3d& max);
