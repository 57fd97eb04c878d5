// Run codes of the paged text: stripping them into character attributes,
// formatting a rich edit box from them and writing them back from the box,
// and the position rule of the box the conversions count with.
#include "platform/host/view.h"
#include "platform/mfc/richedit.h"
#include "tests/platform/mfc/MfcFixture.h"
#include "text/RunCodes.h"

#include <gmock/gmock.h>

namespace
{
// Gives each test a real multi-line rich edit box in a visible parent, so that positions and
// formats are those the box itself reports.
class RunCodesTest : public MfcTest
{
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        ASSERT_TRUE(
            parent.CreateEx(0, L"Sink", L"sink", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 200), &parent, 1023));
    }
    // Stored text to box to stored text.
    std::wstring RoundTrip(const std::wstring& stored)
    {
        SRunAttributes attrs;
        const CString text = StripRunCodes(stored.c_str(), attrs);
        // The text goes in before the formats, as setting it replaces the content that the formats
        // are put on. FormatRichEdit gets the same string, because it has to count positions in
        // what the box holds.
        box.SetWindowText(text);
        FormatRichEdit(box, text, attrs);
        return RichEditToRunCodes(box).GetString();
    }
    // Declared before the box, so that the child is destroyed before its parent.
    CWnd parent;
    CRichEditCtrl box;
};
} // namespace

