// "qwkb": copies placed one after another by dragging, turned, mirrored,
// aligned or given a new base on the way; "USERS5" marks the run and, after
// cable trays or ducts, lists what was copied.
#include "tests/platform/kernel/KSessionFixture.h"

#include "commands/CopyAndPlace.h"
#include "platform/host/commands.h"
#include "platform/host/docman.h"
#include "platform/host/drag.h"
#include "platform/host/dxfio.h"
#include "platform/host/sysvars.h"
#include "platform/host/ucs.h"
#include "platform/kernel/advsampler.h"
#include "platform/kernel/ktypes.h"
#include "tests/toolkit/EntityBuilders.h"
#include "toolkit/DbHelpers.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Shown once for each turn of the drag loop, so its count tells how many turns a run took.
const wchar_t* const kPlacePrompt =
    L"点取位置或 [转90度(A)/左右翻(S)/上下翻(D)/对齐(F)/改转角(R)/改基点(T)]<退出>:";

// Holds plain copies of the points, so the line itself can be closed before they are compared.
struct Segment
{
    AcGePoint3d start, end;
};

// Each test scripts two queues before it runs "qwkb". input() answers the ordinary prompts for
// objects, base point, angle and align points. zhost::queueDrag answers one drag: the cursor
// samples first, then the reply that ends it, which is a point, a distance, a keyword or "ESC". A
// placed copy starts the next drag, so each script ends with an Esc, in a drag or at a prompt.
class CopyAndPlaceTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        KSessionTest::SetUp();
        acedRegCmds->addCommand(L"ZQWKBTEST", L"qwkb", L"qwkb", ACRX_CMD_USEPICKSET, CmdCopyAndPlace);
        // A recognisable value, so a test can tell whether the command put USERS5 back or left
        // something of its own there.
        ASSERT_EQ(LUSetVar(L"USERS5", L"before"), RTNORM);
    }
    void TearDown() override
    {
        // The group goes before the base class ends the session it was registered in.
        acedRegCmds->removeGroup(L"ZQWKBTEST");
        KSessionTest::TearDown();
    }

    static std::wstring Users5()
    {
        // A failed read gives "?", which matches none of the values the tests expect.
        resbuf rb{};
        if (acedGetVar(L"USERS5", &rb) != RTNORM || rb.restype != RTSTR)
            return L"?";
        std::wstring s = rb.resval.rstring;
        // acedGetVar hands the string over to the caller, so it is copied first and then freed.
        delete[] rb.resval.rstring;
        return s;
    }
    static void setOsmodeTo(int v) { ASSERT_EQ(LUSetVar(L"OSMODE", v), RTNORM); }
    static int Osmode()
    {
        // Stays at -1 if the read fails, which equals no snap value expected here.
        int v = -1;
        LUGetVar(L"OSMODE", &v);
        return v;
    }

    // The lines of model space, in drawing order.
    std::vector<AcDbObjectId> Lines() const
    {
        std::vector<AcDbObjectId> out;
        for (AcDbObjectId id : EntitiesOf(db()->modelSpaceId()))
            if (TEntitySet(id).Is(L"LINE"))
                out.push_back(id);
        return out;
    }
    static Segment Ends(AcDbObjectId id)
    {
        TAcDbObjectPtr<AcDbLine> l(id, AcDb::kForRead);
        return {l->startPoint(), l->endPoint()};
    }
    static void ExpectLine(AcDbObjectId id, AcGePoint3d start, AcGePoint3d end)
    {
        // Turned copies carry rounding errors, so the ends are compared within 1e-6 and not
        // exactly.
        Segment s = Ends(id);
        EXPECT_TRUE(s.start.isEqualTo(start, AcGeTol(1e-6, 1e-6)))
            << "start " << s.start.x << "," << s.start.y << " wanted " << start.x << "," << start.y;
        EXPECT_TRUE(s.end.isEqualTo(end, AcGeTol(1e-6, 1e-6)))
            << "end " << s.end.x << "," << s.end.y << " wanted " << end.x << "," << end.y;
    }
    // The user picks the objects and keeps the lower-left corner as base.
    void SelectAndKeepCorner(const std::vector<AcDbObjectId>& ids) { input().select(ids).enter().enter(); }
};

