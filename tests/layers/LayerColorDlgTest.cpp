// "tcys": the colour table of the standard layers, driven as a person
// would; the file and the drawing's layers are checked afterwards.

#include "layers/LayerColorDlg.h"
#include "platform/bridge/bridge.h"
#include "platform/host/colordlg.h"
#include "platform/host/commands.h"
#include "platform/host/symtab.h"
#include "platform/host/view.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/codepage.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "toolkit/DbHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace
{
// A test writes layerdef.dat, queues any answer for the colour dialog, and calls Tcys with a
// handler that acts while the dialog is open. File bytes and layer colours are compared after the
// command has returned.
class LayerColorDlgTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        KSessionTest::SetUp();
        zbridge::install();
        // The remembered row is a global that outlives the dialog, so it is reset before and after
        // each test; otherwise the selection at opening would depend on the test that ran before.
        g_nLayerColorLastRow = 0;
        ASSERT_EQ(acedRegCmds->addCommand(L"ZT_TCYS", L"tcys", L"tcys", ACRX_CMD_USEPICKSET, &CmdLayerColor),
                  Acad::eOk);
    }
    void TearDown() override
    {
        acedRegCmds->removeGroup(L"ZT_TCYS");
        zmfc::DialogScript::clear();
        g_nLayerColorLastRow = 0;
        KSessionTest::TearDown();
    }

    std::string FilePath() const { return root + "/C/Support/layerdef.dat"; }
    void WriteLines(const std::vector<std::wstring>& lines, const std::string& eol = "\n")
    {
        std::string bytes;
        for (const auto& l : lines)
            bytes += WideToGbk(l) + eol;
        std::ofstream(FilePath(), std::ios::binary) << bytes;
    }
    // Returns the raw bytes, so a comparison also notices a changed line end or encoding.
    std::string ReadBytes() const
    {
        std::ifstream in(FilePath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Returns -1 when the drawing has no such layer. The lookup does not create it, so asking
    // leaves the drawing as it was.
    int LayerColor(const wchar_t* name)
    {
        AcDbObjectId id = ZorExport::GetLayerIdFromString(name);
        if (id.isNull())
            return -1;
        AcDbLayerTableRecord* rec = nullptr;
        EXPECT_EQ(acdbOpenObject(rec, id, AcDb::kForRead), Acad::eOk);
        int c = rec->colorIndex();
        rec->close();
        return c;
    }

    // The table as the person sees it: one string a row, cells joined by '|'.
    static std::vector<std::wstring> Rows(zmfc::DialogDriver& d)
    {
        std::vector<std::wstring> rows;
        // If the control is absent or not a list, the cast gives null and the caller gets no rows.
        auto* list = dynamic_cast<CListCtrl*>(d.dialog()->GetDlgItem(IDC_LAYERCOLOR_LIST));
        if (!list)
            return rows;
        for (int i = 0; i < list->GetItemCount(); ++i)
        {
            std::wstring row;
            for (int c = 0; c < list->GetColumnCount(); ++c)
                row += (c ? L"|" : L"") + std::wstring(list->GetItemText(i, c).GetString());
            rows.push_back(row);
        }
        return rows;
    }
    // -1 means that no list was found, which keeps it apart from 0, a list without columns, as
    // expected for a file that cannot be read.
    static int Columns(zmfc::DialogDriver& d)
    {
        auto* list = dynamic_cast<CListCtrl*>(d.dialog()->GetDlgItem(IDC_LAYERCOLOR_LIST));
        return list ? list->GetColumnCount() : -1;
    }
    // Reads the middle pixel of the swatch as painted on screen, so the drawing itself is checked
    // and not a stored value.
    static COLORREF SwatchColour(zmfc::DialogDriver& d)
    {
        CWnd* swatch = d.dialog()->GetDlgItem(IDC_LAYERCOLOR_SWATCH);
        CRect rc;
        swatch->GetClientRect(&rc);
        CClientDC dc(swatch);
        return dc.GetPixel(rc.Width() / 2, rc.Height() / 2);
    }

    void Tcys(zmfc::DialogHandler handler)
    {
        zmfc::DialogScript::push(IDD_LAYERCOLOR, std::move(handler));
        run(L"tcys");
        // The assertions inside a handler count only if it ran. An empty queue shows that the
        // dialog did open and consumed the handler.
        EXPECT_EQ(zmfc::DialogScript::pending(), 0u);
    }
};

// Seven lines give five rows, because the empty line and the line with one word are passed over.
// Rows and lines therefore differ in number: row 1 is the fourth line, WALL, and row 4 is the
// last, WS.
const std::vector<std::wstring> kFile = {L"# 标准图层",    L"",
                                         L"单词",          L"墙线 WALL 3 CONTINUOUS 建筑 其他",
                                         L"柱子 COLUMN 0", L"文字 DOR_TEXT 30 DASHED",
                                         L"给水 WS 5"};

// Covers the kinds of colour text: 3 and 5 show as names, 30 as a number, and 0 or no colour as an
// empty cell. With the remembered row at 0, the first row is selected and the swatch shows colour
// 0.
TEST_F(LayerColorDlgTest, TheTableListsTheLayersWithTheirColourTexts)
{
    WriteLines(kFile, "\r\n");
    std::vector<std::wstring> rows;
    int columns = 0;
    Tcys(
        [&](zmfc::DialogDriver& d)
        {
            EXPECT_EQ(d.caption(), L"璇枢图层颜色设定");
            rows = Rows(d);
            columns = Columns(d);
            EXPECT_EQ(d.selection(IDC_LAYERCOLOR_LIST), 0);
            EXPECT_EQ(SwatchColour(d), acedGetRGB(0));
            d.select(IDC_LAYERCOLOR_LIST, 1);
            EXPECT_EQ(SwatchColour(d), acedGetRGB(3));
            d.cancel();
        });
    EXPECT_EQ(columns, 3);
    // "# 标准图层" has two words and so is a layer line to every reader.
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"#|标准图层|", L"墙线|WALL|绿", L"柱子|COLUMN|",
                                               L"文字|DOR_TEXT|30", L"给水|WS|蓝"}));
}

