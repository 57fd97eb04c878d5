// The comparison dialog as the draughtsman works it: the two file picks with
// their refusals, the layer lists and their "全选", the grid it proposes
// from file 1, "高级", and what "开始比对" hands to the two records.
#include "drawings/CompareDwgDlg.h"

#include "platform/mfc/driver.h"
#include "platform/mfc/filedlg.h"
#include "tests/drawings/CompareFixture.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>

namespace
{
// Each test writes drawings to disk, queues the answers a user would give, and lets show() run the
// modal dialog with a handler that clicks and checks from inside it. What the dialog leaves in
// m_rec1 and m_rec2 or in the records is checked after show() returns.
class CompareDialogTest : public CompareFileTest
{
protected:
    void SetUp() override
    {
        CompareFileTest::SetUp();
        // Two plans with their own layers; b.dwg shares WALL in another case.
        writeDwg(L"C:\\Work\\a.dwg",
                 [](DwgBuilder& b)
                 {
                     b.layer(L"WALL");
                     b.layer(L"AXIS", true);
                     b.line(0, 0, 10, 0, L"WALL");
                 });
        writeDwg(L"C:\\Work\\b.dwg",
                 [](DwgBuilder& b)
                 {
                     b.layer(L"wall");
                     b.layer(L"DOOR");
                     b.line(0, 0, 10, 0, L"DOOR");
                 });
    }
    void TearDown() override
    {
        // Scripts are queued in static state, so one that a test pushed but never used up would
        // otherwise answer a dialog of the next test.
        zmfc::DialogScript::clear();
        CompareFileTest::TearDown();
    }
    // Writes a file of n lines on layer 0.
    void writeLines(const std::wstring& path, int n)
    {
        writeDwg(path,
                 [n](DwgBuilder& b)
                 {
                     // Line i runs from (0,i) to (10,i), so no two lines coincide and the entity
                     // count is exactly n.
                     for (int i = 0; i < n; ++i)
                         b.line(0, i, 10, i);
                 });
    }
    // Shows the dialog on the two records with the handler acting on it;
    // the dialog's result.
    INT_PTR show(const std::function<void(CDwgCompareDlg&, zmfc::DialogDriver&)>& act)
    {
        CDwgCompareDlg dlg(&m_rec1, &m_rec2);
        // The script is queued before DoModal, which blocks until the dialog ends. Capturing dlg
        // by reference is sound because the handler runs inside DoModal, while dlg is still alive.
        zmfc::DialogScript::push(IDD_DWGCOMPARE,
                                 [&dlg, act](zmfc::DialogDriver& d)
                                 {
                                     act(dlg, d);
                                     // A handler that leaves the dialog open gets it cancelled
                                     // here, so DoModal can return. A test that expects IDOK
                                     // therefore has to click it itself.
                                     if (!d.ended())
                                         d.cancel();
                                 });
        return dlg.DoModal();
    }
    // Picks a.dwg as file 1 and b.dwg as file 2 through the dialog's buttons.
    static void loadBoth(zmfc::DialogDriver& d)
    {
        // The answer has to be queued before the click, because the click opens the file pick and
        // waits for its result.
        zmfc::AnswerFile(L"C:\\Work\\a.dwg");
        d.click(IDC_CMP_LOAD1);
        zmfc::AnswerFile(L"C:\\Work\\b.dwg");
        d.click(IDC_CMP_LOAD2);
    }
    // Returns the check states in list order, 1 for checked and 0 for clear. The lists are sorted,
    // so for a.dwg the positions stand for 0, AXIS and WALL.
    static std::vector<int> checks(CCheckListBox& list)
    {
        std::vector<int> out;
        for (int i = 0; i < list.GetCount(); ++i)
            out.push_back(list.GetCheck(i));
        return out;
    }
    static int height(CWnd& w)
    {
        RECT r{};
        w.GetWindowRect(&r);
        return r.bottom - r.top;
    }

