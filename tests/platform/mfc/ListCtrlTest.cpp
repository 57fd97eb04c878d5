// The list view: its state behind LVM_ messages, what each change notifies,
// and a modal dialog with a list view driven as a person would.
#include "MfcFixture.h"

#include <gmock/gmock.h>

#include <functional>

using namespace zmfc;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
// Holds the parts of an NMLISTVIEW that the tests compare. The defaulted equality lets whole
// vectors be compared, so a missing, extra or reordered notification fails a test.
struct Note
{
    UINT code;
    int item;
    int sub;
    UINT changed;
    UINT oldState;
    UINT newState;
    bool operator==(const Note&) const = default;
};

// Lets the test library print a Note when a comparison fails. The LVN_ codes are negative numbers
// kept in an unsigned type, so the cast prints LVN_ITEMCHANGING as -100 and not as a huge value.
std::ostream& operator<<(std::ostream& os, const Note& n)
{
    return os << "{" << static_cast<int>(n.code) << " item " << n.item << " sub " << n.sub << " changed "
              << n.changed << " " << n.oldState << "->" << n.newState << "}";
}

constexpr UINT CHANGING = LVN_ITEMCHANGING;
constexpr UINT CHANGED = LVN_ITEMCHANGED;

// A parent that logs its list's notifications and may refuse changes.
class CSink : public CWnd
{
public:
    std::vector<Note> notes;
    std::vector<UINT> codes;
    // While this is true, OnNotify answers TRUE to LVN_ITEMCHANGING, which is how a parent vetoes
    // a change; the other notifications still get FALSE.
    bool refuseChanges = false;
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        // Only the header is read until the code is known. The remaining NMLISTVIEW fields are
        // used just for the five codes tested below, because other notifications may carry a
        // different structure.
        auto* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
        codes.push_back(nm->hdr.code);
        if (nm->hdr.code == LVN_ITEMCHANGING || nm->hdr.code == LVN_ITEMCHANGED ||
            nm->hdr.code == LVN_INSERTITEM || nm->hdr.code == LVN_DELETEITEM ||
            nm->hdr.code == LVN_DELETEALLITEMS)
            notes.push_back(
                Note{nm->hdr.code, nm->iItem, nm->iSubItem, nm->uChanged, nm->uOldState, nm->uNewState});
        *pResult = (refuseChanges && nm->hdr.code == LVN_ITEMCHANGING) ? TRUE : FALSE;
        // TRUE says that the notification was handled, so the list receives the value in *pResult
        // as its answer.
        return TRUE;
    }
};

class ListCtrlTest : public MfcTest
{
protected:
    // Builds a three-row, two-column report list under the sink. The base set-up runs first, and
    // the sink must have a window before the list can be created as its child.
    void SetUp() override
    {
        MfcTest::SetUp();
        ASSERT_TRUE(
            sink.CreateEx(0, L"Sink", L"sink", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 200),
                                &sink, 6190));
        list.InsertColumn(0, L"中文层名", LVCFMT_CENTER, 120);
        list.InsertColumn(1, L"英文层名", LVCFMT_CENTER, 120);
        for (const wchar_t* s : {L"墙", L"门", L"窗"})
            list.InsertItem(list.GetItemCount(), s);
        // Each row inserted above has already logged an LVN_INSERTITEM, so the logs are emptied to
        // let a test see just what it causes itself.
        sink.notes.clear();
        sink.codes.clear();
    }
    // Declared before the list, so the list is destroyed first and the parent object outlives its
    // child.
    CSink sink;
    CListCtrl list;
};
} // namespace

