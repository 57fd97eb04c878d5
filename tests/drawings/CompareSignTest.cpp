// Signing one entity: where it goes, what it becomes, and the aligned
// dimension whose extents fail.
#include "drawings/CompareDwg.h"

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "tests/platform/host/session_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Checks how CCompareDwg turns single entities into signatures held in region lists, and what
// CompareRegion then does to the entities behind matching signatures. Sign appends an entity to
// model space, passes it to AddSignature while it is still open and closes it, so tests judge the
// outcome by the shared lists or by reopening the returned id. SetUp fills the grid fields of the
// engine by hand, and they must be in place before the first Sign. The pairing tests pass signed,
// copied or hand-made lists to CompareRegion and reopen the entities to see whether they were
// recoloured or erased.
class CompareSign : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Ten regions of 10 x 10 over (0,0)-(50,20): 2 rows, 5 columns.
        engine.m_nRows = 2;
        // Regions count along a row first: index = row * 5 + column. A corner at (12,15) is in row
        // 1, column 1, so region 6.
        engine.m_nCols = 5;
        engine.m_ext = AcDbExtents({0, 0, 0}, {50, 20, 0});
        // The cell sizes must agree with the extents and counts above: 50 / 5 and 20 / 2.
        engine.m_dCellW = 10;
        engine.m_dCellH = 10;
    }

    // Appends to model space, signs as drawing d and closes.
    AcDbObjectId Sign(AcDbEntity* ent, int d = 2, const wchar_t* layer = nullptr)
    {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, acdbHostApplicationServices()->workingDatabase()->modelSpaceId(),
                                 AcDb::kForWrite),
                  Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(ms->appendAcDbEntity(id, ent), Acad::eOk);
        ms->close();
        if (layer)
            ent->setLayer(layer);
        engine.AddSignature(ent, d, lists);
        // From here the pointer must not be used; tests reach the entity again through its id,
        // which also works once it is erased.
        ent->close();
        return id;
    }

    CCompareDwg engine;
    // One list for each of the 2 * 5 regions; a change to the grid in SetUp must change this count
    // too.
    TCompareRegions lists{10};
};

TEST_F(CompareSign, EachKindGoesToTheRegionOfItsLowerLeftCorner)
{
    const AcDbObjectId line = Sign(new AcDbLine({25, 15, 0}, {12, 18, 0}));
    // The upper half circle has its box from (33,5) to (37,7), so column 3 of row 0.
    const AcDbObjectId arc = Sign(new AcDbArc({35, 5, 0}, 2.0, 0.0, 3.14159265358979));
    Sign(new AcDbCircle({5, 5, 0}, AcGeVector3d::kZAxis, 1.0));
    Sign(new AcDbPoint({45, 15, 0}));
    Sign(new AcDbSolid({1, 11, 0}, {3, 11, 0}, {1, 13, 0}, {3, 13, 0}));
    // A text goes by its position, not its box.
    Sign(new AcDbText({19.5, 5, 0}, L"WIDE TEXT", AcDbObjectId(), 2.5));

    struct
    {
        // In the order signed above. Line, arc and circle share kind 0, so a curve's type shows
        // only in its geometry, which the IsSameAs checks below cover.
        int region, kind;
    } want[] = {{6, 0}, {3, 0}, {0, 0}, {9, 1}, {5, 2}, {1, 3}};
    for (const auto& w : want)
    {
        const TCompareRegions::List* l = lists.Find(w.region);
        ASSERT_NE(l, nullptr) << w.region;
        ASSERT_EQ(l->Length(), 1) << w.region;
        EXPECT_EQ(l->At(0)->m_nKind, w.kind) << w.region;
    }
    EXPECT_EQ(lists.Signatures(), 6);
    EXPECT_EQ(lists.Regions(), (std::vector<int>{0, 1, 3, 5, 6, 9}));
    // The line and its reversal; the arc from its start to its end.
    EXPECT_TRUE(
        lists.Find(6)->At(0)->IsSameAs(TCompareEntity(LUGeCurveSegment(LUGeLine({12, 18, 0}, {25, 15, 0})))));
    // IsSameAs held against a signature built without any entity, so it says nothing about the id,
    // which needs its own check.
    EXPECT_EQ(lists.Find(6)->At(0)->m_id, line);
    EXPECT_TRUE(lists.Find(3)->At(0)->IsSameAs(
        TCompareEntity(LUGeCurveSegment(LUGeArc(TADSGePoint3d(35, 5, 0), 2.0, 0.0, 3.14159265358979)))));
    EXPECT_EQ(lists.Find(3)->At(0)->m_id, arc);
}

