// Working in the paged-text editor: find and replace over mixed texts, the
// colour dialog and the swatch, heights picked or chosen, the alignment
// mark, the context menu and resizing.
#include "tests/text/MTextSessionFixture.h"

#include "platform/mfc/toolbar.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
using MutiRowTextEditTest = MTextSessionTest;
using P = std::pair<long, long>;
// The whole message is compared, so the tab and the line breaks count as much as the two totals.
const wchar_t* const kReport2 = L"\n搜索完成：\t\n共找见2个\n共替换0个";
} // namespace

// ---------------------------------------------------------------- find and replace

TEST_F(MutiRowTextEditTest, FindSelectsEachMatchInBoxPositionsThenReportsAndStartsAgain)
{
    std::vector<P> sels;
    // 给 and 水 take two box positions each and a Latin letter one, so the matches lie at 2 to 4
    // and, past 水 at 4 to 6, at 6 to 8.
    EditWith(L"给ab水ab",
             [&](zmfc::DialogDriver& d)
             {
                 // The search runs from the caret, so it is put at the start for the first match
                 // to come first.
                 SetSel(d, 0, 0);
                 d.type(IDC_MTEXT_FIND, L"ab");
                 // Four clicks cover the whole cycle: two matches, the report, and the first match
                 // of a new search.
                 for (int i = 0; i < 4; ++i)
                 {
                     d.click(IDC_MTEXT_FINDNEXT);
                     sels.push_back(Sel(d));
                 }
                 d.cancel();
             });
    EXPECT_EQ(sels, (std::vector<P>{{2, 4}, {6, 8}, {0, 0}, {2, 4}}))
        << "two matches, the report puts the caret at the start, the next click begins again";
    EXPECT_THAT(MessageBoxTexts(), ElementsAre(kReport2));
}

TEST_F(MutiRowTextEditTest, FindStartsAtTheCaretInChineseTextAndWrapsOnceToWhereItBegan)
{
    // "给水ab管ab": the caret after 给水 is box position 4, text index 2.
    std::vector<P> sels;
    EditWith(L"ab给水ab管ab",
             [&](zmfc::DialogDriver& d)
             {
                 // Position 6 is text index 4, as the two Chinese characters before it take two
                 // positions each. Used as an index unconverted, 6 would point at 管, the match at
                 // 6 to 8 would be skipped and the first find would be 10 to 12.
                 SetSel(d, 6, 6); // after "ab给水"
                 d.type(IDC_MTEXT_FIND, L"ab");
                 for (int i = 0; i < 4; ++i)
                 {
                     d.click(IDC_MTEXT_FINDNEXT);
                     sels.push_back(Sel(d));
                 }
                 d.cancel();
             });
    // The third click passes the end and takes the match before the starting caret; the fourth
    // meets the starting point, reports all three and leaves the caret at 0.
    EXPECT_EQ(sels, (std::vector<P>{{6, 8}, {10, 12}, {0, 2}, {0, 0}}))
        << "from the caret to the end, then once from the start up to where it began";
    EXPECT_THAT(MessageBoxTexts(), ElementsAre(L"\n搜索完成：\t\n共找见3个\n共替换0个"));
}

TEST_F(MutiRowTextEditTest, FindIsCaseSensitiveAndAnEmptyFindDoesNothing)
{
    std::vector<P> sels;
    EditWith(L"AB ab",
             [&](zmfc::DialogDriver& d)
             {
                 SetSel(d, 0, 0);
                 // Nothing has been typed into the find field yet: the caret has to stay at 0 and
                 // no report may come.
                 d.click(IDC_MTEXT_FINDNEXT);
                 sels.push_back(Sel(d));
                 d.type(IDC_MTEXT_FIND, L"ab");
                 d.click(IDC_MTEXT_FINDNEXT);
                 sels.push_back(Sel(d));
                 d.cancel();
             });
    EXPECT_EQ(sels, (std::vector<P>{{0, 0}, {3, 5}}));
    // The one match is at 3 to 5, past the capital AB. No click follows it, so a message here
    // could come only from the empty find or from a hit that reports too early.
    EXPECT_TRUE(MessageBoxTexts().empty());
}

