// Asking the user for an open plan polyline: drawn point by point with
// straight and arc segments (an arc through a point on it, or of a given
// radius), the last segment undone, taken whole from a LINE, ARC or
// polyline of the drawing, or started relative to a reference point. The
// polyline is built in memory only; nothing is added to the drawing.
#pragma once

#include "platform/kernel/kgeom.h"
#include "platform/kernel/tpoint.h"
#include "platform/utility/symbedjig.h"

class AcDbPolyline;

// prompt: the start-point prompt (null: "\n曲线起点"). 5100 with the
// polyline; 5000 or -5002 as the start-point input answered; -5001 when a
// pick or a point after a keyword failed, the drawing was cancelled or
// fewer than two vertices were drawn; -1 when the radius prompt was
// cancelled. poly is written only on 5100.
int GetOpenPoly2D(const wchar_t* prompt, LUGePoly2D& poly);

// The drawing loop from a start point (WCS); results as GetOpenPoly2D.
int InputPolyFrom(TADSGePoint3d start, LUGePoly2D& poly);

// Drags the segment being shaped on the loop's polyline. Modes:
//   1 next point of a straight segment, 2 end point of an arc segment (the
//     rubber band from the last vertex shows them; the polyline is left
//     alone);
//   3 a point on the arc just added: the last segment becomes the arc
//     through its start, the cursor and its end;
//   4 the side of an arc of the radius last entered: the last segment
//     becomes that arc on the cursor's side of its chord.
class TPolyEdJig2 : public TSymbEdJig
{
public:
    // The polyline is borrowed, never added to the drawing.
    explicit TPolyEdJig2(AcDbPolyline* polyline) : m_pPolyline(polyline) {}

    void SetMode(int mode) { m_iMode = mode; }
    int GetMode() const { return m_iMode; }

    // Starts the cursor at the last vertex (modes 1 and 2) or the middle of
    // the last segment (mode 3), then drags.
    int DoIt(int* keyword) override;
    // With a rubber band from the polyline's last vertex.
    DragStatus GetPoint(TADSGePoint3d& point) override;

protected:
    bool update() override;
    AcDbEntity* entity() const override;

private:
    bool ShapeThroughPoint(LUGePoly2D& poly) const;
    bool ShapeByRadius(LUGePoly2D& poly) const;

    int m_iMode = 1;
    AcDbPolyline* m_pPolyline;
};
