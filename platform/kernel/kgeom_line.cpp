// The kernel line, the side test and the helpers the other geometry
// sources share.
#include "platform/host/database.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kgeom_plan.h"
#include "platform/kernel/kglobals.h"

#include <algorithm>

using namespace kgeom;

namespace kgeom
{
// Opens nothing when the name is null or nil or yields no id. An entity taken from this object may
// be used only while the object lives, since the destructor closes it.
ReadEntity::ReadEntity(const int64_t* name)
{
    AcDbObjectId id;
    if (name && !ads_name_nil(name) && acdbGetObjectId(id, name) == Acad::eOk)
        acdbOpenObject(m_ent, id, AcDb::kForRead);
}

ReadEntity::ReadEntity(AcDbObjectId id)
{
    if (!id.isNull())
        acdbOpenObject(m_ent, id, AcDb::kForRead);
}

ReadEntity::~ReadEntity()
{
    if (m_ent)
        m_ent->close();
}

// Takes ownership of ent: each failure path deletes it, and after success the database owns it and
// it is closed, so the caller must not touch it again either way.
AcDbObjectId postToSpace(AcDbEntity* ent, const wchar_t* layer, AcDbDatabase* db)
{
    if (!db)
        db = ZorGeLib::g_pCurrentDb;
    if (!db)
    {
        delete ent;
        return AcDbObjectId();
    }
    // The defaults go first: they set the database's current layer and would overwrite a layer set
    // before them.
    ent->setDatabaseDefaults(db);
    if (layer && *layer)
        ent->setLayer(layer);
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite) != Acad::eOk)
    {
        delete ent;
        return AcDbObjectId();
    }
    AcDbObjectId id;
    Acad::ErrorStatus es = space->appendAcDbEntity(id, ent);
    space->close();
    if (es != Acad::eOk)
    {
        delete ent;
        return AcDbObjectId();
    }
    ent->close();
    return id;
}

Piece pieceOf(const LUGeCurveSegment& s)
{
    Piece pc;
    pc.p = s.StartPoint();
    pc.q = s.EndPoint();
    if (s.Is() == LUGeCurveSegment::kCircle)
    {
        pc.arc = pc.full = true;
        pc.c = s.Center();
        pc.r = s.Radius();
        pc.a0 = 0.0;
        pc.sweep = kTwoPi;
    }
    else if (s.Is() == LUGeCurveSegment::kArc)
    {
        pc.arc = true;
        pc.c = s.Center();
        pc.r = s.Radius();
        // The direction of the start and a signed sweep, negative for clockwise travel: bulge -1
        // gives 4 atan(-1), which is -pi.
        pc.a0 = angleOf(pc.p.x - pc.c.x, pc.p.y - pc.c.y);
        pc.sweep = LUGeAngleFromBulge(s.Bulge());
    }
    return pc;
}

// Position along the piece. Line: 0 at p, 1 at q, outside that range beyond the ends. Arc: the
// fraction of the sweep in the direction of travel, never negative; a point just before the start
// of a quarter arc gives nearly 4. Full circle: the angle in radians, not a fraction.
double paramOn(const Piece& pc, const TADSGePoint3d& pt)
{
    if (!pc.arc)
    {
        double dx = pc.q.x - pc.p.x, dy = pc.q.y - pc.p.y;
        double len2 = dx * dx + dy * dy;
        if (len2 == 0.0)
            return 0.0;
        return ((pt.x - pc.p.x) * dx + (pt.y - pc.p.y) * dy) / len2;
    }
    double a = angleOf(pt.x - pc.c.x, pt.y - pc.c.y);
    if (pc.full)
        return normalizeAngle(a - pc.a0);
    // Clockwise quarter arc from pi/2 to 0, point at pi/4: d is pi/4, and divided by pi/2 it gives
    // 0.5.
    double d = pc.sweep >= 0 ? normalizeAngle(a - pc.a0) : normalizeAngle(pc.a0 - a);
    return d / std::fabs(pc.sweep);
}

// Expects a point already on the carrier: away from the ends only the position along the piece is
// tested, not the distance from the line or the radius.
bool onPiece(const Piece& pc, const TADSGePoint3d& pt)
{
    if (pc.full)
        return true;
    // The ends come first because a point slightly before an arc's start wraps to a value above 1
    // and would fail the last test.
    if (dist2d(pt, pc.p) <= tol() || dist2d(pt, pc.q) <= tol())
        return true;
    double t = paramOn(pc, pt);
    if (!pc.arc)
    {
        double len = dist2d(pc.p, pc.q);
        return len > 0.0 && t * len >= -tol() && t * len <= len + tol();
    }
    return t <= 1.0;
}

