/*
 * Runs the dialog in which the user picks the commands on the product toolbar, orders them and
 * gives them short aliases. The constructor reads the command table and the alias file into
 * memory, the handlers change only these copies and the two lists, and OnOK writes back what was
 * changed. The toolbar list is the authority on order: an item's position plus 2 is the flag of
 * its record, and RenumberFlags restores that after a change. List items carry pointers to records
 * in m_records, so these must outlive the items. After OK, CmdSetToolbar has the toolbar built
 * again from the written table.
 */
#include "frame/QuickToolbarDlg.h"

#include "frame/CmdAlias.h"
#include "frame/QuickToolbarDlgRes.h"
#include "platform/kernel/kglobals.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/gdi.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/resources.h"
#include "toolkit/DbfTable.h"

#include <algorithm>

namespace
{
// Pixels of this light grey (192, 192, 192) become the transparent part of the icons.
constexpr COLORREF kTransparent = 0xC0C0C0;
// Width of the name before the alias in the command list.
constexpr int kNameWidth = 10;

// Reads back the pointer that the fill methods and OnAdd attach to each item. Sorting m_records
// moves pointers, not records, so it stays valid. An item without data gives null.
CToolbarData* RecordOf(const CListCtrl& list, int item)
{
    return reinterpret_cast<CToolbarData*>(list.GetItemData(item));
}
} // namespace

void CmdSetToolbar()
{
    // The inner block ends the dialog and the resource override before the toolbar is built.
    // CreateToolbars reads the table from disk, so it makes sense only after OnOK has written the
    // flags.
    bool rebuild = false;
    {
        CAcModuleResourceOverride resources;
        CSetToolbarDlg dlg;
        if (!dlg.IsReady())
            return;
        rebuild = dlg.DoModal() == IDOK && dlg.ToolbarChanged();
    }
    if (rebuild)
        CreateToolbars();
}

BEGIN_MESSAGE_MAP(CSetToolbarDlg, CDialog)
ON_BN_CLICKED(IDC_TOOLBAR_ADD, &CSetToolbarDlg::OnAdd)
ON_BN_CLICKED(IDC_TOOLBAR_REMOVE, &CSetToolbarDlg::OnRemove)
ON_BN_CLICKED(IDC_TOOLBAR_UP, &CSetToolbarDlg::OnMoveUp)
ON_BN_CLICKED(IDC_TOOLBAR_DOWN, &CSetToolbarDlg::OnMoveDown)
ON_BN_CLICKED(IDC_SET_ALIAS, &CSetToolbarDlg::OnSetAlias)
ON_CBN_SELCHANGE(IDC_MENU_GROUP, &CSetToolbarDlg::OnGroupChange)
ON_NOTIFY(NM_DBLCLK, IDC_COMMAND_LIST, &CSetToolbarDlg::OnCommandDblClk)
ON_NOTIFY(NM_DBLCLK, IDC_TOOLBAR_LIST, &CSetToolbarDlg::OnToolbarDblClk)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_COMMAND_LIST, &CSetToolbarDlg::OnCommandChanged)
END_MESSAGE_MAP()

CSetToolbarDlg::CSetToolbarDlg(CWnd* pParent) : CDialog(IDD_SETTOOLBAR, pParent)
{
    RegisterSetToolbarDlgTemplate();
    // Each early return below leaves m_bReady unset, and CmdSetToolbar then gives up without
    // showing the dialog.
    if (!ZorExport::FindFile(L"zordata.dbf", m_szTablePath, 256))
    {
        AfxMessageBox(L"对不起，没有发现zordata.dbf文件！");
        return;
    }
    if (!ZorExport::FindFile(L"ZOR.DLL", m_szResourcePath, 256))
    {
        AfxMessageBox(L"对不起，没有发现ZOR.DLL文件！");
        return;
    }
    DbfHandle h;
    DbfTable* t = h.Open(m_szTablePath);
    if (!t)
        return;
    for (t->MoveFirst(1); !t->IsEOF(); t->MoveNext(1))
    {
        CToolbarData* record = ReadToolbarRecord(t);
        m_records.Append(record);
        // Groups are collected in the order they first appear in the table, before the records are
        // sorted. The combo box is filled in this order and its index is used directly on
        // m_groups, so the two must stay in step.
        if (std::find(m_groups.begin(), m_groups.end(), record->m_csType) == m_groups.end())
            m_groups.push_back(record->m_csType);
    }
    h.Close();
    SortToolbarData(m_records);
    // Set before the alias file is looked up: without acad.pgp the dialog still opens, only with
    // no aliases.
    m_bReady = true;

    if (ZorExport::FindFile(L"acad.pgp", m_szPgpPath, 256))
        ReadPgpAliases(m_szPgpPath, m_aliases);
    else
        AfxMessageBox(L"对不起，没有发现acad.pgp文件！");
}

