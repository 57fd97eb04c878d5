// The kernel's slide painter: prepared with a device context, a rectangle
// and a background colour, it paints a named slide into the rectangle.
// Every paint is recorded (name, rectangle, background) for the tests; the
// slide libraries themselves come with the symbol libraries, so a slide
// name this painter cannot resolve paints the background only.
#pragma once

#include "platform/mfc/gdi.h"
#include "platform/mfc/types.h"

#include <string>
#include <vector>

class TImageDrawDC
{
public:
    struct Paint
    {
        std::wstring slide;
        RECT rect{};
        COLORREF background = 0;
        bool found = false;
    };

    TImageDrawDC() = default;
    TImageDrawDC(const TImageDrawDC&) = delete;
    TImageDrawDC& operator=(const TImageDrawDC&) = delete;

    // Takes the device context (not owned) and the place to paint.
    void Init(CDC* dc, const CRect& rect, COLORREF background);
    // Fills the rectangle with the background, then draws the slide.
    // 1 when the slide was found, 0 otherwise (also without a device
    // context).
    int PaintSlide(const wchar_t* slide);
    // Forgets the device context; the caller releases it.
    void Detach() { m_pDC = nullptr; }

    // The painter does not own the device context: callers set it to null
    // (or call Detach) before they release it.
    CDC* m_pDC = nullptr;
    CRect m_rect;
    COLORREF m_crBackground = 0;

    // Every paint of every painter, in order (tests clear it).
    static std::vector<Paint>& Recorded();
};
