// The comparison drawings in the current drawing: each file becomes a block
// definition of its own, named after the file, its inner blocks renamed
// after it; and every layer of the current drawing is made visible.
#include "drawings/CompareDwg.h"
#include "drawings/DwgCompareDb.h"

#include "platform/host/curves.h"
#include "platform/host/view.h"
#include "platform/host/xref.h"
#include "tests/drawings/CompareFixture.h"

#include <gtest/gtest.h>

namespace
{
// The tests run one path: write a drawing file, load it into a record, import that record, then
// read the resulting blocks back from the current drawing by name or id.
class CompareImportTest : public CompareFileTest
{
protected:
    // A plan of one line and a door block (holding a knob block) placed once.
    void writePlan(const std::wstring& path, double lineLength)
    {
        writeDwg(path,
                 [lineLength](DwgBuilder& b)
                 {
                     // KNOB is referenced only from inside DOOR, never from model space, so it
                     // shows whether renaming reaches nested definitions.
                     AcDbObjectId knob = b.block(L"KNOB", {new AcDbPoint(AcGePoint3d(0, 0, 0))});
                     AcDbObjectId door =
                         b.block(L"DOOR", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
                                           new AcDbBlockReference(AcGePoint3d(0, 0, 0), knob)});
                     b.line(0, 0, lineLength, 0, L"WALL");
                     b.insert(door, 2, 0);
                 });
    }
    // The caller keeps the returned record alive while the engine uses it, since ImportDrawing
    // gets a bare pointer. A failed load is reported, but the record is still returned.
    std::unique_ptr<CDwgCompareDbMgr> load(const std::wstring& name, const std::wstring& path)
    {
        auto rec = std::make_unique<CDwgCompareDbMgr>();
        EXPECT_EQ(rec->LoadDwg(name, path), 1);
        return rec;
    }
    // The block names of the current drawing.
    std::vector<std::wstring> blockNames() const
    {
        std::vector<std::wstring> names;
        AcDbBlockTable* t = nullptr;
        EXPECT_EQ(current()->getBlockTable(t, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableIterator* it = nullptr;
        t->newIterator(it);
        for (; !it->done(); it->step())
        {
            AcDbBlockTableRecord* rec = nullptr;
            it->getRecord(rec, AcDb::kForRead);
            names.push_back(rec->name());
            rec->close();
        }
        // The caller owns the iterator that newIterator hands out and has to delete it.
        delete it;
        t->close();
        return names;
    }
    // Gives a null id when there is no block of that name.
    AcDbObjectId blockId(const wchar_t* name) const
    {
        TAcDbBlockTableRecPtr rec(name, AcDb::kForRead);
        return rec ? rec->objectId() : AcDbObjectId();
    }
    bool hasBlock(const std::wstring& name) const
    {
        // Compares names exactly, case included, so a block spelt in other letters is not found
        // here.
        auto names = blockNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // The line lengths and referenced block names of a definition.
    std::vector<std::wstring> content(AcDbObjectId def) const
    {
        // The list follows the order of entities in the definition, so expected values depend on
        // the order in which a plan was written. Other kinds, such as the knob's point, are left
        // out.
        std::vector<std::wstring> out;
        TAcDbObjectPtr<AcDbBlockTableRecord> rec(def, AcDb::kForRead);
        EXPECT_TRUE(rec);
        AcDbBlockTableRecordIterator* it = nullptr;
        rec->newIterator(it);
        for (; !it->done(); it->step())
        {
            AcDbEntity* e = nullptr;
            it->getEntity(e, AcDb::kForRead);
            if (auto* l = AcDbLine::cast(e))
                out.push_back(L"line " + std::to_wstring(static_cast<int>(l->endPoint().x)));
            else if (auto* r = AcDbBlockReference::cast(e))
            {
                TAcDbObjectPtr<AcDbBlockTableRecord> b(r->blockTableRecord(), AcDb::kForRead);
                out.push_back(L"insert " + b->name());
            }
            e->close();
        }
        delete it;
        return out;
    }
};

TEST_F(CompareImportTest, AFileBecomesABlockNamedAfterItWithItsInnerBlocksRenamedAfterIt)
{
    writePlan(L"C:\\Work\\plan.dwg", 10);
    auto rec = load(L"plan.dwg", L"C:\\Work\\plan.dwg");
    CCompareDwg engine;
    AcDbObjectId id = engine.ImportDrawing(rec.get());
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(content(id), (std::vector<std::wstring>{L"line 10", L"insert DOOR-plan.dwg"}));
    EXPECT_TRUE(hasBlock(L"KNOB-plan.dwg"));
    EXPECT_FALSE(hasBlock(L"DOOR"));
    // The spaces of the file are not renamed; the current drawing's stay.
    for (const std::wstring& n : blockNames())
        EXPECT_EQ(n.find(L"_Space-"), std::wstring::npos) << std::string(n.begin(), n.end());
    // An import has to end the progress meter it may have started, or the meter would stay up
    // after the command.
    EXPECT_FALSE(zhost::progressMeter().active);
    // No record gives a null id instead of a failure.
    EXPECT_EQ(engine.ImportDrawing(nullptr), AcDbObjectId::kNull);
}

TEST_F(CompareImportTest, OnlyTheTwoSpacesKeepTheirNamesAnAnonymousOrFurtherLayoutBlockIsRenamed)
{
    writeDwg(L"C:\\Work\\plan.dwg",
             [](DwgBuilder& b)
             {
                 b.insert(b.block(L"*U7", {new AcDbPoint(AcGePoint3d(1, 1, 0))}), 0, 0);
                 // This name begins with that of a real space. A check on the prefix
                 // "*Paper_Space" would wrongly spare it; only the full names are exempt.
                 b.block(L"*Paper_Space0", {});
             });
    auto rec = load(L"plan.dwg", L"C:\\Work\\plan.dwg");
    CCompareDwg engine;
    ASSERT_FALSE(engine.ImportDrawing(rec.get()).isNull());
    // The side drawing's own table, as the renaming left it.
    std::vector<std::wstring> names;
    AcDbBlockTable* t = nullptr;
    // The record still holds its side database after the import, which is why the renamed table
    // can be read here.
    ASSERT_EQ(rec->GetDatabase()->getBlockTable(t, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableIterator* it = nullptr;
    t->newIterator(it);
    t->close();
    for (; !it->done(); it->step())
    {
        AcDbBlockTableRecord* r = nullptr;
        it->getRecord(r, AcDb::kForRead);
        names.push_back(r->name());
        r->close();
    }
    delete it;
    // Sorted so that the expected list does not depend on the order in which the table stores its
    // records.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"*Model_Space", L"*Paper_Space", L"*Paper_Space0-plan.dwg",
                                                L"*U7-plan.dwg"}));
}

TEST_F(CompareImportTest, FilesOfOneNameAndASecondRunEachGetABlockOfTheirOwn)
{
    // Two plans of one name in different folders, told apart by their wall.
    writePlan(L"C:\\Work\\A\\plan.dwg", 10);
    // Same file name, other folder: the block name comes from the name alone, so the second import
    // collides with the first.
    writePlan(L"C:\\Work\\B\\plan.dwg", 20);
    auto a = load(L"plan.dwg", L"C:\\Work\\A\\plan.dwg");
    auto b = load(L"plan.dwg", L"C:\\Work\\B\\plan.dwg");
    CCompareDwg engine;
    AcDbObjectId idA = engine.ImportDrawing(a.get());
    AcDbObjectId idB = engine.ImportDrawing(b.get());
    ASSERT_FALSE(idA.isNull());
    ASSERT_FALSE(idB.isNull());
    EXPECT_NE(idA, idB);
    EXPECT_EQ(content(idA), (std::vector<std::wstring>{L"line 10", L"insert DOOR-plan.dwg"}));
    // The number goes before the extension, and the inner blocks take the numbered name too;
    // otherwise both doors would be DOOR-plan.dwg and one plan could show the other's door.
    EXPECT_EQ(content(idB), (std::vector<std::wstring>{L"line 20", L"insert DOOR-plan(2).dwg"}));
    EXPECT_TRUE(hasBlock(L"KNOB-plan(2).dwg"));

    // A second run on the first file, in another case of letters: a third
    // block, never the definition the first run recoloured.
    auto again = load(L"PLAN.DWG", L"C:\\Work\\A\\plan.dwg");
    AcDbObjectId idC = engine.ImportDrawing(again.get());
    ASSERT_FALSE(idC.isNull());
    EXPECT_NE(idC, idA);
    TAcDbObjectPtr<AcDbBlockTableRecord> c(idC, AcDb::kForRead);
    // PLAN.DWG counts as the same name as plan.dwg, and (2) is taken, so it becomes number 3 while
    // keeping its own capitals.
    EXPECT_EQ(c->name(), L"PLAN(3).DWG");
    c.Close();
    EXPECT_EQ(content(idC), (std::vector<std::wstring>{L"line 10", L"insert DOOR-PLAN(3).DWG"}));
}

// A plan that references wall.dwg (one line on WALL) as the xref X.
class CompareXrefImportTest : public CompareImportTest
{
protected:
    void writePlanWithXref()
    {
        // The wall file has to exist before the plan attaches it.
        writeDwg(L"C:\\Work\\wall.dwg", [](DwgBuilder& b) { b.line(0, 0, 30, 0, L"WALL"); });
        writeDwg(L"C:\\Work\\plan.dwg",
                 [](DwgBuilder& b)
                 {
                     AcDbObjectId x;
                     // A failed ASSERT leaves only this lambda; writeDwg would still go on and
                     // save the plan.
                     ASSERT_EQ(acdbAttachXref(b.database(), L"C:\\Work\\wall.dwg", L"X", x), Acad::eOk);
                     // The reference is added before the line, hence "insert" comes first in the
                     // expected content.
                     b.insert(x, 0, 0);
                     b.line(0, 5, 10, 5);
                 });
    }
    bool isXref(const wchar_t* name) const
    {
        // Also false when no such block exists, so a negative answer needs a check that the block
        // is there, as the content check provides.
        TAcDbBlockTableRecPtr rec(name, AcDb::kForRead);
        return rec && rec->isFromExternalReference();
    }
    bool hasLayer(const wchar_t* name) const
    {
        AcDbLayerTable* t = nullptr;
        EXPECT_EQ(current()->getLayerTable(t, AcDb::kForRead), Acad::eOk);
        const bool has = t->has(name);
        t->close();
        return has;
    }
};

TEST_F(CompareXrefImportTest, WithXrefsComparedTheReferenceIsBoundIntoAPlainBlockOfThePlan)
{
    writePlanWithXref();
    auto rec = load(L"plan.dwg", L"C:\\Work\\plan.dwg");
    CCompareDwg engine;
    // Has to be set before ImportDrawing, which is where binding happens.
    engine.m_bCompareXrefs = 1;
    AcDbObjectId id = engine.ImportDrawing(rec.get());
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(content(id), (std::vector<std::wstring>{L"insert X-plan.dwg", L"line 10"}));
    EXPECT_FALSE(isXref(L"X-plan.dwg"));
    EXPECT_EQ(content(blockId(L"X-plan.dwg")), (std::vector<std::wstring>{L"line 30"}));
    // Binding names a layer after its xref: X, then $0$, then WALL. The layer's presence shows a
    // real bind.
    EXPECT_TRUE(hasLayer(L"X$0$WALL"));
}

TEST_F(CompareXrefImportTest, WithoutXrefsOrWhenItsFileIsGoneTheReferenceStaysUnbound)
{
    writePlanWithXref();
    // The order matters: the first round needs wall.dwg in place, and the second deletes it for
    // good.
    for (int compareXrefs : {0, 1})
    {
        SCOPED_TRACE(compareXrefs);
        if (compareXrefs)
            std::filesystem::remove(root + "/C/Work/wall.dwg");
        // Loaded anew each round, because an import renames blocks inside the record's own
        // database.
        auto rec = load(L"plan.dwg", L"C:\\Work\\plan.dwg");
        CCompareDwg engine;
        engine.m_bCompareXrefs = compareXrefs;
        AcDbObjectId id = engine.ImportDrawing(rec.get());
        ASSERT_FALSE(id.isNull());
        TAcDbObjectPtr<AcDbBlockTableRecord> def(id, AcDb::kForRead);
        // Both rounds import into the same current drawing, so the second block gets another name.
        // It is read back rather than written out.
        const std::wstring name = def->name();
        def.Close();
        EXPECT_EQ(content(id), (std::vector<std::wstring>{L"insert X-" + name, L"line 10"}));
        EXPECT_FALSE(hasLayer(L"X$0$WALL"));
    }
}

TEST_F(CompareImportTest, EveryLayerOfTheCurrentDrawingIsLeftOnThawedAndUnlocked)
{
    // Built directly in the current drawing, since ShowAllLayers works on that one and not on a
    // loaded file.
    DwgBuilder here(current());
    here.layer(L"OFF", true, false, false);
    here.layer(L"FROZEN", false, true, false);
    here.layer(L"LOCKED", false, false, true);
    here.layer(L"ALL", true, true, true);
    CCompareDwg engine;
    EXPECT_EQ(engine.ShowAllLayers(), 1);
    // Layer 0 is included though the test never changed it: it must come out visible as well. ALL
    // checks that the three states are cleared together, not just one per layer.
    for (const wchar_t* name : {L"0", L"OFF", L"FROZEN", L"LOCKED", L"ALL"})
    {
        AcDbLayerTable* t = nullptr;
        ASSERT_EQ(current()->getLayerTable(t, AcDb::kForRead), Acad::eOk);
        AcDbLayerTableRecord* rec = nullptr;
        ASSERT_EQ(t->getAt(name, rec, AcDb::kForRead), Acad::eOk);
        t->close();
        EXPECT_FALSE(rec->isOff()) << std::wstring(name);
        EXPECT_FALSE(rec->isFrozen()) << std::wstring(name);
        EXPECT_FALSE(rec->isLocked()) << std::wstring(name);
        rec->close();
    }
}
} // namespace
