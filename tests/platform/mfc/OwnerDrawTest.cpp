// Owner-drawn buttons: painted through the parent's WM_DRAWITEM, reflected to
// the button's DrawItem, with the state a person would see.
#include "MfcFixture.h"

#include "platform/mfc/driver.h"
#include "platform/mfc/gdi.h"
#include "platform/win/sysinfo.h"

#include <cstdlib>
#include <unistd.h>

using namespace zmfc;

namespace
{
// Checks that painting an owner-drawn control sends WM_DRAWITEM to its parent, which either draws
// by itself or reflects the message to the control's DrawItem. The control classes note the
// structure they receive and fill the item with one flat colour. The tests then compare those
// notes with the colours that pixel reads from a picture of the panel. A control is invalidated
// first and painted by UpdateWindow or the pump, and mouse input also causes drawing.
constexpr COLORREF kUp = RGB(0, 160, 0);
constexpr COLORREF kDown = RGB(200, 0, 0);

// Paints a swatch: green when up, red while pressed.
class CSwatchButton : public CButton
{
public:
    // Holds copies of the fields to compare, because the structure behind the pointer serves only
    // for the length of the DrawItem call.
    struct Seen
    {
        UINT action, state, ctlType, ctlId;
        HWND item;
        CRect rc;
    };
    std::vector<Seen> seen;
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        seen.push_back(
            {dis->itemAction, dis->itemState, dis->CtlType, dis->CtlID, dis->hwndItem, dis->rcItem});
        // FromHandle wraps a device context that belongs to the caller, so nothing is released
        // here.
        CDC* dc = CDC::FromHandle(dis->hDC);
        // Tests the one bit, since the state can carry others at the same time, such as ODS_FOCUS.
        dc->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? kDown : kUp);
    }
};

// A parent that may take the drawing itself.
class CPanel : public CWnd
{
public:
    bool handle = false;
    int handled = 0;
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis)
    {
        if (!handle)
        {
            CWnd::OnDrawItem(nIDCtl, dis); // the base reflects to the button
            return;
        }
        // This path does not call the base, so there is no reflection and the button's DrawItem is
        // not run.
        ++handled;
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 0, 255));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPanel, CWnd)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

class OwnerDrawTest : public MfcTest
{
protected:
    void SetUp() override
    {
        // The reset comes before the windows are made, and the panel before the button, which
        // needs it as its parent.
        MfcTest::SetUp();
        ASSERT_TRUE(
            panel.CreateEx(0, L"Panel", L"panel", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 80), nullptr, 0));
        ASSERT_TRUE(
            button.Create(L"色", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 20, 50, 40), &panel, 1001));
    }
    // Coordinates are the panel's: the capture shows child controls at their place in it.
    COLORREF pixel(int x, int y)
    {
        HBITMAP shot = CaptureWindow(&panel);
        // A fatal ASSERT_NE cannot be used here, because it returns without a value.
        EXPECT_NE(shot, nullptr);
        CDC reader;
        reader.CreateCompatibleDC(nullptr);
        // GetPixel reads from a device context, so the bitmap is selected into a memory one. The
        // old bitmap goes back before the delete, because GDI does not delete a bitmap that is
        // still selected.
        HGDIOBJ old = ::SelectObject(reader, shot);
        COLORREF c = reader.GetPixel(x, y);
        ::SelectObject(reader, old);
        ::DeleteObject(shot);
        return c;
    }
    // Declared before the button, so it is destroyed after it.
    CPanel panel;
    CSwatchButton button;
};
} // namespace

TEST_F(OwnerDrawTest, PaintingReachesDrawItemOnTheButtonsOwnFramebuffer)
{
    button.Invalidate();
    button.UpdateWindow();
    ASSERT_FALSE(button.seen.empty());
    // Refers into the vector, where a later DrawItem may move the elements, so s is not used after
    // the next paint.
    const auto& s = button.seen.back();
    EXPECT_EQ(s.action, ODA_DRAWENTIRE);
    EXPECT_EQ(s.ctlType, ODT_BUTTON);
    EXPECT_EQ(s.ctlId, 1001u);
    EXPECT_EQ(s.item, button.m_hWnd);
    // The rectangle is in the button's own coordinates: 50 - 10 = 40 wide and 40 - 20 = 20 high.
    EXPECT_EQ(s.rc, CRect(0, 0, 40, 20));
    EXPECT_EQ(s.state & (ODS_SELECTED | ODS_DISABLED), 0u);
    ASSERT_FALSE(zwin::WindowCalls(button.m_hWnd).empty());
    EXPECT_EQ(zwin::WindowCalls(button.m_hWnd).back().name, "FillSolidRect");
    EXPECT_EQ(pixel(12, 22), kUp);                       // the button, at its place in the panel
    // Right and bottom edges are exclusive, so 49,39 is the last pixel inside and 50,40 the first
    // one outside.
    EXPECT_EQ(pixel(49, 39), kUp);                       // its far corner
    EXPECT_EQ(pixel(50, 40), GetSysColor(COLOR_3DFACE)); // and not beyond

    button.EnableWindow(FALSE);
    button.Invalidate();
    button.UpdateWindow();
    EXPECT_NE(button.seen.back().state & ODS_DISABLED, 0u);
}

