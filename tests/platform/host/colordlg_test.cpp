// The host's colour dialog answered from scripts and from tests.
#include "platform/host/colordlg.h"
#include "platform/win/record.h"
#include "tests/platform/host/session_fixture.h"

namespace
{
struct ColourCase
{
    const wchar_t* answer;
    bool allowMeta;
    bool chosen;
    int colour;
};

class ColorDialog : public SessionTest
{
};
} // namespace

TEST_F(ColorDialog, AnswersSetTheColourOrCancel)
{
    const ColourCase cases[] = {
        {L"3", false, true, 3},      {L"255", false, true, 255},  {L"ByLayer", true, true, 256},
        {L"byblock", true, true, 0}, {L"cancel", true, false, 7}, {L"bylayer", false, false, 7},
    };
    for (const ColourCase& c : cases)
    {
        ASSERT_TRUE(zhost::answerColorDialog(c.answer)) << c.answer;
        int colour = 7;
        EXPECT_EQ(acedSetColorDialog(colour, c.allowMeta, 1), c.chosen) << c.answer;
        EXPECT_EQ(colour, c.colour) << c.answer;
    }
}

TEST_F(ColorDialog, NoAnswerIsCancelAndIsRecorded)
{
    zwin::AnswerQueues::instance().clear();
    int colour = 5;
    EXPECT_FALSE(acedSetColorDialog(colour, true, 7));
    EXPECT_EQ(colour, 5);
    EXPECT_FALSE(records(L"unanswered").empty());
}

TEST_F(ColorDialog, AnswersThatNameNoColourAreRefused)
{
    for (const wchar_t* bad : {L"0", L"256", L"red", L"", L"1000"})
        EXPECT_FALSE(zhost::answerColorDialog(bad)) << bad;
}

TEST_F(ColorDialog, AScriptLineAnswersTheDialogAndABadOneStopsTheScript)
{
    std::wstring error;
    EXPECT_FALSE(session().runScript(L"color purple\n", L"t.zs", &error));
    EXPECT_NE(error.find(L"1"), std::wstring::npos);
    ASSERT_TRUE(session().runScript(L"color 4\n", L"t.zs", &error));
    int colour = 1;
    EXPECT_TRUE(acedSetColorDialog(colour, false, 7));
    EXPECT_EQ(colour, 4);
}
