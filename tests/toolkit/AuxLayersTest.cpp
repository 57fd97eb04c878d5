// The auxiliary line layers with their line types, and widening the view
// to take in two points.
#include "tests/toolkit/ToolkitFixture.h"

#include "platform/host/hostcmd.h"
#include "platform/host/sysvars.h"
#include "platform/host/ucs.h"
#include "platform/kernel/kglobals.h"
#include "platform/mfc/msgbox.h"
#include "toolkit/AuxLayers.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Creates layers through the line type helpers and moves the view through the view helpers, then
// reads the outcome from the layer table, the system variables and the recorded host commands. The
// fixture points the global application path at a temporary folder holding a small line type file
// and puts the old globals back afterwards, since other tests share them. The view tests compare
// boxes and centres before and after a call, because the starting view comes from the session.
// Some first move the coordinate system, to separate world coordinates from user coordinates.
class AuxLayersTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // Both globals are saved before anything changes them, because one test also switches the
        // host version.
        m_oldAppPath = ZorGeLib::g_sAppPath;
        m_oldVer = ZorGeLib::g_nAcadVer;
        // The path names the bin folder, while the line type file is written to the sys folder
        // beside it. The lookup has to go from one to the other.
        ZorGeLib::g_sAppPath = L"C:\\Prog\\bin\\";
        std::filesystem::create_directories(root + "/C/Prog/sys");
        // DOT is in neither file.
        std::ofstream(root + "/C/Prog/sys/ACAD.lin")
            << "*DASH,Dashed __ __ __\nA,.5,-.25\n*CENTER2,Center (.5x) ___ _ ___\nA,.75,-.125,.125,-.125\n";
    }
    void TearDown() override
    {
        ZorGeLib::g_sAppPath = m_oldAppPath;
        ZorGeLib::g_nAcadVer = m_oldVer;
        ToolkitTest::TearDown();
    }

    // The line type name of a layer; "" when there is no such layer.
    std::wstring layerLinetype(const wchar_t* name)
    {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(db()->getLayerTable(table, AcDb::kForRead), Acad::eOk);
        AcDbLayerTableRecord* rec = nullptr;
        Acad::ErrorStatus es = table->getAt(name, rec, AcDb::kForRead);
        // The table is closed before the status is tested, so it does not stay open when the layer
        // is missing. The record is a separate object and remains open.
        table->close();
        if (es != Acad::eOk)
            return L"";
        // The id is copied out while the record is open and turned into a name only after the
        // close.
        AcDbObjectId lt = rec->linetypeObjectId();
        rec->close();
        return std::wstring(ZorExport::GetSymbolName(lt));
    }

    static AcGePoint3d pointVar(const wchar_t* name)
    {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(name, &rb), RTNORM);
        return AcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
    }
    static double realVar(const wchar_t* name)
    {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(name, &rb), RTNORM);
        return rb.resval.rreal;
    }
    static bool inside(const TADSGePoint3d& p, const TADSGePoint3d& min, const TADSGePoint3d& max)
    {
        const double e = 1e-6;
        // Points on the border count as inside, with a margin of 1e-6 for rounding. Height is
        // ignored, since the view is compared in plan.
        return p.x >= min.x - e && p.y >= min.y - e && p.x <= max.x + e && p.y <= max.y + e;
    }
    static size_t zooms(const std::vector<std::wstring>& commands)
    {
        size_t n = 0;
        // Searching backwards from position 0 can only match at the very start, so a command that
        // mentions ZOOM later is not counted. The comparison adds 1 or 0.
        for (const std::wstring& c : commands)
            n += c.rfind(L"\"ZOOM\"", 0) == 0;
        return n;
    }

    CString m_oldAppPath;
    double m_oldVer = 18.0;
};

// ---------------------------------------------------------------- the layer family

TEST_F(AuxLayersTest, NewLayersTakeTheirLineType)
{
    struct Case
    {
        AcDbObjectId (*init)(const wchar_t*);
        const wchar_t* layer;
        const wchar_t* linetype;
    } cases[] = {
        {InitDoteLayer, L"AXIS", L"CENTER2"},
        {InitDashLayer, L"HIDDEN-LINES", L"DASH"},
    };
    for (const Case& c : cases)
    {
        AcDbObjectId id = c.init(c.layer);
        EXPECT_FALSE(id.isNull()) << c.layer;
        // The returned id must be that of the layer found by name, not of the line type.
        EXPECT_EQ(id, ZorExport::GetLayerIdFromString(c.layer));
        EXPECT_EQ(layerLinetype(c.layer), c.linetype);
    }
}

TEST_F(AuxLayersTest, AnExistingLayerKeepsItsLineType)
{
    AcDbObjectId existing = InitLayer(L"GRID", 0);
    ASSERT_EQ(layerLinetype(L"GRID"), L"Continuous");
    // The name differs only in case from the existing layer. Getting the same id back shows that
    // no second layer was made.
    EXPECT_EQ(InitDashLayer(L"grid"), existing);
    EXPECT_EQ(layerLinetype(L"GRID"), L"Continuous");
}