TEST_F(ListCtrlTest, EachChangeNotifiesAsWindowsDoes)
{
    using Step = std::function<void(CListCtrl&)>;
    // One row of the table: prepare brings the list into the starting state, act makes the change
    // under test, and expected is what act alone must send, in order.
    struct Case
    {
        const char* what;
        Step prepare;
        Step act;
        std::vector<Note> expected;
    };
    auto none = [](CListCtrl&) {};
    // The state image index sits in bits 12 to 15 of the item state. Image 1 is the empty box
    // (0x1000) and image 2 the ticked one (0x2000).
    const UINT checked = INDEXTOSTATEIMAGEMASK(2), unchecked = INDEXTOSTATEIMAGEMASK(1);
    // A change is announced twice, before and after, while an insertion or deletion of a row is
    // announced once. Setting a value that is already there, or text in a column that does not
    // exist, sends nothing. When a single selection moves from row 0 to row 2, row 2 is asked
    // first, then row 0 is asked and cleared, and row 2 reports its change last. Deleting
    // everything sends one notification with item -1 and then one for each row, numbered as the
    // rows stood before the deletion.
    const Case cases[] = {
        {"insert", none, [](CListCtrl& l) { l.InsertItem(3, L"柱"); }, {{LVN_INSERTITEM, 3, 0, 0, 0, 0}}},
        {"text",
         none,
         [](CListCtrl& l) { l.SetItemText(1, 1, L"DOOR"); },
         {{CHANGING, 1, 1, LVIF_TEXT, 0, 0}, {CHANGED, 1, 1, LVIF_TEXT, 0, 0}}},
        {"text unchanged", none, [](CListCtrl& l) { l.SetItemText(1, 1, L""); }, {}},
        {"text of a missing column", none, [](CListCtrl& l) { l.SetItemText(1, 5, L"x"); }, {}},
        {"select",
         none,
         [](CListCtrl& l) { l.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED); },
         {{CHANGING, 0, 0, LVIF_STATE, 0, LVIS_SELECTED}, {CHANGED, 0, 0, LVIF_STATE, 0, LVIS_SELECTED}}},
        {"select again",
         [](CListCtrl& l) { l.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED); },
         [](CListCtrl& l) { l.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED); },
         {}},
        {"single selection moves",
         [](CListCtrl& l) { l.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED); },
         [](CListCtrl& l) { l.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED); },
         {{CHANGING, 2, 0, LVIF_STATE, 0, LVIS_SELECTED},
          {CHANGING, 0, 0, LVIF_STATE, LVIS_SELECTED, 0},
          {CHANGED, 0, 0, LVIF_STATE, LVIS_SELECTED, 0},
          {CHANGED, 2, 0, LVIF_STATE, 0, LVIS_SELECTED}}},
        {"check box",
         [](CListCtrl& l) { l.SetExtendedStyle(LVS_EX_CHECKBOXES); },
         [](CListCtrl& l) { l.SetCheck(1); },
         {{CHANGING, 1, 0, LVIF_STATE, unchecked, checked}, {CHANGED, 1, 0, LVIF_STATE, unchecked, checked}}},
        {"item data",
         none,
         [](CListCtrl& l) { l.SetItemData(2, 42); },
         {{CHANGING, 2, 0, LVIF_PARAM, 0, 0}, {CHANGED, 2, 0, LVIF_PARAM, 0, 0}}},
        {"delete", none, [](CListCtrl& l) { l.DeleteItem(1); }, {{LVN_DELETEITEM, 1, 0, 0, 0, 0}}},
        {"delete all",
         none,
         [](CListCtrl& l) { l.DeleteAllItems(); },
         {{LVN_DELETEALLITEMS, -1, 0, 0, 0, 0},
          {LVN_DELETEITEM, 0, 0, 0, 0, 0},
          {LVN_DELETEITEM, 1, 0, 0, 0, 0},
          {LVN_DELETEITEM, 2, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one list, so each starts by rebuilding the rows. Resetting the extended
        // style removes the check boxes that an earlier case may have switched on.
        list.DeleteAllItems();
        list.SetExtendedStyle(0);
        for (const wchar_t* s : {L"墙", L"门", L"窗"})
            list.InsertItem(list.GetItemCount(), s);
        c.prepare(list);
        // Drops what the rebuilding and the preparation sent; without this, the select again case
        // would see the notes of its first selection.
        sink.notes.clear();
        c.act(list);
        EXPECT_EQ(sink.notes, c.expected);
    }
}

TEST_F(ListCtrlTest, AParentThatRefusesTheChangeKeepsTheState)
{
    // Set only after the fixture has filled the list, so the refusal applies to the two changes
    // below and to nothing before them.
    sink.refuseChanges = true;
    EXPECT_FALSE(list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), 0u);
    EXPECT_FALSE(list.SetItemText(1, 0, L"x"));
    EXPECT_EQ(list.GetItemText(1, 0), L"门");
    // Each refused change leaves a single LVN_ITEMCHANGING. A second pair of notes would mean that
    // LVN_ITEMCHANGED was sent for a change that never took place.
    ASSERT_EQ(sink.notes.size(), 2u);
    EXPECT_EQ(sink.notes[0].code, CHANGING);
}

