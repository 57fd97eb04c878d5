// "glxz": objects like the references become the pick-first selection, with
// the option window beside the prompts.
#include "tests/platform/kernel/KSessionFixture.h"

#include "commands/FilterSelect.h"
#include "platform/bridge/bridge.h"
#include "platform/host/commands.h"
#include "platform/host/dbobject.h"
#include "platform/host/docman.h"
#include "platform/host/entities.h"
#include "platform/host/view.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kentities2.h"
#include "platform/kernel/kglobals.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/driver.h"
#include "platform/pipe/pipelabels.h"
#include "platform/pipe/pipesymbols.h"
#include "platform/pipe/trays.h"
#include "toolkit/DbHelpers.h"
#include "tests/toolkit/EntityBuilders.h"

#include <algorithm>

namespace
{
using Ids = std::vector<AcDbObjectId>;

// The order of a selection is no part of what the tests expect, so both sides are sorted before
// they are compared. The ids come in by value, which leaves the live selection as it was;
// duplicates stay and would fail the comparison.
Ids Sorted(Ids ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Plays a user at the prompts of "glxz". A test draws entities, queues the answers with input()
// and, where needed, handlers for the option window, then run() uses up both. The outcome is read
// from the document's pick-first set, the transcript and the recorded host calls. The options and
// the product number are globals that outlive a run, so the fixture resets them around each test,
// and a second run within a test starts with what the first left.
class FilterSelectTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        KSessionTest::SetUp();
        zbridge::install();
        m_oldProduct = g_nProductId;
        g_nProductId = 14;
        // Value-initialising gives the start options, with type and layer on, as the second row of
        // the criteria table shows.
        g_filterSelectOptions = {};
        // The REDRAW flag lets a command work with the pick-first set without the host clearing
        // it, which the tests of an earlier selection rely on.
        acedRegCmds->addCommand(L"ZFILTERTEST", L"glxz", L"glxz", ACRX_CMD_REDRAW, &CmdFilterSelect);
    }
    void TearDown() override
    {
        // A test that failed midway may leave its modeless window open. It is destroyed while the
        // session still stands, before the base class takes that down.
        for (HWND h : zmfc::openModelessDialogs())
            if (CWnd* w = CWnd::FromHandlePermanent(h))
                w->DestroyWindow();
        zmfc::DialogScript::clear();
        acedRegCmds->removeGroup(L"ZFILTERTEST");
        g_filterSelectOptions = {};
        g_nProductId = m_oldProduct;
        KSessionTest::TearDown();
    }

    // This is the live set of the document, not a copy: tests write an earlier selection into it
    // and read the result from it.
    Ids& pickFirst() { return doc()->state().pickFirst; }
    Ids selected() { return Sorted(pickFirst()); }

    // Colour 256 is ByLayer, which is taken as given, so only other colours are written. The
    // pointer is a temporary that ends with its statement, so the line is not held open when the
    // command runs.
    AcDbObjectId line(double y, const wchar_t* layer = L"A", int color = 256)
    {
        AcDbObjectId id = addLine(0, y, 10, y, layer);
        if (color != 256)
            TAcDbObjectPtr<AcDbEntity>(id, AcDb::kForWrite)->setColorIndex(color);
        return id;
    }
    AcDbObjectId circle(double x, const wchar_t* layer = L"A") { return addCircle(x, 100, 2, layer); }
    AcDbObjectId text(const wchar_t* s, double y, const wchar_t* layer = L"A")
    {
        // The layer is set up before setLayer names it, because an entity cannot be put on a layer
        // the drawing lacks.
        InitLayer(layer, 0);
        auto* t = new AcDbText(AcGePoint3d(50, y, 0), s);
        t->setLayer(layer);
        return AppendToModel(t);
    }
    AcDbObjectId arrow(double y, bool tagged, const wchar_t* layer = L"A")
    {
        InitLayer(layer, 0);
        auto* a = new TDbSymbArrow();
        a->SetLocation(AcGePoint3d(80, y, 0));
        a->setLayer(layer);
        AcDbObjectId id = AppendToModel(a);
        if (tagged)
        {
            // The tag is written through an entity set, which needs an id, so the arrow has to be
            // in the model first. The 1 stands for the one entity written.
            EXPECT_EQ(WriteXdata(TEntitySet(id), L"LU-LAYER", L"Nemra"), 1);
        }
        return id;
    }
    // A closed square boundary of side s at (x, y).
    AcDbObjectId square(double x, double y, double s)
    {
        auto* p = new AcDbPolyline();
        p->addVertexAt(0, AcGePoint2d(x, y));
        p->addVertexAt(1, AcGePoint2d(x + s, y));
        p->addVertexAt(2, AcGePoint2d(x + s, y + s));
        p->addVertexAt(3, AcGePoint2d(x, y + s));
        // The closed flag supplies the fourth side, so no fifth vertex repeats the first.
        p->setClosed(true);
        return AppendToModel(p);
    }
    // Actions on the window at the next prompt.
    void atNextPrompt(zmfc::DialogHandler handler) { zmfc::DialogScript::push(IDD_LUSELECTFILTER, handler); }
    // The states are taken by value and copied into the handler, since it runs only later, inside
    // run(), when the caller's list is gone.
    void checkAtNextPrompt(std::vector<std::pair<int, int>> states)
    {
        atNextPrompt(
            [states](zmfc::DialogDriver& d)
            {
                for (auto [id, state] : states)
                    EXPECT_TRUE(d.check(id, state)) << id;
            });
    }
    bool windowGone() const { return zmfc::openModelessDialogs().empty(); }

