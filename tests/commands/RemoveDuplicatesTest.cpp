// "xcty2": objects on top of an earlier one are erased, group by group,
// with the option boxes beside the selection prompt.
#include "tests/platform/kernel/KSessionFixture.h"

#include "commands/RemoveDuplicates.h"
#include "platform/bridge/bridge.h"
#include "platform/host/commands.h"
#include "platform/host/dbobject.h"
#include "platform/host/entities.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kentities2.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport2.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/driver.h"
#include "platform/pipe/pipesymbols.h"
#include "platform/pipe/trays.h"
#include "tests/toolkit/EntityBuilders.h"

#include <random>

namespace
{
// Draws coincident objects, runs the command and checks which of them survive and what is
// reported. Objects are sorted into groups, each with its own pass and message, and within a pass
// the earliest object of the selection stays. The option boxes live in a modeless window beside
// the selection prompt, so a queued dialog script changes them while the command waits. The last
// tests go below the command: the filter string, the pairwise overlap test, and the hashed passes
// compared with a plain loop that serves as the reference.
class RemoveDuplicatesTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        KSessionTest::SetUp();
        zbridge::install();
        acedRegCmds->addCommand(L"ZDUPTEST", L"xcty2", L"xcty2", ACRX_CMD_USEPICKSET, &CmdRemoveDuplicates);
    }
    void TearDown() override
    {
        // A test that fails part-way can leave the modeless window open, so any left over is
        // destroyed before the session goes.
        for (HWND h : zmfc::openModelessDialogs())
            if (CWnd* w = CWnd::FromHandlePermanent(h))
                w->DestroyWindow();
        // Drops a script no dialog used, which the next test's window would otherwise run.
        zmfc::DialogScript::clear();
        acedRegCmds->removeGroup(L"ZDUPTEST");
        KSessionTest::TearDown();
    }

    static bool alive(AcDbObjectId id)
    {
        // An erased object does not open for reading, so a null pointer stands for erased.
        return TAcDbObjectPtr<AcDbEntity>(id, AcDb::kForRead).get() != nullptr;
    }
    static int aliveCount(const std::vector<AcDbObjectId>& ids)
    {
        int n = 0;
        for (AcDbObjectId id : ids)
            n += alive(id) ? 1 : 0;
        return n;
    }

    // A text of the host's own class; makerText() below makes the maker's class with the same
    // height.
    AcDbObjectId hostText(const wchar_t* text, double x, double y, double z = 0, const wchar_t* layer = L"0")
    {
        auto* t = new AcDbText(AcGePoint3d(x, y, z), text);
        t->setHeight(3);
        t->setLayer(layer);
        return AppendToModel(t);
    }
    AcDbObjectId makerText(const wchar_t* text, double x, double y)
    {
        auto* t = new TDbText();
        t->SetText(text);
        t->SetHeight(3, 0);
        t->SetLocation(AcGePoint3d(x, y, 0));
        return AppendToModel(t);
    }
    // A block holding one square of the given size.
    AcDbObjectId blockDef(const wchar_t* name, double size = 10)
    {
        AcDbObjectId def = AddBlockDef(name);
        // One diagonal is enough: its extents are the size by size square, and the extents are
        // compared together with the block name.
        AppendToSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(size, size, 0)), def);
        return def;
    }
    AcDbObjectId insert(AcDbObjectId def, double x, double y, const wchar_t* layer = L"0")
    {
        auto* r = new AcDbBlockReference(AcGePoint3d(x, y, 0), def);
        r->setLayer(layer);
        return AppendToModel(r);
    }
    AcDbObjectId makerInsert(AcDbObjectId def, double x, double y)
    {
        auto* r = new TDbBlockInsert();
        r->SetBlockId(def);
        r->SetPosition(AcGePoint3d(x, y, 0));
        return AppendToModel(r);
    }
    void lockLayer(const wchar_t* name)
    {
        // The layer is made first if needed, and it can be locked before objects are added to it,
        // since appending to a locked layer is allowed.
        InitLayer(name, 0);
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(db()->getLayerTable(table, AcDb::kForRead), Acad::eOk);
        AcDbLayerTableRecord* rec = nullptr;
        ASSERT_EQ(table->getAt(name, rec, AcDb::kForWrite), Acad::eOk);
        // The table can be closed while the record is still open; the record is then closed on its
        // own.
        table->close();
        rec->setIsLocked(true);
        rec->close();
    }
    // Boxes changed while the selection prompt waits.
    void setBoxesDuringPrompt(std::vector<std::pair<int, int>> states)
    {
        // The script runs later, inside the command, so the states are captured by value; a
        // reference to this parameter would dangle by then.
        zmfc::DialogScript::push(IDD_REMOVEDUP,
                                 [states](zmfc::DialogDriver& d)
                                 {
                                     for (auto [id, state] : states)
                                     {
                                         // Checked before the change: a box left cleared by an
                                         // earlier run would fail here.
                                         EXPECT_EQ(d.checked(id), BST_CHECKED)
                                             << "every run starts with all set";
                                         EXPECT_TRUE(d.check(id, state));
                                     }
                                 });
    }
};

