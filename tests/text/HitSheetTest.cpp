// The table under a point: tables met in drawing order, tested by their
// border, turned ones included.
#include "text/LuSheet.h"

#include "platform/kernel/entset.h"
#include "platform/kernel/kentities.h"
#include "tests/platform/kernel/KSessionFixture.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
class HitSheetTest : public KSessionTest
{
protected:
    // A table of rows x cols cells of 10 x 20 drawing units, its upper
    // left corner at (x, y).
    AcDbObjectId addSheet(double x, double y, int rows, int cols, double rotation = 0.0)
    {
        auto* sheet = new TDbSheet();
        sheet->SetPScale(1.0);
        EXPECT_EQ(sheet->InitSheet(rows, cols, 10.0, 20.0), Acad::eOk);
        sheet->SetLocation(AcGePoint3d(x, y, 0));
        sheet->SetRotation(rotation);
        AcDbObjectId id = sheet->AddToCSpace(1);
        EXPECT_FALSE(id.isNull());
        return id;
    }
};

TEST_F(HitSheetTest, TheFirstTableWhoseBorderHoldsThePointIsTheHit)
{
    addLine(0, 0, 1000, 1000);                    // not a table
    AcDbObjectId first = addSheet(0, 100, 4, 3);  // x 0..60, y 60..100
    AcDbObjectId second = addSheet(40, 80, 4, 3); // overlaps the first at x 40..60, y 60..80
    // Turned an eighth: corners (300,100), (328.3,128.3), (342.4,114.1), (314.1,85.9).
    AcDbObjectId turned = addSheet(300, 100, 2, 2, std::numbers::pi / 4);
    struct Case
    {
        const char* what;
        TADSGePoint3d point;
        AcDbObjectId expected;
    } cases[] = {
        {"inside the first", {10, 90}, first},
        {"where both lie, the first in the drawing", {50, 70}, first},
        {"only the second", {90, 50}, second},
        {"the turned table", {321.2, 107.1}, turned},
        {"in the turned table's axis box, outside its border", {302, 125}, AcDbObjectId()},
        {"outside every table", {500, 500}, AcDbObjectId()},
        {"on a border line", {0, 90}, AcDbObjectId()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetHitSheet(c.point), c.expected);
    }
}

TEST_F(HitSheetTest, WithoutTablesOrWithTheHitOneErasedTheNextCounts)
{
    EXPECT_TRUE(GetHitSheet(TADSGePoint3d(10, 90)).isNull()) << "no table in the drawing";
    AcDbObjectId first = addSheet(0, 100, 4, 3);
    AcDbObjectId second = addSheet(0, 100, 4, 3);
    EXPECT_EQ(GetHitSheet(TADSGePoint3d(10, 90)), first);
    TEntitySet(first).Erase();
    EXPECT_EQ(GetHitSheet(TADSGePoint3d(10, 90)), second);
    // Nothing is left open.
    AcDbObject* obj = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(obj, second, AcDb::kForWrite), Acad::eOk);
    obj->close();
}
} // namespace
