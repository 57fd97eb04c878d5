// Prompts answered from the script: parsing by the host's rules, keywords,
// re-prompts, Enter and Esc, posted keystrokes.

#include "platform/host/editor.h"
#include "platform/host/sysvars.h"
#include "session_fixture.h"

#include <cmath>
#include <numbers>

namespace
{
// Queues typed answers on input(), calls a host prompt function, then checks the returned status,
// the value and what was logged. Answers are used up in the order they were queued, so the text()
// calls must match the prompts that follow, with one extra answer for each expected refusal.
// acedInitGet sets up one coming prompt, so it stands between the prompts and not at the top of a
// test. A script that has run dry acts as Esc: an RTCAN often means that the last answer was
// refused and nothing was left.
constexpr double kPi = std::numbers::pi;

class EditorTest : public SessionTest
{
};

TEST(KeywordMatch, AbbreviationRules)
{
    // The result is the keyword as the list spells it, not as typed, and an empty string when
    // nothing matches. In a list with an underscore, the words before it are matched by place to
    // the words after it: "j" fits Ja, the first, and so returns Yes. A leading underscore in the
    // typed text picks from the second half directly, so "_n" gives No.
    struct Case
    {
        const wchar_t* keywords;
        const wchar_t* typed;
        const wchar_t* expected;
    } cases[] = {
        {L"Width Close", L"w", L"Width"},
        {L"Width Close", L"CL", L"Close"},
        {L"Width Close", L"close", L"Close"},
        {L"Width Close", L"widthx", L""},
        {L"LType Color", L"l", L""}, // the capitals LT are needed
        {L"LType Color", L"lty", L"LType"},
        {L"eXit Undo", L"x", L"eXit"},
        {L"eXit Undo", L"ex", L""}, // capitals not leading: them or the whole word
        {L"eXit Undo", L"EXIT", L"eXit"},
        {L"Ja Nein _ Yes No", L"j", L"Yes"},
        {L"Ja Nein _ Yes No", L"_n", L"No"},
        {L"退出 继续", L"继续", L"继续"},
        {L"退出 继续", L"退", L""},
        {L"A U", L"a", L"A"},
        {L"", L"a", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zhost::matchKeyword(c.keywords, c.typed), c.expected) << c.keywords << " / " << c.typed;
}

TEST_F(EditorTest, PointFormsAreParsedInTheUcs)
{
    // Five answers for the five prompts below, in order.
    input().text(L"10,20").text(L"@5,0").text(L"@3<90").text(L"1,2,3").text(L"7,8");
    ads_point p;
    ASSERT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTNORM);
    EXPECT_DOUBLE_EQ(p[X], 10);
    EXPECT_DOUBLE_EQ(p[Y], 20);
    EXPECT_DOUBLE_EQ(p[Z], 0);
    // p is both the base and the result, so the base must be read before the answer is written.
    // "@5,0" from (10,20) gives (15,20).
    ASSERT_EQ(acedGetPoint(p, L"\n点: ", p), RTNORM);
    EXPECT_DOUBLE_EQ(p[X], 15);
    ASSERT_EQ(acedGetPoint(p, L"\n点: ", p), RTNORM);
    // Polar form: 3 units at 90 degrees from (15,20) is (15,23). The cosine of 90 degrees is not
    // exactly zero in floating point, hence the tolerance.
    EXPECT_NEAR(p[X], 15, 1e-12);
    EXPECT_NEAR(p[Y], 23, 1e-12);
    ASSERT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTNORM);
    EXPECT_DOUBLE_EQ(p[Z], 3);
    ASSERT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTNORM);
    EXPECT_DOUBLE_EQ(p[X], 7);
    EXPECT_DOUBLE_EQ(p[Y], 8);
    resbuf rb;
    // The last point accepted, (7,8), is left in LASTPOINT.
    ASSERT_EQ(acedGetVar(L"lastpoint", &rb), RTNORM);
    EXPECT_DOUBLE_EQ(rb.resval.rpoint[X], 7);
}

TEST_F(EditorTest, WrongAnswerRepromptsWithTheHostMessageThenEscWhenTheScriptRunsOut)
{
    input().text(L"abc").text(L"3,4");
    ads_point p;
    EXPECT_EQ(acedGetPoint(nullptr, L"\n指定点: ", p), RTNORM);
    EXPECT_DOUBLE_EQ(p[X], 3);
    // The prompt is shown twice, once for the refused "abc" and once for the answer that is taken.
    EXPECT_EQ(count(L"指定点: "), 2u);
    EXPECT_TRUE(transcriptHas(L"点无效。"));

    // With keywords set the refusal has another wording. "5" alone is neither a point nor the
    // start of Width, so it is refused, and the empty script then cancels the repeated prompt.
    acedInitGet(0, L"Width");
    input().text(L"5");
    EXPECT_EQ(acedGetPoint(nullptr, L"\n下一点或 [宽度(W)]: ", p), RTCAN);
    EXPECT_TRUE(transcriptHas(L"需要点或选项关键字。"));
    EXPECT_TRUE(transcriptHas(L"*取消*"));
    // A prompt that finds the script empty leaves a record with its own text, which tells the
    // test's reader which question had no answer.
    ASSERT_EQ(records(L"unanswered").size(), 1u);
    EXPECT_NE(records(L"unanswered")[0].find(L"下一点"), std::wstring::npos);
}

