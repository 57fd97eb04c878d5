// What the rows of the classes' DXF declarations do with what they are given:
// the refusals and the written-only-when rules that every declaration shares,
// seen through real entities' entity lists.
#include "ent_testutil.h"

#include "platform/host/curves.h"
#include "platform/host/dxf.h"

#include <cmath>
#include <limits>

using namespace enttest;

namespace
{
// Changes lines and splines through DXF groups and checks which values are refused, which are
// normalized and which are written back. modify puts a few groups into an object, listOf writes
// the object out, and find looks up one code in the result. Both directions use the list form. The
// objects are locals built in the test, so nothing has to be opened or closed.
DxfGroupList listOf(const AcDbObject* o)
{
    DxfGroupList g;
    dxfOutFields(o, g, DxfForm::List, false);
    return g;
}

// Returns the first group with the code, or null. The result points into g, so a test that reads
// through it keeps the list in a variable; passing a temporary is enough only for a comparison
// with null.
const DxfGroup* find(const DxfGroupList& g, int code)
{
    for (const DxfGroup& x : g)
        if (x.code == code)
            return &x;
    return nullptr;
}

Acad::ErrorStatus modify(AcDbObject* o, DxfGroupList g)
{
    return dxfInFields(o, g, DxfForm::List, false);
}
} // namespace

class DxfBuilders : public DrawingTest
{
};

TEST_F(DxfBuilders, ARealThatIsNotFiniteIsRefusedAndLeavesTheMemberAsItWas)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf})
    {
        AcDbLine line(P(0, 0), P(10, 0));
        // A thickness other than the default of 0, so a refusal that reset the member would show.
        line.setThickness(2.0);
        EXPECT_EQ(modify(&line, {DxfGroup::real(39, bad)}), Acad::eInvalidInput) << bad;
        EXPECT_EQ(line.thickness(), 2.0) << bad;
    }
    // A whole number reads as a real.
    AcDbLine line(P(0, 0), P(10, 0));
    EXPECT_EQ(modify(&line, {DxfGroup::integer(39, 3)}), Acad::eOk);
    EXPECT_EQ(line.thickness(), 3.0);
}

TEST_F(DxfBuilders, APlainMemberRefusesAValueOfAnotherKind)
{
    AcDbLine line(P(1, 2, 3), P(4, 5, 6));
    // Text that looks like a point is refused, not parsed, and the start point stays at 1,2,3.
    EXPECT_EQ(modify(&line, {DxfGroup::str(10, L"(7 8 9)")}), Acad::eInvalidInput);
    EXPECT_TRUE(near(line.startPoint(), P(1, 2, 3)));
    EXPECT_EQ(modify(&line, {DxfGroup::point(10, P(7, 8, 9))}), Acad::eOk);
    EXPECT_TRUE(near(line.startPoint(), P(7, 8, 9)));
}

TEST_F(DxfBuilders, ADefaultValueIsNotWrittenAndAnyOtherIs)
{
    AcDbLine line(P(0, 0), P(10, 0));
    // The new line has the default thickness, so no 39 is written.
    EXPECT_EQ(find(listOf(&line), 39), nullptr);
    line.setThickness(0.5);
    const DxfGroupList g = listOf(&line);
    const DxfGroup* t = find(g, 39);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->asReal(), 0.5);
}

TEST_F(DxfBuilders, ANormalIsKeptAsAUnitVectorWrittenOnlyWhenItIsNotUp)
{
    // given goes in as a 210 group, kept is the normal the line must then have, and written tells
    // whether 210 appears in its list.
    struct Case
    {
        AcGeVector3d given;
        Acad::ErrorStatus status;
        AcGeVector3d kept;
        bool written;
    };
    const Case cases[] = {
        {{0, 0, 5}, Acad::eOk, {0, 0, 1}, false},
        {{3, 0, 4}, Acad::eOk, {0.6, 0, 0.8}, true},
        {{0, 0, -1}, Acad::eOk, {0, 0, -1}, true},
        {{0, 0, 0}, Acad::eInvalidInput, {0, 0, 1}, false}, // no direction: refused
    };
    for (const Case& c : cases)
    {
        // Each case starts from a new line with the normal 0,0,1, which is what the refused zero
        // vector must leave in place.
        AcDbLine line(P(0, 0), P(10, 0));
        EXPECT_EQ(modify(&line, {DxfGroup::point(210, P(c.given.x, c.given.y, c.given.z))}), c.status);
        AcGeVector3d n = line.normal();
        // For 3,0,4 the length is 5, so 0.6,0,0.8 is kept.
        EXPECT_TRUE(near(P(n.x, n.y, n.z), P(c.kept.x, c.kept.y, c.kept.z)));
        EXPECT_EQ(find(listOf(&line), 210) != nullptr, c.written);
    }
}

TEST_F(DxfBuilders, ARowWrittenWhenATestHoldsFollowsTheObject)
{
    // A spline's plane is written only for a planar spline (flag 8).
    AcDbSpline spline;
    // The normal is accepted with the flag off; it is only left out of the list.
    ASSERT_EQ(modify(&spline, {DxfGroup::integer(70, 0), DxfGroup::point(210, P(0, 0, 2))}), Acad::eOk);
    EXPECT_EQ(find(listOf(&spline), 210), nullptr);
    // Only the flag changes, and the 210 appears as the unit vector 0,0,1. A line would not write
    // that upward normal; for a spline the flag decides.
    ASSERT_EQ(modify(&spline, {DxfGroup::integer(70, 8)}), Acad::eOk);
    const DxfGroupList g = listOf(&spline);
    const DxfGroup* n = find(g, 210);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(near(n->asPoint(), P(0, 0, 1)));
}
