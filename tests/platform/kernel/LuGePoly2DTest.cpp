/*
 * Checks the kernel polyline and the shapes that turn into one, mostly on two small figures: a
 * counter-clockwise square and a half disc with one arc. A bulge belongs to the vertex where its
 * segment starts, and a closed polyline has one more segment, from the last vertex back to the
 * first. Many expected counts, signs and indexes below follow from these two rules. The later
 * tests cover conversion to and from host polylines, boundary search, rectangles, sectors, drawing
 * and zero-length input, and the fixture tests work on entities in a database.
 */
#include "LuGeTestUtil.h"
#include "TDbFixture.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/host/gi.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/zorexport_curves.h"
#include "platform/kernel/zorgelib.h"

using lugetest::kPi;
using lugetest::Near;

namespace
{
TADSGePoint3d T(double x = 0.0, double y = 0.0, double z = 0.0)
{
    return TADSGePoint3d(x, y, z);
}

// Runs counter-clockwise from the origin, so the inside is on the left. Closing is a flag, not a
// fifth vertex.
LUGePoly2D Square(double size, bool closed = true)
{
    LUGePoly2D p;
    p.Append(T(0, 0));
    p.Append(T(size, 0));
    p.Append(T(size, size));
    p.Append(T(0, size));
    p.SetClosed(closed);
    return p;
}

// A "D": straight from (0,0) to (0,4), then the right half circle back.
LUGePoly2D HalfDisc()
{
    LUGePoly2D p;
    p.Append(T(0, 0));
    p.Append(T(0, 4), -1.0); // clockwise from the top round the right back to (0,0)
    p.SetClosed(true);
    return p;
}
} // namespace

TEST(LuGePoly2D, SegmentsOfOpenAndClosedPolylines)
{
    LUGePoly2D open = Square(10, false);
    EXPECT_EQ(open.Length(), 4);
    EXPECT_EQ(open.GetSegmentCount(), 3);
    LUGePoly2D closed = Square(10);
    EXPECT_EQ(closed.GetSegmentCount(), 4);
    LUGeCurveSegment seg;
    // Segment 3 is the closing piece, which the open square does not have.
    ASSERT_EQ(closed.GetSegment(3, seg), RTNORM);
    EXPECT_TRUE(Near(seg.StartPoint(), T(0, 10)));
    EXPECT_TRUE(Near(seg.EndPoint(), T(0, 0)));
    EXPECT_EQ(open.GetSegment(3, seg), RTERROR);
    EXPECT_EQ(open.GetSegment(-1, seg), RTERROR);
    EXPECT_DOUBLE_EQ(closed.GetCurveLength(), 40.0);
    EXPECT_FALSE(closed.HasArcSegment());
    EXPECT_TRUE(HalfDisc().HasArcSegment());
    // The straight side is 4 and the arc is half a circle of radius 2, so 2 * pi.
    EXPECT_NEAR(HalfDisc().GetCurveLength(), 4.0 + 2 * kPi, 1e-12);
    EXPECT_EQ(LUGePoly2D().GetSegmentCount(), 0);
}

