/*
 * Reduces an entity to lines, arcs and points in the world XY plane and answers picks and windows
 * by measuring against them. planOutline gathers the geometry; the window tests look for crossings
 * and inside points, while hitTest and nestedHitTest look for the smallest distance. acedEntSel
 * and acedNEntSelP run on top: askPick yields a world point and perhaps a named entity, a hit test
 * fills in what is not named, and the point goes back in the UCS. The options of selectionOptions
 * are shared by all callers and narrow what selectableEntities offers.
 */
#include "platform/host/pick.h"

#include "platform/host/database.h"
#include "platform/host/docman.h"
#include "platform/host/entprotocol.h"
#include "platform/host/entities.h"
#include "platform/host/entname.h"
#include "platform/host/hosttext.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/host/ucs.h"

#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Start value of the nearest searches, so that the first measured candidate replaces it.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Chords for one arc. A full circle of radius r gets steps of 5.625 degrees, and its chords stray
// from it by about 0.0012 r.
constexpr int kArcSegments = 64;

using zhost::ReadScope;

AcGePoint3d flat(const AcGePoint3d& p)
{
    return AcGePoint3d(p.x, p.y, 0.0);
}

// Leaves z out, so callers may pass points that were not flattened, such as a curve's closest
// point in entityDistance.
double planDist(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

using Piece = zhost::PlanOutline::Piece;

// A piece in the XY plane: lines dropped to z 0, arcs of planes parallel to
// XY kept as arcs, others replaced by their sampled plan.
void addFlat(const zhost::CurvePiece& c, double lo, double hi, std::vector<Piece>& out)
{
    using zhost::CurvePiece;
    if (c.kind == CurvePiece::kLine)
    {
        // Dropping z is linear, so the same t range still names the same stretch of the line, and
        // the infinite ends of rays carry over unchanged.
        CurvePiece l = c;
        l.a = flat(c.a);
        l.b = flat(c.b);
        out.push_back({l, lo, hi});
        return;
    }
    AcGeVector3d n = c.normal();
    // A normal along +Z or -Z both count. With -Z the kept axes make the arc turn the other way in
    // plan, so its t range needs no change.
    if (std::fabs(std::fabs(n.z) - 1.0) < 1e-9)
    {
        CurvePiece a = c;
        a.center = flat(c.center);
        // The tolerance lets a tiny tilt through; clearing z takes it out of the axes.
        a.xAxis.z = 0;
        a.yAxis.z = 0;
        out.push_back({a, lo, hi});
        return;
    }
    // A tilted arc is no circle in plan, so it becomes 64 chords, each a line of its own with t
    // from 0 to 1. With lo 2 and hi 4, step 32 samples t = 3 and step 64 ends on hi.
    AcGePoint3d prev = flat(c.pointAt(lo));
    for (int i = 1; i <= kArcSegments; ++i)
    {
        AcGePoint3d q = flat(c.pointAt(lo + (hi - lo) * i / kArcSegments));
        out.push_back({CurvePiece::line(prev, q, 0, 1), 0.0, 1.0});
        prev = q;
    }
}

void addBox(const AcDbExtents& e, std::vector<Piece>& out)
{
    AcGePoint3d a = flat(e.minPoint()), c = flat(e.maxPoint());
    AcGePoint3d b(c.x, a.y, 0), d(a.x, c.y, 0);
    // The first corner is repeated to close the ring. A box from (0,0) to (4,2) gives (0,0),
    // (4,0), (4,2), (0,2), (0,0), hence four edges.
    const AcGePoint3d pts[5] = {a, b, c, d, a};
    for (int i = 0; i < 4; ++i)
        out.push_back({zhost::CurvePiece::line(pts[i], pts[i + 1], 0, 1), 0.0, 1.0});
}

// The finite polyline of a piece (arcs sampled), for inside tests.
void sampled(const Piece& p, std::vector<AcGePoint3d>& pts)
{
    int n = p.piece.kind == zhost::CurvePiece::kLine ? 1 : kArcSegments;
    // Open ends are cut at t = -1e7 and 1e7 to keep the sampled points finite. The limit is in the
    // parameter, not in drawing units.
    double lo = std::isfinite(p.lo) ? p.lo : -1e7, hi = std::isfinite(p.hi) ? p.hi : 1e7;
    for (int i = 0; i <= n; ++i)
        pts.push_back(flat(p.piece.pointAt(lo + (hi - lo) * i / n)));
}

// Even-odd rule over closed rings of segments.
bool insideSegments(const AcGePoint3d& p, const std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& segs)
{
    bool in = false;
    for (const auto& [a, b] : segs)
    {
        // Counts edges crossing the ray from p towards +x. Comparing one end as above and the
        // other as not above counts a shared vertex once, and skips horizontal edges, which would
        // divide by zero below. In the square (0,0) to (4,4), the point (1,2) crosses only the
        // edge at x = 4 and is inside; (5,2) crosses none. A point on the left edge counts as
        // inside, one on the right edge as outside.
        if ((a.y > p.y) != (b.y > p.y))
        {
            double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x > p.x)
                in = !in;
        }
    }
    return in;
}

