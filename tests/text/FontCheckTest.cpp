// "ztjc" as a user meets it: font folders on the search path, text styles
// naming present, missing, lower-case and TrueType fonts, the font
// library's database, online and offline, both modes of the dialog, and the
// download request the component receives.
#include "frame/Globals.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/kregistry.h"
#include "platform/utility/sqliteserver.h"
#include "platform/win/dispatch.h"
#include "platform/win/fontdownload.h"
#include "tests/text/TextSessionFixture.h"
#include "text/FontCheck.h"
#include "text/FontCheckDlg.h"

#include <sstream>

namespace
{
using Names = std::vector<std::wstring>;

// A font file whose bytes 11 to 15 read `kind`.
std::string FontBytes(const std::string& kind)
{
    // The prefix is 11 characters long, at offsets 0 to 10, so the kind starts at byte 11:
    // "bigfont" leaves "bigfo" in bytes 11 to 15. The zeros are appended as a sized string because
    // a literal would end at the first one.
    return "ZAPI-FONT: " + kind + " 1.0\r\n\x1a" + std::string(8, '\0');
}

// Gives each test a small drive with two normal fonts (TXT, ROMANS), two big fonts (HZTXT, GBCBIG)
// and one file of neither kind (NOTES). Tests add styles and perhaps a library, run "ztjc" through
// Check with a scripted answer, and compare styles, rows, files and transcript.
class FontCheckTest : public TextSessionTest
{
protected:
    void SetUp() override
    {
        TextSessionTest::SetUp();
        ZorExport::SetSearchPath({L"C:\\Support\\", L"C:\\Fonts\\"});
        // Finished downloads are renamed into this folder, so it has to exist before a command
        // runs.
        std::filesystem::create_directories(WinPathToHost(g_csSysPath.GetString()));
        // Name and extension vary in case, as do the kinds in the headers, so lookup and header
        // test both have to ignore case.
        Font("Fonts/TXT.SHX", "shape");
        Font("Fonts/ROMANS.shx", "unifo");
        Font("Fonts/HZTXT.SHX", "bigfont");
        Font("Support/GBCBIG.SHX", "BIGFONT");
        Font("Support/NOTES.SHX", "notes");
        // Offline is the starting state; a test that needs the library switches it with the script
        // line "internet on".
        zwin::SetInternetConnected(false);
        zwin::InstallFontDownloader(zwin::FontDownloaderMode::Running);
        // No delivery means that a request is received but no file appears in the staging folder.
        zwin::SetFontDownloadDelivery(std::nullopt);
    }
    void TearDown() override
    {
        // The downloader, its delivery, the registered classes and the search path are not members
        // of the fixture, so they have to be put back here or the next test would inherit them.
        zwin::RemoveFontDownloader();
        zwin::SetFontDownloadDelivery(std::nullopt);
        zwin::ResetComClasses();
        ZorExport::ResetSearchPath();
        TextSessionTest::TearDown();
    }

    // The drive C: is the folder "C" under the test's root, so "Fonts/TXT.SHX" is what the command
    // sees as C:\Fonts\TXT.SHX.
    std::string Host(const std::string& rel) { return root + "/C/" + rel; }
    void Font(const std::string& rel, const std::string& kind)
    {
        std::filesystem::create_directories(std::filesystem::path(Host(rel)).parent_path());
        // The temporary stream closes at the end of the statement, so the font is complete on disk
        // before a scan reads it.
        std::ofstream(Host(rel), std::ios::binary) << FontBytes(kind);
    }

    // An empty name makes a shape-file record, the kind of style that has no name. A face turns
    // the style into a TrueType one.
    void AddStyle(const wchar_t* name, const wchar_t* file, const wchar_t* big = L"",
                  const wchar_t* face = L"")
    {
        AcDbTextStyleTable* t = nullptr;
        ASSERT_EQ(db()->getTextStyleTable(t, AcDb::kForWrite), Acad::eOk);
        auto* r = new AcDbTextStyleTableRecord();
        if (*name)
            r->setName(name);
        else
            r->setIsShapeFile(true);
        r->setFileName(file);
        r->setBigFontFileName(big);
        if (*face)
            r->setFont(face, false, false, 134, 2);
        // Expected and not asserted: an assertion would leave the function at once, with the
        // record and the table still open.
        EXPECT_EQ(t->add(r), Acad::eOk);
        r->close();
        t->close();
    }
    // "file|bigfont" of a style.
    std::wstring StyleFonts(const wchar_t* name)
    {
        AcDbTextStyleTableRecord* r = nullptr;
        // The marker also lets a test ask whether a style exists yet.
        if (acdbOpenObject(r, TSymbolTableRecord(L"STYLE").GetId(name), AcDb::kForRead) != Acad::eOk)
            return L"<none>";
        std::wstring out = r->fileName() + L"|" + r->bigFontFileName();
        r->close();
        return out;
    }

