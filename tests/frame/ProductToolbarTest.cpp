// The product toolbar "ZOR": built from the fixed buttons and zordata.dbf
// through the host's automation objects, its macros, its dock side kept in
// "ToolbarPos", its visibility, the profile entry written at unload, and the
// whole life through the host's loader.
#include "ToolbarFixture.h"

#include "frame/ArxMain.h"
#include "frame/ProductToolbar.h"
#include "platform/host/arxload.h"
#include "platform/kernel/kregistry.h"
#include "platform/win/fonts.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
const std::wstring kEsc2 = L"\x1B\x1B";

std::wstring ModulePath()
{
    return Utf8ToWide(std::string(ZAPI_BINARY_DIR) + "/bin/zor_public.arx");
}

std::optional<std::wstring> ProfileValue(const std::wstring& profile)
{
    std::wstring path = std::wstring(kHostProductKey) + L"\\Profiles\\" + profile + L"\\toolbars";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    wchar_t buf[64] = {};
    DWORD type = 0, size = sizeof buf;
    LSTATUS s = RegQueryValueExW(key, L"ACAD.ZOR", nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
    RegCloseKey(key);
    if (s != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    return std::wstring(buf);
}

class ProductToolbarTest : public ToolbarTest
{
protected:
    void customise(zhost::SessionOptions& o) override { o.productId = 16; }
    TRegProperty ProductKey() const
    {
        return TRegProperty(GetRegLocation(), GetProductKeyName(g_nProductId));
    }
    void SetPos(int pos) { ASSERT_TRUE(ProductKey().SetValue(L"ToolbarPos", pos)); }
    int StoredPos()
    {
        int pos = -99;
        ProductKey().GetValue(L"ToolbarPos", pos);
        return pos;
    }
};
} // namespace

TEST_F(ProductToolbarTest, FixedButtonsComeFirstThenTheTableByFlagWithTheSeparatorAfterTheFirstOfThem)
{
    WriteZordata({{L"图层", L"tcys", L"图层颜色", L"设定图层颜色", L"ICON_TCYS", L"3"},
                  {L"文字", L"xgwz", L"修改文字", L"", L"ICON_XGWZ", L"0"},
                  {L"文字", L"zywz", L"常用文字", L"插入常用文字", L"NO_SUCH_BITMAP", L"2"},
                  {L"文字", L"tyzg2;1", L"统一字高", L"", L"", L"3"},
                  {L"图层", L"gone", L"已删除", L"", L"ICON_TCYS", L"4"}},
                 {4});
    zwin::ResetHostAutomation({L"Express", L"ACAD"});
    CreateToolbars();

    std::optional<SToolbarState> bar = ReadProductToolbar();
    ASSERT_TRUE(bar);
    // Of the two records with flag 3, the later one in the table comes first.
    EXPECT_THAT(bar->names(), ElementsAre(L"初始设置", L"图形导出", L"璇枢拷贝", L"过滤选择", L"工 具 条",
                                          L"常用文字", L"|", L"统一字高", L"图层颜色"));
    EXPECT_EQ(bar->dock, zwin::kToolbarDockBottom) << "no ToolbarPos yet";
    EXPECT_EQ(CountProductToolbars(), 1);

    const SToolbarItem& options = bar->items[0];
    EXPECT_EQ(options.macro, kEsc2 + L"options\n");
    EXPECT_EQ(options.help, L"对整个璇枢软件进行初始设置");
    EXPECT_EQ(options.bitmap, L"DOR_16_SETTING");
    EXPECT_EQ(bar->items[2].bitmap, L"") << "Zor_DragCopy is not in the library: the host's own image";
    EXPECT_EQ(bar->items[4].macro, kEsc2 + L"gjt\n");
    EXPECT_EQ(bar->items[5].help, L"插入常用文字");
    EXPECT_EQ(bar->items[5].bitmap, L"");
    EXPECT_EQ(bar->items[7].macro, kEsc2 + L"tyzg2\n1\n");
    EXPECT_EQ(bar->items[8].bitmap, L"ICON_TCYS");
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(zwin::ComInitCount(), 0) << "every CoInitialize has its CoUninitialize";
}

TEST_F(ProductToolbarTest, WithoutTableButtonsThereIsNoSeparator)
{
    WriteZordata({{L"图层", L"tcys", L"图层颜色", L"", L"ICON_TCYS", L"0"}});
    CreateToolbars();
    std::optional<SToolbarState> bar = ReadProductToolbar();
    ASSERT_TRUE(bar);
    EXPECT_THAT(bar->names(), ElementsAre(L"初始设置", L"图形导出", L"璇枢拷贝", L"过滤选择", L"工 具 条"));
}

TEST(ToolbarMacro, IsBuiltFromTheCommandAndRefusesControlCharacters)
{
    struct Case
    {
        const wchar_t* engcmd;
        bool accepted;
        std::wstring macro;
    } cases[] = {
        {L"tcys", true, L"\x1B\x1Btcys\n"},
        {L"'OpenAllLayer", true, L"'OpenAllLayer\n"},
        {L"'openalllayer", true, L"'openalllayer\n"},
        {L"OpenAllLayer", true, L"\x1B\x1BOpenAllLayer\n"},
        {L"a;b", true,
         L"\x1B\x1B"
         L"a\nb\n"},
        {L"a;b;c", true,
         L"\x1B\x1B"
         L"a\nb;c\n"},
        {L"_line 0,0 10,0", true, L"\x1B\x1B_line 0,0 10,0\n"},
        {L"tcys\n_erase all\n", false, L""},
        {L"tcys\x1B", false, L""},
        {L"a;b\r", false, L""},
        {L"x\x7F", false, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.engcmd));
        CString macro = L"stale";
        EXPECT_EQ(MakeToolbarMacro(c.engcmd, macro), c.accepted);
        EXPECT_EQ(macro.str(), c.macro);
    }
}

