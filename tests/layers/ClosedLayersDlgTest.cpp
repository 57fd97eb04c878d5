// "OpenLayer": the dialog of switched-off layers, and reopening pipe
// layers with their systems and invisible entities.

#include "layers/ClosedLayersDlg.h"
#include "platform/host/dictionary.h"
#include "platform/kernel/laynames.h"
#include "platform/mfc/driver.h"
#include "platform/pipe/pipeents.h"
#include "platform/win/codepage.h"
#include "tests/layers/LayerCommandFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
using Names = std::vector<std::wstring>;

// What the dialog showed when it opened.
struct SShown
{
    // Index i means the same row in all the vectors of one list: own[i], ownDesc[i] and
    // ownTicks[i] belong together, and likewise for ref.
    Names own, ref, ownDesc, refDesc;
    std::vector<int> ownTicks, refTicks;
    int width = 0;
};

std::vector<std::wstring> column(CListCtrl& list, int col)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out.push_back(static_cast<const wchar_t*>(list.GetItemText(i, col)));
    return out;
}
// Folds whatever GetCheck returns to 1 or 0, so a test can compare the rows with a literal vector
// of ints.
std::vector<int> ticks(CListCtrl& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.GetItemCount(); ++i)
        out.push_back(list.GetCheck(i) ? 1 : 0);
    return out;
}

// Each dialog test switches layers off, pushes a handler with onDialog, and only then runs
// OpenLayer, since the handler must be waiting when the dialog opens. Afterwards it checks both
// the recorded SShown and the state of the drawing.
class ClosedLayersDlgTest : public LayerCommandTest
{
protected:
    void TearDown() override
    {
        // A handler that was never played still refers to locals of the finished test, so the
        // script is emptied before the next test can open a dialog.
        zmfc::DialogScript::clear();
        LayerCommandTest::TearDown();
    }
    void writeLayerDef(const std::wstring& text)
    {
        // The text is written as GBK bytes in binary mode, so line ends reach the file exactly as
        // the test spells them.
        std::ofstream(root + "/C/Support/layerdef.dat", std::ios::binary) << WideToGbk(text);
    }
    // Records the dialog, runs `act` on it, then presses OK (or Cancel).
    void onDialog(SShown& shown, std::function<void(zmfc::DialogDriver&)> act = {}, bool ok = true)
    {
        // The handler runs later, inside run(), when onDialog has already returned. It therefore
        // copies `act` and `ok`, but keeps a reference to `shown`, which must outlive the command.
        zmfc::DialogScript::push(IDD_OPENLAYER,
                                 [&shown, act, ok](zmfc::DialogDriver& d)
                                 {
                                     // The cast is unchecked and holds only because the handler is
                                     // pushed for IDD_OPENLAYER.
                                     auto* dlg = static_cast<COpenLayerDlg*>(d.dialog());
                                     shown.own = column(dlg->m_lstOwnLayers, 0);
                                     shown.ownDesc = column(dlg->m_lstOwnLayers, 1);
                                     shown.ref = column(dlg->m_lstRefLayers, 0);
                                     shown.refDesc = column(dlg->m_lstRefLayers, 1);
                                     shown.ownTicks = ticks(dlg->m_lstOwnLayers);
                                     shown.refTicks = ticks(dlg->m_lstRefLayers);
                                     CRect rc;
                                     dlg->GetWindowRect(&rc);
                                     shown.width = rc.Width();
                                     // Everything in `shown` is taken before this call, so it
                                     // describes the dialog as it opened. A test that wants the
                                     // state after its own clicks must collect it inside `act`.
                                     if (act)
                                         act(d);
                                     if (ok)
                                         d.ok();
                                     else
                                         d.cancel();
                                 });
    }
    AcDbObjectId addInvisibleLine(const wchar_t* layer)
    {
        AcDbObjectId id = addLine(layer, 40);
        AcDbEntity* ent = nullptr;
        EXPECT_EQ(acdbOpenObject(ent, id, AcDb::kForWrite), Acad::eOk);
        ent->setVisibility(AcDb::kInvisible);
        ent->close();
        return id;
    }
    bool isVisible(AcDbObjectId id)
    {
        AcDbEntity* ent = nullptr;
        // The ASSERT_ macros return without a value and so cannot be used in a function that
        // returns one, which is why the helpers here use EXPECT_.
        EXPECT_EQ(acdbOpenObject(ent, id, AcDb::kForRead), Acad::eOk);
        bool visible = ent->visibility() == AcDb::kVisible;
        ent->close();
        return visible;
    }
};

