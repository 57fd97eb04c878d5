/*
 * Exercises the clipboard and the global memory blocks it trades in. Text goes in as a movable
 * block, which then belongs to the clipboard, and comes out in wide or GBK form until the
 * clipboard is emptied. Changes made through the Win32 calls land in a shared recorder, while text
 * planted by the test helper does not. Clipboard and recorder both outlive a test, so the fixture
 * resets them. The last test checks the lock counting and the refusal of freed handles that block
 * ownership rests on.
 */
#include "platform/win/clipboard.h"

#include "platform/win/globalmem.h"
#include "platform/win/record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

HGLOBAL WideBlock(const std::wstring& s)
{
    // The size counts the terminating null, since a reader of CF_UNICODETEXT finds the end of the
    // text by it.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (s.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(h), s.c_str(), (s.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(h);
    return h;
}

class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zwin::ResetClipboard();
        // Cleared last, so that the record holds only what the test itself does.
        zwin::Recorder::instance().clear();
    }
    void TearDown() override { zwin::ResetClipboard(); }
};

TEST_F(ClipboardTest, ChangesAreRecordedAndTextIsOfferedInBothForms)
{
    EXPECT_FALSE(EmptyClipboard()); // not open
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL text = WideBlock(L"公式 E=mc²");
    // From a successful call on, the block is the clipboard's, and the test must not free it.
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, text), text);
    EXPECT_FALSE(zwin::IsGlobalBlock(nullptr));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(zwin::ClipboardText(), L"公式 E=mc²");

    ASSERT_TRUE(OpenClipboard(nullptr));
    // Only the wide form was set; the narrow one is derived from it on request.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    HANDLE gbk = GetClipboardData(CF_TEXT);
    ASSERT_NE(gbk, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(gbk)), "\xB9\xAB\xCA\xBD E=mc?"); // ² has no GBK form
    GlobalUnlock(gbk);
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(zwin::IsGlobalBlock(text)); // the clipboard freed what it was given
    // The derived block belongs to the clipboard as well, so callers unlock it but do not free it.
    EXPECT_FALSE(zwin::IsGlobalBlock(gbk));
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    CloseClipboard();
    // The refused first EmptyClipboard left no entry, and neither did opening, closing or reading.
    EXPECT_EQ(zwin::Recorder::instance().entriesOf(L"clipboard"),
              (std::vector<std::wstring>{L"empty", L"set CF_UNICODETEXT: 公式 E=mc²", L"empty"}));
}

TEST_F(ClipboardTest, OneOwnerAtATimeAndTextFromOutside)
{
    int a = 0, b = 0;
    // The addresses of two locals serve as window handles; they only need to differ from each
    // other.
    ASSERT_TRUE(OpenClipboard(reinterpret_cast<HWND>(&a)));
    EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(&b)));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseClipboard();
    // The clipboard was closed one line earlier, so a second close has nothing to close and fails.
    EXPECT_FALSE(CloseClipboard());

    zwin::SetClipboardText(L"外来");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(CountClipboardFormats(), 1);
    // Enumeration starts from 0, passes the last format back in to get the next, and ends with 0.
    // The derived CF_TEXT is not listed.
    EXPECT_EQ(EnumClipboardFormats(0), CF_UNICODETEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_UNICODETEXT), 0u);
    CloseClipboard();
    EXPECT_TRUE(zwin::Recorder::instance().entriesOf(L"clipboard").empty());

    UINT rtf = RegisterClipboardFormatW(L"Rich Text Format");
    // Win32 gives registered formats numbers from 0xC000 up, clear of the predefined ones. Names
    // match without regard to case.
    EXPECT_GE(rtf, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatW(L"rich text format"), rtf);
}

TEST(GlobalMemory, HandlesAreCheckedAndLocksCounted)
{
    HGLOBAL h = GlobalAlloc(GHND, 8);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 8u);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    EXPECT_EQ(p[7], 0); // zeroed
    GlobalLock(h);
    EXPECT_TRUE(GlobalUnlock(h));
    // The block was locked twice. The first unlock answers TRUE because one lock remains; FALSE
    // here means the count has reached zero, not that the call failed.
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalFree(h), h); // twice: refused, not a double free
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

} // namespace
