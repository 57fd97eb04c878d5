// Device contexts: what they record and what they draw.
#include "platform/win/gdi.h"
#include "platform/win/rect.h"
#include "platform/win/sysinfo.h"

#include "tests/support/UserFileFaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A memory DC over a fresh bitmap of one colour; cleans up after itself.
class MemDc
{
public:
    // The bitmap has to be selected before the fill, or the fill would not land in it. The record
    // is cleared last, so a test that counts calls starts from zero and does not see this
    // FillRect.
    MemDc(int w, int h, COLORREF fill = RGB(255, 255, 255))
    {
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateCompatibleBitmap(dc, w, h);
        old = SelectObject(dc, bmp);
        HBRUSH b = CreateSolidBrush(fill);
        RECT r{0, 0, w, h};
        FillRect(dc, &r, b);
        DeleteObject(b);
        zwin::ClearDcCalls(dc);
    }
    ~MemDc()
    {
        // The bitmap goes out of the DC first, because deleting a selected object is put off until
        // the DC lets go of it.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    // Lets a MemDc stand wherever a GDI function takes an HDC. Where no conversion to HDC would be
    // applied, as in a braced list of handles, the tests name the dc member instead.
    operator HDC() const { return dc; }
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};

// The bounding box of the pixels that differ from `bg` (empty when none).
RECT inkBox(HDC dc, int w, int h, COLORREF bg)
{
    // Starts inside out, so the first differing pixel sets all four sides. Without one, left stays
    // at w and right at 0, which IsRectEmpty reports as empty. Right and bottom are one past the
    // last pixel, as in other RECTs.
    RECT box{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (GetPixel(dc, x, y) != bg)
            {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

// A negative height asks for the em height and a positive one for the cell height, so -12 and 12
// give fonts of different size.
HFONT makeFont(int height, const wchar_t* face = L"Arial", int weight = FW_NORMAL)
{
    return CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

SIZE extentOf(HFONT font, const std::wstring& text)
{
    // Measuring needs no drawing room, so one pixel is enough. The font is taken out again before
    // returning, which leaves the caller free to delete it at once.
    MemDc dc(1, 1);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE s{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
    SelectObject(dc, old);
    return s;
}
} // namespace

// ---- The record ---------------------------------------------------------------------

TEST(GdiRecord, PaintRoutineIsRecordedWithResolvedColours)
{
    MemDc dc(120, 40);
    HBRUSH face = CreateSolidBrush(RGB(10, 20, 30));
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT all{0, 0, 120, 40};
    FillRect(dc, &all, face);
    FrameRect(dc, &all, black);
    // Setting the text colour or background mode adds no entry of its own. Both values show up in
    // the DrawText entry that follows, which is why four calls are expected and not six.
    SetTextColor(dc, RGB(255, 255, 0));
    SetBkMode(dc, TRANSPARENT);
    RECT text{5, 5, 115, 35};
    DrawTextW(dc, L"确定", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT edge{2, 2, 118, 38};
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);

    const auto& calls = zwin::DcCalls(dc);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "FillRect");
    EXPECT_EQ(calls[0].brush, RGB(10, 20, 30));
    EXPECT_TRUE(EqualRect(&calls[0].rect, &all));
    EXPECT_EQ(calls[1].name, "FrameRect");
    EXPECT_EQ(calls[1].brush, RGB(0, 0, 0));
    EXPECT_EQ(calls[2].name, "DrawText");
    EXPECT_EQ(calls[2].text, L"确定");
    EXPECT_EQ(calls[2].flags, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(calls[2].textColor, RGB(255, 255, 0));
    EXPECT_EQ(calls[2].bkMode, TRANSPARENT);
    EXPECT_TRUE(EqualRect(&calls[2].rect, &text));
    EXPECT_EQ(calls[3].name, "DrawEdge");
    EXPECT_EQ(calls[3].flags, EDGE_RAISED);
    EXPECT_EQ(calls[3].extra, BF_RECT);
    // Raised: outer light/dark shadow, inner highlight/shadow.
    std::vector<COLORREF> expected{GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW),
                                   GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)};
    EXPECT_EQ(calls[3].colors, expected);
    EXPECT_EQ(zwin::DcCalls(dc, "DrawText").size(), 1u);
    // The brush was passed to FillRect as an argument and not selected, so it can be deleted while
    // the DC is still alive.
    DeleteObject(face);
}

// A record entry holds the colours in force at the time of the call. The first shape must
// therefore keep its pen and brush colours after the null objects replace them, and the second
// must show CLR_INVALID for both.
TEST(GdiRecord, ShapesCarryTheSelectedPenAndBrush)
{
    MemDc dc(50, 50);
    HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    Rectangle(dc, 1, 1, 20, 20);
    // Selecting stock objects also takes the test's own pen and brush out of the DC, so the
    // deletes at the end work on objects that are not in use.
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, 1, 1, 20, 20);
    const auto& calls = zwin::DcCalls(dc);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].pen, RGB(1, 2, 3));
    EXPECT_EQ(calls[0].penStyle, PS_DOT);
    EXPECT_EQ(calls[0].brush, RGB(4, 5, 6));
    EXPECT_EQ(calls[1].pen, CLR_INVALID);
    EXPECT_EQ(calls[1].brush, CLR_INVALID);
    DeleteObject(pen);
    DeleteObject(brush);
}

