// Jigs driven by scripted cursor samples and a final answer.
#include "session_fixture.h"

#include "platform/host/drag.h"
#include "platform/host/entities.h"
#include "platform/host/jig.h"

#include <stdexcept>

namespace
{
// Drags a line from a base point to the cursor, as the module's jigs do:
// samples that do not move the point are reported as unchanged.
class LineJig : public AcEdJig
{
public:
    // Both ends start at the base, so the line has no length until the first update. The start
    // point is never moved afterwards, which lets the sampler pass it back as the base on each
    // call.
    explicit LineJig(const AcGePoint3d& base) : m_line(new AcDbLine(base, base)) {}
    // The jig owns the line for its whole life and only lends it out through entity(), so the line
    // is deleted here and by nobody else.
    ~LineJig() override { delete m_line; }

    DragStatus sampler() override
    {
        // Counts each call, including the one that takes the final answer and those that end as
        // unchanged or cancelled.
        ++samples;
        setUserInputControls(static_cast<UserInputControls>(controls));
        AcGePoint3d p;
        DragStatus st = acquirePoint(p, m_line->startPoint());
        if (st != kNormal)
            return st;
        // The comparison is with the last accepted point, which is the origin before the first
        // one. A first sample at the origin would therefore count as unchanged even when the base
        // lies elsewhere.
        if (p.distanceTo(m_point) < 1e-9)
            return kNoChange;
        m_point = p;
        return kNormal;
    }
    // Runs only for samples reported as normal, so m_point already holds the new position.
    // Comparing its counter with samples shows how many calls brought no movement.
    bool update() override
    {
        ++updates;
        m_line->setEndPoint(m_point);
        return true;
    }
    AcDbEntity* entity() const override { return m_line; }

    // Read by the sampler on each call, so a test has to change it before drag(). The default lets
    // an empty answer end the drag.
    int controls = kNullResponseAccepted | kAccept3dCoordinates;
    int samples = 0;
    int updates = 0;
    AcGePoint3d m_point{0, 0, 0};
    // Public so that a test can read the end point after the drag. It must not be used once the
    // jig is gone.
    AcDbLine* m_line;
};

// Asks for a distance from the origin and refuses zero and negative answers. It supplies no entity
// of its own, so only the status and the value matter.
class DistJig : public AcEdJig
{
public:
    DragStatus sampler() override
    {
        setUserInputControls(
            static_cast<UserInputControls>(kNoZeroResponseAccepted | kNoNegativeResponseAccepted));
        return acquireDist(dist, AcGePoint3d(0, 0, 0));
    }
    // Starts at a value the input controls refuse, so a test that finds a positive number knows
    // the sampler stored it.
    double dist = -1;
};

// Acquires without a base and throws once the cursor passes x = 5. Samples such as (1,1) go
// through and (9,9) throws, so a script decides at which sample the drag breaks.
class ThrowingJig : public AcEdJig
{
public:
    DragStatus sampler() override
    {
        AcGePoint3d p;
        DragStatus st = acquirePoint(p);
        if (st == kNormal && p.x > 5)
            throw std::runtime_error("sampler");
        return st;
    }
};

using Pts = std::vector<AcGePoint3d>;
} // namespace

using JigTest = SessionTest;

TEST_F(JigTest, EachSampleUpdatesAndDrawsTheEntityThenTheFinalPointEndsTheDrag)
{
    LineJig jig(AcGePoint3d(0, 0, 0));
    jig.setDispPrompt(L"\n指定终点<%s>: ", L"退出");
    // Three cursor samples and one final answer make four sampler calls. The second (1,1) is
    // unchanged, which leaves updates for (1,1), (2,3) and (5,6).
    zhost::queueDrag({{1, 1, 0}, {1, 1, 0}, {2, 3, 0}}, L"5,6");
    EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
    EXPECT_EQ(jig.samples, 4);
    EXPECT_EQ(jig.updates, 3) << "the repeated sample changes nothing";
    const auto& frames = zhost::jigFrames();
    // One frame is kept per update. The size is asserted rather than expected because frames[1] is
    // indexed next.
    ASSERT_EQ(frames.size(), 3u);
    ASSERT_EQ(frames[1].drawing.size(), 1u);
    const zhost::GiPrimitive& line = frames[1].drawing[0];
    EXPECT_EQ(line.kind, zhost::GiPrimitive::kPolyline);
    ASSERT_EQ(line.points.size(), 2u);
    // Frame 1 belongs to the second update, so its line ends at (2,3), not at the repeated (1,1).
    EXPECT_TRUE(line.points[1].isEqualTo(AcGePoint3d(2, 3, 0)));
    EXPECT_TRUE(jig.m_line->endPoint().isEqualTo(AcGePoint3d(5, 6, 0)));
    // The second argument of setDispPrompt has replaced the %s, and the typed answer follows the
    // prompt in the transcript.
    EXPECT_TRUE(transcriptHas(L"指定终点<退出>: 5,6"));
}