TEST_F(ProductToolbarTest, ATableCommandWithControlCharactersGetsNoButtonAndIsReported)
{
    WriteZordata({{L"图层", L"tcys\n_erase\nall\n", L"图层颜色", L"", L"ICON_TCYS", L"2"},
                  {L"文字", L"xgwz", L"修改文字", L"", L"ICON_XGWZ", L"3"}});
    CreateToolbars();
    std::optional<SToolbarState> bar = ReadProductToolbar();
    ASSERT_TRUE(bar);
    EXPECT_THAT(bar->names(), ElementsAre(L"初始设置", L"图形导出", L"璇枢拷贝", L"过滤选择", L"工 具 条",
                                          L"修改文字", L"|"));
    for (const SToolbarItem& i : bar->items)
        EXPECT_EQ(i.macro.find(L"_erase"), std::wstring::npos);
    EXPECT_TRUE(transcriptHas(L"图层颜色")) << WideToUtf8(transcript());
    EXPECT_TRUE(transcriptHas(L"控制字符"));
}

TEST_F(ProductToolbarTest, DocksAtTheSideToolbarPosNames)
{
    WriteZordata({});
    struct Case
    {
        std::optional<int> stored;
        long dock;
    } cases[] = {{std::nullopt, zwin::kToolbarDockBottom},
                 {-1, zwin::kToolbarDockBottom},
                 {0, zwin::kToolbarDockTop},
                 {1, zwin::kToolbarDockBottom},
                 {2, zwin::kToolbarDockLeft},
                 {3, zwin::kToolbarDockRight},
                 {4, zwin::kToolbarDockRight},
                 {-7, zwin::kToolbarDockBottom}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored ? *c.stored : 99);
        if (c.stored)
            SetPos(*c.stored);
        else
            ProductKey().DeleteValue(L"ToolbarPos");
        CreateToolbars();
        std::optional<SToolbarState> bar = ReadProductToolbar();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->dock, c.dock);
        EXPECT_EQ(CountProductToolbars(), 1) << "the old toolbar goes first";
    }
}

