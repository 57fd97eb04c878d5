// Named layer states, hard references to layers and line types, and the
// graphics flush of the transaction manager.

#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/entities.h"
#include "platform/host/curves.h"
#include "platform/host/layerstate.h"
#include "platform/host/symtab.h"
#include "platform/host/transaction.h"
#include "session_fixture.h"

namespace
{
// Gives the tests short helpers that open an object, work on it and close it again. No helper
// leaves anything open, so calls can follow one another on the same layer without an open
// conflict.
class LayerStateTest : public SessionTest
{
protected:
    AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }
    // The table owns the record once it is added, so the record is closed and not deleted.
    // Failures are reported with EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    AcDbObjectId addLayer(const wchar_t* name)
    {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(db()->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbLayerTableRecord;
        rec->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, rec), Acad::eOk);
        rec->close();
        table->close();
        return id;
    }
    // fn works on the record while it is open for write and must not close it. A failed open
    // returns from this helper only, and the calling test goes on.
    template <class Fn> void edit(AcDbObjectId id, Fn fn)
    {
        AcDbLayerTableRecord* rec = nullptr;
        ASSERT_EQ(acdbOpenObject(rec, id, AcDb::kForWrite), Acad::eOk);
        fn(rec);
        rec->close();
    }
    // The result is taken by value before the record closes. fn should therefore return plain data
    // and no pointer into the record.
    template <class Fn> auto read(AcDbObjectId id, Fn fn)
    {
        AcDbLayerTableRecord* rec = nullptr;
        EXPECT_EQ(acdbOpenObject(rec, id, AcDb::kForRead), Acad::eOk);
        auto v = fn(rec);
        rec->close();
        return v;
    }
    // space can be model space or any other block record. The line is still open after the append,
    // so its layer can be set before both objects are closed.
    AcDbObjectId addLineIn(AcDbObjectId space, AcDbObjectId layer)
    {
        AcDbBlockTableRecord* owner = nullptr;
        EXPECT_EQ(acdbOpenObject(owner, space, AcDb::kForWrite), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        AcDbObjectId id;
        EXPECT_EQ(owner->appendAcDbEntity(id, line), Acad::eOk);
        line->setLayer(layer);
        line->close();
        owner->close();
        return id;
    }
};

TEST_F(LayerStateTest, SaveRestoreAndDeleteByNameWithoutRegardToCase)
{
    AcDbLayerStateManager* m = acdbLayerStateManager(db());
    ASSERT_NE(m, nullptr);
    // Without a database there is no manager, and the call answers null.
    EXPECT_EQ(acdbLayerStateManager(nullptr), nullptr);
    AcDbObjectId a = addLayer(L"A");
    edit(a,
         [](AcDbLayerTableRecord* r)
         {
             r->setIsLocked(true);
             r->setIsOff(true);
             r->setColorIndex(3);
         });
    EXPECT_FALSE(m->hasLayerState(L"S"));
    // 1023 sets the ten lowest bits of the mask. The checks below show that lock, on/off and
    // colour are among what it covers.
    ASSERT_EQ(m->saveLayerState(L"S", 1023), Acad::eOk);
    EXPECT_TRUE(m->hasLayerState(L"s"));
    // Each of the three properties is moved away from its saved value, so the checks after the
    // restore can pass only if it wrote them back, for example colour 5 to 3.
    edit(a,
         [](AcDbLayerTableRecord* r)
         {
             r->setIsLocked(false);
             r->setIsOff(false);
             r->setColorIndex(5);
         });
    ASSERT_EQ(m->restoreLayerState(L"S"), Acad::eOk);
    EXPECT_TRUE(read(a, [](AcDbLayerTableRecord* r) { return r->isLocked(); }));
    EXPECT_TRUE(read(a, [](AcDbLayerTableRecord* r) { return r->isOff(); }));
    EXPECT_EQ(read(a, [](AcDbLayerTableRecord* r) { return r->colorIndex(); }), 3);
    // Saving again replaces the state.
    edit(a, [](AcDbLayerTableRecord* r) { r->setIsLocked(false); });
    // The layer is unlocked at this save but was locked at the first one. The restore below has to
    // leave it unlocked, which the first state would not do.
    ASSERT_EQ(m->saveLayerState(L"S", 1023), Acad::eOk);
    edit(a, [](AcDbLayerTableRecord* r) { r->setIsLocked(true); });
    m->restoreLayerState(L"S");
    EXPECT_FALSE(read(a, [](AcDbLayerTableRecord* r) { return r->isLocked(); }));

    EXPECT_EQ(m->deleteLayerState(L"s"), Acad::eOk);
    EXPECT_FALSE(m->hasLayerState(L"S"));
    EXPECT_EQ(m->restoreLayerState(L"S"), Acad::eKeyNotFound);
    EXPECT_EQ(m->deleteLayerState(L"S"), Acad::eKeyNotFound);
    // The log keeps the names as the caller spelled them, hence the small s of the delete. The
    // restore and the delete that found no state leave no entry.
    EXPECT_EQ(records(L"layerstate"),
              (std::vector<std::wstring>{L"save S", L"restore S", L"save S", L"restore S", L"delete s"}));
}

