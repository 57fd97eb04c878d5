// In a bridged session the host's drawing view is a window of the dialog
// layer: module code wraps its handle as the real host's plug-ins do, and
// the view still shows the drawing as before.
#include "platform/bridge/bridge.h"
#include "platform/host/entities.h"
#include "platform/host/render.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/host/view.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/window.h"
#include "platform/win/gdi.h"
#include "tests/platform/host/session_fixture.h"

#include <vector>

namespace
{
// The tests look at one window from two sides, as the host's drawing view and as the dialog
// layer's CWnd for the same handle. They draw a square at the view's centre, then compare the
// window's framebuffer with a picture rendered separately, or read the centre pixel alone. The
// same comparison runs again after the windows have been destroyed, to show that the remade view
// is complete. The bridge goes in before the session is set up.
AcDbObjectId addToModel(AcDbEntity* ent)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* ms = nullptr;
    EXPECT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(ms->appendAcDbEntity(id, ent), Acad::eOk);
    // The entity is still open after it is appended; unless closed, a later test couldn't open it
    // for writing.
    ent->close();
    ms->close();
    return id;
}

CWnd* viewWnd()
{
    // The handle is asked for on each call, because a reset of the windows gives the view a new
    // one and an earlier CWnd would be stale.
    return CWnd::FromHandle(acedGetAcadDwgView()->GetSafeHwnd());
}

class DrawingViewWindowTest : public SessionTest
{
protected:
    void SetUp() override
    {
        zbridge::install();
        SessionTest::SetUp();
    }

    // A red square at the view's centre.
    void addRedSquare()
    {
        AcGePoint3d c = doc()->state().view.center;
        // A solid takes its corners in zigzag order: lower left, lower right, upper left, upper
        // right. Going round the square instead would give a bow tie.
        auto* s = new AcDbSolid(c + AcGeVector3d(-10, -10, 0), c + AcGeVector3d(10, -10, 0),
                                c + AcGeVector3d(-10, 10, 0), c + AcGeVector3d(10, 10, 0));
        s->setColorIndex(1);
        addToModel(s);
    }

    // The view window's pixels equal what the renderer draws for the view.
    void expectTheWindowShowsTheRendering()
    {
        AcDrawingView* view = acedGetAcadDwgView();
        HDC dc = view->GetDC();
        ASSERT_NE(dc, nullptr);
        HBITMAP fb = zwin::WindowFramebuffer(view->GetSafeHwnd());
        ASSERT_NE(fb, nullptr);
        int stride = 0, w = 0, h = 0;
        BYTE* px = zwin::BitmapPixels(fb, &stride, &w, &h);
        ASSERT_NE(px, nullptr);
        const zhost::ViewState& v = doc()->state().view;
        // The sizes must agree first, since the loop below uses one width, height and stride for
        // both buffers.
        ASSERT_EQ(w, v.screenWidth);
        ASSERT_EQ(h, v.screenHeight);
        std::vector<unsigned char> expect(static_cast<size_t>(stride) * h);
        ASSERT_TRUE(zhost::renderViewInto(doc(), expect.data(), w, h, stride));
        // The window shows the UCS icon over the drawing when bit 1 of UCSICON is set, so the
        // expected picture needs it too.
        resbuf icon{};
        if (acedGetVar(L"UCSICON", &icon) == RTNORM && (icon.resval.rint & 1))
            zhost::drawUcsIcon(expect.data(), w, h, stride);
        size_t differ = 0;
        // Four bytes a pixel are compared and any padding at the end of a row is skipped. Counting
        // the differences gives one failure with a total instead of one for each byte.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * 4; ++x)
                differ += px[y * stride + x] != expect[y * stride + x];
        EXPECT_EQ(differ, 0u);
        // The drawing's centre lands on the window's centre, in red.
        ads_point c = {v.center.x, v.center.y, v.center.z};
        POINT p{};
        ASSERT_TRUE(acedCoordFromWorldToPixel(-1, c, p));
        // For the default 1280 by 800 view this is 640, 400, the pixel the tests below read
        // directly.
        EXPECT_EQ(p.x, w / 2);
        EXPECT_EQ(p.y, h / 2);
        EXPECT_EQ(GetPixel(dc, p.x, p.y), RGB(255, 0, 0));
        view->ReleaseDC(dc);
    }
};
} // namespace

