/*
 * Checks the RECT helpers on rectangles whose left and top edges belong to them while right and
 * bottom lie just outside. It follows that zero or negative width or height means empty, and that
 * rectangles sharing just an edge do not intersect.
 */
#include "platform/win/rect.h"

#include <gtest/gtest.h>

namespace
{

bool Same(const RECT& r, LONG l, LONG t, LONG rr, LONG b)
{
    return r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

TEST(Rect, PointInsideExcludesTheRightAndBottomEdges)
{
    RECT r;
    SetRect(&r, 0, 0, 10, 5);
    EXPECT_TRUE(PtInRect(&r, POINT{0, 0}));
    EXPECT_TRUE(PtInRect(&r, POINT{9, 4}));
    EXPECT_FALSE(PtInRect(&r, POINT{10, 4}));
    EXPECT_FALSE(PtInRect(&r, POINT{9, 5}));
    EXPECT_FALSE(PtInRect(&r, POINT{-1, 0}));
}

TEST(Rect, EmptyAndEqual)
{
    // a has width 0; b has width 1 - 3 = -2, which is empty too although its height is 1.
    RECT a{0, 0, 0, 5}, b{3, 3, 1, 4}, c{0, 0, 2, 2};
    EXPECT_TRUE(IsRectEmpty(&a));
    EXPECT_TRUE(IsRectEmpty(&b));
    EXPECT_FALSE(IsRectEmpty(&c));
    RECT d = c;
    EXPECT_TRUE(EqualRect(&c, &d));
    OffsetRect(&d, 1, -1);
    EXPECT_TRUE(Same(d, 1, -1, 3, 1));
    EXPECT_FALSE(EqualRect(&c, &d));
    // Left 1 - 2 = -1, top -1 - 1 = -2, right 3 + 2 = 5, bottom 1 + 1 = 2.
    InflateRect(&d, 2, 1);
    EXPECT_TRUE(Same(d, -1, -2, 5, 2));
    SetRectEmpty(&d);
    EXPECT_TRUE(Same(d, 0, 0, 0, 0));
}

TEST(Rect, IntersectAndUnion)
{
    RECT a{0, 0, 10, 10}, b{5, 5, 15, 15}, far{20, 20, 30, 30}, empty{3, 3, 3, 3}, r{};
    EXPECT_TRUE(IntersectRect(&r, &a, &b));
    EXPECT_TRUE(Same(r, 5, 5, 10, 10));
    EXPECT_FALSE(IntersectRect(&r, &a, &far));
    EXPECT_TRUE(Same(r, 0, 0, 0, 0));
    RECT touching{10, 0, 20, 10};
    EXPECT_FALSE(IntersectRect(&r, &a, &touching));

    // The union is the bounding box, so it also covers the gap between 10 and 20.
    EXPECT_TRUE(UnionRect(&r, &a, &far));
    EXPECT_TRUE(Same(r, 0, 0, 30, 30));
    EXPECT_TRUE(UnionRect(&r, &empty, &b)); // an empty rectangle takes no part
    EXPECT_TRUE(Same(r, 5, 5, 15, 15));
    EXPECT_FALSE(UnionRect(&r, &empty, &empty));
    EXPECT_TRUE(Same(r, 0, 0, 0, 0));
}

} // namespace
