// Common entity properties, the open rules of entities, copies,
// transformations and the class tree with its DXF names.
#include "ent_testutil.h"

#include "platform/host/ads.h"

#include <cmath>
#include <functional>

using namespace enttest;

// Fixture for properties of entities both inside and outside the drawing held in db. Entities on
// the stack stay outside it; those passed to add belong to the drawing afterwards and are reached
// again by opening their id.
class EntityProps : public DrawingTest
{
};

TEST_F(EntityProps, LayerByNameIgnoresCaseAndRefusesMissingLayers)
{
    addLayer(L"WALL");
    // The line belongs to no drawing, so its layer names are looked up in the working drawing.
    AcDbLine line(P(0, 0), P(1, 0));
    ASSERT_EQ(line.setLayer(L"wall"), Acad::eOk);
    // The answer has the spelling of the layer record, not the one passed to setLayer.
    EXPECT_EQ(line.layer(), L"WALL");
    EXPECT_EQ(line.setLayer(L"NO_SUCH_LAYER"), Acad::eKeyNotFound);
    EXPECT_EQ(line.layer(), L"WALL") << "a refused layer changes nothing";
    // An id is checked for what it points to: a linetype record is the wrong type, while a null id
    // has its own status.
    EXPECT_EQ(line.setLayer(db->continuousLinetype()), Acad::eWrongObjectType);
    EXPECT_EQ(line.setLayer(AcDbObjectId()), Acad::eNullObjectId);
}

TEST_F(EntityProps, ResidentEntitiesTakeTheDrawingsCurrentValues)
{
    AcDbObjectId id = add(new AcDbLine(P(0, 0), P(1, 0)));
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(e->layer(), L"0");
    EXPECT_EQ(e->layerId(), db->layerZero());
    EXPECT_EQ(e->linetype(), L"ByLayer");
    // 256 is the colour index for ByLayer. Nothing was set on the line before it was added, so
    // these are the values of a new drawing.
    EXPECT_EQ(e->colorIndex(), 256);
    EXPECT_EQ(e->blockId(), db->modelSpaceId());
    EXPECT_EQ(e->lineWeight(), AcDb::kLnWtByLayer);
    e->close();
}

TEST_F(EntityProps, EntitiesOnLockedLayersRefuseWriteOpens)
{
    addLayer(L"LOCKED", true);
    auto* line = new AcDbLine(P(0, 0), P(1, 0));
    // The lock does not stop an entity from being put on the layer before it is resident; it acts
    // on later opens for writing.
    line->setLayer(L"LOCKED");
    AcDbObjectId id = add(line);
    AcDbEntity* e = nullptr;
    EXPECT_EQ(acdbOpenObject(e, id, AcDb::kForWrite), Acad::eOnLockedLayer);
    EXPECT_EQ(e, nullptr);
    ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
    // An upgrade meets the same lock as a direct open for writing. After the refusal the entity is
    // still open for read, so it must still be closed.
    EXPECT_EQ(e->upgradeOpen(), Acad::eOnLockedLayer);
    e->close();
}