TEST_F(CopyAndPlaceTest, EachPlacedCopyIsTheSourceOfTheNextAndEscDropsThePendingOne)
{
    // The lower-left corner of both lines together is (0,0), which becomes the base when Enter
    // keeps the default.
    AcDbObjectId a = addLine(0, 0, 10, 0), b = addLine(0, 5, 10, 5);
    SelectAndKeepCorner({a, b});
    zhost::queueDrag({{50, 0, 0}}, L"100,0");
    zhost::queueDrag({}, L"200,50");
    // The sample moves a third copy to x = 300 before Esc, so there is a floating copy that has to
    // be removed.
    zhost::queueDrag({{300, 0, 0}}, L"ESC");
    run(L"qwkb");

    std::vector<AcDbObjectId> lines = Lines();
    ASSERT_EQ(lines.size(), 6u) << "the two lines and two placed copies of both";
    ExpectLine(a, {0, 0, 0}, {10, 0, 0});
    ExpectLine(b, {0, 5, 0}, {10, 5, 0});
    // Copies follow the originals in drawing order: entries 2 and 3 are a and b moved by (100,0),
    // entries 4 and 5 the next copy.
    ExpectLine(lines[2], {100, 0, 0}, {110, 0, 0});
    ExpectLine(lines[3], {100, 5, 0}, {110, 5, 0});
    // The second copy is measured from where the first was placed.
    ExpectLine(lines[4], {200, 50, 0}, {210, 50, 0});
    ExpectLine(lines[5], {200, 55, 0}, {210, 55, 0});

    // The first sample dragged the copy from the corner to the cursor.
    const AcGeMatrix3d& first = zhost::dragGenMatrices().front();
    // Column 3 of the matrix holds the shift: from the base (0,0) to the sample (50,0) gives 50 in
    // x and 0 in y.
    EXPECT_DOUBLE_EQ(first(0, 3), 50.0);
    EXPECT_DOUBLE_EQ(first(1, 3), 0.0);
    // Two placements and the drag ended by Esc.
    EXPECT_EQ(count(kPlacePrompt), 3u);
    EXPECT_TRUE(transcriptHas(L"请选择要拷贝的对象: "));
    EXPECT_TRUE(transcriptHas(L"请点选基点<左下角>:"));
    EXPECT_TRUE(zkernel::screenLines().empty()) << "the rubber line goes with the drag";
    EXPECT_EQ(Users5(), L"before");
}

TEST_F(CopyAndPlaceTest, ATypedDistanceGoesAlongTheDragAndOtherTextIsRefused)
{
    AcDbObjectId a = addLine(0, 0, 10, 0);
    SelectAndKeepCorner({a});
    // The text is refused, but its sample still matters: it sets the direction (30,40) for the
    // distance that follows.
    zhost::queueDrag({{30, 40, 0}}, L"far");
    // The direction (30,40) has length 50, so 500 along it is ten times that, a shift of
    // (300,400).
    zhost::queueDrag({}, L"500");
    zhost::queueDrag({}, L"ESC");
    run(L"qwkb");

    std::vector<AcDbObjectId> lines = Lines();
    ASSERT_EQ(lines.size(), 2u) << "the refused text placed nothing";
    ExpectLine(lines[1], {300, 400, 0}, {310, 400, 0});
    EXPECT_TRUE(transcriptHas(L"需要数值距离、点或选项关键字。"));
}

