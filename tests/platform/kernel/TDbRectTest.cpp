// The band rectangle and the floor frame: corners, transforms, pieces,
// appending to the current space, the edit method and the drawing file.
#include "TDbFixture.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"

#include <cmath>
#include <memory>

using namespace tdbtest;

// Checks two rectangles: a band given by centre, angle, length and width, and a floor frame given
// by centre, width and height with a name. Corners are derived from these values, and the polyline
// from explode must agree with them. The file tests hand the object to the database, save, reload
// and compare the copy found there. The edit method of the floor frame is one function pointer
// shared by the whole class, so the test that swaps it has to put the old one back.
class TDbRectTest : public TDbTest
{
};

TEST_F(TDbRectTest, CornersAreNamedInTheBandsOwnFrame)
{
    // Low, up, left and right refer to the band before it is turned. At a quarter turn the local
    // corner (-500, -5) becomes (5, -500), and with the centre (500, 0) it lands on (505, -500).
    // At half a turn the low left corner is therefore the upper right one on screen.
    const struct
    {
        double angle;
        AcGePoint3d ll, lr, ul, ur;
    } cases[] = {
        {0.0, P(0, -5), P(1000, -5), P(0, 5), P(1000, 5)},
        {M_PI / 2, P(505, -500), P(505, 500), P(495, -500), P(495, 500)},
        {M_PI, P(1000, 5), P(0, 5), P(1000, -5), P(0, -5)},
    };
    for (const auto& c : cases)
    {
        TDbRect r(P(500, 0), c.angle, 1000.0, 10.0);
        EXPECT_TRUE(Near(r.GetLowLeft(), c.ll, 1e-9)) << c.angle;
        EXPECT_TRUE(Near(r.GetLowRight(), c.lr, 1e-9)) << c.angle;
        EXPECT_TRUE(Near(r.GetUpLeft(), c.ul, 1e-9)) << c.angle;
        EXPECT_TRUE(Near(r.GetUpRight(), c.ur, 1e-9)) << c.angle;
    }
}

TEST_F(TDbRectTest, TransformKeepsTheCornersOnTheTransformedPoints)
{
    TDbRect r(P(500, 0), 0.3, 1000.0, 10.0);
    // The product works from right to left: scale by 2, then turn about (2, 2), then shift. The
    // uniform scale keeps the shape a rectangle, so centre, angle, length and width can still
    // describe it.
    AcGeMatrix3d m = AcGeMatrix3d::translation(AcGeVector3d(7, -3, 0)) *
                     AcGeMatrix3d::rotation(1.1, AcGeVector3d(0, 0, 1), P(2, 2)) * AcGeMatrix3d::scaling(2.0);
    // The expected points are taken first because transformBy changes the band itself.
    AcGePoint3d ll = m * r.GetLowLeft(), ur = m * r.GetUpRight();
    ASSERT_EQ(r.transformBy(m), Acad::eOk);
    EXPECT_TRUE(Near(r.GetLowLeft(), ll, 1e-9));
    EXPECT_TRUE(Near(r.GetUpRight(), ur, 1e-9));
    EXPECT_NEAR(r.GetLength(), 2000.0, 1e-9);
    EXPECT_NEAR(r.GetWidth(), 20.0, 1e-9);
}

TEST_F(TDbRectTest, ExplodesIntoAClosedPolylineAndHasItsExtents)
{
    // At 45 degrees each half extent is (half length + half width) times cos 45°: (1.4142 +
    // 0.7071) * 0.7071 = 1.5.
    TDbRect r(P(0, 0), M_PI / 4, 2 * std::sqrt(2.0), std::sqrt(2.0));
    AcDbExtents e;
    ASSERT_EQ(r.getGeomExtents(e), Acad::eOk);
    EXPECT_TRUE(Near(e.minPoint(), P(-1.5, -1.5), 1e-9));
    EXPECT_TRUE(Near(e.maxPoint(), P(1.5, 1.5), 1e-9));
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(r.explode(pieces), Acad::eOk);
    ASSERT_EQ(pieces.length(), 1);
    // The exploded polyline belongs to the caller, and the smart pointer deletes it even if a
    // later ASSERT ends the test.
    std::unique_ptr<AcDbPolyline> pl(AcDbPolyline::cast(static_cast<AcDbEntity*>(pieces[0])));
    ASSERT_NE(pl, nullptr);
    EXPECT_TRUE(pl->isClosed());
    // Four vertices are enough because the closed flag supplies the last side. The count is also a
    // precondition for reading vertex 2.
    ASSERT_EQ(pl->numVerts(), 4u);
    AcGePoint2d p;
    pl->getPointAt(2, p);
    EXPECT_NEAR(p.x, r.GetUpRight().x, 1e-9);
    EXPECT_NEAR(p.y, r.GetUpRight().y, 1e-9);
}

