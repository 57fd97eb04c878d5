// Numbering a network tree: numbers written and drawn beside their nodes,
// the choice of the next node, and pipe sections named by their ends.
#include "piping/PipeNumbering.h"

#include "frame/Globals.h"
#include "piping/PipeNetworkCalc.h"
#include "platform/kernel/zorexport.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/piping/WaterLibraryFixture.h"

#include <vector>

namespace
{
// Checks how the nodes of a network tree get their numbers and how pipes are named from them.
// DoSerialNumber2 climbs from a node towards the root, numbers what it can and returns the next
// free number for the following call. DoDimPipeSerialNumber then builds pipe labels from the
// numbers at both ends, so it has to run after the numbering. GetNextDimNode2 picks the node to
// number next from the lengths and the numbers already given. The trees are made by hand with
// AddChild, and only the tests that draw use the fixture.
class PipeNumberingTest : public WaterLibTest
{
protected:
    void SetUp() override
    {
        WaterLibTest::SetUp();
        // These are the codes of the symbols placed below as $KuvSys$00000125 and
        // $KuvSys$00000800.
        writeKuvSys({{L"喷头", L"00000125"}, {L"检查井", L"00000800"}});
    }
    // The last entity drawn: its insertion point.
    static TADSGePoint3d lastTextPoint()
    {
        TEntitySet last;
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. The
        // caller must add nothing to the drawing between the number and this call, or the newest
        // entity is another one.
        EXPECT_TRUE(last.GetLast());
        TADSGePoint3d pt;
        EXPECT_TRUE(last.GetData(10, pt));
        return pt;
    }
};

// The length is given directly, so the choice of the next node can be tested without running a
// length routine first.
SSearchPipeList* AddChild(SSearchPipeList* parent, int type, const wchar_t* number = L"", double length = 0.0)
{
    auto* c = new SSearchPipeList;
    c->m_nType = type;
    c->m_sNumber = number;
    c->m_dLength = length;
    c->m_pParent = parent;
    parent->m_pChildren->Append(c);
    return c;
}
} // namespace

