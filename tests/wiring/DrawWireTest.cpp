// Wires drawn for the electrical module: entity, layer, width, line type,
// labels, join and "CLAYER", in the world and in a turned UCS.
#include "wiring/DrawWire.h"

#include "WiringFixture.h"

#include "frame/Globals.h"
#include "layers/LineTypes.h"
#include "platform/host/hostcmd.h"
#include "tests/toolkit/PointMatchers.h"
#include "wiring/LayerExists.h"
#include "wiring/WireKinds.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;

// The order is a contract: labels() reports values in it, and entry() and the literal lists in the
// tests are written to match it.
const wchar_t* const kAllLabels[] = {L"linenum", L"ltype", L"ldm",   L"lmeth",
                                     L"linst",   L"lnoar", L"lnorm", L"weakwirenum"};

// Each test sets the global wire tables and the drawing scale, draws through drawn(), and inspects
// the one new entity with the small readers below. MINE is made current first, so that clayer()
// tells whether a call restored the current layer. Joins are not seen in the geometry but in the
// PEDIT commands the host recorded.
class DrawWireTest : public WiringTest
{
protected:
    void SetUp() override
    {
        WiringTest::SetUp();
        useOwnLayer(L"MINE");
    }

    // The one entity the call added (null when it added none or several).
    template <class F> AcDbObjectId drawn(F&& call)
    {
        // Compares the drawing before and after the call. A null id is also the expected answer
        // where a test wants nothing drawn, so an empty result is not reported as a failure here,
        // while more than one new entity is.
        size_t before = entities().size();
        call();
        std::vector<AcDbObjectId> now = added(before);
        EXPECT_LE(now.size(), 1u);
        return now.size() == 1 ? now[0] : AcDbObjectId();
    }

    std::wstring typeOf(AcDbObjectId id) const { return TEntitySet(id).GetDxfName(); }
    std::wstring layerOf(AcDbObjectId id) const
    {
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
        return e ? std::wstring(nameOf(e->layerId())) : L"";
    }
    int colourOf(AcDbObjectId id) const
    {
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
        // -1 is no colour index, so an entity that can't be opened matches neither 3, green, nor
        // 256, ByLayer.
        return e ? e->colorIndex() : -1;
    }
    std::wstring linetypeOf(AcDbObjectId id) const
    {
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
        return e ? e->linetype() : L"";
    }
    double widthOf(AcDbObjectId id) const
    {
        TAcDbObjectPtr<AcDbPolyline> pl(id, AcDb::kForRead);
        // Stays -1 for anything but a polyline, which no real width equals.
        double w = -1;
        if (pl)
            pl->getConstantWidth(w);
        return w;
    }
    // Every label's value, "-" for a label the entity lacks.
    std::vector<std::wstring> labels(AcDbObjectId id) const
    {
        std::vector<std::wstring> out;
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
        for (const wchar_t* app : kAllLabels)
        {
            // Asked for only to learn whether the label is there. The chain belongs to the caller
            // and is released below; xdata() reads the text on its own. Keeping "-" apart from an
            // empty text matters, since some labels are written with no value.
            resbuf* rb = e ? e->xData(app) : nullptr;
            out.push_back(rb ? xdata(id, app) : L"-");
            acutRelRb(rb);
        }
        return out;
    }
    // Distinct values for every label of every kind, to tell entries apart.
    void numberLabels()
    {
        // Kinds run from 0 to 36. Each value carries its index, so a label read from the wrong
        // table or the wrong entry shows at once.
        for (int k = 0; k < 37; ++k)
        {
            CString n;
            n.Format(L"%d", k);
            g_csWireLoop[k] = L"loop" + n;
            g_csWireDimType[k] = L"type" + n;
            g_csWireDimRadius[k] = L"ldm" + n;
            g_csWireDimMode[k] = L"meth" + n;
            g_csWireDimPlace[k] = L"inst" + n;
            g_csWireDimArea[k] = L"area" + n;
            g_iWireDimNorm[k] = 100 + k;
            g_csWireLineNum[k] = L"num" + n;
        }
    }
    // The labels numberLabels() leads to for entry k, in the order of kAllLabels. The two flags
    // tell whether the first and the last label are expected at all: entry(7, true, false) is
    // loop7, type7, ldm7, meth7, inst7, area7, 107 and "-".
    static std::vector<std::wstring> entry(int k, bool loop, bool weak)
    {
        std::wstring n = std::to_wstring(k);
        return {loop ? L"loop" + n : L"-",
                L"type" + n,
                L"ldm" + n,
                L"meth" + n,
                L"inst" + n,
                L"area" + n,
                std::to_wstring(100 + k),
                weak ? L"num" + n : L"-"};
    }
    std::vector<std::wstring> pedits() const { return commandsWith(L"PEDIT"); }
    static std::wstring handle(AcDbObjectId id) { return id.handle().text(); }

