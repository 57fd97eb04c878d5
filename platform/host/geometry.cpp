/*
 * Does the out-of-line arithmetic for 2D and 3D points, vectors, scales and 4x4 matrices, and
 * decides how two bounded 2D segments meet. Direction tests reduce vectors to unit length and
 * compare a length or dot product with a tolerance, taken from the shared gTol unless the caller
 * passes one. The matrix makers start from the identity and fill in columns. Inversion and the
 * singularity test share one scale-free measure of how independent the columns are, and that
 * measure has to pass before either inversion routine divides. The segment code rests on the 2D
 * vector products and returns given end points in preference to computed ones.
 */
#include "platform/host/geometry.h"

#include "platform/host/angles.h"

#include <algorithm>
#include <cmath>

// Default arguments read this object at each call, so a change takes effect from the next call on.
// Some steps, such as the zero-axis checks in the rotations, use it even though their callers have
// no tolerance to pass.
AcGeTol AcGeContext::gTol;

namespace
{
using zhost::kTwoPi;

// atan2 answers (-pi, pi]; the host's angles run [0, 2pi).
double toFullTurn(double a)
{
    // Adds at most one turn, so the input must not lie below -2pi. For example -pi/2 becomes
    // 3pi/2.
    if (a < 0.0)
        a += kTwoPi;
    if (a >= kTwoPi) // a tiny negative angle rounds up to 2pi
        a = 0.0;
    return a;
}
} // namespace

// ---------------------------------------------------------------- AcGeVector2d

double AcGeVector2d::length() const
{
    // hypot avoids the overflow or underflow that squaring very large or very small components
    // could cause.
    return std::hypot(x, y);
}

// Works on a copy, so this vector keeps its length.
AcGeVector2d AcGeVector2d::normal(const AcGeTol& tol) const
{
    AcGeVector2d v = *this;
    return v.normalize(tol);
}

// The length test comes first because dividing by a zero length would give NaN or infinity. A
// vector shorter than the tolerance therefore comes back without unit length, and callers that
// need a unit vector must check for that.
AcGeVector2d& AcGeVector2d::normalize(const AcGeTol& tol)
{
    if (!isZeroLength(tol))
        *this /= length();
    return *this;
}

double AcGeVector2d::angle() const
{
    return toFullTurn(std::atan2(y, x));
}

// The absolute value of the cross product drops the turning direction, which keeps the answer in
// [0, pi]. Neither vector needs unit length, since both atan2 arguments carry the same factor.
double AcGeVector2d::angleTo(const AcGeVector2d& v) const
{
    return std::atan2(std::fabs(crossProduct(v)), dotProduct(v));
}

AcGeVector2d& AcGeVector2d::rotateBy(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Both arguments are computed before set writes anything, so the new y is still built from the
    // old x.
    return set(x * c - y * s, x * s + y * c);
}

bool AcGeVector2d::isZeroLength(const AcGeTol& tol) const
{
    return length() <= tol.equalVector();
}

// ---------------------------------------------------------------- AcGePoint2d

AcGePoint2d& AcGePoint2d::rotateBy(double angle, const AcGePoint2d& wrtPoint)
{
    *this = wrtPoint + (*this - wrtPoint).rotateBy(angle);
    return *this;
}

bool AcGePoint2d::isEqualTo(const AcGePoint2d& p, const AcGeTol& tol) const
{
    return distanceTo(p) <= tol.equalPoint();
}

// ---------------------------------------------------------------- AcGeVector3d

double AcGeVector3d::length() const
{
    // Plain root of the sum of squares; distanceTo and the direction tests of the 3D types go
    // through here.
    return std::sqrt(lengthSqrd());
}

AcGeVector3d AcGeVector3d::normal(const AcGeTol& tol) const
{
    AcGeVector3d v = *this;
    return v.normalize(tol);
}

AcGeVector3d& AcGeVector3d::normalize(const AcGeTol& tol)
{
    if (!isZeroLength(tol))
        *this /= length();
    return *this;
}