TEST_F(CompareSign, SignedEntitiesTakeLayerZeroAndTheDrawingsColour)
{
    AcDbLayerTable* t = nullptr;
    ASSERT_EQ(acdbHostApplicationServices()->workingDatabase()->getLayerTable(t, AcDb::kForWrite), Acad::eOk);
    // The layer has to exist before Sign puts an entity on it.
    auto* rec = new AcDbLayerTableRecord();
    rec->setName(L"WALL");
    t->add(rec);
    rec->close();
    t->close();
    const AcDbObjectId inside = Sign(new AcDbLine({1, 1, 0}, {2, 2, 0}), 1, L"WALL");
    // Outside the grid: coloured, but no signature.
    const AcDbObjectId outside = Sign(new AcDbLine({100, 100, 0}, {120, 120, 0}), 2, L"WALL");
    for (auto [id, colour] : {std::pair{inside, 1}, {outside, 2}})
    {
        TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
        ASSERT_TRUE(ent);
        EXPECT_EQ(ent->layer(), L"0");
        EXPECT_EQ(ent->colorIndex(), colour);
    }
    EXPECT_EQ(lists.Signatures(), 1);
}

TEST_F(CompareSign, KindsWithoutASignatureAreCountedByClassAndErased)
{
    const AcDbObjectId e1 = Sign(new AcDbEllipse({5, 5, 0}, AcGeVector3d::kZAxis, {2, 0, 0}, 0.5));
    Sign(new AcDbEllipse({6, 6, 0}, AcGeVector3d::kZAxis, {2, 0, 0}, 0.5));
    Sign(new AcDbMText());
    EXPECT_EQ(lists.Signatures(), 0);
    // The map sorts by class name, which also fixes the order of the lines in the report below.
    EXPECT_EQ(engine.m_mapSkipped, (std::map<std::wstring, int>{{L"AcDbEllipse", 2}, {L"AcDbMText", 1}}));
    // The last argument lets an erased object be opened; without it the open would fail and
    // isErased could not be asked.
    TAcDbObjectPtr<AcDbEntity> ent(e1, AcDb::kForRead, true);
    ASSERT_TRUE(ent);
    EXPECT_TRUE(ent->isErased());
    engine.ReportSkipped();
    EXPECT_TRUE(transcriptHas(L"\nName[AcDbEllipse],Count[2]\nName[AcDbMText],Count[1]"));
}

