// "ztjc" in the console host, as a draughtsman runs it: font folders on the
// search path, a drawing whose styles name present and missing fonts, the
// font library's database, online with the download component and offline
// with a replacement, then the saved drawing, the table and the transcript.
#include "platform/host/symtab.h"
#include "platform/win/codepage.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/support/HostRun.h"

#include <filesystem>
#include <fstream>

namespace
{
// These tests run the ztjc command in a separate host process and judge it by what that process
// leaves behind. SetUp builds a drive under root holding two fonts, a saved drawing whose styles
// name both present and missing fonts, and a one-row font library. host() then plays a script
// against them. The results are read from the exit status, the transcript, the library table and,
// offline, the saved drawing. styleFonts() reads the session's current drawing, so a test must
// open the saved one before calling it.
class FontCheckHostTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        font("C/Fonts/TXT.SHX", "shape");
        font("C/Fonts/HZTXT.SHX", "bigfont");
        std::filesystem::create_directories(root + "/C/sys");
        AcDbTextStyleTable* t = nullptr;
        ASSERT_EQ(session().database()->getTextStyleTable(t, AcDb::kForWrite), Acad::eOk);
        // The three styles differ on purpose. TXT.SHX exists and is named with and without its
        // extension; hzfs.shx and NEWBIG are big fonts that no folder holds; the last style has no
        // big font at all.
        for (auto [name, file, big] : {std::tuple{L"说明", L"txt.shx", L"hzfs.shx"},
                                       {L"标注", L"txt", L"NEWBIG"},
                                       {L"宋体", L"simsun.ttf", L""}})
        {
            auto* r = new AcDbTextStyleTableRecord();
            r->setName(name);
            r->setFileName(file);
            r->setBigFontFileName(big);
            // Only this style gets a typeface, which makes it the TrueType style that the offline
            // test expects to come through unchanged.
            if (std::wstring(name) == L"宋体")
                r->setFont(L"宋体", false, false, 134, 2);
            EXPECT_EQ(t->add(r), Acad::eOk);
            r->close();
        }
        t->close();
        // The host is another process and cannot see this session, so the styles reach it only
        // through this file.
        EXPECT_TRUE(session().saveDrawing(Utf8ToWide(root + "/in.dxf")));
        // The quotes pass through C++, the shell and Python before SQLite reads them, hence the
        // triple backslashes. The count starts at 5 so that one download shows as 6, and NEWBIG
        // has no row so that a newly added one is noticed.
        RunShell(
            "python3 -c \"import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.executescript('"
            "CREATE TABLE lu_shx (shx_Name TEXT, shx_Isupload INTEGER, shx_Address TEXT, shx_Remark TEXT, "
            "shx_Count INTEGER); INSERT INTO lu_shx VALUES (\\\"HZFS\\\", 0, \\\"\\\", \\\"\\\", 5);'); "
            "c.commit()\" " +
            root + "/C/Support/Halvern.db3");
    }
    void font(const std::string& rel, const std::string& kind)
    {
        std::filesystem::create_directories(std::filesystem::path(root + "/" + rel).parent_path());
        std::ofstream(root + "/" + rel, std::ios::binary) << "ZAPI-FONT: " << kind << " 1.0\r\n";
    }
    // The temporary stream closes at the end of its statement, so the script is complete on disk
    // before the shell starts. The cd lets scripts use bare names such as in.dxf, and the single
    // quotes keep the shell from eating the backslashes.
    HostRun host(const std::string& script)
    {
        std::ofstream(root + "/s.zs") << script;
        return RunShell("cd " + root + " && " ZAPI_BIN_DIR "/zapi-host --product 1 --root " + root +
                        " --registry " + root + "/host.reg --search 'C:\\Support' --search 'C:\\Fonts' " +
                        "--module " ZAPI_BIN_DIR "/zor_public.arx " + root + "/s.zs");
    }
    // Returns the rows as Python prints them, in insertion order and with a final newline, for
    // example "[('HZFS', 0, 5)]\n". The expected strings must match that form exactly.
    std::string library()
    {
        return RunShell(
                   "python3 -c \"import sqlite3,sys; print([tuple(r) for r in sqlite3.connect(sys.argv[1])"
                   ".execute('SELECT shx_Name, shx_Isupload, shx_Count FROM lu_shx ORDER BY rowid')])\" " +
                   root + "/C/Support/Halvern.db3")
            .out;
    }
    std::wstring styleFonts(const wchar_t* name)
    {
        AcDbTextStyleTable* t = nullptr;
        std::wstring out = L"<none>";
        if (session().database()->getTextStyleTable(t, AcDb::kForRead) != Acad::eOk)
            return out;
        AcDbTextStyleTableRecord* r = nullptr;
        if (t->getAt(name, r, AcDb::kForRead) == Acad::eOk)
        {
            out = r->fileName() + L"|" + r->bigFontFileName();
            r->close();
        }
        t->close();
        return out;
    }
    static bool has(const HostRun& r, const std::string& text)
    {
        return r.out.find(text) != std::string::npos;
    }
};