double AcGeVector3d::angleTo(const AcGeVector3d& v) const
{
    // atan2 of |cross| and dot keeps its precision near 0 and pi, where
    // acos of the dot product loses it.
    return std::atan2(crossProduct(v).length(), dotProduct(v));
}

// The unsigned angle is turned into a full-turn one by the side on which the cross product lies.
// From X to -Y about Z the cross product is -Z, so pi/2 becomes 3pi/2. For opposite vectors the
// cross product is zero and the answer stays pi.
double AcGeVector3d::angleTo(const AcGeVector3d& v, const AcGeVector3d& refVector) const
{
    const double a = angleTo(v);
    if (crossProduct(v).dotProduct(refVector) < 0.0)
        return toFullTurn(kTwoPi - a);
    return a;
}

AcGeVector3d& AcGeVector3d::rotateBy(double angle, const AcGeVector3d& axis)
{
    // Without a usable axis there is no direction to turn about, and normal() would hand back a
    // vector that is not of unit length.
    if (axis.isZeroLength())
        return *this;
    // The formula below holds only for a unit axis. Its right side is computed in full before the
    // assignment, so each term sees the unturned vector.
    const AcGeVector3d k = axis.normal();
    const double c = std::cos(angle), s = std::sin(angle);
    // Rodrigues' formula.
    *this = *this * c + k.crossProduct(*this) * s + k * (k.dotProduct(*this) * (1.0 - c));
    return *this;
}

// Uses the vector overload of transform, so the matrix's translation has no effect.
AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m)
{
    *this = m.transform(*this);
    return *this;
}

AcGeVector3d AcGeVector3d::perpVector() const
{
    // The arbitrary-axis rule: near the Z axis cross with Y, else with Z.
    constexpr double kLimit = 1.0 / 64.0;
    // The choice of axis is made on the unit vector, so it does not depend on length, but the
    // product is taken with the original. The result is therefore not normalised: (0,0,5) gives
    // (5,0,0) and (3,4,0) gives (-4,3,0).
    const AcGeVector3d n = normal();
    if (std::fabs(n.x) < kLimit && std::fabs(n.y) < kLimit)
        return kYAxis.crossProduct(*this);
    return kZAxis.crossProduct(*this);
}

bool AcGeVector3d::isZeroLength(const AcGeTol& tol) const
{
    return length() <= tol.equalVector();
}

// The cross product of two unit vectors has the sine of their angle as its length, so opposite
// directions count as parallel too.
bool AcGeVector3d::isParallelTo(const AcGeVector3d& v, const AcGeTol& tol) const
{
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    return normal(tol).crossProduct(v.normal(tol)).length() <= tol.equalVector();
}

// The difference of unit vectors is near zero only for the same direction; opposite ones differ by
// 2 and fail.
bool AcGeVector3d::isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol) const
{
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    return (normal(tol) - v.normal(tol)).length() <= tol.equalVector();
}

bool AcGeVector3d::isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol) const
{
    if (isZeroLength(tol) || v.isZeroLength(tol))
        return false;
    // The dot product of unit vectors is the cosine of their angle, which is zero at a right
    // angle.
    return std::fabs(normal(tol).dotProduct(v.normal(tol))) <= tol.equalVector();
}

bool AcGeVector3d::isEqualTo(const AcGeVector3d& v, const AcGeTol& tol) const
{
    return (*this - v).length() <= tol.equalVector();
}

// ---------------------------------------------------------------- AcGePoint3d

AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m)
{
    *this = m.transform(*this);
    return *this;
}

AcGePoint3d& AcGePoint3d::rotateBy(double angle, const AcGeVector3d& axis, const AcGePoint3d& wrtPoint)
{
    *this = wrtPoint + (*this - wrtPoint).rotateBy(angle, axis);
    return *this;
}

bool AcGePoint3d::isEqualTo(const AcGePoint3d& p, const AcGeTol& tol) const
{
    return distanceTo(p) <= tol.equalPoint();
}