TEST_F(LayerColorDlgTest, OkWritesTheEditedColourAndRecoloursTheDrawingsLayers)
{
    WriteLines(kFile, "\r\n");
    AddLayer(L"WALL", 3);
    AddLayer(L"WS", 5);
    AddLayer(L"COLUMN", 4); // listed with colour 0: no layer colour
    // The answer must be waiting before the double click, which opens the colour dialog from
    // within the handler.
    zhost::answerColorDialog(L"1");
    Tcys(
        [&](zmfc::DialogDriver& d)
        {
            d.dblclick(IDC_LAYERCOLOR_LIST, 1);
            EXPECT_EQ(Rows(d)[1], L"墙线|WALL|红");
            EXPECT_EQ(d.selection(IDC_LAYERCOLOR_LIST), 1);
            EXPECT_EQ(SwatchColour(d), acedGetRGB(1));
            d.ok();
        });
    // Only the number in the WALL line changes, from 3 to 1. The fields after it, the lines not
    // shown in the table and the CR LF ends must come through untouched.
    std::string expected =
        WideToGbk(L"# 标准图层\r\n\r\n单词\r\n墙线 WALL 1 CONTINUOUS 建筑 其他\r\n柱子 COLUMN 0\r\n"
                  L"文字 DOR_TEXT 30 DASHED\r\n给水 WS 5\r\n");
    EXPECT_EQ(ReadBytes(), expected);
    EXPECT_EQ(LayerColor(L"WALL"), 1);
    EXPECT_EQ(LayerColor(L"WS"), 5);
    // DOR_TEXT is in the file but not in the drawing. Recolouring must skip it and not create the
    // layer.
    EXPECT_TRUE(ZorExport::GetLayerIdFromString(L"DOR_TEXT").isNull());
    EXPECT_EQ(LayerColor(L"COLUMN"), 4);
}

// The second dialog reads the file anew, so it shows both that the edit was saved and that the
// selection is restored. Row 4 is checked too, to show that the edit went to no other row.
TEST_F(LayerColorDlgTest, TheEditedRowStaysTheRememberedOneAndIsSelectedNextTime)
{
    WriteLines(kFile);
    zhost::answerColorDialog(L"6");
    Tcys(
        [&](zmfc::DialogDriver& d)
        {
            d.dblclick(IDC_LAYERCOLOR_LIST, 2);
            // Refilling the rows must not move the selection to another row.
            EXPECT_EQ(d.selection(IDC_LAYERCOLOR_LIST), 2);
            d.ok();
        });
    EXPECT_EQ(g_nLayerColorLastRow, 2);
    int selected = -1;
    Tcys(
        [&](zmfc::DialogDriver& d)
        {
            selected = d.selection(IDC_LAYERCOLOR_LIST);
            EXPECT_EQ(Rows(d)[2], L"柱子|COLUMN|紫");
            EXPECT_EQ(Rows(d)[4], L"给水|WS|蓝");
            d.cancel();
        });
    EXPECT_EQ(selected, 2);
}

