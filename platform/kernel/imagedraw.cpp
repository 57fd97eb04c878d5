// The slide painter.
#include "platform/kernel/imagedraw.h"

void TImageDrawDC::Init(CDC* dc, const CRect& rect, COLORREF background)
{
    m_pDC = dc;
    m_rect = rect;
    m_crBackground = background;
}

int TImageDrawDC::PaintSlide(const wchar_t* slide)
{
    Paint p;
    p.slide = slide ? slide : L"";
    p.rect = m_rect;
    p.background = m_crBackground;
    // No slide library is known to the painter yet: the background is all
    // there is to paint.
    p.found = false;
    Recorded().push_back(p);
    if (!m_pDC || !slide)
        return 0;
    m_pDC->FillSolidRect(&m_rect, m_crBackground);
    return p.found ? 1 : 0;
}

std::vector<TImageDrawDC::Paint>& TImageDrawDC::Recorded()
{
    static std::vector<Paint> s_paints;
    return s_paints;
}
