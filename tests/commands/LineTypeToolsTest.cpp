// "xsbh2", "xzxx" and "xxbl": line types, directions and line-type scales of
// a small drawing after a scripted run.
#include "tests/platform/kernel/KSessionFixture.h"

#include "commands/LineTypeTools.h"
#include "frame/Globals.h"
#include "layers/LineTypes.h"
#include "platform/host/curves.h"
#include "platform/host/docman.h"
#include "platform/host/ucs.h"
#include "platform/kernel/ktypes.h"
#include "platform/pipe/pipeents.h"
#include "tests/toolkit/EntityBuilders.h"

#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

namespace
{
// Scripts the input of three line-type commands over small drawings and reads back line types,
// scales and end points. The fixture supplies a small line-type file through the global system
// path, which decides the names that can be loaded during a run. Two table tests call the
// direction and answer functions directly; the command tests then show the same rules acting on
// lines, polylines, circles and a pipe. Input is queued before the command is called, in the order
// its prompts use it up.
constexpr double kPi = std::numbers::pi;

class LineTypeToolsTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        KSessionTest::SetUp();
        // The path is a global, so it is kept here and put back in TearDown; otherwise later tests
        // would look for their files in this test's folder.
        oldSysPath = g_csSysPath;
        g_csSysPath = L"C:\\Sys\\";
        std::filesystem::create_directories(root + "/C/Sys");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a command reads it.
        std::ofstream(root + "/C/Sys/ACADISO.lin")
            << "*DASH,__ __\nA,.5,-.25\n*CENTER2,____ _\nA,.75,-.125,.125,-.125\n"
               "*PHANTOM2,__ _ _\nA,.625,-.125,.125,-.125,.125,-.125\n";
    }
    void TearDown() override
    {
        g_csSysPath = oldSysPath;
        KSessionTest::TearDown();
    }
    CString oldSysPath;
    // Adds a line and, when lt is given, its line type. With nullptr the entity keeps its default,
    // which reads back as ByLayer.
    AcDbObjectId lineOf(double x1, double y1, double x2, double y2, const wchar_t* lt)
    {
        AcDbObjectId id = addLine(x1, y1, x2, y2);
        if (lt)
        {
            // The type must be in the drawing before setLinetype, which refuses a name it cannot
            // find.
            AddLineType(lt);
            TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForWrite);
            EXPECT_EQ(e->setLinetype(lt), Acad::eOk) << lt;
        }
        return id;
    }
    static std::wstring lineType(AcDbObjectId id)
    {
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
        return e->linetype();
    }
    static double ltScale(AcDbObjectId id)
    {
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
        return e->linetypeScale();
    }
    static void setScale(AcDbObjectId id, double s)
    {
        // The write handle closes when the method returns, which leaves the entity free for the
        // command to open.
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForWrite);
        e->setLinetypeScale(s);
    }
    static AcGePoint3d startOf(AcDbObjectId id)
    {
        TAcDbObjectPtr<AcDbLine> l(id, AcDb::kForRead);
        return l->startPoint();
    }
};

TEST(LineTypeToolsTable, DirectionBand)
{
    struct Case
    {
        // In radians, counted from the X axis.
        double angle;
        bool reversed;
    } cases[] = {
        {0.0, false},
        {kPi / 2, false}, // straight up, below the single-precision limit
        {1.5707963705062866, false},
        {1.5707964, true},
        {kPi, true},
        {3 * kPi / 2, true}, // straight down
        {4.713388992309571, false},
        {3 * kPi / 2 + 0.002, false},
        {7 * kPi / 4, false},
    };
    // The rows pin both ends of the band. At the lower end 1.5707963705062866 is still kept and
    // 1.5707964 is reversed; at the upper end 3π/2, about 4.712389, is reversed and
    // 4.713388992309571 is kept again. A line straight up therefore stays, while one straight down
    // is turned.
    for (const Case& c : cases)
        EXPECT_EQ(IsReversedDirection(c.angle), c.reversed) << c.angle;
}

TEST(LineTypeToolsTable, DashChoices)
{
    // Answers 1 to 4 have their own types; the others tried here, 7, 0 and -1, fall back to DASH.
    const std::pair<int, std::wstring> cases[] = {
        {1, L"DASH"}, {2, L"CENTER2"}, {3, L"PHANTOM2"}, {4, L"PHANTOM3"},
        {7, L"DASH"}, {0, L"DASH"},    {-1, L"DASH"},
    };
    for (const auto& [answer, name] : cases)
        EXPECT_EQ(DashLineTypeFor(answer), name) << answer;
}

