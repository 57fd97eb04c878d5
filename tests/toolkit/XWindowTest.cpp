#include "toolkit/XWindow.h"

#include "platform/kernel/laynames.h"
#include "tests/toolkit/BlockTestFixture.h"
#include "tests/toolkit/PointMatchers.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;

::testing::AssertionResult Near(const TADSGePoint3d& a, const TADSGePoint3d& b, double tol = 1e-4)
{
    return NearPoint(a, b, tol);
}

// A window 1 long in block units: four lines along its axis across a wall
// 240 thick, a short mark across the axis at its middle, a circle (no line)
// and a line that is erased.
class XWindowTest : public BlockTest
{
protected:
    void defineWindow(const wchar_t* name)
    {
        AcDbObjectId blk =
            defineBlock(name, {line(-0.5, 120, 0.5, 120), line(-0.5, 40, 0.5, 40), line(-0.5, -40, 0.5, -40),
                               line(-0.5, -120, 0.5, -120), line(0, -20, 0, 20),
                               new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 10),
                               line(-0.5, 200, 0.5, 200)});
        // the last line of the definition is erased
        AcDbBlockTableRecord* rec = nullptr;
        ASSERT_EQ(acdbOpenObject(rec, blk, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecordIterator* it = nullptr;
        rec->newIterator(it, false);
        AcDbEntity* ent = nullptr;
        EXPECT_EQ(it->getEntity(ent, AcDb::kForWrite), Acad::eOk);
        if (ent)
        {
            EXPECT_TRUE(AcDbLine::cast(ent) != nullptr);
            ent->erase();
            ent->close();
        }
        delete it;
        rec->close();
    }

    // A reference with its own x and y scale.
    AcDbObjectId insertWindow(const wchar_t* name, AcGePoint3d at, double xScale, double yScale,
                              double rotation)
    {
        return insertScaled(name, at, AcGeScale3d(xScale, yScale, 1.0), rotation);
    }
};

// A window reference whose protected line pick the tests reach.
class PickableWindow : public XWindow
{
public:
    using XWindow::GetPickOnLine;
    using XWindow::XWindow;
};
} // namespace

// ---------------------------------------------------------------- construction