CSetToolbarDlg::~CSetToolbarDlg() = default;

void CSetToolbarDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETTOOLBAR_HELP, m_helpButton);
    DDX_Control(pDX, IDC_TOOLBAR_LIST, m_toolbarList);
    DDX_Control(pDX, IDC_COMMAND_LIST, m_commandList);
    DDX_Control(pDX, IDC_MENU_GROUP, m_groupCombo);
    DDX_Text(pDX, IDC_ALIAS_TEXT, m_csAlias);
    DDX_Text(pDX, IDC_COMMAND_TEXT, m_csCommand);
    DDX_CBIndex(pDX, IDC_MENU_GROUP, m_iGroup);
}

BOOL CSetToolbarDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds the list and combo members to their windows;
    // filling them earlier would have no control to work on.
    CDialog::OnInitDialog();
    m_helpButton.SetIcon(IDI_SETTOOLBAR_HELP, 0, 16, 16);
    m_helpButton.SetHelpKey(L"工具条");
    for (const CString& group : m_groups)
        m_groupCombo.AddString(group);
    // Selecting by code sends no CBN_SELCHANGE, so OnGroupChange does not run and the group index
    // and the command list are set by hand.
    m_groupCombo.SetCurSel(0);
    m_iGroup = 0;
    FillCommandList();
    // Must precede the renumbering, which takes positions from this list. Flags 2, 5 and 9 show as
    // items 0, 1 and 2 and then become 2, 3 and 4.
    FillToolbarList();
    // Flags read from a table may have gaps; moves count on neighbours.
    RenumberFlags();
    return TRUE;
}

CString CSetToolbarDlg::AliasOf(const CString& command) const
{
    // In the alias list m_csName holds the alias and m_csDescription the command it stands for.
    const CBlockStruct* r = FindCommandAlias(m_aliases, command);
    return r ? r->m_csName : CString();
}

// Returns the index of the new image, or -1 when the library, the icon name or the bitmap is
// missing; callers then insert the item without an image.
int CSetToolbarDlg::AddBitmap(HMODULE library, const CString& icon, CImageList& images)
{
    HBITMAP h = library && !icon.IsEmpty() ? LoadBitmapW(library, icon) : nullptr;
    if (!h)
        return -1;
    CBitmap bitmap;
    // From here the CBitmap owns the handle and deletes it on return; the image list keeps a copy
    // of its own.
    bitmap.Attach(h);
    return images.Add(&bitmap, kTransparent);
}

// Gives the first selected item, or -1 when none is selected.
int CSetToolbarDlg::SelectedItem(const CListCtrl& list) const
{
    return list.GetNextItem(-1, LVNI_SELECTED);
}

void CSetToolbarDlg::FillCommandList()
{
    m_commandList.DeleteAllItems();
    // Items refer to images by index, so the image list is made anew together with the items and
    // its indexes start at 0 again.
    m_commandImages.DeleteImageList();
    m_commandImages.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 32);
    m_commandList.SetImageList(&m_commandImages, LVSIL_SMALL);
    // With an empty table the combo box has no selection and the index no group; the list then
    // stays empty.
    if (m_iGroup < 0 || m_iGroup >= static_cast<int>(m_groups.size()))
        return;
    const CString& group = m_groups[static_cast<size_t>(m_iGroup)];
    HMODULE library = LoadLibraryW(m_szResourcePath);
    for (int i = 0; i < m_records.Length(); ++i)
    {
        CToolbarData* r = m_records[i];
        if (r->m_csType != group || r->m_csChaCmd.IsEmpty())
            continue;
        CString text = r->m_csChaCmd;
        CString alias = AliasOf(r->m_csEngCmd);
        // Pads the name to ten characters: a name of 4 gets 6 blanks before its alias, a name of
        // 12 gets 1.
        if (!alias.IsEmpty())
        {
            // At least one blank, so that a long name stays apart from its alias.
            text += CString(L' ', std::max(1, kNameWidth - text.GetLength()));
            text += alias;
        }
        int image = AddBitmap(library, r->m_csIcon, m_commandImages);
        int item =
            m_commandList.InsertItem(m_commandList.GetItemCount(), text, image < 0 ? I_IMAGENONE : image);
        // The record rides with the item: a name with blanks or commas is not
        // found again from the text.
        m_commandList.SetItemData(item, reinterpret_cast<DWORD_PTR>(r));
    }
    if (library)
        FreeLibrary(library);
}

