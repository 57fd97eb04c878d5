// Signature equality of the drawing comparison: which pairs of signatures
// stand for the same entity, for every kind and across kinds.
#include "drawings/CompareEntity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using P = TADSGePoint3d;

// The helpers pick the kind through the constructor overload: a curve segment, one point, four
// points, a point with height and string, or three points with a string. The kind is never passed
// in.
TCompareEntity Line(P a, P b)
{
    return TCompareEntity(LUGeCurveSegment(LUGeLine(a, b)));
}
TCompareEntity Arc(P start, P end, double angle)
{
    return TCompareEntity(LUGeCurveSegment(LUGeArc(start, end, angle)));
}
TCompareEntity Circle(P c, double r)
{
    return TCompareEntity(LUGeCurveSegment(LUGeCircle(c, r)));
}
TCompareEntity Point(P p)
{
    return TCompareEntity(p);
}
TCompareEntity Solid(P a, P b, P c, P d)
{
    return TCompareEntity(a, b, c, d);
}
TCompareEntity Text(P pos, double h, const wchar_t* s)
{
    return TCompareEntity(pos, h, CString(s));
}
TCompareEntity Dim(P dimLine, P e1, P e2, const wchar_t* s)
{
    return TCompareEntity(dimLine, e1, e2, CString(s));
}

