/*
 * Shows the frames as grid rows, lets the user settle a file name for each and one folder, and
 * checks both before the dialog closes. Row i of the grid and m_frames[i] are the same frame, so
 * the records are sorted before the rows are made and not moved afterwards. Names go from the
 * records into column 0 through RefreshFileNames, and OnOK reads them back from there. The naming
 * options outlive the dialog in two statics, written only once the checks in OnOK have passed.
 */
#include "drawings/SplitDwgDlg.h"

#include "platform/host/database.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/msgbox.h"

#include <algorithm>
#include "platform/win/files.h"
#include "platform/win/path.h"
#include "toolkit/controls/CBrowseForFolder2.h"

namespace
{
// The naming options offered again until the module unloads.
int s_bLastNameByDrawingName = 1;
int s_bLastNameByDrawingNo = 1;

// Positions are in dialog units, which follow the font. The list (7 + 285), the browse button (274
// + 18) and the cancel button (252 + 40) all end at 292, so a change to the width of 299 has to
// move the three together to keep the right margin of 7.
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_SPLITDWG;
    t.caption = L"拆图";
    t.fontName = L"宋体";
    t.pointSize = 9;
    t.cx = 299;
    t.cy = 184;
    t.items.push_back(label(-1, L"拆分文件存放路径：", 7, 9, 72, 8));
    t.items.push_back(edit(IDC_SPLIT_FOLDER, 80, 7, 190, 12, ES_AUTOHSCROLL));
    t.items.push_back(pushButton(IDC_SPLIT_BROWSE, L"...", 274, 7, 18, 12));
    t.items.push_back(listBox(IDC_SPLIT_GRID, 7, 24, 285, 128));
    t.items.push_back(checkBox(IDC_SPLIT_BYNAME, L"以图名命名", 7, 160, 56, 10));
    t.items.push_back(checkBox(IDC_SPLIT_BYNO, L"以图号命名", 66, 160, 56, 10));
    t.items.push_back(checkBox(IDC_SPLIT_OPEN, L"拆分后自动打开文件", 125, 160, 80, 10));
    t.items.push_back(defPushButton(IDOK, L"确定", 208, 158, 40, 14));
    t.items.push_back(pushButton(IDCANCEL, L"取消", 252, 158, 40, 14));
    zmfc::RegisterDialogTemplate(t);
}

// The text of a picked drawing name: a multi-line text without its
// formatting codes.
CString PickedName(const TEntitySet& ent)
{
    if (ent.Is(L"MTEXT"))
    {
        TAcDbObjectPtr<AcDbMText> mt(ent.GetId(), AcDb::kForRead);
        return mt ? CString(mt->text().c_str()) : CString();
    }
    CString name;
    ent.GetData(1, name);
    return name;
}
} // namespace

// Other methods use the column indexes as plain numbers: 0 file name, 1 drawing name, 2 drawing
// number, 3 the view button. A column put in between means changes in OnCellButton, OnInitDialog,
// FillGrid, RefreshFileNames and OnOK.
TGridSplitDwg::TGridSplitDwg() : WDGrid(false, 100)
{
    AppendCol(L"文件名", 190);
    AppendCol(L"图名", 115);
    AppendCol(L"图号", 75);
    AppendCol(L"查看", 35);
    for (int c = 0; c < GetColNum(); ++c)
    {
        GetCol(c).SetFixedPos();
        GetCol(c).SetFixedLength();
    }
    GetCol(3).SetRightButton();
    SetNoPaste();
}

