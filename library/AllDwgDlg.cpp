/*
 * Lets the user browse a library of drawings and insert one. The ".TK" table lists them by kind
 * and the ".DWB" archive holds them as members. Picking a kind refills the list; picking an entry
 * looks up its member, copies it to a temporary file, reads that into a separate database and
 * shows it. OK loads the member as a block, whose name InsertLibraryDrawing then uses. The preview
 * draws from m_pPreviewDb, so it has to be cleared before that database is deleted.
 */
#include "library/AllDwgDlg.h"

#include "frame/Globals.h"
#include "library/BlockLibrary.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/editor.h"
#include "platform/host/entname.h"
#include "platform/host/extents.h"
#include "platform/host/hostcmd.h"
#include "platform/host/lisp.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/storage.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/files.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/DbfTable.h"

#include <vector>

namespace
{
constexpr int kStorageMode = 35;
} // namespace

BEGIN_MESSAGE_MAP(CAllDwgDlg, CDialog)
ON_LBN_SELCHANGE(IDC_ALLDWG_ITEMS, &CAllDwgDlg::OnSelchangeItemList)
ON_WM_PAINT()
ON_CBN_SELCHANGE(IDC_ALLDWG_KIND, &CAllDwgDlg::ListLibraryItems)
END_MESSAGE_MAP()

CAllDwgDlg::CAllDwgDlg(CWnd* pParent, const wchar_t* library)
    : CDialog(IDD_ALL_DWG, pParent), m_csLibrary(library ? library : L""), m_preview(0)
{
    // The template must be registered before DoModal creates the window from IDD_ALL_DWG.
    RegisterAllDwgDlgTemplate();
}

CAllDwgDlg::~CAllDwgDlg()
{
    m_preview.clear();
    DeleteTempFile();
    delete m_pPreviewDb;
}

CString CAllDwgDlg::TablePath() const
{
    return g_csDwbPath + m_csLibrary + L".TK";
}

CString CAllDwgDlg::ArchivePath() const
{
    return g_csDwbPath + m_csLibrary + L".DWB";
}

void CAllDwgDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ALLDWG_KIND, m_cmbKind);
    DDX_Control(pDX, IDC_ALLDWG_ITEMS, m_lstItems);
    DDX_Text(pDX, IDC_ALLDWG_DESCRIPTION, m_csDescription);
    DDX_CBIndex(pDX, IDC_ALLDWG_KIND, m_nKind);
}

BOOL CAllDwgDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_preview.SetOrbitFlag(7);
    if (!m_preview.SubclassDlgItem(IDC_ALLDWG_PREVIEW, this))
        return FALSE;
    FillKindCombo();
    // The index has to reach the combo box first: ListLibraryItems starts by reading the controls
    // and would otherwise bring back "nothing selected".
    m_nKind = 0;
    UpdateData(FALSE);
    ListLibraryItems();
    return TRUE;
}

void CAllDwgDlg::FillKindCombo()
{
    CStringList kinds;
    // Fails quietly with an empty combo; the message about the table is left to ListLibraryItems.
    if (!GetTKType(TablePath(), kinds))
        return;
    for (POSITION pos = kinds.GetHeadPosition(); pos;)
    {
        const CString& kind = kinds.GetNext(pos);
        if (!kind.IsEmpty())
            m_cmbKind.AddString(kind);
    }
}

void CAllDwgDlg::ListLibraryItems()
{
    UpdateData(TRUE);
    CString kind;
    if (m_nKind >= 0 && m_nKind < m_cmbKind.GetCount())
        m_cmbKind.GetLBText(m_nKind, kind);
    const CString table = TablePath();
    DbfHandle handle;
    DbfTable* t = handle.Open(table);
    // Records and list are emptied together, even when the table didn't open, so no old entry
    // outlives its record.
    m_records.Reset();
    m_lstItems.ResetContent();
    if (!t)
    {
        CString text;
        text.Format(L"%s文件只读或损坏！", table.GetString());
        AfxMessageBox(text);
        return;
    }
    for (t->MoveFirst(1); !t->IsEOF(); t->MoveNext(1))
    {
        CString recordKind, drawing, item;
        t->GetFieldValue(L"kind", recordKind);
        t->GetFieldValue(L"Drawing", drawing);
        t->GetFieldValue(L"item", item);
        if (recordKind != kind || drawing.IsEmpty())
            continue;
        m_records.Append(new CBlockStruct(table, drawing, item));
        // The list sorts its entries; the records keep the table's order.
        m_lstItems.AddString(item);
    }
    handle.Close();
}