// ---------------------------------------------------------------- AcGeScale3d, AcGePlane

bool AcGeScale3d::isEqualTo(const AcGeScale3d& s, const AcGeTol& tol) const
{
    const double t = tol.equalPoint();
    return std::fabs(sx - s.sx) <= t && std::fabs(sy - s.sy) <= t && std::fabs(sz - s.sz) <= t;
}

AcGeMatrix3d& AcGeScale3d::getMatrix(AcGeMatrix3d& m) const
{
    return m = AcGeMatrix3d::scaling(*this);
}

// ---------------------------------------------------------------- AcGeMatrix3d

namespace
{
// Column 3 gives the translation; the bottom row is left out.
AcGeVector3d column(const AcGeMatrix3d& m, int c)
{
    return {m.entry[0][c], m.entry[1][c], m.entry[2][c]};
}

// Leaves the bottom row alone, so a matrix that began as the identity stays affine.
void setColumn(AcGeMatrix3d& m, int c, double x, double y, double z)
{
    m.entry[0][c] = x;
    m.entry[1][c] = y;
    m.entry[2][c] = z;
}

// The comparison is exact on purpose of use: the makers here write the bottom row as 0 0 0 1, and
// products of finite affine matrices keep it so. Even a slight deviation sends a matrix down the
// general path.
bool isAffine(const AcGeMatrix3d& m)
{
    return m.entry[3][0] == 0.0 && m.entry[3][1] == 0.0 && m.entry[3][2] == 0.0 && m.entry[3][3] == 1.0;
}

// Determinant of the upper left 3x3 part only, expanded along its top row.
double det3(const AcGeMatrix3d& m)
{
    const auto& e = m.entry;
    return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
           e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
           e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

// |det| over the product of the column lengths: 1 for orthogonal axes, 0
// for dependent ones, whatever the scale. An affine matrix is judged by its
// linear part so that the translation does not weigh in.
double independence(const AcGeMatrix3d& m)
{
    // A uniform scale of 1000 gives 1e9 / 1e9 = 1, while the columns (1,0,0), (1,1,0), (0,0,1)
    // give 1 / sqrt(2), about 0.71.
    double d, norms = 1.0;
    if (isAffine(m))
    {
        d = det3(m);
        for (int c = 0; c < 3; ++c)
            norms *= column(m, c).length();
    }
    else
    {
        d = m.det();
        for (int c = 0; c < 4; ++c)
        {
            double s = 0.0;
            for (int r = 0; r < 4; ++r)
                s += m.entry[r][c] * m.entry[r][c];
            norms *= std::sqrt(s);
        }
    }
    // A column of zeros makes the product zero; answering 0 marks the matrix as dependent and
    // avoids 0/0.
    return norms == 0.0 ? 0.0 : std::fabs(d) / norms;
}

// Gauss-Jordan with partial pivoting, for the rare non-affine matrix.
AcGeMatrix3d generalInverse(const AcGeMatrix3d& m)
{
    // The matrix on the left and the identity on the right. Row steps that turn the left half into
    // the identity turn the right half into the inverse.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            a[r][c] = m.entry[r][c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c)
    {
        // The largest entry left in the column becomes the pivot, which limits rounding error and
        // avoids a zero pivot. The caller has already turned singular matrices away.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        if (pivot != c)
            for (int k = 0; k < 8; ++k)
                std::swap(a[c][k], a[pivot][k]);
        // Copied first because the loop overwrites a[c][c] with 1 on its way along the row.
        const double p = a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] /= p;
        for (int r = 0; r < 4; ++r)
            if (r != c && a[r][c] != 0.0)
            {
                // Copied first because the loop sets a[r][c] itself to 0 when k reaches c.
                const double f = a[r][c];
                for (int k = 0; k < 8; ++k)
                    a[r][k] -= f * a[c][k];
            }
    }
    AcGeMatrix3d out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.entry[r][c] = a[r][c + 4];
    return out;
}

AcGeMatrix3d affineInverse(const AcGeMatrix3d& m)
{
    const auto& e = m.entry;
    // Must not be zero; inverse() checks the independence of the columns before calling.
    const double d = det3(m);
    AcGeMatrix3d out;
    // The adjugate over the determinant.
    out.entry[0][0] = (e[1][1] * e[2][2] - e[1][2] * e[2][1]) / d;
    out.entry[0][1] = (e[0][2] * e[2][1] - e[0][1] * e[2][2]) / d;
    out.entry[0][2] = (e[0][1] * e[1][2] - e[0][2] * e[1][1]) / d;
    out.entry[1][0] = (e[1][2] * e[2][0] - e[1][0] * e[2][2]) / d;
    out.entry[1][1] = (e[0][0] * e[2][2] - e[0][2] * e[2][0]) / d;
    out.entry[1][2] = (e[0][2] * e[1][0] - e[0][0] * e[1][2]) / d;
    out.entry[2][0] = (e[1][0] * e[2][1] - e[1][1] * e[2][0]) / d;
    out.entry[2][1] = (e[0][1] * e[2][0] - e[0][0] * e[2][1]) / d;
    out.entry[2][2] = (e[0][0] * e[1][1] - e[0][1] * e[1][0]) / d;
    // Undoing p' = L p + t gives p = L^-1 p' - L^-1 t, so the 3x3 part has to be complete before
    // this step. With a scale of 2 and a shift of 6 in x, the inverse has 0.5 and -3: 1 goes to 8
    // and back to 4 - 3 = 1.
    const AcGeVector3d t = out.transform(m.translation());
    setColumn(out, 3, -t.x, -t.y, -t.z);
    return out;
}
} // namespace

