// External references: resolving (by attaching and by reading a drawing),
// nested and circular references, reloading, binding and their drawing files.
#include "platform/host/xref.h"

#include "platform/host/editor.h"
#include "platform/host/entname.h"
#include "platform/host/pick.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/support/XrefDrawings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace xreftest;

namespace
{
AcDbObjectIdArray one(AcDbObjectId id)
{
    AcDbObjectIdArray a;
    a.append(id);
    return a;
}

std::string readText(const std::string& host)
{
    // Binary mode keeps the line ends as stored, since whole files are compared. A file that can't
    // be opened gives an empty string, so callers assert the save first.
    std::ifstream in(host, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The drawings are written anew for every test, so a test may overwrite or delete plan.dxf without
// disturbing the next one.
class XrefTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The order matters: the folder must exist before anything is saved into it, and sub.dxf
        // before writePlan attaches it, because attaching a missing file fails.
        std::filesystem::create_directories(WinPathToHost(L"C:\\xr"));
        writeSub();
        writePlan();
    }

    // sub.dxf: one pipe.
    void writeSub()
    {
        // The first true builds a default drawing, so model space and the standard records are
        // there at once. Databases to be filled by readDwgFile pass false instead.
        AcDbDatabase sub(true, true);
        addLayer(&sub, L"PIPE", 5);
        line(sub.modelSpaceId(), AcGePoint3d(0, 0, 0), AcGePoint3d(0, 5, 0), L"PIPE");
        // A failed ASSERT leaves only this helper: the test is marked as failed, but SetUp still
        // goes on to writePlan.
        ASSERT_TRUE(save(sub, L"C:\\xr\\sub.dxf"));
    }

    // plan.dxf: a wall on WALL (DASH), a door block inserted once, a line on
    // layer 0, and sub.dxf attached as S.
    void writePlan(int walls = 1)
    {
        AcDbDatabase plan(true, true);
        AcDbObjectId dash = addLinetype(&plan, L"DASH");
        addLayer(&plan, L"WALL", 3, dash);
        // The line type is set on the entity as well as on its layer, so both ways of naming DASH
        // must get the prefix. With walls = 3 the lines lie at y = 0, 1 and 2, and the entities
        // after them move up by two indices.
        for (int i = 0; i < walls; ++i)
            line(plan.modelSpaceId(), AcGePoint3d(0, i, 0), AcGePoint3d(10, i, 0), L"WALL", L"DASH");
        AcDbObjectId door = addBlock(&plan, L"DOOR");
        line(door, AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        // With one wall the entities are 0 the wall, 1 this door, 2 the line on layer 0 and 3 the
        // S insertion. The tests address them by these indices.
        append(plan.modelSpaceId(), new AcDbBlockReference(AcGePoint3d(4, 0, 0), door), L"WALL");
        line(plan.modelSpaceId(), AcGePoint3d(0, 0, 0), AcGePoint3d(0, 3, 0));
        AcDbObjectId s;
        ASSERT_EQ(acdbAttachXref(&plan, L"C:\\xr\\sub.dxf", L"S", s), Acad::eOk);
        // The offset of 20 along x reappears in the positions expected by the explode and pick
        // tests.
        append(plan.modelSpaceId(), new AcDbBlockReference(AcGePoint3d(20, 0, 0), s));
        ASSERT_TRUE(save(plan, L"C:\\xr\\plan.dxf"));
    }

    // A referencing drawing with plan.dxf attached as X and inserted at (100, 0).
    std::unique_ptr<AcDbDatabase> host(AcDbObjectId& x)
    {
        auto db = std::make_unique<AcDbDatabase>(true, true);
        // EXPECT is used because ASSERT can't stand in a function that returns a value. After a
        // failed attach the test runs on, with its own checks to stop it.
        EXPECT_EQ(acdbAttachXref(db.get(), L"C:\\xr\\plan.dxf", L"X", x), Acad::eOk);
        append(db->modelSpaceId(), new AcDbBlockReference(AcGePoint3d(100, 0, 0), x));
        return db;
    }

    // The record comes back open for read and the caller must close it, since a record left open
    // blocks a later open for write. If the open fails the result is null, so callers check it
    // first.
    static AcDbBlockTableRecord* openBlock(AcDbObjectId id)
    {
        AcDbBlockTableRecord* b = nullptr;
        EXPECT_EQ(acdbOpenObject(b, id, AcDb::kForRead), Acad::eOk);
        return b;
    }

    static std::wstring layerOf(AcDbObjectId id)
    {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk)
            return L"?";
        // The text is built before the close, because the pointer must not be used afterwards.
        std::wstring s = e->layer() + L"/" + e->linetype();
        e->close();
        return s;
    }

    // "TYPE layer/linetype" of each entity a block shows.
    static std::vector<std::wstring> shown(AcDbObjectId block)
    {
        std::vector<std::wstring> out;
        for (const AcDbObjectId& id : entitiesOf(block))
        {
            AcDbEntity* e = nullptr;
            // An entity that can't be opened is left out, so it shows up as a missing string in
            // the comparison.
            if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk)
                continue;
            std::wstring s = e->dxfTypeName() + L" " + e->layer() + L"/" + e->linetype();
            // An insertion also names its block, as in "INSERT X|WALL/ByLayer -> X|DOOR", which
            // shows whether the reference leads to the prefixed record.
            if (auto* r = AcDbBlockReference::cast(e))
                s += L" -> " + zhost::symbolName(r->blockTableRecord());
            out.push_back(s);
            e->close();
        }
        return out;
    }
};
} // namespace