TEST_F(LayerColorDlgTest, CancelAndACancelledColourDialogLeaveFileAndDrawingAlone)
{
    WriteLines(kFile);
    AddLayer(L"WALL", 3);
    std::string before = ReadBytes();
    // The time is set back an hour so that rewriting the file, even with the same bytes, would
    // show as a newer time.
    std::filesystem::last_write_time(FilePath(),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // Read back instead of reusing the value just set, since the file system may store times more
    // coarsely.
    auto stamp = std::filesystem::last_write_time(FilePath());
    zhost::answerColorDialog(L"2");
    Tcys(
        [&](zmfc::DialogDriver& d)
        {
            d.dblclick(IDC_LAYERCOLOR_LIST, 1);
            d.cancel();
        });
    // In this second round the dialog is closed with OK, but the colour choice was cancelled. With
    // nothing edited, OK must not write the file.
    zhost::answerColorDialog(L"cancel");
    Tcys(
        [&](zmfc::DialogDriver& d)
        {
            d.dblclick(IDC_LAYERCOLOR_LIST, 1);
            EXPECT_EQ(Rows(d)[1], L"墙线|WALL|绿");
            d.ok();
        });
    EXPECT_EQ(ReadBytes(), before);
    EXPECT_EQ(std::filesystem::last_write_time(FilePath()), stamp);
    EXPECT_EQ(LayerColor(L"WALL"), 3);
}

// A file that is not there still gives the three columns, only without rows. OK then neither
// closes the dialog nor creates the file, so the handler has to end it with Cancel.
TEST_F(LayerColorDlgTest, WithoutTheFileTheTableIsEmptyAndOkKeepsTheDialogOpen)
{
    bool openAfterOk = false;
    int columns = -1;
    Tcys(
        [&](zmfc::DialogDriver& d)
        {
            columns = Columns(d);
            EXPECT_EQ(d.selection(IDC_LAYERCOLOR_LIST), -1);
            EXPECT_EQ(SwatchColour(d), acedGetRGB(0));
            // An answer is kept ready so that a double click that did act would have a colour to
            // apply.
            zhost::answerColorDialog(L"4");
            d.dblclick(IDC_LAYERCOLOR_LIST, 0); // no row: nothing to change
            d.ok();
            openAfterOk = d.isOpen();
            d.cancel();
        });
    EXPECT_EQ(columns, 3);
    EXPECT_TRUE(openAfterOk);
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

// Differs from the absent file in two ways: the list has no columns at all, and OK does close the
// dialog. The final check shows that the link was not replaced by a regular file.
TEST_F(LayerColorDlgTest, AFileThatDoesNotReadShowsNoColumnsAndOkLeavesIt)
{
    // Found on the search path, but every read fails.
    std::filesystem::create_symlink("/proc/self/mem", FilePath());
    int columns = -1;
    bool ended = false;
    Tcys(
        [&](zmfc::DialogDriver& d)
        {
            columns = Columns(d);
            d.ok();
            ended = d.ended();
        });
    EXPECT_EQ(columns, 0);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(std::filesystem::is_symlink(FilePath()));
}

// When the file cannot be written, OK must keep the dialog open and also leave the drawing alone:
// WALL keeps colour 3, so file and layers do not drift apart.
TEST_F(LayerColorDlgTest, AReadOnlyFileKeepsTheDialogOpenAtOk)
{
    WriteLines(kFile);
    AddLayer(L"WALL", 3);
    std::string before = ReadBytes();
    chmod(FilePath().c_str(), 0444);
    zhost::answerColorDialog(L"2");
    bool openAfterOk = false;
    Tcys(
        [&](zmfc::DialogDriver& d)
        {
            d.dblclick(IDC_LAYERCOLOR_LIST, 1);
            d.ok();
            openAfterOk = d.isOpen();
            d.cancel();
        });
    // Gives the owner write access again now that the dialog is closed.
    chmod(FilePath().c_str(), 0644);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(ReadBytes(), before);
    EXPECT_EQ(LayerColor(L"WALL"), 3);
}

// Row 5 is remembered but the table has a single row. Nothing is selected, and OK still closes the
// dialog without changing the file.
TEST_F(LayerColorDlgTest, ARememberedRowBeyondTheTableSelectsNothing)
{
    WriteLines({L"墙线 WALL 3"});
    g_nLayerColorLastRow = 5;
    Tcys(
        [&](zmfc::DialogDriver& d)
        {
            EXPECT_EQ(d.selection(IDC_LAYERCOLOR_LIST), -1);
            d.ok();
        });
    EXPECT_EQ(ReadBytes(), WideToGbk(L"墙线 WALL 3\n"));
}

TEST_F(LayerColorDlgTest, TheScriptedFormDrivesTheSameDialog)
{
    WriteLines(kFile);
    AddLayer(L"WS", 5);
    std::wstring error;
    // In the script 9012 is the dialog and 6190 its list, and row 4 is WS. The line with the
    // colour follows the dialog line, although the double click already asks for it. If the script
    // fails, its error text is printed with the assertion.
    ASSERT_TRUE(session().runScript(L"tcys\ndialog 9012: dblclick 6190 4; ok\ncolor 7\n", L"t.zs", &error))
        << WideToUtf8(error);
    EXPECT_EQ(LayerColor(L"WS"), 7);
    EXPECT_EQ(GetLayerColorIdx(L"WS"), 7);
}

// Colours 1 to 7 have names and 0 gives an empty text. Any other value tried here, including 256
// and -1, is written as a plain number.
TEST(LayerColorText, StandardColoursHaveNames)
{
    struct Case
    {
        int color;
        const wchar_t* text;
    } cases[] = {{0, L""},   {1, L"红"}, {2, L"黄"}, {3, L"绿"},  {4, L"青"},    {5, L"蓝"},
                 {6, L"紫"}, {7, L"白"}, {8, L"8"},  {30, L"30"}, {256, L"256"}, {-1, L"-1"}};
    for (const auto& c : cases)
        EXPECT_EQ(CLayerDlg::ColorText(c.color), c.text) << c.color;
}
} // namespace