TEST_F(EntityProps, ColoursLinetypesAndTheRest)
{
    AcDbCircle c(P(0, 0), AcGeVector3d::kZAxis, 1);
    // The ends of the accepted range: 0 is ByBlock, 1 to 255 are palette colours and 256 is
    // ByLayer.
    for (int i : {0, 1, 255, 256})
    {
        ASSERT_EQ(c.setColorIndex(i), Acad::eOk);
        EXPECT_EQ(c.colorIndex(), i);
    }
    EXPECT_EQ(c.setColorIndex(257), Acad::eOutOfRange);
    EXPECT_EQ(c.setColorIndex(-1), Acad::eOutOfRange);
    // The loop ended on 256 and the two refused values changed nothing, so the colour is still
    // ByLayer.
    EXPECT_TRUE(c.color().isByLayer());
    c.setColorIndex(0);
    EXPECT_TRUE(c.color().isByBlock());
    c.setColor(AcCmColor::fromRGB(255, 0, 0));
    EXPECT_TRUE(c.color().isByColor());
    EXPECT_EQ(c.colorIndex(), 1) << "a true colour answers its nearest index";
    EXPECT_EQ(c.color().rgb(), 0xFF0000u);

    EXPECT_EQ(c.linetype(), L"ByLayer");
    ASSERT_EQ(c.setLinetype(L"continuous"), Acad::eOk);
    EXPECT_EQ(c.linetype(), L"Continuous");
    EXPECT_EQ(c.linetypeId(), db->continuousLinetype());
    // ByBlock and ByLayer are linetype records of the drawing as well, so they are found by name
    // like any other, whatever the case.
    ASSERT_EQ(c.setLinetype(L"BYBLOCK"), Acad::eOk);
    EXPECT_EQ(c.linetypeId(), db->byBlockLinetype());
    EXPECT_EQ(c.setLinetype(L"DASHDOTX"), Acad::eKeyNotFound);
    EXPECT_EQ(c.setLinetypeScale(0.0), Acad::eInvalidInput);
    ASSERT_EQ(c.setLinetypeScale(2.5), Acad::eOk);
    // Line weights are a fixed list in hundredths of a millimetre. 17 falls between the entries 15
    // and 18 and is refused, not rounded.
    EXPECT_EQ(c.setLineWeight(static_cast<AcDb::LineWeight>(17)), Acad::eInvalidInput);
    ASSERT_EQ(c.setLineWeight(AcDb::kLnWt030), Acad::eOk);
    ASSERT_EQ(c.setVisibility(AcDb::kInvisible), Acad::eOk);

    AcDbLine other;
    // The source carries a value other than the default in the properties compared below, so one
    // that was not copied would show. The colour is compared whole, since its index alone would
    // not tell true red from index 1.
    ASSERT_EQ(other.setPropertiesFrom(&c), Acad::eOk);
    EXPECT_EQ(other.linetypeId(), db->byBlockLinetype());
    EXPECT_EQ(other.linetypeScale(), 2.5);
    EXPECT_EQ(other.lineWeight(), AcDb::kLnWt030);
    EXPECT_EQ(other.visibility(), AcDb::kInvisible);
    EXPECT_EQ(other.color(), c.color());
}