TEST_F(RunCodesTest, StoredTextsComeBackFromTheBoxWithACodeWhereTheFormatChanges)
{
    // The text written back need not equal the stored one: a height passes through a whole-number
    // size, and codes are written anew from the formats found in the box.
    struct Case
    {
        const wchar_t* stored;
        const wchar_t* back;
        const char* why;
    } cases[] = {
        {L"abc", L"$|3.5|0$abc", "no code: black, 3.5, no underline, one code at the start"},
        {L"$|3.5|0$abc", L"$|3.5|0$abc", "black is an empty colour field"},
        {L"$255|5.0|1$红色$|3.5|0$黑色", L"$255|5.0|1$红色$|3.5|0$黑色", "red, larger, underlined"},
        {L"$65280|3.5|0$G$16711680|7.0|0$B", L"$65280|3.5|0$G$16711680|7.0|0$B", "green and blue"},
        {L"$|3.6|0$a", L"$|3.5|0$a", "size 181 reads 3.58, within 0.1 of 3.5"},
        {L"$|3.4|0$a", L"$|3.4|0$a", "size 171 reads 3.39, just outside"},
        {L"$|3.45|0$a", L"$|3.5|0$a", "size 174 reads 3.45"},
        {L"$|2.5|0$a", L"$|2.5|0$a", "size 126 reads 2.495, written 2.5"},
        {L"$|10.0|0$a", L"$|10.0|0$a", ""},
        {L"$|3.5|1$ab$|3.5|0$c", L"$|3.5|1$ab$|3.5|0$c", "underline on and off"},
        {L"$255|3.5|0$ab\r\ncd", L"$255|3.5|0$ab\r\ncd", "a line break keeps the run"},
        {L"$255|3.5|0$ab\r\n$|3.5|0$cd", L"$255|3.5|0$ab\r\n$|3.5|0$cd", "a run starting after a line break"},
        {L"$255|3.5|0$αβ$|3.5|0$ab给水$255|3.5|0$Ω", L"$255|3.5|0$αβ$|3.5|0$ab给水$255|3.5|0$Ω",
         "Greek one position, Latin one, Chinese two"},
        // The attributes of the spaces before a carriage return move on: the
        // carriage return takes the last space's, the next character the
        // carriage return's.
        {L"$|3.5|0$a $255|3.5|0$\r\nb", L"$|3.5|0$a \r\n$255|3.5|0$b", "spaces before a carriage return"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundTrip(c.stored), c.back) << c.why;
}

TEST_F(RunCodesTest, StrippingGivesOneEntryPerCharacterButLineFeeds)
{
    SRunAttributes attrs;
    EXPECT_EQ(StripRunCodes(L"$255|5.0|1$a\r\n$|3.5|0$b", attrs), L"a\r\nb");
    // Three entries for four characters: the carriage return has one, with the format of the run
    // it ends, and the line feed has none. Code that walks text and attributes together must skip
    // line feeds.
    EXPECT_THAT(attrs.colors, ::testing::ElementsAre(255, 255, 0));
    EXPECT_THAT(attrs.heights, ::testing::ElementsAre(5.0, 5.0, 3.5));
    EXPECT_THAT(attrs.underlines, ::testing::ElementsAre(true, true, false));

    // A typed "$" opens a code up to the second bar and the next "$".
    EXPECT_EQ(StripRunCodes(L"$|3.5|0$a$b|c|1$d", attrs), L"ad");
    // The fields b and c are no numbers and read as 0, while the underline field 1 still counts.
    // The sizes also show that each call starts the attributes afresh.
    EXPECT_THAT(attrs.colors, ::testing::ElementsAre(0, 0));
    EXPECT_THAT(attrs.heights, ::testing::ElementsAre(3.5, 0.0));
    EXPECT_THAT(attrs.underlines, ::testing::ElementsAre(false, true));

    // A code without its closing marks runs to the end.
    EXPECT_EQ(StripRunCodes(L"ab$255|7", attrs), L"ab");
    // The unfinished code is dropped from the text and adds no entry, so the two are a and b.
    EXPECT_EQ(attrs.Count(), 2);

    EXPECT_EQ(StripRunCodes(L"$255|5.0|0$\n$|3.5|0$\n", attrs), L"\n\n");
    EXPECT_EQ(attrs.Count(), 0) << "line feeds only: nothing to format";
}

TEST_F(RunCodesTest, TheCodeFormatWritesBlackAsAnEmptyField)
{
    EXPECT_EQ(RunCode(0, 3.5, 0), L"$|3.5|0$");
    EXPECT_EQ(RunCode(255, 5.0, 1), L"$255|5.0|1$");
    EXPECT_EQ(RunHeightToSize(3.5), 176);
    EXPECT_EQ(RunHeightToSize(2.5), 126);
    // Sizes near the one for 3.5 read as exactly 3.5, while 126 comes back as 2.495 and is 2.5
    // again only once written with one decimal.
    EXPECT_DOUBLE_EQ(RunSizeToHeight(174), 3.5);
    EXPECT_NEAR(RunSizeToHeight(126), 2.495, 1e-3);
}

TEST_F(RunCodesTest, PositionsAgreeWithTheBox)
{
    const std::wstring text = L"aΩω给\r\nb，Ⅻ";
    box.SetWindowText(text.c_str());
    // The conversions count widths themselves; if their rule differed from the box's, formats
    // would land on the wrong characters.
    EXPECT_EQ(BoxWidth(text.c_str()), zmfc::richEditWidth(text));
    for (int i = 0; i < static_cast<int>(text.size()); ++i)
    {
        const int from = BoxPosOfIndex(text.c_str(), i), to = BoxPosOfIndex(text.c_str(), i + 1);
        // The box is the judge here: selecting from one computed position to the next must give
        // exactly that character, the carriage return and the line feed included.
        box.SetSel(from, to);
        EXPECT_EQ(std::wstring(box.GetSelText()), text.substr(size_t(i), 1)) << i;
        EXPECT_EQ(IndexOfBoxPos(text.c_str(), from), i);
    }
    // a, Ω and ω take positions 0 to 3 and 给 takes 3 to 5, so 4 falls in its middle.
    EXPECT_EQ(IndexOfBoxPos(text.c_str(), 4), 3) << "inside 给 counts the characters before it";
    // A position past the end gives the text's length.
    EXPECT_EQ(IndexOfBoxPos(text.c_str(), 100), static_cast<int>(text.size()));
}

TEST_F(RunCodesTest, FormattingShowsTheProgressMeterAndRestoresTheStatusBar)
{
    SRunAttributes attrs;
    const CString text = StripRunCodes(L"$255|7.0|1$给水", attrs);
    box.SetWindowText(text);
    FormatRichEdit(box, text, attrs);
    EXPECT_EQ(zhost::progressMeter().label, L"打开中...");
    // The meter counts characters, not box positions, of which these two characters take four.
    EXPECT_EQ(zhost::progressMeter().maxPos, 2);
    EXPECT_EQ(zhost::progressMeter().pos, 2);
    EXPECT_FALSE(zhost::progressMeter().active);
    // Positions 2 to 4 are 水, the last character, so the check shows that formatting ran to the
    // end.
    box.SetSel(2, 4);
    CHARFORMAT cf{};
    // The size has to be filled in before the call, as the control tells the structure's version
    // by it.
    cf.cbSize = sizeof(cf);
    box.GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.crTextColor, 255u);
    EXPECT_EQ(cf.yHeight, 353);
    EXPECT_TRUE(cf.dwEffects & CFE_UNDERLINE);
    // With the automatic colour still set, the box would ignore the text colour and draw in the
    // system's.
    EXPECT_FALSE(cf.dwEffects & CFE_AUTOCOLOR);
}