TEST_F(ProductToolbarTest, MissingFilesAreReportedAndLeaveTheToolbarAlone)
{
    WriteZordata({});
    CreateToolbars();
    ASSERT_TRUE(ReadProductToolbar());
    std::filesystem::remove(Host(L"C:\\Support\\Acad.dll"));
    CreateToolbars();
    EXPECT_THAT(MessageTexts(), ElementsAre(L"对不起，没有发现Acad.dll文件！"));
    EXPECT_TRUE(ReadProductToolbar()) << "the old toolbar stays";
    std::filesystem::remove(Host(kZordata));
    zmfc::clearMessageBoxes();
    zwin::ResetHostAutomation();
    CreateToolbars();
    EXPECT_THAT(MessageTexts(), ElementsAre(L"对不起，没有发现zordata.dbf文件！"));
    EXPECT_FALSE(ReadProductToolbar());
}

TEST_F(ProductToolbarTest, AHostWithoutTheAcadGroupOrAutomationGetsNothingQuietly)
{
    WriteZordata({});
    zwin::ResetHostAutomation({L"Express"});
    CreateToolbars();
    EXPECT_FALSE(ReadProductToolbar(L"Express"));
    EXPECT_EQ(SetToolbarVisible(1), 0);
    EXPECT_EQ(GetAcadToolbars(), nullptr);
    zwin::ResetHostAutomation();
    zwin::SetHostAutomationAvailable(false);
    CreateToolbars();
    SaveToolbarPos();
    EXPECT_EQ(SetToolbarVisible(1), 0);
    zwin::SetHostAutomationAvailable(true);
    EXPECT_FALSE(ReadProductToolbar());
    EXPECT_EQ(StoredPos(), -99) << "nothing to save";
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_TRUE(transcript().find(L"工具条") == std::wstring::npos);
    EXPECT_EQ(zwin::ComInitCount(), 0);
}

TEST_F(ProductToolbarTest, TheBitmapLibraryIsLoadedOnceHoweverOftenTheToolbarIsBuilt)
{
    WriteZordata({{L"图层", L"tcys", L"图层颜色", L"", L"ICON_TCYS", L"2"},
                  {L"文字", L"xgwz", L"修改文字", L"", L"ICON_XGWZ", L"3"}});
    for (int i = 0; i < 3; ++i)
        CreateToolbars();
    HMODULE library = GetModuleHandleW(L"Acad.dll");
    ASSERT_NE(library, nullptr) << "kept loaded while the host shows its bitmaps";
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(GetModuleHandleW(L"Acad.dll"), nullptr) << "one load, so one free lets it go";
    // Once let go it is loaded again for the next build.
    CreateToolbars();
    EXPECT_EQ(ReadProductToolbar()->items.back().bitmap, L"ICON_XGWZ");
    EXPECT_NE(GetModuleHandleW(L"Acad.dll"), nullptr);
}

TEST_F(ProductToolbarTest, VisibilityAndDockSideWorkOnTheBuiltToolbarOnly)
{
    WriteZordata({});
    EXPECT_EQ(SetToolbarVisible(1), 0) << "before CreateToolbars";
    SaveToolbarPos();
    EXPECT_EQ(StoredPos(), -1) << "saved with no toolbar found";

    CreateToolbars();
    EXPECT_EQ(SetToolbarVisible(0), 1);
    EXPECT_FALSE(ReadProductToolbar()->visible);
    EXPECT_EQ(SetToolbarVisible(5), 1);
    EXPECT_TRUE(ReadProductToolbar()->visible);

    zwin::HostToolbars* bars = GetAcadToolbars();
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(GetProductToolbarDock(bars), 1);
    zwin::HostToolbar* bar = nullptr;
    ASSERT_EQ(bars->Item(0, &bar), S_OK);
    bar->Dock(zwin::kToolbarDockLeft);
    SaveToolbarPos();
    EXPECT_EQ(StoredPos(), 2);
    bar->Float(100, 100, 1);
    SaveToolbarPos();
    EXPECT_EQ(StoredPos(), 4);
    bar->Release();
    RemoveProductToolbar(bars);
    EXPECT_EQ(GetProductToolbarDock(bars), -1);
    bars->Release();
    EXPECT_EQ(zwin::ComInitCount(), 0);
}