// A high-level call that is built from lower ones should appear once. The caller records it by
// hand, then pauses recording while the lower-level call does the drawing.
TEST(GdiRecord, APausedDcRecordsOnlyTheHigherLevelCall)
{
    MemDc dc(10, 10);
    zwin::GdiCall call;
    call.name = "FillSolidRect";
    call.brush = RGB(9, 9, 9);
    zwin::RecordGdiCall(dc, call);
    {
        // The pause lasts as long as this object, so the braces set its reach. The LineTo after
        // them must be recorded again, giving two entries and not three.
        zwin::GdiRecordPause pause(dc);
        RECT r{0, 0, 5, 5};
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    }
    LineTo(dc, 3, 3);
    const auto& calls = zwin::DcCalls(dc);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "FillSolidRect");
    EXPECT_EQ(calls[0].brush, RGB(9, 9, 9));
    EXPECT_EQ(calls[1].name, "LineTo");
}

// ---- Pixels -------------------------------------------------------------------------

TEST(GdiPixels, BitBltCopiesAnAsymmetricPatternWithoutFlipping)
{
    // Six different colours in a 3 x 2 block make a flip or a swap of axes show up as a wrong
    // pixel.
    MemDc src(3, 2), dst(6, 5, RGB(0, 0, 0));
    const COLORREF pattern[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                    {RGB(10, 10, 10), RGB(20, 20, 20), RGB(30, 30, 30)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            SetPixel(src, x, y, pattern[y][x]);
    ASSERT_TRUE(BitBlt(dst, 2, 1, 3, 2, src, 0, 0, SRCCOPY));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(GetPixel(dst, 2 + x, 1 + y), pattern[y][x]) << x << "," << y;
    // The copy covers x 2 to 4 and y 1 to 2. These three pixels lie just left of it, right of it
    // and below it, so they must stay black.
    EXPECT_EQ(GetPixel(dst, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dst, 5, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dst, 2, 3), RGB(0, 0, 0));

    // A negative destination width mirrors the row.
    ASSERT_TRUE(StretchBlt(dst, 3, 4, -3, 1, src, 0, 0, 3, 1, SRCCOPY));
    // Starting at x 3 with width -3 covers x 0 to 2, filled from the right: red lands at 2, green
    // at 1 and blue at 0.
    EXPECT_EQ(GetPixel(dst, 0, 4), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dst, 2, 4), RGB(255, 0, 0));
    // Doubling the size repeats each source pixel.
    MemDc big(6, 4);
    ASSERT_TRUE(StretchBlt(big, 0, 0, 6, 4, src, 0, 0, 3, 2, SRCCOPY));
    // Halving the target coordinates gives the source pixel: (1, 1) comes from (0, 0), (5, 3) from
    // (2, 1) and (2, 2) from (1, 1).
    EXPECT_EQ(GetPixel(big, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(big, 5, 3), RGB(30, 30, 30));
    EXPECT_EQ(GetPixel(big, 2, 2), RGB(20, 20, 20));
}

TEST(GdiPixels, RasterOperations)
{
    struct Case
    {
        DWORD rop;
        // One-pixel colours for the source, the destination before the call, the selected brush
        // and the result. For SRCINVERT the red byte is 0xF0 ^ 0xFF = 0x0F; for SRCAND it is 0xF0
        // & 0x3C = 0x30; for NOTSRCCOPY the blue byte is 255 - 16 = 239.
        COLORREF src, dst, pattern, expected;
    } cases[] = {
        {SRCCOPY, RGB(1, 2, 3), RGB(200, 200, 200), RGB(0, 0, 0), RGB(1, 2, 3)},
        {SRCINVERT, RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0x00), 0, RGB(0x0F, 0xF0, 0xFF)},
        {SRCAND, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0x3C, 0x3C), 0, RGB(0x30, 0x0C, 0x3C)},
        {SRCPAINT, RGB(0xF0, 0x00, 0x01), RGB(0x0F, 0x00, 0x02), 0, RGB(0xFF, 0x00, 0x03)},
        {NOTSRCCOPY, RGB(0, 255, 16), RGB(9, 9, 9), 0, RGB(255, 0, 239)},
        {DSTINVERT, RGB(0, 0, 0), RGB(0, 128, 255), 0, RGB(255, 127, 0)},
        {PATCOPY, RGB(0, 0, 0), RGB(9, 9, 9), RGB(7, 8, 9), RGB(7, 8, 9)},
        {PATINVERT, RGB(0, 0, 0), RGB(0xFF, 0, 0), RGB(0xFF, 0xFF, 0), RGB(0, 0xFF, 0)},
        {BLACKNESS, RGB(1, 1, 1), RGB(9, 9, 9), 0, RGB(0, 0, 0)},
        {WHITENESS, RGB(1, 1, 1), RGB(9, 9, 9), 0, RGB(255, 255, 255)},
    };
    for (const auto& c : cases)
    {
        MemDc src(1, 1, c.src), dst(1, 1, c.dst);
        HBRUSH brush = CreateSolidBrush(c.pattern);
        // The pattern operand is whatever brush the destination DC holds, so the brush goes into
        // dst and not src. It has to come out again before it is deleted.
        HGDIOBJ old = SelectObject(dst, brush);
        EXPECT_TRUE(BitBlt(dst, 0, 0, 1, 1, src, 0, 0, c.rop));
        EXPECT_EQ(GetPixel(dst, 0, 0), c.expected) << std::hex << c.rop;
        SelectObject(dst, old);
        DeleteObject(brush);
    }
    MemDc dst(1, 1);
    EXPECT_FALSE(BitBlt(dst, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY)); // a source operation needs a source
    // PatBlt has no source argument, so it can do BLACKNESS but must refuse an operation that
    // reads a source.
    EXPECT_TRUE(PatBlt(dst, 0, 0, 1, 1, BLACKNESS));
    EXPECT_FALSE(PatBlt(dst, 0, 0, 1, 1, SRCCOPY));
}

