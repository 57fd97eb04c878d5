#include "toolkit/DragMove.h"

#include "platform/host/drag.h"
#include "platform/host/editor.h"
#include "platform/host/hostcmd.h"
#include "platform/host/view.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorgelib.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PickHelpers.h"
#include "toolkit/GeomUtil.h"
#include "toolkit/TypedNumber.h"

#include <cmath>

namespace
{

// The base of the drag under way; the callbacks see only the cursor.
TADSGePoint3d s_ptDragBase(0.0, 0.0, 0.0);

int RotateCallback(ads_point pt, ads_matrix mt)
{
    double angle = acutAngle(s_ptDragBase.asAdsPoint(), pt);
    TADSGePoint3d centre = UcsToWcs(s_ptDragBase, 0);
    centre.GetRotationMatrix(angle).getAsAdsMatrix(mt);
    return RTNORM;
}

int MoveCallback(ads_point pt, ads_matrix mt)
{
    // Both ends in the world: the matrix moves the entities, which are there.
    TADSGePoint3d from = UcsToWcs(s_ptDragBase, 0);
    TADSGePoint3d to = UcsToWcs(TADSGePoint3d(pt), 0);
    from.GetMoveMatrix(to).getAsAdsMatrix(mt);
    return RTNORM;
}

int SendRotate(const TPickEntSet& set, TADSGePoint3d base, double degrees)
{
    // Object snaps would pull the base point the command is given.
    TPushAcadVar<int, 0> osmode(L"OSMODE", 0);
    return acedCommand(RTSTR, L".ROTATE", RTPICKS, set.GetName(), RTSTR, L"", RT3DPOINT, base.asAdsPoint(),
                       RTREAL, degrees, RTNONE);
}

TEntitySet OnePickAt(TADSGePoint3d point, TRBList& filter)
{
    TADSGePoint3d p1(point.x - 5.0, point.y + 5.0, 0.0);
    TADSGePoint3d p2(point.x + 5.0, point.y - 5.0, 0.0);
    TPickEntSet set;
    set.Get(L"C", p1, p2, filter);
    if (set.Length() != 1)
        return TEntitySet();
    return set[0];
}
} // namespace

int DragRotate(TPickEntSet& set, TADSGePoint3d base, const wchar_t* prompt)
{
    set.Redraw(3);
    s_ptDragBase = base;
    acedInitGet(RSG_OTHER, nullptr);
    ads_point p = {0.0, 0.0, 0.0};
    int status = acedDragGen(set.GetName(), prompt, 0, RotateCallback, p);
    if (status == RTNORM)
    {
        // Measured in the UCS, as the preview turned and as ROTATE reads it.
        double angle = NormalizeAngle(acutAngle(base.asAdsPoint(), p));
        return SendRotate(set, base, angle * 180.0 / kPiF);
    }
    if (status == RTSTR || status == RTNONE)
    {
        // Enter is an empty answer: no angle.
        wchar_t text[134] = {};
        if (status == RTSTR)
            acedGetInput(text, 134);
        double degrees = 0.0;
        // Nothing but a number reaches ROTATE.
        if (!ReadTypedNumber(text, degrees) || std::fabs(degrees) < ZorGeLib::_angSnap)
            return RTERROR;
        return SendRotate(set, base, degrees);
    }
    set.Redraw(4);
    return status;
}

int DragMove(TPickEntSet& set, TADSGePoint3d base, const wchar_t* prompt)
{
    set.Redraw(2);
    s_ptDragBase = base;
    acedInitGet(RSG_OTHER, nullptr);
    ads_point p = {0.0, 0.0, 0.0};
    int status = acedDragGen(set.GetName(), prompt, 0, MoveCallback, p);
    // The blanked set shows again wherever the drag left it.
    if (AcDrawingView* view = acedGetAcadDwgView())
    {
        view->Invalidate(true);
        view->UpdateWindow();
    }
    if (status != RTNORM)
    {
        set.Redraw(4);
        return status;
    }
    TPushAcadVar<int, 0> osmode(L"OSMODE", 0);
    return acedCommand(RTSTR, L".MOVE", RTPICKS, set.GetName(), RTSTR, L"", RT3DPOINT, base.asAdsPoint(),
                       RT3DPOINT, p, RTNONE);
}

TEntitySet GetPtOnWall(TADSGePoint3d point)
{
    TRBList filter(acutBuildList(-4, L"<or", -4, L"<and", RTDXF0, L"LINE", 8, LAY_WALL, -4, L"and>", -4,
                                 L"<and", RTDXF0, L"ARC", 8, LAY_WALL, -4, L"and>", -4, L"or>", 0));
    return OnePickAt(point, filter);
}

TEntitySet GetPtOnWindow(TADSGePoint3d point)
{
    TRBList filter(acutBuildList(-4, L"<or", -4, L"<and", RTDXF0, L"INSERT", 8, LAY_WIN, -4, L"and>", -4,
                                 L"<and", RTDXF0, L"INSERT", 8, LAY_COLU, -4, L"and>", -4, L"or>", 0));
    return OnePickAt(point, filter);
}