    // The library's database with rows name|isupload|count ("" count: NULL).
    void MakeLibrary(const std::vector<std::tuple<std::string, int, std::string>>& rows)
    {
        sqlite3* s = nullptr;
        // SQLite creates the file if there is none, so a test that wants a fresh library removes
        // the old one first.
        ASSERT_EQ(sqlite3_open(Host("Support/Halvern.db3").c_str(), &s), SQLITE_OK);
        sqlite3_exec(s,
                     "CREATE TABLE lu_shx (shx_Name TEXT, shx_Isupload INTEGER, shx_Address TEXT, "
                     "shx_Remark TEXT, shx_Count INTEGER)",
                     nullptr, nullptr, nullptr);
        for (const auto& [name, up, count] : rows)
        {
            // An empty count is written as NULL: {"FZST", 0, ""} becomes the values 'FZST', 0,
            // 'a', 'r', NULL.
            std::string sql = "INSERT INTO lu_shx VALUES ('" + name + "', " + std::to_string(up) +
                              ", 'a', 'r', " + (count.empty() ? "NULL" : count) + ")";
            ASSERT_EQ(sqlite3_exec(s, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        }
        // Closed before the command runs, so that the command works on the file through its own
        // connection.
        sqlite3_close(s);
    }
    // The rows as name|isupload|address|remark|count, in rowid order.
    Names Library()
    {
        CUIISQLiteServer s;
        EXPECT_TRUE(s.InitADOServer(L"C:\\Support\\Halvern.db3"));
        std::vector<std::wstring> rows;
        // GetColumn returns a single column, so the fields are joined in SQL. Joining with NULL
        // gives NULL for the whole row, hence the ifnull around the count. A row shown as
        // "NEWFONT|1|||0" therefore has empty strings, not NULL, in its address and remark.
        s.GetColumn(
            L"SELECT shx_Name || '|' || shx_Isupload || '|' || shx_Address || '|' || shx_Remark || '|' || "
            L"ifnull(shx_Count, 'NULL') FROM lu_shx ORDER BY rowid",
            {}, 0, rows);
        return rows;
    }

    // Runs "ztjc" with the dialog's answer; the dialog's lists as it showed them.
    struct Shown
    {
        // Stays false if the command ends before it opens the dialog.
        bool shown = false;
        Names missing, library, chinese, western;
        bool chineseEnabled = false, westernEnabled = false;
    };
    Shown Check(std::function<void(zmfc::DialogDriver&)> act)
    {
        Shown s;
        // The lists are copied before the answer is given, because the answer may close the
        // dialog. The handler refers to the local result, which is valid since the handler is used
        // up or cleared before this function returns.
        zmfc::DialogScript::push(IDD_SHXCHECK,
                                 [&s, act](zmfc::DialogDriver& d)
                                 {
                                     s.shown = true;
                                     auto list = [&d](int id)
                                     {
                                         Names out;
                                         for (const CString& c : d.items(id))
                                             out.emplace_back(c.GetString());
                                         return out;
                                     };
                                     s.missing = list(IDC_SHX_MISSING);
                                     s.library = list(IDC_SHX_LIBRARY);
                                     s.chinese = list(IDC_SHX_CHINESE);
                                     s.western = list(IDC_SHX_WESTERN);
                                     s.chineseEnabled = d.enabled(IDC_SHX_CHINESE);
                                     s.westernEnabled = d.enabled(IDC_SHX_WESTERN);
                                     if (act)
                                         act(d);
                                 });
        RunScript(L"ztjc\n");
        // Drops the handler if the dialog did not open; otherwise it would answer the next dialog
        // and write into a result that is gone.
        zmfc::DialogScript::clear();
        return s;
    }
    static std::function<void(zmfc::DialogDriver&)> Replace(const wchar_t* chinese, const wchar_t* western)
    {
        // The copy holds the pointers and not the characters, so the names have to outlive the
        // run, as literals do. An empty name leaves its box without a choice.
        return [=](zmfc::DialogDriver& d)
        {
            d.check(IDC_SHX_REPLACE);
            if (*chinese)
                d.select(IDC_SHX_CHINESE, chinese);
            if (*western)
                d.select(IDC_SHX_WESTERN, western);
            d.ok();
        };
    }
    static std::function<void(zmfc::DialogDriver&)> Download()
    {
        return [](zmfc::DialogDriver& d)
        {
            d.check(IDC_SHX_DOWNLOAD);
            d.ok();
        };
    }
    // Where the component puts a download first. Once accepted, the file moves from here to the
    // place InSys names.
    std::string Staged(const std::wstring& file)
    {
        return WinPathToHost((FontDownloadFolder() + file.c_str()).GetString());
    }
    std::string InSys(const std::wstring& file)
    {
        return WinPathToHost((g_csSysPath + file.c_str()).GetString());
    }
    static std::wstring Line(const std::wstring& text, int n)
    {
        std::wistringstream in(text);
        std::wstring line;
        for (int i = 0; i < n; ++i)
            std::getline(in, line);
        return line;
    }
};

TEST(FontHeader, BytesElevenToFifteenTellTheKind)
{
    // Five bytes decide, in any case: "shapes" counts by its "shape", "unifont" by its "unifo".
    // The last header has 14 bytes, and reading up to byte 15 takes 16.
    struct Case
    {
        std::string header;
        EShxKind kind;
    } cases[] = {
        {FontBytes("shapes"), EShxKind::Normal}, {FontBytes("unifont"), EShxKind::Normal},
        {FontBytes("bigfont"), EShxKind::Big},   {FontBytes("SHAPE"), EShxKind::Normal},
        {FontBytes("BigFo"), EShxKind::Big},     {FontBytes("notes"), EShxKind::None},
        {"ZAPI-FONT: big", EShxKind::None}, // shorter than a header
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShxKindOfHeader(c.header.data(), c.header.size()), c.kind) << c.header;
}

TEST(FontRequest, TheRecordIsFourteenLinesAndTheClassIdBraced)
{
    SFontDownInfo info;
    info.nKind = 1;
    std::wcscpy(info.szUrl, L"http://fonts.example/downloads/shx/HZFS.shx");
    std::wcscpy(info.szFolder, L"C:\\Sys\\FontDownload\\");
    std::wcscpy(info.szFile, L"HZFS.shx");
    info.nValue9 = 1;
    info.nValue10 = 1;
    info.nValue11 = 4;
    info.nValue14 = 1;
    // Starts with old content to show that the text is replaced and not extended.
    CString text = L"old", clsid;
    ASSERT_EQ(FormatFontDownloadRequest(&info, text, clsid), 1);
    EXPECT_EQ(std::wstring(text), L"1\nhttp://fonts.example/downloads/shx/HZFS.shx\nC:\\Sys\\FontDownload\\\n"
                                  L"HZFS.shx\n\n\n\n0\n1\n1\n4\n\n0\n1\n");
    EXPECT_EQ(std::wstring(clsid), L"{00000000-0000-0000-0000-000000000000}");
    // A null record is answered with 0 and an emptied text, so a caller cannot send the previous
    // request again by mistake.
    EXPECT_EQ(FormatFontDownloadRequest(nullptr, text, clsid), 0);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(FontCheckTest, OnlyPlainFileNamesMayBeRequested)
{
    // The name becomes part of both a web address and a file path. Separators, a drive colon and
    // ".." could lead out of the folder, while "#", "%" and "?" have a meaning of their own in an
    // address. The 240 letters make 283 characters with the default address: 39 before the name
    // and 4 for the extension.
    struct Case
    {
        std::wstring name;
        bool plain;
    } cases[] = {
        {L"HZFS", true},
        {L"方正仿宋", true},
        {L"gb_big-2", true},
        {L"", false},
        {L"..", false},
        {L"a..b", false},
        {L"..\\evil", false},
        {L"sub/font", false},
        {L"C:font", false},
        {L"font*", false},
        {L"fo?nt", false},
        {L"a#b", false},
        {L"100%", false},
        {L"a\tb", false},
        {L"a\"b", false},
        {L"a|b", false},
        {std::wstring(240, L'x'), false}, // the address would not fit its 259 characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainFontName(c.name.c_str()), c.plain) << WideToUtf8(c.name);
}

TEST_F(FontCheckTest, TheScanSortsByHeaderAndSkipsAFileThatDoesNotOpen)
{
    Font("Support/TXT.SHX", "shape"); // the same name in a second folder counts once
    // A link to nothing is listed with the folder but cannot be opened, which gives an unreadable
    // font whatever rights the test runs with.
    std::filesystem::create_symlink(Host("Fonts/nowhere"), Host("Fonts/BROKEN.SHX"));
    TWCStringList normal, big;
    ScanShxFonts(normal, big);
    auto names = [](const TWCStringList& l)
    {
        Names out;
        for (int i = 0; i < l.Length(); ++i)
            out.emplace_back(l[i]);
        return out;
    };
    // Names come out sorted and without their extension. NOTES is in neither list, because its
    // header names no known kind.
    EXPECT_EQ(names(normal), (Names{L"ROMANS", L"TXT"}));
    EXPECT_EQ(names(big), (Names{L"GBCBIG", L"HZTXT"}));
    EXPECT_TRUE(transcriptHas(L"无法打开字体文件C:\\Fonts\\BROKEN.SHX，已跳过。"))
        << WideToUtf8(transcript());
}

TEST_F(FontCheckTest, StylesWithPresentTrueTypeOrLowerCaseFontsEndSilently)
{
    // The style spells its fonts in lower case with the extension, S2 partly without it; both have
    // to find the files on the search path.
    AddStyle(L"S1", L"txt.shx", L"hztxt.shx");
    AddStyle(L"S2", L"romans", L"GBCBIG.SHX");
    AddStyle(L"TT", L"simsun.ttf", L"", L"宋体");
    AddStyle(L"TT2", L"missing.shx", L"", L"宋体"); // a TrueType face wins over its file
    Shown s = Check(nullptr);
    // With no font missing there is nothing to ask, so the command ends without its dialog.
    EXPECT_FALSE(s.shown);
    EXPECT_TRUE(records(L"dialog").empty());
}

TEST_F(FontCheckTest, OfflineTheDialogListsTheMissingFontsAndReplacesThem)
{
    // The three styles name two missing fonts in different spellings: "hzfs.shx" and "HZFS",
    // "simplex.shx" and "simplex". The list keeps the first spelling without its extension.
    AddStyle(L"A", L"simplex.shx", L"hzfs.shx");
    AddStyle(L"B", L"txt", L"HZFS");
    AddStyle(L"C", L"simplex", L"");
    // The first run only reads the lists and accepts nothing, so the second run meets the same
    // missing fonts.
    Shown s = Check(nullptr);
    ASSERT_TRUE(s.shown);
    zmfc::DialogScript::clear();
    // Answers by control number in the script text, where the other tests use a driver callback.
    RunScript(L"ztjc\ndialog 9096: check 2074; select 2076 \"GBCBIG\"; select 2077 \"ROMANS\"; ok\n");
    EXPECT_EQ(s.missing, (Names{L"hzfs", L"simplex"})) << "each missing font once";
    EXPECT_TRUE(s.library.empty()) << "offline: no library";
    EXPECT_EQ(s.chinese, (Names{L"GBCBIG", L"HZTXT"}));
    EXPECT_EQ(s.western, (Names{L"ROMANS", L"TXT"}));
    EXPECT_TRUE(s.chineseEnabled);
    EXPECT_TRUE(s.westernEnabled);
    EXPECT_EQ(StyleFonts(L"A"), L"ROMANS|GBCBIG");
    // TXT is present, so the style keeps it; the replacement touches the missing font and not the
    // whole style.
    EXPECT_EQ(StyleFonts(L"B"), L"txt|GBCBIG") << "HZFS names the same file as hzfs";
    // A style without a big font does not gain one, although a Chinese replacement was chosen.
    EXPECT_EQ(StyleFonts(L"C"), L"ROMANS|");
    EXPECT_TRUE(transcriptHas(L"\n已经成功将A样式的中文字体改为GBCBIG"));
    EXPECT_TRUE(transcriptHas(L"\n已经成功将A样式的英文字体改为ROMANS"));
    EXPECT_TRUE(transcriptHas(L"\n已经成功将C样式的英文字体改为ROMANS"));
    EXPECT_TRUE(transcriptHas(L"\n已经成功将B样式的中文字体改为GBCBIG"));
    EXPECT_FALSE(transcriptHas(L"B样式的英文字体"));
}

TEST_F(FontCheckTest, AnEmptyReplacementLeavesThatFontAsItWas)
{
    AddStyle(L"A", L"simplex.shx", L"hzfs.shx");
    // The western box gets a choice and the Chinese one none, so half of the style changes and
    // "hzfs.shx" stays, still missing.
    Shown s = Check(Replace(L"", L"TXT"));
    ASSERT_TRUE(s.shown);
    EXPECT_EQ(StyleFonts(L"A"), L"TXT|hzfs.shx");
    EXPECT_FALSE(transcriptHas(L"中文字体改为"));
    EXPECT_TRUE(transcriptHas(L"英文字体改为TXT"));
}

TEST_F(FontCheckTest, OnlyTheMissingKindsBoxIsEnabledAndCancelChangesNothing)
{
    AddStyle(L"A", L"txt", L"hzfs");
    Shown s = Check(
        [](zmfc::DialogDriver& d)
        {
            // A full choice is made before the cancel, which shows that the styles are changed on
            // OK and not while choosing.
            d.check(IDC_SHX_REPLACE);
            d.select(IDC_SHX_CHINESE, L"HZTXT");
            d.cancel();
        });
    EXPECT_TRUE(s.chineseEnabled);
    // TXT exists, so no normal font is missing and there is nothing to replace on the western
    // side.
    EXPECT_FALSE(s.westernEnabled);
    EXPECT_EQ(StyleFonts(L"A"), L"txt|hzfs");
    EXPECT_FALSE(transcriptHas(L"已经成功"));
}

TEST_F(FontCheckTest, AStyleWithoutANameIsErasedAndAnnounced)
{
    AddStyle(L"", L"ltypeshp.shx");
    AddStyle(L"A", L"txt");
    Check(nullptr);
    EXPECT_TRUE(transcriptHas(L"已经删除非法文字样式\n"));
    // Built after the command, so that it reads the style table as the command left it. An index
    // of -1 means the name is not there.
    TSymbolStringList styles(L"STYLE");
    EXPECT_EQ(styles.Index(L""), -1);
    EXPECT_GE(styles.Index(L"A"), 0);
}

TEST_F(FontCheckTest, OnlineWithoutOrWithABrokenDatabaseTheCommandEnds)
{
    // A missing font is needed to get this far: with none, the command would end silently before
    // the library matters.
    AddStyle(L"A", L"txt", L"hzfs");
    RunScript(L"internet on\n");
    Shown s = Check(nullptr);
    EXPECT_FALSE(s.shown);
    EXPECT_TRUE(transcriptHas(L"没有找到数据库文件！"));
    // SQLite opens such a file without complaint and reports that it is no database on first use,
    // so the command has to read from it to notice.
    std::ofstream(Host("Support/Halvern.db3")) << "a text file where the database should be, long enough";
    s = Check(nullptr);
    EXPECT_FALSE(s.shown);
    EXPECT_TRUE(transcriptHas(L"数据库连接失败！"));
}

TEST_F(FontCheckTest, DownloadRequestsOfferedBigFontsAndCountsTheRest)
{
    // The number after the name tells whether the library offers the font: 0 is offered, 1 is not.
    // The last value is how often the font was asked for.
    MakeLibrary({{"HZFS.SHX", 0, "2"}, {"FZST", 0, ""}, {"OLD", 1, "4"}});
    // "hzfs" has to match the row "HZFS.SHX", so case and extension are ignored in the comparison.
    AddStyle(L"A", L"simplex", L"hzfs");
    AddStyle(L"B", L"txt", L"NEWFONT");
    AddStyle(L"C", L"txt", L"OLD");
    RunScript(L"internet on\n");
    zwin::SetFontDownloadDelivery(FontBytes("bigfont"));
    Shown s = Check(Download());
    ASSERT_TRUE(s.shown);
    // OLD is left out because its row is marked 1.
    EXPECT_EQ(s.library, (Names{L"FZST", L"HZFS.SHX"}));

    // One request, for the offered big font, by the library's name.
    ASSERT_EQ(zwin::FontDownloadRequests().size(), 1u);
    const auto& r = zwin::FontDownloadRequests()[0];
    EXPECT_EQ(r.clsidText, L"{00000000-0000-0000-0000-000000000000}");
    // The file name is the library's spelling plus the extension, hence "HZFS.SHX.shx", while the
    // message to the user keeps the style's own "hzfs.shx".
    EXPECT_EQ(r.record, L"1\nhttp://fonts.halvern.com/downloads/shx/HZFS.SHX.shx\n" +
                            std::wstring(FontDownloadFolder()) +
                            L"\nHZFS.SHX.shx\n\n\n\n0\n1\n1\n4\n\n0\n1\n");
    EXPECT_TRUE(transcriptHas(L"\n已经成功下载您所缺的字体文件：hzfs.shx！ 请REGEN更新本图。"));
    EXPECT_TRUE(transcriptHas(L"\n对不起，璇枢字体库暂时无NEWFONT.shx字体！"));
    EXPECT_TRUE(transcriptHas(L"\n对不起，璇枢字体库暂时无OLD.shx字体！"));
    EXPECT_FALSE(transcriptHas(L"simplex.shx")) << "normal fonts are never requested";
    // The requested font goes from 2 to 3 and OLD, asked for in vain, from 4 to 5. NEWFONT had no
    // row and gets one at the end, marked 1 with count 0. FZST is used by no style and keeps its
    // NULL.
    EXPECT_EQ(Library(), (Names{L"HZFS.SHX|0|a|r|3", L"FZST|0|a|r|NULL", L"OLD|1|a|r|5", L"NEWFONT|1|||0"}));

    // The download was staged and placed into the sys folder by a rename.
    EXPECT_TRUE(std::filesystem::exists(InSys(L"HZFS.SHX.shx")));
    EXPECT_FALSE(std::filesystem::exists(Staged(L"HZFS.SHX.shx")));

    // Asked again, the font the library lacks has its count raised.
    zwin::SetFontDownloadDelivery(std::nullopt);
    // Nothing is delivered this time, yet HZFS.SHX rises from 3 to 4: the count follows the
    // accepted request and not the arrival of a file.
    Check(Download());
    EXPECT_EQ(Library()[3], L"NEWFONT|1|||1");
    EXPECT_EQ(Library()[0], L"HZFS.SHX|0|a|r|4");
}

TEST_F(FontCheckTest, ANullCountOfTheLibraryRowCountsAsZero)
{
    // Two rows share the name, and the one offered comes second. Its NULL becomes 1, while the
    // other row stays at 7.
    MakeLibrary({{"FZST", 1, "7"}, {"FZST", 0, ""}});
    AddStyle(L"A", L"txt", L"fzst");
    RunScript(L"internet on\n");
    Check(Download());
    EXPECT_EQ(Library(), (Names{L"FZST|1|a|r|7", L"FZST|0|a|r|1"})) << "the library's row is counted";
}

TEST_F(FontCheckTest, AFailedRequestPrintsNoSuccessAndRaisesNoCount)
{
    // The modes fail at successive stages: no such class, no usable interface, no such method, and
    // a call that returns an error. Each one shows the system's text for its error in a single
    // box.
    struct Case
    {
        zwin::FontDownloaderMode mode;
        std::wstring box;
    } cases[] = {
        {zwin::FontDownloaderMode::Absent, L"没有注册类\r\n"},
        {zwin::FontDownloaderMode::NoDispatch, L"不支持此接口\r\n"},
        {zwin::FontDownloaderMode::NoMethod, L"未知名称。\r\n"},
        {zwin::FontDownloaderMode::CallFails, L"未指定的错误\r\n"},
    };
    for (const Case& c : cases)
    {
        // The library is rebuilt in each turn, so the count starts at 2 again and a raise in one
        // mode cannot hide in the next.
        std::filesystem::remove(Host("Support/Halvern.db3"));
        MakeLibrary({{"FZST", 0, "2"}});
        // The style stays in the drawing from turn to turn, so it is added in the first turn
        // alone.
        if (StyleFonts(L"A") == L"<none>")
            AddStyle(L"A", L"txt", L"fzst");
        RunScript(L"internet on\n");
        zwin::InstallFontDownloader(c.mode);
        zmfc::clearMessageBoxes();
        Check(Download());
        EXPECT_EQ(MessageBoxTexts(), (Names{c.box})) << static_cast<int>(c.mode);
        EXPECT_FALSE(transcriptHas(L"已经成功下载")) << static_cast<int>(c.mode);
        EXPECT_EQ(Library(), (Names{L"FZST|0|a|r|2"})) << static_cast<int>(c.mode);
    }
}

TEST_F(FontCheckTest, ALibraryNameThatIsNoPlainFileNameIsNotRequested)
{
    // The library offers the font and the style needs it, so the refusal can only come from the
    // check of the name. The count stays at 2, because no request went out.
    MakeLibrary({{"FZ#ST", 0, "2"}});
    AddStyle(L"A", L"txt", L"FZ#ST");
    RunScript(L"internet on\n");
    Check(Download());
    EXPECT_TRUE(zwin::FontDownloadRequests().empty());
    EXPECT_TRUE(transcriptHas(L"字体名\"FZ#ST\"不是合法的文件名，不能下载！")) << WideToUtf8(transcript());
    EXPECT_EQ(Library(), (Names{L"FZ#ST|0|a|r|2"}));
}

TEST_F(FontCheckTest, AStagedFileThatIsNoBigFontIsDeletedAndALateOneIsPlacedNextTime)
{
    MakeLibrary({{"FZST", 0, "0"}});
    AddStyle(L"A", L"txt", L"fzst");
    RunScript(L"internet on\n");
    // A normal font arrives where a big one was asked for. The header is checked while the file is
    // still staged, so it does not reach the sys folder.
    zwin::SetFontDownloadDelivery(FontBytes("shapes"));
    Check(Download());
    EXPECT_FALSE(std::filesystem::exists(Staged(L"FZST.shx")));
    EXPECT_FALSE(std::filesystem::exists(InSys(L"FZST.shx")));
    EXPECT_TRUE(transcriptHas(L"下载的文件FZST.shx不是大字体文件，已删除。"));

    // A download that finished after the command: placed by the next one.
    std::ofstream(Staged(L"LATE.shx"), std::ios::binary) << FontBytes("bigfont");
    // Offline and with no answer given, so the file is placed by the start of the command and not
    // by a new request.
    zwin::SetInternetConnected(false);
    Check(nullptr);
    EXPECT_TRUE(std::filesystem::exists(InSys(L"LATE.shx")));
    EXPECT_FALSE(std::filesystem::exists(Staged(L"LATE.shx")));
}

TEST_F(FontCheckTest, TheServerAddressIsASetting)
{
    TRegObject::SetTopRootKey(HKEY_CURRENT_USER);
    // Written before the command runs, which reads it when it builds the address. The value ends
    // with a slash, and the expected address still has a single one at that place.
    TRegProperty(GetRegLocation(), L"FontLibrary").SetValue(L"ServerAddress", L"https://mirror.example/");
    MakeLibrary({{"FZST", 0, "0"}});
    AddStyle(L"A", L"txt", L"fzst");
    RunScript(L"internet on\n");
    Check(Download());
    ASSERT_EQ(zwin::FontDownloadRequests().size(), 1u);
    EXPECT_EQ(Line(zwin::FontDownloadRequests()[0].record, 2),
              L"https://mirror.example/downloads/shx/FZST.shx");
}

TEST_F(FontCheckTest, DownloadingOnlyWesternOrOfflineDoesNothing)
{
    // The library offers the name, but the style uses it as a normal font, and requests are made
    // for big fonts alone. The count therefore stays at 0.
    MakeLibrary({{"SIMPLEX", 0, "0"}});
    AddStyle(L"A", L"simplex", L"");
    RunScript(L"internet on\n");
    Check(Download());
    EXPECT_TRUE(zwin::FontDownloadRequests().empty());
    EXPECT_EQ(Library(), (Names{L"SIMPLEX|0|a|r|0"}));

    AddStyle(L"B", L"txt", L"fzst");
    zwin::SetInternetConnected(false);
    // Marks where this run's output starts, so the search at the end does not see text from the
    // earlier run.
    size_t before = transcript().size();
    Shown s = Check(Download());
    EXPECT_TRUE(s.shown);
    EXPECT_TRUE(zwin::FontDownloadRequests().empty());
    EXPECT_EQ(Library(), (Names{L"SIMPLEX|0|a|r|0"}));
    // Offline, neither the success line nor the apology for a font the library lacks is printed,
    // and the count is left alone.
    EXPECT_EQ(transcript().find(L"字体", before), std::wstring::npos);
}
} // namespace
