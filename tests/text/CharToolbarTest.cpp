// The formatting toolbar of the paged-text editor: the codes its buttons put
// into the box and where they leave the caret, underline, the character
// picker, the text picked in the drawing, and its tips.
#include "tests/text/MTextSessionFixture.h"

#include "platform/mfc/toolbar.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace
{
using CharToolbarTest = MTextSessionTest;
using P = std::pair<long, long>;
} // namespace

// Runs the editor with a given text, sets a selection, presses a toolbar button and reads back the
// box and the selection while the dialog is still open. EditWith carries the handler into the
// dialog, and the results come out through captured locals that are checked afterwards. Positions
// count a Chinese character as two and a plain letter as one, so the selection 0 to 4 covers both
// characters of the second text. Paired codes wrap the selection and single codes replace it. The
// caret ends behind what was put in: wrapping those two characters gives 2 + 4 + 2 = 8.
TEST_F(CharToolbarTest, ButtonsPutTheirCodesIntoTheBoxAndLeaveTheCaretAfterThem)
{
    struct Case
    {
        const wchar_t* text;
        long start, end;
        UINT button;
        const wchar_t* after;
        long caret;
    } cases[] = {
        {L"abcd", 0, 2, ID_CHAR_SUBSCRIPT, L"^Lab^Lcd", 6},
        {L"abcd", 1, 3, ID_CHAR_SUPERSCRIPT, L"a^Ubc^Ud", 7},
        {L"abcd", 0, 4, ID_CHAR_CIRCLED, L"^Cabcd^C", 8},
        {L"给水", 0, 4, ID_CHAR_SUBSCRIPT, L"^L给水^L", 8},
        {L"abcd", 1, 2, ID_CHAR_DEGREE, L"a%%dcd", 4},
        {L"abcd", 0, 0, ID_CHAR_PLUSMINUS, L"%%pabcd", 3},
        {L"给水", 2, 4, ID_CHAR_DIAMETER, L"给%%c", 5},
        {L"abcd", 4, 4, ID_CHAR_PERCENT, L"abcd%%%", 7},
        {L"abcd", 4, 4, ID_CHAR_STEEL1, L"abcd^1", 6},
        {L"abcd", 0, 1, ID_CHAR_STEEL2, L"^2bcd", 2},
        {L"abcd", 2, 2, ID_CHAR_STEEL3, L"ab^3cd", 4},
        {L"abcd", 2, 2, ID_CHAR_STEEL4, L"ab^4cd", 4},
        {L"abcd", 1, 3, ID_CHAR_SAVE, L"abcd", 1}, // the editor's own: writes, keeps the selection
    };
    for (const Case& c : cases)
    {
        std::wstring box;
        P sel;
        EditWith(c.text,
                 [&](zmfc::DialogDriver& d)
                 {
                     SetSel(d, c.start, c.end);
                     EXPECT_TRUE(d.press(AFX_IDW_TOOLBAR, static_cast<int>(c.button)));
                     box = d.text(IDC_MTEXT_BOX).GetString();
                     sel = Sel(d);
                     d.cancel();
                 });
        EXPECT_EQ(box, c.after) << c.button;
        EXPECT_EQ(sel.first, c.caret) << c.button;
        // Save inserts nothing, so its selection is not collapsed and only its start is compared.
        // For the other buttons both ends must meet at the caret.
        if (c.button != ID_CHAR_SAVE)
        {
            EXPECT_EQ(sel.second, c.caret) << c.button;
        }
    }
    EXPECT_TRUE(MessageBoxTexts().empty());
}

// A paired code needs something to enclose. With a bare caret the button leaves the text alone and
// shows a message asking for characters to be selected first. The messages add up over the three
// presses, one for each button, and are compared after the loop.
TEST_F(CharToolbarTest, PairedCodesWithoutASelectionOnlySaySo)
{
    for (UINT button : {ID_CHAR_SUBSCRIPT, ID_CHAR_SUPERSCRIPT, ID_CHAR_CIRCLED})
    {
        std::wstring box;
        EditWith(L"abcd",
                 [&](zmfc::DialogDriver& d)
                 {
                     SetSel(d, 2, 2);
                     d.press(AFX_IDW_TOOLBAR, static_cast<int>(button));
                     box = d.text(IDC_MTEXT_BOX).GetString();
                     d.cancel();
                 });
        EXPECT_EQ(box, L"abcd");
    }
    EXPECT_THAT(MessageBoxTexts(), ElementsAre(L"请先在文字框中选择字符!", L"请先在文字框中选择字符!",
                                               L"请先在文字框中选择字符!"));
}