TEST_F(JigTest, EachFrameShowsTheRubberBandOnlyWhenThePointWasAcquiredWithABase)
{
    LineJig banded(AcGePoint3d(4, 5, 0)); // acquires from its start point
    zhost::queueDrag({{1, 1, 0}, {2, 2, 0}}, L"3,3");
    EXPECT_EQ(banded.drag(), AcEdJig::kNormal);
    // Two samples and the final point give three frames, so the rubber band is checked on the last
    // one too.
    ASSERT_EQ(zhost::jigFrames().size(), 3u);
    for (const zhost::JigFrame& f : zhost::jigFrames())
    {
        EXPECT_TRUE(f.rubberBand);
        EXPECT_TRUE(f.bandBase.isEqualTo(AcGePoint3d(4, 5, 0)));
    }

    ThrowingJig plain; // acquires without a base
    zhost::queueDrag({{1, 1, 0}}, L"2,2");
    EXPECT_EQ(plain.drag(), AcEdJig::kNormal);
    // Without a frame the loop below would pass without checking anything.
    ASSERT_FALSE(zhost::jigFrames().empty());
    for (const zhost::JigFrame& f : zhost::jigFrames())
        EXPECT_FALSE(f.rubberBand);
}

TEST_F(JigTest, FinalAnswersMapToDragStatus)
{
    // Controls of 0 accept neither an empty answer nor free text. With the keyword list "Undo
    // Ortho", "Ortho" is the second entry and gives kKW2, while the abbreviation "u" gives kKW1.
    // "@3,0" is a relative point and ends the drag normally.
    struct Case
    {
        const wchar_t* final;
        int controls;
        AcEdJig::DragStatus want;
    } cases[] = {
        {L"Ortho", 0, AcEdJig::kKW2},
        {L"u", 0, AcEdJig::kKW1},
        {L"ESC", 0, AcEdJig::kCancel},
        {L"", AcEdJig::kNullResponseAccepted, AcEdJig::kNull},
        {L"hello", AcEdJig::kAcceptOtherInputString, AcEdJig::kOther},
        {L"@3,0", 0, AcEdJig::kNormal},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "final '" << std::string(c.final, c.final + wcslen(c.final)) << "'");
        LineJig jig(AcGePoint3d(0, 0, 0));
        jig.controls = c.controls;
        jig.setKeywordList(L"Undo Ortho");
        zhost::queueDrag({{1, 1, 0}}, c.final);
        EXPECT_EQ(jig.drag(), c.want);
    }
    wchar_t kw[133];
    LineJig jig(AcGePoint3d(0, 0, 0));
    // Names before the underscore are the local ones and those after it the global ones, paired by
    // position. The second local name therefore gives kKW2 and reads back as "Ortho".
    jig.setKeywordList(L"撤销 正交 _ Undo Ortho");
    zhost::queueDrag({}, L"正交");
    EXPECT_EQ(jig.drag(), AcEdJig::kKW2);
    ASSERT_EQ(acedGetInput(kw), RTNORM);
    EXPECT_STREQ(kw, L"Ortho") << "the global name";
}

TEST_F(JigTest, RefusedFinalAnswersAskAgain)
{
    // Enter without null responses accepted, then text that is no point.
    LineJig jig(AcGePoint3d(0, 0, 0));
    // Clears the default acceptance of empty answers, so the Enter queued as the final answer is
    // refused.
    jig.controls = 0;
    jig.setDispPrompt(L"\n终点: ");
    zhost::queueDrag({{1, 1, 0}}, L"");
    // Once the drag's own answer is refused, the next ones come from the ordinary input queue.
    input().text(L"nonsense").text(L"7,8");
    EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
    EXPECT_TRUE(jig.m_line->endPoint().isEqualTo(AcGePoint3d(7, 8, 0)));
    EXPECT_TRUE(transcriptHas(L"点无效。"));
    // Shown once at the start, once after the empty answer and once after the nonsense.
    EXPECT_EQ(count(L"终点: "), 3u);

    // A distance of zero is refused when asked so.
    DistJig dj;
    // No drag is queued here, so plain scripted answers alone drive the jig.
    input().text(L"0").text(L"2.5");
    EXPECT_EQ(dj.drag(), AcEdJig::kNormal);
    EXPECT_DOUBLE_EQ(dj.dist, 2.5);
    EXPECT_TRUE(transcriptHas(L"值必须为正且非零。"));
    // A point answers its distance from the base.
    zhost::queueDrag({{3, 4, 0}}, L"6,8");
    EXPECT_EQ(dj.drag(), AcEdJig::kNormal);
    // The final point (6,8) lies sqrt(36 + 64) = 10 from the origin. The sample (3,4) would have
    // given 5, so the answer and not the last cursor position decides.
    EXPECT_DOUBLE_EQ(dj.dist, 10.0);
}

