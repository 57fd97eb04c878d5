// DDX and DDV: values between members and controls, and what a bad value does.
#include "MfcFixture.h"

#include <gmock/gmock.h>

#include <functional>

using namespace zmfc;
using ::testing::HasSubstr;

namespace
{
// Checks the exchange of values between variables and the controls of one modeless dialog. A test
// puts its DDX and DDV calls into the dialog's exchange function and calls UpdateData, where FALSE
// shows the variables and TRUE reads the controls back. Message boxes and failures are recorded,
// and the test asks for them afterwards. The exchange functions refer to locals of the test, so
// UpdateData must not run once these are gone.
constexpr UINT IDD_X = 9200;
constexpr int IDC_EDIT = 100;
constexpr int IDC_COMBO = 101;
constexpr int IDC_DROP = 102;
constexpr int IDC_LIST = 103;
constexpr int IDC_R1 = 104;
constexpr int IDC_R2 = 105;

// A dialog whose exchange is whatever the test gives it.
class CExchangeDlg : public CDialog
{
public:
    CExchangeDlg() : CDialog(IDD_X) {}
    // Set anew whenever a test wants other bindings; the dialog itself stays the same.
    std::function<void(CDataExchange*)> exchange;
    int editChanges = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Creating the dialog already runs an exchange, before a test has set the function, and
        // calling an empty std::function throws.
        if (exchange)
            exchange(pDX);
    }
    afx_msg void OnEditChange() { ++editChanges; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CExchangeDlg, CDialog)
ON_EN_CHANGE(IDC_EDIT, &CExchangeDlg::OnEditChange)
END_MESSAGE_MAP()

class DataExchangeTest : public MfcTest
{
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        DlgTemplate t;
        t.id = IDD_X;
        t.caption = L"数据";
        // A dialog made with Create, unlike a modal one, is shown only if its style says so or the
        // caller shows it.
        t.style |= WS_VISIBLE;
        t.cx = 200;
        t.cy = 100;
        // "Standard" stands before "Stand" so that a prefix search meets the longer text first.
        // The first radio button starts the group that DDX_Radio counts through.
        t.items = {dlg::edit(IDC_EDIT, 0, 0, 50, 12),
                   dlg::comboBox(IDC_COMBO, 0, 20, 50, 60, CBS_DROPDOWN, {L"Standard", L"宋体", L"Stand"}),
                   dlg::comboBox(IDC_DROP, 0, 40, 50, 60, CBS_DROPDOWNLIST, {L"左上(TL)", L"中上(TC)"}),
                   dlg::listBox(IDC_LIST, 60, 0, 50, 50),
                   dlg::radioButton(IDC_R1, L"1", 120, 0, 20, 10, WS_GROUP),
                   dlg::radioButton(IDC_R2, L"2", 120, 12, 20, 10)};
        RegisterDialogTemplate(t);
        // The template must be registered by now, as Create looks it up by its id.
        ASSERT_TRUE(dlg.Create(IDD_X));
    }
    void setEdit(const wchar_t* s) { dlg.SetDlgItemText(IDC_EDIT, s); }
    CString edit()
    {
        CString s;
        dlg.GetDlgItemText(IDC_EDIT, s);
        return s;
    }
    CExchangeDlg dlg;
};

// One text to read and the value expected from it. Where ok is false the value is not used, since
// the variable must then keep what it had.
template <class T> struct SaveCase
{
    const wchar_t* text;
    bool ok;
    T value;
};
} // namespace

TEST_F(DataExchangeTest, IntegersFromTheirText)
{
    for (const SaveCase<int>& c : {SaveCase<int>{L"12", true, 12}, SaveCase<int>{L" -7 ", true, -7},
                                   SaveCase<int>{L"12x", false, 0}, SaveCase<int>{L"", false, 0},
                                   SaveCase<int>{L"3000000000", false, 0}, SaveCase<int>{L"1.5", false, 0}})
    {
        // No case yields 99, so finding it afterwards proves that a failed read left the variable
        // alone.
        int v = 99;
        dlg.exchange = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_EDIT, v); };
        setEdit(c.text);
        EXPECT_EQ(dlg.UpdateData(TRUE) != FALSE, c.ok) << CString(c.text);
        EXPECT_EQ(v, c.ok ? c.value : 99) << CString(c.text);
    }
    // One box for each of the four refused texts; 3000000000 is among them because an int ends at
    // 2147483647.
    EXPECT_EQ(recorded(L"messagebox"), std::vector<std::wstring>(4, kMsgEnterInteger));
}

