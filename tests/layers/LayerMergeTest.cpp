// The architecture tag on picked entities, moving entities to the water
// product's layers, merging one layer into another and converting layers.

#include "layers/ChangeLayer.h"
#include "layers/LayerMerge.h"
#include "platform/host/editor.h"
#include "platform/host/sysvars.h"
#include "platform/host/view.h"
#include "platform/kernel/kpieces.h"
#include "platform/kernel/laynames.h"
#include "platform/mfc/driver.h"
#include "platform/win/record.h"
#include "tests/layers/LayerCommandFixture.h"
#include "toolkit/DbHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Tests for tagging, moving, merging and converting share this fixture, which reads back the
// "LU-LAYER" tag and queues answers for the message box and the IDD_CHANGELAY dialog. Input and
// answers have to be queued before run(), because the command takes them while it runs.
class LayerMergeTest : public LayerCommandTest
{
protected:
    void TearDown() override
    {
        // Drops scripts that a failed test left unused, so they can't answer a dialog in a later
        // test.
        zmfc::DialogScript::clear();
        LayerCommandTest::TearDown();
    }
    // Gives the value alone. Clearing leaves the section in place with an empty value, so a test
    // that cares whether the section exists uses tagSections() as well.
    CString tag(AcDbObjectId id) { return ReadXdata(TEntitySet(id), L"LU-LAYER"); }
    // How many "LU-LAYER" sections the entity's extended data holds.
    int tagSections(AcDbObjectId id)
    {
        AcDbEntity* ent = nullptr;
        EXPECT_EQ(acdbOpenObject(ent, id, AcDb::kForRead), Acad::eOk);
        // A null application name asks for the data of all applications. The returned chain
        // belongs to the caller, so the entity can be closed before the chain is walked.
        resbuf* xd = ent->xData(nullptr);
        ent->close();
        int n = 0;
        // Group 1001 holds the application name that opens a section of extended data, so counting
        // these nodes finds a duplicate section whatever values follow it. Without extended data
        // the chain is null and the count stays 0.
        for (resbuf* rb = xd; rb; rb = rb->rbnext)
            if (rb->restype == 1001 && std::wstring(rb->resval.rstring) == L"LU-LAYER")
                ++n;
        acutRelRb(xd);
        return n;
    }
    void answerMessageBox(const wchar_t* answer)
    {
        zwin::AnswerQueues::instance().push(L"messagebox", answer);
    }
    void pressInKuvDialog(int button)
    {
        // The button is captured by value because the handler runs later, when the command opens
        // the dialog.
        zmfc::DialogScript::push(IDD_CHANGELAY, [button](zmfc::DialogDriver& d) { d.click(button); });
    }
    std::wstring clayer()
    {
        resbuf rb;
        EXPECT_EQ(acedGetVar(L"CLAYER", &rb), RTNORM);
        std::wstring name = rb.resval.rstring;
        // The string in the result buffer belongs to the caller, so it is released once name holds
        // a copy.
        delete[] rb.resval.rstring;
        return name;
    }
};

TEST_F(LayerMergeTest, TagTwiceLeavesOneTagAndClearingLeavesAnEmptyValue)
{
    AcDbObjectId a = addLine(L"A");
    AcDbObjectId other = addLine(L"A", 5);
    WriteXdata(TEntitySet(other), L"LU-LAYER", L"nemra");
    // The second pass meets an entity that already has the tag and must replace its section, not
    // append another.
    for (int i = 0; i < 2; ++i)
    {
        input().select({a}).enter();
        run(L"SetNemraLayTag");
    }
    EXPECT_EQ(tag(a), CString(L"Nemra"));
    EXPECT_EQ(tagSections(a), 1);
    EXPECT_FALSE(zhost::progressMeter().active);
    input().select({a, other}).enter();
    run(L"ClearNemraLayTag");
    EXPECT_EQ(tag(a), CString(L""));
    EXPECT_EQ(tagSections(a), 1);
    // Another value, even one differing only in case, stays.
    EXPECT_EQ(tag(other), CString(L"nemra"));
}

