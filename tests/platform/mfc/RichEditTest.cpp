// The rich edit box: positions counted as a double-byte box counts them,
// lines with CR LF, character formats of selections, and its notifications.
#include "MfcFixture.h"

#include <gmock/gmock.h>

using namespace zmfc;
using ::testing::ElementsAre;

namespace
{
// Drives a rich edit box through selections, line queries, formats and replacements, and reads the
// results back from the same box. The class here is the box's parent and notes the codes it is
// sent, which separates EN_CHANGE, arriving as a command, from EN_SELCHANGE, arriving as a notify
// message. The rich edit library must be initialised before the box is created. SetSel decides
// what the following GetSelText, ReplaceSel or format call works on, so the order of calls
// matters.
class CSink : public CWnd
{
public:
    std::vector<UINT> commands;
    std::vector<UINT> notes;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The high word is the notification code. The base still gets the command afterwards.
        commands.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        notes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        *pResult = 0;
        // TRUE marks the notification as handled, so the base class is not asked.
        return TRUE;
    }
};

class RichEditTest : public MfcTest
{
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        ASSERT_TRUE(AfxInitRichEdit());
        ASSERT_TRUE(
            sink.CreateEx(0, L"Sink", L"sink", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 200), &sink, 1023));
    }
    CString sel() { return box.GetSelText(); }
    CSink sink;
    CRichEditCtrl box;
};
} // namespace

TEST_F(RichEditTest, ATextTakesOnePositionPerAsciiOrGreekLetterAndTwoOtherwise)
{
    struct Case
    {
        const wchar_t* text;
        int width;
    };
    // Expected widths are sums per character: ΑΩαω is 4 x 1, °± is 2 x 2, and a CR LF b is 1 + 1 +
    // 1 + 1.
    for (const Case& c :
         {Case{L"abc", 3}, Case{L"中文", 4}, Case{L"ΑΩαω", 4}, Case{L"ς", 2} /* final sigma */,
          Case{L"\u03A2", 2} /* the gap among the capitals */, Case{L"°±", 4}, Case{L"a\r\nb", 4},
          Case{L"", 0}})
        EXPECT_EQ(richEditWidth(c.text), c.width) << CString(c.text);
}