TEST_F(DataExchangeTest, RealsAndUnsignedFromTheirText)
{
    for (const SaveCase<double>& c :
         {SaveCase<double>{L"1e3", true, 1000}, SaveCase<double>{L" 2.5 ", true, 2.5},
          SaveCase<double>{L"-0.25", true, -0.25}, SaveCase<double>{L"abc", false, 0},
          SaveCase<double>{L"2.5m", false, 0}})
    {
        double v = 99;
        dlg.exchange = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_EDIT, v); };
        setEdit(c.text);
        EXPECT_EQ(dlg.UpdateData(TRUE) != FALSE, c.ok) << CString(c.text);
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : 99) << CString(c.text);
    }
    UINT u = 5;
    BYTE b = 5;
    dlg.exchange = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_EDIT, u); };
    setEdit(L"-1");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    dlg.exchange = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_EDIT, b); };
    // A BYTE ends at 255, so 300 is refused and not cut down to 44.
    setEdit(L"300");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    std::vector<std::wstring> boxes = recorded(L"messagebox");
    // Two bad reals, then -1 and 300; the last box therefore belongs to the BYTE.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], kMsgEnterNumber);
    EXPECT_EQ(boxes[3], kMsgEnterPositiveInteger);
}

TEST_F(DataExchangeTest, NumbersAreShownInTheirShortestForm)
{
    struct Case
    {
        double value;
        const wchar_t* text;
    };
    // A double is shown with up to 15 significant digits: 1/3 gets fifteen threes, and 0.1 does
    // not show its binary rounding error.
    for (const Case& c : {Case{0.1, L"0.1"}, Case{1000.0, L"1000"}, Case{1.0 / 3, L"0.333333333333333"},
                          Case{-2.5e-7, L"-2.5e-07"}})
    {
        double v = c.value;
        dlg.exchange = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_EDIT, v); };
        EXPECT_TRUE(dlg.UpdateData(FALSE));
        EXPECT_EQ(edit(), c.text);
    }
    // A float needs fewer digits, as 0.1f widened to double would show as 0.100000001490116.
    float f = 0.1f;
    dlg.exchange = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_EDIT, f); };
    dlg.UpdateData(FALSE);
    EXPECT_EQ(edit(), L"0.1");
}

TEST_F(DataExchangeTest, RangeChecksApplyOnlyWhenReadingTheControls)
{
    int rows = 2188;
    dlg.exchange = [&](CDataExchange* pDX)
    {
        DDX_Text(pDX, IDC_EDIT, rows);
        // Must directly follow the DDX call for the same control: a failed check sends the focus
        // to the control exchanged last.
        DDV_MinMaxInt(pDX, rows, 1, 2000);
    };
    EXPECT_TRUE(dlg.UpdateData(FALSE)) << "showing an out-of-range value is fine";
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(recorded(L"messagebox"),
              std::vector<std::wstring>{L"Please enter an integer between 1 and 2000."});
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, IDC_EDIT));
    setEdit(L"2000");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(rows, 2000);
}

TEST_F(DataExchangeTest, MaxCharsLimitsTheEditAndRefusesLongerText)
{
    CString name = L"ab";
    dlg.exchange = [&](CDataExchange* pDX)
    {
        DDX_Text(pDX, IDC_EDIT, name);
        // Does two jobs: when showing, it sets the typing limit of the edit; when reading, it
        // checks the length.
        DDV_MaxChars(pDX, name, 4);
    };
    dlg.UpdateData(FALSE);
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_EDIT, EM_GETLIMITTEXT), 4);
    setEdit(L"abcdef"); // code is not limited, so the check still has work to do
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(recorded(L"messagebox"), std::vector<std::wstring>{L"Please enter no more than 4 characters."});
}

TEST_F(DataExchangeTest, ShowingTheSameTextAgainSendsNoChange)
{
    CString value = L"x";
    dlg.exchange = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_EDIT, value); };
    dlg.UpdateData(FALSE);
    // The edit already holds "x", so it is not written again. Otherwise a dialog that refreshes
    // itself from its change handler would set off another change.
    dlg.UpdateData(FALSE);
    EXPECT_EQ(dlg.editChanges, 1);
    value = L"y";
    dlg.UpdateData(FALSE);
    EXPECT_EQ(dlg.editChanges, 2);
}

