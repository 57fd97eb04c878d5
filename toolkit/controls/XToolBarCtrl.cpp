/*
 * Builds a flat tool bar from an array of command ids and a bitmap strip, and answers its tooltip
 * requests. InitToolBar creates the window and must succeed before SetStyle can change a button.
 * The command id links the parts: it identifies the button, and OnToolTipText loads the string
 * resource of the same number as the tip.
 */
#include "toolkit/controls/XToolBarCtrl.h"

#include "platform/win/codepage.h"

#include <cwchar>
#include <vector>

namespace
{
constexpr DWORD kToolBarStyle = 0x50000121; // child, visible, tooltips, adjustable, top
constexpr int kTipChars = 80;               // the request's buffer, terminator included

// The longest start of the text whose ANSI form fits the buffer, so that a
// double-byte character is never cut in half.
void CopyAnsi(const CString& text, char* out)
{
    out[0] = 0;
    // Shortens the text by one wide character until it fits. Fifty double-byte characters need 100
    // bytes, so 39 of them are kept, in 78 bytes.
    for (int n = text.GetLength(); n > 0; --n)
    {
        int bytes = WideCharToMultiByte(CP_ACP, 0, text.GetString(), n, nullptr, 0, nullptr, nullptr);
        if (bytes > 0 && bytes < kTipChars)
        {
            WideCharToMultiByte(CP_ACP, 0, text.GetString(), n, out, bytes, nullptr, nullptr);
            // The conversion got an explicit length and so writes no terminator; the test above
            // left room for one.
            out[bytes] = 0;
            return;
        }
    }
}
} // namespace

BEGIN_MESSAGE_MAP(XToolBarCtrl, CToolBarCtrl)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &XToolBarCtrl::OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &XToolBarCtrl::OnToolTipText)
END_MESSAGE_MAP()

XToolBarCtrl::XToolBarCtrl() = default;

XToolBarCtrl::~XToolBarCtrl() = default;

// An id of 0 makes a separator. The bitmap id also serves as the tool bar's child window id.
void XToolBarCtrl::InitToolBar(int* ids, int count, int bitmapId, CWnd* parent)
{
    if (!Create(kToolBarStyle, CRect(0, 0, 0, 0), parent, static_cast<UINT>(bitmapId)))
        return;
    // A count of 0 or less gives an empty list, and no buttons are added.
    std::vector<TBBUTTON> buttons(static_cast<size_t>(count > 0 ? count : 0));
    int images = 0;
    for (int i = 0; i < count; ++i)
    {
        TBBUTTON& b = buttons[static_cast<size_t>(i)];
        b.idCommand = ids[i];
        if (ids[i] != 0)
        {
            // Separators use up no picture: the ids 101, 0, 102 get images 0 and 1, so the strip
            // holds one picture for each real button.
            b.iBitmap = images++;
            b.fsState = TBSTATE_ENABLED;
            b.fsStyle = BTNS_BUTTON;
        }
        else
        {
            b.iBitmap = 0;
            b.fsState = 0;
            b.fsStyle = BTNS_SEP;
        }
    }
    // The control needs the structure size before any button is added.
    SetButtonStructSize(sizeof(TBBUTTON));
    SetButtonSize(CSize(16, 16));
    if (count > 0)
        AddButtons(count, buttons.data());
    // Has to precede AddBitmap, because the size cannot be set once bitmaps have been added.
    SetBitmapSize(CSize(16, 16));
    // The base class is named because this class's two-argument SetStyle hides the inherited one.
    CToolBarCtrl::SetStyle(CToolBarCtrl::GetStyle() | TBSTYLE_FLAT);
    AddBitmap(images, static_cast<UINT>(bitmapId));
}

void XToolBarCtrl::SetStyle(int id, unsigned char style)
{
    // The arrow setting applies to the whole tool bar, and only when the style is exactly
    // BTNS_DROPDOWN.
    if (style == BTNS_DROPDOWN)
        SetExtendedStyle(GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
    TBBUTTONINFO info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_STYLE;
    if (GetButtonInfo(id, &info) < 0)
        return;
    // Adds to the button's present style bits; nothing is ever cleared.
    info.fsStyle = static_cast<BYTE>(info.fsStyle | style);
    SetButtonInfo(id, &info);
}

BOOL XToolBarCtrl::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    // clang-format off
    ASSERT(pNMHDR->code == ((0U-520U) - 0) || pNMHDR->code == ((0U-520U) - 10));
    // clang-format on

    // A tool bar in a frame window leaves its tips to the frame.
    if (dynamic_cast<CFrameWnd*>(GetOwner()) != nullptr)
        return FALSE;

    auto* tipA = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
    auto* tipW = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
    // The text buffer ahead of the flags differs in size between the two structures, so the code
    // must decide which one is read.
    UINT flags = pNMHDR->code == TTN_NEEDTEXTA ? tipA->uFlags : tipW->uFlags;
    // Here idFrom would be a window handle, not a command id.
    if (flags & TTF_IDISHWND)
        return FALSE;
    UINT nID = static_cast<UINT>(pNMHDR->idFrom);
    if (nID == 0)
        return TRUE; // a separator

    CString tip;
    {
        // The block limits the resource switch to this one load.
        CAcModuleResourceOverride resources;
        tip.LoadString(nID);
    }
    if (pNMHDR->code == TTN_NEEDTEXTA)
        CopyAnsi(tip, tipA->szText);
    else
    {
        std::wcsncpy(tipW->szText, tip.GetString(), kTipChars - 1);
        // wcsncpy writes no terminator when it cuts a text of 79 characters or more.
        tipW->szText[kTipChars - 1] = 0;
    }
    *pResult = 0;
    ::SetWindowPos(pNMHDR->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
    return TRUE;
}