    int m_oldProduct = 0;
};

TEST_F(FilterSelectTest, OneReferenceWithTheStartOptionsTakesItsTypeOnItsLayerAcrossTheDrawing)
{
    AcDbObjectId ref = line(0);
    AcDbObjectId a2 = line(5, L"A", 1); // its own colour: the colour option is off
    AcDbObjectId a3 = line(10);
    line(15, L"B");
    circle(0);
    // The pick answers the reference prompt. The bare enter answers the region prompt, where
    // choosing nothing means the whole drawing.
    input().pick(ref).enter();
    run(L"glxz");
    // The line on B fails by its layer and the circle by its type. The reference itself belongs to
    // the result.
    EXPECT_EQ(selected(), Sorted({ref, a2, a3}));
    EXPECT_TRUE(transcriptHas(L"\n提示：空选即为全选，中断用ESC!"));
    EXPECT_TRUE(transcriptHas(L"\n总共选中了3个，其中新选了3个。"));
    EXPECT_TRUE(windowGone());
    // The references are lit while the region is chosen, and put out after.
    std::vector<std::wstring> redraws = records(L"redraw");
    // Only the last two redraw records are looked at: mode 3 lights an entity up and mode 4 puts
    // it out again.
    ASSERT_GE(redraws.size(), 2u);
    EXPECT_EQ(redraws[redraws.size() - 2].substr(0, 2), L"3 ");
    EXPECT_EQ(redraws.back().substr(0, 2), L"4 ");
    // One meter over the pairs of references and candidates.
    std::vector<std::wstring> meter = records(L"progress");
    ASSERT_FALSE(meter.empty());
    // The 5 is one reference times five candidates: the four lines and the circle, the reference
    // being a candidate too.
    EXPECT_EQ(meter.front(), L"start 过滤中... 0 5");
    EXPECT_EQ(meter.back(), L"end");
}

TEST_F(FilterSelectTest, AnEarlierSelectionStaysAndOnlyTheNewOnesAreCounted)
{
    AcDbObjectId ref = line(0);
    AcDbObjectId other = line(5);
    AcDbObjectId before = circle(0, L"B");
    // The circle matches neither the type nor the layer of the reference and stays only because it
    // was selected before. Of the three in the end, "other" alone is new, hence the counts 3 and
    // 1.
    pickFirst() = {before, ref};
    input().pick(ref).select({ref, other, before}).enter();
    run(L"glxz");
    EXPECT_EQ(selected(), Sorted({ref, other, before}));
    EXPECT_TRUE(transcriptHas(L"\n总共选中了3个，其中新选了1个。"));
}