TEST_F(EditorTest, KeywordsAndArbitraryInput)
{
    wchar_t kw[133];
    ads_point p;
    acedInitGet(0, L"Width Close");
    input().text(L"c");
    // RTKWORD means that p holds no answer; the matched word has to be fetched with acedGetInput.
    ASSERT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTKWORD);
    ASSERT_EQ(acedGetInput(kw), RTNORM);
    EXPECT_STREQ(kw, L"Close");

    // The set-up is used up by one prompt.
    input().text(L"c");
    // With the list gone, "c" is just a bad point: it is refused and the script has nothing more
    // to give.
    EXPECT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTCAN);

    // RSG_OTHER hands back text that is neither a number nor a keyword as it was typed, under the
    // same RTKWORD status.
    acedInitGet(RSG_OTHER, L"Width");
    input().text(L"12.5m");
    ASSERT_EQ(acedGetReal(L"\n值: ", &p[X]), RTKWORD);
    acedGetInput(kw);
    EXPECT_STREQ(kw, L"12.5m");

    acedInitGet(0, L"Yes No");
    input().text(L"maybe").text(L"N");
    // Here the keyword is the real answer, so the status is RTNORM and the word arrives in kw
    // without acedGetInput.
    ASSERT_EQ(acedGetKword(L"\n继续? [Yes/No]: ", kw), RTNORM);
    EXPECT_STREQ(kw, L"No");
    EXPECT_TRUE(transcriptHas(L"无效的选项关键字。"));

    acedInitGet(0, L"Yes No");
    input().enter();
    EXPECT_EQ(acedGetKword(L"\n继续? ", kw), RTNONE);
    // kw still held "No" from the prompt before, so this also shows that Enter empties the buffer.
    EXPECT_STREQ(kw, L"");
}

TEST_F(EditorTest, NumbersHonourTheInputControls)
{
    struct Case
    {
        int flags;
        // Places left out of a row are null and are skipped when the answers are queued. An empty
        // string is different: it is queued and acts as Enter.
        const wchar_t* answers[3];
        int status;
        int value;
        const wchar_t* message;
    } cases[] = {
        {0, {L"42"}, RTNORM, 42, nullptr},
        {0, {L""}, RTNONE, 0, nullptr},
        {RSG_NONULL, {L"", L"7"}, RTNORM, 7, nullptr},
        {RSG_NOZERO, {L"0", L"3"}, RTNORM, 3, L"值必须非零。"},
        {RSG_NONEG, {L"-1", L"0"}, RTNORM, 0, L"值必须为正。"},
        {RSG_NOZERO | RSG_NONEG, {L"-1", L"2"}, RTNORM, 2, L"值必须为正且非零。"},
        {0, {L"5.5", L"5"}, RTNORM, 5, L"需要整数值。"},
        {0, {L"40000", L"-32768"}, RTNORM, -32768, L"需要介于 -32768 和 32767 之间的整数。"},
    };
    for (const Case& c : cases)
    {
        // Without this a message logged by an earlier row could satisfy the check of a later one.
        zwin::Recorder::instance().clear();
        input().clear();
        for (const wchar_t* a : c.answers)
            if (a)
                input().text(a);
        // Repeated for each row because the flags last for one prompt.
        acedInitGet(c.flags, nullptr);
        // Starts at 0, which is the value the Enter row expects to find untouched.
        int v = 0;
        EXPECT_EQ(acedGetInt(L"\n数: ", &v), c.status) << c.answers[0];
        EXPECT_EQ(v, c.value) << c.answers[0];
        if (c.message)
        {
            EXPECT_TRUE(transcriptHas(c.message)) << c.answers[0];
        }
        // An empty queue shows that the refused answer was really read and that the good one was
        // needed after it.
        EXPECT_TRUE(input().empty()) << c.answers[0];
    }

    double r = 0;
    input().text(L"2.5e1");
    EXPECT_EQ(acedGetReal(L"\n实数: ", &r), RTNORM);
    EXPECT_DOUBLE_EQ(r, 25);
    // Three refusals, then .5 is taken. The C library's own conversion would accept "inf" and
    // "0x10", so the prompt has to be stricter than that.
    input().text(L"1e").text(L"inf").text(L"0x10").text(L".5");
    EXPECT_EQ(acedGetReal(L"\n实数: ", &r), RTNORM);
    EXPECT_DOUBLE_EQ(r, 0.5);
    EXPECT_EQ(count(L"需要数值。"), 3u);
}

