// Explosion: block references into their placed definition, polylines
// into lines and arcs, compound entities into their pieces, and the
// entities that refuse.
#include "ent_testutil.h"

#include <cmath>
#include <functional>

using namespace enttest;

// Explodes entities and checks the pieces they give, or the status with which they refuse. A test
// builds an entity, often a reference to a block made with makeBlock, explodes it into a Pieces
// holder and looks at the pieces by index or by class. Index checks rely on pieces coming out in
// the order of the definition or of the segments. The pieces belong to no drawing until they are
// added to one.
class Explode : public DrawingTest
{
protected:
    // A block of a single unit line, so a placed copy shows its position and its direction at
    // once.
    AcDbObjectId inner() { return makeBlock(L"INNER", {new AcDbLine(P(0, 0), P(1, 0))}); }
};

TEST_F(Explode, BlockReferenceGivesItsDefinitionPlaced)
{
    AcDbObjectId in = inner();
    auto* attdef = new AcDbAttributeDefinition(P(1, 1), L"default", L"TAG", L"Tag?");
    attdef->setHeight(1.0);
    AcDbObjectId blk = makeBlock(L"B",
                                 {new AcDbLine(P(1, 0), P(3, 0)), new AcDbArc(P(1, 0), 1, 0, kPi / 2), attdef,
                                  new AcDbBlockReference(P(2, 2), in)},
                                 P(1, 0));
    auto* ref = new AcDbBlockReference(P(10, 10), blk);
    // Each point of the definition has the base point (1,0) taken off, is doubled, turned by 90
    // degrees and moved by (10,10). The line's end (3,0) becomes (2,0), (4,0), (0,4) and at last
    // (10,14).
    ref->setRotation(kPi / 2);
    ref->setScaleFactors(AcGeScale3d(2));
    AcDbObjectId refId = add(ref);
    // The reference's own attributes do not come out.
    AcDbBlockReference* r = nullptr;
    // The reference is opened again for writing because attributes are appended to it once it is
    // in the drawing.
    ASSERT_EQ(acdbOpenObject(r, refId, AcDb::kForWrite), Acad::eOk);
    auto* attr = new AcDbAttribute(P(0, 0), L"value", L"TAG");
    ASSERT_EQ(r->appendAttribute(attr), Acad::eOk);
    attr->close();

    Pieces out;
    ASSERT_EQ(r->explode(out.arr), Acad::eOk);
    r->close();
    // Four entities in the definition, four pieces; the attribute appended above would have made a
    // fifth.
    ASSERT_EQ(out.length(), 4);
    EXPECT_EQ(out.count<AcDbAttribute>(), 0);

    auto* line = AcDbLine::cast(out[0]);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(near(line->startPoint(), P(10, 10)));
    EXPECT_TRUE(near(line->endPoint(), P(10, 14)));

    auto* arc = AcDbArc::cast(out[1]);
    ASSERT_NE(arc, nullptr);
    EXPECT_TRUE(near(arc->center(), P(10, 10)));
    EXPECT_NEAR(arc->radius(), 2.0, 1e-12);
    // The turn of the reference is added to both angles: 0 to 90 degrees becomes 90 to 180.
    EXPECT_NEAR(arc->startAngle(), kPi / 2, 1e-12);
    EXPECT_NEAR(arc->endAngle(), kPi, 1e-12);

    auto* def = AcDbAttributeDefinition::cast(out[2]);
    ASSERT_NE(def, nullptr) << "attribute definitions are kept";
    EXPECT_EQ(def->tag(), L"TAG");
    // (1,1) less the base is (0,1), doubled (0,2), turned (-2,0), so it lands at (8,10).
    EXPECT_TRUE(near(def->position(), P(8, 10)));
    EXPECT_NEAR(def->height(), 2.0, 1e-12);
    EXPECT_NEAR(def->rotation(), kPi / 2, 1e-12);

    auto* nested = AcDbBlockReference::cast(out[3]);
    ASSERT_NE(nested, nullptr) << "nested references stay references";
    // The nested reference still points to the same definition. The outer scale and rotation are
    // passed on to the reference itself, not worked into the line inside.
    EXPECT_EQ(nested->blockTableRecord(), in);
    EXPECT_TRUE(near(nested->position(), P(6, 12)));
    EXPECT_NEAR(nested->rotation(), kPi / 2, 1e-12);
    EXPECT_TRUE(nested->scaleFactors().isEqualTo(AcGeScale3d(2), AcGeTol(1e-12, 1e-12)));
    // A null id shows that exploding alone adds nothing to the drawing.
    for (int i = 0; i < out.length(); ++i)
        EXPECT_TRUE(out[i]->objectId().isNull());
}

