// System wires and bus lines of the system diagrams: line, wide polyline or
// band, with the divider blocks of the system library.
#include "wiring/DivWire.h"

#include "WiringFixture.h"

#include "frame/Globals.h"
#include "platform/kernel/storage.h"
#include "tests/toolkit/PointMatchers.h"

#include <cmath>
#include <filesystem>

namespace
{
// The name a loaded divider block has in the drawing. The part between the dollar signs is the
// file name of the library and the digits are the name of the drawing stored in it, so this must
// stay in step with the two paths in makeLibrary.
const wchar_t* const kDivider = L"$DorixSys$00000007";

// Makes MINE the current layer and points the library folder at C:\Lib, where no library is
// written until a test calls makeLibrary. Tests then call DrawDivWire and read the model space
// back through dividers() and wires(); a final clayer() of MINE shows that the drawing call put
// the current layer back.
class DivWireTest : public WiringTest
{
protected:
    void SetUp() override
    {
        WiringTest::SetUp();
        std::filesystem::create_directories(root + "/C/Lib");
        std::filesystem::create_directories(root + "/C/Work");
        // The library path is a global that outlives the test, so TearDown needs the old value to
        // put back.
        oldDwbPath = g_csDwbPath;
        g_csDwbPath = L"C:\\Lib\\";
        useOwnLayer(L"MINE");
    }
    void TearDown() override
    {
        g_csDwbPath = oldDwbPath;
        WiringTest::TearDown();
    }

