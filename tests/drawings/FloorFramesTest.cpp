// Floor frames: "lcjd" defines them, the edit method changes them, "lcfz"
// copies a selection between floors through the modeless list or a picked
// frame, and the "lcsz" manager lists, makes, deletes, shows and copies.
#include "drawings/EditFloorRectDlg.h"
#include "drawings/FloorCopyDlg.h"
#include "drawings/FloorOperDlg.h"
#include "drawings/FloorRect.h"

#include "platform/bridge/bridge.h"
#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/host/ucs.h"
#include "platform/host/view.h"
#include "platform/kernel/kentities.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/driver.h"
#include "platform/win/codepage.h"
#include "tests/platform/host/session_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Drives the floor frame commands, the frame edit dialog and the modeless manager with queued
// input, then reads the results back from model space. Prompt answers go into input() and dialog
// steps into DialogScript, and both must be queued before the run or editEntity call that uses
// them. FloorFramesTest registers the commands and has helpers that add frames and lines and take
// snapshots of them; FloorCopyTest adds three floors and a line to copy. The mark flag on a frame
// is shared between commands and an open manager, so many tests check that it comes back as it
// was.
struct FrameSeen
{
    std::wstring name;
    AcGePoint3d base;
    AcGePoint3d center;
    double width = 0, height = 0, floorHeight = 0;
    // Stays apart from the flags 0 and 1 that the tests set.
    int mark = -1;
    double textHeight = 0;
};

// Keeps a prompt open so that queued steps can work on a modeless dialog. It takes at most 20
// answers and ends at the first result other than RTNORM, so it cannot loop for ever.
void WaitAtPrompts()
{
    wchar_t buf[256];
    for (int i = 0; i < 20; ++i)
        if (acedGetString(0, L"\n等待: ", buf) != RTNORM)
            return;
}

class FloorFramesTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        zbridge::install();
        // The commands share one group name, which lets TearDown remove them with a single call.
        acedRegCmds->addCommand(L"ZFLOORTEST", L"lcjd", L"lcjd", ACRX_CMD_REDRAW, &CmdDefineFloor);
        // ACRX_CMD_USEPICKSET lets the copy command work on objects selected before it starts.
        acedRegCmds->addCommand(L"ZFLOORTEST", L"lcfz", L"lcfz", ACRX_CMD_USEPICKSET | ACRX_CMD_REDRAW,
                                &CmdCopyToFloors);
        acedRegCmds->addCommand(L"ZFLOORTEST", L"lcsz", L"lcsz", ACRX_CMD_REDRAW, &CmdFloorManager);
        acedRegCmds->addCommand(L"ZFLOORTEST", L"zwait", L"zwait", ACRX_CMD_MODAL, &WaitAtPrompts);
        // The edit method is shared by all frames, not held by one, so the former one is kept here
        // and put back in TearDown.
        m_oldEdit = TDbFloorRect::SetEditMethod(EditFloorRect);
    }
    void TearDown() override
    {
        // A test may leave a manager open. Its window is destroyed while the session still exists,
        // before the base TearDown ends it.
        for (HWND h : zmfc::openModelessDialogs())
            if (CWnd* w = CWnd::FromHandlePermanent(h))
                w->DestroyWindow();
        // Drops steps that a failed test never used, so that they cannot act on a dialog of the
        // next test.
        zmfc::DialogScript::clear();
        TDbFloorRect::SetEditMethod(m_oldEdit);
        acedRegCmds->removeGroup(L"ZFLOORTEST");
        SessionTest::TearDown();
    }

    // Looked up at each call, so the helpers follow a change of the working database instead of
    // holding on to an old one.
    AcDbDatabase* db() const { return acdbHostApplicationServices()->workingDatabase(); }

    // The entity is closed before the return, so callers keep the id and must not use the pointer
    // they passed in.
    AcDbObjectId append(AcDbEntity* ent)
    {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(ms->appendAcDbEntity(id, ent), Acad::eOk);
        ent->close();
        ms->close();
        return id;
    }
    // A frame with its base point at its lower-left corner.
    AcDbObjectId addFrame(const wchar_t* name, double x, double y, double w = 100, double h = 100,
                          int mark = 0)
    {
        auto* f = new TDbFloorRect;
        f->SetBasePoint(AcGePoint3d(x, y, 0));
        // The centre is worked out from the corner: a frame at (0,400), 100 wide and 50 high, is
        // centred on (50,425).
        f->SetCenter(AcGePoint3d(x + w / 2, y + h / 2, 0));
        f->SetWidth(w);
        f->SetHeight(h);
        f->SetName(name);
        f->SetMarkFlag(mark);
        return append(f);
    }
    AcDbObjectId addLine(double x1, double y1, double x2, double y2)
    {
        return append(new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0)));
    }

    // Returns copies of the values in drawing order, so nothing stays open and a frame made last
    // is at the back. Tests rely on that order when they index the result.
    std::vector<FrameSeen> frames() const
    {
        std::vector<FrameSeen> out;
        AcDbBlockTableRecord* ms = nullptr;
        if (acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
            return out;
        AcDbBlockTableRecordIterator* it = nullptr;
        ms->newIterator(it);
        for (; !it->done(); it->step())
        {
            AcDbEntity* e = nullptr;
            if (it->getEntity(e, AcDb::kForRead) != Acad::eOk)
                continue;
            // The cast gives null for lines and other classes, which are passed over but still
            // closed below.
            if (auto* f = TDbFloorRect::cast(e))
                out.push_back({f->GetName(), f->GetBasePoint(), f->GetCenter(), f->GetWidth(), f->GetHeight(),
                               f->GetFloorHeight(), f->GetMarkFlag(), f->GetTextHeight(true)});
            e->close();
        }
        // newIterator hands the iterator to the caller, who has to delete it.
        delete it;
        ms->close();
        return out;
    }
    // The start points of the lines of the drawing, in drawing order.
    std::vector<AcGePoint3d> lineStarts() const
    {
        std::vector<AcGePoint3d> out;
        AcDbBlockTableRecord* ms = nullptr;
        if (acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
            return out;
        AcDbBlockTableRecordIterator* it = nullptr;
        ms->newIterator(it);
        for (; !it->done(); it->step())
        {
            AcDbEntity* e = nullptr;
            if (it->getEntity(e, AcDb::kForRead) != Acad::eOk)
                continue;
            if (auto* l = AcDbLine::cast(e))
                out.push_back(l->startPoint());
            e->close();
        }
        delete it;
        ms->close();
        return out;
    }
    // Gives -1 when the frame cannot be opened, so a failed open is not mistaken for an unmarked
    // frame.
    int mark(AcDbObjectId id) const
    {
        TDbFloorRect* f = nullptr;
        if (acdbOpenObject(f, id, AcDb::kForRead) != Acad::eOk)
            return -1;
        int m = f->GetMarkFlag();
        f->close();
        return m;
    }
    // The script of "lcjd" from its base point to its opposite corner.
    void defineInput(const wchar_t* name, const std::wstring& height, const AcGePoint3d& base,
                     const AcGePoint3d& c1, const AcGePoint3d& c2)
    {
        // The answers must follow the order of the prompts: base point, name, height, then the two
        // corners.
        input().pickAt(base).text(name);
        // The word ESC stands for the key; other heights are typed as they are, the empty one as
        // an empty answer.
        if (height == L"ESC")
            input().esc();
        else
            input().text(height);
        input().pickAt(c1).pickAt(c2);
    }
    // Finds the manager among the open modeless windows by its class and returns null when there
    // is none, so tests also use it to see whether it has closed.
    CFloorOperDlg* manager() const
    {
        for (HWND h : zmfc::openModelessDialogs())
            if (auto* d = dynamic_cast<CFloorOperDlg*>(CWnd::FromHandlePermanent(h)))
                return d;
        return nullptr;
    }
    // Presses a button of the open manager while a command waits at its
    // prompt; the answers the button's own prompts take come behind it.
    void press(int button, std::initializer_list<std::wstring> answers = {})
    {
        // The step is queued before the command runs, and it is carried out while zwait waits at
        // its prompt.
        zmfc::DialogScript::push(IDD_FLOOROPER,
                                 [button](zmfc::DialogDriver& d) { EXPECT_TRUE(d.click(button)); });
        for (const auto& a : answers)
        {
            if (a == L"ESC")
                input().esc();
            else
                input().text(a);
        }
        // Comes after the answers for the button, so that zwait itself still has something to read
        // once they are used up.
        input().text(L"继续");
        run(L"zwait");
        // Answers that were not used would otherwise be taken by the next command.
        input().clear();
        EXPECT_EQ(zmfc::DialogScript::pending(), 0u) << "the step found no open manager";
    }

    // z is compared too and is 0 unless given, so a point that kept a picked height fails the
    // check.
    static bool near(const AcGePoint3d& p, double x, double y, double z = 0)
    {
        return std::fabs(p.x - x) < 1e-6 && std::fabs(p.y - y) < 1e-6 && std::fabs(p.z - z) < 1e-6;
    }

    TDbFloorRect::EditMethod m_oldEdit = nullptr;
};
} // namespace

