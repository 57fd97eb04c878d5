/*
 * Checks the 4 by 4 transform matrix: products, inverses, rotation, scaling, mirroring, coordinate
 * systems and the exchange with the ADS array form. The tests share the convention that matrices
 * act on column vectors, with the translation in the last column, so the right factor of a product
 * acts first. Results are compared with points worked out by hand or through identities, such as a
 * matrix times its inverse. The mixed transform serves where a simple matrix could pass by luck.
 */
#include "platform/host/ads.h"
#include "platform/host/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;
// For results that carry rounding from sines, products or inverses. Comparisons without it use the
// default tolerance of the geometry classes.
const AcGeTol kTight(1e-9, 1e-9);

// Rotation, non-uniform scale and translation together, with centres off
// the origin, so that no part of the product can hide another.
AcGeMatrix3d mixed()
{
    // Read from right to left: a point is scaled about (1, -1, 2), then turned about an axis
    // through (5, 5, 5), then moved.
    return AcGeMatrix3d::translation(AcGeVector3d(100, -50, 7)) *
           AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 2, 3), AcGePoint3d(5, 5, 5)) *
           AcGeMatrix3d::scaling(AcGeScale3d(2, 3, 0.5), AcGePoint3d(1, -1, 2));
}
} // namespace

TEST(GeometryMatrix, InverseUndoesAMixedTransform)
{
    const AcGeMatrix3d m = mixed();
    EXPECT_TRUE((m * m.inverse()).isEqualTo(AcGeMatrix3d::kIdentity, kTight));
    EXPECT_TRUE((m.inverse() * m).isEqualTo(AcGeMatrix3d::kIdentity, kTight));
    AcGeMatrix3d n = m;
    // invert changes the matrix in place and returns it, so a second call in the check below
    // brings n back to m.
    n.invert();
    EXPECT_TRUE(n.isEqualTo(m.inverse(), kTight));
    EXPECT_TRUE(n.invert().isEqualTo(m, kTight));

    const AcGePoint3d p(3, -4, 12);
    EXPECT_TRUE(m.inverse().transform(m.transform(p)).isEqualTo(p, kTight));
    // (AB)^-1 = B^-1 A^-1
    const AcGeMatrix3d a = AcGeMatrix3d::rotation(1.1, AcGeVector3d::kZAxis), b = mixed();
    EXPECT_TRUE((a * b).inverse().isEqualTo(b.inverse() * a.inverse(), kTight));
}

TEST(GeometryMatrix, InverseOfAProjectiveMatrix)
{
    AcGeMatrix3d m = mixed();
    // A bottom row other than (0, 0, 0, 1) makes w depend on the point: for (1, 2, 3) it is 0.01 -
    // 0.06 + 1 = 0.95. The round trip works only if transform divides by w and the inverse uses
    // all four rows.
    m.entry[3][0] = 0.01;
    m.entry[3][2] = -0.02;
    EXPECT_TRUE((m * m.inverse()).isEqualTo(AcGeMatrix3d::kIdentity, kTight));
    const AcGePoint3d p(1, 2, 3);
    EXPECT_TRUE(m.inverse().transform(m.transform(p)).isEqualTo(p, kTight));
}

TEST(GeometryMatrix, ProductAppliesTheRightFactorFirst)
{
    const AcGeMatrix3d t = AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0));
    const AcGeMatrix3d r = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis);
    const AcGePoint3d p(1, 0, 0);
    // With t * r the point (1, 0, 0) turns to (0, 1, 0) and then moves to (10, 1, 0). With r * t
    // it moves to (11, 0, 0) first and the turn takes it to (0, 11, 0).
    EXPECT_TRUE((t * r).transform(p).isEqualTo(AcGePoint3d(10, 1, 0), kTight)); // turn, then move
    EXPECT_TRUE((r * t).transform(p).isEqualTo(AcGePoint3d(0, 11, 0), kTight)); // move, then turn

    AcGeMatrix3d pre = r;
    // Pre-multiplying puts the argument on the left, so t acts after r; post-multiplying puts it
    // on the right, so t acts first.
    pre.preMultBy(t);
    EXPECT_TRUE(pre.isEqualTo(t * r));
    AcGeMatrix3d post = r;
    post.postMultBy(t);
    EXPECT_TRUE(post.isEqualTo(r * t));
}

TEST(GeometryMatrix, PointsTakeTheTranslationAndVectorsDoNot)
{
    // Traced for (1, 0, 1): scaling gives (2, 0, 2) and the quarter turn (0, 2, 2). The vector
    // stops there, while the point also takes the translation and ends at (10, 22, 32).
    const AcGeMatrix3d m = AcGeMatrix3d::translation(AcGeVector3d(10, 20, 30)) *
                           AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(2.0);
    AcGePoint3d p(1, 0, 1);
    p.transformBy(m);
    EXPECT_TRUE(p.isEqualTo(AcGePoint3d(10, 22, 32), kTight));
    AcGeVector3d v(1, 0, 1);
    v.transformBy(m);
    EXPECT_TRUE(v.isEqualTo(AcGeVector3d(0, 2, 2), kTight));
    EXPECT_TRUE((m * AcGePoint3d(1, 0, 1)).isEqualTo(AcGePoint3d(10, 22, 32), kTight));
    EXPECT_TRUE((m * AcGeVector3d(1, 0, 1)).isEqualTo(AcGeVector3d(0, 2, 2), kTight));
    EXPECT_TRUE(m.translation().isEqualTo(AcGeVector3d(10, 20, 30)));
}

