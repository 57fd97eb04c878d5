// The block insertion object: the reference it builds, its attribute
// references, its extents and connection points, who closes or deletes the
// reference, and the attribute position by tag.

#include "tests/toolkit/BlockTestFixture.h"
#include "toolkit/CBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace
{
// A copy would leave two objects that each close or delete the same reference when they go out of
// scope, so the type must refuse to compile one.
static_assert(!std::is_copy_constructible_v<CBlock> && !std::is_copy_assignable_v<CBlock>);
// Moving hands the reference over, and it must not throw, so a transfer cannot stop halfway with
// the owner in doubt.
static_assert(std::is_nothrow_move_constructible_v<CBlock> && std::is_nothrow_move_assignable_v<CBlock>);

// Plain copies of what an attribute held, so the tests can compare them after the attribute and
// its reference have been closed.
struct AttrSeen
{
    std::wstring tag, text;
    AcGePoint3d position;
    double height, rotation;
    bool invisible;
};

class CBlockTest : public BlockTest
{
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        // Extents (0,0) to (10,5); two attribute definitions.
        auto* no = new AcDbAttributeDefinition(AcGePoint3d(1, 2, 0), L"A1", L"NO", L"编号");
        no->setHeight(2.5);
        // The centred mode makes the alignment point (4,4) differ from the position (3,1), so a
        // test can tell which of the two a function returns.
        auto* kind = new AcDbAttributeDefinition(AcGePoint3d(3, 1, 0), L"K", L"KIND", L"类型");
        kind->setHeight(1.0);
        kind->setInvisible(true);
        kind->setHorizontalMode(AcDb::kTextCenter);
        kind->setAlignmentPoint(AcGePoint3d(4, 4, 0));
        defineBlock(L"TAG", {line(0, 0, 10, 5), no, kind});
    }

    // Tests compare this count before and after a step, so they do not depend on what the drawing
    // holds at the start.
    int modelCount() { return static_cast<int>(EntitiesOf(db()->modelSpaceId()).size()); }

    AcDbObjectId lastEntity()
    {
        TEntitySet e;
        EXPECT_TRUE(e.GetLast());
        return e.GetId();
    }

    // Lists the attributes of a reference in the iterator's order. The checks are EXPECT because
    // ASSERT needs a function that returns nothing; a reference that cannot be opened records a
    // failure and gives an empty list. The reference must be free to open for reading when this is
    // called.
    std::vector<AttrSeen> attributes(AcDbObjectId refId)
    {
        std::vector<AttrSeen> out;
        AcDbBlockReference* ref = nullptr;
        EXPECT_EQ(acdbOpenObject(ref, refId, AcDb::kForRead), Acad::eOk);
        if (!ref)
            return out;
        AcDbObjectIterator* it = ref->attributeIterator();
        for (it->start(); !it->done(); it->step())
        {
            AcDbAttribute* a = nullptr;
            EXPECT_EQ(acdbOpenObject(a, it->objectId(), AcDb::kForRead), Acad::eOk);
            out.push_back(
                {a->tag(), a->textString(), a->position(), a->height(), a->rotation(), a->isInvisible()});
            a->close();
        }
        // The iterator belongs to the caller, so it is deleted here, before the reference it walks
        // is closed.
        delete it;
        ref->close();
        return out;
    }
};

