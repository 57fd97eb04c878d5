/*
 * These tests script the folder picker and check what a caller gets back and what is recorded.
 * Answers are queued first, and each picker call then takes the next one, turns the item list into
 * a path and leaves an entry with the recorder. Both the queue and the recorder are shared, so
 * they are cleared before each test.
 */
#include "platform/win/shell.h"

#include "platform/win/record.h"

#include "TempRoot.h"

namespace
{

class ShellTest : public TempRootTest
{
protected:
    void SetUp() override
    {
        TempRootTest::SetUp();
        zwin::Recorder::instance().clear();
        zwin::AnswerQueues::instance().clear();
    }

    // The module's folder picker: 1 with the path, 0 on cancel or a virtual folder.
    int Browse(std::wstring& path, wchar_t* display = nullptr)
    {
        IMalloc* malloc = nullptr;
        if (SHGetMalloc(&malloc) != NOERROR)
            return 0;
        BROWSEINFOW bi{};
        bi.lpszTitle = L"选择输出文件夹";
        bi.ulFlags = BIF_RETURNONLYFSDIRS;
        bi.pszDisplayName = display;
        PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
        if (pidl == nullptr)
            return 0;
        wchar_t buf[MAX_PATH];
        BOOL ok = SHGetPathFromIDListW(pidl, buf);
        malloc->Free(pidl);
        malloc->Release();
        // Cancelling returns earlier and leaves `path` as it was, while a virtual folder empties
        // it. The result is 0 for both, so the path tells them apart.
        path = ok ? buf : L"";
        return ok ? 1 : 0;
    }
};

TEST_F(ShellTest, TheScriptChoosesAFolderCancelsOrPicksAVirtualOne)
{
    zwin::AnswerFolder(L"D:\\设置\\导出\\");
    zwin::AnswerFolderCancel();
    zwin::AnswerVirtualFolder(L"计算机");
    std::wstring path = L"unchanged";
    wchar_t display[MAX_PATH];

    EXPECT_EQ(Browse(path, display), 1);
    EXPECT_EQ(path, L"D:\\设置\\导出"); // as Windows gives it: no trailing backslash
    EXPECT_STREQ(display, L"导出");

    path = L"unchanged";
    EXPECT_EQ(Browse(path), 0);
    EXPECT_EQ(path, L"unchanged");

    EXPECT_EQ(Browse(path, display), 0);
    EXPECT_EQ(path, L"");
    EXPECT_STREQ(display, L"计算机");

    EXPECT_EQ(Browse(path), 0); // no answer left: cancelled
    auto& rec = zwin::Recorder::instance();
    EXPECT_EQ(
        rec.entriesOf(L"folder"),
        (std::vector<std::wstring>{L"选择输出文件夹 => D:\\设置\\导出\\", L"选择输出文件夹 => (cancelled)",
                                   L"选择输出文件夹 => ::计算机", L"选择输出文件夹 => (cancelled)"}));
    // Only the fourth call ran out of answers; the scripted cancel counts as an answer.
    EXPECT_EQ(rec.entriesOf(L"unanswered"), std::vector<std::wstring>{L"folder: 选择输出文件夹"});
}

TEST_F(ShellTest, ARelativeAnswerIsMadeFullAndForeignListsGiveNoPath)
{
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    // The folder has to exist before it can become the current one.
    MakeHostDir("C/work");
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\work"));
    zwin::AnswerFolder(L"out");
    std::wstring path;
    EXPECT_EQ(Browse(path), 1);
    EXPECT_EQ(path, L"C:\\work\\out");

    wchar_t buf[MAX_PATH] = L"x";
    EXPECT_FALSE(SHGetPathFromIDListW(nullptr, buf));
    EXPECT_STREQ(buf, L"");
    // A well-formed list, one item of 8 bytes and then a zero size, but not one the picker made.
    BYTE junk[16] = {8, 0, 'A', 'B', 1, 0, 0, 0, 0, 0};
    EXPECT_FALSE(SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(junk), buf));
}

} // namespace