TEST_F(RemoveDuplicatesTest, TextsKeepTheFirstAndCompareWithCaseButNotElevation)
{
    AcDbObjectId a = hostText(L"水泵", 0, 0);
    AcDbObjectId b = hostText(L"水泵", 0, 0);
    AcDbObjectId c = hostText(L"水泵", 0, 0, 5); // only higher
    AcDbObjectId upper = hostText(L"Pump", 50, 0);
    AcDbObjectId lower = hostText(L"pump", 50, 0);
    // Half a unit away, far more than the tolerance, so it is no duplicate.
    AcDbObjectId elsewhere = hostText(L"水泵", 0, 0.5);
    // Enter without a selection takes the whole drawing.
    input().enter();
    run(L"xcty2");
    EXPECT_TRUE(alive(a));
    EXPECT_FALSE(alive(b));
    EXPECT_FALSE(alive(c));
    EXPECT_TRUE(alive(upper));
    EXPECT_TRUE(alive(lower)) << "texts differing in case are not duplicates";
    EXPECT_TRUE(alive(elsewhere));
    // The two are b and the raised c. The passes below found nothing, and each still reports its
    // result.
    EXPECT_TRUE(transcriptHas(L"\n删除2个文本对象!"));
    EXPECT_TRUE(transcriptHas(L"\n直线,圆弧已处理完毕!"));
    EXPECT_TRUE(transcriptHas(L"\n没有发现重合的图块!"));
    EXPECT_TRUE(transcriptHas(L"\n没有发现重合的设备!"));
    EXPECT_TRUE(transcriptHas(L"\n没有发现重合的桥架!"));
    EXPECT_TRUE(zmfc::openModelessDialogs().empty()) << "the window goes with the command";
}

TEST_F(RemoveDuplicatesTest, AHostTextAndAMakersTextShareOneList)
{
    AcDbObjectId host = hostText(L"DN100", 10, 10);
    AcDbObjectId maker = makerText(L"DN100", 10, 10);
    TADSGePoint3d l1, h1, l2, h2;
    ASSERT_TRUE(TEntitySet(host).GetExtend(l1, h1));
    ASSERT_TRUE(TEntitySet(maker).GetExtend(l2, h2));
    // Duplicates need matching extents, so where the two classes measure the same text differently
    // there is nothing to compare and the test is skipped.
    if (!(l1 == l2 && h1 == h2))
        GTEST_SKIP() << "the two kinds of text measure differently here";
    // The selection order is the reverse of the drawing order, which shows that the first selected
    // stays and not the first drawn.
    input().select({maker, host}).enter();
    run(L"xcty2");
    EXPECT_TRUE(alive(maker)) << "the earlier in selection order stays";
    EXPECT_FALSE(alive(host));
    EXPECT_TRUE(transcriptHas(L"\n删除1个文本对象!"));
}