// Table-driven: each row builds two signatures and states whether they stand for the same entity.
// A new rule of equality needs a row on either side of its limit.
TEST(CompareEntity, EqualityByKind)
{
    const double halfPi = std::acos(0.0);
    struct
    {
        const char* what;
        // Factories rather than ready signatures, so both sides are built independently when the
        // row runs and share no state.
        std::function<TCompareEntity()> a, b;
        bool same;
    } cases[] = {
        {"line, same ends",
         [] {
             return Line({0, 0}, {10, 0});
         },
         [] {
             return Line({0, 0}, {10, 0});
         },
         true},
        {"line and its reversal",
         [] {
             return Line({0, 0}, {10, 5});
         },
         [] {
             // Direction does not count for a line. The slope makes x and y differ at both ends,
             // so a swap of the wrong coordinates would show.
             return Line({10, 5}, {0, 0});
         },
         true},
        {"line end within the point tolerance",
         [] {
             return Line({0, 0}, {10, 0});
         },
         [] {
             // The end is off by 0.0005, which still counts as the same point; the next row's 0.01
             // does not.
             return Line({0, 0}, {10.0005, 0});
         },
         true},
        {"line end moved by 0.01",
         [] {
             return Line({0, 0}, {10, 0});
         },
         [] {
             return Line({0, 0}, {10.01, 0});
         },
         false},
        {"line sharing one end",
         [] {
             return Line({0, 0}, {10, 0});
         },
         [] {
             // Both ends must find a partner. A test satisfied by the shared end at the origin
             // alone would call these two equal.
             return Line({0, 0}, {0, 10});
         },
         false},
        {"arc, same ends and angle",
         [=] {
             // halfPi is a local of the test, so the arc rows capture it; rows built from literals
             // capture nothing.
             return Arc({10, 0}, {0, 10}, halfPi);
         },
         [=] {
             return Arc({10, 0}, {0, 10}, halfPi);
         },
         true},
        {"arc, same ends, other side",
         [=] {
             return Arc({10, 0}, {0, 10}, halfPi);
         },
         [=] {
             // The sign of the angle puts the arc on the other side of the chord: the centre goes
             // from one of (0,0) and (10,10) to the other, with ends and radius unchanged.
             return Arc({10, 0}, {0, 10}, -halfPi);
         },
         false},
        {"arc, same ends, larger angle",
         [=] {
             return Arc({10, 0}, {0, 10}, halfPi);
         },
         [=] {
             // A quarter and a three-quarter arc can join the same two points, so comparing ends
             // alone is not enough.
             return Arc({10, 0}, {0, 10}, 3 * halfPi);
         },
         false},
        {"circle, same centre and radius",
         [] {
             return Circle({5, 5}, 2);
         },
         [] {
             return Circle({5, 5}, 2);
         },
         true},
        {"circle, radius 2.01",
         [] {
             return Circle({5, 5}, 2);
         },
         [] {
             return Circle({5, 5}, 2.01);
         },
         false},
        {"circle, centre moved",
         [] {
             return Circle({5, 5}, 2);
         },
         [] {
             return Circle({5, 6}, 2);
         },
         false},
        {"line against circle",
         [] {
             // This line is the circle's own horizontal diameter: centre x 5 and radius 2 give 3
             // to 7. Only the type of curve tells them apart reliably.
             return Line({3, 5}, {7, 5});
         },
         [] {
             return Circle({5, 5}, 2);
         },
         false},
        {"point, same position",
         [] {
             return Point({1, 2, 3});
         },
         [] {
             return Point({1, 2, 3});
         },
         true},
        {"point, z differs",
         [] {
             return Point({1, 2, 0});
         },
         [] {
             // The points coincide in plan, so a comparison of x and y alone would pair them.
             return Point({1, 2, 1});
         },
         false},
        {"point at origin against a line there",
         [] {
             return Point({0, 0});
         },
         [] {
             // The line is only 0.0001 long, so both its ends lie within tolerance of the point.
             // This row and the next three leave the kind as the thing that has to decide.
             return Line({0, 0}, {0, 0.0001});
         },
         false},
        {"point at origin against a solid there",
         [] {
             return Point({0, 0});
         },
         [] {
             return Solid({0, 0}, {0, 0}, {0, 0}, {0, 0});
         },
         false},
        {"point at origin against a dimension there",
         [] {
             return Point({0, 0});
         },
         [] {
             return Dim({0, 0}, {0, 0}, {0, 0}, L"");
         },
         false},
        {"point at origin against an empty text there",
         [] {
             return Point({0, 0});
         },
         [] {
             return Text({0, 0}, 0, L"");
         },
         false},
        {"solid, same corners in order",
         [] {
             return Solid({0, 0}, {1, 0}, {0, 1}, {1, 1});
         },
         [] {
             return Solid({0, 0}, {1, 0}, {0, 1}, {1, 1});
         },
         true},
        {"solid, corners in another order",
         [] {
             return Solid({0, 0}, {1, 0}, {0, 1}, {1, 1});
         },
         [] {
             // The corners are swapped in pairs, (0,0) with (1,0) and (0,1) with (1,1). The set of
             // corners is unchanged, but a solid is compared corner by corner in stored order,
             // unlike a reversed line.
             return Solid({1, 0}, {0, 0}, {1, 1}, {0, 1});
         },
         false},
        {"solid, last corner moved",
         [] {
             return Solid({0, 0}, {1, 0}, {0, 1}, {1, 1});
         },
         [] {
             return Solid({0, 0}, {1, 0}, {0, 1}, {1, 2});
         },
         false},
        {"text, heights 2.5 and 2.5005",
         [] {
             return Text({1, 1}, 2.5, L"A1");
         },
         [] {
             return Text({1, 1}, 2.5005, L"A1");
         },
         true},
        {"text, heights 2.5 and 2.5009",
         [] {
             return Text({1, 1}, 2.5, L"A1");
         },
         [] {
             // Together with the next row this brackets the height tolerance: a difference of
             // 0.0009 is accepted and 0.0011 is refused.
             return Text({1, 1}, 2.5009, L"A1");
         },
         true},
        {"text, heights 2.5 and 2.5011",
         [] {
             return Text({1, 1}, 2.5, L"A1");
         },
         [] {
             return Text({1, 1}, 2.5011, L"A1");
         },
         false},
        {"text, heights 2.5 and 2.502",
         [] {
             return Text({1, 1}, 2.5, L"A1");
         },
         [] {
             return Text({1, 1}, 2.502, L"A1");
         },
         false},
        {"text, case differs",
         [] {
             return Text({1, 1}, 2.5, L"a1");
         },
         [] {
             return Text({1, 1}, 2.5, L"A1");
         },
         false},
        {"text, trailing space",
         [] {
             return Text({1, 1}, 2.5, L"A1");
         },
         [] {
             // The string is compared as stored, without trimming, just as the row above shows it
             // is compared without folding case.
             return Text({1, 1}, 2.5, L"A1 ");
         },
         false},
        {"text, wide characters",
         [] {
             return Text({1, 1}, 3, L"给水管");
         },
         [] {
             return Text({1, 1}, 3, L"给水管");
         },
         true},
        {"text, position moved",
         [] {
             return Text({1, 1}, 2.5, L"A1");
         },
         [] {
             return Text({1, 1.1}, 2.5, L"A1");
         },
         false},
        {"dimension, same points and text",
         [] {
             return Dim({0, 5}, {0, 0}, {10, 0}, L"10");
         },
         [] {
             return Dim({0, 5}, {0, 0}, {10, 0}, L"10");
         },
         true},
        {"dimension, extension points swapped",
         [] {
             return Dim({0, 5}, {0, 0}, {10, 0}, L"10");
         },
         [] {
             // The extension points keep their roles, so swapping them makes another dimension
             // even though the measured distance stays 10.
             return Dim({0, 5}, {10, 0}, {0, 0}, L"10");
         },
         false},
        {"dimension, text differs",
         [] {
             return Dim({0, 5}, {0, 0}, {10, 0}, L"10");
         },
         [] {
             // In AutoCAD "<>" stands for the measured value, which is 10 here, so both may read
             // alike on screen. The stored text is what counts.
             return Dim({0, 5}, {0, 0}, {10, 0}, L"<>");
         },
         false},
        {"dimension, dimension line moved",
         [] {
             return Dim({0, 5}, {0, 0}, {10, 0}, L"10");
         },
         [] {
             return Dim({0, 6}, {0, 0}, {10, 0}, L"10");
         },
         false},
        {"dimension against text of the same point and string",
         [] {
             return Dim({1, 1}, {0, 0}, {0, 0}, L"A1");
         },
         [] {
             // Position and string agree, and the dimension's extension points and the text's
             // height are all zero, so no coordinate betrays the difference; the kind must.
             return Text({1, 1}, 0, L"A1");
         },
         false},
        {"solid against dimension of the same first points",
         [] {
             return Solid({0, 5}, {0, 0}, {10, 0}, {0, 0});
         },
         [] {
             // A solid has one point more than a dimension. That fourth corner is put at the
             // origin here, and the first three points match, which again leaves the kind to
             // decide.
             return Dim({0, 5}, {0, 0}, {10, 0}, L"");
         },
         false},
    };
    for (const auto& c : cases)
    {
        TCompareEntity a = c.a(), b = c.b();
        // Checked from both sides because equality has to be symmetric: the answer may not depend
        // on which drawing an entity comes from.
        EXPECT_EQ(a.IsSameAs(b), c.same) << c.what;
        EXPECT_EQ(b.IsSameAs(a), c.same) << c.what << " (the other way)";
    }
}