TEST_F(EntityProps, ColourAndLayerReachTheSubEntitiesWhenAsked)
{
    addLayer(L"EQUIP");
    addLayer(L"OTHER");
    AcDbObjectId blk = makeBlock(L"TAGGED", {new AcDbLine(P(0, 0), P(1, 0))});
    AcDbObjectId refId = add(new AcDbBlockReference(P(0, 0), blk));
    AcDbBlockReference* r = nullptr;
    ASSERT_EQ(acdbOpenObject(r, refId, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId first, second;
    auto* a = new AcDbAttribute(P(1, 1), L"V", L"TAG");
    ASSERT_EQ(r->appendAttribute(first, a), Acad::eOk);
    // The attribute comes back from appendAttribute still open. It must be closed here, because
    // the reference passes over attributes that are open elsewhere when it hands on its colour and
    // layer.
    a->close();
    auto* b = new AcDbAttribute(P(1, 2), L"W", L"NO");
    ASSERT_EQ(r->appendAttribute(second, b), Acad::eOk);
    b->close();

    // Reads an attribute's colour and layer through its id and closes it again, so the reference
    // can reach it in the next step. If the open fails it answers -1 and an empty name, which
    // match none of the expected pairs.
    auto colourLayer = [](AcDbObjectId id)
    {
        AcDbAttribute* at = nullptr;
        EXPECT_EQ(acdbOpenObject(at, id, AcDb::kForRead), Acad::eOk);
        std::pair<int, std::wstring> out{at ? at->colorIndex() : -1, at ? at->layer() : L""};
        if (at)
            at->close();
        return out;
    };
    // Without a second argument the change goes on to the attributes; passing false, as further
    // down, keeps it to the reference.
    ASSERT_EQ(r->setColorIndex(3), Acad::eOk);
    ASSERT_EQ(r->setLayer(L"EQUIP"), Acad::eOk);
    EXPECT_EQ(colourLayer(first), (std::pair<int, std::wstring>{3, L"EQUIP"}));
    EXPECT_EQ(colourLayer(second), (std::pair<int, std::wstring>{3, L"EQUIP"}));

    ASSERT_EQ(r->setColorIndex(5, false), Acad::eOk);
    ASSERT_EQ(r->setLayer(L"OTHER", false), Acad::eOk);
    EXPECT_EQ(colourLayer(first), (std::pair<int, std::wstring>{3, L"EQUIP"})) << "the owner alone";

    // An attribute held open elsewhere keeps its own; the others change.
    AcDbAttribute* held = nullptr;
    ASSERT_EQ(acdbOpenObject(held, first, AcDb::kForWrite), Acad::eOk);
    // The call still reports success although one attribute could not be opened. That attribute
    // stays at 3, since the 5 set before was kept to the reference, and the other goes to 1.
    ASSERT_EQ(r->setColorIndex(1), Acad::eOk);
    held->close();
    EXPECT_EQ(colourLayer(first).first, 3);
    EXPECT_EQ(colourLayer(second).first, 1);
    r->close();
}

TEST_F(EntityProps, ColourPalette)
{
    EXPECT_EQ(zhost::aciToRgb(1), 0xFF0000u);
    EXPECT_EQ(zhost::aciToRgb(5), 0x0000FFu);
    EXPECT_EQ(zhost::aciToRgb(7), 0xFFFFFFu);
    EXPECT_EQ(zhost::rgbToAci(255, 255, 255), 7);
    // No exact match is needed: blue 250 is nearest to index 5, which is blue 255.
    EXPECT_EQ(zhost::rgbToAci(0, 0, 250), 5);
    for (int i = 1; i < 256; ++i)
    {
        uint32_t c = zhost::aciToRgb(i);
        int back = zhost::rgbToAci(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
        // Colours are compared and not indexes, because a palette may hold one colour twice.
        // Standard red sits at both 1 and 10, so 10 may come back as 1.
        EXPECT_EQ(zhost::aciToRgb(back), c) << i;
    }
    AcCmColor col;
    // The colour class answers true or false where entities answer a status. A refused index
    // leaves the default, ByLayer.
    EXPECT_FALSE(col.setColorIndex(300));
    EXPECT_TRUE(col.isByLayer());
    EXPECT_TRUE(col.setColor(AcCmColor::fromIndex(3).color()));
    EXPECT_EQ(col.colorIndex(), 3);
}

TEST_F(EntityProps, CloneKeepsPropertiesAndExtendedDataOutsideTheDatabase)
{
    // Extended data is filed under an application name, which has to be registered in the drawing
    // before setXData can accept it.
    ASSERT_EQ(zhostRegApp(db.get(), L"ZAPP"), Acad::eOk);
    addLayer(L"PIPE");
    auto* line = new AcDbLine(P(1, 2), P(3, 4));
    line->setLayer(L"PIPE");
    line->setColorIndex(4);
    // Group 1001 names the application and opens its data, 1000 is a string and 1070 a 16-bit
    // integer. The closing 0 ends the argument list.
    resbuf* xd = acutBuildList(1001, L"ZAPP", 1000, L"管道", 1070, 7, 0);
    ASSERT_EQ(line->setXData(xd), Acad::eOk);
    // The entity keeps its own copy of the data, so the list is released by the code that built
    // it.
    acutRelRb(xd);
    AcDbObjectId id = add(line);

    AcDbLine* l = nullptr;
    ASSERT_EQ(acdbOpenObject(l, id, AcDb::kForRead), Acad::eOk);
    std::unique_ptr<AcDbLine> copy(AcDbLine::cast(l->clone()));
    // The clone does not depend on the original being open. It belongs to the caller until it is
    // added to a drawing.
    l->close();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->objectId().isNull());
    EXPECT_EQ(copy->database(), nullptr);
    EXPECT_EQ(copy->layer(), L"PIPE");
    // The copy has no database but still holds the id of the layer record, and that is how it can
    // answer the layer name.
    EXPECT_FALSE(copy->layerId().isNull());
    EXPECT_EQ(copy->colorIndex(), 4);
    EXPECT_TRUE(near(copy->endPoint(), P(3, 4)));
    resbuf* back = copy->xData(L"ZAPP");
    ASSERT_NE(back, nullptr);
    // The list starts with the 1001 group naming the application, so the first value is in the
    // second node.
    ASSERT_NE(back->rbnext, nullptr);
    EXPECT_STREQ(back->rbnext->resval.rstring, L"管道");
    acutRelRb(back);
}

TEST_F(EntityProps, EntityFromAnotherDrawingTakesRecordsByName)
{
    AcDbDatabase other(true);
    addLayer(L"SHARED");
    AcDbLine proto;
    // This id points into the wrong drawing for the append below. Both drawings need a layer of
    // this name, so that the append can find the matching record.
    proto.setLayer(L"SHARED"); // a layer of the working drawing
    {
        AcDbLayerTable* lt = nullptr;
        ASSERT_EQ(other.getLayerTable(lt, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbLayerTableRecord();
        rec->setName(L"SHARED");
        ASSERT_EQ(lt->add(rec), Acad::eOk);
        rec->close();
        lt->close();
    }
    auto* line = AcDbLine::cast(proto.clone());
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, other.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    ASSERT_EQ(ms->appendAcDbEntity(id, line), Acad::eOk);
    // The name alone would prove little, as both layers are called SHARED. The id has to lead to
    // the record in the receiving drawing.
    EXPECT_EQ(line->layerId().database(), &other);
    EXPECT_EQ(line->layer(), L"SHARED");
    line->close();
    ms->close();
}

// Fixture for changes of place, size and orientation, on single entities and on block references
// together with their attributes.
class EntityTransform : public DrawingTest
{
};

TEST_F(EntityTransform, MovesScalesMirrorsAndRefusesWhatCannotBe)
{
    AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0));
    AcDbLine line(P(0, 0), P(1, 1));
    ASSERT_EQ(line.transformBy(move), Acad::eOk);
    EXPECT_TRUE(near(line.startPoint(), P(5, 0)));

    AcDbCircle c(P(1, 0), AcGeVector3d::kZAxis, 1);
    // Scaling is about the origin, so the centre moves from x = 1 to 3 while the radius triples.
    ASSERT_EQ(c.transformBy(AcGeMatrix3d::scaling(3.0)), Acad::eOk);
    EXPECT_NEAR(c.radius(), 3.0, 1e-12);
    EXPECT_TRUE(near(c.center(), P(3, 0)));
    AcGeMatrix3d squash = AcGeMatrix3d::scaling(AcGeScale3d(1, 2, 1));
    EXPECT_EQ(c.transformBy(squash), Acad::eCannotScaleNonUniformly);
    AcDbEntity* copy = nullptr;
    // A circle cannot turn into another class in place, so transformBy refuses the uneven scale.
    // The copy can be of a new class, and the caller owns it.
    ASSERT_EQ(c.getTransformedCopy(squash, copy), Acad::eOk);
    EXPECT_STREQ(copy->isA()->name(), L"AcDbEllipse");
    delete copy;

    // A mirror across the Y axis turns the arc's normal over and keeps its
    // ends where the mirror puts them.
    AcDbArc arc(P(2, 0), 1, 0, kPi / 2);
    AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis));
    ASSERT_EQ(arc.transformBy(mirror), Acad::eOk);
    EXPECT_TRUE(arc.normal().isEqualTo(AcGeVector3d(0, 0, -1)));
    AcGePoint3d s, e;
    arc.getStartPoint(s);
    arc.getEndPoint(e);
    // The original arc runs from (3, 0) to (2, 1). With x negated these are the start and end
    // here, in the same order; the reversed normal is what makes that order right.
    EXPECT_TRUE(near(s, P(-3, 0)));
    EXPECT_TRUE(near(e, P(-2, 1)));
    EXPECT_TRUE(near(arc.center(), P(-2, 0)));

    AcDbText t(P(1, 0), L"AB", AcDbObjectId(), 2.0);
    ASSERT_EQ(t.transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis)), Acad::eOk);
    EXPECT_NEAR(t.rotation(), kPi / 2, 1e-12);
    EXPECT_TRUE(near(t.position(), P(0, 1)));
    // After the quarter turn the text runs along Y, so a Y scale of 3 stretches its length: the
    // width factor goes from 1 to 3.
    ASSERT_EQ(t.transformBy(AcGeMatrix3d::scaling(AcGeScale3d(1, 3, 1))), Acad::eOk);
    EXPECT_NEAR(t.height(), 2.0, 1e-12) << "the up direction (now X) is not scaled";
    EXPECT_NEAR(t.widthFactor(), 3.0, 1e-12);

    AcDbPolyline pl;
    // The first segment is an arc with bulge 1 and both widths 1. An uneven scale would make the
    // arc elliptical, which a bulge cannot express.
    pl.addVertexAt(0, AcGePoint2d(0, 0), 1.0, 1.0, 1.0);
    pl.addVertexAt(1, AcGePoint2d(2, 0));
    EXPECT_EQ(pl.transformBy(squash), Acad::eCannotScaleNonUniformly);
    ASSERT_EQ(pl.transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
    double sw = 0, ew = 0;
    pl.getWidthsAt(0, sw, ew);
    // Widths are lengths too and scale from 1 to 2. The refused uneven scale left no trace, or
    // these figures would differ.
    EXPECT_EQ(sw, 2.0);
    AcGePoint3d p;
    pl.getPointAt(1, p);
    EXPECT_TRUE(near(p, P(4, 0)));
}

