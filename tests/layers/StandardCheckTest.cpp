// "bzjc": the standard check stays open beside the drawing; its buttons are
// pressed while a command waits at its prompts, and the layers, the chart,
// the font lists and what went to the command line are checked.
#include "layers/StandardCheckDlg.h"
#include "platform/bridge/bridge.h"
#include "platform/host/entities.h"
#include "platform/host/view.h"
#include "platform/kernel/kentities.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/driver.h"
#include "platform/win/codepage.h"
#include "platform/win/sysinfo.h"
#include "tests/layers/LayerCommandFixture.h"
#include "toolkit/DbHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
// Stands for the draughtsman's next command: it waits at its prompt, and
// the open dialog takes one scripted step each time it asks.
void WaitAtPrompts()
{
    wchar_t buf[256];
    // Each answered prompt gives the open dialog one more turn. The cap of 20 keeps the command
    // finite however much input is queued, and a cancel at the prompt ends it sooner because the
    // result is then no longer RTNORM.
    for (int i = 0; i < 20; ++i)
        if (acedGetString(0, L"\n等待: ", buf) != RTNORM)
            return;
}

// Copies the dialog's CString lists into wide strings, so that a whole list, its order included,
// compares with a Names literal in one expectation.
std::vector<std::wstring> Strings(const std::vector<CString>& list)
{
    std::vector<std::wstring> out;
    for (const CString& s : list)
        out.emplace_back(s.GetString());
    return out;
}

using Names = std::vector<std::wstring>;

// The tests share one course: write the standard file, draw, take the dialog from Open(), press
// its buttons through Between(), then read the dialog's members and the recorded calls. The dialog
// outlives the command that opened it, so its state can be read directly between two commands.
class StandardCheckTest : public LayerCommandTest
{
protected:
    void SetUp() override
    {
        LayerCommandTest::SetUp();
        zbridge::install();
        acedRegCmds->addCommand(L"ZT_BZJC", L"bzjc", L"bzjc", ACRX_CMD_REDRAW, &CmdStandardCheck);
        acedRegCmds->addCommand(L"ZT_BZJC", L"zwait", L"zwait", ACRX_CMD_MODAL, &WaitAtPrompts);
    }
    void TearDown() override
    {
        // Dialogs that a test left open are destroyed while the drawing session still stands,
        // before the base fixture is torn down. A handle without a permanent CWnd is passed over.
        for (HWND h : zmfc::openModelessDialogs())
            if (CWnd* w = CWnd::FromHandlePermanent(h))
                w->DestroyWindow();
        // A step that a failed test never used up would otherwise wait for the first dialog of the
        // next test.
        zmfc::DialogScript::clear();
        acedRegCmds->removeGroup(L"ZT_BZJC");
        LayerCommandTest::TearDown();
    }

    std::string StandardPath() const { return root + "/C/Support/layerdef.dat"; }
    // The lines go out as GBK, and the binary mode below keeps `eol` byte for byte, so a test can
    // ask for "\r\n" on a platform that would not write it by itself.
    void WriteStandard(const std::vector<std::wstring>& lines, const std::string& eol = "\n")
    {
        std::string bytes;
        for (const auto& l : lines)
            bytes += WideToGbk(l) + eol;
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the command under test reads the file.
        std::ofstream(StandardPath(), std::ios::binary) << bytes;
    }

    // "bzjc", and the dialog it left open.
    CStandardCheckDlg* Open()
    {
        // The command has already returned when the dialog is looked up, which is possible because
        // the dialog is modeless. The last handle of the list is taken as the newest, so a second
        // run yields the second dialog. The result is null when nothing opened or the window is of
        // another class, hence the ASSERT_NE after the calls.
        EXPECT_EQ(run(L"bzjc"), RTNORM);
        auto open = zmfc::openModelessDialogs();
        if (open.empty())
            return nullptr;
        return dynamic_cast<CStandardCheckDlg*>(CWnd::FromHandlePermanent(open.back()));
    }
    // Compares addresses and never dereferences `dlg`, so it can be asked about a dialog that has
    // already been closed.
    static bool IsOpen(const CStandardCheckDlg* dlg)
    {
        for (HWND h : zmfc::openModelessDialogs())
            if (CWnd::FromHandlePermanent(h) == dlg)
                return true;
        return false;
    }