    // A bulge belongs to the segment that leaves its vertex, so the one given with the last point
    // of an open polyline has no effect on its shape.
    static LUGePoly2D poly(std::initializer_list<std::pair<TADSGePoint3d, double>> verts)
    {
        LUGePoly2D p;
        for (const auto& [pt, bulge] : verts)
            p.Append(pt, bulge);
        return p;
    }
};

// ---------------------------------------------------------------- the two-point wire

TEST_F(DrawWireTest, TwoPointWireIsALineOrAPolylineByTheWidthSetting)
{
    ASSERT_TRUE(DocSetPScale(100));
    // The setting is compared before it is scaled: 0.001 is enough for a polyline and is drawn as
    // 0.001 * 100 = 0.1, while 0.0009 gives a line.
    const struct
    {
        int kind;
        double width;
        const wchar_t* type;
        double drawn; // constant width of a polyline
    } cases[] = {
        {1, 0.0, L"LINE", 0},
        {0, 0.35, L"LWPOLYLINE", 35},
        {3, 0.001, L"LWPOLYLINE", 0.1},
        {36, 0.0009, L"LINE", 0},
    };
    for (const auto& c : cases)
    {
        g_nWireWidth[c.kind] = c.width;
        AcDbObjectId id = drawn([&] { DrawPLineWire({0, 0, 5}, {100, 20, 7}, c.kind, 0); });
        ASSERT_FALSE(id.isNull()) << c.kind;
        EXPECT_EQ(typeOf(id), c.type) << c.kind;
        EXPECT_EQ(layerOf(id), WireKindLayer(c.kind).GetString()) << c.kind;
        // Wrapped in a string so that the text is compared; two plain pointers would be compared
        // by address.
        if (std::wstring(c.type) == L"LINE")
        {
            TAcDbObjectPtr<AcDbLine> line(id, AcDb::kForRead);
            EXPECT_TRUE(NearPoint(line->startPoint(), {0, 0, 5}, 0)) << "full 3D ends";
            EXPECT_TRUE(NearPoint(line->endPoint(), {100, 20, 7}, 0));
            continue;
        }
        EXPECT_NEAR(widthOf(id), c.drawn, 1e-12) << c.kind;
        TAcDbObjectPtr<AcDbPolyline> pl(id, AcDb::kForRead);
        ASSERT_EQ(pl->numVerts(), 2u);
        // A lightweight polyline is flat and has a single elevation, so the 7 of the second point
        // is lost, unlike on the line above.
        EXPECT_EQ(pl->elevation(), 5.0) << "the first point's";
        AcGePoint3d v;
        pl->getPointAt(1, v);
        EXPECT_TRUE(NearPoint(v, {100, 20, 5}, 1e-12));
    }
    EXPECT_EQ(clayer(), L"MINE");
}

