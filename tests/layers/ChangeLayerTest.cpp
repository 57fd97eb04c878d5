// "ChangeLayer": picked entities go to the standard layer of the button
// pressed, or get the architecture tag; and the escaping of names that go
// into the host's wildcard patterns.

#include "layers/ChangeLayer.h"
#include "layers/LayerPattern.h"
#include "platform/bridge/bridge.h"
#include "platform/host/commands.h"
#include "platform/host/entities.h"
#include "platform/host/filter.h"
#include "platform/host/wildcard.h"
#include "platform/kernel/laynames.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "toolkit/DbHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Runs the real command with scripted input. SetUp registers it, the helpers create entities and
// read back their layer and tag, and Run feeds one selection and one button press through it.
class ChangeLayerTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        KSessionTest::SetUp();
        zbridge::install();
        ASSERT_EQ(acedRegCmds->addCommand(L"ZT_CHANGELAYER", L"ChangeLayer", L"ChangeLayer",
                                          ACRX_CMD_USEPICKSET, &CmdChangeLayer),
                  Acad::eOk);
    }
    void TearDown() override
    {
        // Undoes the registration by its group name; otherwise the command would still be
        // registered when the next test adds it.
        acedRegCmds->removeGroup(L"ZT_CHANGELAYER");
        zmfc::DialogScript::clear();
        KSessionTest::TearDown();
    }

    // An entity that cannot be opened records a failure and gives an empty name, which matches no
    // layer a test expects.
    std::wstring LayerOf(AcDbObjectId id)
    {
        AcDbEntity* ent = nullptr;
        EXPECT_EQ(acdbOpenObject(ent, id, AcDb::kForRead), Acad::eOk);
        std::wstring layer = ent ? ent->layer() : L"";
        if (ent)
            ent->close();
        return layer;
    }
    // Counts the groups with code 1001, which open an application's section in extended data. An
    // untagged entity has no list and gives 0; a tag written twice side by side would give 2.
    int TagGroups(AcDbObjectId id)
    {
        AcDbEntity* ent = nullptr;
        EXPECT_EQ(acdbOpenObject(ent, id, AcDb::kForRead), Acad::eOk);
        resbuf* xd = ent->xData(kArchTagApp);
        ent->close();
        int n = 0;
        for (resbuf* rb = xd; rb; rb = rb->rbnext)
            n += rb->restype == 1001 ? 1 : 0;
        // The list returned by xData belongs to the caller and has to be freed here.
        acutRelRb(xd);
        return n;
    }
    // Builds a block with one line in it, then places a reference to it in model space and returns
    // the reference's id.
    AcDbObjectId AddBlockRef(const wchar_t* name, const wchar_t* layer)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db()->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* btr = new AcDbBlockTableRecord();
        btr->setName(name);
        AcDbObjectId blockId;
        EXPECT_EQ(table->add(blockId, btr), Acad::eOk);
        btr->appendAcDbEntity(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
        btr->close();
        table->close();
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* ref = new AcDbBlockReference(AcGePoint3d(5, 5, 0), blockId);
        AcDbObjectId id;
        EXPECT_EQ(ms->appendAcDbEntity(id, ref), Acad::eOk);
        // The layer has to exist before setLayer can find it by name.
        InitLayer(layer, 0);
        ref->setLayer(layer);
        ref->close();
        ms->close();
        return id;
    }
    // Selects the entities, presses the button, runs the command.
    void Run(const std::vector<AcDbObjectId>& ids, int button)
    {
        // The selection comes first and the empty Enter ends the prompt. The dialog's answer is
        // queued before run, because the command opens the dialog while run is still working.
        input().select(ids);
        input().enter();
        zmfc::DialogScript::push(IDD_CHANGELAYER, [button](zmfc::DialogDriver& d) { d.click(button); });
        run(L"ChangeLayer");
    }
};