TEST_F(TDbRectTest, AddToCSpaceAppendsAndClosesAndTheFileKeepsIt)
{
    // After the append the drawing owns the band, so it is not deleted here and is reached through
    // its id.
    auto* r = new TDbRect(P(10, 20), 0.5, 300.0, 4.0);
    r->setColorIndex(1);
    AcDbObjectId id = r->AddToCSpace(1);
    ASSERT_FALSE(id.isNull());
    TDbRect* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk) << "closed by AddToCSpace";
    EXPECT_EQ(open->ownerId(), db->currentSpaceId());
    // A second append of the same object must give a null id, as an object can have just one
    // owner.
    EXPECT_TRUE(open->AddToCSpace(0).isNull()) << "already in a drawing";
    open->close();

    AcDbDatabase* back = SaveAndReload("rect.dwg");
    TDbRect* b = OpenFirst<TDbRect>(back);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(Near(b->GetCenter(), P(10, 20)));
    EXPECT_NEAR(b->GetAngle(), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(b->GetLength(), 300.0);
    EXPECT_DOUBLE_EQ(b->GetWidth(), 4.0);
    EXPECT_EQ(b->colorIndex(), 1);
    EXPECT_EQ(b->dxfTypeName(), L"ZOR_RECT");
    b->close();
}

// ---------------------------------------------------------------- floor frame

namespace
{
int g_edited = 0;
AcDbObjectId g_editedId;
// The result 7 differs from the 0 that Edit gives without a method, so it proves that the method's
// own result is passed back.
int EditA(AcDbObjectId id)
{
    g_edited = 1;
    g_editedId = id;
    return 7;
}
// Its result is the same 0 as with no method set, so the test tells that it ran by g_edited.
int EditB(AcDbObjectId)
{
    g_edited = 2;
    return 0;
}
} // namespace

TEST_F(TDbRectTest, FloorFrameEditMethodIsSwappedAndPutBack)
{
    // The setter returns the method it replaces. It is kept to be restored at the end, since the
    // setting outlives this test.
    TDbFloorRect::EditMethod before = TDbFloorRect::SetEditMethod(EditA);
    EXPECT_EQ(TDbFloorRect::Edit(db->layerZero()), 7);
    EXPECT_EQ(g_edited, 1);
    EXPECT_EQ(g_editedId, db->layerZero());
    EXPECT_EQ(TDbFloorRect::SetEditMethod(EditB), &EditA) << "the one it replaces";
    // A null id does not stop the call: the method still runs and has to cope with it.
    TDbFloorRect::Edit(AcDbObjectId());
    EXPECT_EQ(g_edited, 2);
    EXPECT_EQ(TDbFloorRect::SetEditMethod(before), &EditB);
    EXPECT_EQ(TDbFloorRect::GetEditMethod(), before);
    TDbFloorRect::SetEditMethod(nullptr);
    EXPECT_EQ(TDbFloorRect::Edit(AcDbObjectId()), 0) << "no method: nothing happens";
    TDbFloorRect::SetEditMethod(before);
}

TEST_F(TDbRectTest, FloorFrameCornersPiecesAndFile)
{
    auto* f = new TDbFloorRect();
    f->SetPScale(100.0);
    f->SetBasePoint(P(0, 0));
    f->SetCenter(P(500, 300));
    f->SetWidth(1000);
    f->SetHeight(600);
    f->SetName(L"二层");
    f->SetFloorHeight(3.3);
    f->SetTextStyleId(db->textstyle());
    // True means paper units: 5 at scale 100 reads back as 500 in drawing units.
    f->SetTextHeight(5.0, true);
    f->SetLayoutRotation(0.2);
    // The corners follow from the centre and the size: 500 ± 500 and 300 ± 300. The layout
    // rotation of 0.2 set above does not turn them.
    EXPECT_TRUE(Near(f->GetLowLeft(), P(0, 0)));
    EXPECT_TRUE(Near(f->GetUpRight(), P(1000, 600)));
    EXPECT_DOUBLE_EQ(f->GetTextHeight(false), 500.0);

    AcDbVoidPtrArray pieces;
    ASSERT_EQ(f->explode(pieces), Acad::eOk);
    // The outline comes first and the name second, and the two casts below rely on that order.
    ASSERT_EQ(pieces.length(), 2);
    std::unique_ptr<AcDbPolyline> pl(AcDbPolyline::cast(static_cast<AcDbEntity*>(pieces[0])));
    std::unique_ptr<AcDbText> name(AcDbText::cast(static_cast<AcDbEntity*>(pieces[1])));
    ASSERT_TRUE(pl && name);
    EXPECT_EQ(pl->numVerts(), 4u);
    EXPECT_EQ(name->textString(), L"二层");

    // Set after the explode, so the count of two pieces holds for a frame without the mark.
    f->SetMarkFlag(1);
    Add(f);
    AcDbDatabase* back = SaveAndReload("floor.dwg");
    TDbFloorRect* b = OpenFirst<TDbFloorRect>(back);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->GetName(), L"二层");
    EXPECT_DOUBLE_EQ(b->GetFloorHeight(), 3.3);
    EXPECT_TRUE(Near(b->GetCenter(), P(500, 300)));
    EXPECT_DOUBLE_EQ(b->GetWidth(), 1000.0);
    EXPECT_DOUBLE_EQ(b->GetHeight(), 600.0);
    EXPECT_EQ(b->GetMarkFlag(), 1);
    // The style must be the one of the reloaded drawing, because ids from the first database mean
    // nothing in the second.
    EXPECT_EQ(b->GetTextStyleId(), back->textstyle());
    EXPECT_DOUBLE_EQ(b->GetTextHeight(true), 5.0);
    EXPECT_NEAR(b->GetLayoutRotation(), 0.2, 1e-12);
    EXPECT_EQ(b->dxfTypeName(), L"ZOR_FLOORRECT");
    b->close();
}
