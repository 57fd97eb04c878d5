// The comparison's drawing records: a file read into a side database, its
// layers and entity count, and which chosen layers take part by the layer
// states stored in the file.
#include "drawings/DwgCompareDb.h"

#include "tests/drawings/CompareFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cwchar>
#include <fstream>

namespace
{
class CompareRecordTest : public CompareFileTest
{
protected:
    // A plan: layers WALL (off), DOOR (frozen), AXIS (locked), TEXT; a block
    // of three entities referenced twice, a nested reference counting one.
    void writePlan(const std::wstring& path = L"C:\\Work\\plan.dwg")
    {
        writeDwg(path,
                 [](DwgBuilder& b)
                 {
                     b.layer(L"WALL", true, false, false);
                     b.layer(L"DOOR", false, true, false);
                     b.layer(L"AXIS", false, false, true);
                     b.layer(L"TEXT");
                     AcDbObjectId inner = b.block(L"KNOB", {new AcDbPoint(AcGePoint3d(0, 0, 0))});
                     AcDbObjectId door =
                         b.block(L"DOOR1", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
                                            new AcDbLine(AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0)),
                                            new AcDbBlockReference(AcGePoint3d(0, 0, 0), inner)});
                     b.line(0, 0, 10, 0, L"WALL");
                     b.line(0, 5, 10, 5, L"AXIS");
                     b.insert(door, 2, 0, L"DOOR");
                     b.insert(door, 6, 0, L"DOOR");
                 });
    }
};

TEST_F(CompareRecordTest, ALoadedFileGivesItsNamePathLayersAndEntityCount)
{
    writePlan();
    CDwgCompareDbMgr rec;
    ASSERT_EQ(rec.LoadDwg(L"plan.dwg", L"C:\\Work\\plan.dwg"), 1);
    EXPECT_EQ(rec.GetName(), L"plan.dwg");
    EXPECT_EQ(rec.GetPath(), L"C:\\Work\\plan.dwg");
    ASSERT_NE(rec.GetDatabase(), nullptr);
    EXPECT_NE(rec.GetDatabase(), current());
    EXPECT_EQ(rec.GetDatabase()->insbase(), AcGePoint3d(0, 0, 0));
    std::vector<std::wstring> layers;
    rec.GetFileLayerNames(layers);
    EXPECT_EQ(layers, (std::vector<std::wstring>{L"0", L"WALL", L"DOOR", L"AXIS", L"TEXT"}));
    // 4 in model space, and each of the two doors its definition's 3 again;
    // the knob nested in the door counts once, as an entity of the door.
    EXPECT_EQ(rec.CountEntities(), 4 + 3 + 3);
    EXPECT_EQ(rec.m_nEntities, 10);
}

TEST_F(CompareRecordTest, AFailedLoadKeepsThePreviousFilesNameAndLayersButNotItsDrawing)
{
    writePlan();
    CDwgCompareDbMgr rec;
    ASSERT_EQ(rec.LoadDwg(L"plan.dwg", L"C:\\Work\\plan.dwg"), 1);
    std::filesystem::create_directories(root + "/C/Work");
    {
        std::ofstream bad(root + "/C/Work/broken.dwg");
        bad << "this is no drawing\n";
    }
    for (const wchar_t* path : {L"C:\\Work\\none.dwg", L"C:\\Work\\broken.dwg"})
    {
        SCOPED_TRACE(std::string(path, path + wcslen(path)));
        EXPECT_EQ(rec.LoadDwg(L"x.dwg", path), 0);
        EXPECT_EQ(rec.GetName(), L"plan.dwg");
        EXPECT_EQ(rec.GetPath(), L"C:\\Work\\plan.dwg");
        std::vector<std::wstring> layers;
        rec.GetFileLayerNames(layers);
        EXPECT_EQ(layers.size(), 5u);
        // An empty side database: nothing of the old file is counted.
        ASSERT_NE(rec.GetDatabase(), nullptr);
        EXPECT_EQ(rec.CountEntities(), 0);
    }
}

TEST_F(CompareRecordTest, AFoundPathLongerThanTheBufferFailsTheLoadInsteadOfBeingCut)
{
    // 4 folders of 60 characters: the full path is past 255 characters.
    std::wstring folder = L"C:\\Work";
    for (int i = 0; i < 4; ++i)
        folder += L"\\" + std::wstring(60, static_cast<wchar_t>(L'a' + i));
    const std::wstring path = folder + L"\\plan.dwg";
    ASSERT_GT(path.size(), 255u);
    writePlan(path);
    CDwgCompareDbMgr rec;
    EXPECT_EQ(rec.LoadDwg(L"plan.dwg", path), 0);
    EXPECT_TRUE(rec.GetPath().empty());
    // One that fits loads.
    std::wstring shorter = L"C:\\Work\\" + std::wstring(230, L'b') + L"\\plan.dwg";
    ASSERT_LT(shorter.size(), 256u);
    writePlan(shorter);
    EXPECT_EQ(rec.LoadDwg(L"plan.dwg", shorter), 1);
}

TEST_F(CompareRecordTest, ChosenLayersArePassedOnOrLeftOutByTheirStoredStates)
{
    writePlan();
    CDwgCompareDbMgr rec;
    ASSERT_EQ(rec.LoadDwg(L"plan.dwg", L"C:\\Work\\plan.dwg"), 1);
    rec.SetSelectedLayers({L"WALL", L"DOOR", L"AXIS", L"TEXT", L"NOSUCH"});
    struct Case
    {
        int off, frozen, locked;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        // All three on: the choice as it stands, a name the file lacks too.
        {1, 1, 1, {L"WALL", L"DOOR", L"AXIS", L"TEXT", L"NOSUCH"}},
        {0, 1, 1, {L"DOOR", L"AXIS", L"TEXT"}},
        {1, 0, 1, {L"WALL", L"AXIS", L"TEXT"}},
        {1, 1, 0, {L"WALL", L"DOOR", L"TEXT"}},
        {0, 0, 0, {L"TEXT"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.off << c.frozen << c.locked);
        rec.m_bOffLayers = c.off;
        rec.m_bFrozenLayers = c.frozen;
        rec.m_bLockedLayers = c.locked;
        std::vector<std::wstring> out{L"stale"};
        rec.GetCompareLayers(out);
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(CompareRecordTest, ARecordWithoutADrawingHasNothingToOffer)
{
    CDwgCompareDbMgr rec;
    EXPECT_EQ(rec.GetDatabase(), nullptr);
    EXPECT_EQ(rec.CountEntities(), 0);
    rec.m_bOffLayers = 0;
    rec.SetSelectedLayers({L"WALL"});
    std::vector<std::wstring> out;
    rec.GetCompareLayers(out);
    EXPECT_TRUE(out.empty());
}
} // namespace
