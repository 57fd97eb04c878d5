// Saving drawings: Windows paths, the backup kept when asked, and a failed
// save leaving the old file alone.
#include "dxf_testutil.h"

#include "platform/win/path.h"
#include "tests/support/UserFileFaults.h"

#include <gtest/gtest.h>

using namespace dxftest;

namespace
{
fs::path freshDir(const std::string& name)
{
    // The folder is emptied first because files of an earlier run would spoil the tests: a
    // plan.bak left behind would fail the check that the first save makes no backup, and the count
    // of entries would be off.
    fs::path dir = outDir("dxf_saveas") / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}
} // namespace

TEST(DxfSaveAs, KeepsTheOldFileAsBakWhenAsked)
{
    fs::path dir = freshDir("bak");
    fs::path file = dir / "plan.dwg";
    AcDbDatabase db(true, true);
    // No backup of a file that did not exist.
    ASSERT_EQ(db.saveAs(win(file).c_str(), true), Acad::eOk);
    EXPECT_FALSE(fs::exists(dir / "plan.bak"));
    // The bytes are kept in memory because the next save replaces the file they came from.
    std::string first = slurp(file);
    add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    ASSERT_EQ(db.saveAs(win(file).c_str(), true), Acad::eOk);
    EXPECT_EQ(slurp(dir / "plan.bak"), first);
    EXPECT_NE(slurp(file), first);
    // Without the request, the backup stays as it was.
    std::string second = slurp(file);
    add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)));
    ASSERT_EQ(db.saveAs(win(file).c_str(), false), Acad::eOk);
    EXPECT_EQ(slurp(dir / "plan.bak"), first);
    // Nothing was added since the last save, so the change in plan.bak comes from the replaced
    // file: it held two lines, while the old backup held none.
    ASSERT_EQ(db.saveAs(win(file).c_str(), true), Acad::eOk);
    EXPECT_NE(slurp(dir / "plan.bak"), first);
    // Nothing else is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++entries;
    // The two are plan.dwg and plan.bak; a temporary file left by one of the four saves would make
    // it three.
    EXPECT_EQ(entries, 2);
}

TEST(DxfSaveAs, WindowsPathsGoThroughTheDriveMapping)
{
    fs::path root = freshDir("root");
    std::string oldRoot = GetWinRoot();
    SetWinRoot(root.string());
    // The folder is made through the mapping, so this must follow SetWinRoot to land under the
    // test's root.
    fs::create_directories(WinPathToHost(L"C:\\图纸"));
    AcDbDatabase db(true, true);
    zapisample::build(db);
    Acad::ErrorStatus saved = db.saveAs(L"C:\\图纸\\Plan.DXF");
    // Found again under another spelling of its name.
    AcDbDatabase back(false, true);
    Acad::ErrorStatus read = back.readDwgFile(L"c:\\图纸\\plan.dxf");
    bool onDisk = fs::exists(root / "C" / "图纸" / "Plan.DXF");
    // The root outlives this test, so it is put back before any result is checked; until here
    // results are only gathered in locals.
    SetWinRoot(oldRoot);
    EXPECT_EQ(saved, Acad::eOk);
    EXPECT_EQ(read, Acad::eOk);
    EXPECT_TRUE(onDisk);
    EXPECT_EQ(typeCounts(back), typeCounts(db));
}

TEST(DxfSaveAs, AFailedSaveLeavesTheDrawingAndItsBackupAsTheyWere)
{
    fs::path dir = freshDir("faults");
    fs::path file = dir / "plan.dxf";
    AcDbDatabase db(true, true);
    ASSERT_EQ(db.saveAs(win(file).c_str(), true), Acad::eOk);
    add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    ASSERT_EQ(db.saveAs(win(file).c_str(), true), Acad::eOk);
    ASSERT_TRUE(fs::exists(dir / "plan.bak"));
    // The drawing now differs from both files on disk, so a save that got through in part would
    // show.
    add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)));
    for (zfaults::Fault f : zfaults::kAllFaults)
        zfaults::ExpectSurvives(f, file, dir / "plan.bak",
                                [&] { return db.saveAs(win(file).c_str(), true) == Acad::eOk; });
}

TEST(DxfSaveAs, ARewrittenDrawingKeepsItsMode)
{
    fs::path dir = freshDir("mode");
    fs::path file = dir / "plan.dxf";
    AcDbDatabase db(true, true);
    ASSERT_EQ(db.saveAs(win(file).c_str()), Acad::eOk);
    // Owner-only access differs from what a new file usually gets (0644 under a umask of 022), so
    // a save that puts a new file in place must carry the mode over.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(db.saveAs(win(file).c_str(), true), Acad::eOk);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}
