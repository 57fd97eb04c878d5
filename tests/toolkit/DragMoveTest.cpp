// Rotating and moving a selection by dragging, then through the host's own
// ROTATE and MOVE; the single wall or window at a point.
#include "tests/toolkit/BlockTestFixture.h"

#include "platform/host/drag.h"
#include "platform/host/selection.h"
#include "platform/host/ucs.h"
#include "platform/kernel/laynames.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/DragMove.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// Drives rotating, moving and point picking against a simulated host. Each drag test queues cursor
// positions and a final answer, calls DragRotate or DragMove on a selection of one line, then
// reads back the preview matrices, the commands sent, the line's end points and often its
// highlight. The queue has to be filled before the call, because the call consumes it. The last
// tests place walls, windows and columns on their layers and probe points near them.
constexpr double kPi = std::numbers::pi;

class DragMoveTest : public BlockTest
{
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        // The line lies on the x axis, so a turn about the origin can be read straight from the
        // coordinates: 90 degrees takes (10, 0) to (0, 10).
        m_line = addLine(10, 0, 20, 0);
        m_set.Add(m_line);
    }

    void expectLine(double x1, double y1, double x2, double y2)
    {
        AcDbLine* line = nullptr;
        ASSERT_EQ(acdbOpenObject(line, m_line, AcDb::kForRead), Acad::eOk);
        AcGePoint3d s = line->startPoint(), e = line->endPoint();
        // The end points are copied out and the line is closed at once, so this check does not
        // hold it open when a later drag has to change it.
        line->close();
        EXPECT_NEAR(s.x, x1, 1e-4);
        EXPECT_NEAR(s.y, y1, 1e-4);
        EXPECT_NEAR(e.x, x2, 1e-4);
        EXPECT_NEAR(e.y, y2, 1e-4);
    }

    // The commands sent to the host whose record starts with the name.
    std::vector<std::wstring> sent(const std::wstring& name) const
    {
        std::vector<std::wstring> out;
        // The closing quote belongs to the prefix, so a command whose longer name merely begins
        // the same way is not counted.
        for (const std::wstring& c : records(L"command"))
            if (c.rfind(L"\"" + name + L"\"", 0) == 0)
                out.push_back(c);
        return out;
    }

    static void setOsmode(int v) { ASSERT_EQ(LUSetVar(L"OSMODE", v), RTNORM); }
    static int osmode()
    {
        int v = -1;
        LUGetVar(L"OSMODE", &v);
        return v;
    }

    static void expectMatrix(const AcGeMatrix3d& m, const AcGeMatrix3d& want)
    {
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned c = 0; c < 4; ++c)
                EXPECT_NEAR(m(r, c), want(r, c), 1e-9) << "entry " << r << "," << c;
    }

    AcDbObjectId m_line;
    TPickEntSet m_set;
};

// ---------------------------------------------------------------- DragRotate

TEST_F(DragMoveTest, RotateFollowsTheCursorAndRotatesByTheShownAngle)
{
    setOsmode(33);
    // Two cursor samples and the final point make three previews, at 90, 180 and again 90 degrees.
    // The final point alone decides the command, so the line ends at 90.
    zhost::queueDrag({{0, 5, 0}, {-5, 0, 0}}, L"0,10");
    EXPECT_EQ(DragRotate(m_set, TADSGePoint3d(0, 0, 0), L"\n旋转角度: "), RTNORM);

    // Each cursor sample turned the set about the base by the angle to it.
    const auto& drawn = zhost::dragGenMatrices();
    ASSERT_EQ(drawn.size(), 3u);
    expectMatrix(drawn[0], AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis));
    expectMatrix(drawn[1], AcGeMatrix3d::rotation(kPi, AcGeVector3d::kZAxis));

    ASSERT_EQ(sent(L".ROTATE").size(), 1u);
    expectLine(0, 10, 0, 20);
    EXPECT_EQ(osmode(), 33) << "the user's object snaps are back";
    EXPECT_TRUE(zhost::isHighlighted(m_line));
}

TEST_F(DragMoveTest, RotateTurnsAboutTheBaseInTheUcs)
{
    // A UCS turned by 90 degrees at (100, 0): the base (0, 0) is the world
    // point (100, 0), and the cursor straight up the UCS is a quarter turn
    // there as in the preview.
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0)) *
                                AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis)),
              Acad::eOk);
    zhost::queueDrag({{0, 5, 0}}, L"0,10");
    EXPECT_EQ(DragRotate(m_set, TADSGePoint3d(0, 0, 0), L"\n旋转角度: "), RTNORM);
    // The matrix must carry the world centre: a quarter turn about (100, 0) has the translation
    // part (100, -100), which a turn about the world origin would lack.
    expectMatrix(zhost::dragGenMatrices().front(),
                 AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, AcGePoint3d(100, 0, 0)));
    // (10, 0) and (20, 0) lie 90 and 80 to the left of the centre.
    expectLine(100, -90, 100, -80);
}

