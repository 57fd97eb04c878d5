// CDC and the GDI object classes: what a paint routine records and draws.
#include "platform/mfc/gdi.h"
#include "platform/mfc/window.h"
#include "platform/mfc/wnd.h"
#include "platform/win/sysinfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A memory DC with a white bitmap of its own.
struct MemCDC
{
    // The order matters: the bitmap is made from the DC, selected into it and painted white, and
    // only then is the call record cleared. A test therefore starts with white pixels and an empty
    // RecordedCalls().
    MemCDC(int w, int h)
    {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
        zwin::ClearDcCalls(dc);
    }
    // Members are destroyed in reverse order, so bmp goes before dc. Selecting the old bitmap back
    // first means bmp is no longer in use by the DC when it is destroyed.
    ~MemCDC() { dc.SelectObject(old); }
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
};

// Reduces the records to their names so that one comparison checks content, order and count
// together.
std::vector<std::string> names(const std::vector<zwin::GdiCall>& calls)
{
    std::vector<std::string> out;
    for (const auto& c : calls)
        out.push_back(c.name);
    return out;
}

// A window that paints itself through CPaintDC.
class PaintedWnd : public CWnd
{
public:
    COLORREF colour = RGB(0, 128, 0);
    int paints = 0;

protected:
    // Answers WM_PAINT itself and returns 0. The CPaintDC is needed even for a trivial fill,
    // because its BeginPaint and EndPaint validate the window; without them WM_PAINT would keep
    // coming.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT)
        {
            ++paints;
            CPaintDC dc(this);
            CRect rc;
            GetClientRect(&rc);
            dc.FillSolidRect(&rc, colour);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Holds the handle loadTestBitmap returned last, so a test can check that CBitmap took over that
// very handle.
HBITMAP g_loaded = nullptr;
// The name is an integer id carried in a pointer, as MAKEINTRESOURCE makes it, so it is compared
// as a number and not read as a string.
HBITMAP loadTestBitmap(LPCWSTR name)
{
    // Id 7 is the only bitmap this fake resource table has.
    if (reinterpret_cast<ULONG_PTR>(name) != 7)
        return nullptr;
    return g_loaded = ::CreateBitmap(3, 2, 1, 32, nullptr);
}
} // namespace

TEST(CDCRecord, PaintRoutineRecordsTheFrameworkCallsOnly)
{
    MemCDC m(100, 40);
    CDC& dc = m.dc;
    CRect rc(0, 0, 100, 40);
    dc.FillSolidRect(&rc, RGB(200, 200, 200));
    CBrush frame(RGB(0, 0, 0));
    dc.FrameRect(&rc, &frame);
    dc.SetTextColor(RGB(0, 0, 255));
    dc.SetBkMode(TRANSPARENT);
    CString caption(L"图层");
    dc.DrawText(caption, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.Draw3dRect(&rc, RGB(255, 255, 255), RGB(128, 128, 128));

    const auto& calls = dc.RecordedCalls();
    // Six calls were made on the DC but four are expected here. SetTextColor and SetBkMode only
    // change state; the text colour shows up as a field of the DrawText entry instead.
    EXPECT_EQ(names(calls),
              (std::vector<std::string>{"FillSolidRect", "FrameRect", "DrawText", "Draw3dRect"}));
    // Stops the test here on a wrong count, because the lines below index entries 0 to 3.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].brush, RGB(200, 200, 200));
    EXPECT_EQ(calls[1].brush, RGB(0, 0, 0));
    EXPECT_EQ(calls[2].text, L"图层");
    EXPECT_EQ(calls[2].textColor, RGB(0, 0, 255));
    EXPECT_EQ(calls[2].flags, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(calls[3].colors, (std::vector<COLORREF>{RGB(255, 255, 255), RGB(128, 128, 128)}));

    // Draw3dRect: top and left in the first colour, bottom and right (with
    // both far corners) in the second.
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
    // In a rectangle 100 wide and 40 high the last column is 99 and the last row 39. The first
    // colour therefore ends at x = 98 along the top and at y = 38 down the left side.
    EXPECT_EQ(dc.GetPixel(98, 0), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(0, 38), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(99, 0), RGB(128, 128, 128));
    EXPECT_EQ(dc.GetPixel(0, 39), RGB(128, 128, 128));
    EXPECT_EQ(dc.GetPixel(99, 39), RGB(128, 128, 128));
    // One pixel in, the first fill shows again: the black FrameRect border was one pixel wide and
    // the 3D edge has covered it.
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(200, 200, 200));
    // FillSolidRect leaves its colour as the background colour, as the framework does.
    EXPECT_EQ(dc.GetBkColor(), RGB(128, 128, 128));
}

TEST(CDCObjects, SelectObjectReturnsThePreviousObject)
{
    // Taken outside the inner block, so the comparison at the end covers everything created in it,
    // including the font deleted while selected.
    int before = zwin::GdiObjectCount();
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CFont* stock = dc.GetCurrentFont();
        ASSERT_NE(stock, nullptr);
        CFont bold;
        bold.CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
        CFont* previous = dc.SelectObject(&bold);
        // Compares handles, not object pointers, so it does not matter whether both calls return
        // the same wrapper for the stock font.
        EXPECT_EQ(previous->m_hObject, stock->m_hObject);
        EXPECT_EQ(dc.GetCurrentFont(), &bold); // the owning object, not a wrapper
        // Besides checking the return value, this takes bold out of the DC. It is declared after
        // dc and so is destroyed before it.
        EXPECT_EQ(dc.SelectObject(previous), &bold);

        CPen pen(PS_SOLID, 3, RGB(9, 8, 7));
        CPen* oldPen = dc.SelectObject(&pen);
        LOGPEN lp{};
        dc.GetCurrentPen()->GetLogPen(&lp);
        EXPECT_EQ(lp.lopnWidth.x, 3);
        CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
        EXPECT_EQ(oldBrush->GetObjectType(), OBJ_BRUSH);
        dc.SelectObject(oldPen);

        // A font destroyed while selected is freed with the DC, not before.
        auto* temp = new CFont;
        temp->CreatePointFont(90, L"宋体");
        dc.SelectObject(temp);
        delete temp;
        EXPECT_GT(dc.GetTextExtent(CString(L"字")).cx, 0);
    }
    EXPECT_EQ(zwin::GdiObjectCount(), before);
}

TEST(CDCObjects, FontsBitmapsAndBrushes)
{
    struct Case
    {
        // In tenths of a point, the unit CreatePointFont takes.
        int pointSize;
        // Negative heights mean character height, not cell height. At 96 pixels per inch, 90
        // tenths give 90 * 96 / 720 = 12, hence -12, and 100 tenths give 13.33, rounded to -13.
        LONG height;
    } cases[] = {{90, -12}, {100, -13}, {300, -40}, {120, -16}};
    for (const auto& c : cases)
    {
        CFont f;
        ASSERT_TRUE(f.CreatePointFont(c.pointSize, L"仿宋_GB2312"));
        LOGFONT lf{};
        f.GetLogFont(&lf);
        EXPECT_EQ(lf.lfHeight, c.height) << c.pointSize;
        EXPECT_STREQ(lf.lfFaceName, L"仿宋_GB2312");
    }

    CBitmap b;
    ASSERT_TRUE(b.CreateBitmap(16, 15, 1, 32, nullptr));
    BITMAP bm{};
    b.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmHeight, 15);
    // The setter returns the previous dimension, which is zero on a new bitmap. This dimension is
    // separate from the 16 by 15 pixel size.
    EXPECT_EQ(b.SetBitmapDimension(160, 150), CSize(0, 0));
    EXPECT_EQ(b.GetBitmapDimension(), CSize(160, 150));

    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(7)); // no resource loader yet
    zmfc::SetBitmapLoader(&loadTestBitmap);
    CBitmap loaded;
    EXPECT_TRUE(loaded.LoadBitmap(7));
    EXPECT_EQ(HBITMAP(loaded), g_loaded);
    EXPECT_FALSE(missing.LoadBitmap(8));
    // The loader is global state. Clearing it restores the condition that the first LoadBitmap
    // check in this test relies on.
    zmfc::SetBitmapLoader(nullptr);

    CBrush face;
    ASSERT_TRUE(face.CreateSysColorBrush(COLOR_3DFACE));
    LOGBRUSH lb{};
    face.GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_3DFACE));
}