TEST_F(AuxLayersTest, AMissingLineTypeGivesTheNullIdButTheLayerStays)
{
    // A null id here does not mean that the layer is absent: it was created and kept the
    // Continuous line type. Callers that treat null as "no layer" would be wrong.
    EXPECT_TRUE(InitGridLayer(L"DOTS").isNull());
    EXPECT_FALSE(ZorExport::GetLayerIdFromString(L"DOTS").isNull());
    EXPECT_EQ(layerLinetype(L"DOTS"), L"Continuous");
    // A second call finds the layer and hands it on.
    EXPECT_FALSE(InitGridLayer(L"DOTS").isNull());
}

// ---------------------------------------------------------------- the view

TEST_F(AuxLayersTest, ScreenBoxIsTheViewAroundItsCentre)
{
    TADSGePoint3d min, max;
    GetScreenBoxWcs(min, max);
    // VIEWCTR is given in user coordinates. It can be compared with the world box here because
    // this test sets no other coordinate system.
    AcGePoint3d c = pointVar(L"VIEWCTR");
    double h = realVar(L"VIEWSIZE");
    EXPECT_NEAR(max.y - min.y, h, 1e-6);
    // The width follows from the screen's proportions: a view 100 high is 160 wide. The product
    // starts with a double, so the division is not cut to an integer.
    EXPECT_NEAR(max.x - min.x, h * 1280 / 800, 1e-6);
    EXPECT_NEAR((min.x + max.x) / 2, c.x, 1e-6);
    EXPECT_NEAR((min.y + max.y) / 2, c.y, 1e-6);
}

TEST_F(AuxLayersTest, PointsExtentsAreInTheUcs)
{
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::translation(AcGeVector3d(100, 50, 0))), Acad::eOk);
    TADSGePoint3d min, max;
    // The points are given in world coordinates and the origin lies at (100, 50). In x, 300 and
    // 200 become 200 and 100; in y, 0 and 80 become -50 and 30. The corners are then sorted per
    // axis, so the minimum mixes both points.
    GetPointsExtents(TADSGePoint3d(300, 0, 0), TADSGePoint3d(200, 80, 0), min, max);
    EXPECT_NEAR(min.x, 100, 1e-9);
    EXPECT_NEAR(min.y, -50, 1e-9);
    EXPECT_NEAR(max.x, 200, 1e-9);
    EXPECT_NEAR(max.y, 30, 1e-9);
}

TEST_F(AuxLayersTest, PointsInViewChangeNothing)
{
    TADSGePoint3d min, max;
    GetScreenBoxWcs(min, max);
    AcGePoint3d centre = pointVar(L"VIEWCTR");
    double size = realVar(L"VIEWSIZE");
    // Both points lie 10 units from the middle of the view on each axis, well away from its
    // borders.
    TADSGePoint3d a = min.MidPoint(max) + AcGeVector3d(-10, -10, 0);
    TADSGePoint3d b = min.MidPoint(max) + AcGeVector3d(10, 10, 0);
    EXPECT_EQ(AssureInCurrentView_New(a, b), Acad::eOk);
    EXPECT_TRUE(pointVar(L"VIEWCTR").isEqualTo(centre));
    // Compared for equality up to a few rounding units, so even a slight zoom counts as a change.
    EXPECT_DOUBLE_EQ(realVar(L"VIEWSIZE"), size);
}

TEST_F(AuxLayersTest, APointOutsideWidensTheView)
{
    TADSGePoint3d oldMin, oldMax;
    GetScreenBoxWcs(oldMin, oldMax);
    TADSGePoint3d inView = oldMin.MidPoint(oldMax);
    // Lies beyond the right and the top border at once, so the view has to grow in both
    // directions.
    TADSGePoint3d far(oldMax.x + 5000, oldMax.y + 2000, 0);
    EXPECT_EQ(AssureInCurrentView_New(inView, far), Acad::eOk);
    TADSGePoint3d min, max;
    GetScreenBoxWcs(min, max);
    EXPECT_TRUE(inside(far, min, max));
    EXPECT_TRUE(inside(oldMin, min, max) && inside(oldMax, min, max)) << "the old view stays in view";
    // The view is changed directly, without sending a ZOOM command to the host.
    EXPECT_EQ(zooms(records(L"command")), 0u);
}

TEST_F(AuxLayersTest, OnlyTheOldHostsZoomToTheWindowUnderAUcs)
{
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::translation(AcGeVector3d(100, 50, 0))), Acad::eOk);
    TADSGePoint3d min, max;
    GetScreenBoxWcs(min, max);
    // Both points start outside the view, because points already in view would leave nothing to
    // do.
    TADSGePoint3d p1(max.x + 1000, max.y + 1000, 0), p2(max.x + 3000, max.y + 2000, 0);

    ZorGeLib::g_nAcadVer = 18.0;
    AssureInCurrentView_New(p1, p2);
    EXPECT_EQ(zooms(records(L"command")), 0u);

    ZorGeLib::g_nAcadVer = 16.0;
    // The first call may already have brought the original points into view. Shifting them by
    // 100000 units puts them outside again, so this call has to act.
    AssureInCurrentView_New(p1 + AcGeVector3d(1e5, 0, 0), p2 + AcGeVector3d(1e5, 0, 0));
    std::vector<std::wstring> sent = records(L"command");
    // The newer version sent none, so the single zoom comes from the older one. The assertion also
    // protects the access to the last command below, which needs a list that is not empty.
    ASSERT_EQ(zooms(sent), 1u);
    EXPECT_NE(sent.back().find(L"\"W\""), std::wstring::npos);
}
} // namespace