TEST_F(Explode, UnevenScalingTurnsCirclesAndArcsIntoEllipses)
{
    AcDbObjectId blk = makeBlock(
        L"ROUND", {new AcDbCircle(P(0, 0), AcGeVector3d::kZAxis, 1), new AcDbArc(P(0, 0), 1, 0, kPi / 2)});
    AcDbBlockReference ref(P(5, 0), blk);
    ref.setScaleFactors(AcGeScale3d(2, 1, 1));
    Pieces out;
    ASSERT_EQ(ref.explode(out.arr), Acad::eOk);
    ASSERT_EQ(out.count<AcDbEllipse>(), 2);
    auto* full = AcDbEllipse::cast(out[0]);
    EXPECT_TRUE(near(full->center(), P(5, 0)));
    // The circle of radius 1 is stretched to 2 along X and stays 1 along Y, which gives the ratio
    // 0.5.
    EXPECT_NEAR(full->majorAxis().length(), 2.0, 1e-12);
    EXPECT_NEAR(full->radiusRatio(), 0.5, 1e-12);
    EXPECT_TRUE(full->isClosed());
    auto* quarter = AcDbEllipse::cast(out[1]);
    AcGePoint3d s, e;
    quarter->getStartPoint(s);
    quarter->getEndPoint(e);
    // The quarter still runs from the X side to the Y side: (5 + 2, 0) to (5, 0 + 1).
    EXPECT_TRUE(near(s, P(7, 0), 1e-9));
    EXPECT_TRUE(near(e, P(5, 1), 1e-9));
}

TEST_F(Explode, ReferenceWithoutDefinitionIsRefused)
{
    AcDbBlockReference ref(P(0, 0), AcDbObjectId());
    Pieces out;
    EXPECT_EQ(ref.explode(out.arr), Acad::eInvalidInput);
    // A refusal must leave the array empty, so a caller has nothing to clean up.
    EXPECT_EQ(out.length(), 0);
}

TEST_F(Explode, MultipleInsertGivesEveryCell)
{
    AcDbObjectId blk = inner();
    // 3 columns 10 apart and 2 rows 5 apart, 6 cells in all.
    AcDbMInsertBlock grid(P(0, 0), blk, 3, 2, 10.0, 5.0);
    EXPECT_STREQ(grid.isA()->name(), L"AcDbMInsertBlock");
    // A class of its own in memory, but in DXF it shares the type name of a plain reference.
    EXPECT_EQ(grid.dxfTypeName(), L"INSERT");
    Pieces out;
    ASSERT_EQ(grid.explode(out.arr), Acad::eOk);
    ASSERT_EQ(out.count<AcDbLine>(), 6);
    // The last piece is in the farthest cell: (2 * 10, 1 * 5). Its line is one unit long, which
    // puts the corner of the extents at (21,5).
    EXPECT_TRUE(near(AcDbLine::cast(out[5])->startPoint(), P(20, 5)));
    AcDbExtents ext;
    ASSERT_EQ(grid.getGeomExtents(ext), Acad::eOk);
    EXPECT_TRUE(near(ext.maxPoint(), P(21, 5)));
}

