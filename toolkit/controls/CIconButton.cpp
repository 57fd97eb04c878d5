/*
 * Paints an owner-drawn button with an icon, a caption and separate active and inactive colours,
 * and can open a help keyword instead of clicking. In flat mode the mouse handlers keep
 * m_MouseOnButton, using mouse capture to notice when the pointer leaves; DrawItem reads that flag
 * together with the pressed state to choose colours, edges and icon. Setters store a value and
 * most of them repaint through Redraw, which does nothing before the window exists, so the button
 * can be set up before it is attached. The icons and the cursor are owned here and destroyed on
 * replacement or destruction.
 */
#include "toolkit/controls/CIconButton.h"

#include "platform/kernel/kglobals.h"
#include "platform/win/htmlhelp.h"
#include "platform/win/resources.h"
#include "platform/win/sysinfo.h"
#include "toolkit/controls/CMemDC.h"

namespace
{
// The viewer's entry point is looked up at run time, so a machine without it loses only the help.
typedef HWND (*HtmlHelpProc)(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);

// Zero sizes without a default-size flag load the image at its resource size. The handle is not
// shared, so whoever receives it must destroy it.
HICON LoadIconResource(int id)
{
    return static_cast<HICON>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, 0));
}

// One line in a system colour, the end point left out as GDI does.
void Line(CDC& dc, int colourIndex, POINT from, POINT via, POINT to)
{
    CPen pen(PS_SOLID, 1, GetSysColor(colourIndex));
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(from);
    dc.LineTo(via);
    dc.LineTo(to);
    // The pen must be out of the device context before its destructor deletes it.
    dc.SelectObject(old);
}
} // namespace

BEGIN_MESSAGE_MAP(CIconButton, CButton)
ON_WM_CAPTURECHANGED()
ON_WM_SETCURSOR()
ON_WM_KILLFOCUS()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CIconButton::CIconButton()
    : m_crInactiveBg(GetSysColor(COLOR_BTNFACE)), m_crInactiveFg(GetSysColor(COLOR_BTNTEXT)),
      m_crActiveBg(GetSysColor(COLOR_BTNFACE)), m_crActiveFg(GetSysColor(COLOR_BTNTEXT))
{
}

CIconButton::~CIconButton()
{
    // Both fields may hold the same handle (see SetIcon), and it must be destroyed only once.
    if (m_hIconOut && m_hIconOut != m_hIconIn)
        DestroyIcon(m_hIconOut);
    if (m_hIconIn)
        DestroyIcon(m_hIconIn);
    if (m_hCursor)
        DestroyCursor(m_hCursor);
}

// Only the value 1 repaints; other non-zero values do not.
void CIconButton::Redraw(int repaint)
{
    if (repaint == 1 && GetSafeHwnd())
        Invalidate();
}

// Passing 0 for idOut makes one icon serve both states. The sizes are used for layout and drawing,
// not for loading, and as bytes they stop at 255.
void CIconButton::SetIcon(int idIn, int idOut, unsigned char cx, unsigned char cy)
{
    if (m_hIconOut && m_hIconOut != m_hIconIn)
        DestroyIcon(m_hIconOut);
    if (m_hIconIn)
        DestroyIcon(m_hIconIn);
    m_hIconIn = LoadIconResource(idIn);
    m_hIconOut = idOut == 0 ? m_hIconIn : LoadIconResource(idOut);
    m_cxIcon = cx;
    m_cyIcon = cy;
    Redraw(1);
}

// A non-empty key turns the button into a help button (see OnLButtonUp); null or an empty string
// makes it an ordinary one again.
void CIconButton::SetHelpKey(const wchar_t* key)
{
    m_csHelpKey = key ? key : L"";
}

// An id of -1 just removes the cursor and counts as success. The old cursor is gone even when the
// new one fails to load, and OnSetCursor then falls back to the default handling.
int CIconButton::SetBtnCursor(int id)
{
    if (m_hCursor)
    {
        DestroyCursor(m_hCursor);
        m_hCursor = nullptr;
    }
    if (id == -1)
        return 1;
    m_hCursor =
        static_cast<HCURSOR>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_CURSOR, 0, 0, 0));
    return m_hCursor ? 1 : 0;
}