TEST_F(DragMoveTest, RotateSendsTheTypedAngleAsANumber)
{
    // The cursor shows 90 degrees before 45 is typed, so the result proves that the typed angle
    // replaces the previewed one.
    zhost::queueDrag({{0, 5, 0}}, L"45");
    EXPECT_EQ(DragRotate(m_set, TADSGePoint3d(0, 0, 0), L"\n旋转角度: "), RTNORM);
    std::vector<std::wstring> rotate = sent(L".ROTATE");
    ASSERT_EQ(rotate.size(), 1u);
    // A number, not the text typed: the command cannot read it as anything else.
    EXPECT_EQ(rotate[0].substr(rotate[0].rfind(L' ') + 1), L"45");
    // At 45 degrees sine and cosine are equal, so one factor serves both coordinates: (10, 0) goes
    // to about (7.07, 7.07).
    double c = std::cos(kPi / 4);
    expectLine(10 * c, 10 * c, 20 * c, 20 * c);
}

TEST_F(DragMoveTest, RotateRefusesAnAngleThatIsNoTurn)
{
    // Zero, a turn too small to count, plain Enter and text that is not wholly a number all end
    // alike, with RTERROR and no command. "45abc" shows that a valid leading number is not enough.
    for (const wchar_t* typed : {L"0", L"0.0001", L"", L"abc", L"45abc"})
    {
        SCOPED_TRACE(testing::Message() << "typed \"" << std::string(typed, typed + wcslen(typed)) << "\"");
        zhost::queueDrag({}, typed);
        EXPECT_EQ(DragRotate(m_set, TADSGePoint3d(0, 0, 0), L"\n旋转角度: "), RTERROR);
        EXPECT_TRUE(sent(L".ROTATE").empty());
        expectLine(10, 0, 20, 0);
        EXPECT_TRUE(zhost::isHighlighted(m_line)) << "the set is left highlighted";
    }
}

// Unlike a refused angle, Esc returns RTCAN and takes the highlight off. The line stays put
// although a preview was drawn, so previewing does not touch the drawing.
TEST_F(DragMoveTest, EscapeDuringRotateIsACancel)
{
    zhost::queueDrag({{0, 5, 0}}, L"ESC");
    EXPECT_EQ(DragRotate(m_set, TADSGePoint3d(0, 0, 0), L"\n旋转角度: "), RTCAN);
    EXPECT_TRUE(sent(L".ROTATE").empty());
    expectLine(10, 0, 20, 0);
    EXPECT_FALSE(zhost::isHighlighted(m_line));
}

// ---------------------------------------------------------------- DragMove

TEST_F(DragMoveTest, MoveFollowsTheCursorAndMovesToThePickedPoint)
{
    setOsmode(33);
    // The cursor sample and the final point give two previews. The command uses the final point
    // only: (10, 0) moved by (3, 4) is (13, 4).
    zhost::queueDrag({{5, 5, 0}}, L"3,4");
    EXPECT_EQ(DragMove(m_set, TADSGePoint3d(0, 0, 0), L"\n移动到: "), RTNORM);
    const auto& drawn = zhost::dragGenMatrices();
    ASSERT_EQ(drawn.size(), 2u);
    expectMatrix(drawn[0], AcGeMatrix3d::translation(AcGeVector3d(5, 5, 0)));
    ASSERT_EQ(sent(L".MOVE").size(), 1u);
    expectLine(13, 4, 23, 4);
    EXPECT_EQ(osmode(), 33);
}

TEST_F(DragMoveTest, MovePreviewFollowsTheCursorInAUcs)
{
    // In world terms the base is (100, 0) and the cursor (105, 5). Their difference is (5, 5),
    // whereas using the cursor's world position as the offset would give (105, 5).
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0))), Acad::eOk);
    zhost::queueDrag({{5, 5, 0}}, L"3,4");
    EXPECT_EQ(DragMove(m_set, TADSGePoint3d(0, 0, 0), L"\n移动到: "), RTNORM);
    // The preview moves by what the cursor moved, wherever the UCS lies.
    expectMatrix(zhost::dragGenMatrices().front(), AcGeMatrix3d::translation(AcGeVector3d(5, 5, 0)));
    expectLine(13, 4, 23, 4);
}

