// The drawing view: pixels and world points, zooms, the view window, the
// progress meter and the host's colours.
#include "session_fixture.h"

#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/host/view.h"
#include "platform/win/gdi.h"

#include <cmath>

namespace
{
// Appends the entity to the working database's model space and closes it, then the block. The
// database owns the entity afterwards, so callers pass a new object and don't delete it. The
// checks are EXPECT because ASSERT can't be used in a function that returns a value.
AcDbObjectId addToModel(AcDbEntity* ent)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(ms->appendAcDbEntity(id, ent), Acad::eOk);
    ent->close();
    ms->close();
    return id;
}
} // namespace

using ViewTest = SessionTest;

TEST_F(ViewTest, WorldAndPixelsMeetAtTheViewCentreAndRoundTrip)
{
    // A reference, so the writes below change the document's live view, which the coordinate calls
    // then use.
    zhost::ViewState& v = doc()->state().view;
    v.center = AcGePoint3d(100, 50, 0);
    v.height = 80; // 0.1 units a pixel on 800 pixels
    for (double twist : {0.0, 0.5})
    {
        // The twist turns the view about its centre, so the centre has to land on pixel (640, 400)
        // at either angle.
        v.twist = twist;
        SCOPED_TRACE(twist);
        ads_point c = {100, 50, 0};
        POINT px{};
        ASSERT_TRUE(acedCoordFromWorldToPixel(-1, c, px));
        EXPECT_EQ(px.x, 640);
        EXPECT_EQ(px.y, 400);
        ads_point q = {103, 52, 0};
        ASSERT_TRUE(acedCoordFromWorldToPixel(2, q, px));
        // Pixels are whole numbers, so the way back may be off by a part of a pixel; the tolerance
        // of 0.1 is one pixel at this scale.
        ads_point back;
        ASSERT_TRUE(acedCoordFromPixelToWorld(2, px, back));
        EXPECT_NEAR(back[X], 103, 0.1);
        EXPECT_NEAR(back[Y], 52, 0.1);
    }
    // Without twist the pixels can be worked out by hand: 3 units right is 30 pixels, 640 + 30 =
    // 670, and 2 units up is 20 pixels, 400 - 20 = 380.
    v.twist = 0;
    ads_point q = {103, 52, 0};
    POINT px{};
    ASSERT_TRUE(acedCoordFromWorldToPixel(-1, q, px));
    EXPECT_EQ(px.x, 670); // x to the right
    EXPECT_EQ(px.y, 380); // y down
    EXPECT_FALSE(acedCoordFromWorldToPixel(7, q, px)) << "not the current viewport";
    // Three pixels at 0.1 units each.
    EXPECT_DOUBLE_EQ(zhost::pickboxSize(doc()), 0.3);
}

TEST_F(ViewTest, ZoomsSetTheViewAndPreviousGoesBack)
{
    addToModel(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 100, 0)));
    // A copy, not a reference, so it keeps the first height through the zooms for the comparison
    // near the end.
    const zhost::ViewState before = doc()->state().view;
    ASSERT_TRUE(zhost::zoomExtents(doc()));
    const zhost::ViewState& v = doc()->state().view;
    // The centre is the middle of the line's extents. 1020 units across 1280 pixels make a height
    // of 637.5, far more than the line's own 100.
    EXPECT_NEAR(v.center.x, 500, 1e-9);
    EXPECT_NEAR(v.center.y, 50, 1e-9);
    // The width decides: 1000 wide on a 1280 x 800 screen, with the margin.
    EXPECT_NEAR(v.height, 1020.0 * 800 / 1280, 1e-6);
    resbuf rb{};
    ASSERT_EQ(acedGetVar(L"VIEWSIZE", &rb), RTNORM);
    EXPECT_DOUBLE_EQ(rb.resval.rreal, v.height);

    // Here the height decides: 40 units high shows 64 units across, and the window is only 10
    // wide. No margin is added.
    ASSERT_TRUE(zhost::zoomWindow(doc(), AcGePoint3d(10, 10, 0), AcGePoint3d(20, 50, 0)));
    EXPECT_NEAR(doc()->state().view.height, 40, 1e-9);
    // A window without size is refused and must not be stored as a view: after the two real zooms
    // exactly two steps back succeed and the third fails.
    EXPECT_FALSE(zhost::zoomWindow(doc(), AcGePoint3d(5, 5, 0), AcGePoint3d(5, 5, 0)));
    ASSERT_TRUE(zhost::zoomPrevious(doc()));
    EXPECT_NEAR(doc()->state().view.height, v.height, 1e-9);
    ASSERT_TRUE(zhost::zoomPrevious(doc()));
    EXPECT_NEAR(doc()->state().view.height, before.height, 1e-9);
    EXPECT_FALSE(zhost::zoomPrevious(doc()));
}