TEST(LuGePoly2D, HitTestCodes)
{
    LUGePoly2D sq = Square(10);
    // Vertex i answers i + 1 and segment i answers -(i + 1), both counted from 0, while 0 means no
    // hit. Vertices win over segments: (0, 0) also lies on the first and last sides but gives 1.
    // (10, 10.0005) is near vertex 2 and gives 3.
    struct Case
    {
        TADSGePoint3d pt;
        int code;
    } cases[] = {
        {T(0, 0), 1},  {T(10, 10.0005), 3}, {T(5, 0), -1},   {T(10, 5), -2},
        {T(0, 5), -4}, {T(5, 5), 0},        {T(5, 0.02), 0}, {T(0.0004, 7), -4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sq.HitTestOnCurve(c.pt, ZorGeLib::_DIST_SNAP), c.code) << c.pt.x << "," << c.pt.y;
    // On the arc of the half disc, and with a wide tolerance.
    EXPECT_EQ(HalfDisc().HitTestOnCurve(T(2, 2), 0.001), -2);
    // This point missed at the 0.001 tolerance above; 0.05 is wide enough to reach the first side.
    EXPECT_EQ(sq.HitTestOnCurve(T(5, 0.02), 0.05), -1);
}

TEST(LuGePoly2D, FenceDividesArcsIntoChords)
{
    // The half circle of 180 degrees in chords of 30 degrees: 5 inner points.
    TADSGePointList f = HalfDisc().Fence(30);
    // In order: the start, the arc's first point, the inner points of the arc, and the start again
    // because the figure is closed.
    ASSERT_EQ(f.Length(), 1 + 1 + 5 + 1);
    EXPECT_TRUE(Near(f[0], T(0, 0)));
    EXPECT_TRUE(Near(f[1], T(0, 4)));
    EXPECT_TRUE(Near(f[4], T(2, 2), 1e-12)); // the rightmost point, half way round
    EXPECT_TRUE(Near(f[7], T(0, 0)));        // closed: back at the start
    TADSGePointList open = Square(1, false).Fence(30);
    EXPECT_EQ(open.Length(), 4);
    LUGePoly2D sub = HalfDisc();
    sub.SubdivideArcs(45);
    // Chords of 45 degrees put 3 inner points on the half circle, added to the 2 vertices. The
    // start is not repeated, since the result stays closed by its flag.
    EXPECT_EQ(sub.Length(), 5);
    EXPECT_FALSE(sub.HasArcSegment());
    EXPECT_TRUE(sub.IsClosed());
}

TEST(LuGePoly2D, CompressDropsRepeatsAndStraightThroughVertices)
{
    LUGePoly2D p;
    for (auto pt : {T(0, 0), T(5, 0), T(5.0004, 0), T(10, 0), T(10, 10), T(0, 10), T(0, 5), T(0, 0)})
        p.Append(pt);
    LUGePoly2D open = p;
    open.Compress(false);
    EXPECT_EQ(open.Length(), 5); // (5,0), its repeat and (0,5) go; the ends stay
    EXPECT_FALSE(open.IsClosed());
    // With true the last point, which repeats the first, is dropped and the closed flag takes its
    // place: 5 points become 4.
    p.Compress(true);
    ASSERT_EQ(p.Length(), 4);
    EXPECT_TRUE(p.IsClosed());
    EXPECT_TRUE(Near(p[0], T(0, 0)));
    EXPECT_TRUE(Near(p[3], T(0, 10)));
    // A frame of no width folds to two vertices.
    LUGePoly2D flat;
    for (auto pt : {T(0, 0), T(10, 0), T(10, 0), T(0, 0)})
        flat.Append(pt);
    flat.SetClosed(true);
    flat.Compress(true);
    EXPECT_EQ(flat.Length(), 2);
    // A turn back is not straight through.
    LUGePoly2D back;
    for (auto pt : {T(0, 0), T(10, 0), T(5, 0)})
        back.Append(pt);
    back.Compress(false);
    EXPECT_EQ(back.Length(), 3);
}

TEST(LuGePoly2D, QuickOffsetMitresCornersToTheLeft)
{
    LUGePoly2D out;
    // Each side moves in by 1 and neighbouring sides are met again, so the corner (0, 0) goes to
    // (1, 1) and (10, 10) to (9, 9).
    ASSERT_EQ(Square(10).QuickOffset(1, out), RTNORM); // counter-clockwise: left is inside
    ASSERT_EQ(out.Length(), 4);
    EXPECT_TRUE(out.IsClosed());
    EXPECT_TRUE(Near(out[0], T(1, 1)));
    EXPECT_TRUE(Near(out[2], T(9, 9)));
    // A negative distance goes to the right, here outwards. The ends of an open path have one side
    // only and move straight across it: (0, 0) to (0, -1) and (0, 10) to (0, 11). The inner corner
    // (10, 0) is mitred to (11, -1).
    ASSERT_EQ(Square(10, false).QuickOffset(-1, out), RTNORM);
    EXPECT_TRUE(Near(out[0], T(0, -1)));
    EXPECT_TRUE(Near(out[1], T(11, -1)));
    EXPECT_TRUE(Near(out[3], T(0, 11)));
    // Arcs keep their bulge and move with the radius.
    ASSERT_EQ(HalfDisc().QuickOffset(1, out), RTNORM); // the half disc runs clockwise: outwards
    EXPECT_DOUBLE_EQ(out.GetBulge(1), -1.0);
    LUGeCurveSegment arc;
    out.GetSegment(1, arc);
    // The arc's radius of 2 grows by the offset of 1, while the sweep, and with it the bulge,
    // stays.
    EXPECT_NEAR(arc.Radius(), 3.0, 1e-12);
    EXPECT_EQ(LUGePoly2D().QuickOffset(1, out), RTERROR);
}

TEST(LuGePoly2D, OffsetDropsPiecesTheOffsetTurnsRound)
{
    // A square with a tooth 1 wide and 1 deep sticking out of its bottom:
    // offset inwards by 1 the tooth's sides cross and it vanishes.
    LUGePoly2D p;
    for (auto pt : {T(0, 0), T(4, 0), T(4, -1), T(5, -1), T(5, 0), T(9, 0), T(9, 9), T(0, 9)})
        p.Append(pt);
    p.SetClosed(true);
    LUGePoly2D out;
    // The tooth's sides at x = 4 and x = 5 each move by 1 and change places, so they would run
    // backwards. Dropping them leaves the bottom as one straight side at y = 1, from (1, 1) to (8,
    // 1).
    ASSERT_EQ(p.Offset(1, out), RTNORM);
    ASSERT_EQ(out.Length(), 4);
    EXPECT_TRUE(out.IsClosed());
    EXPECT_TRUE(Near(out[0], T(1, 1)));
    EXPECT_TRUE(Near(out[1], T(8, 1)));
    TADSGePoint3d mn, mx;
    ASSERT_TRUE(out.GetExtents(mn, mx));
    EXPECT_TRUE(Near(mn, T(1, 1)));
    EXPECT_TRUE(Near(mx, T(8, 8)));
    // An open straight path offset to one side.
    LUGePoly2D path;
    path.Append(T(0, 0));
    path.Append(T(10, 0));
    ASSERT_EQ(path.Offset(2.5, out), RTNORM);
    // The path runs along +x, so its left is +y.
    EXPECT_TRUE(Near(out[0], T(0, 2.5)));
    EXPECT_TRUE(Near(out[1], T(10, 2.5)));
}

TEST(LuGePoly2D, ExtentsTakeTheArcsExtremePoints)
{
    TADSGePoint3d mn, mx;
    // Both vertices are at x = 0; the maximum of 2 comes only from the arc's rightmost point.
    ASSERT_TRUE(HalfDisc().GetExtents(mn, mx));
    EXPECT_TRUE(Near(mn, T(0, 0)));
    EXPECT_TRUE(Near(mx, T(2, 4)));
    EXPECT_FALSE(LUGePoly2D().GetExtents(mn, mx));
}

TEST(LuGePoly2D, ReverseKeepsTheCurve)
{
    LUGePoly2D p = HalfDisc();
    // Reversing must also move the bulge to the vertex where the arc now starts and change its
    // sign, or the curve would bend the other way.
    p.Reverse();
    ASSERT_EQ(p.Length(), 2);
    EXPECT_TRUE(Near(p[0], T(0, 4)));
    // Now the arc is the closing piece from (0,0) to (0,4), counter-clockwise.
    LUGeCurveSegment s;
    p.GetSegment(1, s);
    EXPECT_TRUE(Near(s.StartPoint(), T(0, 0)));
    EXPECT_DOUBLE_EQ(s.Bulge(), 1.0);
    EXPECT_TRUE(Near(s.MidPoint(), T(2, 2)));
    LUGePoly2D r = Square(2, false);
    r.Rotate(kPi / 2, T(0, 0));
    EXPECT_TRUE(Near(r[1], T(0, 2)));
}

TEST(LuGePolyConvert, BulgesCopiedBothWaysWithTheHostsOwnArcs)
{
    LUGePoly2D p;
    // A bulge is the tangent of a quarter of the arc's angle, positive when counter-clockwise: 180
    // degrees gives tan(45) = 1, and a clockwise quarter circle gives -tan(22.5).
    p.Append(T(0, 0, 3), 1.0);                // half circle below the chord to (2,0)
    p.Append(T(2, 0, 3), -std::tan(kPi / 8)); // quarter clockwise to (3,1) about (3,0)
    p.Append(T(3, 1, 3));
    AcDbPolyline pl;
    ASSERT_EQ(ZorExport2::PolyConvert(p, &pl), RTNORM);
    ASSERT_EQ(pl.numVerts(), 3u);
    // The lightweight polyline holds plan vertices, so the z of 3 shared by the points becomes its
    // elevation.
    EXPECT_DOUBLE_EQ(pl.elevation(), 3.0);
    // The host reads the same arcs: centre (1,0) radius 1; centre (3,0).
    AcGePoint3d c;
    double r, sa, ea;
    ASSERT_EQ(pl.getArcSegAt(0, c, r, sa, ea), Acad::eOk);
    EXPECT_TRUE(Near(c, T(1, 0, 3)));
    EXPECT_NEAR(r, 1.0, 1e-12);
    ASSERT_EQ(pl.getArcSegAt(1, c, r, sa, ea), Acad::eOk);
    EXPECT_TRUE(Near(c, T(3, 0, 3)));
    LUGeCurveSegment quarter;
    p.GetSegment(1, quarter);
    EXPECT_TRUE(Near(quarter.Center(), c));
    // And the host's own polyline comes back with its bulges unchanged.
    AcDbPolyline host;
    host.addVertexAt(0, AcGePoint2d(0, 0), 0.5);
    host.addVertexAt(1, AcGePoint2d(4, 0), 0.0);
    host.addVertexAt(2, AcGePoint2d(4, 4), -0.25);
    host.setClosed(true);
    LUGePoly2D back;
    ASSERT_EQ(ZorExport2::PolyConvert(&host, back), RTNORM);
    ASSERT_EQ(back.Length(), 3);
    EXPECT_TRUE(back.IsClosed());
    EXPECT_DOUBLE_EQ(back.GetBulge(0), 0.5);
    EXPECT_DOUBLE_EQ(back.GetBulge(2), -0.25);
    LUGeCurveSegment s;
    back.GetSegment(0, s);
    ASSERT_EQ(host.getArcSegAt(0, c, r, sa, ea), Acad::eOk);
    EXPECT_TRUE(Near(s.Center(), c, 1e-12));
    EXPECT_NEAR(s.Radius(), r, 1e-12);
    // PolyConvert is overloaded, and the cast gives the null pointer the type that selects the
    // reading direction.
    EXPECT_EQ(ZorExport2::PolyConvert(static_cast<const AcDbPolyline*>(nullptr), back), RTERROR);
}

TEST(LuGeBoundary, LargestLoopOfTheChainedPieces)
{
    std::vector<LUGeCurveSegment> pieces = {
        // A 10 x 10 square given in scattered order and directions ...
        LUGeCurveSegment(T(10, 0), T(10, 10)), LUGeCurveSegment(T(0, 0), T(10, 0)),
        LUGeCurveSegment(T(0, 10), T(10, 10)), LUGeCurveSegment(T(0, 10), T(0, 0)),
        // ... a small triangle inside, and a dangling piece.
        LUGeCurveSegment(T(2, 2), T(3, 2)), LUGeCurveSegment(T(3, 2), T(2, 3)),
        LUGeCurveSegment(T(2, 3), T(2, 2)), LUGeCurveSegment(T(20, 20), T(30, 20))};
    LUGePoly2D b;
    // Pieces are joined by matching ends, whichever way each one runs. The square's area of 100
    // beats the triangle's 0.5, and the dangling piece closes no loop.
    ASSERT_EQ(ZorExport2::GetExternalBoundaryFromCurves(pieces, b), RTNORM);
    ASSERT_EQ(b.Length(), 4);
    EXPECT_TRUE(b.IsClosed());
    TADSGePoint3d mn, mx;
    b.GetExtents(mn, mx);
    EXPECT_TRUE(Near(mn, T(0, 0)));
    EXPECT_TRUE(Near(mx, T(10, 10)));
    // Counter-clockwise: inside on the left of the first piece.
    LUGeCurveSegment first;
    b.GetSegment(0, first);
    EXPECT_EQ(first.OnWhichSide(T(5, 5)), 0);

    TDPtrList<LUGeCurveSegment> open;
    open.Append(new LUGeCurveSegment(T(0, 0), T(1, 0)));
    open.Append(new LUGeCurveSegment(T(1, 0), T(1, 1)));
    // Two pieces in a chain enclose nothing. The square left in b from the call before is cleared
    // as well, so a failure does not hand back an old result.
    EXPECT_EQ(ZorExport2::GetExternalBoundaryFromCurves(open, b), RTERROR);
    EXPECT_EQ(b.Length(), 0);
}

TEST(LuGeRectAngle, CornersCrossingsAndInsideTest)
{
    // The corners are given upper right first; the rectangle sorts them itself.
    LUGeRectAngle r(T(10, 8), T(0, 2));
    EXPECT_TRUE(Near(r.LowLeft(), T(0, 2)));
    EXPECT_TRUE(Near(r.UpRight(), T(10, 8)));
    EXPECT_TRUE(Near(r.Center(), T(5, 5)));
    EXPECT_DOUBLE_EQ(r.Width(), 10.0);
    // Built from centre, width and height: 5 - 10 / 2 = 0 and 5 - 6 / 2 = 2.
    LUGeRectAngle c(T(5, 5), 10, 6);
    EXPECT_TRUE(Near(c.LowLeft(), T(0, 2)));
    // Meeting points come in the order the line reaches them, so running backwards swaps p1 and
    // p2. At a corner two sides are met in one spot, which counts once. Along a side, the stretch
    // shared with it is given by its two ends, here (0, 2) and the line's own end (5, 2).
    struct Case
    {
        const char* what;
        TADSGePoint3d s, e;
        int count;
        TADSGePoint3d p1, p2;
    } cases[] = {
        {"right through", T(-5, 5), T(15, 5), 2, T(0, 5), T(10, 5)},
        {"right through, backwards", T(15, 5), T(-5, 5), 2, T(10, 5), T(0, 5)},
        {"from inside", T(5, 5), T(5, 20), 1, T(5, 8), T()},
        {"wholly inside", T(3, 3), T(4, 4), 0, T(), T()},
        {"outside", T(-5, 0), T(-5, 20), 0, T(), T()},
        {"through a corner", T(-1, 1), T(1, 3), 1, T(0, 2), T()},
        {"along the bottom side", T(-5, 2), T(5, 2), 2, T(0, 2), T(5, 2)},
    };
    for (const auto& k : cases)
    {
        TADSGePoint3d p1, p2;
        ASSERT_EQ(r.Intersection(LUGeLine(k.s, k.e), p1, p2), k.count) << k.what;
        if (k.count > 0)
        {
            EXPECT_TRUE(Near(p1, k.p1)) << k.what;
        }
        if (k.count > 1)
        {
            EXPECT_TRUE(Near(p2, k.p2)) << k.what;
        }
    }
    EXPECT_TRUE(r.IsInside(T(5, 5)));
    // A point on the border is not inside.
    EXPECT_FALSE(r.IsInside(T(0, 5)));
    // These codes differ from a line's left and right: 1 is on the border and 0 is outside.
    EXPECT_EQ(r.OnWhichSide(T(0, 5)), 1);
    EXPECT_EQ(r.OnWhichSide(T(-1, 5)), 0);
    LUGePoly2D poly;
    // This stray vertex shows that AsPoly2D replaces what the polyline held. The outline then runs
    // counter-clockwise from the lower left corner.
    poly.Append(T(99, 99));
    r.AsPoly2D(poly);
    ASSERT_EQ(poly.Length(), 4);
    EXPECT_TRUE(poly.IsClosed());
    EXPECT_TRUE(Near(poly[1], T(10, 2)));
    EXPECT_TRUE(Near(poly[3], T(0, 8)));
}

TEST(LuGeSector, InsideTestAndOutline)
{
    LUGeSector s(T(0, 0), 5, 0, kPi / 2);
    EXPECT_TRUE(s.IsInside(T(1, 1)));
    EXPECT_TRUE(s.IsInside(T(0, 0)));
    EXPECT_FALSE(s.IsInside(T(-1, 1)));
    // (4, 4) is within the angle but about 5.66 from the centre, beyond the radius of 5. (-1, 1)
    // is near enough but at 135 degrees.
    EXPECT_FALSE(s.IsInside(T(4, 4)));
    LUGePoly2D p;
    s.AsPoly2D(p);
    // The outline is the centre, the arc's start and the arc's end, so the bulge of the quarter
    // circle sits on vertex 1.
    ASSERT_EQ(p.Length(), 3);
    EXPECT_NEAR(p.GetBulge(1), std::tan(kPi / 8), 1e-12);
}

class LuGePoly2DDb : public tdbtest::TDbTest
{
};

TEST_F(LuGePoly2DDb, FromEntitiesAndMadeIntoALightweightPolyline)
{
    auto* pl = new AcDbPolyline();
    pl->addVertexAt(0, AcGePoint2d(0, 0), 1.0);
    pl->addVertexAt(1, AcGePoint2d(2, 0));
    pl->addVertexAt(2, AcGePoint2d(2, 5));
    AcDbObjectId id = Add(pl);
    // The braces are needed: with round brackets this line would declare a function p taking a
    // parameter named id.
    LUGePoly2D p{TEntitySet(id)};
    ASSERT_TRUE(p.IsValid());
    EXPECT_EQ(p.Length(), 3);
    EXPECT_DOUBLE_EQ(p.GetBulge(0), 1.0);
    LUGePoly2D circle(TEntitySet(Add(new AcDbCircle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 2))));
    EXPECT_TRUE(circle.IsClosed());
    EXPECT_NEAR(circle.GetCurveLength(), 4 * kPi, 1e-12);
    // A point entity is no curve, so the polyline built from it is not valid.
    LUGePoly2D none(TEntitySet(Add(new AcDbPoint(AcGePoint3d(1, 1, 0)))));
    EXPECT_FALSE(none.IsValid());

    AcDbObjectId made = Square(3).Make();
    ASSERT_FALSE(made.isNull());
    AcDbPolyline* back = nullptr;
    ASSERT_EQ(acdbOpenObject(back, made, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(back->numVerts(), 4u);
    EXPECT_TRUE(back->isClosed());
    back->close();
    EXPECT_TRUE(LUGePoly2D().Make().isNull());
}

TEST_F(LuGePoly2DDb, DuplicateCurvesAreErasedAfterTheFirst)
{
    AcDbObjectIdArray ids;
    ids.append(Add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0))));
    ids.append(Add(new AcDbLine(AcGePoint3d(10, 0, 0), AcGePoint3d(0, 0, 0)))); // reversed: a duplicate
    ids.append(Add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 1, 0))));
    ids.append(Add(new AcDbArc(AcGePoint3d(0, 0, 0), 5, 0, kPi)));
    ids.append(Add(new AcDbArc(AcGePoint3d(0, 0, 0), 5, 0, kPi)));
    ids.append(Add(new AcDbArc(AcGePoint3d(0, 0, 0), 5, kPi, 0))); // the other half
    ids.append(Add(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 5)));
    ids.append(Add(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 5)));
    // The return value counts the erased curves: the reversed line, the repeated arc and the
    // repeated circle. The circle and the two half arcs share centre and radius, yet they cover
    // different curves and stay.
    EXPECT_EQ(ZorExport::HandleCurveDup(ids), 3);
    bool erased[] = {false, true, false, false, true, false, false, true};
    for (int i = 0; i < ids.length(); ++i)
        EXPECT_EQ(ids[i].isErased(), erased[i]) << i;
}