TEST_F(DrawWireTest, LabelsComeFromTheKindsEntryAndMinusOneHasNone)
{
    numberLabels();
    // A two-point wire reads its labels at the index of its own kind and carries both the circuit
    // number and the weak wire number.
    AcDbObjectId seven = drawn([] { DrawPLineWire({0, 0}, {10, 0}, 7, 0); });
    EXPECT_EQ(labels(seven), entry(7, true, true));
    AcDbObjectId last = drawn([] { DrawPLineWire({0, 0}, {10, 0}, 36, 0); });
    EXPECT_EQ(labels(last), entry(36, true, true));

    // Kind -1: kind 0's layer, width and line type, nothing written on it.
    g_nWireWidth[0] = 0.5;
    ASSERT_TRUE(DocSetPScale(10));
    AcDbObjectId stand = drawn([] { DrawPLineWire({0, 0}, {10, 0}, -1, 0); });
    EXPECT_EQ(layerOf(stand), LAY_WIRE_ILLUME);
    // Kind 0's setting times the scale, 0.5 * 10.
    EXPECT_NEAR(widthOf(stand), 5.0, 1e-12);
    EXPECT_EQ(labels(stand), std::vector<std::wstring>(8, L"-"));
}

TEST_F(DrawWireTest, TheDefaultLabelsOfAKind)
{
    // The frame's conduit sizes, empty line numbers and the norm code as
    // decimal text.
    const struct
    {
        int kind;
        std::vector<std::wstring> labels;
    } cases[] = {
        {35, {L"XF1", L"RVS", L"20", L"SC", L"WC", L"2x1.5", L"1", L""}},
        {36, {L"WL1", L"BV", L"15", L"SC", L"WC", L"2x2.5", L"0", L""}},
        {22, {L"", L"热镀锌圆钢", L"", L"", L"", L"Φ10", L"0", L""}},
    };
    for (const auto& c : cases)
    {
        AcDbObjectId id = drawn([&] { DrawPLineWire({0, 0}, {10, 0}, c.kind, 0); });
        // An empty expected text means the label is written without a value; a label left out
        // would read "-" and fail.
        EXPECT_EQ(labels(id), c.labels) << c.kind;
    }
    // Kind 22's line type "LU_LP" is in neither the drawing nor a library
    // here: the layer standards say so, the wire is drawn all the same.
    ASSERT_EQ(records(L"messagebox").size(), 1u);
    EXPECT_NE(records(L"messagebox")[0].find(L"linetype.dbf"), std::wstring::npos);
}

TEST_F(DrawWireTest, KindsOutsideTheTablesDrawNothingAndMakeNoLayer)
{
    // -2 and 37 are the nearest values outside the range, as -1 is still a valid kind. Joining is
    // asked for too, so that a call which draws nothing must not send a PEDIT either.
    for (int kind : {-2, 37, -100, 1000})
    {
        size_t before = entities().size();
        DrawPLineWire({0, 0}, {10, 0}, kind, 1);
        LUGePoly2D p = poly({{{0, 0}, 0}, {{10, 0}, 0}});
        DrawPLineWire(p, kind, 1);
        DrawPArcWire({0, 0}, {5, 5}, {10, 0}, kind, 1);
        DrawPArcWire(LUGeArc(TADSGePoint3d(0, 0), 5, 0, 1), kind);
        EXPECT_EQ(entities().size(), before) << kind;
        EXPECT_EQ(clayer(), L"MINE") << kind;
    }
    // Shows that the kind is checked before any layer is made: none of the kinds' layers may have
    // appeared as a by-product.
    for (int k = 0; k < 37; ++k)
        EXPECT_FALSE(hasLayer(WireKindLayer(k))) << k;
    EXPECT_TRUE(pedits().empty());
}