TEST_F(XrefTest, AResolvedXrefShowsItsDrawingAndListsItsRecords)
{
    AcDbObjectId x;
    auto db = host(x);
    AcDbBlockTableRecord* rec = openBlock(x);
    ASSERT_TRUE(rec);
    EXPECT_TRUE(rec->isFromExternalReference());
    EXPECT_EQ(rec->xrefStatus(), AcDb::kXrfResolved);
    EXPECT_EQ(rec->pathName(), L"C:\\xr\\plan.dxf");
    AcDbDatabase* plan = rec->xrefDatabase();
    rec->close();
    ASSERT_NE(plan, nullptr);
    // The referenced drawing lives in a database of its own; its entities are not copied into the
    // referencing one.
    ASSERT_NE(plan, db.get());

    EXPECT_EQ(shown(x), (std::vector<std::wstring>{L"LINE X|WALL/X|DASH", L"INSERT X|WALL/ByLayer -> X|DOOR",
                                                   L"LINE 0/ByLayer", L"INSERT 0/ByLayer -> X|S"}));
    // The entities stay the referenced drawing's, owned by its model space.
    AcDbObjectId wall = entitiesOf(x)[0];
    EXPECT_EQ(wall.database(), plan);
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, wall, AcDb::kForRead), Acad::eOk);
    // Walking up from such an entity leads to the plan's model space and not to the record x, so
    // the owner can't be used to find the xref record.
    EXPECT_EQ(e->ownerId(), plan->modelSpaceId());
    e->close();

    // Dependent records are found by name in the referencing drawing; layer
    // 0 and the standard line types are not prefixed.
    AcDbObjectId door = findBlock(db.get(), L"x|door");
    // The look-up in lower case finds X|DOOR: record names are compared without regard to case.
    ASSERT_FALSE(door.isNull());
    EXPECT_EQ(door.database(), plan);
    EXPECT_EQ(shown(door), (std::vector<std::wstring>{L"LINE 0/ByLayer"}));
    AcDbObjectId inDoor = entitiesOf(door)[0];
    ASSERT_EQ(acdbOpenObject(e, inDoor, AcDb::kForRead), Acad::eOk);
    // Inside an ordinary block of the xref the owner is the block record itself, unlike the
    // entities of model space above.
    EXPECT_EQ(e->ownerId(), door);
    e->close();
    AcDbObjectIdArray refs;
    AcDbBlockTableRecord* d = openBlock(door);
    // Passing true asks for direct references only. The one expected is the insertion drawn in the
    // plan, entity 1 of x.
    ASSERT_EQ(d->getBlockReferenceIds(refs, true), Acad::eOk);
    d->close();
    ASSERT_EQ(refs.length(), 1);
    EXPECT_EQ(refs[0], entitiesOf(x)[1]);

    AcDbObjectId wallLayer = findLayer(db.get(), L"X|WALL");
    ASSERT_FALSE(wallLayer.isNull());
    AcDbLayerTableRecord* l = nullptr;
    ASSERT_EQ(acdbOpenObject(l, wallLayer, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(l->colorIndex(), 3);
    EXPECT_EQ(l->linetypeName(), L"X|DASH");
    EXPECT_TRUE(l->isDependent());
    EXPECT_TRUE(l->isResolved());
    l->close();
    EXPECT_FALSE(findLinetype(db.get(), L"X|DASH").isNull());
    EXPECT_TRUE(findLayer(db.get(), L"X|0").isNull());
    EXPECT_TRUE(findLinetype(db.get(), L"X|Continuous").isNull());
    // The plan has a layer 0 too, but the name must lead to the referencing drawing's own record.
    EXPECT_EQ(findLayer(db.get(), L"0"), db->layerZero());
    // Their names are the xref's.
    for (AcDbObjectId id : {door, wallLayer})
    {
        AcDbSymbolTableRecord* r = nullptr;
        // The record is opened for write, so the refusal below comes from its being dependent and
        // not from the open mode.
        ASSERT_EQ(acdbOpenObject(r, id, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(r->setName(L"MINE"), Acad::eIllegalReplacement);
        r->close();
    }

    // The nested xref stays an xref record of its own drawing.
    AcDbObjectId s = findBlock(db.get(), L"X|S");
    ASSERT_FALSE(s.isNull());
    rec = openBlock(s);
    EXPECT_TRUE(rec->isFromExternalReference());
    EXPECT_EQ(rec->xrefStatus(), AcDb::kXrfResolved);
    EXPECT_NE(rec->xrefDatabase(), plan);
    rec->close();
    // The layer is S|PIPE and not X|S|PIPE: a dependent name carries only the xref whose drawing
    // holds the record, however deep that one is nested.
    EXPECT_EQ(shown(s), (std::vector<std::wstring>{L"LINE S|PIPE/ByLayer"}));
    EXPECT_FALSE(findLayer(db.get(), L"S|PIPE").isNull());
}

TEST_F(XrefTest, ExplodingAReferenceGivesItsDrawingInTheOwnersCoordinates)
{
    AcDbObjectId x;
    auto db = host(x);
    AcDbObjectId ref = entitiesOf(db->modelSpaceId())[0];
    AcDbBlockReference* r = nullptr;
    ASSERT_EQ(acdbOpenObject(r, ref, AcDb::kForWrite), Acad::eOk);
    // With the quarter turn and the insertion at (100, 0), a plan point (x, y) lands at (100 - y,
    // x). The wall's end (10, 0) becomes (100, 10) and the S insertion at (20, 0) becomes (100,
    // 20).
    r->setRotation(3.14159265358979323846 / 2);
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(r->explode(pieces), Acad::eOk);
    r->close();
    // One piece for each entity of the plan, in the plan's order; exploding goes down a single
    // level.
    ASSERT_EQ(pieces.length(), 4);
    auto* wall = AcDbLine::cast(static_cast<AcDbEntity*>(pieces[0]));
    ASSERT_TRUE(wall);
    EXPECT_TRUE(wall->endPoint().isEqualTo(AcGePoint3d(100, 10, 0)));
    EXPECT_EQ(wall->layer(), L"X|WALL");
    // The nested xref comes out as a reference to its record.
    auto* nested = AcDbBlockReference::cast(static_cast<AcDbEntity*>(pieces[3]));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->blockTableRecord(), findBlock(db.get(), L"X|S"));
    EXPECT_TRUE(nested->position().isEqualTo(AcGePoint3d(100, 20, 0)));
    // The pieces belong to no database, so the caller has to delete them.
    for (void* p : pieces)
        delete static_cast<AcDbEntity*>(p);
}

TEST_F(XrefTest, ReadingADrawingResolvesItsXrefsAndTheFileKeepsOnlyTheRecord)
{
    {
        // The inner scope destroys this database before the file is read back, so nothing checked
        // below can come from memory.
        AcDbObjectId x;
        auto db = host(x);
        // A relative path is found beside the referencing drawing.
        AcDbBlockTableRecord* rec = nullptr;
        ASSERT_EQ(acdbOpenObject(rec, x, AcDb::kForWrite), Acad::eOk);
        rec->setPathName(L"plan.dxf");
        rec->close();
        ASSERT_TRUE(save(*db, L"C:\\xr\\host.dxf"));
    }
    std::string text = readText(WinPathToHost(L"C:\\xr\\host.dxf"));
    // No dependent name is written: those records are built again from plan.dxf at each reading.
    EXPECT_EQ(text.find("X|"), std::string::npos);
    EXPECT_NE(text.find("plan.dxf"), std::string::npos);
    // The path is kept as it was set, not replaced by the full path under which the file was
    // found.
    EXPECT_EQ(text.find("C:\\xr\\plan.dxf"), std::string::npos);

    AcDbDatabase back(false, true);
    ASSERT_EQ(back.readDwgFile(L"C:\\xr\\host.dxf"), Acad::eOk);
    AcDbObjectId x = findBlock(&back, L"X");
    AcDbBlockTableRecord* rec = openBlock(x);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->xrefStatus(), AcDb::kXrfResolved);
    // Bit 4 of the block flags marks an external reference; the other bits are left out of the
    // comparison.
    EXPECT_EQ(rec->blockFlags() & 4, 4);
    EXPECT_EQ(rec->pathName(), L"plan.dxf");
    rec->close();
    EXPECT_EQ(shown(x).size(), 4u);
    EXPECT_FALSE(findLayer(&back, L"X|WALL").isNull());
    // S|PIPE comes from sub.dxf, so reading resolves the nested xref as well.
    EXPECT_FALSE(findLayer(&back, L"S|PIPE").isNull());

    // Written again, the file is the same.
    ASSERT_TRUE(save(back, L"C:\\xr\\host2.dxf"));
    AcDbDatabase again(false, true);
    ASSERT_EQ(again.readDwgFile(L"C:\\xr\\host2.dxf"), Acad::eOk);
    ASSERT_TRUE(save(again, L"C:\\xr\\host3.dxf"));
    // The second and third files are compared because both come from a drawing that was read. The
    // first came from one built in memory and is not held to the same bytes.
    EXPECT_EQ(readText(WinPathToHost(L"C:\\xr\\host2.dxf")), readText(WinPathToHost(L"C:\\xr\\host3.dxf")));
}

TEST_F(XrefTest, AMissingFileLeavesTheRecordUnresolvedAndKept)
{
    AcDbObjectId x;
    auto db = std::make_unique<AcDbDatabase>(true, true);
    EXPECT_EQ(acdbAttachXref(db.get(), L"C:\\xr\\none.dxf", L"X", x), Acad::eFileNotFound);
    // A failed attach leaves no record behind. Reading a drawing whose xref file is gone, tested
    // below, keeps the record instead.
    EXPECT_TRUE(x.isNull());
    EXPECT_TRUE(findBlock(db.get(), L"X").isNull());

    // This replaces the first database, and x now names the record in the new one.
    db = host(x);
    ASSERT_TRUE(save(*db, L"C:\\xr\\host.dxf"));
    db.reset();
    std::filesystem::remove(WinPathToHost(L"C:\\xr\\plan.dxf"));
    AcDbDatabase back(false, true);
    ASSERT_EQ(back.readDwgFile(L"C:\\xr\\host.dxf"), Acad::eOk);
    x = findBlock(&back, L"X");
    AcDbBlockTableRecord* rec = openBlock(x);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->xrefStatus(), AcDb::kXrfFileNotFound);
    EXPECT_EQ(rec->xrefDatabase(), nullptr);
    rec->close();
    EXPECT_TRUE(entitiesOf(x).empty());
    // Reloading reports the missing file again and must leave the record in place, since the next
    // save still has to write its path.
    EXPECT_EQ(back.reloadXrefs(one(x), true), Acad::eFileNotFound);
    ASSERT_TRUE(save(back, L"C:\\xr\\host2.dxf"));
    EXPECT_NE(readText(WinPathToHost(L"C:\\xr\\host2.dxf")).find("C:\\xr\\plan.dxf"), std::string::npos);
}

