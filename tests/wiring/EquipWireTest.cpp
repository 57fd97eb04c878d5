// A wire drawn between two equipment blocks after a model wire: its ends on
// the rims of the connection circles, the lamp rule for a switch beside a
// fluorescent lamp's tube, the copied labels, and what is not drawn.
#include "wiring/EquipWire.h"

#include "EquipFixture.h"

#include "platform/kernel/kgeom.h"
#include "tests/toolkit/PointMatchers.h"

#include <numbers>

namespace
{
class EquipWireTest : public EquipTest
{
protected:
    void SetUp() override
    {
        EquipTest::SetUp();
        circleDef = defineBlock(L"CIRCLED", {square(-3, -3, 6), circle(0, 0, 2)});
        // A lamp whose tube ends and middle are its connection points.
        lampDef = defineBlock(L"LAMP", {line(-20, 0, 20, 0), point(-20, 0), point(20, 0), point(0, 5)});
        switchDef = defineBlock(L"SWITCH", {square(-1, -1, 2), point(0, 0)});
        model = addPolylineOn(LAY_WIRE_ILLUME, {{0, -100}, {10, -100}}, 0.7);
        const std::pair<const wchar_t*, const wchar_t*> labels[] = {
            {L"linenum", L"WL3"}, {L"ltype", L"BV"},  {L"ldm", L"20"},       {L"lmeth", L"PC"},
            {L"linst", L"WC"},    {L"lnoar", L"3x4"}, {L"weakwirenum", L"9"}};
        for (auto [app, value] : labels)
            WriteXdata(TEntitySet(model), app, value);
    }

    // A reference named by its attribute "A" (invisible, as equipment names are).
    TEntitySet named(AcDbObjectId def, const SPlace& place, const wchar_t* name)
    {
        TEntitySet ref = insert(def, place);
        TAcDbObjectPtr<AcDbBlockReference> r(ref.GetId(), AcDb::kForWrite);
        auto* att = new AcDbAttribute(AcGePoint3d(place.x, place.y, 0), name, L"A");
        att->setInvisible(true);
        AcDbObjectId id;
        EXPECT_EQ(r->appendAttribute(id, att), Acad::eOk);
        att->close();
        return ref;
    }

    // The wire the call drew, as its two ends.
    bool drawnBetween(TEntitySet a, TEntitySet b, TADSGePoint3d& s, TADSGePoint3d& e)
    {
        size_t before = entities().size();
        if (DrawPLineWireBy2Equip(TEntitySet(model), a, b) != 1)
            return false;
        std::vector<AcDbObjectId> now = added(before);
        EXPECT_EQ(now.size(), 1u);
        if (now.empty())
            return false;
        drawn = now.back();
        LUGePoly2D poly(TEntitySet(drawn).GetName(), 1);
        s = poly[0];
        e = poly[poly.Length() - 1];
        return true;
    }

    AcDbObjectId circleDef, lampDef, switchDef, model, drawn;
};
} // namespace

TEST_F(EquipWireTest, TheWireJoinsTheCircleRimsAndTakesTheModelWiresLookAndLabels)
{
    TEntitySet a = insert(circleDef, SPlace(0, 0));
    TEntitySet b = insert(circleDef, SPlace(100, 0, 0, -2, 2));
    TADSGePoint3d s, e;
    ASSERT_TRUE(drawnBetween(a, b, s, e));
    EXPECT_TRUE(NearPoint(s, TADSGePoint3d(2, 0, 0), 1e-9));
    // Mirrored and doubled: the radius doubles.
    EXPECT_TRUE(NearPoint(e, TADSGePoint3d(96, 0, 0), 1e-9));
    TAcDbObjectPtr<AcDbPolyline> pl(drawn, AcDb::kForRead);
    ASSERT_TRUE(pl);
    double width = 0;
    pl->getConstantWidth(width);
    EXPECT_DOUBLE_EQ(width, 0.7);
    EXPECT_EQ(std::wstring(pl->layer()), LAY_WIRE_ILLUME);
    pl.Close();
    const std::pair<const wchar_t*, const wchar_t*> labels[] = {
        {L"linenum", L"WL3"}, {L"ltype", L"BV"},  {L"ldm", L"20"}, {L"lmeth", L"PC"},
        {L"linst", L"WC"},    {L"lnoar", L"3x4"}, {L"lnorm", L""}, {L"weakwirenum", L""}};
    for (auto [app, value] : labels)
        EXPECT_EQ(xdata(drawn, app), value) << app;
    // The kind's own labels are replaced by the model's.
    EXPECT_EQ(xdata(model, L"ltype"), L"BV");
}

