// Locking and unlocking layers by pointing at entities, and the lock
// refresh through a temporary layer state.

#include "layers/LayerLock.h"
#include "platform/host/layerstate.h"
#include "platform/pipe/pipeents.h"
#include "tests/layers/LayerCommandFixture.h"

#include <gtest/gtest.h>

namespace
{
using Names = std::vector<std::wstring>;
// Seen where the locks are set in the layer records and refreshed through a layer state. Locking
// through the LAYER command does not print it, so its absence tells which way was taken.
constexpr const wchar_t* kRegen = L"需要手工REGEN才能更新锁定图层透明效果";
constexpr const wchar_t* kOffer = L"是否全部打开?(N继续执行)<Y>:";

class LayerLockTest : public LayerCommandTest
{
protected:
    AcDbLayerStateManager* states() { return acdbLayerStateManager(db()); }
    // Looks for the text anywhere inside a recorded command, since one command can carry further
    // options around it.
    bool hostCommandSent(const std::wstring& text)
    {
        for (const std::wstring& c : records(L"command"))
            if (c.find(text) != std::wstring::npos)
                return true;
        return false;
    }
};

TEST_F(LayerLockTest, LockSelLayerLocksEachLayerOnceThroughTheLayerCommand)
{
    g_nProductId = 16;
    // In AutoCAD's wildcard patterns a leading tilde means everything but what follows, so this
    // name shows whether names are escaped before they reach the LAYER command.
    AcDbObjectId a1 = addLine(L"~A", 0);
    AcDbObjectId a2 = addLine(L"~A", 5);
    AcDbObjectId b = addLine(L"B", 10);
    addLine(L"C", 15);
    setLocked(L"B");
    input().select({a1, a2, b}).enter();
    run(L"LockSelLayer");
    EXPECT_TRUE(isLocked(L"~A"));
    // "~A" as a pattern would have taken every other layer as well.
    EXPECT_FALSE(isLocked(L"C"));
    EXPECT_FALSE(isLocked(L"0"));
    // The backquote makes the command take the tilde as an ordinary character.
    EXPECT_TRUE(hostCommandSent(L"\"LO\" \"`~A\""));
    // Two of the picked lines are on this layer, yet it is locked and reported once.
    EXPECT_EQ(count(L"~A层已经锁定！"), 1u);
    EXPECT_EQ(count(L"B层本身就是锁定的！"), 1u);
    EXPECT_FALSE(transcriptHas(kRegen));
}

TEST_F(LayerLockTest, WaterProductLocksDirectlyAndLeavesTheUsersTempStateAlone)
{
    g_nProductId = 14;
    AcDbObjectId a = addLine(L"A");
    addLine(L"B", 5);
    setLocked(L"B");
    ASSERT_EQ(states()->saveLayerState(L"TEMP_STATE", 1023), Acad::eOk); // the user's: B locked
    // B is unlocked again after the save, so the drawing now differs from the user's state.
    // Restoring that state by mistake during the command would lock B.
    setLocked(L"B", false);
    input().select({a}).enter();
    run(L"LockSelLayer");
    EXPECT_TRUE(isLocked(L"A"));
    EXPECT_TRUE(transcriptHas(kRegen));
    EXPECT_EQ(records(L"command").size(), 1u); // only the closing empty call
    ASSERT_TRUE(states()->hasLayerState(L"TEMP_STATE"));
    // The first entry is the test's own save. The name TEMP_STATE being taken, the command uses
    // TEMP_STATE_1 for its refresh and deletes it afterwards.
    EXPECT_EQ(records(L"layerstate"), (Names{L"save TEMP_STATE", L"save TEMP_STATE_1",
                                             L"restore TEMP_STATE_1", L"delete TEMP_STATE_1"}));
    EXPECT_FALSE(states()->hasLayerState(L"TEMP_STATE_1"));
    // The user's state still holds what it was saved with.
    EXPECT_EQ(states()->restoreLayerState(L"TEMP_STATE"), Acad::eOk);
    EXPECT_TRUE(isLocked(L"B"));
    EXPECT_FALSE(isLocked(L"A"));
}

TEST_F(LayerLockTest, UnlockPickedLayersOutsideTheWaterProduct)
{
    g_nProductId = 15;
    AcDbObjectId a = addLine(L"A");
    AcDbObjectId b = addLine(L"B", 5);
    addLine(L"C", 10);
    setLocked(L"A");
    setLocked(L"C");
    // B is picked although it is not locked and gets its own message; C is locked but not picked
    // and stays so.
    input().select({a, b}).enter();
    run(L"UnLockSelLayer");
    EXPECT_FALSE(isLocked(L"A"));
    EXPECT_TRUE(isLocked(L"C"));
    EXPECT_EQ(count(L"A层已经解锁！"), 1u);
    EXPECT_EQ(count(L"B层本身就没有锁定！"), 1u);
}

TEST_F(LayerLockTest, UnlockWithEnterUnlocksEveryLayerAndEscNone)
{
    addLine(L"A");
    addLine(L"B", 5);
    setLocked(L"A");
    setLocked(L"B");
    // Esc at the selection gives up, whereas Enter with nothing selected stands for all layers.
    input().esc();
    run(L"UnLockSelLayer");
    EXPECT_TRUE(isLocked(L"A"));
    input().enter();
    run(L"UnLockSelLayer");
    EXPECT_FALSE(isLocked(L"A"));
    EXPECT_FALSE(isLocked(L"B"));
    EXPECT_TRUE(transcriptHas(kRegen));
}

// A pipe on "PIPE" with a fitting attached on "ATT" and end nodes on "N1"
// and "N2"; "OTHER" unlocked and "OLD" locked beforehand.
class SfxcTest : public LayerLockTest
{
protected:
    // The fitting and the nodes are appended before the pipe, because the pipe refers to them by
    // their ids.
    void SetUp() override
    {
        LayerLockTest::SetUp();
        AcDbObjectId att = append(new TDbPipeAttachment, L"ATT", db()->modelSpaceId());
        AcDbObjectId n1 = append(new TDbPipeFitting, L"N1", db()->modelSpaceId());
        AcDbObjectId n2 = append(new TDbPipeFitting, L"N2", db()->modelSpaceId());
        auto* p = new TDbPipe;
        p->SetStartNodeId(n1);
        p->SetEndNodeId(n2);
        p->AddAttachment(att);
        pipe = append(p, L"PIPE", db()->modelSpaceId());
        other = addLine(L"OTHER");
        addLine(L"OLD", 5);
        // Locked before the command runs, so the tests can tell what sfxc locked from what it
        // found locked.
        setLocked(L"OLD");
        // One node starts locked, which shows that sfxc opens the layers it keeps and does not
        // merely skip them.
        setLocked(L"N1");
    }
    void runSfxc()
    {
        input().select({pipe}).enter();
        run(L"sfxc");
    }
    AcDbObjectId pipe, other;
};

TEST_F(SfxcTest, KeepsThePipeItsFittingsAndNodesUnlocked)
{
    runSfxc();
    for (const wchar_t* kept : {L"PIPE", L"ATT", L"N1", L"N2"})
        EXPECT_FALSE(isLocked(kept)) << kept;
    for (const wchar_t* locked : {L"0", L"OTHER", L"OLD"})
        EXPECT_TRUE(isLocked(locked)) << locked;
    // The list remembers just the layers this run has locked. OLD is missing from it, so a later
    // undo leaves it alone.
    EXPECT_EQ(names(g_lstSfxcLocked), (Names{L"0", L"OTHER"}));
    EXPECT_TRUE(transcriptHas(L"PIPE 层打开\n"));
    EXPECT_TRUE(transcriptHas(L"其它层已经锁定。"));
    EXPECT_TRUE(transcriptHas(kRegen));
}

TEST_F(SfxcTest, APipeOnALockedLayerKeepsOnlyItsOwnLayer)
{
    // With its own layer locked, the pipe is not followed to its fittings and nodes: PIPE is
    // opened, while ATT and N2 are locked like the rest.
    setLocked(L"PIPE");
    runSfxc();
    EXPECT_FALSE(isLocked(L"PIPE"));
    EXPECT_TRUE(isLocked(L"ATT"));
    EXPECT_TRUE(isLocked(L"N2"));
}

TEST_F(SfxcTest, UnlockOffersToUndoAndEnterUnlocksExactlyWhatItLocked)
{
    runSfxc();
    input().enter();
    run(L"UnLockSelLayer");
    EXPECT_TRUE(transcriptHas(kOffer));
    EXPECT_FALSE(isLocked(L"0"));
    EXPECT_FALSE(isLocked(L"OTHER"));
    EXPECT_TRUE(isLocked(L"OLD"));
    // The list is emptied once it has been used, so the same offer is not made twice.
    EXPECT_EQ(g_lstSfxcLocked.Length(), 0);
}

TEST_F(SfxcTest, EscAtTheOfferEndsWithoutUnlocking)
{
    runSfxc();
    input().esc();
    run(L"UnLockSelLayer");
    EXPECT_TRUE(isLocked(L"OTHER"));
    EXPECT_EQ(names(g_lstSfxcLocked), (Names{L"0", L"OTHER"}));
    // One refresh records a save, a restore and a delete; Esc must add none of its own.
    EXPECT_EQ(records(L"layerstate").size(), 3u); // only the refresh of "sfxc"
}

TEST_F(SfxcTest, OnlyTheOfferedAnswersAct)
{
    runSfxc();
    // "X" is no answer: asked again; "n" goes on to the selection.
    input().text(L"X").text(L"n").select({other}).enter();
    run(L"UnLockSelLayer");
    EXPECT_EQ(count(kOffer), 2u);
    EXPECT_FALSE(isLocked(L"OTHER"));
    // After "n" the command unlocks just the picked layer. The list is cleared as well, so layer 0
    // stays locked and can no longer be undone through the offer.
    EXPECT_TRUE(isLocked(L"0"));
    EXPECT_EQ(g_lstSfxcLocked.Length(), 0);
}

TEST_F(SfxcTest, NoOfferOnceALayerOfItWasUnlockedByHand)
{
    runSfxc();
    // With one of its layers unlocked the list no longer describes the drawing, and the offer is
    // dropped. The Esc below therefore answers the selection, not the offer.
    setLocked(L"OTHER", false);
    input().esc();
    run(L"UnLockSelLayer");
    EXPECT_FALSE(transcriptHas(kOffer));
    EXPECT_TRUE(isLocked(L"0"));
}
} // namespace