TEST_F(DrawingViewWindowTest, TheViewIsAFrameworkChildOfTheMainFrameOfTheViewsSize)
{
    CWnd* view = viewWnd();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(::IsWindow(view->GetSafeHwnd()));
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_EQ(view->GetParent(), acedGetAcadFrame());
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 1280, 800));
    // The handle stays the same window while it lives.
    EXPECT_EQ(viewWnd(), view);
    EXPECT_EQ(zhost::drawingViewWindow(), view->GetSafeHwnd());

    // A drawing whose view has another SCREENSIZE: the window follows.
    doc()->state().view.screenWidth = 640;
    doc()->state().view.screenHeight = 480;
    // The view is fetched again after the change of size, before its client area is measured.
    view = viewWnd();
    ASSERT_NE(view, nullptr);
    view->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 640, 480));
    RECT hostRect{};
    acedGetAcadDwgView()->GetClientRect(&hostRect);
    EXPECT_EQ(CRect(hostRect), client);
}

TEST_F(DrawingViewWindowTest, TheWindowShowsTheSamePictureAsTheRenderer)
{
    addRedSquare();
    expectTheWindowShowsTheRendering();

    // A change, then a display update: still the renderer's picture.
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* ms = AcDbBlockTableRecord::cast(zhost::peekObject(db->modelSpaceId()));
    AcDbSolid* open = nullptr;
    // The square is the newest entity of model space, hence the last id. It has to be closed again
    // before the display update.
    ASSERT_EQ(acdbOpenObject(open, ms->zhostEntityIds().back(), AcDb::kForWrite), Acad::eOk);
    open->setColorIndex(3);
    open->close();
    acedUpdateDisplay();
    HDC dc = acedGetAcadDwgView()->GetDC();
    // Colour index 3 is pure green, so an exact match shows that the old red has been replaced.
    EXPECT_EQ(GetPixel(dc, 640, 400), RGB(0, 255, 0));
    acedGetAcadDwgView()->ReleaseDC(dc);

    // The framework's own painting of the window leaves the drawing alone.
    CWnd* view = viewWnd();
    ASSERT_NE(view, nullptr);
    // Pumping the messages lets the pending paint run at once. If the framework erased or filled
    // the window, the centre pixel would lose its green.
    view->Invalidate();
    zmfc::pumpMessages();
    dc = acedGetAcadDwgView()->GetDC();
    EXPECT_EQ(GetPixel(dc, 640, 400), RGB(0, 255, 0));
    acedGetAcadDwgView()->ReleaseDC(dc);
}

TEST_F(DrawingViewWindowTest, AfterTheFrameworksWindowsAreGoneTheViewIsMadeAgainAndRedrawn)
{
    addRedSquare();
    // The device context is taken once before the reset, so the old window has been in use when it
    // is destroyed.
    HDC dc = acedGetAcadDwgView()->GetDC();
    acedGetAcadDwgView()->ReleaseDC(dc);
    HWND before = acedGetAcadDwgView()->GetSafeHwnd();

    zmfc::resetWindows();
    EXPECT_FALSE(::IsWindow(before));
    CWnd* view = viewWnd();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->GetSafeHwnd(), before);
    EXPECT_EQ(view->GetParent(), acedGetAcadFrame());
    expectTheWindowShowsTheRendering();
    // The old handle serves only as a value here: its window is gone, and its framebuffer must be
    // gone too.
    EXPECT_EQ(zwin::WindowFramebuffer(before), nullptr) << "the old window's pixels are let go";
}

TEST_F(DrawingViewWindowTest, AWindowPutBehindTheViewIsKeptUntilGivenBack)
{
    HWND bridged = acedGetAcadDwgView()->GetSafeHwnd();
    CWnd other;
    ASSERT_TRUE(
        other.CreateEx(0, nullptr, L"other view", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 800, nullptr, nullptr));
    acedGetAcadDwgView()->m_hWnd = other.GetSafeHwnd();
    // FromHandle gives back the very CWnd that made the window, so the pointers can be compared.
    EXPECT_EQ(viewWnd(), &other);
    // The view's own handle goes back before the other window is destroyed, so the view never
    // holds a dead handle.
    acedGetAcadDwgView()->m_hWnd = bridged;
    other.DestroyWindow();
    EXPECT_EQ(acedGetAcadDwgView()->GetSafeHwnd(), bridged);
}

TEST_F(DrawingViewWindowTest, FocusAndRefreshesAreRecordedAsBefore)
{
    AcDrawingView* view = acedGetAcadDwgView();
    EXPECT_EQ(view->SetFocus(), view->GetSafeHwnd());
    std::vector<std::wstring> focus = records(L"focus");
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0], L"drawing view");
    // Only the increase is checked, because setting up the session may already have counted
    // updates.
    int updates = zhost::displayUpdates();
    acedUpdateDisplay();
    EXPECT_EQ(zhost::displayUpdates(), updates + 1);
}
