/*
 * Paints a button as a centred caption, a colour band and a raised or sunken frame. Painting
 * happens only through DrawItem, so the dialog item must have the owner-draw style, which nothing
 * here sets.
 */
#include "toolkit/controls/CColorButton.h"

BEGIN_MESSAGE_MAP(CColorButton, CButton)
END_MESSAGE_MAP()

CColorButton::CColorButton() = default;

CColorButton::~CColorButton() = default;

void CColorButton::SetColor(COLORREF colour)
{
    m_color = colour;
}

BOOL CColorButton::Attach(UINT nID, CWnd* pParent)
{
    return SubclassDlgItem(nID, pParent);
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // clang-format off
    ASSERT(lpDrawItemStruct->CtlType==4);
    // clang-format on
    if (lpDrawItemStruct->CtlType != ODT_BUTTON)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc(lpDrawItemStruct->rcItem);
    int w = rc.Width(), h = rc.Height();
    // A 100 by 60 button at the origin gets a band from (10, 40) to (90, 54).
    CRect band(rc.left + w / 10, rc.top + h * 2 / 3, rc.right - w / 10, rc.bottom - h / 10);

    if (!m_font.GetSafeHandle())
        m_font.CreatePointFont(300, L"仿宋_GB2312");
    // Asking for a redraw on every paint would make each paint trigger the next.
    SetFont(&m_font, m_bFirst);
    m_bFirst = FALSE;

    wchar_t text[512] = {};
    GetWindowText(text, 512);
    CFont* oldFont = pDC->SelectObject(&m_font);
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldFont);

    bool pressed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);
    // Filled after the caption, so the band covers any text that reaches into it.
    pDC->FillSolidRect(&band, m_color);
    if (pressed)
        pDC->Draw3dRect(&rc, kBlack, kWhite);
    else
        pDC->Draw3dRect(&rc, kWhite, kBlack);

    UINT action = lpDrawItemStruct->itemAction;
    if ((action & ODA_SELECT) || (pressed && (action & ODA_DRAWENTIRE)))
        pDC->Draw3dRect(&band, kBlack, kWhite);
}
