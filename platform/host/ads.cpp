/*
 * Builds, copies, compares and frees linked lists of resbuf nodes, and adds a few string and point
 * helpers. A node carries a type code and a union; acutRbValueType turns the code into the kind of
 * value, and the list functions use that kind to choose the union member. Nodes own their strings
 * and binary blocks, which are allocated with new[]. Lists from acutBuildList and acutRbDup
 * therefore go back to acutRelRb as a whole.
 */
#include "platform/host/ads.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <cwchar>

// Named codes and negative ones are settled by the switch, the rest by the range table. So 62
// gives Short, while 25, a Y group, is in no range and gives Invalid. Building, copying, comparing
// and freeing all depend on this answer, so a changed entry changes which union member they touch.
RbValueType acutRbValueType(int code)
{
    switch (code)
    {
    case RTREAL:
    case RTANG:
    case RTORINT:
        return RbValueType::Real;
    case RTPOINT:
    case RT3DPOINT:
        return RbValueType::Point;
    case RTSHORT:
        return RbValueType::Short;
    case RTLONG:
        return RbValueType::Long;
    case RTSTR:
    case RTDXF0:
        return RbValueType::String;
    case RTENAME:
    case RTPICKS:
        return RbValueType::Ename;
    case RTLB:
    case RTLE:
    case RTDOTE:
    case RTNONE:
    case RTVOID:
    case RTNIL:
    case RTT:
        return RbValueType::None;
    case -1: // entity name
    case -2: // entity name of a reference
    case -5: // reactor chain
        return RbValueType::Ename;
    case -3: // start of extended data: a marker only
        return RbValueType::None;
    case -4: // filter operator ("<OR" ...)
        return RbValueType::String;
    default:
        break;
    }

    struct Range
    {
        int lo, hi;
        RbValueType type;
    };
    // The DXF group code ranges as a buffer carries them: the Y and Z groups
    // of a point (20-37, 1020-1039 ...) travel inside the point's buffer and
    // are not codes of their own.
    static constexpr Range kRanges[] = {
        {0, 9, RbValueType::String},       {10, 18, RbValueType::Point},
        {38, 59, RbValueType::Real},       {60, 79, RbValueType::Short},
        {90, 99, RbValueType::Long},       {100, 109, RbValueType::String},
        {110, 112, RbValueType::Point},    {140, 149, RbValueType::Real},
        {160, 169, RbValueType::Int64},    {170, 179, RbValueType::Short},
        {210, 210, RbValueType::Point},    {211, 239, RbValueType::Real},
        {270, 299, RbValueType::Short},    {300, 309, RbValueType::String},
        {310, 319, RbValueType::Binary},   {320, 329, RbValueType::String},
        {330, 369, RbValueType::Ename},    {370, 389, RbValueType::Short},
        {390, 399, RbValueType::Ename},    {400, 409, RbValueType::Short},
        {410, 419, RbValueType::String},   {420, 429, RbValueType::Long},
        {430, 439, RbValueType::String},   {440, 459, RbValueType::Long},
        {460, 469, RbValueType::Real},     {470, 479, RbValueType::String},
        {480, 481, RbValueType::Ename},    {999, 999, RbValueType::String},
        {1000, 1003, RbValueType::String}, {1004, 1004, RbValueType::Binary},
        {1005, 1009, RbValueType::String}, {1010, 1013, RbValueType::Point},
        {1040, 1042, RbValueType::Real},   {1060, 1070, RbValueType::Short},
        {1071, 1071, RbValueType::Long},
    };
    // Bounds are inclusive and the ranges do not overlap, so their order does not affect the
    // result.
    for (const Range& r : kRanges)
        if (code >= r.lo && code <= r.hi)
            return r.type;
    return RbValueType::Invalid;
}

// Zeroing clears the link and the value pointers, so a node without a value can already be linked
// or released. The code is narrowed to short and must fit.
resbuf* acutNewRb(int type)
{
    resbuf* rb = new resbuf;
    std::memset(rb, 0, sizeof *rb);
    rb->restype = static_cast<short>(type);
    return rb;
}