TEST(GdiPixels, RectangleOutlinesInsideTheBoxAndLinesLeaveOutTheEnd)
{
    MemDc dc(12, 12);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    // Right and bottom are exclusive: the outline runs from (2, 2) to (7, 5), which leaves x 3 to
    // 6 and y 3 to 4 for the blue fill.
    Rectangle(dc, 2, 2, 8, 6);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 7, 5), RGB(255, 0, 0)); // right and bottom edges are at right-1, bottom-1
    EXPECT_EQ(GetPixel(dc, 8, 5), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 7, 6), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 6, 4), RGB(0, 0, 255));

    MoveToEx(dc, 0, 10, nullptr);
    // Draws x 0 to 4 and leaves out the end point, which still becomes the current position. A
    // following LineTo would start on that pixel, so joined lines do not draw it twice.
    LineTo(dc, 5, 10);
    EXPECT_EQ(GetPixel(dc, 0, 10), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 10), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 5, 10), RGB(255, 255, 255));
    POINT pos;
    GetCurrentPositionEx(dc, &pos);
    EXPECT_EQ(pos.x, 5);

    // Without a pen the fill is one pixel smaller on the right and bottom.
    MemDc plain(6, 6);
    SelectObject(plain, GetStockObject(NULL_PEN));
    SelectObject(plain, GetStockObject(BLACK_BRUSH));
    // With the null pen a box of 0 to 4 is filled over x and y 0 to 2, so (3, 3) keeps the white
    // background.
    Rectangle(plain, 0, 0, 4, 4);
    EXPECT_EQ(GetPixel(plain, 2, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(plain, 3, 3), RGB(255, 255, 255));
    // This DC lives until the end of the test, so the pen and brush must be swapped out before
    // they are deleted.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

// Inverting drawing is used for marks that are removed by drawing them again. The odd background
// colour makes a plain black or white fill stand out from a true inversion.
TEST(GdiPixels, FocusRectAndInversionUndoThemselves)
{
    MemDc dc(10, 10, RGB(12, 34, 56));
    RECT r{1, 1, 9, 9};
    DrawFocusRect(dc, &r);
    RECT box = inkBox(dc, 10, 10, RGB(12, 34, 56));
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.bottom, 9);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(12, 34, 56)); // only the outline
    DrawFocusRect(dc, &r);
    // Reuses box for the second measurement: the repeated focus rectangle must leave no pixel
    // different from the background.
    EXPECT_TRUE(IsRectEmpty(&(box = inkBox(dc, 10, 10, RGB(12, 34, 56)))));

    InvertRect(dc, &r);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255 - 12, 255 - 34, 255 - 56));
    // R2_NOT ignores the pen's colour and inverts what is there. With the null brush the inside is
    // left alone, so the outline is now inverted twice and back to the background, while (5, 5)
    // has been inverted once.
    SetROP2(dc, R2_NOT);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 1, 1, 9, 9);                      // the pen inverts the outline
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(12, 34, 56)); // inverted twice
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(12, 34, 56));
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255 - 12, 255 - 34, 255 - 56));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(12, 34, 56));
}