TEST_F(EntityTransform, BlockReferenceCarriesItsAttributes)
{
    AcDbObjectId blk = makeBlock(L"TAGGED", {new AcDbLine(P(0, 0), P(1, 0))});
    AcDbObjectId refId = add(new AcDbBlockReference(P(0, 0), blk));
    AcDbBlockReference* r = nullptr;
    ASSERT_EQ(acdbOpenObject(r, refId, AcDb::kForWrite), Acad::eOk);
    auto* a = new AcDbAttribute(P(1, 1), L"V", L"TAG");
    AcDbObjectId aid;
    ASSERT_EQ(r->appendAttribute(aid, a), Acad::eOk);
    a->close();
    // An attribute stores its own position in drawing coordinates, so the reference has to move it
    // as well: (1, 1) becomes (11, 1). It was closed above so that the reference can open it.
    ASSERT_EQ(r->transformBy(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0))), Acad::eOk);
    EXPECT_TRUE(near(r->position(), P(10, 0)));
    r->close();
    AcDbAttribute* back = nullptr;
    ASSERT_EQ(acdbOpenObject(back, aid, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(near(back->position(), P(11, 1)));
    EXPECT_EQ(back->ownerId(), refId);
    back->close();
}

TEST_F(EntityTransform, BlockTransformRoundTrips)
{
    // The block's origin is (1, 2) and not zero, so a transform that forgot to subtract it would
    // miss the position.
    AcDbObjectId blk = makeBlock(L"ORIGIN", {}, P(1, 2));
    AcDbBlockReference ref(P(10, 20), blk);
    ref.setRotation(0.3);
    ref.setScaleFactors(AcGeScale3d(2, 3, 4));
    AcGeMatrix3d m = ref.blockTransform();
    EXPECT_TRUE(near(m * P(1, 2), P(10, 20))) << "the block origin goes to the position";
    AcDbBlockReference other(P(0, 0), blk);
    // Splits the matrix back into position, rotation and scales; the block's origin has to be
    // taken into account again to recover (10, 20).
    ASSERT_EQ(other.setBlockTransform(m), Acad::eOk);
    EXPECT_TRUE(near(other.position(), P(10, 20)));
    EXPECT_NEAR(other.rotation(), 0.3, 1e-12);
    EXPECT_TRUE(other.scaleFactors().isEqualTo(AcGeScale3d(2, 3, 4), AcGeTol(1e-9, 1e-9)));
    // A mirrored placement keeps the usual normal with a negative X scale.
    AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis));
    // The right-hand matrix acts first: the block is placed and the result is then mirrored across
    // the YZ plane.
    ASSERT_EQ(other.setBlockTransform(mirror * m), Acad::eOk);
    EXPECT_TRUE(other.normal().isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_LT(other.scaleFactors().sx, 0);
    // A mirror can be split into rotation and scales in more than one way, so the rebuilt matrix
    // is compared and not the separate parts.
    EXPECT_TRUE(other.blockTransform().isEqualTo(mirror * m, AcGeTol(1e-9, 1e-9)));
    // A sheared one cannot be a placement.
    AcGeMatrix3d shear;
    // The matrix starts as the identity. This entry adds half of y to x, so the Y axis leans to
    // (0.5, 1) and is no longer square to X, which rotation and scales cannot produce.
    shear(0, 1) = 0.5;
    EXPECT_EQ(other.setBlockTransform(shear), Acad::eCannotScaleNonUniformly);
    // A zero scale would flatten the block and leave a transform without an inverse.
    EXPECT_EQ(ref.setScaleFactors(AcGeScale3d(1, 0, 1)), Acad::eInvalidInput);
}