bool insideArea(const zhost::PlanOutline& o, const AcGePoint3d& p)
{
    // The pieces need not come in ring order, because the even-odd rule just counts crossings. A
    // ring within a ring therefore cuts a hole.
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> segs;
    for (const Piece& pc : o.pieces)
    {
        std::vector<AcGePoint3d> pts;
        sampled(pc, pts);
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            segs.push_back({pts[i], pts[i + 1]});
    }
    return insideSegments(p, segs);
}

bool pieceMeetsSegment(const Piece& pc, const AcGePoint3d& a, const AcGePoint3d& b)
{
    // A segment without length has no direction to intersect with; a repeated polygon vertex thus
    // adds no hit.
    if (planDist(a, b) <= 0.0)
        return false;
    std::vector<AcGePoint3d> hits;
    zhost::meetPieces(pc.piece, pc.lo, pc.hi, zhost::CurvePiece::line(a, b, 0, 1), 0.0, 1.0, hits);
    return !hits.empty();
}

bool pieceMeetsPolygon(const Piece& pc, const std::vector<AcGePoint3d>& poly)
{
    // The modulo joins the last vertex to the first: with four vertices the last edge runs from 3
    // to 0.
    for (size_t i = 0; i < poly.size(); ++i)
        if (pieceMeetsSegment(pc, poly[i], poly[(i + 1) % poly.size()]))
            return true;
    return false;
}

AcGePoint3d midOf(const Piece& pc)
{
    // An open end is replaced by one a unit of t from the other: a range from 0 to infinity gives
    // t = 0.5, from minus infinity to 5 gives 4.5, and open on both sides gives 0.5.
    double lo = std::isfinite(pc.lo) ? pc.lo : (std::isfinite(pc.hi) ? pc.hi - 1.0 : 0.0);
    double hi = std::isfinite(pc.hi) ? pc.hi : lo + 1.0;
    return flat(pc.piece.pointAt((lo + hi) / 2));
}

double pieceDistance(const Piece& pc, const AcGePoint3d& p)
{
    double t = pc.piece.closestT(p, pc.lo, pc.hi);
    return planDist(pc.piece.pointAt(t), p);
}