TEST(GdiPixels, EllipseAndPieStayInsideTheirBox)
{
    MemDc dc(40, 40);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, 10, 10, 30, 30);
    RECT box = inkBox(dc, 40, 40, RGB(255, 255, 255));
    // Inequalities are used because the exact edge pixels of a drawn curve are not fixed here,
    // just that none falls outside the box.
    EXPECT_GE(box.left, 10);
    EXPECT_LE(box.right, 30);
    EXPECT_GE(box.top, 10);
    EXPECT_LE(box.bottom, 30);
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(0, 0, 0));
    // Measured from the centre (20, 20) this point is 9 off each way: 81 + 81 = 162, more than the
    // squared radius of 100.
    EXPECT_EQ(GetPixel(dc, 11, 11), RGB(255, 255, 255)); // the corner is outside

    // Counterclockwise from 3 o'clock to 12 o'clock: the upper-right quarter.
    MemDc pie(40, 40);
    SelectObject(pie, GetStockObject(BLACK_BRUSH));
    // The last four numbers are the points (40, 20) and (20, 0), which give the start and end
    // directions from the centre. The two white checks below lie inside the full circle but
    // outside this quarter.
    Pie(pie, 0, 0, 40, 40, 40, 20, 20, 0);
    EXPECT_EQ(GetPixel(pie, 28, 12), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(pie, 12, 12), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(pie, 28, 28), RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(pie, GetStockObject(WHITE_BRUSH));
}

TEST(GdiPixels, OriginsAndClipMoveAndCutDrawing)
{
    MemDc dc(20, 20);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Logical (0, 0) now means device (5, 5). The origin is set back before the pixels are read,
    // because GetPixel takes logical coordinates too.
    SetViewportOrgEx(dc, 5, 5, nullptr);
    RECT r{0, 0, 2, 2};
    FillRect(dc, &r, red);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));

    // The window origin works the other way from the viewport origin: logical (10, 10) now falls
    // on device (0, 0), so the 20-pixel surface spans 10 to 30.
    SetWindowOrgEx(dc, 10, 10, nullptr);
    RECT clip;
    GetClipBox(dc, &clip);
    EXPECT_EQ(clip.left, 10); // logical: the surface starts at the window origin
    EXPECT_EQ(clip.right, 30);
    SetWindowOrgEx(dc, 0, 0, nullptr);

    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 3, 3), SIMPLEREGION);
    RECT all{0, 0, 20, 20};
    // Asks for the whole surface, but the clip lets through x and y 0 to 2.
    FillRect(dc, &all, red);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 3, 3), CLR_INVALID); // outside the clip nothing is read either
    // A null region removes the clip. Only then can (10, 10) be read, and its white shows that the
    // fill was really cut.
    SelectClipRgn(dc, nullptr);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255));
    DeleteObject(red);
}