    // The dialog gets pointers to these records, so they have to outlive it. GoogleTest builds a
    // new fixture for each test, but several show() calls within one test share the same pair.
    CDwgCompareDbMgr m_rec1;
    CDwgCompareDbMgr m_rec2;
};

TEST_F(CompareDialogTest, OpensCompactWithItsDefaultsAndStartDisabledUntilBothFilesAreLoaded)
{
    show(
        [&](CDwgCompareDlg& dlg, zmfc::DialogDriver& d)
        {
            EXPECT_EQ(d.caption(), L"图纸比对");
            EXPECT_LT(height(dlg), dlg.m_nFullHeight);
            for (int id : {IDC_CMP_ALL1, IDC_CMP_ALL2, IDC_CMP_OFF1, IDC_CMP_FROZEN1, IDC_CMP_LOCKED1,
                           IDC_CMP_OFF2, IDC_CMP_FROZEN2, IDC_CMP_LOCKED2, IDC_CMP_BLOCKS})
                EXPECT_EQ(d.checked(id), BST_CHECKED) << id;
            EXPECT_EQ(d.checked(IDC_CMP_HATCHES), BST_UNCHECKED);
            EXPECT_EQ(d.checked(IDC_CMP_XREFS), BST_UNCHECKED);
            EXPECT_EQ(d.text(IDC_CMP_ROWS), CString(L"800"));
            EXPECT_EQ(d.text(IDC_CMP_COLS), CString(L"800"));
            EXPECT_FALSE(d.enabled(IDOK));

            // "高级" toggles between the full and the compact height.
            const int compact = height(dlg);
            d.click(IDC_CMP_ADVANCED);
            EXPECT_EQ(height(dlg), dlg.m_nFullHeight);
            d.click(IDC_CMP_ADVANCED);
            EXPECT_EQ(height(dlg), compact);

            zmfc::AnswerFile(L"C:\\Work\\a.dwg");
            d.click(IDC_CMP_LOAD1);
            EXPECT_EQ(d.text(IDC_CMP_PATH1), CString(L"C:\\Work\\a.dwg"));
            // One loaded file is not enough to enable the start button; it follows after the
            // second load.
            EXPECT_FALSE(d.enabled(IDOK));
            zmfc::AnswerFile(L"C:\\Work\\b.dwg");
            d.click(IDC_CMP_LOAD2);
            EXPECT_TRUE(d.enabled(IDOK));
            // Sorted, each checked as "全选" is.
            EXPECT_EQ(d.items(IDC_CMP_LAYERS1), (std::vector<CString>{L"0", L"AXIS", L"WALL"}));
            // The layer keeps the spelling of its own file, "wall" here against "WALL" in file 1.
            // Layer 0 is listed although SetUp never adds it.
            EXPECT_EQ(d.items(IDC_CMP_LAYERS2), (std::vector<CString>{L"0", L"DOOR", L"wall"}));
            EXPECT_EQ(checks(dlg.m_listLayers1), (std::vector<int>{1, 1, 1}));
        });
    EXPECT_TRUE(transcriptHas(L"\n文件1加载用时:"));
    EXPECT_TRUE(transcriptHas(L"\n文件2加载用时:"));
    const auto shown = records(L"show");
    // The assertion guards the index below, since it leaves the test when there are fewer than two
    // records. A find() result of 0 means that the record begins with the text.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[1].find(L"open file dialog \"选择要比对的DWG文件\""), 0u) << shown[1];
}

TEST_F(CompareDialogTest, TheSameFileTwiceIsRefusedAndTheFileAlreadyLoadedIsNotReadAgain)
{
    show(
        [&](CDwgCompareDlg&, zmfc::DialogDriver& d)
        {
            zmfc::AnswerFile(L"C:\\Work\\a.dwg");
            d.click(IDC_CMP_LOAD1);
            // File 2 in another case of letters is file 1.
            zmfc::AnswerFile(L"C:\\WORK\\A.DWG");
            d.click(IDC_CMP_LOAD2);
            EXPECT_TRUE(d.text(IDC_CMP_PATH2).IsEmpty());
            zmfc::AnswerFile(L"C:\\Work\\b.dwg");
            d.click(IDC_CMP_LOAD2);
            zmfc::AnswerFile(L"c:\\work\\B.dwg");
            // The check works in both directions: file 1 may not become the file loaded as file 2
            // either, and the refused pick leaves the old path in place.
            d.click(IDC_CMP_LOAD1);
            EXPECT_EQ(d.text(IDC_CMP_PATH1), CString(L"C:\\Work\\a.dwg"));
            // File 1 again: neither read nor refused.
            zmfc::AnswerFile(L"C:\\Work\\A.dwg");
            d.click(IDC_CMP_LOAD1);
        });
    // Exactly two refusals in this order show that picking file 1 again raised no message. The
    // extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(records(L"messagebox"),
              (std::vector<std::wstring>{L"和文件1相同,请选择其他文件!", L"和文件2相同,请选择其他文件!"}));
    EXPECT_EQ(count(L"文件1加载用时"), 1u);
    EXPECT_EQ(count(L"文件2加载用时"), 1u);
    // The path keeps the spelling of the first pick, although the last one named A.dwg.
    EXPECT_EQ(m_rec1.GetPath(), L"C:\\Work\\a.dwg");
}