TEST_F(JigTest, NothingScriptedIsEscAndIsRecorded)
{
    LineJig jig(AcGePoint3d(0, 0, 0));
    // The false marks the drag as having no final answer. Without it the empty string would count
    // as Enter, as in the cases above.
    zhost::queueDrag({{1, 1, 0}, {2, 2, 0}}, L"", false);
    EXPECT_EQ(jig.drag(), AcEdJig::kCancel);
    // Both samples are still played before the missing answer cancels the drag.
    EXPECT_EQ(jig.updates, 2);
    EXPECT_FALSE(records(L"unanswered").empty());
    // With neither samples nor answers the drag cancels as well instead of waiting.
    EXPECT_EQ(LineJig(AcGePoint3d(0, 0, 0)).drag(), AcEdJig::kCancel);
}

TEST_F(JigTest, AThrowingSamplerReachesTheCallerAndTheJigStaysUsable)
{
    ThrowingJig jig;
    // The first sample passes and the second has x = 9, so the exception leaves drag() before the
    // final answer is reached.
    zhost::queueDrag({{1, 1, 0}, {9, 9, 0}}, L"1,1");
    EXPECT_THROW(jig.drag(), std::runtime_error);
    // Drops whatever the broken drag left in the queue, so that the next drag starts with its own
    // script.
    input().clear();
    // Outside a drag there is nothing to acquire.
    AcGePoint3d p;
    EXPECT_EQ(jig.acquirePoint(p), AcEdJig::kCancel);
    zhost::queueDrag({{1, 1, 0}}, L"2,2");
    EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
}

TEST_F(JigTest, PlainPromptsTakeTheFinalAnswerOfADrag)
{
    // A prompt that is no jig has no use for the cursor samples and returns only the final point
    // (4,5).
    zhost::queueDrag({{1, 1, 0}, {2, 2, 0}}, L"4,5");
    ads_point p;
    ASSERT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTNORM);
    EXPECT_DOUBLE_EQ(p[X], 4);
    EXPECT_DOUBLE_EQ(p[Y], 5);
    zhost::queueDrag({{1, 1, 0}}, L"ESC");
    EXPECT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTCAN);
}

TEST_F(JigTest, ScriptDragLines)
{
    // A line holds points of two or three coordinates, then optionally "then" and exactly one
    // answer. Leaving out "then" is allowed and gives kNone, but "then" with nothing or with two
    // words after it is an error. A quoted empty string is a text answer, distinct from having
    // none.
    struct Case
    {
        const wchar_t* line;
        bool ok;
        size_t samples;
        zhost::Drag::Final final;
        const wchar_t* text;
    } cases[] = {
        {L"1,2 3,4,5 then 6,7", true, 2, zhost::Drag::kText, L"6,7"},
        {L"1,2 then ESC", true, 1, zhost::Drag::kEsc, L""},
        {L"1,2 then \"\"", true, 1, zhost::Drag::kText, L""},
        {L"then AUX", true, 0, zhost::Drag::kAux, L""},
        {L"1,2 3,4", true, 2, zhost::Drag::kNone, L""},
        {L"1,2 then", false, 0, zhost::Drag::kNone, L""},
        {L"1,x then 2,2", false, 0, zhost::Drag::kNone, L""},
        {L"1,2 then A B", false, 0, zhost::Drag::kNone, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.line, c.line + wcslen(c.line)));
        zhost::Drag d;
        std::wstring error;
        ASSERT_EQ(zhost::parseDragLine(c.line, d, error), c.ok) << std::string(error.begin(), error.end());
        // Nothing is checked in the drag after a refused line, so the remaining columns of those
        // cases carry no expectation.
        if (!c.ok)
            continue;
        EXPECT_EQ(d.samples.size(), c.samples);
        EXPECT_EQ(d.final, c.final);
        EXPECT_EQ(d.text, c.text);
    }
    // In a script the line reaches the prompt as one answer.
    std::vector<zhost::Answer> answers;
    std::wstring error;
    ASSERT_TRUE(
        zhost::Session::parseScript(L"drag 1,1 2,2 then 3,3\nrender out.png\n", L"t", answers, error));
    // The two script lines give two answers. The spaces inside the drag line do not split it.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<zhost::Drag>(answers[0]));
    EXPECT_FALSE(zhost::Session::parseScript(L"drag 1,1 then\n", L"t", answers, error));
    // The error names the script, passed as "t", and the line within it.
    EXPECT_NE(error.find(L"t:1"), std::wstring::npos);
}
