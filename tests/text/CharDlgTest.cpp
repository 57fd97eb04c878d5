// The special-character picker: its six sets through code page 936, the
// grid it paints, and how clicks, the set list, OK and Cancel choose.
#include "platform/mfc/dialog.h"
#include "platform/mfc/driver.h"
#include "platform/win/gdi.h"
#include "tests/platform/mfc/MfcFixture.h"
#include "text/CharDlg.h"

#include <gmock/gmock.h>

namespace
{
// Checks the picker from two sides: the character table is read directly through
// CharSetCharacters, and the dialog is driven while it runs modally. Each dialog test first queues
// a handler with DialogScript::push and then calls DoModal, which runs that handler, so the push
// has to come first. What the handler sees is copied into locals, and the checks on the result
// follow once DoModal has returned. The dialogs share the static s_nLastSet, which outlives each
// of them; it is put back to 0 before and after each test, so a test starts on the Greek set
// whatever ran before it.
class CharDlgTest : public MfcTest
{
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        CCharDlg::s_nLastSet = 0;
    }
    void TearDown() override
    {
        CCharDlg::s_nLastSet = 0;
        MfcTest::TearDown();
    }
    // Runs a set's entries together so that a whole set can be compared with one literal. The
    // joined text alone would not show how it is split into entries, so the caller checks the
    // entry count as well.
    static std::wstring Joined(int set)
    {
        std::wstring out;
        for (const std::wstring& c : CharSetCharacters(set))
            out += c;
        return out;
    }
    // The grid's rectangle in the dialog's client area, and its cell size.
    static CRect Grid(zmfc::DialogDriver& d)
    {
        CWnd* dlg = d.dialog();
        CRect r;
        dlg->GetDlgItem(IDC_CHARDLG_GRID)->GetWindowRect(&r);
        dlg->ScreenToClient(&r);
        return r;
    }
    // Turns a character's index into a point in the dialog's client area, which is what the mouse
    // calls with control 0 are given here. Cells run left to right, ten to a row: index 12 gives
    // column 12 % 10 = 2 and row 12 / 10 = 1. Half a cell is added each way so that the point
    // stays clear of the grid lines. The dialog must be open, because the grid window is measured
    // on the spot.
    static CPoint CellCentre(zmfc::DialogDriver& d, int index)
    {
        auto* dlg = static_cast<CCharDlg*>(d.dialog());
        const CRect g = Grid(d);
        return CPoint(g.left + (index % 10) * dlg->m_nCellWidth + dlg->m_nCellWidth / 2,
                      g.top + (index / 10) * dlg->m_nCellHeight + dlg->m_nCellHeight / 2);
    }
};
} // namespace

TEST_F(CharDlgTest, TheSixSetsHoldTheirCharactersInOrder)
{
    struct Case
    {
        int set;
        size_t count;
        const wchar_t* chars;
    } cases[] = {
        {0, 48, L"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπρστυφχψω"},
        {1, 37, L"≈≡＝≤≥＜＞≮≯∷±＋－×÷／∫∮∝∞∧∨∑∏∪∩∈∵∴⊥∥∠⌒⊙≌∽√"},
        {2, 22, L"ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅪⅫⅰⅱⅲⅳⅴⅵⅶⅷⅸⅹ"},
        {4, 47, L"。，、；：？！．∶…—·ˉˇ‘’“”々～‖＂＇｀｜〃¨〔〕〈〉《》「」『』〖〗【】（）［］｛｝"},
        {5, 37, L"°′″＄￡￥‰％℃¤￠§№☆★○●◎◇◆□■△▲※→←↑↓〓＃＆＠＼＾＿￣"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CharSetCharacters(c.set).size(), c.count) << c.set;
        EXPECT_EQ(Joined(c.set), c.chars) << c.set;
    }
    // Set 3 is checked at the ends of its runs instead of in full: 20 numbers with a full stop, 20
    // in brackets, 10 circled and 10 Chinese ones in brackets. Together they make 60, which
    // exactly fills the grid of 6 rows by 10.
    const std::vector<std::wstring>& numbers = CharSetCharacters(3);
    ASSERT_EQ(numbers.size(), 60u);
    EXPECT_EQ(numbers[0], L"⒈");
    EXPECT_EQ(numbers[19], L"⒛");
    EXPECT_EQ(numbers[20], L"⑴");
    EXPECT_EQ(numbers[39], L"⒇");
    EXPECT_EQ(numbers[40], L"①");
    EXPECT_EQ(numbers[49], L"⑩");
    EXPECT_EQ(numbers[50], L"㈠");
    EXPECT_EQ(numbers[59], L"㈩");
    // One past the last set gives an empty list, not a failure.
    EXPECT_TRUE(CharSetCharacters(6).empty());
}