TEST_F(CompareDialogTest, AFailedReloadKeepsThePreviousLayersAndDisablesStart)
{
    show(
        [&](CDwgCompareDlg& dlg, zmfc::DialogDriver& d)
        {
            loadBoth(d);
            // A failing ASSERT returns from the lambda alone; show() then cancels the dialog and
            // the checks after it still run.
            ASSERT_TRUE(d.enabled(IDOK));
            // With a.dwg gone from disk, the layers still listed after the failed load cannot come
            // from reading it again.
            std::filesystem::remove(root + "/C/Work/a.dwg");
            {
                // The inner block closes the stream, so the text is flushed to the file before the
                // dialog tries to load it.
                std::ofstream bad(root + "/C/Work/bad.dwg");
                bad << "no drawing\n";
            }
            zmfc::AnswerFile(L"C:\\Work\\bad.dwg");
            d.click(IDC_CMP_LOAD1);
            EXPECT_TRUE(d.text(IDC_CMP_PATH1).IsEmpty());
            EXPECT_TRUE(dlg.m_strName1.IsEmpty());
            EXPECT_EQ(dlg.m_dLoadTime1, 0.0);
            // The path, name and load time are reset, but the list still shows the layers of
            // a.dwg.
            EXPECT_EQ(d.items(IDC_CMP_LAYERS1), (std::vector<CString>{L"0", L"AXIS", L"WALL"}));
            EXPECT_FALSE(d.enabled(IDOK));
        });
    EXPECT_EQ(records(L"messagebox"),
              (std::vector<std::wstring>{L"文件加载失败,请检查文件版本和文件是否正确!"}));
    // The one line comes from the first load; the failed one prints no time.
    EXPECT_EQ(count(L"文件1加载用时"), 1u);
}

TEST_F(CompareDialogTest, SelectAllChecksOrClearsEveryLayerOfItsFile)
{
    show(
        [&](CDwgCompareDlg& dlg, zmfc::DialogDriver& d)
        {
            loadBoth(d);
            // Index 1 is AXIS. Clearing a single layer first makes the later "全选" prove that it
            // overrides a mixed state.
            d.checkItem(IDC_CMP_LAYERS1, 1, BST_UNCHECKED);
            EXPECT_EQ(checks(dlg.m_listLayers1), (std::vector<int>{1, 0, 1}));
            d.check(IDC_CMP_ALL1, BST_UNCHECKED);
            EXPECT_EQ(checks(dlg.m_listLayers1), (std::vector<int>{0, 0, 0}));
            EXPECT_EQ(checks(dlg.m_listLayers2), (std::vector<int>{1, 1, 1}));
            d.check(IDC_CMP_ALL1, BST_CHECKED);
            EXPECT_EQ(checks(dlg.m_listLayers1), (std::vector<int>{1, 1, 1}));
            d.check(IDC_CMP_ALL2, BST_UNCHECKED);
            EXPECT_EQ(checks(dlg.m_listLayers2), (std::vector<int>{0, 0, 0}));
            // A file loaded while "全选" is clear comes unchecked.
            d.check(IDC_CMP_ALL1, BST_UNCHECKED);
            writeLines(L"C:\\Work\\c.dwg", 1);
            zmfc::AnswerFile(L"C:\\Work\\c.dwg");
            d.click(IDC_CMP_LOAD1);
            // c.dwg has layer 0 alone, hence one entry, and that entry takes the state of the
            // cleared box.
            EXPECT_EQ(checks(dlg.m_listLayers1), (std::vector<int>{0}));
        });
}

TEST_F(CompareDialogTest, StartHandsTheCheckedLayersAndTheOptionsOfEachFileToItsRecord)
{
    INT_PTR r = show(
        [&](CDwgCompareDlg&, zmfc::DialogDriver& d)
        {
            loadBoth(d);
            // Index 0 in list 1 is layer 0, which leaves AXIS and WALL; index 1 in list 2 is DOOR,
            // which leaves 0 and wall.
            d.checkItem(IDC_CMP_LAYERS1, 0, BST_UNCHECKED);
            d.checkItem(IDC_CMP_LAYERS2, 1, BST_UNCHECKED);
            d.check(IDC_CMP_OFF1, BST_UNCHECKED);
            d.check(IDC_CMP_LOCKED2, BST_UNCHECKED);
            d.check(IDC_CMP_HATCHES, BST_CHECKED);
            d.click(IDOK);
        });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(m_rec1.m_selLayers, (std::vector<std::wstring>{L"AXIS", L"WALL"}));
    EXPECT_EQ(m_rec2.m_selLayers, (std::vector<std::wstring>{L"0", L"wall"}));
    // The order is off, frozen, locked. Clearing OFF1 gives 0,1,1 here, and clearing LOCKED2 gives
    // 1,1,0 below, so neither option reaches the other file's record.
    EXPECT_EQ((std::vector<int>{m_rec1.m_bOffLayers, m_rec1.m_bFrozenLayers, m_rec1.m_bLockedLayers}),
              (std::vector<int>{0, 1, 1}));
    EXPECT_EQ((std::vector<int>{m_rec2.m_bOffLayers, m_rec2.m_bFrozenLayers, m_rec2.m_bLockedLayers}),
              (std::vector<int>{1, 1, 0}));
}

