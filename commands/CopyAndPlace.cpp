#include "commands/CopyAndPlace.h"

#include "platform/host/docman.h"
#include "platform/host/drag.h"
#include "platform/host/editor.h"
#include "platform/host/entity.h"
#include "platform/host/hostcmd.h"
#include "platform/host/selection.h"
#include "platform/kernel/advsampler.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/kernel/zorexport_more.h"
#include "platform/mfc/cstring.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PickHelpers.h"
#include "toolkit/TypedNumber.h"

namespace
{
const wchar_t* const kPlacePrompt =
    L"\n点取位置或 [转90度(A)/左右翻(S)/上下翻(D)/对齐(F)/改转角(R)/改基点(T)]<退出>:";

// Running object snap for the points the user picks on the drawing:
// endpoint, midpoint, centre, intersection, perpendicular and nearest, and
// snapping switched on.
int PickSnapMode()
{
    int mode = 0;
    LUGetVar(L"OSMODE", &mode);
    return (mode & ~16384) | 679;
}

int Rotate(const TPickEntSet& set, const TADSGePoint3d& base, double degrees)
{
    return acedCommand(RTSTR, L".ROTATE", RTPICKS, set.GetName(), RTSTR, L"", RT3DPOINT, base.asAdsPoint(),
                       RTREAL, degrees, RTNONE);
}

// The source is replaced by its mirror image about the line through the
// base in the direction given.
void Mirror(const TPickEntSet& set, const TADSGePoint3d& base, double dx, double dy)
{
    TPushAcadVar<int, 0> osmode(L"OSMODE", 0);
    TADSGePoint3d other(base.x + dx, base.y + dy, base.z);
    acedCommand(RTSTR, L".MIRROR", RTPICKS, set.GetName(), RTSTR, L"", RT3DPOINT, base.asAdsPoint(),
                RT3DPOINT, other.asAdsPoint(), RTSTR, L"Y", RTNONE);
}

// Moves and turns the set so that the reference axis lies along the target
// axis: 5100, or -1 when a point was not given and the drag goes on.
int Align(const TPickEntSet& set)
{
    TADSGePoint3d ref = TAdvanceSampler::g_ptBase, refAxis, target, targetAxis;
    {
        TPushAcadVar<int, 0> osmode(L"OSMODE", PickSnapMode());
        if (ZorExport::GetPickPoint(nullptr, L"\n对齐参考点：", ref) != RTNORM ||
            ZorExport::GetPickPoint(&ref, L"\n对齐参考轴：", refAxis) != RTNORM ||
            ZorExport::GetPickPoint(nullptr, L"\n对齐目标点：", target) != RTNORM ||
            ZorExport::GetPickPoint(&target, L"\n对齐目标轴：", targetAxis) != RTNORM)
            return -1;
    }
    TPushAcadVar<int, 0> osmode(L"OSMODE", 0);
    double angle = NormalizeAngle(acutAngle(target.asAdsPoint(), targetAxis.asAdsPoint()) -
                                  acutAngle(ref.asAdsPoint(), refAxis.asAdsPoint()));
    acedCommand(RTSTR, L".MOVE", RTPICKS, set.GetName(), RTSTR, L"", RT3DPOINT, ref.asAdsPoint(), RT3DPOINT,
                target.asAdsPoint(), RTNONE);
    Rotate(set, target, angle * 180.0 / 3.1415927410125732);
    return RTNORM;
}

// A keyword of the placement prompt carried out: 5100 to drag on (or, for
// an alignment, the set placed), another status to end the drag.
int RunKeyword(TPickEntSet& set, TADSGePoint3d& base, const wchar_t* keyword, bool& placed)
{
    switch (keyword[0])
    {
    case L'A':
    {
        TPushAcadVar<int, 0> osmode(L"OSMODE", 0);
        Rotate(set, base, 90.0);
        return RTNORM;
    }
    case L'S':
        Mirror(set, base, 0.0, 100.0);
        return RTNORM;
    case L'D':
        Mirror(set, base, 100.0, 0.0);
        return RTNORM;
    case L'F':
        placed = Align(set) == RTNORM;
        return RTNORM;
    case L'R':
    {
        acutPrintf(L"\n旋转角度: ");
        int status = acedCommand(RTSTR, L".ROTATE", RTPICKS, set.GetName(), RTSTR, L"", RT3DPOINT,
                                 base.asAdsPoint(), RTSTR, L"\\", RTNONE);
        if (status == RTNORM)
            acutPrintf(kPlacePrompt);
        return status;
    }
    case L'T':
    {
        set.Redraw(1);
        TPushAcadVar<int, 0> osmode(L"OSMODE", PickSnapMode());
        int status = ZorExport::GetPickPoint(nullptr, L"\n输入插入点", TAdvanceSampler::g_ptBase);
        if (status == RTNORM)
        {
            acutPrintf(kPlacePrompt);
            base = TAdvanceSampler::g_ptBase;
        }
        return status;
    }
    default:
        return RTNORM;
    }
}

// Moves the set and the base point from the drag's base to the placement
// point, in the world where the entities are.
void Place(TPickEntSet& set, TADSGePoint3d& base, const TADSGePoint3d& placement)
{
    base = TAdvanceSampler::g_ptBase;
    AcGeMatrix3d move = UcsToWcs(TAdvanceSampler::g_ptBase, 0).GetMoveMatrix(UcsToWcs(placement, 0));
    ads_matrix m;
    move.getAsAdsMatrix(m);
    acedXformSS(set.GetName(), m);
    TADSGePoint3d moved = UcsToWcs(base, 0);
    moved.transformBy(move);
    base = WcsToUcs(moved, 0);
}
} // namespace

