// The tree view: building and walking it, selection and expansion with their
// notifications, and a dictionary-viewer-like dialog driven by a script.
#include "MfcFixture.h"

#include <gmock/gmock.h>

using namespace zmfc;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
// Stands as the tree's parent and logs the notifications it gets from it, so a test can check both
// their order and the item each one names. With refuseSelection set it vetoes a coming selection.
class CSink : public CWnd
{
public:
    std::vector<std::pair<UINT, std::wstring>> got; // code, new item's text
    bool refuseSelection = false;
    CTreeCtrl* tree = nullptr;
    // Only the five codes listed are logged; others are still answered as handled. The result is
    // nonzero just for TVN_SELCHANGING while refuseSelection is set, which tells the tree to keep
    // its old selection.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* nm = reinterpret_cast<NMTREEVIEW*>(lParam);
        if (nm->hdr.code == TVN_SELCHANGING || nm->hdr.code == TVN_SELCHANGED ||
            nm->hdr.code == TVN_ITEMEXPANDING || nm->hdr.code == TVN_ITEMEXPANDED ||
            nm->hdr.code == TVN_DELETEITEM)
        {
            // A deletion carries its item in itemOld, the other four codes carry theirs in
            // itemNew.
            HTREEITEM h = nm->hdr.code == TVN_DELETEITEM ? nm->itemOld.hItem : nm->itemNew.hItem;
            // The text is fetched during the notification, because a deleted handle gives an empty
            // text afterwards. A null handle, where there is no new item, is logged as an empty
            // text without asking the tree.
            got.emplace_back(nm->hdr.code, h ? tree->GetItemText(h).str() : L"");
        }
        *pResult = refuseSelection && nm->hdr.code == TVN_SELCHANGING;
        return TRUE;
    }
};

class TreeCtrlTest : public MfcTest
{
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        ASSERT_TRUE(
            sink.CreateEx(0, L"Sink", L"sink", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 400), nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, CRect(0, 0, 200, 300),
                                &sink, 2073));
        // Must be set before the first notification that names an item, since OnNotify reads the
        // item's text through this pointer.
        sink.tree = &tree;
        root = tree.InsertItem(L"Root Dictionary");
        a = tree.InsertItem(L"ACAD_GROUP", root);
        b = tree.InsertItem(L"ACAD_SCALELIST", root);
        b1 = tree.InsertItem(L"A0", b);
        b2 = tree.InsertItem(L"A1", b);
        // Inserted last but placed first, so the children of the root read AB, ACAD_GROUP,
        // ACAD_SCALELIST. This makes the walk differ from the order of the calls.
        c = tree.InsertItem(L"AB", root, TVI_FIRST);
    }
    // Pre-order, through the walk the module's code uses.
    void walk(HTREEITEM h, int depth, std::vector<std::wstring>& out)
    {
        // Loops over siblings and recurses into children. A null handle ends both, so a leaf or an
        // empty tree adds nothing.
        for (; h; h = tree.GetNextSiblingItem(h))
        {
            // One dot for each level: the root has none, A0 at depth 2 becomes "..A0".
            out.push_back(std::wstring(static_cast<size_t>(depth), L'.') + tree.GetItemText(h).str());
            walk(tree.GetChildItem(h), depth + 1, out);
        }
    }
    // Declared before the tree, so it is destroyed after it and the parent outlives its child
    // control.
    CSink sink;
    CTreeCtrl tree;
    HTREEITEM root{}, a{}, b{}, b1{}, b2{}, c{};
};
} // namespace