TEST_F(LayerMergeTest, EscWhileTaggingStopsAndKeepsWhatWasTagged)
{
    AcDbObjectId a = addLine(L"A");
    AcDbObjectId b = addLine(L"A", 5);
    // The first break test finds nothing; the person presses Esc once the
    // first entity is tagged.
    bool pressed = false;
    int hook = zhost::addIdleHook(
        [&]
        {
            if (!pressed && tag(a) == CString(L"Nemra"))
            {
                pressed = true;
                acedPostCommand(L"\x1b");
            }
        });
    input().select({a, b}).enter();
    run(L"SetNemraLayTag");
    // The hook refers to locals of this test, so it has to go before they do.
    zhost::removeIdleHook(hook);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(tag(a), CString(L"Nemra"));
    // b stands second in the selection, so the Esc posted after a was tagged reaches the loop
    // before b's turn.
    EXPECT_EQ(tagSections(b), 0);
}

TEST_F(LayerMergeTest, EscBeforeTheFirstEntityStopsTagging)
{
    AcDbObjectId a = addLine(L"A");
    // Enter ends the selection and the Esc stays queued, where the command's first break test
    // finds it before a is touched.
    input().select({a}).enter().esc();
    run(L"SetNemraLayTag");
    EXPECT_EQ(tagSections(a), 0);
    EXPECT_FALSE(zhost::progressMeter().active);
}

// The anonymous block "*U1" and a block "BU1", each referenced in model
// space; "*U1" also in paper space and by a kernel block insert.
class ChangeLayer2KuvTest : public LayerMergeTest
{
protected:
    void SetUp() override
    {
        LayerMergeTest::SetUp();
        // The name "*U" asks for an anonymous block and the drawing adds the number. This is the
        // first one, hence the "*U1" used for the kernel insert below.
        u1 = makeBlock(L"*U");
        u2 = makeBlock(L"BU1");
        append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)), L"0", u1);
        append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)), L"0", u2);
        ref1 = addInsert(u1, L"IN", AcGePoint3d(0, 0, 0));
        paperRef1 = addInsert(u1, L"IN", AcGePoint3d(0, 0, 0), db()->paperSpaceId());
        ref2 = addInsert(u2, L"IN", AcGePoint3d(20, 0, 0));
        auto* k = new TDbBlockInsert;
        // The kernel insert refers to its block by name and not by id, so the command has to find
        // it in a different way from the ordinary references.
        k->SetBlockName(L"*U1");
        kernelRef1 = append(k, L"IN", db()->modelSpaceId());
        line = addLine(L"L", 30);
        circle = addCircle(L"C");
    }
    AcDbObjectId u1, u2, ref1, paperRef1, ref2, kernelRef1, line, circle;
};

TEST_F(ChangeLayer2KuvTest, MovesThePicksAndEveryReferenceOfTheirBlockOnly)
{
    // The layer must be missing at first, so that finding it after the run shows that the command
    // created it.
    ASSERT_FALSE(hasLayer(LAY_WALL));
    pressInKuvDialog(IDC_BTN_WALL);
    input().select({line, ref1, circle}).enter();
    run(L"ChangeLayer2Kuv");
    ASSERT_TRUE(hasLayer(LAY_WALL));
    for (AcDbObjectId id : {line, ref1, circle, paperRef1, kernelRef1})
        EXPECT_EQ(layerOf(id), LAY_WALL);
    // "*U1" as a pattern would have taken "BU1" as well.
    EXPECT_EQ(layerOf(ref2), L"IN");
    EXPECT_EQ(tagSections(line), 0);
}