int DragPlaceJig(TPickEntSet& set, TADSGePoint3d& base)
{
    TAdvanceSampler::Init(base, 1);
    acutPrintf(kPlacePrompt);
    int status = RTNORM;
    for (;;)
    {
        set.Redraw(2);
        ZorExport::InitGetBegin(128, L"A S D F R T");
        ads_point pt = {0.0, 0.0, 0.0};
        status = acedDragGen(set.GetName(), L"", 0, TAdvanceSampler::MoveSampler, pt);
        ZorExport::InitLocalMsg(0);
        pt[Z] = base.z;
        LUGiScreenDrawStream stream(-1, 0);
        stream << LUGeLine(TAdvanceSampler::g_ptBase, TAdvanceSampler::g_ptLastTemp);
        if (status == RTKWORD)
        {
            wchar_t keyword[134] = L"";
            acedGetInput(keyword, 134);
            acutPrintf(L"%c%c %c", 8, 8, 8);
            bool placed = false;
            status = RunKeyword(set, base, keyword, placed);
            if (placed)
                break;
            if (status != RTNORM)
                break;
            TAdvanceSampler::g_ptLastTemp = TAdvanceSampler::g_ptBase;
            continue;
        }
        if (status == RTSTR)
        {
            // A distance along the drag; anything else typed is refused and
            // the drag goes on, where the copy would have landed on its base.
            wchar_t text[134] = L"";
            acedGetInput(text, 134);
            double distance = 0.0;
            if (!ReadTypedNumber(text, distance))
            {
                acutPrintf(L"\n需要数值距离、点或选项关键字。");
                acutPrintf(kPlacePrompt);
                continue;
            }
            ads_point to;
            acutPolar(TAdvanceSampler::g_ptBase.asAdsPoint(), TAdvanceSampler::g_nDirection, distance, to);
            Place(set, base, TADSGePoint3d(to));
            status = RTNORM;
        }
        else if (status == RTNORM)
            Place(set, base, ZorExport::CapturePoint(TAdvanceSampler::g_ptBase, TADSGePoint3d(pt)));
        break;
    }
    set.Redraw(1);
    return status;
}

void CmdCopyAndPlace()
{
    AcAxDocLock lock;
    TPickEntSet source, all;
    {
        TPushVarStr marking(L"USERS5", L"IGNORELUCPCMD");
        TRBList anyType(RTDXF0, L"*");
        if (SelectEntities(L"\n请选择要拷贝的对象: ", source, anyType) == 5100 && !source.IsEmpty())
        {
            all += source;
            TADSGePoint3d low, high;
            source.GetExtend(low, high);
            TADSGePoint3d base = WcsToUcs(low, 0);
            // Enter keeps the corner.
            ZorExport::GetPickPoint(&base, L"\n请点选基点<左下角>:", base);
            for (;;)
            {
                TPickEntSet copies;
                copies.IncludeBegin();
                {
                    TPushAcadVar<int, 0> osmode(L"OSMODE", 0);
                    acedCommand(RTSTR, L"_COPY", RTPICKS, source.GetName(), RTSTR, L"", RTSTR, L"0,0", RTSTR,
                                L"0,0", RTNONE);
                }
                copies.IncludeEnd();
                if (DragPlaceJig(copies, base) != 5100)
                {
                    copies.Erase();
                    break;
                }
                source.Free();
                source += copies;
                all += copies;
            }
        }
    }
    bool traysOrDucts = false;
    for (int i = 0; i < source.Length() && !traysOrDucts; ++i)
        traysOrDucts = source[i].Is(L"ZOR_CABLETRY,ZOR_DBHVACDUCT");
    if (!traysOrDucts)
        return;
    // For the reader outside the module; each id written whole, so that ids
    // above 32 bits do not come out as other numbers.
    CString list = L"ur:";
    for (AcDbObjectId id : all.Ids())
    {
        TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
        if (!ent)
            continue;
        CString one;
        one.Format(L"%lld,", static_cast<long long>(id.asOldId()));
        list += one;
    }
    LUSetVar(L"USERS5", list.GetString());
}