TEST_F(DrawWireTest, ANewLayerGetsTheKindsLineTypeAndTheWireTheLayers)
{
    // Both line types must be in the drawing beforehand, otherwise the lookup would end as it does
    // for "LU_LP" in the test above.
    addLinetype(L"DASHED");
    addLinetype(L"CENTER");
    g_csLineType[5] = L"DASHED";
    g_csLineType[6] = L"DASHED";
    // Kind 6's layer is there already, with its own line type.
    SetLayerLineType(LAY_WIRE_BROAD, L"CENTER");

    AcDbObjectId fresh = drawn([] { DrawPLineWire({0, 0}, {10, 0}, 5, 0); });
    EXPECT_EQ(layerLinetype(LAY_WIRE_TEL), L"DASHED");
    EXPECT_EQ(linetypeOf(fresh), L"DASHED") << "explicit, the layer's";
    AcDbObjectId kept = drawn([] { DrawPLineWire({0, 0}, {10, 0}, 6, 0); });
    // An existing layer keeps its line type although kind 6 asks for DASHED, and the wire follows
    // the layer, not the table.
    EXPECT_EQ(layerLinetype(LAY_WIRE_BROAD), L"CENTER");
    EXPECT_EQ(linetypeOf(kept), L"CENTER");

    // With this setting the wire refers to its layer instead of carrying the layer's line type by
    // name.
    g_bLineTypeByLayer = 1;
    AcDbObjectId byLayer = drawn([] { DrawPArcWire({0, 0}, {5, 5}, {10, 0}, 5, 0); });
    EXPECT_EQ(linetypeOf(byLayer), L"ByLayer");
}

TEST_F(DrawWireTest, AFailedAppendWritesNoLabelsAndJoinsNothing)
{
    AcDbObjectId before = addLineOn(L"0", {0, 0, 0}, {10, 0, 0});
    // This polyline begins exactly where the wires below would end, on the layer of kind 0, so a
    // join attempted after the failed append would find a partner and show up in pedits().
    addPolylineOn(LAY_WIRE_ILLUME, {{100, 0}, {200, 0}}, 35);
    {
        // Model space held open for writing: the host refuses the append.
        TAcDbObjectPtr<AcDbBlockTableRecord> ms(modelSpace(), AcDb::kForWrite);
        // The record stays open until the closing brace. The checks on the drawing come after it,
        // when model space can be read again.
        ASSERT_TRUE(ms);
        DrawPLineWire({0, 0}, {100, 0}, 0, 1);
        LUGePoly2D p = poly({{{0, 0}, 0}, {{100, 0}, 0}});
        DrawPLineWire(p, 0, 1);
        DrawPArcWire({0, 0}, {50, 50}, {100, 0}, 0, 1);
        // At y = 50 no existing line could cover this wire, so the empty result comes from the
        // refused append.
        EXPECT_TRUE(!DrawLineWire({0, 50}, {10, 50}, LAY_WIRE_POWER));
    }
    EXPECT_EQ(entities().size(), 2u);
    // Labels and colour must go to the new entity by its id. Code that took the last entity of the
    // drawing instead would have marked one that was there before.
    EXPECT_EQ(labels(before), std::vector<std::wstring>(8, L"-")) << "not the drawing's last entity";
    EXPECT_EQ(colourOf(before), 256);
    EXPECT_TRUE(pedits().empty());
    EXPECT_EQ(clayer(), L"MINE");
}

// ---------------------------------------------------------------- the polyline wire

TEST_F(DrawWireTest, PolylineWiresShareLabelGroupsAndHaveNoLineNumber)
{
    numberLabels();
    const struct
    {
        // The layer follows the kind, but the labels come from a shared entry: kind 8 is labelled
        // from entry 2 and kind 36 from entry 3.
        int kind, group;
    } cases[] = {{0, 0}, {2, 2}, {3, 3}, {4, 0}, {5, 2}, {7, 2}, {8, 2}, {9, 3}, {17, 3}, {36, 3}};
    LUGePoly2D p = poly({{{0, 0}, 0}, {{10, 0}, 0.5}, {{20, 10}, 0}});
    for (const auto& c : cases)
    {
        AcDbObjectId id = drawn([&] { DrawPLineWire(p, c.kind, 0); });
        EXPECT_EQ(layerOf(id), WireKindLayer(c.kind).GetString()) << c.kind;
        // The circuit number is there and the weak wire number is missing, the reverse of what
        // arcs have.
        EXPECT_EQ(labels(id), entry(c.group, true, false)) << c.kind;
    }
    AcDbObjectId none = drawn([&] { DrawPLineWire(p, -1, 0); });
    EXPECT_EQ(labels(none), std::vector<std::wstring>(8, L"-"));
}