TEST_F(TreeCtrlTest, ChildWalkFollowsInsertionPlaces)
{
    std::vector<std::wstring> out;
    walk(tree.GetRootItem(), 0, out);
    EXPECT_THAT(
        out, ElementsAre(L"Root Dictionary", L".AB", L".ACAD_GROUP", L".ACAD_SCALELIST", L"..A0", L"..A1"));
    EXPECT_EQ(tree.GetParentItem(b2), b);
    // AB went in with TVI_FIRST, so it stands before ACAD_GROUP although its handle is newer.
    EXPECT_EQ(tree.GetPrevSiblingItem(a), c);
    EXPECT_EQ(tree.GetCount(), 6u);
    EXPECT_TRUE(tree.ItemHasChildren(b));
    EXPECT_FALSE(tree.ItemHasChildren(a));
    HTREEITEM sorted = tree.InsertItem(L"AA", root, TVI_SORT);
    EXPECT_EQ(tree.GetNextSiblingItem(sorted), c) << "TVI_SORT puts AA before AB";
    // The root does have children here; the answer depends on what is expanded, not on what
    // exists. After the Expand below, the same call gives the first child.
    EXPECT_EQ(tree.GetNextVisibleItem(root), nullptr) << "children of a closed item are not shown";
    tree.Expand(root, TVE_EXPAND);
    EXPECT_EQ(tree.GetNextVisibleItem(root), sorted);
    // Covers the insertions as well: nothing done so far in this test has reached the log.
    EXPECT_TRUE(sink.got.empty()) << "Expand by code sends nothing";
}

TEST_F(TreeCtrlTest, SelectionAndDeletionNotifyAndMoveTheSelection)
{
    // A1 lies below two closed items. They are opened from the outside in, each with its own pair
    // of notifications, and only then does the selection pair follow.
    EXPECT_TRUE(tree.SelectItem(b2));
    EXPECT_EQ(tree.GetSelectedItem(), b2);
    EXPECT_EQ(tree.GetItemState(b, TVIS_EXPANDED), TVIS_EXPANDED) << "selecting opens the branch";
    EXPECT_THAT(sink.got, ElementsAre(std::pair{TVN_ITEMEXPANDING, std::wstring(L"Root Dictionary")},
                                      std::pair{TVN_ITEMEXPANDED, std::wstring(L"Root Dictionary")},
                                      std::pair{TVN_ITEMEXPANDING, std::wstring(L"ACAD_SCALELIST")},
                                      std::pair{TVN_ITEMEXPANDED, std::wstring(L"ACAD_SCALELIST")},
                                      std::pair{TVN_SELCHANGING, std::wstring(L"A1")},
                                      std::pair{TVN_SELCHANGED, std::wstring(L"A1")}));
    // Leaves only what the deletion itself sends for the next comparison.
    sink.got.clear();
    // The selection moves off the deleted branch: no next sibling, so the previous one.
    EXPECT_TRUE(tree.DeleteItem(b2));
    EXPECT_EQ(tree.GetSelectedItem(), b1);
    // The selection moves to A0 before A1 is reported as deleted, so at no time is a removed item
    // the selected one.
    EXPECT_THAT(sink.got, ElementsAre(std::pair{TVN_SELCHANGING, std::wstring(L"A0")},
                                      std::pair{TVN_SELCHANGED, std::wstring(L"A0")},
                                      std::pair{TVN_DELETEITEM, std::wstring(L"A1")}));
    EXPECT_FALSE(tree.DeleteItem(b2)) << "a deleted handle is no item";
    EXPECT_EQ(tree.GetItemText(b2), L"");
    // From here the sink vetoes: SelectItem reports failure and A0 stays selected. The veto is
    // lifted again before the tree is emptied.
    sink.refuseSelection = true;
    EXPECT_FALSE(tree.SelectItem(a));
    EXPECT_EQ(tree.GetSelectedItem(), b1);
    sink.refuseSelection = false;
    tree.DeleteAllItems();
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
}

