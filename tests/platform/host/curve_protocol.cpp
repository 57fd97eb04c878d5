// The curve protocol over lines, arcs, circles, polylines and construction
// lines: ends, parameters, distances, closest points and off-curve refusals.
#include "ent_testutil.h"

#include <cmath>
#include <functional>
#include <ostream>

using namespace enttest;

namespace
{
struct ProtocolCase
{
    const char* name;
    std::function<AcDbCurve*()> make;
    AcGePoint3d start;
    bool hasEnd;
    AcGePoint3d end;
    double startParam, endParam, length;
    AcGePoint3d on; // a point on the curve
    double onDist, onParam;
    AcGePoint3d off;        // a point off the curve
    AcGePoint3d outside;    // a point for closest-point queries
    AcGePoint3d closest;    // on the curve as it is
    AcGePoint3d closestExt; // on the curve extended
};

// Cases print as their names in test listings.
void PrintTo(const ProtocolCase& c, std::ostream* os)
{
    *os << c.name;
}

AcDbPolyline* openPolyline()
{
    // A line, a counter-clockwise half circle round (10,5), a line back.
    auto* pl = new AcDbPolyline();
    pl->addVertexAt(0, AcGePoint2d(0, 0));
    pl->addVertexAt(1, AcGePoint2d(10, 0), 1.0);
    pl->addVertexAt(2, AcGePoint2d(10, 10));
    pl->addVertexAt(3, AcGePoint2d(0, 10));
    return pl;
}

const double r2 = std::sqrt(2.0);

std::vector<ProtocolCase> cases()
{
    return {
        {"line", [] { return new AcDbLine(P(0, 0), P(10, 0)); }, P(0, 0), true, P(10, 0), 0, 10, 10, P(4, 0),
         4, 4, P(4, 1), P(12, 3), P(10, 0), P(12, 0)},
        {"arc", [] { return new AcDbArc(P(0, 0), 5, 0, kPi / 2); }, P(5, 0), true, P(0, 5), 0, kPi / 2,
         5 * kPi / 2, P(5 / r2, 5 / r2), 5 * kPi / 4, kPi / 4, P(1, 1), P(-1, -10), P(5, 0),
         P(-5 / std::sqrt(101.0), -50 / std::sqrt(101.0))},
        {"circle", [] { return new AcDbCircle(P(1, 1), AcGeVector3d::kZAxis, 2); }, P(3, 1), true, P(3, 1), 0,
         2 * kPi, 4 * kPi, P(1, 3), kPi, kPi / 2, P(1, 1.5), P(1, 10), P(1, 3), P(1, 3)},
        {"polyline", [] { return openPolyline(); }, P(0, 0), true, P(0, 10), 0, 3, 20 + 5 * kPi, P(15, 5),
         10 + 2.5 * kPi, 1.5, P(5, 1), P(-5, 12), P(0, 10), P(-5, 10)},
        {"xline",
         []
         {
             auto* x = new AcDbXline();
             x->setBasePoint(P(0, 0));
             x->setUnitDir(AcGeVector3d(1, 1, 0));
             return x;
         },
         P(0, 0), false, P(0, 0), 0, 0, 0, P(3, 3), 3 * r2, 3 * r2, P(3, 4), P(0, 2), P(1, 1), P(1, 1)},
    };
}

class CurveProtocol : public ::testing::TestWithParam<ProtocolCase>
{
};
} // namespace

