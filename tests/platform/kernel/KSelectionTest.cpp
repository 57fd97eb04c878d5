// Entities and selections of the kernel over the host's selection sets.
#include "KSessionFixture.h"
#include "platform/host/entities.h"
#include "platform/host/selection.h"
#include "platform/host/symtab.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"

// Checks how TPickEntSet and TEntitySet select, hold and edit entities of the drawing. Tests add
// entities through the session fixture, fill a set by mode, by scripted input or by hand, and
// compare its ids in order. Scripted input has to be queued before the call that consumes it. A
// set can also be handed to the host through GetName(), and the count of live host sets shows
// whether such sets were released.
class KSelectionTest : public KSessionTest
{
};

TEST_F(KSelectionTest, ModeSelectionsWithFilters)
{
    AcDbObjectId a = addLine(0, 0, 10, 0, L"WALL");
    AcDbObjectId b = addLine(0, 5, 10, 5, L"PIPE");
    AcDbObjectId c = addCircle(50, 50, 2, L"WALL");

    TPickEntSet set;
    // DXF group 0 is the entity type, so this filter passes the lines a and b and drops the circle
    // c.
    TRBList lines(RTDXF0, L"LINE");
    EXPECT_EQ(set.Get(L"X", lines), RTNORM);
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{a, b}));

    // A filter on group 8, the layer, with no type: the line and the circle on WALL both pass,
    // although the name is given in lower case.
    TRBList onWall(8, L"wall");
    EXPECT_EQ(set.Get(L"X", onWall), RTNORM);
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{a, c}));

    // The box reaches from y = -1 to 1, so it meets a at y = 0 but not b at y = 5. The result
    // replaces the former members and does not add to them.
    EXPECT_EQ(set.Get(L"C", TADSGePoint3d(-1, -1), TADSGePoint3d(11, 1)), RTNORM);
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{a}));

    TADSGePointList fence;
    // The fence runs up x = 5 from y = -1 to 6 and so crosses both lines.
    fence.Append(TADSGePoint3d(5, -1));
    fence.Append(TADSGePoint3d(5, 6));
    EXPECT_EQ(set.Get(L"F", fence, lines), RTNORM);
    EXPECT_EQ(set.Length(), 2);

    TRBList none(RTDXF0, L"ARC");
    // Finding nothing is RTERROR, not RTNORM with an empty set, and the two members of the fence
    // selection are gone.
    EXPECT_EQ(set.Get(L"X", none), RTERROR);
    EXPECT_EQ(set.Length(), 0);
    EXPECT_EQ(zhost::liveSetCount(), 0u); // host sets are not left behind
}

TEST_F(KSelectionTest, InteractiveSelectionWithPromptAndEsc)
{
    AcDbObjectId a = addLine(0, 0, 10, 0);
    AcDbObjectId c = addCircle(50, 50, 2);
    TPickEntSet set;
    TRBList lines(RTDXF0, L"LINE");
    // The scripted selection offers both entities, and the filter drops the circle.
    input().select({a, c}).enter();
    EXPECT_EQ(SelectEntities(L"\n选择导线:", set, lines), RTNORM);
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{a}));
    EXPECT_TRUE(transcriptHas(L"选择导线:"));

    // Esc also clears the member left from the selection before.
    input().esc();
    EXPECT_EQ(SelectEntities(L"\n选择导线:", set, nullptr), RTCAN);
    EXPECT_TRUE(set.IsEmpty());

    input().enter();
    EXPECT_NE(SelectEntities(L"\n选择导线:", set, nullptr), RTNORM);

    input().select({a}).enter();
    EXPECT_EQ(set.Get(L":$-I"), RTNORM); // the options without prompts
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{a}));

    // A prompt in place of a mode is an interactive selection.
    input().select({c}).enter();
    EXPECT_EQ(set.Get(L"\n请选择:"), RTNORM);
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{c}));
}

TEST_F(KSelectionTest, MembersAddRemoveAndSubtract)
{
    AcDbObjectId a = addLine(0, 0, 1, 0), b = addLine(0, 1, 1, 1), c = addLine(0, 2, 1, 2);
    TPickEntSet set;
    set += a;
    set += TEntitySet(b);
    EXPECT_FALSE(set.Add(a));
    // An empty entity is refused like a duplicate, so the length stays at 2.
    EXPECT_FALSE(set.Add(TEntitySet()));
    EXPECT_EQ(set.Length(), 2);
    EXPECT_TRUE(set.In(TEntitySet(b)));
    EXPECT_TRUE(TEntitySet(a).In(set));
    EXPECT_FALSE(set.In(c));
    EXPECT_EQ(set[1].GetId(), b);
    // Index 2 is one past the end and yields an empty entity.
    EXPECT_TRUE(!set[2]);

    TPickEntSet other;
    other += b;
    other += c;
    // b is in both sets already, so only c is added, at the end. The subtraction below then takes
    // out b as well as c.
    set += other;
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{a, b, c}));
    set -= other;
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{a}));
    EXPECT_TRUE(set.Remove(TEntitySet(a)));
    EXPECT_FALSE(set.Remove(a));

    // A host set of the members for host calls.
    other.Add(a);
    int32_t len = 0;
    // GetName() hands the host a set with the current members: b, c and the a just added.
    ASSERT_EQ(acedSSLength(other.GetName(), &len), RTNORM);
    EXPECT_EQ(len, 3);
    // Free drops the members and also the host set that GetName() gave out, as the live count
    // below shows.
    other.Free();
    EXPECT_EQ(other.Length(), 0);
    EXPECT_EQ(zhost::liveSetCount(), 0u);
}

