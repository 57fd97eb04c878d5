/*
 * Runs a modal dialog with two lists, the line types of the working drawing and the records of the
 * library table, and copies entries between them. The text in the library list is the only store
 * for records while the dialog is open: GetRow rebuilds a record from the columns that SetRow
 * filled. Adding changes the list alone, and OnOK then writes the rows to the table; deleting also
 * removes the table record at once, and loading creates a line type in the drawing at once. A
 * separate command writes the library table out as a text file next to it.
 */
#include "layers/LineTypeLibDlg.h"

#include "layers/LineTypeLib.h"
#include "layers/LineTypeManDlg.h"
#include "layers/LineTypes.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/codepage.h"
#include "platform/win/crt.h"

#include <cstdio>

namespace
{
// Library list columns.
enum
{
    // These values are the column positions in the library list, so OnInitDialog has to insert the
    // columns in this order. The drawing list has only the first two and addresses them as 0 and
    // 1.
    kColName,
    kColComment,
    kColNum,
    kColLength,
    kColScale,
    kColContent,
};

const wchar_t kSeparator[] = L"|&|";

// Fills every column but the name. Column 0 is the item's own text, which the caller has already
// given to InsertItem, so the row must exist before this is called.
void SetRow(CListCtrl& list, int row, const SLineTypeRecord& record)
{
    list.SetItemText(row, kColComment, record.csComment);
    list.SetItemText(row, kColNum, record.csNum);
    list.SetItemText(row, kColLength, record.csLength);
    list.SetItemText(row, kColScale, record.csScale);
    list.SetItemText(row, kColContent, record.csContent);
}

// Inverse of SetRow, plus the name. Loading and saving both take their values from here, so text
// changed or shortened in a column would reach the drawing or the table in that form.
SLineTypeRecord GetRow(const CListCtrl& list, int row)
{
    SLineTypeRecord record;
    record.csName = list.GetItemText(row, kColName);
    record.csComment = list.GetItemText(row, kColComment);
    record.csNum = list.GetItemText(row, kColNum);
    record.csLength = list.GetItemText(row, kColLength);
    record.csScale = list.GetItemText(row, kColScale);
    record.csContent = list.GetItemText(row, kColContent);
    return record;
}

void SetListLook(CListCtrl& list)
{
    // The new flags are added to the style already set, so extended styles the control has keep
    // their effect.
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list.InsertColumn(0, L"线型", LVCFMT_LEFT, 70);
    list.InsertColumn(1, L"说明", LVCFMT_LEFT, 120);
}
} // namespace

BEGIN_MESSAGE_MAP(CLineTypeLibDlg, CDialog)
ON_BN_CLICKED(IDC_LTLIB_ADD, &CLineTypeLibDlg::OnAddToLib)
ON_NOTIFY(NM_DBLCLK, IDC_LTLIB_DWG_LIST, &CLineTypeLibDlg::OnDblclkDwgList)
ON_BN_CLICKED(IDC_LTLIB_DELETE, &CLineTypeLibDlg::OnDeleteFromLib)
ON_BN_CLICKED(IDC_LTLIB_LOAD, &CLineTypeLibDlg::OnLoadToDwg)
ON_BN_CLICKED(IDC_LTLIB_TEXT_LINETYPES, &CLineTypeLibDlg::OnTextLineTypes)
END_MESSAGE_MAP()

CLineTypeLibDlg::CLineTypeLibDlg() : CDialog(IDD_LINETYPE_LIB, nullptr)
{
    RegisterLineTypeLibDlgTemplate();
}

CLineTypeLibDlg::~CLineTypeLibDlg() = default;

void CLineTypeLibDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LTLIB_LIB_LIST, m_lstLib);
    DDX_Control(pDX, IDC_LTLIB_DWG_LIST, m_lstDwg);
}

BOOL CLineTypeLibDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the two list members to their controls;
    // the column calls below need that.
    CDialog::OnInitDialog();
    SetListLook(m_lstDwg);
    SetListLook(m_lstLib);
    // SetListLook has already made columns 0 and 1, so these follow as 2 to 5 and match the column
    // enum.
    m_lstLib.InsertColumn(kColNum, L"数目", LVCFMT_LEFT, 40);
    m_lstLib.InsertColumn(kColLength, L"总长", LVCFMT_LEFT, 40);
    m_lstLib.InsertColumn(kColScale, L"比例", LVCFMT_LEFT, 40);
    m_lstLib.InsertColumn(kColContent, L"内容", LVCFMT_LEFT, 150);
    FillDwgList();
    FillLibList();
    UpdateData(FALSE);
    return TRUE;
}