// ---------------------------------------------------------------- lcjd

TEST_F(FloorFramesTest, TheFloorHeightIsMetresAndAboveNineHundredMillimetres)
{
    // A height above 900 is taken as millimetres and divided by 1000: 900.5 gives 0.9005, while
    // 900 itself stays 900. An empty answer or Esc gives 3.0.
    const struct
    {
        const wchar_t* typed;
        double stored;
    } cases[] = {{L"2800", 2.8}, {L"900", 900.0}, {L"900.5", 0.9005},
                 {L"4.5", 4.5},  {L"", 3.0},      {L"ESC", 3.0}};
    // Numbers the names and spaces the frames 1000 apart, so no case meets a name already in use
    // or overlaps an earlier frame.
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        std::wstring name = L"F" + std::to_wstring(++n);
        defineInput(name.c_str(), c.typed, AcGePoint3d(n * 1000, 0, 0), AcGePoint3d(n * 1000, 0, 0),
                    AcGePoint3d(n * 1000 + 500, 300, 0));
        run(L"lcjd");
        auto seen = frames();
        ASSERT_EQ(seen.size(), static_cast<size_t>(n)) << "a cancelled height goes on to the corners";
        EXPECT_EQ(seen.back().name, name);
        EXPECT_NEAR(seen.back().floorHeight, c.stored, 1e-9);
    }
}

TEST_F(FloorFramesTest, DefineBuildsTheFrameFromItsCornersAndGivesTheMarksBack)
{
    AcDbObjectId marked = addFrame(L"一层", 0, 0, 100, 100, 1); // an open manager keeps this one marked
    AcDbObjectId plain = addFrame(L"二层", 0, 200, 100, 100, 0);

    // The second corner lies below and left of the first, so the size has to come out positive: x
    // from 0 to 60 and y from 400 to 480 give 60 by 80, centred on (30,440).
    defineInput(L"三层", L"3.3", AcGePoint3d(10, 420, 7), AcGePoint3d(60, 480, 5), AcGePoint3d(0, 400, 5));
    run(L"lcjd");

    auto seen = frames();
    ASSERT_EQ(seen.size(), 3u);
    const FrameSeen& f = seen.back();
    EXPECT_EQ(f.name, L"三层");
    EXPECT_TRUE(near(f.base, 10, 420)) << "the base point lies at z 0";
    EXPECT_TRUE(near(f.center, 30, 440));
    EXPECT_DOUBLE_EQ(f.width, 60);
    EXPECT_DOUBLE_EQ(f.height, 80);
    EXPECT_DOUBLE_EQ(f.floorHeight, 3.3);
    EXPECT_EQ(mark(marked), 1) << "each mark is what it was before";
    EXPECT_EQ(mark(plain), 0);
}

