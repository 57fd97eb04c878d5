/*
 * Runs the comparison command from dialog to timing report. Execute locks the current document,
 * hands two new drawing records to a dialog, copies the chosen options into the engine and calls
 * Compare on the records. When Compare does not return 1, m_nStop tells which stage stopped it and
 * ReportStop turns that into a message.
 */
#include "drawings/CompareDrawingsCmd.h"

#include "drawings/CompareDwg.h"
#include "drawings/CompareDwgDlg.h"
#include "drawings/DwgCompareDb.h"

#include "platform/host/hostcmd.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/hostdlg.h"

#include <memory>

namespace
{
// Which file a comparison that stopped early could not take, said before
// the time lines so that they are not read as a finished comparison.
void ReportStop(int stop, const CDwgCompareDbMgr& rec1, const CDwgCompareDbMgr& rec2)
{
    switch (stop)
    {
    case CCompareDwg::kImportFailed1:
        acutPrintf(L"\n文件1无法导入,比对未完成:[%s]", rec1.GetPath().c_str());
        break;
    case CCompareDwg::kReferenceFailed1:
        acutPrintf(L"\n文件1无法插入图块参照,比对未完成:[%s]", rec1.GetPath().c_str());
        break;
    // By this stage drawing 1 is already imported and its reference added to the current space.
    case CCompareDwg::kImportFailed2:
        acutPrintf(L"\n文件2无法导入,比对未完成:[%s]", rec2.GetPath().c_str());
        break;
    case CCompareDwg::kReferenceFailed2:
        acutPrintf(L"\n文件2无法插入图块参照,比对未完成:[%s]", rec2.GetPath().c_str());
        break;
    // kNoRecord lands here: a record pointer was null, so there is no path to print.
    default:
        acutPrintf(L"\n比对未完成.");
        break;
    }
}
} // namespace

// Returns 1 after a cancelled dialog or a stopped comparison too, so the result does not tell
// whether anything was compared.
int CCompareDwg::Execute()
{
    AcApDocument* doc = curDoc();
    acDocManager->lockDocument(doc, AcAp::kWrite, nullptr, nullptr, true);
    auto rec1 = std::make_unique<CDwgCompareDbMgr>();
    auto rec2 = std::make_unique<CDwgCompareDbMgr>();
    {
        CAcModuleResourceOverride resources;
        CDwgCompareDlg dlg(rec1.get(), rec2.get(), nullptr);
        if (dlg.DoModal() == IDOK)
        {
            const long long t0 = CompareClockMs();
            // Must be set before Compare, whose LayGrid divides the extents by these counts: a
            // width of 1000 with 10 columns gives cells 100 wide.
            m_nRows = dlg.m_nRows;
            m_nCols = dlg.m_nCols;
            m_bCompareBlocks = dlg.m_bCompareBlocks;
            m_bCompareHatches = dlg.m_bCompareHatches;
            m_bCompareXrefs = dlg.m_bCompareXrefs;
            if (Compare(rec1.get(), rec2.get()) == 1)
            {
                acedCommand(RTSTR, L".ZOOM", RTSTR, L"E", RTNONE);
                ZorExport::PostCommand(L"REGEN\n", false);
            }
            else
                ReportStop(m_nStop, *rec1, *rec2);
            // Milliseconds to seconds, 2500 becoming 2.5; the time spent in the dialog is not
            // included.
            const double elapsed = static_cast<double>(CompareClockMs() - t0) / 1000.0;
            acutPrintf(L"\n文件1加载用时:%lf秒..\n[%s]", dlg.m_dLoadTime1, rec1->GetPath().c_str());
            acutPrintf(L"\n文件2加载用时:%lf秒..\n[%s]", dlg.m_dLoadTime2, rec2->GetPath().c_str());
            acutPrintf(L"\n图纸比对用时:%lf秒..", elapsed);
        }
        rec1.reset();
        rec2.reset();
    }
    acDocManager->unlockDocument(doc);
    return 1;
}

void CmdCompareDrawings()
{
    CCompareDwg engine;
    engine.Execute();
}
