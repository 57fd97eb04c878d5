/*
 * Carries out the conversion, from the dialog's choices to the cleaned plan. One pass over the
 * chosen range sorts entities by layer into those to keep, and whatever is left over is erased.
 * Hollowing the columns and thinning the walls come last, so they work on what survived. Both
 * early returns come before the undo group opens, so cancelling leaves no group open.
 */
#include "commands/ConditionDrawing.h"

#include "commands/ConditionDrawingDlg.h"
#include "commands/HollowColumns.h"
#include "platform/host/entities.h"
#include "platform/host/hostcmd.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/hostdlg.h"
#include "platform/win/crt.h"
#include "toolkit/BlockPick.h"
#include "toolkit/DbHelpers.h"

#include <cwchar>

namespace
{
// Erasing a boundary must not take its hatch with it.
void MakeNonAssociative(AcDbObjectId id)
{
    AcDbHatch* hatch = nullptr;
    if (acdbOpenObject(hatch, id, AcDb::kForRead) != Acad::eOk || !hatch)
        return;
    // Opened for read first, so that only an associative hatch is reopened for write.
    if (hatch->isAssociative() && hatch->upgradeOpen() == Acad::eOk)
    {
        hatch->setAssociative(false);
        hatch->downgradeOpen();
    }
    hatch->close();
}
} // namespace

void CmdConditionDrawing()
{
    CAcModuleResourceOverride resources;
    SetLayer0UnLocked();

    CLoadZorDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;

    TPickEntSet range;
    if (!CLoadZorDlg::AskRange(range))
        return;

    acedCommand(RTSTR, L".UNDO", RTSTR, L"BE", RTNONE);
    {
        TPickEntSet keep, columnsAndWalls, wallFill;
        for (int i = 0; i < range.Length(); ++i)
        {
            const TEntitySet ent = range[i];
            if (ent.Is(L"HATCH"))
                MakeNonAssociative(ent.GetId());
            CString layer;
            ent.GetData(8, layer);
            // Noted before the keep test: an entity on PUB_WALL may pass that test as one of the
            // other layers, and ticking thin walls must still take it out of keep.
            if (_wcsicmp(layer, L"PUB_WALL") == 0)
                wallFill += ent;
            CLoadZorDlg::Category category = CLoadZorDlg::kNoCategory;
            if (!dlg.KeepTest(layer, &category))
                continue;
            keep += ent;
            if (category == CLoadZorDlg::kColumns || category == CLoadZorDlg::kWalls)
                columnsAndWalls += ent;
            else if (category == CLoadZorDlg::kOpenings && ent.Is(L"INSERT"))
                SetBlkAttrText(ent, L"", L"A", 0.0, 0, 0);
        }
        if (dlg.m_bThinWalls)
            keep -= wallFill;
        // Taking away the kept entities turns range into the list to erase.
        range -= keep;
        range.Erase();

        TPushVarStr clayer(L"CLAYER", L"0");
        if (dlg.m_bOpenings)
            SetLayerOnOff(LAY_OPENING_DIM, 0);
        if (dlg.m_bColumns && dlg.m_bHollowColumns)
        {
            SetDwgColumnFill(0);
            CmdHollowColumns();
        }
        // Thin walls pair with the walls tick as hollow columns do with the
        // columns tick.
        if (dlg.m_bWalls && dlg.m_bThinWalls)
        {
            SetDwgWallFill(0);
            UpdateGraphic(columnsAndWalls);
        }
        acedCommand(RTSTR, L".UNDO", RTSTR, L"E", RTNONE);
    }
}