// The two marked pixels sit in opposite corners, so a wrong row order and a wrong left-to-right
// order can be told apart.
TEST(GdiPixels, DibRowsFollowTheRequestedOrder)
{
    MemDc dc(2, 2);
    SetPixel(dc, 0, 0, RGB(1, 2, 3)); // top left
    SetPixel(dc, 1, 1, RGB(4, 5, 6)); // bottom right
    SelectObject(dc, dc.old);         // GetDIBits wants it out of the DC
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 2;
    bi.bmiHeader.biHeight = 2; // bottom-up
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    std::vector<BYTE> bits(8 * 2); // rows padded to 4 bytes: 6 -> 8
    // The result is the number of rows copied, so 2 means that both arrived.
    ASSERT_EQ(GetDIBits(dc, dc.bmp, 0, 2, bits.data(), &bi, DIB_RGB_COLORS), 2);
    // First row in memory is the bottom row: its right pixel is (4, 5, 6) as B, G, R.
    EXPECT_EQ(bits[3], 6);
    EXPECT_EQ(bits[4], 5);
    EXPECT_EQ(bits[5], 4);
    // Each row takes 8 bytes, so the top row begins at index 8. Its left pixel (1, 2, 3) is stored
    // as 3, 2, 1.
    EXPECT_EQ(bits[8 + 0], 3); // second row = top row, left pixel
    EXPECT_EQ(bits[8 + 2], 1);
    // Puts the DC back in the state the constructor left, with the bitmap selected, before the
    // destructor takes it out.
    SelectObject(dc, dc.bmp);
}

// ---- Text ---------------------------------------------------------------------------

TEST(GdiText, ExtentsGrowWithTheFontAndCoverChinese)
{
    HFONT small = makeFont(-12), large = makeFont(-24);
    SIZE a = extentOf(small, L"Layer 12"), b = extentOf(large, L"Layer 12");
    EXPECT_GT(a.cx, 0);
    // The font is twice as large, but hinting and rounding keep the ratio from being exactly 2, so
    // more than one and a half times is asked for.
    EXPECT_GT(b.cx, a.cx * 3 / 2);
    EXPECT_GT(b.cy, a.cy * 3 / 2);
    EXPECT_GE(a.cy, 12);

    // A western face name still measures Chinese with a face that has it:
    // two ideographs are about two ems wide.
    SIZE zh = extentOf(large, L"图层");
    // Two ems at 24 pixels make 48, and the limits allow 8 pixels either way.
    EXPECT_GE(zh.cx, 40);
    EXPECT_LE(zh.cx, 56);
    HFONT song = makeFont(-24, L"宋体");
    EXPECT_GT(extentOf(song, L"仿宋字体").cx, extentOf(song, L"仿宋").cx);
    EXPECT_EQ(extentOf(song, L"").cx, 0);

    // A positive height is the cell height.
    HFONT cell = makeFont(20);
    MemDc dc(1, 1);
    SelectObject(dc, cell);
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    // The real font may not hit the asked-for cell height exactly, so one pixel of difference is
    // accepted. Ascent and descent must still add up to the height without a gap.
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    // Takes the last font out of the DC, so the loop below deletes fonts that are no longer in
    // use.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (HFONT f : {small, large, song, cell})
        DeleteObject(f);
}

