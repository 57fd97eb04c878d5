// The kernel's slide painter: prepared with a device context, a rectangle
// and a background colour, it paints a named slide into the rectangle.
// Every paint is recorded (name, rectangle, background, whether the slide
// was found) for the tests.
//
// A slide is named either as a library reference "LIB(member)", the member
// of the slide library LIB.slb (a LIB without folder is one of the library
// folder), or as the path of a slide file ending in ".sld". The slide is
// scaled into the rectangle keeping its proportions, centred, and its
// strokes drawn in their colours. A name that is neither, a missing library
// or member and a damaged slide paint the background only.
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
    // 1 when the slide was found and drawn, 0 otherwise (also without a
    // device context).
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
