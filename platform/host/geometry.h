// Points, vectors, matrices and tolerances of the host's geometry library.
//
// Conventions: angles are radians; matrices act on column vectors (p' = M p),
// so the translation sits in the last column and A * B applies B first.
// Points transform with w = 1, vectors with w = 0.
//
// Tolerances: two points are equal when their distance is within
// equalPoint; two vectors when the length of their difference is within
// equalVector. Direction tests (parallel, perpendicular, codirectional)
// compare the unit vectors against equalVector.
#pragma once

#include "platform/host/acarray.h"

class AcGeTol
{
public:
    constexpr AcGeTol() = default;
    constexpr AcGeTol(double point, double vector) : m_point(point), m_vector(vector) {}
    double equalPoint() const { return m_point; }
    double equalVector() const { return m_vector; }
    void setEqualPoint(double t) { m_point = t; }
    void setEqualVector(double t) { m_vector = t; }

private:
    double m_point = 1e-10;
    double m_vector = 1e-10;
};

struct AcGeContext
{
    // The tolerance every default argument refers to; code may change it
    // for a while and put it back.
    static AcGeTol gTol;
};

class AcGeMatrix3d;
class AcGePoint3d;

// ---------------------------------------------------------------- 2D

class AcGeVector2d
{
public:
    constexpr AcGeVector2d() = default;
    constexpr AcGeVector2d(double xx, double yy) : x(xx), y(yy) {}

    static const AcGeVector2d kIdentity; // the zero vector
    static const AcGeVector2d kXAxis;
    static const AcGeVector2d kYAxis;

