// The dialog "转条件图": its keep test, the unticked-layer list, the start
// values, the move buttons and the preview.
#include "commands/ConditionDrawingDlg.h"
#include "tests/commands/ArchPlanFixture.h"

#include <vector>

namespace
{
using zmfc::DialogDriver;
using zmfc::DialogScript;
using Cat = CLoadZorDlg::Category;

// Tests run at two levels. The first two build a CLoadZorDlg without a window and call its list
// builder and keep test directly. The rest run the command "ztjt": they queue the user's answers
// on input() first, then hand withDialog a handler that clicks buttons, so a click that leads to a
// drawing prompt finds its answers waiting. Answers are used in the order they were queued, so a
// missing or extra one shifts those that follow.
class ConditionDrawingDlgTest : public ArchPlanTest
{
protected:
    // Runs "ztjt" with the dialog handled by `act`, which ends it with
    // Cancel unless it closed it itself.
    void withDialog(std::function<void(DialogDriver&)> act)
    {
        // The handler has to be queued before run(), because the dialog opens inside the command.
        // It holds its own copy of act.
        DialogScript::push(IDD_LOADZOR,
                           [act](DialogDriver& d)
                           {
                               act(d);
                               // The move and preview buttons bring the dialog back, so after them
                               // it is still open and has to be ended here. The test keeps a
                               // handler that closed it itself from cancelling a second time.
                               if (d.isOpen())
                                   d.cancel();
                           });
        run(L"ztjt");
        // A handler that was never used would mean the dialog never opened and the checks inside
        // act never ran, which would otherwise pass unnoticed.
        EXPECT_EQ(DialogScript::pending(), 0u);
    }
    // Checks at the next prompt, without answering it.
    void atPrompt(std::function<void()> check)
    {
        // The step leaves its string alone, so the prompt still needs an answer: queue enter(),
        // esc() or a pick after each call.
        input().step(L"check",
                     [check](std::wstring&)
                     {
                         check();
                         return true;
                     });
    }
};

// ---- keep test and unticked layers (no window needed)

TEST_F(ConditionDrawingDlgTest, KeepTestDecidesByTicksChoiceAndLayer)
{
    using Tweak = void (*)(CLoadZorDlg&);
    // The tweaks capture nothing, which lets them convert to the plain function pointers that the
    // rows hold.
    const Tweak none = [](CLoadZorDlg&) {};
    const Tweak noWalls = [](CLoadZorDlg& d) { d.m_bWalls = 0; };
    const Tweak noTexts = [](CLoadZorDlg& d) { d.m_bTexts = 0; };
    const Tweak dims = [](CLoadZorDlg& d) { d.m_bDimensions = 1; };
    const Tweak axis = [](CLoadZorDlg& d) { d.m_bAxisLines = 1; };
    // Clears all eleven category ticks but not m_nOtherLayers, which the loop sets from the row.
    const Tweak nothing = [](CLoadZorDlg& d)
    {
        d.m_bColumns = d.m_bAxisLines = d.m_bSaniware = d.m_bTitleFrames = d.m_bRooms = d.m_bStairs = 0;
        d.m_bWalls = d.m_bOpenings = d.m_bAxisLabels = d.m_bTexts = d.m_bDimensions = 0;
    };
    struct Row
    {
        Tweak tweak;
        // With 1, layers that belong to no category survive; with 0 they go, apart from the few
        // names that survive either way.
        int others;
        const wchar_t* layer;
        bool survives;
        Cat category;
    };
    // The rows fix three rules. Names match whole and in either case, so "column" is a column
    // layer but "PUB_WALL" is no wall layer. An unticked category goes even when other layers are
    // kept. "TEXT", "zor_保留" and "Balcony" survive with everything unticked and others at 0, and
    // still report no category.
    const Row rows[] = {
        {none, 1, L"COLUMN", true, Cat::kColumns},
        {none, 1, L"column", true, Cat::kColumns},
        {none, 1, L"DOTE", false, Cat::kNoCategory}, // axis lines start unticked here
        {axis, 1, L"dote", true, Cat::kAxisLines},
        {none, 1, L"LVTRY", true, Cat::kSaniware},
        {none, 1, L"pub_title", true, Cat::kTitleFrames},
        {none, 1, L"SPACE", true, Cat::kRooms},
        {none, 1, L"STAIR", true, Cat::kStairs},
        {none, 1, L"Wall", true, Cat::kWalls},
        {none, 1, L"WINDOW", true, Cat::kOpenings},
        {none, 1, L"AXIS", true, Cat::kAxisLabels},
        {none, 1, L"PUB_TEXT", true, Cat::kTexts},
        {none, 1, L"PUB_DIM", false, Cat::kNoCategory}, // dimensions start unticked
        {dims, 1, L"pub_dim", true, Cat::kDimensions},
        {none, 1, L"A-FURN", true, Cat::kNoCategory},
        {none, 0, L"A-FURN", false, Cat::kNoCategory},
        {none, 0, L"0", false, Cat::kNoCategory},
        {none, 1, L"PUB_WALL", true, Cat::kNoCategory},
        {noWalls, 1, L"WALL", false, Cat::kNoCategory},
        {noWalls, 0, L"WALL", false, Cat::kNoCategory},
        {noTexts, 1, L"PUB_TEXT", false, Cat::kNoCategory},
        {nothing, 0, L"TEXT", true, Cat::kNoCategory},
        {nothing, 0, L"zor_保留", true, Cat::kNoCategory},
        {nothing, 0, L"Balcony", true, Cat::kNoCategory},
        {nothing, 1, L"COLUMN", false, Cat::kNoCategory},
        {nothing, 1, L"A-FURN", true, Cat::kNoCategory},
        {nothing, 0, L"COLUMN", false, Cat::kNoCategory},
    };
    for (const Row& r : rows)
    {
        CLoadZorDlg dlg;
        r.tweak(dlg);
        dlg.m_nOtherLayers = r.others;
        // The list is built from the ticks as they stand at the call, so it has to come after the
        // tweak.
        dlg.BuildUntickedLayers();
        // Starts at a real category on purpose: a row that expects kNoCategory fails if KeepTest
        // leaves the value unwritten.
        Cat category = Cat::kColumns;
        EXPECT_EQ(dlg.KeepTest(r.layer, &category), r.survives)
            << WideToUtf8(r.layer) << " others " << r.others;
        EXPECT_EQ(category, r.category) << WideToUtf8(r.layer);
    }
}

TEST_F(ConditionDrawingDlgTest, UntickedLayersFollowTheCategoryOrder)
{
    // Copies the entries into a vector, so one comparison covers length, content and order.
    auto list = [](const CLoadZorDlg& d)
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < d.m_lstUntickedLayers.Length(); ++i)
            out.push_back(d.m_lstUntickedLayers[i]);
        return out;
    };
    CLoadZorDlg dlg;
    // No tick has been touched yet, so the two names are the categories that start unticked in a
    // dialog without a window.
    dlg.BuildUntickedLayers();
    EXPECT_EQ(list(dlg), (std::vector<std::wstring>{L"DOTE", L"PUB_DIM"}));

    // Walls and texts unticked give those two once the others are ticked.
    dlg.m_bWalls = dlg.m_bTexts = 0;
    dlg.m_bAxisLines = dlg.m_bDimensions = 1;
    // A second build on the same dialog must replace the list: "DOTE" and "PUB_DIM" from the first
    // build may not linger.
    dlg.BuildUntickedLayers();
    EXPECT_EQ(list(dlg), (std::vector<std::wstring>{L"WALL", L"PUB_TEXT"}));

    // Walls and texts are still 0 from the step above, so with these nine all eleven categories
    // are unticked and each gives its one layer.
    dlg.m_bColumns = dlg.m_bAxisLines = dlg.m_bSaniware = dlg.m_bTitleFrames = dlg.m_bRooms = dlg.m_bStairs =
        0;
    dlg.m_bOpenings = dlg.m_bAxisLabels = dlg.m_bDimensions = 0;
    dlg.BuildUntickedLayers();
    EXPECT_EQ(list(dlg),
              (std::vector<std::wstring>{L"COLUMN", L"DOTE", L"LVTRY", L"PUB_TITLE", L"SPACE", L"STAIR",
                                         L"WALL", L"WINDOW", L"AXIS", L"PUB_TEXT", L"PUB_DIM"}));
}

