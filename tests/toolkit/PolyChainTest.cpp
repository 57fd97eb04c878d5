// The stretch of polyline between the current and the next picked curve:
// along one curve, through a shared end, through connecting curves (also
// shown through an external reference), across a crossing, along walls and
// a polyline piece; and the answers for curves that do not chain.
#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/host/view.h"
#include "platform/kernel/kwall.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/PolyChain.h"
#include "tests/toolkit/EntityBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

struct V
{
    double x, y, bulge;
};

class PolyChainTest : public ToolkitTest
{
protected:
    AcDbObjectId addArc(double cx, double cy, double r, double startDeg, double endDeg)
    {
        return AppendToSpace(
            new AcDbArc(AcGePoint3d(cx, cy, 0), r, startDeg * kPi / 180.0, endDeg * kPi / 180.0),
            db()->modelSpaceId());
    }
    AcDbObjectId addWall(double x1, double y1, double x2, double y2, double half)
    {
        return AppendToSpace(new TDbWall(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0), half, half),
                             db()->modelSpaceId());
    }
    AcDbObjectId addPolyline(const std::vector<V>& verts)
    {
        auto* pl = new AcDbPolyline();
        for (size_t i = 0; i < verts.size(); ++i)
            pl->addVertexAt(static_cast<unsigned int>(i), AcGePoint2d(verts[i].x, verts[i].y),
                            verts[i].bulge);
        return AppendToSpace(pl, db()->modelSpaceId());
    }
    // An external reference holding one line, inserted once at (dx, dy).
    AcDbObjectId addXrefLine(const wchar_t* name, double x1, double y1, double x2, double y2, double dx,
                             double dy)
    {
        AcDbObjectId blockId = AddBlockDef(name, L"C:\\Support\\xr.dwg");
        AcDbObjectId lineId =
            AppendToSpace(new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0)), blockId);
        AppendToSpace(new AcDbBlockReference(AcGePoint3d(dx, dy, 0), blockId), db()->modelSpaceId());
        return lineId;
    }

    std::unique_ptr<AcDbPolyline> chain(AcDbObjectId current, AcDbObjectId next, TADSGePoint3d from,
                                        TADSGePoint3d to)
    {
        return std::unique_ptr<AcDbPolyline>(
            GetNextPloyLine(TEntitySet(current), TEntitySet(next), from, to));
    }

    static void expectVertices(const AcDbPolyline* pl, const std::vector<V>& want)
    {
        ASSERT_NE(pl, nullptr);
        ASSERT_EQ(pl->numVerts(), want.size());
        for (unsigned int i = 0; i < want.size(); ++i)
        {
            AcGePoint2d p;
            double b = 0.0;
            pl->getPointAt(i, p);
            pl->getBulgeAt(i, b);
            EXPECT_NEAR(p.x, want[i].x, 1e-6) << "vertex " << i;
            EXPECT_NEAR(p.y, want[i].y, 1e-6) << "vertex " << i;
            EXPECT_NEAR(b, want[i].bulge, 1e-6) << "bulge " << i;
            double sw = 0.0, ew = 0.0;
            pl->getWidthsAt(i, sw, ew);
            EXPECT_EQ(sw, 0.0) << "default width";
            EXPECT_EQ(ew, 0.0) << "default width";
        }
    }

    bool inView(double x, double y) const
    {
        AcGePoint3d ll, ur;
        zhost::viewBounds(doc()->state().view, ll, ur);
        return x >= ll.x - 1e-9 && x <= ur.x + 1e-9 && y >= ll.y - 1e-9 && y <= ur.y + 1e-9;
    }
    // Moves the view well away from the drawn curves.
    void lookElsewhere() { zhost::setView(doc(), AcGePoint3d(-5000, -5000, 0), 10.0); }
};

double BulgeOfDeg(double deg)
{
    return std::tan(deg * kPi / 180.0 / 4.0);
}