double segmentDistance(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b)
{
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // t is where p projects on the line through a and b, clamped to the segment. For p (5,3), a
    // (0,0), b (4,0) it is 20/16 = 1.25, clamped to 1, so the distance is taken from b: about
    // 3.16. Equal ends give t = 0, the distance to a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

AcDbDatabase* currentDb()
{
    // Without a document the working database stands in. Callers test the result for null.
    AcApDocument* doc = curDoc();
    return doc ? doc->database() : acdbHostApplicationServices()->workingDatabase();
}

AcGeMatrix3d ucsToWorld()
{
    AcGeMatrix3d m;
    // Codes as in acedTrans: 1 is the current UCS, 0 the world. toUcs passes them in reverse.
    zhost::transMatrix(1, 0, m);
    return m;
}

// Distance from a point to an entity as placed (plan), using the curve
// protocol for curves.
double entityDistance(const AcDbEntity* ent, const zhost::PlanOutline& o, const AcGePoint3d& p)
{
    // Entities that cover an area skip the curve protocol, since a point within them must give 0.
    // A curve that fails to answer falls back to its outline.
    if (!o.area)
        if (const auto* curve = AcDbCurve::cast(ent))
        {
            AcGePoint3d closest;
            if (curve->getClosestPointTo(p, AcGeVector3d::kZAxis, closest) == Acad::eOk)
                return planDist(closest, p);
        }
    return zhost::outlineDistance(o, p);
}

bool extentsNear(const AcDbEntity* ent, const AcGePoint3d& p, double box)
{
    // A cheap test made before the outline is built. With extents from x 0 to 10 and a box of 0.5,
    // x = 10.4 stays in and 10.6 is dropped. Passing means only that a hit is possible.
    AcDbExtents e;
    if (ent->getGeomExtents(e) != Acad::eOk)
        return true; // unbounded (rays): decided by the outline
    return p.x >= e.minPoint().x - box && p.x <= e.maxPoint().x + box && p.y >= e.minPoint().y - box &&
           p.y <= e.maxPoint().y + box;
}

// The nearest entity so far, shared by the whole recursion of descend. Matrix and containers
// belong to that entity and must change together with it.
struct Best
{
    AcDbObjectId entity;
    AcGeMatrix3d xform;
    std::vector<AcDbObjectId> containers;
    double dist = kInf;
};

// Searches a block's entities for the one nearest to p. m takes the block's coordinates to the
// world, and path lists the references around the block, innermost first. No pick box applies
// here: the nearest entity is taken however far it is.
void descend(AcDbObjectId block, const AcGeMatrix3d& m, const std::vector<AcDbObjectId>& path,
             const AcGePoint3d& p, Best& best, int depth)
{
    // Ends the recursion should blocks contain each other. The first block has depth 0, so 17
    // levels are searched.
    if (depth > 16)
        return;
    auto* btr = AcDbBlockTableRecord::cast(zhost::peekObject(block));
    if (!btr || btr->isErased())
        return;
    for (const AcDbObjectId& id : btr->zhostEntityIds())
    {
        auto* e = AcDbEntity::cast(zhost::peekObject(id));
        // Attribute definitions are passed over; nestedHitTest tries the attributes of the picked
        // reference itself before it calls descend.
        if (!e || !zhost::isSelectable(e) || AcDbAttributeDefinition::cast(e))
            continue;
        ReadScope scope(e);
        if (auto* ref = AcDbBlockReference::cast(e))
        {
            // The reference goes in front of the path to keep the innermost first: inside top T,
            // reference A gives {A, T}, and B within A gives {B, A, T}.
            std::vector<AcDbObjectId> inner{id};
            inner.insert(inner.end(), path.begin(), path.end());
            // The reference's own transform applies first and m after it, so the product must stay
            // in this order.
            descend(ref->blockTableRecord(), m * ref->blockTransform(), inner, p, best, depth + 1);
            continue;
        }
        // Owns the transformed copy for this turn of the loop; shown may point into it and must
        // not be kept longer.
        std::unique_ptr<AcDbEntity> placed;
        const AcDbEntity* shown = e;
        if (!m.isEqualTo(AcGeMatrix3d::kIdentity))
        {
            AcDbEntity* copy = nullptr;
            // An entity that cannot be transformed this way cannot be measured in place, so it is
            // left out of the search.
            if (e->getTransformedCopy(m, copy) != Acad::eOk || !copy)
                continue;
            placed.reset(copy);
            shown = copy;
        }
        zhost::PlanOutline o;
        if (!zhost::planOutline(shown, o))
            continue;
        double d = entityDistance(shown, o, p);
        // Equality lets an entity later in the block's list win a tie, as in hitTest.
        if (d <= best.dist)
        {
            best.dist = d;
            best.entity = id;
            best.xform = m;
            best.containers = path;
        }
    }
}

AcDbObjectId idOfHandle(const std::wstring& handle)
{
    AcDbDatabase* db = currentDb();
    AcDbObjectId id;
    // The false asks for no new id when the handle is unknown; that case ends as a null id.
    if (!db || db->getAcDbObjectId(id, false, AcDbHandle(handle.c_str())) != Acad::eOk)
        return AcDbObjectId();
    return id;
}

bool inCurrentSpace(const AcDbEntity* ent)
{
    AcDbDatabase* db = currentDb();
    return db && ent->ownerId() == db->currentSpaceId();
}

// The prompt loop of the entity picks: a pick, a typed point, a keyword,
// Enter or Esc. RTNORM with the world point and the entity named (null
// when the pick names only a point).
int askPick(const wchar_t* prompt, AcGePoint3d& world, AcDbObjectId& named)
{
    // Taken once before the loop, so the same flags and keywords hold for every repeat of this
    // prompt.
    zhost::InitGet ig = zhost::takeInitGet();
    std::wstring p = prompt ? prompt : L"\n选择对象: ";
    zhost::showPrompt(p);
    for (;;)
    {
        zhost::RawInput in = zhost::readInput(p, true, zhost::kTakesPicks);
        // Unanswered input ends the pick like Esc; asking again would loop without an answer.
        if (in.kind == zhost::RawInput::Cancel || in.kind == zhost::RawInput::Unanswered)
        {
            zhost::echoCancel();
            return RTCAN;
        }
        if (in.kind == zhost::RawInput::Picked)
        {
            zhost::echoInput(in.pick.hasPoint ? L"(pick)" : L"(pick " + in.pick.handle + L")");
            named = zhost::pickedEntity(in.pick);
            // A pick that names an entity must resolve to a selectable one in the current space.
            // One with just a point skips these checks and leaves named null for the caller's hit
            // test.
            if (!in.pick.id.isNull() || !in.pick.handle.empty())
            {
                auto* ent = AcDbEntity::cast(zhost::peekObject(named));
                if (!ent || !zhost::isSelectable(ent))
                    return RTERROR;
                // An attribute is owned by its block reference, not by the space, so the reference
                // takes its place before the space is checked.
                if (auto* att = AcDbAttribute::cast(ent))
                    named = att->ownerId();
                ent = AcDbEntity::cast(zhost::peekObject(named));
                if (!ent || !inCurrentSpace(ent))
                    return RTERROR;
                if (!in.pick.hasPoint)
                {
                    ReadScope scope(ent);
                    // Already a world point, so it does not go through the UCS matrix as picked
                    // and typed points do.
                    world = zhost::pointOnEntity(ent);
                    return RTNORM;
                }
            }
            world = ucsToWorld() * in.pick.point;
            return RTNORM;
        }
        zhost::echoInput(in.text);
        std::wstring t = zhost::trimmed(in.text);
        if (t.empty())
        {
            if (ig.flags & RSG_NONULL)
            {
                zhost::showPrompt(p);
                continue;
            }
            return RTERROR; // a null answer is no pick
        }
        std::wstring kw = zhost::matchKeyword(ig.keywords, t);
        // Keywords come before coordinates. With RSG_OTHER any other text is handed back too, so
        // "1,2" is then returned as text and not read as a point.
        if (!kw.empty() || (ig.flags & RSG_OTHER))
        {
            zhost::setLastInput(kw.empty() ? t : kw);
            return RTKWORD;
        }
        // A typed point picks there.
        double v[3] = {0, 0, 0};
        int n = 0;
        size_t start = 0;
        bool ok = true;
        for (;;)
        {
            size_t comma = t.find(L',', start);
            // The test for three numbers comes first, so a fourth is refused before v is written
            // past its end. Without a further comma the count passed to substr is huge and is cut
            // at the end of the text.
            if (n == 3 || !zhost::parseReal(zhost::trimmed(t.substr(start, comma - start)), v[n]))
            {
                ok = false;
                break;
            }
            ++n;
            if (comma == std::wstring::npos)
                break;
            start = comma + 1;
        }
        // "1,2" gives n = 2 and leaves z at 0; a lone "5" gives n = 1 and leads to the message and
        // a new prompt.
        if (ok && n >= 2)
        {
            world = ucsToWorld() * AcGePoint3d(v[0], v[1], v[2]);
            named = AcDbObjectId();
            return RTNORM;
        }
        zhost::printText(L"\n需要点或选项关键字。");
        zhost::showPrompt(p);
    }
}

bool setEname(int64_t* out, AcDbObjectId id)
{
    // Cleared first, so a null or invalid id leaves an empty name and not the caller's old
    // content. The id fills the first half; the second stays 0.
    out[0] = out[1] = 0;
    if (id.isNull() || !id.isValid())
        return false;
    out[0] = id.asOldId();
    return true;
}

void toUcs(const AcGePoint3d& world, ads_point out)
{
    AcGeMatrix3d m;
    zhost::transMatrix(0, 1, m);
    asAdsPoint(m * world, out);
}
} // namespace

