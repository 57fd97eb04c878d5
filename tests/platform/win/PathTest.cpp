#include "platform/win/path.h"

#include "platform/win/codepage.h"

#include "TempRoot.h"

#include <sys/stat.h>

namespace
{

using PathTest = TempRootTest;

TEST_F(PathTest, DriveLettersMapToFoldersUnderTheRoot)
{
    EXPECT_EQ(WinPathToHost(L"C:\\a\\b.txt"), Host("C/a/b.txt"));
    EXPECT_EQ(WinPathToHost(L"d:/x/y"), Host("D/x/y"));
    EXPECT_EQ(WinPathToHost(L"C:\\"), Host("C"));
    // The drive folder is made when first used, so a file at a drive root can be written.
    struct stat st;
    EXPECT_EQ(stat(Host("D").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(PathTest, UncAndPosixPaths)
{
    EXPECT_EQ(WinPathToHost(L"\\\\server\\share\\x.dat"), Host("UNC/server/share/x.dat"));
    EXPECT_EQ(WinPathToHost(L"//server/share/x.dat"), Host("UNC/server/share/x.dat"));
    EXPECT_EQ(WinPathToHost(L"\\\\?\\C:\\long\\name"), Host("C/long/name"));
    // One leading forward slash marks a host path, which is not mapped under the root again; just
    // its backslash is turned.
    std::string posix = root + "/C/p";
    EXPECT_EQ(WinPathToHost(Utf8ToWide(posix + "\\q.txt")), posix + "/q.txt");
}

TEST_F(PathTest, DotsAndSeparatorsAreResolved)
{
    // The steps are a, then b taken back by "..", then c and d; the dot, the doubled separator and
    // the trailing one add nothing.
    EXPECT_EQ(WinPathToHost(L"C:\\a\\.\\b\\..\\c\\\\d\\"), Host("C/a/c/d"));
    EXPECT_EQ(WinPathToHost(L"C:\\..\\..\\x"), Host("C/x"));
    EXPECT_EQ(WinFullPath(L"C:\\a\\..\\b"), L"C:\\b");
    // Server and share together act as the root of a UNC path, so ".." cannot climb above
    // \\srv\sh.
    EXPECT_EQ(WinFullPath(L"\\\\srv\\sh\\..\\..\\z"), L"\\\\srv\\sh\\z");
}

TEST_F(PathTest, LookupIgnoresCaseAndKeepsTheOnDiskSpelling)
{
    WriteHost("C/Zor/Data/LayerDef.dat", "x");
    EXPECT_EQ(WinPathToHost(L"C:\\ZOR\\data\\LAYERDEF.DAT"), Host("C/Zor/Data/LayerDef.dat"));
    EXPECT_EQ(WinPathToHost(L"c:\\zor\\DATA\\layerdef.dat"), Host("C/Zor/Data/LayerDef.dat"));
}

TEST_F(PathTest, ExactSpellingWinsOverAnotherCase)
{
    // Two names that differ in case alone can share a folder on a case-sensitive host. In byte
    // order 'I' (0x49) comes before 'i' (0x69), which puts FILE.TXT first.
    WriteHost("C/dir/File.txt", "1");
    WriteHost("C/dir/FILE.TXT", "2");
    EXPECT_EQ(WinPathToHost(L"C:\\dir\\FILE.TXT"), Host("C/dir/FILE.TXT"));
    EXPECT_EQ(WinPathToHost(L"C:\\dir\\File.txt"), Host("C/dir/File.txt"));
    // Neither spelling exact: the first in byte order, every time.
    EXPECT_EQ(WinPathToHost(L"C:\\dir\\file.txt"), Host("C/dir/FILE.TXT"));
}

TEST_F(PathTest, MissingComponentsKeepTheirSpelling)
{
    MakeHostDir("C/Existing");
    EXPECT_EQ(WinPathToHost(L"C:\\EXISTING\\NewFolder\\New.Txt"), Host("C/Existing/NewFolder/New.Txt"));
}

TEST_F(PathTest, ChineseNamesAreUtf8OnDisk)
{
    WriteHost("C/图纸/比对.txt");
    EXPECT_EQ(WinPathToHost(L"C:\\图纸\\比对.txt"), Host("C/图纸/比对.txt"));
    EXPECT_EQ(HostPathToWin(Host("C/图纸/比对.txt")), L"C:\\图纸\\比对.txt");
}

TEST_F(PathTest, CaseFoldingBeyondAscii)
{
    WriteHost("C/Ärger/ΑΒΓ.txt");
    EXPECT_EQ(WinPathToHost(L"C:\\ärger\\αβγ.TXT"), Host("C/Ärger/ΑΒΓ.txt"));
    EXPECT_TRUE(WinNamesEqual(L"ＡＢＣ", L"ａｂｃ"));
    EXPECT_FALSE(WinNamesEqual(L"abc", L"abd"));
}

TEST_F(PathTest, RelativePathsUseTheCurrentDirectory)
{
    MakeHostDir("C/Work/Sub");
    wchar_t buf[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buf), 3u);
    EXPECT_STREQ(buf, L"C:\\");

    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\work"));
    EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buf), 7u);
    // The directory keeps the caller's "work", not the disk's "Work"; the on-disk spelling comes
    // in when a path is turned into a host path.
    EXPECT_STREQ(buf, L"C:\\work");
    EXPECT_EQ(WinPathToHost(L"sub\\f.txt"), Host("C/Work/Sub/f.txt"));
    EXPECT_EQ(WinPathToHost(L"..\\g.txt"), Host("C/g.txt"));
    EXPECT_EQ(WinPathToHost(L"\\h.txt"), Host("C/h.txt"));
    // A drive letter without a separator is relative to that drive's current directory. None was
    // set for D, so D:sub starts at its root.
    EXPECT_EQ(WinPathToHost(L"C:sub"), Host("C/Work/Sub"));
    EXPECT_EQ(WinPathToHost(L"D:sub"), Host("D/sub"));
    EXPECT_EQ(WinFullPath(L"."), L"C:\\work");

    ASSERT_TRUE(SetCurrentDirectoryW(L"Sub"));
    EXPECT_EQ(WinFullPath(L"x"), L"C:\\work\\Sub\\x");
}

TEST_F(PathTest, CurrentDirectoryMustExist)
{
    WriteHost("C/file.txt");
    SetLastError(0);
    EXPECT_FALSE(SetCurrentDirectoryW(L"C:\\nowhere"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(SetCurrentDirectoryW(L"C:\\file.txt"));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    wchar_t small[2];
    EXPECT_EQ(GetCurrentDirectoryW(2, small), 4u); // the size needed, with the NUL
}

TEST_F(PathTest, HostPathsGoBackToWindowsPaths)
{
    EXPECT_EQ(HostPathToWin(Host("C/a/b.txt")), L"C:\\a\\b.txt");
    EXPECT_EQ(HostPathToWin(Host("D")), L"D:\\");
    EXPECT_EQ(HostPathToWin(Host("UNC/srv/share/f")), L"\\\\srv\\share\\f");
    // A path outside the root has no drive to map to, so it passes through unchanged in both
    // directions.
    EXPECT_EQ(HostPathToWin("/usr/share/x"), L"/usr/share/x");
    EXPECT_EQ(WinPathToHost(HostPathToWin("/usr/share/x")), "/usr/share/x");
}

} // namespace
