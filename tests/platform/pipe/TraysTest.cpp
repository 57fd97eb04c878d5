// Cable trays, their fittings and HVAC ducts: their classes, their plan
// outline and their data through entity lists and a drawing file.
#include "platform/host/ads.h"
#include "platform/host/entities.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/pipe/trays.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "tests/toolkit/EntityBuilders.h"

namespace
{
// Fixture for trays, fittings and ducts. Tray builds and appends one straight tray, and Extents
// reads the plan box of an entity already in the drawing.
class TraysTest : public KSessionTest
{
protected:
    // The width is the full width of the band, half of it on each side of the line from a to b.
    AcDbObjectId Tray(AcGePoint3d a, AcGePoint3d b, double width)
    {
        auto* t = new TDbECabletry();
        t->SetStartPoint(a);
        t->SetEndPoint(b);
        t->SetWidth(width);
        return AppendToModel(t);
    }
    // Returns nothing because ASSERT_TRUE needs a void function. A failure ends only this helper:
    // the calling test goes on with lo and hi as they were.
    static void Extents(AcDbObjectId id, TADSGePoint3d& lo, TADSGePoint3d& hi)
    {
        ASSERT_TRUE(TEntitySet(id).GetExtend(lo, hi));
    }
};

TEST_F(TraysTest, ClassNamesAndThePlanOutline)
{
    EXPECT_STREQ(TDbECabletry::desc()->dxfName(), L"ZOR_CABLETRY");
    EXPECT_STREQ(TDbEFitting::desc()->dxfName(), L"ZOR_EFITTING");
    EXPECT_STREQ(TDbHvacDuct::desc()->dxfName(), L"ZOR_DBHVACDUCT");
    EXPECT_STREQ(TDbECabletry::desc()->name(), L"TDbECabletry");
    EXPECT_STREQ(TDbEFitting::desc()->name(), L"TDbEFitting");

    // A slanted tray: the band's corners, not the centre line's box.
    AcDbObjectId slanted = Tray(AcGePoint3d(0, 0, 0), AcGePoint3d(30, 40, 0), 10);
    TADSGePoint3d lo, hi;
    Extents(slanted, lo, hi);
    // The direction is (0.6, 0.8) and half the width is 5, so the corners lie (-4, 3) and (4, -3)
    // off each end: (-4, 3), (4, -3), (26, 43) and (34, 37). The box is therefore (-4, -3) to (34,
    // 43).
    EXPECT_NEAR(lo.x, -4, 1e-9);
    EXPECT_NEAR(lo.y, -3, 1e-9);
    EXPECT_NEAR(hi.x, 34, 1e-9);
    EXPECT_NEAR(hi.y, 43, 1e-9);

    auto* fitting = new TDbEFitting();
    fitting->SetPosition(AcGePoint3d(100, 100, 0));
    fitting->SetWidth(0); // refused
    fitting->SetWidth(20);
    AcDbObjectId f = AppendToModel(fitting);
    Extents(f, lo, hi);
    // The refused zero left no trace: a width of 20 reaches 10 to each side of the position (100,
    // 100).
    EXPECT_EQ(lo, TADSGePoint3d(90, 90, 0));
    EXPECT_EQ(hi, TADSGePoint3d(110, 110, 0));

    // A crossing window over the band's edge finds the tray, one beside it does not.
    TPickEntSet found;
    // The box surrounds (30, 40), the middle of the tray's end edge.
    EXPECT_EQ(found.Get(L"C", TADSGePoint3d(29, 39, 0), TADSGePoint3d(31, 41, 0)), RTNORM);
    EXPECT_TRUE(found.In(slanted));
    // This box lies within the tray's extents but about 24 units from its centre line, well beyond
    // the half width of 5. Testing extents alone would wrongly find the tray.
    EXPECT_NE(found.Get(L"C", TADSGePoint3d(30, 0, 0), TADSGePoint3d(31, 1, 0)), RTNORM);
}

TEST_F(TraysTest, DuctDataReadsAsGroupsAndComesBackFromADrawingFile)
{
    auto* duct = new TDbHvacDuct();
    duct->SetStartPoint(AcGePoint3d(0, 0, 0));
    duct->SetEndPoint(AcGePoint3d(500, 0, 0));
    duct->SetWidth(320);
    duct->SetSectionType(2);
    AcDbObjectId d = AppendToModel(duct);
    Tray(AcGePoint3d(0, 1000, 0), AcGePoint3d(0, 2000, 0), 200);

    int section = 0;
    // Group 270 gives the section type and group 40 the width, the same values the setters took.
    EXPECT_TRUE(TEntitySet(d).GetData(270, section));
    EXPECT_EQ(section, 2);
    double width = 0;
    EXPECT_TRUE(TEntitySet(d).GetData(40, width));
    EXPECT_EQ(width, 320);
    // A filter may combine the type with a data group: the duct has to match both the name and the
    // 2 in group 270. The final 0 ends the argument list.
    TRBList byType(acutBuildList(RTDXF0, L"ZOR_DBHVACDUCT", 270, 2, 0));
    EXPECT_TRUE(TEntitySet(d).MatchBase(byType));

    ASSERT_EQ(db()->saveAs(L"C:\\trays.dxf"), Acad::eOk);
    AcDbDatabase side(false, true);
    ASSERT_EQ(side.readDwgFile(L"C:\\trays.dxf"), Acad::eOk);
    int ducts = 0, trays = 0;
    AcDbBlockTableRecordIterator it(side.modelSpaceId());
    for (it.start(); !it.done(); it.step())
    {
        AcDbEntity* ent = nullptr;
        ASSERT_EQ(it.getEntity(ent), Acad::eOk);
        // cast accepts derived classes too, so the counts of one each also show that neither a
        // duct nor a tray passes for the other.
        if (auto* back = TDbHvacDuct::cast(ent))
        {
            ++ducts;
            EXPECT_EQ(back->GetEndPoint(), AcGePoint3d(500, 0, 0));
            EXPECT_EQ(back->GetWidth(), 320);
            EXPECT_EQ(back->GetSectionType(), 2);
        }
        if (auto* back = TDbECabletry::cast(ent))
        {
            ++trays;
            EXPECT_EQ(back->GetStartPoint(), AcGePoint3d(0, 1000, 0));
            EXPECT_EQ(back->GetWidth(), 200);
        }
        ent->close();
    }
    EXPECT_EQ(ducts, 1);
    EXPECT_EQ(trays, 1);
}
} // namespace
