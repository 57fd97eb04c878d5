// "dgjc": multi-pipe labels whose pipe lists no longer match their leaders
// are found, shown and repaired, through the controller and as the
// draughtsman meets the command in a scripted session.

#include "drawings/HideDialog.h"
#include "piping/CheckPipeMultDimDlg.h"
#include "piping/PipeMultDimCheck.h"
#include "platform/host/commands.h"
#include "platform/host/dbobject.h"
#include "platform/win/codepage.h"
#include "platform/kernel/tpdlist.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/msgbox.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "tests/toolkit/EntityBuilders.h"
#include "toolkit/DbHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace
{
AcDbObjectId AddPipe(AcGePoint3d s, AcGePoint3d e, double bulge = 0.0)
{
    auto* pipe = new TDbPipe;
    pipe->SetStartPoint(s);
    pipe->SetEndPoint(e);
    pipe->SetBulge(bulge);
    return AppendToModel(pipe);
}

// The leader runs from start to turn, and the pipes are filed in the order given. Nothing here
// compares them with what the leader crosses, which is what lets the tests build faulty labels.
AcDbObjectId AddLabel(AcGePoint3d start, AcGePoint3d turn, const std::vector<AcDbObjectId>& pipes)
{
    auto* label = new TDbPipeMultDim;
    label->SetStartPoint(start);
    label->SetTurnPoint(turn);
    TDPtrList<AcDbObjectId> list(true);
    for (AcDbObjectId id : pipes)
        list.Append(new AcDbObjectId(id));
    label->SetPipes(list);
    return AppendToModel(label);
}

// An id that does not open and an object that is not a label give an empty result, just like a
// label without pipes, so an expected empty list does not tell these apart.
std::vector<AcDbObjectId> PipesOf(AcDbObjectId labelId)
{
    std::vector<AcDbObjectId> out;
    AcDbObject* obj = nullptr;
    if (acdbOpenObject(obj, labelId, AcDb::kForRead) != Acad::eOk)
        return out;
    if (auto* label = TDbPipeMultDim::cast(obj))
    {
        TDPtrList<AcDbObjectId> list(true);
        label->GetPipes(list);
        for (int i = 0; i < list.Length(); ++i)
            out.push_back(*list[i]);
    }
    obj->close();
    return out;
}

void MovePipe(AcDbObjectId id, AcGePoint3d s, AcGePoint3d e)
{
    AcDbObject* obj = nullptr;
    ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
    TDbPipe::cast(obj)->SetStartPoint(s);
    TDbPipe::cast(obj)->SetEndPoint(e);
    obj->close();
}

void Erase(AcDbObjectId id)
{
    AcDbObject* obj = nullptr;
    ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
    obj->erase();
    obj->close();
}
} // namespace

// Four labels with vertical leaders serve the tests: one whose list fits its leader, and three
// that are wrong by an erased pipe, a pipe moved away and an empty list.
class CheckPipeMultDimTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        KSessionTest::SetUp();
        acedRegCmds->addCommand(L"ZDGJCTEST", L"dgjc", L"dgjc", ACRX_CMD_USEPICKSET, CmdCheckPipeMultDim);
        // Two parallel pipes, a pipe that will be erased, one that will be
        // moved, and an arc pipe bulging down to y -250 at x 2500.
        p1 = AddPipe(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
        p2 = AddPipe(AcGePoint3d(0, 100, 0), AcGePoint3d(1000, 100, 0));
        gone = AddPipe(AcGePoint3d(0, 50, 0), AcGePoint3d(1000, 50, 0));
        moved = AddPipe(AcGePoint3d(0, 70, 0), AcGePoint3d(1000, 70, 0));
        arc = AddPipe(AcGePoint3d(2000, 0, 0), AcGePoint3d(3000, 0, 0), 0.5);
        sound = AddLabel(AcGePoint3d(500, -50, 0), AcGePoint3d(500, 150, 0), {p1, p2});
        erased = AddLabel(AcGePoint3d(200, -50, 0), AcGePoint3d(200, 150, 0), {gone, p1, p2});
        // Listed far (from its start at the top), then near.
        shifted = AddLabel(AcGePoint3d(800, 150, 0), AcGePoint3d(800, -50, 0), {p1, moved, p2});
        // The arc's low point at y -250 lies 150 from the start, inside the leader, while the
        // chord at y 0 lies beyond the leader's end at -100. Taking the pipe as straight would
        // find no crossing.
        across = AddLabel(AcGePoint3d(2500, -400, 0), AcGePoint3d(2500, -100, 0), {});
        // Erasing and moving must follow the labels, so that their lists still name gone and
        // moved. At y 5000 the moved pipe is far outside the leader of shifted, which spans y -50
        // to 150.
        Erase(gone);
        MovePipe(moved, AcGePoint3d(0, 5000, 0), AcGePoint3d(1000, 5000, 0));
    }
    void TearDown() override
    {
        acedRegCmds->removeGroup(L"ZDGJCTEST");
        KSessionTest::TearDown();
    }
    AcDbObjectId p1, p2, gone, moved, arc, sound, erased, shifted, across;
};