TEST(GdiText, DrawTextPlacesAndMeasures)
{
    HFONT font = makeFont(-16);
    MemDc dc(200, 60);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);

    // Starts with no width or height at (10, 10). DT_CALCRECT has to grow the rectangle to the
    // text, and its size must agree with GetTextExtentPoint32W.
    RECT calc{10, 10, 10, 10};
    int h = DrawTextW(dc, L"Hello", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    SIZE ext;
    GetTextExtentPoint32W(dc, L"Hello", 5, &ext);
    EXPECT_EQ(calc.right - calc.left, ext.cx);
    EXPECT_EQ(h, ext.cy);
    EXPECT_TRUE(zwin::DcCalls(dc).empty()); // measuring draws nothing

    RECT r{0, 0, 200, 60};
    DrawTextW(dc, L"Hello", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RECT ink = inkBox(dc, 200, 60, RGB(255, 255, 255));
    ASSERT_FALSE(IsRectEmpty(&ink));
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 3);
    // The tolerance is wider than for the horizontal check because DT_VCENTER centres the line's
    // cell, while the box measures the ink, which need not sit in the middle of that cell.
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 5);

    // Right alignment ends at the right edge; clipping keeps text in the box.
    MemDc right(200, 30);
    SelectObject(right, font);
    RECT rr{0, 0, 150, 30};
    DrawTextW(right, L"Hello", -1, &rr, DT_RIGHT | DT_SINGLELINE);
    RECT rink = inkBox(right, 200, 30, RGB(255, 255, 255));
    EXPECT_LE(rink.right, 150);
    // The last letter may leave a little space on its right, so the ink can end a few pixels
    // before 150.
    EXPECT_GE(rink.right, 145);

    // Word break wraps into more lines; the ellipsis keeps a line in its width.
    RECT narrow{0, 0, 70, 0};
    int one = DrawTextW(dc, L"a b", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    // DT_CALCRECT has written the size of the short text into the rectangle, so the 70-pixel limit
    // must be set again before the next measurement.
    narrow = RECT{0, 0, 70, 0};
    int many = DrawTextW(dc, L"alpha beta gamma delta", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(many, 3 * one);
    EXPECT_LE(narrow.right, 70);
    // A word wider than the box is not broken: the box grows to hold it.
    RECT tight{0, 0, 10, 0};
    DrawTextW(dc, L"gamma", -1, &tight, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(tight.right, 10);
    RECT zh{0, 0, 40, 0};
    // This text has no spaces, so it can reach two lines only if breaks are allowed between
    // ideographs. At about 16 pixels each, six of them do not fit into 40.
    EXPECT_GE(DrawTextW(dc, L"图层标准检查", -1, &zh, DT_CALCRECT | DT_WORDBREAK), 2 * one);
    MemDc cut(200, 30);
    SelectObject(cut, font);
    RECT er{0, 0, 50, 30};
    // DT_NOCLIP switches off the cutting at the box, so the width check shows that the ellipsis
    // shortened the text and not the clip.
    DrawTextW(cut, L"a long caption that does not fit", -1, &er, DT_END_ELLIPSIS | DT_SINGLELINE | DT_NOCLIP);
    EXPECT_LE(inkBox(cut, 200, 30, RGB(255, 255, 255)).right, 51);

    // The same font is held by three DCs and has to leave each of them before it is deleted. The
    // handles are named as dc members because the braced list must hold plain HDCs.
    for (HDC d : {dc.dc, right.dc, cut.dc})
        SelectObject(d, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(GdiText, OpaqueBackgroundAndAlignment)
{
    HFONT font = makeFont(-14);
    MemDc dc(100, 40);
    SelectObject(dc, font);
    SetBkColor(dc, RGB(0, 255, 0));
    SetBkMode(dc, OPAQUE);
    // In opaque mode the background fills the text cell, from x 50 up to but not including 50 +
    // ext.cx. The checks read the top row of the cell at the first pixel and on either side of it.
    TextOutW(dc, 50, 5, L"Ab", 2);
    SIZE ext;
    GetTextExtentPoint32W(dc, L"Ab", 2, &ext);
    EXPECT_EQ(GetPixel(dc, 50, 5), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 50 + ext.cx, 5), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 49, 5), RGB(255, 255, 255));

    MemDc right(100, 40);
    SelectObject(right, font);
    SetBkColor(right, RGB(0, 255, 0));
    SetTextAlign(right, TA_RIGHT | TA_TOP);
    // With right alignment, x 50 is the exclusive right edge: the cell covers 50 - ext.cx to 49.
    TextOutW(right, 50, 5, L"Ab", 2);
    EXPECT_EQ(GetPixel(right, 49, 5), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(right, 50, 5), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(right, 50 - ext.cx, 5), RGB(0, 255, 0));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(right, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// ---- Objects and handles ------------------------------------------------------------

TEST(GdiObjects, SelectionSaveAndRestore)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN red = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    // SelectObject returns the object it replaces, and a new DC starts with the stock black pen.
    // The handle is kept so that red can be taken out before it is deleted.
    HGDIOBJ stockPen = SelectObject(dc, red);
    EXPECT_EQ(stockPen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), red);
    int level = SaveDC(dc);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    SetTextColor(dc, RGB(1, 1, 1));
    // Restoring brings back the pen and the text colour together and uses up the saved level. That
    // is why the next call, where -1 means the latest save, has nothing to restore.
    ASSERT_TRUE(RestoreDC(dc, level));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), red);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_FALSE(RestoreDC(dc, -1)); // nothing saved any more

    LOGPEN lp{};
    // GetObjectW returns the number of bytes written, so comparing it with the structure's size
    // shows that the whole LOGPEN was filled.
    ASSERT_EQ(GetObjectW(red, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnWidth.x, 2);
    EXPECT_EQ(lp.lopnColor, RGB(255, 0, 0));
    SelectObject(dc, stockPen);
    DeleteObject(red);
    DeleteDC(dc);
}

TEST(GdiObjects, DeletingASelectedObjectWaitsForItsRelease)
{
    // The count is taken before anything is created, so the comparison further down shows that
    // both the font and the DC are gone.
    int before = zwin::GdiObjectCount();
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    SelectObject(dc, font);
    // Reports success at once, but the font lives on until the DC releases it. From here on it can
    // be queried but not selected, and DeleteDC finishes the job.
    EXPECT_TRUE(DeleteObject(font));
    // Still usable by the DC that holds it.
    LOGFONTW lf{};
    EXPECT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(SelectObject(dc, font), nullptr); // but not selectable again
    DeleteDC(dc);
    EXPECT_EQ(GetObjectType(font), 0u); // gone with the DC
    EXPECT_EQ(zwin::GdiObjectCount(), before);

    // Stale and foreign handles fail without harm.
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    // Deleting a stock object reports success and does nothing, as the type query after it
    // confirms.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH))); // stock objects stay
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
}

TEST(GdiObjects, ABitmapLivesInOneDcAtATime)
{
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(a, 4, 3);
    HGDIOBJ old = SelectObject(a, bmp);
    EXPECT_NE(old, nullptr);
    // A null result means that the selection was refused. Bitmap a still holds bmp at this point,
    // and b keeps the bitmap it had.
    EXPECT_EQ(SelectObject(b, bmp), nullptr);
    BITMAP bm{};
    GetObjectW(bmp, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 32); // colour even from a fresh memory DC
    SelectObject(a, old);
    HGDIOBJ prevB = SelectObject(b, bmp); // free again once out of the first
    EXPECT_NE(prevB, nullptr);
    EXPECT_EQ(GetCurrentObject(b, OBJ_BITMAP), bmp);
    // Taking the bitmap out of b first means that the final DeleteObject works on one that no DC
    // holds.
    SelectObject(b, prevB);
    DeleteDC(b);
    DeleteDC(a);
    DeleteObject(bmp);
}

TEST(GdiObjects, IconsMaskAndDraw)
{
    // 2 x 1: left pixel opaque red, right pixel transparent.
    const uint32_t color[2] = {0x00FF0000, 0};
    // A zero mask pixel clears the destination before the colour is put in; a white one keeps it.
    // Left: blue & 0, then red, gives red. Right: blue & white, then 0, stays blue. The 32-bit
    // bitmap values are laid out as 0x00RRGGBB, the reverse of COLORREF.
    const uint32_t mask[2] = {0, 0x00FFFFFF};
    HBITMAP c = CreateBitmap(2, 1, 1, 32, color), m = CreateBitmap(2, 1, 1, 32, mask);
    ICONINFO info{TRUE, 0, 0, m, c};
    HICON icon = CreateIconIndirect(&info);
    // The icon has its own copy of both images, so the source bitmaps can be deleted before it is
    // drawn.
    DeleteObject(c);
    DeleteObject(m);
    ASSERT_NE(icon, nullptr);
    MemDc dc(4, 1, RGB(0, 0, 255));
    // Drawn at x 1, the icon covers x 1 and 2. Pixel 0 lies outside it and must stay blue.
    ASSERT_TRUE(DrawIcon(dc, 1, 0, icon));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
}

// ---- Windows and files --------------------------------------------------------------

TEST(GdiWindow, AWindowKeepsItsPictureAndRecordAcrossDcs)
{
    // A made-up handle is enough here, because the picture and the record are looked up by its
    // value and no real window is created.
    HWND wnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7777));
    HDC first = zwin::OpenWindowDC(wnd, 30, 20);
    EXPECT_EQ(GetPixel(first, 0, 0), GetSysColor(COLOR_3DFACE)); // unpainted
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT r{0, 0, 10, 10};
    FillRect(first, &r, blue);
    EXPECT_EQ(ReleaseDC(wnd, first), 1);
    HDC second = zwin::OpenWindowDC(wnd, 30, 20);
    // The blue was drawn through the first DC, which has been released, so it must come from
    // pixels kept for the window.
    EXPECT_EQ(GetPixel(second, 5, 5), RGB(0, 0, 255));
    // The window's own bitmap cannot be selected by a caller, here not even into a DC opened on
    // that window.
    EXPECT_EQ(SelectObject(second, zwin::WindowFramebuffer(wnd)), nullptr);
    RECT clip;
    GetClipBox(second, &clip);
    EXPECT_EQ(clip.right, 30);
    EXPECT_EQ(clip.bottom, 20);
    LineTo(second, 3, 3);
    ReleaseDC(wnd, second);
    // Both DCs added to one record in call order, and it can still be read after they are
    // released.
    ASSERT_EQ(zwin::WindowCalls(wnd).size(), 2u);
    EXPECT_EQ(zwin::WindowCalls(wnd)[0].name, "FillRect");
    EXPECT_EQ(zwin::WindowCalls(wnd)[1].name, "LineTo");
    // Drops the picture and the record kept under this handle, so a later test that uses the same
    // value starts afresh.
    zwin::DiscardWindow(wnd);
    EXPECT_TRUE(zwin::WindowCalls(wnd).empty());
    DeleteObject(blue);
}

