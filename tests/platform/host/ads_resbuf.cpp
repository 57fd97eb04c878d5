/*
 * Checks the linked result buffers: which kind of value a type code carries, and how lists are
 * built, compared, copied and freed. The code in restype decides which member of resval is valid,
 * so building, comparing and releasing all depend on the same mapping. Lists own their strings and
 * binary data, and releasing the head frees the whole chain. Several checks rely on running under
 * ASan to notice a leak.
 */
#include "platform/host/ads.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>

namespace
{
// Releases the whole chain, so an RbPtr may hold just the head of a list. Buffers reached through
// rbnext must not get an owner of their own.
struct RbDeleter
{
    void operator()(resbuf* rb) const { acutRelRb(rb); }
};
using RbPtr = std::unique_ptr<resbuf, RbDeleter>;
} // namespace

// The table mixes the RT codes with DXF group codes, taking samples from the ranges. Codes 10 and
// 1010 carry a whole point in one buffer, so 20 and 1020, the separate Y groups, are invalid here.
TEST(AdsResbuf, ValueTypeOfCodes)
{
    struct Case
    {
        int code;
        RbValueType type;
    };
    const Case cases[] = {
        {RTREAL, RbValueType::Real},     {RTANG, RbValueType::Real},    {RTPOINT, RbValueType::Point},
        {RT3DPOINT, RbValueType::Point}, {RTSHORT, RbValueType::Short}, {RTLONG, RbValueType::Long},
        {RTSTR, RbValueType::String},    {RTENAME, RbValueType::Ename}, {RTPICKS, RbValueType::Ename},
        {RTLB, RbValueType::None},       {RTLE, RbValueType::None},     {RTDOTE, RbValueType::None},
        {RTNIL, RbValueType::None},      {RTT, RbValueType::None},      {RTNONE, RbValueType::None},
        {RTVOID, RbValueType::None},     {RTDXF0, RbValueType::String}, {-1, RbValueType::Ename},
        {-2, RbValueType::Ename},        {-3, RbValueType::None},       {-4, RbValueType::String},
        {0, RbValueType::String},        {8, RbValueType::String},      {10, RbValueType::Point},
        {17, RbValueType::Point},        {20, RbValueType::Invalid},    {38, RbValueType::Real},
        {40, RbValueType::Real},         {59, RbValueType::Real},       {62, RbValueType::Short},
        {70, RbValueType::Short},        {90, RbValueType::Long},       {100, RbValueType::String},
        {110, RbValueType::Point},       {140, RbValueType::Real},      {170, RbValueType::Short},
        {210, RbValueType::Point},       {220, RbValueType::Real},      {270, RbValueType::Short},
        {280, RbValueType::Short},       {300, RbValueType::String},    {330, RbValueType::Ename},
        {360, RbValueType::Ename},       {370, RbValueType::Short},     {410, RbValueType::String},
        {420, RbValueType::Long},        {430, RbValueType::String},    {440, RbValueType::Long},
        {470, RbValueType::String},      {999, RbValueType::String},    {1000, RbValueType::String},
        {1001, RbValueType::String},     {1004, RbValueType::Binary},   {1010, RbValueType::Point},
        {1040, RbValueType::Real},       {1070, RbValueType::Short},    {1071, RbValueType::Long},
        {1020, RbValueType::Invalid},    {5, RbValueType::String},      {-5001, RbValueType::Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(acutRbValueType(c.code), c.type) << "code " << c.code;
}

TEST(AdsResbuf, BuildListWithMixedCodes)
{
    const ads_point pt = {1.5, -2.5, 3.5};
    const ads_name ename = {0x1234, 0x5678};
    // The arguments are untyped, so the value after a code must have exactly the type that code
    // calls for. RTLB, RTLE, RTDOTE, RTT and RTNIL take no value. A plain 0 ends the list, which
    // is why group 0 has to be passed as RTDXF0.
    RbPtr list(acutBuildList(RTDXF0, L"LINE", 8, L"WALL", 10, pt, 40, 2.25, 62, 3, 90, 70000, -1, ename, RTLB,
                             RTSHORT, 7, RTSTR, L"a", RTLE, RTDOTE, RTT, RTNIL, 1000, L"xdata", 0));
    ASSERT_NE(list, nullptr);
    // Seven DXF groups, RTLB, the short, the string, four more codes without a value and the xdata
    // string make 15 buffers.
    ASSERT_EQ(acutRbLength(list.get()), 15);

    resbuf* rb = list.get();
    EXPECT_EQ(rb->restype, 0); // RTDXF0 is stored as group 0
    EXPECT_STREQ(rb->resval.rstring, L"LINE");
    rb = rb->rbnext;
    EXPECT_EQ(rb->restype, 8);
    EXPECT_STREQ(rb->resval.rstring, L"WALL");
    rb = rb->rbnext;
    EXPECT_EQ(rb->restype, 10);
    EXPECT_EQ(rb->resval.rpoint[X], 1.5);
    EXPECT_EQ(rb->resval.rpoint[Y], -2.5);
    EXPECT_EQ(rb->resval.rpoint[Z], 3.5);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rreal, 2.25);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rint, 3);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rlong, 70000);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rlname[0], 0x1234);
    EXPECT_EQ(rb->resval.rlname[1], 0x5678);
    rb = rb->rbnext;
    EXPECT_EQ(rb->restype, RTLB);
    rb = rb->rbnext;
    EXPECT_EQ(rb->resval.rint, 7);
    rb = rb->rbnext;
    EXPECT_STREQ(rb->resval.rstring, L"a");
    // These carry no value, so the type is all there is to check. It also shows that the builder
    // did not take the next code for a value.
    for (int type : {RTLE, RTDOTE, RTT, RTNIL})
    {
        rb = rb->rbnext;
        EXPECT_EQ(rb->restype, type);
    }
    rb = rb->rbnext;
    EXPECT_STREQ(rb->resval.rstring, L"xdata");
    EXPECT_EQ(rb->rbnext, nullptr);
}