void CSetToolbarDlg::FillToolbarList()
{
    m_toolbarList.DeleteAllItems();
    m_toolbarImages.DeleteImageList();
    m_toolbarImages.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 100);
    m_toolbarList.SetImageList(&m_toolbarImages, LVSIL_SMALL);
    HMODULE library = LoadLibraryW(m_szResourcePath);
    // Items follow the order of m_records, not the flags themselves, so the records must be sorted
    // by flag before this is called.
    for (int i = 0; i < m_records.Length(); ++i)
    {
        CToolbarData* r = m_records[i];
        if (r->m_iFlag <= 0)
            continue;
        int image = AddBitmap(library, r->m_csIcon, m_toolbarImages);
        if (image < 0)
            AfxMessageBox(r->m_csIcon);
        int item = m_toolbarList.InsertItem(m_toolbarList.GetItemCount(), r->m_csChaCmd,
                                            image < 0 ? I_IMAGENONE : image);
        m_toolbarList.SetItemData(item, reinterpret_cast<DWORD_PTR>(r));
    }
    if (library)
        FreeLibrary(library);
}

// Sets each record's flag from the place of its name in the toolbar list: item 0 gives 2, item 1
// gives 3, a name not in the list 0. Records sharing a name get the same flag.
void CSetToolbarDlg::RenumberFlags()
{
    const int count = m_toolbarList.GetItemCount();
    for (int i = 0; i < m_records.Length(); ++i)
    {
        CToolbarData* r = m_records[i];
        r->m_iFlag = 0;
        for (int item = 0; item < count; ++item)
            if (m_toolbarList.GetItemText(item, 0) == r->m_csChaCmd)
            {
                r->m_iFlag = item + 2;
                break;
            }
    }
}

void CSetToolbarDlg::OnGroupChange()
{
    m_iGroup = m_groupCombo.GetCurSel();
    m_csAlias.Empty();
    m_csCommand.Empty();
    // The edit boxes are cleared directly, because no UpdateData(FALSE) carries the emptied
    // members to them.
    SetDlgItemText(IDC_ALIAS_TEXT, L"");
    SetDlgItemText(IDC_COMMAND_TEXT, L"");
    FillCommandList();
}

void CSetToolbarDlg::OnCommandChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* nm = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    // Reacts only when an item turns from unselected to selected; deselection and mere focus
    // changes also arrive here and would otherwise refill the edit boxes.
    if (nm->iItem < 0 || !(nm->uChanged & LVIF_STATE) || !(nm->uNewState & LVIS_SELECTED) ||
        (nm->uOldState & LVIS_SELECTED))
        return;
    const CToolbarData* r = RecordOf(m_commandList, nm->iItem);
    if (!r)
        return;
    m_csCommand = r->m_csEngCmd;
    m_csAlias = AliasOf(r->m_csEngCmd);
    SetDlgItemText(IDC_COMMAND_TEXT, m_csCommand);
    SetDlgItemText(IDC_ALIAS_TEXT, m_csAlias);
}

void CSetToolbarDlg::OnAdd()
{
    const int selected = SelectedItem(m_commandList);
    const CToolbarData* chosen = selected < 0 ? nullptr : RecordOf(m_commandList, selected);
    if (!chosen)
        return;
    const CString name = chosen->m_csChaCmd;
    // A name stands on the toolbar at most once, as flags are matched to items by name.
    for (int i = 0; i < m_toolbarList.GetItemCount(); ++i)
        if (m_toolbarList.GetItemText(i, 0) == name)
            return;

    // The new item's position: each added command gets a flag of its own.
    const int n = m_toolbarList.GetItemCount();
    int image = -1;
    HMODULE library = LoadLibraryW(m_szResourcePath);
    for (int i = 0; i < m_records.Length(); ++i)
    {
        CToolbarData* r = m_records[i];
        // Records sharing the name get the same flag. With 5 items present the new one has index 5
        // and flag 7. The first bitmap that loads becomes the item's image.
        if (r->m_csChaCmd != name)
            continue;
        r->m_iFlag = n + 2;
        int added = AddBitmap(library, r->m_csIcon, m_toolbarImages);
        if (image < 0)
            image = added;
    }
    if (library)
        FreeLibrary(library);
    int item = m_toolbarList.InsertItem(n, name, image < 0 ? I_IMAGENONE : image);
    m_toolbarList.SetItemData(item, reinterpret_cast<DWORD_PTR>(chosen));
    m_bToolbarChanged = true;
}

void CSetToolbarDlg::OnRemove()
{
    const int selected = SelectedItem(m_toolbarList);
    if (selected < 0)
        return;
    // Only the list item goes; the record stays in m_records, so the command can be added again.
    // The renumbering no longer finds its name and sets its flag to 0.
    m_toolbarList.DeleteItem(selected);
    // The items after it move up one place, and so do their flags.
    RenumberFlags();
    m_bToolbarChanged = true;
}

