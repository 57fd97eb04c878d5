// The kernel services the wire library leans on: prompted selections with a
// filter, the layer classes as selection patterns, appending to the current
// space.
#include "KSessionFixture.h"
#include "platform/host/curves.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"

#include <string>

// Checks what wire code needs from the kernel: a filtered, prompted selection, layer classes as
// one pattern, and appending an entity that stays open. Each test fills the current space and
// compares ids, states or return codes afterwards.
class KLibraryServicesTest : public KSessionTest
{
};

TEST_F(KLibraryServicesTest, APickThatTheFilterRefusesIsNoSelection)
{
    AcDbObjectId c = addCircle(0, 0, 5);
    TPickEntSet set;
    TRBList lines(RTDXF0, L"LINE");
    // Enter ends the selection after the refused pick. The status must differ from RTCAN as well,
    // so that a caller can tell "nothing suitable" from Esc.
    input().select({c}).enter();
    int status = SelectEntities(L"\n选择导线:", set, lines);
    EXPECT_NE(status, RTNORM);
    EXPECT_NE(status, RTCAN);
    EXPECT_TRUE(set.IsEmpty());
}

TEST_F(KLibraryServicesTest, LayerClassesListTheirLayersAsOnePattern)
{
    std::wstring wires = GetLayerNames(L"导线");
    std::wstring expected;
    for (int k = 0; k < ZorLayers::kWireKindCount; ++k)
        expected += (k ? L"," : L"") + std::wstring(ZorLayers::WireLayer(k));
    EXPECT_EQ(wires, expected);

    AcDbObjectId onWire = addLine(0, 0, 1, 0, LAY_WIRE_USER24);
    // The bus layer is outside the wire class, so this line must be missing from the result.
    addLine(0, 0, 1, 0, LAY_WIRE_BUS);
    AcDbObjectId onEquip = addCircle(0, 0, 1, LAY_EQUIP_FIRE);
    TPickEntSet set;
    EXPECT_EQ(set.Get(L"X", TRBList(8, wires.c_str())), RTNORM);
    EXPECT_EQ(set.Ids(), std::vector<AcDbObjectId>{onWire});
    // Group code 8 is the layer name, and the host matches each name in the comma list. The second
    // search replaces the first result.
    EXPECT_EQ(set.Get(L"X", TRBList(8, GetLayerNames(L"设备"))), RTNORM);
    EXPECT_EQ(set.Ids(), std::vector<AcDbObjectId>{onEquip});
}

TEST_F(KLibraryServicesTest, AppendingLeavesTheEntityOpenWhenAsked)
{
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    AcDbObjectId id = ZorExport::AddToCurrentSpace(line, 0, nullptr);
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(line->ownerId(), db()->currentSpaceId());
    EXPECT_TRUE(!TAcDbObjectPtr<AcDbLine>(id, AcDb::kForWrite)) << "still open for write";
    EXPECT_TRUE(ZorExport::AddToCurrentSpace(line, 0, nullptr).isNull()) << "in the drawing already";
    line->close();
}