TEST_F(CheckPipeMultDimTest, FaultyLabelsAreFoundInModelSpaceOrder)
{
    // The sound label was appended first and is missing from the answer; the others follow in the
    // order SetUp added them. An empty list counts as a fault too.
    EXPECT_EQ(TPipeMultDimCheck::FindFaultyLabels(), (std::vector<AcDbObjectId>{erased, shifted, across}));
}

TEST_F(CheckPipeMultDimTest, RepairGivesTheCrossedPipesNearestFirstAndAnArcCountsOnce)
{
    TPipeMultDimCheck check(TPipeMultDimCheck::FindFaultyLabels());
    EXPECT_TRUE(check.Repair(erased));
    EXPECT_EQ(PipesOf(erased), (std::vector<AcDbObjectId>{p1, p2}));
    EXPECT_TRUE(check.IsRepaired(erased));
    EXPECT_TRUE(check.Repair(shifted));
    // Distance counts from the leader's start at y 150: p2 at y 100 is 50 away and p1 at y 0 is
    // 150 away, so p2 leads. The moved pipe drops out.
    EXPECT_EQ(PipesOf(shifted), (std::vector<AcDbObjectId>{p2, p1}));
    EXPECT_TRUE(check.Repair(across));
    EXPECT_EQ(PipesOf(across), (std::vector<AcDbObjectId>{arc}));
    // Judged as it was repaired: the arc, not its chord.
    EXPECT_TRUE(TPipeMultDimCheck::FindFaultyLabels().empty());

    // A leader meeting the arc twice files nothing.
    AcDbObjectId twice = AddLabel(AcGePoint3d(1900, -200, 0), AcGePoint3d(3100, -200, 0), {});
    // At y -200 the leader cuts the arc on its way down to -250 and again on its way up, near x
    // 2255 and 2745. Repair then reports failure and leaves the list empty.
    TPipeMultDimCheck again({twice});
    EXPECT_FALSE(again.Repair(twice));
    EXPECT_TRUE(PipesOf(twice).empty());
    EXPECT_FALSE(again.IsRepaired(twice));
}

TEST_F(CheckPipeMultDimTest, PipesAtOneDistanceKeepOnlyTheFirstAndDoubleLinePipesAreLeftOut)
{
    // A second pipe on top of p1, and a double-line pipe across the leader.
    AcDbObjectId twin = AddPipe(AcGePoint3d(0, 0, 0), AcGePoint3d(900, 0, 0));
    auto* dl = new TDbDoubleLinePipe;
    dl->SetStartPoint(AcGePoint3d(0, 30, 0));
    dl->SetEndPoint(AcGePoint3d(1000, 30, 0));
    AppendToModel(dl);
    TPipeMultDimCheck check({erased});
    ASSERT_TRUE(check.Repair(erased));
    // p1 and twin are both met at (200, 0), 50 from the leader's start. The pipe with the lower id
    // is kept, so the expectation below depends on p1 having it.
    ASSERT_LT(p1, twin);
    EXPECT_EQ(PipesOf(erased), (std::vector<AcDbObjectId>{p1, p2}));

    // Pipes are taken as they were at the first repair.
    MovePipe(p2, AcGePoint3d(0, 9000, 0), AcGePoint3d(1000, 9000, 0));
    // The check was constructed for erased alone, yet it repairs another label. p2 now lies at y
    // 9000 and still gets into the list, because the pipes gathered for the first repair are used
    // again.
    ASSERT_TRUE(check.Repair(shifted));
    EXPECT_EQ(PipesOf(shifted), (std::vector<AcDbObjectId>{p2, p1}));
}

