// The kernel's block insert: block by id or name, placement, extents,
// explode through the block's contents, file round trip.
#include "TDbFixture.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/kernel/kpieces.h"

#include <cmath>
#include <numbers>

using namespace tdbtest;

// Exercises block inserts both as free objects and as entities in a drawing. MakeBlock puts a
// one-line block into the fixture's working database; the inserts then find it by id or by name,
// and the tests check where its line lands after placing, exploding, transforming and a save and
// reload. The expected points all follow from the line's ends at x 0 and x 10.
class TDbBlockInsert2Test : public TDbTest
{
protected:
    // A block "DOOR" holding one line (0,0)-(10,0).
    AcDbObjectId MakeBlock(const wchar_t* name = L"DOOR")
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbBlockTableRecord();
        // The record is named before it is added, because the table files its records by name.
        rec->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, rec), Acad::eOk);
        // Closing the table leaves the record itself open, so the line can still be appended
        // below.
        table->close();
        AcDbObjectId lineId;
        EXPECT_EQ(rec->appendAcDbEntity(lineId, new AcDbLine(P(0, 0), P(10, 0))), Acad::eOk);
        AcDbEntity* line = nullptr;
        if (acdbOpenObject(line, lineId, AcDb::kForWrite) == Acad::eOk)
            line->close();
        rec->close();
        return id;
    }
};

TEST_F(TDbBlockInsert2Test, ExplodePlacesTheBlockContents)
{
    AcDbObjectId block = MakeBlock();
    TDbBlockInsert ins;
    ins.SetBlockId(block);
    ins.SetPosition(P(100, 50));
    EXPECT_EQ(ins.SetScale(AcGeScale3d(2, 2, 1)), Acad::eOk);
    ins.SetRotation(std::numbers::pi / 2);
    EXPECT_EQ(ins.GetBlockName(), L"DOOR");

    AcDbVoidPtrArray parts;
    ASSERT_EQ(ins.explode(parts), Acad::eOk);
    ASSERT_EQ(parts.length(), 1);
    auto* line = AcDbLine::cast(static_cast<AcDbEntity*>(parts[0]));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(Near(line->startPoint(), P(100, 50)));
    // The end (10,0) is scaled by 2 to (20,0), turned a quarter to (0,20), then moved by (100,50)
    // to (100,70).
    EXPECT_TRUE(Near(line->endPoint(), P(100, 70), 1e-9));
    // Exploded parts belong to the caller and are in no database, so the test deletes them.
    delete line;

    AcDbExtents ext;
    ASSERT_EQ(ins.getGeomExtents(ext), Acad::eOk);
    EXPECT_TRUE(Near(ext.minPoint(), P(100, 50), 1e-9));
    EXPECT_TRUE(Near(ext.maxPoint(), P(100, 70), 1e-9));
}

TEST_F(TDbBlockInsert2Test, MissingBlockAndZeroScaleAreRefused)
{
    TDbBlockInsert ins;
    ins.SetBlockName(L"NOSUCH");
    EXPECT_TRUE(ins.GetBlockId().isNull());
    AcDbVoidPtrArray parts;
    EXPECT_EQ(ins.explode(parts), Acad::eInvalidInput);
    EXPECT_EQ(parts.length(), 0);
    AcDbExtents ext;
    EXPECT_EQ(ins.getGeomExtents(ext), Acad::eInvalidExtents);

    EXPECT_EQ(ins.SetScale(AcGeScale3d(1, 0, 1)), Acad::eInvalidInput);
    // A refused scale changes nothing: sy is still the 1.0 it started with.
    EXPECT_DOUBLE_EQ(ins.GetScale().sy, 1.0);
}

TEST_F(TDbBlockInsert2Test, NameResolvesOnceTheBlockExists)
{
    TDbBlockInsert ins;
    ins.SetBlockName(L"door"); // names ignore case
    // The block is made after the name was set, so the id cannot be settled for good inside
    // SetBlockName.
    AcDbObjectId block = MakeBlock();
    EXPECT_EQ(ins.GetBlockId(), block);
}

TEST_F(TDbBlockInsert2Test, TransformMovesTurnsAndScales)
{
    MakeBlock();
    auto* ins = new TDbBlockInsert();
    ins->SetBlockName(L"DOOR");
    ins->SetPosition(P(10, 0));
    AcDbObjectId id = Add(ins);
    TDbBlockInsert* e = nullptr;
    // Add closed the entity, so it is opened again by id before it is changed.
    ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForWrite), Acad::eOk);
    AcGeMatrix3d m = AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d(0, 0, 1), P(0, 0));
    // The right-hand factor acts first: (10,0) turns to (0,10) and is then scaled by 3 to (0,30).
    ASSERT_EQ(e->transformBy(AcGeMatrix3d::scaling(3.0, P(0, 0)) * m), Acad::eOk);
    EXPECT_TRUE(Near(e->GetPosition(), P(0, 30), 1e-9));
    EXPECT_NEAR(e->GetRotation(), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(e->GetScale().sx, 3.0, 1e-12);
    e->close();
}

TEST_F(TDbBlockInsert2Test, BlockNameAndPlacementSurviveTheDrawingFile)
{
    MakeBlock(L"WIN_1");
    auto* ins = new TDbBlockInsert();
    ins->SetBlockName(L"WIN_1");
    ins->SetPosition(P(1, 2, 3));
    // The negative y scale mirrors the block; its sign has to come back from the file too.
    ins->SetScale(AcGeScale3d(0.5, -2, 1));
    ins->SetRotation(0.25);
    Add(ins);

    AcDbDatabase* in = SaveAndReload("blockinsert2.dxf");
    TDbBlockInsert* back = OpenFirst<TDbBlockInsert>(in);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetBlockName(), L"WIN_1");
    // The id is looked up in the reloaded drawing, which SaveAndReload has made the working one.
    EXPECT_FALSE(back->GetBlockId().isNull());
    EXPECT_TRUE(Near(back->GetPosition(), P(1, 2, 3)));
    EXPECT_DOUBLE_EQ(back->GetScale().sx, 0.5);
    EXPECT_DOUBLE_EQ(back->GetScale().sy, -2.0);
    EXPECT_NEAR(back->GetRotation(), 0.25, 1e-12);
    back->close();
}
