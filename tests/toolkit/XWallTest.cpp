// The wall walker: the other face of a wall, equipment beside a wall, and
// the walk round the outer wall over corners, windows and free wall ends.
#include "toolkit/XWall.h"

#include "platform/host/ads.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/laynames.h"
#include "tests/toolkit/BlockTestFixture.h"

#include <cmath>
#include <numbers>
#include <type_traits>
#include <vector>

// The walker owns its outline pieces.
static_assert(!std::is_copy_constructible_v<XWall> && !std::is_copy_assignable_v<XWall>);

namespace
{
constexpr double kPi = std::numbers::pi;

::testing::AssertionResult Near(const TADSGePoint3d& a, const TADSGePoint3d& b, double tol = 1e-4)
{
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

// The walker with its inner steps reachable.
class Walker : public XWall
{
public:
    using XWall::DoSearch;
    using XWall::GetWallFromPt;
    using XWall::GetWinData;
    using XWall::GetWinFromWall;
    using XWall::GetWinNextWall;
    using XWall::IsEndWall;
    using XWall::XWall;
};

class XWallTest : public BlockTest
{
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        // A window 1000 wide across a wall 240 thick, from its insertion point.
        defineBlock(L"WIN", {line(0, 0, 1000, 0), line(0, 240, 1000, 240)});
    }

    AcDbObjectId wall(double x1, double y1, double x2, double y2)
    {
        return addLine(x1, y1, x2, y2, LAY_WALL);
    }
    AcDbObjectId wallArc(double x, double y, double r, double a1, double a2)
    {
        InitLayer(LAY_WALL, 0);
        auto* arc = new AcDbArc(AcGePoint3d(x, y, 0), r, a1, a2);
        arc->setLayer(LAY_WALL);
        return AppendToModel(arc);
    }
    AcDbObjectId window(double x, double y, const wchar_t* layer = LAY_WIN, double rotation = 0.0)
    {
        InitLayer(layer, 0);
        AcDbObjectId id = insertRef(L"WIN", AcGePoint3d(x, y, 0), 1.0, rotation);
        AcDbEntity* ent = nullptr;
        EXPECT_EQ(acdbOpenObject(ent, id, AcDb::kForWrite), Acad::eOk);
        if (ent)
        {
            ent->setLayer(layer);
            ent->close();
        }
        return id;
    }
    void setXdata(AcDbObjectId id, resbuf* chain)
    {
        TSymbolTableRecord(L"APPID").GetOrAdd(chain->resval.rstring);
        AcDbEntity* ent = nullptr;
        ASSERT_EQ(acdbOpenObject(ent, id, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(ent->setXData(chain), Acad::eOk);
        ent->close();
        acutRelRb(chain);
    }

    // The pieces the walk stored, as start and end points.
    static std::vector<std::pair<TADSGePoint3d, TADSGePoint3d>> pieces(const XWall& w)
    {
        std::vector<std::pair<TADSGePoint3d, TADSGePoint3d>> out;
        for (int i = 0; i < w.GetSegments().Length(); ++i)
            out.emplace_back(w.GetSegments()[i]->StartPoint(), w.GetSegments()[i]->EndPoint());
        return out;
    }
};

// ---------------------------------------------------------------- the other face

TEST_F(XWallTest, TheOtherFaceIsTheParallelLineOrTheConcentricArc)
{
    // Lines that do not count come first in the drawing, so that a wrong
    // test would take them.
    wall(2700, -240, 3000, -240); // parallel but shorter than 360
    wall(3100, 0, 5000, 0);       // on the start line's extension
    wall(1000, -100, 1000, 300);  // across
    AcDbObjectId start = wall(0, 0, 3000, 0);
    AcDbObjectId other = wall(3000, 240, 0, 240); // drawn the other way
    Walker w{TEntitySet(start)};
    EXPECT_EQ(w.GetNextWallLine(TADSGePoint3d(2900, 0)), TEntitySet(other));

    // Near a full turn apart counts as parallel.
    AcDbObjectId tilted = wall(0, 1000, 3000 * std::cos(0.002), 1000 + 3000 * std::sin(0.002));
    AcDbObjectId across = wall(0, 1240, 3000 * std::cos(6.281), 1240 + 3000 * std::sin(6.281));
    Walker t{TEntitySet(tilted)};
    EXPECT_EQ(t.GetNextWallLine(TADSGePoint3d(1500, 1003)), TEntitySet(across));

    // Arcs: the other arc of the same centre, whatever its radius.
    wallArc(100, 5000, 1100, 0, kPi); // another centre
    AcDbObjectId inner = wallArc(0, 5000, 1000, 0, kPi);
    AcDbObjectId outer = wallArc(0, 5000, 1240, 0, kPi);
    Walker a{TEntitySet(inner)};
    EXPECT_EQ(a.IsArcWall(), 1);
    EXPECT_EQ(a.GetNextWallLine(TADSGePoint3d(0, 6000)), TEntitySet(outer));

    // Nothing within 360.
    AcDbObjectId lone = wall(20000, 0, 23000, 0);
    Walker l{TEntitySet(lone)};
    EXPECT_TRUE(!l.GetNextWallLine(TADSGePoint3d(21000, 0)));
    (void)across;
}

TEST_F(XWallTest, AWallEndIsALineBetweenTwoFacesOfOneWall)
{
    // Faces 0.002 and 6.281 radians: a difference near a full turn.
    TADSGePoint3d e1(3000 * std::cos(0.002), 3000 * std::sin(0.002));
    TADSGePoint3d e2(3000 * std::cos(6.281), 240 + 3000 * std::sin(6.281));
    wall(0, 0, e1.x, e1.y);
    wall(0, 240, e2.x, e2.y);
    AcDbObjectId cap = wall(e1.x, e1.y, e2.x, e2.y);
    // A line between two faces that are not parallel is no wall end.
    wall(10000, 0, 13000, 0);
    wall(10000, 240, 13000, 1240);
    AcDbObjectId notCap = wall(13000, 0, 13000, 1240);
    Walker w;
    EXPECT_EQ(w.IsEndWall(TEntitySet(cap)), 1);
    EXPECT_EQ(w.IsEndWall(TEntitySet(notCap)), 0);
    // A free line end: no other line there.
    AcDbObjectId free = wall(20000, 0, 20000, 240);
    EXPECT_EQ(w.IsEndWall(TEntitySet(free)), 0);
}

// ---------------------------------------------------------------- equipment beside a wall

TEST_F(XWallTest, EquipmentGoesAwayFromTheOtherFace)
{
    struct Case
    {
        const char* what;
        double x1, y1, x2, y2; // the other face
        TADSGePoint3d point;
        double angle;
    } cases[] = {
        {"face above, same way", 0, 240, 3000, 240, {1500, -100}, 180.0},
        {"face above, the other way", 3000, 240, 0, 240, {1500, -100}, 180.0},
        {"face below", 0, -240, 3000, -240, {1500, 100}, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AcDbObjectId start = wall(0, 0, 3000, 0);
        AcDbObjectId other = wall(c.x1, c.y1, c.x2, c.y2);
        Walker w{TEntitySet(start)};
        TADSGePoint3d p(1500, 0);
        double angle = -1;
        EXPECT_EQ(w.GetInsEquipPt(p, angle, 100), 1);
        EXPECT_TRUE(Near(p, c.point));
        EXPECT_NEAR(angle, c.angle, 1e-4);
        for (AcDbObjectId id : {start, other})
            TEntitySet(id).Erase();
    }
}

TEST_F(XWallTest, EquipmentBesideACurvedWallFacesTheCentre)
{
    struct Case
    {
        const char* what;
        double radius; // of the other face
        TADSGePoint3d point;
        double angle;
    } cases[] = {
        {"other face outside", 1240, {0, 900}, 180.0},
        {"other face inside", 760, {0, 1100}, 360.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AcDbObjectId start = wallArc(0, 0, 1000, 0, kPi);
        AcDbObjectId other = wallArc(0, 0, c.radius, 0, kPi);
        Walker w{TEntitySet(start)};
        TADSGePoint3d p(0, 1000);
        double angle = -1;
        EXPECT_EQ(w.GetInsEquipPt(p, angle, 100), 1);
        EXPECT_TRUE(Near(p, c.point));
        EXPECT_NEAR(angle, c.angle, 1e-3);
        for (AcDbObjectId id : {start, other})
            TEntitySet(id).Erase();
    }
}

TEST_F(XWallTest, WithoutAnotherFaceNoEquipmentPointIsGiven)
{
    AcDbObjectId start = wall(0, 0, 3000, 0);
    wall(0, 500, 3000, 500); // beyond 360
    Walker w{TEntitySet(start)};
    TADSGePoint3d p(1500, 0);
    double angle = 7.0;
    EXPECT_EQ(w.GetInsEquipPt(p, angle, 100), 0);
    EXPECT_TRUE(Near(p, {1500, 0}));
    EXPECT_EQ(angle, 7.0);
}

// ---------------------------------------------------------------- windows

TEST_F(XWallTest, TheWindowNearestByItsInsertionPointIsTaken)
{
    AcDbObjectId far = window(100, 0);
    window(-240, 0, L"0"); // on no window layer
    AcDbObjectId column = window(-250, 0, LAY_COLU);
    AcDbObjectId tie = window(-230, 0);
    Walker w;
    EXPECT_EQ(w.GetWinFromWall(TEntitySet(), TADSGePoint3d(-240, 0)), TEntitySet(column))
        << "a column counts, and the first of equally near ones stays";
    EXPECT_EQ(w.GetWinFromWall(TEntitySet(), TADSGePoint3d(90, 0)), TEntitySet(far));
    EXPECT_TRUE(!w.GetWinFromWall(TEntitySet(), TADSGePoint3d(5000, 5000)));
    (void)tie;
}

TEST_F(XWallTest, WindowDataIsTheOutlineInTheWorldAndTheThickness)
{
    struct Case
    {
        const char* what;
        bool outline, thick;
        int result;
        int points;
        double thickness;
    } cases[] = {
        {"both", true, true, 1, 2, 240.0},
        {"no thickness: the points stay", true, false, 0, 2, -1.0},
        {"no outline", false, true, 0, 0, -1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Turned a quarter: block x runs along world y.
        AcDbObjectId win = window(5000, 0, LAY_WIN, kPi / 2);
        ads_point a = {0, 120, 0}, b = {1000, 120, 0};
        if (c.outline)
            setXdata(win, acutBuildList(1001, L"wpline", 1010, a, 1000, L"x", 1010, b, 0));
        if (c.thick)
            setXdata(win, acutBuildList(1001, L"wthick", 1040, 240.0, 0));
        Walker w;
        double t = -1.0;
        TADSGePointList pts;
        EXPECT_EQ(w.GetWinData(TEntitySet(win), t, pts), c.result);
        ASSERT_EQ(pts.Length(), c.points);
        if (c.points)
        {
            EXPECT_TRUE(Near(pts[0], {4880, 0}));
            EXPECT_TRUE(Near(pts[1], {4880, 1000}));
        }
        EXPECT_EQ(t, c.thickness);
        EXPECT_TRUE(isFree(win));
    }
}

TEST_F(XWallTest, BehindAWindowWithoutAFaceInLineTheWalkGoesRoundItsOutline)
{
    // The window's centre line runs from (2000,120) to (3000,120), the wall
    // is 240 thick: offset by half of it, the outline runs along a face.
    AcDbObjectId face = wall(0, 0, 2000, 0);
    AcDbObjectId win = window(2000, 0);
    ads_point a = {0, 120, 0}, b = {1000, 120, 0};
    setXdata(win, acutBuildList(1001, L"wpline", 1010, a, 1010, b, 0));
    setXdata(win, acutBuildList(1001, L"wthick", 1040, 240.0, 0));
    AcDbObjectId next = wall(3000, 0, 6000, 0);
    wall(2000, -500, 2000, -100); // near the window, not in the face's line
    Walker w;
    TADSGePoint3d at(2000, 0);
    LUGePoly2D outline;
    // The face behind the window lies in the interrupted face's line: taken
    // without the outline.
    EXPECT_EQ(w.GetWinNextWall(TEntitySet(win), TEntitySet(face), at, outline), TEntitySet(next));
    EXPECT_TRUE(Near(at, {3000, 0}));
    EXPECT_EQ(outline.Length(), 0);

    // Without it, the outline offset to the face leads to the line behind.
    TEntitySet(next).Erase();
    AcDbObjectId behind = wall(3000, 0, 3000, 3000);
    at = TADSGePoint3d(2000, 0);
    EXPECT_EQ(w.GetWinNextWall(TEntitySet(win), TEntitySet(face), at, outline), TEntitySet(behind));
    EXPECT_TRUE(Near(at, {3000, 0}));
    ASSERT_EQ(outline.Length(), 2);
    EXPECT_TRUE(Near(outline[0], {2000, 0}));
    TEntitySet(behind).Erase();

    // A jamb of the wall's thickness at the far end: the wall ends there.
    AcDbObjectId upper = wall(0, 240, 2000, 240);
    AcDbObjectId jamb = wall(3000, 240, 3000, 0);
    at = TADSGePoint3d(2000, 240);
    EXPECT_TRUE(!w.GetWinNextWall(TEntitySet(win), TEntitySet(upper), at, outline));
    // On the side the outline reaches with the thickness negated, the
    // length test compares with the negative value and matches no jamb.
    at = TADSGePoint3d(2000, 0);
    EXPECT_EQ(w.GetWinNextWall(TEntitySet(win), TEntitySet(face), at, outline), TEntitySet(jamb));
    EXPECT_TRUE(Near(at, {3000, 0}));

    // A window without its data gives no way round.
    AcDbObjectId bare = window(2000, 0);
    TEntitySet(win).Erase();
    at = TADSGePoint3d(2000, 0);
    EXPECT_TRUE(!w.GetWinNextWall(TEntitySet(bare), TEntitySet(face), at, outline));
}

// ---------------------------------------------------------------- the walk

TEST_F(XWallTest, AClosedRectangleIsWalkedRoundWithTheStartLineLast)
{
    AcDbObjectId s = wall(0, 0, 3000, 0);
    AcDbObjectId l1 = wall(0, 2000, 0, 0);
    AcDbObjectId l2 = wall(3000, 2000, 0, 2000);
    AcDbObjectId l3 = wall(3000, 0, 3000, 2000);
    XWall w{TEntitySet(s)};
    TPickEntSet set;
    w.SearchAllWallLine(set);
    EXPECT_EQ(set.Length(), 4);
    for (AcDbObjectId id : {s, l1, l2, l3})
        EXPECT_TRUE(set.In(id));
    EXPECT_EQ(w.IsClosed(), 1);
    auto p = pieces(w);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_TRUE(Near(p[0].first, {0, 0}));
    EXPECT_TRUE(Near(p[0].second, {0, 2000}));
    EXPECT_TRUE(Near(p[3].first, {3000, 0}));
    EXPECT_TRUE(Near(p[3].second, {0, 0})) << "the start line's piece comes last";
    ASSERT_EQ(w.GetOutline().Length(), 4);
    TADSGePoint3d mn, mx;
    ASSERT_TRUE(w.GetOutline().GetExtents(mn, mx));
    EXPECT_TRUE(Near(mn, {0, 0}));
    EXPECT_TRUE(Near(mx, {3000, 2000}));
    EXPECT_TRUE(records(L"messagebox").empty());
}

class XWallWindowTest : public XWallTest
{
protected:
    // An outer wall 6000 x 4000 drawn by its outer faces; the bottom face is
    // cut by an opening from x 2000 to 3000, with jambs across the wall to
    // the inner face 240 up.
    void SetUp() override
    {
        XWallTest::SetUp();
        start = wall(0, 0, 0, 4000);
        f1 = wall(0, 0, 2000, 0);
        wall(2000, 0, 2000, 240); // jamb
        wall(240, 240, 2000, 240);
        wall(3000, 0, 3000, 240); // jamb
        wall(3000, 240, 5760, 240);
        f2 = wall(3000, 0, 6000, 0);
        right = wall(6000, 0, 6000, 4000);
        top = wall(6000, 4000, 0, 4000);
    }
    AcDbObjectId start, f1, f2, right, top;
};

TEST_F(XWallWindowTest, AWindowInTheWallIsBridgedFromTheInterruptedFaceToTheFarEnd)
{
    window(2000, 0);
    XWall w{TEntitySet(start)};
    TPickEntSet set;
    w.SearchAllWallLine(set);
    EXPECT_EQ(w.IsClosed(), 1);
    EXPECT_EQ(set.Length(), 5) << "the jamb is not walked";
    for (AcDbObjectId id : {start, f1, f2, right, top})
        EXPECT_TRUE(set.In(id));
    auto p = pieces(w);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_TRUE(Near(p[0].first, {0, 0}));
    EXPECT_TRUE(Near(p[0].second, {6000, 0})) << "one piece over the window";
    EXPECT_TRUE(Near(p[3].first, {0, 4000}));
    EXPECT_TRUE(Near(p[3].second, {0, 0}));
    EXPECT_EQ(w.GetOutline().Length(), 4);
    EXPECT_TRUE(records(L"messagebox").empty());
}

TEST_F(XWallWindowTest, AFreeWallEndStopsTheWalkAndTheOtherEndIsWalkedToo)
{
    // No window: the jambs are free wall ends.
    XWall w{TEntitySet(start)};
    TPickEntSet set;
    w.SearchAllWallLine(set);
    EXPECT_EQ(w.IsClosed(), 0);
    EXPECT_EQ(set.Length(), 5);
    for (AcDbObjectId id : {start, f1, f2, right, top})
        EXPECT_TRUE(set.In(id)) << "both walks collected their lines";
}

TEST_F(XWallTest, PiecesThatMakeNoBoundaryAreReportedOnceAfterBothWalks)
{
    // Dead ends on both sides, no window anywhere.
    AcDbObjectId s = wall(0, 0, 0, 4000);
    AcDbObjectId f = wall(0, 0, 2000, 0);
    XWall w{TEntitySet(s)};
    TPickEntSet set;
    w.SearchAllWallLine(set);
    EXPECT_EQ(w.IsClosed(), 0);
    EXPECT_EQ(set.Length(), 2);
    EXPECT_TRUE(set.In(f));
    EXPECT_TRUE(!w.GetOutline());
    auto boxes = records(L"messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(L"外墙不封闭, 搜索失败!"), std::wstring::npos);
}

TEST_F(XWallTest, AtAJambTheWalkFollowsTheWindowOutlineToTheLineBehind)
{
    AcDbObjectId s = wall(0, 0, 0, -1000);
    AcDbObjectId f1 = wall(0, 0, 2000, 0);
    AcDbObjectId jamb = wall(2000, 0, 2000, 240);
    wall(240, 240, 2000, 240);
    AcDbObjectId win = window(2000, 0);
    ads_point a = {0, 120, 0}, b = {1000, 120, 0};
    setXdata(win, acutBuildList(1001, L"wpline", 1010, a, 1010, b, 0));
    setXdata(win, acutBuildList(1001, L"wthick", 1040, 240.0, 0));
    AcDbObjectId behind = wall(3000, 0, 3000, 3000);
    Walker w{TEntitySet(s)};
    TPickEntSet set;
    set.Add(TEntitySet(s));
    EXPECT_EQ(w.DoSearch(TADSGePoint3d(0, 0), set), 1) << "a dead end at (3000,3000)";
    EXPECT_TRUE(set.In(f1));
    EXPECT_TRUE(set.In(behind));
    EXPECT_FALSE(set.In(jamb));
    auto p = pieces(w);
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(Near(p.back().first, {0, 0}));
    EXPECT_TRUE(Near(p.back().second, {3000, 0})) << "along the outline to the line behind";
}

TEST_F(XWallTest, AWalkIntoALoopWithoutTheStartLineEnds)
{
    // The start line leads into a square that it is not part of; the square
    // is met first at the corner where three lines meet, so the walk would
    // go round it again and again.
    AcDbObjectId s = wall(0, 0, -1000, 0);
    AcDbObjectId q1 = wall(1000, 0, 1000, 1000);
    AcDbObjectId q2 = wall(1000, 1000, 2000, 1000);
    AcDbObjectId q3 = wall(2000, 1000, 2000, 0);
    AcDbObjectId q4 = wall(2000, 0, 1000, 0);
    AcDbObjectId m = wall(0, 0, 1000, 0);
    Walker w{TEntitySet(s)};
    TPickEntSet set;
    set.Add(TEntitySet(s));
    EXPECT_EQ(w.DoSearch(TADSGePoint3d(0, 0), set), 1);
    EXPECT_EQ(set.Length(), 6);
    for (AcDbObjectId id : {s, q1, q2, q3, q4, m})
        EXPECT_TRUE(set.In(id));

    XWall whole{TEntitySet(s)};
    TPickEntSet all;
    whole.SearchAllWallLine(all);
    EXPECT_EQ(whole.IsClosed(), 0);
    EXPECT_EQ(all.Length(), 6);
}
} // namespace
