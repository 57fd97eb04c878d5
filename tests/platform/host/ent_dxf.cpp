// The DXF faces of the entity classes: the groups they give for entity
// data lists and drawing files, and reading those groups back.
#include "ent_testutil.h"

#include <cmath>

using namespace enttest;

namespace
{
// Turns entities into DXF group lists, checks codes and values, and reads the lists into fresh
// objects to see that nothing was lost. Most tests go through the same path: build an entity, call
// out for a form, pick groups with find and count, then compare what readBack returns. The form
// matters on both sides, since files and lists differ in angle units and in which groups they
// give. A list must therefore be read in the form it was written in.
DxfGroupList out(const AcDbObject* o, DxfForm form)
{
    DxfGroupList g;
    dxfOutFields(o, g, form);
    return g;
}

// Keeps order and repeats, so one comparison checks both which groups are given and their
// sequence.
std::vector<int> codes(const DxfGroupList& g)
{
    std::vector<int> c;
    for (const DxfGroup& x : g)
        c.push_back(x.code);
    return c;
}

// nth counts from zero, and it is lowered only on a matching code because the test on the left
// fails first: find(g, 100, 2) is the third marker. Returns null when there are too few. The
// pointer leads into g, so g must outlive it and stay unchanged.
const DxfGroup* find(const DxfGroupList& g, int code, int nth = 0)
{
    for (const DxfGroup& x : g)
        if (x.code == code && nth-- == 0)
            return &x;
    return nullptr;
}

int count(const DxfGroupList& g, int code)
{
    int n = 0;
    for (const DxfGroup& x : g)
        n += x.code == code;
    return n;
}

// Starts from a default object, so any value a test finds must have come from the groups. A failed
// read is reported but the object is still returned: a fatal assertion cannot be used in a
// function that returns a value.
template <class T> std::unique_ptr<T> readBack(const DxfGroupList& g, DxfForm form)
{
    auto t = std::make_unique<T>();
    EXPECT_EQ(dxfInFields(t.get(), g, form, true), Acad::eOk);
    return t;
}
} // namespace

class EntityDxf : public DrawingTest
{
};

TEST_F(EntityDxf, LineGivesOnlyWhatIsNotByLayer)
{
    AcDbLine line(P(1, 2, 3), P(4, 5, 6));
    line.setLayer(L"0");
    DxfGroupList g = out(&line, DxfForm::List);
    // With everything else by layer or at its default, only the markers, the layer and the two end
    // points are left.
    EXPECT_EQ(codes(g), (std::vector<int>{100, 8, 100, 10, 11}));
    EXPECT_EQ(g[0].asString(), L"AcDbEntity");
    EXPECT_EQ(g[2].asString(), L"AcDbLine");

    line.setColorIndex(1);
    line.setLinetype(L"Continuous");
    line.setLineWeight(AcDb::kLnWt050);
    line.setLinetypeScale(2.0);
    line.setVisibility(AcDb::kInvisible);
    line.setThickness(1.5);
    g = out(&line, DxfForm::File);
    // The six properties set above add six groups. Five stand in the entity section, before the
    // second 100; the thickness, 39, belongs to the line's own section after it.
    EXPECT_EQ(codes(g), (std::vector<int>{100, 8, 6, 62, 370, 48, 60, 100, 39, 10, 11}));
    auto back = readBack<AcDbLine>(g, DxfForm::File);
    EXPECT_EQ(back->colorIndex(), 1);
    EXPECT_EQ(back->lineWeight(), AcDb::kLnWt050);
    EXPECT_EQ(back->visibility(), AcDb::kInvisible);
    EXPECT_EQ(back->linetype(), L"Continuous");
    EXPECT_TRUE(near(back->endPoint(), P(4, 5, 6)));

    line.setColor(AcCmColor::fromRGB(10, 20, 30));
    g = out(&line, DxfForm::File);
    ASSERT_NE(find(g, 420), nullptr);
    // Red is in the highest byte: 10, 20 and 30 are 0A, 14 and 1E in hex.
    EXPECT_EQ(find(g, 420)->asInt(), 0x0A141E);
    EXPECT_EQ(readBack<AcDbLine>(g, DxfForm::File)->color(), AcCmColor::fromRGB(10, 20, 30));
}

