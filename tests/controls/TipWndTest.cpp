// The tip window: its size and place from the records it measures, what it
// paints, and who owns the records and the window.
#include "tests/controls/ControlFixture.h"

#include "platform/kernel/kglobals.h"
#include "platform/mfc/window.h"
#include "toolkit/controls/TipWnd.h"

#include <type_traits>

// Checked when compiling: a copy would share the window and the records with the original.
static_assert(!std::is_copy_constructible_v<CTipWnd> && !std::is_copy_assignable_v<CTipWnd>,
              "a tip window belongs to the one who made it");

namespace
{
class TipWndTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The host version is a global that one test changes, so it is saved here and put back in
        // TearDown.
        m_savedVersion = ZorGeLib::g_nAcadVer;
    }
    void TearDown() override
    {
        ZorGeLib::g_nAcadVer = m_savedVersion;
        ControlTest::TearDown();
    }

    // The record is allocated for the list it is appended to. The list or the tip that takes it
    // over deletes it, so tests don't.
    static CBlockStruct* Rec(const wchar_t* name, const wchar_t* description)
    {
        return new CBlockStruct(L"", name, description);
    }

    // A text's extent in the system's menu font, measured apart from the tip.
    static CSize Extent(const wchar_t* text)
    {
        NONCLIENTMETRICSW nm{};
        // The structure's size must be filled in before the call, because the system uses it to
        // tell which layout the caller has.
        nm.cbSize = 500;
        EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, nm.cbSize, &nm, 0));
        CFont font;
        font.CreateFontIndirect(&nm.lfMenuFont);
        CClientDC dc(zmfc::mainWindow());
        CFont* old = dc.SelectObject(&font);
        CSize s = dc.GetTextExtent(text, static_cast<int>(wcslen(text)));
        // The old font goes back before the font object is destroyed, since a font shouldn't be
        // deleted while selected.
        dc.SelectObject(old);
        return s;
    }

    // Gives an empty rectangle when the window doesn't exist, so a comparison fails instead of
    // following a null pointer.
    static CRect RectOf(CWnd& wnd)
    {
        const zmfc::WindowData* w = zmfc::findWindow(wnd.GetSafeHwnd());
        return w ? w->rect : CRect(0, 0, 0, 0);
    }

    // Keeps the order of painting, so that callers can index the result by row and column.
    static std::vector<zwin::GdiCall> Calls(CWnd& wnd, const char* name)
    {
        std::vector<zwin::GdiCall> out;
        for (const auto& c : zwin::WindowCalls(wnd.GetSafeHwnd()))
            if (c.name == name)
                out.push_back(c);
        return out;
    }

private:
    double m_savedVersion = 0.0;
};
} // namespace

TEST_F(TipWndTest, ItsSizeComesFromTheWidestNamesAndDescriptions)
{
    TDPtrList<CBlockStruct> list;
    list.Append(Rec(L"回路编号", L"WL1"));
    list.Append(Rec(L"导线型号", L"BV-3x2.5"));
    list.Append(Rec(L"敷设部位", L"CC"));
    CTipWnd tip;
    ASSERT_NE(tip.Create(list, 10, 20, &panel), 0);

    // Each column takes its own maximum, so the widest name and the widest description may come
    // from different records.
    const int left = std::max({Extent(L"回路编号").cx, Extent(L"导线型号").cx, Extent(L"敷设部位").cx});
    const int right = std::max({Extent(L"WL1").cx, Extent(L"BV-3x2.5").cx, Extent(L"CC").cx});
    const int row = std::max(Extent(L"回路编号").cy, Extent(L"WL1").cy);
    ASSERT_GT(left, 0);
    // With a left column of 48, a right one of 50 and a row of 12, the tip is 48 + 12 + 50 + 4 =
    // 114 wide and 4 + 16 * 3 = 52 high.
    EXPECT_EQ(RectOf(tip), CRect(10, 20, 10 + left + 12 + right + 4, 20 + 4 + (row + 4) * 3));

    const zmfc::WindowData* w = zmfc::findWindow(tip.GetSafeHwnd());
    ASSERT_NE(w, nullptr);
    // This is WS_CHILD, 0x40000000, with WS_VISIBLE, 0x10000000.
    EXPECT_EQ(w->style, 0x50000000u) << "a visible child, no border";
    EXPECT_EQ(w->parent, panel.GetSafeHwnd());
    EXPECT_EQ(w->id, 0u);
    EXPECT_TRUE(w->text.empty());
    EXPECT_EQ(tip.GetRuntimeClass(), RUNTIME_CLASS(CTipWnd));
    EXPECT_TRUE(tip.IsKindOf(RUNTIME_CLASS(CWnd)));
}