// Paints the grid by changing the set, then reads the recorded drawing calls. The cell sizes are
// taken from the open dialog and not written as constants, so the expected positions follow
// whatever size the grid has.
TEST_F(CharDlgTest, TheGridIsPaintedWhiteWithBlackLinesAndTheSetsCharacters)
{
    std::vector<zwin::GdiCall> calls;
    int cw = 0, ch = 0, gw = 0, gh = 0;
    zmfc::DialogScript::push(IDD_CHARDLG,
                             [&](zmfc::DialogDriver& d)
                             {
                                 auto* dlg = static_cast<CCharDlg*>(d.dialog());
                                 cw = dlg->m_nCellWidth;
                                 ch = dlg->m_nCellHeight;
                                 gw = dlg->m_nGridWidth;
                                 gh = dlg->m_nGridHeight;
                                 HWND grid = dlg->GetDlgItem(IDC_CHARDLG_GRID)->m_hWnd;
                                 // Drops what was drawn while the dialog opened. Without this the
                                 // Greek set's calls could be mixed in, and neither the first call
                                 // nor the count of 22 texts would belong to the chosen set.
                                 zwin::ClearWindowCalls(grid);
                                 d.select(IDC_CHARDLG_SETS, 2);
                                 calls = zwin::WindowCalls(grid);
                                 d.cancel();
                             });
    CCharDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_GT(cw, 0);
    EXPECT_EQ(cw, gw / 10);
    EXPECT_EQ(ch, gh / 6);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].name, "FillSolidRect");
    EXPECT_EQ(calls[0].brush, RGB(255, 255, 255));
    std::vector<std::wstring> texts;
    std::vector<POINT> origins;
    int lines = 0;
    for (const zwin::GdiCall& c : calls)
        if (c.name == "TextOut")
        {
            texts.push_back(c.text);
            origins.push_back(c.points.at(0));
            EXPECT_EQ(c.font.lfHeight, 28);
            EXPECT_EQ(c.font.lfWeight, FW_BOLD);
            EXPECT_EQ(std::wstring(c.font.lfFaceName), L"Arial");
        }
        else if (c.name == "Polyline")
        {
            ++lines;
            EXPECT_EQ(c.pen, RGB(0, 0, 0));
        }
    // There is one more line than there are cells in each direction, because both outer edges are
    // drawn. With 6 rows and 10 columns that makes 7 + 11 = 18.
    EXPECT_EQ(lines, gh / ch + 1 + gw / cw + 1);
    ASSERT_EQ(texts.size(), 22u) << "the Roman numerals";
    EXPECT_EQ(texts[0], L"Ⅰ");
    EXPECT_EQ(texts[12], L"ⅰ");
    // The character is set in from the cell's corner by what is left after dividing the cell by
    // 1.1 and cutting off the fraction. A cell 40 wide gives 40 - 36 = 4.
    const int dx = cw - static_cast<int>(cw / 1.1), dy = ch - static_cast<int>(ch / 1.1);
    EXPECT_EQ(origins[0].x, dx);
    EXPECT_EQ(origins[0].y, dy);
    EXPECT_EQ(origins[12].x, 2 * cw + dx) << "second row, third column";
    EXPECT_EQ(origins[12].y, ch + dy);
}

// Follows one click through to the result: the cell under the pointer becomes m_ptMarked, its
// frame is drawn, and OK leaves the character in m_csChar.
TEST_F(CharDlgTest, AClickMarksACharacterAndOkReturnsIt)
{
    std::vector<zwin::GdiCall> frame;
    CPoint cell;
    zmfc::DialogScript::push(IDD_CHARDLG,
                             [&](zmfc::DialogDriver& d)
                             {
                                 auto* dlg = static_cast<CCharDlg*>(d.dialog());
                                 HWND grid = dlg->GetDlgItem(IDC_CHARDLG_GRID)->m_hWnd;
                                 // Cleared just before the click, so that the recorded lines are
                                 // those of the new frame and not those of the full grid.
                                 zwin::ClearWindowCalls(grid);
                                 d.mouse(0, WM_LBUTTONUP, CellCentre(d, 12));
                                 frame = zwin::WindowCalls(grid);
                                 cell = dlg->m_ptMarked;
                                 d.ok();
                             });
    CCharDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_csChar, L"Ν") << "the thirteenth capital";
    // The mark is held as the cell's top left corner in grid pixels, not as a column and row.
    // Index 12 is the third column of the second row, hence two widths and one height.
    EXPECT_EQ(cell, CPoint(2 * dlg.m_nCellWidth, dlg.m_nCellHeight));
    // The new frame: black and grey inner edges in a blue outline, then the
    // grid's right and bottom edges in black.
    std::vector<COLORREF> pens;
    for (const zwin::GdiCall& c : frame)
        if (c.name == "Polyline")
            pens.push_back(c.pen);
    EXPECT_THAT(pens, ::testing::ElementsAre(RGB(0, 0, 0), RGB(220, 220, 220), RGB(0, 0, 255), RGB(0, 0, 0)));
}

