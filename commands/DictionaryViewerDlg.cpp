/*
 * Shows a drawing's named-object dictionary as a tree in a modal dialog and lets the user delete
 * unprotected first-level entries. On initialization the dialog fills its list of protected names,
 * clears the layer-filter entry and builds the tree by recursion from the root dictionary. The
 * button and the key press end in the same delete handler, which takes the selected item's text
 * and looks that name up again in the database. The handle of the root item is shared state: the
 * first-level search and the delete check both depend on it, so the tree has to be built before
 * either runs.
 */
#include "commands/DictionaryViewerDlg.h"

#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/dictionary.h"
#include "platform/host/docman.h"
#include "platform/host/symtab.h"
#include "platform/host/view.h"
#include "platform/kernel/kglobals.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/msgbox.h"

namespace
{
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_DICTVIEWER;
    t.caption = L"";
    t.fontName = L"宋体";
    t.pointSize = 9;
    t.cx = 159;
    t.cy = 270;
    t.items.push_back(
        control(IDC_DICT_TREE, L"SysTreeView32", L"",
                TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                4, 4, 151, 234));
    t.items.push_back(control(-1, L"STATIC", L"", SS_ETCHEDHORZ, 4, 243, 151, 1));
    t.items.push_back(pushButton(IDC_DICT_DELETE, L"删除", 30, 250, 44, 14));
    t.items.push_back(defPushButton(IDOK, L"关闭", 86, 250, 44, 14));
    zmfc::RegisterDialogTemplate(t);
}

// Entries that are never deleted: the kernel's configuration objects, and
// those without which the host cannot work with the drawing.
constexpr const wchar_t* kProtectedEntries[] = {L"ZOR_DBCONFIG", L"ZOR_DBPSCONFIG",     L"ACAD_GROUP",
                                                L"ACAD_LAYOUT",  L"ACAD_PLOTSTYLENAME", L"ACAD_MLINESTYLE"};

void Refuse(const CString& name)
{
    CString msg;
    msg.Format(L"禁止删除\"%s\"?", name.GetString());
    AfxMessageBox(msg, MB_OK);
}
} // namespace

BEGIN_MESSAGE_MAP(CDictionaryViewerDlg, CDialog)
ON_BN_CLICKED(IDC_DICT_DELETE, &CDictionaryViewerDlg::OnDelete)
ON_NOTIFY(TVN_KEYDOWN, IDC_DICT_TREE, &CDictionaryViewerDlg::OnTreeKeyDown)
END_MESSAGE_MAP()

CDictionaryViewerDlg::CDictionaryViewerDlg(AcDbDatabase* db, const CString& title, CWnd* pParent)
    : CDialog(IDD_DICTVIEWER, pParent), m_csTitle(title), m_pDb(db)
{
    // The template has to be registered before DoModal, which creates the window from it.
    RegisterTemplate();
}

void CDictionaryViewerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DICT_TREE, m_tree);
}

BOOL CDictionaryViewerDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_tree to its control; BuildTree would
    // have no window to fill if it ran earlier.
    CDialog::OnInitDialog();
    for (const wchar_t* name : kProtectedEntries)
        m_protectedNames.AddTail(name);
    SetWindowText(m_csTitle);
    PurgeLayerFilters();
    BuildTree();
    return TRUE;
}

void CDictionaryViewerDlg::PurgeLayerFilters()
{
    if (!m_pDb)
        return;
    AcDbLayerTable* layers = nullptr;
    if (m_pDb->getLayerTable(layers, AcDb::kForRead) != Acad::eOk)
        return;
    // A layer table without an extension dictionary gives a null id, and there is then nothing to
    // purge.
    AcDbObjectId xdictId = layers->extensionDictionary();
    AcDbDictionary* xdict = nullptr;
    if (!xdictId.isNull() && acdbOpenObject(xdict, xdictId, AcDb::kForWrite) == Acad::eOk)
    {
        if (xdict->has(L"ACAD_LAYERFILTERS"))
        {
            ZorGeLib::adsout << L"已经成功删除多余扩展字典：ACAD_LAYERFILTERS!\n";
            AcDbObjectId removed;
            // The filters go with their entry, not left behind without an owner.
            if (xdict->remove(L"ACAD_LAYERFILTERS", removed) == Acad::eOk)
            {
                AcDbObject* obj = nullptr;
                if (acdbOpenObject(obj, removed, AcDb::kForWrite) == Acad::eOk)
                {
                    obj->erase();
                    obj->close();
                }
            }
        }
        xdict->close();
    }
    layers->close();
}

HTREEITEM CDictionaryViewerDlg::InsertTreeItem(const CString& text, HTREEITEM parent)
{
    // TVI_LAST keeps siblings in the order in which they are inserted, with no sorting.
    return m_tree.InsertItem(text, parent, TVI_LAST);
}