TEST_F(DrawWireTest, PolylineWireKeepsItsShapeAndIsWideEvenAtWidthZero)
{
    ASSERT_TRUE(DocSetPScale(50));
    // A two-point wire of this width would be a LINE. This form has to stay a polyline, since a
    // line could hold neither the corner nor the bulge.
    g_nWireWidth[2] = 0.0;
    g_nWireWidth[3] = 0.4;
    LUGePoly2D p = poly({{{0, 0, 3}, 0}, {{10, 0, 3}, 0.5}, {{20, 10, 3}, 0}});
    for (int kind : {2, 3})
    {
        AcDbObjectId id = drawn([&] { DrawPLineWire(p, kind, 0); });
        ASSERT_EQ(typeOf(id), L"LWPOLYLINE") << kind;
        // Gives 0 for kind 2 and 0.4 * 50 = 20 for kind 3.
        EXPECT_NEAR(widthOf(id), g_nWireWidth[kind] * 50, 1e-12);
        TAcDbObjectPtr<AcDbPolyline> pl(id, AcDb::kForRead);
        ASSERT_EQ(pl->numVerts(), 3u);
        double bulge = 0;
        pl->getBulgeAt(1, bulge);
        EXPECT_DOUBLE_EQ(bulge, 0.5);
        EXPECT_EQ(pl->elevation(), 3.0);
    }
    // A polyline of fewer than two vertices is no wire.
    LUGePoly2D one = poly({{{0, 0}, 0}});
    EXPECT_TRUE(drawn([&] { DrawPLineWire(one, 3, 1); }).isNull());
}

// ---------------------------------------------------------------- arcs

TEST_F(DrawWireTest, ArcWiresThroughThreePointsOrFromAnArc)
{
    numberLabels();
    ASSERT_TRUE(DocSetPScale(100));
    g_nWireWidth[1] = 0.0;
    // The points lie on the upper half of a circle of radius 10 about the origin, hence an arc
    // from 0 to pi.
    AcDbObjectId thin = drawn([] { DrawPArcWire({10, 0}, {0, 10}, {-10, 0}, 1, 0); });
    ASSERT_EQ(typeOf(thin), L"ARC");
    {
        TAcDbObjectPtr<AcDbArc> arc(thin, AcDb::kForRead);
        EXPECT_TRUE(NearPoint(arc->center(), {0, 0}, 1e-9));
        EXPECT_NEAR(arc->radius(), 10, 1e-9);
        EXPECT_NEAR(arc->startAngle(), 0, 1e-9);
        EXPECT_NEAR(arc->endAngle(), kPi, 1e-9);
    }
    EXPECT_EQ(labels(thin), entry(1, false, true)) << "no circuit number on arcs";
    EXPECT_EQ(layerOf(thin), LAY_WIRE_POWER);

    g_nWireWidth[2] = 0.25;
    AcDbObjectId wide = drawn([] { DrawPArcWire(LUGeArc(TADSGePoint3d(0, 0), 10, 0, kPi / 2), 2); });
    ASSERT_EQ(typeOf(wide), L"LWPOLYLINE");
    EXPECT_NEAR(widthOf(wide), 25, 1e-12);
    {
        TAcDbObjectPtr<AcDbPolyline> pl(wide, AcDb::kForRead);
        ASSERT_EQ(pl->numVerts(), 2u);
        double bulge = 0;
        pl->getBulgeAt(0, bulge);
        // The bulge is the tangent of a quarter of the swept angle: pi/2 divided by 4 is pi/8,
        // about 0.414.
        EXPECT_NEAR(bulge, std::tan(kPi / 8), 1e-12);
    }
    EXPECT_EQ(labels(wide), entry(2, false, true));

    // Points in a line make no arc, and no wire.
    EXPECT_TRUE(drawn([] { DrawPArcWire({0, 0}, {5, 0}, {10, 0}, 1, 1); }).isNull());
    EXPECT_EQ(clayer(), L"MINE");
}

// ---------------------------------------------------------------- joining

