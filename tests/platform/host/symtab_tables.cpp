// Symbol tables: the contents of a new drawing, adding and finding records
// (names ignoring case, invalid and duplicate names refused), renaming,
// erased records and the iterators, the database's current records, and
// application registration.
#include "platform/host/database.h"
#include "platform/host/dictionary.h"
#include "platform/host/entity.h"
#include "platform/host/entname.h"
#include "platform/host/layout.h"
#include "platform/host/symtab.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Checks symbol tables as containers: what a new drawing holds, how records are added, found,
// renamed, erased and walked, and which of them the drawing accepts as current. The fixture owns a
// database; addLayer and eraseRecord change it and close what they open, so later opens do not
// meet a record still in use, and names walks a whole table and gives its names in order, which
// the tests compare as one list. The last two tests ask for names repeatedly between changes,
// through the table and through zhost::findSymbol, to catch an answer that has gone stale.
class SymbolTables : public ::testing::Test
{
protected:
    void SetUp() override { zhost::violations().clear(); }
    void TearDown() override { EXPECT_TRUE(zhost::violations().empty()) << zhost::violations().front(); }

    // Adds a layer and closes it.
    AcDbObjectId addLayer(const wchar_t* name) { return addLayerTo(db, name); }
    // Takes the database as a parameter, which hides the member, so that tests can also fill other
    // drawings. The record is closed before its id is returned.
    static AcDbObjectId addLayerTo(AcDbDatabase& db, const wchar_t* name)
    {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(db.getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbLayerTableRecord();
        EXPECT_EQ(rec->setName(name), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, rec), Acad::eOk);
        rec->close();
        table->close();
        return id;
    }

    // Opens with erased records allowed, because passing false undoes an erasure and has to reach
    // a record that is already erased.
    static void eraseRecord(AcDbObjectId id, bool erasing = true)
    {
        AcDbObject* o = nullptr;
        ASSERT_EQ(acdbOpenAcDbObject(o, id, AcDb::kForWrite, true), Acad::eOk);
        EXPECT_EQ(o->erase(erasing), Acad::eOk);
        o->close();
    }

    // The two flags go to newIterator and to each step alike. Records are opened with erased ones
    // allowed, as skipDeleted = false brings the walk to them. The order is that of the table, so
    // an expected list checks positions too.
    template <class Table> std::vector<std::wstring> names(bool skipDeleted = true, bool forward = true)
    {
        Table* table = nullptr;
        EXPECT_EQ(db.getSymbolTable(table, AcDb::kForRead), Acad::eOk);
        std::vector<std::wstring> out;
        AcDbSymbolTableIterator* it = nullptr;
        table->newIterator(it, forward, skipDeleted);
        for (; !it->done(); it->step(forward, skipDeleted))
        {
            AcDbSymbolTableRecord* rec = nullptr;
            EXPECT_EQ(it->getRecord(rec, AcDb::kForRead, true), Acad::eOk);
            out.push_back(rec->name());
            rec->close();
        }
        delete it;
        table->close();
        return out;
    }

    AcDbDatabase db;
};

using Names = std::vector<std::wstring>;
} // namespace