TEST_F(KSelectionTest, MembershipFollowsEveryChangeOfTheSet)
{
    AcDbObjectId a = addLine(0, 0, 1, 0), b = addLine(0, 1, 1, 1), c = addLine(0, 2, 1, 2);
    TPickEntSet set;
    ASSERT_EQ(set.Get(L"X"), RTNORM);
    // Members that came from a selection have to be known to In and Add just like those added one
    // by one.
    EXPECT_TRUE(set.In(a) && set.In(b) && set.In(c));
    EXPECT_FALSE(set.Add(b)) << "a selected member is known as one";

    TPickEntSet copy = set;
    TPickEntSet middle;
    middle += b;
    set -= middle;
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{a, c}));
    EXPECT_FALSE(set.In(b));
    // c stood at index 2 and moves to 1 once b is gone, so positions must follow a removal.
    EXPECT_EQ(set.Index(TEntitySet(c)), 1);
    EXPECT_TRUE(set.Add(b)) << "a member taken out can come back";
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{a, c, b}));
    EXPECT_TRUE(copy.In(b)) << "a copy keeps its own members";

    // Here the operand is the set being changed, so the subtraction must cope with a list that
    // shrinks while it is read.
    set -= set;
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_FALSE(set.In(a));
    // SetFrom replaces the members a, b and c of the copy with the one member of middle.
    copy.SetFrom(middle.GetName());
    EXPECT_EQ(copy.Ids(), (std::vector<AcDbObjectId>{b}));
    EXPECT_FALSE(copy.In(a));
    copy.Free();
    EXPECT_FALSE(copy.In(b));
    EXPECT_TRUE(copy.Add(b));
}

TEST_F(KSelectionTest, HighlightEraseAndExtents)
{
    AcDbObjectId a = addLine(0, 0, 10, 0), b = addCircle(20, 5, 5);
    TPickEntSet set;
    set += a;
    set += b;
    // Mode 3 turns the highlight on and mode 4 turns it off.
    set.Redraw(3);
    EXPECT_TRUE(zhost::isHighlighted(a));
    EXPECT_TRUE(zhost::isHighlighted(b));
    set.Redraw(4);
    EXPECT_FALSE(zhost::isHighlighted(a));

    TADSGePoint3d lo, hi;
    // The line spans x 0 to 10 at y = 0. The circle at (20,5) with radius 5 spans x 15 to 25 and y
    // 0 to 10, so the union is (0,0) to (25,10).
    ASSERT_TRUE(set.GetExtend(lo, hi));
    EXPECT_EQ(lo, TADSGePoint3d(0, 0));
    EXPECT_EQ(hi, TADSGePoint3d(25, 10));

    EXPECT_EQ(set.Erase(), RTNORM);
    TPickEntSet left;
    EXPECT_EQ(left.Get(L"X"), RTERROR);
}

TEST_F(KSelectionTest, PickFirstIsReleasedByFree)
{
    AcDbObjectId a = addLine(0, 0, 10, 0);
    TPickEntSet first;
    first += a;
    acedSSSetFirst(first.GetName(), nullptr);
    TPickEntSet picked = DocGetPickFirst();
    EXPECT_EQ(picked.Ids(), (std::vector<AcDbObjectId>{a}));
    // Freeing the set that DocGetPickFirst returned also ends the host's own pickfirst selection,
    // so the next call finds nothing.
    picked.Free();
    EXPECT_TRUE(DocGetPickFirst().IsEmpty());
    TPickEntSet none = DocGetPickFirst();
    none.Free();
}

TEST_F(KSelectionTest, IncludeCollectsEntitiesMadeMeanwhile)
{
    addLine(0, 0, 1, 0);
    TPickEntSet set;
    // The line added before this call stays out of the set.
    set.IncludeBegin();
    AcDbObjectId b = addLine(0, 1, 1, 1), c = addCircle(5, 5, 1);
    set.IncludeEnd();
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{b, c}));
}