TEST_F(CopyAndPlaceTest, TurnAndMirrorsChangeTheFloatingCopyAndTheDragGoesOn)
{
    setOsmodeTo(33);
    AcDbObjectId a = addLine(10, 0, 20, 5);
    // The typed base replaces the corner (10,0). With the line away from its base, the turn and
    // the mirrors change its position as well as its direction.
    input().select({a}).enter().text(L"0,0");
    zhost::queueDrag({{5, 5, 0}}, L"A"); // about the base: (0,10)-(-5,20)
    zhost::queueDrag({}, L"S");          // about x = 0: (0,10)-(5,20)
    zhost::queueDrag({}, L"D");          // about y = 0: (0,-10)-(5,-20)
    zhost::queueDrag({}, L"100,0");
    zhost::queueDrag({}, L"ESC");
    run(L"qwkb");

    std::vector<AcDbObjectId> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ExpectLine(a, {10, 0, 0}, {20, 5, 0});
    // The last floating position, (0,-10)-(5,-20), moved by (100,0).
    ExpectLine(lines[1], {100, -10, 0}, {105, -20, 0});
    EXPECT_EQ(Osmode(), 33);
    // Sent commands are compared by their beginning only, since their arguments follow the name.
    std::vector<std::wstring> sent = records(L"command");
    auto has = [&](const std::wstring& start)
    {
        for (const std::wstring& c : sent)
            if (c.rfind(start, 0) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(has(L"\".ROTATE\""));
    EXPECT_TRUE(has(L"\".MIRROR\""));
    EXPECT_TRUE(has(L"\"_COPY\""));
}

TEST_F(CopyAndPlaceTest, AlignMovesAndTurnsTheCopyOntoTheTargetAxisAndPlacesIt)
{
    setOsmodeTo(16384 | 1);
    AcDbObjectId a = addLine(0, 0, 10, 0);
    SelectAndKeepCorner({a});
    // Stays at -1, and fails the check below, if the step is never reached.
    int snapWhilePicking = -1;
    zhost::queueDrag({}, L"F");
    // Queued ahead of the four points, so it reads the snap setting while the first of them is
    // being asked for.
    input().step(L"osmode",
                 [&](std::wstring&)
                 {
                     snapWhilePicking = Osmode();
                     return true;
                 });
    // Source axis (0,0)-(10,0), target axis (50,50)-(50,60): the copy turns by 90 degrees and its
    // start lands on (50,50). No drag point follows, because aligning already places the copy.
    input().text(L"0,0").text(L"10,0").text(L"50,50").text(L"50,60");
    // The next copy is dragged from the old base, and ended.
    zhost::queueDrag({}, L"ESC");
    run(L"qwkb");

    std::vector<AcDbObjectId> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ExpectLine(lines[1], {50, 50, 0}, {50, 60, 0});
    // The 16384 bit is gone while points are picked and the bits of 679 are added; the start value
    // must be back after the run.
    EXPECT_EQ(snapWhilePicking, 1 | 679);
    EXPECT_EQ(Osmode(), 16384 | 1);
    EXPECT_TRUE(transcriptHas(L"对齐目标轴："));
}

TEST_F(CopyAndPlaceTest, AnAlignLeftUnansweredGoesBackToDragging)
{
    AcDbObjectId a = addLine(0, 0, 10, 0);
    SelectAndKeepCorner({a});
    zhost::queueDrag({}, L"F");
    // Enter at the second point gives the align up before any target is asked for.
    input().text(L"0,0").enter();
    // The same copy is still floating, unmoved, so it lands 40 from the base (0,0).
    zhost::queueDrag({}, L"40,0");
    zhost::queueDrag({}, L"ESC");
    run(L"qwkb");

    std::vector<AcDbObjectId> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ExpectLine(lines[1], {40, 0, 0}, {50, 0, 0});
    EXPECT_FALSE(transcriptHas(L"对齐目标点："));
}

TEST_F(CopyAndPlaceTest, RotateAsksTheAngleAndEscThereDropsTheCopy)
{
    AcDbObjectId a = addLine(10, 0, 20, 0);
    input().select({a}).enter().text(L"0,0");
    zhost::queueDrag({}, L"R");
    // Turning by 90 degrees about (0,0) takes (10,0)-(20,0) to (0,10)-(0,20); the drag to (0,100)
    // then gives (0,110)-(0,120).
    input().text(L"90");
    zhost::queueDrag({}, L"0,100"); // placed: moved by (0, 100)
    zhost::queueDrag({}, L"R");
    // Esc at the angle ends the whole command, so no further drag is queued.
    input().esc();
    run(L"qwkb");

    std::vector<AcDbObjectId> lines = Lines();
    ASSERT_EQ(lines.size(), 2u) << "the copy whose angle was not given is gone";
    ExpectLine(lines[1], {0, 110, 0}, {0, 120, 0});
    EXPECT_EQ(count(L"\n旋转角度: "), 2u);
    EXPECT_EQ(count(L"指定旋转角度: "), 2u) << "the host asks for the angle each time";
    EXPECT_EQ(count(kPlacePrompt), 3u) << "once for each drag and again after the angle";
}

TEST_F(CopyAndPlaceTest, ANewBasePointMeasuresThePlacementFromThere)
{
    AcDbObjectId a = addLine(0, 0, 10, 0);
    SelectAndKeepCorner({a});
    zhost::queueDrag({}, L"T");
    // The base moves to the line's far end. Dropping at (110,0) is then a shift of 100; measured
    // from the old base it would be 110.
    input().text(L"10,0");
    zhost::queueDrag({}, L"110,0");
    zhost::queueDrag({}, L"ESC");
    run(L"qwkb");

    std::vector<AcDbObjectId> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ExpectLine(lines[1], {100, 0, 0}, {110, 0, 0});
    EXPECT_TRUE(transcriptHas(L"输入插入点"));
}

TEST_F(CopyAndPlaceTest, InATurnedUcsTheCopyMovesAlongTheUcsAxes)
{
    // UCS X along world Y, origin at world (100, 50).
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::coordSystem(AcGePoint3d(100, 50, 0), AcGeVector3d(0, 1, 0),
                                                          AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, 1))),
              Acad::eOk);
    // A UCS point (x,y) lies at world (100 - y, 50 + x).
    AcDbObjectId a = addLine(100, 50, 100, 60); // (0,0)-(10,0) in the UCS
    SelectAndKeepCorner({a});
    // Typed in the UCS: 20 along its X axis is 20 along world Y, so the line goes from y 50-60 to
    // y 70-80.
    zhost::queueDrag({}, L"20,0");
    zhost::queueDrag({}, L"ESC");
    run(L"qwkb");

    std::vector<AcDbObjectId> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ExpectLine(lines[1], {100, 70, 0}, {100, 80, 0});
}