// Reads the coded form of the text, in which each run begins with a $...$ header whose last field
// is 1 for underlined and 0 for plain. Underlining positions 1 to 3 of "abcd" splits it into the
// runs a, bc and d. The second press clears the underline, and the three runs become one again.
TEST_F(CharToolbarTest, UnderlineTogglesOnTheSelectionAndNeedsOne)
{
    std::vector<std::wstring> coded;
    EditWith(L"abcd",
             [&](zmfc::DialogDriver& d)
             {
                 // With a bare caret the press changes nothing and, unlike the paired codes, shows
                 // no message.
                 SetSel(d, 2, 2);
                 d.press(AFX_IDW_TOOLBAR, ID_CHAR_UNDERLINE);
                 coded.push_back(Coded(d));
                 SetSel(d, 1, 3);
                 d.press(AFX_IDW_TOOLBAR, ID_CHAR_UNDERLINE);
                 coded.push_back(Coded(d));
                 EXPECT_EQ(Sel(d), (P{1, 3})) << "the range stays selected";
                 d.press(AFX_IDW_TOOLBAR, ID_CHAR_UNDERLINE);
                 coded.push_back(Coded(d));
                 d.ok();
             });
    EXPECT_THAT(coded, ElementsAre(L"$|3.5|0$abcd", L"$|3.5|0$a$|3.5|1$bc$|3.5|0$d", L"$|3.5|0$abcd"));
    EXPECT_TRUE(MessageBoxTexts().empty());
}

// Two dialogs are nested here: pressing the button opens the picker from inside the editor's
// handler. The picker's own handler therefore has to be queued before EditWith starts.
TEST_F(CharToolbarTest, ThePickersCharacterReplacesTheSelectionAndTheCaretFollowsItsWidth)
{
    struct Case
    {
        int set, cell;
        const wchar_t* after;
        long caret;
    } cases[] = {
        {0, 0, L"aΑd", 2},   // a Greek letter: one position
        {1, 0, L"a≈d", 3},   // a Chinese symbol: two
        {2, 30, L"abcd", 1}, // an empty cell: nothing inserted, the caret not moved
    };
    for (const Case& c : cases)
    {
        std::wstring box;
        P sel;
        zmfc::DialogScript::push(IDD_CHARDLG,
                                 [&](zmfc::DialogDriver& d)
                                 {
                                     auto* dlg = static_cast<CCharDlg*>(d.dialog());
                                     // Each case chooses its set itself, because the picker
                                     // otherwise opens on the one used last.
                                     d.select(IDC_CHARDLG_SETS, c.set);
                                     CRect g;
                                     dlg->GetDlgItem(IDC_CHARDLG_GRID)->GetWindowRect(&g);
                                     dlg->ScreenToClient(&g);
                                     // Two pixels in from the cell's corner is enough to hit it.
                                     // Cell 30 gives column 0 of the fourth row, past the 22
                                     // characters of set 2.
                                     d.mouse(0, WM_LBUTTONUP,
                                             CPoint(g.left + (c.cell % 10) * dlg->m_nCellWidth + 2,
                                                    g.top + (c.cell / 10) * dlg->m_nCellHeight + 2));
                                     d.ok();
                                 });
        EditWith(L"abcd",
                 [&](zmfc::DialogDriver& d)
                 {
                     SetSel(d, 1, 3);
                     d.press(AFX_IDW_TOOLBAR, ID_CHAR_SPECIAL);
                     box = d.text(IDC_MTEXT_BOX).GetString();
                     sel = Sel(d);
                     d.cancel();
                 });
        EXPECT_EQ(box, c.after) << c.set;
        // The selection 1 to 3 is replaced, so the caret lands at 1 plus the character's width: 2
        // for the Greek letter and 3 for the symbol. With no character chosen the box is untouched
        // and the range stays selected, which is why that case expects both ends of the old range.
        const P expected = c.cell < 30 ? P{c.caret, c.caret} : P{1, 3}; // nothing chosen: it stays
        EXPECT_EQ(sel, expected) << c.set;
    }
}

// Only the word at the picked point is taken, not the whole text object: the pick falls on DN100,
// and the part after the space is left out.
TEST_F(CharToolbarTest, ScreenPickPutsTheWordUnderThePickInPlaceOfTheSelection)
{
    const AcDbObjectId host = AddHostText(L"DN100 给水", AcGePoint3d(0, 0, 0), 10);
    std::wstring box;
    P sel;
    EditWith(L"管径",
             [&](zmfc::DialogDriver& d)
             {
                 // The two characters already in the box take four positions, so 4 is the end of
                 // the text. The five letters and digits put in there move the caret to 9.
                 SetSel(d, 4, 4);
                 // The pick is queued before the press, because the button's command asks for it
                 // while it runs.
                 input().pick(host, AcGePoint3d(15, 5, 0));
                 d.press(AFX_IDW_TOOLBAR, ID_CHAR_PICKTEXT);
                 box = d.text(IDC_MTEXT_BOX).GetString();
                 sel = Sel(d);
                 d.cancel();
             });
    EXPECT_EQ(box, L"管径DN100");
    EXPECT_EQ(sel, (P{9, 9}));
    EXPECT_THAT(transcript(), ::testing::HasSubstr(L"屏幕拾取文字内容："));
}

// Hovers without pressing, so the text stays as it is. The buttons are given by command number,
// and the expected tips follow the order of hovering, not the order on the toolbar.
TEST_F(CharToolbarTest, TipsNameEachButton)
{
    EditWith(L"x",
             [&](zmfc::DialogDriver& d)
             {
                 for (int id : {32772, 32791, 32784, 32782})
                     d.hover(AFX_IDW_TOOLBAR, id);
                 d.cancel();
             });
    EXPECT_THAT(records(L"tooltip"), ElementsAre(L"下标", L"下划线", L"屏幕取词", L"保存"));
}