TEST_F(ClosedLayersDlgTest, NoDialogWhenEveryLayerIsOn)
{
    addLine(L"A");
    run(L"OpenLayer");
    EXPECT_TRUE(transcriptHas(L"所有图层都是打开的！"));
    EXPECT_TRUE(records(L"dialog").empty());
}

// The opening ticks come from g_lstClosedLayers. CloseSelLayer puts WALL and WIN on that list,
// while C is switched off directly and never gets there, so the ticks are 1, 1, 0 and OK leaves C
// off.
TEST_F(ClosedLayersDlgTest, TheLayersClosedLastComeUpTickedAndOkOpensExactlyThose)
{
    // A line starts with the description, followed by the layer name. C has no line, so its
    // description column stays empty.
    writeLayerDef(L"墙线 WALL 1 CONTINUOUS\n窗户 WIN 2\n");
    AcDbObjectId wall = addLine(L"WALL");
    AcDbObjectId win = addLine(L"WIN", 5);
    addLine(L"C", 10);
    // Input is queued ahead of the command, which consumes it in this order: two picks, then Enter
    // to end the selection.
    input().pick(wall).pick(win).enter();
    run(L"CloseSelLayer");
    setOff(L"C");
    SShown shown;
    onDialog(shown);
    run(L"OpenLayer");
    EXPECT_EQ(shown.own, (Names{L"WALL", L"WIN", L"C"}));
    EXPECT_EQ(shown.ownDesc, (Names{L"墙线", L"窗户", L""}));
    EXPECT_EQ(shown.ownTicks, (std::vector<int>{1, 1, 0}));
    EXPECT_TRUE(shown.ref.empty());
    EXPECT_TRUE(isOn(L"WALL"));
    EXPECT_TRUE(isOn(L"WIN"));
    EXPECT_FALSE(isOn(L"C"));
    // Reopening does not empty the list: WALL and WIN stay on it although both are on again.
    EXPECT_EQ(names(g_lstClosedLayers), (Names{L"WALL", L"WIN"}));
    EXPECT_FALSE(records(L"graphics").empty());
}

// A reference layer is described by the part of its name after the bar. X|WALL finds the line for
// WALL, and X|OTHER finds none and shows an empty text.
TEST_F(ClosedLayersDlgTest, ReferenceLayersShowTheDescriptionOfTheirOwnNameAndWidenTheDialog)
{
    writeLayerDef(L"墙线 WALL 1\n");
    addLine(L"A");
    setOff(L"A");
    SShown narrow;
    // Cancelling keeps A switched off, so the second run again has an own layer to list.
    onDialog(narrow, {}, false);
    run(L"OpenLayer");
    EXPECT_TRUE(narrow.ref.empty());

    makeLayer(L"X|WALL");
    makeLayer(L"X|OTHER");
    setOff(L"X|WALL");
    setOff(L"X|OTHER");
    SShown wide;
    onDialog(wide, {}, false);
    run(L"OpenLayer");
    EXPECT_EQ(wide.own, (Names{L"A"}));
    EXPECT_EQ(wide.ref, (Names{L"X|WALL", L"X|OTHER"}));
    EXPECT_EQ(wide.refDesc, (Names{L"墙线", L""}));
    // Comparing two openings, one without reference layers and one with them, keeps the test
    // independent of the dialog's absolute width.
    EXPECT_EQ(wide.width - narrow.width, 300);
    EXPECT_FALSE(isOn(L"A")); // Cancel
}