TEST_F(ListCtrlTest, StateTextAndDataReadTheSameThroughEveryPath)
{
    list.SetItemText(2, 1, L"WINDOW");
    list.SetItemData(2, 7);
    EXPECT_EQ(list.GetItemText(2, 1), L"WINDOW");
    wchar_t buf[4] = {};
    // The buffer size counts the terminating null, so four characters hold WIN plus the null, and
    // the result counts the three copied.
    EXPECT_EQ(list.GetItemText(2, 1, buf, 4), 3) << "cut to the buffer";
    EXPECT_STREQ(buf, L"WIN");
    // Reaches the list through its parent and control ID, to show that the data set through the
    // member object is visible on this path too.
    CListCtrl* again = static_cast<CListCtrl*>(sink.GetDlgItem(6190));
    EXPECT_EQ(again->GetItemData(2), 7u);
    EXPECT_EQ(list.GetColumnWidth(1), 120);
    EXPECT_EQ(list.GetColumnCount(), 2);
    // The check value is the state image index minus one: no image gives -1, the empty box 0 and
    // the ticked box 1.
    EXPECT_EQ(list.GetCheck(0), -1) << "no check boxes: no state image";
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.GetCheck(0), FALSE) << "switching check boxes on gives every row an empty box";
    list.SetCheck(0);
    EXPECT_EQ(list.GetCheck(0), TRUE);
    EXPECT_EQ(::SendMessage(list.m_hWnd, LVM_GETITEMCOUNT, 0, 0), 3);
}

TEST_F(ListCtrlTest, FindSortAndWalkTheSelection)
{
    // A separate list is needed because the fixture's has LVS_SINGLESEL. This one allows several
    // selected rows and sorts its rows as they are inserted.
    CListCtrl multi;
    ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SORTASCENDING, CRect(0, 0, 100, 100),
                             &sink, 2));
    multi.InsertColumn(0, L"线型");
    // In a sorted list the requested position 0 is ignored and InsertItem returns where the row
    // really went. The item data must therefore use that result, or it would land on another row.
    // The data are the text lengths 7, 4, 1 and 6.
    for (const wchar_t* s : {L"LU_DASH", L"axis", L"张", L"Border"})
        multi.SetItemData(multi.InsertItem(0, s), static_cast<DWORD_PTR>(std::wcslen(s)));
    // Sorted as the Chinese system sorts: ASCII letters without regard to case, then pinyin.
    std::vector<std::wstring> texts;
    for (int i = 0; i < multi.GetItemCount(); ++i)
        texts.push_back(multi.GetItemText(i, 0).str());
    EXPECT_THAT(texts, ElementsAre(L"axis", L"Border", L"LU_DASH", L"张"));

    LVFINDINFO find{};
    find.flags = LVFI_STRING;
    find.psz = L"border";
    EXPECT_EQ(multi.FindItem(&find), 1) << "exact text, without regard to case";
    // A partial search matches the beginning of the text, and a start index of 0 means that the
    // search begins after row 0. Rows 1 to 3 do not begin with an a, so the match at row 0 is
    // found only by wrapping.
    find.flags = LVFI_PARTIAL | LVFI_WRAP;
    find.psz = L"a";
    EXPECT_EQ(multi.FindItem(&find, 0), 0) << "wraps to the start";
    find.flags = LVFI_PARAM;
    // The length 1 belongs to the single Chinese character, which was sorted to row 3.
    find.lParam = 1;
    EXPECT_EQ(multi.FindItem(&find), 3);

    multi.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    multi.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> rows;
    // GetNextSelectedItem returns the current row and moves pos on; pos becomes null after the
    // last selected row and ends the loop.
    for (POSITION pos = multi.GetFirstSelectedItemPosition(); pos;)
        rows.push_back(multi.GetNextSelectedItem(pos));
    EXPECT_THAT(rows, ElementsAre(0, 2)) << "a multiple-selection list keeps both";
    EXPECT_EQ(multi.GetNextItem(0, LVNI_SELECTED), 2);

    // Sorting by item data (the text lengths) carries the selection along.
    multi.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }, 0);
    texts.clear();
    for (int i = 0; i < multi.GetItemCount(); ++i)
        texts.push_back(multi.GetItemText(i, 0).str());
    // The lengths are now in the order 1, 4, 6, 7, so LU_DASH has moved from row 2 to row 3.
    EXPECT_THAT(texts, ElementsAre(L"张", L"axis", L"Border", L"LU_DASH"));
    EXPECT_EQ(multi.GetItemState(3, LVIS_SELECTED), LVIS_SELECTED) << "LU_DASH stays selected";
}