// DragMove keeps the three endings apart, where DragRotate turns Enter and stray text into
// RTERROR. It also drops the highlight in each case.
TEST_F(DragMoveTest, AMoveThatEndsWithoutAPointHandsOnTheDragStatus)
{
    struct Case
    {
        const wchar_t* final;
        int status;
    } cases[] = {{L"ESC", RTCAN}, {L"", RTNONE}, {L"abc", RTSTR}};
    for (const Case& c : cases)
    {
        zhost::queueDrag({{5, 5, 0}}, c.final);
        EXPECT_EQ(DragMove(m_set, TADSGePoint3d(0, 0, 0), L"\n移动到: "), c.status);
        EXPECT_TRUE(sent(L".MOVE").empty());
        expectLine(10, 0, 20, 0);
        EXPECT_FALSE(zhost::isHighlighted(m_line));
    }
}

// ---------------------------------------------------------------- GetPtOnWall, GetPtOnWindow

class PtOnTest : public DragMoveTest
{
protected:
    AcDbObjectId onLayer(AcDbObjectId id, const wchar_t* layer)
    {
        // The layer is prepared first, because setLayer refers to it by name.
        InitLayer(layer, 0);
        AcDbEntity* ent = nullptr;
        EXPECT_EQ(acdbOpenObject(ent, id, AcDb::kForWrite), Acad::eOk);
        ent->setLayer(layer);
        ent->close();
        return id;
    }
    AcDbObjectId wallArc(double x, double y, double r, double a1, double a2)
    {
        auto* arc = new AcDbArc(AcGePoint3d(x, y, 0), r, a1, a2);
        // AppendToModel closes the arc after adding it, which lets onLayer open it again for
        // writing.
        return onLayer(AppendToModel(arc), LAY_WALL);
    }
};

TEST_F(PtOnTest, GetPtOnWallFindsTheOneWallCurveWithinFive)
{
    // The wall stands at x = 1000, so the probe at 996 is 4 away and finds it, while 994 is 6 away
    // and does not.
    AcDbObjectId wall = addLine(1000, -50, 1000, 50, LAY_WALL);
    addLine(1100, -50, 1100, 50); // not a wall
    EXPECT_EQ(GetPtOnWall(TADSGePoint3d(996, 0, 0)).GetId(), wall);
    EXPECT_TRUE(!GetPtOnWall(TADSGePoint3d(994, 0, 0))) << "6 to the right is out of reach";
    EXPECT_TRUE(!GetPtOnWall(TADSGePoint3d(1100, 0, 0)));

    // The upper half circle has its top at (2000, 100). The probe at y = 102 is 2 from the curve
    // but 102 from its centre, so distance is measured to the arc itself.
    AcDbObjectId arc = wallArc(2000, 0, 100, 0, kPi);
    EXPECT_EQ(GetPtOnWall(TADSGePoint3d(2000, 102, 0)).GetId(), arc);
}

TEST_F(PtOnTest, GetPtOnWallGivesNothingWhereTwoWallsMeet)
{
    addLine(0, 0, 100, 0, LAY_WALL);
    // The arc's centre is (-100, 0) and its radius 100, so it starts at (0, 0), exactly where the
    // straight wall starts. Both are in reach there, and the answer is empty rather than either
    // one.
    wallArc(-100, 0, 100, 0, kPi / 2);
    EXPECT_TRUE(!GetPtOnWall(TADSGePoint3d(0, 0, 0)));
}

TEST_F(PtOnTest, GetPtOnWindowFindsWindowsAndColumns)
{
    // One block serves all three references, so only the layer can explain why the first two are
    // found and the third is not.
    defineBlock(L"W", {line(0, -10, 0, 10)});
    AcDbObjectId window = onLayer(insertRef(L"W", AcGePoint3d(0, 0, 0)), LAY_WIN);
    AcDbObjectId column = onLayer(insertRef(L"W", AcGePoint3d(100, 0, 0)), LAY_COLU);
    insertRef(L"W", AcGePoint3d(200, 0, 0)); // on layer 0
    EXPECT_EQ(GetPtOnWindow(TADSGePoint3d(2, 0, 0)).GetId(), window);
    EXPECT_EQ(GetPtOnWindow(TADSGePoint3d(102, 0, 0)).GetId(), column);
    EXPECT_TRUE(!GetPtOnWindow(TADSGePoint3d(202, 0, 0)));
    EXPECT_TRUE(!GetPtOnWall(TADSGePoint3d(2, 0, 0))) << "a window is no wall";
}
} // namespace