TEST_F(RichEditTest, SelectionsLinesAndTextRangesUseBoxPositions)
{
    // Positions in this text: a 0, b 1, 中 2, 文 4, α 6, Ω 7, CR LF 8 and 9, 给 10, 水 12, 管 14, x 16,
    // end 17.
    box.SetWindowText(L"ab中文αΩ\r\n给水管x");
    long a = 0, b = 0;
    box.SetSel(2, 4);
    EXPECT_EQ(sel(), L"中");
    // The start moves back from 3 to 2 and the end forward from 5 to 6.
    box.SetSel(3, 5); // both ends inside Chinese characters: the selection covers them
    box.GetSel(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(sel(), L"中文");
    box.SetSel(6, 8);
    EXPECT_EQ(sel(), L"αΩ");
    // An end of -1 stands for the end of the text.
    box.SetSel(0, -1);
    box.GetSel(a, b);
    EXPECT_EQ(b, 17) << "2 + 4 + 2 + CR LF 2 + 6 + 1";

    EXPECT_EQ(box.GetLineCount(), 2);
    EXPECT_EQ(box.LineIndex(1), 10);
    EXPECT_EQ(box.LineLength(0), 8) << "the break is not counted";
    // LineLength takes a position and not a line number. Position 10 is on the second line, whose
    // length is 3 x 2 + 1 = 7.
    EXPECT_EQ(box.LineLength(10), 7);
    EXPECT_EQ(box.LineFromChar(12), 1);
    wchar_t line[16] = {};
    // The result counts wide characters copied, 4, and not box positions, 7. The zeroed buffer
    // ends the string for the comparison.
    EXPECT_EQ(box.GetLine(1, line, 16), 4);
    EXPECT_STREQ(line, L"给水管x");
    CString range;
    box.GetTextRange(8, 14, range);
    EXPECT_EQ(range, L"\r\n给水");

    // Replacing keeps the positions: the caret lands after the inserted text.
    box.SetSel(2, 2);
    // TRUE makes the replacement undoable, which the Undo below relies on. Two ASCII letters put
    // in at 2 leave the caret at 4.
    box.ReplaceSel(L"^L", TRUE);
    box.GetSel(a, b);
    EXPECT_EQ(a, 4);
    CString all;
    box.GetWindowText(all);
    EXPECT_EQ(all, L"ab^L中文αΩ\r\n给水管x");
    EXPECT_TRUE(box.CanUndo());
    box.Undo();
    box.GetWindowText(all);
    EXPECT_EQ(all, L"ab中文αΩ\r\n给水管x");
}

TEST_F(RichEditTest, CharacterFormatsFollowTheSelection)
{
    box.SetWindowText(L"中文ab");
    CHARFORMAT cf{};
    // The mask names the fields that take effect; without CFM_UNDERLINE the effect bit set below
    // would be ignored.
    cf.dwMask = CFM_COLOR | CFM_SIZE | CFM_UNDERLINE;
    cf.crTextColor = RGB(255, 0, 0);
    cf.yHeight = 176; // 3.5 x 50.5
    cf.dwEffects = CFE_UNDERLINE;
    // Covers the two Chinese characters and leaves a and b plain for the comparisons that follow.
    box.SetSel(0, 4);
    ASSERT_TRUE(box.SetSelectionCharFormat(cf));

    CHARFORMAT got{};
    box.SetSel(2, 4);
    DWORD mask = box.GetSelectionCharFormat(got);
    EXPECT_TRUE(mask & CFM_COLOR);
    EXPECT_EQ(got.crTextColor, RGB(255, 0, 0));
    EXPECT_EQ(got.yHeight, 176);
    // CFE_AUTOCOLOR must be clear, because with it set the explicit colour would not be used.
    EXPECT_EQ(got.dwEffects & (CFE_UNDERLINE | CFE_AUTOCOLOR), CFE_UNDERLINE);

    box.SetSel(2, 5); // one formatted character, one plain
    // A mask bit stays set only where the whole selection agrees. Here 文 and a differ in colour
    // and size, but not in weight.
    mask = box.GetSelectionCharFormat(got);
    EXPECT_FALSE(mask & CFM_COLOR) << "mixed colours are not reported as one";
    EXPECT_FALSE(mask & CFM_SIZE);
    EXPECT_TRUE(mask & CFM_BOLD) << "neither is bold";

    box.SetSel(5, 6);
    box.GetSelectionCharFormat(got);
    // Heights are in twips, 20 to a point: 9 x 20 = 180.
    EXPECT_EQ(got.yHeight, 180) << "the default 9 points";
    EXPECT_TRUE(got.dwEffects & CFE_AUTOCOLOR);

    // An empty selection takes a format for what is typed next.
    box.SetSel(6, 6);
    CHARFORMAT blue{};
    blue.dwMask = CFM_COLOR;
    blue.crTextColor = RGB(0, 0, 255);
    box.SetSelectionCharFormat(blue);
    // The c takes the format set at the empty selection and fills positions 6 to 7.
    box.ReplaceSel(L"c");
    box.SetSel(6, 7);
    box.GetSelectionCharFormat(got);
    EXPECT_EQ(got.crTextColor, RGB(0, 0, 255));

    box.SetWindowText(L"new");
    box.SetSel(0, 3);
    box.GetSelectionCharFormat(got);
    EXPECT_TRUE(got.dwEffects & CFE_AUTOCOLOR) << "new text takes the default format";
}

TEST_F(RichEditTest, NotificationsFollowTheEventMask)
{
    box.SetWindowText(L"a");
    box.ReplaceSel(L"b");
    EXPECT_THAT(sink.commands, ElementsAre()) << "no EN_CHANGE without ENM_CHANGE";
    // Returns the previous mask, and 0 means that no events had been asked for.
    EXPECT_EQ(box.SetEventMask(ENM_CHANGE | ENM_SELCHANGE), 0u);
    box.ReplaceSel(L"c");
    EXPECT_THAT(sink.commands, ElementsAre(EN_CHANGE));
    EXPECT_THAT(sink.notes, ElementsAre(EN_SELCHANGE));
    // This call moves the caret from the end to the start and adds the second note. The repeat
    // changes nothing, so the count stays at 2.
    box.SetSel(0, 0);
    box.SetSel(0, 0);
    EXPECT_EQ(sink.notes.size(), 2u) << "an unchanged selection sends nothing";
}