namespace
{
// The code alone decides what is freed. Changing restype to another kind once a value is set would
// leak the block or free something that is not a pointer.
void releaseValue(resbuf* rb)
{
    switch (acutRbValueType(rb->restype))
    {
    case RbValueType::String:
        delete[] rb->resval.rstring;
        rb->resval.rstring = nullptr;
        break;
    case RbValueType::Binary:
        delete[] rb->resval.rbinary.buf;
        rb->resval.rbinary.buf = nullptr;
        break;
    default:
        break;
    }
}

// Null yields an empty string, so acutBuildList stores "" for a null argument. copyValue and
// acutNewString test for null beforehand and keep it.
wchar_t* copyString(const wchar_t* s)
{
    if (s == nullptr)
        s = L"";
    const size_t n = std::wcslen(s) + 1;
    wchar_t* out = new wchar_t[n];
    std::wmemcpy(out, s, n);
    return out;
}

// Null data with a positive length gives a zero-filled block; a length of zero or less gives no
// block.
char* copyBinary(const char* data, int32_t length)
{
    if (length <= 0)
        return nullptr;
    char* out = new char[length];
    if (data != nullptr)
        std::memcpy(out, data, length);
    else
        std::memset(out, 0, length);
    return out;
}

// Copies the value of from into to, which has the same type and no value yet.
void copyValue(const resbuf* from, resbuf* to)
{
    // This is enough for plain values. Strings and binary blocks must then get their own copies,
    // or both nodes would free the same memory.
    to->resval = from->resval;
    switch (acutRbValueType(from->restype))
    {
    case RbValueType::String:
        to->resval.rstring = from->resval.rstring ? copyString(from->resval.rstring) : nullptr;
        break;
    case RbValueType::Binary:
        to->resval.rbinary.buf = copyBinary(from->resval.rbinary.buf, from->resval.rbinary.clen);
        if (to->resval.rbinary.buf == nullptr)
            to->resval.rbinary.clen = 0;
        break;
    default:
        break;
    }
}
} // namespace

// Frees from the given node to the end, so a list cut in the middle needs its preceding link
// cleared by the caller. Null is accepted.
int acutRelRb(resbuf* rb)
{
    while (rb != nullptr)
    {
        // Read before the node is deleted, since the link goes with it.
        resbuf* next = rb->rbnext;
        releaseValue(rb);
        delete rb;
        rb = next;
    }
    return RTNORM;
}

// Takes codes, each followed by the value its kind needs, up to a closing 0: the arguments 8,
// L"0", 40, 2.5, 0 give two nodes. As 0 ends the list, a group code 0 is passed as RTDXF0 and
// stored as 0. Values must have the exact type read below; an integer 2 where a double is expected
// is undefined behaviour.
resbuf* acutBuildList(int code, ...)
{
    va_list ap;
    va_start(ap, code);
    resbuf* head = nullptr;
    // Points at the link to fill next, so the first node needs no special case.
    resbuf** tail = &head;
    for (; code != 0; code = va_arg(ap, int))
    {
        const RbValueType type = acutRbValueType(code);
        // The size of an unknown code's argument cannot be known, so nothing after it can be read.
        // The nodes built so far are freed and the result is null, the same as for an empty list.
        if (type == RbValueType::Invalid)
        {
            acutRelRb(head);
            head = nullptr;
            break;
        }
        resbuf* rb = acutNewRb(code == RTDXF0 ? 0 : code);
        switch (type)
        {
        case RbValueType::Real:
            rb->resval.rreal = va_arg(ap, double);
            break;
        case RbValueType::Point:
        {
            // A null pointer leaves the point at the zeros set by acutNewRb.
            const ads_real* p = va_arg(ap, const ads_real*);
            if (p != nullptr)
                for (int i = 0; i < 3; ++i)
                    rb->resval.rpoint[i] = p[i];
            break;
        }
        case RbValueType::Short:
            // A short arrives as an int in variable arguments and must be read as one. Larger
            // values are cut to 16 bits: 70000 becomes 4464.
            rb->resval.rint = static_cast<short>(va_arg(ap, int));
            break;
        case RbValueType::Long:
            rb->resval.rlong = static_cast<int32_t>(va_arg(ap, int));
            break;
        case RbValueType::Int64:
            rb->resval.mnInt64 = va_arg(ap, int64_t);
            break;
        case RbValueType::String:
            rb->resval.rstring = copyString(va_arg(ap, const wchar_t*));
            break;
        case RbValueType::Ename:
        {
            const int64_t* n = va_arg(ap, const int64_t*);
            if (n != nullptr)
            {
                rb->resval.rlname[0] = n[0];
                rb->resval.rlname[1] = n[1];
            }
            break;
        }
        case RbValueType::Binary:
        {
            // The one kind that takes two arguments, length first and then data. They are read in
            // separate statements because their order matters.
            const int length = va_arg(ap, int);
            const char* data = va_arg(ap, const char*);
            rb->resval.rbinary.buf = copyBinary(data, length);
            rb->resval.rbinary.clen = rb->resval.rbinary.buf ? length : 0;
            break;
        }
        // Markers take no argument; reading one here would shift those that follow.
        case RbValueType::None:
        case RbValueType::Invalid:
            break;
        }
        *tail = rb;
        tail = &rb->rbnext;
    }
    va_end(ap);
    return head;
}

