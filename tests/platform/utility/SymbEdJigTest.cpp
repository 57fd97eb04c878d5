// The base drag jig: its status codes, its sampling through the derived
// GetPoint, and a failing drag.
#include "tests/platform/host/session_fixture.h"

#include "platform/host/ads.h"
#include "platform/host/drag.h"
#include "platform/host/entities.h"
#include "platform/utility/symbedjig.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
// A jig as the module writes them: a line from a fixed start to the
// current point, its points through GetPoint.
class LineJig : public TSymbEdJig
{
public:
    // The start stays at the origin for good; update moves only the end.
    LineJig() : m_line(std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 0))) {}

    DragStatus GetPoint(TADSGePoint3d& point) override
    {
        ++gets;
        AcGePoint3d p;
        DragStatus st = acquirePoint(p, AcGePoint3d(0, 0, 0));
        // The point is handed out before the throw below, so when GetPoint throws, the caller's
        // argument already holds the bad sample. The base must not take it over in that case.
        point = p;
        // Zero turns the throwing off. Only a normal sample can throw, so a keyword or a cancel
        // passes through unchanged.
        if (st == kNormal && throwBeyond > 0 && p.x > throwBeyond)
            throw std::runtime_error("no such point");
        return st;
    }
    bool update() override
    {
        ++updates;
        // By the time update runs, the base has already made the new sample its current point, so
        // the line can simply follow GetPickPoint.
        m_line->setEndPoint(GetPickPoint());
        return true;
    }
    // The pointer is only lent; m_line keeps the ownership.
    AcDbEntity* entity() const override { return m_line.get(); }

    std::unique_ptr<AcDbLine> m_line;
    int gets = 0;
    int updates = 0;
    double throwBeyond = 0;
};

using Pts = std::vector<AcGePoint3d>;
} // namespace

using SymbEdJigTest = SessionTest;

TEST_F(SymbEdJigTest, DoItAnswersTheHostStatusCodes)
{
    struct Case
    {
        Pts samples;
        const wchar_t* final;
        int status;
        int keyword; // -1: left as it was
    } cases[] = {
        {{{1, 1, 0}, {2, 3, 0}}, L"5,6", RTNORM, -1},
        {{{1, 1, 0}}, L"", RTNONE, -1},
        {{{1, 1, 0}}, L"ESC", RTCAN, -1},
        {{}, L"Undo", RTKWORD, 0},
        {{{4, 4, 0}}, L"o", RTKWORD, 1},
        {{}, L"Close", RTKWORD, 2},
    };
    // Keywords answer with their place in the list, counted from 0: Undo is 0, Ortho 1 and Close
    // 2. The lower-case "o" finds Ortho by its capital letter, giving 1.
    for (const Case& c : cases)
    {
        // Copying wide characters one by one into a narrow string is enough here because the final
        // inputs are plain ASCII.
        SCOPED_TRACE(testing::Message() << "final " << std::string(c.final, c.final + wcslen(c.final)));
        LineJig jig;
        jig.SetPrompt(L"\n终点: ");
        jig.SetKeyword(L"Undo Ortho Close");
        // The samples and the final input must be queued before DoIt, which takes them as the drag
        // runs.
        zhost::queueDrag(c.samples, c.final);
        int kw = -1;
        EXPECT_EQ(jig.DoIt(&kw), c.status);
        EXPECT_EQ(kw, c.keyword);
    }
}

TEST_F(SymbEdJigTest, SamplesGoThroughGetPointIntoTheCurrentPoint)
{
    LineJig jig;
    jig.SetPrompt(L"\n指定终点: ");
    jig.SetPickPoint(TADSGePoint3d(1, 1, 0));
    // The first sample is at the seeded point and the third repeats the second.
    zhost::queueDrag({{1, 1, 0}, {2, 3, 0}, {2, 3, 0}}, L"5,6");
    EXPECT_EQ(jig.DoIt(nullptr), RTNORM);
    // Three samples and the final point make four calls, since an unmoved sample still has to be
    // fetched before it can be compared.
    EXPECT_EQ(jig.gets, 4);
    // The two updates are the move to (2, 3) and the final move to (5, 6); the seeded point and
    // the repeated sample cause none.
    EXPECT_EQ(jig.updates, 2) << "a sample where the cursor already was is no change";
    EXPECT_EQ(jig.GetPickPoint(), TADSGePoint3d(5, 6, 0));
    EXPECT_TRUE(jig.m_line->endPoint().isEqualTo(AcGePoint3d(5, 6, 0)));
    ASSERT_EQ(zhost::jigFrames().size(), 2u);
    // Two frames for four fetched points: the first frame is at (2, 3), not at the seeded (1, 1),
    // as a frame follows a change only.
    EXPECT_TRUE(zhost::jigFrames()[0].cursor.isEqualTo(AcGePoint3d(2, 3, 0)));
    EXPECT_TRUE(transcriptHas(L"指定终点: 5,6"));
}

