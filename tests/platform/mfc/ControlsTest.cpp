// The simple controls: their state, the messages behind it, and what they notify.
#include "MfcFixture.h"

#include <gmock/gmock.h>

using namespace zmfc;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace
{
// A parent that logs the notifications its controls send.
class CSink : public CWnd
{
public:
    // Control id and notification code, in order of arrival. A test reads it to learn what the
    // parent was told, and an empty log shows that nothing was sent.
    std::vector<std::pair<int, UINT>> got;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // WM_COMMAND carries the control id in the low word and the notification code in the high
        // word.
        got.emplace_back(LOWORD(wParam), HIWORD(wParam));
        // The base class still gets the message, so logging does not cut off normal command
        // routing.
        return CWnd::OnCommand(wParam, lParam);
    }
};

// Gives each test a visible parent window for the controls it creates. The controls are locals of
// the test body, so they are destroyed before the parent, which is a member.
class ControlsTest : public MfcTest
{
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        // A fatal failure here keeps the test body from running, as its controls need this parent.
        ASSERT_TRUE(
            sink.CreateEx(0, L"Sink", L"sink", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    }
    // Reads the rows by index, so the result shows the order the control keeps, not the order of
    // adding.
    std::vector<std::wstring> texts(const CListBox& l)
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < l.GetCount(); ++i)
        {
            CString s;
            l.GetText(i, s);
            out.push_back(s.str());
        }
        return out;
    }
    CSink sink;
};
} // namespace

TEST_F(ControlsTest, ASortedListOrdersAsAChineseSystemDoes)
{
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_SORT, CRect(0, 0, 100, 100), &sink, 1));
    for (const wchar_t* s : {L"wall", L"Axis", L"张", L"DOOR", L"阿", L"axis"})
        list.AddString(s);
    // ASCII before Chinese, letters without regard to case, Chinese in pinyin order (阿 a, 张 zhang).
    EXPECT_THAT(texts(list), ElementsAre(L"Axis", L"axis", L"DOOR", L"wall", L"阿", L"张"));
    EXPECT_EQ(list.InsertString(0, L"zzz"), 0) << "InsertString does not sort";
    EXPECT_EQ(list.InsertString(99, L"x"), LB_ERR);
    // There are seven rows by now, 0 to 6, since the refused insert added none; -1 appends, at
    // index 7.
    EXPECT_EQ(list.InsertString(-1, L"end"), 7);
}

TEST_F(ControlsTest, ListSelectionFollowsInsertsAndDeletes)
{
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &sink, 1));
    for (const wchar_t* s : {L"a", L"b", L"c"})
        list.AddString(s);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(list.SetCurSel(1), 1);
    // The selection belongs to the row, not to the index: "b" moves from 1 to 2 here and back to 1
    // when the new row goes.
    list.InsertString(0, L"new");
    EXPECT_EQ(list.GetCurSel(), 2);
    // DeleteString returns the number of rows left, 4 - 1 = 3.
    EXPECT_EQ(list.DeleteString(0), 3);
    EXPECT_EQ(list.GetCurSel(), 1);
    // This is the selected row itself, so no selection remains; it does not pass to a neighbour.
    EXPECT_EQ(list.DeleteString(1), 2);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(list.DeleteString(7), LB_ERR);
    // Clearing the selection with -1 returns LB_ERR even though it works, so the result cannot
    // tell it from a failure.
    EXPECT_EQ(list.SetCurSel(-1), LB_ERR);
    EXPECT_EQ(list.GetSelCount(), LB_ERR) << "single selection";
    list.SetItemData(1, 42);
    EXPECT_EQ(list.GetItemData(1), 42u);
    // Item data is unsigned, so LB_ERR needs the cast to compare equal. A stored value of the same
    // bits would look like this error.
    EXPECT_EQ(list.GetItemData(5), static_cast<DWORD_PTR>(LB_ERR));
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(sink.got.empty()) << "changes made by code notify nobody";
}

TEST_F(ControlsTest, ListSearchesGoByPrefixOrWholeTextWithoutRegardToCase)
{
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &sink, 1));
    for (const wchar_t* s : {L"LAY_WALL", L"LAY_AXIS", L"lay_wall2", L"PUB_TEXT"})
        list.AddString(s);
    // start is the row after which the search begins, -1 meaning from the top; prefix and exact
    // are the rows expected from the two searches, -1 for none.
    struct Case
    {
        int start;
        const wchar_t* text;
        int prefix, exact;
    };
    // Searches wrap round. After row 0, "lay_wall" meets "lay_wall2" at row 2 by prefix, while the
    // exact search goes on past the end and returns to row 0. An empty text is a prefix of the
    // first row but equals none.
    for (const Case& c : {Case{-1, L"lay_wall", 0, 0}, Case{0, L"lay_wall", 2, 0}, Case{2, L"LAY_WALL", 0, 0},
                          Case{-1, L"pub", 3, -1}, Case{-1, L"", 0, -1}, Case{-1, L"none", -1, -1}})
    {
        EXPECT_EQ(list.FindString(c.start, c.text), c.prefix) << c.start << " " << CString(c.text);
        EXPECT_EQ(list.FindStringExact(c.start, c.text), c.exact) << c.start << " " << CString(c.text);
    }
    EXPECT_EQ(list.SelectString(-1, L"pub"), 3);
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_EQ(list.SelectString(-1, L"none"), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), 3) << "a failed search keeps the selection";
}