TEST_F(ViewTest, TheViewWindowShowsTheDrawing)
{
    AcDrawingView* view = acedGetAcadDwgView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetSafeHwnd(), nullptr);
    RECT r{};
    view->GetClientRect(&r);
    EXPECT_EQ(r.right, 1280);
    EXPECT_EQ(r.bottom, 800);

    // A red square at the view's centre.
    const zhost::ViewState& v = doc()->state().view;
    AcGePoint3d c = v.center;
    // AcDbSolid takes its corners in zigzag order, lower pair then upper pair, both left to right.
    // Going round the edge instead would give a bow tie.
    auto* s = new AcDbSolid(c + AcGeVector3d(-10, -10, 0), c + AcGeVector3d(10, -10, 0),
                            c + AcGeVector3d(-10, 10, 0), c + AcGeVector3d(10, 10, 0));
    s->setColorIndex(1);
    addToModel(s);
    HDC dc = view->GetDC();
    ASSERT_NE(dc, nullptr);
    COLORREF mid = GetPixel(dc, 640, 400);
    EXPECT_EQ(GetRValue(mid), 255);
    EXPECT_EQ(GetGValue(mid), 0);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0)) << "the dark background";
    view->ReleaseDC(dc);

    // After a change, a display update shows it.
    AcDbSolid* open = nullptr;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* ms = AcDbBlockTableRecord::cast(zhost::peekObject(db->modelSpaceId()));
    // The solid was appended last, so its id is at the back of the model space list.
    ASSERT_EQ(acdbOpenObject(open, ms->zhostEntityIds().back(), AcDb::kForWrite), Acad::eOk);
    open->setColorIndex(3);
    // Closed before the update, so that the redraw finds the finished change.
    open->close();
    acedUpdateDisplay();
    dc = view->GetDC();
    // The middle pixel had no green while the square was red, so 255 here shows that the new
    // colour was drawn.
    EXPECT_EQ(GetGValue(GetPixel(dc, 640, 400)), 255);
    view->ReleaseDC(dc);
    EXPECT_EQ(zhost::displayUpdates(), 1);
    EXPECT_FALSE(records(L"display").empty());
}

TEST_F(ViewTest, ProgressMeterIsRecordedAndStaysInItsRange)
{
    EXPECT_EQ(acedSetStatusBarProgressMeterPos(3), -1) << "no meter yet";
    ASSERT_EQ(acedSetStatusBarProgressMeter(L"过滤中...", 0, 10), 0);
    // The second 4 changes nothing and leaves no record; 25 is cut to the upper limit 10. Hence
    // just "4" and "10" between start and end below.
    acedSetStatusBarProgressMeterPos(4);
    acedSetStatusBarProgressMeterPos(4);
    acedSetStatusBarProgressMeterPos(25);
    EXPECT_EQ(zhost::progressMeter().pos, 10);
    acedRestoreStatusBar();
    EXPECT_FALSE(zhost::progressMeter().active);
    EXPECT_EQ(records(L"progress"),
              (std::vector<std::wstring>{L"start 过滤中... 0 10", L"4", L"10", L"end"}));
    // A range whose lower limit lies above the upper one is refused.
    EXPECT_EQ(acedSetStatusBarProgressMeter(L"x", 5, 1), -1);
}

TEST_F(ViewTest, HostColours)
{
    AcColorSettings cs;
    // Filled with a colour other than black first, so the 0 below proves that the call wrote the
    // field.
    cs.dwGfxModelBkColor = 0x123456;
    ASSERT_TRUE(acedGetCurrentColors(&cs));
    EXPECT_EQ(cs.dwGfxModelBkColor, 0u) << "the dark model background";
    EXPECT_EQ(acedGetRGB(1), RGB(255, 0, 0));
    EXPECT_EQ(acedGetRGB(5), RGB(0, 0, 255));
    EXPECT_EQ(acedGetRGB(7), RGB(255, 255, 255));
    EXPECT_FALSE(acedGetCurrentColors(nullptr));
}

TEST_F(ViewTest, RenderScriptStepWritesThePicture)
{
    addToModel(new AcDbCircle(doc()->state().view.center, AcGeVector3d(0, 0, 1), 50));
    std::string png = root + "/view.png";
    std::wstring error;
    ASSERT_TRUE(session().runScript(L"render " + std::wstring(png.begin(), png.end()) + L"\n", L"t", &error))
        << std::string(error.begin(), error.end());
    // Reading the file back proves it is a real picture, and its size has to match the 1280 x 800
    // view.
    HBITMAP bmp = zwin::LoadPng(png);
    ASSERT_NE(bmp, nullptr);
    int stride = 0, w = 0, h = 0;
    zwin::BitmapPixels(bmp, &stride, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 800);
    // The loaded bitmap is the test's own to free.
    DeleteObject(bmp);
    EXPECT_EQ(records(L"render").size(), 1u);
}