void CSetToolbarDlg::Move(int step)
{
    const int selected = SelectedItem(m_toolbarList);
    const int other = selected + step;
    // The test of selected is needed on its own: with nothing selected, -1 + 1 gives the valid
    // index 0.
    if (selected < 0 || other < 0 || other >= m_toolbarList.GetItemCount())
        return;
    CToolbarData* moved = RecordOf(m_toolbarList, selected);
    CToolbarData* neighbour = RecordOf(m_toolbarList, other);
    if (!moved || !neighbour)
        return;
    // Swaps two flags that differ by exactly 1, which RenumberFlags and OnAdd ensure. Moving item
    // 3 up turns its flag 5 into 4 and its neighbour's 4 into 5.
    moved->m_iFlag += step;
    neighbour->m_iFlag -= step;
    // Stable: the records of equal flags (those off the toolbar) keep their order.
    m_records.QuickSort(CompareToolbarData);
    // Relies on the sort just done: it also brings records flagged by OnAdd, which leaves
    // m_records in its old order, to their place.
    FillToolbarList();
    RenumberFlags();
    // The refill dropped the selection. The moved record is found again by its pointer and
    // selected, so that pressing the button again moves it further.
    for (int i = 0; i < m_toolbarList.GetItemCount(); ++i)
        if (RecordOf(m_toolbarList, i) == moved)
        {
            m_toolbarList.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_toolbarList.EnsureVisible(i, FALSE);
            break;
        }
    m_toolbarList.SetFocus();
    m_bToolbarChanged = true;
}

void CSetToolbarDlg::OnMoveUp()
{
    Move(-1);
}

void CSetToolbarDlg::OnMoveDown()
{
    Move(1);
}

void CSetToolbarDlg::OnSetAlias()
{
    const int selected = SelectedItem(m_commandList);
    if (selected < 0)
        return;
    // Fetches what the user typed; until then m_csAlias holds only the alias shown on selection.
    UpdateData(TRUE);
    CString alias = m_csAlias;
    CString command = m_csCommand;
    if (command.IsEmpty())
        return;
    // An empty alias is not checked for conflicts, since several commands may go without one.
    if (!alias.IsEmpty())
        for (int i = 0; i < m_aliases.Length(); ++i)
        {
            const CBlockStruct* r = m_aliases[i];
            // Giving a command the alias it already has is no conflict.
            if (r->m_csName.CompareNoCase(alias) == 0 && r->m_csDescription.CompareNoCase(command) != 0)
            {
                CString message;
                message.Format(L"与%s命令有冲突！", r->m_csDescription.GetString());
                AfxMessageBox(message);
                return;
            }
        }
    // Changes only the list in memory, replacing the command's alias or adding an entry; the file
    // is written in OnOK.
    if (CBlockStruct* r = FindCommandAlias(m_aliases, command))
        r->m_csName = alias;
    else
        m_aliases.Append(new CBlockStruct(L"", alias, command));
    m_bAliasChanged = true;
    FillCommandList();
    // The refill keeps group and order, so the old index still means the same command. Selecting
    // it again also runs OnCommandChanged, which refreshes both edit boxes.
    if (selected < m_commandList.GetItemCount())
    {
        m_commandList.SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_commandList.EnsureVisible(selected, FALSE);
    }
}

void CSetToolbarDlg::OnCommandDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // Works on the selected item, not on the one named in the notification; with no selection
    // nothing is added.
    OnAdd();
}

void CSetToolbarDlg::OnToolbarDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    OnRemove();
}

void CSetToolbarDlg::OnOK()
{
    if (m_bToolbarChanged)
    {
        DbfHandle h;
        DbfTable* t = h.Open(m_szTablePath);
        // Returning without the base call keeps the dialog open, with the changes still in memory.
        if (!t)
            return;
        for (t->MoveFirst(1); !t->IsEOF(); t->MoveNext(1))
        {
            CString chacmd;
            t->GetFieldValue(L"chacmd", chacmd);
            int flag = 0;
            // The flag comes from the item's final position, found by name, and rows not in the
            // list get 0. So each row is rewritten, including those of commands taken off the
            // toolbar.
            for (int i = 0; i < m_toolbarList.GetItemCount(); ++i)
                if (m_toolbarList.GetItemText(i, 0) == chacmd)
                {
                    flag = i + 2;
                    break;
                }
            t->Edit();
            t->SetFieldValue(L"flag", flag);
            t->Update();
        }
        h.Close();
    }
    if (m_bAliasChanged)
    {
        // A failed write is reported, but the dialog still closes with IDOK, so a changed toolbar
        // is built in either case.
        if (WritePgpAliases(m_szPgpPath, m_aliases))
            AfxMessageBox(L"已经成功修改ACAD.PGP文件！注意，只有重新启动ACAD，新快捷命令才有效！");
        else
            AfxMessageBox(L"对不起，没能修改acad.pgp文件，新快捷命令没有保存！");
    }
    CDialog::OnOK();
}