TEST_F(FilterSelectTest, APolylineAtTheRegionPromptIsACrossingBoundaryAndNoPartOfTheResult)
{
    AcDbObjectId ref = addLine(0, 0, 10, 0, L"0");
    AcDbObjectId inside = addLine(102, 102, 108, 108, L"0");
    // Runs from x = 95 to 105 across the boundary's left side at x = 100, so a selection that
    // takes only what lies wholly inside would miss it.
    AcDbObjectId crossing = addLine(95, 105, 105, 105, L"0");
    addLine(200, 200, 210, 200, L"0"); // outside
    AcDbObjectId boundary = square(100, 100, 10);
    AcDbObjectId emptyBoundary = square(50000, 50000, 10); // far out of view
    input().pick(ref).select({boundary}).enter();
    run(L"glxz");
    // The reference lies outside the square and is left out: being the reference does not bring an
    // entity into the result.
    EXPECT_EQ(selected(), Sorted({inside, crossing}));
    EXPECT_TRUE(transcriptHas(L"\n总共选中了2个，其中新选了2个。"));
    EXPECT_FALSE(records(L"select").empty());
    // The 3 are the inside line, the crossing line and the boundary itself.
    EXPECT_EQ(records(L"select").back(), L"CP: 3") << "the polygon takes the boundary too; it is removed";

    // A boundary that encloses nothing but itself: the earlier selection, 0
    // new; the view has come round to take the boundary in.
    pickFirst() = {ref};
    input().pick(ref).select({emptyBoundary}).enter();
    run(L"glxz");
    EXPECT_EQ(selected(), Ids{ref});
    EXPECT_TRUE(transcriptHas(L"\n总共选中了1个，其中新选了0个。"));
    AcGePoint3d ll, ur;
    zhost::viewBounds(doc()->state().view, ll, ur);
    // The square spans 50000 to 50010 both ways, so the view must hold both of those corners.
    EXPECT_TRUE(ll.x <= 50000 && ll.y <= 50000 && ur.x >= 50010 && ur.y >= 50010);
}

TEST_F(FilterSelectTest, TheColourOptionWithAByLayerReferenceTakesOnlyByLayerCandidates)
{
    // The layer is red as well, so a ByLayer line and a line with its own colour 1 look the same
    // on screen. The option has to compare the stored colour, not the visible one.
    InitLayer(L"RED", 1);
    AcDbObjectId ref = line(0, L"RED");
    AcDbObjectId byLayer = line(5, L"RED");
    line(10, L"RED", 1); // red of its own, the same red as its layer
    AcDbObjectId green = line(15, L"RED", 3);
    // The handler runs at the first prompt, that of the reference, so the option is set before the
    // filtering starts.
    checkAtNextPrompt({{IDC_FILTER_COLOR, BST_CHECKED}});
    input().pick(ref).enter();
    run(L"glxz");
    EXPECT_EQ(selected(), Sorted({ref, byLayer}));
    EXPECT_EQ(g_filterSelectOptions.nColor, 1) << "set the moment the box was clicked";

    // The options outlive the run: the next window opens with the box set,
    // and a reference of its own colour takes that colour only.
    AcDbObjectId green2 = line(20, L"RED", 3);
    line(25, L"RED", 1);
    // The result of the first run would otherwise count as an earlier selection and be kept in the
    // second.
    pickFirst().clear();
    atNextPrompt([](zmfc::DialogDriver& d) { EXPECT_EQ(d.checked(IDC_FILTER_COLOR), BST_CHECKED); });
    input().pick(green).enter();
    run(L"glxz");
    // The reference now has its own colour 3. The ByLayer lines and both lines of own colour 1
    // fail, which leaves the two green ones.
    EXPECT_EQ(selected(), Sorted({green, green2}));
}

TEST_F(FilterSelectTest, TheExclusionModeTakesWhatMatchesNoReference)
{
    AcDbObjectId ref = line(0);
    line(5);
    AcDbObjectId onB = line(10, L"B");
    AcDbObjectId circ = circle(0);
    atNextPrompt(
        [](zmfc::DialogDriver& d)
        {
            EXPECT_EQ(d.checked(IDC_FILTER_INCLUDE), BST_CHECKED);
            EXPECT_TRUE(d.click(IDC_FILTER_EXCLUDE));
        });
    input().pick(ref).enter();
    run(L"glxz");
    // Mode 1 is the exclusion; the window opened with the inclusion box set under the start
    // options.
    EXPECT_EQ(g_filterSelectOptions.nMode, 1);
    // The line on B has the right type but the wrong layer, and that is enough to be taken:
    // missing one criterion already means not matching. The reference and its like on layer A are
    // left out.
    EXPECT_EQ(selected(), Sorted({onB, circ}));
    EXPECT_TRUE(transcriptHas(L"\n总共选中了2个，其中新选了2个。"));
}