// ---- the window

TEST_F(ConditionDrawingDlgTest, StartValuesDependOnTheProductForAxisLinesOnly)
{
    // Products 15 and 5 start with axis lines ticked, 16 and 14 without; the other start values
    // must be the same for all four.
    for (int product : {16, 15, 5, 14})
    {
        // Set before the command runs, because the dialog takes its start values when it opens.
        g_nProductId = product;
        // The ticks are collected while the dialog is open and judged afterwards, when the product
        // number can be added to each failure message.
        std::map<int, int> ticks;
        withDialog(
            [&](DialogDriver& d)
            {
                for (int id : {IDC_LZ_COLUMNS, IDC_LZ_AXISLINES, IDC_LZ_SANIWARE, IDC_LZ_TITLES, IDC_LZ_ROOMS,
                               IDC_LZ_STAIRS, IDC_LZ_WALLS, IDC_LZ_OPENINGS, IDC_LZ_AXISLABELS,
                               IDC_LZ_WHOLELAYER, IDC_LZ_DIMENSIONS, IDC_LZ_TEXTS, IDC_LZ_DELETEOTHERS,
                               IDC_LZ_KEEPOTHERS, IDC_LZ_HOLLOWCOLUMNS, IDC_LZ_THINWALLS})
                    ticks[id] = d.checked(id);
                EXPECT_EQ(d.caption(), L"转条件图");
                EXPECT_EQ(d.text(IDC_LZ_PREVIEW), L"<  预演");
                EXPECT_EQ(d.text(IDOK), L"转条件图");
            });
        SCOPED_TRACE(testing::Message() << "product " << product);
        EXPECT_EQ(ticks[IDC_LZ_AXISLINES], product == 15 || product == 5 ? 1 : 0);
        EXPECT_EQ(ticks[IDC_LZ_DIMENSIONS], 0);
        EXPECT_EQ(ticks[IDC_LZ_DELETEOTHERS], 0);
        EXPECT_EQ(ticks[IDC_LZ_KEEPOTHERS], 1);
        for (int id : {IDC_LZ_COLUMNS, IDC_LZ_SANIWARE, IDC_LZ_TITLES, IDC_LZ_ROOMS, IDC_LZ_STAIRS,
                       IDC_LZ_WALLS, IDC_LZ_OPENINGS, IDC_LZ_AXISLABELS, IDC_LZ_WHOLELAYER, IDC_LZ_TEXTS,
                       IDC_LZ_HOLLOWCOLUMNS, IDC_LZ_THINWALLS})
            EXPECT_EQ(ticks[id], 1) << id;
    }
    EXPECT_FALSE(transcriptHas(L"请选择建筑图范围")) << "Cancel ends the command";
}