TEST_F(RemoveDuplicatesTest, BlocksCompareByNameAndExtentsAndNeverAcrossLists)
{
    AcDbObjectId door = blockDef(L"Door");
    AcDbObjectId window = blockDef(L"Window"); // same size, other symbol
    AcDbObjectId first = insert(door, 0, 0);
    AcDbObjectId second = insert(door, 0, 0);
    AcDbObjectId other = insert(window, 0, 0);
    AcDbObjectId makerA = makerInsert(door, 100, 0);
    AcDbObjectId makerB = makerInsert(door, 100, 0);
    // Placed at x = 100, away from the host's inserts, so the two classes are judged separately.
    AcDbObjectId makerOther = makerInsert(window, 100, 0);
    input().enter();
    run(L"xcty2");
    EXPECT_TRUE(alive(first));
    EXPECT_FALSE(alive(second));
    EXPECT_TRUE(alive(other)) << "another block with equal extents is no duplicate";
    EXPECT_TRUE(alive(makerA));
    EXPECT_FALSE(alive(makerB)) << "the maker's insert names its symbol in its data";
    EXPECT_TRUE(alive(makerOther));
    // One total for both classes: one host insert and one of the maker's.
    EXPECT_TRUE(transcriptHas(L"\n删除2个图块!"));
}

TEST_F(RemoveDuplicatesTest, ADuplicateOnALockedLayerStaysUncountedAndStillShadowsLaterOnes)
{
    lockLayer(L"LOCKED");
    AcDbObjectId def = blockDef(L"Valve");
    AcDbObjectId first = insert(def, 0, 0);
    AcDbObjectId locked = insert(def, 0, 0, L"LOCKED");
    // Coincides with both the first insert and the locked one, and is the only one of the three
    // erased.
    AcDbObjectId third = insert(def, 0, 0);
    AcDbObjectId t1 = hostText(L"X", 0, 50, 0, L"LOCKED");
    AcDbObjectId t2 = hostText(L"X", 0, 50, 0, L"LOCKED");
    input().enter();
    run(L"xcty2");
    EXPECT_TRUE(alive(first));
    EXPECT_TRUE(alive(locked));
    EXPECT_FALSE(alive(third));
    // The locked duplicate could not be erased, so the count is 1 and not 2.
    EXPECT_TRUE(transcriptHas(L"\n删除1个图块!"));
    EXPECT_TRUE(alive(t1));
    EXPECT_TRUE(alive(t2));
    // Both texts are on the locked layer, so nothing is erased and the message is the one for no
    // duplicates.
    EXPECT_TRUE(transcriptHas(L"\n没有发现重合的文本对象!"));
}

TEST_F(RemoveDuplicatesTest, TraysAndFittingsCompareByTheirCornersAlone)
{
    auto tray = [](double x1, double x2, double width)
    {
        auto* t = new TDbECabletry();
        t->SetStartPoint(AcGePoint3d(x1, 0, 0));
        t->SetEndPoint(AcGePoint3d(x2, 0, 0));
        t->SetWidth(width);
        return AppendToModel(t);
    };
    // Ten long and ten wide about the origin, so the corners are at x = ±5 and y = ±5. The
    // reversed tray and the fitting of width 10 have the same four corners and go; the tray of
    // width 12 reaches y = ±6 and stays.
    AcDbObjectId first = tray(-5, 5, 10);
    AcDbObjectId reversed = tray(5, -5, 10); // the same band drawn the other way
    auto* f = new TDbEFitting();
    f->SetPosition(AcGePoint3d(0, 0, 0));
    f->SetWidth(10); // a square with the band's corners
    AcDbObjectId fitting = AppendToModel(f);
    AcDbObjectId wider = tray(-5, 5, 12);
    input().enter();
    run(L"xcty2");
    EXPECT_TRUE(alive(first));
    EXPECT_FALSE(alive(reversed));
    EXPECT_FALSE(alive(fitting));
    EXPECT_TRUE(alive(wider));
    EXPECT_TRUE(transcriptHas(L"\n删除2个桥架!"));
}