TEST(LuGePoly2D, DrawsStraightRunsAndArcs)
{
    LUGePoly2D p;
    p.Append(T(0, 0));
    p.Append(T(4, 0));
    p.Append(T(4, 4), -1.0); // clockwise half circle to (4,8), bulging right
    p.Append(T(4, 8));
    p.Append(T(0, 8));
    zhost::GiRecording rec;
    {
        zhost::GiContext ctx(rec);
        p.Draw(ctx.worldDraw());
    }
    // Straight segments in a row are gathered into one polyline, and an arc breaks the run: three
    // points, the arc, then the last two points.
    ASSERT_EQ(rec.items.size(), 3u);
    EXPECT_EQ(rec.items[0].kind, zhost::GiPrimitive::kPolyline);
    EXPECT_EQ(rec.items[0].points.size(), 3u);
    ASSERT_EQ(rec.items[1].kind, zhost::GiPrimitive::kArc);
    // The chord from (4, 4) to (4, 8) is a diameter, which puts the centre at (4, 6) with radius
    // 2.
    EXPECT_TRUE(Near(rec.items[1].center, T(4, 6)));
    EXPECT_NEAR(rec.items[1].radius, 2.0, 1e-12);
    EXPECT_NEAR(rec.items[1].sweep, kPi, 1e-12);
    // Counter-clockwise from the end (4,8): start vector straight up.
    EXPECT_TRUE(Near(T(rec.items[1].startVector.x, rec.items[1].startVector.y), T(0, 1)));
    EXPECT_EQ(rec.items[2].points.size(), 2u);
}