TEST_F(LineTypeToolsTest, ToggleAsksWhenTheFirstIsContinuousAndTogglesBoth)
{
    AcDbObjectId plain = lineOf(0, 0, 10, 0, nullptr);
    AcDbObjectId dashed = lineOf(0, 5, 10, 5, L"DASH");
    setScale(plain, 3.0);
    setScale(dashed, 4.0);
    // The first selected entity has no dashes, so the command asks which type to use. Enter closes
    // the selection and "2" answers that question with CENTER2.
    input().select({plain, dashed}).enter().text(L"2");
    CmdToggleDashLine();
    EXPECT_TRUE(transcriptHas(L"4:三点划线}<虚线>"));
    EXPECT_EQ(lineType(plain), L"CENTER2");
    // Giving an entity a dashed type resets its scale, here from 3 to 1. Going back to ByLayer
    // leaves the scale alone, so the other line keeps its 4.
    EXPECT_EQ(ltScale(plain), 1.0);
    EXPECT_EQ(lineType(dashed), L"ByLayer");
    EXPECT_EQ(ltScale(dashed), 4.0);
}

TEST_F(LineTypeToolsTest, ToggleAsksNothingWhenTheFirstIsDashed)
{
    AcDbObjectId dashed = lineOf(0, 5, 10, 5, L"PHANTOM2");
    AcDbObjectId plain = lineOf(0, 0, 10, 0, L"CONTINUOUS");
    // No answer is queued after Enter, because a dashed first entity means no question. The
    // continuous line then gets DASH.
    input().select({dashed, plain}).enter();
    CmdToggleDashLine();
    EXPECT_FALSE(transcriptHas(L"<虚线>"));
    EXPECT_EQ(lineType(dashed), L"ByLayer");
    EXPECT_EQ(lineType(plain), L"DASH");
}

TEST_F(LineTypeToolsTest, ToggleLeavesContinuousWhenTheTargetCannotBeLoaded)
{
    // No "PHANTOM3" in the line-type file.
    AcDbObjectId plain = lineOf(0, 0, 10, 0, nullptr);
    AcDbObjectId dashed = lineOf(0, 5, 10, 5, L"DASH");
    // "4" asks for PHANTOM3, so the load fails. The dashed line still goes to ByLayer, since that
    // direction needs nothing loaded.
    input().select({plain, dashed}).enter().text(L"4");
    CmdToggleDashLine();
    EXPECT_EQ(lineType(plain), L"ByLayer");
    EXPECT_EQ(lineType(dashed), L"ByLayer");
    // The whole list of message boxes is compared, so a second message would fail as well.
    EXPECT_EQ(records(L"messagebox"), std::vector<std::wstring>{L"加载acad.lin不成功！"});
}

TEST_F(LineTypeToolsTest, FixDirectionReversesLeftAndDownOfThePickedType)
{
    // The directions are π for this line, 3π/2 for the next and π/2 for the third. The first two
    // lie in the reversed band, and turning them moves their start to the origin.
    AcDbObjectId left = lineOf(10, 0, 0, 0, L"DASH");
    AcDbObjectId down = lineOf(0, 10, 0, 0, L"DASH");
    AcDbObjectId up = lineOf(0, 0, 0, 10, L"DASH");
    AcDbObjectId otherType = lineOf(10, 20, 0, 20, L"CENTER2");
    // This polyline also runs left in the picked type but has three vertices, and it must come
    // through unchanged; the two-vertex one below is turned.
    auto* three = new AcDbPolyline();
    three->addVertexAt(0, AcGePoint2d(10, 30), 0, 0, 0);
    three->addVertexAt(1, AcGePoint2d(5, 30), 0, 0, 0);
    three->addVertexAt(2, AcGePoint2d(0, 30), 0, 0, 0);
    three->setLinetype(L"DASH");
    AcDbObjectId threeId = AppendToModel(three);
    auto* two = new AcDbPolyline();
    // The last two arguments are the start and end width, 2 and 3. They differ from the zeros of
    // the second vertex, so it shows whether widths move along with the points.
    two->addVertexAt(0, AcGePoint2d(10, 40), 0, 2, 3);
    two->addVertexAt(1, AcGePoint2d(0, 40), 0, 0, 0);
    two->setLinetype(L"DASH");
    AcDbObjectId twoId = AppendToModel(two);

    // The picked line only names the type to work on. It points up, so it is not turned itself.
    input().pick(up, AcGePoint3d(0, 5, 0));
    CmdFixLineTypeDirection();
    EXPECT_TRUE(startOf(left).isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(startOf(down).isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(startOf(up).isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(startOf(otherType).isEqualTo(AcGePoint3d(10, 20, 0)));
    {
        TAcDbObjectPtr<AcDbPolyline> pl(threeId, AcDb::kForRead);
        AcGePoint2d p;
        pl->getPointAt(0, p);
        EXPECT_TRUE(p.isEqualTo(AcGePoint2d(10, 30)));
    }
    {
        TAcDbObjectPtr<AcDbPolyline> pl(twoId, AcDb::kForRead);
        AcGePoint2d p0, p1;
        pl->getPointAt(0, p0);
        pl->getPointAt(1, p1);
        EXPECT_TRUE(p0.isEqualTo(AcGePoint2d(0, 40)));
        EXPECT_TRUE(p1.isEqualTo(AcGePoint2d(10, 40)));
        double s = 0, e = 0;
        pl->getWidthsAt(0, s, e);
        EXPECT_EQ(s, 2.0); // widths stay with their vertex index
    }
}

TEST_F(LineTypeToolsTest, FixDirectionInATwistedViewGoesByTheUcsDirection)
{
    // The plan view of a UCS turned a quarter: UCS X is world Y.
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::coordSystem(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0),
                                                          AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, 1))),
              Acad::eOk);
    doc()->state().view.twist = kPi / 2;
    // World +X is -Y in this UCS, an angle of 3π/2, so the line is reversed. World -X is +Y, or
    // π/2, just outside the band, so the next line stays. Judged by world angles, 0 and π, the
    // results would be the other way round.
    AcDbObjectId worldRight = lineOf(0, 0, 10, 0, L"DASH"); // down the screen
    AcDbObjectId worldLeft = lineOf(0, 5, -10, 5, L"DASH"); // up the screen
    input().pick(worldRight, AcGePoint3d(5, 0, 0));
    CmdFixLineTypeDirection();
    EXPECT_TRUE(startOf(worldRight).isEqualTo(AcGePoint3d(10, 0, 0)));
    EXPECT_TRUE(startOf(worldLeft).isEqualTo(AcGePoint3d(0, 5, 0)));
}