TEST(CDCDrawing, DragRectMovesAndErasesItsFrame)
{
    MemCDC m(30, 30);
    CDC& dc = m.dc;
    CSize one(1, 1);
    CRect a(2, 2, 12, 12), b(5, 5, 20, 25);
    // With no last rectangle only the new frame is drawn. Drawing inverts pixels, so passing the
    // same frame again restores what was there.
    dc.DrawDragRect(&a, one, nullptr, one);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(0, 0, 0)); // white inverted
    dc.DrawDragRect(&b, one, &a, one);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 255, 255)); // the old frame is gone
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 0));
    // Right and bottom are exclusive: b ends at (20, 25), so its last frame pixel is (19, 24).
    EXPECT_EQ(dc.GetPixel(19, 24), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 255, 255)); // inside stays
    dc.DrawDragRect(&b, one, nullptr, one);             // drawn once more, it removes itself
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(dc.GetPixel(x, y), RGB(255, 255, 255)) << x << "," << y;
    const auto& calls = dc.RecordedCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].name, "DrawDragRect");
    EXPECT_EQ(calls[1].extra, 1u);
    EXPECT_TRUE(CRect(calls[1].srcRect) == a);
}

TEST(CDCDrawing, DisabledStateTextIsEmbossed)
{
    MemCDC m(80, 30);
    CDC& dc = m.dc;
    CFont f;
    f.CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    CFont* old = dc.SelectObject(&f);
    // Magenta differs from both embossing colours, so a shadow or highlight pixel found below must
    // come from the text.
    dc.FillSolidRect(0, 0, 80, 30, RGB(255, 0, 255));
    zwin::ClearDcCalls(dc);
    // A zero size lets DrawState measure the text itself. The cast on the null brush picks the
    // HBRUSH overload.
    dc.DrawState(CPoint(4, 4), CSize(0, 0), L"&OK", DSS_DISABLED, TRUE, 0, static_cast<HBRUSH>(nullptr));
    ASSERT_EQ(dc.RecordedCalls().size(), 1u);
    EXPECT_EQ(dc.RecordedCalls()[0].name, "DrawState");
    EXPECT_EQ(dc.RecordedCalls()[0].text, L"&OK");
    bool shadow = false, light = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
        {
            COLORREF c = dc.GetPixel(x, y);
            shadow |= c == GetSysColor(COLOR_BTNSHADOW);
            light |= c == GetSysColor(COLOR_BTNHIGHLIGHT);
        }
    EXPECT_TRUE(shadow);
    EXPECT_TRUE(light);
    dc.SelectObject(old);
}

