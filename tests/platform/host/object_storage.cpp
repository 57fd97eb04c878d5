// How objects hold what they rarely carry: record references by pending name
// or by id, a block's list of entities, and the extended data, kept unknown
// groups and extension dictionary that most objects never have.
#include "ent_testutil.h"

#include "platform/host/dictionary.h"

#include <functional>

using namespace enttest;

// Adds a way to see a block's entity list directly, so the tests can check order and duplicates
// and not only the results of calls.
class ObjectStorage : public DrawingTest
{
protected:
    // Looks at the block without opening it, so there is nothing to close. An id that is no block
    // gives an empty list, the same as a block without entities.
    std::vector<AcDbObjectId> entityIds(AcDbObjectId block)
    {
        auto* btr = AcDbBlockTableRecord::cast(zhost::peekObject(block));
        return btr ? btr->zhostEntityIds() : std::vector<AcDbObjectId>();
    }
};

TEST_F(ObjectStorage, RecordReferencesKeepTheirTableWhetherPendingOrResolved)
{
    using zhost::SymbolRef;
    // Pairs each table with a maker for its own kind of record, so one loop body can run the same
    // steps on all of them.
    struct Case
    {
        SymbolRef::Table table;
        std::function<AcDbSymbolTableRecord*()> make;
    };
    const Case cases[] = {
        {SymbolRef::kLayer, [] { return new AcDbLayerTableRecord(); }},
        {SymbolRef::kLinetype, [] { return new AcDbLinetypeTableRecord(); }},
        {SymbolRef::kTextStyle, [] { return new AcDbTextStyleTableRecord(); }},
        {SymbolRef::kBlock, [] { return new AcDbBlockTableRecord(); }},
        {SymbolRef::kDimStyle, [] { return new AcDbDimStyleTableRecord(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.table));
        // A new reference knows its table before it has a name or an id, and the checks below
        // expect that table to survive each later change.
        SymbolRef ref(c.table);
        EXPECT_FALSE(ref.isSet());
        EXPECT_EQ(ref.table(), c.table);

        ref.setName(L"给水_PIPE");
        EXPECT_TRUE(ref.isSet());
        EXPECT_EQ(ref.table(), c.table);
        EXPECT_EQ(ref.pendingName(), L"给水_PIPE");
        // A failed lookup must leave the name in place, as the record may be added later, which is
        // what happens further down.
        EXPECT_TRUE(ref.id(db.get()).isNull()) << "no such record yet: the name stays pending";
        EXPECT_EQ(ref.name(), L"给水_PIPE");

        // Copies of a pending name are their own.
        SymbolRef copy(ref);
        SymbolRef assigned(SymbolRef::kLayer);
        // The target first gets a table and a name of its own, so the assignment has to replace
        // both.
        assigned.setName(L"OTHER");
        assigned = ref;
        // Changing the copy must not reach the reference it came from, nor the one assigned from
        // it.
        copy.setName(L"CHANGED");
        EXPECT_EQ(ref.pendingName(), L"给水_PIPE");
        EXPECT_EQ(assigned.pendingName(), L"给水_PIPE");
        EXPECT_EQ(assigned.table(), c.table);

        AcDbSymbolTable* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, zhost::symbolTableId(db.get(), c.table), AcDb::kForWrite), Acad::eOk);
        AcDbSymbolTableRecord* rec = c.make();
        ASSERT_EQ(rec->setName(L"给水_PIPE"), Acad::eOk);
        AcDbObjectId recId;
        ASSERT_EQ(table->add(recId, rec), Acad::eOk);
        rec->close();
        table->close();

        // The record exists by now, but without a database the name cannot be looked up and stays
        // pending for the next line.
        EXPECT_EQ(ref.id(nullptr), AcDbObjectId()) << "without a database nothing is looked up";
        EXPECT_EQ(ref.id(db.get()), recId);
        // Once the lookup succeeds the reference holds the id in place of the name, and name()
        // then gives the record's name.
        EXPECT_TRUE(ref.pendingName().empty());
        EXPECT_EQ(ref.table(), c.table);
        EXPECT_EQ(ref.name(), L"给水_PIPE");
        // Each reference resolves on its own; finding the record through ref did nothing for this
        // one.
        EXPECT_EQ(assigned.id(db.get()), recId);
        // This copy was renamed to CHANGED, for which there is no record.
        EXPECT_TRUE(copy.id(db.get()).isNull());

        SymbolRef resolved(ref);
        // A resolved reference needs no database to give its id, and a copy of it is resolved as
        // well.
        EXPECT_EQ(resolved.id(nullptr), recId);
        EXPECT_EQ(resolved.table(), c.table);
        // An empty name unsets the reference instead of making it wait for a record without a
        // name. The original keeps its id.
        resolved.setName(L"");
        EXPECT_FALSE(resolved.isSet());
        EXPECT_EQ(resolved.table(), c.table);
        EXPECT_EQ(ref.id(nullptr), recId);

        ref.clear();
        EXPECT_FALSE(ref.isSet());
        EXPECT_EQ(ref.table(), c.table);
    }
}