AcGeMatrix3d::AcGeMatrix3d(const double m[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            entry[r][c] = m[r][c];
}

AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& v)
{
    AcGeMatrix3d m;
    setColumn(m, 3, v.x, v.y, v.z);
    return m;
}

AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center)
{
    AcGeMatrix3d m;
    // A zero axis yields the identity, matching AcGeVector3d::rotateBy.
    if (axis.isZeroLength())
        return m;
    // The columns are the turned axes.
    for (int c = 0; c < 3; ++c)
    {
        // The comparisons convert to 1.0 or 0.0, giving the unit vector of axis c.
        AcGeVector3d e(c == 0, c == 1, c == 2);
        e.rotateBy(angle, axis);
        setColumn(m, c, e.x, e.y, e.z);
    }
    // Chosen so that the centre maps to itself. For a quarter turn about Z at (1,0,0), the linear
    // part sends the centre to (0,1,0), so the shift is (1,-1,0).
    const AcGeVector3d t = center.asVector() - m.transform(center.asVector());
    setColumn(m, 3, t.x, t.y, t.z);
    return m;
}

AcGeMatrix3d AcGeMatrix3d::scaling(double scale, const AcGePoint3d& center)
{
    return scaling(AcGeScale3d(scale), center);
}

AcGeMatrix3d AcGeMatrix3d::scaling(const AcGeScale3d& scale, const AcGePoint3d& center)
{
    AcGeMatrix3d m;
    m.entry[0][0] = scale.sx;
    m.entry[1][1] = scale.sy;
    m.entry[2][2] = scale.sz;
    // Keeps the centre fixed: scaling by 2 about x = 3 shifts by 3 * (1 - 2) = -3, and 3 * 2 - 3 =
    // 3. A factor of 0 is accepted and gives a singular matrix.
    setColumn(m, 3, center.x * (1.0 - scale.sx), center.y * (1.0 - scale.sy), center.z * (1.0 - scale.sz));
    return m;
}

AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePlane& plane)
{
    AcGeMatrix3d m;
    const AcGeVector3d n = plane.normal();
    // The formula needs a unit normal; a plane whose normal has no length gives the identity
    // instead.
    if (n.isZeroLength())
        return m;
    // p' = p - 2 ((p - o) . n) n
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.entry[r][c] = (r == c ? 1.0 : 0.0) - 2.0 * n[r] * n[c];
    // The constant part of the formula. For the plane x = 2 the shift is 4 and the x entry is -1,
    // so 5 goes to -1.
    const AcGeVector3d t = n * (2.0 * plane.pointOnPlane().asVector().dotProduct(n));
    setColumn(m, 3, t.x, t.y, t.z);
    return m;
}

AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGePoint3d& point)
{
    AcGeMatrix3d m;
    for (int i = 0; i < 3; ++i)
        m.entry[i][i] = -1.0;
    // With -1 on the diagonal this makes p' = 2 c - p, so x = 1 mirrored through 3 lands on 5.
    setColumn(m, 3, 2.0 * point.x, 2.0 * point.y, 2.0 * point.z);
    return m;
}

AcGeMatrix3d AcGeMatrix3d::mirroring(const AcGeLine3d& line)
{
    AcGeMatrix3d m;
    const AcGeVector3d d = line.direction();
    if (d.isZeroLength())
        return m;
    // The half turn, exactly: 2 d d^T - I (no cos(pi) rounding).
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.entry[r][c] = 2.0 * d[r] * d[c] - (r == c ? 1.0 : 0.0);
    const AcGeVector3d p = line.pointOnLine().asVector();
    // The point on the line must stay put, which fixes the translation. For a line along X through
    // (0,2,0) the shift is (0,4,0), so y = 5 goes to -1.
    const AcGeVector3d t = p - m.transform(p);
    setColumn(m, 3, t.x, t.y, t.z);
    return m;
}

AcGeMatrix3d AcGeMatrix3d::coordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                       const AcGeVector3d& yAxis, const AcGeVector3d& zAxis)
{
    AcGeMatrix3d m;
    setColumn(m, 0, xAxis.x, xAxis.y, xAxis.z);
    setColumn(m, 1, yAxis.x, yAxis.y, yAxis.z);
    setColumn(m, 2, zAxis.x, zAxis.y, zAxis.z);
    setColumn(m, 3, origin.x, origin.y, origin.z);
    return m;
}

AcGeMatrix3d AcGeMatrix3d::alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                         const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                         const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                         const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis)
{
    // The right factor acts first: it takes a point to its coordinates in the source system, and
    // the left one places those coordinates in the target system. The source axes must be
    // independent for that inverse to exist.
    return coordSystem(toOrigin, toXAxis, toYAxis, toZAxis) *
           coordSystem(fromOrigin, fromXAxis, fromYAxis, fromZAxis).inverse();
}

AcGeMatrix3d& AcGeMatrix3d::setToIdentity()
{
    return *this = AcGeMatrix3d();
}

// Reads back what coordSystem writes, with the axes at their stored lengths.
void AcGeMatrix3d::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                                  AcGeVector3d& zAxis) const
{
    xAxis = column(*this, 0);
    yAxis = column(*this, 1);
    zAxis = column(*this, 2);
    origin = column(*this, 3).asPoint();
}

AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const
{
    // A separate result lets either operand be the object that receives the product, as operator*=
    // and preMultBy need.
    AcGeMatrix3d out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += entry[r][k] * m.entry[k][c];
            out.entry[r][c] = s;
        }
    return out;
}

// The result is written only on success. It may be this same matrix, since the inverse is built
// apart and then assigned.
bool AcGeMatrix3d::inverse(AcGeMatrix3d& result, double tol) const
{
    if (independence(*this) <= tol)
        return false;
    result = isAffine(*this) ? affineInverse(*this) : generalInverse(*this);
    return true;
}

AcGeMatrix3d AcGeMatrix3d::inverse() const
{
    AcGeMatrix3d out;
    if (!inverse(out))
        return *this;
    return out;
}

AcGeMatrix3d& AcGeMatrix3d::invert()
{
    AcGeMatrix3d out;
    if (inverse(out))
        *this = out;
    return *this;
}