namespace
{
constexpr UINT IDD_DICT = 2012;
constexpr int IDC_TREE = 2073;
constexpr int IDC_DELETE = 2001;

// A dialog with a tree and a delete button. It keeps the texts of deleted items in a plain vector,
// which can still be read once DoModal has returned and the window is gone.
class CDictDlg : public CDialog
{
public:
    CDictDlg() : CDialog(IDD_DICT) {}
    CTreeCtrl m_tree;
    std::vector<std::wstring> deleted;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_TREE, m_tree);
    }
    BOOL OnInitDialog() override
    {
        // Must come first: the base class runs DoDataExchange, which ties m_tree to the control.
        // Before that there is no tree to insert into.
        CDialog::OnInitDialog();
        HTREEITEM root = m_tree.InsertItem(L"Root Dictionary");
        m_tree.InsertItem(L"ACAD_GROUP", root);
        HTREEITEM scales = m_tree.InsertItem(L"ACAD_SCALELIST", root);
        m_tree.InsertItem(L"A0", scales);
        m_tree.SelectItem(root);
        // Opens only the root. ACAD_SCALELIST stays closed, which the script steps below rely on
        // when they fail to select A0.
        m_tree.Expand(root, TVE_EXPAND);
        return TRUE;
    }
    afx_msg void OnDelete()
    {
        HTREEITEM h = m_tree.GetSelectedItem();
        if (!h)
            return;
        // Read before DeleteItem, after which the handle no longer names an item.
        deleted.push_back(m_tree.GetItemText(h).str());
        m_tree.DeleteItem(h);
    }
    afx_msg void OnTreeKeyDown(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // The same code the script sends with d.key(46); it takes the same path as the button, so
        // both ways of deleting add to the same list.
        if (reinterpret_cast<NMTVKEYDOWN*>(pNMHDR)->wVKey == 46)
            OnDelete();
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDictDlg, CDialog)
ON_BN_CLICKED(IDC_DELETE, &CDictDlg::OnDelete)
ON_NOTIFY(TVN_KEYDOWN, IDC_TREE, &CDictDlg::OnTreeKeyDown)
END_MESSAGE_MAP()
} // namespace

TEST_F(TreeCtrlTest, ADialogTreeDrivenByAScript)
{
    DlgTemplate t;
    t.id = IDD_DICT;
    t.cx = 159;
    t.cy = 270;
    t.items = {dlg::control(IDC_TREE, L"SysTreeView32", L"",
                            TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER,
                            4, 4, 150, 230),
               dlg::pushButton(IDC_DELETE, L"删除", 4, 240, 40, 14),
               dlg::defPushButton(IDOK, L"关闭", 60, 240, 40, 14)};
    RegisterDialogTemplate(t);
    std::wstring before;
    // Two scripts are queued for the same dialog id and used in turn: this text step by the first
    // DoModal, the function below by the second.
    ASSERT_TRUE(DialogScript::pushText(L"dialog 2012: select 2073 \"A0\""));
    // Runs inside the second DoModal, so the captured local must live until that call returns.
    DialogScript::push(IDD_DICT,
                       [&](DialogDriver& d)
                       {
                           EXPECT_FALSE(d.select(IDC_TREE, L"A0")) << "inside a closed branch";
                           EXPECT_TRUE(d.expand(IDC_TREE, L"Root Dictionary/ACAD_SCALELIST"));
                           // Taken while A0 is shown and not yet deleted; the following steps
                           // change the tree.
                           before = d.describe();
                           EXPECT_TRUE(d.select(IDC_TREE, L"A0"));
                           EXPECT_TRUE(d.key(46));
                           // Picks the item explicitly, because the deletion of A0 has moved the
                           // selection elsewhere.
                           EXPECT_TRUE(d.select(IDC_TREE, L"ACAD_GROUP"));
                           EXPECT_TRUE(d.click(IDC_DELETE));
                           EXPECT_FALSE(d.expand(IDC_TREE, L"ACAD_GROUP")) << "deleted";
                           EXPECT_TRUE(d.ok());
                       });
    CDictDlg first;
    first.DoModal(); // the text step fails and leaves the dialog: cancelled
    EXPECT_THAT(recorded(L"failure"), ElementsAre(HasSubstr(L"inside a closed branch")));
    CDictDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_THAT(dlg.deleted, ElementsAre(L"A0", L"ACAD_GROUP"));
    // The root has both marks, being selected and open; ACAD_SCALELIST is only open, and the
    // leaves have none.
    EXPECT_THAT(
        before,
        HasSubstr(L"tree 2073 [>-\"Root Dictionary\" [\"ACAD_GROUP\", -\"ACAD_SCALELIST\" [\"A0\"]]]"));
}
