// "tkgm2": equipment and wells re-pointed from one block definition to
// another that the drawing already has.
#include "tests/platform/kernel/KSessionFixture.h"

#include "commands/RenameBlock.h"
#include "platform/kernel/ktypes.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/toolkit/EntityBuilders.h"

namespace
{
// Each test adds block definitions, places equipment on them, queues a pick and a typed name, then
// calls the command and reads the block ids back from the entities. The picked entity supplies the
// old block and the text the new one, so both answers have to be queued before the command is
// called.
class RenameBlockTest : public KSessionTest
{
protected:
    AcDbObjectId equipment(AcDbObjectId block, double x, bool well = false)
    {
        TDbEquipment* eq = well ? new TDbWell : new TDbEquipment;
        eq->SetBlockId(block);
        eq->SetPosition(AcGePoint3d(x, 0, 0));
        return AppendToModel(eq);
    }
    static AcDbObjectId blockOf(AcDbObjectId id)
    {
        TAcDbObjectPtr<TDbEquipment> eq(id, AcDb::kForRead);
        return eq->GetBlockId();
    }
};

TEST_F(RenameBlockTest, EveryEquipmentAndWellOfTheOldBlockDrawsTheNamedOne)
{
    AcDbObjectId oldDef = AddBlockDef(L"*U12");
    // As a wildcard pattern, "*U12" would also match "XU12", so equipment on this block shows
    // whether the old name is compared literally.
    AcDbObjectId lookAlike = AddBlockDef(L"XU12");
    AcDbObjectId newDef = AddBlockDef(L"PUMP");
    AcDbObjectId a = equipment(oldDef, 0);
    AcDbObjectId w = equipment(oldDef, 10, true);
    AcDbObjectId other = equipment(lookAlike, 20);
    input().pick(a, AcGePoint3d(0, 0, 0)).text(L"PUMP");
    CmdRenameBlock();
    EXPECT_TRUE(transcriptHas(L"\n请输入新图块名<*U12>: "));
    EXPECT_EQ(blockOf(a), newDef);
    EXPECT_EQ(blockOf(w), newDef);
    EXPECT_EQ(blockOf(other), lookAlike);                            // "*U12" taken as a name, not a pattern
    EXPECT_FALSE(ZorExport::GetBlockIdFromString(L"*U12").isNull()); // the old one stays
}

TEST_F(RenameBlockTest, AnUnknownOrEmptyNameChangesNothing)
{
    AcDbObjectId oldDef = AddBlockDef(L"VALVE");
    AddBlockDef(L"PUMP");
    AcDbObjectId a = equipment(oldDef, 0);
    // Both answers run on the same entity: a rejected name leaves it on the old block, so the
    // second round starts from the same state.
    for (const wchar_t* answer : {L"NOSUCH", L""})
    {
        input().pick(a, AcGePoint3d(0, 0, 0)).text(answer);
        CmdRenameBlock();
        EXPECT_EQ(blockOf(a), oldDef) << answer;
    }
}
} // namespace