TEST_F(XrefTest, ACircularReferenceIsReadOnce)
{
    // a.dxf refers to b.dxf, which refers back to a.dxf.
    {
        AcDbDatabase b(true, true);
        line(b.modelSpaceId(), AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
        AcDbBlockTable* t = nullptr;
        ASSERT_EQ(b.getBlockTable(t, AcDb::kForWrite), Acad::eOk);
        // The record for a.dxf is made by hand, because the file doesn't exist yet and attaching
        // it would fail with eFileNotFound.
        auto* rec = new AcDbBlockTableRecord();
        rec->setName(L"A");
        rec->setPathName(L"C:\\xr\\a.dxf");
        // Flag 4 makes the record an xref; without it A would be an empty plain block and there
        // would be no circle.
        rec->setBlockFlags(4);
        AcDbObjectId a;
        ASSERT_EQ(t->add(a, rec), Acad::eOk);
        rec->close();
        t->close();
        append(b.modelSpaceId(), new AcDbBlockReference(AcGePoint3d(0, 0, 0), a));
        ASSERT_TRUE(save(b, L"C:\\xr\\b.dxf"));
        AcDbDatabase a0(true, true);
        AcDbObjectId bx;
        ASSERT_EQ(acdbAttachXref(&a0, L"C:\\xr\\b.dxf", L"B", bx), Acad::eOk);
        ASSERT_TRUE(save(a0, L"C:\\xr\\a.dxf"));
    }
    AcDbDatabase a(false, true);
    ASSERT_EQ(a.readDwgFile(L"C:\\xr\\a.dxf"), Acad::eOk);
    AcDbBlockTableRecord* rec = openBlock(findBlock(&a, L"B"));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->xrefStatus(), AcDb::kXrfResolved);
    rec->close();
    rec = openBlock(findBlock(&a, L"B|A"));
    ASSERT_TRUE(rec);
    // The way back to a.dxf is where the reading stops. The status is kXrfUnresolved and not
    // kXrfFileNotFound, because the file is there and was only not read a second time.
    EXPECT_EQ(rec->xrefStatus(), AcDb::kXrfUnresolved);
    rec->close();
}