TEST_F(EntityTransform, AttributesFollowTheirDefinitionAndIterateInOrder)
{
    AcDbAttributeDefinition def(P(1, 0), L"DEFAULT", L"NUMBER", L"Number?");
    def.setHeight(2.0);
    def.setInvisible(true);
    AcDbObjectId blk = makeBlock(L"NUMBERED", {new AcDbLine(P(0, 0), P(1, 0))});
    AcDbBlockReference offline(P(0, 0), blk);
    // Outside a database the reference holds the attribute (and deletes it).
    auto* held = new AcDbAttribute();
    EXPECT_EQ(offline.appendAttribute(held), Acad::eOk);
    std::unique_ptr<AcDbObjectIterator> heldIt(offline.attributeIterator());
    ASSERT_FALSE(heldIt->done());
    // A held attribute has no id, so the iterator gives the entity itself. For a resident
    // reference, as below, the ids are used.
    EXPECT_EQ(heldIt->entity(), held);
    EXPECT_TRUE(heldIt->objectId().isNull());

    AcDbObjectId refId = add(new AcDbBlockReference(P(5, 5), blk));
    AcDbBlockReference* r = nullptr;
    ASSERT_EQ(acdbOpenObject(r, refId, AcDb::kForWrite), Acad::eOk);
    std::vector<AcDbObjectId> ids;
    for (const wchar_t* v : {L"1", L"2", L"3"})
    {
        auto* a = new AcDbAttribute();
        // Takes tag, visibility and placement from the definition. The block transform carries its
        // position (1, 0) to (6, 5), as the reference stands at (5, 5).
        ASSERT_EQ(a->setAttributeFromBlock(&def, r->blockTransform()), Acad::eOk);
        a->setTextString(v);
        AcDbObjectId id;
        ASSERT_EQ(r->appendAttribute(id, a), Acad::eOk);
        EXPECT_TRUE(a->isInvisible());
        EXPECT_EQ(a->tag(), L"NUMBER");
        EXPECT_TRUE(near(a->position(), P(6, 5)));
        a->close();
        ids.push_back(id);
    }
    AcDbAttribute* middle = nullptr;
    ASSERT_EQ(r->openAttribute(middle, ids[1], AcDb::kForWrite), Acad::eOk);
    // Erasing the middle one tests two things at once: the iterator skips erased attributes and
    // keeps the order of the rest.
    middle->erase();
    middle->close();
    std::unique_ptr<AcDbObjectIterator> it(r->attributeIterator());
    std::vector<AcDbObjectId> seen;
    for (; !it->done(); it->step())
        seen.push_back(it->objectId());
    r->close();
    EXPECT_EQ(seen, (std::vector<AcDbObjectId>{ids[0], ids[2]}));
    EXPECT_EQ(def.setTag(L"TWO WORDS"), Acad::eInvalidInput);
}