namespace zhost
{
bool planOutline(const AcDbEntity* ent, PlanOutline& out)
{
    // Clears what an earlier call left, so callers may reuse one outline.
    out = PlanOutline{};
    if (!ent)
        return false;
    ReadScope scope(ent);
    if (const auto* pt = AcDbPoint::cast(ent))
    {
        out.points.push_back(flat(pt->position()));
        return true;
    }
    // Decides whether a point inside counts as a hit. For other kinds, a closed circle for
    // example, only the curve itself does.
    out.area = AcDbText::cast(ent) || AcDbSolid::cast(ent) || AcDbMText::cast(ent) || AcDbHatch::cast(ent);
    std::vector<RangedPiece> raw;
    collectPieces(ent, false, raw);
    // Attributes belong to the reference and not to its block definition, so they are added here
    // for the reference to be hit on them.
    if (const auto* ref = AcDbBlockReference::cast(ent))
        for (const AcDbObjectId& aid : ref->zhostAttributeIds())
        {
            auto* att = AcDbAttribute::cast(peekObject(aid));
            if (att && !att->isErased() && !att->isInvisible())
            {
                ReadScope as(att);
                collectPieces(att, false, raw);
            }
        }
    for (const RangedPiece& r : raw)
        addFlat(r.piece, r.lo, r.hi, out.pieces);
    // Entities that yield no pieces are stood for by the box of their extents. The area flag stays
    // as set above, so for other kinds only the box's edges are hit.
    if (out.pieces.empty())
    {
        AcDbExtents e;
        if (ent->getGeomExtents(e) == Acad::eOk && !e.isEmpty())
            addBox(e, out.pieces);
    }
    return !out.empty();
}

bool pointInPolygon(const AcGePoint3d& p, const std::vector<AcGePoint3d>& poly)
{
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> segs;
    // Each vertex is paired with the next and the last with the first. Fewer than three vertices
    // enclose nothing and give false.
    for (size_t i = 0; i < poly.size(); ++i)
        segs.push_back({flat(poly[i]), flat(poly[(i + 1) % poly.size()])});
    return insideSegments(flat(p), segs);
}

bool outlineInside(const PlanOutline& o, const std::vector<AcGePoint3d>& poly)
{
    if (o.empty() || poly.size() < 3)
        return false;
    for (const AcGePoint3d& p : o.points)
        if (!pointInPolygon(p, poly))
            return false;
    for (const Piece& pc : o.pieces)
    {
        // A ray or construction line leaves any polygon, so it is ruled out before its midpoint is
        // tried.
        if (!std::isfinite(pc.lo) || !std::isfinite(pc.hi))
            return false;
        // A connected piece lies inside when one of its points does and it
        // meets no edge.
        if (!pointInPolygon(midOf(pc), poly) || pieceMeetsPolygon(pc, poly))
            return false;
    }
    return true;
}

bool outlineTouches(const PlanOutline& o, const std::vector<AcGePoint3d>& poly)
{
    if (poly.size() < 3)
        return false;
    // One point or piece is enough here, where outlineInside needs all of them. The midpoint finds
    // pieces that lie wholly inside and so meet no edge.
    for (const AcGePoint3d& p : o.points)
        if (pointInPolygon(p, poly))
            return true;
    for (const Piece& pc : o.pieces)
        if (pointInPolygon(midOf(pc), poly) || pieceMeetsPolygon(pc, poly))
            return true;
    // A window wholly inside a text or a solid.
    return o.area && insideArea(o, poly.front());
}

bool outlineCrossesFence(const PlanOutline& o, const std::vector<AcGePoint3d>& fence)
{
    // A fence is open: the last vertex is not joined to the first, and a single vertex crosses
    // nothing.
    for (size_t i = 0; i + 1 < fence.size(); ++i)
    {
        AcGePoint3d a = flat(fence[i]), b = flat(fence[i + 1]);
        // A point has no length to cross, so it must lie on the fence within a tolerance that
        // grows with the segment: 1e-9 up to length 1, 1e-6 at length 1000.
        for (const AcGePoint3d& p : o.points)
            if (segmentDistance(p, a, b) <= 1e-9 * std::max(1.0, planDist(a, b)))
                return true;
        for (const Piece& pc : o.pieces)
            if (pieceMeetsSegment(pc, a, b))
                return true;
    }
    return false;
}

double outlineDistance(const PlanOutline& o, const AcGePoint3d& p)
{
    AcGePoint3d q = flat(p);
    if (o.area && insideArea(o, q))
        return 0.0;
    // Stays infinite for an empty outline, which is then beyond any finite pick box.
    double d = kInf;
    for (const AcGePoint3d& pt : o.points)
        d = std::min(d, planDist(pt, q));
    for (const Piece& pc : o.pieces)
        d = std::min(d, pieceDistance(pc, q));
    return d;
}

SelectionOptions& selectionOptions()
{
    // One instance for the whole process: a change holds for every later search until it is set
    // back.
    static SelectionOptions o;
    return o;
}

double pickBoxSize()
{
    resbuf rb{};
    // Used when PICKBOX cannot be read as a short.
    double pixels = 3.0;
    if (acedGetVar(L"PICKBOX", &rb) == RTNORM && rb.restype == RTSHORT)
        pixels = rb.resval.rint;
    ViewState v;
    if (AcApDocument* doc = curDoc())
        v = doc->state().view;
    // A view 100 units high on 500 pixels gives 0.2 units per pixel, so PICKBOX 5 becomes 1.0. At
    // least one pixel is used, which keeps a PICKBOX of 0 from giving an empty box.
    double perPixel = v.screenHeight > 0 ? v.height / v.screenHeight : 1.0;
    return std::max(pixels, 1.0) * perPixel;
}

bool isSelectable(const AcDbEntity* ent)
{
    if (!ent || ent->isErased() || ent->visibility() != AcDb::kVisible)
        return false;
    auto* layer = AcDbLayerTableRecord::cast(peekObject(ent->layerId()));
    // An entity whose layer record is not found still counts as selectable.
    return !layer || (!layer->isOff() && !layer->isFrozen());
}

std::vector<AcDbObjectId> selectableEntities()
{
    std::vector<AcDbObjectId> out;
    AcDbDatabase* db = currentDb();
    if (!db)
        return out;
    auto* space = AcDbBlockTableRecord::cast(peekObject(db->currentSpaceId()));
    if (!space)
        return out;
    const bool viewOnly = selectionOptions().viewOnly;
    ViewState v;
    if (AcApDocument* doc = curDoc())
        v = doc->state().view;
    const double halfH = v.height / 2;
    // The width follows from the screen's proportions: height 100 on 1600 by 800 pixels gives half
    // sizes of 100 and 50. Without a screen height the view is taken as square.
    const double halfW = v.screenHeight > 0 ? halfH * v.screenWidth / v.screenHeight : halfH;
    for (const AcDbObjectId& id : space->zhostEntityIds())
    {
        auto* ent = AcDbEntity::cast(peekObject(id));
        if (!isSelectable(ent))
            continue;
        if (viewOnly)
        {
            // The view's box (twist ignored) against the entity's extents.
            ReadScope scope(ent);
            AcDbExtents e;
            // An entity is dropped when it lies wholly beyond one side. One without extents, such
            // as a ray, is kept.
            if (ent->getGeomExtents(e) == Acad::eOk &&
                (e.maxPoint().x < v.center.x - halfW || e.minPoint().x > v.center.x + halfW ||
                 e.maxPoint().y < v.center.y - halfH || e.minPoint().y > v.center.y + halfH))
                continue;
        }
        out.push_back(id);
    }
    return out;
}

AcDbObjectId hitTest(const AcGePoint3d& world, double box, const std::vector<AcDbObjectId>* among)
{
    // Declared outside the branch because among may point to it throughout the loop.
    std::vector<AcDbObjectId> all;
    if (!among)
    {
        all = selectableEntities();
        among = &all;
    }
    AcDbObjectId best;
    double bestDist = kInf;
    for (const AcDbObjectId& id : *among)
    {
        auto* ent = AcDbEntity::cast(peekObject(id));
        // Repeated for the sake of a list given by the caller, which may hold erased or hidden
        // entities.
        if (!ent || !isSelectable(ent))
            continue;
        ReadScope scope(ent);
        if (!extentsNear(ent, world, box))
            continue;
        PlanOutline o;
        if (!planOutline(ent, o))
            continue;
        double d = entityDistance(ent, o, world);
        // The box limit is inclusive, and equality with the best so far lets the later drawn
        // entity win, which relies on the list being in drawing order.
        if (d <= box && d <= bestDist)
        {
            bestDist = d;
            best = id;
        }
    }
    return best;
}

bool nestedHitTest(const AcGePoint3d& world, double box, AcDbObjectId top, NestedHit& hit)
{
    if (top.isNull())
        top = hitTest(world, box);
    auto* ent = AcDbEntity::cast(peekObject(top));
    if (!ent)
        return false;
    ReadScope scope(ent);
    auto* ref = AcDbBlockReference::cast(ent);
    if (!ref)
    {
        // An entity that is no block reference already has world coordinates, so the matrix is the
        // identity and no reference contains it.
        hit.entity = top;
        hit.xform = AcGeMatrix3d::kIdentity;
        hit.containers.clear();
        return true;
    }
    // An attribute under the point is picked as itself.
    std::vector<AcDbObjectId> atts(ref->zhostAttributeIds().begin(), ref->zhostAttributeIds().end());
    // Attributes are placed in the world already and must lie within the box, unlike the block's
    // contents, which are searched without that limit.
    AcDbObjectId att = hitTest(world, box, &atts);
    if (!att.isNull())
    {
        hit.entity = att;
        hit.xform = AcGeMatrix3d::kIdentity;
        hit.containers.clear();
        return true;
    }
    Best best;
    // The search starts with top as the outermost container. hit is written only on success.
    descend(ref->blockTableRecord(), ref->blockTransform(), {top}, flat(world), best, 0);
    if (best.entity.isNull())
        return false;
    hit.entity = best.entity;
    hit.xform = best.xform;
    hit.containers = best.containers;
    return true;
}

AcGePoint3d pointOnEntity(const AcDbEntity* ent)
{
    AcDbExtents e;
    // The origin serves when there are no extents to take a centre from.
    AcGePoint3d c(0, 0, 0);
    if (ent->getGeomExtents(e) == Acad::eOk && !e.isEmpty())
        c = flat(e.minPoint() + (e.maxPoint() - e.minPoint()) / 2.0);
    PlanOutline o;
    if (!planOutline(ent, o))
        return c;
    // The centre itself may be off the entity: for a circle it lies a radius away. The nearest
    // outline point is returned so that a hit test there can find the entity.
    AcGePoint3d best = c;
    double d = kInf;
    for (const AcGePoint3d& p : o.points)
        if (planDist(p, c) < d)
        {
            d = planDist(p, c);
            best = p;
        }
    for (const Piece& pc : o.pieces)
    {
        AcGePoint3d q = flat(pc.piece.pointAt(pc.piece.closestT(c, pc.lo, pc.hi)));
        if (planDist(q, c) < d)
        {
            d = planDist(q, c);
            best = q;
        }
    }
    return best;
}

AcDbObjectId pickedEntity(const Pick& pick)
{
    // An id takes precedence: when it is set but invalid the result is null and the handle is not
    // tried.
    if (!pick.id.isNull())
        return pick.id.isValid() ? pick.id : AcDbObjectId();
    if (!pick.handle.empty())
        return idOfHandle(pick.handle);
    return AcDbObjectId();
}
} // namespace zhost

