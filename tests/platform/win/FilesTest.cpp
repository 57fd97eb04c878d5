/*
 * Exercises the Win32 file calls against a temporary root folder on the host: searching,
 * attributes, copying, moving, folders and temporary files. The FilesTest cases prepare or inspect
 * host files with WriteHost, ReadHost and Host, and often use drive paths in a different letter
 * case to show that lookup ignores case while stored names keep theirs. A failing call is judged
 * by its return value and, in many places, by GetLastError, which has to be read before another
 * call changes it. TempFolderTest at the end stands outside that fixture and checks the temp
 * folder without its root.
 */
#include "platform/win/files.h"

#include "platform/win/codepage.h"
#include "TempRoot.h"

#include "platform/win/path.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

using FilesTest = TempRootTest;

// Lists the matches in the order the search delivers them, or nothing when FindFirstFileW fails.
// That call already fills in the first entry, hence do-while. The last error is checked before
// FindClose, so a loop that ended for another reason than running out of files is noticed.
std::vector<std::wstring> FindAll(const std::wstring& pattern)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(pattern.c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(d.cFileName);
    while (FindNextFileW(h, &d));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    FindClose(h);
    return names;
}

using Names = std::vector<std::wstring>;

TEST_F(FilesTest, FindFirstFilePatterns)
{
    WriteHost("C/Fonts/hztxt.shx");
    WriteHost("C/Fonts/TXT.SHX");
    WriteHost("C/Fonts/romans.Shx");
    WriteHost("C/Fonts/simsun.ttf");
    WriteHost("C/Fonts/readme");
    WriteHost("C/Fonts/a.shx.bak");
    struct Case
    {
        const wchar_t* pattern;
        Names expected;
    } cases[] = {
        {L"C:\\fonts\\*.SHX", {L"hztxt.shx", L"romans.Shx", L"TXT.SHX"}},
        {L"C:\\FONTS\\*.shx", {L"hztxt.shx", L"romans.Shx", L"TXT.SHX"}},
        {L"C:\\Fonts\\*.*",
         {L".", L"..", L"a.shx.bak", L"hztxt.shx", L"readme", L"romans.Shx", L"simsun.ttf", L"TXT.SHX"}},
        {L"C:\\Fonts\\*",
         {L".", L"..", L"a.shx.bak", L"hztxt.shx", L"readme", L"romans.Shx", L"simsun.ttf", L"TXT.SHX"}},
        {L"C:\\Fonts\\*.", {L".", L"..", L"readme"}},
        {L"C:\\Fonts\\?xt.shx", {L"TXT.SHX"}},
        {L"C:\\Fonts\\????.shx", {L"TXT.SHX"}},
        {L"C:\\Fonts\\readme.*", {L"readme"}},
        {L"C:\\Fonts\\ROMANS.SHX", {L"romans.Shx"}},
        {L"C:\\Fonts\\*.dwg", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindAll(c.pattern), c.expected) << WideToUtf8(c.pattern);
}

TEST_F(FilesTest, FindFirstFileReportsMissesAndRoots)
{
    WriteHost("C/top.txt");
    WIN32_FIND_DATAW d;
    SetLastError(0);
    EXPECT_EQ(FindFirstFileW(L"C:\\*.dwg", &d), INVALID_HANDLE_VALUE);
    // The folder exists and merely holds no match; the next search names a folder that is missing,
    // which gives the other error.
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileW(L"C:\\nowhere\\*.*", &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // A drive root has no "." or "..".
    EXPECT_EQ(FindAll(L"C:\\*"), (Names{L"top.txt"}));
    // Relative to the current directory.
    EXPECT_EQ(FindAll(L"*.TXT"), (Names{L"top.txt"}));
}

TEST_F(FilesTest, FindDataCarriesAttributesAndSizes)
{
    WriteHost("C/d/file.dat", "12345");
    // A leading dot in the host name is reported as the hidden attribute.
    WriteHost("C/d/.hidden");
    MakeHostDir("C/d/Sub");
    ASSERT_EQ(symlink(Host("C/d/Sub").c_str(), Host("C/d/LinkDir").c_str()), 0);
    ASSERT_EQ(symlink(Host("C/d/file.dat").c_str(), Host("C/d/LinkFile").c_str()), 0);
    ASSERT_TRUE(SetFileAttributesW(L"C:\\d\\file.dat", FILE_ATTRIBUTE_READONLY));

    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(L"C:\\d\\*", &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<WIN32_FIND_DATAW> all;
    do
        all.push_back(d);
    while (FindNextFileW(h, &d));
    EXPECT_TRUE(FindClose(h));
    // A missing name fails the test but yields an empty entry, so the remaining checks still run
    // without dereferencing end().
    auto entry = [&](const wchar_t* name)
    {
        auto it = std::find_if(all.begin(), all.end(),
                               [&](const WIN32_FIND_DATAW& e) { return std::wstring(e.cFileName) == name; });
        EXPECT_NE(it, all.end()) << WideToUtf8(name);
        return it == all.end() ? WIN32_FIND_DATAW{} : *it;
    };
    EXPECT_EQ(entry(L".").dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(entry(L"file.dat").dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(entry(L"file.dat").nFileSizeLow, 5u);
    EXPECT_NE(entry(L"file.dat").ftLastWriteTime.dwHighDateTime, 0u);
    EXPECT_EQ(entry(L".hidden").dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(entry(L"Sub").dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    // A link takes the directory bit from its target and adds the reparse bit. For LinkFile only
    // those two bits are checked; the others are left open.
    EXPECT_EQ(entry(L"LinkDir").dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(entry(L"LinkFile").dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT,
              FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(entry(L"LinkFile").dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(FilesTest, WildcardRule)
{
    // A ? may match nothing at the end of the name, so "ab?" takes ab, but not in the middle, so
    // "a?c" refuses ac. "*.*" needs no dot in the name, whereas "*." refuses a.b because of its
    // extension.
    struct Case
    {
        const wchar_t* pattern;
        const wchar_t* name;
        bool matches;
    } cases[] = {
        {L"*", L"anything.x", true},     {L"*.*", L"noext", true},        {L"*.*", L".", true},
        {L"*.txt", L"a.TXT", true},      {L"*.txt", L"a.txt.bak", false}, {L"*.txt", L"txt", false},
        {L"a?c", L"abc", true},          {L"a?c", L"ac", false},          {L"ab?", L"ab", true},
        {L"a*b*c", L"aXXbYYc", true},    {L"a*b*c", L"aXXbYY", false},    {L"*.", L"noext", true},
        {L"*.", L"a.b", false},          {L"name.*", L"name", true},      {L"name.*", L"name.dat", true},
        {L"图*.DWG", L"图纸.dwg", true}, {L"*.shx", L".shx", true},       {L"x*", L"X", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinNameMatches(c.pattern, c.name), c.matches)
            << WideToUtf8(c.pattern) << " ~ " << WideToUtf8(c.name);
}

TEST_F(FilesTest, CopyFileHonoursFailIfExists)
{
    WriteHost("C/src.txt", "new");
    WriteHost("C/dst.txt", "old");
    SetLastError(0);
    EXPECT_FALSE(CopyFileW(L"C:\\SRC.TXT", L"C:\\dst.txt", TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadHost("C/dst.txt"), "old");

    // Overwrites the file found as dst.txt, which keeps its old spelling; no second file DST.TXT
    // appears beside it.
    EXPECT_TRUE(CopyFileW(L"C:\\SRC.TXT", L"C:\\DST.TXT", FALSE));
    EXPECT_EQ(ReadHost("C/dst.txt"), "new");
    EXPECT_FALSE(HostExists("C/DST.TXT"));

    EXPECT_TRUE(CopyFileW(L"C:\\src.txt", L"C:\\Fresh.txt", TRUE));
    EXPECT_EQ(ReadHost("C/Fresh.txt"), "new");

    EXPECT_FALSE(CopyFileW(L"C:\\missing.txt", L"C:\\x.txt", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing source is a file error, a missing target folder a path error.
    EXPECT_FALSE(CopyFileW(L"C:\\src.txt", L"C:\\no\\such\\x.txt", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, CopyFileKeepsReadOnlyAndRefusesReadOnlyTargets)
{
    WriteHost("C/ro.txt", "ro");
    WriteHost("C/target.txt", "t");
    ASSERT_TRUE(SetFileAttributesW(L"C:\\target.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(CopyFileW(L"C:\\ro.txt", L"C:\\target.txt", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    ASSERT_TRUE(SetFileAttributesW(L"C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(CopyFileW(L"C:\\ro.txt", L"C:\\copy.txt", TRUE));
    EXPECT_EQ(GetFileAttributesW(L"C:\\copy.txt") & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
}

TEST_F(FilesTest, ReadOnlyAttribute)
{
    WriteHost("C/f.txt", "x");
    EXPECT_EQ(GetFileAttributesW(L"C:\\F.TXT"), FILE_ATTRIBUTE_ARCHIVE);
    ASSERT_TRUE(SetFileAttributesW(L"C:\\F.TXT", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    // The hidden bit comes from a leading dot in the name, so it does not stick to f.txt: the call
    // succeeds and only read-only is kept. 0222 below covers the write bits of owner, group and
    // others, which are cleared on the host.
    EXPECT_EQ(GetFileAttributesW(L"C:\\f.txt"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    struct stat st;
    ASSERT_EQ(stat(Host("C/f.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);

    SetLastError(0);
    // A POSIX host would allow this deletion, since that depends on the folder's rights, so the
    // refusal has to come from the attribute.
    EXPECT_FALSE(DeleteFileW(L"C:\\f.txt"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    ASSERT_TRUE(SetFileAttributesW(L"C:\\f.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(L"C:\\f.txt"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_TRUE(DeleteFileW(L"C:\\f.txt"));
    EXPECT_FALSE(HostExists("C/f.txt"));

    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(L"C:\\f.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileAttributesW(L"C:\\no\\f.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(SetFileAttributesW(L"C:\\f.txt", FILE_ATTRIBUTE_NORMAL));
}

TEST_F(FilesTest, MoveFileNeverReplaces)
{
    WriteHost("C/a.txt", "a");
    WriteHost("C/b.txt", "b");
    EXPECT_FALSE(MoveFileW(L"C:\\a.txt", L"C:\\B.TXT"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFileW(L"C:\\A.TXT", L"C:\\c.txt"));
    EXPECT_EQ(ReadHost("C/c.txt"), "a");
    EXPECT_FALSE(HostExists("C/a.txt"));
    // A change of case alone renames.
    EXPECT_TRUE(MoveFileW(L"C:\\c.txt", L"C:\\C.TXT"));
    EXPECT_TRUE(HostExists("C/C.TXT"));
    EXPECT_FALSE(HostExists("C/c.txt"));
    EXPECT_FALSE(MoveFileW(L"C:\\gone.txt", L"C:\\d.txt"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, Directories)
{
    EXPECT_TRUE(CreateDirectoryW(L"C:\\NewDir", nullptr));
    EXPECT_EQ(GetFileAttributesW(L"C:\\newdir"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(CreateDirectoryW(L"C:\\NEWDIR", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Only the last folder of a path is created; missing parents are an error.
    EXPECT_FALSE(CreateDirectoryW(L"C:\\a\\b\\c", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    WriteHost("C/NewDir/f.txt");
    EXPECT_FALSE(RemoveDirectoryW(L"C:\\newdir"));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    // DeleteFileW refuses a folder; once the file inside is gone, RemoveDirectoryW accepts it.
    EXPECT_FALSE(DeleteFileW(L"C:\\newdir"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(DeleteFileW(L"C:\\newdir\\F.TXT"));
    EXPECT_TRUE(RemoveDirectoryW(L"C:\\newdir"));
    EXPECT_FALSE(HostExists("C/NewDir"));
}

TEST_F(FilesTest, TempPathIsTheUsersOwnUnderTheRoot)
{
    wchar_t buf[255];
    DWORD n = GetTempPathW(255, buf);
    ASSERT_GT(n, 0u);
    std::wstring temp(buf, n);
    EXPECT_EQ(temp.back(), L'\\');
    EXPECT_EQ(temp.substr(0, 3), L"C:\\");
    // One folder per user, not per process: it outlasts the session.
    EXPECT_EQ(temp.find(std::to_wstring(getpid())), std::wstring::npos);
    EXPECT_NE(temp.find(L"zapi-user-" + std::to_wstring(geteuid())), std::wstring::npos);
    EXPECT_EQ(GetFileAttributesW(temp.c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(WinPathToHost(temp).rfind(root, 0), 0u);
    wchar_t tiny[2];
    // The normal result leaves out the terminator, but for a buffer that is too small the call
    // returns the size needed with it, hence n + 1.
    EXPECT_EQ(GetTempPathW(2, tiny), n + 1);
}

TEST_F(FilesTest, ATempFolderThatIsALinkOrAFileIsRefused)
{
    const std::string outside = MakeHostDir("elsewhere");
    wchar_t buf[MAX_PATH];
    // The place where the user's own folder would be made. First a link to a folder, then a plain
    // file stands there, and both times the call returns 0 instead of using it.
    const std::string link = Host("C/Temp/zapi-user-" + std::to_string(geteuid()));
    std::filesystem::create_directories(Host("C/Temp"));
    std::filesystem::create_directory_symlink(outside, link);
    EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    std::filesystem::remove(link);
    WriteHost("C/Temp/zapi-user-" + std::to_string(geteuid()), "a file");
    EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 0u);
    std::filesystem::remove(link);
    // Another user's folder (only root can make one here).
    std::filesystem::create_directories(link);
    if (geteuid() == 0 && ::chown(link.c_str(), 65534, 65534) == 0)
    {
        EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 0u);
        // Ownership goes back, since the check below expects the folder to be accepted.
        ASSERT_EQ(::chown(link.c_str(), 0, 0), 0);
    }
    // A folder of ours with wider rights is closed again.
    ::chmod(link.c_str(), 0755);
    ASSERT_GT(GetTempPathW(MAX_PATH, buf), 0u);
    struct stat st;
    ASSERT_EQ(stat(link.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FilesTest, TempFileNames)
{
    MakeHostDir("C/tmp");
    wchar_t name[MAX_PATH];
    // A number of 0 asks for a free name and creates the file. Only three letters of the prefix
    // are used, so zorX gives zor.
    UINT u = GetTempFileNameW(L"C:\\tmp", L"zorX", 0, name);
    ASSERT_NE(u, 0u);
    std::wstring s(name);
    EXPECT_EQ(s.rfind(L"C:\\tmp\\zor", 0), 0u);
    EXPECT_EQ(s.substr(s.size() - 4), L".TMP");
    EXPECT_EQ(GetFileAttributesW(name), FILE_ATTRIBUTE_ARCHIVE); // made, empty
    wchar_t second[MAX_PATH];
    ASSERT_NE(GetTempFileNameW(L"C:\\tmp\\", L"zor", 0, second), 0u);
    EXPECT_STRNE(name, second);

    // A nonzero number goes into the name in upper-case hex and is returned as given: 0x1A2B
    // becomes 1A2B. No file is created.
    EXPECT_EQ(GetTempFileNameW(L"C:\\tmp", L"ab", 0x1A2B, name), 0x1A2Bu);
    EXPECT_STREQ(name, L"C:\\tmp\\ab1A2B.TMP");
    EXPECT_EQ(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES); // not made

    EXPECT_EQ(GetTempFileNameW(L"C:\\nowhere", L"x", 0, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

} // namespace

TEST(TempFolderTest, IsPrivateToItsUserAndCanBeChosenBySession)
{
    wchar_t buf[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, buf), 0u);
    std::string host = WinPathToHost(buf);
    struct stat st;
    ASSERT_EQ(stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string own = std::filesystem::temp_directory_path() / ("zapi-temp-test-" + std::to_string(getpid()));
    SetWinTempFolder(own);
    ASSERT_GT(GetTempPathW(MAX_PATH, buf), 0u);
    // Compares the folders themselves, so a different spelling of the same path does not matter.
    EXPECT_TRUE(std::filesystem::equivalent(WinPathToHost(buf), own));
    // The test did not create this folder itself, so the calls above must have, with rights for
    // the owner only.
    ASSERT_EQ(stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    SetWinTempFolder("");
    std::filesystem::remove_all(own);
}
