// The comparison engine on two small drawings built in code: what turns
// white, what stays red or yellow, what is erased or left out, and what
// the command line says.
#include "drawings/CompareDwg.h"
#include "drawings/DwgCompareDb.h"

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/host/view.h"
#include "tests/platform/host/session_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Both drawings are built in memory and the result is read from the session's working database, so
// no test here needs a file on disk. The order is fixed: make two records, fill their side
// databases, run the comparison, then read the block that carries a record's name. The list of
// records owns them until the fixture goes, so the plain pointers handed to the tests stay valid
// throughout.
class CompareEngine : public SessionTest
{
protected:
    // A file to compare: a drawing of its own with layer "0" chosen.
    CDwgCompareDbMgr* File(const wchar_t* name)
    {
        // The fields are filled directly instead of through LoadDwg, so the path need not exist.
        // The name matters more: the comparison's result is later looked up as a block of that
        // name.
        auto rec = std::make_unique<CDwgCompareDbMgr>();
        // The first flag gives the new database its default contents, among them model space and
        // layer "0"; the second keeps it apart from any document.
        rec->m_pDb = new AcDbDatabase(true, true);
        rec->m_strName = name;
        rec->m_strPath = std::wstring(L"C:\\Plans\\") + name;
        rec->m_selLayers = {L"0"};
        // The vector may move its unique_ptrs when it grows, but the records stay where they are,
        // so pointers returned earlier remain usable.
        files.push_back(std::move(rec));
        return files.back().get();
    }

