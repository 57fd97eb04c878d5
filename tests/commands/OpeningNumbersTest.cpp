// "smcm": door and window numbers hidden (inverted on blocks), fire ones
// only after a yes.
#include "tests/commands/ArchPlanFixture.h"

namespace
{
using OpeningNumbersTest = ArchPlanTest;

// Queues a selection of blocks and opening objects, runs the command and checks which numbers can
// still be seen. Block numbers are attributes whose invisible flag is inverted, so a hidden one
// comes back, while opening objects have their number switched off. Fire numbers are held back
// behind one question. Each selection needs its own Enter, and an answer is queued after it only
// where the question is expected, since leftover input would reach the next prompt.
TEST_F(OpeningNumbersTest, InvertsPlainBlockNumbersAndHidesOpeningNumbers)
{
    AcDbObjectId shown = door(L"WINDOW", {{L"A", L"M1021"}});
    AcDbObjectId hidden = door(L"WINDOW", {{L"A", L"M1022", true}}, 10);
    AcDbObjectId opening = numbered<TDbOpening>(L"C1", L"WINDOW");
    AcDbObjectId corner = numbered<TDbCornerWin>(L"FM1", L"WINDOW");
    input().select({shown, hidden, opening, corner});
    input().enter(); // ends the selection
    run(L"smcm");

    EXPECT_EQ(attrInvisible(shown, L"A"), 1);
    EXPECT_EQ(attrInvisible(hidden, L"A"), 0) << "a hidden number shows again";
    EXPECT_FALSE(numberShown(opening));
    EXPECT_FALSE(numberShown(corner)) << "only FC marks a corner window";
    EXPECT_FALSE(transcriptHas(L"发现有防火门窗")) << "no fire number among them";
}

TEST_F(OpeningNumbersTest, FireNumbersWaitForAYes)
{
    struct Case
    {
        const wchar_t* answer;
        bool yes;
    };
    // A single Y in either case is a yes. "YES" counts as a no, and so does an empty answer, which
    // takes the default N.
    const Case cases[] = {{L"Y", true}, {L"y", true}, {L"YES", false}, {L"N", false}, {L"", false}};
    for (const Case& c : cases)
    {
        AcDbObjectId fireDoor = door(L"FIRE_DOOR", {{L"A", L"FM1021"}, {L"B", L"plain"}});
        AcDbObjectId fireWin = door(L"FIRE_WIN", {{L"A", L"FC0915"}}, 10);
        AcDbObjectId fireJl = door(L"FIRE_JL", {{L"A", L"FJL2"}}, 20);
        AcDbObjectId opening = numbered<TDbOpening>(L"FM0821", L"WINDOW");
        AcDbObjectId corner = numbered<TDbCornerWin>(L"FC1", L"WINDOW");
        // Objects of earlier rounds stay in the drawing; selecting by id keeps each round to its
        // own.
        input().select({fireDoor, fireWin, fireJl, opening, corner});
        input().enter(); // ends the selection
        input().text(c.answer);
        run(L"smcm");
        SCOPED_TRACE(testing::Message() << "answer \"" << WideToUtf8(c.answer) << "\"");

        EXPECT_TRUE(transcriptHas(L"\n发现有防火门窗，是否也同时删除门窗编号？<N>: "));
        // The plain attribute was inverted at once; a yes inverts it back.
        EXPECT_EQ(attrInvisible(fireDoor, L"B"), c.yes ? 0 : 1);
        // One fire text makes a yes invert every attribute of the block. A goes from 0 to 1, while
        // B goes 0, 1 at once, then back to 0. After a no, A stays 0 and B stays 1.
        EXPECT_EQ(attrInvisible(fireDoor, L"A"), c.yes ? 1 : 0);
        EXPECT_EQ(attrInvisible(fireWin, L"A"), c.yes ? 1 : 0);
        EXPECT_EQ(attrInvisible(fireJl, L"A"), c.yes ? 1 : 0);
        EXPECT_EQ(numberShown(opening), !c.yes);
        EXPECT_EQ(numberShown(corner), !c.yes);
    }
    // Each round used up its answer, so the question came up every time.
    EXPECT_TRUE(input().empty());
}

TEST_F(OpeningNumbersTest, FireTextsCompareWithCase)
{
    AcDbObjectId lower = door(L"FIRE_DOOR", {{L"A", L"fm1021"}});
    AcDbObjectId opening = numbered<TDbOpening>(L"fc1", L"WINDOW");
    input().select({lower, opening});
    input().enter(); // ends the selection
    // No answer is queued: the lower-case texts are not taken as fire numbers, so they are hidden
    // at once without a question.
    run(L"smcm");
    EXPECT_EQ(attrInvisible(lower, L"A"), 1);
    EXPECT_FALSE(numberShown(opening));
    EXPECT_FALSE(transcriptHas(L"发现有防火门窗"));
}

TEST_F(OpeningNumbersTest, SelectsOnlyOpeningsAndBlocksOnOpeningLayers)
{
    AcDbObjectId onWall = door(L"WALL", {{L"A", L"M1"}});
    // The layer name is in lower case on purpose, since the layer filter must ignore case.
    AcDbObjectId onWin = door(L"window", {{L"A", L"M2"}}, 10);
    AcDbObjectId lineOnWin = line(L"WINDOW");
    input().select({onWall, onWin, lineOnWin});
    input().enter(); // ends the selection
    run(L"smcm");
    EXPECT_EQ(attrInvisible(onWall, L"A"), 0) << "a block on another layer is filtered out";
    EXPECT_EQ(attrInvisible(onWin, L"A"), 1);
}

TEST_F(OpeningNumbersTest, EscOrAnEmptySelectionEndsTheCommand)
{
    AcDbObjectId d = door(L"WINDOW", {{L"A", L"M1"}});
    input().esc();
    run(L"smcm");
    input().enter();
    run(L"smcm");
    // Two prompts, one for each run, so neither Esc nor the empty selection asks again.
    EXPECT_EQ(count(L"\n请选择需要删除编号的门窗:<退出>"), 2u) << WideToUtf8(transcript());
    EXPECT_EQ(attrInvisible(d, L"A"), 0);
    EXPECT_TRUE(input().empty());
}
} // namespace
