// Inserting a side database as a block: records merged by name, clashing
// blocks renamed, references pointed at the copies.
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/support/XrefDrawings.h"

namespace
{
using xreftest::addBlock;
using xreftest::addLayer;
using xreftest::append;
using xreftest::findBlock;

// Gives the colour of a layer, or -1 if the table has no such layer, so a test can use the same
// helper to show that a layer was not added.
int layerColor(AcDbDatabase* db, const wchar_t* name)
{
    AcDbLayerTable* t = nullptr;
    db->getLayerTable(t, AcDb::kForRead);
    AcDbLayerTableRecord* rec = nullptr;
    int c = -1;
    if (t->getAt(name, rec, AcDb::kForRead) == Acad::eOk)
    {
        c = rec->colorIndex();
        rec->close();
    }
    t->close();
    return c;
}

// What a block holds: one line per entity, "TYPE layer" and for
// references "-> block".
std::vector<std::wstring> contents(AcDbObjectId block)
{
    std::vector<std::wstring> out;
    AcDbBlockTableRecord* b = nullptr;
    // A block that cannot be opened, such as one behind a null id, gives an empty list. A missing
    // block then shows up as a failed comparison with the expected lines.
    if (acdbOpenObject(b, block, AcDb::kForRead) != Acad::eOk)
        return out;
    // The ids are copied out first so that the block can be closed before its entities are opened
    // one by one.
    std::vector<AcDbObjectId> ids = b->zhostEntityIds();
    b->close();
    for (const AcDbObjectId& id : ids)
    {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk)
            continue;
        std::wstring s = e->dxfTypeName() + L" " + e->layer();
        if (auto* r = AcDbBlockReference::cast(e))
        {
            AcDbBlockTableRecord* target = nullptr;
            if (acdbOpenObject(target, r->blockTableRecord(), AcDb::kForRead) == Acad::eOk)
            {
                s += L" -> " + target->name();
                // Marks a reference whose block lives in a different database from the reference
                // itself. The expected lines never carry this mark, so a copied reference that
                // still points into the source fails even when the block name matches.
                if (target->database() != e->database())
                    s += L" (other drawing)";
                target->close();
            }
            s += L" attrs " + std::to_wstring(r->zhostAttributeIds().size());
        }
        out.push_back(s);
        e->close();
    }
    return out;
}

// Sets up a drawing and a source that clash on a layer and on a block, so each test can tell by
// colour or contents whose record it is looking at. The fixture owns the source; the target is the
// session's working database.
class DbInsertTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        dst = acdbHostApplicationServices()->workingDatabase();
        // The first argument asks for a database filled with the default records, so it has a
        // model space to append to at once. The second keeps it apart from the current document.
        src = std::make_unique<AcDbDatabase>(true, true);
        // The drawing has WALL (red) and its own DOOR.
        addLayer(dst, L"WALL", 1);
        // This DOOR holds a circle and the source's DOOR holds a line, which is how the tests tell
        // the two blocks apart after a merge.
        append(addBlock(dst, L"DOOR"), new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1));
        // The source: WALL (green), PIPE, a DOOR of its own and a WINDOW
        // that uses DOOR.
        addLayer(src.get(), L"WALL", 3);
        addLayer(src.get(), L"PIPE", 5);
        AcDbObjectId door = addBlock(src.get(), L"DOOR");
        append(door, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)), L"PIPE");
        AcDbObjectId window = addBlock(src.get(), L"WINDOW");
        // A reference inside a block: after an insert it has to follow DOOR to whatever name its
        // copy was given.
        append(window, new AcDbBlockReference(AcGePoint3d(0, 0, 0), door));
        append(src->modelSpaceId(), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), L"WALL");
        AcDbObjectId ref =
            append(src->modelSpaceId(), new AcDbBlockReference(AcGePoint3d(5, 0, 0), window), L"PIPE");
        AcDbBlockReference* r = nullptr;
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-built source.
        ASSERT_EQ(acdbOpenObject(r, ref, AcDb::kForWrite), Acad::eOk);
        auto* a = new AcDbAttribute();
        a->setTag(L"NO");
        a->setTextString(L"7");
        ASSERT_EQ(r->appendAttribute(a), Acad::eOk);
        a->close();
        r->close();
        // The insertion base of the source is expected to come back as the origin of the new
        // block.
        src->setInsbase(AcGePoint3d(2, 3, 0));
    }

    AcDbDatabase* dst = nullptr;
    std::unique_ptr<AcDbDatabase> src;
};
} // namespace