TEST(CDCDrawing, MemoryDcBlitsIntoAWindowAndTheWindowIsCaptured)
{
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, L"Preview", WS_POPUP | WS_VISIBLE, CRect(0, 0, 60, 40), nullptr, 0));
    PaintedWnd child;
    ASSERT_TRUE(child.Create(nullptr, L"", WS_VISIBLE, CRect(10, 5, 30, 25), &top, 100));

    {
        MemCDC m(20, 10);
        m.dc.FillSolidRect(0, 0, 10, 10, RGB(255, 0, 0)); // left red, right white: catches flips
        CClientDC dc(&top);
        // Covers x 35 to 54 and y 20 to 29 of the window, clear of the child, which spans x 10 to
        // 29 and y 5 to 24.
        EXPECT_TRUE(dc.BitBlt(35, 20, 20, 10, &m.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(dc.GetWindow(), &top);
    }
    child.Invalidate();
    child.UpdateWindow();
    EXPECT_EQ(child.paints, 1);
    ASSERT_FALSE(zwin::WindowCalls(child.m_hWnd).empty());
    EXPECT_EQ(zwin::WindowCalls(child.m_hWnd).back().name, "FillSolidRect");

    HBITMAP shot = zmfc::CaptureWindow(&top);
    ASSERT_NE(shot, nullptr);
    CDC reader;
    reader.CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(reader, shot);
    // Window pixel (36, 21) is source pixel (1, 1), in the red half; (50, 21) is source (15, 1),
    // in the white half.
    EXPECT_EQ(reader.GetPixel(36, 21), RGB(255, 0, 0));
    EXPECT_EQ(reader.GetPixel(50, 21), RGB(255, 255, 255));
    EXPECT_EQ(reader.GetPixel(15, 10), RGB(0, 128, 0)); // the child, at its place
    EXPECT_EQ(reader.GetPixel(5, 5), GetSysColor(COLOR_3DFACE));
    ::SelectObject(reader, old);
    ::DeleteObject(shot);

    char dir[] = "/tmp/zmfc-dc-XXXXXX";
    // mkdtemp writes the generated name over the X characters, which is why dir is an array and
    // not a pointer to a literal.
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/preview.png";
    ASSERT_TRUE(zmfc::SaveWindowPng(&top, path));
    std::ifstream in(path, std::ios::binary);
    char sig[4] = {};
    in.read(sig, 4);
    // The first byte of a PNG signature is not a letter; the next three spell the name.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    // The file has to go first, because rmdir removes only an empty directory.
    std::remove(path.c_str());
    rmdir(dir);
    child.DestroyWindow();
    top.DestroyWindow();
}
