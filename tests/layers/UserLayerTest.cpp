// "DefineLayer": the office's architecture and product layers in
// "userlayer.dbf", listed, added, deleted and picked in the dialog.
#include "layers/DefineLayerDlg.h"
#include "tests/layers/LayerBarFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Names = std::vector<std::wstring>;
using Rows = std::vector<std::pair<std::wstring, std::wstring>>;

// Reads the first column from top to bottom, so comparisons cover the order of the rows as well as
// their names.
Names column(CListCtrl& list)
{
    Names out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out.push_back(static_cast<const wchar_t*>(list.GetItemText(i, 0)));
    return out;
}

// A copy of what the dialog's controls showed at one moment. The controls are gone once the
// command returns, so tests compare these copies afterwards.
struct SShown
{
    Names arch, product;
    std::wstring archEdit, productEdit;
    bool visible = false;
};

class UserLayerTest : public LayerBarTest
{
protected:
    // Runs "DefineLayer": `act` works the dialog, then Esc closes it; what
    // the lists showed when it opened and when it closed is kept.
    void define(std::function<void(zmfc::DialogDriver&)> act = {}, SShown* opened = nullptr,
                SShown* closed = nullptr)
    {
        // The step is queued before the command runs because the dialog is modal: run() comes back
        // only after the step has closed it. The pointers in the capture refer to the caller's
        // locals, which are still alive during that run.
        zmfc::DialogScript::push(IDD_DEFINELAYER,
                                 [act, opened, closed](zmfc::DialogDriver& d)
                                 {
                                     auto* dlg = static_cast<CLayerDefineDlg*>(d.dialog());
                                     // Reads through the dialog's own controls, so it has to be
                                     // called before d.cancel() ends the dialog.
                                     auto take = [dlg](SShown& s)
                                     {
                                         s.arch = column(dlg->m_lstArchLayers);
                                         s.product = column(dlg->m_lstProductLayers);
                                         CString text;
                                         dlg->GetDlgItemText(IDC_EDIT_ARCHLAYER, text);
                                         s.archEdit = static_cast<const wchar_t*>(text);
                                         dlg->GetDlgItemText(IDC_EDIT_PRODUCTLAYER, text);
                                         s.productEdit = static_cast<const wchar_t*>(text);
                                         s.visible = dlg->IsWindowVisible() != FALSE;
                                     };
                                     // `opened` is filled before `act` touches anything and
                                     // `closed` after it, so one run can show both the loaded
                                     // state and the effect of the buttons.
                                     if (opened)
                                         take(*opened);
                                     if (act)
                                         act(d);
                                     if (closed)
                                         take(*closed);
                                     // Leaving by cancel also shows that added and deleted records
                                     // do not wait for an OK: they are in the table already.
                                     d.cancel();
                                 });
        run(L"DefineLayer");
    }
};

TEST_F(UserLayerTest, OpeningListsTheArchitectureRowsAndThoseOfTheRunningProduct)
{
    g_nProductId = 14;
    // The second argument marks row 3, counted from 0, as deleted: GONE must not be listed
    // although its code is 1. WIRE-Y has the code of another product, 16, and stays out of both
    // lists.
    writeUserLayers({{1, L"WALL-A"}, {14, L"PIPE-X"}, {16, L"WIRE-Y"}, {1, L"GONE"}, {14, L"PIPE-Z"}}, {3});
    SShown shown;
    // This test queues its own step instead of using define(), because it also looks at the
    // caption and at the width and styles of the lists.
    zmfc::DialogScript::push(IDD_DEFINELAYER,
                             [&shown](zmfc::DialogDriver& d)
                             {
                                 auto* dlg = static_cast<CLayerDefineDlg*>(d.dialog());
                                 shown.arch = column(dlg->m_lstArchLayers);
                                 shown.product = column(dlg->m_lstProductLayers);
                                 EXPECT_EQ(d.caption(), L"定义图层");
                                 for (CListCtrl* list : {&dlg->m_lstArchLayers, &dlg->m_lstProductLayers})
                                 {
                                     EXPECT_EQ(list->GetColumnWidth(0), 150);
                                     EXPECT_NE(list->GetExtendedStyle() & LVS_EX_GRIDLINES, 0u);
                                     EXPECT_NE(list->GetExtendedStyle() & LVS_EX_FULLROWSELECT, 0u);
                                 }
                                 d.cancel();
                             });
    run(L"DefineLayer");
    EXPECT_EQ(shown.arch, (Names{L"WALL-A"}));
    EXPECT_EQ(shown.product, (Names{L"PIPE-X", L"PIPE-Z"}));
    EXPECT_TRUE(messageBoxTexts().empty());
    // Every module resource override made by the command must be undone when it ends. One left in
    // place would make later dialogs load from the wrong module.
    EXPECT_EQ(CAcModuleResourceOverride::depth(), 0);
}

