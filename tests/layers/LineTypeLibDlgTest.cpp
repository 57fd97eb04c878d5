// The line-type library dialog over linetype.dbf and the drawing, and the
// text export of the library.
#include "layers/LineTypeLibDlg.h"
#include "layers/LineTypeManDlg.h"

#include "frame/Globals.h"
#include "platform/bridge/bridge.h"
#include "platform/host/commands.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/symtab.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/codepage.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/support/DbfTables.h"

#include "tests/support/UserFileFaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using zmfc::DialogDriver;
using zmfc::DialogScript;

namespace
{
// The path as the commands see it. On disk the same file lies at root + "/C/Support/linetype.dbf",
// which is the form the file checks use.
const wchar_t kLib[] = L"C:\\Support\\linetype.dbf";

// The order of the fields fixes the indexes into a row: 0 is the name, 2 the dash count, 3 the
// scale flag, 4 the length and 5 the content. A fixture row may stop early and give just the
// leading fields.
const std::vector<DbfFixtureField> kFields{{L"Name", 'C', 32},      {L"Comment", 'C', 64},
                                           {L"Num", 'N', 4},        {L"Scale", 'N', 2},
                                           {L"Length", 'N', 10, 3}, {L"Content", 'C', 600}};

// One bracketed element per dash, starting with its length. The lengths 2.0, 0.6 (a gap, hence
// negative) and 0 add up to the 2.600 stored beside this content, and the second element carries
// the text "TV".
const wchar_t kTvContent[] =
    L"[2.000,,,0.00,0.000,0.000,0.000,][-0.600,TV,LU_LINETYPE,0.10,0.000,0.520,0.150,]"
    L"[0.000,,,0.00,0.000,0.000,0.000,]";

// Works on a real DBF file and a session drawing. A test writes the table, drives the dialog
// through runLib() and then reads the table, the drawing and the message boxes to see what was
// changed.
class LineTypeLibDlgTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        DialogScript::clear();
        zmfc::clearMessageBoxes();
        // The path is a global that an export test changes, so it is saved here and put back in
        // TearDown().
        oldSysPath = g_csSysPath;
    }
    void TearDown() override
    {
        DialogScript::clear();
        g_csSysPath = oldSysPath;
        SessionTest::TearDown();
    }

    // The numbers in deleted are zero-based row indexes; those rows are written but marked as
    // deleted. A failed ASSERT leaves this helper alone, and the calling test carries on.
    void writeLib(std::vector<DbfFixtureRow> rows, std::set<int> deleted = {})
    {
        ASSERT_TRUE(WriteDbfTable(kLib, DbfTableRows(kFields, std::move(rows), std::move(deleted))));
    }
    DbfTableRows readLib()
    {
        std::optional<DbfTableRows> back = ReadDbfTable(kLib);
        EXPECT_TRUE(back);
        // An unreadable table has already failed the test above. The empty table returned here
        // keeps the caller from reading an empty optional.
        return back ? *back : DbfTableRows();
    }
    // The library rows, deleted ones left out.
    std::vector<DbfFixtureRow> liveRows()
    {
        DbfTableRows t = readLib();
        std::vector<DbfFixtureRow> out;
        // Deleting a DBF record just marks it and leaves the row in place, so the raw rows still
        // include it.
        for (size_t i = 0; i < t.rows.size(); ++i)
            if (!t.deleted.count(static_cast<int>(i)))
                out.push_back(t.rows[i]);
        return out;
    }

    static AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

    // A plain line type of two dashes in the drawing.
    static void addDashed(const wchar_t* name, const wchar_t* comments)
    {
        AcDbLinetypeTable* table = nullptr;
        ASSERT_EQ(db()->getLinetypeTable(table, AcDb::kForWrite), Acad::eOk);
        auto* lt = new AcDbLinetypeTableRecord;
        lt->setName(name);
        lt->setComments(comments);
        // The number of dashes has to be set before the lengths, which are stored by index.
        lt->setNumDashes(2);
        lt->setDashLengthAt(0, 0.5);
        // A negative length is a gap. The pattern length counts it as positive: 0.5 + 0.25 = 0.75.
        lt->setDashLengthAt(1, -0.25);
        lt->setPatternLength(0.75);
        // Once added, the record belongs to the database. It is closed and not deleted, and the
        // table is closed after it so that the commands can open both.
        ASSERT_EQ(table->add(lt), Acad::eOk);
        lt->close();
        table->close();
    }
    static AcDbObjectId lineTypeId(const wchar_t* name)
    {
        AcDbLinetypeTable* table = nullptr;
        EXPECT_EQ(db()->getLinetypeTable(table, AcDb::kForRead), Acad::eOk);
        // Stays null when the table has no such name, which callers can test with isNull().
        AcDbObjectId id;
        table->getAt(name, id);
        table->close();
        return id;
    }
    static std::vector<std::wstring> boxes()
    {
        std::vector<std::wstring> out;
        for (const auto& b : zmfc::messageBoxes())
            out.push_back(b.text);
        return out;
    }

    // Runs "xxk" with the handler acting on the dialog.
    void runLib(std::function<void(DialogDriver&)> handler)
    {
        // The dialog is modal, so its handler must be queued before the command starts. It runs
        // inside the call below, which is why handlers may capture the test's locals by reference.
        DialogScript::push(IDD_LINETYPE_LIB, std::move(handler));
        CmdLineTypeLib();
        // A handler still pending would mean that the dialog did not open and the checks inside it
        // did not run.
        EXPECT_EQ(DialogScript::pending(), 0u);
    }

    CString oldSysPath;
};