TEST_F(ChangeLayer2KuvTest, TheTagButtonTagsWithoutMovingAndCancelDoesNothing)
{
    pressInKuvDialog(IDC_BTN_ARCHTAG);
    input().select({line, ref1}).enter();
    run(L"ChangeLayer2Kuv");
    EXPECT_EQ(tag(line), CString(L"Nemra"));
    EXPECT_EQ(tag(ref1), CString(L"Nemra"));
    EXPECT_EQ(layerOf(line), L"L");
    // Tagging stays with the picks. Unlike a move, it does not spread to the other references of
    // the picked block.
    EXPECT_EQ(tagSections(paperRef1), 0);

    zmfc::DialogScript::push(IDD_CHANGELAY, [](zmfc::DialogDriver& d) { d.cancel(); });
    input().select({circle}).enter();
    run(L"ChangeLayer2Kuv");
    EXPECT_EQ(layerOf(circle), L"C");
}

TEST_F(LayerMergeTest, MergeMovesEverythingDeletesTheSourceAndMakesZeroCurrent)
{
    AcDbObjectId src = addLine(L"A#");
    AcDbObjectId paper =
        append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)), L"A#", db()->paperSpaceId());
    // In a wildcard pattern "#" matches one digit, so an unescaped "A#" would take "A1" along.
    // This line shows that the name is matched literally.
    AcDbObjectId similar = addLine(L"A1", 3);
    AcDbObjectId dst = addLine(L"B", 5);
    // The source layer is made current on purpose: a current layer can't be deleted, so the merge
    // has to make another one current, which is "0".
    LUSetVar(L"CLAYER", L"A#");
    answerMessageBox(L"yes");
    input().pick(src).pick(dst);
    run(L"hbtc");
    EXPECT_EQ(layerOf(src), L"B");
    EXPECT_EQ(layerOf(paper), L"B");
    EXPECT_EQ(layerOf(similar), L"A1");
    EXPECT_FALSE(hasLayer(L"A#"));
    EXPECT_EQ(clayer(), L"0");
    auto boxes = records(L"messagebox");
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes[0].find(L"您确定要把A#图层合并到B图层上吗? 且删除A#图层?"), std::wstring::npos);
}

TEST_F(LayerMergeTest, MergeOfALayerUsedInABlockMovesButKeepsTheLayer)
{
    AcDbObjectId block = makeBlock(L"BLK");
    // This line inside the block definition keeps layer A in use after the merge has moved the
    // picked line, and that is what prevents the deletion.
    append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)), L"A", block);
    AcDbObjectId src = addLine(L"A");
    AcDbObjectId dst = addLine(L"B", 5);
    answerMessageBox(L"yes");
    input().pick(src).pick(dst);
    run(L"hbtc");
    EXPECT_EQ(layerOf(src), L"B");
    EXPECT_TRUE(hasLayer(L"A"));
    EXPECT_TRUE(transcriptHas(L"图层存在引用.无法删除图层！"));
}

TEST_F(LayerMergeTest, MergeRefusals)
{
    struct Case
    {
        const wchar_t* source;
        const wchar_t* target;
        bool lockSource;
        const wchar_t* message; // null: the question is asked and answered No
    };
    // The first case shows that layer names are compared without regard to case: "A" and "a" count
    // as one layer. The last one gets past the refusals to the question.
    const Case cases[] = {
        {L"A", L"a", false, L"2个图层一致，无需合并"},
        {L"0", L"B", false, L"无法删除0层"},
        {L"A", L"B", true, L"无法删除已经锁定的图层！"},
        {L"A", L"B", false, nullptr},
    };
    for (const Case& c : cases)
    {
        AcDbObjectId src = addLine(c.source);
        AcDbObjectId dst = addLine(c.target, 5);
        if (c.lockSource)
            setLocked(c.source);
        // A refusal comes before the question, so an answer queued for it would stay behind and be
        // taken by a later case.
        if (!c.message)
            answerMessageBox(L"no");
        input().pick(src).pick(dst);
        run(L"hbtc");
        if (c.message)
        {
            EXPECT_TRUE(transcriptHas(c.message)) << c.message;
        }
        EXPECT_EQ(layerOf(src), c.source);
        EXPECT_TRUE(hasLayer(c.source));
        // The next case uses layer "A" again and would be refused as locked before it reached the
        // question.
        if (c.lockSource)
            setLocked(c.source, false);
    }
}

