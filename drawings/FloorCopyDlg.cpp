/*
 * Copies selected entities from one floor to others by the offset between the floors' base points.
 * The command collects the frames, finds the one that holds the selection, then shows the modeless
 * list while a pick prompt waits in the drawing. A picked frame gives one target; OK in the list
 * stores the chosen rows in the dialog object and ends the prompt, after which the command reads
 * them. List rows and the command's base points share one order, so a row number leads straight to
 * its target.
 */
#include "drawings/FloorCopyDlg.h"

#include "drawings/FloorRect.h"

#include "platform/host/dbobject.h"
#include "platform/host/editor.h"
#include "platform/host/hostcmd.h"
#include "platform/host/view.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/tpoint.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/hostdlg.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PickHelpers.h"

#include <vector>

namespace
{
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_FLOORCOPY;
    t.caption = L"楼层复制";
    t.fontName = L"宋体";
    t.pointSize = 9;
    t.cx = 128;
    t.cy = 180;
    t.items.push_back(label(-1, L"请选择要复制到的楼层在：", 7, 7, 114, 8));
    t.items.push_back(label(-1, L"(CTRL键支持多选)", 7, 18, 114, 8));
    // No LBS_SORT here: the rows must keep the order they are added in, because the command uses a
    // row number as an index into its base points.
    t.items.push_back(listBox(IDC_FLOORCOPY_LIST, 7, 30, 114, 122, LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT));
    t.items.push_back(defPushButton(IDOK, L"确定", 7, 159, 50, 14));
    t.items.push_back(pushButton(IDCANCEL, L"取消", 71, 159, 50, 14));
    zmfc::RegisterDialogTemplate(t);
}

// The host reads the command's points in the current UCS.
void CopyBetweenFloors(const TPickEntSet& set, const TADSGePoint3d& from, const TADSGePoint3d& to)
{
    TADSGePoint3d base = WcsToUcs(from, 0);
    TADSGePoint3d target = WcsToUcs(to, 0);
    acedCommand(RTSTR, L"COPY", RTPICKS, set.GetName(), RTSTR, L"", RT3DPOINT, base.asAdsPoint(), RT3DPOINT,
                target.asAdsPoint(), RTNONE);
}

// The base point of the frame that holds both corners strictly inside.
bool FindSourceFloor(const TPickEntSet& frames, const TADSGePoint3d& low, const TADSGePoint3d& high,
                     TADSGePoint3d& base)
{
    // Frames are tried in selection order and the first match wins, so with nested frames the
    // result depends on that order.
    for (AcDbObjectId id : frames.Ids())
    {
        TAcDbObjectPtr<TDbFloorRect> frame(id, AcDb::kForRead);
        if (!frame)
            continue;
        LUGePoly2D outline;
        LUGeRectAngle(frame->GetCenter(), frame->GetWidth(), frame->GetHeight()).AsPoly2D(outline);
        // Two opposite corners of the extents stand for the whole selection. A selection that
        // reaches over the frame's edge is not held by it.
        if (IsPointInPolygon(low, outline) == 3 && IsPointInPolygon(high, outline) == 3)
        {
            base = frame->GetBasePoint();
            return true;
        }
    }
    return false;
}
} // namespace

BEGIN_MESSAGE_MAP(CFloorCopyDlg, CModelessDialog)
ON_LBN_DBLCLK(IDC_FLOORCOPY_LIST, &CFloorCopyDlg::OnDblclkList)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CFloorCopyDlg::CFloorCopyDlg(CWnd* pParent) : CModelessDialog(IDD_FLOORCOPY, pParent)
{
    RegisterTemplate();
    // The command owns the object for its whole run; the window comes and
    // goes inside it.
    SetAutoDelete(FALSE);
}

void CFloorCopyDlg::DoDataExchange(CDataExchange* pDX)
{
    CModelessDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FLOORCOPY_LIST, m_list);
}

BOOL CFloorCopyDlg::OnInitDialog()
{
    // The base call comes first because the data exchange attaches m_list to its control; adding
    // strings before that would have no list box to go to.
    CModelessDialog::OnInitDialog();
    for (int i = 0; i < m_floorNames.Length(); ++i)
        m_list.AddString(m_floorNames[i]);
    return TRUE;
}