// Turns a list row, with its columns separated by tabs, into a standard string that the tests can
// compare and cut.
std::wstring Row(const CString& text)
{
    return text.GetString();
}
} // namespace

TEST_F(LineTypeLibDlgTest, ListsTheDrawingsLineTypesWithoutByBlockOrByLayerAndTheLibrarysLiveRecords)
{
    writeLib({{L"LU_TV", L"----TV----TV----", L"3", L"0", L"2.600", kTvContent},
              {L"LU_OLD", L"gone"},
              {L"LU_X", L"xx", L"2", L"1", L"1.000", L"[1.000,,,1.00,0.000,0.000,0.000,]"}},
             {1});
    std::vector<CString> dwg, lib;
    std::wstring caption, looks;
    runLib(
        [&](DialogDriver& d)
        {
            // The controls exist only while the dialog is open, so what the checks need is copied
            // out here.
            caption = d.caption();
            looks = d.describe();
            dwg = d.items(IDC_LTLIB_DWG_LIST);
            lib = d.items(IDC_LTLIB_LIB_LIST);
            d.cancel();
        });
    EXPECT_EQ(caption, L"璇枢线型库");
    EXPECT_NE(
        looks.find(
            L"columns [\"线型\" 70, \"说明\" 120, \"数目\" 40, \"总长\" 40, \"比例\" 40, \"内容\" 150]"),
        std::wstring::npos)
        << WideToUtf8(looks);
    // A new drawing also has ByBlock and ByLayer, which the list leaves out.
    ASSERT_EQ(dwg.size(), 1u);
    EXPECT_EQ(Row(dwg[0]), L"Continuous\tSolid line");
    ASSERT_EQ(lib.size(), 2u);
    // Name, comment, dash count, length, scaled-to-fit flag, content.
    EXPECT_EQ(Row(lib[0]), std::wstring(L"LU_TV\t----TV----TV----\t3\t2.6\t0\t") + kTvContent);
    EXPECT_EQ(Row(lib[1]), L"LU_X\txx\t2\t1\t1\t[1.000,,,1.00,0.000,0.000,0.000,]");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(LineTypeLibDlgTest, AnAddedLineTypeReachesTheTableOnlyAtOk)
{
    writeLib({{L"LU_TV", L"----TV----TV----", L"3", L"0", L"2.600", kTvContent}});
    addDashed(L"MYDASH", L"my dash");
    const DbfTableRows before = readLib();

    // Cancel goes first, so that the pass with OK still starts from the untouched table.
    for (bool ok : {false, true})
    {
        SCOPED_TRACE(ok ? "ok" : "cancel");
        std::vector<CString> lib;
        runLib(
            [&](DialogDriver& d)
            {
                d.select(IDC_LTLIB_DWG_LIST, L"MYDASH");
                d.click(IDC_LTLIB_ADD);
                lib = d.items(IDC_LTLIB_LIB_LIST);
                ok ? d.ok() : d.cancel();
            });
        // The new row shows in the list in both passes. What separates them is whether it reaches
        // the file.
        ASSERT_EQ(lib.size(), 2u);
        // The 28 characters end just after "[0.", so the comparison covers the first five columns
        // and the start of the content. A row added from the drawing shows its length with three
        // decimals, unlike one read from the table.
        EXPECT_EQ(Row(lib[1]).substr(0, 28), L"MYDASH\tmy dash\t2\t0.750\t0\t[0.");
        if (!ok)
        {
            EXPECT_EQ(readLib().rows, before.rows);
        }
    }
    std::vector<DbfFixtureRow> rows = liveRows();
    ASSERT_EQ(rows.size(), 2u);
    // OK writes the whole list back, and the row that was already there must come through
    // unchanged.
    EXPECT_EQ(rows[0], before.rows[0]);
    EXPECT_EQ(rows[1][0], L"MYDASH");
    EXPECT_EQ(rows[1][1], L"my dash");
    EXPECT_EQ(rows[1][2], L"2");
    // The table stores the scale flag before the length, while the list shows them the other way
    // round.
    EXPECT_EQ(rows[1][3], L"0");
    EXPECT_EQ(rows[1][4], L"0.750");
    // One element per dash, the dash lengths first.
    EXPECT_EQ(rows[1][5].rfind(L"[0.500,", 0), 0u) << rows[1][5];
    EXPECT_NE(rows[1][5].find(L"][-0.250,"), std::wstring::npos) << rows[1][5];
}

TEST_F(LineTypeLibDlgTest, AddingANameTheLibraryHasDoesNothingAndAnotherCaseAddsARow)
{
    writeLib({{L"MyDash", L"old", L"1", L"0", L"1.000", L"[1.000,,,1.00,0.000,0.000,0.000,]"}});
    addDashed(L"MyDash", L"new");
    std::vector<CString> same;
    runLib(
        [&](DialogDriver& d)
        {
            // The double click adds as the button does.
            d.dblclick(IDC_LTLIB_DWG_LIST, 1);
            same = d.items(IDC_LTLIB_LIB_LIST);
            d.ok();
        });
    EXPECT_EQ(same.size(), 1u);
    // The stored comment survives, so adding a known name does not refresh its record either.
    EXPECT_EQ(liveRows()[0][1], L"old");

    // Rows "MYDASH" and "MyDash" both rewrite the one record, in list order.
    writeLib({{L"MYDASH", L"old", L"1", L"0", L"1.000", L"[1.000,,,1.00,0.000,0.000,0.000,]"}});
    std::vector<CString> lib;
    runLib(
        [&](DialogDriver& d)
        {
            d.dblclick(IDC_LTLIB_DWG_LIST, 1);
            lib = d.items(IDC_LTLIB_LIB_LIST);
            d.ok();
        });
    // The list compares names exactly, so "MyDash" is added beside "MYDASH".
    EXPECT_EQ(lib.size(), 2u);
    std::vector<DbfFixtureRow> rows = liveRows();
    ASSERT_EQ(rows.size(), 1u);
    // Saving looks the record up without regard to case. "MYDASH" writes its old values, then
    // "MyDash" overwrites them with its own comment and dash count, while the name stays as first
    // stored.
    EXPECT_EQ(rows[0][0], L"MYDASH");
    EXPECT_EQ(rows[0][1], L"new");
    EXPECT_EQ(rows[0][2], L"2");
}

TEST_F(LineTypeLibDlgTest, AClickOnEmptySpaceKeepsTheRowLastSelected)
{
    writeLib({});
    addDashed(L"MYDASH", L"my dash");
    std::vector<CString> lib;
    runLib(
        [&](DialogDriver& d)
        {
            d.select(IDC_LTLIB_DWG_LIST, 1);
            // This clears the selection in the control, but the dialog keeps its own note of the
            // row last chosen and the button works from that.
            d.select(IDC_LTLIB_DWG_LIST, -1);
            EXPECT_EQ(d.selection(IDC_LTLIB_DWG_LIST), -1);
            d.click(IDC_LTLIB_ADD);
            lib = d.items(IDC_LTLIB_LIB_LIST);
            d.cancel();
        });
    ASSERT_EQ(lib.size(), 1u);
    EXPECT_EQ(Row(lib[0]).substr(0, 7), L"MYDASH\t");
}

TEST_F(LineTypeLibDlgTest, NothingSelectedNothingDone)
{
    writeLib({{L"LU_TV", L"----TV----TV----", L"3", L"0", L"2.600", kTvContent}});
    const DbfTableRows before = readLib();
    std::vector<CString> lib, dwg;
    runLib(
        [&](DialogDriver& d)
        {
            // Each of the three buttons needs a row chosen beforehand. Without one they return
            // quietly, with no message and no change to either list or the file.
            d.click(IDC_LTLIB_ADD);
            d.click(IDC_LTLIB_DELETE);
            d.click(IDC_LTLIB_LOAD);
            lib = d.items(IDC_LTLIB_LIB_LIST);
            dwg = d.items(IDC_LTLIB_DWG_LIST);
            d.cancel();
        });
    EXPECT_EQ(lib.size(), 1u);
    EXPECT_EQ(dwg.size(), 1u);
    EXPECT_EQ(readLib().rows, before.rows);
    EXPECT_TRUE(readLib().deleted.empty());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(LineTypeLibDlgTest, ALineTypeThatNoLongerReadsIsNotAddedAsAnEmptyRecord)
{
    writeLib({});
    addDashed(L"MYDASH", L"my dash");
    std::vector<CString> lib;
    runLib(
        [&](DialogDriver& d)
        {
            // Gone from the drawing after the list was filled.
            AcDbLinetypeTableRecord* lt = nullptr;
            ASSERT_EQ(acdbOpenObject(lt, lineTypeId(L"MYDASH"), AcDb::kForWrite), Acad::eOk);
            lt->erase();
            lt->close();
            // The list is not refilled by the erasure, so the row can still be chosen although its
            // line type can't be read any more.
            d.select(IDC_LTLIB_DWG_LIST, L"MYDASH");
            d.click(IDC_LTLIB_ADD);
            lib = d.items(IDC_LTLIB_LIB_LIST);
            d.ok();
        });
    EXPECT_TRUE(lib.empty());
    // OK saves the list as it stands, so an empty record taken into it would have shown up in the
    // file here.
    EXPECT_TRUE(readLib().rows.empty());
}

TEST_F(LineTypeLibDlgTest, ADeletionIsWrittenAtOnceAndStaysAfterCancel)
{
    writeLib({{L"LU_A", L"a", L"1", L"0", L"1.000", L"[1.000,,,1.00,0.000,0.000,0.000,]"},
              {L"LU_B", L"b", L"1", L"0", L"1.000", L"[1.000,,,1.00,0.000,0.000,0.000,]"},
              {L"lu_b", L"b2", L"1", L"0", L"1.000", L"[1.000,,,1.00,0.000,0.000,0.000,]"}});
    std::set<int> deletedInside;
    std::vector<CString> lib;
    runLib(
        [&](DialogDriver& d)
        {
            d.select(IDC_LTLIB_LIB_LIST, 1);
            d.click(IDC_LTLIB_DELETE);
            // Reading the file while the dialog is still open shows that the deletion does not
            // wait for OK.
            deletedInside = readLib().deleted;
            lib = d.items(IDC_LTLIB_LIB_LIST);
            d.cancel();
        });
    // The first record of that name, ignoring case, and only it.
    EXPECT_EQ(deletedInside, std::set<int>{1});
    // Cancel drops additions that were not saved, but it does not bring back a deleted record.
    EXPECT_EQ(readLib().deleted, std::set<int>{1});
    ASSERT_EQ(lib.size(), 2u);
    // "lu_b" matches the deleted name when case is ignored. It stays because the deletion stops at
    // the first match.
    EXPECT_EQ(Row(lib[1]).substr(0, 5), L"lu_b\t");
}

TEST_F(LineTypeLibDlgTest, LoadingBuildsTheLineTypeFromItsRecord)
{
    writeLib({{L"LU_TV", L"----TV----TV----", L"3", L"0", L"2.600", kTvContent}});
    std::vector<CString> dwg;
    runLib(
        [&](DialogDriver& d)
        {
            d.select(IDC_LTLIB_LIB_LIST, L"LU_TV");
            d.click(IDC_LTLIB_LOAD);
            dwg = d.items(IDC_LTLIB_DWG_LIST);
            d.cancel();
        });
    ASSERT_EQ(dwg.size(), 2u);
    // The drawing's list is refilled by the load and shows the new line type while the dialog is
    // still open.
    EXPECT_EQ(Row(dwg[1]), L"LU_TV\t----TV----TV----");
    AcDbLinetypeTableRecord* lt = nullptr;
    ASSERT_EQ(acdbOpenObject(lt, lineTypeId(L"LU_TV"), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(lt->numDashes(), 3);
    // The length comes from the record's Length field, and the dash lengths come from its content.
    EXPECT_DOUBLE_EQ(lt->patternLength(), 2.6);
    EXPECT_FALSE(lt->isScaledToFit());
    EXPECT_DOUBLE_EQ(lt->dashLengthAt(0), 2.0);
    EXPECT_DOUBLE_EQ(lt->dashLengthAt(1), -0.6);
    EXPECT_EQ(lt->textAt(1), L"TV");
    // Text in a dash needs a text style to draw with, so loading has to supply one for the element
    // that names LU_LINETYPE.
    EXPECT_FALSE(lt->shapeStyleAt(1).isNull());
    lt->close();
    EXPECT_TRUE(boxes().empty());
}

TEST_F(LineTypeLibDlgTest, LoadingANameTheDrawingHasIsRefused)
{
    writeLib({{L"Continuous", L"mine", L"1", L"0", L"1.000", L"[1.000,,,1.00,0.000,0.000,0.000,]"},
              {L"mydash", L"lower", L"1", L"0", L"1.000", L"[1.000,,,1.00,0.000,0.000,0.000,]"}});
    addDashed(L"MYDASH", L"upper");
    std::vector<CString> dwg;
    runLib(
        [&](DialogDriver& d)
        {
            // "Continuous" stands in the drawing's list under exactly this name, so it is refused
            // with a message box before the drawing is asked.
            d.select(IDC_LTLIB_LIB_LIST, 0);
            d.click(IDC_LTLIB_LOAD);
            // Another letter case passes the list and the drawing refuses it.
            d.select(IDC_LTLIB_LIB_LIST, 1);
            // Names in the drawing's table ignore case, so "mydash" collides with "MYDASH" there.
            // This refusal goes to the command line, which is why one box is expected and not two.
            d.click(IDC_LTLIB_LOAD);
            dwg = d.items(IDC_LTLIB_DWG_LIST);
            d.cancel();
        });
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"本图已存在该线型！"});
    EXPECT_TRUE(transcriptHas(L"\n已经存在同名线型！"));
    EXPECT_EQ(dwg.size(), 2u);
    AcDbLinetypeTableRecord* lt = nullptr;
    ASSERT_EQ(acdbOpenObject(lt, lineTypeId(L"MYDASH"), AcDb::kForRead), Acad::eOk);
    // The refused load must leave the existing line type as it was, comment included.
    EXPECT_EQ(lt->comments(), L"upper");
    lt->close();
}

TEST_F(LineTypeLibDlgTest, AMissingTableIsReportedAndTheDialogStaysUsable)
{
    // No library is written in this test, so the table is missing from the start.
    addDashed(L"MYDASH", L"my dash");
    std::vector<CString> lib;
    runLib(
        [&](DialogDriver& d)
        {
            d.select(IDC_LTLIB_DWG_LIST, L"MYDASH");
            d.click(IDC_LTLIB_ADD);
            lib = d.items(IDC_LTLIB_LIB_LIST);
            d.ok();
            // The dialog closes on OK although there was nothing to save into.
            EXPECT_TRUE(d.ended());
        });
    EXPECT_EQ(lib.size(), 1u);
    // Once when the list is filled, once when OK finds nothing to save into.
    EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"对不起，没有发现linetype.dbf文件！",
                                                  L"对不起，没有发现linetype.dbf文件！"}));
    // Saving does not create a missing table.
    EXPECT_FALSE(std::filesystem::exists(root + "/C/Support/linetype.dbf"));
}