TEST_F(PolyChainTest, PicksOnOneLineOrArcGiveTheirPiece)
{
    AcDbObjectId line = addLine(100, 100, 200, 100);
    lookElsewhere();
    expectVertices(chain(line, line, {120, 100}, {180, 100}).get(), {{120, 100, 0}, {180, 100, 0}});
    EXPECT_TRUE(inView(180, 100)) << "the end of the stretch is brought into view";

    const double r = 10.0;
    auto at = [&](double cx, double cy, double deg) -> TADSGePoint3d {
        return {cx + r * std::cos(deg * kPi / 180.0), cy + r * std::sin(deg * kPi / 180.0)};
    };
    const struct
    {
        double startDeg, endDeg, fromDeg, toDeg, bulge;
    } cases[] = {
        {0, 90, 10, 80, BulgeOfDeg(70)},     // along the arc: counter-clockwise
        {0, 90, 80, 10, -BulgeOfDeg(70)},    // back along it
        {0, 270, 0, 260, BulgeOfDeg(260)},   // a piece longer than half a circle keeps its turn
        {300, 60, 310, 50, BulgeOfDeg(100)}, // an arc across angle 0
    };
    double cx = 300;
    for (const auto& c : cases)
    {
        AcDbObjectId arc = addArc(cx, 300, r, c.startDeg, c.endDeg);
        TADSGePoint3d from = at(cx, 300, c.fromDeg), to = at(cx, 300, c.toDeg);
        SCOPED_TRACE(c.fromDeg);
        expectVertices(chain(arc, arc, from, to).get(), {{from.x, from.y, c.bulge}, {to.x, to.y, 0}});
        cx += 100;
    }
}

TEST_F(PolyChainTest, CurvesSharingAnEndMeetThere)
{
    AcDbObjectId a = addLine(100, 100, 110, 100);
    AcDbObjectId b = addLine(110, 100, 110, 110);
    lookElsewhere();
    expectVertices(chain(a, b, {103, 100}, {110, 106}).get(), {{103, 100, 0}, {110, 100, 0}, {110, 106, 0}});
    EXPECT_TRUE(inView(110, 106));

    // A line running into the start of an arc: the arc is followed
    // counter-clockwise from its start.
    AcDbObjectId l = addLine(310, 280, 310, 300);
    AcDbObjectId arc = addArc(300, 300, 10, 0, 90);
    expectVertices(chain(l, arc, {310, 290}, {300, 310}).get(),
                   {{310, 290, 0}, {310, 300, BulgeOfDeg(90)}, {300, 310, 0}});
}

TEST_F(PolyChainTest, ConnectingCurvesAreWalkedThrough)
{
    AcDbObjectId a = addLine(100, 100, 110, 100);
    addLine(110, 100, 110, 110);
    AcDbObjectId b = addLine(110, 110, 120, 110);
    // The far end of the middle line stands where one joint's vertices
    // end and the next begin.
    expectVertices(
        chain(a, b, {103, 100}, {116, 110}).get(),
        {{103, 100, 0}, {110, 100, 0}, {110, 110, 0}, {110, 110, 0}, {110, 110, 0}, {116, 110, 0}});
}

TEST_F(PolyChainTest, TheWalkFollowsLinesShownThroughAnExternalReference)
{
    AcDbObjectId a = addLine(90, 50, 100, 50);
    // Drawn from (0, 0) to (10, 0) in the reference, shown at (100, 50).
    addXrefLine(L"XR1", 0, 0, 10, 0, 100, 50);
    AcDbObjectId b = addLine(110, 50, 110, 60);
    expectVertices(chain(a, b, {95, 50}, {110, 55}).get(),
                   {{95, 50, 0}, {100, 50, 0}, {110, 50, 0}, {110, 50, 0}, {110, 50, 0}, {110, 55, 0}});

    // A pick inside a reference is taken where it is shown.
    AcDbObjectId inXref = addXrefLine(L"XR2", 0, 0, 10, 0, 300, 50);
    AcDbObjectId c = addLine(310, 50, 310, 60);
    expectVertices(chain(inXref, c, {305, 50}, {310, 55}).get(), {{305, 50, 0}, {310, 50, 0}, {310, 55, 0}});
}

TEST_F(PolyChainTest, CrossingCurvesWithoutAChainMeetAtTheCrossing)
{
    AcDbObjectId a = addLine(100, 100, 120, 100);
    AcDbObjectId b = addLine(110, 90, 110, 110);
    expectVertices(chain(a, b, {102, 100}, {110, 108}).get(), {{102, 100, 0}, {110, 100, 0}, {110, 108, 0}});
    EXPECT_FALSE(transcriptHas(L"没有相连"));
}

