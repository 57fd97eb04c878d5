// Coordinate systems: the current UCS of the current document and the
// host's transformation between the world, the UCS and the display.
#pragma once

#include "platform/host/ads.h"
#include "platform/host/geometry.h"

// The current UCS as the matrix taking UCS coordinates to world ones
// (columns: X axis, Y axis, Z axis, origin). Setting it requires
// perpendicular axes of unit length (eInvalidInput otherwise).
int acedGetCurrentUCS(AcGeMatrix3d& ucsToWorld);
int acedSetCurrentUCS(const AcGeMatrix3d& ucsToWorld);

// Transforms pt between systems given as RTSHORT codes: 0 world, 1 current
// UCS, 2 display (the view: the UCS plane turned by VIEWTWIST), or as
// RT3DPOINT: the entity system of that extrusion direction. disp non-zero:
// pt is a displacement (no translation). RTNORM, or RTERROR for an unknown
// code. result may be pt.
int acedTrans(const ads_point pt, const resbuf* from, const resbuf* to, int disp, ads_point result);

namespace zhost
{
// The matrix from one system code to another (RTSHORT codes as above).
bool transMatrix(int fromCode, int toCode, AcGeMatrix3d& m);
// The entity coordinate system of an extrusion direction (the arbitrary
// axis rule): the matrix taking ECS to world.
AcGeMatrix3d ecsToWorld(const AcGeVector3d& normal);
} // namespace zhost