    // Runs the steps on the open dialog, one at each prompt of a waiting
    // command.
    void Between(std::initializer_list<zmfc::DialogHandler> steps)
    {
        for (const auto& step : steps)
        {
            // Every step is paired with one answer: two clicks queue two steps and two "继续", so
            // the command comes back to its prompt often enough for both to be taken.
            zmfc::DialogScript::push(IDD_STANDARDCHECK, step);
            input().text(L"继续");
        }
        run(L"zwait");
        // A step that closes the dialog also cancels the waiting command, which can leave answers
        // unread. They must not feed the next command the test runs.
        input().clear();
        EXPECT_EQ(zmfc::DialogScript::pending(), 0u) << "a step found no open dialog";
    }
    static zmfc::DialogHandler Click(int id)
    {
        // `id` is captured by value because the handler runs at a later prompt, long after Click
        // has returned.
        return [id](zmfc::DialogDriver& d) { EXPECT_TRUE(d.click(id)); };
    }

    // Counts the posts that equal `text` exactly, over the whole test so far. A test that repeats
    // its course therefore takes the count beforehand and checks the difference.
    size_t Posted(const std::wstring& text) const
    {
        auto p = records(L"postcommand");
        return static_cast<size_t>(std::count(p.begin(), p.end(), text));
    }

    AcDbObjectId addText(AcDbEntity* text) { return append(text, L"0", db()->modelSpaceId()); }
    AcDbObjectId ShapeStyle(const wchar_t* name, const wchar_t* font, const wchar_t* bigFont)
    {
        EXPECT_EQ(CreateTextStyle(name, font, bigFont), 1);
        return ZorExport::GetTextStyleId(name);
    }
    // The style starts out with a font file like any other; setFont then gives it a typeface, and
    // that is what makes it a TrueType style for the check.
    AcDbObjectId TrueTypeStyle(const wchar_t* name)
    {
        AcDbObjectId id = ShapeStyle(name, L"simsun.ttf", L"");
        AcDbTextStyleTableRecord* rec = nullptr;
        EXPECT_EQ(acdbOpenObject(rec, id, AcDb::kForWrite), Acad::eOk);
        rec->setFont(L"宋体", false, false, 134, 2);
        // The record has to be closed before the id is handed out: while it is open for write, the
        // code under test could not open it for read.
        rec->close();
        return id;
    }
};
} // namespace

TEST_F(StandardCheckTest, TheCheckSortsTheLayersInUseAndChartsTheNonStandardShare)
{
    WriteStandard({L"墙线 WALL 3"});
    addLine(L"0");
    addLine(L"WALL-NEW", 1);
    addLine(L"XYZ", 2);
    addLine(L"WALL-NEW", 3);
    makeLayer(L"SPARE1");
    makeLayer(L"SPARE2"); // five layer records, three of them in use

    CStandardCheckDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->m_wndChart.GetShowMode(), CLUSizeDescrWnd::kDisc);
    EXPECT_DOUBLE_EQ(dlg->m_wndChart.GetPercent(), 0.0);

    Between({Click(IDC_STDCHECK_CHECKLAYERS)});
    ASSERT_TRUE(IsOpen(dlg));
    // WALL-NEW is standard because it contains WALL. It carries two lines and is still listed
    // once.
    EXPECT_EQ(Strings(dlg->m_aStdLayersInUse), (Names{L"0", L"WALL-NEW"}));
    EXPECT_EQ(Strings(dlg->m_aNonStdLayersInUse), (Names{L"XYZ"}));
    // Entities are counted singly, unlike layers: four lines on three layers give four ids.
    EXPECT_EQ(dlg->m_aEntityIds.size(), 4u);
    // One non-standard layer, XYZ, out of the five layer records gives 1 / 5 = 20 percent. The
    // unused spare layers count in the divisor; with the three layers in use it would be about 33.
    EXPECT_DOUBLE_EQ(dlg->m_wndChart.GetPercent(), 20.0);
    EXPECT_TRUE(isOn(L"WALL-NEW")) << "checking switches nothing";

    auto progress = records(L"progress");
    ASSERT_FALSE(progress.empty());
    // The meter runs from 0 to 4, the number of entities gone through, not the number of layers.
    EXPECT_EQ(progress.front(), L"start 标准检查进行中,请等待... 0 4");
    EXPECT_EQ(progress.back(), L"end");
    EXPECT_FALSE(zhost::progressMeter().active);
}