int acedEntSel(const wchar_t* prompt, ads_name entres, ads_point ptres)
{
    if (!entres || !ptres)
        return RTERROR;
    AcGePoint3d world;
    AcDbObjectId named;
    int st = askPick(prompt, world, named);
    if (st != RTNORM)
        return st;
    // A named entity is taken as it is, even if the point that came with it lies elsewhere.
    if (named.isNull())
        named = zhost::hitTest(world, zhost::pickBoxSize());
    if (named.isNull())
        return RTERROR;
    if (!setEname(entres, named))
        return RTERROR;
    toUcs(world, ptres);
    return RTNORM;
}

int acedNEntSelP(const wchar_t* prompt, ads_name entres, ads_point ptres, int pickflag, ads_matrix xformres,
                 resbuf** refstkres)
{
    // Cleared before anything can fail, so the caller finds null and not a stale list on every
    // error return.
    if (refstkres)
        *refstkres = nullptr;
    if (!entres || !ptres)
        return RTERROR;
    AcGePoint3d world;
    AcDbObjectId top;
    if (pickflag)
    {
        // No prompt follows, but the acedInitGet settings are still used up, so they do not reach
        // the next prompt. ptres is read here as input and overwritten further down.
        zhost::takeInitGet();
        world = ucsToWorld() * asPnt3d(ptres);
    }
    else
    {
        int st = askPick(prompt, world, top);
        if (st != RTNORM)
            return st;
    }
    zhost::NestedHit hit;
    if (!zhost::nestedHitTest(world, zhost::pickBoxSize(), top, hit))
        return RTERROR;
    if (!setEname(entres, hit.entity))
        return RTERROR;
    toUcs(world, ptres);
    // Row i, column j, for column vectors: the translation stands in the last column.
    if (xformres)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                xformres[i][j] = hit.xform(i, j);
    if (refstkres)
    {
        resbuf* head = nullptr;
        // tail points at the link to fill next, first head and then the rbnext of the last buffer,
        // so the list keeps the order of the containers. With no containers head stays null.
        resbuf** tail = &head;
        for (const AcDbObjectId& c : hit.containers)
        {
            resbuf* rb = acutNewRb(RTENAME);
            setEname(rb->resval.rlname, c);
            *tail = rb;
            tail = &rb->rbnext;
        }
        *refstkres = head;
    }
    return RTNORM;
}