TEST_F(LayerStateTest, TheMaskChoosesWhatIsPutBack)
{
    AcDbLayerStateManager* m = acdbLayerStateManager(db());
    AcDbObjectId a = addLayer(L"A");
    edit(a, [](AcDbLayerTableRecord* r) { r->setIsLocked(true); });
    // The layer is on and locked at this point, but the mask covers only the on/off property.
    ASSERT_EQ(m->saveLayerState(L"ONLYON", AcDbLayerStateManager::kOn), Acad::eOk);
    edit(a,
         [](AcDbLayerTableRecord* r)
         {
             r->setIsLocked(false);
             r->setIsOff(true);
         });
    m->restoreLayerState(L"ONLYON");
    EXPECT_FALSE(read(a, [](AcDbLayerTableRecord* r) { return r->isOff(); }));
    // The layer was locked when the state was saved and unlocked afterwards. It stays unlocked
    // because the lock was not in the mask.
    EXPECT_FALSE(read(a, [](AcDbLayerTableRecord* r) { return r->isLocked(); }));
}

TEST_F(LayerStateTest, HardReferencesCountEntitiesInEveryBlockAndTheCurrentLayer)
{
    AcDbObjectId a = addLayer(L"A");
    AcDbObjectId unused = addLayer(L"U");
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db()->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* blk = new AcDbBlockTableRecord;
    blk->setName(L"B");
    AcDbObjectId block;
    ASSERT_EQ(table->add(block, blk), Acad::eOk);
    blk->close();
    table->close();
    addLineIn(db()->modelSpaceId(), a);
    // Kept so that this one line can be erased later while the line in model space stays.
    AcDbObjectId inBlock = addLineIn(block, a);
    AcDbObjectIdArray ids;
    ids.append(a);
    ids.append(unused);
    // Starting from 9 shows that both entries are written, including the zero for the unused
    // layer.
    uint32_t counts[2] = {9, 9};
    ASSERT_EQ(db()->countHardReferences(ids, counts), Acad::eOk);
    // One line in model space and one in block B.
    EXPECT_EQ(counts[0], 2u);
    EXPECT_EQ(counts[1], 0u);

    AcDbEntity* ent = nullptr;
    ASSERT_EQ(acdbOpenObject(ent, inBlock, AcDb::kForWrite), Acad::eOk);
    ent->erase();
    ent->close();
    // No entity lies on this layer, so being the current layer is the only thing that can raise
    // its count from 0 to 1.
    db()->setClayer(unused);
    ASSERT_EQ(db()->countHardReferences(ids, counts), Acad::eOk);
    // The erased line in the block no longer counts, which leaves the one in model space.
    EXPECT_EQ(counts[0], 1u);
    EXPECT_EQ(counts[1], 1u);
    EXPECT_EQ(db()->countHardReferences(ids, nullptr), Acad::eInvalidInput);
}

TEST_F(LayerStateTest, GraphicsFlushIsRecorded)
{
    actrTransactionManager->queueForGraphicsFlush();
    actrTransactionManager->flushGraphics();
    // The order matters too: the queue entry has to come before the flush.
    EXPECT_EQ(records(L"graphics"), (std::vector<std::wstring>{L"queue", L"flush"}));
}
} // namespace
