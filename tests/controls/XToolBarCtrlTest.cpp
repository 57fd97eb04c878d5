// The tool bar control built from command ids: its buttons, styles and the
// tips it reads from the module's string table.
#include "ControlFixture.h"

#include "platform/mfc/imagelist.h"
#include "platform/win/codepage.h"
#include "toolkit/controls/XToolBarCtrl.h"

#include <gmock/gmock.h>

#include <cstring>

using ::testing::ElementsAre;

namespace
{
constexpr int IDB_TOOLS = 5000;

// Makes the tip handler callable from the tests, which pass it requests they have filled in
// themselves.
class CTools : public XToolBarCtrl
{
public:
    using XToolBarCtrl::OnToolTipText;
};

class ToolBarCtrlTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The module must be current before build() creates the bar from its bitmap.
        useResources();
        // 32 by 16 holds two images of 16 by 16, one for each real button; the separator has none.
        zwin::RegisterBitmap(kModule, IDB_TOOLS, 32, 16);
        // The string for 11 is longer than a tip request's buffer, to show where the text is cut.
        zwin::RegisterStrings(kModule, {{10, L"打开图层"}, {11, std::wstring(100, L'层')}, {12, L"关闭"}});
    }
    void build(CWnd* parent)
    {
        // An id of 0 stands for a separator.
        int ids[] = {10, 0, 11};
        bar.InitToolBar(ids, 3, IDB_TOOLS, parent);
        ASSERT_TRUE(::IsWindow(bar.m_hWnd));
    }
    CTools bar;
};
} // namespace

TEST_F(ToolBarCtrlTest, IdsMakeButtonsWithImagesCountingOnlyButtonsAndSeparatorsBetween)
{
    build(&panel);
    EXPECT_EQ(bar.GetDlgCtrlID(), IDB_TOOLS);
    EXPECT_EQ(bar.CWnd::GetStyle(), 0x50000121u | TBSTYLE_FLAT);
    ASSERT_EQ(bar.GetButtonCount(), 3);
    TBBUTTON b{};
    ASSERT_TRUE(bar.GetButton(0, &b));
    EXPECT_EQ(b.idCommand, 10);
    EXPECT_EQ(b.iBitmap, 0);
    EXPECT_EQ(b.fsState, TBSTATE_ENABLED);
    EXPECT_EQ(b.fsStyle, BTNS_BUTTON);
    ASSERT_TRUE(bar.GetButton(1, &b));
    EXPECT_EQ(b.fsStyle, BTNS_SEP);
    ASSERT_TRUE(bar.GetButton(2, &b));
    EXPECT_EQ(b.idCommand, 11);
    // The third entry uses the second image, because the separator between them takes none.
    EXPECT_EQ(b.iBitmap, 1);
    EXPECT_EQ(bar.GetButtonSize(), static_cast<DWORD>(MAKELONG(16, 16)));
    ASSERT_NE(bar.GetImageList(), nullptr);
    EXPECT_EQ(bar.GetImageList()->GetImageCount(), 2);

    zmfc::WindowData& w = *zmfc::findWindow(bar.m_hWnd);
    // An empty answer means that the press went through; the panel must then have the click.
    EXPECT_EQ(w.impl->userPress(w, 11), L"");
    EXPECT_EQ(panel.count(11, BN_CLICKED), 1);
}

TEST_F(ToolBarCtrlTest, AStyleIsAddedToTheButtonAndADropDownGetsItsArrows)
{
    build(&panel);
    bar.SetStyle(11, BTNS_CHECK);
    EXPECT_EQ(bar.GetExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS, 0u);
    bar.SetStyle(10, BTNS_DROPDOWN);
    EXPECT_NE(bar.GetExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS, 0u);
    TBBUTTON b{};
    ASSERT_TRUE(bar.GetButton(0, &b));
    // The new style is combined with the button's old one and doesn't replace it.
    EXPECT_EQ(b.fsStyle, BTNS_BUTTON | BTNS_DROPDOWN);
    ASSERT_TRUE(bar.GetButton(2, &b));
    EXPECT_EQ(b.fsStyle, BTNS_CHECK);
    bar.SetStyle(99, BTNS_CHECK); // no such button: nothing happens
}