// Each case runs the command against the same single frame A, so a frame count of 1 afterwards
// means that nothing was made.
TEST_F(FloorFramesTest, ANameInUseOrACancelMakesNoFrame)
{
    addFrame(L"A", 0, 0);
    const struct
    {
        const char* what;
        std::function<void(zhost::Input&)> script;
        bool said;
    } cases[] = {
        {"the same name",
         [](zhost::Input& in) {
             in.pickAt({0, 0, 0}).text(L"A");
         },
         true},
        {"the name in another case",
         [](zhost::Input& in) {
             in.pickAt({0, 0, 0}).text(L"a");
         },
         true},
        {"Esc at the base point", [](zhost::Input& in) { in.esc(); }, false},
        {"an empty name",
         [](zhost::Input& in) {
             in.pickAt({0, 0, 0}).enter();
         },
         false},
        {"Esc at the second corner",
         [](zhost::Input& in) {
             in.pickAt({0, 0, 0}).text(L"B").text(L"3").pickAt({0, 0, 0}).esc();
         },
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The transcript keeps the messages of earlier cases, so only the difference tells whether
        // this case printed one.
        size_t before = count(kFloorNameTaken);
        c.script(input());
        run(L"lcjd");
        // A case that ends early can leave answers behind, which must not reach the next one.
        input().clear();
        EXPECT_EQ(frames().size(), 1u);
        EXPECT_EQ(count(kFloorNameTaken) - before, c.said ? 1u : 0u);
        EXPECT_EQ(frames().front().mark, 0) << "the marks are cleared again";
    }
}

TEST_F(FloorFramesTest, UnderARotatedUcsTheFrameLiesWhereItWasPickedAxisAlignedInTheWorld)
{
    // The UCS turned a quarter turn about the world origin and moved by (1000, 0).
    AcGeMatrix3d ucs = AcGeMatrix3d::translation(AcGeVector3d(1000, 0, 0)) *
                       AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
    ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
    // UCS (10, 20) is world (1000 - 20, 10).
    defineInput(L"R", L"", AcGePoint3d(10, 20, 0), AcGePoint3d(0, 0, 0), AcGePoint3d(100, 50, 0));
    run(L"lcjd");
    auto seen = frames();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(near(seen[0].base, 980, 10));
    // World corners (1000, 0) and (950, 100).
    EXPECT_TRUE(near(seen[0].center, 975, 50));
    // The quarter turn swaps the sides: 100 by 50 in the UCS becomes 50 wide and 100 high in the
    // world.
    EXPECT_DOUBLE_EQ(seen[0].width, 50);
    EXPECT_DOUBLE_EQ(seen[0].height, 100);
}

// ---------------------------------------------------------------- edit method

TEST_F(FloorFramesTest, TheEditDialogChangesNameAndHeightAsTypedAndShowsTheUnit)
{
    AcDbObjectId id = addFrame(L"一层", 0, 0);
    CString unitShown, nameShown;
    // The step runs inside editEntity, while the locals it captures by reference are still alive,
    // so they can be checked after the call.
    zmfc::DialogScript::push(IDD_EDITFLOORRECT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 unitShown = d.text(IDC_FLOOR_UNIT);
                                 nameShown = d.text(IDC_FLOOR_NAME);
                                 EXPECT_TRUE(d.type(IDC_FLOOR_NAME, L"首层"));
                                 EXPECT_TRUE(d.type(IDC_FLOOR_HEIGHT, L"3000"));
                                 EXPECT_TRUE(d.ok());
                             });
    EXPECT_EQ(doc()->editEntity(id), 0);
    EXPECT_EQ(nameShown, L"一层");
    EXPECT_EQ(unitShown, L"m") << "a height below 1000 is shown in metres";
    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(frames()[0].name, L"首层");
    // Unlike the define command, the dialog does not convert: there 3000 would be stored as 3.
    EXPECT_DOUBLE_EQ(frames()[0].floorHeight, 3000.0) << "stored as typed";

    // The stored 3000 is no longer below 1000, so this second opening shows the other unit.
    zmfc::DialogScript::push(IDD_EDITFLOORRECT,
                             [&](zmfc::DialogDriver& d)
                             {
                                 unitShown = d.text(IDC_FLOOR_UNIT);
                                 EXPECT_TRUE(d.type(IDC_FLOOR_NAME, L"别的"));
                                 EXPECT_TRUE(d.cancel());
                             });
    EXPECT_EQ(doc()->editEntity(id), 0);
    EXPECT_EQ(unitShown, L"mm");
    EXPECT_EQ(frames()[0].name, L"首层") << "cancel writes nothing";
}