TEST_F(PolyChainTest, CurvesThatDoNotChainGiveNothing)
{
    // Parallel lines with nothing between them.
    AcDbObjectId a = addLine(100, 100, 110, 100);
    AcDbObjectId b = addLine(100, 105, 110, 105);
    EXPECT_EQ(chain(a, b, {102, 100}, {108, 105}), nullptr);
    EXPECT_EQ(count(L"所选线段与当前线段没有相连\n"), 1u);

    // A branch at the connecting point: the walk cannot choose.
    AcDbObjectId c = addLine(300, 100, 310, 100);
    addLine(310, 100, 310, 110);
    addLine(310, 100, 320, 90);
    AcDbObjectId d = addLine(310, 110, 320, 110);
    EXPECT_EQ(chain(c, d, {302, 100}, {315, 110}), nullptr);
    EXPECT_EQ(count(L"所选线段与当前线段没有相连\n"), 2u);

    // Two opposite sides of a closed rectangle: both ways round reach it.
    AcDbObjectId bottom = addLine(500, 100, 520, 100);
    addLine(520, 100, 520, 120);
    AcDbObjectId top = addLine(520, 120, 500, 120);
    addLine(500, 120, 500, 100);
    EXPECT_EQ(chain(bottom, top, {505, 100}, {515, 120}), nullptr);
    EXPECT_EQ(count(L"所选线段在封闭的环中\n"), 1u);

    // Round a closed triangle and back to the current line, with the next
    // line off the loop: both walks give up.
    AcDbObjectId side = addLine(700, 100, 720, 100);
    addLine(720, 100, 710, 120);
    addLine(710, 120, 700, 100);
    AcDbObjectId away = addLine(700, 90, 720, 90);
    EXPECT_EQ(chain(side, away, {705, 100}, {715, 90}), nullptr);
    EXPECT_EQ(count(L"所选线段与当前线段没有相连\n"), 3u);
}

TEST_F(PolyChainTest, ACurveEndingAtTheOriginIsNoJointUnlessTheOtherTouchesIt)
{
    // The current line starts at the origin; the next one is reached only
    // through the line at its far end.
    AcDbObjectId a = addLine(0, 0, 10, 0);
    addLine(10, 0, 10, 10);
    AcDbObjectId b = addLine(10, 10, 20, 10);
    expectVertices(chain(a, b, {3, 0}, {15, 10}).get(),
                   {{3, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 0}, {10, 10, 0}, {15, 10, 0}});

    // Unconnected at the origin: said so, as anywhere else.
    AcDbObjectId c = addLine(0, 0, -10, 0);
    AcDbObjectId d = addLine(0, -5, -10, -5);
    EXPECT_EQ(chain(c, d, {-3, 0}, {-6, -5}), nullptr);
    EXPECT_EQ(count(L"所选线段与当前线段没有相连\n"), 1u);

    // Truly joined at the origin: the joint is the origin.
    AcDbObjectId e = addLine(0, 0, 0, -10);
    expectVertices(chain(c, e, {-3, 0}, {0, -4}).get(), {{-3, 0, 0}, {0, 0, 0}, {0, -4, 0}});
}

TEST_F(PolyChainTest, APolylineOnlyChainsWithinItself)
{
    AcDbObjectId pl = addPolyline({{100, 100, 0}, {110, 100, 0}, {110, 110, 0}});
    lookElsewhere();
    expectVertices(chain(pl, pl, {105, 100}, {110, 105}).get(),
                   {{105, 100, 0}, {110, 100, 0}, {110, 105, 0}});
    EXPECT_TRUE(inView(110, 105));

    AcDbObjectId line = addLine(110, 110, 120, 110);
    EXPECT_EQ(chain(pl, line, {105, 100}, {115, 110}), nullptr);
    EXPECT_EQ(chain(line, pl, {115, 110}, {105, 100}), nullptr);
    EXPECT_FALSE(transcriptHas(L"所选线段"));
}

TEST_F(PolyChainTest, CurveBy2PtCutsTheSamePieceInEitherOrder)
{
    AcDbPolyline pl;
    pl.addVertexAt(0, AcGePoint2d(0, 0), 0.0);
    pl.addVertexAt(1, AcGePoint2d(10, 0), 1.0); // a half circle to (10, 10)
    pl.addVertexAt(2, AcGePoint2d(10, 10), 0.0);
    pl.addVertexAt(3, AcGePoint2d(0, 10), 0.0);
    const TADSGePoint3d p(5, 0), q(5, 10);
    for (bool reversed : {false, true})
    {
        std::unique_ptr<AcDbCurve> piece(reversed ? GetCurveBy2Pt(&pl, q, p) : GetCurveBy2Pt(&pl, p, q));
        auto* got = AcDbPolyline::cast(piece.get());
        ASSERT_NE(got, nullptr) << reversed;
        expectVertices(got, {{5, 0, 0}, {10, 0, 1.0}, {10, 10, 0}, {5, 10, 0}});
    }
    // A point the split does not cut at leaves no matching piece.
    EXPECT_EQ(GetCurveBy2Pt(&pl, p, TADSGePoint3d(50, 50)), nullptr);
    EXPECT_EQ(GetCurveBy2Pt(nullptr, p, q), nullptr);
}