TEST_F(TipWndTest, PaintsTheRowsInTooltipColoursBesideADottedSeparator)
{
    TDPtrList<CBlockStruct> list;
    list.Append(Rec(L"回路编号", L"WL1"));
    list.Append(Rec(L"穿管直径", L"SC20"));
    CTipWnd tip;
    ASSERT_NE(tip.Create(list, 0, 0, &panel), 0);
    Picture pic;
    paint(tip, pic, "tip");
    const CSize left = tip.GetLeftSize();
    const CRect client(0, 0, pic.width(), pic.height());
    const COLORREF back = ::GetSysColor(COLOR_INFOBK);
    const COLORREF ink = ::GetSysColor(COLOR_INFOTEXT);
    // If the two colours were equal, the pixel counts below couldn't tell text from background.
    ASSERT_NE(back, ink);

    // A black frame round the tooltip background.
    EXPECT_EQ(pic.at(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(pic.at(client.right - 1, client.bottom - 1), RGB(0, 0, 0));
    // Inside the frame but left of the text, which starts at 4, so only background can be here.
    EXPECT_EQ(pic.at(2, client.bottom - 2), back);
    // The separator: a dotted black line at the left width plus two margins.
    const int sep = left.cx + 8;
    // The strip is one pixel wide and stops short of the top and bottom frame lines, whose black
    // pixels would otherwise be counted.
    const int black = pic.count(CRect(sep, 1, sep + 1, client.bottom - 1), RGB(0, 0, 0));
    EXPECT_GT(black, 0);
    // The strip has client.bottom - 2 rows, the count a solid line would give.
    EXPECT_LT(black, client.bottom - 2) << "dotted, not solid";
    // Text in both columns, in the tooltip text colour.
    EXPECT_GT(pic.count(CRect(4, 4, sep - 4, client.bottom - 4), ink), 0);
    EXPECT_GT(pic.count(CRect(sep + 4, 4, client.right - 4, client.bottom - 4), ink), 0);

    // Names right-aligned against the separator, descriptions left-aligned
    // after it, row under row.
    std::vector<zwin::GdiCall> texts = Calls(tip, "DrawText");
    // Two rows make four calls, a name and then its description for each. The indexing below needs
    // all four, hence the assert.
    ASSERT_EQ(texts.size(), 4u);
    const int h = std::max(tip.GetLeftSize().cy, tip.GetRightSize().cy);
    EXPECT_EQ(texts[0].text, L"回路编号");
    EXPECT_EQ(texts[0].flags, static_cast<UINT>(DT_RIGHT));
    // The name's rectangle is exactly as wide as the left column: for 48, sep is 56 and it runs
    // from 4 to 52.
    EXPECT_EQ(CRect(texts[0].rect), CRect(4, 4, sep - 4, 4 + h));
    EXPECT_EQ(texts[1].text, L"WL1");
    EXPECT_EQ(texts[1].flags, static_cast<UINT>(DT_LEFT));
    // The description starts at left + 12 and is as wide as the right column.
    EXPECT_EQ(CRect(texts[1].rect), CRect(sep + 4, 4, 12 + left.cx + tip.GetRightSize().cx, 4 + h));
    EXPECT_EQ(texts[3].text, L"SC20");
    // The top margin, one row and the gap: with h = 12 the second row starts at 20.
    EXPECT_EQ(texts[3].rect.top, 4 + h + 4);
    EXPECT_EQ(texts[1].textColor, ink);
    EXPECT_EQ(texts[1].bkColor, back);
}

TEST_F(TipWndTest, AnEmptyListMakesAWindowFourPixelsHighThatPaintsNothing)
{
    TDPtrList<CBlockStruct> list;
    CTipWnd tip;
    ASSERT_NE(tip.Create(list, 5, 6, &panel), 0);
    // With both columns at zero width, 0 + 12 + 0 + 4 = 16 remains, and with no rows only the top
    // margin of 4.
    EXPECT_EQ(RectOf(tip), CRect(5, 6, 5 + 16, 6 + 4));
    Picture pic;
    paint(tip, pic, "empty");
    // Not even the frame or the background is drawn.
    EXPECT_TRUE(zwin::WindowCalls(tip.GetSafeHwnd()).empty());
}

TEST_F(TipWndTest, AnEmptyDescriptionShowsNoInformation)
{
    TDPtrList<CBlockStruct> list;
    list.Append(Rec(L"此导线", L""));
    CTipWnd tip;
    ASSERT_NE(tip.Create(list, 0, 0, &panel), 0);
    // The replacement text is written into the record itself, so it is both measured and painted
    // like an ordinary description.
    EXPECT_EQ(tip.GetRecords()[0]->m_csDescription, CString(L"无信息"));
    EXPECT_EQ(tip.GetRightSize().cx, Extent(L"无信息").cx);
    Picture pic;
    paint(tip, pic, "noinfo");
    std::vector<zwin::GdiCall> texts = Calls(tip, "DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, L"无信息");
}

TEST_F(TipWndTest, ColumnsAreAtMostTwoHundredPixelsAndCutText)
{
    std::wstring longText(60, L'W');
    // The text must really be wider than the limit, or the checks below would prove nothing about
    // it.
    ASSERT_GT(Extent(longText.c_str()).cx, 200);
    TDPtrList<CBlockStruct> list;
    list.Append(Rec(longText.c_str(), longText.c_str()));
    CTipWnd tip;
    ASSERT_NE(tip.Create(list, 0, 0, &panel), 0);
    EXPECT_EQ(tip.GetLeftSize().cx, 200);
    EXPECT_EQ(tip.GetRightSize().cx, 200);
    // 416 pixels don't fit into the panel's 320.
    EXPECT_EQ(RectOf(tip).Width(), 200 + 12 + 200 + 4) << "wider than the panel, kept at its left edge";
    Picture pic;
    paint(tip, pic, "wide");
    std::vector<zwin::GdiCall> texts = Calls(tip, "DrawText");
    ASSERT_EQ(texts.size(), 2u);
    for (const auto& t : texts)
    {
        EXPECT_EQ(t.rect.right - t.rect.left, 200);
        // Without DT_NOCLIP, DrawText clips to the rectangle.
        EXPECT_EQ(t.flags & DT_NOCLIP, 0u) << "the text is cut at the column's edge";
    }
}

TEST_F(TipWndTest, ATipNearTheLowerRightCornerMovesInsideTheParent)
{
    // The panel is 320 by 240. A tip at 300, 230 would pass both edges, and the other cases pass
    // one edge or none.
    struct Case
    {
        int x, y;
        bool movesLeft, movesUp;
    } cases[] = {
        {300, 230, true, true},
        {300, 10, true, false},
        {10, 230, false, true},
        {10, 10, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        TDPtrList<CBlockStruct> list;
        list.Append(Rec(L"导线规格", L"3x2.5"));
        CTipWnd tip;
        ASSERT_NE(tip.Create(list, c.x, c.y, &panel), 0);
        CRect r = RectOf(tip);
        // Below 300, a tip placed at 10 ends before 310 and so has no reason to move.
        ASSERT_LT(r.Width(), 300);
        // A tip that moves must touch the parent's edge exactly, and one that doesn't must keep
        // the asked position; each axis is judged alone.
        EXPECT_EQ(r.right == 320, c.movesLeft);
        EXPECT_EQ(r.left == c.x, !c.movesLeft);
        EXPECT_EQ(r.bottom == 240, c.movesUp);
        EXPECT_EQ(r.top == c.y, !c.movesUp);
        tip.DestroyWindow();
    }
}

TEST_F(TipWndTest, TheTipTakesOverTheRecordsAndReplacesThemOnASecondCreate)
{
    auto* first = Rec(L"回路编号", L"WL1");
    CTipWnd tip;
    {
        TDPtrList<CBlockStruct> list;
        list.Append(first);
        ASSERT_NE(tip.Create(list, 0, 0, &panel), 0);
        // Create takes ownership away from the list, so the list's destructor leaves the record to
        // the tip.
        EXPECT_FALSE(list.IsOwner());
    } // the caller's list goes without deleting the record
    ASSERT_EQ(tip.GetRecords().Length(), 1);
    // The same pointer, so the record was handed over and not copied.
    EXPECT_EQ(tip.GetRecords()[0], first);
    EXPECT_EQ(tip.GetRecords()[0]->m_csName, CString(L"回路编号"));

    // The records of the first call are deleted (the leak checker watches),
    // and the tip's one window shows the new ones.
    TDPtrList<CBlockStruct> again;
    again.Append(Rec(L"导线型号", L"BV"));
    again.Append(Rec(L"配线方式", L"SC"));
    ASSERT_NE(tip.Create(again, 0, 0, &panel), 0);
    ASSERT_EQ(tip.GetRecords().Length(), 2);
    EXPECT_EQ(tip.GetRecords()[1]->m_csName, CString(L"配线方式"));
    const zmfc::WindowData* p = zmfc::findWindow(panel.GetSafeHwnd());
    ASSERT_NE(p, nullptr);
    // The second Create leaves one child in the panel, not two.
    EXPECT_EQ(p->children.size(), 1u);
    EXPECT_EQ(RectOf(tip).Height(), 4 + (std::max(tip.GetLeftSize().cy, tip.GetRightSize().cy) + 4) * 2);
    EXPECT_TRUE(recorded(L"assert").empty());
}

TEST_F(TipWndTest, ANewerHostGetsATimer)
{
    // 16.11 is the boundary and gets no timer; only a version above it does.
    for (double version : {18.0, 16.11})
    {
        SCOPED_TRACE(testing::Message() << "host " << version);
        // Must be set before Create, which decides about the timer.
        ZorGeLib::g_nAcadVer = version;
        TDPtrList<CBlockStruct> list;
        CTipWnd tip;
        ASSERT_NE(tip.Create(list, 0, 0, &panel), 0);
        const zmfc::WindowData* w = zmfc::findWindow(tip.GetSafeHwnd());
        ASSERT_NE(w, nullptr);
        auto it = w->timers.find(1);
        ASSERT_EQ(it != w->timers.end(), version > 16.11);
        if (it != w->timers.end())
        {
            EXPECT_EQ(it->second.elapse, 200u);
        }
        // The tip has no timer handler: a tick changes nothing.
        zmfc::advanceTime(250);
        EXPECT_TRUE(::IsWindow(tip.GetSafeHwnd()));
        tip.DestroyWindow();
    }
}

TEST_F(TipWndTest, WithoutAParentTheCreateFailsAndStillOwnsTheRecords)
{
    TDPtrList<CBlockStruct> list;
    list.Append(Rec(L"此导线", L""));
    CTipWnd tip;
    // Create fails, but it has already taken the records, so the tip and not the caller's list
    // deletes them.
    EXPECT_EQ(tip.Create(list, 0, 0, nullptr), 0);
    EXPECT_EQ(tip.GetSafeHwnd(), nullptr);
    EXPECT_EQ(tip.GetRecords().Length(), 1);
    std::vector<std::wstring> asserts = recorded(L"assert");
    ASSERT_EQ(asserts.size(), 1u);
    // The assert's text contains the name of the parameter that was null.
    EXPECT_NE(asserts[0].find(L"pFrameWnd"), std::wstring::npos);
}