// Uses the same measure as inverse(), so with default tolerances the two agree on what is
// singular.
bool AcGeMatrix3d::isSingular(const AcGeTol& tol) const
{
    return independence(*this) <= tol.equalVector();
}

// Swaps all four rows and columns, so a translation moves into the bottom row and the matrix is
// then no longer affine. For a pure rotation the transpose is the inverse.
AcGeMatrix3d AcGeMatrix3d::transpose() const
{
    AcGeMatrix3d out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.entry[r][c] = entry[c][r];
    return out;
}

double AcGeMatrix3d::det() const
{
    const auto& e = entry;
    // Laplace expansion by 2x2 minors of the top and bottom row pairs.
    const double s0 = e[0][0] * e[1][1] - e[1][0] * e[0][1];
    // Each s is a minor of rows 0 and 1 and each c a minor of rows 2 and 3. The sum pairs every s
    // with the c of the two columns it leaves out, so s0 on columns 0 and 1 goes with c5 on
    // columns 2 and 3.
    const double s1 = e[0][0] * e[1][2] - e[1][0] * e[0][2];
    const double s2 = e[0][0] * e[1][3] - e[1][0] * e[0][3];
    const double s3 = e[0][1] * e[1][2] - e[1][1] * e[0][2];
    const double s4 = e[0][1] * e[1][3] - e[1][1] * e[0][3];
    const double s5 = e[0][2] * e[1][3] - e[1][2] * e[0][3];
    const double c5 = e[2][2] * e[3][3] - e[3][2] * e[2][3];
    const double c4 = e[2][1] * e[3][3] - e[3][1] * e[2][3];
    const double c3 = e[2][1] * e[3][2] - e[3][1] * e[2][2];
    const double c2 = e[2][0] * e[3][3] - e[3][0] * e[2][3];
    const double c1 = e[2][0] * e[3][2] - e[3][0] * e[2][2];
    const double c0 = e[2][0] * e[3][1] - e[3][0] * e[2][1];
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

double AcGeMatrix3d::scale() const
{
    // Lengths carry no sign, so a mirrored axis with factor -3 counts as 3.
    return std::max({column(*this, 0).length(), column(*this, 1).length(), column(*this, 2).length()});
}

bool AcGeMatrix3d::isScaledOrtho(const AcGeTol& tol) const
{
    const AcGeVector3d a = column(*this, 0), b = column(*this, 1), c = column(*this, 2);
    // An axis of no length fails here, because isPerpendicularTo refuses zero vectors.
    return a.isPerpendicularTo(b, tol) && b.isPerpendicularTo(c, tol) && c.isPerpendicularTo(a, tol);
}

bool AcGeMatrix3d::isUniScaledOrtho(const AcGeTol& tol) const
{
    if (!isScaledOrtho(tol))
        return false;
    const double la = column(*this, 0).length(), lb = column(*this, 1).length(),
                 lc = column(*this, 2).length();
    const double big = std::max({la, lb, lc});
    // Relative, so that the answer does not depend on the drawing's scale.
    const double t = tol.equalVector() * big;
    // All three pairs are compared because two differences within the limit could add up to more
    // than it. With the default tolerance and axes about 1000 long, the limit is 1e-7.
    return std::fabs(la - lb) <= t && std::fabs(lb - lc) <= t && std::fabs(lc - la) <= t;
}

// Each entry, axis and translation alike, is held to the absolute equalPoint limit.
bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(entry[r][c] - m.entry[r][c]) > tol.equalPoint())
                return false;
    return true;
}

void AcGeMatrix3d::getAsAdsMatrix(double m[4][4]) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = entry[r][c];
}

AcGePoint3d AcGeMatrix3d::transform(const AcGePoint3d& p) const
{
    // The fourth component is w, computed along with the others from the bottom row.
    double out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = entry[r][0] * p.x + entry[r][1] * p.y + entry[r][2] * p.z + entry[r][3];
    // Only a projective matrix has w other than 1; w = 0 is a point at
    // infinity, which is left undivided rather than made infinite.
    if (out[3] != 1.0 && out[3] != 0.0)
        return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
    return {out[0], out[1], out[2]};
}