TEST_F(EntityDxf, ArcAnglesAreDegreesInFilesAndRadiansInLists)
{
    AcDbArc arc(P(0, 0), 2, kPi / 2, kPi);
    DxfGroupList file = out(&arc, DxfForm::File), list = out(&arc, DxfForm::List);
    EXPECT_EQ(count(file, 100), 3) << "AcDbEntity, AcDbCircle, AcDbArc";
    EXPECT_NEAR(find(file, 50)->asReal(), 90.0, 1e-12);
    // Group 51 is the end angle: pi in the list, where the file would have 180.
    EXPECT_NEAR(find(list, 51)->asReal(), kPi, 1e-12);
    // Reading with the file form turns the 90 back into pi/2. Read as a list, it would be taken
    // for 90 radians.
    auto back = readBack<AcDbArc>(file, DxfForm::File);
    EXPECT_NEAR(back->startAngle(), kPi / 2, 1e-12);
    EXPECT_NEAR(back->radius(), 2.0, 1e-12);
}

TEST_F(EntityDxf, CentresAreInTheNormalsCoordinateSystem)
{
    // What a mirror makes: normal -Z. DXF keeps the centre in that normal's
    // system, where X runs the other way.
    AcDbCircle c(P(5, 3, 0), AcGeVector3d(0, 0, -1), 1);
    DxfGroupList g = out(&c, DxfForm::File);
    // For the normal -Z the X axis is reversed and the Y axis is not, so (5,3) is written as
    // (-5,3). Reading has to undo this to give the true centre again.
    EXPECT_TRUE(near(find(g, 10)->asPoint(), P(-5, 3, 0)));
    EXPECT_TRUE(near(find(g, 210)->asPoint(), P(0, 0, -1)));
    auto back = readBack<AcDbCircle>(g, DxfForm::File);
    EXPECT_TRUE(near(back->center(), P(5, 3, 0)));
}

TEST_F(EntityDxf, LightweightPolylineVertices)
{
    AcDbPolyline pl;
    // Bulge 0.5, start width 1 and end width 2, three different values so that a mix-up between
    // them shows.
    pl.addVertexAt(0, AcGePoint2d(0, 0), 0.5, 1.0, 2.0);
    pl.addVertexAt(1, AcGePoint2d(10, 0));
    pl.setClosed(true);
    pl.setElevation(3.0);
    DxfGroupList list = out(&pl, DxfForm::List);
    EXPECT_EQ(find(list, 90)->asInt(), 2);
    EXPECT_EQ(find(list, 70)->asInt(), 1);
    EXPECT_EQ(find(list, 40)->asReal(), 1.0) << "group 40 is the first start width";
    EXPECT_EQ(count(list, 10), 2);
    EXPECT_EQ(count(list, 42), 2) << "lists give every vertex its bulge";
    // Vertices are written as two-number points; the height is given once for the whole polyline.
    EXPECT_TRUE(find(list, 10)->flat);
    // Group 43 is the constant width, which this polyline does not have.
    EXPECT_EQ(find(list, 43), nullptr);
    auto back = readBack<AcDbPolyline>(out(&pl, DxfForm::File), DxfForm::File);
    ASSERT_EQ(back->numVerts(), 2u);
    double b = 0, sw = 0, ew = 0;
    back->getBulgeAt(0, b);
    back->getWidthsAt(0, sw, ew);
    EXPECT_EQ(b, 0.5);
    EXPECT_EQ(sw, 1.0);
    EXPECT_EQ(ew, 2.0);
    EXPECT_TRUE(back->isClosed());
    EXPECT_EQ(back->elevation(), 3.0);

    AcDbPolyline wide;
    // Set before there are any vertices, and the ones added later must still have it.
    wide.setConstantWidth(0.25);
    wide.addVertexAt(0, AcGePoint2d(0, 0));
    wide.addVertexAt(1, AcGePoint2d(1, 0));
    DxfGroupList file = out(&wide, DxfForm::File);
    EXPECT_EQ(find(file, 43)->asReal(), 0.25);
    EXPECT_EQ(count(file, 40), 0) << "files give a constant width once";
    auto w = readBack<AcDbPolyline>(file, DxfForm::File);
    // Vertex 1 got no width of its own in the file, so 0.25 must come from the single group 43.
    w->getWidthsAt(1, sw, ew);
    EXPECT_EQ(sw, 0.25);
}