    // Hands a new entity to the block and closes it. Callers must not go on using the pointer they
    // passed in; to change the entity afterwards they open it again through the returned id.
    static AcDbObjectId Add(AcDbObjectId block, AcDbEntity* ent, const wchar_t* layer = nullptr)
    {
        AcDbBlockTableRecord* b = nullptr;
        EXPECT_EQ(acdbOpenObject(b, block, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(b->appendAcDbEntity(id, ent), Acad::eOk);
        // The layer is set after the append, when the entity already belongs to the side database.
        // The name is then looked up there, so AddLayer has to come first for a layer other than
        // "0".
        if (layer)
            ent->setLayer(layer);
        ent->close();
        b->close();
        return id;
    }
    static AcDbObjectId Add(CDwgCompareDbMgr* rec, AcDbEntity* ent, const wchar_t* layer = nullptr)
    {
        return Add(rec->m_pDb->modelSpaceId(), ent, layer);
    }

    static void AddLayer(AcDbDatabase* db, const wchar_t* name, bool off = false)
    {
        AcDbLayerTable* t = nullptr;
        // A failed ASSERT leaves only this helper, not the calling test; it keeps the null table
        // pointer from being used below.
        ASSERT_EQ(db->getLayerTable(t, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbLayerTableRecord();
        rec->setName(name);
        rec->setIsOff(off);
        AcDbObjectId id;
        EXPECT_EQ(t->add(id, rec), Acad::eOk);
        rec->close();
        t->close();
    }

    // Makes an empty definition. It is closed again before the id is returned, so that Add can
    // open it for write and fill it.
    static AcDbObjectId AddBlock(AcDbDatabase* db, const wchar_t* name)
    {
        AcDbBlockTable* t = nullptr;
        EXPECT_EQ(db->getBlockTable(t, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbBlockTableRecord();
        rec->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(t->add(id, rec), Acad::eOk);
        rec->close();
        t->close();
        return id;
    }

    // Frames the drawing so that the grid is known: points at (0,0) and
    // (100,10), equal in both files.
    void Frame(CDwgCompareDbMgr* a, CDwgCompareDbMgr* b)
    {
        // The extents become 100 by 10, so with one row and two columns the border between the
        // regions falls at x = 50. These points are compared too and head each file's outcome.
        for (CDwgCompareDbMgr* r : {a, b})
        {
            Add(r, new AcDbPoint({0, 0, 0}));
            Add(r, new AcDbPoint({100, 10, 0}));
        }
    }

    // With the default of one row and one column all entities share a region, so a test that
    // leaves the grid alone sees matching without border effects.
    int Run(CDwgCompareDbMgr* a, CDwgCompareDbMgr* b, int rows = 1, int cols = 1)
    {
        engine.m_nRows = rows;
        engine.m_nCols = cols;
        return engine.Compare(a, b);
    }

    // What an imported file's block holds after the comparison, in order,
    // erased entities included: "AcDbLine 7", "AcDbText 2 A1", "AcDbLine -".
    std::vector<std::wstring> Outcome(const wchar_t* block)
    {
        // A block that is missing or can't be opened gives a short or empty list, which then fails
        // the comparison with the expected lines instead of crashing the test.
        std::vector<std::wstring> out;
        AcDbObjectId id;
        AcDbBlockTable* t = nullptr;
        // The comparison leaves its result in the current drawing; the side databases of the
        // records are not looked at here.
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        if (db->getBlockTable(t, AcDb::kForRead) != Acad::eOk)
            return out;
        id = t->zhostFind(block);
        t->close();
        AcDbBlockTableRecord* b = nullptr;
        if (acdbOpenObject(b, id, AcDb::kForRead) != Acad::eOk)
            return out;
        for (AcDbObjectId e : b->zhostEntityIds())
        {
            AcDbEntity* ent = nullptr;
            // The last argument opens erased entities as well. Without it they would be skipped by
            // the continue and no line ending in "-" could appear.
            if (acdbOpenObject(ent, e, AcDb::kForRead, true) != Acad::eOk)
                continue;
            std::wstring s = ent->isA()->name();
            s += ent->isErased() ? L" -" : L" " + std::to_wstring(ent->colorIndex());
            if (!ent->isErased() && AcDbText::cast(ent))
                s += L" " + AcDbText::cast(ent)->textString();
            // A layer is written only when it isn't "0", so an expected line without "@" also
            // states that the entity ended on layer "0".
            if (!ent->isErased() && ent->layer() != L"0")
                s += L" @" + ent->layer();
            out.push_back(s);
            ent->close();
        }
        b->close();
        return out;
    }

    typedef std::vector<std::wstring> Lines;
    std::vector<std::unique_ptr<CDwgCompareDbMgr>> files;
    CCompareDwg engine;
};

// Six of the seven kinds are matched: the first drawing's copy turns 7 and the second's is erased.
// The ellipse is erased in both drawings, matched or not.
TEST_F(CompareEngine, IdenticalFilesLeaveDrawingOneWhiteAndDrawingTwoErased)
{
    auto* a = File(L"plan.dwg");
    auto* b = File(L"plan-b.dwg");
    for (CDwgCompareDbMgr* r : {a, b})
    {
        Add(r, new AcDbLine({0, 0, 0}, {10, 0, 0}));
        Add(r, new AcDbArc({5, 5, 0}, 2.0, 0.0, 1.5));
        Add(r, new AcDbCircle({20, 5, 0}, AcGeVector3d::kZAxis, 3.0));
        Add(r, new AcDbPoint({30, 30, 0})); // the upper-right corner of the extents
        Add(r, new AcDbSolid({1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {2, 2, 0}));
        Add(r, new AcDbText({3, 3, 0}, L"A1", AcDbObjectId(), 2.5));
        Add(r, new AcDbEllipse({8, 8, 0}, AcGeVector3d::kZAxis, {4, 0, 0}, 0.5));
    }
    ASSERT_EQ(Run(a, b), 1);
    EXPECT_EQ(engine.m_nStop, CCompareDwg::kNotStopped);
    EXPECT_EQ(Outcome(L"plan.dwg"), (Lines{L"AcDbLine 7", L"AcDbArc 7", L"AcDbCircle 7", L"AcDbPoint 7",
                                           L"AcDbSolid 7", L"AcDbText 7 A1", L"AcDbEllipse -"}));
    EXPECT_EQ(Outcome(L"plan-b.dwg"), (Lines{L"AcDbLine -", L"AcDbArc -", L"AcDbCircle -", L"AcDbPoint -",
                                             L"AcDbSolid -", L"AcDbText -", L"AcDbEllipse -"}));
    // Kinds without a signature are only counted, once for both files.
    EXPECT_EQ(count(L"\nName[AcDbEllipse],Count[2]"), 1u);
    // No other kind has such a line, so the six matched kinds were all recognised.
    EXPECT_EQ(count(L"\nName["), 1u);
    // Seven entities went into each drawing, but the ellipse doesn't reach the region, which
    // leaves 6 against 6.
    EXPECT_TRUE(transcriptHas(L"\n块 1 分析完成...\n块 2 分析完成...\n区域[0]比对:[6]*[6]\n比对完成..."));
    EXPECT_FALSE(transcriptHas(L"建议增加分块数"));
    EXPECT_FALSE(zhost::progressMeter().active);
}

// What finds no partner gets 1 in the first drawing and 2 in the second. The text heights bracket
// the tolerance: 2.5 against 2.5005 differs by 0.0005 and matches, 2.5 against 2.502 differs by
// 0.002 and doesn't.
TEST_F(CompareEngine, UnmatchedEntitiesKeepTheirDrawingsColour)
{
    auto* a = File(L"a.dwg");
    auto* b = File(L"b.dwg");
    Add(a, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    Add(a, new AcDbText({3, 3, 0}, L"A1", AcDbObjectId(), 2.5));
    Add(a, new AcDbText({3, 6, 0}, L"A1", AcDbObjectId(), 2.5));
    Add(a, new AcDbSolid({1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {2, 2, 0}));
    Add(a, new AcDbLine({0, 5, 0}, {10, 5, 0}));
    Add(b, new AcDbLine({10, 0, 0}, {0, 0, 0}));                       // reversed: equal
    Add(b, new AcDbText({3, 3, 0}, L"A1", AcDbObjectId(), 2.5005));    // within the height tolerance
    Add(b, new AcDbText({3, 6, 0}, L"A1", AcDbObjectId(), 2.502));     // beyond it
    Add(b, new AcDbSolid({2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0})); // corners in another order
    Add(b, new AcDbPoint({0, 5, 0}));                                  // another kind at the line's start
    ASSERT_EQ(Run(a, b), 1);
    EXPECT_EQ(Outcome(L"a.dwg"),
              (Lines{L"AcDbLine 7", L"AcDbText 7 A1", L"AcDbText 1 A1", L"AcDbSolid 1", L"AcDbLine 1"}));
    EXPECT_EQ(Outcome(L"b.dwg"),
              (Lines{L"AcDbLine -", L"AcDbText -", L"AcDbText 2 A1", L"AcDbSolid 2", L"AcDbPoint 2"}));
    EXPECT_FALSE(transcriptHas(L"\nName["));
}

// A match uses up its partner. Three equal circles meet two, so the first two turn 7 and the third
// keeps 1. The centres are 0.0004 apart in y, which still counts as equal.
TEST_F(CompareEngine, DuplicatesPairOneForOneInListOrder)
{
    auto* a = File(L"a.dwg");
    auto* b = File(L"b.dwg");
    for (int i = 0; i < 3; ++i)
        Add(a, new AcDbCircle({5, 5, 0}, AcGeVector3d::kZAxis, 1.0));
    for (int i = 0; i < 2; ++i)
        Add(b, new AcDbCircle({5, 5.0004, 0}, AcGeVector3d::kZAxis, 1.0));
    Add(b, new AcDbPoint({20, 20, 0}));
    ASSERT_EQ(Run(a, b), 1);
    EXPECT_EQ(Outcome(L"a.dwg"), (Lines{L"AcDbCircle 7", L"AcDbCircle 7", L"AcDbCircle 1"}));
    EXPECT_EQ(Outcome(L"b.dwg"), (Lines{L"AcDbCircle -", L"AcDbCircle -", L"AcDbPoint 2"}));
}

struct OptionCase
{
    // Both numbers go straight into the engine's options. The outcome is that of the first drawing
    // only.
    int blocks, hatches;
    std::vector<std::wstring> outcome;
};

TEST_F(CompareEngine, OptionsLeaveOutBlockReferencesAndHatches)
{
    // A reference or hatch is erased whether its option is on or off; the option decides if its
    // parts take its place. The hatch's square becomes four lines, and the reference gives its
    // definition's line plus a text for the visible attribute. The hidden attribute H1 leaves
    // nothing.
    const OptionCase cases[] = {
        {0, 0, {L"AcDbBlockReference -", L"AcDbHatch -", L"AcDbLine 7"}},
        {0,
         1,
         {L"AcDbBlockReference -", L"AcDbHatch -", L"AcDbLine 7", L"AcDbLine 7", L"AcDbLine 7", L"AcDbLine 7",
          L"AcDbLine 7"}},
        {1, 0, {L"AcDbBlockReference -", L"AcDbHatch -", L"AcDbLine 7", L"AcDbLine 7", L"AcDbText 7 V1"}},
    };
    for (const OptionCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "blocks " << c.blocks << ", hatches " << c.hatches);
        // Each case imports files of its own names.
        const std::wstring na = L"a" + std::to_wstring(c.blocks) + std::to_wstring(c.hatches) + L".dwg";
        // For blocks 0 and hatches 1 the names are "a01.dwg" and "ba01.dwg". The cases share one
        // working database, where a repeated name would meet the block of an earlier case.
        auto* a = File(na.c_str());
        auto* b = File((L"b" + na).c_str());
        for (CDwgCompareDbMgr* r : {a, b})
        {
            AcDbObjectId door = AddBlock(r->m_pDb, L"DOOR");
            Add(door, new AcDbLine({0, 0, 0}, {1, 0, 0}));
            auto* ref = new AcDbBlockReference({10, 10, 0}, door);
            AcDbObjectId refId = Add(r, ref);
            // Add has already closed the reference, so it is opened again for write before
            // attributes can be appended.
            AcDbBlockReference* open = nullptr;
            ASSERT_EQ(acdbOpenObject(open, refId, AcDb::kForWrite), Acad::eOk);
            auto* shown = new AcDbAttribute({10, 12, 0}, L"V1", L"TAG1");
            shown->setHeight(1.0);
            open->appendAttribute(shown);
            shown->close();
            auto* hidden = new AcDbAttribute({10, 14, 0}, L"H1", L"TAG2");
            hidden->setInvisible(true);
            open->appendAttribute(hidden);
            hidden->close();
            open->close();
            auto* hatch = new AcDbHatch();
            AcGePoint2dArray v;
            // Four corners without repeating the first; the expected four lines include the
            // closing edge from (20,4) back to (20,0). The empty bulge array passed below keeps
            // the edges straight.
            for (auto [x, y] : {std::pair{20.0, 0.0}, {24.0, 0.0}, {24.0, 4.0}, {20.0, 4.0}})
                v.append(AcGePoint2d(x, y));
            hatch->appendLoop(AcDbHatch::kExternal, v, AcGeDoubleArray());
            Add(r, hatch);
            Add(r, new AcDbLine({0, 0, 0}, {30, 20, 0}));
        }
        // A fresh engine for each case, so no option or count carries over from the one before.
        CCompareDwg e;
        e.m_bCompareBlocks = c.blocks;
        e.m_bCompareHatches = c.hatches;
        ASSERT_EQ(e.Compare(a, b), 1);
        EXPECT_EQ(Outcome(na.c_str()), c.outcome);
    }
}

TEST_F(CompareEngine, OnlyTheTopLevelEntitysLayerDecides)
{
    auto* a = File(L"a.dwg");
    auto* b = File(L"b.dwg");
    for (CDwgCompareDbMgr* r : {a, b})
    {
        AddLayer(r->m_pDb, L"WALL");
        AddLayer(r->m_pDb, L"NOTE");
        // This replaces the choice of "0" made by File, so only what is placed on WALL directly in
        // model space takes part.
        r->m_selLayers = {L"WALL"};
        AcDbObjectId door = AddBlock(r->m_pDb, L"DOOR");
        Add(door, new AcDbLine({0, 0, 0}, {1, 0, 0}), L"NOTE");
        Add(r, new AcDbBlockReference({10, 10, 0}, door), L"WALL");
        // Erased in the outcome, because it stands in model space itself on a layer that wasn't
        // chosen. The door's line is on the same layer and survives.
        Add(r, new AcDbLine({0, 0, 0}, {30, 20, 0}), L"NOTE");
        Add(r, new AcDbLine({0, 2, 0}, {30, 20, 0}), L"WALL");
    }
    engine.m_bCompareBlocks = 1;
    ASSERT_EQ(Run(a, b), 1);
    // The reference's line on the unchosen layer comes along; all compared
    // content ends up on layer 0.
    EXPECT_EQ(Outcome(L"a.dwg"),
              (Lines{L"AcDbBlockReference -", L"AcDbLine -", L"AcDbLine 7", L"AcDbLine 7"}));
}

TEST_F(CompareEngine, LayerStateOptionsOfTheFileLeaveItsLayersOut)
{
    auto* a = File(L"a.dwg");
    auto* b = File(L"b.dwg");
    for (CDwgCompareDbMgr* r : {a, b})
    {
        AddLayer(r->m_pDb, L"OFF", true);
        // MISSING is in neither file's layer table; choosing it must not disturb the comparison.
        r->m_selLayers = {L"0", L"OFF", L"MISSING"};
        Add(r, new AcDbLine({0, 0, 0}, {10, 0, 0}), L"OFF");
        Add(r, new AcDbLine({0, 5, 0}, {10, 5, 0}));
    }
    // Only the first file leaves out its switched-off layers. Its line on OFF is erased, so the
    // equal line of the second file finds no partner and stays 2.
    a->m_bOffLayers = 0;
    ASSERT_EQ(Run(a, b), 1);
    EXPECT_EQ(Outcome(L"a.dwg"), (Lines{L"AcDbLine -", L"AcDbLine 7"}));
    EXPECT_EQ(Outcome(L"b.dwg"), (Lines{L"AcDbLine 2", L"AcDbLine -"}));
    // Every layer of the current drawing is shown for the result.
    AcDbLayerTable* t = nullptr;
    // The layer OFF reached the current drawing with the import, and it was off in both files.
    ASSERT_EQ(acdbHostApplicationServices()->workingDatabase()->getLayerTable(t, AcDb::kForRead), Acad::eOk);
    AcDbLayerTableRecord* off = nullptr;
    ASSERT_EQ(t->getAt(L"OFF", off, AcDb::kForRead), Acad::eOk);
    EXPECT_FALSE(off->isOff());
    off->close();
    t->close();
}

TEST_F(CompareEngine, AnEntityMovedAcrossARegionBorderStaysADifference)
{
    auto* a = File(L"a.dwg");
    auto* b = File(L"b.dwg");
    Frame(a, b);
    // Equal within the point tolerance, but on either side of x = 50.
    Add(a, new AcDbPoint({49.9998, 5, 0}));
    Add(b, new AcDbPoint({50.0002, 5, 0}));
    Add(a, new AcDbPoint({30, 5, 0}));
    Add(b, new AcDbPoint({30.0002, 5, 0}));
    // Matching stays within a region. The pair around x = 50 is 0.0004 apart and ends up split,
    // while the pair at x = 30, 0.0002 apart, shares region 0 and matches.
    ASSERT_EQ(Run(a, b, 1, 2), 1);
    EXPECT_EQ(Outcome(L"a.dwg"), (Lines{L"AcDbPoint 7", L"AcDbPoint 7", L"AcDbPoint 1", L"AcDbPoint 7"}));
    // Region 0 holds x = 0, 49.9998 and 30 of the first drawing but only 0 and 30.0002 of the
    // second; region 1 holds 100 against 50.0002 and 100.
    EXPECT_EQ(Outcome(L"b.dwg"), (Lines{L"AcDbPoint -", L"AcDbPoint -", L"AcDbPoint 2", L"AcDbPoint -"}));
    // (100,10) lies on the upper edge: the last region.
    EXPECT_TRUE(transcriptHas(L"\n区域[0]比对:[3]*[2]\n区域[1]比对:[1]*[2]"));
}

// Both lines stand at x = 5, so the extents have no width to divide. Nothing is matched and even
// equal lines keep 1 and 2, yet the run counts as completed and returns 1.
TEST_F(CompareEngine, ADrawingOfZeroWidthGetsNoRegions)
{
    auto* a = File(L"a.dwg");
    auto* b = File(L"b.dwg");
    for (CDwgCompareDbMgr* r : {a, b})
        Add(r, new AcDbLine({5, 0, 0}, {5, 10, 0}));
    ASSERT_EQ(Run(a, b), 1);
    EXPECT_EQ(Outcome(L"a.dwg"), (Lines{L"AcDbLine 1"}));
    EXPECT_EQ(Outcome(L"b.dwg"), (Lines{L"AcDbLine 2"}));
    EXPECT_FALSE(transcriptHas(L"区域["));
    EXPECT_TRUE(transcriptHas(L"\n比对完成..."));
}

// One engine serves three failing calls in a row, so the stop reason has to be set anew by each of
// them. The return value is 0 in all three; only the reason tells them apart.
TEST_F(CompareEngine, AComparisonThatStopsEarlySaysWhere)
{
    EXPECT_EQ(engine.Compare(nullptr, File(L"b.dwg")), 0);
    EXPECT_EQ(engine.m_nStop, CCompareDwg::kNoRecord);

    auto* a = File(L"a.dwg");
    Add(a, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    auto* broken = File(L"broken.dwg");
    // The pointer is cleared after the delete, which leaves a record without a drawing instead of
    // one with a dangling pointer.
    delete broken->m_pDb;
    broken->m_pDb = nullptr;
    EXPECT_EQ(engine.Compare(a, broken), 0);
    // The first drawing was already imported when the second failed. Its line still has colour
    // 256, which is ByLayer, so no colouring had begun.
    EXPECT_EQ(engine.m_nStop, CCompareDwg::kImportFailed2);
    // What came before stays: file 1's block and its reference, unsigned.
    EXPECT_EQ(Outcome(L"a.dwg"), (Lines{L"AcDbLine 256"}));
    EXPECT_FALSE(transcriptHas(L"分析完成"));

    // With the same two records swapped, the reason names the first file.
    EXPECT_EQ(engine.Compare(broken, a), 0);
    EXPECT_EQ(engine.m_nStop, CCompareDwg::kImportFailed1);
}

TEST_F(CompareEngine, ARegionOfMoreThanTenThousandIsAnnouncedAndAdvised)
{
    auto* a = File(L"a.dwg");
    auto* b = File(L"b.dwg");
    // The bound is inclusive, which gives 10001 points, one above the limit. They lie 100 to a row
    // and no two coincide; the last, i = 10000, is at (0,100).
    for (int i = 0; i <= CCompareDwg::kBigRegion; ++i)
    {
        Add(a, new AcDbPoint({static_cast<double>(i % 100), static_cast<double>(i / 100), 0}));
        if (i % 2)
            Add(b, new AcDbPoint({static_cast<double>(i % 100), static_cast<double>(i / 100), 0}));
    }
    ASSERT_EQ(Run(a, b), 1);
    EXPECT_TRUE(transcriptHas(
        L"\n区域[0]比对:[10001]*[5000]\n图元数量超过10000个比对速度比较慢,此区域比较数量10001个..."));
    EXPECT_TRUE(transcriptHas(L"\n比对完成...\n第一张图纸中超过10000个实体的区域有[1]个,建议增加分块数..."));
    // The second drawing has only 5000 points here, so it is the first drawing's count that makes
    // the region big.
    EXPECT_EQ(engine.m_nBigRegions, 1);
    const Lines out = Outcome(L"a.dwg");
    // The second drawing got the odd values of i, 5000 in all. Those pair up, and the 5001 even
    // ones from 0 to 10000 are left.
    EXPECT_EQ(std::count(out.begin(), out.end(), L"AcDbPoint 7"), 5000);
    EXPECT_EQ(std::count(out.begin(), out.end(), L"AcDbPoint 1"), 5001);
}

// The other side of the limit: with exactly 10000 the closing line follows the region's line
// directly, without the warning between them.
TEST_F(CompareEngine, TenThousandInARegionIsNotYetSlow)
{
    auto* a = File(L"a.dwg");
    auto* b = File(L"b.dwg");
    for (int i = 0; i < CCompareDwg::kBigRegion; ++i)
        Add(a, new AcDbPoint({static_cast<double>(i % 100), static_cast<double>(i / 100), 0}));
    Add(b, new AcDbPoint({0, 0, 0}));
    ASSERT_EQ(Run(a, b), 1);
    EXPECT_TRUE(transcriptHas(L"\n区域[0]比对:[10000]*[1]\n比对完成..."));
    EXPECT_FALSE(transcriptHas(L"建议增加分块数"));
}

TEST_F(CompareEngine, NestedReferencesBreakDownToTheirPrimitives)
{
    auto* a = File(L"a.dwg");
    auto* b = File(L"b.dwg");
    for (CDwgCompareDbMgr* r : {a, b})
    {
        AcDbObjectId inner = AddBlock(r->m_pDb, L"INNER");
        Add(inner, new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1.0));
        Add(inner, new AcDbEllipse({0, 0, 0}, AcGeVector3d::kZAxis, {2, 0, 0}, 0.5));
        AcDbObjectId outer = AddBlock(r->m_pDb, L"OUTER");
        Add(outer, new AcDbLine({0, 0, 0}, {5, 0, 0}));
        Add(outer, new AcDbBlockReference({5, 5, 0}, inner));
        Add(r, new AcDbBlockReference({10, 10, 0}, outer));
    }
    // Without a counterpart, it stays 2. It also shows the order: entities already in the block
    // keep their places, and the exploded parts come after them.
    Add(b, new AcDbPoint({40, 40, 0}));
    engine.m_bCompareBlocks = 1;
    ASSERT_EQ(Run(a, b), 1);
    // The outer reference goes; the line and the circle, moved by both
    // insertions, take its place, in the reverse order of their making;
    // the nested ellipse refuses to explode and is dropped.
    EXPECT_EQ(Outcome(L"a.dwg"), (Lines{L"AcDbBlockReference -", L"AcDbCircle 7", L"AcDbLine 7"}));
    EXPECT_EQ(Outcome(L"b.dwg"),
              (Lines{L"AcDbBlockReference -", L"AcDbPoint 2", L"AcDbCircle -", L"AcDbLine -"}));
    // An ellipse standing directly in model space would be listed here; this one was lost while
    // the references were broken down, before the counting.
    EXPECT_FALSE(transcriptHas(L"\nName["));
    AcDbBlockTable* t = nullptr;
    ASSERT_EQ(acdbHostApplicationServices()->workingDatabase()->getBlockTable(t, AcDb::kForRead), Acad::eOk);
    TAcDbObjectPtr<AcDbBlockTableRecord> def(t->zhostFind(L"a.dwg"), AcDb::kForRead);
    t->close();
    ASSERT_TRUE(def);
    // The erased reference still holds index 0, so the circle is at index 1.
    TAcDbObjectPtr<AcDbCircle> circle(def->zhostEntityIds()[1], AcDb::kForRead);
    ASSERT_TRUE(circle);
    // The centre starts at the origin and is moved by (5,5) for the inner insertion and by (10,10)
    // for the outer one, which gives (15,15).
    EXPECT_TRUE(circle->center().isEqualTo({15, 15, 0}));
}
} // namespace