TEST_F(FilterSelectTest, TwoReferencesOfDifferentTypesTakeWhatMatchesEither)
{
    AcDbObjectId l1 = line(0);
    AcDbObjectId l2 = line(5);
    AcDbObjectId c1 = circle(0);
    AcDbObjectId c2 = circle(20);
    circle(40, L"B");
    AcDbObjectId t = text(L"T", 0);
    // M switches to several references. The selection is ended by the first enter; the second one,
    // below, answers the region prompt with the whole drawing.
    input().text(L"M").select({l1, c1}).enter();
    input().enter();
    run(L"glxz");
    EXPECT_TRUE(transcriptHas(L"\n请选择一个参考图元或 [多参考图元选择(M)]<退出>:"));
    EXPECT_TRUE(transcriptHas(L"\n请选择参考图元<退出>:"));
    // The criteria of one reference must all hold, while matching either reference is enough. The
    // circle on B has the type of c1 but not its layer, and so is not taken.
    EXPECT_EQ(selected(), Sorted({l1, l2, c1, c2}));
    EXPECT_TRUE(std::find(pickFirst().begin(), pickFirst().end(), t) == pickFirst().end());
}

TEST_F(FilterSelectTest, TheArchitectureTagSeparatesArrowsOnlyUnderTheLayerOption)
{
    AcDbObjectId tagged = arrow(0, true);
    AcDbObjectId tagged2 = arrow(10, true);
    AcDbObjectId plain = arrow(20, false);
    AcDbObjectId plainB = arrow(30, false, L"B");
    input().pick(tagged).enter();
    run(L"glxz");
    // The plain arrow lies on the same layer A and is still left out, so under the layer option
    // the tag counts besides the layer name.
    EXPECT_EQ(selected(), Sorted({tagged, tagged2}));

    pickFirst().clear();
    input().pick(plain).enter();
    run(L"glxz");
    EXPECT_EQ(selected(), Ids{plain}) << "an untagged reference takes no tagged arrow";

    pickFirst().clear();
    checkAtNextPrompt({{IDC_FILTER_LAYER, BST_UNCHECKED}});
    input().pick(tagged).enter();
    run(L"glxz");
    // With the layer option off neither the tag nor the layer name counts, so the arrow on B is
    // taken as well.
    EXPECT_EQ(selected(), Sorted({tagged, tagged2, plain, plainB}));
}

// Values taken from the reference are data: pattern characters in a layer
// name or a text match only themselves, and long texts are not cut.
TEST_F(FilterSelectTest, NamesAndTextsOfTheReferenceMatchLiterally)
{
    const std::wstring longText(400, L'管');
    AcDbObjectId hashLayer = line(0, L"A#");
    AcDbObjectId sameHash = line(5, L"a#");
    // As a wildcard, # stands for any digit, so A1 would be taken if the layer name were read as a
    // pattern.
    line(10, L"A1");
    AcDbObjectId star = text(L"DN#*", 0, L"T");
    // DN1 would fit DN#* read as a pattern, and the next text differs from the reference in case
    // alone; neither may be taken.
    text(L"DN1", 10, L"T");
    text(L"dn#*", 20, L"T");
    AcDbObjectId long1 = text(longText.c_str(), 30, L"T");
    AcDbObjectId long2 = text(longText.c_str(), 40, L"T");
    // Differs from the long texts only in its 401st character, so a comparison cut short at 400 or
    // before would take it too.
    text((longText + L"x").c_str(), 50, L"T");

    input().pick(hashLayer).enter();
    run(L"glxz");
    EXPECT_EQ(selected(), Sorted({hashLayer, sameHash})) << "layer names ignore case only";

    pickFirst().clear();
    // Texts are compared only under the advanced option. It stays set afterwards, so the run with
    // the long text needs no handler of its own.
    checkAtNextPrompt({{IDC_FILTER_ADVANCED, BST_CHECKED}});
    input().pick(star).enter();
    run(L"glxz");
    EXPECT_EQ(selected(), Ids{star}) << "texts keep their case and their stars";

    pickFirst().clear();
    input().pick(long1).enter();
    run(L"glxz");
    EXPECT_EQ(selected(), Sorted({long1, long2}));
}