TEST_F(PipeNumberingTest, NumbersStandUpAndRightOfTheirNodeByTheScale)
{
    ASSERT_DOUBLE_EQ(DocGetPScale(), 100.0);
    // The offsets below are stated for this radius and the scale of 100. With the nodes at (10,
    // 20), the text is expected at (110, 120) for the fitting and (410, 420) for the well.
    g_nWellRadius = 8.0;
    const AcDbObjectId fitting = addNode<TDbPipeFitting>(nullptr, {10, 20, 0});
    const AcDbObjectId well =
        addNode<TDbWell>(L"$KuvSys$00000800", {10, 20, 0}, [](TDbWell* w) { w->SetNumber(L"W1"); });
    const struct
    {
        const char* what;
        AcDbObjectId id;
        double offset;
    } cases[] = {{"fitting", fitting, 100.0}, {"numbered well", well, 400.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(DoDimSerialNumber(c.id, 7), 1);
        // The quarter turn is taken in single precision, which leans the
        // upward step a few millionths of its length to the left.
        const TADSGePoint3d pt = lastTextPoint();
        EXPECT_NEAR(pt.x, 10 + c.offset, 1e-4);
        EXPECT_NEAR(pt.y, 20 + c.offset, 1e-4);
    }
    EXPECT_EQ(DoDimSerialNumber(addLine(0, 0, 1, 1), 7), 0);
    EXPECT_EQ(DoDimSerialNumber(AcDbObjectId(), 7), 0);
}

TEST_F(PipeNumberingTest, ChainIsNumberedFromTheSprinklerAndItsPipesNamed)
{
    const AcDbObjectId pool = AppendToModel(new TDbPool);
    const AcDbObjectId tee = addNode<TDbPipeFitting>(nullptr, {0, 0, 0});
    const AcDbObjectId spr = addEquip(L"$KuvSys$00000125");
    SSearchPipeList root;
    root.m_id = pool;
    root.m_nType = 4;
    SSearchPipeList* p1 = AddChild(&root, 0);
    SSearchPipeList* t = AddChild(p1, 1);
    t->m_id = tee;
    SSearchPipeList* p2 = AddChild(t, 0);
    SSearchPipeList* s = AddChild(p2, 2);
    s->m_id = spr;
    // The sprinkler takes 1 and the tee 2; the pipes between them and the pool take none, so 3 is
    // the next free number.
    EXPECT_EQ(DoSerialNumber2(s, 1), 3);
    EXPECT_EQ(s->m_sNumber, CString(L"1"));
    EXPECT_EQ(t->m_sNumber, CString(L"2"));
    EXPECT_TRUE(root.m_sNumber.IsEmpty());
    // Started at a numbered node nothing changes.
    EXPECT_EQ(DoSerialNumber2(t, 3), 3);
    DoDimPipeSerialNumber(&root);
    // The number at the end away from the root comes first. The pool has no number, so the label
    // of p1 has 末端 in its place.
    EXPECT_EQ(p2->m_sNumber, CString(L"1-2"));
    EXPECT_EQ(p1->m_sNumber, CString(L"2-末端"));
    EXPECT_TRUE(root.m_sNumber.IsEmpty());
}

TEST_F(PipeNumberingTest, ANumberThatCannotBeDrawnStaysAndIsNotUsedUp)
{
    SSearchPipeList root;
    root.m_nType = 1;
    root.m_id = addNode<TDbPipeFitting>(nullptr, {0, 0, 0});
    SSearchPipeList* odd = AddChild(&root, -1);
    odd->m_id = addLine(0, 0, 1, 1);
    // The node gets its number before the drawing of it fails. The climb then ends, which leaves
    // the root without a number, and 4 is returned as still free.
    EXPECT_EQ(DoSerialNumber2(odd, 4), 4);
    EXPECT_EQ(odd->m_sNumber, CString(L"4"));
    EXPECT_TRUE(root.m_sNumber.IsEmpty());
    // A well is passed over: numbering goes on at its parent.
    SSearchPipeList* well = AddChild(&root, 3);
    // The well takes nothing, the root takes 9 and 10 is the next free number.
    EXPECT_EQ(DoSerialNumber2(well, 9), 10);
    EXPECT_TRUE(well->m_sNumber.IsEmpty());
    EXPECT_EQ(root.m_sNumber, CString(L"9"));
}

TEST(PipeNumbering, AncestorNumbers)
{
    SSearchPipeList root;
    root.m_nType = 1;
    root.m_sNumber = L"3";
    SSearchPipeList* a = AddChild(&root, 2, L"5");
    SSearchPipeList* pipe = AddChild(a, 0, L"5-3");
    SSearchPipeList* b = AddChild(pipe, 1, L"6");
    // Of the nodes here only b is marked. GetFirstAncestorSerial looks for a marked node and falls
    // back on the root, while GetAncestorSerial does not ask for the mark.
    b->m_dMarker = 255.0;
    SSearchPipeList* leaf = AddChild(b, 2);
    SSearchPipeList* well = AddChild(a, 3, L"8");
    // Both searches begin at the node itself. The leaf has no number and finds 6 at b; the well
    // passes over its own 8 and finds 5 at a, then 3 at the root as the fallback for the first
    // number.
    const struct
    {
        const char* what;
        SSearchPipeList* node;
        int nearest, first;
    } cases[] = {
        {"root", &root, 3, 3},
        {"unmarked numbered: the root as fallback", a, 5, 3},
        {"pipe label is no number", pipe, 5, 3},
        {"marked", b, 6, 6},
        {"leaf under the marked", leaf, 6, 6},
        {"a well's text does not count", well, 5, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetAncestorSerial(c.node), c.nearest);
        EXPECT_EQ(GetFirstAncestorSerial(c.node), c.first);
    }
}

TEST(PipeNumbering, NextNodeIsTheFarthestUnderTheSameAnchor)
{
    SSearchPipeList root;
    root.m_nType = 1;
    root.m_sNumber = L"1";
    root.m_dMarker = 255.0;
    SSearchPipeList* pipe = AddChild(&root, 0, L"", 9.0);
    SSearchPipeList* near = AddChild(pipe, 2, L"", 3.0);
    SSearchPipeList* far = AddChild(pipe, 2, L"", 5.0);
    SSearchPipeList* tie = AddChild(pipe, 2, L"", 5.0);
    (void)near;
    (void)tie;
    // The pipe is the longest with 9.0 but cannot be chosen. Among the nodes under it far and tie
    // share 5.0, and the earlier one is taken.
    EXPECT_EQ(GetNextDimNode2(&root, nullptr), far);
    // With equal lengths the first in the walk wins.
    far->m_dLength = 3.0;
    tie->m_dLength = 3.0;
    EXPECT_EQ(GetNextDimNode2(&root, nullptr), near);
    // A lower number toward the root wins over length, marked or not.
    SSearchPipeList* other = AddChild(&root, 1, L"0");
    SSearchPipeList* low = AddChild(other, 3, L"", 1.0);
    // Length decides only between nodes with the same number above them. low is at 1.0 against 3.0
    // for the others, but the nearest number above it is 0 and theirs is 1.
    EXPECT_EQ(GetNextDimNode2(&root, nullptr), low);
    other->m_dMarker = 255.0;
    EXPECT_EQ(GetNextDimNode2(&root, nullptr), low);
    low->m_sNumber = L"2";
    // Pipes are never chosen; nothing to choose keeps what was passed in.
    SSearchPipeList lone;
    // lone has the default type 0, a pipe, and no children, so there is no candidate in it.
    EXPECT_EQ(GetNextDimNode2(&lone, nullptr), nullptr);
    EXPECT_EQ(GetNextDimNode2(&lone, near), near);
    EXPECT_EQ(GetNextDimNode2(nullptr, near), near);
}
