// Write-blocking entities into a new drawing and cloning objects into
// another database: the records the entities draw with come along, what
// they do not use stays behind, coordinates are kept.
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dictionary.h"
#include "platform/host/entities.h"
#include "platform/host/idmapping.h"
#include "platform/host/symtab.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/support/XrefDrawings.h"

#include <memory>

namespace
{
// Names the record, adds it to the table of the given type and returns its new id. The name is set
// first because the table files the record under it. From then on the database owns the record, so
// it is closed and not deleted. The checks are EXPECT because ASSERT cannot be used in a function
// that returns a value.
template <class Table, class Rec> AcDbObjectId addRecord(AcDbDatabase* db, Rec* rec, const wchar_t* name)
{
    Table* t = nullptr;
    EXPECT_EQ(db->getSymbolTable(t, AcDb::kForWrite), Acad::eOk);
    rec->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(t->add(id, rec), Acad::eOk);
    rec->close();
    t->close();
    return id;
}

using xreftest::append;

// Looks a name up in one symbol table. A null id means that the record is absent, which the tests
// use to show that something was left behind.
template <class Table> AcDbObjectId find(AcDbDatabase* db, const wchar_t* name)
{
    Table* t = nullptr;
    if (db->getSymbolTable(t, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId();
    AcDbObjectId id = t->zhostFind(name);
    t->close();
    return id;
}

// Lists the entities of a block that are not erased, in block order. It looks at the block without
// opening it, so nothing has to be closed, and an id that is not a block gives an empty list.
std::vector<AcDbObjectId> entitiesOf(AcDbObjectId block)
{
    std::vector<AcDbObjectId> out;
    auto* b = AcDbBlockTableRecord::cast(zhost::peekObject(block));
    if (b)
        for (const AcDbObjectId& id : b->zhostEntityIds())
            if (!id.isErased())
                out.push_back(id);
    return out;
}

// Builds a drawing in which some records can be reached from the entities, directly or through
// others, and some cannot. The tests then check that the first kind is carried along and the
// second is not.
class WblockTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        db = acdbHostApplicationServices()->workingDatabase();
        // The line type is made before the layer because the layer needs its id. The chain is
        // line, layer WALL, line type DASHED: the line itself never names DASHED.
        dashed = addRecord<AcDbLinetypeTable>(db, new AcDbLinetypeTableRecord, L"DASHED");
        auto* lay = new AcDbLayerTableRecord;
        lay->setColorIndex(3);
        lay->setLinetypeObjectId(dashed);
        addRecord<AcDbLayerTable>(db, lay, L"WALL");
        // Nothing refers to the records called UNUSED, UNUSEDLT and UNUSEDBLK. They are here to
        // show that a copy does not simply take whole tables.
        addRecord<AcDbLayerTable>(db, new AcDbLayerTableRecord, L"UNUSED");
        addRecord<AcDbLayerTable>(db, new AcDbLayerTableRecord, L"INNER");
        addRecord<AcDbLinetypeTable>(db, new AcDbLinetypeTableRecord, L"UNUSEDLT");
        // Used by both the text and the attribute, so the style is reached from a plain entity and
        // from one that hangs on a block reference.
        style = addRecord<AcDbTextStyleTable>(db, new AcDbTextStyleTableRecord, L"HZ");
        // A block holding a reference to another block.
        inner = addRecord<AcDbBlockTable>(db, new AcDbBlockTableRecord, L"INNERBLK");
        // The layer INNER is used only by this circle, so it can be found only by following the
        // reference to OUTERBLK, then the one to INNERBLK, and then the circle's own layer.
        append(inner, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1), L"INNER");
        outer = addRecord<AcDbBlockTable>(db, new AcDbBlockTableRecord, L"OUTERBLK");
        append(outer, new AcDbBlockReference(AcGePoint3d(5, 0, 0), inner));
        addRecord<AcDbBlockTable>(db, new AcDbBlockTableRecord, L"UNUSEDBLK");
        line = append(db->modelSpaceId(), new AcDbLine(AcGePoint3d(10000, 0, 0), AcGePoint3d(10100, 50, 0)),
                      L"WALL");
        text = append(db->modelSpaceId(), new AcDbText(AcGePoint3d(10010, 10, 0), L"图名", style, 5));
        auto* ref = new AcDbBlockReference(AcGePoint3d(10050, 20, 0), outer);
        insert = append(db->modelSpaceId(), ref);
        AcDbBlockReference* r = nullptr;
        // The reference is in the drawing by now and is opened again for writing, so that the
        // attribute can be added to it.
        EXPECT_EQ(acdbOpenObject(r, insert, AcDb::kForWrite), Acad::eOk);
        auto* att = new AcDbAttribute(AcGePoint3d(10050, 25, 0), L"A-01", L"图号", style);
        EXPECT_EQ(r->appendAttribute(att), Acad::eOk);
        att->close();
        r->close();
        // The fourth entity of the model space. The first test does not pass it on, which is why
        // it expects three entities in the new drawing and four in the source.
        dim = append(db->modelSpaceId(),
                     new AcDbRotatedDimension(0, AcGePoint3d(10000, 0, 0), AcGePoint3d(10100, 0, 0),
                                              AcGePoint3d(10050, -10, 0)));
    }
    AcDbDatabase* db = nullptr;
    // Ids are kept rather than pointers, since the objects are closed after the set-up and belong
    // to the database.
    AcDbObjectId dashed, style, inner, outer, line, text, insert, dim;
};