TEST_F(DbInsertTest, ModelSpaceBecomesTheBlockAndClashingBlocksAreRenamed)
{
    AcDbObjectId id;
    ASSERT_EQ(dst->insert(id, L"LIB", src.get(), true), Acad::eOk);
    ASSERT_FALSE(id.isNull());
    // The block was made as LIB and is looked up as lib, so this also checks that names match
    // without regard to case.
    EXPECT_EQ(id, findBlock(dst, L"lib"));
    // The model space entities arrive in their order, with their layers and the attribute. WINDOW
    // had no namesake in the drawing, so it keeps its name.
    EXPECT_EQ(contents(id), (std::vector<std::wstring>{L"LINE WALL", L"INSERT PIPE -> WINDOW attrs 1"}));
    EXPECT_EQ(contents(findBlock(dst, L"WINDOW")),
              (std::vector<std::wstring>{L"INSERT 0 -> DOOR$1 attrs 0"}));
    // The name DOOR was taken, so the source's block arrives as DOOR$1, and the copied WINDOW
    // refers to that one and not to the drawing's own DOOR.
    EXPECT_EQ(contents(findBlock(dst, L"DOOR$1")), (std::vector<std::wstring>{L"LINE PIPE"}));
    // The drawing's own records win.
    EXPECT_EQ(contents(findBlock(dst, L"DOOR")), (std::vector<std::wstring>{L"CIRCLE 0"}));
    // Both databases have WALL, and the drawing's colour 1 beats the source's 3. PIPE was missing
    // here, so it is added with its colour 5.
    EXPECT_EQ(layerColor(dst, L"WALL"), 1);
    EXPECT_EQ(layerColor(dst, L"PIPE"), 5);
    AcDbBlockTableRecord* b = nullptr;
    ASSERT_EQ(acdbOpenObject(b, id, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(b->origin().isEqualTo(AcGePoint3d(2, 3, 0)));
    b->close();
    // The source is untouched.
    EXPECT_TRUE(findBlock(src.get(), L"DOOR$1").isNull());
    // The last argument of insert was true, so the source must still hold its line and its
    // reference.
    EXPECT_EQ(contents(src->modelSpaceId()).size(), 2u);
}

TEST_F(DbInsertTest, TheResultSurvivesADrawingFile)
{
    AcDbObjectId id;
    ASSERT_EQ(dst->insert(id, L"LIB", src.get(), true), Acad::eOk);
    ASSERT_EQ(dst->saveAs(L"C:\\Support\\ins.dxf"), Acad::eOk);
    // A database that is about to read a file is made without the default records, since these
    // come from the file.
    AcDbDatabase back(false, true);
    ASSERT_EQ(back.readDwgFile(L"C:\\Support\\ins.dxf"), Acad::eOk);
    EXPECT_EQ(contents(findBlock(&back, L"LIB")),
              (std::vector<std::wstring>{L"LINE WALL", L"INSERT PIPE -> WINDOW attrs 1"}));
    EXPECT_EQ(contents(findBlock(&back, L"WINDOW")),
              (std::vector<std::wstring>{L"INSERT 0 -> DOOR$1 attrs 0"}));
}

TEST_F(DbInsertTest, RefusalsLeaveTheDrawingAsItWas)
{
    AcDbObjectId id;
    // Each call breaks one rule: a block name in use, a character not allowed in names, no source,
    // and the drawing as its own source. All four share one id, so a single check afterwards shows
    // that none of them set it.
    EXPECT_EQ(dst->insert(id, L"DOOR", src.get(), true), Acad::eDuplicateRecordName);
    EXPECT_EQ(dst->insert(id, L"BAD<NAME", src.get(), true), Acad::eInvalidSymbolTableName);
    EXPECT_EQ(dst->insert(id, L"X", nullptr, true), Acad::eNullObjectPointer);
    EXPECT_EQ(dst->insert(id, L"X", dst, true), Acad::eSelfReference);
    EXPECT_TRUE(id.isNull());
    EXPECT_TRUE(findBlock(dst, L"WINDOW").isNull());
    // Neither WINDOW nor PIPE may have been merged before the refusal. The -1 stands for a layer
    // that is not there.
    EXPECT_EQ(layerColor(dst, L"PIPE"), -1);
    // A second insert of the same source under another name copies its
    // blocks again under free names.
    ASSERT_EQ(dst->insert(id, L"A", src.get(), true), Acad::eOk);
    ASSERT_EQ(dst->insert(id, L"B", src.get(), true), Acad::eOk);
    // The id now belongs to B. The first insert took WINDOW and DOOR$1, so this one has to use
    // WINDOW$1 and DOOR$2.
    EXPECT_EQ(contents(id), (std::vector<std::wstring>{L"LINE WALL", L"INSERT PIPE -> WINDOW$1 attrs 1"}));
    EXPECT_EQ(contents(findBlock(dst, L"WINDOW$1")),
              (std::vector<std::wstring>{L"INSERT 0 -> DOOR$2 attrs 0"}));
}

TEST_F(DbInsertTest, ASourceNotPreservedIsLeftEmptyAPreservedOneWhole)
{
    AcDbObjectId kept;
    ASSERT_EQ(dst->insert(kept, L"KEPT", src.get(), true), Acad::eOk);
    EXPECT_EQ(contents(src->modelSpaceId()).size(), 2u);
    EXPECT_FALSE(findBlock(src.get(), L"WINDOW").isNull());

    AcDbObjectId moved;
    // With false the source need not survive. The blocks from KEPT are already in the drawing,
    // which is why the names carry $1 and $2 this time.
    ASSERT_EQ(dst->insert(moved, L"MOVED", src.get(), false), Acad::eOk);
    // The copy is whole either way.
    EXPECT_EQ(contents(moved), (std::vector<std::wstring>{L"LINE WALL", L"INSERT PIPE -> WINDOW$1 attrs 1"}));
    EXPECT_EQ(contents(findBlock(dst, L"WINDOW$1")),
              (std::vector<std::wstring>{L"INSERT 0 -> DOOR$2 attrs 0"}));
    // The source has nothing left to insert.
    EXPECT_TRUE(contents(src->modelSpaceId()).empty());
    AcDbBlockTableRecordIterator* it = nullptr;
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, src->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    ms->newIterator(it);
    // The iterator must agree with the id list that the block is empty, so both ways of walking it
    // are checked. The caller deletes the iterator.
    EXPECT_TRUE(it->done());
    delete it;
    ms->close();
    EXPECT_TRUE(findBlock(src.get(), L"WINDOW").isNull());
    EXPECT_TRUE(findBlock(src.get(), L"DOOR").isNull());
    // The ordinary blocks are gone, but the model space record itself stays, so the source is an
    // empty database and not a broken one.
    EXPECT_FALSE(findBlock(src.get(), L"*Model_Space").isNull());
}
