// Entity picks: the pick box, what a pick passes over, and nested picks
// through rotated and scaled block references.

#include "platform/host/pick.h"
#include "platform/host/sysvars.h"
#include "platform/host/ucs.h"
#include "select_testutil.h"

#include <gtest/gtest.h>

namespace
{
class PickTest : public SelectTest
{
protected:
    AcDbObjectId entSelAt(double x, double y, int* status = nullptr)
    {
        input().pickAt({x, y, 0});
        return entSel(status);
    }
    AcDbObjectId entSel(int* status = nullptr)
    {
        ads_name e;
        ads_point p;
        int st = acedEntSel(nullptr, e, p);
        if (status)
            *status = st;
        AcDbObjectId id;
        if (st == RTNORM)
            acdbGetObjectId(id, e);
        lastPoint = AcGePoint3d(p[X], p[Y], p[Z]);
        return id;
    }
    AcGePoint3d lastPoint;
};

TEST_F(PickTest, ThePickBoxFollowsPickboxAndTheView)
{
    AcDbObjectId l = line(0, 0, 100, 0);
    // 3 pixels of a 297-unit view on 800 pixels: about 1.11 units.
    EXPECT_NEAR(zhost::pickBoxSize(), 3 * 297.0 / 800, 1e-12);
    EXPECT_EQ(entSelAt(50, 1.0), l);
    EXPECT_NEAR(lastPoint.y, 1.0, 1e-12); // the pick point, as picked
    int st = 0;
    EXPECT_EQ(entSelAt(50, 1.3, &st), AcDbObjectId());
    EXPECT_EQ(st, RTERROR);
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = 5;
    ASSERT_EQ(acedSetVar(L"PICKBOX", &rb), RTNORM);
    EXPECT_EQ(entSelAt(50, 1.3), l);
}

TEST_F(PickTest, NearestVisibleEntityAndAreas)
{
    layer(L"OFF", kOff);
    AcDbObjectId a = line(0, 0, 100, 0);
    AcDbObjectId b = line(0, 1, 100, 1);
    line(0, 0.5, 100, 0.5, L"OFF");
    AcDbObjectId c = circle(200, 0, 10);
    AcDbObjectId t = text(300, 0, L"WXYZ", 10);
    EXPECT_EQ(entSelAt(50, 0.3), a);
    EXPECT_EQ(entSelAt(50, 0.7), b);
    EXPECT_EQ(entSelAt(200, 10.5), c);           // on the circle
    EXPECT_EQ(entSelAt(200, 0), AcDbObjectId()); // its centre is empty
    EXPECT_EQ(entSelAt(315, 5), t);              // inside the text box
    // A pick by id takes the entity with a point on it.
    input().pick(c);
    EXPECT_EQ(entSel(), c);
    EXPECT_NEAR(lastPoint.distanceTo(AcGePoint3d(200, 0, 0)), 10, 1e-9);
    // Keywords, Enter and Esc.
    acedInitGet(0, L"Multiple");
    input().text(L"M");
    int st = 0;
    entSel(&st);
    EXPECT_EQ(st, RTKWORD);
    input().enter();
    entSel(&st);
    EXPECT_EQ(st, RTERROR);
    input().esc();
    entSel(&st);
    EXPECT_EQ(st, RTCAN);
}

// INNER: a line (0,0)-(10,0). OUTER: INNER at (100,0) turned 90 degrees,
// and a circle. The drawing: OUTER at (1000,1000), scale 2, turned 90.
TEST_F(PickTest, NestedPickThroughRotatedScaledBlocks)
{
    AcDbObjectId inner = block(L"INNER", {});
    AcDbObjectId innerLine = addTo(inner, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    AcDbObjectId outer = block(L"OUTER", {});
    AcDbObjectId innerRef = addTo(outer, ref(inner, AcGePoint3d(100, 0, 0), 1.0, zhost::kPi / 2));
    AcDbObjectId outerCircle = addTo(outer, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 5));
    AcDbObjectId top = add(ref(outer, AcGePoint3d(1000, 1000, 0), 2.0, zhost::kPi / 2));
    // INNER (5,0) -> OUTER (100,5) -> scaled (200,10) -> turned (-10,200)
    // -> placed (990,1200).
    ads_point pt = {990, 1200.3, 0};
    ads_name ent;
    ads_matrix xf;
    resbuf* containers = nullptr;
    ASSERT_EQ(acedNEntSelP(nullptr, ent, pt, 1, xf, &containers), RTNORM);
    AcDbObjectId id;
    acdbGetObjectId(id, ent);
    EXPECT_EQ(id, innerLine);
    // The matrix takes the line's own coordinates to the world.
    AcGeMatrix3d m(xf);
    EXPECT_TRUE((m * AcGePoint3d(0, 0, 0)).isEqualTo(AcGePoint3d(1000, 1200, 0)));
    EXPECT_TRUE((m * AcGePoint3d(10, 0, 0)).isEqualTo(AcGePoint3d(980, 1200, 0)));
    // The containers, innermost first.
    std::vector<AcDbObjectId> chain;
    for (resbuf* rb = containers; rb; rb = rb->rbnext)
    {
        EXPECT_EQ(rb->restype, RTENAME);
        AcDbObjectId c;
        acdbGetObjectId(c, rb->resval.rlname);
        chain.push_back(c);
    }
    acutRelRb(containers);
    EXPECT_EQ(chain, (std::vector<AcDbObjectId>{innerRef, top}));
    // The outer block's own circle (radius 10 once placed, around the
    // reference's position), picked interactively.
    input().pickAt({1010, 1000, 0});
    ASSERT_EQ(acedNEntSelP(L"\n选择: ", ent, pt, 0, xf, &containers), RTNORM);
    acdbGetObjectId(id, ent);
    EXPECT_EQ(id, outerCircle);
    ASSERT_NE(containers, nullptr);
    EXPECT_EQ(containers->rbnext, nullptr);
    acutRelRb(containers);
    EXPECT_TRUE(transcriptHas(L"选择: "));
    // A plain entity comes with the identity and no containers.
    AcDbObjectId plain = line(0, 0, 10, 0);
    ads_point at = {5, 0, 0};
    ASSERT_EQ(acedNEntSelP(nullptr, ent, at, 1, xf, &containers), RTNORM);
    acdbGetObjectId(id, ent);
    EXPECT_EQ(id, plain);
    EXPECT_TRUE(AcGeMatrix3d(xf).isEqualTo(AcGeMatrix3d::kIdentity));
    EXPECT_EQ(containers, nullptr);
    // Over empty space the pick fails.
    ads_point empty = {500, 500, 0};
    EXPECT_EQ(acedNEntSelP(nullptr, ent, empty, 1, xf, &containers), RTERROR);
}

TEST_F(PickTest, PickedAtAPointInTheUcs)
{
    AcDbObjectId l = line(-5, 1, -1, 1);
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::rotation(zhost::kPi / 2, AcGeVector3d::kZAxis)), Acad::eOk);
    // World (-3, 1) is UCS (1, 3); the point comes back in the UCS.
    EXPECT_EQ(entSelAt(1, 3), l);
    EXPECT_NEAR(lastPoint.x, 1, 1e-9);
    EXPECT_NEAR(lastPoint.y, 3, 1e-9);
}
} // namespace
