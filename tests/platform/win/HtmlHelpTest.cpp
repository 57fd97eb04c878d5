/*
 * Sends help requests through the HTML Help entry point, once by a function pointer looked up in
 * hhctrl.ocx and once by direct calls, and compares the recorder's "htmlhelp" entries with exact
 * text. The recorder is one shared instance, so the fixture empties it before a test starts, and
 * the expected lists are complete and in call order. A request that shows nothing returns null but
 * still leaves an entry that gives the reason.
 */
#include "platform/win/htmlhelp.h"

#include "platform/win/record.h"
#include "platform/win/resources.h"

#include "TempRoot.h"

namespace
{

typedef HWND (*HtmlHelpFn)(HWND, LPCWSTR, UINT, DWORD_PTR);

class HtmlHelpTest : public TempRootTest
{
protected:
    void SetUp() override
    {
        TempRootTest::SetUp();
        zwin::Recorder::instance().clear();
    }
};

TEST_F(HtmlHelpTest, TheHelpButtonsThreeRequestsAreRecordedThroughTheLoadedViewer)
{
    WriteHost("C/Zor/Dorix.chm", "ITSF");
    HMODULE hh = LoadLibraryW(L"hhctrl.ocx");
    ASSERT_NE(hh, nullptr);
    auto help = reinterpret_cast<HtmlHelpFn>(GetProcAddress(hh, "HtmlHelpW"));
    ASSERT_NE(help, nullptr);

    const wchar_t* file = L"C:\\Zor\\Dorix.chm";
    EXPECT_NE(help(nullptr, file, HH_DISPLAY_TOPIC, 0), nullptr);
    HH_AKLINK link{};
    // The size field has to match the structure, or the lookup is refused as in the next test.
    link.cbStruct = sizeof link;
    link.pszKeywords = L"工具条";
    link.fIndexOnFail = TRUE;
    EXPECT_NE(help(nullptr, file, HH_KEYWORD_LOOKUP, reinterpret_cast<DWORD_PTR>(&link)), nullptr);
    EXPECT_NE(help(nullptr, file, HH_DISPLAY_INDEX, reinterpret_cast<DWORD_PTR>(L"工具条")), nullptr);
    FreeLibrary(hh);

    EXPECT_EQ(zwin::Recorder::instance().entriesOf(L"htmlhelp"),
              (std::vector<std::wstring>{L"topic C:\\Zor\\Dorix.chm",
                                         L"keyword C:\\Zor\\Dorix.chm: 工具条 (index on failure)",
                                         L"index C:\\Zor\\Dorix.chm: 工具条"}));
}

TEST_F(HtmlHelpTest, AMissingFileOrABadLinkStructureShowsNothing)
{
    EXPECT_EQ(HtmlHelpW(nullptr, L"C:\\none.chm::/a.htm", HH_DISPLAY_TOPIC, 0), nullptr);
    WriteHost("C/h.chm", "ITSF");
    HH_AKLINK link{};
    link.cbStruct = 40;
    EXPECT_EQ(HtmlHelpW(nullptr, L"C:\\h.chm", HH_KEYWORD_LOOKUP, reinterpret_cast<DWORD_PTR>(&link)),
              nullptr);
    // Neither the other letter case nor the window name after '>' keeps C/h.chm from being found,
    // and the entry repeats the path as it was passed.
    EXPECT_NE(HtmlHelpW(nullptr, L"c:\\H.CHM>main", HH_DISPLAY_TOC, 0), nullptr);
    EXPECT_EQ(
        zwin::Recorder::instance().entriesOf(L"htmlhelp"),
        (std::vector<std::wstring>{L"topic C:\\none.chm::/a.htm (not found)",
                                   L"keyword C:\\h.chm: (bad link structure)", L"contents c:\\H.CHM>main"}));
}

} // namespace