TEST_F(ChangeLayerTest, EachButtonMovesTheSelectionToItsStandardLayer)
{
    struct Case
    {
        int button;
        const wchar_t* layer;
    } cases[] = {{IDC_BTN_WALL, LAY_WALL},          {IDC_BTN_COLUMN, LAY_COLU},
                 {IDC_BTN_WINDOW, LAY_WIN},         {IDC_BTN_STAIR, LAY_STAIR},
                 {IDC_BTN_AXIS, LAY_AXIS},          {IDC_BTN_DIMAXIS, LAY_DIMAX},
                 {IDC_BTN_SANIWARE, LAY_SANIWARE},  {IDC_BTN_TEXT, LAY_TEXT},
                 {IDC_BTN_EQUIP, LAY_EQUIP_ILLUME}, {IDC_BTN_WIRE, LAY_WIRE_ILLUME},
                 {IDC_BTN_ELEMENT, LAY_DOR_ELEMENT}};
    AcDbObjectId line = addLine(0, 0, 10, 0, L"OUTSIDE");
    // A block reference goes through the same passes as the plain line, so both kinds of entity
    // are covered.
    AcDbObjectId ref = AddBlockRef(L"DOOR", L"OUTSIDE");
    for (const auto& c : cases)
    {
        // The same two entities are used throughout, so each pass starts on the layer the previous
        // button gave them.
        Run({line, ref}, c.button);
        EXPECT_EQ(LayerOf(line), c.layer) << c.button;
        EXPECT_EQ(LayerOf(ref), c.layer) << c.button;
        // A layer button must not leave the architecture tag behind.
        EXPECT_EQ(TagGroups(line), 0);
    }
    // Nothing is left in the queue, so each of the eleven passes really opened its dialog.
    EXPECT_EQ(zmfc::DialogScript::pending(), 0u);
}

TEST_F(ChangeLayerTest, AnEntityOnALockedLayerStaysAndTheOthersMove)
{
    AcDbObjectId free = addLine(0, 0, 10, 0, L"A");
    AcDbObjectId locked = addLine(0, 5, 10, 5, L"LOCKED");
    SetLayerLocked(L"LOCKED", 1);
    Run({free, locked}, IDC_BTN_WALL);
    EXPECT_EQ(LayerOf(free), LAY_WALL);
    EXPECT_EQ(LayerOf(locked), L"LOCKED");
    // The locked entity is passed over silently, without a message box.
    EXPECT_TRUE(records(L"messagebox").empty());
}

TEST_F(ChangeLayerTest, TheTagButtonTagsOnceAndMovesNothing)
{
    AcDbObjectId line = addLine(0, 0, 10, 0, L"A");
    AcDbObjectId circle = addCircle(0, 0, 3, L"B");
    Run({line, circle}, IDC_BTN_ARCHTAG);
    // The second press meets entities that are already tagged; the counts of 1 below show that it
    // adds no second group.
    Run({line, circle}, IDC_BTN_ARCHTAG);
    EXPECT_EQ(LayerOf(line), L"A");
    EXPECT_EQ(LayerOf(circle), L"B");
    EXPECT_EQ(ReadXdata(TEntitySet(line), kArchTagApp), L"Nemra");
    EXPECT_EQ(TagGroups(line), 1);
    EXPECT_EQ(TagGroups(circle), 1);
}

TEST_F(ChangeLayerTest, CancelTheCloseBoxAndEscChangeNothing)
{
    AcDbObjectId line = addLine(0, 0, 10, 0, L"A");
    input().select({line});
    input().enter();
    zmfc::DialogScript::push(IDD_CHANGELAYER, [](zmfc::DialogDriver& d) { d.cancel(); });
    run(L"ChangeLayer");
    input().select({line});
    input().enter();
    zmfc::DialogScript::push(IDD_CHANGELAYER, [](zmfc::DialogDriver& d) { d.close(); });
    run(L"ChangeLayer");
    // Esc ends the command at the selection prompt, so no dialog answer is queued for this run.
    input().esc();
    run(L"ChangeLayer");
    EXPECT_EQ(LayerOf(line), L"A");
    // The standard wall layer must not even be created when the user backs out.
    EXPECT_TRUE(ZorExport::GetLayerIdFromString(LAY_WALL).isNull());
    EXPECT_TRUE(transcriptHas(L"请选择要改层的图元 <退出>:"));
}

