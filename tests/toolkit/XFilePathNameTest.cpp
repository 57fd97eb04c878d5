// The path splitter: parts as the C runtime splits them, kept in step with
// the whole path.
#include "toolkit/XFilePathName.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// One expected split. Drive, folder, name and extension joined in that order give the path again.
struct Parts
{
    std::wstring path, drive, dir, name, ext;
};

// Both sides are compared as std::wstring, so the characters count and not the pointers. The path
// is printed with a failing part to tell which case it was.
void ExpectParts(const XFilePathName& p, const Parts& want)
{
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(p)), want.path);
    EXPECT_EQ(std::wstring(p.getDriver().GetString()), want.drive) << want.path;
    EXPECT_EQ(std::wstring(p.getDir().GetString()), want.dir) << want.path;
    EXPECT_EQ(std::wstring(p.getFileName().GetString()), want.name) << want.path;
    EXPECT_EQ(std::wstring(p.getFileExt().GetString()), want.ext) << want.path;
}

TEST(XFilePathName, SplitsIntoDriveFolderNameAndExtension)
{
    // The folder keeps its closing slash and the extension its dot. Only the last dot after the
    // last slash starts an extension, so Archive.tar.gz gives Archive.tar and .gz.
    const Parts cases[] = {
        {L"D:\\Lib\\Water\\Pipe.dwb", L"D:", L"\\Lib\\Water\\", L"Pipe", L".dwb"},
        {L"Pipe", L"", L"", L"Pipe", L""},
        {L"\\\\Server\\Share\\A.tk", L"", L"\\\\Server\\Share\\", L"A", L".tk"},
        {L"D:\\Lib\\", L"D:", L"\\Lib\\", L"", L""},
        {L"Archive.tar.gz", L"", L"", L"Archive.tar", L".gz"},
        {L"C:/Lib/sub\\给水.TK", L"C:", L"/Lib/sub\\", L"给水", L".TK"}, // both slash kinds
        {L"D:\\Lib.old\\Pipe", L"D:", L"\\Lib.old\\", L"Pipe", L""},     // a dot in the folder only
        {L"C:Pipe.dwb", L"C:", L"", L"Pipe", L".dwb"},
        {L".dwb", L"", L"", L"", L".dwb"},
        {L"", L"", L"", L"", L""},
    };
    for (const Parts& c : cases)
    {
        ExpectParts(XFilePathName(c.path.c_str()), c);
        XFilePathName p;
        // Setting the path on an empty object must give the same parts as the constructor, and it
        // returns 1 even for an empty path.
        EXPECT_EQ(p.setPathName(c.path.c_str()), 1);
        ExpectParts(p, c);
    }
}

TEST(XFilePathName, NewPathReplacesEveryPart)
{
    XFilePathName p(L"D:\\Lib\\Water\\Pipe.dwb");
    // The new path has only a name, so a drive, folder or extension left from the old one would
    // show.
    EXPECT_EQ(p.setPathName(L"Other"), 1);
    ExpectParts(p, {L"Other", L"", L"", L"Other", L""});
    EXPECT_EQ(p.setPathName(L""), 1);
    ExpectParts(p, {L"", L"", L"", L"", L""});
    // A null pointer counts as an empty path and still returns 1.
    EXPECT_EQ(p.setPathName(nullptr), 1);
    ExpectParts(p, {L"", L"", L"", L"", L""});
    ExpectParts(XFilePathName(), {L"", L"", L"", L"", L""});
}

TEST(XFilePathName, CopiesAreIndependent)
{
    XFilePathName a(L"D:\\Lib\\Pipe.dwb");
    XFilePathName b(a);
    XFilePathName c;
    c = a;
    // Changing the source after both copies were made would show through in b or c if they shared
    // its storage.
    a.setPathName(L"E:\\X\\Y.slb");
    ExpectParts(b, {L"D:\\Lib\\Pipe.dwb", L"D:", L"\\Lib\\", L"Pipe", L".dwb"});
    ExpectParts(c, {L"D:\\Lib\\Pipe.dwb", L"D:", L"\\Lib\\", L"Pipe", L".dwb"});
    ExpectParts(a, {L"E:\\X\\Y.slb", L"E:", L"\\X\\", L"Y", L".slb"});
}

TEST(XFilePathName, OverlongPartsAreCutToTheirBuffers)
{
    const std::wstring folder = L"\\" + std::wstring(300, L'd') + L"\\";
    const std::wstring name(300, L'n');
    const std::wstring ext = L"." + std::wstring(300, L'e');
    const std::wstring path = L"D:" + folder + name + ext;
    XFilePathName p(path.c_str());
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(p)), path); // the whole path is kept
    EXPECT_EQ(std::wstring(p.getDriver().GetString()), L"D:");
    // Each long part keeps 255 characters. The folder is 302 long, so it loses its closing slash,
    // and the parts no longer join up to the whole path.
    EXPECT_EQ(std::wstring(p.getDir().GetString()), folder.substr(0, 255));
    EXPECT_EQ(std::wstring(p.getFileName().GetString()), name.substr(0, 255));
    EXPECT_EQ(std::wstring(p.getFileExt().GetString()), ext.substr(0, 255));
}

} // namespace