TEST_F(CheckPipeMultDimTest, WithoutSingleLinePipesEveryRepairFails)
{
    for (AcDbObjectId id : {p1, p2, moved, arc})
        Erase(id);
    // With the pipes gone the sound label is faulty as well, which makes four.
    TPipeMultDimCheck check(TPipeMultDimCheck::FindFaultyLabels());
    // Starting at -1 shows that RepairAll writes both counters, even a count of zero.
    int ok = -1, failed = -1;
    check.RepairAll(ok, failed);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(failed, 4);
}

// Control 3 is clicked first with no row chosen, which raises the message box that "answer ok"
// closes. Row 0 is then previewed by 1 and repaired by 3; the next 3 finds it repaired already,
// and 4 is clicked twice for the rest. Enter in the list asks for a second preview, and 2 closes
// the dialog. The last two script lines answer the two preview prompts.
TEST_F(CheckPipeMultDimTest, ScriptedSessionShowsRepairsOneThenAll)
{
    std::wstring error;
    ASSERT_TRUE(
        session().runScript(L"dgjc\n"
                            L"dialog 2014: click 3; select 2066 0; click 1; click 3; click 3; click 4; "
                            L"click 4; focus 2066; key enter; click 2\n"
                            L"answer ok\n"
                            L"x\n"
                            L"\"\"\n",
                            L"dgjc.zs", &error))
        << WideToUtf8(error);
    const std::wstring& t = transcript();
    auto at = [&](const wchar_t* s) { return t.find(s); };
    const auto& boxes = zmfc::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"请选择需要修复的标注！");
    EXPECT_EQ(boxes[0].caption, L"提示");
    ASSERT_NE(at(L"按任意键返回对话框:<返回>"), std::wstring::npos);
    EXPECT_LT(at(L"按任意键返回对话框:<返回>"), at(L"修复成功！"));
    EXPECT_LT(at(L"修复成功！"), at(L"已修复!"));
    // Two and not three: the first row had already been repaired singly, which left shifted and
    // across.
    EXPECT_LT(at(L"已修复!"), at(L"成功修复2个，还有0个错误"));
    // The second "全修" finds nothing left to do.
    EXPECT_NE(at(L"成功修复0个，还有0个错误"), std::wstring::npos);
    // Enter previews the selected row again instead of closing.
    EXPECT_EQ(count(L"按任意键返回对话框:<返回>"), 2u);

    // The preview: zoomed onto the leader of the first row, a yellow cross
    // of the label's scale (100) about its middle (200, 50).
    std::vector<std::wstring> views = records(L"view");
    ASSERT_FALSE(views.empty());
    EXPECT_NE(views.front().find(L"centre 200.000000,50.000000"), std::wstring::npos)
        << WideToUtf8(views.front());
    std::vector<std::wstring> cross = records(L"grdraw");
    ASSERT_GE(cross.size(), 2u);
    EXPECT_NE(cross[0].find(L"300"), std::wstring::npos) << WideToUtf8(cross[0]);
    EXPECT_NE(cross[0].find(L" 2"), std::wstring::npos) << WideToUtf8(cross[0]);

    EXPECT_EQ(PipesOf(erased), (std::vector<AcDbObjectId>{p1, p2}));
    EXPECT_EQ(PipesOf(shifted), (std::vector<AcDbObjectId>{p2, p1}));
    EXPECT_EQ(PipesOf(across), (std::vector<AcDbObjectId>{arc}));
    EXPECT_EQ(PipesOf(sound), (std::vector<AcDbObjectId>{p1, p2}));

    // With the labels repaired the command reports and ends, so this script needs no dialog steps.
    ASSERT_TRUE(session().runScript(L"dgjc\n", L"again.zs", &error)) << WideToUtf8(error);
    EXPECT_TRUE(transcriptHas(L"检查完毕，未发现错误！"));
}

TEST_F(CheckPipeMultDimTest, HidingTheDialogHandsTheParentBackAndShowingTakesItAgain)
{
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, L"STATIC", L"frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    bool ran = false;
    // The steps have to be queued before DoModal, which does not return until the dialog is
    // closed; the captured locals outlive that call.
    zmfc::DialogScript::push(IDD_CHECKPIPEMULTDIM,
                             [&](zmfc::DialogDriver& d)
                             {
                                 CWnd* dlg = d.dialog();
                                 ASSERT_NE(dlg, nullptr);
                                 HideDialog(dlg, TRUE);
                                 EXPECT_FALSE(dlg->IsWindowVisible());
                                 // A modal dialog keeps its parent disabled, so hiding the window
                                 // alone would leave the user unable to work in the parent.
                                 EXPECT_TRUE(parent.IsWindowEnabled());
                                 HideDialog(dlg, FALSE);
                                 EXPECT_TRUE(dlg->IsWindowVisible());
                                 EXPECT_TRUE(dlg->IsWindowEnabled());
                                 EXPECT_FALSE(parent.IsWindowEnabled());
                                 HideDialog(nullptr, TRUE); // nothing to hide
                                 ran = true;
                                 d.click(IDCANCEL);
                             });
    CCheckPipeMultDim dlg({erased}, &parent);
    dlg.DoModal();
    EXPECT_TRUE(ran);
    parent.DestroyWindow();
}