namespace
{
constexpr UINT IDD_LAYERCOLOR = 9012;
constexpr int IDC_LAYERS = 6190;

// Describes the dialog in code. It must be registered before DoModal, which finds it by its ID,
// and IDC_LAYERS has to match the ID used by the data exchange and the message map.
void registerLayerColor()
{
    DlgTemplate t;
    t.id = IDD_LAYERCOLOR;
    t.caption = L"璇枢图层颜色设定";
    t.cx = 250;
    t.cy = 180;
    t.items = {dlg::control(IDC_LAYERS, L"SysListView32", L"",
                            LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER, 4, 4, 200, 140),
               dlg::defPushButton(IDOK, L"确定", 4, 160, 46, 14),
               dlg::pushButton(IDCANCEL, L"取消", 60, 160, 46, 14)};
    RegisterDialogTemplate(t);
}

// The shape of a layer-colour dialog: a remembered row follows every item
// change; a double-click recolours that row; OK writes the rows back.
class CLayerColorDlg : public CDialog
{
public:
    CLayerColorDlg() : CDialog(IDD_LAYERCOLOR) {}
    CListCtrl m_list;
    // Holds a row index that OnItemChanged overwrites on every item change, so the initial 0
    // survives only until the list is first filled.
    int m_remembered = 0;
    int m_dblClicks = 0;
    std::vector<std::wstring> m_written;

protected:
    // Binds m_list to the control in the dialog. CDialog::OnInitDialog triggers this exchange, so
    // m_list has no window before that call.
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_LAYERS, m_list);
    }
    BOOL OnInitDialog() override
    {
        // Must come first: it runs the data exchange that attaches m_list, and everything below
        // works on that list.
        CDialog::OnInitDialog();
        m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        m_list.InsertColumn(0, L"中文层名", LVCFMT_CENTER, 120);
        m_list.InsertColumn(1, L"英文层名", LVCFMT_CENTER, 120);
        m_list.InsertColumn(2, L"颜色", LVCFMT_CENTER, 70);
        Fill();
        // Selects row 2 and not row 0. In Fill, writing WINDOW into row 2 is the last text change
        // that notifies, since its empty colour equals what is already there, and it leaves
        // m_remembered at 2.
        m_list.SetItemState(m_remembered, LVIS_SELECTED, LVIS_SELECTED);
        return TRUE;
    }
    void Fill()
    {
        m_list.DeleteAllItems();
        const wchar_t* rows[][3] = {
            {L"墙", L"WALL", L"红"}, {L"门", L"DOOR", L"黄"}, {L"窗", L"WINDOW", L""}};
        for (auto& r : rows)
        {
            // The other columns are written to the index that InsertItem returned, so the three
            // texts stay together in one row.
            int i = m_list.InsertItem(m_list.GetItemCount(), r[0]);
            m_list.SetItemText(i, 1, r[1]);
            m_list.SetItemText(i, 2, r[2]);
        }
    }
    // Collects each row as name=colour, for example WALL=红. The rows are read before the base call
    // ends the dialog, while the list still exists.
    void OnOK() override
    {
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            m_written.push_back((m_list.GetItemText(i, 1) + L"=" + m_list.GetItemText(i, 2)).str());
        CDialog::OnOK();
    }
    // Takes the row from any item change, whether text, state or data, and whether the row gained
    // or lost the selection. When the selection moves, the newly selected row reports last, so
    // that is the row that stays remembered.
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
    {
        m_remembered = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iItem;
        *pResult = 0;
    }
    // Relies on the click having already selected the row and so updated m_remembered, which the
    // expectation confirms. Setting the text calls OnItemChanged again, but for the same row, so
    // the remembered value does not move.
    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult)
    {
        ++m_dblClicks;
        EXPECT_EQ(reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem, m_remembered);
        m_list.SetItemText(m_remembered, 2, L"青");
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

// Both entries are keyed by notification code and control ID; a handler runs only when both match.
BEGIN_MESSAGE_MAP(CLayerColorDlg, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_LAYERS, &CLayerColorDlg::OnItemChanged)
ON_NOTIFY(NM_DBLCLK, IDC_LAYERS, &CLayerColorDlg::OnDblClk)
END_MESSAGE_MAP()
} // namespace

