// Picking in the drawing: what lies under a point or inside a window, as
// the host's hit test finds it in plan (the XY plane of the world; z is
// ignored), and the entity picks of the command line.
//
// An entity is hit at a point when its outline passes within the pick box
// (PICKBOX pixels at the view's drawing units per pixel), or when the point
// is inside an entity that covers an area (texts, solids, multi-line texts,
// hatches). Outlines are the real plan geometry: lines and arcs of curves
// (bulged segments as arcs), text boxes, solids' edges, a block reference's
// entities placed by its transform. Entities on layers that are off or
// frozen, invisible entities and those outside the current space are not
// found; locked layers are.
#pragma once

#include "platform/host/ads.h"
#include "platform/host/curvegeom.h"
#include "platform/host/editor.h"
#include "platform/host/objectid.h"

#include <vector>

class AcDbEntity;

namespace zhost
{
// The plan outline of an entity in world coordinates, flattened to z 0.
struct PlanOutline
{
    struct Piece
    {
        CurvePiece piece;
        double lo = 0.0; // t range (infinite for rays and construction lines)
        double hi = 1.0;
    };
    std::vector<Piece> pieces;
    std::vector<AcGePoint3d> points; // point entities
    bool area = false;               // covers the inside of its outline
    bool empty() const { return pieces.empty() && points.empty(); }
};
// False for an entity with nothing to show.
bool planOutline(const AcDbEntity* ent, PlanOutline& out);

// Polygons are closed (last vertex back to the first), in world XY.
bool outlineInside(const PlanOutline& o, const std::vector<AcGePoint3d>& polygon);
bool outlineTouches(const PlanOutline& o, const std::vector<AcGePoint3d>& polygon);
bool outlineCrossesFence(const PlanOutline& o, const std::vector<AcGePoint3d>& fence);
// The plan distance from a point to the outline (0 inside an area).
double outlineDistance(const PlanOutline& o, const AcGePoint3d& p);
bool pointInPolygon(const AcGePoint3d& p, const std::vector<AcGePoint3d>& polygon);

// How picks and windows see the drawing. viewOnly: only entities that
// show in the current view are found (the whole current space otherwise,
// whatever the view).
struct SelectionOptions
{
    bool viewOnly = false;
};
SelectionOptions& selectionOptions();

// Half the pick box in drawing units.
double pickBoxSize();
// Whether the entity can be picked or windowed: not erased, visible, its
// layer on and thawed. Locked layers may be picked.
bool isSelectable(const AcDbEntity* ent);
// The selectable entities of the current space in drawing order.
std::vector<AcDbObjectId> selectableEntities();

// The entity of the current space under a world point (null for none):
// the nearest within the pick box, the later drawn on a tie. Only among
// `among` when it is given.
AcDbObjectId hitTest(const AcGePoint3d& world, double box, const std::vector<AcDbObjectId>* among = nullptr);

// A nested pick: the innermost entity under the point, through block
// references, with the matrix from its coordinates to the world and the
// references it lies in, innermost first.
struct NestedHit
{
    AcDbObjectId entity;
    AcGeMatrix3d xform;
    std::vector<AcDbObjectId> containers;
};
// top: the top-level entity already hit (or null to hit-test first). When
// the point misses every entity inside top, the nearest one is taken.
bool nestedHitTest(const AcGePoint3d& world, double box, AcDbObjectId top, NestedHit& hit);

// A point on the entity for picks that name an entity without a point:
// the point of its outline nearest the centre of its extents.
AcGePoint3d pointOnEntity(const AcDbEntity* ent);
// The entity a scripted pick names (by id or by handle in the current
// drawing); null when it names none.
AcDbObjectId pickedEntity(const Pick& pick);
} // namespace zhost

// The entity the user picks (prompt null: "选择对象: "), the pick point in
// the UCS. RTNORM; RTERROR when the pick misses (the host says so and
// asks again only for a script that keeps answering), RTCAN for Esc,
// RTKWORD for a keyword of acedInitGet, RTNONE for Enter when allowed.
int acedEntSel(const wchar_t* prompt, ads_name entres, ads_point ptres);
// The innermost entity under a pick, through block references.
// pickflag non-zero: no prompt, ptres (UCS) is the pick point. xformres is
// the 4x4 matrix from the entity's coordinates to the world; refstkres the
// containing references innermost first (RTENAME buffers; null when
// none), for the caller to free.
int acedNEntSelP(const wchar_t* prompt, ads_name entres, ads_point ptres, int pickflag, ads_matrix xformres,
                 resbuf** refstkres);
