/*
 * Checks the growable array template: adding, finding, removing, reordering and resizing, and how
 * it stops on a bad index. Most tests build an array with the ints helper, change it and compare
 * the whole content, so that both the values and their order are checked. Strings and shared
 * pointers stand in where plain integers would hide a stale reference or an element that is not
 * released.
 */
#include "platform/host/acarray.h"
#include "platform/host/geometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
AcArray<int> ints(std::initializer_list<int> values)
{
    AcArray<int> a;
    for (int v : values)
        a.append(v);
    return a;
}
} // namespace

TEST(GeometryArray, AppendAnswersTheNewIndexAndGrows)
{
    // Starts with no storage and a growth step of 2, so the very first append has to allocate and
    // the loop makes the array grow again and again.
    AcArray<int> a(0, 2);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.append(i * 10), i);
    EXPECT_EQ(a.length(), 100);
    // Only a lower bound, because how far the array grows ahead is not part of the contract.
    EXPECT_GE(a.physicalLength(), 100);
    EXPECT_EQ(a.first(), 0);
    EXPECT_EQ(a.last(), 990);
    EXPECT_EQ(a.asArrayPtr()[42], 420);

    // Appending an element of the array itself while it reallocates.
    AcArray<std::string> s(1, 1);
    // There is room for one string, so the next append must reallocate while its argument still
    // refers to the old storage. Appending the array to itself then takes the length from 2 to 4.
    s.append("first");
    s.append(s[0]);
    s.append(s);
    ASSERT_EQ(s.length(), 4);
    EXPECT_EQ(s[3], "first");
}

TEST(GeometryArray, RemoveTakesTheFirstOccurrenceOnly)
{
    AcArray<int> a = ints({1, 2, 3, 2, 4});
    EXPECT_TRUE(a.remove(2));
    EXPECT_EQ(a, ints({1, 3, 2, 4}));
    EXPECT_TRUE(a.remove(2));
    EXPECT_EQ(a, ints({1, 3, 4}));
    EXPECT_FALSE(a.remove(2));
    EXPECT_EQ(a, ints({1, 3, 4}));

    AcArray<int> b = ints({5, 6, 5});
    // The second argument is where the search starts, so the 5 at index 0 stays and the one at
    // index 2 goes.
    EXPECT_TRUE(b.remove(5, 1)); // from index 1 on
    EXPECT_EQ(b, ints({5, 6}));
}

TEST(GeometryArray, InsertAtAnyPlace)
{
    AcArray<int> a = ints({1, 3});
    a.insertAt(1, 2);
    a.insertAt(0, 0);
    // An index equal to the length is allowed and adds at the end.
    a.insertAt(a.length(), 4);
    EXPECT_EQ(a, ints({0, 1, 2, 3, 4}));
    // The argument refers to a slot that the insertion shifts. Read after the shift, a[4] would
    // hold 3; the expected 4 shows that the value is taken before anything moves.
    a.insertAt(2, a[4]); // an element of the array itself
    EXPECT_EQ(a, ints({0, 1, 4, 2, 3, 4}));
}

TEST(GeometryArray, FindAndContains)
{
    const AcArray<int> a = ints({7, 8, 7, 9});
    int index = -1;
    EXPECT_TRUE(a.find(7, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(a.find(7, index, 1));
    EXPECT_EQ(index, 2);
    index = 123;
    EXPECT_FALSE(a.find(7, index, 3));
    EXPECT_EQ(index, 123); // untouched when not found
    EXPECT_FALSE(a.find(42, index));
    EXPECT_TRUE(a.contains(9));
    // The 8 is at index 1, before the start index 2.
    EXPECT_FALSE(a.contains(8, 2));
    EXPECT_EQ(a.findFrom(7, 1), 2);
    EXPECT_EQ(a.findFrom(42, 0), -1);
}

TEST(GeometryArray, RemovingAndReordering)
{
    AcArray<int> a = ints({1, 2, 3, 4, 5, 6});
    // From 1 to 6, dropping both ends leaves {2, 3, 4, 5}, and index 1 is then the 3.
    a.removeFirst();
    a.removeLast();
    a.removeAt(1);
    EXPECT_EQ(a, ints({2, 4, 5}));
    a.reverse();
    EXPECT_EQ(a, ints({5, 4, 2}));
    a.swap(0, 2);
    EXPECT_EQ(a, ints({2, 4, 5}));
    a.setAll(9);
    EXPECT_EQ(a, ints({9, 9, 9}));
    a.removeAll();
    EXPECT_TRUE(a.isEmpty());

    AcArray<int> b = ints({0, 1, 2, 3, 4});
    // Both bounds are included: indexes 1, 2 and 3 go.
    b.removeSubArray(1, 3);
    EXPECT_EQ(b, ints({0, 4}));
}

TEST(GeometryArray, LengthsAndOwnedValues)
{
    AcArray<int> a = ints({1, 2, 3});
    // Growing the logical length fills the new places with zeros. Below, a physical length under
    // the logical one cuts elements off, so the array drops from 5 to 2.
    a.setLogicalLength(5);
    EXPECT_EQ(a, ints({1, 2, 3, 0, 0}));
    a.setPhysicalLength(2);
    EXPECT_EQ(a, ints({1, 2}));
    EXPECT_EQ(a.physicalLength(), 2);

    // Removed elements let go of what they hold.
    auto held = std::make_shared<int>(1);
    AcArray<std::shared_ptr<int>> p;
    // The count of 3 is held itself plus two copies in the array. It must fall as soon as an
    // element is removed, not when the array is destroyed or the slot is reused.
    p.append(held);
    p.append(held);
    EXPECT_EQ(held.use_count(), 3);
    p.removeLast();
    EXPECT_EQ(held.use_count(), 2);
    p.setLogicalLength(0);
    EXPECT_EQ(held.use_count(), 1);

    // Copies are deep and independent.
    AcArray<int> c = ints({1, 2});
    AcArray<int> d = c;
    d[0] = 9;
    EXPECT_EQ(c[0], 1);
    EXPECT_NE(c, d);
}

TEST(GeometryArray, OutOfRangeStopsTheProcess)
{
    AcArray<int> a = ints({1});
    // EXPECT_DEATH runs the statement in a child process and matches the message on its error
    // output, so the arrays here stay as they were.
    EXPECT_DEATH(a[1], "out of range");
    EXPECT_DEATH(a.removeAt(-1), "out of range");
    AcArray<int> empty;
    EXPECT_DEATH(empty.removeLast(), "out of range");
    // An empty array accepts an insertion at index 0 only.
    EXPECT_DEATH(empty.insertAt(1, 0), "out of range");
}

TEST(GeometryArray, PointArraysUseToleranceEquality)
{
    AcGePoint3dArray pts;
    pts.append(AcGePoint3d(1, 2, 3));
    pts.append(AcGePoint3d(4, 5, 6));
    int index = -1;
    // The z differs by 1e-12, so an exact comparison of the coordinates would not find the point.
    EXPECT_TRUE(pts.find(AcGePoint3d(4, 5, 6 + 1e-12), index));
    EXPECT_EQ(index, 1);
}

TEST(GeometryArray, EmptyBracesMakeAnEmptyArray)
{
    // Returning {} must not pick the sized constructor.
    auto make = []() -> AcArray<int> { return {}; };
    const AcArray<int> a = make();
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a.physicalLength(), 0);
    // A single number sets the capacity, not the length: there is room for 5 elements and none are
    // in use.
    EXPECT_EQ(AcArray<int>(5).physicalLength(), 5);
    EXPECT_EQ(AcArray<int>(5).length(), 0);
}