TEST_F(ToolBarCtrlTest, TipsComeFromTheModulesStringsWhateverResourcesAreCurrent)
{
    build(&panel);
    // Another module becomes current after the bar is built, so a tip looked up through the
    // current handle would miss the strings.
    AfxSetResourceHandle(zwin::RegisterResidentModule(L"host_other.dll"));
    std::wstring shown;
    zmfc::hoverTip(bar.m_hWnd, 10, &shown);
    EXPECT_EQ(shown, L"打开图层");
    zmfc::hoverTip(bar.m_hWnd, 11, &shown);
    // The buffer's 80 characters include the terminator, which leaves 79 for text.
    EXPECT_EQ(shown, std::wstring(79, L'层')) << "cut to the request's 80 characters";
    EXPECT_THAT(recorded(L"tooltip"), ElementsAre(L"打开图层", std::wstring(79, L'层')));
    // Each resource override made during the lookup has been undone.
    EXPECT_EQ(CAcModuleResourceOverride::depth(), 0);
}

TEST_F(ToolBarCtrlTest, AnAnsiRequestGetsTheTipInTheSystemCodePageWithoutHalfCharacters)
{
    build(&panel);
    NMTTDISPINFOA tip{};
    tip.hdr = NMHDR{nullptr, 12, TTN_NEEDTEXTA};
    tip.lpszText = tip.szText;
    // Starts at -1 so that the zero checked below must come from the handler.
    LRESULT result = -1;
    EXPECT_TRUE(bar.OnToolTipText(0, &tip.hdr, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GbkToWide(tip.szText), L"关闭");

    tip.hdr.idFrom = 11;
    EXPECT_TRUE(bar.OnToolTipText(0, &tip.hdr, &result));
    // 39 * 2 = 78 bytes fit beside the terminator. A 40th character would fill all 80 bytes, and
    // half of one would be garbage.
    EXPECT_EQ(std::strlen(tip.szText), 78u) << "39 double-byte characters fit, the 40th does not";
    EXPECT_EQ(GbkToWide(tip.szText), std::wstring(39, L'层'));
}

TEST_F(ToolBarCtrlTest, SeparatorsWindowsAndFramesGetNoTextFromTheBar)
{
    build(&panel);
    NMTTDISPINFOW tip{};
    tip.hdr = NMHDR{nullptr, 0, TTN_NEEDTEXTW};
    tip.lpszText = tip.szText;
    LRESULT result = -1;
    EXPECT_TRUE(bar.OnToolTipText(0, &tip.hdr, &result)) << "a separator is answered, with no text";
    EXPECT_EQ(tip.szText[0], 0);

    // With TTF_IDISHWND the id is a window handle and not a command, so no string may be looked up
    // by it.
    tip.hdr.idFrom = reinterpret_cast<UINT_PTR>(panel.m_hWnd);
    tip.uFlags = TTF_IDISHWND;
    EXPECT_FALSE(bar.OnToolTipText(0, &tip.hdr, &result));
    EXPECT_EQ(tip.szText[0], 0);
    EXPECT_TRUE(recorded(L"assert").empty());

    // Neither of the two text requests, so the handler's own check must record exactly one assert.
    tip.hdr.code = TTN_SHOW;
    bar.OnToolTipText(0, &tip.hdr, &result);
    auto asserts = recorded(L"assert");
    ASSERT_EQ(asserts.size(), 1u);
    // The recorded text holds the condition with its macros expanded, so rewriting the condition
    // in the handler changes this string.
    EXPECT_TRUE(asserts[0].ends_with(L"pNMHDR->code == ((0U-520U) - 0) || pNMHDR->code == ((0U-520U) - 10)"));

    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, L"Frame", L"frame", WS_POPUP, CRect(0, 0, 300, 100), nullptr, 0));
    CTools framed;
    int ids[] = {10};
    framed.InitToolBar(ids, 1, IDB_TOOLS, &frame);
    // Cleared so that the flag and code set above don't carry over into this request.
    tip = NMTTDISPINFOW{};
    tip.hdr = NMHDR{nullptr, 10, TTN_NEEDTEXTW};
    tip.lpszText = tip.szText;
    // The string for 10 exists, so FALSE comes from the frame parent and not from a failed lookup.
    EXPECT_FALSE(framed.OnToolTipText(0, &tip.hdr, &result)) << "the frame answers";
    EXPECT_EQ(tip.szText[0], 0);
}