TEST_F(PolyChainTest, WallsAreFollowedAlongTheirTouchingSides)
{
    // Two walls in line, 240 thick: their upper sides meet at (1100, 120).
    AcDbObjectId w1 = addWall(100, 0, 1100, 0, 120);
    AcDbObjectId w2 = addWall(1100, 0, 2100, 0, 120);
    lookElsewhere();
    expectVertices(chain(w1, w2, {500, 100}, {1500, 130}).get(),
                   {{500, 120, 0}, {1100, 120, 0}, {1500, 120, 0}});
    EXPECT_TRUE(inView(1500, 120));
    // Picks nearer the lower sides follow those.
    expectVertices(chain(w1, w2, {500, -100}, {1500, -90}).get(),
                   {{500, -120, 0}, {1100, -120, 0}, {1500, -120, 0}});

    // Both picks on one wall: its nearer side carries the stretch, the
    // picks as given.
    expectVertices(chain(w1, w1, {300, -100}, {900, -110}).get(), {{300, -100, 0}, {900, -110, 0}});

    // Walls whose sides do not meet.
    AcDbObjectId w3 = addWall(100, 5000, 1100, 5000, 120);
    AcDbObjectId w4 = addWall(1100, 5000, 1100, 6000, 120);
    EXPECT_EQ(chain(w3, w4, {500, 5100}, {1050, 5500}), nullptr);
}

TEST_F(PolyChainTest, JointVerticesCarryTheArcsBulges)
{
    // The arc about (0, 0) of radius 10 from (10, 0) counter-clockwise.
    const LUGeCurveSegment quarter(LUGeArc(TADSGePoint3d(0, 0), 10, 0, kPi / 2));
    const LUGeCurveSegment threeQuarters(LUGeArc(TADSGePoint3d(0, 0), 10, 0, 3 * kPi / 2));
    const LUGeCurveSegment up(TADSGePoint3d(10, -5), TADSGePoint3d(10, 0));
    const LUGeCurveSegment left(TADSGePoint3d(-5, 10), TADSGePoint3d(0, 10));
    // About (20, 0) from (10, 0) down to (20, -10).
    const LUGeCurveSegment below(LUGeArc(TADSGePoint3d(20, 0), 10, kPi, 3 * kPi / 2));
    const struct
    {
        const char* what;
        const LUGeCurveSegment& first;
        const LUGeCurveSegment& second;
        TADSGePoint3d start, end, joint;
        double b1, b2;
    } cases[] = {
        {"line then arc from its start", up, quarter, {10, -5}, {0, 10}, {10, 0}, 0, BulgeOfDeg(90)},
        {"arc back to its start then line", quarter, up, {0, 10}, {10, -5}, {10, 0}, -BulgeOfDeg(90), 0},
        {"line then arc from its end", left, quarter, {-5, 10}, {10, 0}, {0, 10}, 0, -BulgeOfDeg(90)},
        {"arc to its end then line", quarter, left, {10, 0}, {-5, 10}, {0, 10}, BulgeOfDeg(90), 0},
        {"arc then arc", quarter, below, {0, 10}, {20, -10}, {10, 0}, -BulgeOfDeg(90), BulgeOfDeg(90)},
        {"more than half a circle", up, threeQuarters, {10, -5}, {0, -10}, {10, 0}, 0, BulgeOfDeg(270)},
        {"both straight", up, left, {10, -5}, {-5, 10}, {3, 3}, 0, 0},
    };
    for (const auto& c : cases)
    {
        TBulgeVertex v1, v2, v3;
        GetJointVertices(c.first, c.second, c.start, c.end, v1, v2, v3, c.joint);
        EXPECT_TRUE(v1.pt == c.start && v2.pt == c.joint && v3.pt == c.end) << c.what;
        EXPECT_NEAR(v1.bulge, c.b1, 1e-9) << c.what;
        EXPECT_NEAR(v2.bulge, c.b2, 1e-9) << c.what;
        EXPECT_EQ(v3.bulge, 0.0) << c.what;
    }
}
} // namespace