TEST_F(EquipWireTest, ASwitchBesideTheTubeIsWiredToTheLampsMiddle)
{
    struct Case
    {
        const char* what;
        const wchar_t* first;
        const wchar_t* second;
        bool lampFirst;
        bool otherIsLamp;
        SPlace switchAt;
        TADSGePoint3d lampEnd;
    } cases[] = {
        // Opposite the middle of the tube: the insertion point, not (0, 5).
        {"opposite, lamp first", L"荧光灯1", L"单联开关", true, false, SPlace(200, -40), {200, 0, 0}},
        {"opposite, switch first", L"双联开关", L"荧光灯", false, false, SPlace(190, -40), {200, 0, 0}},
        // Beyond an end: that end is its own nearest tube point.
        {"beyond the end", L"荧光灯", L"开关", true, false, SPlace(260, -3), {220, 0, 0}},
        // Two lamps: no rule, the first of the nearest pairs.
        {"two lamps", L"荧光灯", L"荧光灯", true, true, SPlace(200, 40), {180, 0, 0}},
        // Both names hold both words: the first block is the lamp.
        {"both words", L"荧光灯开关", L"开关荧光灯", true, false, SPlace(200, -40), {200, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TEntitySet lamp = named(lampDef, SPlace(200, 0), c.lampFirst ? c.first : c.second);
        TEntitySet sw =
            named(c.otherIsLamp ? lampDef : switchDef, c.switchAt, c.lampFirst ? c.second : c.first);
        TADSGePoint3d s, e;
        ASSERT_TRUE(c.lampFirst ? drawnBetween(lamp, sw, s, e) : drawnBetween(sw, lamp, s, e));
        const TADSGePoint3d lampSide = c.lampFirst ? s : e;
        EXPECT_TRUE(NearPoint(lampSide, c.lampEnd, 1e-9));
        TAcDbObjectPtr<AcDbEntity>(lamp.GetId(), AcDb::kForWrite)->erase();
        TAcDbObjectPtr<AcDbEntity>(sw.GetId(), AcDb::kForWrite)->erase();
    }
}

TEST_F(EquipWireTest, AConnectionPointAtTheOriginIsWiredAndABlockWithoutPointsIsNot)
{
    TEntitySet atOrigin = insert(switchDef, SPlace(0, 0));
    TEntitySet other = insert(switchDef, SPlace(30, 40));
    TADSGePoint3d s, e;
    ASSERT_TRUE(drawnBetween(atOrigin, other, s, e));
    EXPECT_TRUE(NearPoint(s, TADSGePoint3d(0, 0, 0), 1e-9));
    EXPECT_TRUE(NearPoint(e, TADSGePoint3d(30, 40, 0), 1e-9));

    AcDbObjectId bare = defineBlock(L"BARE", {square(-1, -1, 2)});
    size_t before = entities().size();
    EXPECT_EQ(DrawPLineWireBy2Equip(TEntitySet(model), insert(bare, SPlace(50, 50)), other), 0);
    EXPECT_EQ(DrawPLineWireBy2Equip(TEntitySet(model), other, insert(bare, SPlace(60, 50))), 0);
    EXPECT_EQ(entities().size(), before + 2);
}

TEST_F(EquipWireTest, NothingIsLabelledWhenTheDrawingTakesNoWire)
{
    TEntitySet a = insert(circleDef, SPlace(0, 0));
    TEntitySet b = insert(circleDef, SPlace(50, 0));
    AcDbObjectId last = entities().back();
    size_t before = entities().size();
    int answer = 1;
    {
        TAcDbObjectPtr<AcDbBlockTableRecord> space(modelSpace(), AcDb::kForWrite);
        answer = DrawPLineWireBy2Equip(TEntitySet(model), a, b);
    }
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(entities().size(), before);
    EXPECT_EQ(xdata(last, L"linenum"), L"");
}
