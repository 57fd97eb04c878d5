#include "toolkit/controls/CMemDC.h"

CMemDC::CMemDC(CDC* pDC) : m_pDC(pDC)
{
    ASSERT(pDC != 0);
    if (pDC == nullptr)
        return;
    m_bMemDC = !pDC->IsPrinting();
    if (m_bMemDC)
    {
        pDC->GetClipBox(&m_rect);
        CreateCompatibleDC(pDC);
        m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
        m_oldBitmap = SelectObject(&m_bitmap);
        // Callers keep painting in the target's coordinates.
        SetWindowOrg(m_rect.left, m_rect.top);
    }
    else
    {
        // A printer has no screen to flicker on: share its handles.
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
    }
}

CMemDC::~CMemDC()
{
    if (m_pDC == nullptr)
        return;
    if (m_bMemDC)
    {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                      SRCCOPY);
        SelectObject(m_oldBitmap);
    }
    else
    {
        // The target's handles are not ours to delete.
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
}
