/*
 * Pins down how the Windows-style C runtime calls behave on the host. The CrtFileTest cases open,
 * rename or delete through drive paths such as C:\Out.txt and look at the same files through
 * WriteHost and ReadHost, so newline translation, name case and code pages are seen from both
 * sides. Failing calls are judged by return value and mostly by errno as well, which keeps its
 * last value until another call sets it. The Crt cases touch no files: they split and join path
 * texts, convert numbers and compare strings with fixed expectations.
 */
#include "platform/win/crt.h"

#include "platform/win/codepage.h"
#include "platform/win/files.h"
#include "TempRoot.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwctype>

namespace
{

using CrtFileTest = TempRootTest;

std::string ReadAll(FILE* f)
{
    std::string s;
    char buf[7]; // small, so that CRs fall at the ends of reads
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    return s;
}

TEST_F(CrtFileTest, TextModeWritesCrLf)
{
    FILE* f = _wfopen(L"C:\\Out.txt", L"w");
    ASSERT_NE(f, nullptr);
    fputs("line1\nline2\n", f);
    fprintf(f, "%d\n", 3);
    fclose(f);
    EXPECT_EQ(ReadHost("C/Out.txt"), "line1\r\nline2\r\n3\r\n");

    // Another spelling of the same name has to reach the existing file, so the new line ends up
    // behind the first three and not in a second file.
    f = _wfopen(L"C:\\out.TXT", L"a");
    ASSERT_NE(f, nullptr);
    fputs("more\n", f);
    fclose(f);
    EXPECT_EQ(ReadHost("C/Out.txt"), "line1\r\nline2\r\n3\r\nmore\r\n");
}

TEST_F(CrtFileTest, TextModeDropsCrBeforeLfOnRead)
{
    // Five CR LF pairs, one of them a blank line and one with an extra CR before it, plus a CR
    // inside a line and one at the very end. Only the CR directly before an LF goes, so "cr\r\r\n"
    // reads as "cr\r\n". Counted in sevens, the third group of raw bytes is "\r\nlone\r", whose
    // last CR can only be judged once the next byte is known.
    std::string content = "a\r\nbb\r\nccccc\r\n\r\nlone\rcr\r\r\nend\r";
    WriteHost("C/in.txt", content);
    FILE* f = _wfopen(L"C:\\IN.TXT", L"rt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "a\nbb\nccccc\n\nlone\rcr\r\nend\r");
    fclose(f);

    f = _wfopen(L"C:\\in.txt", L"r");
    ASSERT_NE(f, nullptr);
    char line[64];
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "a\n");
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "bb\n");
    fseek(f, 0, SEEK_END);
    // Positions count raw file bytes: 30 here, although the five dropped CRs leave only 25
    // characters to read.
    EXPECT_EQ(ftell(f), static_cast<long>(content.size()));
    fclose(f);
}