TEST(GdiFiles, PngIsWrittenAndReadBack)
{
    MemDc dc(7, 5, RGB(255, 255, 255));
    SetPixel(dc, 0, 0, RGB(200, 10, 10));
    SetPixel(dc, 6, 4, RGB(10, 200, 10));
    // mkdtemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/zwin-gdi-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/shot.png";
    ASSERT_TRUE(zwin::SavePng(dc.dc, path));
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // The length is given on both sides so that exactly eight bytes are compared, whatever their
    // values.
    EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    HBITMAP back = zwin::LoadPng(path);
    ASSERT_NE(back, nullptr);
    BITMAP bm{};
    GetObjectW(back, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 7);
    EXPECT_EQ(bm.bmHeight, 5);
    HDC rd = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(rd, back);
    // Two opposite corners with different colours would expose a picture that was flipped or had
    // red and blue swapped on the way through the file.
    EXPECT_EQ(GetPixel(rd, 0, 0), RGB(200, 10, 10));
    EXPECT_EQ(GetPixel(rd, 6, 4), RGB(10, 200, 10));
    SelectObject(rd, old);
    DeleteDC(rd);
    DeleteObject(back);
    EXPECT_EQ(zwin::LoadPng(std::string(dir) + "/missing.png"), nullptr);
    EXPECT_FALSE(zwin::SavePng(dc.dc, std::string(dir) + "/no/such/folder.png"));
    // rmdir removes just an empty folder, so the picture has to go first.
    std::remove(path.c_str());
    rmdir(dir);
}