void CIconButton::SetFlat(int flat)
{
    m_bIsFlat = flat;
    Redraw(1);
}

int CIconButton::GetFlat()
{
    return m_bIsFlat;
}

void CIconButton::SetAlign(int align)
{
    // 0 puts the icon left of the caption and 1 puts it above; other values leave the alignment as
    // it was.
    if (align == 0 || align == 1)
        m_nAlign = align;
    Redraw(1);
}

int CIconButton::GetAlign()
{
    return m_nAlign;
}

// Unlike the neighbouring setters this does not repaint, so the change shows at the next paint.
void CIconButton::DrawBorder(int draw)
{
    m_bDrawBorder = draw;
}

void CIconButton::SetShowText(int show)
{
    m_bShowText = show;
    Redraw(1);
}

int CIconButton::GetShowText()
{
    return m_bShowText;
}

void CIconButton::SetFlatFocus(int flatFocus, int repaint)
{
    m_bDrawFlatFocus = flatFocus;
    Redraw(repaint);
}

int CIconButton::GetFlatFocus()
{
    return m_bDrawFlatFocus;
}

void CIconButton::SetInactiveBgColor(unsigned long colour, int repaint)
{
    m_crInactiveBg = static_cast<COLORREF>(colour);
    Redraw(repaint);
}

void CIconButton::SetInactiveFgColor(unsigned long colour, int repaint)
{
    m_crInactiveFg = static_cast<COLORREF>(colour);
    Redraw(repaint);
}

void CIconButton::SetActiveBgColor(unsigned long colour, int repaint)
{
    m_crActiveBg = static_cast<COLORREF>(colour);
    Redraw(repaint);
}

void CIconButton::SetActiveFgColor(unsigned long colour, int repaint)
{
    m_crActiveFg = static_cast<COLORREF>(colour);
    Redraw(repaint);
}

unsigned long CIconButton::GetInactiveBgColor() const
{
    return m_crInactiveBg;
}

unsigned long CIconButton::GetInactiveFgColor() const
{
    return m_crInactiveFg;
}

unsigned long CIconButton::GetActiveBgColor() const
{
    return m_crActiveBg;
}

unsigned long CIconButton::GetActiveFgColor() const
{
    return m_crActiveFg;
}

// The system colour is read at the time of the call; a later change of the system colours is not
// followed.
void CIconButton::SetDefaultInactiveBgColor(int repaint)
{
    SetInactiveBgColor(GetSysColor(COLOR_BTNFACE), repaint);
}

void CIconButton::SetDefaultInactiveFgColor(int repaint)
{
    SetInactiveFgColor(GetSysColor(COLOR_BTNTEXT), repaint);
}

void CIconButton::SetDefaultActiveBgColor(int repaint)
{
    SetActiveBgColor(GetSysColor(COLOR_BTNFACE), repaint);
}

void CIconButton::SetDefaultActiveFgColor(int repaint)
{
    SetActiveFgColor(GetSysColor(COLOR_BTNTEXT), repaint);
}

const wchar_t* CIconButton::GetVersionC()
{
    return L"2.3";
}

// The same number as the text in GetVersionC, without the point (2.3 gives 23); change both
// together.
short CIconButton::GetVersionI()
{
    return 23;
}