TEST_F(ConditionDrawingDlgTest, WholeLayerMovesEveryOfferedTypeOfThePickedLayer)
{
    // One line is picked for the whole layer. The polyline's layer is spelled "a-wall" and must
    // count as the same layer; the arc shows that other types come along too.
    AcDbObjectId picked = line(L"A-WALL");
    AcDbObjectId poly = polyline(L"a-wall");
    auto* a = new AcDbArc(AcGePoint3d(0, 0, 0), 5, 0, 1);
    AcDbObjectId arc = put(a, L"A-WALL");
    AcDbObjectId circle = put(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 2), L"A-WALL");
    AcDbObjectId elsewhere = line(L"B-WALL");
    AcDbObjectId already = line(L"WALL");

    // The check sits between the pick and the Enter, so it sees the highlights after the pick has
    // been taken and before the move is confirmed.
    input().pick(picked);
    atPrompt(
        [&]
        {
            EXPECT_TRUE(zhost::isHighlighted(already)) << "the recognised walls show";
            EXPECT_TRUE(zhost::isHighlighted(arc)) << "what was taken shows";
            EXPECT_FALSE(zhost::isHighlighted(elsewhere));
        });
    input().enter();
    // The whole-layer box is not touched: the test relies on its being ticked from the start.
    withDialog([](DialogDriver& d) { d.click(IDC_LZ_TOWALLS); });

    EXPECT_TRUE(
        transcriptHas(L"\n请选择需要转化为璇枢识别的墙线(璇枢墙线已被虚显, ESC取消已修改操作):<确定>"));
    for (AcDbObjectId id : {picked, poly, arc, already})
        EXPECT_EQ(layerOf(id), L"WALL");
    EXPECT_EQ(layerOf(circle), L"A-WALL") << "circles are no walls";
    EXPECT_EQ(layerOf(elsewhere), L"B-WALL");
    EXPECT_FALSE(zhost::isHighlighted(already)) << "the recognised ones lose the highlight";
}