TEST_F(EditorTest, DistancesFromNumbersAndPoints)
{
    ads_point base{0, 0, 0};
    double d = 0;
    input().text(L"3,4");
    ASSERT_EQ(acedGetDist(base, L"\n距离: ", &d), RTNORM);
    EXPECT_DOUBLE_EQ(d, 5);

    // Without a base the first point is followed by a second-point prompt.
    input().text(L"1,1").text(L"4,5");
    // From (1,1) to (4,5) is 3 across and 4 up, so 5.
    ASSERT_EQ(acedGetDist(nullptr, L"\n距离: ", &d), RTNORM);
    EXPECT_DOUBLE_EQ(d, 5);
    EXPECT_TRUE(transcriptHas(L"指定第二点: "));

    input().text(L"3,4,12");
    ASSERT_EQ(acedGetDist(base, L"\n距离: ", &d), RTNORM);
    EXPECT_DOUBLE_EQ(d, 13);
    // RSG_2D leaves Z out of the distance: (3,4,12) measures 13 in space but 5 in the plane.
    acedInitGet(RSG_2D, nullptr);
    input().text(L"3,4,12");
    ASSERT_EQ(acedGetDist(base, L"\n距离: ", &d), RTNORM);
    EXPECT_DOUBLE_EQ(d, 5);

    acedInitGet(RSG_NONEG, nullptr);
    // "-2" breaks RSG_NONEG and "x" is neither a number nor a point. "2" is a distance in itself,
    // so no second point is asked for.
    input().text(L"-2").text(L"x").text(L"2");
    ASSERT_EQ(acedGetDist(nullptr, L"\n距离: ", &d), RTNORM);
    EXPECT_DOUBLE_EQ(d, 2);
    EXPECT_TRUE(transcriptHas(L"需要数值距离或第二点。"));
}

TEST_F(EditorTest, AnglesAreDegreesTypedAndRadiansReturned)
{
    ads_point base{0, 0, 0};
    double a = 0;
    input().text(L"90");
    ASSERT_EQ(acedGetAngle(nullptr, L"\n角度: ", &a), RTNORM);
    EXPECT_NEAR(a, kPi / 2, 1e-12);
    input().text(L"-90");
    ASSERT_EQ(acedGetAngle(nullptr, L"\n角度: ", &a), RTNORM);
    // A negative angle comes back as its positive equivalent: -90 degrees is returned as 270.
    EXPECT_NEAR(a, 3 * kPi / 2, 1e-12);
    input().text(L"-1,0");
    ASSERT_EQ(acedGetAngle(base, L"\n角度: ", &a), RTNORM);
    EXPECT_NEAR(a, kPi, 1e-12);

    // ANGBASE moves the zero of acedGetAngle, not that of acedGetOrient.
    resbuf rb;
    rb.restype = RTREAL;
    rb.resval.rreal = kPi / 2;
    rb.rbnext = nullptr;
    ASSERT_EQ(acedSetVar(L"ANGBASE", &rb), RTNORM);
    // The direction from the base to (0,1) is 90 degrees. acedGetAngle takes off the ANGBASE of 90
    // and returns 0, while acedGetOrient returns the full 90.
    input().text(L"0,1");
    ASSERT_EQ(acedGetAngle(base, L"\n角度: ", &a), RTNORM);
    EXPECT_NEAR(a, 0, 1e-12);
    input().text(L"0,1");
    ASSERT_EQ(acedGetOrient(base, L"\n方向: ", &a), RTNORM);
    EXPECT_NEAR(a, kPi / 2, 1e-12);
    // A typed angle is still counted from ANGBASE, so 0 means 90 degrees once it is returned from
    // the fixed zero.
    input().text(L"0");
    ASSERT_EQ(acedGetOrient(nullptr, L"\n方向: ", &a), RTNORM);
    EXPECT_NEAR(a, kPi / 2, 1e-12);
}