TEST_F(ControlsTest, AMultipleSelectionListKeepsEachRowsState)
{
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL, CRect(0, 0, 100, 100), &sink, 1));
    for (const wchar_t* s : {L"a", L"b", L"c", L"d"})
        list.AddString(s);
    // SetCurSel is for single selection lists; here rows are switched one by one with SetSel.
    EXPECT_EQ(list.SetCurSel(1), LB_ERR);
    list.SetSel(1);
    list.SetSel(3);
    EXPECT_EQ(list.GetSelCount(), 2);
    int rows[4] = {};
    // Fills in the selected indexes in ascending order and returns how many; the other slots of
    // the array mean nothing.
    EXPECT_EQ(list.GetSelItems(4, rows), 2);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[1], 3);
    // Row -1 stands for the whole list.
    list.SetSel(-1, FALSE);
    EXPECT_EQ(list.GetSelCount(), 0);
    // Both ends are included, so 0 to 2 selects three rows.
    list.SelItemRange(TRUE, 0, 2);
    EXPECT_EQ(list.GetSelCount(), 3);
}

TEST_F(ControlsTest, ACheckListKeepsTicksPerRow)
{
    CCheckListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_SORT, CRect(0, 0, 100, 100), &sink, 7));
    list.AddString(L"b");
    list.AddString(L"a");
    // Sorting has put "a" at 0 and "b" at 1, so this ticks "b". Adding "0", which sorts before
    // letters, then pushes "b" to row 2.
    list.SetCheck(1, 1);
    EXPECT_EQ(list.GetCheck(1), 1);
    EXPECT_EQ(list.GetCheck(0), 0);
    list.AddString(L"0");
    EXPECT_EQ(list.GetCheck(2), 1) << "the tick moves with its row";
    EXPECT_EQ(list.GetCheck(9), -1);
    EXPECT_NE(describeControl(*findWindow(list.m_hWnd)).find(L"[x]\"b\""), std::wstring::npos);
}

TEST_F(ControlsTest, ADropListShowsOnlyItsItems)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 100, 20), &sink, 3));
    for (const wchar_t* s : {L"2.5", L"3.0", L"3.5", L"10.0"})
        combo.AddString(s);
    CString text;
    combo.SetWindowText(L"7");
    combo.GetWindowText(text);
    EXPECT_EQ(text, L"") << "text that is no item is refused";
    combo.SetWindowText(L"3.5");
    EXPECT_EQ(combo.GetCurSel(), 2);
    // The search is by prefix, and "10.0" is the only item beginning with "1".
    EXPECT_EQ(combo.SelectString(-1, L"1"), 3);
    combo.GetWindowText(text);
    EXPECT_EQ(text, L"10.0");
    EXPECT_EQ(combo.SetCurSel(9), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR) << "an index out of range clears the selection";
    combo.GetWindowText(text);
    EXPECT_EQ(text, L"");
    EXPECT_EQ(combo.FindStringExact(-1, L"3.0"), 1);
    combo.SetCurSel(1);
    // Deleting the selected item leaves nothing selected, although another item moves up to index
    // 1.
    combo.DeleteString(1);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
}

TEST_F(ControlsTest, ADropDownComboKeepsItsOwnText)
{
    CComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(0, 0, 100, 20), &sink, 3));
    combo.AddString(L"宋体");
    combo.AddString(L"Arial");
    CString s;
    // CBS_SORT has put the Latin name ahead of the Chinese one, which was added first.
    combo.GetLBText(0, s);
    EXPECT_EQ(s, L"Arial");
    combo.SetWindowText(L"any name");
    combo.GetWindowText(s);
    EXPECT_EQ(s, L"any name");
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // A prefix is enough, and the item's full text replaces what stood in the edit part.
    EXPECT_EQ(combo.SelectString(-1, L"ari"), 0);
    combo.GetWindowText(s);
    EXPECT_EQ(s, L"Arial");
}