TEST(EntityClasses, NamesTreeAndDxfNames)
{
    // One row for each class: a factory, the class name, the DXF name and a base class that the
    // entity must also answer to.
    struct Named
    {
        std::function<AcDbEntity*()> make;
        const wchar_t* cls;
        const wchar_t* dxf;
        AcRxClass* kind;
    };
    // DXF names are not unique: POLYLINE, INSERT and DIMENSION each stand for two classes here. A
    // DXF name alone therefore cannot choose the class, and the reader needs the groups too.
    std::vector<Named> all = {
        {[] { return new AcDbLine(); }, L"AcDbLine", L"LINE", AcDbCurve::desc()},
        {[] { return new AcDbArc(); }, L"AcDbArc", L"ARC", AcDbCurve::desc()},
        {[] { return new AcDbCircle(); }, L"AcDbCircle", L"CIRCLE", AcDbCurve::desc()},
        {[] { return new AcDbEllipse(); }, L"AcDbEllipse", L"ELLIPSE", AcDbCurve::desc()},
        {[] { return new AcDbPolyline(); }, L"AcDbPolyline", L"LWPOLYLINE", AcDbCurve::desc()},
        {[] { return new AcDbXline(); }, L"AcDbXline", L"XLINE", AcDbCurve::desc()},
        {[] { return new AcDb2dPolyline(); }, L"AcDb2dPolyline", L"POLYLINE", AcDbCurve::desc()},
        {[] { return new AcDb3dPolyline(); }, L"AcDb3dPolyline", L"POLYLINE", AcDbCurve::desc()},
        {[] { return new AcDbPoint(); }, L"AcDbPoint", L"POINT", AcDbEntity::desc()},
        {[] { return new AcDbSolid(); }, L"AcDbSolid", L"SOLID", AcDbEntity::desc()},
        {[] { return new AcDbText(); }, L"AcDbText", L"TEXT", AcDbEntity::desc()},
        {[] { return new AcDbAttribute(); }, L"AcDbAttribute", L"ATTRIB", AcDbText::desc()},
        {[] { return new AcDbAttributeDefinition(); }, L"AcDbAttributeDefinition", L"ATTDEF",
         AcDbText::desc()},
        {[] { return new AcDbMText(); }, L"AcDbMText", L"MTEXT", AcDbEntity::desc()},
        {[] { return new AcDbBlockReference(); }, L"AcDbBlockReference", L"INSERT", AcDbEntity::desc()},
        {[] { return new AcDbMInsertBlock(); }, L"AcDbMInsertBlock", L"INSERT", AcDbBlockReference::desc()},
        {[] { return new AcDbHatch(); }, L"AcDbHatch", L"HATCH", AcDbEntity::desc()},
        {[] { return new AcDbAlignedDimension(); }, L"AcDbAlignedDimension", L"DIMENSION",
         AcDbDimension::desc()},
        {[] { return new AcDbRotatedDimension(); }, L"AcDbRotatedDimension", L"DIMENSION",
         AcDbAlignedDimension::desc()},
        {[] { return new AcDb2dVertex(); }, L"AcDb2dVertex", L"VERTEX", AcDbVertex::desc()},
    };
    for (const Named& n : all)
    {
        std::unique_ptr<AcDbEntity> e(n.make());
        EXPECT_STREQ(e->isA()->name(), n.cls);
        EXPECT_EQ(e->dxfTypeName(), n.dxf) << n.cls;
        EXPECT_TRUE(e->isKindOf(n.kind)) << n.cls;
        // Looking the class up by name must give the very descriptor the object reports, since
        // classes are compared by address.
        EXPECT_EQ(acrxFindClass(n.cls), e->isA());
    }
    EXPECT_EQ(acrxFindClassByDxfName(L"lwpolyline"), AcDbPolyline::desc());
}

