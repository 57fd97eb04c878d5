// Splitting and offsetting curves: pieces keep their kind, bulges and
// widths; offsets go to the right of the direction of travel.
#include "ent_testutil.h"

#include <cmath>

using namespace enttest;

namespace
{
// One expected vertex. The bulge and the start and end widths describe the segment that leaves
// this vertex, not the one arriving at it.
struct V
{
    double x, y, bulge, sw, ew;
};

// Compares a polyline with the expected list, vertex by vertex, to 1e-9. The ASSERT lines end this
// helper and not the calling test, so a null pointer or a wrong vertex count is reported before
// any index is used, and the test then carries on.
void expectVertices(const AcDbPolyline* pl, const std::vector<V>& want)
{
    ASSERT_NE(pl, nullptr);
    ASSERT_EQ(pl->numVerts(), want.size());
    for (unsigned i = 0; i < want.size(); ++i)
    {
        AcGePoint2d p;
        double b = 0, sw = 0, ew = 0;
        pl->getPointAt(i, p);
        pl->getBulgeAt(i, b);
        pl->getWidthsAt(i, sw, ew);
        EXPECT_NEAR(p.x, want[i].x, 1e-9) << "vertex " << i;
        EXPECT_NEAR(p.y, want[i].y, 1e-9) << "vertex " << i;
        EXPECT_NEAR(b, want[i].bulge, 1e-9) << "bulge " << i;
        // The last vertex of an open polyline starts no segment, so its widths mean nothing and
        // are not compared. Its bulge is still checked, so an expected list must give the right
        // bulge there.
        if (i + 1 < want.size() || pl->isClosed())
        {
            EXPECT_NEAR(sw, want[i].sw, 1e-9) << "start width " << i;
            EXPECT_NEAR(ew, want[i].ew, 1e-9) << "end width " << i;
        }
    }
}

// Builds the open polyline that the split test cuts up. The caller owns the result, which belongs
// to no database.
AcDbPolyline* widePolyline()
{
    // A tapering line, then a half circle round (10,5) of constant width 2.
    auto* pl = new AcDbPolyline();
    pl->addVertexAt(0, AcGePoint2d(0, 0), 0.0, 1.0, 3.0);
    // Bulge 1 is a half circle, counter-clockwise from (10,0) to (10,10), so it passes through
    // (15,5).
    pl->addVertexAt(1, AcGePoint2d(10, 0), 1.0, 2.0, 2.0);
    pl->addVertexAt(2, AcGePoint2d(10, 10), 0.0, 0.0, 0.0);
    pl->setLayer(L"0");
    pl->setColorIndex(3);
    return pl;
}

// A bulge is the tangent of a quarter of the included angle: tan((pi/2)/4) = tan(pi/8), about
// 0.414, for a quarter circle, and tan(pi/4) = 1 for a half circle.
const double q = std::tan(kPi / 8); // the bulge of a quarter circle
} // namespace

class CurveSplit : public DrawingTest
{
};

TEST_F(CurveSplit, BulgedPolylineKeepsBulgesAndWidths)
{
    std::unique_ptr<AcDbPolyline> pl(widePolyline());
    AcGePoint3dArray at;
    at.append(P(5, 0));  // halfway along the line
    at.append(P(15, 5)); // halfway round the arc
    Pieces out;
    ASSERT_EQ(pl->getSplitCurves(at, out.arr), Acad::eOk);
    ASSERT_EQ(out.length(), 3);
    // The width runs from 1 to 3 along the line, so the cut at its middle falls where it is 2.
    // This piece tapers from 1 to 2 and the next one goes on from 2 to 3.
    expectVertices(AcDbPolyline::cast(out[0]), {{0, 0, 0, 1, 2}, {5, 0, 0, 0, 0}});
    // The middle piece crosses the old vertex at (10,0). The half circle is cut into two quarters,
    // so its bulge of 1 becomes q here and q again in the last piece, while the constant width 2
    // stays.
    expectVertices(AcDbPolyline::cast(out[1]), {{5, 0, 0, 2, 3}, {10, 0, q, 2, 2}, {15, 5, 0, 0, 0}});
    expectVertices(AcDbPolyline::cast(out[2]), {{15, 5, q, 2, 2}, {10, 10, 0, 0, 0}});
    for (int i = 0; i < out.length(); ++i)
    {
        EXPECT_EQ(out[i]->colorIndex(), 3) << "pieces keep the properties";
        EXPECT_FALSE(AcDbPolyline::cast(out[i])->isClosed());
        EXPECT_TRUE(out[i]->objectId().isNull()) << "pieces belong to no database";
    }
}