TEST_F(CrtFileTest, BinaryModeKeepsBytes)
{
    FILE* f = _wfopen(L"C:\\bin.dat", L"wb");
    ASSERT_NE(f, nullptr);
    fputs("a\nb\r\n", f);
    fclose(f);
    EXPECT_EQ(ReadHost("C/bin.dat"), "a\nb\r\n");
    f = _wfopen(L"C:\\BIN.DAT", L"rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "a\nb\r\n");
    fclose(f);
}

TEST_F(CrtFileTest, NarrowPathsAreGbk)
{
    // "C:\图纸.txt" in code page 936
    FILE* f = _afopen("C:\\\xcd\xbc\xd6\xbd.txt", "w");
    ASSERT_NE(f, nullptr);
    fputs("x\n", f);
    fclose(f);
    EXPECT_EQ(ReadHost("C/图纸.txt"), "x\r\n");
    EXPECT_EQ(_access("C:\\\xcd\xbc\xd6\xbd.TXT", 0), 0);
    EXPECT_EQ(_arename("C:\\\xcd\xbc\xd6\xbd.txt", "C:\\b.txt"), 0);
    EXPECT_EQ(_aremove("C:\\B.TXT"), 0);
    EXPECT_FALSE(HostExists("C/b.txt"));
}

TEST_F(CrtFileTest, OpenFailures)
{
    errno = 0;
    EXPECT_EQ(_wfopen(L"C:\\missing.txt", L"r"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    MakeHostDir("C/folder");
    EXPECT_EQ(_wfopen(L"C:\\folder", L"r"), nullptr);
    // The last errno was ENOENT, so EACCES must come from this call: a folder exists but cannot be
    // opened as a file.
    EXPECT_EQ(errno, EACCES);
    WriteHost("C/ro.txt", "keep");
    ASSERT_TRUE(SetFileAttributesW(L"C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(_wfopen(L"C:\\ro.txt", L"w"), nullptr);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(_wfopen(L"C:\\ro.txt", L"a+"), nullptr);
    FILE* f = _wfopen(L"C:\\ro.txt", L"r");
    ASSERT_NE(f, nullptr);
    fclose(f);
    // The refused "w" must not have emptied the file on its way to failing.
    EXPECT_EQ(ReadHost("C/ro.txt"), "keep");
    EXPECT_EQ(_wfopen(L"C:\\u.txt", L"w, ccs=UTF-8"), nullptr);
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(CrtFileTest, AccessModes)
{
    WriteHost("C/rw.txt");
    WriteHost("C/ro.txt");
    ASSERT_TRUE(SetFileAttributesW(L"C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
    struct Case
    {
        const wchar_t* path;
        // 0 asks for existence, 2 for writing, 4 for reading, 6 for both. The read-only file fails
        // the rows with the write bit, while the drive root passes 6.
        int mode;
        int result;
        int err;
    } cases[] = {
        {L"C:\\RW.TXT", 0, 0, 0},       {L"C:\\rw.txt", 2, 0, 0},
        {L"C:\\rw.txt", 4, 0, 0},       {L"C:\\rw.txt", 6, 0, 0},
        {L"C:\\ro.txt", 0, 0, 0},       {L"C:\\ro.txt", 4, 0, 0},
        {L"C:\\ro.txt", 2, -1, EACCES}, {L"C:\\ro.txt", 6, -1, EACCES},
        {L"C:\\none", 0, -1, ENOENT},   {L"C:\\", 6, 0, 0},
    };
    for (const Case& c : cases)
    {
        errno = 0;
        EXPECT_EQ(_waccess(c.path, c.mode), c.result) << WideToUtf8(c.path) << " " << c.mode;
        if (c.result != 0)
        {
            EXPECT_EQ(errno, c.err) << WideToUtf8(c.path);
        }
    }
}

TEST_F(CrtFileTest, RemoveRenameAndFolders)
{
    EXPECT_EQ(_wmkdir(L"C:\\Dir"), 0);
    EXPECT_EQ(_wmkdir(L"C:\\DIR"), -1);
    EXPECT_EQ(errno, EEXIST);
    WriteHost("C/Dir/a.txt", "a");
    WriteHost("C/Dir/b.txt", "b");
    EXPECT_EQ(_wrename(L"C:\\dir\\A.TXT", L"C:\\dir\\b.txt"), -1);
    EXPECT_EQ(errno, EACCES); // the target exists
    EXPECT_EQ(_wrename(L"C:\\dir\\A.TXT", L"C:\\dir\\c.txt"), 0);
    EXPECT_EQ(ReadHost("C/Dir/c.txt"), "a");
    // _wremove is for files; a folder needs _wrmdir, and that in turn fails here while b.txt and
    // c.txt are still inside.
    EXPECT_EQ(_wremove(L"C:\\dir"), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(_wrmdir(L"C:\\dir"), -1);
    EXPECT_EQ(_wremove(L"C:\\dir\\B.txt"), 0);
    EXPECT_EQ(_wremove(L"C:\\dir\\c.txt"), 0);
    EXPECT_EQ(_wremove(L"C:\\dir\\c.txt"), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(_wrmdir(L"C:\\dir"), 0);
    EXPECT_FALSE(HostExists("C/Dir"));
}

TEST_F(CrtFileTest, GetCwd)
{
    MakeHostDir("C/Work");
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\Work"));
    wchar_t buf[MAX_PATH];
    EXPECT_STREQ(_wgetcwd(buf, MAX_PATH), L"C:\\Work");
    // C:\Work needs 7 characters and a terminator, so 3 is too small and the call fails with
    // ERANGE.
    EXPECT_EQ(_wgetcwd(buf, 3), nullptr);
    EXPECT_EQ(errno, ERANGE);
    wchar_t* owned = _wgetcwd(nullptr, 0);
    EXPECT_STREQ(owned, L"C:\\Work");
    free(owned);
}

TEST(Crt, SplitPath)
{
    // Joined in order, the four parts give the path back. The folder part runs through the last
    // slash of either kind, and the extension starts at the last dot after it: file.tar.gz gives
    // .gz, whereas the dot in dir.x\name belongs to the folder.
    struct Case
    {
        const wchar_t* path;
        const wchar_t* drive;
        const wchar_t* dir;
        const wchar_t* fname;
        const wchar_t* ext;
    } cases[] = {
        {L"C:\\dir\\sub\\file.txt", L"C:", L"\\dir\\sub\\", L"file", L".txt"},
        {L"C:/dir/file.tar.gz", L"C:", L"/dir/", L"file.tar", L".gz"},
        {L"d:file", L"d:", L"", L"file", L""},
        {L"\\\\srv\\share\\a.b", L"", L"\\\\srv\\share\\", L"a", L".b"},
        {L"dir.x\\name", L"", L"dir.x\\", L"name", L""},
        {L"mixed/slash\\last.ext", L"", L"mixed/slash\\", L"last", L".ext"},
        {L"C:\\dir\\", L"C:", L"\\dir\\", L"", L""},
        {L".hidden", L"", L"", L"", L".hidden"},
        {L"name.", L"", L"", L"name", L"."},
        {L"图纸\\比对.dwg", L"", L"图纸\\", L"比对", L".dwg"},
        {L"", L"", L"", L"", L""},
    };
    for (const Case& c : cases)
    {
        wchar_t drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        _wsplitpath(c.path, drive, dir, fname, ext);
        SCOPED_TRACE(WideToUtf8(c.path));
        EXPECT_STREQ(drive, c.drive);
        EXPECT_STREQ(dir, c.dir);
        EXPECT_STREQ(fname, c.fname);
        EXPECT_STREQ(ext, c.ext);
    }
    wchar_t fname[_MAX_FNAME];
    _wsplitpath(L"C:\\a\\b.c", nullptr, nullptr, fname, nullptr);
    EXPECT_STREQ(fname, L"b");

    wchar_t small[3], dir[_MAX_DIR];
    // "long" and its terminator need 5 places and small has 3. One part that does not fit fails
    // the whole split, so even dir, which had room, comes back empty.
    EXPECT_EQ(_wsplitpath_s(L"C:\\a\\long.txt", nullptr, 0, dir, _MAX_DIR, small, 3, nullptr, 0), ERANGE);
    EXPECT_STREQ(dir, L"");
}

TEST(Crt, MakePath)
{
    wchar_t path[_MAX_PATH];
    // The missing colon, trailing separator and dot are supplied; the next call passes them
    // already present and they are not doubled. D:a/b.c keeps its own slash and gets none after
    // the colon.
    _wmakepath(path, L"C", L"\\dir", L"file", L"txt");
    EXPECT_STREQ(path, L"C:\\dir\\file.txt");
    _wmakepath(path, L"D:", L"a/", L"b", L".c");
    EXPECT_STREQ(path, L"D:a/b.c");
    _wmakepath(path, nullptr, nullptr, L"only", nullptr);
    EXPECT_STREQ(path, L"only");
}

TEST(Crt, NumberConversions)
{
    EXPECT_EQ(_wtoi(L"  42abc"), 42);
    EXPECT_EQ(_wtoi(L"-17"), -17);
    EXPECT_EQ(_wtoi(L"+8"), 8);
    EXPECT_EQ(_wtoi(L"abc"), 0);
    EXPECT_EQ(_wtoi(L"99999999999"), INT_MAX);
    EXPECT_EQ(_wtoi(L"-99999999999"), INT_MIN);
    EXPECT_EQ(_wtoi(L"１２"), 0); // full-width digits are not digits
    EXPECT_EQ(_wtoi(nullptr), 0);
    // Clamped at the 32-bit limit, even where the host's long could hold 99999999999.
    EXPECT_EQ(_wtol(L"99999999999"), 2147483647L);
    EXPECT_EQ(_wtoi64(L"-1234567890123"), -1234567890123LL);
    EXPECT_DOUBLE_EQ(_wtof(L" 3.25mm"), 3.25);
    EXPECT_DOUBLE_EQ(_wtof(L"-1e3"), -1000.0);
    EXPECT_DOUBLE_EQ(_wtof(L"x"), 0.0);
}

TEST(Crt, IntegerToText)
{
    wchar_t buf[40];
    EXPECT_STREQ(_itow(-123, buf, 10), L"-123");
    EXPECT_STREQ(_itow(255, buf, 16), L"ff");
    // In radix 16 a negative number shows as its unsigned 32-bit pattern, without a sign; _ltow
    // below keeps to eight digits as well, whatever the size of the host's long.
    EXPECT_STREQ(_itow(-1, buf, 16), L"ffffffff");
    EXPECT_STREQ(_itow(5, buf, 2), L"101");
    EXPECT_STREQ(_itow(0, buf, 10), L"0");
    EXPECT_STREQ(_ltow(-2147483647L - 1, buf, 10), L"-2147483648");
    EXPECT_STREQ(_ltow(-1L, buf, 16), L"ffffffff");
}

TEST(Crt, CaseInsensitiveComparison)
{
    EXPECT_EQ(_wcsicmp(L"LayerDef.DAT", L"layerdef.dat"), 0);
    EXPECT_LT(_wcsicmp(L"abc", L"ABD"), 0);
    EXPECT_GT(_wcsicmp(L"b", L"A"), 0);
    EXPECT_LT(_wcsicmp(L"_", L"a"), 0); // compared lowered, as the CRT does
    EXPECT_LT(_wcsicmp(L"ab", L"abc"), 0);
    EXPECT_NE(_wcsicmp(L"ä", L"Ä"), 0); // ASCII letters only
    EXPECT_EQ(_wcsnicmp(L"KuvConfig1", L"KUVCONFIG2", 9), 0);
    EXPECT_NE(_wcsnicmp(L"KuvConfig1", L"KUVCONFIG2", 10), 0);
    EXPECT_EQ(_stricmp("Zor.DLL", "zor.dll"), 0);
    EXPECT_LT(_stricmp("a", "\xd6\xd0"), 0); // bytes compare unsigned
    EXPECT_EQ(_strnicmp("ABCx", "abcy", 3), 0);
}

TEST(Crt, UpperAndLower)
{
    wchar_t s[] = L"Abc中äz";
    // Changes s itself, so the lower-case call starts from ABC中äZ; 中 and ä pass through both
    // unchanged.
    EXPECT_STREQ(_wcsupr(s), L"ABC中äZ");
    EXPECT_STREQ(_wcslwr(s), L"abc中äz");
}

TEST(Crt, IswdigitIsAsciiOnly)
{
    for (wchar_t c = L'0'; c <= L'9'; ++c)
        EXPECT_TRUE(iswdigit(c));
    EXPECT_FALSE(iswdigit(L'０')); // full-width zero
    EXPECT_FALSE(iswdigit(L'٣'));  // Arabic-Indic three
    EXPECT_FALSE(iswdigit(L'a'));
}

} // namespace