TEST_F(ObjectStorage, AnIdThatIsNoStubNamesNoRecord)
{
    zhost::SymbolRef ref(zhost::SymbolRef::kTextStyle);
    alignas(8) static unsigned char junk[32] = {};
    // The buffer is aligned to 8 bytes, so an address 3 bytes into it cannot be that of a stub.
    // The reference has to stay unset and keep its table.
    ref.setId(AcDbObjectId(reinterpret_cast<AcDbStub*>(junk + 3)));
    EXPECT_FALSE(ref.isSet());
    EXPECT_EQ(ref.table(), zhost::SymbolRef::kTextStyle);
}

TEST_F(ObjectStorage, EntitiesOutsideADrawingNameTheirRecordsUntilTheyJoinOne)
{
    addLayer(L"WALL");
    auto* line = new AcDbLine(P(0, 0), P(1, 0));
    // The line is in no drawing yet, so both names can only be stored as text, and the getters
    // return them as given.
    line->zhostSetLayerName(L"WALL");
    line->zhostSetLinetypeName(L"DASHED");
    EXPECT_EQ(line->layer(), L"WALL");
    EXPECT_EQ(line->linetype(), L"DASHED");
    // Joining the drawing lets the names be looked up. WALL exists and turns into an id, while
    // DASHED is not found and keeps its name.
    AcDbObjectId id = add(line);
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
    EXPECT_FALSE(e->layerId().isNull());
    EXPECT_EQ(e->layer(), L"WALL");
    EXPECT_TRUE(e->linetypeId().isNull()) << "the drawing has no DASHED";
    EXPECT_EQ(e->linetype(), L"DASHED");
    e->close();
}