TEST_F(MutiRowTextEditTest, ReplaceChangesTheMatchAndFindsTheNextWithoutASelectionItOnlyFinds)
{
    std::vector<P> sels;
    std::wstring box;
    EditWith(L"水管ab水管",
             [&](zmfc::DialogDriver& d)
             {
                 SetSel(d, 0, 0);
                 d.type(IDC_MTEXT_FIND, L"水管");
                 d.type(IDC_MTEXT_REPLACEWITH, L"冷水");
                 d.click(IDC_MTEXT_REPLACE); // no selection: finds the first
                 sels.push_back(Sel(d));
                 // The replacement is as wide as the match, four positions, so the second match is
                 // still at 6 to 10 after the first has changed.
                 d.click(IDC_MTEXT_REPLACE); // replaces it, finds the second
                 sels.push_back(Sel(d));
                 box = d.text(IDC_MTEXT_BOX).GetString();
                 d.ok();
             });
    EXPECT_EQ(sels, (std::vector<P>{{0, 4}, {6, 10}}));
    EXPECT_EQ(box, L"冷水ab水管");
    // The second match was selected but not replaced. The new characters have the format of their
    // surroundings, so one code at the start covers the whole text.
    EXPECT_EQ(EditedText(), L"$|3.5|0$冷水ab水管");
}

// ---------------------------------------------------------------- colour and height

TEST_F(MutiRowTextEditTest, AChosenColourGoesOnTheSelectionAndWhiteIsWrittenAsBlack)
{
    std::vector<std::wstring> opened;
    // The starting value differs from the expected white, so a swatch that is never read fails the
    // test.
    COLORREF swatch = 1;
    EditWith(L"abcd",
             [&](zmfc::DialogDriver& d)
             {
                 SetSel(d, 0, 2);
                 // The answer is set before the click, because the click opens the dialog and
                 // needs it there.
                 zhost::answerColorDialog(L"1");
                 d.click(IDC_MTEXT_COLOR);
                 SetSel(d, 2, 4);
                 zhost::answerColorDialog(L"7");
                 d.click(IDC_MTEXT_COLOR);
                 swatch = Dlg(d)->m_btnColor.GetColor();
                 d.ok();
             });
    // Index 1 is stored as 255, red. Index 7 is stored with the empty colour field that stands for
    // black, so the stored text cannot tell white from black and the swatch is checked on its own.
    EXPECT_EQ(EditedText(), L"$255|3.5|0$ab$|3.5|0$cd");
    EXPECT_EQ(swatch, RGB(255, 255, 255)) << "the swatch shows white";
    // The second dialog opens on the index chosen in the first.
    EXPECT_THAT(records(L"colordialog"),
                ElementsAre(HasSubstr(L"open on 255"), L"chose 1", HasSubstr(L"open on 1"), L"chose 7"));
}

TEST_F(MutiRowTextEditTest, AClickInTheBoxShowsTheFormatBeforeTheCaretAndTheColourDialogGetsItsIndex)
{
    std::wstring heightOpen, heightAfter;
    // 1 is neither the black nor the red expected below, so a value that was not read shows.
    COLORREF swatchOpen = 1, swatchAfter = 1;
    EditWith(L"$255|7.0|0$红$1193046|3.5|0$x",
             [&](zmfc::DialogDriver& d)
             {
                 heightOpen = d.text(IDC_MTEXT_HEIGHT).GetString();
                 swatchOpen = Dlg(d)->m_btnColor.GetColor();
                 d.focus(IDC_MTEXT_BOX);
                 // 红 fills positions 0 to 2, so the character before this caret is the red one of
                 // height 7.0, while the x after it has the other format.
                 SetSel(d, 2, 2);
                 // The button-up makes the dialog read the format. No button-down is sent, so the
                 // caret stays where SetSel put it whatever the point is.
                 d.mouse(IDC_MTEXT_BOX, WM_LBUTTONUP, CPoint(1, 1));
                 heightAfter = d.text(IDC_MTEXT_HEIGHT).GetString();
                 swatchAfter = Dlg(d)->m_btnColor.GetColor();
                 EXPECT_EQ(Sel(d), (P{2, 2})) << "the caret goes back";
                 d.click(IDC_MTEXT_COLOR); // unanswered: cancel
                 // A colour that is no colour index: the last index chosen.
                 SetSel(d, 3, 3);
                 d.mouse(IDC_MTEXT_BOX, WM_LBUTTONUP, CPoint(1, 1));
                 d.click(IDC_MTEXT_COLOR);
                 d.cancel();
             });
    // On opening, the fields show 3.5 and black although the text starts with a red run of 7.0;
    // they follow the text from the first click in the box.
    EXPECT_EQ(heightOpen, L"3.5");
    EXPECT_EQ(swatchOpen, RGB(0, 0, 0));
    EXPECT_EQ(heightAfter, L"7.0");
    EXPECT_EQ(swatchAfter, RGB(255, 0, 0));
    // A cancelled dialog leaves just its opening record and chooses no index, so the second one
    // falls back to the same 255 as a dialog opened before any choice. The comma ends the number:
    // without it "open on 1" would also match 10 or 15.
    EXPECT_THAT(records(L"colordialog"), ElementsAre(HasSubstr(L"open on 1,"), HasSubstr(L"open on 255,")))
        << "red is index 1; 0x123456 is no index";
}