// Covers two ways to end with an empty m_csChar: OK after a click on a cell without a character,
// and Cancel after a click on one that has a character.
TEST_F(CharDlgTest, AnEmptyCellChoosesNothingAndCancelForgetsTheChoice)
{
    zmfc::DialogScript::push(IDD_CHARDLG,
                             [&](zmfc::DialogDriver& d)
                             {
                                 d.select(IDC_CHARDLG_SETS, 2); // 22 characters
                                 // The 22 numerals end at index 21, so index 30, the first cell of
                                 // the fourth row, lies past them.
                                 d.mouse(0, WM_LBUTTONUP, CellCentre(d, 30));
                                 d.ok();
                             });
    CCharDlg empty;
    EXPECT_EQ(empty.DoModal(), IDOK);
    EXPECT_EQ(empty.m_csChar, L"");
    // The set is remembered although no character was chosen.
    EXPECT_EQ(CCharDlg::s_nLastSet, 2);

    zmfc::DialogScript::push(IDD_CHARDLG,
                             [&](zmfc::DialogDriver& d)
                             {
                                 // This picker opens on the set left by the first one, whose cell
                                 // 0 holds a numeral. The empty result therefore comes from
                                 // cancelling and not from an empty cell.
                                 d.mouse(0, WM_LBUTTONUP, CellCentre(d, 0));
                                 d.cancel();
                             });
    CCharDlg cancelled;
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_csChar, L"");
}

// The chosen character is kept apart from the set on show: the Greek letter from cell 1 survives
// the change to set 5 and is what OK returns.
TEST_F(CharDlgTest, ChangingTheSetKeepsTheChoiceUntilTheNextClickAndTheNextPickerOpensOnIt)
{
    zmfc::DialogScript::push(IDD_CHARDLG,
                             [&](zmfc::DialogDriver& d)
                             {
                                 d.mouse(0, WM_LBUTTONUP, CellCentre(d, 1)); // Β
                                 d.select(IDC_CHARDLG_SETS, 5);
                                 d.ok();
                             });
    CCharDlg first;
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.m_csChar, L"Β");
    EXPECT_EQ(CCharDlg::s_nLastSet, 5);

    int shown = -1;
    zmfc::DialogScript::push(IDD_CHARDLG,
                             [&](zmfc::DialogDriver& d)
                             {
                                 shown = d.selection(IDC_CHARDLG_SETS);
                                 // No ok() follows, since the double-click itself has to end the
                                 // dialog with IDOK. Cell 2 is read from set 5, whose third
                                 // character is the double prime.
                                 d.mouse(0, WM_LBUTTONDBLCLK, CellCentre(d, 2));
                             });
    CCharDlg second;
    EXPECT_EQ(second.DoModal(), IDOK);
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(second.m_csChar, L"″") << "a double-click chooses and ends";
}

TEST_F(CharDlgTest, AClickOutsideTheGridDoesNothing)
{
    zmfc::DialogScript::push(IDD_CHARDLG,
                             [&](zmfc::DialogDriver& d)
                             {
                                 // The point lies in the dialog near its corner, outside the grid.
                                 // The double-click is tried as well because inside the grid it
                                 // would close the dialog; here the dialog must stay open and the
                                 // mark must keep (-1, -1), its value for no cell.
                                 d.mouse(0, WM_LBUTTONUP, CPoint(2, 2));
                                 d.mouse(0, WM_LBUTTONDBLCLK, CPoint(2, 2));
                                 EXPECT_TRUE(d.isOpen());
                                 d.ok();
                             });
    CCharDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_csChar, L"");
    EXPECT_EQ(dlg.m_ptMarked, CPoint(-1, -1));
}