TEST_F(RemoveDuplicatesTest, TheCurvePassServesBothBoxesAndBoxesClearedDuringThePromptSkipTheirPass)
{
    AcDbObjectId l1 = addLine(0, 0, 10, 0);
    // The same ends in the other order, which the curve pass must treat as the same line.
    AcDbObjectId l2 = addLine(10, 0, 0, 0); // reversed
    AcDbObjectId c1 = addCircle(50, 50, 5);
    AcDbObjectId c2 = addCircle(50, 50, 5);
    AcDbObjectId t1 = hostText(L"A", 0, 90);
    AcDbObjectId t2 = hostText(L"A", 0, 90);
    // The line box is cleared but the arc box stays set, and either one is enough to run the pass
    // that handles lines, arcs and circles together.
    setBoxesDuringPrompt({{IDC_REMOVEDUP_LINE, BST_UNCHECKED}, {IDC_REMOVEDUP_TEXT, BST_UNCHECKED}});
    input().enter();
    run(L"xcty2");
    EXPECT_FALSE(alive(l2)) << "the arc box alone still takes the lines";
    EXPECT_FALSE(alive(c2));
    EXPECT_TRUE(alive(l1) && alive(c1));
    EXPECT_TRUE(alive(t1) && alive(t2)) << "the text box was cleared while selecting";
    EXPECT_TRUE(transcriptHas(L"\n直线,圆弧已处理完毕!"));
    // A skipped pass prints nothing, neither a count nor the message for no duplicates.
    EXPECT_FALSE(transcriptHas(L"文本对象"));
    EXPECT_TRUE(transcriptHas(L"\n没有发现重合的图块!"));
}

TEST_F(RemoveDuplicatesTest, NeitherCurveBoxMeansNoCurvePassAndNoMessage)
{
    // A real duplicate pair, so its survival shows the pass did not run, beyond the missing
    // message.
    addLine(0, 0, 10, 0);
    AcDbObjectId l2 = addLine(0, 0, 10, 0);
    setBoxesDuringPrompt({{IDC_REMOVEDUP_LINE, BST_UNCHECKED}, {IDC_REMOVEDUP_ARC, BST_UNCHECKED}});
    input().enter();
    run(L"xcty2");
    EXPECT_TRUE(alive(l2));
    EXPECT_FALSE(transcriptHas(L"直线,圆弧已处理完毕"));
}

TEST_F(RemoveDuplicatesTest, EscCancelsWhileEnterTakesTheWholeDrawingAndAPickOnlyItsObjects)
{
    std::vector<AcDbObjectId> ids = {hostText(L"A", 0, 0), hostText(L"A", 0, 0), hostText(L"B", 50, 0),
                                     hostText(L"B", 50, 0)};
    input().esc();
    run(L"xcty2");
    // Esc and Enter both come without a selection but differ: Esc ends the command, while Enter
    // further down takes the whole drawing.
    EXPECT_EQ(aliveCount(ids), 4) << "Esc erases nothing";
    EXPECT_FALSE(transcriptHas(L"文本对象"));
    EXPECT_TRUE(zmfc::openModelessDialogs().empty());

    // Selects the "B" pair alone, so the "A" pair has to wait for the run over the whole drawing,
    // after which one of each text is left.
    input().select({ids[2], ids[3]}).enter();
    run(L"xcty2");
    EXPECT_TRUE(alive(ids[1])) << "outside the selection";
    EXPECT_FALSE(alive(ids[3]));

    input().enter();
    run(L"xcty2");
    EXPECT_FALSE(alive(ids[1]));
    EXPECT_EQ(aliveCount(ids), 2);
}