// Opens the water dialog directly, without the command. The script's checks run while the dialog
// is open, and the chosen layer is read from m_csLayer after it closes.
TEST_F(ChangeLayerTest, TheWaterVariantOffersOnlyItsButtons)
{
    CString chosen = L"unchanged";
    zmfc::DialogScript::push(IDD_CHANGELAY,
                             [](zmfc::DialogDriver& d)
                             {
                                 EXPECT_FALSE(d.has(IDC_BTN_EQUIP));
                                 EXPECT_FALSE(d.has(IDC_BTN_WIRE));
                                 EXPECT_FALSE(d.has(IDC_BTN_ELEMENT));
                                 EXPECT_EQ(d.caption(), L"修改图层");
                                 d.click(IDC_BTN_STAIR);
                             });
    CChangeLayDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_csLayer, LAY_STAIR);

    zmfc::DialogScript::push(IDD_CHANGELAY, [](zmfc::DialogDriver& d) { d.cancel(); });
    CChangeLayDlg dlg2;
    dlg2.m_csLayer = L"kept";
    EXPECT_EQ(dlg2.DoModal(), IDCANCEL);
    // Cancel leaves the member as the caller set it.
    EXPECT_EQ(dlg2.m_csLayer, L"kept");
}

// Each pair holds a name with a wildcard character and a second name that the bare text would
// match. As a pattern ~A means anything but A and so takes B, the comma in A,B separates two
// alternatives, and the backquote in A`B makes the next character literal, which gives AB.
TEST(LayerPattern, AnEscapedNameMatchesOnlyItself)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* other; // what the bare name would also match
    } cases[] = {{L"~A", L"B"},         {L"A*", L"AB"},   {L"A?", L"AB"},  {L"#1", L"11"},
                 {L"@1", L"X1"},        {L"A.B", L"A-B"}, {L"[AB]", L"A"}, {L"A`B", L"AB"},
                 {L"墙*线", L"墙体线"}, {L"A,B", L"B"},   {L"~", L"X"}};
    for (const auto& c : cases)
    {
        CString escaped = EscapeWildcardName(c.name);
        EXPECT_TRUE(zhost::wcMatch(c.name, escaped.GetString())) << escaped.GetString();
        EXPECT_FALSE(zhost::wcMatch(c.other, escaped.GetString())) << escaped.GetString();
        // The escaped text must also count as free of wildcards.
        EXPECT_FALSE(zhost::hasWildcards(escaped.GetString())) << escaped.GetString();
    }
    // A name without special characters comes back unchanged, and a null name gives an empty
    // string.
    EXPECT_EQ(EscapeWildcardName(L"WALL"), L"WALL");
    EXPECT_EQ(EscapeWildcardName(nullptr), L"");
}

class LayerPatternFilter : public KSessionTest
{
};

// Checks the escaping in a real selection. Used bare, ~A would take all three lines, since none of
// them lies on layer A.
TEST_F(LayerPatternFilter, ASelectionFilterOfAnEscapedLayerTakesOnlyThatLayer)
{
    AcDbObjectId tilde = addLine(0, 0, 1, 0, L"~A");
    addLine(0, 1, 1, 1, L"B");
    addLine(0, 2, 1, 2, L"C1");
    CString pattern = EscapeWildcardName(L"~A");
    // Group code 8 filters by layer name, and the closing 0 ends the argument list.
    resbuf* filter = acutBuildList(8, pattern.GetString(), 0);
    TPickEntSet set;
    // Mode X searches the whole drawing without asking the user, so no input is queued.
    EXPECT_EQ(set.Get(L"X", filter), RTNORM);
    acutRelRb(filter);
    // Stops the test here if the count is wrong, so that GetId(0) has an entity to return.
    ASSERT_EQ(set.Length(), 1);
    EXPECT_EQ(set.GetId(0), tilde);
}
} // namespace