// Neither the translation column nor the bottom row is read, and no division by w takes place.
AcGeVector3d AcGeMatrix3d::transform(const AcGeVector3d& v) const
{
    return {entry[0][0] * v.x + entry[0][1] * v.y + entry[0][2] * v.z,
            entry[1][0] * v.x + entry[1][1] * v.y + entry[1][2] * v.z,
            entry[2][0] * v.x + entry[2][1] * v.y + entry[2][2] * v.z};
}

// ---------------------------------------------------------------- segments

namespace
{
double distanceToSegment(const AcGePoint2d& p, const AcGePoint2d& a, const AcGePoint2d& b)
{
    const AcGeVector2d ab = b - a;
    const double len2 = ab.lengthSqrd();
    // Guards the division below; with coincident ends the distance to either one is the answer.
    if (len2 == 0.0)
        return p.distanceTo(a);
    // Position of the foot of the perpendicular as a fraction of the segment, held to its ends.
    // For p (5,3) and the segment (0,0)-(4,0) it is 20/16, cut to 1, so the distance is measured
    // to (4,0).
    const double t = std::clamp((p - a).dotProduct(ab) / len2, 0.0, 1.0);
    return p.distanceTo(a + ab * t);
}

// The end of either segment within equalPoint of p, so that touching
// segments answer the end itself rather than a point rounded near it.
AcGePoint2d snapToEnd(const AcGePoint2d& p, const AcGePoint2d* ends, double tol)
{
    // The first end in range wins, so ends of a are preferred to those of b in the order the
    // caller passes.
    for (int i = 0; i < 4; ++i)
        if (p.distanceTo(ends[i]) <= tol)
            return ends[i];
    return p;
}
} // namespace

