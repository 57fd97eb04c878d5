/*
 * Checks point, size and rectangle values by working small sums and comparing whole results. The
 * cases need no window or fixture, and each test builds its own values. Within a test, though, one
 * rectangle is often carried from step to step, so a changed line alters what the later ones start
 * from. Many steps are undone by their opposite, which brings the rectangle back to a known state.
 */
#include "platform/mfc/types.h"

#include <gtest/gtest.h>

namespace
{

TEST(CPoint, Arithmetic)
{
    CPoint p(3, 4);
    p += CSize(1, 1);
    EXPECT_EQ(p, CPoint(4, 5));
    p -= CPoint(4, 5);
    EXPECT_EQ(p, CPoint(0, 0));
    EXPECT_EQ(CPoint(5, 7) - CPoint(2, 3), CSize(3, 4));
    EXPECT_EQ(CPoint(1, 2) + CSize(10, 20), CPoint(11, 22));
    EXPECT_EQ(-CPoint(1, -2), CPoint(-1, 2));
    EXPECT_NE(CPoint(1, 2), CPoint(2, 1));
    CPoint q;
    q.Offset(2, 3);
    EXPECT_EQ(q, CPoint(2, 3));
}

TEST(CRect, Members)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.Size(), CSize(100, 50));
    EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
    EXPECT_EQ(r.BottomRight(), CPoint(110, 70));
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    r.TopLeft() = CPoint(0, 0); // the corners are the rectangle's own members
    EXPECT_EQ(r, CRect(0, 0, 110, 70));

    EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
    // The right edge is outside: x may run from 0 to 109 in a rectangle whose right is 110.
    EXPECT_FALSE(r.PtInRect(CPoint(110, 0)));
    EXPECT_FALSE(r.IsRectEmpty());
    EXPECT_FALSE(r.IsRectNull());
    r.SetRectEmpty();
    EXPECT_TRUE(r.IsRectEmpty());
    EXPECT_TRUE(r.IsRectNull());
    // No width but a height of 4: empty, yet not null, since null needs all four members to be
    // zero.
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_FALSE(CRect(5, 5, 5, 9).IsRectNull());

    r.SetRect(0, 0, 10, 10);
    r.OffsetRect(5, -5);
    EXPECT_EQ(r, CRect(5, -5, 15, 5));
    r.OffsetRect(CSize(-5, 5));
    EXPECT_EQ(r, CRect(0, 0, 10, 10));
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(-2, -3, 12, 13));
    r.DeflateRect(2, 3);
    EXPECT_EQ(r, CRect(0, 0, 10, 10));
    // The four-value form moves each side by its own amount: left 0-1, top 0-2, right 10+3, bottom
    // 10+4.
    r.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(-1, -2, 13, 14));
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(0, 0, 10, 10));

    CRect n(10, 10, 0, 0);
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(0, 0, 10, 10));
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
    EXPECT_EQ(CRect(CPoint(1, 2), CPoint(3, 4)), CRect(1, 2, 3, 4));
}

TEST(CRect, IntersectionAndUnion)
{
    CRect a(0, 0, 10, 10), b(5, 5, 20, 20), r;
    EXPECT_TRUE(r.IntersectRect(&a, &b));
    EXPECT_EQ(r, CRect(5, 5, 10, 10));
    EXPECT_EQ(a & b, CRect(5, 5, 10, 10));
    EXPECT_EQ(a | b, CRect(0, 0, 20, 20));
    EXPECT_FALSE(r.IntersectRect(&a, CRect(30, 30, 40, 40)));
    // A failed intersection clears the target instead of leaving the earlier result in it.
    EXPECT_TRUE(r.IsRectNull());
    // An empty rectangle adds nothing to a union, so the result is the other operand.
    EXPECT_TRUE(r.UnionRect(&a, CRect()));
    EXPECT_EQ(r, a);
    CRect c = a;
    c &= b;
    EXPECT_EQ(c, CRect(5, 5, 10, 10));
    c |= CRect(0, 0, 1, 1);
    EXPECT_EQ(c, CRect(0, 0, 10, 10));
}

TEST(CRect, Operators)
{
    CRect r(0, 0, 10, 10);
    r += CPoint(1, 2);
    EXPECT_EQ(r, CRect(1, 2, 11, 12));
    r -= CSize(1, 2);
    EXPECT_EQ(r, CRect(0, 0, 10, 10));
    EXPECT_EQ(r + CPoint(5, 5), CRect(5, 5, 15, 15));
    EXPECT_EQ(r - CSize(5, 5), CRect(-5, -5, 5, 5));
    RECT border{1, 1, 1, 1};
    r += &border;
    // A rectangle operand moves the sides outwards by its members, where a point or size shifts
    // the whole rectangle.
    EXPECT_EQ(r, CRect(-1, -1, 11, 11));
    r -= &border;
    EXPECT_EQ(r, CRect(0, 0, 10, 10));
    EXPECT_NE(r, CRect(0, 0, 10, 11));
    // Points at r itself, not at a copy, so writing through it changes the width.
    LPRECT raw = r;
    raw->right = 20;
    EXPECT_EQ(r.Width(), 20);
}

} // namespace