TEST_F(ListCtrlTest, AModalDialogWithAListViewDrivenEndToEnd)
{
    registerLayerColor();
    std::wstring shown;
    // The script is queued before DoModal and runs while the dialog is open. It captures by
    // reference, so the locals it uses must outlive the DoModal call.
    DialogScript::push(IDD_LAYERCOLOR,
                       [&](DialogDriver& d)
                       {
                           // Taken before the double-click, so the text checked at the end still
                           // shows the original colours and row 2 as selected.
                           shown = d.describe();
                           // Filling sends an item change for each SetItemText, so the
                           // remembered row is the last one filled when it is selected.
                           EXPECT_EQ(d.selection(IDC_LAYERS), 2);
                           EXPECT_TRUE(d.dblclick(IDC_LAYERS, 1));
                           EXPECT_EQ(d.selection(IDC_LAYERS), 1);
                           EXPECT_FALSE(d.dblclick(IDC_LAYERS, 7)) << "no such row";
                           EXPECT_TRUE(d.ok());
                       });
    CLayerColorDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_dblClicks, 1);
    EXPECT_EQ(dlg.m_remembered, 1) << "the row the person double-clicked";
    // Only row 1 was recoloured, and the empty colour of the last row is written as nothing after
    // the equals sign.
    EXPECT_THAT(dlg.m_written, ElementsAre(L"WALL=红", L"DOOR=青", L"WINDOW="));
    EXPECT_THAT(shown, HasSubstr(L"listview 6190 columns [\"中文层名\" 120, \"英文层名\" 120, \"颜色\" 70]"));
    EXPECT_THAT(shown, HasSubstr(L"[\"墙 | WALL | 红\", \"门 | DOOR | 黄\", >\"窗 | WINDOW | \"]"));
    // The double-click on row 7 never reached the dialog: it left one recorded failure, and the
    // counter above stayed at 1.
    EXPECT_THAT(recorded(L"failure"), ElementsAre(HasSubstr(L"has no row 7")));
}

TEST_F(ListCtrlTest, AScriptedClickMovesTheSelectionMarkAndTicksItsBox)
{
    registerLayerColor();
    // The same kind of script in text form, with steps separated by semicolons: select row 2,
    // select nothing with -1, tick the box of row 0, then press OK.
    ASSERT_TRUE(DialogScript::pushText(L"dialog 9012: select 6190 2; select 6190 -1; checkitem 6190 0; ok"));
    struct CCheckDlg : CLayerColorDlg
    {
        // Neither a missing mark nor a missing check box gives -2, since both are reported as -1,
        // so a leftover -2 would show that OnOK never ran.
        int mark = -2;
        BOOL check = -2;
        void OnOK() override
        {
            // Read here because the list's window is gone once DoModal has returned.
            mark = m_list.GetSelectionMark();
            check = m_list.GetCheck(0);
            CLayerColorDlg::OnOK();
        }
        BOOL OnInitDialog() override
        {
            // The base call attaches and fills the list; the check boxes are then switched on for
            // rows that already exist.
            CLayerColorDlg::OnInitDialog();
            m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
            return TRUE;
        }
    } dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.mark, 2) << "a click on empty space clears the selection and keeps the mark";
    EXPECT_EQ(dlg.check, TRUE);
}