TEST_F(RemoveDuplicatesTest, APickFirstSelectionIsTheSelectionAndIsUsedUp)
{
    std::vector<AcDbObjectId> ids = {hostText(L"A", 0, 0), hostText(L"A", 0, 0), hostText(L"B", 50, 0),
                                     hostText(L"B", 50, 0)};
    // A polyline is not in the command's filter, so it serves below as an earlier selection with
    // nothing usable in it.
    AcDbObjectId poly = AppendToModel(new AcDbPolyline());
    // No input is queued for this run, because the earlier selection must be taken without a
    // prompt.
    doc()->state().pickFirst = {ids[2], ids[3]};
    run(L"xcty2");
    EXPECT_FALSE(transcriptHas(L"请选择要消除重复的图块")) << "the selection made before is taken as it is";
    EXPECT_FALSE(alive(ids[3]));
    EXPECT_TRUE(alive(ids[1])) << "outside the selection";
    EXPECT_TRUE(doc()->state().pickFirst.empty());

    // A selection made before that holds none of the types asks as usual.
    doc()->state().pickFirst = {poly};
    // Answers the prompt, which comes up this time because the filter leaves nothing of the
    // earlier selection.
    input().enter();
    run(L"xcty2");
    EXPECT_TRUE(transcriptHas(L"请选择要消除重复的图块<整张图>:"));
    EXPECT_FALSE(alive(ids[1]));
    EXPECT_TRUE(doc()->state().pickFirst.empty());
}

TEST_F(RemoveDuplicatesTest, AWindowClosedDuringThePromptLeavesTheBoxesAsTheyWere)
{
    AcDbObjectId t1 = hostText(L"A", 0, 0);
    AcDbObjectId t2 = hostText(L"A", 0, 0);
    // Closes the window without touching a box, so all passes are still on and the duplicate text
    // goes.
    zmfc::DialogScript::push(IDD_REMOVEDUP, [](zmfc::DialogDriver& d) { EXPECT_TRUE(d.close()); });
    input().enter();
    run(L"xcty2");
    EXPECT_TRUE(alive(t1));
    EXPECT_FALSE(alive(t2));
    EXPECT_TRUE(transcriptHas(L"\n删除1个文本对象!"));
    EXPECT_TRUE(zmfc::openModelessDialogs().empty());
}

TEST_F(RemoveDuplicatesTest, TheFilterListsTheSetGroupsInTheirOrder)
{
    CRemoveDupDlg dlg;
    const struct
    {
        // Pointers to the dialog's own flags, so each case can name the boxes it clears; their
        // order has no effect on the filter.
        std::vector<int*> cleared;
        // Every type name is followed by a comma, the last one included, and with all boxes
        // cleared the string is empty. Clearing the line box drops LINE alone, since ARC and
        // CIRCLE belong to the arc box.
        const wchar_t* expected;
    } cases[] = {
        {{},
         L"LINE,ARC,CIRCLE,INSERT,ZOR_BLOCK_INSERT,ZOR_TEXT,ZOR_MTEXT,TEXT,MTEXT,ZOR_EQUIPMENT,ZOR_WELL,"
         L"ZOR_CABLETRY,ZOR_EFITTING,"},
        {{&dlg.m_bLine, &dlg.m_bBlock, &dlg.m_bEquipment, &dlg.m_bCabletry},
         L"ARC,CIRCLE,ZOR_TEXT,ZOR_MTEXT,TEXT,MTEXT,"},
        {{&dlg.m_bArc, &dlg.m_bBlock, &dlg.m_bEquipment, &dlg.m_bCabletry, &dlg.m_bLine, &dlg.m_bText}, L""},
    };
    for (const auto& c : cases)
    {
        // One dialog serves all cases, so every flag is set again before the next case clears its
        // own.
        for (int* f :
             {&dlg.m_bArc, &dlg.m_bBlock, &dlg.m_bEquipment, &dlg.m_bLine, &dlg.m_bCabletry, &dlg.m_bText})
            *f = 1;
        for (int* f : c.cleared)
            *f = 0;
        CString filter;
        dlg.BuildDupFilter(filter);
        EXPECT_EQ(std::wstring(filter.GetString()), c.expected);
    }
}

