// The plan arithmetic the kernel geometry sources share (tolerance, cross
// products, distances and angles in plan, lines and arcs in one form for
// the intersection code) and their two ways to the host's database:
// reading an entity and posting one. Not for the module.
#pragma once

#include "platform/host/angles.h"
#include "platform/host/curves.h"
#include "platform/host/dbobject.h"
#include "platform/host/entname.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/zorgelib.h"

#include <cmath>

namespace kgeom
{
using zhost::kPi;
using zhost::kTwoPi;
using zhost::normalizeAngle;

inline double tol()
{
    return ZorGeLib::_distSnap;
}
inline double cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}
inline double dist2d(const TADSGePoint3d& a, const TADSGePoint3d& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}
inline double angleOf(double dx, double dy)
{
    if (dx == 0.0 && dy == 0.0)
        return 0.0;
    return normalizeAngle(std::atan2(dy, dx));
}
inline TADSGePoint3d polar(const TADSGePoint3d& c, double r, double a)
{
    return {c.x + r * std::cos(a), c.y + r * std::sin(a), c.z};
}

// An arc or line in a uniform form for the intersection code: a line from
// p to q, or a circle piece about c of radius r from angle a0 sweeping by
// sweep (signed; full for circles).
struct Piece
{
    bool arc = false;
    bool full = false;
    TADSGePoint3d p, q;
    TADSGePoint3d c;
    double r = 0.0;
    double a0 = 0.0;
    double sweep = 0.0;
};
Piece pieceOf(const LUGeCurveSegment& s);
// Position along the piece: line 0..1 (may lie outside), arc the fraction
// of the sweep travelled from the start, circle the angle from a0.
double paramOn(const Piece& pc, const TADSGePoint3d& pt);
// pt (assumed on the carrier) lies on the bounded piece, ends within tol.
bool onPiece(const Piece& pc, const TADSGePoint3d& pt);
// The crossings of the carriers (lines, full circles), at most two.
int carrierCrossings(const Piece& a, const Piece& b, TADSGePoint3d out[2]);

// Opens an entity by name for reading; closes it when the scope ends.
class ReadEntity
{
public:
    explicit ReadEntity(const int64_t* name);
    explicit ReadEntity(AcDbObjectId id);
    ~ReadEntity();
    ReadEntity(const ReadEntity&) = delete;
    ReadEntity& operator=(const ReadEntity&) = delete;
    AcDbEntity* get() const { return m_ent; }

private:
    AcDbEntity* m_ent = nullptr;
};

// Adds ent to the current space of db (null: the kernel's current
// database), on layer when given; closes it. The id, or null (ent deleted).
AcDbObjectId postToSpace(AcDbEntity* ent, const wchar_t* layer, AcDbDatabase* db);
} // namespace kgeom