TEST_F(DataExchangeTest, ComboAndListStrings)
{
    // The values differ from the rows on purpose: "stand" is a prefix in another case, "B" differs
    // from row "b" by case, and "none" matches no row.
    CString font = L"stand", align = L"中上(TC)", layer = L"B", missing = L"none";
    dlg.SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"a"));
    dlg.SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"b"));
    dlg.exchange = [&](CDataExchange* pDX)
    {
        DDX_CBString(pDX, IDC_COMBO, font);
        DDX_CBStringExact(pDX, IDC_DROP, align);
        DDX_LBString(pDX, IDC_LIST, layer);
    };
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_COMBO, CB_GETCURSEL), 0) << "prefix, without regard to case";
    CString shown;
    dlg.GetDlgItemText(IDC_COMBO, shown);
    EXPECT_EQ(shown, L"stand") << "an editable combo shows the member itself";
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_DROP, CB_GETCURSEL), 1);
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_LIST, LB_GETCURSEL), 1);

    dlg.SetDlgItemText(IDC_COMBO, L"黑体");
    dlg.SendDlgItemMessage(IDC_DROP, CB_SETCURSEL, 0);
    // The combo gives its edit text, which is no item; the other two give the text of the selected
    // row, so layer turns from "B" into "b".
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(font, L"黑体");
    EXPECT_EQ(align, L"左上(TL)");
    EXPECT_EQ(layer, L"b");

    dlg.exchange = [&](CDataExchange* pDX) { DDX_LBString(pDX, IDC_LIST, missing); };
    dlg.UpdateData(FALSE);
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_LIST, LB_GETCURSEL), LB_ERR) << "not found: no selection";
    // With no row selected, reading gives an empty string, so the old value is lost.
    dlg.UpdateData(TRUE);
    EXPECT_EQ(missing, L"");
}

TEST_F(DataExchangeTest, IndexesChecksAndRadios)
{
    // The list is empty and -5 is no row, so nothing gets selected and pick reads back as LB_ERR.
    // The radio value counts from 0 within the group, so 1 means IDC_R2.
    int kind = 1, pick = -5, radio = 1;
    dlg.exchange = [&](CDataExchange* pDX)
    {
        DDX_CBIndex(pDX, IDC_DROP, kind);
        DDX_LBIndex(pDX, IDC_LIST, pick);
        DDX_Radio(pDX, IDC_R1, radio);
    };
    dlg.UpdateData(FALSE);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_R2), 1u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_R1), 0u);
    // Clears the only mark in the group, a state that clicking radio buttons does not produce.
    dlg.CheckDlgButton(IDC_R2, 0);
    dlg.UpdateData(TRUE);
    EXPECT_EQ(radio, -1) << "no button of the group checked";
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(pick, LB_ERR);
}

TEST_F(DataExchangeTest, ABindingToAMissingControlFailsTheExchange)
{
    int v = 0;
    CListBox list;
    dlg.exchange = [&](CDataExchange* pDX)
    {
        // The missing control ends the whole exchange here, so the binding on the next line is not
        // reached.
        DDX_Text(pDX, 999, v);
        DDX_Control(pDX, IDC_LIST, list);
    };
    EXPECT_FALSE(dlg.UpdateData(FALSE));
    EXPECT_EQ(list.m_hWnd, nullptr) << "the exchange stopped at the missing control";
    ASSERT_EQ(recorded(L"failure").size(), 1u);
    EXPECT_THAT(recorded(L"failure")[0], HasSubstr(L"no control 999 in dialog 数据"));

    dlg.exchange = [&](CDataExchange* pDX) { DDX_Control(pDX, IDC_LIST, list); };
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(list.m_hWnd, ::GetDlgItem(dlg.m_hWnd, IDC_LIST));
    // DDX_Control runs on each exchange, so it has to leave a control that is already attached as
    // it is.
    EXPECT_TRUE(dlg.UpdateData(TRUE)) << "a bound control is bound once";
}

TEST_F(DataExchangeTest, AnEmptyStringSelectsNoRow)
{
    dlg.SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"a"));
    // Rows are selected beforehand so that the exchange has something to clear. A plain prefix
    // search for an empty text would find row 0, so the exchange must treat it apart.
    dlg.SendDlgItemMessage(IDC_LIST, LB_SETCURSEL, 0);
    dlg.SendDlgItemMessage(IDC_DROP, CB_SETCURSEL, 0);
    CString layer, align;
    dlg.exchange = [&](CDataExchange* pDX)
    {
        DDX_LBString(pDX, IDC_LIST, layer);
        DDX_CBString(pDX, IDC_DROP, align);
    };
    dlg.UpdateData(FALSE);
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_LIST, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_DROP, CB_GETCURSEL), CB_ERR);
    dlg.UpdateData(TRUE);
    EXPECT_EQ(layer, L"") << "OK untouched saves no row the person never chose";
    EXPECT_EQ(align, L"");
}