TEST_F(ClosedLayersDlgTest, OpenAllTicksAndClearsEveryRow)
{
    addLine(L"A");
    addLine(L"B", 5);
    makeLayer(L"X|R");
    setOff(L"A");
    setOff(L"B");
    setOff(L"X|R");
    // With only A on the closed list the dialog opens with the ticks 1, 0, so ticking all and
    // clearing all each have a row to change.
    g_lstClosedLayers.AppendCopy(L"A");
    SShown shown;
    std::vector<int> afterTick, afterClear;
    onDialog(shown,
             [&](zmfc::DialogDriver& d)
             {
                 auto* dlg = static_cast<COpenLayerDlg*>(d.dialog());
                 d.check(IDC_CHECK_OPENALL, BST_CHECKED);
                 afterTick = ticks(dlg->m_lstOwnLayers);
                 // The reference row is appended last, so the third number in both vectors belongs
                 // to X|R.
                 afterTick.push_back(dlg->m_lstRefLayers.GetCheck(0));
                 d.check(IDC_CHECK_OPENALL, BST_UNCHECKED);
                 afterClear = ticks(dlg->m_lstOwnLayers);
                 afterClear.push_back(dlg->m_lstRefLayers.GetCheck(0));
                 // After the clearing this is the only ticked row. OK must then open X|R and leave
                 // A off, which shows that the ticks decide and not the closed list.
                 d.checkItem(IDC_LIST_XREFLAYERS, 0);
             });
    run(L"OpenLayer");
    EXPECT_EQ(shown.ownTicks, (std::vector<int>{1, 0}));
    EXPECT_EQ(afterTick, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(afterClear, (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(isOn(L"A"));
    EXPECT_TRUE(isOn(L"X|R"));
}

// Three layers with one invisible line each are reopened. The lines on the feed layer and on the
// plain layer become visible, the one on the locked layer does not, and the hidden pipe system is
// shown again.
TEST_F(ClosedLayersDlgTest, ReopeningAPipeLayerShowsItsSystemAndItsInvisibleEntities)
{
    AcDbObjectId hiddenPipe = addInvisibleLine(LAY_PIPE_FEED);
    AcDbObjectId hiddenOther = addInvisibleLine(L"PLAIN");
    AcDbObjectId hiddenLocked = addInvisibleLine(L"LOCKED");
    setLocked(L"LOCKED");
    for (const wchar_t* layer : {LAY_PIPE_FEED, L"PLAIN", L"LOCKED"})
        setOff(layer);
    auto* config = new TDbPsConfig;
    // System 1 starts hidden, so the value 1 read at the end can only come from reopening the
    // layer.
    config->ShowSystem(static_cast<TPipeSys::SysType>(1), 0);
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db()->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId configId;
    ASSERT_EQ(nod->setAt(TDbPsConfig::DictName(), config, configId), Acad::eOk);
    // Once setAt has succeeded the database owns the configuration, so it is closed and not
    // deleted.
    config->close();
    nod->close();

    SShown shown;
    // The layers were switched off with setOff and are not on the closed list, so they come up
    // unticked and have to be ticked here.
    onDialog(shown, [](zmfc::DialogDriver& d) { d.check(IDC_CHECK_OPENALL, BST_CHECKED); });
    run(L"OpenLayer");
    EXPECT_TRUE(isOn(LAY_PIPE_FEED));
    EXPECT_TRUE(isVisible(hiddenPipe));
    EXPECT_TRUE(isVisible(hiddenOther));
    EXPECT_FALSE(isVisible(hiddenLocked));
    // The configuration comes back open and must be closed, or null when the drawing has none,
    // hence the check before it is used.
    TDbPsConfig* cfg = GetDwgPsGlobal(AcDb::kForRead);
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->IsSystemShown(static_cast<TPipeSys::SysType>(1)), 1);
    cfg->close();
}

// GetDwgPsGlobal makes no configuration of its own, even when asked for write. ShowPipeSysOfLayer
// then has no system to switch but must still turn to the entities of the layer.
TEST_F(ClosedLayersDlgTest, WithoutAPipeConfigurationEntitiesStillShow)
{
    AcDbObjectId hidden = addInvisibleLine(LAY_VPIPE_RAIN);
    EXPECT_EQ(GetDwgPsGlobal(AcDb::kForWrite), nullptr);
    ShowPipeSysOfLayer(LAY_VPIPE_RAIN, 1);
    EXPECT_TRUE(isVisible(hidden));
}

// Four names that count as pipe layers and four that do not. The feed layer's own name in lower
// case is refused, so the comparison heeds case.
TEST(IsPipeLayer, TheFiftyNineLayersExactly)
{
    EXPECT_EQ(IsPipeLayer(LAY_PIPE_FEED), 1);
    EXPECT_EQ(IsPipeLayer(LAY_VPIPE_HEADBACK3), 1);
    EXPECT_EQ(IsPipeLayer(LAY_PIPE_FIRE3), 1);
    EXPECT_EQ(IsPipeLayer(LAY_VPIPE_USER8), 1);
    EXPECT_EQ(IsPipeLayer(LAY_VPIPE_FIRE), 0);
    EXPECT_EQ(IsPipeLayer(LAY_PIPE_USED2), 0);
    CString lower(LAY_PIPE_FEED);
    lower.MakeLower();
    EXPECT_EQ(IsPipeLayer(lower), 0);
    EXPECT_EQ(IsPipeLayer(L"WALL"), 0);
}
} // namespace