namespace
{
int lineCircle(const TADSGePoint3d& p, const TADSGePoint3d& q, const TADSGePoint3d& c, double r,
               TADSGePoint3d out[2])
{
    double dx = q.x - p.x, dy = q.y - p.y;
    double len = std::hypot(dx, dy);
    if (len == 0.0)
    {
        // A zero-length line is its point.
        if (std::fabs(dist2d(p, c) - r) <= tol())
        {
            out[0] = p;
            return 1;
        }
        return 0;
    }
    // f is the foot of the perpendicular from the centre. Line (-5,3) to (5,3), radius 5 about the
    // origin: f is (0,3), h is 3 and half is 4, so the crossings are (-4,3) and (4,3), in order
    // from p to q.
    double ux = dx / len, uy = dy / len;
    double t = (c.x - p.x) * ux + (c.y - p.y) * uy;
    TADSGePoint3d f(p.x + ux * t, p.y + uy * t, p.z);
    double h = dist2d(f, c);
    if (h > r + tol())
        return 0;
    if (std::fabs(h - r) <= tol())
    {
        out[0] = f;
        return 1;
    }
    double half = std::sqrt(std::max(0.0, r * r - h * h));
    out[0] = TADSGePoint3d(f.x - ux * half, f.y - uy * half, p.z);
    out[1] = TADSGePoint3d(f.x + ux * half, f.y + uy * half, p.z);
    return 2;
}

int circleCircle(const TADSGePoint3d& c1, double r1, const TADSGePoint3d& c2, double r2, TADSGePoint3d out[2])
{
    double d = dist2d(c1, c2);
    if (d <= tol())
        return 0; // concentric: none or the whole circle, no single points
    if (d > r1 + r2 + tol() || d < std::fabs(r1 - r2) - tol())
        return 0;
    // a is the distance from c1 along the centre line to the common chord, h half that chord.
    // Radii 3 and 4 with centres 5 apart give a = 1.8 and h = 2.4. For touching circles h2 can
    // fall slightly below zero, hence the guard before the root.
    double a = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
    double h2 = r1 * r1 - a * a;
    double ux = (c2.x - c1.x) / d, uy = (c2.y - c1.y) / d;
    TADSGePoint3d m(c1.x + ux * a, c1.y + uy * a, c1.z);
    double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
    if (h <= tol())
    {
        out[0] = m;
        return 1;
    }
    out[0] = TADSGePoint3d(m.x - uy * h, m.y + ux * h, c1.z);
    out[1] = TADSGePoint3d(m.x + uy * h, m.y - ux * h, c1.z);
    return 2;
}
} // namespace

// Crossings of the unbounded carriers; a caller that wants bounded pieces must test the points
// afterwards, for example with onPiece. For a line and an arc the order follows the line,
// whichever argument it is.
int carrierCrossings(const Piece& a, const Piece& b, TADSGePoint3d out[2])
{
    if (!a.arc && !b.arc)
    {
        LUGeLine la(a.p, a.q), lb(b.p, b.q);
        return la.Intersection(lb, out[0], 0);
    }
    if (!a.arc)
        return lineCircle(a.p, a.q, b.c, b.r, out);
    if (!b.arc)
        return lineCircle(b.p, b.q, a.c, a.r, out);
    return circleCircle(a.c, a.r, b.c, b.r, out);
}
} // namespace kgeom

double LUGeBulgeFromAngle(double includedAngle)
{
    return std::tan(includedAngle / 4.0);
}

double LUGeAngleFromBulge(double bulge)
{
    // The result lies between -2pi and 2pi for any finite bulge; bulge 1 gives pi, a half circle.
    return 4.0 * std::atan(bulge);
}

int OnWhichSide(const TADSGePoint3d& p1, const TADSGePoint3d& p2, const TADSGePoint3d& pt)
{
    double len = dist2d(p1, p2);
    if (len == 0.0)
        return -1;
    // Signed distance of pt from the line, positive on the left.
    double d = cross(p2.x - p1.x, p2.y - p1.y, pt.x - p1.x, pt.y - p1.y) / len;
    // d is a length, so it compares directly with the tolerance. Line (0,0) to (10,0), point
    // (3,2): 20 / 10 = 2, which is left, code 0.
    if (std::fabs(d) <= tol())
        return -1;
    return d > 0 ? 0 : 1;
}

// ---------------------------------------------------------------- LUGeLine

LUGeLine::LUGeLine(const TADSGePoint3d& p1, const TADSGePoint3d& p2, int flag)
    : m_start(p1), m_end(p2), m_set(true)
{
    if (flag == 1)
        m_start.z = m_end.z = 0.0;
}

LUGeLine::LUGeLine(const int64_t* ent, int flag) : LUGeLine(ReadEntity(ent).get(), flag) {}

LUGeLine::LUGeLine(const AcDbEntity* ent, int /*flag*/)
{
    const AcDbCurve* curve = AcDbCurve::cast(ent);
    if (!curve)
        return;
    AcGePoint3d s, e;
    if (curve->getStartPoint(s) != Acad::eOk || curve->getEndPoint(e) != Acad::eOk)
        return;
    Set(s, e);
}

bool LUGeLine::IsEmpty() const
{
    return !m_set || dist2d(m_start, m_end) <= tol();
}