namespace
{
class ZTestWall : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(ZTestWall)
public:
    double width = 240;
};
// Ties the class to its parent and its DXF name, which is how entityClassForDxf can find a class
// defined outside the built-in ones.
ACRX_DXF_DEFINE_MEMBERS(ZTestWall, AcDbEntity, L"ZOR_TESTWALL")
} // namespace

TEST(EntityClasses, ReaderChoosesTheClassFromTheGroups)
{
    // Builds a list with a single integer group, enough to steer the choice in the cases below.
    auto groups = [](int code, int64_t v) { return DxfGroupList{DxfGroup::integer(code, v)}; };
    EXPECT_EQ(zhost::entityClassForDxf(L"INSERT", {}), AcDbBlockReference::desc());
    // Groups 70 and 71 count columns and rows. More than one of either makes the insert an array.
    EXPECT_EQ(zhost::entityClassForDxf(L"INSERT", groups(70, 3)), AcDbMInsertBlock::desc());
    EXPECT_EQ(zhost::entityClassForDxf(L"INSERT", groups(71, 2)), AcDbMInsertBlock::desc());
    EXPECT_EQ(zhost::entityClassForDxf(L"POLYLINE", groups(70, 1)), AcDb2dPolyline::desc());
    // Group 70 is a set of flags: 9 is 8 (3D) plus 1 (closed). Closed alone stays 2D, and 64, a
    // polyface mesh, has no class here.
    EXPECT_EQ(zhost::entityClassForDxf(L"POLYLINE", groups(70, 9)), AcDb3dPolyline::desc());
    EXPECT_EQ(zhost::entityClassForDxf(L"POLYLINE", groups(70, 64)), nullptr);
    EXPECT_EQ(zhost::entityClassForDxf(L"VERTEX", groups(70, 32)), AcDb3dPolylineVertex::desc());
    EXPECT_EQ(zhost::entityClassForDxf(L"VERTEX", {}), AcDb2dVertex::desc());
    // The low bits of group 70 give the kind and 32 is a separate flag: 32 leaves 0 (rotated), 33
    // leaves 1 (aligned), and 36 leaves 4 (diameter or radius family), which falls back to the
    // base class.
    EXPECT_EQ(zhost::entityClassForDxf(L"DIMENSION", groups(70, 32)), AcDbRotatedDimension::desc());
    EXPECT_EQ(zhost::entityClassForDxf(L"DIMENSION", groups(70, 33)), AcDbAlignedDimension::desc());
    EXPECT_EQ(zhost::entityClassForDxf(L"DIMENSION", groups(70, 36)), AcDbDimension::desc());
    EXPECT_EQ(zhost::entityClassForDxf(L"line", {}), AcDbLine::desc());
    EXPECT_EQ(zhost::entityClassForDxf(L"ZOR_TESTWALL", {}), ZTestWall::desc());
    EXPECT_EQ(zhost::entityClassForDxf(L"LAYER", {}), nullptr) << "not an entity";
    EXPECT_EQ(zhost::entityClassForDxf(L"3DSOLID", {}), nullptr);
}