TEST_F(FontCheckHostTest, OnlineTheOfferedBigFontIsDownloadedAndPlacedAndTheOtherCounted)
{
    HostRun r = host("internet on\n"
                     "downloader running deliver \"ZAPI-FONT: bigfont 1.0\"\n"
                     "open in.dxf\n"
                     "ztjc\n"
                     "dialog 9096: check 2075; ok\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "** dialog \"字体检查\" (9096) closes: OK")) << r.out;
    EXPECT_TRUE(has(r, "已经成功下载您所缺的字体文件：hzfs.shx！ 请REGEN更新本图。")) << r.out;
    EXPECT_TRUE(has(r, "对不起，璇枢字体库暂时无NEWBIG.shx字体！")) << r.out;
    EXPECT_TRUE(has(r, "字体文件HZFS.shx已放入C:\\sys\\。")) << r.out;
    EXPECT_TRUE(std::filesystem::exists(root + "/C/sys/HZFS.shx"));
    // One download takes HZFS from 5 to 6, while NEWBIG, which could not be supplied, gains a row
    // with a count of 0.
    EXPECT_EQ(library(), "[('HZFS', 0, 6), ('NEWBIG', 1, 0)]\n");
}

TEST_F(FontCheckHostTest, OfflineTheMissingFontsAreReplacedAndTheDrawingSaved)
{
    HostRun r = host("open in.dxf\n"
                     "ztjc\n"
                     "dialog 9096: check 2074; select 2076 \"HZTXT\"; ok\n"
                     "save out.dxf\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "已经成功将说明样式的中文字体改为HZTXT")) << r.out;
    EXPECT_TRUE(has(r, "已经成功将标注样式的中文字体改为HZTXT")) << r.out;
    EXPECT_FALSE(has(r, "英文字体改为")) << "TXT is present; the TrueType style is skipped";
    EXPECT_EQ(library(), "[('HZFS', 0, 5)]\n") << "offline the library is not touched";
    std::wstring error;
    // This has to succeed before the style checks: otherwise they would read the drawing SetUp
    // left in the session, which still has the original fonts.
    ASSERT_NE(session().openDrawing(Utf8ToWide(root + "/out.dxf"), &error), nullptr) << WideToUtf8(error);
    EXPECT_EQ(styleFonts(L"说明"), L"txt.shx|HZTXT");
    EXPECT_EQ(styleFonts(L"标注"), L"txt|HZTXT");
    EXPECT_EQ(styleFonts(L"宋体"), L"simsun.ttf|");
}

TEST_F(FontCheckHostTest, AFailingComponentShowsItsErrorAndCountsNothing)
{
    HostRun r = host("internet on\n"
                     "downloader absent\n"
                     "open in.dxf\n"
                     "ztjc\n"
                     "dialog 9096: check 2075; ok\n"
                     "answer ok\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r, "没有注册类")) << r.out;
    EXPECT_FALSE(has(r, "已经成功下载")) << r.out;
    // HZFS stays at 5 because nothing was delivered. NEWBIG is still entered, since its row
    // records a font the library lacks and does not depend on the component.
    EXPECT_EQ(library(), "[('HZFS', 0, 5), ('NEWBIG', 1, 0)]\n");
}
} // namespace
