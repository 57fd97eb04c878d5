// A walker over the wall lines of an architectural plan drawn with plain
// entities: LINE and ARC faces on the wall layer, windows and columns as
// block references on their layers. From one picked wall line it walks the
// outer wall round (stepping over windows) and builds the outer boundary,
// or finds where a piece of equipment goes beside the wall. It reads the
// drawing and never changes it.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/tpoint.h"

class XWall
{
public:
    // No start wall line.
    XWall(void);
    // Walks from this wall line (a LINE or an ARC on the wall layer).
    explicit XWall(TEntitySet wall);
    virtual ~XWall();
    // The walker owns its outline pieces.
    XWall(const XWall&) = delete;
    XWall& operator=(const XWall&) = delete;

    // Reads the start wall line's geometry again: 1 for an ARC (centre,
    // radius, ends), 0 otherwise (ends and direction).
    int IsArcWall(void);
    // The other face of the wall at a point of the start wall line: a
    // parallel LINE (at least 360 long, not on the start line's extension)
    // or a concentric ARC within 360; empty when there is none.
    TEntitySet GetNextWallLine(TADSGePoint3d point);
    // Walks the outer wall from the start wall line, collecting the walked
    // lines in set and the outline in GetOutline; an outline that does not
    // close is reported in a message box. One search per walker.
    void SearchAllWallLine(TPickEntSet& set);
    // Moves point (on the start wall line) by distance away from the other
    // face and gives the rotation for equipment there, in degrees. 1, or 0
    // with nothing changed when there is no other face.
    int GetInsEquipPt(TADSGePoint3d& point, double& angle, double distance);

    // What the search found: the outer boundary (empty when none could be
    // built), whether the first walk came back to the start wall line, and
    // the outline pieces in walking order.
    const LUGePoly2D& GetOutline() const { return m_polyOutline; }
    int IsClosed() const { return m_bClosed; }
    const TDPtrList<LUGeCurveSegment>& GetSegments() const { return m_lstSegments; }

protected:
    // The window (or column) nearest the point within 360; the wall is not
    // looked at.
    TEntitySet GetWinFromWall(TEntitySet wall, TADSGePoint3d point);
    // The window's outline points (its "wpline" data, in the world) and its
    // wall thickness ("wthick"): 1 when both were there.
    int GetWinData(TEntitySet window, double& thickness, TADSGePointList& points);
    // The wall line that continues wall on the far side of the window;
    // point enters as wall's end at the window and leaves as the near end of
    // the continuation. outline gets the window's offset outline when the
    // walk had to go round it.
    TEntitySet GetWinNextWall(TEntitySet window, TEntitySet wall, TADSGePoint3d& point, LUGePoly2D& outline);
    // The other wall line at a point of wall.
    TEntitySet GetWallFromPt(TEntitySet wall, TADSGePoint3d point);
    // 1 when the lines at the two ends of wall are the two faces of one wall.
    int IsEndWall(TEntitySet wall);
    // Walks from point, one end of the start wall line: 0 when the walk
    // comes back to the start wall line, 1 when it stops elsewhere.
    int DoSearch(TADSGePoint3d point, TPickEntSet& set);
    // Stores the closing piece (shaped like the start wall line).
    void AppendTail(TADSGePoint3d point);

    LUGePoly2D m_polyOutline;
    TADSGePoint3d m_ptCenter;
    TADSGePoint3d m_ptStart;
    TADSGePoint3d m_ptEnd;
    double m_dRadius = 0.0;
    double m_dAngle = 0.0;
    TEntitySet m_entWall;
    int m_bClosed = 1;
    TDPtrList<LUGeCurveSegment> m_lstSegments;
    TADSGePoint3d m_ptFrom;
    TADSGePoint3d m_ptTo;
    TADSGePoint3d m_ptClose;

private:
    // Stores the previous line's piece, ending at point.
    void AddPiece(TEntitySet previous, const TADSGePoint3d& point);
    // Stores a piece unless it is the start wall line's own, held back to
    // close the outline.
    void StorePiece(const LUGeCurveSegment& piece);
};