TEST_F(LayerMergeTest, ConvertWithEnterTakesTheTableLayer)
{
    AcDbObjectId a = addLine(L"gj");
    AcDbObjectId b = addLine(L"gj", 5);
    ASSERT_FALSE(hasLayer(LAY_EQUIP_PIPE));
    // One entity names the source layer and Enter takes the place of a target pick. b is not
    // picked but moves too, because the whole layer is converted.
    input().pick(a).enter();
    run(L"ConvertLayer");
    EXPECT_EQ(layerOf(a), LAY_EQUIP_PIPE);
    EXPECT_EQ(layerOf(b), LAY_EQUIP_PIPE);
    // Converting keeps the emptied source layer, where merging deletes it.
    EXPECT_TRUE(hasLayer(L"gj"));
    EXPECT_TRUE(transcriptHas(std::wstring(L"gj层 已经成功转换到 ") + LAY_EQUIP_PIPE + L"层了！"));
}

TEST_F(LayerMergeTest, ConvertToAPickedLayerAndEscAtTheTargetChangesNothing)
{
    AcDbObjectId a = addLine(L"GJ");
    AcDbObjectId t = addLine(L"T", 5);
    // Esc at the target prompt differs from Enter: it gives up and does not fall back to the
    // table's layer, which is therefore not created.
    input().pick(a).esc();
    run(L"ConvertLayer");
    EXPECT_EQ(layerOf(a), L"GJ");
    EXPECT_FALSE(hasLayer(LAY_EQUIP_PIPE));
    input().pick(a).pick(t);
    run(L"ConvertLayer");
    EXPECT_EQ(layerOf(a), L"T");
}

TEST_F(LayerMergeTest, ConvertHandsOverOnEnterInTheWaterProductOnly)
{
    struct Case
    {
        int product;
        bool esc;
        size_t sent;
    };
    for (const Case& c : {Case{14, false, 1}, Case{14, true, 0}, Case{16, false, 0}})
    {
        g_nProductId = c.product;
        // The records pile up over the loop, so each case compares the count with the one taken
        // before its own run.
        const size_t before = records(L"sendstring").size();
        if (c.esc)
            input().esc();
        else
            input().enter();
        run(L"ConvertLayer");
        auto sent = records(L"sendstring");
        ASSERT_EQ(sent.size() - before, c.sent) << c.product << (c.esc ? " esc" : " enter");
        if (c.sent)
        {
            // The trailing space acts as Enter at the command line and so starts the command that
            // was sent.
            EXPECT_NE(sent.back().find(L"ChangeLayer2Kuv "), std::wstring::npos);
        }
    }
}

TEST_F(LayerMergeTest, ConvertOfAnUnknownLayerAsksTheDialogInTheWaterProduct)
{
    g_nProductId = 14;
    AcDbObjectId a = addLine(L"X");
    AcDbObjectId b = addLine(L"X", 5);
    // The table has no target for "X", so in product 14 Enter leads to the dialog, and the layer
    // of the pressed button becomes the target for the whole source layer.
    pressInKuvDialog(IDC_BTN_STAIR);
    input().pick(a).enter();
    run(L"ConvertLayer");
    EXPECT_EQ(layerOf(a), LAY_STAIR);
    EXPECT_EQ(layerOf(b), LAY_STAIR);

    // In the other product the same input asks nothing, and the unknown layer stays as it was.
    g_nProductId = 16;
    AcDbObjectId c = addLine(L"Y");
    input().pick(c).enter();
    run(L"ConvertLayer");
    EXPECT_EQ(layerOf(c), L"Y");
}
} // namespace