TEST_F(StandardCheckTest, StandardNamesMatchAnywhereInALayerNameButZeroOnlyWhole)
{
    WriteStandard({L"墙线 WALL 3"});
    CStandardCheckDlg dlg;
    ASSERT_EQ(dlg.LoadLayerStandard(), 1);
    // The standard name has to lie inside the layer name, not the other way round: WAL fails
    // against WALL while MYWALL passes, and case makes no difference. A0 and 00 contain a 0 but
    // fail, or else nearly any numbered layer would pass. Defpoints and ASHADE match although the
    // file names WALL alone.
    const struct
    {
        const wchar_t* layer;
        int standard;
    } cases[] = {
        {L"0", 1},         {L"A0", 0},      {L"00", 0},       {L"WALL", 1},      {L"wall", 1},
        {L"WALL-2", 1},    {L"MYWALL", 1},  {L"WAL", 0},      {L"Defpoints", 1}, {L"x_defpoints", 1},
        {L"MY-ASHADE", 1}, {L"ashade2", 1}, {L"墙WALL层", 1}, {L"XYZ", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dlg.IsStandardLayer(c.layer), c.standard) << std::string(WideToGbk(c.layer));
}

TEST_F(StandardCheckTest, TheStandardTakesTheFixedLayersThenLinesOfThreeFieldsOrMore)
{
    // The first three lines have two, no and one field and are dropped. The others show that a tab
    // parts fields as a space does, that a run of spaces counts as one, and that fields after the
    // third are ignored. The "\r\n" must not end up in a field.
    WriteStandard({L"两段 ONLYTWO", L"", L"单词", L"墙线 WALL 3 CONTINUOUS 建筑 其他", L"柱子\tCOLUMN\t5",
                   L"文字  DOR_TEXT   abc"},
                  "\r\n");
    CStandardCheckDlg dlg;
    ASSERT_EQ(dlg.LoadLayerStandard(), 1);
    EXPECT_EQ(Strings(dlg.m_aStdNames),
              (Names{L"0", L"Defpoints", L"ASHADE", L"WALL", L"COLUMN", L"DOR_TEXT"}));
    EXPECT_EQ(Strings(dlg.m_aStdDescs),
              (Names{L"0层", L"Defpoints层", L"ASHADE层", L"墙线", L"柱子", L"文字"}));
    // The three leading sevens belong to the fixed layers. The colour "abc" is no number and
    // becomes 0, but its line still defines a layer.
    EXPECT_EQ(dlg.m_aStdColors, (std::vector<int>{7, 7, 7, 3, 5, 0}));
    EXPECT_EQ(dlg.IsStandardLayer(L"ONLYTWO"), 0) << "a line of two fields is no standard layer";
}

TEST_F(StandardCheckTest, ALongLineIsOneLayerAndItsTailIsNoLayerOfItsOwn)
{
    // Past byte 254 the line goes on with what would read as a layer line of
    // its own when the line were cut there.
    std::wstring longLine = L"长线 LONGWALL 2 " + std::wstring(120, L'注') + L" 尾巴 TAIL 4";
    // Counted in GBK, where each Chinese character takes two bytes: 16 bytes up to the filler, 240
    // of filler and 12 of tail make 268. The assertion guards the test itself, since a shorter
    // line would not reach the length in question.
    ASSERT_GT(WideToGbk(longLine).size(), 254u);
    WriteStandard({longLine, L"柱子 COLUMN 5"});
    CStandardCheckDlg dlg;
    ASSERT_EQ(dlg.LoadLayerStandard(), 1);
    // Three fixed layers and two lines make five entries. A line read in two pieces would add a
    // further entry between LONGWALL and COLUMN.
    EXPECT_EQ(Strings(dlg.m_aStdNames), (Names{L"0", L"Defpoints", L"ASHADE", L"LONGWALL", L"COLUMN"}));
    EXPECT_EQ(dlg.m_aStdColors, (std::vector<int>{7, 7, 7, 2, 5}));
    EXPECT_EQ(dlg.IsStandardLayer(L"TAIL"), 0);
}

TEST_F(StandardCheckTest, WithoutTheStandardFileEveryLayerInUseIsNonStandard)
{
    addLine(L"0");
    addLine(L"WALL", 1);
    CStandardCheckDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(records(L"messagebox").empty()) << "a missing file is not reported";
    // Without the file the fixed layers are not put in either, which is why even layer 0 comes out
    // as non-standard below.
    EXPECT_TRUE(dlg->m_aStdNames.empty());
    Between({Click(IDC_STDCHECK_CHECKLAYERS)});
    EXPECT_TRUE(dlg->m_aStdLayersInUse.empty());
    EXPECT_EQ(Strings(dlg->m_aNonStdLayersInUse), (Names{L"0", L"WALL"}));
    // Both layer records, 0 and WALL, are in use and non-standard: 2 / 2 = 100 percent.
    EXPECT_DOUBLE_EQ(dlg->m_wndChart.GetPercent(), 100.0);
}

TEST_F(StandardCheckTest, AStandardFileThatDoesNotOpenIsReportedAndLeavesTheStandardEmpty)
{
    const char* writeOnly = "/proc/sys/vm/drop_caches";
    // The test needs a file that exists but cannot be opened for reading. Where this one can be
    // read, the error path would not be reached, so the test is skipped instead of failing.
    if (FILE* probe = std::fopen(writeOnly, "r"))
    {
        std::fclose(probe);
        GTEST_SKIP() << "no file here refuses to be read";
    }
    // The link makes the standard file exist under its usual name while opening it fails. That
    // sets this case apart from the missing file, which is passed over in silence.
    std::filesystem::create_symlink(writeOnly, StandardPath());
    CStandardCheckDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(records(L"messagebox"), (Names{L"layerdef.dat文件无法打开,请检查."}));
    EXPECT_TRUE(dlg->m_aStdNames.empty());
}

TEST_F(StandardCheckTest, WithoutEntitiesTheButtonsChangeNothing)
{
    WriteStandard({L"墙线 WALL 3"});
    // WALL matches the standard but carries no entity. Layers are switched off by way of the
    // entities found, so it has to stay on after the second button.
    makeLayer(L"WALL");
    CStandardCheckDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    Between({Click(IDC_STDCHECK_CHECKLAYERS), Click(IDC_STDCHECK_NONSTANDARD)});
    EXPECT_TRUE(dlg->m_aStdLayersInUse.empty());
    EXPECT_DOUBLE_EQ(dlg->m_wndChart.GetPercent(), 0.0);
    EXPECT_TRUE(isOn(L"WALL"));
    EXPECT_TRUE(isOn(L"0"));
}

// Every way of closing the window; each switches on again exactly the layers
// the check switched off. A standard layer the draughtsman had switched off
// himself before the check stays off.
TEST_F(StandardCheckTest, ClosingSwitchesOnOnlyTheLayersTheCheckSwitchedOff)
{
    // For Enter and Esc the focus is put on the font list first, so that the key acts through the
    // dialog and not through a button that happens to have the focus.
    const struct
    {
        const char* how;
        zmfc::DialogHandler close;
    } ways[] = {
        {"关闭窗口", Click(IDOK)},
        {"Enter",
         [](zmfc::DialogDriver& d) { EXPECT_TRUE(d.focus(IDC_STDCHECK_FONTS) && d.key(VK_RETURN)); }},
        {"close box", [](zmfc::DialogDriver& d) { EXPECT_TRUE(d.close()); }},
        {"Esc", [](zmfc::DialogDriver& d) { EXPECT_TRUE(d.focus(IDC_STDCHECK_FONTS) && d.key(VK_ESCAPE)); }},
    };
    WriteStandard({L"墙线 WALL 3", L"门窗 DOOR 4"});
    addLine(L"0");
    addLine(L"WALL", 1);
    addLine(L"WALL-OLD", 2);
    addLine(L"XYZ", 3);
    makeLayer(L"DOOR"); // standard, but carries nothing
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.how);
        // WALL-OLD is standard and in use, so the check lists it, yet it must not be remembered as
        // switched off by the check. DOOR is never listed, having no entities. Both are set again
        // in each round because all rounds work on the same drawing.
        setOff(L"WALL-OLD"); // off before the check
        setOff(L"DOOR");
        // Posts pile up over the four rounds, so each round is measured from its own starting
        // counts.
        const size_t redraws = Posted(L"redraw"), escapes = Posted(L"\x1b");

        CStandardCheckDlg* dlg = Open();
        ASSERT_NE(dlg, nullptr);
        // The check button is not pressed beforehand: this button has to run the check itself when
        // there are no results yet.
        Between({Click(IDC_STDCHECK_NONSTANDARD)});
        EXPECT_EQ(Strings(dlg->m_aStdLayersInUse), (Names{L"0", L"WALL", L"WALL-OLD"}))
            << "the check ran first";
        EXPECT_FALSE(isOn(L"0"));
        EXPECT_FALSE(isOn(L"WALL"));
        EXPECT_FALSE(isOn(L"WALL-OLD"));
        EXPECT_TRUE(isOn(L"XYZ")) << "the non-standard entities stay visible";
        EXPECT_EQ(Posted(L"redraw"), redraws + 1);

        Between({way.close});
        EXPECT_FALSE(IsOpen(dlg));
        EXPECT_TRUE(isOn(L"0"));
        EXPECT_TRUE(isOn(L"WALL"));
        EXPECT_FALSE(isOn(L"WALL-OLD")) << "it was off before the check";
        EXPECT_FALSE(isOn(L"DOOR"));
        EXPECT_TRUE(isOn(L"XYZ"));
        // Switching off posted the first redraw and switching on again posts the second. The Esc
        // comes with the closing alone.
        EXPECT_EQ(Posted(L"redraw"), redraws + 2);
        EXPECT_EQ(Posted(L"\x1b"), escapes + 1);
    }
}