TEST_P(CurveProtocol, AnswersLikeTheHost)
{
    const ProtocolCase& c = GetParam();
    std::unique_ptr<AcDbCurve> curve(c.make());
    AcGePoint3d p;
    double d = 0, t = 0;

    ASSERT_EQ(curve->getStartPoint(p), Acad::eOk);
    EXPECT_TRUE(near(p, c.start));
    ASSERT_EQ(curve->getStartParam(t), Acad::eOk);
    EXPECT_NEAR(t, c.startParam, 1e-12);
    if (c.hasEnd)
    {
        ASSERT_EQ(curve->getEndPoint(p), Acad::eOk);
        EXPECT_TRUE(near(p, c.end));
        ASSERT_EQ(curve->getEndParam(t), Acad::eOk);
        EXPECT_NEAR(t, c.endParam, 1e-12);
        ASSERT_EQ(curve->getDistAtParam(c.endParam, d), Acad::eOk);
        EXPECT_NEAR(d, c.length, 1e-9);
        EXPECT_EQ(curve->getPointAtDist(c.length + 1.0, p), Acad::eInvalidInput);
        EXPECT_EQ(curve->getPointAtParam(c.endParam + 0.5, p), Acad::eInvalidInput);
    }
    else
        EXPECT_EQ(curve->getEndPoint(p), Acad::eNotApplicable);

    ASSERT_EQ(curve->getDistAtPoint(c.on, d), Acad::eOk);
    EXPECT_NEAR(d, c.onDist, 1e-9);
    ASSERT_EQ(curve->getParamAtPoint(c.on, t), Acad::eOk);
    EXPECT_NEAR(t, c.onParam, 1e-9);
    ASSERT_EQ(curve->getPointAtDist(c.onDist, p), Acad::eOk);
    EXPECT_TRUE(near(p, c.on));
    ASSERT_EQ(curve->getPointAtParam(c.onParam, p), Acad::eOk);
    EXPECT_TRUE(near(p, c.on));
    ASSERT_EQ(curve->getParamAtDist(c.onDist, t), Acad::eOk);
    EXPECT_NEAR(t, c.onParam, 1e-9);

    EXPECT_EQ(curve->getDistAtPoint(c.off, d), Acad::eInvalidInput);
    EXPECT_EQ(curve->getParamAtPoint(c.off, t), Acad::eInvalidInput);

    ASSERT_EQ(curve->getClosestPointTo(c.outside, p, false), Acad::eOk);
    EXPECT_TRUE(near(p, c.closest, 1e-9)) << "as it is";
    ASSERT_EQ(curve->getClosestPointTo(c.outside, p, true), Acad::eOk);
    EXPECT_TRUE(near(p, c.closestExt, 1e-9)) << "extended";
}

INSTANTIATE_TEST_SUITE_P(Curves, CurveProtocol, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurveProtocolDetails, DerivativesFollowTheParameters)
{
    AcDbLine line(P(0, 0), P(0, 20));
    AcGeVector3d v;
    ASSERT_EQ(line.getFirstDeriv(5.0, v), Acad::eOk);
    EXPECT_TRUE(v.isEqualTo(AcGeVector3d(0, 1, 0)));

    AcDbArc arc(P(0, 0), 3, 0, kPi);
    ASSERT_EQ(arc.getFirstDeriv(kPi / 2, v), Acad::eOk);
    EXPECT_TRUE(v.isEqualTo(AcGeVector3d(-3, 0, 0), AcGeTol(1e-9, 1e-9)));

    // A polyline's parameter runs by vertex: the first derivative of a
    // segment is its chord per unit parameter.
    auto* pl = openPolyline();
    ASSERT_EQ(pl->getFirstDeriv(0.5, v), Acad::eOk);
    EXPECT_TRUE(v.isEqualTo(AcGeVector3d(10, 0, 0), AcGeTol(1e-9, 1e-9)));
    delete pl;
}