TEST_F(KSelectionTest, IncludeTakesReferencesWithoutTheirAttributes)
{
    // A reference with an attribute, made before and while collecting.
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db()->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* def = new AcDbBlockTableRecord;
    def->setName(L"TAGGED");
    AcDbObjectId defId;
    ASSERT_EQ(table->add(defId, def), Acad::eOk);
    def->close();
    table->close();
    auto reference = [&]
    {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* ref = new AcDbBlockReference(AcGePoint3d(0, 0, 0), defId);
        AcDbObjectId id;
        EXPECT_EQ(ms->appendAcDbEntity(id, ref), Acad::eOk);
        ms->close();
        auto* a = new AcDbAttribute;
        a->setTag(L"NO");
        a->setTextString(L"1");
        // ref is still open after being appended to model space, so the attribute can be attached
        // before ref is closed.
        EXPECT_EQ(ref->appendAttribute(a), Acad::eOk);
        a->close();
        ref->close();
        return id;
    };
    reference();
    TPickEntSet set;
    set.IncludeBegin();
    AcDbObjectId made = reference();
    set.IncludeEnd();
    // The second call made an attribute too, but only the reference's id is expected.
    EXPECT_EQ(set.Ids(), (std::vector<AcDbObjectId>{made}));
}

TEST_F(KSelectionTest, EntityClassDataAndLast)
{
    AcDbObjectId a = addLine(0, 0, 10, 0, L"WALL");
    AcDbObjectId c = addCircle(3, 4, 2);
    TEntitySet line(a);
    EXPECT_TRUE(line.Is(L"LINE"));
    // The pattern may be a comma-separated list, and case does not matter.
    EXPECT_TRUE(line.Is(L"arc,line"));
    EXPECT_FALSE(line.Is(L"CIRCLE"));
    EXPECT_TRUE(!TEntitySet());
    // Without an entity there is no type to match, so even the wildcard fails.
    EXPECT_FALSE(TEntitySet().Is(L"*"));

    CString layer;
    EXPECT_TRUE(line.GetData(8, layer));
    EXPECT_STREQ(layer, L"WALL");
    TADSGePoint3d end;
    // For a line, DXF group 11 is the end point. It has no group 40, which is why the radius read
    // below fails.
    EXPECT_TRUE(line.GetData(11, end));
    EXPECT_EQ(end, TADSGePoint3d(10, 0));
    double radius = 0;
    EXPECT_FALSE(line.GetData(40, radius));

    TEntitySet last;
    ASSERT_TRUE(last.GetLast());
    EXPECT_EQ(last.GetId(), c);
    ASSERT_TRUE(last.GetData(40, radius));
    EXPECT_DOUBLE_EQ(radius, 2.0);
    EXPECT_TRUE(last.SetData(40, 7.5));
    EXPECT_TRUE(last.SetData(8, L"PIPE"));
    EXPECT_FALSE(last.SetData(8, 5));     // a layer is no number
    EXPECT_FALSE(last.SetData(40, L"x")); // nor a radius a text
    TEntitySet copy = last;               // a copy holds its own data
    EXPECT_EQ(last.Modify(), RTNORM);
    TEntitySet reread(c);
    EXPECT_TRUE(reread.GetData(40, radius));
    EXPECT_DOUBLE_EQ(radius, 7.5);
    EXPECT_TRUE(reread.GetData(8, layer));
    EXPECT_STREQ(layer, L"PIPE");
    // The test never adds a layer PIPE itself, so it exists only because of the edit of the
    // circle.
    EXPECT_FALSE(TSymbolTableRecord(L"LAYER").GetId(L"PIPE").isNull());

    TRBList filter(RTDXF0, L"CIRCLE");
    EXPECT_TRUE(reread.MatchBase(filter));
    EXPECT_FALSE(line.MatchBase(filter));

    TEntitySet walk;
    // Starting from an empty entity, GetNext yields the first one in the drawing. It then steps to
    // the circle and returns false at the end.
    ASSERT_TRUE(walk.GetNext());
    EXPECT_EQ(walk.GetId(), a);
    ASSERT_TRUE(walk.GetNext());
    EXPECT_FALSE(walk.GetNext());
}

TEST_F(KSelectionTest, SingleEntityPickAsksAgainUntilTheFilterPasses)
{
    AcDbObjectId a = addLine(0, 0, 10, 0);
    AcDbObjectId c = addCircle(50, 50, 2);
    TRBList circles(RTDXF0, L"CIRCLE");
    TEntitySet ent;
    TADSGePoint3d at;
    // The first pick hits the line, which the filter refuses, so the prompt takes the second. The
    // point returned belongs to the accepted pick.
    input().pick(a, AcGePoint3d(5, 0, 0)).pick(c, AcGePoint3d(52, 50, 0));
    EXPECT_EQ(SelectEntity1(L"\n选择圆:", ent, circles, at), RTNORM);
    EXPECT_EQ(ent.GetId(), c);
    EXPECT_EQ(at, TADSGePoint3d(52, 50));

    input().esc();
    TEntitySet none;
    EXPECT_EQ(none.FilterSelect(L"\n选择一曲线(LINE/ARC/PLINE):", circles), RTCAN);
    EXPECT_TRUE(!none);
}