TEST(LuGeDegenerate, ZeroLengthPiecesGiveDefinedResults)
{
    // Where no single answer is meaningful, the tests ask only that no coordinate is infinite or
    // NaN.
    auto finite = [](const TADSGePoint3d& p)
    { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
    // An arc piece whose ends coincide: no centre to speak of, nothing divides by zero.
    LUGeCurveSegment dot(T(1, 1), T(1, 1), 0.5);
    EXPECT_TRUE(dot.IsEmpty());
    EXPECT_TRUE(finite(dot.Center()));
    EXPECT_DOUBLE_EQ(dot.Radius(), 0.0);
    EXPECT_DOUBLE_EQ(dot.Length(), 0.0);
    EXPECT_TRUE(finite(dot.MidPoint()));
    EXPECT_TRUE(finite(dot.ProjectToMe(T(5, 5))));
    // A polyline with a repeated vertex offsets to finite points.
    LUGePoly2D p;
    for (auto pt : {T(0, 0), T(5, 0), T(5, 0), T(5, 5)})
        p.Append(pt);
    LUGePoly2D out;
    ASSERT_EQ(p.QuickOffset(1, out), RTNORM);
    for (int i = 0; i < out.Length(); ++i)
        EXPECT_TRUE(finite(out[i])) << i;
    ASSERT_EQ(p.Offset(1, out), RTNORM);
    for (int i = 0; i < out.Length(); ++i)
        EXPECT_TRUE(finite(out[i])) << i;
    // The last side runs upwards, so its left is -x and the end (5, 5) moves to (4, 5) in spite of
    // the repeated vertex.
    EXPECT_TRUE(Near(out[out.Length() - 1], T(4, 5)));
    // A polyline of one spot: no segment offsets.
    LUGePoly2D spot;
    spot.Append(T(2, 2));
    spot.Append(T(2, 2));
    // The only segment has no direction, so there is no side to offset to.
    EXPECT_EQ(spot.Offset(1, out), RTERROR);
    // A rectangle of no size and a zero-length probe.
    TADSGePoint3d a, b;
    // The four sides shrink to one spot on the probe, which is counted once.
    EXPECT_EQ(LUGeRectAngle(T(1, 1), T(1, 1)).Intersection(LUGeLine(T(0, 0), T(2, 2)), a, b), 1);
    EXPECT_EQ(LUGeRectAngle(T(0, 0), T(4, 4)).Intersection(LUGeLine(T(9, 9), T(9, 9)), a, b), 0);
    // (0, 2) is the centre of the arc, from where no direction to the arc is nearest. It also lies
    // on the straight side, and that hit is reported.
    EXPECT_EQ(HalfDisc().HitTestOnCurve(T(0, 2), 0.001), -1);
}