// With the argument 1, Insert appends the reference, fills in its attributes and closes it. The
// object then keeps the id but no longer the insertion point.
TEST_F(CBlockTest, InsertWithCloseMakesOneAttributePerDefinitionAndClosesTheReference)
{
    const double rot = 0.5;
    int before = modelCount();
    {
        CBlock blk(L"TAG", TADSGePoint3d(100, 50, 0), 2.0, rot, L"EQUIP");
        blk.Insert(1);
        EXPECT_EQ(blk.GetInsPt(), TADSGePoint3d()); // forgotten
        EXPECT_EQ(modelCount(), before + 1);
        AcDbObjectId id = lastEntity();
        EXPECT_EQ(blk.GetBlkId(), id);
        // The id is free while blk is still in scope, so it was Insert that closed the reference
        // and not the destructor.
        EXPECT_TRUE(isFree(id));

        std::vector<AttrSeen> seen = attributes(id);
        ASSERT_EQ(seen.size(), 2u);
        // (1,2) scaled by 2 and turned by 0.5 rad about the insertion point.
        AcGePoint3d want(100 + 2 * (std::cos(rot) * 1 - std::sin(rot) * 2),
                         50 + 2 * (std::sin(rot) * 1 + std::cos(rot) * 2), 0);
        EXPECT_EQ(seen[0].tag, L"NO");
        EXPECT_EQ(seen[0].text, L"A1");
        // With cos 0.5 = 0.878 and sin 0.5 = 0.479 the expected point is about (99.837, 54.469).
        EXPECT_TRUE(seen[0].position.isEqualTo(want, AcGeTol(1e-9, 1e-9)));
        // Heights take the scale as well: 2.5 * 2 = 5 here and 1.0 * 2 = 2 for the second
        // attribute.
        EXPECT_DOUBLE_EQ(seen[0].height, 5.0);
        EXPECT_DOUBLE_EQ(seen[0].rotation, rot);
        EXPECT_FALSE(seen[0].invisible);
        EXPECT_EQ(seen[1].tag, L"KIND");
        EXPECT_DOUBLE_EQ(seen[1].height, 2.0);
        EXPECT_TRUE(seen[1].invisible);

        AcDbBlockReference* ref = nullptr;
        ASSERT_EQ(acdbOpenObject(ref, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(ref->layer(), L"EQUIP");
        EXPECT_DOUBLE_EQ(ref->rotation(), rot);
        EXPECT_DOUBLE_EQ(ref->scaleFactors().sz, 2.0);
        ref->close();
    }
}

// This overload takes the place from its argument, not from the constructor, and does not close
// the reference. The inner scope ends before the attributes are read, because the destructor is
// what closes it.
TEST_F(CBlockTest, InsertAtAPointLeavesTheReferenceOpenWithoutAttributes)
{
    AcDbObjectId id;
    {
        CBlock blk(L"TAG", TADSGePoint3d(0, 0, 0), 1.0, 0.0, L"0");
        blk.Insert(TADSGePoint3d(30, 40, 0));
        id = lastEntity();
        EXPECT_FALSE(isFree(id)); // still the caller's to change
        EXPECT_EQ(blk.GetInsPt(), TADSGePoint3d(30, 40, 0));
        // At scale 1 the block's extents (0,0) to (10,5) move to (30,40) to (40,45), so the
        // greatest x and the least y are both 40.
        EXPECT_NEAR(blk.m_ptMax.x, 40, 1e-9);
        EXPECT_NEAR(blk.m_ptMin.y, 40, 1e-9);
    }
    EXPECT_TRUE(isFree(id));
    EXPECT_TRUE(attributes(id).empty());
}

TEST_F(CBlockTest, AReferenceNeverInsertedIsDeletedNotClosed)
{
    // The fixture fails the test on a close of an object outside the drawing.
    int before = modelCount();
    {
        CBlock blk(L"TAG", TADSGePoint3d(5, 5, 0), 1.0, 0.0, L"0");
        EXPECT_EQ(blk.GetInsPt(), TADSGePoint3d(5, 5, 0));
        CBlock moved(std::move(blk));
        // Reading the moved-from object is intended: it must be left empty, with the default
        // point, so that its destructor has nothing to delete.
        EXPECT_EQ(blk.GetInsPt(), TADSGePoint3d());
        CBlock other(L"TAG", TADSGePoint3d(1, 1, 0), 1.0, 0.0, L"0");
        // The target already holds a reference of its own that was never inserted. The assignment
        // has to dispose of that one before it takes over the one at (5,5).
        other = std::move(moved);
        EXPECT_EQ(other.GetInsPt(), TADSGePoint3d(5, 5, 0));
    }
    EXPECT_EQ(modelCount(), before);
    EXPECT_TRUE(zhost::violations().empty());
}

TEST_F(CBlockTest, SizeIsMeasuredOnceAndTheCornersFollowTheReference)
{
    CBlock blk(L"TAG", TADSGePoint3d(0, 0, 0), 2.0, 0.0, L"0");
    // The block is 10 by 5 and the scale is 2, so the size is 20 by 10 before anything is
    // inserted.
    EXPECT_NEAR(blk.m_dWidth, 20, 1e-9);
    EXPECT_NEAR(blk.m_dHeight, 10, 1e-9);
    // With 0 the reference stays open, so it can still be transformed below.
    blk.Insert(0);
    AcDbObjectId id = lastEntity();
    EXPECT_FALSE(isFree(id));
    // Halving about the origin brings the far corner from x = 20 to 10, while the width keeps the
    // 20 measured at construction.
    blk.TransformBy(AcGeMatrix3d::scaling(0.5, AcGePoint3d(0, 0, 0)));
    EXPECT_NEAR(blk.m_ptMax.x, 10, 1e-9);
    EXPECT_NEAR(blk.m_dWidth, 20, 1e-9);
    // The scale is set on the reference without the stored corner being measured again, so it is
    // still 10 afterwards.
    blk.SetScaleFactors(AcGeScale3d(3, 3, 3));
    EXPECT_NEAR(blk.m_ptMax.x, 10, 1e-9);
}

// Without a block definition there is no reference to hold, so each call here must return without
// effect. The insertion point reads as the default one and not as the (5,5) that was passed in.
TEST_F(CBlockTest, AMissingBlockGivesAnObjectThatDoesNothing)
{
    int before = modelCount();
    CBlock blk(L"NOSUCH", TADSGePoint3d(5, 5, 0), 1.0, 0.0, L"0");
    blk.Insert(1);
    blk.Insert(TADSGePoint3d(1, 1, 0));
    blk.TransformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0)));
    TADSGePointList pts;
    blk.GetLinkPt(pts);
    EXPECT_EQ(pts.Length(), 0);
    EXPECT_EQ(blk.GetInsPt(), TADSGePoint3d());
    EXPECT_EQ(modelCount(), before);
}