TEST_F(MutiRowTextEditTest, AHeightChosenInTheListGoesOnTheSelection)
{
    EditWith(L"abcd",
             [&](zmfc::DialogDriver& d)
             {
                 SetSel(d, 1, 3);
                 d.select(IDC_MTEXT_HEIGHT, L"7.0");
                 // The selection has to survive the change, so that a further format goes on the
                 // same characters.
                 EXPECT_EQ(Sel(d), (P{1, 3}));
                 d.ok();
             });
    // Formatting the middle splits one run into three: d needs a code of its own to return to 3.5.
    EXPECT_EQ(EditedText(), L"$|3.5|0$a$|7.0|0$bc$|3.5|0$d");
}

TEST_F(MutiRowTextEditTest, APickedHeightGoesOnTheCharacterBeforeTheCaretAndACancelledPickAsksAgain)
{
    // Drawing scale 100: 500 drawing units are 5.0 on paper.
    EditWith(L"ab给",
             [&](zmfc::DialogDriver& d)
             {
                 // The caret is at the end with nothing selected, so the height goes on 给, at
                 // positions 2 to 4, and ab keeps 3.5.
                 SetSel(d, 4, 4);
                 // The inputs are used in order: Esc cancels the first prompt, and the prompt that
                 // follows it takes 500.
                 input().esc();
                 input().text(L"500");
                 d.click(IDC_MTEXT_PICKHEIGHT);
                 EXPECT_EQ(d.text(IDC_MTEXT_HEIGHT), L"5.0");
                 d.ok();
             });
    EXPECT_EQ(EditedText(), L"$|3.5|0$ab$|5.0|0$给");
    // The default in the prompt is the current height in drawing units, 3.5 times 100, and it is
    // the same when the pick is asked again.
    EXPECT_EQ(count(L"定义璇枢多行文字字高<350.0000>:"), 2u) << WideToUtf8(transcript());
}

TEST_F(MutiRowTextEditTest, PagePicksFillTheirFieldsInPaperUnitsAndEnterKeepsTheDefault)
{
    std::wstring width, height, dist, box;
    EditWith(L"$255|3.5|0$红",
             [&](zmfc::DialogDriver& d)
             {
                 // Each input is queued before the click whose prompt uses it. At scale 100, 12000
                 // becomes 120.0 and 650 becomes 6.5.
                 input().text(L"12000");
                 d.click(IDC_MTEXT_PICKWIDTH);
                 input().enter();
                 d.click(IDC_MTEXT_PICKPAGEHEIGHT);
                 input().text(L"650");
                 d.click(IDC_MTEXT_PICKPAGEDIST);
                 width = d.text(IDC_MTEXT_PAGEWIDTH).GetString();
                 height = d.text(IDC_MTEXT_PAGEHEIGHT).GetString();
                 dist = d.text(IDC_MTEXT_PAGEDIST).GetString();
                 d.ok();
             });
    EXPECT_EQ(width, L"120.0");
    EXPECT_EQ(height, L"80.0") << "Enter keeps the default";
    EXPECT_EQ(dist, L"6.5");
    EXPECT_EQ(EditedText(), L"$255|3.5|0$红") << "the picks leave the box's formats alone";
    // The prompts offer their defaults in drawing units, so the page height of 8000 kept by Enter
    // reads 80.0 in the field.
    EXPECT_THAT(transcript(), HasSubstr(L"定义璇枢多行文字行宽<15000.0000>:"));
    EXPECT_THAT(transcript(), HasSubstr(L"定义璇枢多行文字页高<8000.0000>:"));
    EXPECT_THAT(transcript(), HasSubstr(L"定义璇枢多行文字页间距<500.0000>:"));
}

// ---------------------------------------------------------------- mark, menu, size, codes only

TEST_F(MutiRowTextEditTest, TheAlignmentMarkReplacesTheSelectionWithTheCaretAfterIt)
{
    P sel;
    EditWith(L"abcd",
             [&](zmfc::DialogDriver& d)
             {
                 SetSel(d, 1, 3);
                 d.click(IDC_MTEXT_ALIGNMARK);
                 sel = Sel(d);
                 d.ok();
             });
    EXPECT_EQ(EditedText(), L"$|3.5|0$a↓d");
    // The mark takes two box positions, like a Chinese character: put in at 1, it leaves the caret
    // at 3.
    EXPECT_EQ(sel, (P{3, 3}));
}

