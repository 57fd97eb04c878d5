// Switching layers on and off, or clearing them, by pointing at entities.

#include "layers/LayerSwitch.h"
#include "platform/host/sysvars.h"
#include "platform/kernel/laynames.h"
#include "tests/layers/LayerCommandFixture.h"

#include <gtest/gtest.h>

namespace
{
using Names = std::vector<std::wstring>;

// Adds nothing to the command fixture. It gives these tests a suite of their own and
// XrefSwitchTest a base.
class LayerSwitchTest : public LayerCommandTest
{
};

TEST_F(LayerSwitchTest, OpenSelLayerKeepsOnlyThePickedLayersOn)
{
    AcDbObjectId a1 = addLine(L"A", 0);
    AcDbObjectId a2 = addLine(L"A", 5);
    addLine(L"B");
    makeLayer(L"C");
    // C is off before the command runs and still ends up in the list, so the list holds the layers
    // that are off afterwards and not just those the command switched.
    setOff(L"C");
    input().select({a1, a2}).enter();
    run(L"OpenSelLayer");
    EXPECT_TRUE(isOn(L"A"));
    EXPECT_FALSE(isOn(L"B"));
    EXPECT_FALSE(isOn(L"C"));
    // Layer "0" goes off here like the others, whereas CloseSelLayer refuses to switch it off.
    EXPECT_FALSE(isOn(L"0"));
    EXPECT_EQ(names(g_lstClosedLayers), (Names{L"0", L"B", L"C"}));
}

TEST_F(LayerSwitchTest, OpenSelLayerEscChangesNothing)
{
    addLine(L"A");
    // An entry from earlier shows that Esc leaves before the list is emptied or rebuilt.
    g_lstClosedLayers.AppendCopy(L"OLD");
    input().esc();
    run(L"OpenSelLayer");
    EXPECT_TRUE(isOn(L"A"));
    EXPECT_EQ(names(g_lstClosedLayers), (Names{L"OLD"}));
}

TEST_F(LayerSwitchTest, CloseSelLayerTakesThePipeTextLayerAndRestoresOsmode)
{
    AcDbObjectId pipe = addLine(LAY_PIPE_FEED);
    AcDbObjectId wall = addLine(L"WALL", 5);
    // The text layer holds no entity and is not picked. The command derives it from the pipe
    // layer.
    makeLayer(LAY_TEXT_FEED);
    resbuf rb;
    rb.restype = RTSHORT;
    // A value set beforehand lets the last check tell a restored OSMODE from one that was merely
    // reset.
    rb.resval.rint = 33;
    acedSetVar(L"OSMODE", &rb);
    input().pick(pipe).pick(wall).enter();
    run(L"CloseSelLayer");
    EXPECT_FALSE(isOn(LAY_PIPE_FEED));
    EXPECT_FALSE(isOn(LAY_TEXT_FEED));
    EXPECT_FALSE(isOn(L"WALL"));
    // The paired text layer is remembered just ahead of its pipe layer.
    EXPECT_EQ(names(g_lstClosedLayers), (Names{LAY_TEXT_FEED, LAY_PIPE_FEED, L"WALL"}));
    // Two picks give three messages, since the text layer is reported as well.
    EXPECT_EQ(count(L"已经成功把"), 3u);
    ASSERT_EQ(acedGetVar(L"OSMODE", &rb), RTNORM);
    EXPECT_EQ(rb.resval.rint, 33);
}

TEST_F(LayerSwitchTest, CloseSelLayerKeepsLayerZeroOnAndPairsAxisLayersByCase)
{
    AcDbObjectId zero = addLine(L"0");
    AcDbObjectId axis = addLine(L"P|AXIS", 5);
    AcDbObjectId lower = addLine(L"Q|axis", 10);
    makeLayer(L"P|AXIS_TEXT");
    makeLayer(L"Q|AXIS_TEXT");
    // Esc ends the picking but does not undo it: the layers picked before it stay off.
    input().pick(zero).pick(axis).pick(lower).esc();
    run(L"CloseSelLayer");
    EXPECT_TRUE(transcriptHas(L"0层不能关闭！"));
    EXPECT_TRUE(isOn(L"0"));
    EXPECT_FALSE(isOn(L"P|AXIS"));
    EXPECT_FALSE(isOn(L"P|AXIS_TEXT"));
    EXPECT_FALSE(isOn(L"Q|axis"));
    // The pairing looks for "AXIS" in capitals, so "Q|axis" goes off without its text layer.
    EXPECT_TRUE(isOn(L"Q|AXIS_TEXT"));
    // The paired text layers are not remembered.
    EXPECT_EQ(names(g_lstClosedLayers), (Names{L"0", L"P|AXIS", L"Q|axis"}));
}

// An external reference X: a wall line on "X|WALL" and a door block
// "X|DOOR" (its line on "0") referenced on "X|DOORS", the whole inserted
// at (100,0).
class XrefSwitchTest : public LayerSwitchTest
{
protected:
    void SetUp() override
    {
        LayerSwitchTest::SetUp();
        // The door block has to exist before X, whose definition inserts it.
        AcDbObjectId door = makeBlock(L"X|DOOR");
        append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0)), L"0", door);
        AcDbObjectId x = makeBlock(L"X", true);
        append(new AcDbLine(AcGePoint3d(0, 20, 0), AcGePoint3d(40, 20, 0)), L"X|WALL", x);
        addInsert(door, L"X|DOORS", AcGePoint3d(10, 0, 0), x);
        xref = addInsert(x, L"0", AcGePoint3d(100, 0, 0));
        ownLine = addLine(L"0", -30);
    }
    AcDbObjectId xref, ownLine;
};