// A plain walk over the pipes computes the expected lists, and RepairAll must give the same for 60
// random labels among 154 pipes. The pipe gone is left out of the walk because it is erased.
TEST_F(CheckPipeMultDimTest, IndexedRepairGivesWhatTheWalkOverEveryPipeWould)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> pos(0, 20000), len(-4000, 4000);
    std::vector<AcDbObjectId> pipes = {p1, p2, moved, arc};
    for (int i = 0; i < 150; ++i)
    {
        double x = pos(rng), y = pos(rng);
        pipes.push_back(AddPipe(AcGePoint3d(x, y, 0), AcGePoint3d(x + len(rng), y + len(rng), 0),
                                i % 5 == 0 ? 0.3 : 0.0));
    }
    std::vector<AcDbObjectId> labels;
    for (int i = 0; i < 60; ++i)
    {
        double x = pos(rng), y = pos(rng);
        labels.push_back(AddLabel(AcGePoint3d(x, y, 0), AcGePoint3d(x + len(rng), y + len(rng), 0), {}));
    }
    // The plain rule over every pipe, in id order.
    std::map<AcDbObjectId, std::vector<AcDbObjectId>> expected;
    for (AcDbObjectId label : labels)
    {
        AcDbObject* obj = nullptr;
        ASSERT_EQ(acdbOpenObject(obj, label, AcDb::kForRead), Acad::eOk);
        auto* l = TDbPipeMultDim::cast(obj);
        TADSGePoint3d s(l->GetStartPoint().x, l->GetStartPoint().y, 0);
        LUGeLine leader(s, TADSGePoint3d(l->GetTurnPoint().x, l->GetTurnPoint().y, 0), 1);
        obj->close();
        std::vector<AcDbObjectId> sorted = pipes;
        // Ids must ascend before the walk, because emplace keeps the first pipe at a given
        // distance and drops later ones.
        std::sort(sorted.begin(), sorted.end());
        std::map<double, AcDbObjectId> byDistance;
        for (AcDbObjectId id : sorted)
        {
            ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForRead), Acad::eOk);
            auto* pipe = TDbPipe::cast(obj);
            TADSGePoint3d a(pipe->GetStartPoint().x, pipe->GetStartPoint().y, 0);
            TADSGePoint3d b(pipe->GetEndPoint().x, pipe->GetEndPoint().y, 0);
            TADSGePoint3d hit, second;
            int n = 0;
            if (std::fabs(pipe->GetBulge()) > 0.001)
            {
                LUGeCurveSegment seg = pipe->GetSegment();
                // Rebuilt flat through both ends and the segment's middle. An arc counts with
                // exactly one crossing; two crossings leave it out.
                LUGeArc arcOf(a, TADSGePoint3d(seg.MidPoint().x, seg.MidPoint().y, 0), b);
                n = arcOf.Intersection(leader, hit, second, 1) == 1;
            }
            else
                n = LUGeLine(a, b, 1).Intersection(leader, hit, 1);
            obj->close();
            if (n)
                byDistance.emplace(std::hypot(hit.x - s.x, hit.y - s.y), id);
        }
        for (const auto& [d, id] : byDistance)
            expected[label].push_back(id);
    }
    TPipeMultDimCheck check(labels);
    int ok = 0, failed = 0;
    check.RepairAll(ok, failed);
    int crossing = 0;
    for (AcDbObjectId label : labels)
    {
        EXPECT_EQ(PipesOf(label), expected[label]);
        crossing += expected[label].empty() ? 0 : 1;
    }
    EXPECT_EQ(ok, crossing);
    EXPECT_EQ(failed, static_cast<int>(labels.size()) - crossing);
    // Guards against a random drawing in which so few leaders cross a pipe that the comparison
    // would prove little.
    EXPECT_GT(crossing, 10);
}