TEST_F(FilterSelectTest, EscEndsWithoutASelectionAtEveryStep)
{
    AcDbObjectId ref = line(0);
    line(5);
    AcDbObjectId before = circle(0);

    // At the reference prompt: nothing, and the earlier selection is dropped.
    pickFirst() = {before};
    // Only the first prompt is answered, so nothing was picked as a reference when the command
    // ends.
    input().esc();
    run(L"glxz");
    EXPECT_TRUE(pickFirst().empty());
    EXPECT_FALSE(transcriptHas(L"总共选中了"));
    EXPECT_TRUE(windowGone());

    // At the region prompt: the earlier selection comes back as it was.
    pickFirst() = {before};
    input().pick(ref).esc();
    run(L"glxz");
    EXPECT_EQ(selected(), Ids{before});
    EXPECT_FALSE(transcriptHas(L"总共选中了"));
    EXPECT_TRUE(windowGone());

    // During the filtering: nothing selected, the earlier set not given back.
    pickFirst() = {before};
    // The enter closes the region prompt, which leaves the esc to be met while the candidates are
    // being compared.
    input().pick(ref).enter().esc();
    run(L"glxz");
    EXPECT_TRUE(pickFirst().empty());
    EXPECT_FALSE(transcriptHas(L"总共选中了"));
    // The meter is ended on the way out of a cancelled run too, not left standing.
    EXPECT_EQ(records(L"progress").back(), L"end");
    EXPECT_TRUE(windowGone());
}

TEST_F(FilterSelectTest, ClosingTheWindowCancelsThePromptBesideIt)
{
    AcDbObjectId ref = line(0);
    line(5);
    AcDbObjectId before = circle(0);

    // Closed at the reference prompt: the pick queued for it is never taken.
    atNextPrompt([](zmfc::DialogDriver& d) { EXPECT_TRUE(d.close()); });
    input().pick(ref).enter();
    run(L"glxz");
    EXPECT_TRUE(windowGone());
    // The hint belongs to the region prompt, so its absence shows that the command never got that
    // far. The transcript is kept across runs, so this has to be checked before the second half.
    EXPECT_FALSE(transcriptHas(L"提示：空选即为全选"));
    // The pick and the enter are both still queued: the prompt was cancelled, not answered.
    EXPECT_EQ(input().size(), 2u);
    // Answers left in the queue would be taken by the next run.
    input().clear();

    // Closed at the region prompt: the earlier selection is given back.
    pickFirst() = {before};
    // One handler is used up at each prompt, so an empty one has to stand in for the reference
    // prompt to bring the closing to the region prompt.
    atNextPrompt([](zmfc::DialogDriver&) {}); // the reference prompt
    atNextPrompt([](zmfc::DialogDriver& d) { EXPECT_TRUE(d.close()); });
    input().pick(ref).enter();
    run(L"glxz");
    EXPECT_TRUE(windowGone());
    EXPECT_TRUE(transcriptHas(L"提示：空选即为全选"));
    EXPECT_EQ(selected(), Ids{before});
    EXPECT_FALSE(transcriptHas(L"总共选中了"));
    input().clear();
}