TEST_F(FloorFramesTest, TheEditRefusesTheNameOfAnotherFrame)
{
    addFrame(L"A", 0, 0);
    AcDbObjectId b = addFrame(L"B", 0, 200);
    // Tries the exact name and the other case, since names are compared without regard to case.
    for (const wchar_t* typed : {L"A", L"a"})
    {
        zmfc::DialogScript::push(IDD_EDITFLOORRECT,
                                 [&](zmfc::DialogDriver& d)
                                 {
                                     EXPECT_TRUE(d.type(IDC_FLOOR_NAME, typed));
                                     EXPECT_TRUE(d.type(IDC_FLOOR_HEIGHT, L"4"));
                                     EXPECT_TRUE(d.ok());
                                 });
        EXPECT_EQ(doc()->editEntity(b), 0);
    }
    // One message for each of the two attempts.
    EXPECT_EQ(count(kFloorNameTaken), 2u);
    EXPECT_EQ(frames()[1].name, L"B");
    EXPECT_DOUBLE_EQ(frames()[1].floorHeight, 3.0) << "nothing is written";

    // Its own name, in another case, is no clash.
    zmfc::DialogScript::push(IDD_EDITFLOORRECT,
                             [](zmfc::DialogDriver& d)
                             {
                                 EXPECT_TRUE(d.type(IDC_FLOOR_NAME, L"b"));
                                 EXPECT_TRUE(d.ok());
                             });
    EXPECT_EQ(doc()->editEntity(b), 0);
    EXPECT_EQ(frames()[1].name, L"b");
}

// ---------------------------------------------------------------- lcfz

class FloorCopyTest : public FloorFramesTest
{
protected:
    void SetUp() override
    {
        FloorFramesTest::SetUp();
        // The base points lie 200 apart. A copy moves by the difference between the base points,
        // so the room's start (10,10) becomes (10,210) on the second floor and (10,410) on the
        // third.
        f1 = addFrame(L"一层", 0, 0);
        f2 = addFrame(L"二层", 0, 200);
        f3 = addFrame(L"三层", 0, 400);
        // Lies inside the first frame, which makes that floor the source.
        room = addLine(10, 10, 20, 20);
    }
    // The list rows chosen, then OK, while the frame prompt waits.
    void chooseInList(std::vector<int> rows)
    {
        zmfc::DialogScript::push(
            IDD_FLOORCOPY,
            [rows](zmfc::DialogDriver& d)
            {
                // The rows are expected in the order in which SetUp appended the frames; the row
                // numbers the tests pass rely on it.
                EXPECT_EQ(d.items(IDC_FLOORCOPY_LIST), (std::vector<CString>{L"一层", L"二层", L"三层"}));
                EXPECT_TRUE(d.selectMany(IDC_FLOORCOPY_LIST, rows));
                EXPECT_TRUE(d.ok());
            });
    }
    AcDbObjectId f1, f2, f3, room;
};