// The overlap test over pairs of records built from the drawing.
TEST_F(RemoveDuplicatesTest, TheOverlapTestTable)
{
    AcDbObjectId door = blockDef(L"Door");
    AcDbObjectId pump = blockDef(L"Pump");
    TDbEquipment* eq = new TDbEquipment();
    eq->SetBlockId(door);
    eq->SetPosition(AcGePoint3d(0, 0, 0));
    AcDbObjectId equipment = AppendToModel(eq);
    // The entities are all created while this table is built, and only the pairs named in a row
    // are compared. The rows set the tolerance between 0.0004, which still overlaps, and 0.002,
    // which does not. Equipment and a block of the same symbol in the same place do not overlap,
    // because they belong to different groups.
    const struct
    {
        const char* what;
        AcDbObjectId a, b;
        bool overlap;
    } cases[] = {
        {"same text, same place", hostText(L"T", 0, 0), hostText(L"T", 0, 0), true},
        {"text moved under the tolerance", hostText(L"T", 20, 0), hostText(L"T", 20.0004, 0), true},
        {"text moved past the tolerance", hostText(L"T", 40, 0), hostText(L"T", 40.002, 0), false},
        {"case differs", hostText(L"T", 60, 0), hostText(L"t", 60, 0), false},
        {"block over equipment of the same symbol", insert(door, 0, 0), equipment, false},
        {"two symbols, equal extents", insert(door, 0, 200), insert(pump, 0, 200), false},
        {"a line and a text", addLine(0, 0, 1, 1), hostText(L"T", 0, 0), false},
    };
    for (const auto& c : cases)
    {
        TEntityTmp a{TEntitySet(c.a)}, b{TEntitySet(c.b)};
        EXPECT_EQ(a.IsOverlap(b), c.overlap) << c.what;
        // The relation must hold both ways, since the passes may compare a pair in either order.
        EXPECT_EQ(b.IsOverlap(a), c.overlap) << c.what << " (reversed)";
    }
}

