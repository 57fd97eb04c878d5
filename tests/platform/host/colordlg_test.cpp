// The host's colour dialog answered from scripts and from tests.
#include "platform/host/colordlg.h"
#include "platform/host/commands.h"
#include "platform/win/record.h"
#include "tests/platform/host/session_fixture.h"

namespace
{
// Each row gives an answer string and what the dialog must return and leave in the caller's colour
// for it.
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
    // The colour starts at 7 in each round, so the cancelled rows expect 7 back untouched. ByLayer
    // gives 256 and byblock 0, in any letter case. The last row shows that a bylayer answer is
    // accepted into the queue, yet the dialog itself cancels when allowMeta is false.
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
    // With the queues emptied the dialog finds nothing to take, so it must return false, keep the
    // 5 and leave an "unanswered" record.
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

namespace
{
int g_chosen = -1;

void CmdChooseColour()
{
    int colour = 1;
    // A colour index is never negative, so -1 can stand for a cancelled dialog.
    g_chosen = acedSetColorDialog(colour, false, 7) ? colour : -1;
}
} // namespace

TEST_F(ColorDialog, AScriptLineAnswersTheDialogAndABadOneStopsTheScript)
{
    acedRegCmds->addCommand(L"ZT_COLOUR", L"zcolour", L"zcolour", 0, CmdChooseColour);
    std::wstring error;
    // The bad colour is reported with its script name and line, and no command has been run by
    // then.
    EXPECT_FALSE(session().runScript(L"color purple\n", L"t.zs", &error));
    EXPECT_NE(error.find(L"t.zs:1"), std::wstring::npos);
    EXPECT_TRUE(records(L"run").empty());
    // The first zcolour takes the 4 and the second finds no answer left, so g_chosen ends at -1.
    ASSERT_TRUE(session().runScript(L"zcolour\ncolor 4\nzcolour\n", L"t.zs", &error));
    EXPECT_EQ(g_chosen, -1);
    // As the person met them: the colour it opened on, the layer's, the answer.
    EXPECT_EQ(records(L"show"),
              (std::vector<std::wstring>{L"colour dialog (colour 1, layer colour 7) -> 4",
                                         L"colour dialog (colour 1, layer colour 7) -> Cancel "
                                         L"(no answer left)"}));
    ASSERT_TRUE(session().runScript(L"zcolour\ncolor 4\n", L"t.zs", &error));
    EXPECT_EQ(g_chosen, 4);
    // A colour line that no dialog takes fails the script, naming it.
    EXPECT_FALSE(session().runScript(L"color 4\nzcolour\n", L"t.zs", &error));
    EXPECT_EQ(g_chosen, -1);
    EXPECT_NE(error.find(L"t.zs:1: color 4"), std::wstring::npos);
    // The command group is taken out again so that zcolour does not stay registered after this
    // test.
    acedRegCmds->removeGroup(L"ZT_COLOUR");
}