void CFloorCopyDlg::OnOK()
{
    CModelessDialog::OnOK();
    // In a multiple-selection list GetCurSel gives the row with the focus, not the selection. The
    // command uses this value just as the sign that OK was pressed and takes its targets from
    // m_selected.
    m_nCurSel = m_list.GetCurSel();
    if (m_nCurSel >= 0)
        m_list.GetText(m_nCurSel, m_strCurName);
    int count = m_list.GetSelCount();
    if (count > 0)
    {
        std::vector<int> rows(static_cast<size_t>(count));
        count = m_list.GetSelItems(count, rows.data());
        for (int i = 0; i < count; ++i)
            m_selected.Append(new int(rows[static_cast<size_t>(i)]));
    }
    // Ends the frame prompt without a pick: the command takes the list.
    ZorExport::PostCommand(L" ", false);
}

void CFloorCopyDlg::OnDblclkList()
{
    OnOK();
}

void CFloorCopyDlg::OnClose()
{
    CModelessDialog::OnClose();
    // Cancels the waiting pick prompt. m_nCurSel is still -1 if OK was not pressed, so the command
    // then copies nothing.
    acedPostCommand(L"\x1b\x1b");
}

void CmdCopyToFloors()
{
    TPickEntSet frames;
    SelectFloorRects(frames);
    if (frames.Length() == 0)
    {
        acutPrintf(L"\n注意:执行本命令之前必须执行【楼层基点】lcjd!");
        return;
    }

    CFloorCopyDlg dlg(acedGetAcadFrame());
    TFloorMarks marks;
    TADSGePointList bases;
    for (AcDbObjectId id : frames.Ids())
    {
        TAcDbObjectPtr<TDbFloorRect> frame(id, AcDb::kForWrite);
        if (!frame)
            continue;
        // Marking writes to the frame, which is why the frames are opened for write here.
        marks.Mark(frame);
        // Name and base point are appended together, and a frame that does not open is left out of
        // both, so row i and bases[i] stay the same floor.
        dlg.m_floorNames.AppendCopy(frame->GetName());
        bases.Append(frame->GetBasePoint());
    }

    TPickEntSet selection;
    if (SelectEntities(L"\n请选择要复制的图元<退出>", selection, nullptr, nullptr) != RTNORM)
        return;
    // The frames themselves are not copied. Left in, a frame would also stretch the extents to its
    // own edge, and the strict inside test below would fail for it.
    for (AcDbObjectId id : frames.Ids())
        selection.Remove(id);
    TADSGePoint3d low, high;
    if (selection.IsEmpty() || !selection.GetExtend(low, high))
        return;

    // A floor based at the origin is a floor like any other: whether one was
    // found is its own flag.
    TADSGePoint3d source;
    if (!FindSourceFloor(frames, low, high, source))
        return;

    {
        // The resource override is needed just while the window is made, hence the block of its
        // own.
        CAcModuleResourceOverride resources;
        if (!dlg.Create(IDD_FLOORCOPY, acedGetAcadFrame()))
            return;
    }
    dlg.ShowWindow(SW_SHOW);
    // Gives the focus back to the drawing, where the pick prompt below is answered.
    if (AcDrawingView* view = acedGetAcadDwgView())
        view->SetFocus();

    {
        // Running object snaps could pull the points handed to COPY onto nearby geometry, so they
        // are off for the prompt and the copies.
        TPushAcadVar<int, 0> osmode(L"OSMODE", 0);
        TRBList filter(0, L"ZOR_FLOORRECT");
        TEntitySet picked;
        if (SelectEntity(L"\n请选择要复制目标楼层框(或在对话框选择楼层名)<退出>", picked, filter) == RTNORM)
        {
            TADSGePoint3d target;
            bool found = false;
            {
                // The base point is taken out in an inner block, so the frame pointer is gone
                // before COPY runs.
                TAcDbObjectPtr<TDbFloorRect> frame(picked.GetId(), AcDb::kForRead);
                if (frame)
                {
                    target = frame->GetBasePoint();
                    found = true;
                }
            }
            // Equal base points would mean a zero offset and duplicates lying on the originals.
            if (found && target != source)
                CopyBetweenFloors(selection, source, target);
        }
        else if (dlg.m_nCurSel != -1)
        {
            // With rows 0 and 2 chosen and the selection on floor 0, row 0 is skipped as the
            // source and one COPY runs, to bases[2].
            for (int i = 0; i < dlg.m_selected.Length(); ++i)
            {
                int row = *dlg.m_selected[i];
                if (row < 0 || row >= bases.Length())
                    continue;
                TADSGePoint3d target = bases[row];
                if (target != source)
                    CopyBetweenFloors(selection, source, target);
            }
        }
        if (::IsWindow(dlg.m_hWnd))
            dlg.DestroyWindow();
    }
}