TEST(GeometryMatrix, RotationAndScalingKeepTheirCentre)
{
    const AcGePoint3d c(5, 5, 0);
    // The axis has length 2, so rotation has to normalise it; otherwise the matrix would also
    // scale.
    EXPECT_TRUE(AcGeMatrix3d::rotation(1.234, AcGeVector3d(0, 0, 2), c).transform(c).isEqualTo(c, kTight));
    EXPECT_TRUE(AcGeMatrix3d::scaling(3.0, c).transform(c).isEqualTo(c, kTight));
    // The point lies 1 from the centre along x, so a factor of 3 puts it at 5 + 3 = 8. The half
    // turn below puts it on the other side, at 4.
    EXPECT_TRUE(
        AcGeMatrix3d::scaling(3.0, c).transform(AcGePoint3d(6, 5, 0)).isEqualTo(AcGePoint3d(8, 5, 0)));
    EXPECT_TRUE(AcGeMatrix3d::rotation(kPi, AcGeVector3d::kZAxis, c)
                    .transform(AcGePoint3d(6, 5, 0))
                    .isEqualTo(AcGePoint3d(4, 5, 0), kTight));
}

TEST(GeometryMatrix, Mirroring)
{
    // The plane x = 3: a reflection, so the determinant is -1.
    const AcGeMatrix3d plane =
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(3, 0, 0), AcGeVector3d(-2, 0, 0)));
    // The plane's normal is neither of unit length nor positive, and neither may matter: x becomes
    // 2 * 3 - x, so 1 goes to 5.
    EXPECT_TRUE(plane.transform(AcGePoint3d(1, 2, 4)).isEqualTo(AcGePoint3d(5, 2, 4), kTight));
    EXPECT_NEAR(plane.det(), -1.0, 1e-12);
    EXPECT_TRUE((plane * plane).isEqualTo(AcGeMatrix3d::kIdentity, kTight));

    // A line of the XY plane: the half turn about it, so z changes sign.
    const AcGeMatrix3d line = AcGeMatrix3d::mirroring(AcGeLine3d(AcGePoint3d(0, 1, 0), AcGePoint3d(5, 6, 0)));
    // The line is y = x + 1, which takes (x, y) to (y - 1, x + 1): (1, 0) goes to (-1, 2). Being a
    // half turn in space, it has determinant +1, unlike the plane.
    EXPECT_TRUE(line.transform(AcGePoint3d(1, 0, 2)).isEqualTo(AcGePoint3d(-1, 2, -2), kTight));
    EXPECT_NEAR(line.det(), 1.0, 1e-12);

    const AcGeMatrix3d point = AcGeMatrix3d::mirroring(AcGePoint3d(1, 1, 1));
    // Each coordinate becomes twice the centre less itself, 2 * 1 - 0 = 2.
    EXPECT_TRUE(point.transform(AcGePoint3d(0, 0, 0)).isEqualTo(AcGePoint3d(2, 2, 2), kTight));
}