TEST_F(OwnerDrawTest, AScriptedClickShowsThePressedStateWhileDown)
{
    button.Invalidate();
    button.UpdateWindow();
    // Emptied so that front is the first drawing caused by the press.
    button.seen.clear();
    DialogDriver driver(panel.m_hWnd);
    ASSERT_TRUE(driver.mouse(1001, WM_LBUTTONDOWN, CPoint(5, 5), MK_LBUTTON));
    ASSERT_FALSE(button.seen.empty());
    // Drawn at the press, saying what changed: pressed, and the focus it took.
    EXPECT_EQ(button.seen.front().action, ODA_SELECT | ODA_FOCUS);
    EXPECT_EQ(button.seen.front().state & (ODS_SELECTED | ODS_FOCUS), ODS_SELECTED | ODS_FOCUS);
    EXPECT_NE(button.seen.back().state & ODS_SELECTED, 0u);
    EXPECT_EQ(pixel(30, 30), kDown);
    // mkdtemp writes the chosen name over the X letters, so this must be a writable array and not
    // a pointer to a literal.
    char dir[] = "/tmp/zmfc-od-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    EXPECT_TRUE(SaveWindowPng(&panel, std::string(dir) + "/pressed.png"));

    // The old size is the index of the first drawing made by the release.
    size_t before = button.seen.size();
    ASSERT_TRUE(driver.mouse(1001, WM_LBUTTONUP, CPoint(5, 5)));
    ASSERT_GT(button.seen.size(), before);
    EXPECT_EQ(button.seen[before].action, ODA_SELECT); // released, focus kept
    EXPECT_EQ(button.seen[before].state & (ODS_SELECTED | ODS_FOCUS), ODS_FOCUS);
    EXPECT_EQ(button.seen.back().state & ODS_SELECTED, 0u);
    EXPECT_EQ(pixel(30, 30), kUp);
}

TEST_F(OwnerDrawTest, AParentHandlerComesBeforeTheButton)
{
    panel.handle = true;
    button.Invalidate();
    button.UpdateWindow();
    // One paint gives one call to the panel, and the blue pixel below shows that its drawing is
    // what reached the screen.
    EXPECT_EQ(panel.handled, 1);
    EXPECT_TRUE(button.seen.empty());
    EXPECT_EQ(pixel(30, 30), RGB(0, 0, 255));
}

namespace
{
class CSwatchStatic : public CStatic
{
public:
    // Whole structures are copied, but only their plain values are read later; the device context
    // in them was for the call itself.
    std::vector<DRAWITEMSTRUCT> seen;
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        seen.push_back(*dis);
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(255, 200, 0));
    }
};
} // namespace

TEST_F(OwnerDrawTest, AnOwnerDrawnStaticIsDrawnThroughReflectionAtThePump)
{
    CSwatchStatic swatch;
    ASSERT_TRUE(
        swatch.Create(L"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, CRect(60, 10, 100, 30), &panel, 1002));
    swatch.Invalidate();
    // There is no UpdateWindow here, so the invalid control is painted when messages are pumped.
    pumpModeless();
    ASSERT_FALSE(swatch.seen.empty());
    EXPECT_EQ(swatch.seen.back().CtlType, ODT_STATIC);
    EXPECT_EQ(swatch.seen.back().CtlID, 1002u);
    EXPECT_EQ(swatch.seen.back().itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(CRect(swatch.seen.back().rcItem), CRect(0, 0, 40, 20));
    EXPECT_EQ(pixel(61, 11), RGB(255, 200, 0));
    // The control spans 60 to 100 across the panel, so x = 61 is inside it and x = 101 shows the
    // panel's background.
    EXPECT_EQ(pixel(101, 11), GetSysColor(COLOR_3DFACE));
}