TEST_F(StandardCheckTest, ClosingAfterACheckAloneSwitchesNoLayerOn)
{
    WriteStandard({L"墙线 WALL 3"});
    addLine(L"WALL");
    addLine(L"XYZ", 1);
    setOff(L"WALL");
    CStandardCheckDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    Between({Click(IDC_STDCHECK_CHECKLAYERS), Click(IDOK)});
    EXPECT_FALSE(IsOpen(dlg));
    EXPECT_FALSE(isOn(L"WALL")) << "the check never switched it off";
    // No layer changed, so there is nothing to redraw, but the Esc is posted all the same: it
    // belongs to closing, not to restoring.
    EXPECT_EQ(Posted(L"redraw"), 0u);
    EXPECT_EQ(Posted(L"\x1b"), 1u);
}

TEST_F(StandardCheckTest, ALaterPressKeepsTheLayersOffAndClosingRestoresEachOnce)
{
    WriteStandard({L"墙线 WALL 3", L"门窗 DOOR 4"});
    addLine(L"WALL");
    CStandardCheckDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    Between({Click(IDC_STDCHECK_NONSTANDARD)});
    EXPECT_FALSE(isOn(L"WALL"));

    addLine(L"DOOR", 1); // drawn meanwhile; a new check finds its layer
    // The first button is needed here to renew the results, so that DOOR gets into the list before
    // the second button works from it.
    Between({Click(IDC_STDCHECK_CHECKLAYERS), Click(IDC_STDCHECK_NONSTANDARD)});
    EXPECT_FALSE(isOn(L"WALL"));
    EXPECT_FALSE(isOn(L"DOOR"));
    // WALL was already off at the second press. It must neither be entered twice nor be lost: a
    // list started afresh would hold DOOR alone, and closing would leave WALL off.
    EXPECT_EQ(dlg->m_aSwitchedOff.size(), 2u);

    Between({Click(IDOK)});
    EXPECT_TRUE(isOn(L"WALL"));
    EXPECT_TRUE(isOn(L"DOOR"));
}