TEST_F(FilterSelectTest, OutsideTheHvacProductTheWindowIsLowerAndHasNoHvacRow)
{
    struct Seen
    {
        int height = 0;
        int groupHeight = 0;
        bool rowVisible = false;
        CString advancedCaption;
    };
    // Makes a handler that measures the window into the given record. The record is held by
    // reference and filled during run(), so it has to be declared before the run and outlive it.
    auto look = [](Seen& seen)
    {
        return [&seen](zmfc::DialogDriver& d)
        {
            CRect rc, group;
            d.dialog()->GetWindowRect(&rc);
            d.dialog()->GetDlgItem(IDC_FILTER_OPTIONS)->GetWindowRect(&group);
            seen.height = rc.Height();
            seen.groupHeight = group.Height();
            // The group stays where the resource puts it, whatever its height.
            d.dialog()->ScreenToClient(&group);
            // The group's place in dialog units: left 7, top 31, 239 wide and 72 high. It is
            // turned into pixels with the dialog's font, so the check does not hang on a fixed
            // pixel size. The height is not compared, as it changes with the row.
            const RECT dlu{7, 31, 7 + 239, 31 + 72};
            const RECT px = zmfc::DialogUnitsToPixels(dlu, zmfc::DialogBaseUnits(L"宋体", 9));
            EXPECT_EQ(group.left, px.left);
            EXPECT_EQ(group.top, px.top);
            EXPECT_EQ(group.Width(), px.right - px.left);
            seen.rowVisible = d.visible(IDC_FILTER_HVACLINE);
            // The loop counts on the ids of the row's controls being consecutive. Each control has
            // to be shown or hidden together with the row's line.
            for (int id = IDC_FILTER_EQUIPNAME; id <= IDC_FILTER_TEXTSTYLE; ++id)
                EXPECT_EQ(d.visible(id), seen.rowVisible) << id;
            seen.advancedCaption = d.text(IDC_FILTER_ADVANCED);
        };
    };
    // The advanced option is on for all three products, so a difference between the windows comes
    // from the product alone.
    g_filterSelectOptions.nAdvanced = 1;
    Seen water, electric, hvac, hvacCleared, hvacSetAgain;
    for (auto [product, seen] : {std::pair{14, &water}, std::pair{16, &electric}, std::pair{15, &hvac}})
    {
        g_nProductId = product;
        atNextPrompt(look(*seen));
        // The HVAC product needs two handlers: the first, queued above, measures the window as it
        // opens, and this one works at the region prompt. The pick is there to get that far, and
        // the esc then ends the run there.
        if (product == 15)
        {
            // A click on the advanced box lays the window out again.
            atNextPrompt(
                [&](zmfc::DialogDriver& d)
                {
                    EXPECT_TRUE(d.check(IDC_FILTER_ADVANCED, BST_UNCHECKED));
                    look(hvacCleared)(d);
                    // Setting the box again puts the option back as it was and shows whether the
                    // window grows back.
                    EXPECT_TRUE(d.check(IDC_FILTER_ADVANCED, BST_CHECKED));
                    look(hvacSetAgain)(d);
                });
            input().pick(line(0));
        }
        input().esc();
        run(L"glxz");
    }
    EXPECT_TRUE(hvac.rowVisible);
    EXPECT_EQ(hvac.advancedCaption, L"高级(设备型号等)");
    for (const Seen* s : {&water, &electric, &hvacCleared})
    {
        EXPECT_FALSE(s->rowVisible);
        // The window and the group must lose the same amount, the height of the row, whether the
        // row is missing because of the product or because the box was cleared.
        EXPECT_EQ(s->height, hvac.height - kFilterHvacRowHeight);
        EXPECT_EQ(s->groupHeight, hvac.groupHeight - kFilterHvacRowHeight);
    }
    EXPECT_EQ(water.advancedCaption, L"高级(图块名等)");
    // Shrinking and growing have to cancel out exactly, or the window would drift in size with
    // each click.
    EXPECT_EQ(hvacSetAgain.height, hvac.height);
    EXPECT_TRUE(hvacSetAgain.rowVisible);

    // The HVAC product without the advanced option opens lower too.
    g_filterSelectOptions.nAdvanced = 0;
    Seen plainHvac;
    atNextPrompt(look(plainHvac));
    input().esc();
    run(L"glxz");
    EXPECT_FALSE(plainHvac.rowVisible);
    EXPECT_EQ(plainHvac.height, hvac.height - kFilterHvacRowHeight);
}