void CAllDwgDlg::OnSelchangeItemList()
{
    int sel = m_lstItems.GetCurSel();
    if (sel < 0)
        return;
    // UpdateData(FALSE) below writes all bound fields back, the kind index included, so they are
    // read first.
    UpdateData(TRUE);
    CString text;
    m_lstItems.GetText(sel, text);
    // If no record matches, the member stays empty: the preview goes blank and OK loads nothing.
    m_csMember.Empty();
    for (int i = 0; i < m_records.Length(); ++i)
        if (m_records[i]->m_csDescription == text)
        {
            m_csMember = m_records[i]->m_csName;
            break;
        }
    m_csDescription = text;
    UpdateData(FALSE);
    LoadLibraryDrawingPreview();
}

void CAllDwgDlg::DeleteTempFile()
{
    if (m_csTempFile.IsEmpty())
        return;
    DeleteFileW(m_csTempFile);
    m_csTempFile.Empty();
}

// Replaces the preview with the drawing of m_csMember. If any step fails, m_pPreviewDb stays null
// and an empty preview is shown instead of the previous drawing.
void CAllDwgDlg::LoadLibraryDrawingPreview()
{
    DeleteTempFile();
    bool written = false;
    // A member that is not a member's name is not in the archive.
    if (IsDwbMemberName(m_csMember))
    {
        LUGiDrawingStorage storage(ArchivePath(), kStorageMode);
        std::vector<std::wstring> names;
        int index = -1;
        if (!!storage)
        {
            storage.GetAll(names);
            for (size_t i = 0; i < names.size() && index < 0; ++i)
                if (names[i] == m_csMember.GetString())
                    index = static_cast<int>(i);
        }
        wchar_t folder[256] = {}, file[MAX_PATH] = {};
        // GetTempPathW gives 0 on failure and the needed size when the buffer is too short, so
        // only a length between the two means a complete folder. A member that wasn't found leaves
        // n at 0, and no file is created.
        DWORD n = index >= 0 ? GetTempPathW(255, folder) : 0;
        // A fresh file of the dialog's own: a "<member>.dwg" that someone
        // left in the folder is neither read nor deleted.
        if (n > 0 && n < 255 && GetTempFileNameW(folder, L"dwl", 0, file) != 0)
        {
            // GetTempFileNameW has already created the file, so its name is kept before the copy;
            // DeleteTempFile can then remove it if the copy fails.
            m_csTempFile = file;
            written = storage.Copy(index, file);
            if (!written)
                DeleteTempFile();
        }
    }
    m_preview.clear();
    delete m_pPreviewDb;
    m_pPreviewDb = nullptr;
    if (written)
    {
        // The database is built without default contents, as readDwgFile requires of the one it
        // fills.
        auto* db = new AcDbDatabase(false, true);
        if (db->readDwgFile(m_csTempFile) == Acad::eOk)
            m_pPreviewDb = db;
        else
            delete db;
    }
    ShowLibraryPreview();
}

// Unites the extents of the lines, inserts and texts in model space; other entity types don't
// count towards the view. When nothing yields extents, both corners are the origin.
void CAllDwgDlg::GetPreviewExtents(AcGePoint3d& lower, AcGePoint3d& upper) const
{
    lower = upper = AcGePoint3d(0, 0, 0);
    AcDbObjectIdArray ids;
    if (ZorExport::GetEntityFromDatabase(m_pPreviewDb, L"*Model_Space", L"LINE,INSERT,TEXT", ids) != RTNORM)
        return;
    AcDbExtents all;
    for (int i = 0; i < ids.length(); ++i)
    {
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, ids[i], AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbExtents ext;
        if (ent->getGeomExtents(ext) == Acad::eOk)
            all.addExt(ext);
        ent->close();
    }
    if (all.isEmpty())
        return;
    lower = all.minPoint();
    upper = all.maxPoint();
}