TEST_F(ConditionDrawingDlgTest, EachMoveButtonWritesItsLayerAndStaysAfterCancel)
{
    struct Row
    {
        int button;
        bool text; // the button offers no lines
        const wchar_t* target;
    };
    // The keep-layer button is missing here because it ignores the whole-layer tick and has its
    // own test.
    const Row rows[] = {
        {IDC_LZ_TOAXISLABELS, false, L"AXIS"}, {IDC_LZ_TOWALLS, false, L"WALL"},
        {IDC_LZ_TOOPENINGS, false, L"WINDOW"}, {IDC_LZ_TOCOLUMNS, false, L"COLUMN"},
        {IDC_LZ_TOSTAIRS, false, L"STAIR"},    {IDC_LZ_TOTEXTS, true, L"PUB_TEXT"},
    };
    for (const Row& r : rows)
    {
        // The text button gets a text, since a line would be refused and the row would test
        // nothing.
        AcDbObjectId ent =
            r.text ? put(new AcDbText(AcGePoint3d(0, 0, 0), L"说明", AcDbObjectId(), 3.5, 0), L"A-ANNO")
                   : line(L"A-ANNO");
        AcDbObjectId sameLayer = line(L"A-ANNO", 5);
        input().pick(ent);
        input().enter();
        withDialog(
            [&](DialogDriver& d)
            {
                // Has to come before the click, as the box starts ticked and the second line on
                // "A-ANNO" would move as well.
                d.check(IDC_LZ_WHOLELAYER, 0);
                d.click(r.button);
                EXPECT_TRUE(d.isOpen()) << "the dialog comes back";
            });
        EXPECT_EQ(layerOf(ent), r.target) << r.button;
        EXPECT_EQ(layerOf(sameLayer), L"A-ANNO") << "without the whole-layer tick only the pick moves";
    }
    // Each row must use up exactly its own pick and Enter; a leftover would have answered the next
    // row's prompt.
    EXPECT_TRUE(input().empty());
}

TEST_F(ConditionDrawingDlgTest, EscAfterSeveralPicksMovesNothing)
{
    AcDbObjectId first = line(L"A-WALL");
    AcDbObjectId second = line(L"B-WALL");
    AcDbObjectId onTarget = line(L"WALL");
    input().pick(first);
    input().pick(second);
    // Esc drops both picks, though they were taken one by one from different layers, along with
    // what the whole-layer tick added.
    input().esc();
    withDialog([](DialogDriver& d) { d.click(IDC_LZ_TOWALLS); });

    EXPECT_EQ(layerOf(first), L"A-WALL");
    EXPECT_EQ(layerOf(second), L"B-WALL");
    EXPECT_TRUE(zhost::isHighlighted(first)) << "the picks stay highlighted until a redraw";
    EXPECT_TRUE(zhost::isHighlighted(second));
    EXPECT_FALSE(zhost::isHighlighted(onTarget));
}

TEST_F(ConditionDrawingDlgTest, PickOutsideTheFilterIsAskedAgain)
{
    AcDbObjectId circle = put(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 2), L"A-WALL");
    AcDbObjectId onTarget = line(L"WALL");
    // The circle is refused without ending the prompt, so the next pick is read by the same
    // question.
    input().pick(circle);
    input().pick(onTarget); // already there: moved again, no change
    input().enter();
    withDialog([](DialogDriver& d) { d.click(IDC_LZ_TOWALLS); });
    EXPECT_EQ(layerOf(circle), L"A-WALL");
    EXPECT_EQ(layerOf(onTarget), L"WALL");
}

TEST_F(ConditionDrawingDlgTest, KeepLayerButtonMakesTheLayerAndMovesOnlyThePicks)
{
    // The first half shows that the command makes the layer, which proves nothing if the drawing
    // already has it.
    ASSERT_FALSE(hasLayer(kKeepLayer));
    AcDbObjectId furniture = line(L"A-FURN");
    AcDbObjectId sameLayer = line(L"A-FURN", 5);
    input().enter();
    withDialog([](DialogDriver& d) { d.click(IDC_LZ_TOKEEPLAYER); });
    EXPECT_TRUE(hasLayer(kKeepLayer)) << "Enter without a pick still makes the layer";
    EXPECT_EQ(layerOf(furniture), L"A-FURN");

    // The layer now exists from the first run, so this run covers moving onto a layer that is
    // already there.
    input().pick(furniture);
    input().enter();
    withDialog([](DialogDriver& d) { d.click(IDC_LZ_TOKEEPLAYER); });
    EXPECT_TRUE(transcriptHas(L"\n请选择需要保留的图元(璇枢建筑保留图元已被虚显, ESC取消已修改操作):<确定>"));
    EXPECT_EQ(layerOf(furniture), kKeepLayer);
    EXPECT_EQ(layerOf(sameLayer), L"A-FURN") << "the whole-layer tick does not apply";
    EXPECT_FALSE(zhost::isHighlighted(furniture));

    // After Esc the layer stays, but the pick keeps its old one, as with the other move buttons.
    AcDbObjectId more = line(L"A-FURN", 9);
    input().pick(more);
    input().esc();
    withDialog([](DialogDriver& d) { d.click(IDC_LZ_TOKEEPLAYER); });
    EXPECT_EQ(layerOf(more), L"A-FURN");
}