void CDictionaryViewerDlg::BuildTree()
{
    m_hRoot = InsertTreeItem(L"Root Dictionary", TVI_ROOT);
    if (m_pDb)
        AddDictionaryEntries(m_pDb->namedObjectsDictionaryId(), m_hRoot);
    SelectStartItem(L"ACAD_SCALELIST");
    m_tree.Expand(m_hRoot, TVE_EXPAND);
}

void CDictionaryViewerDlg::AddDictionaryEntries(AcDbObjectId dictId, HTREEITEM parent)
{
    AcDbDictionary* dict = nullptr;
    // An entry that is not a dictionary fails this typed open, which is what ends the recursion:
    // its item stays in the tree as a leaf. A dictionary that does open stays open for read until
    // its whole subtree has been added.
    if (dictId.isNull() || acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbDictionaryIterator* it = dict->newIterator();
    for (; it && !it->done(); it->next())
    {
        HTREEITEM item = InsertTreeItem(it->name(), parent);
        AddDictionaryEntries(it->objectId(), item);
    }
    delete it;
    dict->close();
}

bool CDictionaryViewerDlg::FindFirstLevelItem(const CString& text, HTREEITEM& item) const
{
    for (HTREEITEM h = m_tree.GetChildItem(m_hRoot); h; h = m_tree.GetNextSiblingItem(h))
        if (m_tree.GetItemText(h).CompareNoCase(text) == 0)
        {
            item = h;
            return true;
        }
    return false;
}

void CDictionaryViewerDlg::SelectStartItem(const CString& text)
{
    // Starts on the named entry only if it has more than 100 children: with 100 the loop runs out
    // and the root is selected, while the 101st child selects the entry and returns at once.
    HTREEITEM item = nullptr;
    if (FindFirstLevelItem(text, item) && m_tree.ItemHasChildren(item))
    {
        int count = 0;
        for (HTREEITEM h = m_tree.GetChildItem(item); h; h = m_tree.GetNextSiblingItem(h))
            if (++count > 100)
            {
                m_tree.SelectItem(item);
                return;
            }
    }
    m_tree.SelectItem(m_hRoot);
}

void CDictionaryViewerDlg::OnTreeKeyDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* key = reinterpret_cast<NMTVKEYDOWN*>(pNMHDR);
    // 46 is the virtual key code VK_DELETE, so the Delete key does what the button does.
    if (key->wVKey == 46)
        OnDelete();
    *pResult = 0;
}

void CDictionaryViewerDlg::OnDelete()
{
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item)
    {
        AfxMessageBox(L"请选择要删除的字典名!", MB_OK);
        return;
    }
    CString name = m_tree.GetItemText(item);
    // The protected names are upper case and CStringList::Find compares exactly, so an item shown
    // as acad_group is caught only after this conversion. The question and the dictionary lookup
    // use the upper-case form as well.
    name.MakeUpper();
    // Deletion looks the name up among the first-level entries only, so an
    // item elsewhere (the root, a nested entry) is refused rather than let a
    // first-level entry of the same name go in its place.
    if (m_protectedNames.Find(name) || m_tree.GetParentItem(item) != m_hRoot)
    {
        Refuse(name);
        return;
    }
    CString ask;
    ask.Format(L"是否确定删除\"%s\"?", name.GetString());
    if (AfxMessageBox(ask, MB_YESNO | MB_ICONQUESTION) != IDYES || !m_pDb)
        return;
    AcDbDictionary* nod = nullptr;
    if (acdbOpenObject(nod, m_pDb->namedObjectsDictionaryId(), AcDb::kForWrite) != Acad::eOk)
    {
        AfxMessageBox(L"删除失败!");
        return;
    }
    AcDbObjectId removed;
    if (nod->has(name) && nod->remove(name, removed) == Acad::eOk)
    {
        // Removing the entry only detaches the object and hands back its id; the object itself has
        // to be opened and erased separately.
        AcDbObject* obj = nullptr;
        if (acdbOpenObject(obj, removed, AcDb::kForWrite) == Acad::eOk)
        {
            obj->erase();
            obj->close();
        }
    }
    nod->close();
    m_tree.DeleteItem(item);
}

void CmdDictionaryViewer()
{
    CAcModuleResourceOverride resources;
    AcApDocument* doc = acDocManager->curDocument();
    // With no document the title is empty, and with no view the dialog gets a null parent.
    CString title = doc ? doc->fileName() : L"";
    AcDrawingView* view = acedGetAcadDwgView();
    CWnd* parent = view ? CWnd::FromHandle(view->GetSafeHwnd()) : nullptr;
    CDictionaryViewerDlg dlg(acdbHostApplicationServices()->workingDatabase(), title, parent);
    dlg.DoModal();
}