TEST_F(XWindowTest, TheAxisEndsOfALibraryWindowAreTheOtherWayRound)
{
    struct Case
    {
        const wchar_t* name;
        TADSGePoint3d end1, end2;
        int lib;
    } cases[] = {{L"$KuvWin$00000001", {1750, 0}, {250, 0}, 1}, {L"WIN", {250, 0}, {1750, 0}, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        defineWindow(c.name);
        XWindow w(TEntitySet(insertWindow(c.name, AcGePoint3d(1000, 0, 0), 1500, 1, 0.0)));
        EXPECT_EQ(w.m_bLibBlock, c.lib);
        EXPECT_TRUE(Near(w.m_ptInsert, {1000, 0}));
        EXPECT_EQ(w.m_dRotate, 0.0);
        EXPECT_TRUE(Near(w.m_ptEnd1, c.end1));
        EXPECT_TRUE(Near(w.m_ptEnd2, c.end2));
        EXPECT_EQ(w.m_bEqualScale, 0);
        // no wall there: nothing found, yet a defined thickness
        EXPECT_EQ(w.m_dThick, -1.0);
        EXPECT_TRUE(!w.m_entJamb && !w.m_entSide1 && !w.m_entSide2);
    }
}

TEST_F(XWindowTest, EqualScaleComparesTheAbsoluteScales)
{
    defineWindow(L"WIN");
    struct Case
    {
        double x, y;
        int equal;
    } cases[] = {{2, 2, 1}, {-2, 2, 1}, {2, 2.00005, 1}, {2, 2.001, 0}, {1500, 1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        XWindow w(TEntitySet(insertWindow(L"WIN", AcGePoint3d(0, 0, 0), c.x, c.y, 0.3)));
        EXPECT_EQ(w.m_bEqualScale, c.equal);
        EXPECT_DOUBLE_EQ(w.m_dRotate, 0.3);
    }
}

TEST_F(XWindowTest, ReadsTheWallThicknessFromTheJambThroughTheSecondEnd)
{
    defineWindow(L"WIN");
    // second axis end at (1750, 0): the jamb across the wall, the two faces
    // running on from its ends, and a line of another layer that is no wall
    AcDbObjectId jamb = addLine(1750, -120, 1750, 120, LAY_WALL);
    AcDbObjectId top = addLine(1750, 120, 4000, 120, LAY_WALL);
    AcDbObjectId bottom = addLine(1750, -120, 4000, -120, LAY_WALL);
    addLine(1700, -150, 1700, 150, L"0");
    AcDbObjectId ref = insertWindow(L"WIN", AcGePoint3d(1000, 0, 0), 1500, 1, 0.0);
    {
        XWindow w{TEntitySet(ref)};
        EXPECT_NEAR(w.m_dThick, 240, 1e-9);
        EXPECT_EQ(w.m_entJamb.GetId(), jamb);
        EXPECT_EQ(w.m_entSide1.GetId(), top);
        EXPECT_EQ(w.m_entSide2.GetId(), bottom);
        EXPECT_FALSE(isFree(ref)); // held for the wrapper's life
    }
    EXPECT_TRUE(isFree(ref));
}

TEST_F(XWindowTest, AWallOfOtherThanThreeLinesAtTheEndRecordsNothing)
{
    defineWindow(L"WIN");
    struct Case
    {
        const char* what;
        int lines;
    } cases[] = {{"two faces", 2}, {"four lines", 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AcDbObjectId ids[] = {
            addLine(1750, 120, 4000, 120, LAY_WALL), addLine(1750, -120, 4000, -120, LAY_WALL),
            addLine(1750, -120, 1750, 120, LAY_WALL), addLine(1800, -120, 1800, 120, LAY_WALL)};
        for (int i = c.lines; i < 4; ++i)
            TEntitySet(ids[i]).Erase();
        XWindow w(TEntitySet(insertWindow(L"WIN", AcGePoint3d(1000, 0, 0), 1500, 1, 0.0)));
        EXPECT_EQ(w.m_dThick, -1.0);
        EXPECT_TRUE(!w.m_entJamb && !w.m_entSide1 && !w.m_entSide2);
        for (int i = 0; i < c.lines; ++i)
            TEntitySet(ids[i]).Erase();
    }
}

TEST_F(XWindowTest, ThreeLinesNoneThroughTheEndLeaveTheThicknessUnknown)
{
    defineWindow(L"WIN");
    addLine(1800, 120, 4000, 120, LAY_WALL);
    addLine(1800, -120, 4000, -120, LAY_WALL);
    addLine(1800, -120, 1800, 120, LAY_WALL);
    XWindow w(TEntitySet(insertWindow(L"WIN", AcGePoint3d(1000, 0, 0), 1500, 1, 0.0)));
    EXPECT_EQ(w.m_dThick, -1.0);
    EXPECT_TRUE(!w.m_entJamb);
    EXPECT_FALSE(!w.m_entSide1);
    EXPECT_FALSE(!w.m_entSide2);
}

// ---------------------------------------------------------------- the window's lines

TEST_F(XWindowTest, ThePickCollectsEveryLiveLineInDrawingCoordinatesEndsIncluded)
{
    defineWindow(L"WIN");
    PickableWindow w(TEntitySet(insertWindow(L"WIN", AcGePoint3d(1000, 0, 0), 1500, 1, 0.0)));
    struct Case
    {
        TADSGePoint3d at;
        int found;
        TADSGePoint3d start, end;
    } cases[] = {
        {{1000, 120}, 1, {250, 120}, {1750, 120}}, // between the ends
        {{250, -40}, 1, {250, -40}, {1750, -40}},  // at the start
        {{1750, 40}, 1, {250, 40}, {1750, 40}},    // at the end
        {{1000, 10}, 1, {1000, -20}, {1000, 20}},  // the mark
        {{1000, 200}, 0, {}, {}},                  // only the erased line is there
        {{1010, 0}, 0, {}, {}},                    // on the circle, no line
        {{1800, 120}, 0, {}, {}},                  // beyond the end
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.at.x);
        LUGeLine got;
        EXPECT_EQ(w.GetPickOnLine(c.at, got), c.found);
        EXPECT_EQ(w.m_lstLines.Length(), 5);
        if (c.found)
        {
            EXPECT_TRUE(Near(got.StartPoint(), c.start));
            EXPECT_TRUE(Near(got.EndPoint(), c.end));
        }
    }
}

TEST_F(XWindowTest, EquipmentGoesToTheSideThatCrossesFewerOfTheWindowsLines)
{
    defineWindow(L"WIN");
    struct Case
    {
        const char* what;
        double rotation;
        TADSGePoint3d pick, want;
        double angle;
    } cases[] = {
        // nothing above the top line, three lines below it
        {"outer face, first side", 0.0, {1000, 120}, {1000, 420}, 0.0},
        // three above the bottom line, nothing below: the second side
        {"inner face, second side", 0.0, {1000, -120}, {1000, -420}, 180.0},
        // the mark crosses nothing either way: a tie takes the second side
        {"tie", 0.0, {1000, 10}, {1300, 10}, 270.0},
        // the window turned upright: the top line runs up at x = -120
        {"turned", kPi / 2, {-120, 0}, {-420, 0}, 90.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        XWindow w(TEntitySet(insertWindow(L"WIN", c.rotation ? AcGePoint3d(0, 0, 0) : AcGePoint3d(1000, 0, 0),
                                          1500, 1, c.rotation)));
        TADSGePoint3d pt = c.pick;
        double angle = -1;
        ASSERT_EQ(w.GetInsEquipPt(pt, angle, 300), 1);
        EXPECT_TRUE(Near(pt, c.want));
        EXPECT_NEAR(angle, c.angle, 1e-4);
    }
}

TEST_F(XWindowTest, APointOnNoWindowLineIsLeftAlone)
{
    defineWindow(L"WIN");
    XWindow w(TEntitySet(insertWindow(L"WIN", AcGePoint3d(1000, 0, 0), 1500, 1, 0.0)));
    TADSGePoint3d pt(1000, 80);
    double angle = 12.5;
    EXPECT_EQ(w.GetInsEquipPt(pt, angle, 300), 0);
    EXPECT_TRUE(Near(pt, {1000, 80}, 0));
    EXPECT_EQ(angle, 12.5);
}

TEST_F(XWindowTest, AnEntityThatIsNoBlockReferenceGivesAWrapperThatFindsNothing)
{
    AcDbObjectId id = addLine(0, 0, 100, 0, LAY_WALL);
    XWindow w{TEntitySet(id)};
    EXPECT_EQ(w.IsValid(), 0);
    EXPECT_EQ(w.m_dThick, -1.0);
    TADSGePoint3d pt(50, 0);
    double angle = 0;
    EXPECT_EQ(w.GetInsEquipPt(pt, angle, 300), 0);
}