TEST_F(UserLayerTest, AddingWritesARecordAtOnceAndTheNextOpeningListsIt)
{
    g_nProductId = 16;
    writeUserLayers({{1, L"WALL-A"}});
    SShown after;
    define(
        [](zmfc::DialogDriver& d)
        {
            d.type(IDC_EDIT_ARCHLAYER, L"DOOR-B");
            d.click(IDC_BTN_ADDARCH);
            d.click(IDC_BTN_ADDARCH);              // listed already: nothing
            d.type(IDC_EDIT_ARCHLAYER, L"door-b"); // differs in case: a second item and record
            d.click(IDC_BTN_ADDARCH);
            d.type(IDC_EDIT_PRODUCTLAYER, L"");
            d.click(IDC_BTN_ADDPRODUCT); // empty: nothing
            d.type(IDC_EDIT_PRODUCTLAYER, L"WIRE-1");
            d.click(IDC_BTN_ADDPRODUCT);
        },
        nullptr, &after);
    // The check for duplicates compares case exactly, so DOOR-B is refused the second time while
    // door-b is taken.
    EXPECT_EQ(after.arch, (Names{L"WALL-A", L"DOOR-B", L"door-b"}));
    EXPECT_EQ(after.product, (Names{L"WIRE-1"}));
    // The code in front is the side's: 1 for architecture, the running product's 16 for the other.
    // The refused clicks have left no record.
    EXPECT_EQ(liveRows(),
              (Rows{{L"1", L"WALL-A"}, {L"1", L"DOOR-B"}, {L"1", L"door-b"}, {L"16", L"WIRE-1"}}));
    auto back = ReadDbfTable(tablePath());
    ASSERT_TRUE(back);
    // Row 1 is DOOR-B, the first record added. Its third field has to be written as empty.
    EXPECT_EQ(back->rows[1][2], L"");

    // The second opening starts from the table alone, so it proves that the records can be read
    // back and were not merely shown on screen.
    SShown reopened;
    define({}, &reopened);
    EXPECT_EQ(reopened.arch, (Names{L"WALL-A", L"DOOR-B", L"door-b"}));
    EXPECT_EQ(reopened.product, (Names{L"WIRE-1"}));
}

TEST_F(UserLayerTest, DeletingRemovesTheFirstRecordOfItsOwnSideOnly)
{
    g_nProductId = 14;
    // One name stands under three codes, in different cases. That shows whether a deletion keeps
    // to the code of its own side before it compares names.
    writeUserLayers({{1, L"SHARED"}, {16, L"shared"}, {14, L"Shared"}, {14, L"SHARED"}, {1, L"KEEP"}});
    SShown after;
    define(
        [](zmfc::DialogDriver& d)
        {
            d.click(IDC_BTN_DELPRODUCT); // nothing selected: nothing
            // The second product row, "SHARED": the first product row that
            // matches without regard to case ("Shared") goes.
            d.select(IDC_LIST_PRODUCTLAYERS, 1);
            d.click(IDC_BTN_DELPRODUCT);
        },
        nullptr, &after);
    EXPECT_EQ(after.product, (Names{L"Shared"}));
    EXPECT_EQ(after.arch, (Names{L"SHARED", L"KEEP"}));
    // The rows with codes 1 and 16 survive although their names match without regard to case. Of
    // the two rows with code 14, the earlier one is gone.
    EXPECT_EQ(liveRows(), (Rows{{L"1", L"SHARED"}, {L"16", L"shared"}, {L"14", L"SHARED"}, {L"1", L"KEEP"}}));

    define(
        [](zmfc::DialogDriver& d)
        {
            d.select(IDC_LIST_ARCHLAYERS, 0);
            d.click(IDC_BTN_DELARCH);
        },
        nullptr, &after);
    // The same deletion from the architecture side takes the row with code 1 and leaves the
    // product's SHARED alone.
    EXPECT_EQ(liveRows(), (Rows{{L"16", L"shared"}, {L"14", L"SHARED"}, {L"1", L"KEEP"}}));
    auto back = ReadDbfTable(tablePath());
    ASSERT_TRUE(back);
    // Two of the five records are deleted by now. liveRows leaves them out, but the table read
    // back still holds them.
    EXPECT_EQ(back->rows.size(), 5u) << "deleting marks, it does not pack";
}