TEST_F(ObjectStorage, ABlockListsEachEntityOnce)
{
    AcDbObjectId a = add(new AcDbLine(P(0, 0), P(1, 0)));
    AcDbObjectId b = add(new AcDbLine(P(0, 1), P(1, 1)));
    AcDbObjectId other = makeBlock(L"OTHER", {});
    AcDbObjectId ms = db->modelSpaceId();
    auto* space = AcDbBlockTableRecord::cast(zhost::peekObject(ms));
    auto* block = AcDbBlockTableRecord::cast(zhost::peekObject(other));
    ASSERT_NE(space, nullptr);
    ASSERT_NE(block, nullptr);
    const std::vector<AcDbObjectId> both{a, b};

    // The call succeeds but changes nothing, so callers need not check whether the entity is
    // listed already.
    EXPECT_EQ(space->zhostAppendEntityId(a), Acad::eOk);
    EXPECT_EQ(entityIds(ms), both) << "appended already";

    EXPECT_TRUE(space->zhostRemoveEntityId(a));
    // The second removal finds nothing and says so with false.
    EXPECT_FALSE(space->zhostRemoveEntityId(a));
    EXPECT_EQ(entityIds(ms), std::vector<AcDbObjectId>{b});
    EXPECT_EQ(space->zhostAppendEntityId(a), Acad::eOk);
    EXPECT_EQ(space->zhostAppendEntityId(a), Acad::eOk);
    // An entity that was removed and listed again goes to the end and does not return to its old
    // place, so the order is now b, a.
    EXPECT_EQ(entityIds(ms), (std::vector<AcDbObjectId>{b, a}));

    // Listed in a second block it becomes that block's, and neither list
    // takes it twice.
    EXPECT_EQ(block->zhostAppendEntityId(b), Acad::eOk);
    EXPECT_EQ(block->zhostAppendEntityId(b), Acad::eOk);
    // b now belongs to the other block but is still in this list, so even this append must not add
    // it a second time.
    EXPECT_EQ(space->zhostAppendEntityId(b), Acad::eOk);
    // b stays in both lists, once in each.
    EXPECT_EQ(entityIds(other), std::vector<AcDbObjectId>{b});
    EXPECT_EQ(entityIds(ms), (std::vector<AcDbObjectId>{b, a}));

    AcDbDatabase foreign(true);
    AcDbBlockTableRecord* fms = nullptr;
    ASSERT_EQ(acdbOpenObject(fms, foreign.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId f;
    auto* fl = new AcDbLine(P(0, 0), P(2, 0));
    ASSERT_EQ(fms->appendAcDbEntity(f, fl), Acad::eOk);
    fl->close();
    fms->close();
    // An entity of another database is refused, and the list keeps its two entries.
    EXPECT_EQ(space->zhostAppendEntityId(f), Acad::eWrongDatabase);
    EXPECT_EQ(entityIds(ms).size(), 2u);
}

TEST_F(ObjectStorage, RarelyUsedDataComesAndGoesWithoutTouchingTheRest)
{
    // Extended data is stored under a registered application name, so ZAPP is registered before
    // the groups below use it.
    ASSERT_EQ(zhostRegApp(db.get(), L"ZAPP"), Acad::eOk);
    auto* line = new AcDbLine(P(0, 0), P(1, 0));
    // Reading goes through the const accessors, which must give empty results for an object that
    // never had any of this data.
    const AcDbLine& view = *line;
    EXPECT_TRUE(view.xdataGroups().empty());
    EXPECT_TRUE(view.rawGroups().empty());
    EXPECT_TRUE(view.appGroups().empty());
    EXPECT_TRUE(view.extensionDictionary().isNull());
    AcDbObjectId id = add(line);

    AcDbLine* l = nullptr;
    ASSERT_EQ(acdbOpenObject(l, id, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(l->createExtensionDictionary(), Acad::eOk);
    const AcDbObjectId xdict = l->extensionDictionary();
    EXPECT_FALSE(xdict.isNull());
    ASSERT_EQ(l->setXdataGroups({DxfGroup::str(1001, L"ZAPP"), DxfGroup::integer(1070, 3)}, true), Acad::eOk);
    l->mutableRawGroups().push_back({0, DxfGroup::integer(999, 1)});
    // An application group is framed by two strings of code 102, one with the opening brace and
    // the name and one with the closing brace. This one is empty inside, so a copy has two
    // entries.
    l->mutableAppGroups().push_back(DxfGroup::str(102, L"{ZAPP_REACTORS"));
    l->mutableAppGroups().push_back(DxfGroup::str(102, L"}"));

    // A copy takes the data but not the dictionary; copying a plain line
    // over it takes the data away and leaves its own dictionary.
    std::unique_ptr<AcDbLine> copy(AcDbLine::cast(l->clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->xdataGroups(), l->xdataGroups());
    EXPECT_EQ(copy->rawGroups().size(), 1u);
    EXPECT_EQ(copy->appGroups().size(), 2u);
    EXPECT_TRUE(copy->extensionDictionary().isNull());
    AcDbLine plain(P(5, 5), P(6, 6));
    ASSERT_EQ(l->copyFrom(&plain), Acad::eOk);
    EXPECT_TRUE(l->xdataGroups().empty());
    EXPECT_TRUE(l->rawGroups().empty());
    EXPECT_TRUE(l->appGroups().empty());
    EXPECT_EQ(l->extensionDictionary(), xdict);
    // The line's own data came across too, so clearing the rare data is not the only thing the
    // copy did.
    EXPECT_TRUE(near(l->startPoint(), P(5, 5)));

    // Nothing was put into the dictionary, so it can be released. Its id is kept from before
    // because the object no longer gives it, and the last check needs it to see the dictionary
    // erased.
    ASSERT_EQ(l->releaseExtensionDictionary(), Acad::eOk);
    EXPECT_TRUE(l->extensionDictionary().isNull());
    EXPECT_TRUE(xdict.isErased());
    l->close();
}