TEST_F(LineTypeLibDlgTest, TheTextLineTypeButtonRunsTheManagerAndRefillsTheDrawingList)
{
    writeLib({});
    std::vector<CString> dwg;
    // Queued ahead of the library dialog's own script although that dialog opens first: each
    // script is tied to a dialog id, and the manager opens from inside the other handler.
    DialogScript::push(IDD_LINETYPE_MAN,
                       [](DialogDriver& d)
                       {
                           // OK in the manager creates its line type but leaves the manager open,
                           // so a cancel has to follow to get back to the library dialog.
                           d.click(IDOK);
                           d.cancel();
                       });
    runLib(
        [&](DialogDriver& d)
        {
            d.click(IDC_LTLIB_TEXT_LINETYPES);
            // The click returns after the manager has closed, so the list read here is the
            // refilled one.
            dwg = d.items(IDC_LTLIB_DWG_LIST);
            d.cancel();
        });
    ASSERT_EQ(dwg.size(), 2u);
    EXPECT_EQ(Row(dwg[1]), L"LU_J\t----J----J----");
}

TEST_F(LineTypeLibDlgTest, TheAutoLispFunctionRunsTheDialog)
{
    writeLib({});
    bool shown = false;
    // Queued by hand because runLib() would start the dialog through the command and not through
    // the AutoLISP function.
    DialogScript::push(IDD_LINETYPE_LIB,
                       [&](DialogDriver& d)
                       {
                           shown = true;
                           d.cancel();
                       });
    EXPECT_EQ(LispLineTypeMan(), 1);
    EXPECT_TRUE(shown);
}