TEST_F(StandardCheckTest, ClosingInAnotherDrawingSwitchesOnTheFirstDrawingsLayersOnly)
{
    WriteStandard({L"墙线 WALL 3"});
    addLine(L"WALL");
    AcApDocument* first = doc();
    CStandardCheckDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    Between({Click(IDC_STDCHECK_NONSTANDARD)});

    // The new drawing becomes the current one while the dialog still holds layers of the first.
    // Restoring by name in the current drawing would switch on the wrong WALL.
    ASSERT_NE(session().newDrawing(), nullptr);
    addLine(L"WALL");
    setOff(L"WALL"); // the second drawing's own, same name
    Between({Click(IDOK)});
    EXPECT_FALSE(isOn(L"WALL"));
    // The layer state is asked of the current drawing, so the first one has to be made current
    // again before its WALL can be checked.
    ASSERT_EQ(acDocManager->setCurDocument(first), Acad::eOk);
    EXPECT_TRUE(isOn(L"WALL"));
}

TEST_F(StandardCheckTest, ClosingAfterTheDrawingWasClosedTouchesNothing)
{
    WriteStandard({L"墙线 WALL 3"});
    addLine(L"WALL");
    AcApDocument* first = doc();
    CStandardCheckDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    Between({Click(IDC_STDCHECK_NONSTANDARD)});
    ASSERT_NE(session().newDrawing(), nullptr);
    // From here on the remembered layers belong to a drawing that no longer exists. The WALL of
    // the second drawing, switched off below, is the witness that closing does not fall back on
    // the current drawing.
    ASSERT_EQ(acDocManager->closeDocument(first), Acad::eOk);
    addLine(L"WALL");
    setOff(L"WALL");
    Between({Click(IDOK)});
    EXPECT_FALSE(IsOpen(dlg));
    EXPECT_FALSE(isOn(L"WALL"));
}