TEST(AdsResbuf, BuildListCopiesStringsAndRejectsUnknownCodes)
{
    wchar_t text[] = L"abc";
    // The cast passes null as a string pointer, the type the builder reads after RTSTR. The array
    // is changed afterwards to show that the list holds its own copy.
    RbPtr list(acutBuildList(RTSTR, text, RTSTR, static_cast<const wchar_t*>(nullptr), 0));
    text[0] = L'z';
    EXPECT_STREQ(list->resval.rstring, L"abc");
    EXPECT_STREQ(list->rbnext->resval.rstring, L""); // null becomes empty

    // The buffers built before the bad code are freed (ASan checks the leak).
    EXPECT_EQ(acutBuildList(RTSTR, L"kept?", 20, 1.0, 0), nullptr);
    // With no codes before the terminator there is no buffer to return, so an empty list is null.
    EXPECT_EQ(acutBuildList(0), nullptr);
}

TEST(AdsResbuf, DupIsDeepAndEqualComparesValues)
{
    const ads_point pt = {1, 2, 3};
    const char bytes[] = {1, 0, 2};
    // A binary code such as 310 takes two arguments, the length and then the data. The zero in the
    // middle of bytes shows that the length counts, not a terminator.
    RbPtr a(acutBuildList(RTSTR, L"one", RT3DPOINT, pt, 310, 3, bytes, RTREAL, 0.5, 0));
    RbPtr b(acutRbDup(a.get()));
    ASSERT_TRUE(acutRbEqual(a.get(), b.get()));
    // Equal values at different addresses: the copy has its own string and its own binary data, so
    // both lists can be freed separately.
    EXPECT_NE(a->resval.rstring, b->resval.rstring);
    EXPECT_NE(a->rbnext->rbnext->resval.rbinary.buf, b->rbnext->rbnext->resval.rbinary.buf);
    EXPECT_EQ(b->rbnext->rbnext->resval.rbinary.clen, 3);

    b->resval.rstring[0] = L'O';
    EXPECT_FALSE(acutRbEqual(a.get(), b.get()));
    b->resval.rstring[0] = L'o';
    // A shift of 1e-9 is already a difference under the default tolerance, but lies within the
    // 1e-6 passed below.
    b->rbnext->resval.rpoint[Z] += 1e-9;
    EXPECT_FALSE(acutRbEqual(a.get(), b.get()));
    EXPECT_TRUE(acutRbEqual(a.get(), b.get(), 1e-6));

    RbPtr shorter(acutBuildList(RTSTR, L"one", 0));
    // Tested both ways round, because the comparison has to notice the end of either list. The
    // single string matches the first buffer of the longer one.
    EXPECT_FALSE(acutRbEqual(a.get(), shorter.get()));
    EXPECT_FALSE(acutRbEqual(shorter.get(), a.get()));
    EXPECT_TRUE(acutRbEqual(nullptr, nullptr));
    EXPECT_EQ(acutRbDup(nullptr), nullptr);
}

// Builds a chain by hand. acutNewRb sets the type and zeroes the rest; the strings stored later
// must come from acutNewString, because acutRelRb frees them along with their buffers.
TEST(AdsResbuf, NewRbIsZeroedAndRelRbFreesOwnedStrings)
{
    resbuf* rb = acutNewRb(RTSTR);
    EXPECT_EQ(rb->restype, RTSTR);
    EXPECT_EQ(rb->rbnext, nullptr);
    EXPECT_EQ(rb->resval.rstring, nullptr);
    EXPECT_EQ(acutNewString(L"owned by the buffer", rb->resval.rstring), RTNORM);
    rb->rbnext = acutNewRb(RTREAL);
    // 1000 is a DXF string code, so the release has to go by the value type and not just look for
    // RTSTR.
    rb->rbnext->rbnext = acutNewRb(1000);
    acutNewString(L"xdata", rb->rbnext->rbnext->resval.rstring);
    EXPECT_EQ(acutRelRb(rb), RTNORM); // ASan reports anything left behind
    EXPECT_EQ(acutRelRb(nullptr), RTNORM);
}