TEST_F(EntityDxf, TextHasASecondMarkerAndAttributesTheirOwnSection)
{
    AcDbText t(P(1, 1), L"中文 text", AcDbObjectId(), 2.5);
    t.setVerticalMode(AcDb::kTextTop);
    t.setHorizontalMode(AcDb::kTextRight);
    t.setAlignmentPoint(P(9, 9));
    DxfGroupList g = out(&t, DxfForm::File);
    ASSERT_EQ(count(g, 100), 3);
    // The third marker repeats the name AcDbText. The vertical mode follows it, which is why 73 is
    // the last group.
    EXPECT_EQ(find(g, 100, 2)->asString(), L"AcDbText");
    EXPECT_EQ(g.back().code, 73);
    EXPECT_EQ(g.back().asInt(), 3);
    EXPECT_EQ(find(g, 7)->asString(), L"Standard");
    auto back = readBack<AcDbText>(g, DxfForm::File);
    EXPECT_EQ(back->textString(), L"中文 text");
    EXPECT_EQ(back->verticalMode(), AcDb::kTextTop);
    EXPECT_EQ(back->horizontalMode(), AcDb::kTextRight);
    EXPECT_TRUE(near(back->alignmentPoint(), P(9, 9)));

    AcDbAttribute a(P(0, 0), L"V", L"TAG");
    a.setVerticalMode(AcDb::kTextVertMid);
    a.setFieldLength(12);
    DxfGroupList ag = out(&a, DxfForm::File);
    EXPECT_EQ(count(ag, 100), 3) << "AcDbEntity, AcDbText, AcDbAttribute";
    EXPECT_EQ(find(ag, 100, 2)->asString(), L"AcDbAttribute");
    // The same code has another meaning by class: 73 is the vertical mode in a text but the field
    // length in an attribute, where the vertical mode moves to 74. Different values, 12 and 2,
    // keep a swap from passing.
    EXPECT_EQ(find(ag, 73)->asInt(), 12) << "field length";
    EXPECT_EQ(find(ag, 74)->asInt(), 2) << "vertical mode";
    auto ab = readBack<AcDbAttribute>(ag, DxfForm::File);
    EXPECT_EQ(ab->tag(), L"TAG");
    EXPECT_EQ(ab->verticalMode(), AcDb::kTextVertMid);
    EXPECT_EQ(ab->fieldLength(), 12);

    // Old files without markers: 73 of a TEXT is its vertical mode.
    DxfGroupList r12 = {DxfGroup::str(8, L"0"), DxfGroup::point(10, P(0, 0)), DxfGroup::real(40, 1.0),
                        DxfGroup::str(1, L"X"), DxfGroup::integer(73, 2)};
    EXPECT_EQ(readBack<AcDbText>(r12, DxfForm::File)->verticalMode(), AcDb::kTextVertMid);
}

TEST_F(EntityDxf, LongMTextContentsGoInPieces)
{
    // 600 characters are split as 250, 250 and 100: two groups 3 and a closing group 1.
    std::wstring text(600, L'字');
    // Marks the beginning, so pieces joined in the wrong order would not compare equal.
    text[0] = L'A';
    AcDbMText m;
    m.setContents(text.c_str());
    m.setTextHeight(2.5);
    DxfGroupList g = out(&m, DxfForm::File);
    ASSERT_EQ(count(g, 3), 2);
    EXPECT_EQ(find(g, 3)->asString().size(), 250u);
    EXPECT_EQ(find(g, 1)->asString().size(), 100u);
    int at3 = -1, at1 = -1;
    // Keeps the place of the first 3 and of the 1.
    for (size_t i = 0; i < g.size(); ++i)
    {
        if (g[i].code == 3 && at3 < 0)
            at3 = static_cast<int>(i);
        if (g[i].code == 1)
            at1 = static_cast<int>(i);
    }
    EXPECT_LT(at3, at1) << "the 3 pieces come before the 1";
    EXPECT_EQ(readBack<AcDbMText>(g, DxfForm::File)->contents(), text);
}