TEST_F(StandardCheckTest, FontListsShowTheShapeFontsOfTheTextsStyles)
{
    AcDbObjectId shape = ShapeStyle(L"STD1", L"txt.shx", L"hztxt.shx");
    AcDbObjectId plain = ShapeStyle(L"STD2", L"simplex.shx", L"");
    AcDbObjectId truetype = TrueTypeStyle(L"TT");
    ShapeStyle(L"UNUSED", L"romans.shx", L"gbcbig.shx");
    // Two texts share one style, so its fonts must show up once. The three kinds of text,
    // AcDbText, AcDbMText and TDbText, each have to be asked for their style, and the UNUSED style
    // has no text at all.
    addText(new AcDbText(AcGePoint3d(0, 0, 0), L"甲", shape, 3.5));
    addText(new AcDbText(AcGePoint3d(0, 5, 0), L"乙", shape, 3.5));
    auto* mtext = new AcDbMText;
    mtext->setContents(L"丙");
    mtext->setTextStyle(truetype);
    addText(mtext);
    auto* ztext = new TDbText;
    ztext->SetText(L"丁");
    ztext->SetStyleId(plain);
    addText(ztext);

    CStandardCheckDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    std::vector<CString> bigFonts, fonts;
    // The lists are read inside the step, while the driver is at hand. Capturing the locals by
    // reference works because Between runs the step before it returns.
    Between({[&](zmfc::DialogDriver& d)
             {
                 EXPECT_TRUE(d.click(IDC_STDCHECK_CHECKFONTS));
                 bigFonts = d.items(IDC_STDCHECK_BIGFONTS);
                 fonts = d.items(IDC_STDCHECK_FONTS);
             }});
    // STD2 has no big font and adds no empty line here.
    EXPECT_EQ(Strings(bigFonts), (Names{L"hztxt"}));
    EXPECT_EQ(Strings(fonts), (Names{L"simplex", L"txt"})) << "sorted; the TrueType style adds nothing";
}

TEST_F(StandardCheckTest, FontListsSayNoneAndKeepTheirContentsWithoutTexts)
{
    AcDbObjectId plain = ShapeStyle(L"STD2", L"simplex.shx", L"");
    AcDbObjectId text = addText(new AcDbText(AcGePoint3d(0, 0, 0), L"甲", plain, 3.5));
    CStandardCheckDlg* dlg = Open();
    ASSERT_NE(dlg, nullptr);
    std::vector<CString> first, again;
    Between({[&](zmfc::DialogDriver& d)
             {
                 EXPECT_TRUE(d.click(IDC_STDCHECK_CHECKFONTS));
                 first = d.items(IDC_STDCHECK_BIGFONTS);
                 // The bar marks where one list ends and the other begins, so that a single
                 // comparison covers both.
                 first.push_back(L"|");
                 for (const CString& s : d.items(IDC_STDCHECK_FONTS))
                     first.push_back(s);
             }});
    EXPECT_EQ(Strings(first), (Names{L"无", L"|", L"simplex"}));

    AcDbEntity* ent = nullptr;
    ASSERT_EQ(acdbOpenObject(ent, text, AcDb::kForWrite), Acad::eOk);
    // With its only text erased, the drawing gives the second press nothing to collect. The list
    // must then keep what the first press put there instead of being emptied.
    ent->erase();
    ent->close();
    Between({[&](zmfc::DialogDriver& d)
             {
                 EXPECT_TRUE(d.click(IDC_STDCHECK_CHECKFONTS));
                 again = d.items(IDC_STDCHECK_FONTS);
             }});
    EXPECT_EQ(Strings(again), (Names{L"simplex"}));
}

