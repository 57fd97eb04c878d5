// What the entity classes share in carrying out the entity protocol: the
// setters' write check, clone, transformBy (normals, the OCS), extents,
// intersections (pieces) and explode. Internal to the host stand-in.
#pragma once

#include "platform/host/curvegeom.h"
#include "platform/host/curves.h"
#include "platform/host/extents.h"

#include <vector>

// Setters of the entity classes: a change to an object not open for write
// is refused with the host's status (and recorded by assertWriteEnabled).
#define ZHOST_WRITE()                                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (Acad::ErrorStatus es_ = assertWriteEnabled(); es_ != Acad::eOk)                                  \
            return es_;                                                                                      \
    } while (0)

namespace zhost
{
// A copy of an entity of the same class (data, properties, extended data).
template <class T> T* cloneOf(const T* src)
{
    return T::cast(src->clone());
}

// The normal after a transformation: the transformed OCS axes' cross
// product, so that a mirror turns the normal over.
AcGeVector3d transformNormal(const AcGeMatrix3d& m, const AcGeVector3d& normal);
// Whether the matrix keeps circles of the plane of a normal circles, and
// the factor it scales them by.
bool inPlaneUniform(const AcGeMatrix3d& m, const AcGeVector3d& normal, double& scale);
// The angle of a world direction in the OCS of a normal.
double angleInOcs(const AcGeVector3d& dir, const AcGeVector3d& normal);

// An ellipse (or elliptical arc from parameter t0 to t1) of the points
// c + u cos t + v sin t, with the properties of source.
AcDbEllipse* ellipseFromConjugate(const AcGePoint3d& c, const AcGeVector3d& u, const AcGeVector3d& v,
                                  double t0, double t1, const AcDbEntity* source);

// Extents of a piece (lines by their ends, arcs with their extreme points).
void addPieceExtents(const CurvePiece& piece, AcDbExtents& ext);

// The line and arc pieces of an entity for intersections, each with its
// range of t; extend follows intersectWith's rule. Entities that are not
// curves give the pieces of what they explode to.
struct RangedPiece
{
    CurvePiece piece;
    double lo = 0.0;
    double hi = 1.0;
};
void collectPieces(const AcDbEntity* ent, bool extend, std::vector<RangedPiece>& out, int depth = 0);

// Deletes the entities of an array (pieces that are not handed out).
void deleteEntities(AcDbVoidPtrArray& ents);

// The extents of an entity placed by a matrix (through a transformed copy,
// or for block references through their definition), added to ext.
// False when it has none.
bool extentsUnder(const AcDbEntity* ent, const AcGeMatrix3d& xform, AcDbExtents& ext, int depth = 0);
} // namespace zhost