TEST_F(LineTypeToolsTest, FixDirectionReversesAPipe)
{
    // The pipe is not made by lineOf(), so the type has to be added by hand before it is set.
    AddLineType(L"DASH");
    auto* pipe = new TDbPipe();
    pipe->SetStartPoint(AcGePoint3d(10, 0, 0));
    pipe->SetEndPoint(AcGePoint3d(0, 0, 0));
    pipe->setLinetype(L"DASH");
    AcDbObjectId id = AppendToModel(pipe);
    ASSERT_FALSE(id.isNull());
    input().pick(id, AcGePoint3d(5, 0, 0));
    CmdFixLineTypeDirection();
    TAcDbObjectPtr<TDbPipe> p(id, AcDb::kForRead);
    EXPECT_TRUE(p->GetStartPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
}

TEST_F(LineTypeToolsTest, ScaleOfEveryEntityOfTheReferenceType)
{
    AcDbObjectId a = lineOf(0, 0, 10, 0, L"DASH");
    AcDbObjectId b = addCircle(50, 50, 5);
    {
        TAcDbObjectPtr<AcDbEntity> e(b, AcDb::kForWrite);
        e->setLinetype(L"DASH");
    }
    AcDbObjectId other = lineOf(0, 5, 10, 5, L"CENTER2");
    // The first Enter selects nothing, which takes the whole drawing. The pick then names the
    // reference type and "2" is the scale.
    input().enter().pick(a, AcGePoint3d(5, 0, 0)).text(L"2");
    CmdLineTypeScale();
    EXPECT_EQ(ltScale(a), 2.0);
    // The circle is scaled too: the line type decides, not the kind of entity.
    EXPECT_EQ(ltScale(b), 2.0);
    EXPECT_EQ(ltScale(other), 1.0);
}

TEST_F(LineTypeToolsTest, ScaleGoesOnPastALockedLayer)
{
    AcDbObjectId a = lineOf(0, 0, 10, 0, nullptr);
    AcDbObjectId locked = addLine(0, 5, 10, 5, L"LOCKED");
    AcDbObjectId c = lineOf(0, 9, 10, 9, nullptr);
    {
        // Locked after the line is on it, and in a scope of its own so that the layer record is
        // closed before the command runs.
        TAcDbObjectPtr<AcDbLayerTableRecord> layer(ZorExport::GetLayerIdFromString(L"LOCKED"),
                                                   AcDb::kForWrite);
        ASSERT_TRUE(layer);
        layer->setIsLocked(true);
    }
    // With objects selected there is no reference pick, and the scale comes next. The locked line
    // sits in the middle, so the third line shows that the loop carries on after a refusal.
    input().select({a, locked, c}).enter().text(L"0.5");
    CmdLineTypeScale();
    EXPECT_EQ(ltScale(a), 0.5);
    EXPECT_EQ(ltScale(locked), 1.0);
    EXPECT_EQ(ltScale(c), 0.5);
}

TEST_F(LineTypeToolsTest, ScaleByAReferenceWithoutLineTypeTakesByLayer)
{
    AcDbObjectId plain = addLine(0, 0, 10, 0);
    AcDbObjectId byLayer = lineOf(0, 5, 10, 5, L"ByLayer");
    AcDbObjectId dashed = lineOf(0, 9, 10, 9, L"DASH");
    // The reference never had a type set, and it must match the line whose type was set to ByLayer
    // by name.
    input().enter().pick(plain, AcGePoint3d(5, 0, 0)).text(L"3");
    CmdLineTypeScale();
    EXPECT_EQ(ltScale(plain), 3.0);
    EXPECT_EQ(ltScale(byLayer), 3.0);
    EXPECT_EQ(ltScale(dashed), 1.0);
}
} // namespace