TEST_F(WblockTest, CarriesTheRecordsTheEntitiesUseAndKeepsTheirCoordinates)
{
    AcDbDatabase* out = nullptr;
    AcDbObjectIdArray ids;
    ids.append(line);
    ids.append(text);
    ids.append(insert);
    // With the origin as base point nothing is shifted, so the line still starts at x = 10000 in
    // the new drawing.
    ASSERT_EQ(db->wblock(out, ids, AcGePoint3d::kOrigin), Acad::eOk);
    // The new drawing belongs to the caller. Handing it to a smart pointer at once frees it even
    // if a later ASSERT leaves the test early.
    std::unique_ptr<AcDbDatabase> keep(out);
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(find<AcDbLayerTable>(out, L"WALL").isNull());
    EXPECT_FALSE(find<AcDbLayerTable>(out, L"INNER").isNull()) << "the layer of a nested block's entity";
    EXPECT_TRUE(find<AcDbLayerTable>(out, L"UNUSED").isNull());
    EXPECT_FALSE(find<AcDbLinetypeTable>(out, L"DASHED").isNull()) << "the line type of a used layer";
    EXPECT_TRUE(find<AcDbLinetypeTable>(out, L"UNUSEDLT").isNull());
    EXPECT_FALSE(find<AcDbTextStyleTable>(out, L"HZ").isNull());
    AcDbObjectId outOuter = find<AcDbBlockTable>(out, L"OUTERBLK"),
                 outInner = find<AcDbBlockTable>(out, L"INNERBLK");
    ASSERT_FALSE(outOuter.isNull());
    ASSERT_FALSE(outInner.isNull());
    EXPECT_TRUE(find<AcDbBlockTable>(out, L"UNUSEDBLK").isNull());
    EXPECT_EQ(entitiesOf(outInner).size(), 1u);

    std::vector<AcDbObjectId> ms = entitiesOf(out->modelSpaceId());
    // The copies stand in the order in which the ids were given: line, text, reference. The
    // indexes below rely on that and on this count.
    ASSERT_EQ(ms.size(), 3u);
    auto* l = AcDbLine::cast(zhost::peekObject(ms[0]));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->startPoint(), AcGePoint3d(10000, 0, 0));
    EXPECT_EQ(l->layer(), L"WALL");
    // The name alone would not show a layer id that still points into the source, so the database
    // behind the id is checked as well.
    EXPECT_EQ(l->layerId().database(), out);
    auto* t = AcDbText::cast(zhost::peekObject(ms[1]));
    ASSERT_NE(t, nullptr);
    // The style is compared by id with the record found in the new drawing, which proves that the
    // reference was translated and not just carried over.
    EXPECT_EQ(t->textStyle(), find<AcDbTextStyleTable>(out, L"HZ"));
    auto* r = AcDbBlockReference::cast(zhost::peekObject(ms[2]));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->blockTableRecord(), outOuter);
    // Attributes are owned by the reference and are not listed in the model space, so the copy
    // must bring them along without being asked for them by id.
    ASSERT_EQ(r->zhostAttributeIds().size(), 1u);
    auto* a = AcDbAttribute::cast(zhost::peekObject(r->zhostAttributeIds()[0]));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag(), L"图号");
    EXPECT_EQ(std::wstring(a->textString()), L"A-01");
    // The nested reference points at the copy of its block.
    auto* nested = AcDbBlockReference::cast(zhost::peekObject(entitiesOf(outOuter)[0]));
    ASSERT_NE(nested, nullptr);
    // Comparing with the id in the new drawing shows that references inside copied blocks are
    // translated too, not only those in the model space.
    EXPECT_EQ(nested->blockTableRecord(), outInner);
    // The source is untouched.
    EXPECT_EQ(entitiesOf(db->modelSpaceId()).size(), 4u);
}