TEST_F(FloorCopyTest, TheListCopiesToEachChosenFloorButTheSourceInListOrder)
{
    {
        TDbFloorRect* kept = nullptr; // marked by an open manager
        ASSERT_EQ(acdbOpenObject(kept, f2, AcDb::kForWrite), Acad::eOk);
        kept->SetMarkFlag(1);
        kept->close();
    }
    // Row 0 is the source floor itself. It is chosen but gets no copy, so three rows give two new
    // lines.
    chooseInList({0, 1, 2});
    input().select({room, f1}).enter(); // the frame selected with the room is not copied
    run(L"lcfz");
    auto starts = lineStarts();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_TRUE(near(starts[1], 10, 210));
    EXPECT_TRUE(near(starts[2], 10, 410));
    EXPECT_EQ(frames().size(), 3u);
    EXPECT_TRUE(zmfc::openModelessDialogs().empty()) << "the list goes with the command";
    EXPECT_EQ(mark(f1), 0);
    EXPECT_EQ(mark(f2), 1) << "each mark is given back as it was";
    EXPECT_EQ(mark(f3), 0);
}

TEST_F(FloorCopyTest, APickedFrameTakesOneCopyAndObjectSnapIsOffMeanwhile)
{
    resbuf rb;
    rb.restype = RTSHORT;
    // A value other than 0, so that both switching object snap off and restoring it can be seen.
    rb.resval.rint = 37;
    acedSetVar(L"OSMODE", &rb);
    // Starts at a value that fails the later check if the dialog step never runs.
    int snapAtFramePrompt = -1;
    // The list chosen first and a frame picked after: the pick wins.
    zmfc::DialogScript::push(IDD_FLOORCOPY,
                             [&](zmfc::DialogDriver& d)
                             {
                                 resbuf now;
                                 acedGetVar(L"OSMODE", &now);
                                 snapAtFramePrompt = now.resval.rint;
                                 // Row 1 is selected without OK, so the command is still waiting
                                 // when the pick comes.
                                 EXPECT_TRUE(d.selectMany(IDC_FLOORCOPY_LIST, {1}));
                             });
    input().select({room}).enter();
    input().pick(f3);
    run(L"lcfz");
    auto starts = lineStarts();
    ASSERT_EQ(starts.size(), 2u) << std::string(WideToGbk(transcript()));
    // The copy is on the picked third floor; the row selected in the list would have put it at
    // (10,210).
    EXPECT_TRUE(near(starts[1], 10, 410));
    EXPECT_EQ(snapAtFramePrompt, 0);
    resbuf now;
    acedGetVar(L"OSMODE", &now);
    EXPECT_EQ(now.resval.rint, 37) << "object snap is back";
}

TEST_F(FloorCopyTest, NothingIsCopiedWhenTheListIsClosedOrTheSelectionSpansTwoFloors)
{
    zmfc::DialogScript::push(IDD_FLOORCOPY, [](zmfc::DialogDriver& d) { EXPECT_TRUE(d.close()); });
    input().select({room}).enter();
    run(L"lcfz");
    EXPECT_EQ(lineStarts().size(), 1u) << "closing the list cancels the prompt";

    // This line lies in the second frame, so the selection has no single source floor.
    AcDbObjectId upstairs = addLine(10, 210, 20, 220);
    input().select({room, upstairs}).enter();
    run(L"lcfz");
    // Only the two lines drawn by the test itself.
    EXPECT_EQ(lineStarts().size(), 2u);
    EXPECT_TRUE(zmfc::openModelessDialogs().empty());
}