TEST_F(DrawWireTest, JoinColoursTheWireGreenAndJoinsTouchingPolylinesOfItsLayer)
{
    // The end (105, 5) is about 7.1 units from the wire's end, and (-8, 0) below is 8 from its
    // start; both are near enough. The polyline starting at (112, 0) is 12 away and must stay out.
    AcDbObjectId touching = addPolylineOn(LAY_WIRE_ILLUME, {{105, 5}, {300, 5}}, 35);
    AcDbObjectId atStart = addPolylineOn(LAY_WIRE_ILLUME, {{-200, 0}, {-8, 0}}, 35);
    addPolylineOn(LAY_WIRE_POWER, {{100, 0}, {100, 100}}, 35); // another layer
    addPolylineOn(LAY_WIRE_ILLUME, {{112, 0}, {400, 0}}, 35);  // beyond 10 units
    addLineOn(LAY_WIRE_ILLUME, {100, 0, 0}, {100, -50, 0});    // no polyline
    AcDbObjectId wire = drawn([] { DrawPLineWire({0, 0}, {100, 0}, 0, 1); });
    EXPECT_EQ(colourOf(wire), 3);
    // The set names the wire first, then the neighbour at its start, then the one at its end,
    // although the last was created earlier. The two empty answers end the selection and leave
    // PEDIT.
    EXPECT_EQ(pedits(),
              std::vector<std::wstring>{L"\".PEDIT\" <ent " + handle(wire) + L"> \"J\" <ss " + handle(wire) +
                                        L" " + handle(atStart) + L" " + handle(touching) + L"> \"\" \"\""});
    EXPECT_EQ(labels(wire)[0], L"WL1") << "the new wire keeps its labels";
}

TEST_F(DrawWireTest, JoinWindowsAreReadInTheCurrentUcs)
{
    // The polyline is placed in world coordinates before the UCS is turned. The wire's ends are
    // world points as well, so the search window has to be converted for the host, or it would
    // miss this neighbour.
    AcDbObjectId touching = addPolylineOn(LAY_WIRE_ILLUME, {{105, 5}, {300, 5}}, 35);
    setTurnedUcs();
    AcDbObjectId wire = drawn([] { DrawPLineWire({0, 0}, {100, 0}, 0, 1); });
    EXPECT_EQ(pedits(), std::vector<std::wstring>{L"\".PEDIT\" <ent " + handle(wire) + L"> \"J\" <ss " +
                                                  handle(wire) + L" " + handle(touching) + L"> \"\" \"\""});
}

TEST_F(DrawWireTest, AWireWithNoNeighbourIsGreenAndThinOrBarelyWideWiresAreNotJoined)
{
    // The polyline starts 50 units beyond the end of the first wire, too far for a join. The wire
    // is coloured even so, but no PEDIT follows.
    addPolylineOn(LAY_WIRE_POWER, {{100, 0}, {200, 0}}, 35);
    AcDbObjectId lonely = drawn([] { DrawPLineWire({0, 0}, {50, 0}, 1, 1); });
    EXPECT_EQ(colourOf(lonely), 3);
    g_nWireWidth[1] = 0.001;
    // This wire and those after it end exactly on the neighbour, so whatever keeps them unjoined
    // is the width or the join argument and not the distance. A setting of 0.001 makes a polyline
    // but does not yet make it joinable.
    AcDbObjectId barely = drawn([] { DrawPLineWire({0, 0}, {100, 0}, 1, 1); });
    EXPECT_EQ(typeOf(barely), L"LWPOLYLINE");
    EXPECT_EQ(colourOf(barely), 256);
    g_nWireWidth[1] = 0.0;
    EXPECT_EQ(colourOf(drawn([] { DrawPLineWire({0, 0}, {100, 0}, 1, 1); })), 256);
    g_nWireWidth[1] = 0.25;
    EXPECT_EQ(colourOf(drawn([] { DrawPLineWire({0, 0}, {100, 0}, 1, 0); })), 256) << "not asked";
    EXPECT_TRUE(pedits().empty());
}