TEST_F(WblockTest, ADimensionBringsItsBlockAndABaseBecomesTheOrigin)
{
    AcDbDatabase* out = nullptr;
    AcDbObjectIdArray ids;
    ids.append(dim);
    ids.append(line);
    // The base point becomes the origin of the new drawing: the line that started at (10000,0,0)
    // must start at (0,0,0).
    ASSERT_EQ(db->wblock(out, ids, AcGePoint3d(10000, 0, 0)), Acad::eOk);
    std::unique_ptr<AcDbDatabase> keep(out);
    std::vector<AcDbObjectId> ms = entitiesOf(out->modelSpaceId());
    ASSERT_EQ(ms.size(), 2u);
    auto* d = AcDbDimension::cast(zhost::peekObject(ms[0]));
    ASSERT_NE(d, nullptr);
    auto* srcDim = AcDbDimension::cast(zhost::peekObject(dim));
    // The block is checked only when the source dimension has one. Its copy then needs a block of
    // its own in the new drawing.
    if (!srcDim->dimBlockId().isNull())
    {
        EXPECT_FALSE(d->dimBlockId().isNull());
        EXPECT_EQ(d->dimBlockId().database(), out);
    }
    EXPECT_EQ(AcDbLine::cast(zhost::peekObject(ms[1]))->startPoint(), AcGePoint3d(0, 0, 0));
}

TEST_F(WblockTest, RefusesWhatCannotBeWritten)
{
    AcDbDatabase other;
    AcDbObjectId foreign =
        append(other.modelSpaceId(), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    // After the erase this id is still not null and still belongs to the right database, so the
    // case reaches the check for erased objects.
    AcDbObjectId gone = append(db->modelSpaceId(), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, gone, AcDb::kForWrite), Acad::eOk);
    e->erase();
    e->close();
    // One refused selection and its error. Two of the cases put the valid line first, which shows
    // that one bad id refuses the whole set and that the good part is not written.
    struct Case
    {
        const char* what;
        std::vector<AcDbObjectId> ids;
        Acad::ErrorStatus es;
    } cases[] = {
        {"nothing", {}, Acad::eInvalidInput},
        {"another drawing's", {line, foreign}, Acad::eWrongDatabase},
        {"erased", {line, gone}, Acad::eWasErased},
        {"a record", {style}, Acad::eIllegalEntityType},
        {"a null id", {AcDbObjectId()}, Acad::eNullObjectId},
    };
    for (const Case& c : cases)
    {
        AcDbObjectIdArray ids;
        for (const AcDbObjectId& id : c.ids)
            ids.append(id);
        // Starts from a pointer that is not null and is only ever compared, so the check below
        // proves that wblock sets it to null when it refuses.
        AcDbDatabase* out = reinterpret_cast<AcDbDatabase*>(1);
        EXPECT_EQ(db->wblock(out, ids, AcGePoint3d::kOrigin), c.es) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
    }
}