void CIconButton::PreSubclassWindow()
{
    // DrawItem is called only for owner-drawn buttons. The style shares its bits with the button
    // type, so a default push button (1 | 11 = 11) becomes a plain owner-drawn one.
    SetButtonStyle(GetButtonStyle() | BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CIconButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    if (!m_bIsFlat)
        return;
    // A press that started elsewhere does not light the button up.
    if ((nFlags & MK_LBUTTON) && !m_MouseOnButton)
        return;
    // Capture keeps mouse moves coming after the pointer leaves the button, which is how the code
    // below learns that the hover has ended.
    if (::GetCapture() != m_hWnd && GetOwner() != nullptr)
    {
        m_MouseOnButton = 1;
        ::SetCapture(m_hWnd);
        Invalidate();
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
        return;
    if (m_MouseOnButton)
    {
        m_MouseOnButton = 0;
        Invalidate();
    }
    // While the left button is down the capture stays, because the press still needs its button-up
    // message.
    if (!(nFlags & MK_LBUTTON))
        ::ReleaseCapture();
}

void CIconButton::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    if (m_bIsFlat && m_MouseOnButton)
    {
        m_MouseOnButton = 0;
        Invalidate();
    }
}

void CIconButton::OnCaptureChanged(CWnd* pWnd)
{
    if (m_MouseOnButton)
    {
        // Cleared before the release below, since ReleaseCapture sends this message again; the
        // nested call then finds 0 and goes straight to the base class.
        m_MouseOnButton = 0;
        // Only our own capture is ours to give up; the window that took it keeps it.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        Invalidate();
    }
    CButton::OnCaptureChanged(pWnd);
}

BOOL CIconButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_hCursor)
    {
        ::SetCursor(m_hCursor);
        // TRUE ends the handling here; otherwise the default processing would put the class cursor
        // back.
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CIconButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_csHelpKey.IsEmpty())
    {
        CButton::OnLButtonUp(nFlags, point);
        return;
    }
    // A help button never clicks; it only comes back up.
    SetState(FALSE);
    // The base handler, which would end the capture, is skipped for a help button, so that is done
    // here before the help window opens.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    OpenHelp();
}

void CIconButton::OpenHelp()
{
    wchar_t path[256] = {};
    if (!ZorExport::FindFile(L"Dorix.chm", path, 256))
        return;
    HMODULE viewer = LoadLibraryW(L"hhctrl.ocx");
    if (!viewer)
        return;
    // The viewer stays loaded: its window lives in this process.
    auto htmlHelp = reinterpret_cast<HtmlHelpProc>(GetProcAddress(viewer, "HtmlHelpW"));
    if (!htmlHelp)
        return;
    // The topic call comes first because the keyword lookup needs a help window that is already
    // open.
    htmlHelp(nullptr, path, HH_DISPLAY_TOPIC, 0);
    HH_AKLINK link{};
    link.cbStruct = sizeof(HH_AKLINK);
    link.fReserved = FALSE;
    link.pszKeywords = m_csHelpKey.GetString();
    link.pszUrl = nullptr;
    link.pszMsgText = nullptr;
    link.pszMsgTitle = nullptr;
    link.pszWindow = nullptr;
    // A keyword with no match brings up the index instead of an error message.
    link.fIndexOnFail = TRUE;
    htmlHelp(nullptr, path, HH_KEYWORD_LOOKUP, reinterpret_cast<DWORD_PTR>(&link));
    htmlHelp(nullptr, path, HH_DISPLAY_INDEX, reinterpret_cast<DWORD_PTR>(m_csHelpKey.GetString()));
}

void CIconButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* target = CDC::FromHandle(lpDIS->hDC);
    CMemDC dc(target);
    CRect itemRect(lpDIS->rcItem);
    int pressed = (lpDIS->itemState & ODS_SELECTED) ? 1 : 0;
    int focused = (lpDIS->itemState & ODS_FOCUS) ? 1 : 0;
    int disabled = (lpDIS->itemState & ODS_DISABLED) ? 1 : 0;
    bool active = m_MouseOnButton || pressed;

    if (!m_bIsFlat && focused)
    {
        CBrush black(RGB(0, 0, 0));
        dc.FrameRect(&itemRect, &black);
        // The background, edges, icon and caption that follow stay inside the black focus frame.
        itemRect.DeflateRect(1, 1);
    }

    dc.FillSolidRect(&itemRect, active ? m_crActiveBg : m_crInactiveBg);

    int l = itemRect.left, t = itemRect.top, r = itemRect.right, b = itemRect.bottom;
    if (!pressed)
    {
        if (!m_bIsFlat)
        {
            Line(dc, COLOR_BTNHIGHLIGHT, {l, b - 1}, {l, t}, {r, t});
            Line(dc, COLOR_3DLIGHT, {l + 1, b - 2}, {l + 1, t + 1}, {r - 1, t + 1});
            // LineTo leaves out its end point, so ending at t - 1 paints up to t. The dark lines
            // come after the light ones and take the two corners they share.
            Line(dc, COLOR_3DDKSHADOW, {l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1});
            Line(dc, COLOR_BTNSHADOW, {l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t});
        }
        else if (m_MouseOnButton && m_bDrawBorder)
            dc.Draw3dRect(&itemRect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    else if (!m_bIsFlat)
    {
        CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
        dc.FrameRect(&itemRect, &shadow);
    }
    else if (m_bDrawBorder)
        dc.Draw3dRect(&itemRect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));

    CString caption;
    if (m_bShowText)
        GetWindowText(caption);
    CRect captionRect = itemRect;
    // Has to run before the caption is drawn, because it moves captionRect clear of the icon.
    if (m_hIconIn)
        DrawTheIcon(&dc, &caption, &itemRect, &captionRect, pressed, disabled);

    if (!caption.IsEmpty())
    {
        if (pressed)
            captionRect.OffsetRect(1, 1);
        CFont* font = GetFont();
        CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
        dc.SetTextColor(active ? m_crActiveFg : m_crInactiveFg);
        dc.SetBkColor(active ? m_crActiveBg : m_crInactiveBg);
        CRect centred = captionRect;
        // This call only measures, and does so in the selected font, so the font must be set
        // before it. The box is then centred by hand because DrawState takes a position: 40 wide
        // text in a 100 wide area moves right by 30.
        dc.DrawText(caption.GetString(), -1, &centred, DT_SINGLELINE | DT_CALCRECT);
        centred.OffsetRect((captionRect.Width() - centred.Width()) / 2,
                           (captionRect.Height() - centred.Height()) / 2);
        if (disabled)
            dc.DrawState(centred.TopLeft(), centred.Size(), caption.GetString(), DSS_DISABLED, TRUE, 0,
                         static_cast<HBRUSH>(nullptr));
        else
            dc.DrawText(caption.GetString(), -1, &centred, DT_SINGLELINE | DT_CENTER);
        if (oldFont)
            dc.SelectObject(oldFont);
    }

    if (m_bIsFlat && m_bDrawBorder && m_bDrawFlatFocus && focused)
    {
        CRect focusRect(lpDIS->rcItem);
        // Measured from the full item rectangle, so the dotted frame lies 3 pixels inside the
        // button's edge.
        focusRect.DeflateRect(3, 3);
        dc.DrawFocusRect(&focusRect);
    }
}

// Places the icon and takes its room out of captionRect. With a 100 by 32 item at the origin, a 16
// by 16 icon and a caption, alignment 0 puts the icon at (3, 8) and starts the caption area at x =
// 19; alignment 1 puts the icon at (42, 0) and starts that area at y = 16. Without a caption the
// icon is centred at (42, 8) either way.
void CIconButton::DrawTheIcon(CDC* pDC, CString* caption, RECT* item, CRect* captionRect, int pressed,
                              int disabled)
{
    CRect rc(*item);
    int cx = m_cxIcon, cy = m_cyIcon;
    int x = rc.left + (rc.Width() - cx) / 2;
    int y = rc.top + (rc.Height() - cy) / 2;
    if (m_nAlign == 0)
    {
        if (!caption->IsEmpty())
        {
            x = rc.left + 3;
            captionRect->left += cx + 3;
        }
    }
    else if (!caption->IsEmpty())
    {
        y = rc.top;
        captionRect->top += cy;
    }
    // The same one-pixel shift that DrawItem gives the caption, so both move together when
    // pressed.
    if (pressed)
    {
        ++x;
        ++y;
    }
    HICON icon = (m_MouseOnButton || pressed) ? m_hIconIn : m_hIconOut;
    if (icon)
        pDC->DrawState(CPoint(x, y), CSize(cx, cy), icon, disabled ? DSS_DISABLED : DSS_NORMAL,
                       static_cast<HBRUSH>(nullptr));
}
