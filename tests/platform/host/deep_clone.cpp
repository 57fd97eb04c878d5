// Deep-cloning entities into a block: copies appended, pairs recorded,
// refusals copy nothing.
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/idmapping.h"
#include "platform/host/symtab.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/toolkit/EntityBuilders.h"

namespace
{
// Clones model-space entities into a freshly made block through deepCloneObjects, then checks the
// copies in the block against the pairs in the id mapping. A test appends its sources, makes a
// destination with newBlock, runs the clone and reads the result back with content. Both helpers
// close what they open before returning, so nothing they hold stands in the way of the clone call.
// The refusal test uses one block and one mapping for all its calls, so its counts add up from
// call to call.
class DeepCloneTest : public SessionTest
{
protected:
    static AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }
    static AcDbObjectId append(AcDbObjectId block, AcDbEntity* ent) { return AppendToSpace(ent, block); }
    static AcDbObjectId newBlock()
    {
        AcDbBlockTable* t = nullptr;
        EXPECT_EQ(db()->getBlockTable(t, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbBlockTableRecord();
        // *U asks for an anonymous block, so the helper needs no unique name of its own.
        rec->setName(L"*U");
        AcDbObjectId id;
        EXPECT_EQ(t->add(id, rec), Acad::eOk);
        // After add the database owns the record, so it is closed here and not deleted.
        rec->close();
        t->close();
        return id;
    }
    static std::vector<AcDbObjectId> content(AcDbObjectId block)
    {
        AcDbBlockTableRecord* b = nullptr;
        EXPECT_EQ(acdbOpenObject(b, block, AcDb::kForRead), Acad::eOk);
        std::vector<AcDbObjectId> out = b->zhostEntityIds();
        b->close();
        return out;
    }
};

TEST_F(DeepCloneTest, CopiesIntoTheOwnerAndRecordsThePairs)
{
    AcDbObjectId a = append(db()->modelSpaceId(), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0)));
    AcDbObjectId c =
        append(db()->modelSpaceId(), new AcDbCircle(AcGePoint3d(1, 2, 0), AcGeVector3d(0, 0, 1), 3));
    AcDbObjectId block = newBlock();
    AcDbObjectIdArray ids;
    ids.append(a);
    ids.append(c);
    AcDbIdMapping map;
    ASSERT_EQ(db()->deepCloneObjects(ids, block, map), Acad::eOk);
    ASSERT_EQ(static_cast<int>(map.zhostPairs().size()), 2);
    std::vector<AcDbObjectId> inside = content(block);
    ASSERT_EQ(inside.size(), 2u);
    // Only the key matters going in; compute fills in the value and the cloned flag from the map.
    AcDbIdPair p(a, AcDbObjectId(), false);
    ASSERT_TRUE(map.compute(p));
    EXPECT_EQ(p.value(), inside[0]);
    EXPECT_TRUE(p.isCloned());
    AcDbLine* l = nullptr;
    ASSERT_EQ(acdbOpenObject(l, inside[0], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(l->endPoint(), AcGePoint3d(5, 0, 0));
    EXPECT_EQ(l->ownerId(), block);
    l->close();
    EXPECT_FALSE(a.isErased()) << "the sources stay";
    // The block was the destination and not a source, so the mapping has no pair for it.
    AcDbIdPair none(block, AcDbObjectId(), false);
    EXPECT_FALSE(map.compute(none));
}

TEST_F(DeepCloneTest, RefusalsCopyNothing)
{
    AcDbObjectId a = append(db()->modelSpaceId(), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0)));
    AcDbObjectId block = newBlock();
    AcDbIdMapping map;
    AcDbObjectIdArray ids;
    ids.append(a);
    EXPECT_EQ(db()->deepCloneObjects(ids, a, map), Acad::eInvalidInput) << "an owner that is no block";
    // The list is now the line, then the block. The line alone could be cloned, so the empty block
    // checked below shows that one bad id stops the whole call.
    ids.append(block);
    EXPECT_EQ(db()->deepCloneObjects(ids, block, map), Acad::eWrongObjectType) << "a block is no entity";
    EXPECT_TRUE(content(block).empty());
    EXPECT_EQ(static_cast<int>(map.zhostPairs().size()), 0);

    // A fault planted for the second call: the first copies, the second
    // fails whole, the third copies again.
    zhost::setDeepCloneFault([](int call) { return call == 2 ? Acad::eOutOfMemory : Acad::eOk; });
    // Cuts the list back to the line, dropping the block id that would be refused.
    ids.setLogicalLength(1);
    // The two refused calls above are not in the fault's count: this one is call 1.
    EXPECT_EQ(db()->deepCloneObjects(ids, block, map), Acad::eOk);
    EXPECT_EQ(db()->deepCloneObjects(ids, block, map), Acad::eOutOfMemory);
    EXPECT_EQ(content(block).size(), 1u);
    EXPECT_EQ(db()->deepCloneObjects(ids, block, map), Acad::eOk);
    EXPECT_EQ(content(block).size(), 2u);
    // The fault is set through a free function and not through the fixture, so it is taken out
    // here before another test clones.
    zhost::setDeepCloneFault(nullptr);
}
} // namespace