TEST_F(DrawWireTest, TheArcFormJoinsByTheSetting)
{
    LUGeArc arc(TADSGePoint3d(0, 0), 10, 0, kPi / 2);
    EXPECT_EQ(colourOf(drawn([&] { DrawPArcWire(arc, 0); })), 256);
    // This overload has no join argument and reads the global at the time of the call. The same
    // arc drawn again turns green.
    g_bJoin2Wire = 1;
    EXPECT_EQ(colourOf(drawn([&] { DrawPArcWire(arc, 0); })), 3);
}

// ---------------------------------------------------------------- the line wire

TEST_F(DrawWireTest, LineWireIsNotDrawnOverAWireThatCoversIt)
{
    // Just below a full turn, about 0.0003 rad short of 2 pi, for the comparison across angle 0 at
    // the end of the test.
    const double a = 6.2829;
    // The wire asked for runs from (0, 0) to (100, 0) each time. It is left out only if a line on
    // a wire layer holds both of its ends, in either direction: one from x = 50 misses the first
    // end, one up to x = 60 misses the second.
    const struct
    {
        const char* what;
        AcGePoint3d s, e;
        const wchar_t* layer;
        bool drawn;
    } cases[] = {
        {"covering", {-50, 0, 0}, {200, 0, 0}, LAY_WIRE_POWER, false},
        {"reversed", {100, 0, 0}, {0, 0, 0}, LAY_WIRE_USER24, false},
        {"p1 off its end", {50, 0, 0}, {200, 0, 0}, LAY_WIRE_POWER, true},
        {"too short", {-50, 0, 0}, {60, 0, 0}, LAY_WIRE_POWER, true},
        {"no wire layer", {-50, 0, 0}, {200, 0, 0}, L"0", true},
        {"crossing", {0, -50, 0}, {0, 50, 0}, LAY_WIRE_POWER, true},
    };
    for (const auto& c : cases)
    {
        addLineOn(c.layer, c.s, c.e);
        size_t before = entities().size();
        TEntitySet got = DrawLineWire({0, 0}, {100, 0}, LAY_WIRE_ILLUME);
        // An empty set is the sign that nothing was drawn.
        EXPECT_EQ(!got, !c.drawn) << c.what;
        EXPECT_EQ(entities().size(), before + (c.drawn ? 1 : 0)) << c.what;
        // The count was taken after the existing line was added, so one less takes in that line as
        // well. Both must go, or a covering line would spoil the next row.
        for (AcDbObjectId id : added(before - 1))
            TAcDbObjectPtr<AcDbEntity>(id, AcDb::kForWrite)->erase();
    }

    // Across angle 0: a wire at 0.001 rad over a line at 6.2829 rad.
    addLineOn(LAY_WIRE_POWER, {-50 * std::cos(a), -50 * std::sin(a), 0},
              {200 * std::cos(a), 200 * std::sin(a), 0});
    size_t before = entities().size();
    // As plain numbers the two angles are about 6.28 apart, in truth only about 0.0013 rad. Over a
    // length of 0.5 the wire strays less than 0.001 from the line, so it counts as covered; a bare
    // subtraction of the angles would draw it.
    EXPECT_TRUE(!DrawLineWire({0, 0}, {0.5 * std::cos(0.001), 0.5 * std::sin(0.001)}, LAY_WIRE_ILLUME));
    EXPECT_EQ(entities().size(), before);
}

TEST_F(DrawWireTest, LineWireIsAPlainLineOnItsLayer)
{
    TEntitySet got = DrawLineWire({0, 0, 2}, {100, 0, 4}, L"导线层");
    ASSERT_FALSE(!got);
    EXPECT_EQ(got.GetId(), entities().back());
    EXPECT_EQ(typeOf(got.GetId()), L"LINE");
    EXPECT_EQ(layerOf(got.GetId()), L"导线层");
    // Unlike the wires drawn by kind, this one gets no explicit line type and no labels.
    EXPECT_EQ(linetypeOf(got.GetId()), L"ByLayer");
    EXPECT_EQ(labels(got.GetId()), std::vector<std::wstring>(8, L"-"));
    TAcDbObjectPtr<AcDbLine> line(got.GetId(), AcDb::kForRead);
    EXPECT_TRUE(NearPoint(line->startPoint(), {0, 0, 2}, 0));
    EXPECT_TRUE(NearPoint(line->endPoint(), {100, 0, 4}, 0));
    EXPECT_EQ(clayer(), L"MINE");
}