// Product 1 writes its layers with the architecture rows' code: they are the
// same rows, and each shows on both sides.
TEST_F(UserLayerTest, InProductOneProductLayersAreArchitectureRows)
{
    g_nProductId = 1;
    writeUserLayers({{1, L"OLD"}});
    SShown opened, after;
    define(
        [](zmfc::DialogDriver& d)
        {
            d.type(IDC_EDIT_PRODUCTLAYER, L"MINE");
            d.click(IDC_BTN_ADDPRODUCT);
        },
        &opened, &after);
    EXPECT_EQ(opened.arch, (Names{L"OLD"}));
    // The row was written once with code 1 and appears here too, because the running product's
    // code is also 1.
    EXPECT_EQ(opened.product, (Names{L"OLD"}));
    EXPECT_EQ(liveRows(), (Rows{{L"1", L"OLD"}, {L"1", L"MINE"}}));
    SShown reopened;
    define({}, &reopened);
    EXPECT_EQ(reopened.arch, (Names{L"OLD", L"MINE"}));
    // MINE was typed on the product side. After reading the table again it is in both lists, since
    // nothing in its record tells the sides apart.
    EXPECT_EQ(reopened.product, (Names{L"OLD", L"MINE"}));
}

TEST_F(UserLayerTest, AMissingTableIsReportedAndTheListsOnlyChangeOnScreen)
{
    // No table is written in this test, so the support folder has none when the dialog opens.
    g_nProductId = 14;
    SShown after;
    define(
        [](zmfc::DialogDriver& d)
        {
            d.type(IDC_EDIT_ARCHLAYER, L"NEW");
            d.click(IDC_BTN_ADDARCH);
        },
        nullptr, &after);
    EXPECT_EQ(after.arch, (Names{L"NEW"}));
    // The message comes twice: once when opening finds nothing to read, and once when the add has
    // nowhere to write. The item stays in the list regardless.
    EXPECT_EQ(messageBoxTexts(),
              (Names{L"对不起，没有发现userlayer.dbf文件！", L"对不起，没有发现userlayer.dbf文件！"}));
    EXPECT_FALSE(std::filesystem::exists(root + "/C/Support/userlayer.dbf")) << "the module makes no table";
}

TEST_F(UserLayerTest, ADamagedTableIsReportedWithItsPath)
{
    writeDamagedTable();
    SShown opened;
    define({}, &opened);
    EXPECT_TRUE(opened.arch.empty());
    // One message is expected because the dialog is merely opened and closed; no button tries the
    // table a second time.
    ASSERT_EQ(messageBoxTexts().size(), 1u);
    const std::wstring text = messageBoxTexts()[0];
    EXPECT_NE(text.find(L"userlayer.dbf文件只读或损坏！"), std::wstring::npos) << text;
    // Searching backwards from position 0 can match only at the start, so this asks that the
    // message begins with the path, written with a drive letter.
    EXPECT_EQ(text.rfind(L"C:\\", 0), 0u) << text;
}

TEST_F(UserLayerTest, PickingTakesTheEntitysLayerIntoTheEditWithoutAddingIt)
{
    g_nProductId = 14;
    // An empty table rather than none, so that no message about a missing file gets in the way.
    writeUserLayers({});
    AcDbObjectId line = addLine(L"PIPE-PICKED");
    // The pick is queued before the dialog opens; it is used up when the pick button asks for an
    // entity.
    input().pick(line);
    SShown after;
    define([](zmfc::DialogDriver& d) { d.click(IDC_BTN_PICKPRODUCT); }, nullptr, &after);
    EXPECT_EQ(after.productEdit, L"PIPE-PICKED");
    EXPECT_TRUE(after.product.empty());
    // After the pick the user must have the dialog in view again, both here and after the Esc
    // below.
    EXPECT_TRUE(after.visible);
    EXPECT_TRUE(transcriptHas(L"请选择指定图层的图元:<退出>"));
    // Picking fills the edit and no more: a record would be written by the add button, which is
    // not pressed here.
    EXPECT_TRUE(liveRows().empty());

    // Esc at the pick leaves the edit as it was.
    input().esc();
    define(
        [](zmfc::DialogDriver& d)
        {
            d.type(IDC_EDIT_ARCHLAYER, L"TYPED");
            d.click(IDC_BTN_PICKARCH);
        },
        nullptr, &after);
    EXPECT_EQ(after.archEdit, L"TYPED");
    EXPECT_TRUE(after.visible);
}
} // namespace
