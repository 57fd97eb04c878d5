// A window drawn as a block reference in a wall of an architectural plan:
// the two ends of its axis, the wall lines found at the second end, and
// where a piece of equipment goes beside it. The reference and its
// definition are held open for read for the wrapper's life (XBlock).
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/tpoint.h"
#include "toolkit/XBlock.h"

class XWindow : public XBlock
{
public:
    explicit XWindow(TEntitySet window);
    ~XWindow() override;

    // Moves point by distance off the window line through it, towards the
    // side that crosses fewer of the window's own lines (the first side
    // only when it crosses strictly fewer), and gives the line's direction
    // on that side in degrees. 1 when placed; 0 with both arguments left
    // alone when no line of the window passes through point.
    int GetInsEquipPt(TADSGePoint3d& point, double& angle, double distance);

    int m_bEqualScale = 0;
    TADSGePoint3d m_ptInsert;
    TADSGePoint3d m_ptEnd1;
    TADSGePoint3d m_ptEnd2;
    double m_dRotate = 0.0;
    // Length of the wall line through m_ptEnd2; -1.0 when none passes
    // through it, also when the wall there is not made of exactly three
    // lines (m_entJamb and the sides stay empty then).
    double m_dThick = -1.0;
    TEntitySet m_entJamb;
    TEntitySet m_entSide1;
    TEntitySet m_entSide2;
    int m_bLibBlock = 0;
    TDPtrList<LUGeLine> m_lstLines;

protected:
    // Collects every line of the definition in drawing coordinates into
    // m_lstLines; 1 with the last of them that passes through point (ends
    // included), else 0.
    int GetPickOnLine(TADSGePoint3d point, LUGeLine& line);
};