void CLineTypeLibDlg::FillDwgList()
{
    m_lstDwg.DeleteAllItems();
    AcDbLinetypeTable* table = nullptr;
    // The list is already empty here, so a table that does not open leaves no stale rows behind.
    if (acdbHostApplicationServices()->workingDatabase()->getLinetypeTable(table, AcDb::kForRead) !=
        Acad::eOk)
        return;
    AcDbLinetypeTableIterator* it = nullptr;
    if (table->newIterator(it) == Acad::eOk)
    {
        for (it->start(); !it->done(); it->step())
        {
            AcDbLinetypeTableRecord* record = nullptr;
            if (it->getRecord(record, AcDb::kForRead) != Acad::eOk)
                continue;
            // Both strings are copied while the record is open. It is then closed before the
            // filter below, so skipped records are released too.
            CString name = record->name().c_str();
            CString comments = record->comments().c_str();
            record->close();
            // ByBlock and ByLayer only refer to the line type of a block or layer and have no
            // pattern to store, so they are not offered for the library.
            if (name.CompareNoCase(L"ByBlock") == 0 || name.CompareNoCase(L"ByLayer") == 0)
                continue;
            int row = m_lstDwg.InsertItem(m_lstDwg.GetItemCount(), name);
            m_lstDwg.SetItemText(row, 1, comments);
        }
        // The caller owns the iterator that newIterator returns, so it is freed here, before the
        // table is closed.
        delete it;
    }
    table->close();
}

void CLineTypeLibDlg::FillLibList()
{
    // Rebuilds the list from the table, which drops rows added since the last save; within this
    // code it runs only while the dialog is being set up.
    m_lstLib.DeleteAllItems();
    DbfHandle handle;
    if (DbfTable* table = OpenLineTypeLib(handle, this))
    {
        for (table->MoveFirst(1); !table->IsEOF(); table->MoveNext(1))
        {
            SLineTypeRecord record;
            ReadLineTypeLibRecord(table, record);
            int row = m_lstLib.InsertItem(m_lstLib.GetItemCount(), record.csName);
            SetRow(m_lstLib, row, record);
        }
    }
    handle.Close();
}

// Compares case-sensitively from the top, so with duplicate names the first row wins.
int CLineTypeLibDlg::FindRow(const CListCtrl& list, const CString& name)
{
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemText(i, 0) == name)
            return i;
    return -1;
}

void CLineTypeLibDlg::OnAddToLib()
{
    UpdateData(TRUE);
    const int selected = m_lstDwg.GetSelectionMark();
    // The mark is -1 when no row has been chosen, and the upper bound covers a mark left beyond
    // the end after rows were removed.
    if (selected < 0 || selected >= m_lstDwg.GetItemCount())
        return;
    const CString name = m_lstDwg.GetItemText(selected, 0);
    // A name the library list already has is left untouched: adding does not refresh the stored
    // pattern. To replace it, the library row has to be deleted first.
    if (FindRow(m_lstLib, name) >= 0)
        return;
    // The row is made only from a line type that reads: a row without its
    // pattern would be saved as a record that builds nothing.
    AcDbObjectId id = ZorExport::GetLinetypeIdFromString(name);
    if (id.isNull())
        return;
    AcDbLinetypeTableRecord* linetype = nullptr;
    if (acdbOpenObject(linetype, id, AcDb::kForRead) != Acad::eOk)
        return;
    SLineTypeRecord record;
    GetLineTypeRecord(linetype, record);
    linetype->close();
    int row = m_lstLib.InsertItem(m_lstLib.GetItemCount(), name);
    // The comment comes from the drawing list and replaces whatever GetLineTypeRecord put in that
    // field. The new row stays in the list only until OnOK writes it.
    record.csComment = m_lstDwg.GetItemText(selected, 1);
    SetRow(m_lstLib, row, record);
}

void CLineTypeLibDlg::OnDblclkDwgList(NMHDR*, LRESULT* pResult)
{
    OnAddToLib();
    if (pResult)
        *pResult = 0;
}