TEST_F(ControlsTest, AnEditKeepsSelectionLimitAndReadOnly)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &sink, 4));
    edit.SetWindowText(L"hello world");
    // The end is exclusive: 6 to 11 covers the five characters of "world".
    edit.SetSel(6, 11);
    int a = 0, b = 0;
    edit.GetSel(a, b);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 11);
    edit.ReplaceSel(L"there");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"hello there");
    EXPECT_TRUE(edit.CanUndo());
    edit.Undo();
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"hello world");

    edit.LimitText(3);
    edit.SetWindowText(L"");
    // Sends real key messages, as the limit holds for typing. "4" and "5" are refused, each with
    // an EN_MAXTEXT.
    for (wchar_t c : std::wstring(L"12345"))
        edit.SendMessage(WM_CHAR, c, 1);
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"123") << "typing stops at the limit";
    edit.SetWindowText(L"longer than three");
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"longer than three") << "code is not limited";

    edit.SetReadOnly(TRUE);
    edit.SendMessage(WM_CHAR, L'x', 1);
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"longer than three");
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);

    // The sum is three SetWindowText calls, one ReplaceSel, one Undo and three accepted keys. The
    // key sent while read-only adds neither a change nor an EN_MAXTEXT.
    size_t changes = std::count(sink.got.begin(), sink.got.end(), std::pair<int, UINT>(4, EN_CHANGE));
    EXPECT_EQ(changes, 8u) << "EN_CHANGE for each SetWindowText, ReplaceSel, Undo and accepted key";
    EXPECT_EQ(std::count(sink.got.begin(), sink.got.end(), std::pair<int, UINT>(4, EN_MAXTEXT)), 2);
}

TEST_F(ControlsTest, MultiLineEditCountsLines)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 100, 60), &sink, 4));
    edit.SetWindowText(L"ab\r\ncde\r\n");
    // The line break at the end opens a third, empty line.
    EXPECT_EQ(edit.GetLineCount(), 3);
    EXPECT_EQ(edit.LineIndex(1), 4);
    // LineLength takes a character index, not a line number: 4 is where "cde" starts, after "ab"
    // and its two break characters.
    EXPECT_EQ(edit.LineLength(4), 3);
    wchar_t buf[16] = {};
    EXPECT_EQ(edit.GetLine(1, buf, 16), 3);
    // EM_GETLINE does not end the text with a null, so the string is built from the returned
    // length.
    EXPECT_EQ(std::wstring(buf, 3), L"cde");
}

TEST_F(ControlsTest, ButtonsClickAsTheirStyleSays)
{
    // A radio group runs from a control with WS_GROUP up to the next one that has it, in order of
    // creation: r1 to r3 form one, and other starts the next.
    CButton r1, r2, r3, other, box, tri, manual;
    ASSERT_TRUE(
        r1.Create(L"1", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(0, 0, 9, 9), &sink, 11));
    ASSERT_TRUE(r2.Create(L"2", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(0, 0, 9, 9), &sink, 12));
    ASSERT_TRUE(r3.Create(L"3", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(0, 0, 9, 9), &sink, 13));
    ASSERT_TRUE(other.Create(L"o", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(0, 0, 9, 9),
                             &sink, 14));
    ASSERT_TRUE(box.Create(L"b", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 9, 9), &sink, 15));
    ASSERT_TRUE(tri.Create(L"t", WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, CRect(0, 0, 9, 9), &sink, 16));
    ASSERT_TRUE(manual.Create(L"m", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CRect(0, 0, 9, 9), &sink, 17));
    other.SetCheck(1);
    r1.SetCheck(1);
    r2.SendMessage(BM_CLICK);
    EXPECT_EQ(r1.GetCheck(), 0) << "an automatic radio clears its group";
    EXPECT_EQ(r2.GetCheck(), 1);
    EXPECT_EQ(other.GetCheck(), 1) << "but not the next group";
    EXPECT_EQ(sink.GetCheckedRadioButton(11, 13), 12);
    // Checks 13 and clears the rest of the id range, so r2 loses its mark without a click.
    sink.CheckRadioButton(11, 13, 13);
    EXPECT_EQ(sink.GetCheckedRadioButton(11, 13), 13);
    EXPECT_EQ(r2.GetCheck(), 0);

    box.SendMessage(BM_CLICK);
    EXPECT_EQ(sink.IsDlgButtonChecked(15), 1u);
    std::vector<int> states;
    // Three clicks go once round: checked, indeterminate, unchecked.
    for (int i = 0; i < 3; ++i)
    {
        tri.SendMessage(BM_CLICK);
        states.push_back(tri.GetCheck());
    }
    EXPECT_THAT(states, ElementsAre(1, 2, 0));
    manual.SendMessage(BM_CLICK);
    EXPECT_EQ(manual.GetCheck(), 0) << "a plain check box leaves the tick to its owner";
    // The parent is still told of the click, which is how an owner knows to set the tick.
    EXPECT_EQ(std::count(sink.got.begin(), sink.got.end(), std::pair<int, UINT>(17, BN_CLICKED)), 1);
}

TEST_F(ControlsTest, FocusMovesWithKillAndSetNotificationsInOrder)
{
    CEdit edit;
    CComboBox combo;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &sink, 1));
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 30, 100, 50), &sink, 2));
    edit.SetFocus();
    combo.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &combo);
    // The edit reports its loss before the combo reports its gain; code that handles both can rely
    // on this order.
    EXPECT_THAT(sink.got,
                ElementsAre(std::pair<int, UINT>(1, EN_SETFOCUS), std::pair<int, UINT>(1, EN_KILLFOCUS),
                            std::pair<int, UINT>(2, CBN_SETFOCUS)));
    // The combo holds the focus here, and destroying it leaves the focus nowhere instead of
    // handing it to a sibling.
    combo.DestroyWindow();
    EXPECT_EQ(::GetFocus(), nullptr);
}