TEST_F(SymbolTables, NewDrawingHoldsTheHostDefaults)
{
    // Order counts in these comparisons, so they also fix the sequence in which a new drawing
    // lists its records.
    EXPECT_EQ(names<AcDbLayerTable>(), Names({L"0"}));
    EXPECT_EQ(names<AcDbLinetypeTable>(), Names({L"ByBlock", L"ByLayer", L"Continuous"}));
    EXPECT_EQ(names<AcDbTextStyleTable>(), Names({L"Standard"}));
    EXPECT_EQ(names<AcDbBlockTable>(), Names({L"*Model_Space", L"*Paper_Space"}));
    EXPECT_EQ(names<AcDbRegAppTable>(), Names({L"ACAD"}));
    EXPECT_EQ(names<AcDbViewportTable>(), Names({L"*Active"}));
    EXPECT_EQ(names<AcDbDimStyleTable>(), Names({L"Standard"}));
    EXPECT_TRUE(names<AcDbUCSTable>().empty());
    EXPECT_TRUE(names<AcDbViewTable>().empty());

    AcDbLayerTableRecord* zero = nullptr;
    ASSERT_EQ(acdbOpenObject(zero, db.layerZero(), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(zero->name(), L"0");
    EXPECT_EQ(zero->colorIndex(), 7);
    EXPECT_EQ(zero->linetypeObjectId(), db.continuousLinetype());
    EXPECT_FALSE(zero->isOff() || zero->isFrozen() || zero->isLocked());
    EXPECT_TRUE(zero->isPlottable());
    EXPECT_FALSE(zero->plotStyleNameId().isNull());
    zero->close();

    AcDbTextStyleTableRecord* standard = nullptr;
    ASSERT_EQ(acdbOpenObject(standard, db.textstyle(), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(standard->name(), L"Standard");
    EXPECT_EQ(standard->fileName(), L"txt.shx");
    EXPECT_EQ(standard->bigFontFileName(), L"");
    EXPECT_DOUBLE_EQ(standard->xScale(), 1.0);
    EXPECT_DOUBLE_EQ(standard->textSize(), 0.0);
    standard->close();

    // A new drawing starts on layer 0, with line type ByLayer, in model space.
    EXPECT_EQ(db.clayer(), db.layerZero());
    EXPECT_EQ(db.celtype(), db.byLayerLinetype());
    EXPECT_EQ(db.currentSpaceId(), db.modelSpaceId());
    EXPECT_NE(db.modelSpaceId(), db.paperSpaceId());
}

TEST_F(SymbolTables, NewDrawingLinksSpacesAndLayoutsBothWays)
{
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
    for (const wchar_t* entry :
         {L"ACAD_GROUP", L"ACAD_LAYOUT", L"ACAD_MLINESTYLE", L"ACAD_PLOTSETTINGS", L"ACAD_SCALELIST"})
        EXPECT_TRUE(nod->has(entry)) << entry;
    AcDbDictionary* layouts = nullptr;
    // Dictionary keys ignore case too, and the layouts dictionary stays open after its parent is
    // closed.
    ASSERT_EQ(nod->getAt(L"acad_layout", layouts, AcDb::kForRead), Acad::eOk);
    nod->close();

    struct Case
    {
        const wchar_t* layout;
        AcDbObjectId space;
        int tab;
    } cases[] = {{L"Model", db.modelSpaceId(), 0}, {L"Layout1", db.paperSpaceId(), 1}};
    // Each layout names its block and that block names the layout back; one link without the other
    // would leave the pair half joined.
    for (const Case& c : cases)
    {
        AcDbLayout* layout = nullptr;
        ASSERT_EQ(layouts->getAt(c.layout, layout, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(layout->layoutName(), c.layout);
        EXPECT_EQ(layout->getTabOrder(), c.tab);
        EXPECT_EQ(layout->getBlockTableRecordId(), c.space);
        // Model is the layout at tab 0, so the comparison gives true for it and false for Layout1.
        EXPECT_EQ(layout->modelType(), c.tab == 0);
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, c.space, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(space->getLayoutId(), layout->objectId());
        EXPECT_TRUE(space->isLayout());
        // The names start with a star, but a space is a layout block and not an anonymous one.
        EXPECT_FALSE(space->isAnonymous());
        space->close();
        layout->close();
    }
    layouts->close();
}

TEST_F(SymbolTables, SetNameRefusesInvalidNamesAndKeepsTheOldOne)
{
    // 256 characters, to show that length is checked as well as the characters used.
    std::wstring tooLong(256, L'A');
    for (const std::wstring& bad :
         {std::wstring(), std::wstring(L"a<b"), std::wstring(L"a>b"), std::wstring(L"a/b"),
          std::wstring(L"a\\b"), std::wstring(L"a\"b"), std::wstring(L"a:b"), std::wstring(L"a;b"),
          std::wstring(L"a?b"), std::wstring(L"a*b"), std::wstring(L"*ab"), std::wstring(L"a|b"),
          std::wstring(L"a,b"), std::wstring(L"a=b"), std::wstring(L"a`b"), std::wstring(L"a\tb"), tooLong})
    {
        AcDbLinetypeTableRecord rec;
        EXPECT_EQ(rec.setName(bad.c_str()), Acad::eInvalidSymbolTableName) << bad;
        EXPECT_EQ(rec.name(), L"") << bad;
    }
    for (const wchar_t* good : {L"WALL", L"墙体-1", L"a b", L"A$0$B", L"x_y.z#1", L"~tilde"})
    {
        AcDbLayerTableRecord rec;
        EXPECT_EQ(rec.setName(good), Acad::eOk) << good;
        EXPECT_EQ(rec.name(), good);
    }
    AcDbLayerTableRecord rec;
    EXPECT_EQ(rec.setName(nullptr), Acad::eInvalidSymbolTableName);
    // Block and viewport names may start with a star; other kinds may not.
    AcDbBlockTableRecord block;
    // A star is taken at the front; the second star in *U* is refused.
    EXPECT_EQ(block.setName(L"*U"), Acad::eOk);
    EXPECT_EQ(block.setName(L"*U*"), Acad::eInvalidSymbolTableName);
    AcDbViewportTableRecord vp;
    EXPECT_EQ(vp.setName(L"*Active"), Acad::eOk);
    AcDbTextStyleTableRecord style;
    EXPECT_EQ(style.setName(L"*Active"), Acad::eInvalidSymbolTableName);
}

TEST_F(SymbolTables, AddAndGetAtIgnoreCaseAndRefuseDuplicates)
{
    AcDbObjectId wall = addLayer(L"Wall");
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(db.getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    // One record answers to each spelling, so the look-up has to fold case.
    for (const wchar_t* spelling : {L"Wall", L"WALL", L"wall", L"wALL"})
    {
        AcDbObjectId id;
        EXPECT_EQ(table->getAt(spelling, id), Acad::eOk) << spelling;
        EXPECT_EQ(id, wall);
        EXPECT_TRUE(table->has(spelling));
    }
    EXPECT_TRUE(table->has(wall));
    EXPECT_TRUE(table->has(L"0"));
    EXPECT_FALSE(table->has(L"Walls"));
    AcDbObjectId missing;
    EXPECT_EQ(table->getAt(L"Walls", missing), Acad::eKeyNotFound);
    // A failed look-up leaves the id null, so the id alone tells a hit from a miss.
    EXPECT_TRUE(missing.isNull());

    auto* dup = new AcDbLayerTableRecord();
    dup->setName(L"WALL");
    AcDbObjectId dupId;
    EXPECT_EQ(table->add(dupId, dup), Acad::eDuplicateRecordName);
    EXPECT_TRUE(dupId.isNull());
    delete dup; // refused, so still ours

    auto* unnamed = new AcDbLayerTableRecord();
    EXPECT_EQ(table->add(unnamed), Acad::eInvalidSymbolTableName);
    delete unnamed;

    auto* wrongKind = new AcDbTextStyleTableRecord();
    wrongKind->setName(L"S1");
    // The kind of record is checked: a layer table does not take a text style, and the refused
    // record stays with the caller.
    EXPECT_EQ(table->add(wrongKind), Acad::eWrongObjectType);
    delete wrongKind;

    AcDbLayerTableRecord* open = nullptr;
    ASSERT_EQ(table->getAt(L"wall", open, AcDb::kForRead), Acad::eOk);
    // Its name is a duplicate as well, so this also shows that belonging to a drawing is tested
    // before the name.
    EXPECT_EQ(table->add(open), Acad::eAlreadyInDb);
    open->close();
    table->close();

    // Adding needs the table open for write.
    ASSERT_EQ(db.getLayerTable(table, AcDb::kForRead), Acad::eOk);
    // A record on the stack works here only because the add is refused and the database never
    // takes it over.
    AcDbLayerTableRecord fresh;
    fresh.setName(L"NEW");
    EXPECT_EQ(table->add(&fresh), Acad::eNotOpenForWrite);
    table->close();
}

TEST_F(SymbolTables, RenameRefusesAnotherRecordsNameButNotItsOwn)
{
    AcDbObjectId a = addLayer(L"A");
    addLayer(L"B");
    AcDbLayerTableRecord* rec = nullptr;
    ASSERT_EQ(acdbOpenObject(rec, a, AcDb::kForWrite), Acad::eOk);
    // Case is folded in this check, so b collides with B and the record keeps its old name.
    EXPECT_EQ(rec->setName(L"b"), Acad::eDuplicateRecordName);
    EXPECT_EQ(rec->name(), L"A");
    EXPECT_EQ(rec->setName(L"a"), Acad::eOk); // its own name in another case
    EXPECT_EQ(rec->setName(L"Renamed"), Acad::eOk);
    rec->close();

    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(db.getLayerTable(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(table->getAt(L"RENAMED", id), Acad::eOk);
    EXPECT_EQ(id, a);
    EXPECT_FALSE(table->has(L"A"));
    table->close();
    // The old name is free again.
    addLayer(L"A");
    // The renamed layer keeps its place in the table, and the new A goes to the end.
    EXPECT_EQ(names<AcDbLayerTable>(), Names({L"0", L"Renamed", L"B", L"A"}));
}

TEST_F(SymbolTables, ErasedRecordsAreSkippedUnlessAskedFor)
{
    AcDbObjectId a = addLayer(L"A");
    addLayer(L"B");
    AcDbObjectId c = addLayer(L"C");
    eraseRecord(a);
    eraseRecord(c);

    // Erased records keep their places: skipped by default, shown between the others when asked
    // for, and skipped backward as well.
    EXPECT_EQ(names<AcDbLayerTable>(), Names({L"0", L"B"}));
    EXPECT_EQ(names<AcDbLayerTable>(false), Names({L"0", L"A", L"B", L"C"}));
    EXPECT_EQ(names<AcDbLayerTable>(true, false), Names({L"B", L"0"}));

    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(db.getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(table->getAt(L"A", id), Acad::eKeyNotFound);
    EXPECT_FALSE(table->has(L"a"));
    // The id still refers to a record, yet the table denies an erased one by id as it does by
    // name.
    EXPECT_FALSE(table->has(a));
    EXPECT_EQ(table->getAt(L"A", id, true), Acad::eOk);
    EXPECT_EQ(id, a);
    AcDbLayerTableRecord* rec = nullptr;
    EXPECT_EQ(table->getAt(L"A", rec, AcDb::kForRead), Acad::eKeyNotFound);
    ASSERT_EQ(table->getAt(L"A", rec, AcDb::kForRead, true), Acad::eOk);
    EXPECT_TRUE(rec->isErased());
    rec->close();

    // An erased record's name can be taken by a new record, which then wins.
    auto* again = new AcDbLayerTableRecord();
    again->setName(L"a");
    AcDbObjectId againId;
    ASSERT_EQ(table->add(againId, again), Acad::eOk);
    again->close();
    EXPECT_EQ(table->getAt(L"A", id), Acad::eOk);
    EXPECT_EQ(id, againId);
    table->close();

    // An unerased record is walked and found again.
    eraseRecord(c, false);
    // C returns to its old place and the new a stands last; the first A stays erased.
    EXPECT_EQ(names<AcDbLayerTable>(), Names({L"0", L"B", L"C", L"a"}));
    ASSERT_EQ(db.getLayerTable(table, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(table->has(c));
    table->close();
}

TEST_F(SymbolTables, IteratorSeeksAndReportsItsEnd)
{
    AcDbObjectId a = addLayer(L"A");
    AcDbObjectId b = addLayer(L"B");
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(db.getLayerTable(table, AcDb::kForRead), Acad::eOk);
    AcDbLayerTableIterator* it = nullptr;
    ASSERT_EQ(table->newIterator(it), Acad::eOk);
    // The iterator works on after the table is closed.
    table->close();
    EXPECT_EQ(it->seek(b), Acad::eOk);
    AcDbLayerTableRecord* rec = nullptr;
    ASSERT_EQ(it->getRecord(rec), Acad::eOk);
    EXPECT_EQ(rec->objectId(), b);
    rec->close();
    // false steps backward, from B to A.
    it->step(false);
    AcDbObjectId id;
    ASSERT_EQ(it->getRecordId(id), Acad::eOk);
    EXPECT_EQ(id, a);
    // A failed seek does not move the iterator: from A it takes the two steps below, over B, to
    // reach the end.
    EXPECT_EQ(it->seek(db.modelSpaceId()), Acad::eKeyNotFound);
    it->step();
    it->step();
    EXPECT_TRUE(it->done());
    EXPECT_EQ(it->getRecordId(id), Acad::eOutOfRange);
    EXPECT_TRUE(id.isNull());
    delete it;
}

TEST_F(SymbolTables, IteratorOfAGoneDatabaseIsDone)
{
    AcDbSymbolTableIterator* it = nullptr;
    {
        // The database lives in this block alone, so the iterator outlives it and must notice on
        // its own that there is nothing left to walk.
        AcDbDatabase other;
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(other.getLayerTable(table, AcDb::kForRead), Acad::eOk);
        table->newIterator(it);
        table->close();
        EXPECT_FALSE(it->done());
    }
    EXPECT_TRUE(it->done());
    AcDbObjectId id;
    EXPECT_EQ(it->getRecordId(id), Acad::eOutOfRange);
    delete it;
}

TEST_F(SymbolTables, AnonymousBlocksAreNumberedOnAdd)
{
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db.getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    std::vector<std::wstring> made;
    // Each letter has its own count, and case is ignored in counting but kept in the name: *U
    // gives *U1, *u gives *u2, and *D starts again at *D1.
    for (const wchar_t* name : {L"*U", L"*u", L"*D"})
    {
        auto* rec = new AcDbBlockTableRecord();
        ASSERT_EQ(rec->setName(name), Acad::eOk);
        ASSERT_EQ(table->add(rec), Acad::eOk);
        EXPECT_TRUE(rec->isAnonymous());
        EXPECT_FALSE(rec->isLayout());
        made.push_back(rec->name());
        rec->close();
    }
    EXPECT_EQ(made, Names({L"*U1", L"*u2", L"*D1"}));
    auto* named = new AcDbBlockTableRecord();
    named->setName(L"DOOR");
    ASSERT_EQ(table->add(named), Acad::eOk);
    EXPECT_FALSE(named->isAnonymous());
    named->close();
    table->close();
}

TEST_F(SymbolTables, CurrentRecordsOfTheDatabaseAreChecked)
{
    AcDbObjectId wall = addLayer(L"WALL");
    EXPECT_EQ(db.setClayer(wall), Acad::eOk);
    EXPECT_EQ(db.clayer(), wall);

    AcDbDatabase other;
    // The setters run while the array is filled, row by row, so the loop below only compares.
    // Order matters: the paper space row has already changed the current space when the checks
    // after the loop read it.
    struct Case
    {
        const char* what;
        Acad::ErrorStatus got;
        Acad::ErrorStatus want;
    } cases[] = {
        {"null layer", db.setClayer(AcDbObjectId()), Acad::eNullObjectId},
        {"line type as layer", db.setClayer(db.continuousLinetype()), Acad::eWrongObjectType},
        {"layer of another drawing", db.setClayer(other.layerZero()), Acad::eWrongDatabase},
        {"layer as line type", db.setCeltype(wall), Acad::eWrongObjectType},
        {"layer as text style", db.setTextstyle(wall), Acad::eWrongObjectType},
        {"a block that is no space", db.setCurrentSpaceId(db.continuousLinetype()), Acad::eWrongObjectType},
        {"paper space", db.setCurrentSpaceId(db.paperSpaceId()), Acad::eOk},
        {"line type", db.setCeltype(db.continuousLinetype()), Acad::eOk},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(db.clayer(), wall);
    EXPECT_EQ(db.currentSpaceId(), db.paperSpaceId());

    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(db.getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
    auto* door = new AcDbBlockTableRecord();
    door->setName(L"DOOR");
    AcDbObjectId doorId;
    ASSERT_EQ(blocks->add(doorId, door), Acad::eOk);
    door->close();
    blocks->close();
    // DOOR is of the right type but is no layout, so the status differs from the one for a line
    // type.
    EXPECT_EQ(db.setCurrentSpaceId(doorId), Acad::eInvalidInput);

    AcDbObjectId gone = addLayer(L"GONE");
    // The id of an erased layer is not null and is of the right kind, so it needs a check of its
    // own.
    eraseRecord(gone);
    EXPECT_EQ(db.setClayer(gone), Acad::eWasErased);
    EXPECT_EQ(db.clayer(), wall);
}

TEST_F(SymbolTables, RegAppRegistersOnceAndRefusesBadNames)
{
    AcDbDatabase* saved = acdbHostApplicationServices()->workingDatabase();
    // acdbRegApp takes no database and works on the host's working one, so the test puts its own
    // there and restores the former before db is destroyed.
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    EXPECT_EQ(acdbRegApp(L"ZOR_APP"), RTNORM);
    EXPECT_EQ(acdbRegApp(L"zor_app"), RTERROR); // already there
    EXPECT_EQ(acdbRegApp(L"BAD:NAME"), RTERROR);
    EXPECT_EQ(acdbRegApp(L""), RTERROR);
    EXPECT_EQ(acdbRegApp(nullptr), RTERROR);
    acdbHostApplicationServices()->setWorkingDatabase(saved);
    EXPECT_EQ(names<AcDbRegAppTable>(), Names({L"ACAD", L"ZOR_APP"}));
    EXPECT_TRUE(zhostRegAppExists(&db, L"Zor_App"));
    EXPECT_FALSE(zhostRegAppExists(saved == &db ? nullptr : saved, L"ZOR_APP"));

    // Extended data of a registered application is taken.
    AcDbLayerTableRecord* zero = nullptr;
    ASSERT_EQ(acdbOpenObject(zero, db.layerZero(), AcDb::kForWrite), Acad::eOk);
    // The 0 ends the list, and 1001 must name a registered application. setXData does not take the
    // list over, so it is released here after each call.
    resbuf* xd = acutBuildList(1001, L"ZOR_APP", 1000, L"v", 0);
    EXPECT_EQ(zero->setXData(xd), Acad::eOk);
    acutRelRb(xd);
    xd = acutBuildList(1001, L"NOT_REGISTERED", 1000, L"v", 0);
    EXPECT_EQ(zero->setXData(xd), Acad::eRegappIdNotFound);
    acutRelRb(xd);
    zero->close();
}

TEST_F(SymbolTables, WorkingDatabaseIsMadeOnFirstUseAndSettable)
{
    AcDbDatabase* first = acdbHostApplicationServices()->workingDatabase();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), first);
    EXPECT_FALSE(first->layerZero().isNull());
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), &db);
    // Null goes back to the host's own first database, which is why the pointer is the same as at
    // the start.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), first);
}

TEST_F(SymbolTables, EntityNamesMapToLiveIdsOnly)
{
    ads_name name;
    ASSERT_EQ(acdbGetAdsName(name, db.layerZero()), Acad::eOk);
    EXPECT_EQ(name[1], 0);
    AcDbObjectId id;
    ASSERT_EQ(acdbGetObjectId(id, name), Acad::eOk);
    EXPECT_EQ(id, db.layerZero());

    // This name is taken from a drawing that is gone before the name is looked up.
    ads_name stale;
    {
        AcDbDatabase gone;
        ASSERT_EQ(acdbGetAdsName(stale, gone.layerZero()), Acad::eOk);
    }
    ads_name madeUp = {0x12345678, 0};
    ads_name empty = {0, 0};
    for (const int64_t* bad : {static_cast<const int64_t*>(stale), static_cast<const int64_t*>(madeUp),
                               static_cast<const int64_t*>(empty)})
    {
        // Starts with a valid id, so that a null afterwards proves the failed call cleared it.
        AcDbObjectId out = db.layerZero();
        EXPECT_EQ(acdbGetObjectId(out, bad), Acad::eInvalidAdsName);
        EXPECT_TRUE(out.isNull());
    }
    EXPECT_EQ(acdbGetAdsName(name, AcDbObjectId()), Acad::eNullObjectId);
    // The name still held layer 0 from above, so a nil name shows that failure clears it.
    EXPECT_TRUE(ads_name_nil(name));
}

TEST_F(SymbolTables, RecordsADrawingNeedsKeepTheirNames)
{
    // The new names are acceptable for their tables, even the starred ones for blocks, so the
    // refusal comes from the record being protected.
    struct Case
    {
        AcDbObjectId id;
        const wchar_t* newName;
    } cases[] = {{db.layerZero(), L"ZERO"},
                 {db.continuousLinetype(), L"SOLID"},
                 {db.byLayerLinetype(), L"BL"},
                 {db.modelSpaceId(), L"*MS"},
                 {db.paperSpaceId(), L"*PS"}};
    for (const Case& c : cases)
    {
        AcDbSymbolTableRecord* rec = nullptr;
        ASSERT_EQ(acdbOpenObject(rec, c.id, AcDb::kForWrite), Acad::eOk);
        std::wstring before = rec->name();
        EXPECT_EQ(rec->setName(c.newName), Acad::eIllegalReplacement) << before;
        EXPECT_EQ(rec->name(), before);
        rec->close();
    }
    AcDbLinetypeTableRecord* cont = nullptr;
    ASSERT_EQ(acdbOpenObject(cont, db.continuousLinetype(), AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(cont->setName(L"CONTINUOUS"), Acad::eOk); // a change of case only
    // getName allocates the copy, and the caller frees it with delete[].
    wchar_t* copy = nullptr;
    ASSERT_EQ(cont->getName(copy), Acad::eOk);
    EXPECT_STREQ(copy, L"CONTINUOUS");
    delete[] copy;
    cont->close();
    // A record not yet in a table is free to change.
    AcDbLayerTableRecord loose;
    loose.setName(L"0");
    EXPECT_EQ(loose.setName(L"ONE"), Acad::eOk);
}

TEST_F(SymbolTables, UnnamedShapeFileStylesAreKeptButNotFoundByName)
{
    AcDbTextStyleTable* styles = nullptr;
    ASSERT_EQ(db.getTextStyleTable(styles, AcDb::kForWrite), Acad::eOk);
    // A style without a name is accepted when it is marked as a shape file; the plain one below is
    // refused for the lack of a name.
    auto* shapes = new AcDbTextStyleTableRecord();
    shapes->setIsShapeFile(true);
    shapes->setFileName(L"ltypeshp.shx");
    AcDbObjectId shapesId;
    ASSERT_EQ(styles->add(shapesId, shapes), Acad::eOk);
    shapes->close();
    auto* plain = new AcDbTextStyleTableRecord();
    EXPECT_EQ(styles->add(plain), Acad::eInvalidSymbolTableName);
    delete plain;
    EXPECT_FALSE(styles->has(L""));
    // The id is the way to such a record, since a look-up by name does not give it.
    EXPECT_TRUE(styles->has(shapesId));
    styles->close();
    EXPECT_EQ(names<AcDbTextStyleTable>(), Names({L"Standard", L""}));
}

// A name asked for again, spelled as before, must see every change made
// since it was last asked for: a table may remember its last answers.
TEST_F(SymbolTables, NamesAskedAgainSeeEveryChangeSinceTheLastAnswer)
{
    // Each case gets a drawing of its own, so one case cannot leave layers or new names behind for
    // the next.
    struct Drawing
    {
        AcDbDatabase db;
        AcDbObjectId add(const wchar_t* name) { return addLayerTo(db, name); }
        static void rename(AcDbObjectId id, const wchar_t* to)
        {
            AcDbLayerTableRecord* rec = nullptr;
            ASSERT_EQ(acdbOpenObject(rec, id, AcDb::kForWrite), Acad::eOk);
            EXPECT_EQ(rec->setName(to), Acad::eOk);
            rec->close();
        }
        // Both ways in: the table's own getAt and the look-up that record
        // references use; they must agree.
        AcDbObjectId find(const wchar_t* name)
        {
            AcDbLayerTable* table = nullptr;
            EXPECT_EQ(db.getLayerTable(table, AcDb::kForRead), Acad::eOk);
            AcDbObjectId byTable;
            table->getAt(name, byTable);
            // has must agree with getAt, and getAt leaves byTable null on a miss, so a null id is
            // a proper result here.
            EXPECT_EQ(table->has(name), !byTable.isNull());
            table->close();
            EXPECT_EQ(zhost::findSymbol(&db, zhost::SymbolRef::kLayer, name), byTable);
            return byTable;
        }
    };
    // Each change gives the record the name must find afterwards.
    using Change = std::function<AcDbObjectId(Drawing&, AcDbObjectId wall)>;
    struct Case
    {
        const char* what;
        const wchar_t* asked; // "Wall" is there before the change, "Door" is not
        Change change;
    };
    // The lambdas capture nothing: what they need comes as arguments or, like eraseRecord, is
    // static.
    const Case cases[] = {
        {"nothing changed", L"wall", [](Drawing&, AcDbObjectId wall) { return wall; }},
        {"erased", L"Wall",
         [](Drawing&, AcDbObjectId wall)
         {
             eraseRecord(wall);
             return AcDbObjectId();
         }},
        {"erased, then the erasure undone", L"WALL",
         [](Drawing&, AcDbObjectId wall)
         {
             eraseRecord(wall);
             eraseRecord(wall, false);
             return wall;
         }},
        {"erased and its name taken by a new record", L"wall",
         [](Drawing& d, AcDbObjectId wall)
         {
             eraseRecord(wall);
             return d.add(L"WALL");
         }},
        {"renamed away", L"Wall",
         [](Drawing& d, AcDbObjectId wall)
         {
             d.rename(wall, L"Partition");
             return AcDbObjectId();
         }},
        {"another record renamed to the name after a miss", L"Door",
         [](Drawing& d, AcDbObjectId)
         {
             AcDbObjectId other = d.add(L"Opening");
             d.rename(other, L"DOOR");
             return other;
         }},
        {"a record added after a miss", L"door", [](Drawing& d, AcDbObjectId) { return d.add(L"Door"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Drawing d;
        AcDbObjectId wall = d.add(L"Wall");
        // Asking before the change gives the table something to remember: the layer for Wall, a
        // miss for Door. Without this the cases would not catch a stale answer.
        const AcDbObjectId before = d.find(c.asked);
        // foldName turns each spelling of Wall into WALL, so the other rows, asking for Door,
        // expect null.
        EXPECT_EQ(before, zhost::foldName(c.asked) == L"WALL" ? wall : AcDbObjectId());
        EXPECT_EQ(d.find(c.asked), before); // asked twice: the same answer
        const AcDbObjectId expected = c.change(d, wall);
        // The first ask may have to renew what was remembered, the second may be served from it;
        // both must give the expected record.
        EXPECT_EQ(d.find(c.asked), expected);
        EXPECT_EQ(d.find(c.asked), expected);
    }
}

// A drawing read asks the same few names entity after entity; whatever is
// remembered of the last answer must not leak into another drawing, another
// table, or a drawing made where a closed one was.
TEST_F(SymbolTables, ANameAskedInTurnsFindsTheRecordOfItsOwnDrawingAndTable)
{
    using zhost::findSymbol;
    using zhost::SymbolRef;
    AcDbDatabase other;
    const AcDbObjectId here = addLayer(L"Wall"), there = addLayerTo(other, L"Wall");
    // A name of 40 characters takes its turn among the short ones, so a look-up is tried on a long
    // text too.
    const std::wstring longName(40, L'x');
    const AcDbObjectId longHere = addLayer(longName.c_str());
    // The second round repeats the questions after the others have been asked in between, when
    // remembered answers for each drawing and table could be mixed up.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        EXPECT_EQ(findSymbol(&db, SymbolRef::kLayer, L"Wall"), here);
        EXPECT_EQ(findSymbol(&db, SymbolRef::kLayer, L"Wall"), here);
        EXPECT_EQ(findSymbol(&other, SymbolRef::kLayer, L"Wall"), there);
        // The same text is a layer but no text style, so an answer of the layer table must not
        // serve here.
        EXPECT_TRUE(findSymbol(&db, SymbolRef::kTextStyle, L"Wall").isNull());
        EXPECT_EQ(findSymbol(&db, SymbolRef::kLayer, L"WALL"), here);
        EXPECT_EQ(findSymbol(&db, SymbolRef::kLayer, longName), longHere);
    }
    // A drawing closed, and another made, likely in its place.
    auto closed = std::make_unique<AcDbDatabase>();
    const AcDbObjectId old = addLayerTo(*closed, L"Door");
    EXPECT_EQ(findSymbol(closed.get(), SymbolRef::kLayer, L"Door"), old);
    // Destroyed before the next one is made, so that the new database may get the same address; an
    // answer kept by address alone would then return the old layer.
    closed.reset();
    auto made = std::make_unique<AcDbDatabase>();
    EXPECT_TRUE(findSymbol(made.get(), SymbolRef::kLayer, L"Door").isNull());
    // Added after a miss, the layer must be found at once.
    const AcDbObjectId door = addLayerTo(*made, L"Door");
    EXPECT_EQ(findSymbol(made.get(), SymbolRef::kLayer, L"Door"), door);
}