TEST_F(EntityDxf, InsertGroupsForReferencesAndGrids)
{
    AcDbObjectId blk = makeBlock(L"DOOR", {new AcDbLine(P(0, 0), P(1, 0))});
    AcDbBlockReference ref(P(1, 2), blk);
    ref.setRotation(kPi);
    DxfGroupList g = out(&ref, DxfForm::File);
    EXPECT_EQ(find(g, 2)->asString(), L"DOOR");
    EXPECT_NEAR(find(g, 50)->asReal(), 180.0, 1e-12);
    // A single reference gives no column count; the grid below gives it.
    EXPECT_EQ(find(g, 70), nullptr);
    EXPECT_EQ(find(g, 66), nullptr) << "no attributes follow";

    AcDbMInsertBlock grid(P(0, 0), blk, 4, 3, 1.5, 2.5);
    DxfGroupList mg = out(&grid, DxfForm::File);
    // 70 is the number of columns and 71 the number of rows. 4 and 3 differ so that an exchange is
    // noticed, and rows() below confirms which is which.
    EXPECT_EQ(find(mg, 70)->asInt(), 4);
    EXPECT_EQ(find(mg, 71)->asInt(), 3);
    EXPECT_EQ(find(mg, 44)->asReal(), 1.5);
    EXPECT_EQ(find(mg, 45)->asReal(), 2.5);
    auto back = std::make_unique<AcDbMInsertBlock>();
    ASSERT_EQ(dxfInFields(back.get(), mg, DxfForm::File, true), Acad::eOk);
    EXPECT_EQ(back->rows(), 3);
    EXPECT_EQ(back->zhostBlockName(), L"DOOR");
    // A plain reference refuses grid values it cannot hold.
    AcDbBlockReference plain;
    EXPECT_EQ(dxfInFields(&plain, mg, DxfForm::List, false), Acad::eInvalidInput);
}

TEST_F(EntityDxf, HatchBoundariesRoundTrip)
{
    AcDbHatch h;
    h.setPattern(AcDbHatch::kPreDefined, L"ANSI31");
    h.setPatternAngle(kPi / 4);
    h.setPatternScale(2.0);
    // The pattern's one line family is put in by hand, with no dashes, so that there is a
    // definition to carry through the groups.
    h.zhostPatternLines().push_back({kPi / 4, AcGePoint2d(0, 0), AcGeVector2d(-2.2, 2.2), {}});
    AcGePoint2dArray v;
    v.append(AcGePoint2d(0, 0));
    v.append(AcGePoint2d(10, 0));
    v.append(AcGePoint2d(10, 10));
    // One bulge for each vertex, applied to the side that starts there: the side from (10,0) to
    // (10,10) is the curved one.
    AcGeDoubleArray b;
    b.append(0.0);
    b.append(0.5);
    b.append(0.0);
    ASSERT_EQ(h.appendLoop(AcDbHatch::kExternal, v, b), Acad::eOk);
    // The hole is given as edges: a line from (2,2) to (4,2), then a half circle about (3,2) that
    // runs from (4,2) back to (2,2). The edges have to meet end to end to close the loop.
    AcDbHatch::Edge line;
    line.type = AcDbHatch::kLine;
    line.p1 = AcGePoint2d(2, 2);
    line.p2 = AcGePoint2d(4, 2);
    AcDbHatch::Edge arc;
    arc.type = AcDbHatch::kCirArc;
    arc.p1 = AcGePoint2d(3, 2);
    arc.radius = 1;
    arc.a0 = 0;
    arc.a1 = kPi;
    ASSERT_EQ(h.appendLoopEdges(AcDbHatch::kDefault, {line, arc}), Acad::eOk);
    h.appendSeedPoint(AcGePoint2d(5, 1));
    h.setElevation(1.5);

    for (DxfForm form : {DxfForm::File, DxfForm::List})
    {
        DxfGroupList g = out(&h, form);
        EXPECT_EQ(find(g, 91)->asInt(), 2);
        EXPECT_EQ(find(g, 2)->asString(), L"ANSI31");
        // A gradient group this stand-in does not read is kept and written back.
        g.push_back(DxfGroup::integer(450, 0));
        auto back = readBack<AcDbHatch>(g, form);
        ASSERT_EQ(back->numLoops(), 2);
        int type = 0;
        AcGePoint2dArray bv;
        AcGeDoubleArray bb;
        ASSERT_EQ(back->getLoopAt(0, type, bv, bb), Acad::eOk);
        EXPECT_TRUE(type & AcDbHatch::kPolyline);
        ASSERT_EQ(bv.length(), 3);
        EXPECT_EQ(bb[1], 0.5);
        // A loop given as edges is read out as vertices with bulges, one vertex for each edge.
        ASSERT_EQ(back->getLoopAt(1, type, bv, bb), Acad::eOk);
        ASSERT_EQ(bv.length(), 2);
        EXPECT_EQ(bv[1], AcGePoint2d(4, 2));
        // A bulge is the tangent of a quarter of the arc's angle: for pi that is tan(pi/4), or 1.
        EXPECT_NEAR(bb[1], 1.0, 1e-12) << "a half circle, counter-clockwise";
        EXPECT_NEAR(back->patternAngle(), kPi / 4, 1e-12);
        EXPECT_EQ(back->patternScale(), 2.0);
        EXPECT_EQ(back->numPatternDefinitions(), 1);
        EXPECT_EQ(back->numSeedPoints(), 1);
        EXPECT_EQ(back->elevation(), 1.5);
        EXPECT_FALSE(back->isSolidFill());
        // The unread group keeps its place at the end, behind the groups the hatch writes itself.
        EXPECT_EQ(out(back.get(), form).back().code, 450);
    }
    // The outer loop less the hole: a triangle of 50 with a bulged side,
    // less a half disc of radius 1.
    double area = 0, bulged = 0;
    h.getArea(area);
    AcDbPolyline outer;
    outer.addVertexAt(0, AcGePoint2d(0, 0));
    outer.addVertexAt(1, AcGePoint2d(10, 0), 0.5);
    outer.addVertexAt(2, AcGePoint2d(10, 10));
    outer.setClosed(true);
    outer.getArea(bulged);
    // The curved side has a radius of 6.25 and adds about 17.47 to the 50, so bulged is about
    // 67.47. Less the half disc, pi/2, the hatch comes to about 65.90.
    EXPECT_NEAR(area, bulged - kPi / 2, 1e-9);
}