TEST_F(FilterSelectTest, HvacEquipmentCompareByNameOnlyInTheHvacProduct)
{
    // The first field is the name and the second the model. The two fans share a name and differ
    // in model, while the pump shares its model with the first fan.
    auto equipment = [](const wchar_t* name, const wchar_t* model)
    {
        auto* h = new TDbDbhEquipment();
        h->SetKind(3);
        h->SetField(0, name);
        h->SetField(1, model);
        return AppendToModel(h);
    };
    AcDbObjectId fan = equipment(L"风机", L"A-1");
    AcDbObjectId fan2 = equipment(L"风机", L"B-2");
    AcDbObjectId pump = equipment(L"水泵", L"A-1");

    // The boxes are clicked in the window while the reference prompt waits.
    g_nProductId = 15;
    atNextPrompt(
        [](zmfc::DialogDriver& d)
        {
            EXPECT_FALSE(d.visible(IDC_FILTER_EQUIPNAME))
                << "the row opens hidden without the advanced option";
            EXPECT_TRUE(d.check(IDC_FILTER_ADVANCED, BST_CHECKED));
            EXPECT_TRUE(d.check(IDC_FILTER_EQUIPNAME, BST_CHECKED));
        });
    input().pick(fan).enter();
    run(L"glxz");
    // Comparing the model as well would have left only the first fan, and comparing neither would
    // have let the pump in.
    EXPECT_EQ(selected(), Sorted({fan, fan2}));

    // The same options in the electrical product: type and layer only.
    pickFirst().clear();
    g_nProductId = 16;
    input().pick(fan).enter();
    run(L"glxz");
    // The advanced and name boxes are still set from the run before, yet they have no effect under
    // this product, so the pump is taken too.
    EXPECT_EQ(selected(), Sorted({fan, fan2, pump}));
}