TEST(GeometryMatrix, CoordinateSystems)
{
    const AcGePoint3d o(10, 20, 0);
    const AcGeVector3d x(0, 1, 0), y(-1, 0, 0), z(0, 0, 1);
    AcGeMatrix3d m;
    m.setCoordSystem(o, x, y, z);
    // The axes are the columns of the matrix: the origin (10, 20, 0) plus 1 * x, 2 * y and 3 * z
    // gives (10 - 2, 20 + 1, 3).
    EXPECT_TRUE(m.transform(AcGePoint3d(1, 2, 3)).isEqualTo(AcGePoint3d(8, 21, 3), kTight));
    AcGePoint3d o2;
    AcGeVector3d x2, y2, z2;
    m.getCoordSystem(o2, x2, y2, z2);
    EXPECT_TRUE(o2.isEqualTo(o));
    EXPECT_TRUE(x2.isEqualTo(x) && y2.isEqualTo(y) && z2.isEqualTo(z));

    // From that system back to the world is its inverse.
    const AcGeMatrix3d align = AcGeMatrix3d::alignCoordSys(
        o, x, y, z, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    EXPECT_TRUE(align.isEqualTo(m.inverse(), kTight));
    EXPECT_TRUE(align.transform(o).isEqualTo(AcGePoint3d::kOrigin, kTight));
}

TEST(GeometryMatrix, SingularityIgnoresScaleAndTranslation)
{
    // A drawing at 1:1000 far from the origin is still invertible.
    const AcGeMatrix3d small =
        AcGeMatrix3d::translation(AcGeVector3d(1e8, 1e8, 0)) * AcGeMatrix3d::scaling(1e-3);
    // The determinant is only 1e-9, so a fixed limit on it would reject this matrix. The test has
    // to weigh it against the size of the axes.
    EXPECT_FALSE(small.isSingular());
    const AcGePoint3d p(1e8 + 3, 1e8 - 4, 2);
    // The looser tolerance is needed because doubles near 1e8 are about 1.5e-8 apart, which 1e-9
    // could not allow for.
    EXPECT_TRUE(small.transform(small.inverse().transform(p)).isEqualTo(p, AcGeTol(1e-6, 1e-6)));
    EXPECT_NEAR(small.inverse().entry[0][0], 1e3, 1e-9);

    // Flattening onto XY has no inverse: inverse() answers the matrix
    // unchanged and invert() leaves it alone.
    const AcGeMatrix3d flat = AcGeMatrix3d::scaling(AcGeScale3d(1, 1, 0), AcGePoint3d(0, 0, 5));
    EXPECT_TRUE(flat.isSingular());
    AcGeMatrix3d out;
    // The form with an output argument reports the failure as false; the two forms checked below
    // give no such sign, so callers have to ask isSingular first.
    EXPECT_FALSE(flat.inverse(out));
    EXPECT_TRUE(flat.inverse().isEqualTo(flat));
    AcGeMatrix3d copy = flat;
    EXPECT_TRUE(copy.invert().isEqualTo(flat));
    EXPECT_TRUE(AcGeMatrix3d().setToIdentity().isEqualTo(AcGeMatrix3d::kIdentity));
}

TEST(GeometryMatrix, DeterminantScaleAndOrthogonality)
{
    const AcGeMatrix3d uni = AcGeMatrix3d::rotation(0.3, AcGeVector3d(1, 1, 0)) * AcGeMatrix3d::scaling(2.5);
    // A uniform factor counts once for each axis, 2.5 cubed = 15.625, and the rotation adds
    // nothing.
    EXPECT_NEAR(uni.det(), 2.5 * 2.5 * 2.5, 1e-12);
    EXPECT_NEAR(uni.scale(), 2.5, 1e-12);
    EXPECT_TRUE(uni.isUniScaledOrtho());

    const AcGeMatrix3d nonUni = AcGeMatrix3d::scaling(AcGeScale3d(1, 4, 2));
    // With unequal factors scale() answers the largest one.
    EXPECT_NEAR(nonUni.scale(), 4.0, 1e-15);
    EXPECT_FALSE(nonUni.isUniScaledOrtho());
    // The axes are still at right angles and differ only in length, so this looser test passes
    // where the uniform one fails.
    EXPECT_TRUE(nonUni.isScaledOrtho());
    // Rotation and translation have determinant 1, so only the factors 2, 3 and 0.5 count, and the
    // centres have no effect.
    EXPECT_NEAR(mixed().det(), 2 * 3 * 0.5, 1e-12);

    AcGeMatrix3d shear;
    // A new matrix starts as the identity. This entry tilts the second axis to (0.5, 1, 0), which
    // is no longer at right angles to the first.
    shear.entry[0][1] = 0.5;
    EXPECT_FALSE(shear.isUniScaledOrtho());

    const AcGeMatrix3d t = mixed().transpose();
    // Row 3 and column 3 are checked because they hold the projective and translation parts, which
    // a transpose of only the 3 by 3 block would miss.
    EXPECT_DOUBLE_EQ(t.entry[1][3], mixed().entry[3][1]);
    EXPECT_DOUBLE_EQ(t.entry[3][1], mixed().entry[1][3]);
}

TEST(GeometryMatrix, AdsMatrixIsRowMajorInTheSameConvention)
{
    ads_matrix a = {{0, -1, 0, 10}, {1, 0, 0, 20}, {0, 0, 1, 30}, {0, 0, 0, 1}};
    const AcGeMatrix3d m(a);
    // The quarter turn takes (1, 0, 0) to (0, 1, 0) and the last column adds (10, 20, 30). An
    // array read column by column would give another point.
    EXPECT_TRUE(m.transform(AcGePoint3d(1, 0, 0)).isEqualTo(AcGePoint3d(10, 21, 30)));
    ads_matrix back;
    m.getAsAdsMatrix(back);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(back[r][c], a[r][c]);
}

TEST(GeometryMatrix, ScaleFactors)
{
    const AcGeScale3d s(2, 3, 4);
    // Factors multiply axis by axis: 2 * 0.5, 3 * 2 and 4 * 1.
    EXPECT_TRUE((s * AcGeScale3d(0.5, 2, 1)).isEqualTo(AcGeScale3d(1, 6, 4)));
    EXPECT_FALSE(s.isEqualTo(AcGeScale3d(2, 3, 4.001)));
    // The z factors differ by 0.001, more than the default tolerance but within 0.01.
    EXPECT_TRUE(s.isEqualTo(AcGeScale3d(2, 3, 4.001), AcGeTol(0.01, 0.01)));
    AcGeMatrix3d m;
    s.getMatrix(m);
    EXPECT_TRUE(m.transform(AcGePoint3d(1, 1, 1)).isEqualTo(AcGePoint3d(2, 3, 4)));
}