TEST_F(EntityDxf, DimensionsSayTheirKind)
{
    AcDbRotatedDimension rot(kPi / 2, P(0, 0), P(0, 10), P(5, 5));
    DxfGroupList g = out(&rot, DxfForm::File);
    // The low three bits hold the kind, 0 for rotated and 1 for aligned; the mask leaves out flags
    // in the higher bits.
    EXPECT_EQ(find(g, 70)->asInt() & 7, 0);
    // The rotated dimension's marker closes the list with no data after it. Its angle, group 50,
    // comes earlier.
    EXPECT_EQ(g.back().code, 100);
    EXPECT_EQ(g.back().asString(), L"AcDbRotatedDimension");
    EXPECT_NEAR(find(g, 50)->asReal(), 90.0, 1e-12);
    EXPECT_NEAR(find(g, 42)->asReal(), 10.0, 1e-12) << "the measurement";
    EXPECT_EQ(find(g, 3)->asString(), L"Standard");

    AcDbAlignedDimension al(P(0, 0), P(3, 4), P(0, 5));
    DxfGroupList ag = out(&al, DxfForm::File);
    EXPECT_EQ(find(ag, 70)->asInt() & 7, 1);
    EXPECT_EQ(find(ag, 50), nullptr);
    double m = 0;
    al.measurement(m);
    // A 3-4-5 triangle: the aligned dimension measures along its two points.
    EXPECT_NEAR(m, 5.0, 1e-12);

    auto back = readBack<AcDbRotatedDimension>(g, DxfForm::File);
    EXPECT_NEAR(back->rotation(), kPi / 2, 1e-12);
    EXPECT_TRUE(near(back->xLine2Point(), P(0, 10)));

    // Colour overrides travel as the dimension-style overrides of "ACAD".
    ASSERT_EQ(al.setDimclrt(AcCmColor::fromIndex(2)), Acad::eOk);
    ASSERT_EQ(al.setDimclrd(AcCmColor::fromIndex(3)), Acad::eOk);
    // The second value for the same setting must replace the first and leave the line colour
    // alone.
    ASSERT_EQ(al.setDimclrt(AcCmColor::fromIndex(4)), Acad::eOk);
    EXPECT_EQ(al.dimclrt().colorIndex(), 4);
    EXPECT_EQ(al.dimclrd().colorIndex(), 3);
    EXPECT_TRUE(al.dimclre().isByBlock());
    DxfGroupList xd = out(&al, DxfForm::File);
    ASSERT_NE(find(xd, 1001), nullptr);
    EXPECT_EQ(find(xd, 1001)->asString(), L"ACAD");
    EXPECT_EQ(find(xd, 1000)->asString(), L"DSTYLE");
    // Each override is a pair of 1070 groups, the setting and its value. Two settings make 4; had
    // the second text colour been appended, there would be 6.
    EXPECT_EQ(count(xd, 1070), 4);
    EXPECT_EQ(readBack<AcDbAlignedDimension>(xd, DxfForm::File)->dimclrt().colorIndex(), 4);
}