TEST_F(CBlockTest, LinkPointsAreTheNestedLinkReferencesInDrawingCoordinates)
{
    // The two link blocks must exist before PUMP, whose nested references are built from their
    // ids.
    defineBlock(L"_LINKPT1", {line(0, 0, 0.1, 0)});
    defineBlock(L"_LINKPT2", {line(0, 0, 0.1, 0)});
    AcDbObjectId lp1, lp2;
    {
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db()->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        table->getAt(L"_LINKPT1", lp1);
        table->getAt(L"_LINKPT2", lp2);
        // The table is closed before the next defineBlock, which has to add a record to it.
        table->close();
    }
    defineBlock(L"PUMP", {line(0, 0, 4, 2), new AcDbBlockReference(AcGePoint3d(0, 1, 0), lp1),
                          new AcDbBlockReference(AcGePoint3d(2, 2, 0), lp2),
                          new AcDbBlockReference(AcGePoint3d(4, 1, 0), lp1)});
    CBlock blk(L"PUMP", TADSGePoint3d(10, 0, 0), 2.0, 0.0, L"0");
    TADSGePointList pts;
    // A point put in beforehand shows that GetLinkPt appends to the list and does not empty it.
    pts.Append(TADSGePoint3d(-1, -1, 0));
    blk.GetLinkPt(pts);
    ASSERT_EQ(pts.Length(), 3);
    EXPECT_EQ(pts[0], TADSGePoint3d(-1, -1, 0));
    // Each place is scaled by 2 and moved by 10 in x: (0,1) becomes (10,2) and (4,1) becomes
    // (18,2). The nested _LINKPT2 would come out at (14,4) and is not reported. The reference need
    // not be inserted for this.
    EXPECT_EQ(pts[1], TADSGePoint3d(10, 2, 0));
    EXPECT_EQ(pts[2], TADSGePoint3d(18, 2, 0));
}

TEST_F(CBlockTest, AttributePositionIsTheDefinitionsAlignmentPointByExactTag)
{
    AcDbObjectId ref = insertRef(L"TAG", AcGePoint3d(100, 100, 0), 3.0);
    AcGePoint3d pos(-1, -1, -1);
    GetAttPos(TEntitySet(ref), L"KIND", pos);
    // The reference stands at (100,100) with scale 3, so a transformed point would be (112,112).
    // The answer stays in the block's own coordinates.
    EXPECT_TRUE(pos.isEqualTo(AcGePoint3d(4, 4, 0))); // not transformed
    // A tag in another case, a tag the block lacks and an empty tag must each leave the caller's
    // point as it was.
    for (const wchar_t* tag : {L"kind", L"COLOR", L""})
    {
        AcGePoint3d untouched(-1, -1, -1);
        GetAttPos(TEntitySet(ref), tag, untouched);
        EXPECT_TRUE(untouched.isEqualTo(AcGePoint3d(-1, -1, -1)));
    }
    AcGePoint3d fromLine(-1, -1, -1);
    // An entity that is not a block reference leaves the point alone too.
    GetAttPos(TEntitySet(addLine(0, 0, 1, 1)), L"KIND", fromLine);
    EXPECT_TRUE(fromLine.isEqualTo(AcGePoint3d(-1, -1, -1)));
}
} // namespace