TEST_F(XrefSwitchTest, NestedPicksSwitchOffTheReferencedLayers)
{
    // The first pick names the external reference and switches nothing itself. The points after it
    // are taken as picks inside that reference.
    input().pick(xref, AcGePoint3d(120, 20, 0));
    input().pickAt(AcGePoint3d(120, 20, 0)); // the wall line
    // The door is inserted at 10 in X and X at 100, so its line runs from x 110 to 114 and the
    // pick at 112 hits it. The line is on "0" and therefore shows the layer of its reference,
    // "X|DOORS".
    input().pickAt(AcGePoint3d(112, 0, 0));  // the door's line on "0"
    input().esc();
    run(L"CloseSelLayer");
    EXPECT_FALSE(isOn(L"X|WALL"));
    EXPECT_FALSE(isOn(L"X|DOORS"));
    EXPECT_TRUE(isOn(L"0"));
    EXPECT_EQ(names(g_lstClosedLayers), (Names{L"X|WALL", L"X|DOORS"}));
}

TEST_F(XrefSwitchTest, AnEntityOfModelSpaceOnLayerZeroKeepsLayerZero)
{
    // Its owner is "*Model_Space": it shows its own layer, not that of a
    // nested reference.
    input().pick(xref, AcGePoint3d(120, 20, 0));
    input().pickAt(AcGePoint3d(5, -30, 0));
    input().esc();
    run(L"CloseSelLayer");
    EXPECT_TRUE(transcriptHas(L"0层不能关闭！"));
    EXPECT_EQ(names(g_lstClosedLayers), (Names{L"0"}));
}

TEST_F(XrefSwitchTest, NestedReferenceLayerNeedsThePointInsideItsWidenedExtents)
{
    TEntitySet ref(xref);
    AcDbObjectId door = ZorExport::GetBlockIdFromString(L"X|DOOR");
    // The door reference spans x 110..114 in the world, widened by 50.
    EXPECT_EQ(GetNestedRefLayerAt(ref, AcGePoint3d(163, 0, 0), door), CString(L"X|DOORS"));
    // Outside: still the last reference examined.
    EXPECT_EQ(GetNestedRefLayerAt(ref, AcGePoint3d(500, 0, 0), door), CString(L"X|DOORS"));
    // X holds no reference to the model space block, so there is no layer to give. The same holds
    // below for a line, which has nothing nested in it.
    EXPECT_EQ(GetNestedRefLayerAt(ref, AcGePoint3d(112, 0, 0), db()->modelSpaceId()), CString());
    EXPECT_EQ(GetNestedRefLayerAt(TEntitySet(ownLine), AcGePoint3d(112, 0, 0), door), CString());
}

TEST_F(LayerSwitchTest, EraseSelLayerErasesTheLayerEverywhereAndMatchesItsNameOnly)
{
    // A leading "~" in a wildcard pattern means "anything but", so "~A" used as a pattern would
    // have erased the line on "BA".
    AcDbObjectId tilde = addLine(L"~A");
    AcDbObjectId paper =
        append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)), L"~A", db()->paperSpaceId());
    AcDbObjectId a = addLine(L"A", 5);
    AcDbObjectId ba = addLine(L"BA", 10);
    AcDbObjectId lockedPick = addLine(L"LOCKED", 15);
    AcDbObjectId lockedOther = addCircle(L"LOCKED");
    // The lock protects the picked entity as well as the one that merely shares its layer.
    setLocked(L"LOCKED");
    input().select({tilde, lockedPick}).enter();
    run(L"EraseSelLayer");
    EXPECT_TRUE(isErased(tilde));
    EXPECT_TRUE(isErased(paper));
    EXPECT_FALSE(isErased(a));
    EXPECT_FALSE(isErased(ba));
    EXPECT_FALSE(isErased(lockedPick));
    EXPECT_FALSE(isErased(lockedOther));
}

TEST_F(LayerSwitchTest, OpenAllLayerSwitchesOnAndLeavesFrozenLayersFrozen)
{
    // With this product number the command does the work itself. With 14, as in the next test, it
    // passes the work on.
    g_nProductId = 16;
    addLine(L"A");
    addLine(L"B");
    setOff(L"A");
    setOff(L"B");
    withLayer(L"B",
              [](AcDbLayerTableRecord* r)
              {
                  r->setIsFrozen(true);
                  return 0;
              });
    run(L"OpenAllLayer");
    EXPECT_TRUE(isOn(L"A"));
    EXPECT_TRUE(isOn(L"B"));
    // Off and frozen are separate states of a layer, so B can be on again and still be frozen.
    EXPECT_TRUE(withLayer(L"B", [](AcDbLayerTableRecord* r) { return r->isFrozen(); }));
}

TEST_F(LayerSwitchTest, OpenAllLayerInTheWaterProductOnlyHandsOver)
{
    g_nProductId = 14;
    addLine(L"A");
    setOff(L"A");
    run(L"OpenAllLayer");
    // The layer stays off because the command that was sent has not run yet.
    EXPECT_FALSE(isOn(L"A"));
    auto sent = records(L"sendstring");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(L"SetAllPipeLayOpen "), std::wstring::npos);
}
} // namespace