TEST_F(EntityDxf, UnknownGroupsAreKeptWhereTheyCame)
{
    DxfGroupList g = {DxfGroup::str(100, L"AcDbEntity"), DxfGroup::str(8, L"0"),
                      DxfGroup::str(100, L"AcDbLine"),   DxfGroup::point(10, P(0, 0)),
                      DxfGroup::point(11, P(1, 0)),      DxfGroup::integer(289, 7)};
    // The reader has no use for 289 but must carry it along, and the next writing puts it back at
    // the end.
    auto line = readBack<AcDbLine>(g, DxfForm::File);
    DxfGroupList again = out(line.get(), DxfForm::File);
    ASSERT_NE(find(again, 289), nullptr);
    EXPECT_EQ(again.back().code, 289);
    // A value of the wrong kind in a list is refused.
    AcDbLine l2;
    // Group 10 has to be a point, and here it is a string.
    DxfGroupList bad = {DxfGroup::str(10, L"not a point")};
    EXPECT_NE(dxfInFields(&l2, bad, DxfForm::List, false), Acad::eOk);
}

TEST_F(EntityDxf, OldPolylinesAndSplines)
{
    AcGePoint3dArray pts;
    pts.append(P(0, 0));
    pts.append(P(5, 0));
    AcDb2dPolyline p2(AcDb2dPolyline::k2dSimplePoly, pts, 2.0, true, 0.5, 0.5);
    DxfGroupList g = out(&p2, DxfForm::File);
    EXPECT_EQ(find(g, 66)->asInt(), 1);
    // The header's point carries only the elevation: the vertices are at height 0, and 2.0 was
    // given to the constructor.
    EXPECT_TRUE(near(find(g, 10)->asPoint(), P(0, 0, 2)));
    // Bit 1 is the closed flag, masked because other flags share the group.
    EXPECT_EQ(find(g, 70)->asInt() & 1, 1);
    EXPECT_EQ(find(g, 40)->asReal(), 0.5);

    AcDb2dVertex v(P(1, 2, 2), 0.25, 0.1, 0.2);
    DxfGroupList vg = out(&v, DxfForm::File);
    EXPECT_EQ(count(vg, 100), 3) << "AcDbEntity, AcDbVertex, AcDb2dVertex";
    EXPECT_EQ(find(vg, 42)->asReal(), 0.25);

    AcGePoint3dArray ctrl;
    ctrl.append(P(0, 0));
    ctrl.append(P(1, 2));
    ctrl.append(P(3, 2));
    ctrl.append(P(4, 0));
    AcDbSpline sp(3, ctrl);
    DxfGroupList sg = out(&sp, DxfForm::File);
    // Knots number control points plus degree plus one: 4 + 3 + 1 = 8. Group 40 then occurs once
    // for each.
    EXPECT_EQ(find(sg, 72)->asInt(), 8);
    EXPECT_EQ(count(sg, 40), 8);
    EXPECT_EQ(count(sg, 10), 4);
    auto back = readBack<AcDbSpline>(sg, DxfForm::File);
    EXPECT_EQ(back->numControlPoints(), 4);
    AcGePoint3d mid, want;
    back->getPointAtParam(0.5, mid);
    sp.getPointAtParam(0.5, want);
    EXPECT_TRUE(near(mid, want));
    // With four control points of degree 3 the curve is a single Bezier piece, weighted 1, 3, 3, 1
    // over 8 at its middle: x is (0 + 3 + 9 + 4) / 8 = 2 and y is (0 + 6 + 6 + 0) / 8 = 1.5.
    EXPECT_TRUE(near(mid, P(2, 1.5)));
}