// The criteria list of a reference under a set of options and a product.
TEST_F(FilterSelectTest, TheCriteriaListTable)
{
    InitLayer(L"P", 0);
    AcDbObjectId def = AddBlockDef(L"Pump");
    auto* ins = new AcDbBlockReference(AcGePoint3d(0, 0, 0), def);
    ins->setLayer(L"P");
    // The insert gets a colour of its own and keeps its line type by layer, so one entity serves
    // for both sides of the third row.
    ins->setColorIndex(5);
    AcDbObjectId insert = AppendToModel(ins);
    AcDbObjectId plainText = text(L"给水", 0, L"P");
    auto* pipeText = new TDbPipeText();
    pipeText->SetText(L"DN50");
    AcDbObjectId ptext = AppendToModel(pipeText);
    auto makeHvac = [](int kind)
    {
        auto* h = new TDbDbhEquipment();
        h->SetKind(kind);
        // Each field's text carries its index, F0 to F3, so a value under the wrong code shows at
        // once.
        for (int i = 0; i < 4; ++i)
            h->SetField(i, (L"F" + std::to_wstring(i)).c_str());
        return AppendToModel(h);
    };
    AcDbObjectId vrv = makeHvac(15), fan = makeHvac(3);
    auto* d = new TDbHvacDuct();
    d->SetSectionType(2);
    AcDbObjectId duct = AppendToModel(d);
    auto* p = new TDbPipe();
    p->SetDN(100);
    AcDbObjectId pipe = AppendToModel(p);
    auto* zt = new TDbText();
    zt->SetText(L"风口");
    zt->SetHeight(3.5);
    zt->SetStyleId(db()->textstyle());
    AcDbObjectId makerText = AppendToModel(zt);

    using Item = std::pair<int, std::wstring>;
    // Starts from nothing set: type and layer, on by default, are switched off first, and then
    // just the listed members are set. A row's list therefore holds only what its own options
    // bring in.
    auto options = [](std::initializer_list<int SFilterSelectOptions::*> on)
    {
        SFilterSelectOptions o{};
        o.nType = o.nLayer = 0;
        for (auto m : on)
            o.*m = 1;
        return o;
    };
    using O = SFilterSelectOptions;
    // Each row gives the product, the options, the reference and the expected pairs of group code
    // and value, in the order of the list. A property that is by layer adds no pair but raises its
    // flag: with both options on, the insert gives 62 with 5 for its colour and the flag 1 for its
    // line type.
    const struct
    {
        const char* what;
        int product;
        SFilterSelectOptions opts;
        AcDbObjectId ref;
        std::vector<Item> expected;
        int colorByLayer, lineTypeByLayer;
    } cases[] = {
        {"every option off", 14, options({}), insert, {}, 0, 0},
        {"the start options", 14, SFilterSelectOptions{}, insert, {{0, L"INSERT"}, {8, L"P"}}, 0, 0},
        {"own colour, line type by layer",
         14,
         options({&O::nColor, &O::nLineType}),
         insert,
         {{62, L"5"}},
         0,
         1},
        {"colour by layer", 14, options({&O::nColor}), plainText, {}, 1, 0},
        {"advanced: the block name", 14, options({&O::nAdvanced}), insert, {{2, L"Pump"}}, 0, 0},
        {"advanced: a host text", 14, options({&O::nAdvanced}), plainText, {{1, L"给水"}}, 0, 0},
        {"advanced: a pipe text without 300", 14, options({&O::nAdvanced}), ptext, {}, 0, 0},
        {"HVAC items outside HVAC",
         16,
         options({&O::nAdvanced, &O::nEquipName, &O::nEquipModel, &O::nMaker, &O::nStyle}),
         vrv,
         {},
         0,
         0},
        {"HVAC equipment of kind 15",
         15,
         options({&O::nAdvanced, &O::nEquipName, &O::nEquipModel, &O::nMaker, &O::nStyle}),
         vrv,
         {{300, L"F0"}, {301, L"F1"}, {302, L"F2"}, {303, L"F3"}},
         0,
         0},
        {"other HVAC equipment",
         15,
         options({&O::nAdvanced, &O::nEquipName, &O::nEquipModel, &O::nMaker, &O::nStyle}),
         fan,
         {{300, L"F0"}, {301, L"F1"}},
         0,
         0},
        {"HVAC rows need the advanced option",
         15,
         options({&O::nEquipName, &O::nDuctSection}),
         vrv,
         {},
         0,
         0},
        {"a duct's section", 15, options({&O::nAdvanced, &O::nDuctSection}), duct, {{270, L"2"}}, 0, 0},
        {"a pipe: its level always, its DN on request",
         15,
         options({&O::nAdvanced, &O::nPipeDN}),
         pipe,
         {{280, L"0"}, {140, L"100"}},
         0,
         0},
        {"a pipe without the DN box", 15, options({&O::nAdvanced}), pipe, {{280, L"0"}}, 0, 0},
        {"a maker's text: text, height and style",
         15,
         options({&O::nAdvanced, &O::nTextHeight, &O::nTextStyle}),
         makerText,
         {{1, L"风口"}, {40, L"3.5"}, {7, L"Standard"}},
         0,
         0},
    };
    for (const auto& c : cases)
    {
        // The product and the options reach BuildFilterCriteria through the globals, so they are
        // set before the call. The table calls it directly, without running the command.
        g_nProductId = c.product;
        g_filterSelectOptions = c.opts;
        TRBList list;
        int colorByLayer = 0, lineTypeByLayer = 0;
        BuildFilterCriteria(TEntitySet(c.ref), list, colorByLayer, lineTypeByLayer);
        std::vector<Item> got;
        for (resbuf* rb = list.get(); rb; rb = rb->rbnext)
        {
            std::wstring v;
            // The value sits in a union, so the type of the code decides which member may be read.
            switch (acutRbValueType(rb->restype))
            {
            case RbValueType::String:
                v = rb->resval.rstring;
                break;
            case RbValueType::Long:
                v = std::to_wstring(rb->resval.rlong);
                break;
            case RbValueType::Real:
                v = std::to_wstring(rb->resval.rreal);
                // to_wstring writes six decimals: 3.5 comes as 3.500000 and is cut to 3.5. 100
                // comes as 100.000000, is cut to "100." and then loses the point. The zeros go
                // first, up to the point, so those of 100 itself stay.
                v.erase(v.find_last_not_of(L'0') + 1);
                if (v.back() == L'.')
                    v.pop_back();
                break;
            default:
                v = std::to_wstring(rb->resval.rint);
            }
            got.push_back({rb->restype == RTDXF0 ? 0 : rb->restype, v});
        }
        // The vectors are compared as they stand, so a changed order of the criteria fails as well
        // as a wrong value.
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(colorByLayer, c.colorByLayer) << c.what;
        EXPECT_EQ(lineTypeByLayer, c.lineTypeByLayer) << c.what;
    }
}
} // namespace