// Zooms to the row's frame and takes a picked text as its drawing name. The dialog steps aside
// first, since the host window takes no clicks while it is disabled, and each way out after that
// has to bring the dialog back.
void TGridSplitDwg::OnCellButton(WDGridCell& cell)
{
    auto* dlg = dynamic_cast<CSplitDwgDlg*>(GetParent());
    if (cell.GetCol() != 3 || !dlg)
        return;
    HideDialog(dlg, 1);
    const int r = cell.GetRow();
    if (r < 0 || r >= static_cast<int>(dlg->m_frames.size()))
    {
        HideDialog(dlg, 0);
        return;
    }
    SSplitFrame& frame = dlg->m_frames[static_cast<size_t>(r)];
    // Vertices 0 and 2 are opposite corners: (0,0) and (420,297) give the centre (210,148.5) and a
    // view of 420 by 297.
    const TADSGePoint3d lo = frame.m_outline.GetVertex(0), hi = frame.m_outline.GetVertex(2);
    ZorExport::ArxZoomTo(TADSGePoint3d((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0), hi.x - lo.x, hi.y - lo.y);
    TEntitySet ent;
    resbuf* filter = acutBuildList(RTDXF0, L"TEXT,ZOR_TEXT,MTEXT,ZOR_DRAWINGNAME", 0);
    if (SelectEntity(L"\n请选择图名对象:<退出>", ent, filter) == RTNORM)
    {
        CString name = PickedName(ent);
        // A drawing name may hold characters that a file name cannot, so the file name gets the
        // cleaned form while the record and column 1 keep the text as picked.
        frame.m_strFileName = PlainFileName(name) + L".dwg";
        frame.m_strName = name;
        GetCell(r, 1).SetText(name);
        dlg->RefreshFileNames();
    }
    // The caller owns the chain from acutBuildList, so it is freed whether or not a text was
    // picked.
    acutRelRb(filter);
    HideDialog(dlg, 0);
}

BEGIN_MESSAGE_MAP(CSplitDwgDlg, CDialog)
ON_BN_CLICKED(IDC_SPLIT_BYNAME, &CSplitDwgDlg::OnNameByDrawingName)
ON_BN_CLICKED(IDC_SPLIT_BYNO, &CSplitDwgDlg::OnNameByDrawingNo)
ON_BN_CLICKED(IDC_SPLIT_BROWSE, &CSplitDwgDlg::OnBrowseFolder)
END_MESSAGE_MAP()

CSplitDwgDlg::CSplitDwgDlg(CWnd* pParent)
    : CDialog(IDD_SPLITDWG, pParent), m_bNameByDrawingName(s_bLastNameByDrawingName),
      m_bNameByDrawingNo(s_bLastNameByDrawingNo)
{
    RegisterTemplate();
}

void CSplitDwgDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SPLIT_FOLDER, m_strFolder);
    DDX_Check(pDX, IDC_SPLIT_OPEN, m_bOpenAfterSplit);
    DDX_Check(pDX, IDC_SPLIT_BYNAME, m_bNameByDrawingName);
    DDX_Check(pDX, IDC_SPLIT_BYNO, m_bNameByDrawingNo);
}

BOOL CSplitDwgDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const wchar_t* file = L"";
    if (AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase())
        db->getFilename(file);
    CString path = file;
    path.MakeUpper();
    SplitDirAndName(path, m_strDwgDir, m_strDwgTitle);
    m_strFolder = m_strDwgDir;
    // The folder has to be in its control before RefreshFileNames runs below. That method starts
    // with UpdateData(TRUE), which would otherwise read the still empty edit box back over
    // m_strFolder.
    UpdateData(FALSE);
    m_grid.Clear();
    m_grid.Create(this, IDC_SPLIT_GRID,
                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_TABSTOP);
    m_grid.SetNoDefaultMenu();
    m_grid.SetNoAppendButton();
    m_grid.GetCol(1).SetReadOnly();
    m_grid.GetCol(2).SetReadOnly();
    // Each row first gets a numbered name; RefreshFileNames then replaces it only where the
    // options and the frame's title yield one.
    FillGrid();
    RefreshFileNames();
    return TRUE;
}

// Sorting comes first because rows and records are matched by index from here on. For PLAN.DWG the
// rows start as PLAN1.dwg, PLAN2.dwg and so on, in the order of the frame numbers.
void CSplitDwgDlg::FillGrid()
{
    std::sort(m_frames.begin(), m_frames.end(), CompareFrameNumbers);
    for (size_t i = 0; i < m_frames.size(); ++i)
    {
        int row = m_grid.AppendRow();
        CString name;
        name.Format(L"%s%d.dwg", static_cast<const wchar_t*>(m_strDwgTitle), static_cast<int>(i + 1));
        m_grid.GetCell(row, 0).SetText(name);
        m_grid.GetCell(row, 1).SetText(m_frames[i].m_strName);
        m_grid.GetCell(row, 2).SetText(m_frames[i].m_strNo);
    }
}