TEST_F(DrawWireTest, LineWireFindsTheCoveringWireInATurnedUcs)
{
    // The covering line is laid in world coordinates before the UCS turns. The wire has to be
    // recognised as covered although the host now reads search windows in another system.
    addLineOn(LAY_WIRE_POWER, {-50, 0, 0}, {200, 0, 0});
    setTurnedUcs();
    size_t before = entities().size();
    EXPECT_TRUE(!DrawLineWire({0, 0}, {100, 0}, LAY_WIRE_ILLUME));
    EXPECT_EQ(entities().size(), before);
}

// ---------------------------------------------------------------- blocks, layers

TEST_F(DrawWireTest, ThickeningSetsTheWidthOfEveryPolylineInTheBlock)
{
    ASSERT_TRUE(DocSetPScale(100));
    // The block holds two polylines and a line, to show that the change reaches past the first
    // polyline and passes over other entities.
    AcDbObjectId def = AddBlockDef(L"LAMP");
    AcDbObjectId p1, p2, line;
    {
        auto* a = new AcDbPolyline();
        a->addVertexAt(0, AcGePoint2d(0, 0));
        a->addVertexAt(1, AcGePoint2d(1, 0));
        p1 = AppendToSpace(a, def);
        auto* b = new AcDbPolyline();
        b->addVertexAt(0, AcGePoint2d(0, 1));
        b->addVertexAt(1, AcGePoint2d(1, 1));
        p2 = AppendToSpace(b, def);
        line = AppendToSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0)), def);
    }
    AcDbObjectId ref = AppendToModel(new AcDbBlockReference(AcGePoint3d(0, 0, 0), def));

    // The reference only serves to find the definition: p1 and p2 live there, so the new width
    // shows in each insertion of the block. Here -1 stands for a width of 0.35.
    ThickBlkPLine(TEntitySet(ref), -1);
    EXPECT_NEAR(widthOf(p1), 0.35 * 100 / 1500, 1e-12);
    EXPECT_NEAR(widthOf(p2), 0.35 * 100 / 1500, 1e-12);
    ThickBlkPLine(TEntitySet(ref), 3);
    // The given width times the scale over 1500: 3 * 100 / 1500 = 0.2.
    EXPECT_NEAR(widthOf(p1), 0.2, 1e-12);

    g_dSysLineWidth = 0.6;
    g_dBlkThickWidth = 9.0; // not this one
    // The form that takes a block name finds LAMP in spite of the case and uses the system line
    // width, 0.6 * 100 / 1500 = 0.04.
    ThickBlkPLine(L"lamp");
    EXPECT_NEAR(widthOf(p2), 0.6 * 100 / 1500, 1e-12);
    EXPECT_EQ(TEntitySet(line).GetDxfName(), L"LINE");

    // Nothing to thicken: no error, nothing changed.
    ThickBlkPLine(L"NO_SUCH");
    // A set holding a plain line leads to no block definition, so the call must leave things as
    // they are.
    ThickBlkPLine(TEntitySet(addLineOn(L"0", {0, 0, 0}, {1, 0, 0})), 1);
    EXPECT_NEAR(widthOf(p2), 0.6 * 100 / 1500, 1e-12);
}

TEST_F(DrawWireTest, LayerExistsIgnoresCase)
{
    InitLayer(L"PIPE_FEED", 0);
    EXPECT_EQ(LayerExists(L"PIPE_FEED"), 1);
    EXPECT_EQ(LayerExists(L"pipe_feed"), 1);
    EXPECT_EQ(LayerExists(L"0"), 1);
    // The whole name has to match; an existing layer whose name is only the beginning of it does
    // not count.
    EXPECT_EQ(LayerExists(L"PIPE_FEED2"), 0);
    EXPECT_EQ(LayerExists(L""), 0);
    // Null is an allowed argument and is answered like an unknown name.
    EXPECT_EQ(LayerExists(nullptr), 0);
}
} // namespace
