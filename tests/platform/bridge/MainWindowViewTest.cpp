// The main window's client area shows the drawing view where the view lies,
// as the screen would: what a screen grab of the main window reads. The
// view draws the UCS icon while UCSICON is on, and messages over the view
// carry their screen point.
#include "platform/bridge/bridge.h"
#include "platform/host/drag.h"
#include "platform/host/entities.h"
#include "platform/host/render.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/host/view.h"
#include "platform/mfc/gdi.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/winmsg.h"
#include "platform/mfc/wnd.h"
#include "platform/win/gdi.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/platform/host/view_blocks.h"

#include <vector>

namespace
{
class MainWindowViewTest : public SessionTest
{
protected:
    void SetUp() override
    {
        zbridge::install();
        SessionTest::SetUp();
    }
    void block(int x0, int y0, int x1, int y1, int color) { AddViewBlock(doc(), x0, y0, x1, y1, color); }
    static void setUcsIcon(short v)
    {
        resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = v;
        acedSetVar(L"UCSICON", &rb);
    }
    static COLORREF framePixel(int x, int y)
    {
        CClientDC dc(acedGetAcadFrame());
        return ::GetPixel(dc.GetSafeHdc(), x, y);
    }
    static COLORREF viewPixel(int x, int y)
    {
        AcDrawingView* view = acedGetAcadDwgView();
        HDC dc = view->GetDC();
        COLORREF c = ::GetPixel(dc, x, y);
        view->ReleaseDC(dc);
        return c;
    }
    // Where the view's client origin lies in the main window's client area.
    static CPoint viewOrigin()
    {
        CPoint p(0, 0);
        ::ClientToScreen(acedGetAcadDwgView()->GetSafeHwnd(), &p);
        acedGetAcadFrame()->ScreenToClient(&p);
        return p;
    }
};

TEST_F(MainWindowViewTest, TheMainWindowShowsTheViewsPixelsWhereTheViewLies)
{
    setUcsIcon(0);
    block(100, 100, 300, 200, 1);
    block(900, 600, 1000, 700, 5);
    const CPoint o = viewOrigin();
    // The main window's pixels, made before the view has drawn.
    EXPECT_EQ(framePixel(o.x + 200, o.y + 150), RGB(255, 0, 0));
    EXPECT_EQ(framePixel(o.x + 950, o.y + 650), RGB(0, 0, 255));
    EXPECT_EQ(framePixel(o.x + 950, o.y + 150), RGB(0, 0, 0));
    std::vector<unsigned char> expect(1280 * 800 * 4);
    ASSERT_TRUE(zhost::renderViewInto(doc(), expect.data(), 1280, 800, 1280 * 4));
    CClientDC dc(acedGetAcadFrame());
    int differ = 0;
    for (int y = 0; y < 800; y += 7)
        for (int x = 0; x < 1280; x += 7)
        {
            const unsigned char* p = &expect[(static_cast<size_t>(y) * 1280 + x) * 4];
            differ += ::GetPixel(dc.GetSafeHdc(), o.x + x, o.y + y) != RGB(p[2], p[1], p[0]);
        }
    EXPECT_EQ(differ, 0);

    // A change the display update draws reaches the main window too.
    block(100, 100, 300, 200, 3);
    EXPECT_EQ(framePixel(o.x + 200, o.y + 150), RGB(255, 0, 0)) << "not before the update";
    acedUpdateDisplay();
    EXPECT_EQ(framePixel(o.x + 200, o.y + 150), RGB(0, 255, 0));
}

TEST_F(MainWindowViewTest, TheViewDrawsTheUcsIconWhileItIsOn)
{
    std::vector<unsigned char> icon(200 * 100 * 4, 0);
    zhost::drawUcsIcon(icon.data(), 200, 100, 200 * 4);
    // The arms meet 20 pixels in from the lower left.
    auto iconAt = [&](int x, int y) { return icon[(static_cast<size_t>(y) * 200 + x) * 4 + 1] > 128; };
    EXPECT_TRUE(iconAt(45, 80)) << "the X arm";
    EXPECT_TRUE(iconAt(20, 55)) << "the Y arm";
    EXPECT_FALSE(iconAt(45, 55));
    EXPECT_FALSE(iconAt(150, 20));

    const int y = 800 - 20;
    EXPECT_EQ(viewPixel(45, y), RGB(255, 255, 255)) << "UCSICON is on at first";
    EXPECT_EQ(framePixel(viewOrigin().x + 45, viewOrigin().y + y), RGB(255, 255, 255));
    setUcsIcon(2);
    acedUpdateDisplay();
    EXPECT_EQ(viewPixel(45, y), RGB(0, 0, 0));
    EXPECT_EQ(framePixel(viewOrigin().x + 45, viewOrigin().y + y), RGB(0, 0, 0));
    setUcsIcon(1);
    acedUpdateDisplay();
    EXPECT_EQ(viewPixel(45, y), RGB(255, 255, 255));
}

bool g_recorded = false;
MSG g_last{};
bool keepLast(MSG* msg)
{
    g_recorded = true;
    g_last = *msg;
    return false;
}

TEST_F(MainWindowViewTest, MessagesOverTheViewCarryTheirScreenPoint)
{
    ASSERT_TRUE(acedRegisterFilterWinMsg(keepLast));
    std::wstring error;
    ASSERT_TRUE(zhost::sendWinMessage(L"WM_MOUSEMOVE 100,200", error));
    ASSERT_TRUE(g_recorded);
    CPoint screen(100, 200);
    ::ClientToScreen(acedGetAcadDwgView()->GetSafeHwnd(), &screen);
    EXPECT_EQ(CPoint(g_last.pt), screen);
    EXPECT_NE(CPoint(g_last.pt), CPoint(100, 200)) << "the main window's frame lies around its client area";
    EXPECT_EQ(GET_X_LPARAM(g_last.lParam), 100) << "lParam stays in the view's pixels";
    CPoint client(g_last.pt);
    acedGetAcadFrame()->ScreenToClient(&client);
    EXPECT_EQ(client, viewOrigin() + CPoint(100, 200));
    EXPECT_TRUE(acedRemoveFilterWinMsg(keepLast));
}
} // namespace