void CAllDwgDlg::ShowLibraryPreview()
{
    m_preview.init(true);
    if (m_pPreviewDb)
    {
        AcGePoint3d lower, upper;
        GetPreviewExtents(lower, upper);
        AcGePoint3d centre = lower + (upper - lower) / 2.0;
        // The diagonal serves as both width and height, so the counted extents fit whatever their
        // proportions. Corners (0,0,0) and (300,400,0) give the centre (150,200,0) and a view of
        // 500 by 500.
        double size = lower.distanceTo(upper);
        // A single point (or nothing counted) still needs a view to set.
        if (!(size > 0.0))
            size = 1.0;
        // The camera sits one unit above the centre looking straight down with Y up, a plan view.
        m_preview.view()->setView(centre + AcGeVector3d(0, 0, 1.0), centre, AcGeVector3d(0, 1, 0), size, size,
                                  AcGsView::kParallel);
        AcDbBlockTableRecord* space = nullptr;
        if (acdbOpenObject(space, m_pPreviewDb->modelSpaceId(), AcDb::kForRead) == Acad::eOk)
        {
            m_preview.view()->add(space, m_preview.model());
            space->close();
        }
    }
    m_preview.Invalidate(1);
}

void CAllDwgDlg::OnPaint()
{
    // Constructing the CPaintDC validates the window; without it Windows would keep sending
    // WM_PAINT.
    CPaintDC dc(this);
}

// Closes the dialog even when loading fails. With no member chosen m_csBlockName stays empty,
// which tells InsertLibraryDrawing to insert nothing.
void CAllDwgDlg::OnOK()
{
    if (!m_csMember.IsEmpty())
    {
        wchar_t name[256] = {};
        // Starting from RTERROR gives a malformed member name the same message as a failed load.
        int status = RTERROR;
        if (IsDwbMemberName(m_csMember))
            status = ZorExport::LoadDwbBlock(ArchivePath(), m_csMember, name, 256);
        if (status != RTNORM)
            MessageBox(L"加载图块失败!");
        m_csBlockName = name;
    }
    CDialog::OnOK();
}

BOOL CAllDwgDlg::DestroyWindow()
{
    // The preview is released while its window still exists; the destructor's second clear covers
    // a dialog whose window was never created.
    m_preview.clear();
    return CDialog::DestroyWindow();
}

void InsertLibraryDrawing(const wchar_t* library)
{
    wchar_t found[1024];
    // The name check comes first, so a null library never reaches the concatenation, and a name
    // with a path separator or ".." can't lead out of the library folder.
    if (!IsPlainLibName(library) || !ZorExport::FindFile(g_csDwbPath + library + L".TK", found, 1024))
    {
        AfxMessageBox(L"对不起，没有发现相关璇枢图库文件！");
        return;
    }
    CAcModuleResourceOverride resources;
    CAllDwgDlg dlg(nullptr, library);
    const int mode = GetDwgConfigMode();
    SetDwgConfigMode(1);
    const INT_PTR result = dlg.DoModal();
    // The mode is put back before the result is looked at, so Cancel restores it too.
    SetDwgConfigMode(mode);
    if (result != IDOK || dlg.m_csBlockName.IsEmpty())
        return;
    ads_point point = {0, 0, 0};
    // Enter takes the offered default, the origin; Esc inserts nothing.
    int status = acedGetPoint(nullptr, L"\n请点选插入点 <中心点>:", point);
    if (status == RTNONE)
        point[0] = point[1] = point[2] = 0.0;
    else if (status != RTNORM)
        return;
    // acedGetPoint answers in the current UCS, while the insertion takes world coordinates.
    TADSGePoint3d at = UcsToWcs(TADSGePoint3d(point[0], point[1], point[2]), 0);
    AcDbObjectId id = InsertBlock(dlg.m_csBlockName, at, 1.0, 1.0, 0.0, L"0");
    ads_name ref;
    // The id is null when the block isn't defined; there is then nothing to explode.
    if (id.isNull() || acdbGetAdsName(ref, id) != Acad::eOk)
        return;
    acedCommand(RTSTR, L"explode", RTENAME, ref, RTNONE);
}

void CmdInsertCircuitDrawing()
{
    InsertLibraryDrawing(L"CIRCUIT");
}

int LispDwgLib()
{
    const resbuf* args = acedGetArgs();
    // Only the first argument is looked at; (ILuDwgLib "CIRCUIT") does the same as
    // CmdInsertCircuitDrawing.
    if (args && args->restype == RTSTR && args->resval.rstring)
        InsertLibraryDrawing(args->resval.rstring);
    acedRetNil();
    return RTNORM;
}
