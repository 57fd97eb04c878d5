// The host's C-level interface: points and matrices as plain arrays, result
// codes, and result buffers (resbuf), the linked lists through which the
// host passes typed values (entity data, system variables, AutoLISP lists,
// selection filters).
//
// Ownership: a chain made by acutNewRb, acutBuildList or acutRbDup, or
// handed out by any host function, belongs to the caller, who frees it with
// acutRelRb. A string in a buffer (rstring) is allocated with new wchar_t[]
// and belongs to its buffer: set one with acutNewString (or new wchar_t[])
// and never free it yourself; acutRelRb frees it. Binary chunks (rbinary.buf)
// likewise use new char[].
#pragma once

#include "platform/host/geometry.h"

#include <cstdint>
#include <type_traits>

using ads_real = double;
using ads_point = ads_real[3];
using ads_matrix = ads_real[4][4];
using ads_name = int64_t[2];

enum
{
    X = 0,
    Y = 1,
    Z = 2
};

// ---- result codes
constexpr int RTNORM = 5100; // done
constexpr int RTNONE = 5000; // no result (an empty answer)
constexpr int RTERROR = -5001;
constexpr int RTCAN = -5002; // cancelled (Esc)
constexpr int RTREJ = -5003; // refused
constexpr int RTFAIL = -5004;
constexpr int RTKWORD = -5005; // a keyword was answered
constexpr int RTINPUT = -5008; // arbitrary input was answered

// ---- value types of result buffers
constexpr int RTREAL = 5001;
constexpr int RTPOINT = 5002; // 2D point (z ignored)
constexpr int RTSHORT = 5003;
constexpr int RTANG = 5004; // an angle (real)
constexpr int RTSTR = 5005;
constexpr int RTENAME = 5006;
constexpr int RTPICKS = 5007; // selection set name
constexpr int RTORINT = 5008; // an orientation (real)
constexpr int RT3DPOINT = 5009;
constexpr int RTLONG = 5010;
constexpr int RTVOID = 5014;
constexpr int RTLB = 5016;   // list begin
constexpr int RTLE = 5017;   // list end
constexpr int RTDOTE = 5018; // dot of a dotted pair
constexpr int RTNIL = 5019;
constexpr int RTDXF0 = 5020; // group 0 in filter lists
constexpr int RTT = 5021;
constexpr int RTRESBUF = 5023;
constexpr int RTMODELESS = 5027;

struct resbuf
{
    resbuf* rbnext;
    short restype;
    union ads_u_val
    {
        ads_real rreal;
        ads_real rpoint[3];
        short rint;
        wchar_t* rstring;
        int64_t rlname[2];
        int32_t rlong;
        int64_t mnInt64;
        struct
        {
            char* buf;
            int32_t clen;
        } rbinary;
    } resval;
};

// Which member of resval a code uses: the RT* codes and the DXF group codes
// (the host's ranges). Every reader, writer and copier of buffers goes
// through this one table.
enum class RbValueType
{
    None,    // RTLB, RTLE, RTDOTE, RTNONE, RTVOID, RTNIL, RTT, -3: no value
    Real,    // rreal
    Point,   // rpoint
    Short,   // rint
    Long,    // rlong (32 bits)
    Int64,   // mnInt64
    String,  // rstring
    Ename,   // rlname
    Binary,  // rbinary
    Invalid, // not a code a buffer may carry
};
RbValueType acutRbValueType(int code);

// One buffer with the given type, its value zeroed and rbnext null.
resbuf* acutNewRb(int type);
// Frees the chain from rb on and what its buffers own; null is fine.
int acutRelRb(resbuf* rb);
// A chain from (code, value) pairs ended by 0. The value's C type follows
// acutRbValueType(code):
//   Real: double;  Point: const ads_real* (an ads_point);  Short, Long: int;
//   Int64: int64_t;  String: const wchar_t* (copied; null gives an empty
//   string);  Ename: const int64_t* (an ads_name);  Binary: int length then
//   const char* data (copied);  None: no value.
// A 0 in code position ends the list, so group 0 (the entity type) is
// written RTDXF0 and stored as restype 0. An invalid code frees what was
// built and answers null.
resbuf* acutBuildList(int code, ...);
// A deep copy of the chain from rb on (null for null).
resbuf* acutRbDup(const resbuf* rb);
// Same length, types and values, buffer by buffer; reals and point
// coordinates within tol of each other.
bool acutRbEqual(const resbuf* a, const resbuf* b, double tol = 0.0);
// The number of buffers in the chain.
int acutRbLength(const resbuf* rb);
// A copy of input allocated the way buffers own strings (new wchar_t[]);
// null input gives null output. RTNORM.
int acutNewString(const wchar_t* input, wchar_t*& output);

// ---- point helpers
// The point at the angle (radians, from the X axis in the XY plane) and
// distance from pt; z is that of pt. result may be pt.
int acutPolar(const ads_point pt, ads_real angle, ads_real dist, ads_point result);
// The angle of the line p1-p2 projected on the XY plane, in [0, 2pi); 0 for
// points that coincide in XY.
ads_real acutAngle(const ads_point p1, const ads_point p2);
// The 3D distance.
ads_real acutDistance(const ads_point p1, const ads_point p2);

inline void ads_point_set(const ads_point from, ads_point to)
{
    to[X] = from[X];
    to[Y] = from[Y];
    to[Z] = from[Z];
}
inline void ads_name_set(const ads_name from, ads_name to)
{
    to[0] = from[0];
    to[1] = from[1];
}
inline void ads_name_clear(ads_name n)
{
    n[0] = 0;
    n[1] = 0;
}
inline bool ads_name_nil(const ads_name n)
{
    return n[0] == 0 && n[1] == 0;
}
inline bool ads_name_equal(const ads_name a, const ads_name b)
{
    return a[0] == b[0] && a[1] == b[1];
}

// Conversions between the array and the class forms.
inline AcGePoint3d asPnt3d(const ads_point p)
{
    return AcGePoint3d(p[X], p[Y], p[Z]);
}
inline AcGePoint2d asPnt2d(const ads_point p)
{
    return AcGePoint2d(p[X], p[Y]);
}
inline void asAdsPoint(const AcGePoint3d& from, ads_point to)
{
    to[X] = from.x;
    to[Y] = from.y;
    to[Z] = from.z;
}
// The point's coordinates as an ads_point, for calls that take one.
static_assert(sizeof(AcGePoint3d) == 3 * sizeof(double) && std::is_standard_layout_v<AcGePoint3d>);
inline double* asDblArray(AcGePoint3d& p)
{
    return &p.x;
}
inline const double* asDblArray(const AcGePoint3d& p)
{
    return &p.x;
}