TEST_F(FloorFramesTest, AFloorBasedAtTheOriginIsAFloorAndCopiesLandUnderAMovedUcs)
{
    // A base point of (0,0,0) must count as a real one and not as a frame without a base.
    addFrame(L"地下", 0, 0); // base point at the origin
    addFrame(L"一层", 0, 200);
    AcDbObjectId line = addLine(10, 10, 20, 20);
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::translation(AcGeVector3d(500, 500, 0)) *
                                AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin)),
              Acad::eOk);
    zmfc::DialogScript::push(IDD_FLOORCOPY,
                             [](zmfc::DialogDriver& d)
                             {
                                 EXPECT_TRUE(d.selectMany(IDC_FLOORCOPY_LIST, {1}));
                                 EXPECT_TRUE(d.ok());
                             });
    input().select({line}).enter();
    run(L"lcfz");
    auto starts = lineStarts();
    ASSERT_EQ(starts.size(), 2u);
    // The move of (0,200) is made in world axes. Taken in the turned UCS it would be (-200,0), and
    // the line would start at (-190,10).
    EXPECT_TRUE(near(starts[1], 10, 210));
}

// No input is queued, because the command stops with its message when the drawing holds no frames.
TEST_F(FloorFramesTest, CopyWithoutFramesSaysToDefineThemFirst)
{
    addLine(0, 0, 1, 1);
    run(L"lcfz");
    EXPECT_TRUE(transcriptHas(L"\n注意:执行本命令之前必须执行【楼层基点】lcjd!"));
}

// ---------------------------------------------------------------- lcsz

TEST_F(FloorFramesTest, TheManagerListsByNameKeepsTheMarksAndMakesNewFramesAtTheEnd)
{
    // Appended as C, A, A, so that name order differs from drawing order and one name occurs
    // twice.
    AcDbObjectId c = addFrame(L"C", 0, 400);
    AcDbObjectId a = addFrame(L"A", 0, 0);
    AcDbObjectId a2 = addFrame(L"A", 0, 800);
    run(L"lcsz");
    CFloorOperDlg* dlg = manager();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->m_floors.size(), 2u);
    EXPECT_EQ(dlg->m_floors[L"A"], a) << "the first of a name is listed";
    EXPECT_EQ(mark(a), 1);
    EXPECT_EQ(mark(c), 1);
    // The second A is not listed, so the manager leaves its mark alone.
    EXPECT_EQ(mark(a2), 0);

    run(L"lcsz"); // a second manager is not opened
    EXPECT_EQ(zmfc::openModelessDialogs().size(), 1u);

    // The answers are base point, name, height and two corners, as for the define command; 2800 is
    // stored as 2.8.
    press(IDC_FLOOROPER_NEW, {L"0,1200", L"B", L"2800", L"0,1200", L"100,1300"});
    std::vector<CString> listed;
    zmfc::DialogScript::push(IDD_FLOOROPER,
                             [&](zmfc::DialogDriver& d) { listed = d.items(IDC_FLOOROPER_LIST); });
    input().text(L"继续");
    run(L"zwait");
    EXPECT_EQ(listed, (std::vector<CString>{L"A", L"C", L"B"})) << "the new name goes at the end";
    auto seen = frames();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.back().name, L"B");
    EXPECT_EQ(seen.back().mark, 1) << "made marked";
    EXPECT_DOUBLE_EQ(seen.back().floorHeight, 2.8);

    // The name C is refused right after it is typed, so no height or corners are queued.
    press(IDC_FLOOROPER_NEW, {L"0,0", L"C"});
    EXPECT_TRUE(transcriptHas(kFloorNameTaken));
    EXPECT_EQ(frames().size(), 4u);

    zmfc::DialogScript::push(IDD_FLOOROPER, [](zmfc::DialogDriver& d) { EXPECT_TRUE(d.close()); });
    input().text(L"继续");
    run(L"zwait");
    EXPECT_EQ(manager(), nullptr);
    for (const auto& f : frames())
        EXPECT_EQ(f.mark, 0) << "closing clears every mark, the new frame's too";

    // Opening again builds the list afresh from the drawing, which moves B from the end to its
    // place by name.
    run(L"lcsz");
    ASSERT_NE(manager(), nullptr) << "closed, it opens again";
    zmfc::DialogScript::push(IDD_FLOOROPER,
                             [&](zmfc::DialogDriver& d) { listed = d.items(IDC_FLOOROPER_LIST); });
    input().text(L"继续");
    run(L"zwait");
    EXPECT_EQ(listed, (std::vector<CString>{L"A", L"B", L"C"})) << "reopened, in name order";
}