// The hashed passes against the plain pairwise loop, on small random
// drawings whose coordinates sit on and around the tolerance.
TEST_F(RemoveDuplicatesTest, TheHashedPassesAgreeWithThePairwiseLoop)
{
    // The seed is fixed, so a failing round can be repeated with the same build.
    std::mt19937 rng(42);
    // The offsets crowd around 0.001, where rounding or a hash cell border could make the two
    // methods differ; 1 is a clear miss.
    const double steps[] = {0, 0.0004, 0.0009, 0.001, 0.0011, 0.0015, 0.002, 1};
    auto coord = [&](double base) { return base + steps[rng() % std::size(steps)] * ((rng() & 1) ? 1 : -1); };
    AcDbObjectId defs[] = {blockDef(L"A"), blockDef(L"B")};
    size_t duplicates = 0, refused = 0;
    for (int round = 0; round < 25; ++round)
    {
        std::vector<AcDbObjectId> texts, blocks, curves;
        for (int i = 0; i < 12; ++i)
        {
            // Twelve objects of each kind share four base points, (0,0) to (30,30), about three to
            // a point, so near coincidences are common.
            double x = (rng() % 2) * 30.0, y = (rng() % 2) * 30.0;
            texts.push_back(hostText((rng() & 1) ? L"a" : L"A", coord(x), coord(y)));
            blocks.push_back(insert(defs[rng() % 2], coord(x), coord(y)));
            if (rng() & 1)
                curves.push_back(addLine(coord(x), coord(y), coord(x + 5), coord(y)));
            else
                curves.push_back(addCircle(coord(x), coord(y), 3 + steps[rng() % std::size(steps)]));
        }
        for (auto* ids : {&texts, &blocks})
        {
            std::vector<TEntityTmp> list;
            for (AcDbObjectId id : *ids)
                list.emplace_back(TEntitySet(id));
            // Every fourth erase is refused, as on a locked layer.
            auto erasable = [](size_t index) { return index % 4 != 3; };
            // The reference result. Each record is compared with the kept ones, not with all
            // earlier ones, and this matters because closeness within a tolerance does not carry
            // over: if B is erased for lying near A, a later C near B but not near A stays. A
            // duplicate whose erase is refused counts as kept and can still make later records
            // duplicates.
            std::vector<bool> expected(list.size(), false);
            std::vector<size_t> kept;
            for (size_t j = 0; j < list.size(); ++j)
            {
                bool dup = false;
                for (size_t k : kept)
                    dup = dup || list[k].IsOverlap(list[j]);
                if (dup && erasable(j))
                    expected[j] = true;
                else
                    kept.push_back(j);
                duplicates += dup ? 1 : 0;
                refused += dup && !erasable(j) ? 1 : 0;
            }
            std::vector<bool> got(list.size(), false);
            RemoveDupRecords(list,
                             [&](TEntityTmp& r)
                             {
                                 // Finds the record's index from its address, so RemoveDupRecords
                                 // has to pass elements of this very vector, neither copied nor
                                 // moved.
                                 size_t index = static_cast<size_t>(&r - list.data());
                                 // Returning false reports a refused erase. With index % 4 these
                                 // are records 3, 7 and 11 of the twelve.
                                 if (!erasable(index))
                                     return false;
                                 // The callback only notes the index. The entities stay in the
                                 // drawing until the end of the round.
                                 got[index] = true;
                                 return true;
                             });
            EXPECT_EQ(got, expected) << "round " << round;
        }
        {
            std::vector<LUGeCurveSegment> segs;
            for (AcDbObjectId id : curves)
            {
                TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
                // The segment is used after this entity has been closed again, so it must not go
                // back to the entity.
                segs.emplace_back(e.get(), 1);
            }
            std::vector<bool> expected(curves.size(), false);
            std::vector<size_t> kept;
            // The same reference loop without refusals, since no curve here is on a locked layer.
            for (size_t j = 0; j < segs.size(); ++j)
            {
                bool dup = false;
                for (size_t k : kept)
                    dup = dup || segs[k] == segs[j];
                if (dup)
                    expected[j] = true;
                else
                    kept.push_back(j);
            }
            AcDbObjectIdArray ids;
            for (AcDbObjectId id : curves)
                ids.append(id);
            // Unlike the record pass, this erases in the drawing itself, so the result is read
            // back through alive(). The ids go in the order of curves, which decides which of two
            // duplicates stays.
            int erased = ZorExport::HandleCurveDup(ids);
            std::vector<bool> got;
            for (AcDbObjectId id : curves)
                got.push_back(!alive(id));
            EXPECT_EQ(got, expected) << "round " << round;
            EXPECT_EQ(erased, static_cast<int>(std::count(got.begin(), got.end(), true)));
        }
        // Empties model space for the next round. Curves erased by the pass no longer open for
        // writing and are skipped.
        for (auto* ids : {&texts, &blocks, &curves})
            for (AcDbObjectId id : *ids)
                if (TAcDbObjectPtr<AcDbEntity> e{id, AcDb::kForWrite})
                    e->erase();
    }
    // Both loops agree trivially when nothing coincides, so these totals guard against random
    // drawings without duplicates or without refused erases.
    EXPECT_GT(duplicates, 20u) << "the drawings must hold duplicates to compare";
    EXPECT_GT(refused, 2u);
}
} // namespace