TEST_F(WblockTest, CloneObjectsReplacesABlockOfTheSameNameAndMapsEveryId)
{
    AcDbDatabase dest;
    // A block of the same name with other contents: one line here, one block reference in the
    // source. What the block holds afterwards tells which side won.
    AcDbObjectId old = addRecord<AcDbBlockTable>(&dest, new AcDbBlockTableRecord, L"OUTERBLK");
    append(old, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    AcDbIdMapping map;
    AcDbObjectIdArray ids;
    ids.append(outer);
    ASSERT_EQ(db->wblockCloneObjects(ids, dest.blockTableId(), map, AcDb::kDrcReplace), Acad::eOk);
    // The pair goes in with only its key, the source id, and compute fills in the id of the copy.
    AcDbIdPair p(outer, AcDbObjectId(), false);
    ASSERT_TRUE(map.compute(p));
    // The replaced record keeps its id, so whatever in the destination already refers to this
    // block goes on working and sees the new contents.
    EXPECT_EQ(p.value(), old) << "the record of the same name is the one replaced";
    EXPECT_TRUE(p.isPrimary());
    std::vector<AcDbObjectId> now = entitiesOf(old);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(AcDbBlockReference::cast(zhost::peekObject(now[0])), nullptr) << "the old contents went";
    AcDbIdPair q(inner, AcDbObjectId(), false);
    ASSERT_TRUE(map.compute(q)) << "the nested block is mapped too";
    // Only ids named in the call count as primary. INNERBLK came along because OUTERBLK refers to
    // it, so it is mapped but not primary.
    EXPECT_FALSE(q.isPrimary());
    EXPECT_EQ(q.value(), find<AcDbBlockTable>(&dest, L"INNERBLK"));

    // Ignoring keeps what the destination has.
    AcDbDatabase dest2;
    AcDbObjectId old2 = addRecord<AcDbBlockTable>(&dest2, new AcDbBlockTableRecord, L"OUTERBLK");
    append(old2, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    AcDbIdMapping map2;
    // The same source ids go into a fresh destination with a fresh map, so that the conflict rule
    // is what differs. The block must still hold its own line and not the reference.
    ASSERT_EQ(db->wblockCloneObjects(ids, dest2.blockTableId(), map2, AcDb::kDrcIgnore), Acad::eOk);
    ASSERT_EQ(entitiesOf(old2).size(), 1u);
    EXPECT_NE(AcDbLine::cast(zhost::peekObject(entitiesOf(old2)[0])), nullptr);
}

TEST_F(WblockTest, CloneObjectsPutsEntitiesAndObjectsUnderTheirKindOfOwner)
{
    AcDbDatabase dest;
    AcDbIdMapping map;
    AcDbObjectIdArray ents;
    ents.append(line);
    // The owner is a block, so the line is appended to it, and the records it uses are added to
    // their tables on the way.
    ASSERT_EQ(db->wblockCloneObjects(ents, dest.modelSpaceId(), map, AcDb::kDrcIgnore), Acad::eOk);
    AcDbIdPair p(line, AcDbObjectId(), false);
    ASSERT_TRUE(map.compute(p));
    EXPECT_EQ(p.value().database(), &dest);
    EXPECT_FALSE(find<AcDbLayerTable>(&dest, L"WALL").isNull());
    EXPECT_EQ(db->wblockCloneObjects(ents, dest.blockTableId(), map, AcDb::kDrcIgnore),
              Acad::eWrongObjectType)
        << "an entity does not go into a block table";
    // The owner lies in the source drawing itself, and cloning within one database is refused
    // here.
    EXPECT_EQ(db->wblockCloneObjects(ents, db->modelSpaceId(), map, AcDb::kDrcIgnore), Acad::eSelfReference);

    // An object of a dictionary goes under its name.
    AcDbDictionary* nod = nullptr;
    // The dictionary is opened for writing because the new record is stored in it. Both are closed
    // again before the clone reads them.
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* x = new AcDbXrecord;
    AcDbObjectId xid;
    ASSERT_EQ(nod->setAt(L"MY_DATA", x, xid), Acad::eOk);
    x->close();
    nod->close();
    AcDbObjectIdArray objs;
    objs.append(xid);
    // The owner is now a dictionary. The call is given only the object's id, so the name MY_DATA
    // has to come from the source dictionary. The same map as before is used again.
    ASSERT_EQ(db->wblockCloneObjects(objs, dest.namedObjectsDictionaryId(), map, AcDb::kDrcReplace),
              Acad::eOk);
    AcDbDictionary* destNod = nullptr;
    ASSERT_EQ(dest.getNamedObjectsDictionary(destNod, AcDb::kForRead), Acad::eOk);
    AcDbObjectId got;
    EXPECT_EQ(destNod->getAt(L"MY_DATA", got), Acad::eOk);
    destNod->close();
    AcDbIdPair px(xid, AcDbObjectId(), false);
    ASSERT_TRUE(map.compute(px));
    // The map and the dictionary must agree on one copy: the id filed under the name is the id
    // that the source object was mapped to.
    EXPECT_EQ(px.value(), got);
}
} // namespace