TEST_F(StandardCheckTest, GetStyleFontNamesCutsTheExtensionsAndRefusesTrueTypeAndOtherRecords)
{
    // Both strings start with a filler, so a result that was never written would show.
    CString bigFont = L"x", font = L"x";
    EXPECT_EQ(GetStyleFontNames(ShapeStyle(L"S1", L"txt.shx", L"hztxt.shx"), bigFont, font), 1);
    EXPECT_EQ(std::wstring(font.GetString()), L"txt");
    EXPECT_EQ(std::wstring(bigFont.GetString()), L"hztxt");
    // The name is cut at its first dot, not its last: "my.font.shx" gives "my". The big font left
    // over from the call before must be overwritten with an empty string.
    EXPECT_EQ(GetStyleFontNames(ShapeStyle(L"S2", L"my.font.shx", L""), bigFont, font), 1);
    EXPECT_EQ(std::wstring(font.GetString()), L"my");
    EXPECT_EQ(std::wstring(bigFont.GetString()), L"");
    EXPECT_EQ(GetStyleFontNames(TrueTypeStyle(L"TT"), bigFont, font), 0);
    makeLayer(L"WALL");
    // A layer record's id is valid but is no text style, and the null id below refers to nothing.
    // Both are answered with 0.
    EXPECT_EQ(GetStyleFontNames(ZorExport::GetLayerIdFromString(L"WALL"), bigFont, font), 0);
    EXPECT_EQ(GetStyleFontNames(AcDbObjectId(), bigFont, font), 0);
}

TEST_F(StandardCheckTest, EveryRunOpensAFurtherDialogWithItsOwnResults)
{
    WriteStandard({L"墙线 WALL 3"});
    addLine(L"WALL");
    CStandardCheckDlg* one = Open();
    CStandardCheckDlg* two = Open();
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(zmfc::openModelessDialogs().size(), 2u);
    EXPECT_EQ(two->GetParent(), zmfc::mainFrame());
    // One step a dialog at each prompt: both take a click.
    zmfc::DialogScript::push(IDD_STANDARDCHECK, Click(IDC_STDCHECK_CHECKLAYERS));
    // The first step goes to the first dialog and this one to the second, both at the same prompt,
    // which is why a single answer is queued.
    zmfc::DialogScript::push(IDD_STANDARDCHECK, Click(IDOK));
    input().text(L"继续");
    run(L"zwait");
    input().clear();
    EXPECT_FALSE(IsOpen(two));
    // Closing the second dialog must leave the first one open and its results in place, since each
    // dialog keeps its own lists.
    ASSERT_TRUE(IsOpen(one));
    EXPECT_EQ(Strings(one->m_aStdLayersInUse), (Names{L"WALL"}));
}

TEST_F(StandardCheckTest, AScriptPressesTheButtonsWhileTheNextCommandWaits)
{
    WriteStandard({L"墙线 WALL 3"});
    addLine(L"WALL");
    addLine(L"XYZ", 1);
    std::wstring error;
    // The script names the dialog once by its number and once by its caption, and both have to
    // reach the same window. Button 1 is IDOK, which closes it.
    ASSERT_TRUE(session().runScript(L"bzjc\n"
                                    L"dialog 2226: click 1031\n"
                                    L"zwait\n"
                                    L"继续\n"
                                    L"dialog \"标准检查\": click 1\n",
                                    L"bzjc.zs", &error))
        << std::string(error.begin(), error.end());
    EXPECT_TRUE(zmfc::openModelessDialogs().empty());
    // The order counts: a redraw for switching off, a redraw for switching on again, and the Esc
    // last, after the layers are restored.
    EXPECT_EQ(records(L"postcommand"), (Names{L"redraw", L"redraw", L"\x1b"}));
    EXPECT_TRUE(isOn(L"WALL"));
    EXPECT_TRUE(isOn(L"XYZ"));
    EXPECT_TRUE(transcriptHas(L"*取消*")) << "the Esc ended the waiting command";
}