// Cases are settled in order: point-like segments, parallel ones, nearly parallel ones found by
// their ends, then true crossings. Each step relies on the earlier ones having ruled out a zero
// length or a zero cross product. The outputs are written only when the answer is not kNone.
AcGeSegmentMeeting AcGeMeetSegments2d(const AcGePoint2d& a1, const AcGePoint2d& a2, const AcGePoint2d& b1,
                                      const AcGePoint2d& b2, AcGePoint2d& first, AcGePoint2d& second,
                                      const AcGeTol& tol)
{
    const double eps = tol.equalPoint();
    const AcGeVector2d r = a2 - a1, s = b2 - b1;
    const double lr = r.length(), ls = s.length();
    const AcGePoint2d ends[4] = {a1, a2, b1, b2};

    // A segment of no length is a point: on the other segment or not.
    if (lr <= eps || ls <= eps)
    {
        // When both segments are points, a is taken as the point and measured against b.
        const bool aIsPoint = lr <= eps;
        const AcGePoint2d& p = aIsPoint ? a1 : b1;
        const double d = aIsPoint ? distanceToSegment(a1, b1, b2) : distanceToSegment(b1, a1, a2);
        if (d > eps)
            return AcGeSegmentMeeting::kNone;
        first = second = p;
        return AcGeSegmentMeeting::kPoint;
    }

    // Both lengths exceed eps here, so the divisions are defined. With unit directions the cross
    // product is the sine of the angle, whatever the lengths.
    const AcGeVector2d ru = r / lr, su = s / ls;
    const double cross = ru.crossProduct(su);
    if (std::fabs(cross) <= tol.equalVector())
    {
        // Parallel: they meet only when collinear.
        if (std::fabs(ru.crossProduct(b1 - a1)) > eps)
            return AcGeSegmentMeeting::kNone;
        // Positions along a, a1 at 0 and a2 at lr.
        double t1 = (b1 - a1).dotProduct(ru), t2 = (b2 - a1).dotProduct(ru);
        // The points are swapped along with their positions so that p1 always belongs to the
        // smaller one, even when b runs against a.
        AcGePoint2d p1 = b1, p2 = b2;
        if (t2 < t1)
        {
            std::swap(t1, t2);
            std::swap(p1, p2);
        }
        // The common stretch in positions along a. With a from 0 to 10 and b from 15 to 4, the
        // swap gives 4 and 15, so the stretch runs from 4 to 10.
        const double lo = std::max(0.0, t1), hi = std::min(lr, t2);
        if (hi < lo - eps)
            return AcGeSegmentMeeting::kNone;
        // Takes the given end point that bounds the stretch, so no rounding enters the result.
        first = t1 > 0.0 ? p1 : a1;
        second = t2 < lr ? p2 : a2;
        // Segments that only touch end to end, or miss by no more than eps, share a point and not
        // a stretch.
        if (hi - lo <= eps)
        {
            second = first;
            return AcGeSegmentMeeting::kPoint;
        }
        return AcGeSegmentMeeting::kOverlap;
    }

    // Ends lying on the other segment. Two distinct ones mean the segments
    // run together within tolerance: an overlap, though not exactly parallel.
    AcGePoint2d near[4];
    int nearCount = 0;
    for (int i = 0; i < 4; ++i)
    {
        const double d = i < 2 ? distanceToSegment(ends[i], b1, b2) : distanceToSegment(ends[i], a1, a2);
        if (d > eps)
            continue;
        // An end shared by both segments passes the distance test twice; counting it once keeps a
        // plain corner from looking like an overlap.
        bool seen = false;
        for (int k = 0; k < nearCount; ++k)
            seen = seen || near[k].distanceTo(ends[i]) <= eps;
        if (!seen)
            near[nearCount++] = ends[i];
    }
    if (nearCount >= 2)
    {
        // Finds the outermost of the collected ends along a, so that first is the one nearer a1
        // whatever the order they were found in.
        int lo = 0, hi = 0;
        for (int k = 1; k < nearCount; ++k)
        {
            const double t = (near[k] - a1).dotProduct(ru);
            if (t < (near[lo] - a1).dotProduct(ru))
                lo = k;
            if (t > (near[hi] - a1).dotProduct(ru))
                hi = k;
        }
        first = near[lo];
        second = near[hi];
        return AcGeSegmentMeeting::kOverlap;
    }

    // Crossing lines: positions along each segment, in lengths.
    const AcGeVector2d w = b1 - a1;
    // Follows from a1 + ru t = b1 + su u by crossing both sides with su, and with ru for the line
    // below. For a (0,0)-(4,0) and b (1,-1)-(1,3), t and u are both 1 and the point is (1,0).
    const double t = w.crossProduct(su) / cross; // along a from a1
    const double u = w.crossProduct(ru) / cross; // along b from b1
    // The positions are lengths, so eps allows the same slack past an end as elsewhere.
    if (t >= -eps && t <= lr + eps && u >= -eps && u <= ls + eps)
    {
        first = second = snapToEnd(a1 + ru * t, ends, eps);
        return AcGeSegmentMeeting::kPoint;
    }
    // Nearly parallel segments may touch at an end although their lines
    // cross far away.
    if (nearCount == 1)
    {
        // Returns the touching end itself, since the computed crossing lies outside the segments.
        first = second = near[0];
        return AcGeSegmentMeeting::kPoint;
    }
    return AcGeSegmentMeeting::kNone;
}

bool AcGeIntersectSegments2d(const AcGePoint2d& a1, const AcGePoint2d& a2, const AcGePoint2d& b1,
                             const AcGePoint2d& b2, AcGePoint2d& out, const AcGeTol& tol)
{
    // Local results keep out untouched when the answer is false.
    AcGePoint2d first, second;
    if (AcGeMeetSegments2d(a1, a2, b1, b2, first, second, tol) != AcGeSegmentMeeting::kPoint)
        return false;
    out = first;
    return true;
}