TEST_F(Explode, ExplodeToOwnerSpaceAddsThePieces)
{
    AcDbObjectId refId = add(new AcDbBlockReference(P(3, 0), inner()));
    AcDbBlockReference* r = nullptr;
    // Reading access is enough, since the reference itself stays as it is.
    ASSERT_EQ(acdbOpenObject(r, refId, AcDb::kForRead), Acad::eOk);
    AcDbObjectIdArray ids;
    ASSERT_EQ(r->explodeToOwnerSpace(&ids), Acad::eOk);
    r->close();
    ASSERT_EQ(ids.length(), 1);
    AcDbLine* l = nullptr;
    // These pieces, unlike those of explode, already have ids and have to be opened like other
    // drawing objects.
    ASSERT_EQ(acdbOpenObject(l, ids[0], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(l->ownerId(), db->modelSpaceId());
    EXPECT_TRUE(near(l->startPoint(), P(3, 0)));
    l->close();
}

TEST_F(Explode, PolylinesGiveLinesAndArcs)
{
    AcDbPolyline pl;
    pl.addVertexAt(0, AcGePoint2d(0, 0));
    pl.addVertexAt(1, AcGePoint2d(10, 0), 1.0);   // counter-clockwise round (10,5)
    pl.addVertexAt(2, AcGePoint2d(10, 10), -1.0); // clockwise round (10,15)
    pl.addVertexAt(3, AcGePoint2d(10, 20));
    pl.addVertexAt(4, AcGePoint2d(10, 20)); // a zero-length segment gives nothing
    pl.setElevation(2.0);
    pl.setColorIndex(5);
    Pieces out;
    ASSERT_EQ(pl.explode(out.arr), Acad::eOk);
    // Five vertices of an open polyline make four segments, and the last has no length.
    ASSERT_EQ(out.length(), 3);
    auto* l = AcDbLine::cast(out[0]);
    ASSERT_NE(l, nullptr);
    // The elevation becomes the Z of the pieces, and they take over the polyline's colour.
    EXPECT_TRUE(near(l->endPoint(), P(10, 0, 2)));
    EXPECT_EQ(l->colorIndex(), 5);
    auto* ccw = AcDbArc::cast(out[1]);
    ASSERT_NE(ccw, nullptr);
    EXPECT_TRUE(near(ccw->center(), P(10, 5, 2)));
    // Seen from the centre (10,5), the start (10,0) lies at 270 degrees and the end (10,10) at 90.
    EXPECT_NEAR(ccw->startAngle(), 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(ccw->endAngle(), kPi / 2, 1e-12);
    auto* cw = AcDbArc::cast(out[2]);
    ASSERT_NE(cw, nullptr);
    EXPECT_TRUE(near(cw->center(), P(10, 15, 2)));
    // Arcs are stored counter-clockwise, so the ends change places: the segment's end (10,20) is
    // at 90 degrees from (10,15) and becomes the arc's start.
    EXPECT_NEAR(cw->startAngle(), kPi / 2, 1e-12) << "a clockwise arc runs from its end";
    EXPECT_NEAR(cw->endAngle(), 3 * kPi / 2, 1e-12);
}

TEST_F(Explode, OldStylePolylineExplodesToo)
{
    AcGePoint3dArray pts;
    pts.append(P(0, 0));
    pts.append(P(5, 0));
    pts.append(P(5, 5));
    AcDb2dPolyline p2(AcDb2dPolyline::k2dSimplePoly, pts, 1.0, true);
    Pieces out;
    ASSERT_EQ(p2.explode(out.arr), Acad::eOk);
    // The closed polyline gives a third line from the last point back to the first; the open 3D
    // one over the same points gives two.
    EXPECT_EQ(out.count<AcDbLine>(), 3);
    AcDb3dPolyline p3(pts);
    Pieces out3;
    ASSERT_EQ(p3.explode(out3.arr), Acad::eOk);
    EXPECT_EQ(out3.count<AcDbLine>(), 2);
}

TEST_F(Explode, SimpleEntitiesAndCurvedOnesRefuse)
{
    struct Refusal
    {
        // A maker and not an object, so the loop below can own and free each entity in its turn.
        std::function<AcDbEntity*()> make;
        Acad::ErrorStatus es;
    };
    AcGePoint3dArray ctrl;
    ctrl.append(P(0, 0));
    ctrl.append(P(1, 1));
    ctrl.append(P(2, 0));
    ctrl.append(P(3, 1));
    std::vector<Refusal> refusals = {
        {[] { return new AcDbLine(P(0, 0), P(1, 0)); }, Acad::eNotApplicable},
        {[] { return new AcDbArc(P(0, 0), 1, 0, 1); }, Acad::eNotApplicable},
        {[] { return new AcDbCircle(P(0, 0), AcGeVector3d::kZAxis, 1); }, Acad::eNotApplicable},
        {[] { return new AcDbPoint(P(0, 0)); }, Acad::eNotApplicable},
        {[] { return new AcDbSolid(P(0, 0), P(1, 0), P(0, 1)); }, Acad::eNotApplicable},
        {[] { return new AcDbText(P(0, 0), L"x"); }, Acad::eNotApplicable},
        {[] { return new AcDbEllipse(P(0, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5); },
         Acad::eCannotExplodeEntity},
        {[ctrl] { return new AcDbSpline(3, ctrl); }, Acad::eCannotExplodeEntity},
    };
    // Fixes the number behind the name as well, for code that sees the status as a plain integer.
    EXPECT_EQ(static_cast<int>(Acad::eCannotExplodeEntity), 600);
    for (const Refusal& r : refusals)
    {
        std::unique_ptr<AcDbEntity> e(r.make());
        Pieces out;
        // The class name in the message tells which row failed.
        EXPECT_EQ(e->explode(out.arr), r.es) << e->isA()->name();
        EXPECT_EQ(out.length(), 0);
    }
}

TEST_F(Explode, MTextGivesOneTextForEachLine)
{
    AcDbMText m;
    // The braces and the height code vanish from the text, \P starts a new line and \~ becomes a
    // plain blank. The two \P in a row leave an empty line, which gives no piece.
    m.setContents(L"{\\H1.5x;FIRST}\\P\\PTHIRD\\~LINE");
    m.setTextHeight(2.0);
    m.setLocation(P(0, 10));
    m.setLayer(L"0");
    Pieces out;
    ASSERT_EQ(m.explode(out.arr), Acad::eOk);
    ASSERT_EQ(out.count<AcDbText>(), 2);
    auto* first = AcDbText::cast(out[0]);
    auto* third = AcDbText::cast(out[1]);
    EXPECT_EQ(first->textString(), L"FIRST");
    EXPECT_EQ(third->textString(), L"THIRD LINE");
    // The first baseline lies one text height under the location: 10 - 2 = 8.
    EXPECT_TRUE(near(first->position(), P(0, 8)));
    // The empty line gives no text but still takes up its space, so the third line is more than
    // two text heights, 4 units, lower.
    EXPECT_LT(third->position().y, first->position().y - 2 * 2.0);
    EXPECT_NEAR(third->height(), 2.0, 1e-12);
}

TEST_F(Explode, HatchGivesItsBoundary)
{
    AcDbHatch h;
    AcGePoint2dArray v;
    v.append(AcGePoint2d(0, 0));
    v.append(AcGePoint2d(4, 0));
    v.append(AcGePoint2d(4, 4));
    v.append(AcGePoint2d(0, 4));
    // Left empty: without bulges all four sides are straight.
    AcGeDoubleArray b;
    ASSERT_EQ(h.appendLoop(AcDbHatch::kExternal, v, b), Acad::eOk);
    h.setElevation(3.0);
    Pieces out;
    ASSERT_EQ(h.explode(out.arr), Acad::eOk);
    ASSERT_EQ(out.count<AcDbLine>(), 4);
    // The fourth line closes the loop back to the first vertex, at the hatch's elevation.
    EXPECT_TRUE(near(AcDbLine::cast(out[3])->endPoint(), P(0, 0, 3)));
}

TEST_F(Explode, DimensionWithoutBlockGivesLinesSolidsAndText)
{
    AcDbAlignedDimension dim(P(0, 0), P(10, 0), P(5, 5));
    Pieces out;
    ASSERT_EQ(dim.explode(out.arr), Acad::eOk);
    // With no block to copy, the picture is made from the points: two extension lines and the
    // dimension line, a solid for each arrowhead, and the measured text.
    EXPECT_EQ(out.count<AcDbLine>(), 3);
    EXPECT_EQ(out.count<AcDbSolid>(), 2);
    ASSERT_EQ(out.count<AcDbText>(), 1);
    // The text is looked for by class, so the test does not depend on its place among the pieces.
    for (int i = 0; i < out.length(); ++i)
    {
        if (auto* t = AcDbText::cast(out[i]))
        {
            EXPECT_EQ(t->textString(), L"10");
        }
    }
}

TEST_F(Explode, DimensionWithBlockGivesTheBlocksEntities)
{
    AcDbObjectId blk =
        makeBlock(L"*D", {new AcDbLine(P(0, 0), P(0, 5)), new AcDbLine(P(10, 0), P(10, 5)),
                          new AcDbSolid(P(0, 5), P(1, 5.2), P(1, 4.8)), new AcDbText(P(4, 5.5), L"10")});
    AcDbAlignedDimension dim(P(0, 0), P(10, 0), P(5, 5));
    ASSERT_EQ(dim.setDimBlockId(blk), Acad::eOk);
    Pieces out;
    ASSERT_EQ(dim.explode(out.arr), Acad::eOk);
    // Two lines, a solid and a text are what the block holds. Pieces made from the points would
    // number 6, so 4 shows that the block was used.
    EXPECT_EQ(out.length(), 4);
    EXPECT_EQ(out.count<AcDbText>(), 1);
}

TEST_F(Explode, DimensionInAReferenceComesOutWithoutTheTranslation)
{
    auto* d = new AcDbAlignedDimension(P(0, 0), P(10, 0), P(5, 5));
    AcDbObjectId blk = makeBlock(L"WITHDIM", {d, new AcDbLine(P(0, 0), P(1, 0))});
    AcDbBlockReference ref(P(100, 50), blk);
    Pieces out;
    ASSERT_EQ(ref.explode(out.arr), Acad::eOk);
    ASSERT_EQ(out.length(), 2);
    auto* dim = AcDbAlignedDimension::cast(out[0]);
    ASSERT_NE(dim, nullptr);
    // The dimension keeps (10,0) where full placing would give (110,50), while the line beside it
    // is moved. Code that explodes references has to treat the two differently.
    EXPECT_TRUE(near(dim->xLine2Point(), P(10, 0))) << "the caller moves dimensions itself";
    EXPECT_TRUE(near(AcDbLine::cast(out[1])->startPoint(), P(100, 50)));
}

TEST_F(Explode, AnAlignedDimensionIsMeasuredByItsBlockAlone)
{
    AcDbAlignedDimension bare(P(0, 0), P(10, 0), P(5, 5));
    AcDbRotatedDimension rotated;
    AcDbExtents ext;
    // The defining points are known, yet without a block there are no extents, so callers must
    // check the status before they use ext.
    EXPECT_EQ(bare.getGeomExtents(ext), Acad::eInvalidExtents);
    EXPECT_EQ(rotated.getGeomExtents(ext), Acad::eInvalidExtents);

    AcDbObjectId blk = makeBlock(L"*D", {new AcDbLine(P(0, 0), P(0, 5)), new AcDbLine(P(10, 0), P(10, 5))});
    ASSERT_EQ(bare.setDimBlockId(blk), Acad::eOk);
    ASSERT_EQ(bare.getGeomExtents(ext), Acad::eOk);
    EXPECT_TRUE(near(ext.minPoint(), P(0, 0)));
    // The corner comes from the block's second line, which ends at (10,5).
    EXPECT_TRUE(near(ext.maxPoint(), P(10, 5)));
}

TEST_F(Explode, ANestedReferenceComesOutWithItsAttributesAndTakesThemIntoTheDrawing)
{
    AcDbObjectId inner = makeBlock(L"INNER", {new AcDbLine(P(0, 0), P(1, 0))});
    AcDbObjectId outer = makeBlock(L"OUTER", {});
    AcDbBlockTableRecord* b = nullptr;
    ASSERT_EQ(acdbOpenObject(b, outer, AcDb::kForWrite), Acad::eOk);
    auto* nested = new AcDbBlockReference(P(2, 0), inner);
    AcDbObjectId nestedId;
    // The nested reference goes into its block first, and the attribute is appended to it
    // afterwards. Both are still open then and have to be closed before the block is exploded.
    ASSERT_EQ(b->appendAcDbEntity(nestedId, nested), Acad::eOk);
    auto* a = new AcDbAttribute();
    a->setTag(L"NO");
    a->setTextString(L"7");
    a->setPosition(P(2, 1));
    ASSERT_EQ(nested->appendAttribute(a), Acad::eOk);
    a->close();
    nested->close();
    b->close();

    AcDbBlockReference ref(P(100, 50), outer);
    Pieces out;
    ASSERT_EQ(ref.explode(out.arr), Acad::eOk);
    ASSERT_EQ(out.length(), 1);
    auto* piece = AcDbBlockReference::cast(out[0]);
    ASSERT_NE(piece, nullptr);
    std::unique_ptr<AcDbObjectIterator> it(piece->attributeIterator());
    ASSERT_FALSE(it->done());
    // The piece is outside the drawing, so its attribute is reached as an object through the
    // iterator and not by opening an id.
    auto* held = AcDbAttribute::cast(it->entity());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->textString(), L"7");
    // The attribute moves with its reference: (2,1) plus (100,50).
    EXPECT_TRUE(near(held->position(), P(102, 51)));

    // Added to the drawing, the piece's attribute becomes the drawing's.
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId added;
    ASSERT_EQ(ms->appendAcDbEntity(added, piece), Acad::eOk);
    // The drawing has the piece now, so it is taken out of the holder. The pointer stays usable
    // until it is closed below.
    out.arr.removeAt(0);
    ASSERT_EQ(piece->zhostAttributeIds().size(), 1u);
    // The attribute now has an id in the same drawing as the reference, without having been added
    // by a call of its own.
    EXPECT_EQ(piece->zhostAttributeIds()[0].database(), db.get());
    piece->close();
    ms->close();
}