// Rebuilds column 0 from the naming options. The data exchange fetches the present state of the
// boxes, so the click handlers need do nothing else. With both boxes off the names in the grid
// stay as they are.
void CSplitDwgDlg::RefreshFileNames()
{
    UpdateData(TRUE);
    CString noTags, nameTags, nameSep, nameNoSep;
    LoadTitleFrameTags(noTags, nameTags, nameSep, nameNoSep);
    if (!m_bNameByDrawingName && !m_bNameByDrawingNo)
        return;
    for (size_t i = 0; i < m_frames.size(); ++i)
    {
        // The empty last argument comes back when the frame lacks the parts asked for, and the row
        // then keeps the name it shows.
        CString name =
            NamedFileName(m_frames[i], m_bNameByDrawingName, m_bNameByDrawingNo, nameNoSep, CString());
        if (name.IsEmpty())
            continue;
        m_frames[i].m_strFileName = name;
        m_grid.GetCell(static_cast<int>(i), 0).SetText(name);
    }
    m_grid.Refresh();
}

void CSplitDwgDlg::OnNameByDrawingName()
{
    RefreshFileNames();
}

void CSplitDwgDlg::OnNameByDrawingNo()
{
    RefreshFileNames();
}

void CSplitDwgDlg::OnBrowseFolder()
{
    // All the controls are fetched first, because the UpdateData(FALSE) further down writes all of
    // them and would undo a box or a path changed since the last exchange.
    UpdateData(TRUE);
    // A cancelled pick leaves the folder as it was.
    if (!CBrowseForFolder2::BrowseForFolder2(GetSafeHwnd(), m_strFolder, L"指定工作目录", 0))
    {
        UpdateData(FALSE);
        return;
    }
    if (m_strFolder.IsEmpty() || m_strFolder[m_strFolder.GetLength() - 1] != L'\\')
        m_strFolder += L"\\";
    UpdateData(FALSE);
}

// Returns 1 for a name that can be written as a .dwg file. The argument is a copy, so trimming it
// does not reach the caller. A1.dwg passes; .dwg, CON.dwg and a..b.dwg fail.
int CSplitDwgDlg::IsValidFileName(CString name)
{
    if (name.IsEmpty())
        return 0;
    name.Trim(L' ');
    if (name.GetLength() < 4 || name.Right(4).CompareNoCase(L".DWG") != 0)
        return 0;
    // The name must stay a plain name in the chosen folder.
    for (int i = 0; i < name.GetLength(); ++i)
        if (name[i] < 0x20 || name[i] == 0x7f || wcschr(L"/\\:;*?\"<>|", name[i]))
            return 0;
    CString title = name.Left(name.GetLength() - 4);
    CString bare = title;
    bare.Trim(L" .");
    if (bare.IsEmpty() || name.Find(L"..") >= 0 || IsDeviceFileName(title))
        return 0;
    return 1;
}

// A failed check returns without calling the base class, which keeps the dialog open. The
// duplicate test relies on the trimmed names that the loop before it has stored in the records.
void CSplitDwgDlg::OnOK()
{
    if (m_grid.GetRowNum() != static_cast<int>(m_frames.size()))
    {
        AfxMessageBox(L"选择失败，重新选择图形", MB_OK);
        return;
    }
    for (size_t i = 0; i < m_frames.size(); ++i)
    {
        CString name = m_grid.GetCell(static_cast<int>(i), 0).GetText();
        if (!IsValidFileName(name))
        {
            m_frames[i].m_strFileName = name;
            CString msg;
            msg.Format(L"第 %d 行dwg文件名称包含“/:;*?<>|”,请修改!", static_cast<int>(i + 1));
            AfxMessageBox(msg, MB_OK);
            return;
        }
        // The file is written under the name that passed the test.
        name.Trim(L' ');
        m_frames[i].m_strFileName = name;
    }
    for (size_t i = 0; i < m_frames.size(); ++i)
        for (size_t j = i + 1; j < m_frames.size(); ++j)
            // The file system ignores case: a.dwg and A.dwg are one file.
            if (WinNamesEqual(static_cast<const wchar_t*>(m_frames[i].m_strFileName),
                              static_cast<const wchar_t*>(m_frames[j].m_strFileName)))
            {
                AfxMessageBox(L"dwg文件名称有相同的,请修改!", MB_OK);
                return;
            }
    if (!m_frames.empty())
    {
        CString folder;
        // Read straight from the control, because a path typed since the last data exchange is not
        // in m_strFolder yet.
        GetDlgItemText(IDC_SPLIT_FOLDER, folder);
        DWORD attr = folder.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(folder);
        if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY))
        {
            AfxMessageBox(L"拆分文件存放路径不存在,请重新指定!", MB_OK);
            return;
        }
    }
    CDialog::OnOK();
    // The base class runs the data exchange in its OnOK, so the options are kept after that call.
    s_bLastNameByDrawingName = m_bNameByDrawingName;
    s_bLastNameByDrawingNo = m_bNameByDrawingNo;
}