TEST(GdiFiles, AFailedPngSaveLeavesThePictureThatWasThere)
{
    MemDc dc(7, 5, RGB(255, 255, 255));
    char dir[] = "/tmp/zwin-gdi-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/shot.png";
    ASSERT_TRUE(zwin::SavePng(dc.dc, path));
    // Changes the picture after the good save, so the file on disk and the picture about to be
    // saved differ and one cannot be taken for the other.
    SetPixel(dc, 0, 0, RGB(200, 10, 10));
    // Runs one save attempt for each kind of fault. The lambda passes SavePng's own result back,
    // so the helper can judge the return value as well as the file.
    for (zfaults::Fault f : zfaults::kAllFaults)
        zfaults::ExpectSurvives(f, path, path + ".bak", [&] { return zwin::SavePng(dc.dc, path); });
    // Clears the folder together with whatever is still in it, where rmdir would need it to be
    // empty.
    std::filesystem::remove_all(dir);
}

namespace
{
// The handler receives nothing but the window, so it reports through this shared list. A test has
// to clear the list before using it.
std::vector<HWND> g_made;
void noteFramebuffer(HWND window)
{
    g_made.push_back(window);
}
} // namespace

// A window's first pixels (and new ones of another size) are announced
// before the DC is handed out, so that the window layer can fill them.
TEST(GdiWindowDc, TheLayerAboveIsToldOfEachNewFramebuffer)
{
    g_made.clear();
    zwin::SetFramebufferMadeHandler(&noteFramebuffer);
    HWND w = reinterpret_cast<HWND>(0x5150);
    HDC a = zwin::OpenWindowDC(w, 40, 30);
    HDC b = zwin::OpenWindowDC(w, 40, 30);
    EXPECT_EQ(g_made, std::vector<HWND>{w}) << "a second DC of the same size is no new framebuffer";
    // A different width needs new pixels, so this is the second announcement, although two DCs on
    // the same window are still open.
    HDC c = zwin::OpenWindowDC(w, 50, 30);
    EXPECT_EQ(g_made.size(), 2u);
    for (HDC dc : {a, b, c})
        ReleaseDC(w, dc);
    zwin::DiscardWindow(w);
    // The size is the same as last time, but discarding the window threw its pixels away, so
    // opening it again makes the third framebuffer.
    ReleaseDC(w, zwin::OpenWindowDC(w, 50, 30));
    EXPECT_EQ(g_made.size(), 3u);
    // The handler is shared by the whole process and is removed here, so that windows opened by
    // later tests do not add to the list.
    zwin::SetFramebufferMadeHandler(nullptr);
    zwin::DiscardWindow(w);
}