namespace
{
// The export opens no dialog, so these tests call the command directly and compare the text file
// it leaves beside the table.
class ExportLineTypeLibTest : public LineTypeLibDlgTest
{
protected:
    std::vector<std::string> readLines(const std::string& hostPath)
    {
        // A file that is missing gives no lines at all, which a caller sees as a wrong line count.
        std::ifstream in(hostPath);
        std::vector<std::string> lines;
        // Text mode: each line feed was written as a carriage return and a line feed.
        for (std::string line; std::getline(in, line);)
        {
            // getline() takes off the line feed and leaves the carriage return, so its presence
            // proves the line ending. It is then removed to let the tests compare plain text.
            EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
};
} // namespace

TEST_F(ExportLineTypeLibTest, WritesTheHeaderAndEveryLiveRecordOfTheTableTheDialogEdits)
{
    writeLib({{L"LU_TV", L"----TV----TV----", L"3", L"0", L"2.600", kTvContent},
              {L"LU_OLD", L"gone", L"1", L"0", L"1.000"},
              {L"LU_中", L"中文", L"1", L"1", L"1.000", L"[1.000,,,1.00,0.000,0.000,0.000,]"}},
             {1});
    // Another copy in the sys folder is not the one exported.
    std::filesystem::create_directories(root + "/C/Sys");
    ASSERT_TRUE(WriteDbfTable(L"C:\\Sys\\linetype.dbf", DbfTableRows(kFields, {{L"SYSONLY"}})));
    // With a second table in place, an export that followed this path would give "SYSONLY" and
    // write its file to the Sys folder.
    g_csSysPath = L"C:\\Sys\\";

    CmdExportLineTypeLib();
    std::vector<std::string> lines = readLines(root + "/C/Support/linetype.lt");
    // One header and two live records; the deleted LU_OLD is skipped.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "LU_LINETYPE|&|HZTXT|&|SIMPLEX|&|0|&|3.5|&|0.8");
    // Fields are joined by "|&|" in table order, so the scale flag comes before the length.
    // Numbers lose trailing zeros here too: 2.600 becomes 2.6 and 1.000 becomes 1.
    EXPECT_EQ(GbkToWide(lines[1]), std::wstring(L"LU_TV|&|----TV----TV----|&|3|&|0|&|2.6|&|") + kTvContent);
    EXPECT_EQ(GbkToWide(lines[2]), L"LU_中|&|中文|&|1|&|1|&|1|&|[1.000,,,1.00,0.000,0.000,0.000,]");
    EXPECT_FALSE(std::filesystem::exists(root + "/C/Sys/linetype.lt"));
}

TEST_F(ExportLineTypeLibTest, AnEmptyTableGivesTheHeaderAloneAndAMissingOneNothing)
{
    // No table has been written yet. The export then leaves no file and shows no message box,
    // whereas the dialog reports a missing table.
    CmdExportLineTypeLib();
    EXPECT_FALSE(std::filesystem::exists(root + "/C/Support/linetype.lt"));
    EXPECT_TRUE(boxes().empty());

    writeLib({});
    CmdExportLineTypeLib();
    EXPECT_EQ(readLines(root + "/C/Support/linetype.lt"),
              std::vector<std::string>{"LU_LINETYPE|&|HZTXT|&|SIMPLEX|&|0|&|3.5|&|0.8"});
}

TEST_F(ExportLineTypeLibTest, AFileThatCannotBeWrittenIsSaidAtTheCommandLine)
{
    writeLib({{L"LU_TV", L"----TV----TV----", L"3", L"0", L"2.600", kTvContent}});
    // A folder under the file's own name makes the file impossible to open for writing.
    std::filesystem::create_directories(root + "/C/Support/linetype.lt");
    CmdExportLineTypeLib();
    EXPECT_TRUE(transcriptHas(L"\n无法写入文件C:\\Support\\linetype.lt！")) << WideToUtf8(transcript());
}

TEST_F(ExportLineTypeLibTest, AnExportThatFailsSaysSoAndLeavesTheFileAndItsBackup)
{
    writeLib({{L"LU_TV", L"----TV----TV----", L"3", L"0", L"2.600", kTvContent}});
    CmdExportLineTypeLib();
    const std::string lt = root + "/C/Support/linetype.lt";
    const auto first = zfaults::Bytes(lt);
    // Different content makes the second export distinguishable from the first, so the check below
    // proves that the backup holds the earlier file.
    writeLib({{L"LU_A"}});
    CmdExportLineTypeLib();
    EXPECT_EQ(zfaults::Bytes(lt + ".bak"), first);
    // The table changes once more, so that what the failing exports try to write differs from both
    // the current file and its backup, and a partial overwrite would be noticed.
    writeLib({{L"LU_B"}});
    for (zfaults::Fault f : zfaults::kAllFaults)
        zfaults::ExpectSurvives(f, lt, lt + ".bak",
                                [&]
                                {
                                    // The transcript keeps growing over the faults, so the
                                    // callback compares counts. It returns true when this run
                                    // added no failure message, that is, when the export claims to
                                    // have succeeded.
                                    const size_t said = count(L"无法写入文件");
                                    CmdExportLineTypeLib();
                                    return count(L"无法写入文件") == said;
                                });
}

namespace
{
// "xxk" as a person runs it: typed, with the dialog answered by a script
// line.
class LineTypeLibScriptTest : public LineTypeLibDlgTest
{
protected:
    void SetUp() override
    {
        LineTypeLibDlgTest::SetUp();
        zbridge::install();
        // The command has to be registered under its typed name before a script can call it.
        ASSERT_EQ(
            acedRegCmds->addCommand(L"ZLTLIB_TEST", L"xxk", L"xxk", ACRX_CMD_USEPICKSET, &CmdLineTypeLib),
            Acad::eOk);
    }
    void TearDown() override
    {
        // The group is removed while the session still exists, that is, before the base class
        // takes it down.
        acedRegCmds->removeGroup(L"ZLTLIB_TEST");
        LineTypeLibDlgTest::TearDown();
    }
};
} // namespace

TEST_F(LineTypeLibScriptTest, AScriptLoadsALibraryLineTypeAndSavesTheList)
{
    writeLib({{L"LU_TV", L"----TV----TV----", L"3", L"0", L"2.600", kTvContent}});
    addDashed(L"MYDASH", L"my dash");
    std::wstring error;
    // The script names the dialog and its controls by number: 1437 is the library list, 2041 the
    // drawing's list, 6196 loads the chosen library row and 6194 adds the chosen drawing row. One
    // run thus copies a line type each way before OK saves.
    ASSERT_TRUE(
        session().runScript(L"xxk\n"
                            L"dialog 9087: select 1437 \"LU_TV\"; click 6196; select 2041 \"MYDASH\"; "
                            L"click 6194; ok\n",
                            L"xxk.zs", &error))
        << WideToUtf8(error);
    EXPECT_FALSE(lineTypeId(L"LU_TV").isNull());
    std::vector<DbfFixtureRow> rows = liveRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], L"LU_TV");
    // The loaded record is written back by OK, and its content must come out character for
    // character as it went in.
    EXPECT_EQ(rows[0][5], kTvContent);
    EXPECT_EQ(rows[1][0], L"MYDASH");
}