void CLineTypeLibDlg::OnDeleteFromLib()
{
    UpdateData(TRUE);
    const int selected = m_lstLib.GetSelectionMark();
    if (selected < 0 || selected >= m_lstLib.GetItemCount())
        return;
    // The name is read before DeleteItem, because afterwards the same index means the next row or
    // none.
    const CString name = m_lstLib.GetItemText(selected, 0);
    m_lstLib.DeleteItem(selected);
    DbfHandle handle;
    if (DbfTable* table = OpenLineTypeLib(handle, this))
    {
        // A row added in this session has no record yet, so the search may find nothing to delete.
        // Delete takes no key and acts on the record the search stopped at. Cancelling the dialog
        // does not bring the record back.
        if (FindLineTypeLibRecord(table, name))
            table->Delete();
    }
    handle.Close();
}

void CLineTypeLibDlg::OnLoadToDwg()
{
    UpdateData(TRUE);
    const int selected = m_lstLib.GetSelectionMark();
    if (selected < 0 || selected >= m_lstLib.GetItemCount())
        return;
    const SLineTypeRecord record = GetRow(m_lstLib, selected);
    // An existing line type of the same name is not overwritten; the user gets a message and the
    // drawing stays as it is.
    if (FindRow(m_lstDwg, record.csName) >= 0)
    {
        MessageBox(L"本图已存在该线型！");
        return;
    }
    // Stays 0 if the document cannot be locked, so the drawing list gains a row only when the
    // creation returned 1.
    int made = 0;
    AcApDocument* doc = acDocManager->curDocument();
    if (acDocManager->lockDocument(doc, AcAp::kWrite) == Acad::eOk)
    {
        // The columns hold text, so the numbers are converted here: "3", "1" and "2.3" for number,
        // scale and length arrive as 3, true and 2.3. Text that is not a number converts to 0, and
        // a scale other than 1 gives false.
        made = CreateLinetypeFromRecord(record.csName, record.csComment, _wtoi(record.csNum),
                                        _wtoi(record.csScale) == 1, _wtof(record.csLength), record.csContent);
        acDocManager->unlockDocument(doc);
    }
    if (made == 1)
    {
        int row = m_lstDwg.InsertItem(m_lstDwg.GetItemCount(), record.csName);
        m_lstDwg.SetItemText(row, 1, record.csComment);
    }
}

void CLineTypeLibDlg::OnTextLineTypes()
{
    // The manager is modal and can create, change or delete line types, so the drawing list is
    // read again once it returns. The library list is not reloaded, which keeps additions not yet
    // saved.
    CmdLineTypeMan();
    FillDwgList();
}

void CLineTypeLibDlg::OnOK()
{
    UpdateData(TRUE);
    DbfHandle handle;
    if (DbfTable* table = OpenLineTypeLib(handle, this))
    {
        // Each row updates the record of its name or is appended when there is none. Records
        // without a row are not removed here, since OnDeleteFromLib has already taken them out.
        for (int i = 0; i < m_lstLib.GetItemCount(); ++i)
        {
            const SLineTypeRecord record = GetRow(m_lstLib, i);
            if (FindLineTypeLibRecord(table, record.csName))
                UpdateLineTypeLibRecord(table, record);
            else
                AppendLineTypeLibRecord(table, record);
        }
    }
    handle.Close();
    CDialog::OnOK();
}

void CmdLineTypeLib()
{
    // Declared before the dialog so that it is destroyed after it and the module's resources stay
    // current for the dialog's whole life.
    CAcModuleResourceOverride resources;
    CLineTypeLibDlg dlg;
    dlg.DoModal();
}

int LispLineTypeMan()
{
    CmdLineTypeLib();
    return 1;
}

void CmdExportLineTypeLib()
{
    // The table the library dialog edits, so that the export shows what the
    // user keeps there.
    wchar_t path[256] = {};
    if (!ZorExport::FindFile(kLineTypeLibName, path, 256))
        return;
    DbfHandle handle;
    DbfTable* table = handle.Open(path);
    if (!table)
    {
        handle.Close();
        return;
    }
    CString dbfPath = path;
    // Drops the three letters of the extension and keeps the dot: "linetype.dbf" has 12
    // characters, the first 9 are "linetype.", and the result is "linetype.lt". This relies on a
    // three-letter extension.
    CString ltPath = dbfPath.Left(dbfPath.GetLength() - 3) + L"lt";
    // The result is kept so that the table can be closed before a failure is reported.
    const bool written = WriteLineTypeText(table, ltPath);
    handle.Close();
    if (!written)
        acutPrintf(L"\n无法写入文件%s！", ltPath.GetString());
}