TEST_F(FloorFramesTest, TheManagerDeletesShowsAndStartsTheCopy)
{
    addFrame(L"A", 0, 0, 100, 50);
    addFrame(L"B", 0, 400, 100, 50);
    run(L"lcsz");
    ASSERT_NE(manager(), nullptr);

    // Row 1 is frame B, 100 by 50 from (0,400), so the view centre has to be (50,425).
    zmfc::DialogScript::push(IDD_FLOOROPER,
                             [](zmfc::DialogDriver& d) { EXPECT_TRUE(d.dblclick(IDC_FLOOROPER_LIST, 1)); });
    input().text(L"继续");
    run(L"zwait");
    resbuf ctr;
    ASSERT_EQ(acedGetVar(L"VIEWCTR", &ctr), RTNORM);
    EXPECT_NEAR(ctr.resval.rpoint[0], 50, 1e-6) << "the view is centred on frame B";
    EXPECT_NEAR(ctr.resval.rpoint[1], 425, 1e-6);

    zmfc::DialogScript::push(IDD_FLOOROPER,
                             [](zmfc::DialogDriver& d)
                             {
                                 EXPECT_TRUE(d.select(IDC_FLOOROPER_LIST, 0));
                                 EXPECT_TRUE(d.click(IDC_FLOOROPER_DELETE));
                                 // Checked within the same step, because the row has to go as soon
                                 // as the button is pressed.
                                 EXPECT_EQ(d.items(IDC_FLOOROPER_LIST), (std::vector<CString>{L"B"}));
                             });
    input().text(L"继续");
    run(L"zwait");
    EXPECT_EQ(frames().size(), 1u);
    EXPECT_EQ(frames()[0].name, L"B");
    // count is used because operator[] would add the missing name to the manager's own map.
    EXPECT_EQ(manager()->m_floors.count(L"A"), 0u);

    press(IDC_FLOOROPER_COPY);
    // The button does not copy anything itself; it posts the command, so the test looks in the
    // recorded posts.
    auto posted = records(L"postcommand");
    EXPECT_NE(std::find(posted.begin(), posted.end(), L"lcfz\n"), posted.end());
}

TEST_F(FloorFramesTest, TheManagerBelongsToItsDocumentAndClosesWithIt)
{
    AcDbObjectId a = addFrame(L"A", 0, 0);
    AcApDocument* first = doc();
    run(L"lcsz");
    ASSERT_NE(manager(), nullptr);
    // Read before the other drawing is opened, while the frame's own drawing is current.
    EXPECT_EQ(mark(a), 1);

    ASSERT_EQ(acDocManager->appContextNewDocument(L""), Acad::eOk);
    ASSERT_NE(acDocManager->curDocument(), first);
    // The prompt now waits in the second drawing, where the manager must refuse and name the
    // drawing it belongs to.
    press(IDC_FLOOROPER_NEW, {});
    EXPECT_TRUE(transcriptHas(L"\n注意:楼层框窗口属于图形"));

    // The first drawing is closed while it is not the current one, and its manager still has to go
    // with it.
    ASSERT_EQ(acDocManager->closeDocument(first), Acad::eOk);
    EXPECT_EQ(manager(), nullptr) << "the manager closes with its drawing";
    run(L"lcsz");
    EXPECT_NE(manager(), nullptr) << "and can be opened again on the drawing that is left";
}