TEST_F(SymbEdJigTest, IsPosChangedComparesWithTheCurrentPoint)
{
    LineJig jig;
    jig.SetPickPoint(TADSGePoint3d(3, 4, 0));
    EXPECT_FALSE(jig.IsPosChanged(TADSGePoint3d(3, 4, 0)));
    EXPECT_TRUE(jig.IsPosChanged(TADSGePoint3d(3, 4.5, 0)));
}

TEST_F(SymbEdJigTest, AFinalPointAtTheCurrentPointIsStillAPoint)
{
    LineJig jig;
    // The sample moves the current point to (2, 2), so the final input brings no change. That must
    // not be mistaken for an empty answer or a cancel.
    zhost::queueDrag({{2, 2, 0}}, L"2,2");
    EXPECT_EQ(jig.DoIt(nullptr), RTNORM);
    EXPECT_EQ(jig.GetPickPoint(), TADSGePoint3d(2, 2, 0));
}

TEST_F(SymbEdJigTest, AGetPointThatThrowsCancelsTheDragAndTheJigCanRunAgain)
{
    LineJig jig;
    jig.throwBeyond = 5;
    // The sample at 1 is taken, the one at 9 is beyond 5 and throws, and the final "3,3" is not
    // used. The keyword argument keeps its 7.
    zhost::queueDrag({{1, 1, 0}, {9, 9, 0}}, L"3,3");
    int kw = 7;
    EXPECT_EQ(jig.DoIt(&kw), RTCAN);
    EXPECT_EQ(kw, 7);
    EXPECT_EQ(jig.GetPickPoint(), TADSGePoint3d(1, 1, 0)) << "the failed sample is not kept";

    jig.throwBeyond = 0;
    // The same jig drags again, so the failed run must leave neither a pending exception nor old
    // input behind.
    zhost::queueDrag({{2, 2, 0}}, L"4,4");
    EXPECT_EQ(jig.DoIt(nullptr), RTNORM);
    EXPECT_EQ(jig.GetPickPoint(), TADSGePoint3d(4, 4, 0));
}

TEST_F(SymbEdJigTest, APercentInThePromptIsShownAsTyped)
{
    LineJig jig;
    // The prompt contains a printf conversion. It must travel as data, never as a format string,
    // or the %s would look for an argument.
    jig.SetPrompt(L"\n坡度 5%s 终点: ");
    zhost::queueDrag({}, L"1,1");
    EXPECT_EQ(jig.DoIt(nullptr), RTNORM);
    EXPECT_TRUE(transcriptHas(L"坡度 5%s 终点: 1,1"));
}

TEST_F(SymbEdJigTest, ACopyKeepsPromptKeywordsAndCurrentPoint)
{
    LineJig jig;
    jig.SetPrompt(L"\n插入点: ");
    jig.SetKeyword(L"Base Angle");
    jig.SetPickPoint(TADSGePoint3d(7, 8, 0));
    // Copying into the base type takes over only the base part of the LineJig: prompt, keywords
    // and current point, but not the line.
    TSymbEdJig copy(jig);
    EXPECT_EQ(copy.GetPrompt(), L"\n插入点: ");
    EXPECT_EQ(copy.GetKeyword(), L"Base Angle");
    EXPECT_EQ(copy.GetPickPoint(), TADSGePoint3d(7, 8, 0));

    TSymbEdJig assigned;
    assigned = jig;
    EXPECT_EQ(assigned.GetKeyword(), L"Base Angle");
    zhost::queueDrag({}, L"A");
    int kw = -1;
    EXPECT_EQ(assigned.DoIt(&kw), RTKWORD) << "the copy drags on its own";
    // "A" picks Angle, second in the copied list, so the answer is 1.
    EXPECT_EQ(kw, 1);
}