TEST(CurveProtocolDetails, ArcParametersRunPastTwoPiAcrossZero)
{
    AcDbArc arc(P(0, 0), 1, 3 * kPi / 2, kPi / 2); // the right half, through angle 0
    double s = 0, e = 0;
    arc.getStartParam(s);
    arc.getEndParam(e);
    EXPECT_NEAR(s, 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(e, 5 * kPi / 2, 1e-12);
    double t = 0;
    ASSERT_EQ(arc.getParamAtPoint(P(1, 0), t), Acad::eOk);
    EXPECT_NEAR(t, 2 * kPi, 1e-9);
    EXPECT_EQ(arc.getParamAtPoint(P(-1, 0), t), Acad::eInvalidInput);
}

TEST(CurveProtocolDetails, ClosedPolylineRunsBackToItsStart)
{
    AcDbPolyline sq;
    sq.addVertexAt(0, AcGePoint2d(0, 0));
    sq.addVertexAt(1, AcGePoint2d(10, 0));
    sq.addVertexAt(2, AcGePoint2d(10, 10));
    sq.addVertexAt(3, AcGePoint2d(0, 10));
    sq.setClosed(true);
    double e = 0, d = 0;
    sq.getEndParam(e);
    EXPECT_EQ(e, 4.0);
    ASSERT_EQ(sq.getDistAtPoint(P(0, 5), d), Acad::eOk);
    EXPECT_NEAR(d, 35.0, 1e-9);
    AcGePoint3d p;
    sq.getEndPoint(p);
    EXPECT_TRUE(near(p, P(0, 0)));
    // Extending does not apply to a closed curve.
    ASSERT_EQ(sq.getClosestPointTo(P(-5, -1), p, true), Acad::eOk);
    EXPECT_TRUE(near(p, P(0, 0)));
}

TEST(CurveProtocolDetails, PolylineInItsOwnPlane)
{
    // Elevation and normal place the vertices: a polyline in the plane
    // z = 4 seen from below (normal -Z) has x mirrored in its own terms.
    AcDbPolyline pl;
    pl.setNormal(AcGeVector3d(0, 0, -1));
    pl.setElevation(4);
    pl.addVertexAt(0, AcGePoint2d(1, 2));
    pl.addVertexAt(1, AcGePoint2d(3, 2));
    AcGePoint3d p;
    pl.getStartPoint(p);
    EXPECT_TRUE(near(p, P(-1, 2, -4)));
    pl.getPointAt(1, p);
    EXPECT_TRUE(near(p, P(-3, 2, -4)));
}

TEST(CurveProtocolDetails, EllipseBasics)
{
    AcDbEllipse e(P(0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5);
    AcGePoint3d p;
    ASSERT_EQ(e.getPointAtParam(kPi / 2, p), Acad::eOk);
    EXPECT_TRUE(near(p, P(0, 2)));
    double len = 0;
    e.getDistAtParam(2 * kPi, len);
    EXPECT_NEAR(len, 19.376896441095, 1e-6); // Ramanujan's exact value for a = 4, b = 2
    double area = 0;
    e.getArea(area);
    EXPECT_NEAR(area, kPi * 8, 1e-9);
    ASSERT_EQ(e.getClosestPointTo(P(0, 10), p), Acad::eOk);
    EXPECT_TRUE(near(p, P(0, 2), 1e-7));
    double t = 0;
    EXPECT_EQ(e.getParamAtPoint(P(0, 3), t), Acad::eInvalidInput);
}

TEST(CurveProtocolDetails, Areas)
{
    AcDbCircle c(P(0, 0), AcGeVector3d::kZAxis, 2);
    double a = 0;
    c.getArea(a);
    EXPECT_NEAR(a, 4 * kPi, 1e-12);

    // A square with one side bowed out by a half circle: 100 + pi 25 / 2.
    AcDbPolyline pl;
    pl.addVertexAt(0, AcGePoint2d(0, 0));
    pl.addVertexAt(1, AcGePoint2d(10, 0), 1.0);
    pl.addVertexAt(2, AcGePoint2d(10, 10));
    pl.addVertexAt(3, AcGePoint2d(0, 10));
    pl.setClosed(true);
    pl.getArea(a);
    EXPECT_NEAR(a, 100 + 12.5 * kPi, 1e-9);
    // Bowed in (clockwise arc) it loses the same.
    pl.setBulgeAt(1, -1.0);
    pl.getArea(a);
    EXPECT_NEAR(a, 100 - 12.5 * kPi, 1e-9);
}
