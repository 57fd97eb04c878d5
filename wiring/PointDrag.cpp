/*
 * Previews a set of points sliding onto one line while the cursor moves, and brings a stray window
 * back to the host's main frame. Each cursor position is turned into world coordinates,
 * MovePointToLine works there, and the results return to the UCS for the preview strokes or, on a
 * pick, go in world coordinates to the output list.
 */
#include "wiring/PointDrag.h"

#include "platform/host/drag.h"
#include "platform/host/selection.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/wnd.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/GeomUtil.h"
#include "toolkit/PlanAngles.h"

#include <cmath>

namespace
{
constexpr int kTrackMoves = 5;
constexpr int kEventKey = 2;
constexpr int kEventMove = 5;
constexpr int kEventAux = 11;
// Inverted colour: the stroke shows on any background.
constexpr int kXorColor = -1;
} // namespace

double FoldTurn(double angle)
{
    return FoldDirection(angle, kTwoPiF);
}

TADSGePoint3d MovePointToLine(const TADSGePoint3d& p, const TADSGePoint3d& cursor, double direction)
{
    // Folded wholly, so that every direction gives a defined move.
    const double d = FoldTurn(PolarAngle(p, cursor) - direction);
    // With p (0,0), cursor (3,4) and direction 0, the length is 5 and sin(d) 0.8, so off is 4; d
    // is below pi, so the move goes to +90 degrees and gives (0,4).
    const double off = std::fabs((cursor - p).length() * std::sin(d));
    const double move = d >= kPiF ? direction - kHalfPiF : direction + kHalfPiF;
    return PolarPoint(p, move, off);
}

int LstDemoDisplayPoint(TADSGePointList& in, TADSGePointList& out, double angle)
{
    if (angle < 0.0 && in.Length() > 0)
        angle = PolarAngle(in[0], in[in.Length() - 1]);
    bool moved = false;
    for (;;)
    {
        int type = 0;
        resbuf rb{};
        if (acedGrRead(kTrackMoves, &type, &rb) != RTNORM)
            return 0;
        TADSGePoint3d cursor;
        if (rb.restype == RT3DPOINT)
            cursor =
                UcsToWcs(TADSGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]), 0);
        // Clicks and keys that arrive before the first cursor move are ignored, so none of them
        // can end the drag early.
        if (!moved && type != kEventMove)
            continue;
        moved = true;
        // Clears the strokes of the previous move; without this they would pile up on the screen.
        acedRedraw(nullptr, 1);
        if (type == kEventKey || type == kEventAux)
            return 0;
        if (type == kEventMove)
        {
            for (int i = 0; i < in.Length(); ++i)
            {
                const TADSGePoint3d from = WcsToUcs(in[i], 0);
                const TADSGePoint3d to = WcsToUcs(MovePointToLine(in[i], cursor, angle), 0);
                acedGrDraw(from.asAdsPoint(), to.asAdsPoint(), kXorColor, 0);
            }
            continue;
        }
        for (int i = 0; i < in.Length(); ++i)
            out.Append(MovePointToLine(in[i], cursor, angle));
        return 1;
    }
}

void AdjustWndToViewport(CWnd* wnd, int dx, int dy)
{
    if (!wnd)
        return;
    CWnd* frame = acedGetAcadFrame();
    if (!frame)
        return;
    CRect frameRect, rect;
    frame->GetWindowRect(&frameRect);
    wnd->GetWindowRect(&rect);
    if (frameRect.PtInRect(rect.TopLeft()) || frameRect.PtInRect(rect.BottomRight()))
        return;
    // dy is a screen position, not an offset from the frame.
    wnd->MoveWindow(frameRect.left + dx, dy, rect.Width(), rect.Height(), TRUE);
}
