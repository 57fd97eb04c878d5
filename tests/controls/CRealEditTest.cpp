// The numeric edit box: what it keeps of typed, pasted and set text, where
// the caret ends up, and what its parent hears.
#include "ControlFixture.h"

#include "platform/mfc/driver.h"
#include "toolkit/controls/CRealEdit.h"

namespace
{
// Feeds a numeric edit box through SetWindowText, ReplaceSel and driven keystrokes, then reads
// back its text, its selection and the changes its parent was told of. The data type has to be set
// before the text, since it decides which characters stay. Keystrokes pass two stages: some
// characters are refused as they are typed, and what does arrive is cleaned as part of the whole
// text, with the caret moved to match.
constexpr int IDC_VALUE = 1001;

class RealEditTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &panel, IDC_VALUE));
    }
    CString text() const
    {
        CString t;
        edit.GetWindowText(t);
        return t;
    }
    CRealEdit edit;
};

struct Cleaning
{
    CRealEdit::EDataType type;
    const wchar_t* in;
    const wchar_t* out;
};
} // namespace

TEST_F(RealEditTest, TextSetOrPastedIsCleanedToItsKind)
{
    // The kinds differ in sign and point. An integer loses its point, so 1.5 becomes 15, and keeps
    // a minus just at the front. A positive kind drops the minus but keeps a plus; a negative kind
    // puts a minus in front, even when no digit is left, as for x. A real keeps one point and one
    // exponent: in 1.5e2.5 the second point goes, giving 1.5e25.
    const Cleaning cases[] = {
        {CRealEdit::kAnything, L"abc-1", L"abc-1"},  {CRealEdit::kInteger, L"a12b", L"12"},
        {CRealEdit::kInteger, L"12-3", L"123"},      {CRealEdit::kInteger, L"-12", L"-12"},
        {CRealEdit::kInteger, L"+12", L"+12"},       {CRealEdit::kInteger, L"1.5", L"15"},
        {CRealEdit::kPositiveInteger, L"-5", L"5"},  {CRealEdit::kPositiveInteger, L"+5", L"+5"},
        {CRealEdit::kNegativeInteger, L"5", L"-5"},  {CRealEdit::kNegativeInteger, L"+5", L"-5"},
        {CRealEdit::kNegativeInteger, L"x", L"-"},   {CRealEdit::kNegativeInteger, L"-5-", L"-5"},
        {CRealEdit::kReal, L"1.2.3", L"1.23"},       {CRealEdit::kReal, L"1e-5", L"1e-5"},
        {CRealEdit::kReal, L"1E+3", L"1E+3"},        {CRealEdit::kReal, L"1e5e", L"1e5"},
        {CRealEdit::kReal, L"1e5-3", L"1e5-3"},      {CRealEdit::kReal, L"1-2", L"12"},
        {CRealEdit::kReal, L".5.", L".5"},           {CRealEdit::kReal, L"1e2.5", L"1e2.5"},
        {CRealEdit::kReal, L"1.5e2.5", L"1.5e25"},   {CRealEdit::kReal, L"x-1.5度", L"-1.5"},
        {CRealEdit::kPositiveReal, L"-2.5", L"2.5"}, {CRealEdit::kNegativeReal, L"2.5", L"-2.5"},
        {CRealEdit::kNegativeReal, L"+.5", L"-.5"},
    };
    for (const Cleaning& c : cases)
    {
        edit.SetDataType(c.type);
        edit.SetWindowText(c.in);
        EXPECT_EQ(text(), c.out) << "type " << c.type << " text " << CStringA(c.in).GetString();
    }
}

TEST_F(RealEditTest, KeystrokesAreFilteredAndCleanedAsTheyCome)
{
    zmfc::DialogDriver d(panel.m_hWnd);
    edit.SetDataType(CRealEdit::kInteger);
    ASSERT_TRUE(d.type(IDC_VALUE, L"1a2-3度"));
    EXPECT_EQ(text(), L"123") << "letters never arrive; the minus inside is cleaned away";
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);

    edit.SetDataType(CRealEdit::kReal);
    ASSERT_TRUE(d.type(IDC_VALUE, L"-1.2.5e-3e"));
    // Typing replaced the 123 from before. The second point and the second e are dropped, while
    // the minus after the first e stays as the exponent's sign.
    EXPECT_EQ(text(), L"-1.25e-3");

    edit.SetDataType(CRealEdit::kAnything);
    ASSERT_TRUE(d.type(IDC_VALUE, L"φ12度"));
    EXPECT_EQ(text(), L"φ12度");
}

TEST_F(RealEditTest, ANegativeBoxPutsTheMinusInFrontAndTheCaretAfterTheDigit)
{
    zmfc::DialogDriver d(panel.m_hWnd);
    edit.SetDataType(CRealEdit::kNegativeInteger);
    ASSERT_TRUE(d.type(IDC_VALUE, L"5"));
    EXPECT_EQ(text(), L"-5");
    int start = -1, end = -1;
    edit.GetSel(start, end);
    // The caret stood at 1 after the typed 5; the minus put in front moves it to 2.
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 2);
    ASSERT_TRUE(d.type(IDC_VALUE, L"+7"));
    EXPECT_EQ(text(), L"-7");
}

TEST_F(RealEditTest, TheSelectionStaysOnTheCharactersThatRemain)
{
    edit.SetDataType(CRealEdit::kInteger);
    edit.SetWindowText(L"123");
    edit.SetSel(1, 1);
    edit.ReplaceSel(L"4a"); // "14a23", caret after the a
    EXPECT_EQ(text(), L"1423");
    int start = -1, end = -1;
    edit.GetSel(start, end);
    // The caret was at 3 in the uncleaned text; the a removed before it brings it back to 2.
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 2);

    edit.SetSel(0, 4);
    edit.ReplaceSel(L"x-9y8"); // "x-9y8", caret at the end
    // The minus was not first as it was put in, but it is once the x has gone, so it stays.
    EXPECT_EQ(text(), L"-98");
    edit.GetSel(start, end);
    // Two characters, x and y, were removed before the caret: 5 - 2 = 3.
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
}

TEST_F(RealEditTest, TheParentHearsOneChangePerEditNotTheCleaningWrite)
{
    zmfc::DialogDriver d(panel.m_hWnd);
    edit.SetDataType(CRealEdit::kReal);
    // Clears what creating and setting up the box may have sent, so that the count covers the
    // typing alone.
    panel.notes.clear();
    ASSERT_TRUE(d.type(IDC_VALUE, L"1.2.3"));
    EXPECT_EQ(text(), L"1.23");
    // The text has five characters. The second point is cleaned away again, yet its keystroke
    // still counts as a change.
    EXPECT_EQ(panel.count(IDC_VALUE, EN_CHANGE), 5) << "one per keystroke, none for the write-back";
}

TEST_F(RealEditTest, TheBoxIsCreatableByItsRunTimeClass)
{
    CObject* made = RUNTIME_CLASS(CRealEdit)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CEdit)));
    EXPECT_EQ(static_cast<CRealEdit*>(made)->GetDataType(), CRealEdit::kAnything);
    // CreateObject allocates with new and leaves the object to its caller; no window was created
    // for it.
    delete made;
}