TEST_F(EditorTest, StringsWithAndWithoutBlanks)
{
    wchar_t s[133];
    input().text(L"abc def");
    ASSERT_EQ(acedGetString(0, L"\n名称: ", s), RTNORM);
    EXPECT_STREQ(s, L"abc");
    // What followed the blank is typed into the next prompt.
    ASSERT_EQ(acedGetString(0, L"\n名称: ", s), RTNORM);
    EXPECT_STREQ(s, L"def");

    input().text(L"abc def ");
    // With 1 as the first argument blanks belong to the text, the trailing one too, and do not end
    // the answer.
    ASSERT_EQ(acedGetString(1, L"\n文字: ", s), RTNORM);
    EXPECT_STREQ(s, L"abc def ");

    // 133 characters need 134 places with the terminator, one more than s has. The same holds for
    // "abcd" in the buffer of 4 below.
    input().text(std::wstring(133, L'x'));
    EXPECT_EQ(acedGetString(1, L"\n文字: ", s), RTERROR);
    wchar_t small[4];
    input().text(L"abcd");
    EXPECT_EQ(acedGetString(1, L"\n文字: ", small, 4), RTERROR);

    input().esc();
    EXPECT_EQ(acedGetString(1, L"\n文字: ", s), RTCAN);
}

TEST_F(EditorTest, SecretStringsAreTakenButNeverShown)
{
    wchar_t s[133];
    input().text(L"hunter2 next");
    ASSERT_EQ(acedGetStringNoEcho(L"\n密码: ", s, 133), RTNORM);
    EXPECT_STREQ(s, L"hunter2");
    ASSERT_EQ(acedGetStringNoEcho(L"\n密码: ", s, 133), RTNORM);
    EXPECT_STREQ(s, L"next");
    input().enter();
    ASSERT_EQ(acedGetStringNoEcho(L"\n密码: ", s, 133), RTNORM);
    EXPECT_STREQ(s, L"");
    // The whole transcript is compared, so even a mask character in place of the secret would
    // fail.
    EXPECT_EQ(transcript(), L"\n密码: \n密码: \n密码: \n");
    EXPECT_TRUE(records(L"input").empty());

    wchar_t small[4];
    input().text(L"abcd");
    EXPECT_EQ(acedGetStringNoEcho(L"\n密码: ", small, 4), RTERROR);
    input().esc();
    EXPECT_EQ(acedGetStringNoEcho(L"\n密码: ", s, 133), RTCAN);
    // Text refused for its length must not leak into the transcript either.
    EXPECT_EQ(transcript().find(L"abcd"), std::wstring::npos);
}

TEST_F(EditorTest, TranscriptShowsPromptsAnswersAndPrintedText)
{
    input().text(L"1,2").esc();
    ads_point p;
    acedGetPoint(nullptr, L"\n起点: ", p);
    acedGetPoint(nullptr, L"\n终点: ", p);
    acutPrintf(L"\n%s=%d", L"n", 3);
    // Answers are echoed right after their prompt. Esc shows as a cancel mark and, as the next
    // check tells, leaves no input record.
    EXPECT_EQ(transcript(), L"\n起点: 1,2\n终点: *取消*\nn=3");
    EXPECT_EQ(records(L"input"), (std::vector<std::wstring>{L"1,2"}));
}

TEST_F(EditorTest, PostedKeystrokesComeBeforeTheScript)
{
    int v = 0;
    input().text(L"9");
    // A key filter posts a blank to end the wait: Enter for the prompt.
    ASSERT_TRUE(acedPostCommand(L" "));
    // The posted blank is used first and the script's "9" stays queued until the third call.
    EXPECT_EQ(acedGetInt(L"", &v), RTNONE);
    ASSERT_TRUE(acedPostCommand(L"12\n"));
    EXPECT_EQ(acedGetInt(L"", &v), RTNORM);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(acedGetInt(L"", &v), RTNORM);
    EXPECT_EQ(v, 9);

    // Two Esc characters: the first cancels the prompt, the second is a
    // break the running code sees.
    ads_point p;
    acedPostCommand(L"\x1b\x1b");
    EXPECT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTCAN);
    // Reading the break uses it up, so the second call returns 0. An Esc from the script counts as
    // a break too.
    EXPECT_EQ(acedUsrBrk(), 1);
    EXPECT_EQ(acedUsrBrk(), 0);
    input().esc();
    EXPECT_EQ(acedUsrBrk(), 1);
}

TEST_F(EditorTest, StepsAndIdleHooksRunWhileAPromptWaits)
{
    std::vector<std::wstring> order;
    int hook = zhost::addIdleHook([&] { order.push_back(L"idle"); });
    input().step(L"act",
                 [&](std::wstring&)
                 {
                     order.push_back(L"step");
                     // The blank after the 5 ends the entry, so the waiting prompt is answered
                     // from inside the step.
                     acedPostCommand(L"5 ");
                     return true;
                 });
    int v = 0;
    ASSERT_EQ(acedGetInt(L"\n数: ", &v), RTNORM);
    EXPECT_EQ(v, 5);
    // At least two, because the idle hook may run more than once while the prompt waits.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], L"idle");
    EXPECT_EQ(order[1], L"step");
    // The hook refers to the local vector and must not outlive it.
    zhost::removeIdleHook(hook);
}
} // namespace
