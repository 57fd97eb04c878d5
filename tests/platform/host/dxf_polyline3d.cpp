// Old-style 3D polylines from other writers: their vertices are read
// whatever flags they carry, so the polyline has its points and extents.
#include "tests/fixtures.h"
#include "dxf_testutil.h"

#include <gtest/gtest.h>

using namespace dxftest;

namespace
{
std::string drawing(const std::string& entities)
{
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
           "0\nSECTION\n2\nENTITIES\n" +
           entities + "0\nENDSEC\n0\nEOF\n";
}

std::string vertex(const char* x, const char* y, const char* z, const char* flags)
{
    std::string v = "0\nVERTEX\n8\n0\n10\n" + std::string(x) + "\n20\n" + y + "\n30\n" + z + "\n";
    if (flags)
        v += "70\n" + std::string(flags) + "\n";
    return v;
}

std::vector<AcGePoint3d> pointsOf(const AcDb3dPolyline& pl)
{
    std::vector<AcGePoint3d> out;
    for (AcDbObjectId id : pl.zhostVertexIds())
        if (auto* v = AcDb3dPolylineVertex::cast(live(id)))
            out.push_back(v->position());
    return out;
}
} // namespace

TEST(DxfPolyline3d, VerticesWithoutThe3dFlagAreThePolylinesPoints)
{
    // No flag, flag 0, flag 32: a file from a writer that leaves flag 32 off,
    // and one vertex of a writer that sets it.
    const std::string text =
        drawing("0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n70\n8\n" + vertex("1", "2", "3", nullptr) +
                vertex("10", "-4", "0.5", "0") + vertex("-2", "7", "9", "32") + "0\nSEQEND\n8\n0\n");
    AcDbDatabase db(false, true);
    ASSERT_EQ(readText(db, text), Acad::eOk);
    std::vector<AcDbObjectId> ids = entitiesOf(db.modelSpaceId());
    ASSERT_EQ(ids.size(), 1u);
    auto* pl = AcDb3dPolyline::cast(live(ids[0]));
    ASSERT_NE(pl, nullptr);
    std::vector<AcGePoint3d> pts = pointsOf(*pl);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pl->zhostNumVertices(), 3);
    EXPECT_TRUE(pts[0].isEqualTo(AcGePoint3d(1, 2, 3)));
    EXPECT_TRUE(pts[1].isEqualTo(AcGePoint3d(10, -4, 0.5)));
    EXPECT_TRUE(pts[2].isEqualTo(AcGePoint3d(-2, 7, 9)));
    AcDbExtents ext;
    ASSERT_EQ(pl->getGeomExtents(ext), Acad::eOk);
    EXPECT_TRUE(ext.minPoint().isEqualTo(AcGePoint3d(-2, -4, 0.5)));
    EXPECT_TRUE(ext.maxPoint().isEqualTo(AcGePoint3d(10, 7, 9)));

    // Written back, the vertices say what they are.
    AcDbDatabase again(false, true);
    ASSERT_EQ(readText(again, writeText(db)), Acad::eOk);
    ids = entitiesOf(again.modelSpaceId());
    ASSERT_EQ(ids.size(), 1u);
    pl = AcDb3dPolyline::cast(live(ids[0]));
    ASSERT_NE(pl, nullptr);
    EXPECT_EQ(pointsOf(*pl).size(), 3u);
}

TEST(DxfPolyline3d, TheOwnerDecidesTheVertexKind)
{
    // Spline frame and fit points of a 3D polyline stay its vertices, as
    // they do with flag 32; a 2D polyline keeps a vertex flagged 32 as its
    // own; mesh vertices (64, 128) are not polyline vertices.
    const std::string text =
        drawing("0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n70\n12\n" + vertex("0", "0", "0", "16") +
                vertex("5", "0", "1", "8") + vertex("5", "5", "2", "128") + "0\nSEQEND\n8\n0\n" +
                "0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n70\n0\n" + vertex("1", "1", "0", "32") +
                vertex("3", "1", "0", nullptr) + "0\nSEQEND\n8\n0\n");
    AcDbDatabase db(false, true);
    ASSERT_EQ(readText(db, text), Acad::eOk);
    std::vector<AcDbObjectId> ids = entitiesOf(db.modelSpaceId());
    ASSERT_EQ(ids.size(), 2u);
    auto* p3 = AcDb3dPolyline::cast(live(ids[0]));
    ASSERT_NE(p3, nullptr);
    std::vector<AcGePoint3d> pts = pointsOf(*p3);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_TRUE(pts[1].isEqualTo(AcGePoint3d(5, 0, 1)));
    auto* p2 = AcDb2dPolyline::cast(live(ids[1]));
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->zhostVertexIds().size(), 2u);
}