TEST_F(MutiRowTextEditTest, TheContextMenuEditsTheBox)
{
    std::vector<std::wstring> boxes;
    EditWith(L"abcd",
             [&](zmfc::DialogDriver& d)
             {
                 d.focus(IDC_MTEXT_BOX);
                 SetSel(d, 1, 2);
                 // The menu choice is set before the right button goes down, since that message
                 // opens the menu.
                 d.menu(L"删除(&D)");
                 d.mouse(IDC_MTEXT_BOX, WM_RBUTTONDOWN, CPoint(1, 1));
                 boxes.emplace_back(d.text(IDC_MTEXT_BOX).GetString());
                 d.menu(L"全选(&A)");
                 d.mouse(IDC_MTEXT_BOX, WM_RBUTTONDOWN, CPoint(1, 1));
                 boxes.emplace_back(Dlg(d)->m_edtText.GetSelText().GetString());
                 d.cancel();
             });
    // The first entry is the box's text once b is deleted, the second the selected text; they are
    // equal because everything is selected.
    EXPECT_THAT(boxes, ElementsAre(L"acd", L"acd"));
    EXPECT_THAT(records(L"menu"), ::testing::Not(::testing::IsEmpty()));
}

TEST_F(MutiRowTextEditTest, ResizingKeepsTheButtonsAtTheRightEdgeAndStretchesTheBox)
{
    int okGap = 0, okGapAfter = 0, boxGrow = 0;
    EditWith(L"abcd",
             [&](zmfc::DialogDriver& d)
             {
                 CWnd* dlg = d.dialog();
                 // Returns the control's whole rectangle, in the dialog's client coordinates so
                 // that it can be compared with the client area.
                 auto right = [&](int id)
                 {
                     CRect r;
                     dlg->GetDlgItem(id)->GetWindowRect(&r);
                     dlg->ScreenToClient(&r);
                     return r;
                 };
                 CRect client;
                 dlg->GetClientRect(&client);
                 okGap = client.right - right(IDOK).right;
                 const int boxWidth = right(IDC_MTEXT_BOX).Width();
                 CRect window;
                 dlg->GetWindowRect(&window);
                 dlg->SetWindowPos(nullptr, 0, 0, window.Width() + 60, window.Height() + 20,
                                   SWP_NOMOVE | SWP_NOZORDER);
                 // The client area has to be read again after the resize, or the new gap would be
                 // measured against the old edge.
                 dlg->GetClientRect(&client);
                 okGapAfter = client.right - right(IDOK).right;
                 boxGrow = right(IDC_MTEXT_BOX).Width() - boxWidth;
                 d.cancel();
             });
    EXPECT_EQ(okGapAfter, okGap);
    // The frame keeps its size, so the 60 added to the window all reach the client area, and the
    // box takes them up.
    EXPECT_EQ(boxGrow, 60);
}

TEST_F(MutiRowTextEditTest, ATextOfCodesAndLineFeedsOnlyIsShownAsItStands)
{
    std::wstring box;
    // Without its codes this text has no character left to carry a format, so the box gets the
    // stored string with the codes visible.
    EditWith(L"$255|5.0|0$\n$|3.5|0$\n",
             [&](zmfc::DialogDriver& d)
             {
                 box = d.text(IDC_MTEXT_BOX).GetString();
                 d.cancel();
             });
    EXPECT_EQ(box, L"$255|5.0|0$\n$|3.5|0$\n");
}

TEST_F(MutiRowTextEditTest, ATypedDollarBecomesACodeWhenTheTextIsOpenedAgain)
{
    EditWith(L"a",
             [&](zmfc::DialogDriver& d)
             {
                 SetSel(d, 1, 1);
                 // The characters go in one by one as key input, so the box holds the dollars and
                 // bars as plain text.
                 for (wchar_t c : std::wstring(L"$1|2|1$b"))
                     d.send(IDC_MTEXT_BOX, WM_CHAR, c);
                 d.ok();
             });
    // Typed dollars are stored unescaped, so from here on the stored text cannot be told from one
    // with a real code before b.
    EXPECT_EQ(EditedText(), L"$|3.5|0$a$1|2|1$b");
    std::wstring box;
    // The script has to be in place before EditMTextNew opens the dialog.
    zmfc::DialogScript::push(IDD_MUTIROWTEXT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 box = d.text(IDC_MTEXT_BOX).GetString();
                                 d.ok();
                             });
    EXPECT_EQ(EditMTextNew(m_idEdited), 5100);
    EXPECT_EQ(box, L"ab");
    // The typed code is now b's format: it is gone from the box and is written back from the
    // attributes, the height 2 as 2.0.
    EXPECT_EQ(EditedText(), L"$|3.5|0$a$1|2.0|1$b");
}