TEST_F(XrefTest, ReloadingReadsTheFileAgain)
{
    AcDbObjectId x;
    auto db = host(x);
    // plan.dxf is overwritten while db still holds the earlier reading. Two more walls make 4 + 2
    // = 6 entities, and x stays valid through the reload.
    writePlan(3);
    ASSERT_EQ(db->reloadXrefs(one(x), true), Acad::eOk);
    EXPECT_EQ(shown(x).size(), 6u);
    // Listed once, not once per reading.
    std::vector<std::wstring> layers = recordNames(db->layerTableId());
    EXPECT_EQ(std::count(layers.begin(), layers.end(), L"X|WALL"), 1);
    // Model space is a block table record but no xref, so the request is refused.
    EXPECT_EQ(db->reloadXrefs(one(db->modelSpaceId()), true), Acad::eInvalidInput);
}

TEST_F(XrefTest, BindingMakesAPlainBlockAndRenamesTheDependentRecords)
{
    AcDbObjectId x;
    auto db = host(x);
    // Binding copies the plan into db, and with false as second argument each bar in a dependent
    // name becomes a number between dollar signs: X|WALL turns into X$0$WALL. The record keeps its
    // id, so x is still usable afterwards.
    ASSERT_EQ(db->bindXrefs(one(x), false, true), Acad::eOk);

    AcDbBlockTableRecord* rec = openBlock(x);
    ASSERT_TRUE(rec);
    EXPECT_FALSE(rec->isFromExternalReference());
    EXPECT_EQ(rec->xrefStatus(), AcDb::kXrfNotAnXref);
    EXPECT_TRUE(rec->pathName().empty());
    rec->close();
    EXPECT_EQ(shown(x),
              (std::vector<std::wstring>{L"LINE X$0$WALL/X$0$DASH", L"INSERT X$0$WALL/ByLayer -> X$0$DOOR",
                                         L"LINE 0/ByLayer", L"INSERT 0/ByLayer -> X$0$S"}));
    // Before binding these entities belonged to the plan's database; now they must be in the
    // referencing one.
    for (const AcDbObjectId& id : entitiesOf(x))
        EXPECT_EQ(id.database(), db.get());
    EXPECT_EQ(shown(findBlock(db.get(), L"X$0$DOOR")), (std::vector<std::wstring>{L"LINE 0/ByLayer"}));
    // The nested xref is bound along with X, and its layer keeps its own prefix: S|PIPE becomes
    // S$0$PIPE.
    EXPECT_EQ(shown(findBlock(db.get(), L"X$0$S")), (std::vector<std::wstring>{L"LINE S$0$PIPE/ByLayer"}));
    AcDbLayerTableRecord* l = nullptr;
    ASSERT_EQ(acdbOpenObject(l, findLayer(db.get(), L"X$0$WALL"), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(l->colorIndex(), 3);
    EXPECT_EQ(l->linetypeName(), L"X$0$DASH");
    EXPECT_EQ(l->database(), db.get());
    l->close();
    for (AcDbObjectId table : {db->blockTableId(), db->layerTableId(), db->linetypeTableId()})
        for (const std::wstring& n : recordNames(table))
            EXPECT_EQ(n.find(L'|'), std::wstring::npos) << n;

    // The bound drawing stands on its own in a file.
    ASSERT_TRUE(save(*db, L"C:\\xr\\bound.dxf"));
    // With plan.dxf gone, whatever is read back must have come from bound.dxf itself.
    std::filesystem::remove(WinPathToHost(L"C:\\xr\\plan.dxf"));
    AcDbDatabase back(false, true);
    ASSERT_EQ(back.readDwgFile(L"C:\\xr\\bound.dxf"), Acad::eOk);
    EXPECT_EQ(shown(findBlock(&back, L"X")), shown(x));

    // A plain block, or a bound one, is no xref to bind.
    EXPECT_EQ(db->bindXrefs(one(x), false, true), Acad::eInvalidInput);
}

TEST_F(XrefTest, BindingPicksTheFirstFreeNumber)
{
    AcDbObjectId x;
    auto db = host(x);
    addLayer(db.get(), L"X$0$WALL", 1);
    ASSERT_EQ(db->bindXrefs(one(x), false, true), Acad::eOk);
    // The number is chosen for each record: X$0$WALL is taken, so the layer gets 1, while the line
    // type X$0$DASH was free and keeps 0.
    EXPECT_EQ(shown(x)[0], L"LINE X$1$WALL/X$0$DASH");
}

TEST_F(XrefTest, InsertingADrawingWithAnXrefKeepsItAnXref)
{
    AcDbObjectId x;
    auto side = host(x);
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId block;
    // The last argument keeps the source database intact, and side still owns it after the
    // insertion.
    ASSERT_EQ(db->insert(block, L"SIDE", side.get(), true), Acad::eOk);
    // The xref is found as plain X, without a SIDE prefix, because inserting copies records
    // instead of referring to them.
    AcDbObjectId copy = findBlock(db, L"X");
    AcDbBlockTableRecord* rec = openBlock(copy);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->xrefStatus(), AcDb::kXrfResolved);
    rec->close();
    EXPECT_EQ(shown(copy).size(), 4u);
    EXPECT_FALSE(findLayer(db, L"X|WALL").isNull());
}

TEST_F(XrefTest, ANestedPickGoesIntoTheXrefWithItsMatrixAndContainers)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId x;
    ASSERT_EQ(acdbAttachXref(db, L"C:\\xr\\plan.dxf", L"X", x), Acad::eOk);
    auto* ref = new AcDbBlockReference(AcGePoint3d(100, 0, 0), x);
    ref->setRotation(3.14159265358979323846 / 2);
    AcDbObjectId top = append(db->modelSpaceId(), ref);
    // The nested xref's pipe, (20, 0)-(20, 5) in the plan, seen at x 100 - y.
    input().pickAt(AcGePoint3d(99, 20, 0));
    ads_name picked;
    ads_point pt;
    ads_matrix m;
    resbuf* containers = nullptr;
    // The flag 0 asks for a point from the user, which the queued pick answers. The pipe runs from
    // (100, 20) to (95, 20) in the world, so (99, 20) lies on it.
    ASSERT_EQ(acedNEntSelP(L"\n选择: ", picked, pt, 0, m, &containers), RTNORM);
    AcDbObjectId id;
    ASSERT_EQ(acdbGetObjectId(id, picked), Acad::eOk);
    EXPECT_EQ(layerOf(id), L"S|PIPE/ByLayer");
    std::vector<AcDbObjectId> chain;
    // The containers come innermost first: the S insertion in the plan, then the reference in
    // model space.
    for (resbuf* rb = containers; rb; rb = rb->rbnext)
    {
        AcDbObjectId c;
        acdbGetObjectId(c, rb->resval.rlname);
        chain.push_back(c);
    }
    // The caller owns the list and frees it here, before an ASSERT can leave the test; the ids
    // have already been copied.
    acutRelRb(containers);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[1], top);
    EXPECT_EQ(chain[0], entitiesOf(x)[3]); // the S insertion inside the plan
    AcGeMatrix3d toWorld(m);
    // The matrix leads from sub.dxf straight to the world: (0, 5) moves by 20 to (20, 5), turns to
    // (-5, 20) and moves by 100 to (95, 20).
    EXPECT_TRUE((toWorld * AcGePoint3d(0, 5, 0)).isEqualTo(AcGePoint3d(95, 20, 0)));
    // The entity stays the nested drawing's, owned by its model space.
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
    // The owner's id is read while the entity is still open, hence the close only afterwards.
    AcDbBlockTableRecord* owner = openBlock(e->ownerId());
    e->close();
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->name(), L"*Model_Space");
    EXPECT_NE(owner->database(), db);
    owner->close();
}