TEST_F(ProductToolbarTest, UnloadMarksTheToolbarHiddenInTheProductsProfiles)
{
    struct Case
    {
        int product;
        bool dorix, kuv;
    } cases[] = {{16, true, false}, {14, false, true}, {15, false, false}, {1, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.product);
        RegDeleteTreeW(HKEY_CURRENT_USER, kHostProductKey);
        g_nProductId = c.product;
        SaveToolbarProfileOnUnload();
        EXPECT_EQ(ProfileValue(L"<<Unnamed Profile>>"), std::optional<std::wstring>(L"hide bottom 0 0"));
        EXPECT_EQ(ProfileValue(L"Dorix9").has_value(), c.dorix);
        EXPECT_EQ(ProfileValue(L"KUV9").has_value(), c.kuv);
        if (c.dorix)
        {
            EXPECT_EQ(*ProfileValue(L"Dorix9"), L"hide bottom 0 0");
        }
    }
}

// Start-up builds the toolbar from the table; each drawing unload keeps its
// dock side, the next start-up docks it there, and shut-down hides it in the
// profile.
class ProductToolbarLifeTest : public ToolbarTest, public ::testing::WithParamInterface<int>
{
protected:
    void customise(zhost::SessionOptions& o) override { o.productId = GetParam(); }
    void SetUp() override
    {
        ToolbarTest::SetUp();
        zwin::SetFontList({{L"SimSun", L"SimSun", {ANSI_CHARSET, GB2312_CHARSET}}});
    }
    void TearDown() override
    {
        zhost::unloadAllModules();
        zwin::UseSystemFonts();
        ToolbarTest::TearDown();
    }
    zhost::Module* Load()
    {
        std::wstring error;
        zhost::Module* m = session().loadModule(ModulePath(), &error);
        EXPECT_NE(m, nullptr) << WideToUtf8(error);
        return m;
    }
};

TEST_P(ProductToolbarLifeTest, TheToolbarIsBuiltFromTheTableAndKeepsItsDockSide)
{
    const int product = GetParam();
    const bool hasToolbar = product != 1;
    WriteZordata({{L"图层", L"tcys", L"图层颜色", L"", L"ICON_TCYS", L"2"}});
    zhost::Module* m = Load();
    ASSERT_NE(m, nullptr);
    std::optional<SToolbarState> bar = ReadProductToolbar();
    ASSERT_EQ(bar.has_value(), hasToolbar);
    if (!hasToolbar)
        return;
    EXPECT_THAT(bar->names(), ElementsAre(L"初始设置", L"图形导出", L"璇枢拷贝", L"过滤选择", L"工 具 条",
                                          L"图层颜色", L"|"))
        << "the separator follows the first table button";
    EXPECT_EQ(bar->dock, zwin::kToolbarDockBottom);

    zwin::HostToolbars* bars = GetAcadToolbars();
    ASSERT_NE(bars, nullptr);
    zwin::HostToolbar* zor = nullptr;
    ASSERT_EQ(bars->Item(0, &zor), S_OK);
    zor->Dock(zwin::kToolbarDockTop);
    zor->Release();
    bars->Release();

    zhost::sendDocumentMessage(AcRx::kUnloadDwgMsg);
    int stored = -99;
    TRegProperty(GetRegLocation(), GetProductKeyName(product)).GetValue(L"ToolbarPos", stored);
    EXPECT_EQ(stored, 0);

    ASSERT_TRUE(zhost::unloadModule(m, false));
    EXPECT_EQ(ProfileValue(L"<<Unnamed Profile>>"), std::optional<std::wstring>(L"hide bottom 0 0"));
    EXPECT_EQ(ProfileValue(L"Dorix9").has_value(), product == 16);
    EXPECT_EQ(ProfileValue(L"KUV9").has_value(), product == 14);

    ASSERT_NE(Load(), nullptr);
    bar = ReadProductToolbar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->dock, zwin::kToolbarDockTop);
    EXPECT_EQ(CountProductToolbars(), 1);
}

INSTANTIATE_TEST_SUITE_P(Products, ProductToolbarLifeTest, ::testing::Values(14, 15, 16, 1),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "Product" + std::to_string(info.param); });