TEST(EntityClasses, PolylineVertexEditing)
{
    AcDbPolyline pl;
    ASSERT_EQ(pl.addVertexAt(0, AcGePoint2d(0, 0)), Acad::eOk);
    ASSERT_EQ(pl.addVertexAt(1, AcGePoint2d(2, 0)), Acad::eOk);
    ASSERT_EQ(pl.addVertexAt(1, AcGePoint2d(1, 1), 0.5), Acad::eOk) << "inserted before vertex 1";
    // With three vertices the valid places are 0 to 3, where 3 appends. A larger index is refused
    // and not clamped.
    EXPECT_EQ(pl.addVertexAt(5, AcGePoint2d(9, 9)), Acad::eInvalidIndex);
    AcGePoint2d p;
    pl.getPointAt(1, p);
    EXPECT_EQ(p, AcGePoint2d(1, 1));
    double b = 0;
    pl.getBulgeAt(1, b);
    EXPECT_EQ(b, 0.5);
    // A segment belongs to the vertex it starts from, and a bulge other than zero makes it an arc.
    EXPECT_EQ(pl.segType(1), AcDbPolyline::kArc);
    ASSERT_EQ(pl.removeVertexAt(0), Acad::eOk);
    EXPECT_EQ(pl.numVerts(), 2u);
    // Two vertices are left, at 0 and 1. Index 2 would be a valid place to insert but names no
    // vertex to remove or read.
    EXPECT_EQ(pl.removeVertexAt(2), Acad::eInvalidIndex);
    EXPECT_EQ(pl.getPointAt(2, p), Acad::eInvalidIndex);
    double w = -1;
    ASSERT_EQ(pl.setConstantWidth(0.7), Acad::eOk);
    ASSERT_EQ(pl.getConstantWidth(w), Acad::eOk);
    EXPECT_EQ(w, 0.7);
    pl.addVertexAt(2, AcGePoint2d(5, 5));
    pl.getWidthsAt(2, w, w);
    EXPECT_EQ(w, 0.7) << "new vertices take the constant width";
    // A taper from 0 to 1 on one segment means no single width describes the polyline any more, so
    // the query fails.
    pl.setWidthsAt(0, 0.0, 1.0);
    EXPECT_EQ(pl.getConstantWidth(w), Acad::eNotApplicable);
}

TEST_F(EntityProps, OldStylePolylineVerticesBecomeResidentWithIt)
{
    AcGePoint3dArray pts;
    pts.append(P(0, 0));
    pts.append(P(4, 0));
    pts.append(P(4, 3));
    auto* pl = new AcDb2dPolyline(AcDb2dPolyline::k2dSimplePoly, pts, 1.0);
    // Before the polyline is added it holds its vertices itself. Adding it gives them ids, through
    // which they are opened below.
    EXPECT_EQ(pl->zhostNumVertices(), 3);
    AcDbObjectId id = add(pl);
    AcDb2dPolyline* p = nullptr;
    ASSERT_EQ(acdbOpenObject(p, id, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(p->zhostVertexIds().size(), 3u);
    std::unique_ptr<AcDbObjectIterator> it(p->vertexIterator());
    int n = 0;
    for (; !it->done(); it->step(), ++n)
    {
        AcDb2dVertex* v = nullptr;
        ASSERT_EQ(p->openVertex(v, it->objectId(), AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(v->ownerId(), id);
        // Vertices are entities with their own layer, which has to agree with that of the
        // polyline.
        EXPECT_EQ(v->layer(), p->layer());
        v->close();
    }
    EXPECT_EQ(n, 3);
    double len = 0, end = 0;
    p->getEndParam(end);
    p->getDistAtParam(end, len);
    // The legs from (0, 0) to (4, 0) and on to (4, 3) measure 4 + 3 = 7. The polyline is open, so
    // no closing leg is added.
    EXPECT_NEAR(len, 7.0, 1e-12);
    // The id is taken before the erase, since it is what the check afterwards asks about the
    // vertex.
    AcDbObjectId first = p->zhostVertexIds()[0];
    ASSERT_EQ(p->erase(), Acad::eOk);
    EXPECT_TRUE(first.isErased()) << "vertices go with their polyline";
    p->close();
}

TEST_F(EntityProps, PaperSpaceEntitiesSaySoInTheirGroups)
{
    AcDbObjectId id = addTo(db->paperSpaceId(), new AcDbLine(P(0, 0), P(1, 1)));
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
    DxfGroupList g;
    dxfOutFields(e, g, DxfForm::File);
    // Guards the indexing below. Group 67 with value 1 marks paper space, and its place as the
    // second group is part of what is tested.
    ASSERT_GE(g.size(), 2u);
    EXPECT_EQ(g[1].code, 67);
    EXPECT_EQ(g[1].asInt(), 1);
    e->close();
}