    AcGeVector2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    AcGeVector2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
    AcGeVector2d operator-() const { return {-x, -y}; }
    AcGeVector2d operator*(double s) const { return {x * s, y * s}; }
    AcGeVector2d operator/(double s) const { return {x / s, y / s}; }
    AcGeVector2d& operator+=(const AcGeVector2d& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    AcGeVector2d& operator-=(const AcGeVector2d& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    AcGeVector2d& operator*=(double s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    AcGeVector2d& operator/=(double s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    double operator[](unsigned i) const { return i == 0 ? x : y; }
    double& operator[](unsigned i) { return i == 0 ? x : y; }

    AcGeVector2d& set(double xx, double yy)
    {
        x = xx;
        y = yy;
        return *this;
    }
    AcGeVector2d& negate()
    {
        x = -x;
        y = -y;
        return *this;
    }

    double length() const;
    double lengthSqrd() const { return x * x + y * y; }
    double dotProduct(const AcGeVector2d& v) const { return x * v.x + y * v.y; }
    // The z component of the 3D cross product: positive when v lies
    // counter-clockwise of this vector.
    double crossProduct(const AcGeVector2d& v) const { return x * v.y - y * v.x; }
    // A zero-length vector is returned (or left) unchanged.
    AcGeVector2d normal(const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeVector2d& normalize(const AcGeTol& tol = AcGeContext::gTol);
    // Angle from the X axis, counter-clockwise, in [0, 2pi); 0 for a zero vector.
    double angle() const;
    // Unsigned angle between the two, in [0, pi].
    double angleTo(const AcGeVector2d& v) const;
    AcGeVector2d& rotateBy(double angle);
    AcGeVector2d perpVector() const { return {-y, x}; }

    bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const;

    double x = 0.0;
    double y = 0.0;
};

inline AcGeVector2d operator*(double s, const AcGeVector2d& v)
{
    return v * s;
}

class AcGePoint2d
{
public:
    constexpr AcGePoint2d() = default;
    constexpr AcGePoint2d(double xx, double yy) : x(xx), y(yy) {}

    static const AcGePoint2d kOrigin;

    AcGeVector2d operator-(const AcGePoint2d& p) const { return {x - p.x, y - p.y}; }
    AcGePoint2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    AcGePoint2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
    AcGePoint2d operator*(double s) const { return {x * s, y * s}; }
    AcGePoint2d operator/(double s) const { return {x / s, y / s}; }
    AcGePoint2d& operator+=(const AcGeVector2d& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    AcGePoint2d& operator-=(const AcGeVector2d& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    bool operator==(const AcGePoint2d& p) const { return isEqualTo(p); }
    bool operator!=(const AcGePoint2d& p) const { return !isEqualTo(p); }
    double operator[](unsigned i) const { return i == 0 ? x : y; }
    double& operator[](unsigned i) { return i == 0 ? x : y; }

    AcGePoint2d& set(double xx, double yy)
    {
        x = xx;
        y = yy;
        return *this;
    }
    double distanceTo(const AcGePoint2d& p) const { return (*this - p).length(); }
    AcGePoint2d& rotateBy(double angle, const AcGePoint2d& wrtPoint = kOrigin);
    AcGeVector2d asVector() const { return {x, y}; }
    AcGePoint3d asPoint3d(double z = 0.0) const;
    bool isEqualTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const;

    double x = 0.0;
    double y = 0.0;
};

// ---------------------------------------------------------------- 3D

class AcGeVector3d
{
public:
    constexpr AcGeVector3d() = default;
    constexpr AcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    static const AcGeVector3d kIdentity; // the zero vector
    static const AcGeVector3d kXAxis;
    static const AcGeVector3d kYAxis;
    static const AcGeVector3d kZAxis;

    AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-() const { return {-x, -y, -z}; }
    AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    AcGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
    AcGeVector3d& operator+=(const AcGeVector3d& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    AcGeVector3d& operator-=(const AcGeVector3d& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    AcGeVector3d& operator*=(double s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    AcGeVector3d& operator/=(double s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    bool operator==(const AcGeVector3d& v) const { return isEqualTo(v); }
    bool operator!=(const AcGeVector3d& v) const { return !isEqualTo(v); }
    double operator[](unsigned i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](unsigned i) { return i == 0 ? x : (i == 1 ? y : z); }

    AcGeVector3d& set(double xx, double yy, double zz)
    {
        x = xx;
        y = yy;
        z = zz;
        return *this;
    }
    AcGeVector3d& negate()
    {
        x = -x;
        y = -y;
        z = -z;
        return *this;
    }

    double length() const;
    double lengthSqrd() const { return x * x + y * y + z * z; }
    double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    AcGeVector3d crossProduct(const AcGeVector3d& v) const
    {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    // A zero-length vector is returned (or left) unchanged.
    AcGeVector3d normal(const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeVector3d& normalize(const AcGeTol& tol = AcGeContext::gTol);
    // Unsigned angle between the two, in [0, pi].
    double angleTo(const AcGeVector3d& v) const;
    // Angle from this vector to v turning right-handed about refVector
    // (counter-clockwise as seen from its tip), in [0, 2pi).
    double angleTo(const AcGeVector3d& v, const AcGeVector3d& refVector) const;
    // Right-handed turn about axis; a zero axis leaves the vector as it is.
    AcGeVector3d& rotateBy(double angle, const AcGeVector3d& axis);
    AcGeVector3d& transformBy(const AcGeMatrix3d& m);
    // Some vector perpendicular to this one (the host's arbitrary-axis choice).
    AcGeVector3d perpVector() const;
    AcGeVector2d convert2d() const { return {x, y}; }
    AcGePoint3d asPoint() const;

    bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const;
    // A zero-length vector is parallel, codirectional and perpendicular to
    // nothing.
    bool isParallelTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isEqualTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline AcGeVector3d operator*(double s, const AcGeVector3d& v)
{
    return v * s;
}

class AcGePoint3d
{
public:
    constexpr AcGePoint3d() = default;
    constexpr AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
    explicit constexpr AcGePoint3d(const AcGePoint2d& p, double zz = 0.0) : x(p.x), y(p.y), z(zz) {}

    static const AcGePoint3d kOrigin;

    AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGePoint3d operator*(double s) const { return {x * s, y * s, z * s}; }
    AcGePoint3d operator/(double s) const { return {x / s, y / s, z / s}; }
    AcGePoint3d& operator+=(const AcGeVector3d& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    AcGePoint3d& operator-=(const AcGeVector3d& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    bool operator==(const AcGePoint3d& p) const { return isEqualTo(p); }
    bool operator!=(const AcGePoint3d& p) const { return !isEqualTo(p); }
    double operator[](unsigned i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](unsigned i) { return i == 0 ? x : (i == 1 ? y : z); }

    AcGePoint3d& set(double xx, double yy, double zz)
    {
        x = xx;
        y = yy;
        z = zz;
        return *this;
    }
    double distanceTo(const AcGePoint3d& p) const { return (*this - p).length(); }
    AcGePoint3d& transformBy(const AcGeMatrix3d& m);
    AcGePoint3d& rotateBy(double angle, const AcGeVector3d& axis, const AcGePoint3d& wrtPoint = kOrigin);
    AcGeVector3d asVector() const { return {x, y, z}; }
    // Drops z.
    AcGePoint2d convert2d() const { return {x, y}; }
    bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline AcGePoint3d operator*(double s, const AcGePoint3d& p)
{
    return p * s;
}
inline AcGePoint3d AcGePoint2d::asPoint3d(double z) const
{
    return AcGePoint3d(x, y, z);
}
inline AcGePoint3d AcGeVector3d::asPoint() const
{
    return AcGePoint3d(x, y, z);
}

// ---------------------------------------------------------------- scale, plane, line

class AcGeScale3d
{
public:
    constexpr AcGeScale3d() = default;
    constexpr explicit AcGeScale3d(double s) : sx(s), sy(s), sz(s) {}
    constexpr AcGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}

    static const AcGeScale3d kIdentity;

    AcGeScale3d operator*(const AcGeScale3d& s) const { return {sx * s.sx, sy * s.sy, sz * s.sz}; }
    AcGeScale3d operator*(double f) const { return {sx * f, sy * f, sz * f}; }
    AcGeScale3d& operator*=(const AcGeScale3d& s)
    {
        sx *= s.sx;
        sy *= s.sy;
        sz *= s.sz;
        return *this;
    }
    AcGeScale3d& operator*=(double f)
    {
        sx *= f;
        sy *= f;
        sz *= f;
        return *this;
    }
    bool operator==(const AcGeScale3d& s) const { return isEqualTo(s); }
    bool operator!=(const AcGeScale3d& s) const { return !isEqualTo(s); }
    double operator[](unsigned i) const { return i == 0 ? sx : (i == 1 ? sy : sz); }
    double& operator[](unsigned i) { return i == 0 ? sx : (i == 1 ? sy : sz); }
    AcGeScale3d& set(double x, double y, double z)
    {
        sx = x;
        sy = y;
        sz = z;
        return *this;
    }
    // Each factor within equalPoint of the other's.
    bool isEqualTo(const AcGeScale3d& s, const AcGeTol& tol = AcGeContext::gTol) const;
    // The scaling about the origin.
    AcGeMatrix3d& getMatrix(AcGeMatrix3d& m) const;

    double sx = 1.0;
    double sy = 1.0;
    double sz = 1.0;
};

class AcGePlane
{
public:
    constexpr AcGePlane() = default;
    // The normal is kept as given but used normalised.
    constexpr AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal)
        : m_origin(origin), m_normal(normal)
    {
    }

    static const AcGePlane kXYPlane;
    static const AcGePlane kYZPlane;
    static const AcGePlane kZXPlane;

    AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& normal)
    {
        m_origin = origin;
        m_normal = normal;
        return *this;
    }
    const AcGePoint3d& pointOnPlane() const { return m_origin; }
    AcGeVector3d normal() const { return m_normal.normal(); }
    // Positive on the side the normal points to.
    double signedDistanceTo(const AcGePoint3d& p) const { return (p - m_origin).dotProduct(normal()); }

private:
    AcGePoint3d m_origin{0, 0, 0};
    AcGeVector3d m_normal{0, 0, 1};
};

// An unbounded line: a point and a direction.
class AcGeLine3d
{
public:
    constexpr AcGeLine3d() = default;
    constexpr AcGeLine3d(const AcGePoint3d& p, const AcGeVector3d& dir) : m_point(p), m_dir(dir) {}
    AcGeLine3d(const AcGePoint3d& p1, const AcGePoint3d& p2) : m_point(p1), m_dir(p2 - p1) {}

    const AcGePoint3d& pointOnLine() const { return m_point; }
    AcGeVector3d direction() const { return m_dir.normal(); }

private:
    AcGePoint3d m_point{0, 0, 0};
    AcGeVector3d m_dir{1, 0, 0};
};

// ---------------------------------------------------------------- matrix

class AcGeMatrix3d
{
public:
    constexpr AcGeMatrix3d() : entry{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
    // The ads_matrix form: m[row][column], same convention as entry.
    explicit AcGeMatrix3d(const double m[4][4]);

    static const AcGeMatrix3d kIdentity;

    // ---- makers (static) and their in-place forms
    static AcGeMatrix3d translation(const AcGeVector3d& v);
    // Right-handed turn about the line through center along axis.
    static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                                 const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d scaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    static AcGeMatrix3d scaling(const AcGeScale3d& scale, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    // Reflection in a plane.
    static AcGeMatrix3d mirroring(const AcGePlane& plane);
    // Reflection through a point.
    static AcGeMatrix3d mirroring(const AcGePoint3d& point);
    // Reflection in a line: the half turn about it (z of a point off the
    // line changes sign). To mirror a drawing across a line of the XY plane,
    // keeping z, use the plane through the line perpendicular to XY.
    static AcGeMatrix3d mirroring(const AcGeLine3d& line);
    // Maps the first coordinate system onto the second.
    static AcGeMatrix3d alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                      const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                      const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                      const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis);
    // Maps the world onto the system: the axes are the columns, the
    // origin the translation. Axes are taken as given (not normalised).
    static AcGeMatrix3d coordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                    const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);

    AcGeMatrix3d& setToIdentity();
    AcGeMatrix3d& setToTranslation(const AcGeVector3d& v) { return *this = translation(v); }
    AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis,
                                const AcGePoint3d& center = AcGePoint3d::kOrigin)
    {
        return *this = rotation(angle, axis, center);
    }
    AcGeMatrix3d& setToScaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin)
    {
        return *this = scaling(scale, center);
    }
    AcGeMatrix3d& setToScaling(const AcGeScale3d& scale, const AcGePoint3d& center = AcGePoint3d::kOrigin)
    {
        return *this = scaling(scale, center);
    }
    AcGeMatrix3d& setToMirroring(const AcGePlane& plane) { return *this = mirroring(plane); }
    AcGeMatrix3d& setToMirroring(const AcGePoint3d& point) { return *this = mirroring(point); }
    AcGeMatrix3d& setToMirroring(const AcGeLine3d& line) { return *this = mirroring(line); }
    AcGeMatrix3d& setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                     const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                     const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                     const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis)
    {
        return *this = alignCoordSys(fromOrigin, fromXAxis, fromYAxis, fromZAxis, toOrigin, toXAxis, toYAxis,
                                     toZAxis);
    }
    AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                 const AcGeVector3d& yAxis, const AcGeVector3d& zAxis)
    {
        return *this = coordSystem(origin, xAxis, yAxis, zAxis);
    }
    void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                        AcGeVector3d& zAxis) const;

    // ---- products
    AcGeMatrix3d operator*(const AcGeMatrix3d& m) const;
    AcGeMatrix3d& operator*=(const AcGeMatrix3d& m) { return *this = *this * m; }
    // this = left * this: left acts after this.
    AcGeMatrix3d& preMultBy(const AcGeMatrix3d& left) { return *this = left * *this; }
    // this = this * right: right acts before this.
    AcGeMatrix3d& postMultBy(const AcGeMatrix3d& right) { return *this = *this * right; }
    AcGeMatrix3d& setToProduct(const AcGeMatrix3d& a, const AcGeMatrix3d& b) { return *this = a * b; }

    // ---- inverse and properties
    // A singular matrix has no inverse: inverse() then answers the matrix
    // unchanged and invert() leaves it alone; the bool form says so.
    AcGeMatrix3d inverse() const;
    bool inverse(AcGeMatrix3d& result, double tol = AcGeContext::gTol.equalVector()) const;
    AcGeMatrix3d& invert();
    // Singular when the axes are (nearly) dependent: the determinant over
    // the product of the axis lengths is within equalVector of zero. Scale
    // and translation do not matter, so a drawing at 1:1000 far from the
    // origin is not singular.
    bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeMatrix3d transpose() const;
    double det() const;
    // The largest of the three axis scale factors.
    double scale() const;
    // The axes are perpendicular and of one length (a rotation, mirror and
    // uniform scale, plus a translation).
    bool isUniScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;
    // The axes are perpendicular (each may have its own length).
    bool isScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol = AcGeContext::gTol) const;
    bool operator==(const AcGeMatrix3d& m) const { return isEqualTo(m); }
    bool operator!=(const AcGeMatrix3d& m) const { return !isEqualTo(m); }
    AcGeVector3d translation() const { return {entry[0][3], entry[1][3], entry[2][3]}; }
    double operator()(unsigned row, unsigned column) const { return entry[row][column]; }
    double& operator()(unsigned row, unsigned column) { return entry[row][column]; }
    // Copies out in the ads_matrix form.
    void getAsAdsMatrix(double m[4][4]) const;

    AcGePoint3d transform(const AcGePoint3d& p) const;
    AcGeVector3d transform(const AcGeVector3d& v) const;

    double entry[4][4];
};

inline AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p)
{
    return m.transform(p);
}
inline AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v)
{
    return m.transform(v);
}

// ---------------------------------------------------------------- constants

inline constexpr AcGeVector2d AcGeVector2d::kIdentity{0, 0};
inline constexpr AcGeVector2d AcGeVector2d::kXAxis{1, 0};
inline constexpr AcGeVector2d AcGeVector2d::kYAxis{0, 1};
inline constexpr AcGePoint2d AcGePoint2d::kOrigin{0, 0};
inline constexpr AcGeVector3d AcGeVector3d::kIdentity{0, 0, 0};
inline constexpr AcGeVector3d AcGeVector3d::kXAxis{1, 0, 0};
inline constexpr AcGeVector3d AcGeVector3d::kYAxis{0, 1, 0};
inline constexpr AcGeVector3d AcGeVector3d::kZAxis{0, 0, 1};
inline constexpr AcGePoint3d AcGePoint3d::kOrigin{0, 0, 0};
inline constexpr AcGeScale3d AcGeScale3d::kIdentity{1, 1, 1};
inline constexpr AcGePlane AcGePlane::kXYPlane{AcGePoint3d{0, 0, 0}, AcGeVector3d{0, 0, 1}};
inline constexpr AcGePlane AcGePlane::kYZPlane{AcGePoint3d{0, 0, 0}, AcGeVector3d{1, 0, 0}};
inline constexpr AcGePlane AcGePlane::kZXPlane{AcGePoint3d{0, 0, 0}, AcGeVector3d{0, 1, 0}};
inline constexpr AcGeMatrix3d AcGeMatrix3d::kIdentity{};

// ---------------------------------------------------------------- arrays

using AcGePoint2dArray = AcArray<AcGePoint2d>;
using AcGePoint3dArray = AcArray<AcGePoint3d>;
using AcGeVector2dArray = AcArray<AcGeVector2d>;
using AcGeVector3dArray = AcArray<AcGeVector3d>;
using AcGeDoubleArray = AcArray<double>;
using AcGeIntArray = AcArray<int>;

// ---------------------------------------------------------------- segments

enum class AcGeSegmentMeeting
{
    kNone,    // no common point
    kPoint,   // one common point (a crossing, or a touch at an end)
    kOverlap, // collinear with a common stretch of positive length
};

// How the bounded segments a1-a2 and b1-b2 meet. An end within equalPoint
// of the other segment counts as on it; directions within equalVector (as
// unit vectors) count as parallel. For kPoint, first is the point; for
// kOverlap, first and second are the ends of the shared stretch, first the
// one nearer a1; nearly parallel segments with two distinct ends each
// within equalPoint of the other segment overlap too. A zero-length segment
// behaves as a point.
AcGeSegmentMeeting AcGeMeetSegments2d(const AcGePoint2d& a1, const AcGePoint2d& a2, const AcGePoint2d& b1,
                                      const AcGePoint2d& b2, AcGePoint2d& first, AcGePoint2d& second,
                                      const AcGeTol& tol = AcGeContext::gTol);

// True when the segments have exactly one common point, written to out.
// Collinear overlapping segments have no single point: false (use
// AcGeMeetSegments2d to tell that apart from disjoint ones).
bool AcGeIntersectSegments2d(const AcGePoint2d& a1, const AcGePoint2d& a2, const AcGePoint2d& b1,
                             const AcGePoint2d& b2, AcGePoint2d& out, const AcGeTol& tol = AcGeContext::gTol);