TEST_F(CompareDialogTest, AGridOutsideOneTo2000KeepsTheDialogOpen)
{
    for (const wchar_t* bad : {L"0", L"2001", L"x"})
    {
        SCOPED_TRACE(std::string(bad, bad + wcslen(bad)));
        // Without this, a message box from the previous round would satisfy the check that the bad
        // value raised one.
        zmfc::clearMessageBoxes();
        INT_PTR r = show(
            [&](CDwgCompareDlg&, zmfc::DialogDriver& d)
            {
                loadBoth(d);
                d.click(IDC_CMP_ADVANCED);
                // 0 and 2001 lie just outside the range and x is no number. The 2000 typed
                // afterwards is the upper limit itself and has to be accepted.
                d.type(IDC_CMP_COLS, bad);
                d.click(IDOK);
                EXPECT_FALSE(d.ended());
                EXPECT_FALSE(zmfc::messageBoxes().empty());
                d.type(IDC_CMP_COLS, L"2000");
                d.click(IDOK);
                EXPECT_TRUE(d.ended());
            });
        EXPECT_EQ(r, IDOK);
    }
}

TEST_F(CompareDialogTest, OnlyFile1ProposesTheGrid)
{
    writeLines(L"C:\\Work\\l499.dwg", 499);
    writeLines(L"C:\\Work\\l500.dwg", 500);
    show(
        [&](CDwgCompareDlg&, zmfc::DialogDriver& d)
        {
            zmfc::AnswerFile(L"C:\\Work\\l499.dwg");
            d.click(IDC_CMP_LOAD1);
            EXPECT_EQ(d.text(IDC_CMP_ROWS), CString(L"1"));
            EXPECT_EQ(d.text(IDC_CMP_COLS), CString(L"1"));
            zmfc::AnswerFile(L"C:\\Work\\l500.dwg");
            // As file 1 these 500 lines would propose 22, so a grid still at 1 shows that file 2
            // has no say.
            d.click(IDC_CMP_LOAD2);
            EXPECT_EQ(d.text(IDC_CMP_ROWS), CString(L"1"));
            zmfc::AnswerFile(L"C:\\Work\\a.dwg");
            // File 2 has to move to another drawing first, because l500.dwg would be refused as
            // file 1 while it is loaded as file 2.
            d.click(IDC_CMP_LOAD2);
            zmfc::AnswerFile(L"C:\\Work\\l500.dwg");
            d.click(IDC_CMP_LOAD1);
            EXPECT_EQ(d.text(IDC_CMP_ROWS), CString(L"22"));
            EXPECT_EQ(d.text(IDC_CMP_COLS), CString(L"22"));
        });
}

// The expected grids fit the whole part of the square root of the count, times a factor that steps
// up: 1 from 500, 1.5 from 5000, 2 from 10000, 2.8 from 20000 and 4 from 30000, with the fraction
// dropped and 2000 as the cap. The root is cut before multiplying: 5000 gives 70 * 1.5 = 105,
// where 70.71 * 1.5 would give 106. For 300000, 547 * 4 = 2188 is capped to 2000.
TEST_F(CompareDialogTest, TheProposedGridFollowsTheEntityCountAndStaysInsideTheFieldsRange)
{
    // The dialog is never shown; SuggestGrid is called directly and its effect read from the
    // members.
    CDwgCompareDlg dlg(&m_rec1, &m_rec2);
    struct Case
    {
        // result is the return value expected from SuggestGrid, 1 when it sets a grid and 0 when
        // it leaves it alone; grid is the value expected in both rows and columns.
        int count, result, grid;
    };
    // 0 and below change nothing (the 800 stays).
    const Case cases[] = {{-3, 0, 800},    {0, 0, 800},       {1, 1, 1},         {499, 1, 1},
                          {500, 1, 22},    {4999, 1, 70},     {5000, 1, 105},    {9999, 1, 148},
                          {10000, 1, 200}, {19999, 1, 282},   {20000, 1, 394},   {29999, 1, 484},
                          {30000, 1, 692}, {250000, 1, 2000}, {300000, 1, 2000}, {2000000000, 1, 2000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        // Resetting to 800 on every round keeps a grid left by the previous case from passing as
        // this one's, and gives counts of 0 and below a value to preserve.
        dlg.m_nRows = dlg.m_nCols = 800;
        EXPECT_EQ(dlg.SuggestGrid(c.count), c.result);
        EXPECT_EQ(dlg.m_nRows, c.grid);
        EXPECT_EQ(dlg.m_nCols, c.grid);
    }
}
} // namespace