TEST_F(ConditionDrawingDlgTest, PreviewHidesWhatWouldGoAndChangesNothing)
{
    buildPlan();
    // Hidden before the command starts, so a preview that ends by simply showing everything would
    // be caught.
    AcDbObjectId hiddenBefore = line(L"A-FURN", 40);
    {
        // The braces end the pointer's life, so the entity is no longer open for write when the
        // command reaches it.
        TAcDbObjectPtr<AcDbEntity> e(hiddenBefore, AcDb::kForWrite);
        e->setVisibility(AcDb::kInvisible);
    }
    // Three Enters are queued in all: one for the range, one for the wait with objects hidden and
    // one for the wait with them shown again.
    input().enter(); // the whole drawing
    atPrompt(
        [&]
        {
            EXPECT_FALSE(visible(plan[L"other"])) << "delete others was chosen";
            EXPECT_FALSE(visible(plan[L"pub wall"])) << "thin walls";
            EXPECT_FALSE(visible(plan[L"dimension"]));
            EXPECT_TRUE(visible(plan[L"wall"]));
            EXPECT_TRUE(visible(plan[L"keep"]));
            EXPECT_TRUE(visible(plan[L"text layer"]));
        });
    input().enter();
    atPrompt([&] { EXPECT_TRUE(visible(plan[L"other"])) << "shown again before the second wait"; });
    input().enter();
    withDialog(
        [](DialogDriver& d)
        {
            // Ticked before the preview because the dialog starts on keeping other layers, and
            // "other" would then stay visible.
            d.check(IDC_LZ_DELETEOTHERS);
            d.click(IDC_LZ_PREVIEW);
            EXPECT_TRUE(d.isOpen());
        });

    // One prompt for each of the two waits, the hidden view and the restored one.
    EXPECT_EQ(count(L"\n按右键或回车返回对话框。"), 2u);
    for (const auto& [role, id] : plan)
    {
        EXPECT_TRUE(alive(id)) << WideToUtf8(role);
        EXPECT_TRUE(visible(id)) << WideToUtf8(role);
    }
    EXPECT_FALSE(visible(hiddenBefore)) << "what was hidden before stays hidden";
    EXPECT_TRUE(associative(plan[L"hatch"])) << "a preview erases nothing, so hatches stay associative";
    EXPECT_EQ(attrInvisible(plan[L"door"], L"A"), 0);
    EXPECT_FALSE(layerOff(L"OPENING_DIM"));
    // Hollow columns and thin walls are ticked from the start, and both fills must still read 1
    // after a preview.
    EXPECT_EQ(columnFill(), 1);
    EXPECT_EQ(wallFill(), 1);
    EXPECT_TRUE(records(L"undogroup").empty());
    EXPECT_TRUE(input().empty());
}

TEST_F(ConditionDrawingDlgTest, EscAtThePreviewRangeGoesBackWithoutPreview)
{
    buildPlan();
    // A single Esc is enough: without a range there is no preview and so no wait to answer.
    input().esc();
    withDialog([](DialogDriver& d) { d.click(IDC_LZ_PREVIEW); });
    EXPECT_TRUE(transcriptHas(L"\n请选择建筑图范围<整张图>"));
    EXPECT_FALSE(transcriptHas(L"按右键或回车返回对话框。"));
    for (const auto& [role, id] : plan)
        EXPECT_TRUE(visible(id)) << WideToUtf8(role);
}

TEST_F(ConditionDrawingDlgTest, PreviewOfASelectionLeavesTheRestAlone)
{
    buildPlan();
    // "layer 0" is left out on purpose. With others deleted, layer "0" fails the keep test, so
    // only the range can keep it visible.
    input().select({plan[L"other"], plan[L"wall"]});
    input().enter(); // ends the selection
    atPrompt(
        [&]
        {
            EXPECT_FALSE(visible(plan[L"other"]));
            EXPECT_TRUE(visible(plan[L"layer 0"])) << "outside the range";
        });
    // The selection took its own Enter above; these two answer the hidden and the restored wait.
    input().enter();
    input().enter();
    withDialog(
        [](DialogDriver& d)
        {
            d.check(IDC_LZ_DELETEOTHERS);
            d.click(IDC_LZ_PREVIEW);
        });
    EXPECT_TRUE(visible(plan[L"other"]));
}
} // namespace