TEST_F(CopyAndPlaceTest, AReferencesAttributesArePlacedWithItOnce)
{
    AcDbObjectId def = AddBlockDef(L"TAG");
    AppendToSpace(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1), def);
    AcDbObjectId ref = AppendToModel(new AcDbBlockReference(AcGePoint3d(0, 0, 0), def));
    {
        // Reference and attribute must both be closed before the command copies them: the braces
        // end the pointer and the attribute is closed by hand, as appending leaves it open.
        TAcDbObjectPtr<AcDbBlockReference> r(ref, AcDb::kForWrite);
        auto* att = new AcDbAttribute;
        att->setTag(L"NO");
        att->setTextString(L"1");
        att->setPosition(AcGePoint3d(2, 0, 0));
        ASSERT_EQ(r->appendAttribute(att), Acad::eOk);
        att->close();
    }
    input().select({ref}).enter().text(L"0,0");
    zhost::queueDrag({}, L"100,0");
    zhost::queueDrag({}, L"ESC");
    run(L"qwkb");

    std::vector<AcDbObjectId> all = EntitiesOf(db()->modelSpaceId());
    // The attribute belongs to its reference and is no entity of model space, so only the two
    // references count.
    ASSERT_EQ(all.size(), 2u);
    TAcDbObjectPtr<AcDbBlockReference> copy(all[1], AcDb::kForRead);
    EXPECT_TRUE(copy->position().isEqualTo(AcGePoint3d(100, 0, 0)));
    std::vector<AcDbObjectId> attrs = copy->zhostAttributeIds();
    ASSERT_EQ(attrs.size(), 1u);
    TAcDbObjectPtr<AcDbAttribute> att(attrs[0], AcDb::kForRead);
    // 2 + 100 = 102. An attribute moved with its reference and once more by itself would stand at
    // 202.
    EXPECT_TRUE(att->position().isEqualTo(AcGePoint3d(102, 0, 0)));
}

TEST_F(CopyAndPlaceTest, WithACableTrayUsers5ListsEveryObjectCopiedEachIdWhole)
{
    AcDbObjectId line = addLine(0, 0, 10, 0);
    // A proxy that carries the class name is enough to bring about the tray case.
    AcDbObjectId tray = AppendToModel(new AcDbProxyEntity(L"ZOR_CABLETRY"));
    std::wstring during;
    input().select({line, tray}).enter();
    // Runs while the base point is being asked for, after the selection and before the Enter that
    // keeps the corner.
    input().step(L"users5",
                 [&](std::wstring&)
                 {
                     during = Users5();
                     return true;
                 });
    input().enter();
    zhost::queueDrag({}, L"100,0");
    zhost::queueDrag({}, L"ESC");
    run(L"qwkb");

    EXPECT_EQ(during, L"IGNORELUCPCMD");
    std::vector<AcDbObjectId> all = EntitiesOf(db()->modelSpaceId());
    ASSERT_EQ(all.size(), 4u) << "the line and the tray, and one copy of each";
    // The list is "ur:" and then each id in decimal with a comma after it, the last one included:
    // ids 12 and 13 would give "ur:12,13,". Originals and copies are both in it.
    std::wstring want = L"ur:";
    for (AcDbObjectId id : all)
        want += std::to_wstring(id.asOldId()) + L",";
    // Unlike a run with plain lines, this one leaves the list behind and does not restore
    // "before".
    EXPECT_EQ(Users5(), want);
}

TEST_F(CopyAndPlaceTest, WithoutASelectionUsers5GetsItsValueBack)
{
    // Gives the user something to select, so the run ends because of the Esc and not for lack of
    // objects.
    addLine(0, 0, 10, 0);
    size_t locksWhileAsking = 0;
    input().step(L"locks",
                 [&](std::wstring&)
                 {
                     locksWhileAsking = doc()->state().locks.size();
                     return true;
                 });
    input().esc();
    // Called as the command table calls it, outside the host's own lock.
    CmdCopyAndPlace();
    EXPECT_EQ(locksWhileAsking, 1u) << "the command holds the document for its run";
    // The early way out has to release the lock too.
    EXPECT_TRUE(doc()->state().locks.empty());
    EXPECT_EQ(Users5(), L"before");
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_FALSE(transcriptHas(L"请点选基点<左下角>:"));
}
} // namespace