TEST_F(CurveSplit, ClosedPolylineWrapsAcrossItsStart)
{
    AcDbPolyline sq;
    sq.addVertexAt(0, AcGePoint2d(0, 0));
    sq.addVertexAt(1, AcGePoint2d(10, 0));
    sq.addVertexAt(2, AcGePoint2d(10, 10));
    sq.addVertexAt(3, AcGePoint2d(0, 10));
    sq.setClosed(true);
    AcGeDoubleArray params;
    // A polyline parameter is the segment index plus the fraction along that segment: 0.5 is (5,0)
    // on the bottom edge and 2.5 is (5,10) on the top edge.
    params.append(0.5);
    params.append(2.5);
    Pieces out;
    ASSERT_EQ(sq.getSplitCurves(params, out.arr), Acad::eOk);
    // Two cuts make two pieces of a closed curve, where an open one would give three. The second
    // piece runs from 2.5 over the old start vertex (0,0) and on to 0.5, and both pieces are
    // listed in the order of their starting cuts.
    ASSERT_EQ(out.length(), 2);
    expectVertices(AcDbPolyline::cast(out[0]),
                   {{5, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, {10, 10, 0, 0, 0}, {5, 10, 0, 0, 0}});
    expectVertices(AcDbPolyline::cast(out[1]),
                   {{5, 10, 0, 0, 0}, {0, 10, 0, 0, 0}, {0, 0, 0, 0, 0}, {5, 0, 0, 0, 0}});
}

TEST_F(CurveSplit, EndsAndRepeatsAreIgnoredAndOffCurvePointsRefused)
{
    AcDbLine line(P(0, 0), P(10, 0));
    AcGeDoubleArray params;
    // Four parameters, but one real cut: 0 and 10 are the ends of the line and would give pieces
    // of no length, and the second 4 repeats the first. That leaves 0 to 4 and 4 to 10.
    params.append(0.0);
    params.append(4.0);
    params.append(4.0);
    params.append(10.0);
    Pieces out;
    ASSERT_EQ(line.getSplitCurves(params, out.arr), Acad::eOk);
    ASSERT_EQ(out.length(), 2);
    EXPECT_TRUE(near(AcDbLine::cast(out[0])->endPoint(), P(4, 0)));
    EXPECT_TRUE(near(AcDbLine::cast(out[1])->startPoint(), P(4, 0)));

    AcGePoint3dArray off;
    // This point lies one unit above the line. It must be refused, not moved to the nearest point,
    // and the output array must stay empty.
    off.append(P(4, 1));
    Pieces none;
    EXPECT_EQ(line.getSplitCurves(off, none.arr), Acad::eInvalidInput);
    EXPECT_EQ(none.length(), 0);
}

TEST_F(CurveSplit, CirclesGiveArcsAndArcsGiveArcs)
{
    AcDbCircle c(P(0, 0), AcGeVector3d::kZAxis, 1);
    AcGeDoubleArray params;
    // The parameter of a circle is its angle. As with the closed polyline, two cuts give two arcs:
    // pi/2 to pi, and pi round through zero to pi/2.
    params.append(kPi / 2);
    params.append(kPi);
    Pieces out;
    ASSERT_EQ(c.getSplitCurves(params, out.arr), Acad::eOk);
    ASSERT_EQ(out.count<AcDbArc>(), 2);
    auto* a0 = AcDbArc::cast(out[0]);
    auto* a1 = AcDbArc::cast(out[1]);
    EXPECT_NEAR(a0->startAngle(), kPi / 2, 1e-12);
    EXPECT_NEAR(a0->endAngle(), kPi, 1e-12);
    EXPECT_NEAR(a1->startAngle(), kPi, 1e-12);
    // The end angle is smaller than the start angle because this arc passes zero. Its sweep is
    // therefore pi/2 + 2 pi - pi = 1.5 pi, which the total angle confirms.
    EXPECT_NEAR(a1->endAngle(), kPi / 2, 1e-12);
    EXPECT_NEAR(a1->totalAngle(), 1.5 * kPi, 1e-12);

    AcDbArc arc(P(0, 0), 2, 0, kPi);
    AcGePoint3dArray at;
    // The top of a half circle of radius 2, which is the angle pi/2, so both halves meet there.
    at.append(P(0, 2));
    Pieces halves;
    ASSERT_EQ(arc.getSplitCurves(at, halves.arr), Acad::eOk);
    ASSERT_EQ(halves.length(), 2);
    EXPECT_NEAR(AcDbArc::cast(halves[0])->endAngle(), kPi / 2, 1e-12);
    EXPECT_NEAR(AcDbArc::cast(halves[1])->startAngle(), kPi / 2, 1e-12);
}

class CurveOffset : public DrawingTest
{
};

TEST_F(CurveOffset, LinesArcsAndCircles)
{
    AcDbLine line(P(0, 0), P(10, 0));
    Pieces l;
    // The line runs along +x, so its right side is -y and an offset of 2 lands on y = -2. The
    // negative offset below goes to the left, to y = 2.
    ASSERT_EQ(line.getOffsetCurves(2.0, l.arr), Acad::eOk);
    ASSERT_EQ(l.length(), 1);
    EXPECT_TRUE(near(AcDbLine::cast(l[0])->startPoint(), P(0, -2))) << "right of the direction of travel";
    Pieces l2;
    line.getOffsetCurves(-2.0, l2.arr);
    EXPECT_TRUE(near(AcDbLine::cast(l2[0])->endPoint(), P(10, 2)));

    AcDbArc arc(P(1, 1), 5, 0, kPi / 2);
    Pieces a;
    // An arc runs counter-clockwise, which puts its right side outside: the radius grows from 5 to
    // 6 and the centre stays.
    ASSERT_EQ(arc.getOffsetCurves(1.0, a.arr), Acad::eOk);
    EXPECT_NEAR(AcDbArc::cast(a[0])->radius(), 6.0, 1e-12);
    EXPECT_TRUE(near(AcDbArc::cast(a[0])->center(), P(1, 1)));

    AcDbCircle c(P(0, 0), AcGeVector3d::kZAxis, 3);
    Pieces shrunk, gone;
    ASSERT_EQ(c.getOffsetCurves(-1.0, shrunk.arr), Acad::eOk);
    EXPECT_NEAR(AcDbCircle::cast(shrunk[0])->radius(), 2.0, 1e-12);
    // An offset of -3 would bring the radius of 3 down to zero, so no curve is left and the call
    // is refused with nothing added.
    EXPECT_EQ(c.getOffsetCurves(-3.0, gone.arr), Acad::eInvalidInput);
    EXPECT_EQ(gone.length(), 0);
}

TEST_F(CurveOffset, CounterClockwiseSquareGrowsOutwards)
{
    AcDbPolyline sq;
    sq.addVertexAt(0, AcGePoint2d(0, 0));
    sq.addVertexAt(1, AcGePoint2d(10, 0));
    sq.addVertexAt(2, AcGePoint2d(10, 10));
    sq.addVertexAt(3, AcGePoint2d(0, 10));
    sq.setClosed(true);
    Pieces out;
    ASSERT_EQ(sq.getOffsetCurves(1.0, out.arr), Acad::eOk);
    ASSERT_EQ(out.length(), 1);
    auto* pl = AcDbPolyline::cast(out[0]);
    EXPECT_TRUE(pl->isClosed());
    // The right side of a counter-clockwise square is outside. Each corner is where two moved
    // edges meet, and the closing edge counts too: the first vertex goes from (0,0) to (-1,-1).
    expectVertices(pl, {{-1, -1, 0, 0, 0}, {11, -1, 0, 0, 0}, {11, 11, 0, 0, 0}, {-1, 11, 0, 0, 0}});
    Pieces in;
    // A negative offset goes inwards, so the side shrinks from 10 to 10 - 2 * 2 = 6, from 2 to 8
    // on both axes.
    ASSERT_EQ(sq.getOffsetCurves(-2.0, in.arr), Acad::eOk);
    expectVertices(AcDbPolyline::cast(in[0]),
                   {{2, 2, 0, 0, 0}, {8, 2, 0, 0, 0}, {8, 8, 0, 0, 0}, {2, 8, 0, 0, 0}});
}

TEST_F(CurveOffset, BulgedPolylineKeepsBulgesAndWidths)
{
    // A stadium: two lines and two outward half circles, width 0.5.
    AcDbPolyline st;
    st.addVertexAt(0, AcGePoint2d(0, 0), 0.0, 0.5, 0.5);
    st.addVertexAt(1, AcGePoint2d(10, 0), 1.0, 0.5, 0.5);
    st.addVertexAt(2, AcGePoint2d(10, 10), 0.0, 0.5, 0.5);
    st.addVertexAt(3, AcGePoint2d(0, 10), 1.0, 0.5, 0.5);
    st.setClosed(true);
    Pieces out;
    // The half circles grow from radius 5 to 6, but their angle is unchanged, so the bulge stays
    // 1. Lines and arcs meet as tangents, so the joints just move straight down or up by 1.
    ASSERT_EQ(st.getOffsetCurves(1.0, out.arr), Acad::eOk);
    expectVertices(
        AcDbPolyline::cast(out[0]),
        {{0, -1, 0, 0.5, 0.5}, {10, -1, 1, 0.5, 0.5}, {10, 11, 0, 0.5, 0.5}, {0, 11, 1, 0.5, 0.5}});
    double len = 0, end = 0;
    auto* pl = AcDbPolyline::cast(out[0]);
    pl->getEndParam(end);
    pl->getDistAtParam(end, len);
    // Two lines of 10 give 20, and two half circles of radius 6 make one full circle of 2 pi 6. A
    // length built on the old radius would fail here.
    EXPECT_NEAR(len, 20 + 2 * kPi * 6, 1e-9);
}

TEST_F(CurveOffset, OpenPolylineCornersAreMitred)
{
    AcDbPolyline pl;
    pl.addVertexAt(0, AcGePoint2d(0, 0));
    pl.addVertexAt(1, AcGePoint2d(10, 0));
    pl.addVertexAt(2, AcGePoint2d(10, 10));
    Pieces out;
    ASSERT_EQ(pl.getOffsetCurves(-1.0, out.arr), Acad::eOk);
    // The open ends move square to their own segment, (0,0) to (0,1) and (10,10) to (9,10), while
    // the corner becomes the meeting point (9,1) of the two moved lines.
    expectVertices(AcDbPolyline::cast(out[0]), {{0, 1, 0, 0, 0}, {9, 1, 0, 0, 0}, {9, 10, 0, 0, 0}});
}