// The point (15,14) is in row 1, column 1, so region 6, while the first extension point (1,1)
// would give region 0. The region therefore shows which point was used.
TEST_F(CompareSign, AnAlignedDimensionWithoutExtentsGoesByItsDimensionLinePoint)
{
    // Without its block the host cannot measure a dimension.
    const AcDbObjectId id = Sign(new AcDbAlignedDimension({1, 1, 0}, {30, 1, 0}, {15, 14, 0}, L"29"), 1);
    const TCompareEntity* sig = lists.Find(6) ? lists.Find(6)->At(0) : nullptr;
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(sig->m_nKind, TCompareEntity::kAlignedDim);
    // The dimension line point comes first, then the two extension points and the text.
    EXPECT_TRUE(sig->IsSameAs(TCompareEntity({15, 14, 0}, {1, 1, 0}, {30, 1, 0}, CString(L"29"))));
    TAcDbObjectPtr<AcDbAlignedDimension> dim(id, AcDb::kForRead);
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->colorIndex(), 1);
    EXPECT_EQ(dim->dimclrd().colorIndex(), 1);
    EXPECT_EQ(dim->dimclre().colorIndex(), 1);
    EXPECT_EQ(dim->dimclrt().colorIndex(), 1);
    // CompareRegion has to open the dimension for write to recolour it, which a reader still
    // holding it open would prevent.
    dim.Close();

    // Found in drawing 2: its lines turn white, its text colour stays.
    TCompareRegions other(10);
    auto* partner = new TCompareEntity(*sig);
    // With a null id the partner has no entity behind it, so only the dimension found in the first
    // list can change.
    partner->m_id = AcDbObjectId();
    other.At(6).Append(partner);
    engine.CompareRegion(*lists.Find(6), other.At(6));
    ASSERT_EQ(dim.Open(id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(dim->colorIndex(), 7);
    EXPECT_EQ(dim->dimclrd().colorIndex(), 7);
    EXPECT_EQ(dim->dimclre().colorIndex(), 7);
    EXPECT_EQ(dim->dimclrt().colorIndex(), 1);
}

TEST_F(CompareSign, AnAlignedDimensionWithExtentsOnlyChangesItsEntityColour)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* t = nullptr;
    ASSERT_EQ(db->getBlockTable(t, AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord();
    block->setName(L"*D1");
    AcDbObjectId blockId;
    ASSERT_EQ(t->add(blockId, block), Acad::eOk);
    t->close();
    auto* piece = new AcDbLine({21, 3, 0}, {30, 3, 0});
    // The block's only content runs from (21,3) to (30,3), which gives the dimension a box to
    // measure.
    block->appendAcDbEntity(piece);
    piece->close();
    block->close();
    auto* dim = new AcDbAlignedDimension({21, 1, 0}, {30, 1, 0}, {25, 3, 0}, L"9");
    dim->setDimBlockId(blockId);
    const AcDbObjectId id = Sign(dim, 2);
    TAcDbObjectPtr<AcDbAlignedDimension> open(id, AcDb::kForRead);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->colorIndex(), 2);
    // With extents the entity colour is enough, so the dimension line colour is not overridden as
    // it is in the test above.
    EXPECT_NE(open->dimclrd().colorIndex(), 2);
    // Placed by its block's box, whose corner (21,3) is in region 2.
    ASSERT_NE(lists.Find(2), nullptr);
    EXPECT_EQ(lists.Find(2)->At(0)->m_nKind, TCompareEntity::kAlignedDim);
}

TEST_F(CompareSign, APartnerIsErasedEvenWhenItsFindCannotBeOpened)
{
    const AcDbObjectId line = Sign(new AcDbLine({1, 1, 0}, {2, 2, 0}), 2);
    TCompareRegions first(10);
    first.At(0).Append(new TCompareEntity(*lists.Find(0)->At(0)));
    // A null id stands for a find that cannot be opened; the signature still matches, and the pair
    // still counts as 1.
    first.At(0).At(0)->m_id = AcDbObjectId();
    EXPECT_EQ(engine.CompareRegion(first.At(0), *lists.Find(0)), 1);
    TAcDbObjectPtr<AcDbEntity> ent(line, AcDb::kForRead, true);
    ASSERT_TRUE(ent);
    EXPECT_TRUE(ent->isErased());
}

// Builds the signatures by hand, without AddSignature, and compares the result of CompareRegion
// with a simple double loop over IsSameAs.
TEST_F(CompareSign, FarCoordinatesPairAsThePlainPairingDoes)
{
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(
        acdbOpenObject(ms, acdbHostApplicationServices()->workingDatabase()->modelSpaceId(), AcDb::kForWrite),
        Acad::eOk);
    auto point = [&](TCompareRegions::List& list, double x, double y)
    {
        auto* ent = new AcDbPoint({x, y, 0});
        AcDbObjectId id;
        EXPECT_EQ(ms->appendAcDbEntity(id, ent), Acad::eOk);
        ent->close();
        list.Append(new TCompareEntity(TADSGePoint3d(x, y, 0)));
        list.At(list.Length() - 1)->m_id = id;
    };
    // Where a double's step is below, near and above the tolerance.
    struct Far
    {
        TCompareRegions a{1}, b{1};
    } far[3];
    // Neighbouring doubles lie about 1.2e-7 apart at 1e9, 0.002 at 1e13 and 0.125 at 1e15.
    const double origins[] = {1e9, 1e13, 1e15};
    for (int f = 0; f < 3; ++f)
        for (int k = 0; k < 10; ++k)
        {
            // Points 1024 apart cannot be confused with each other, so only the point with the
            // same k can match.
            const double x = origins[f] + k * 1024.0, y = origins[f];
            point(far[f].a.At(0), x, y);
            // Odd k moves x up one step and k divisible by 3 moves y down one. So k = 1 shifts x,
            // k = 0 shifts y, k = 3 shifts both, and k = 2, 4 and 8 stay exact.
            point(far[f].b.At(0), k % 2 ? std::nextafter(x, 1e300) : x,
                  k % 3 ? y : std::nextafter(y, -1e300));
        }
    // Model space stays open while the points are appended and is closed before any comparing
    // starts.
    ms->close();
    for (int f = 0; f < 3; ++f)
    {
        const TCompareRegions::List &a = far[f].a.At(0), &b = far[f].b.At(0);
        std::vector<int> want(b.Length(), 0);
        for (int i = 0; i < a.Length(); ++i)
            for (int j = 0; j < b.Length(); ++j)
                if (!want[j] && a[i]->IsSameAs(*b[j]))
                {
                    // A partner is used up by its first match, and the break lets each find take
                    // just one.
                    want[j] = 1;
                    break;
                }
        engine.CompareRegion(a, b);
        for (int j = 0; j < b.Length(); ++j)
        {
            TAcDbObjectPtr<AcDbEntity> ent(b[j]->m_id, AcDb::kForRead, true);
            ASSERT_TRUE(ent);
            EXPECT_EQ(ent->isErased(), want[j] == 1) << origins[f] << " " << j;
        }
    }
}
} // namespace