TEST(CompareEntity, UnknownKindNeverEqual)
{
    TCompareEntity a = Point({1, 1}), b = Point({1, 1});
    // The kinds in use run from 0 to 4, so 5 is the first value outside them.
    a.m_nKind = b.m_nKind = 5;
    EXPECT_FALSE(a.IsSameAs(b));
    // Even a signature compared with itself is refused, so a shortcut for identical addresses or
    // equal members must not come before the check of the kind.
    EXPECT_FALSE(a.IsSameAs(a));
}

TEST(CompareEntity, UnnamedMembersKeepTheirDefaults)
{
    // The order matters: index i is also the expected kind number, and the conditions below are
    // written in terms of i.
    const TCompareEntity sigs[] = {Line({1, 1}, {2, 2}), Point({1, 1}), Solid({1, 1}, {2, 2}, {3, 3}, {4, 4}),
                                   Text({1, 1}, 2.5, L"A1"), Dim({1, 1}, {2, 2}, {3, 3}, L"5")};
    const int kinds[] = {0, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i)
    {
        const TCompareEntity& s = sigs[i];
        EXPECT_EQ(s.m_nKind, kinds[i]);
        EXPECT_TRUE(s.m_id.isNull());
        // Each of these expectations reads "unset, except for the kinds listed": the segment is
        // filled for a line only, the position for a point or text, the first corner for a solid
        // or dimension.
        EXPECT_EQ(s.m_seg.IsEmpty(), i != 0) << i;
        EXPECT_EQ(!s.m_ptPos, i != 1 && i != 3) << i;
        EXPECT_EQ(!s.m_pt1, i != 2 && i != 4) << i;
        EXPECT_EQ(!s.m_pt4, i != 2) << i;
        EXPECT_EQ(s.m_strText.IsEmpty(), i != 3 && i != 4) << i;
    }
}

TEST(CompareEntity, CopyKeepsEverythingAndTheId)
{
    int anchor = 0;
    TCompareEntity a = Text({3, 4}, 2.5, L"A1");
    // The address of a local gives a non-null id without any database. The id is only compared
    // here and must not be opened.
    a.m_id = AcDbObjectId(reinterpret_cast<AcDbStub*>(&anchor));
    TCompareEntity b(a);
    EXPECT_EQ(b.m_id, a.m_id);
    EXPECT_EQ(b.m_nKind, 3);
    EXPECT_TRUE(b.IsSameAs(a));
    EXPECT_EQ(b.m_strText, CString(L"A1"));
    EXPECT_DOUBLE_EQ(b.m_dHeight, 2.5);
}
} // namespace