    // The system library with its divider symbol, a short tick.
    void makeLibrary()
    {
        // The first flag fills the database with the default tables and spaces, without which
        // there would be no model space to append to; the second keeps it free of a document.
        AcDbDatabase side(true, true);
        AcDbBlockTableRecord* ms = nullptr;
        ASSERT_EQ(acdbOpenObject(ms, side.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        // The tick is centred on the origin, which becomes the block's insertion point, so a
        // placed divider crosses the wire evenly on both sides.
        auto* tick = new AcDbLine(AcGePoint3d(0, -1, 0), AcGePoint3d(0, 1, 0));
        ms->appendAcDbEntity(tick);
        // Once appended, the tick belongs to the database: it is closed here, not deleted.
        tick->close();
        ms->close();
        ASSERT_EQ(side.saveAs(L"C:\\Work\\00000007.dwg"), Acad::eOk);
        LUGiDrawingStorage st(L"C:\\Lib\\DorixSys.DWB", 35);
        ASSERT_FALSE(!st);
        ASSERT_TRUE(st.Append(L"C:\\Work\\00000007.dwg", nullptr));
        ASSERT_TRUE(st.Close());
    }

    struct SDivider
    {
        TADSGePoint3d at;
        double rotation, scale;
        std::wstring layer, block;
    };
    // The typed pointer stays null for an entity that is no block reference, which is how wires
    // and bands drop out. The result keeps the order of entities(), and the tests rely on it when
    // they compare divider i with step i.
    std::vector<SDivider> dividers() const
    {
        std::vector<SDivider> out;
        for (AcDbObjectId id : entities())
        {
            TAcDbObjectPtr<AcDbBlockReference> ref(id, AcDb::kForRead);
            if (ref)
                out.push_back({ref->position(), ref->rotation(), ref->scaleFactors().sx,
                               nameOf(ref->layerId()), nameOf(ref->blockTableRecord())});
        }
        return out;
    }
    // Takes a DXF name or several separated by commas, as in "LINE,LWPOLYLINE".
    std::vector<AcDbObjectId> wires(const wchar_t* types) const
    {
        std::vector<AcDbObjectId> out;
        for (AcDbObjectId id : entities())
            if (TEntitySet(id).Is(types))
                out.push_back(id);
        return out;
    }
    std::wstring layerOf(AcDbObjectId id) const
    {
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
        return e ? nameOf(e->layerId()) : L"";
    }

    CString oldDwbPath;
};

TEST_F(DivWireTest, DividersStandEvery750UnitsUpToTheEnd)
{
    makeLibrary();
    ASSERT_TRUE(DocSetPScale(50)); // the step is in drawing units
    const double a = 0.6;
    // Distances are measured from p1. At 1600 the next step, 2250, is past the end; at 1500 a
    // divider stands on the end itself; at 749.9 only the one at the start is left.
    const struct
    {
        double length;
        std::vector<double> at;
    } cases[] = {{1600, {0, 750, 1500}}, {700, {0}}, {1500, {0, 750, 1500}}, {749.9, {0}}};
    for (const auto& c : cases)
    {
        // Each case starts from an empty drawing, or the counts below would include the dividers
        // and wires of the case before.
        for (AcDbObjectId id : entities())
            TAcDbObjectPtr<AcDbEntity>(id, AcDb::kForWrite)->erase();
        // The slant and the offset start make both coordinates matter. They also make 1500 a
        // rounding case: the length worked out from the two points may be a hair short, yet the
        // last divider is still expected.
        TADSGePoint3d p1(10, 20), p2(10 + c.length * std::cos(a), 20 + c.length * std::sin(a));
        // The last three arguments are the bus flag, the divider flag and the band flag, in that
        // order.
        DrawDivWire(p1, p2, 0, 1, 0);
        std::vector<SDivider> got = dividers();
        ASSERT_EQ(got.size(), c.at.size()) << c.length;
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_TRUE(NearPoint(got[i].at, {10 + c.at[i] * std::cos(a), 20 + c.at[i] * std::sin(a)}, 1e-6))
                << c.length << " #" << i;
            EXPECT_NEAR(got[i].rotation, a, 1e-12);
            EXPECT_EQ(got[i].scale, 150) << "a fifth of the step, unscaled";
            EXPECT_EQ(got[i].layer, LAY_DOR_GRID);
            EXPECT_EQ(got[i].block, kDivider);
        }
        EXPECT_EQ(wires(L"LINE,LWPOLYLINE").size(), 1u) << c.length;
    }
    EXPECT_EQ(clayer(), L"MINE");
}

// The order of the steps matters because nothing is erased between them: the emptiness check has
// to come before the plain calls, and the library may only be made after the calls that need it
// absent.
TEST_F(DivWireTest, WithoutTheLibraryOnlyAPlainWireIsDrawn)
{
    // No divider block: with dividers nothing at all, without them the wire.
    DrawDivWire({0, 0}, {1600, 0}, 1, 1, 0);
    DrawDivWire({0, 0}, {1600, 0}, 1, 1, 1);
    EXPECT_TRUE(entities().empty());
    DrawDivWire({0, 0}, {1600, 0}, 1, 0, 0);
    DrawDivWire({0, 0}, {1600, 0}, 0, 0, 1);
    EXPECT_EQ(wires(L"LWPOLYLINE").size(), 1u);
    EXPECT_EQ(wires(L"ZOR_RECT").size(), 1u);
    EXPECT_TRUE(dividers().empty());

    // With the library and no dividers asked: the block is loaded, not placed.
    makeLibrary();
    DrawDivWire({0, 0}, {1600, 0}, 0, 0, 0);
    EXPECT_TRUE(dividers().empty());
    EXPECT_FALSE(ZorExport::GetBlockIdFromString(kDivider).isNull());
}

TEST_F(DivWireTest, PlainWiresTakeTheLayerAndWidthOfTheirClass)
{
    ASSERT_TRUE(DocSetPScale(100));
    // Both widths are set in every row to show that a wire looks at its own class only: the third
    // row is a line although the bus width is 2.0. Drawn widths are the setting times the scale,
    // 0.35 * 100 = 35 and 2.0 * 100 = 200, while 0.0009 already counts as no width.
    const struct
    {
        int isBus;
        double sys, bus;
        const wchar_t *type, *layer;
        double width;
    } cases[] = {
        {0, 0.35, 2.0, L"LWPOLYLINE", LAY_WIRE_SYSTEM, 35},
        {1, 0.35, 2.0, L"LWPOLYLINE", LAY_WIRE_BUS, 200},
        {0, 0.0, 2.0, L"LINE", LAY_WIRE_SYSTEM, 0},
        {1, 0.35, 0.0009, L"LINE", LAY_WIRE_BUS, 0},
    };
    for (const auto& c : cases)
    {
        g_dSysLineWidth = c.sys;
        g_dBusLineWidth = c.bus;
        size_t before = entities().size();
        DrawDivWire({0, 0, 0}, {300, 400, 0}, c.isBus, 0, 0);
        std::vector<AcDbObjectId> now = added(before);
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(TEntitySet(now[0]).GetDxfName(), c.type);
        EXPECT_EQ(layerOf(now[0]), c.layer);
        TAcDbObjectPtr<AcDbEntity> e(now[0], AcDb::kForRead);
        EXPECT_EQ(e->linetype(), L"ByLayer");
        EXPECT_EQ(e->xData(), nullptr) << "no labels";
        // For the LINE rows this pointer is null and the width check is skipped.
        if (TAcDbObjectPtr<AcDbPolyline> pl(now[0], AcDb::kForRead); pl)
        {
            double w = 0;
            pl->getConstantWidth(w);
            EXPECT_NEAR(w, c.width, 1e-12);
        }
        EXPECT_EQ(clayer(), L"MINE");
    }
}

TEST_F(DivWireTest, BandsAreBusBandsWithTheirAngleBelowPi)
{
    ASSERT_TRUE(DocSetPScale(50));
    g_dBusLineWidth = 1.5;
    makeLibrary();
    for (int isBus : {0, 1})
    {
        size_t before = entities().size();
        // Drawn from right to left, the direction is pi, which the band must store as 0. Centre
        // and length are the same either way.
        DrawDivWire({100, 0}, {0, 0}, isBus, 0, 1);
        std::vector<AcDbObjectId> now = added(before);
        ASSERT_EQ(now.size(), 1u);
        TAcDbObjectPtr<TDbRect> band(now[0], AcDb::kForRead);
        ASSERT_TRUE(band) << isBus;
        EXPECT_NEAR(band->GetAngle(), 0, 1e-6) << "pi reduced to 0";
        EXPECT_TRUE(NearPoint(band->GetCenter(), {50, 0}, 1e-9));
        EXPECT_NEAR(band->GetLength(), 100, 1e-9);
        // The bus width times the scale, 1.5 * 50 = 75, for the system wire as well as for the
        // bus.
        EXPECT_NEAR(band->GetWidth(), 75, 1e-12);
        EXPECT_EQ(nameOf(band->layerId()), LAY_WIRE_BUS);
    }
    // Upwards it keeps its angle, and the dividers still stand along it.
    DrawDivWire({0, 0}, {0, 800}, 0, 1, 1);
    // A length of 800 has room for dividers at 0 and 750. The two bands above were drawn without
    // dividers, so both belong to this call.
    EXPECT_EQ(dividers().size(), 2u);
    EXPECT_EQ(clayer(), L"MINE");
}
} // namespace