// Copies from the given node to the end, with strings and binary data duplicated, so either list
// can be released without affecting the other.
resbuf* acutRbDup(const resbuf* rb)
{
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (; rb != nullptr; rb = rb->rbnext)
    {
        resbuf* copy = acutNewRb(rb->restype);
        copyValue(rb, copy);
        copy->rbnext = nullptr;
        *tail = copy;
        tail = &copy->rbnext;
    }
    return head;
}

namespace
{
// The caller has already found the type codes equal, so the kind of a holds for b as well.
bool sameValue(const resbuf* a, const resbuf* b, double tol)
{
    const auto& x = a->resval;
    const auto& y = b->resval;
    switch (acutRbValueType(a->restype))
    {
    case RbValueType::Real:
        return std::fabs(x.rreal - y.rreal) <= tol;
    case RbValueType::Point:
        // The tolerance applies per axis, not to the distance: with a tolerance of 1, points 0.9
        // apart in both X and Y match although they are about 1.27 apart.
        for (int i = 0; i < 3; ++i)
            if (std::fabs(x.rpoint[i] - y.rpoint[i]) > tol)
                return false;
        return true;
    case RbValueType::Short:
        return x.rint == y.rint;
    case RbValueType::Long:
        return x.rlong == y.rlong;
    case RbValueType::Int64:
        return x.mnInt64 == y.mnInt64;
    case RbValueType::String:
        // A null string equals only another null, not an empty string.
        if (x.rstring == nullptr || y.rstring == nullptr)
            return x.rstring == y.rstring;
        return std::wcscmp(x.rstring, y.rstring) == 0;
    case RbValueType::Ename:
        return x.rlname[0] == y.rlname[0] && x.rlname[1] == y.rlname[1];
    case RbValueType::Binary:
        if (x.rbinary.clen != y.rbinary.clen)
            return false;
        if (x.rbinary.clen <= 0)
            return true;
        if (x.rbinary.buf == nullptr || y.rbinary.buf == nullptr)
            return x.rbinary.buf == y.rbinary.buf;
        return std::memcmp(x.rbinary.buf, y.rbinary.buf, x.rbinary.clen) == 0;
    case RbValueType::None:
    case RbValueType::Invalid:
        return true;
    }
    return true;
}
} // namespace

// Order counts, and both lists must end together; two null lists are equal.
bool acutRbEqual(const resbuf* a, const resbuf* b, double tol)
{
    for (; a != nullptr && b != nullptr; a = a->rbnext, b = b->rbnext)
        if (a->restype != b->restype || !sameValue(a, b, tol))
            return false;
    return a == nullptr && b == nullptr;
}

int acutRbLength(const resbuf* rb)
{
    int n = 0;
    for (; rb != nullptr; rb = rb->rbnext)
        ++n;
    return n;
}

// The caller owns the new array and frees it with delete[]. Null input gives null output and still
// RTNORM.
int acutNewString(const wchar_t* input, wchar_t*& output)
{
    output = input ? copyString(input) : nullptr;
    return RTNORM;
}

// The angle is in radians from the X axis, and Z is carried over: (1, 2, 5) with angle 0 and
// distance 3 gives (4, 2, 5).
int acutPolar(const ads_point pt, ads_real angle, ads_real dist, ads_point result)
{
    // Read pt whole before writing: result may be the same array.
    const double x = pt[X] + dist * std::cos(angle);
    const double y = pt[Y] + dist * std::sin(angle);
    const double z = pt[Z];
    result[X] = x;
    result[Y] = y;
    result[Z] = z;
    return RTNORM;
}

// Direction from p1 to p2 in the XY plane; Z is ignored, whereas acutDistance includes it.
ads_real acutAngle(const ads_point p1, const ads_point p2)
{
    return AcGeVector2d(p2[X] - p1[X], p2[Y] - p1[Y]).angle();
}

ads_real acutDistance(const ads_point p1, const ads_point p2)
{
    return asPnt3d(p1).distanceTo(asPnt3d(p2));
}
