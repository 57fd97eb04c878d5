// The framework's tool tips of a window that asked for them: a hit test at
// each mouse move, the text shown and freed, once for each tool entered.
#include "MfcFixture.h"

#include "platform/mfc/toolbar.h"
#include "platform/mfc/tooltiphit.h"
#include "platform/mfc/window.h"
#include "platform/win/record.h"

#include <cstdlib>
#include <cwchar>

using namespace zmfc;

namespace
{
// Two tools side by side: the left half and the right half.
class CHalves : public CWnd
{
public:
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override
    {
        if (point.y < 0 || point.y >= 20 || point.x < 0 || point.x >= 40)
            return -1;
        const wchar_t* text = point.x < 20 ? L"left" : L"right";
        pTI->lpszText = static_cast<wchar_t*>(malloc((std::wcslen(text) + 1) * sizeof(wchar_t)));
        std::wcscpy(pTI->lpszText, text);
        pTI->hwnd = m_hWnd;
        return point.x < 20 ? 1 : 2;
    }
};

class ToolHitTip : public MfcTest
{
protected:
    void move(HWND to, int x, int y) { deliverInput(to, WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
    static std::vector<std::wstring> tips() { return zwin::Recorder::instance().entriesOf(L"tooltip"); }
};
} // namespace

TEST_F(ToolHitTip, EachToolEnteredShowsItsTextOnce)
{
    CHalves w;
    ASSERT_TRUE(w.CreateEx(0, L"Panel", L"halves", WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 20), nullptr, 0));
    move(w.m_hWnd, 5, 5);
    EXPECT_EQ(ShownToolTip(w.m_hWnd), L"") << "not asked for";
    EXPECT_TRUE(tips().empty());

    w.EnableToolTips(TRUE);
    EXPECT_TRUE(ToolTipsEnabled(w.m_hWnd));
    struct Step
    {
        int x, y;
        const wchar_t* shown;
    } steps[] = {{5, 5, L"left"}, {6, 5, L"left"}, {25, 5, L"right"}, {50, 5, L""}, {5, 5, L"left"}};
    for (const Step& s : steps)
    {
        move(w.m_hWnd, s.x, s.y);
        EXPECT_EQ(ShownToolTip(w.m_hWnd), s.shown) << s.x;
    }
    EXPECT_EQ(tips(), (std::vector<std::wstring>{L"left", L"right", L"left"}));

    deliverInput(w.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(ShownToolTip(w.m_hWnd), L"") << "a click hides the tip";

    w.EnableToolTips(FALSE);
    move(w.m_hWnd, 25, 5);
    EXPECT_EQ(ShownToolTip(w.m_hWnd), L"");
    EXPECT_EQ(tips().size(), 3u);
    w.DestroyWindow();
}