void LUGeLine::SetStartPoint(const TADSGePoint3d& p)
{
    m_start = p;
    m_set = true;
}

void LUGeLine::SetEndPoint(const TADSGePoint3d& p)
{
    m_end = p;
    m_set = true;
}

void LUGeLine::Set(const TADSGePoint3d& p1, const TADSGePoint3d& p2)
{
    m_start = p1;
    m_end = p2;
    m_set = true;
}

double LUGeLine::Length() const
{
    return dist2d(m_start, m_end);
}

AcGeVector3d LUGeLine::Direction() const
{
    double len = dist2d(m_start, m_end);
    if (len == 0.0)
        return AcGeVector3d(0, 0, 0);
    return AcGeVector3d((m_end.x - m_start.x) / len, (m_end.y - m_start.y) / len, 0.0);
}

double LUGeLine::Angle() const
{
    return m_start.AngleTo(m_end);
}

TADSGePoint3d LUGeLine::MidPoint() const
{
    return m_start.MidPoint(m_end);
}

void LUGeLine::Reverse()
{
    std::swap(m_start, m_end);
}

double LUGeLine::DistanceTo(const TADSGePoint3d& pt, bool bounded) const
{
    return dist2d(pt, Project(pt, bounded));
}

TADSGePoint3d LUGeLine::Project(const TADSGePoint3d& pt, bool bounded) const
{
    double dx = m_end.x - m_start.x, dy = m_end.y - m_start.y;
    double len2 = dx * dx + dy * dy;
    if (len2 == 0.0)
        return m_start;
    // t is the fraction along the line. From (0,0) to (10,0), point (12,5) has t = 1.2: the
    // carrier gives (12,0), the bounded segment (10,0).
    double t = ((pt.x - m_start.x) * dx + (pt.y - m_start.y) * dy) / len2;
    if (bounded)
        t = std::clamp(t, 0.0, 1.0);
    return {m_start.x + t * dx, m_start.y + t * dy, m_start.z + t * (m_end.z - m_start.z)};
}

int LUGeLine::Intersection(const LUGeLine& other, TADSGePoint3d& pt, int flag) const
{
    double ux = m_end.x - m_start.x, uy = m_end.y - m_start.y;
    double vx = other.m_end.x - other.m_start.x, vy = other.m_end.y - other.m_start.y;
    double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu == 0.0 || lv == 0.0)
        return 0;
    double den = cross(ux, uy, vx, vy);
    // Parallel within 1e-10 radians: no single crossing.
    if (std::fabs(den) <= 1e-10 * lu * lv)
        return 0;
    double wx = other.m_start.x - m_start.x, wy = other.m_start.y - m_start.y;
    // t is the fraction along this line, s along the other. (0,0) to (4,0) against (1,-1) to
    // (1,3): den is 16, t and s are both 0.25, the point is (1,0).
    double t = cross(wx, wy, vx, vy) / den;
    double s = cross(wx, wy, ux, uy) / den;
    if (flag == 1)
    {
        // The tolerance is a length, so it is divided by each line's length to compare with the
        // fractions.
        double tu = tol() / lu, tv = tol() / lv;
        if (t < -tu || t > 1.0 + tu || s < -tv || s > 1.0 + tv)
            return 0;
    }
    // z comes from this line alone, so exchanging the two lines can change it.
    pt = TADSGePoint3d(m_start.x + t * ux, m_start.y + t * uy, m_start.z + t * (m_end.z - m_start.z));
    return 1;
}

int LUGeLine::OnWhichSide(const TADSGePoint3d& pt) const
{
    // The leading :: is needed, since this member's name hides the free function.
    return ::OnWhichSide(m_start, m_end, pt);
}

void LUGeLine::TransUCS(int from, int to)
{
    m_start.TransUCS(from, to);
    m_end.TransUCS(from, to);
}

void LUGeLine::transformBy(const AcGeMatrix3d& m)
{
    m_start.transformBy(m);
    m_end.transformBy(m);
}

int LUGeLine::Modify(const int64_t* ent) const
{
    AcDbObjectId id;
    if (!ent || acdbGetObjectId(id, ent) != Acad::eOk)
        return RTERROR;
    return Modify(id);
}

int LUGeLine::Modify(AcDbObjectId id) const
{
    // Opening through an AcDbLine pointer fails for an entity of another class, which gives
    // RTERROR.
    AcDbLine* line = nullptr;
    if (id.isNull() || acdbOpenObject(line, id, AcDb::kForWrite) != Acad::eOk)
        return RTERROR;
    line->setStartPoint(m_start);
    line->setEndPoint(m_end);
    line->close();
    return RTNORM;
}

AcDbLine* LUGeLine::AsDbLine() const
{
    return new AcDbLine(m_start, m_end);
}

AcDbObjectId LUGeLine::Make(const wchar_t* layer, AcDbDatabase* db) const
{
    // postToSpace takes over the new line and deletes it on failure, so nothing is freed here.
    return postToSpace(AsDbLine(), layer, db);
}
