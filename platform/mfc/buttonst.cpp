/*
 * Paints an owner-drawn push button from the state bits handed to DrawItem and manages the two
 * bitmap handles it paints from. SetBitmaps takes ownership of both handles on success and failure
 * alike, and FreeBitmaps gives up the held pair for replacement and destruction. DrawItem only
 * borrows the handles, so a change shows after the Invalidate that SetBitmaps asks for once the
 * window exists.
 */
#include "platform/mfc/buttonst.h"

#include "platform/mfc/gdi.h"
#include "platform/win/sysinfo.h"

IMPLEMENT_DYNAMIC(CButtonST, CButton)

CButtonST::~CButtonST()
{
    FreeBitmaps();
}

void CButtonST::FreeBitmaps()
{
    if (m_hBitmapIn)
        ::DeleteObject(m_hBitmapIn);
    // One handle may serve as both bitmaps; the comparison keeps it from being deleted twice.
    if (m_hBitmapOut && m_hBitmapOut != m_hBitmapIn)
        ::DeleteObject(m_hBitmapOut);
    m_hBitmapIn = nullptr;
    m_hBitmapOut = nullptr;
}

DWORD CButtonST::SetBitmaps(HBITMAP hBitmapIn, int cx, int cy, HBITMAP hBitmapOut)
{
    // The old pair goes first, so neither argument may be a handle the button already holds.
    FreeBitmaps();
    if (!hBitmapIn)
    {
        if (hBitmapOut)
            ::DeleteObject(hBitmapOut);
        m_size = CSize(0, 0);
        if (m_hWnd)
            Invalidate();
        return BTNST_INVALIDRESOURCE;
    }
    m_hBitmapIn = hBitmapIn;
    m_hBitmapOut = hBitmapOut;
    m_size = CSize(cx, cy);
    if (m_hWnd)
        Invalidate();
    return BTNST_OK;
}

void CButtonST::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect rc = dis->rcItem;
    const bool pressed = (dis->itemState & ODS_SELECTED) != 0;
    const bool hot = (dis->itemState & ODS_HOTLIGHT) != 0;
    dc->FillSolidRect(&rc, ::GetSysColor(COLOR_3DFACE));
    if (pressed)
        dc->Draw3dRect(&rc, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
    else
        dc->Draw3dRect(&rc, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_3DSHADOW));
    const int shift = pressed ? 1 : 0;

    int textLeft = rc.left + 4;
    HBITMAP shown = (hot && m_hBitmapOut) ? m_hBitmapOut : m_hBitmapIn;
    if (shown)
    {
        CDC mem;
        mem.CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(mem.GetSafeHdc(), shown);
        const int x = rc.left + 3 + shift;
        // Centres the bitmap in height: a 16-pixel one in a 24-pixel face starts 4 below the top,
        // or 5 when pressed.
        const int y = rc.top + (rc.Height() - m_size.cy) / 2 + shift;
        dc->BitBlt(x, y, m_size.cx, m_size.cy, &mem, 0, 0, SRCCOPY);
        ::SelectObject(mem.GetSafeHdc(), old);
        textLeft = x + m_size.cx + 3;
    }

    CString caption;
    GetWindowText(caption);
    if (!caption.IsEmpty())
    {
        CRect text(textLeft + shift, rc.top + shift, rc.right - 2 + shift, rc.bottom + shift);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(::GetSysColor((dis->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        dc->DrawText(caption, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    if (dis->itemState & ODS_FOCUS)
    {
        CRect focus = rc;
        focus.DeflateRect(3, 3);
        dc->DrawFocusRect(&focus);
    }
}
