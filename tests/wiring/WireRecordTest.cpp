// The wire record as the electrical module meets it: label texts built from
// a wire's labels, the hover tip with the phrase library's remarks, the
// conductor pieces and count, the new wires it draws and the changes it
// makes to a wire entity.
#include "wiring/Wire.h"

#include "EquipFixture.h"

#include "frame/Globals.h"
#include "platform/mfc/msgbox.h"
#include "tests/support/DbfTables.h"
#include "tests/toolkit/PointMatchers.h"
#include "toolkit/controls/TipWnd.h"
#include "wiring/WireKinds.h"

#include <filesystem>
#include <fstream>
#include <numbers>
#include <utility>

namespace
{
using Items = std::vector<std::pair<std::wstring, std::wstring>>;

// Filled by position, so the order of the fields is part of every case below and moving one would
// silently shift the values. Each defaults to empty, which lets a list stop early: {L"WL1"} sets
// the line number alone. Note that dm stands before method, although a label prints them the other
// way round, as in SC15.
struct SLabels
{
    const wchar_t* lineNum = L"";
    const wchar_t* type = L"";
    const wchar_t* dm = L"";
    const wchar_t* method = L"";
    const wchar_t* place = L"";
    const wchar_t* area = L"";
    const wchar_t* norm = L"";
};

// The tests follow one pattern: put an entity with labels in the drawing, build a CWire on it,
// then compare the record's texts with what a second reading of the entity gives. The helpers at
// the end read the entity directly, without CWire, so a wrong record cannot confirm itself.
class WireRecordTest : public EquipTest
{
protected:
    // The path as the code under test sees it. On disk the same file lies below the fixture's
    // root, with the drive letter as a folder.
    static constexpr const wchar_t* kTablePath = L"C:\\Support\\DataStore.dbf";

    void SetUp() override
    {
        EquipTest::SetUp();
        // The recorded boxes are not members of the fixture, so they are emptied here. Boxes
        // raised by an earlier test would otherwise be counted in this one.
        zmfc::clearMessageBoxes();
    }

    // A wire carrying the labels that are not empty.
    AcDbObjectId labelledWire(const SLabels& l, const wchar_t* layer = LAY_WIRE_ILLUME)
    {
        AcDbObjectId id = addLineOn(layer, AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
        // Every wire also gets a weakwirenum, for which SLabels has no field. A wire that counts
        // as having no information therefore still carries this one, which shows that it does not
        // count.
        const std::pair<const wchar_t*, const wchar_t*> labels[] = {
            {L"linenum", l.lineNum}, {L"ltype", l.type}, {L"ldm", l.dm},     {L"lmeth", l.method},
            {L"linst", l.place},     {L"lnoar", l.area}, {L"lnorm", l.norm}, {L"weakwirenum", L"W9"}};
        for (auto [app, value] : labels)
        {
            // An empty field writes no data at all, so in the cases an empty text means a missing
            // label, not one that is there and empty.
            if (*value)
                EXPECT_EQ(WriteXdata(TEntitySet(id), app, value), 1);
        }
        return id;
    }

    void writePhrases()
    {
        // Most rows are decoys for a careless lookup. For SC as 配线方式 the second row has the wrong
        // TypeNumber and the third differs in case, so the fourth is the answer. The row with SC
        // under 敷设部位 must not be taken for it either. The closing {0} marks the first row as
        // deleted, so PC has to be found in the fifth.
        ASSERT_TRUE(WriteDbfTable(kTablePath, DbfTableRows({{L"TypeNumber", 'N', 3},
                                                            {L"TypeName", 'C', 20},
                                                            {L"TypeValue", 'C', 10},
                                                            {L"REMARK", 'C', 40}},
                                                           {{L"0", L"配线方式", L"PC", L"已删除的一行"},
                                                            {L"1", L"配线方式", L"SC", L"别的组"},
                                                            {L"0", L"配线方式", L"sc", L"小写"},
                                                            {L"0", L"配线方式", L"SC", L"穿焊接钢管敷设"},
                                                            {L"0", L"配线方式", L"PC", L"穿硬塑料管敷设"},
                                                            {L"0", L"敷设部位", L"SC", L"别的表"},
                                                            {L"0", L"敷设部位", L"FC", L"沿地面暗敷设"}},
                                                           {0})));
    }

    // Fills a new list on each call, so two calls on one wire can be compared whole. It also
    // checks on the way that no item carries a path.
    static Items tip(CWire& wire)
    {
        TDPtrList<CBlockStruct> list;
        wire.GetTipInfo(list);
        Items out;
        for (int i = 0; i < list.Length(); ++i)
        {
            EXPECT_TRUE(list[i]->m_csPath.IsEmpty());
            out.emplace_back(list[i]->m_csName.GetString(), list[i]->m_csDescription.GetString());
        }
        return out;
    }

    std::vector<std::wstring> boxes() const
    {
        std::vector<std::wstring> out;
        for (const auto& box : zmfc::messageBoxes())
            out.push_back(box.text);
        return out;
    }

    double ltscale() const
    {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(L"LTSCALE", &rb), RTNORM);
        // The type is checked because rreal is only the valid member of the union when the
        // variable came back as a real.
        EXPECT_EQ(rb.restype, RTREAL);
        return rb.resval.rreal;
    }
    void setLtscale(double value)
    {
        resbuf rb{};
        rb.restype = RTREAL;
        rb.resval.rreal = value;
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_EQ(acedSetVar(L"LTSCALE", &rb), RTNORM);
    }

    std::wstring layerOf(AcDbObjectId id) const
    {
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
        return e ? std::wstring(e->layer()) : L"";
    }
    int colourOf(AcDbObjectId id) const
    {
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
        // An entity that cannot be opened gives -1, which is no colour index, so it cannot pass
        // for a real one.
        return e ? e->colorIndex() : -1;
    }
    // Gives -1 for an entity that does not open as a polyline, such as a line, so it cannot be
    // mistaken for a width of 0.
    double widthOf(AcDbObjectId id) const
    {
        TAcDbObjectPtr<AcDbPolyline> p(id, AcDb::kForRead);
        double w = -1;
        if (p)
            p->getConstantWidth(w);
        return w;
    }
};
} // namespace

TEST_F(WireRecordTest, LabelTextsFollowTheTypeNormAndWhichPartsAreThere)
{
    // The three texts are nested: label is the line number plus noNum, and typeArea is the type
    // with its conductors. The norm code sets a prefix to the type: 0 none, 1 ZR-, 2 NH-. In the
    // second case YJV with code 1 gives ZR-YJV-, then 4x16, then SC25 from method and dm, then CC.
    // A type with nothing after it keeps its dash, as in BV-.
    struct Case
    {
        SLabels labels;
        int noInfo;
        const wchar_t* label;
        const wchar_t* noNum;
        const wchar_t* typeArea;
    } cases[] = {
        // The settings of the first two wire kinds.
        {{L"WL1", L"BV", L"15", L"SC", L"FC", L"3x2.5", L"0"},
         0,
         L"WL1-BV-3x2.5-SC15-FC",
         L"BV-3x2.5-SC15-FC",
         L"BV-3x2.5"},
        {{L"WP1", L"YJV", L"25", L"SC", L"CC", L"4x16", L"1"},
         0,
         L"WP1-ZR-YJV-4x16-SC25-CC",
         L"ZR-YJV-4x16-SC25-CC",
         L"ZR-YJV-4x16"},
        {{L"", L"BV", L"", L"", L"", L"", L"0"}, 0, L"BV-", L"BV-", L"BV-"},
        {{L"WL1", L"BV", L"", L"", L"", L"", L"0"}, 0, L"WL1-BV-", L"BV-", L"BV-"},
        // An unknown or missing norm code drops the type.
        {{L"", L"BV", L"", L"", L"", L"3x2.5", L"3"}, 0, L"3x2.5", L"3x2.5", L"3x2.5"},
        {{L"", L"BV", L"", L"", L"", L"3x2.5", L""}, 0, L"3x2.5", L"3x2.5", L"3x2.5"},
        {{L"", L"BV", L"", L"", L"", L"2x1.5", L"2"}, 0, L"NH-BV-2x1.5", L"NH-BV-2x1.5", L"NH-BV-2x1.5"},
        // Conductors and method alone are no combination of the label.
        {{L"", L"BV", L"", L"SC", L"", L"3x2.5", L"0"}, 0, L"BV-", L"BV-", L"BV-3x2.5"},
        {{L"", L"BV", L"20", L"SC", L"", L"3x2.5", L"0"}, 0, L"BV-3x2.5-SC20", L"BV-3x2.5-SC20", L"BV-3x2.5"},
        {{L"", L"BV", L"", L"SC", L"FC", L"3x2.5", L"0"},
         0,
         L"BV-3x2.5-SC-FC",
         L"BV-3x2.5-SC-FC",
         L"BV-3x2.5"},
        {{L"", L"BV", L"", L"", L"FC", L"3x2.5", L"0"}, 0, L"BV-3x2.5-FC", L"BV-3x2.5-FC", L"BV-3x2.5"},
        {{L"W3", L"", L"15", L"SC", L"FC", L"", L""}, 0, L"W3-SC15-FC", L"SC15-FC", L""},
        {{L"", L"", L"15", L"SC", L"", L"", L""}, 0, L"SC15", L"SC15", L""},
        {{L"", L"", L"", L"SC", L"FC", L"", L""}, 0, L"SC-FC", L"SC-FC", L""},
        // Only the four parts count as information.
        {{L"WL1", L"", L"15", L"", L"", L"", L"1"}, 1, L"", L"", L""},
    };
    for (const Case& c : cases)
    {
        // The label texts are ready once the constructor is done; no further call is needed before
        // reading them.
        CWire wire{TEntitySet(labelledWire(c.labels))};
        SCOPED_TRACE(testing::Message() << wire.m_csLabel.GetString());
        // Line number, diameter and norm code do not count as information by themselves. The last
        // case has all three and still gives 1, and its label stays empty although a line number
        // is there.
        EXPECT_EQ(wire.m_nNoInfo, c.noInfo);
        EXPECT_EQ(std::wstring(wire.m_csLabel), c.label);
        EXPECT_EQ(std::wstring(wire.m_csLabelNoNum), c.noNum);
        EXPECT_EQ(std::wstring(wire.m_csTypeArea), c.typeArea);
    }
}

TEST_F(WireRecordTest, TheRecordReadsTheEndsAndLabelsOfEachKindOfWire)
{
    AcDbObjectId line = labelledWire({L"WL2", L"BV", L"15", L"SC", L"FC", L"3x2.5", L"0"});
    CWire wire{TEntitySet(line)};
    EXPECT_TRUE(NearPoint(wire.m_ptStart, TADSGePoint3d(0, 0, 0), 1e-9));
    EXPECT_TRUE(NearPoint(wire.m_ptEnd, TADSGePoint3d(100, 0, 0), 1e-9));
    EXPECT_EQ(std::wstring(wire.m_csLineNum), L"WL2");
    EXPECT_EQ(std::wstring(wire.m_csDm), L"15");
    EXPECT_EQ(std::wstring(wire.GetWireLayer()), LAY_WIRE_ILLUME);
    // The line was given no line type of its own, and the answer is then an empty text, not
    // ByLayer.
    EXPECT_EQ(std::wstring(wire.GetLineType()), L"");
    EXPECT_EQ(wire.GetLineThick(), 0.0);

    AcDbObjectId pline = addPolylineOn(LAY_WIRE_POWER, {{0, 0}, {50, 0}, {50, 40}}, 7.5);
    CWire thick{TEntitySet(pline)};
    // The end is the last vertex, not the second one.
    EXPECT_TRUE(NearPoint(thick.m_ptEnd, TADSGePoint3d(50, 40, 0), 1e-9));
    EXPECT_DOUBLE_EQ(thick.GetLineThick(), 7.5);
    EXPECT_EQ(thick.m_nNoInfo, 1);

    // A quarter circle of radius 10 from angle 0 to 90 degrees, so its ends are (10, 0) and (0,
    // 10).
    auto* a = new AcDbArc(AcGePoint3d(0, 0, 0), 10, 0, std::numbers::pi / 2);
    a->setLinetype(addLinetype(L"DASHED"));
    AcDbObjectId arc = AppendToModel(a);
    CWire curved{TEntitySet(arc)};
    EXPECT_TRUE(NearPoint(curved.m_ptStart, TADSGePoint3d(10, 0, 0), 1e-9));
    EXPECT_TRUE(NearPoint(curved.m_ptEnd, TADSGePoint3d(0, 10, 0), 1e-9));
    EXPECT_EQ(std::wstring(curved.GetLineType()), L"DASHED");
    EXPECT_EQ(curved.GetLineThick(), 0.0);

    // A record built on no entity can be asked like any other and answers with empty values.
    CWire none;
    EXPECT_EQ(none.m_nNoInfo, 1);
    EXPECT_TRUE(none.GetWireLayer().IsEmpty());
}

TEST_F(WireRecordTest, TheTipExplainsMethodAndPlaceAndListsTheSameEachTime)
{
    // The table has to exist before the first tip, as the remarks are looked up in it.
    writePhrases();
    CWire wire{TEntitySet(labelledWire({L"WL1", L"BV", L"15", L"SC", L"FC", L"3x2.5", L"1"}))};
    // The norm code 1 shows here as 阻燃 before the type, where the label would have ZR-. The remark
    // found in the table follows its code directly: SC and 穿焊接钢管敷设.
    const Items expected{{L"回路编号", L"WL1"},
                         {L"导线型号", L"阻燃BV"},
                         {L"配线方式", L"SC穿焊接钢管敷设"},
                         {L"敷设部位", L"FC沿地面暗敷设"},
                         {L"导线规格", L"3x2.5"},
                         {L"穿管直径", L"15"}};
    EXPECT_EQ(tip(wire), expected);
    // The second call guards against building the texts in the record's own members. If the prefix
    // were stored in m_csType, this tip would start the type with 阻燃 twice.
    EXPECT_EQ(tip(wire), expected);
    EXPECT_EQ(std::wstring(wire.m_csType), L"BV");
    EXPECT_EQ(std::wstring(wire.m_csMethod), L"SC");

    // Covers the gaps: XX has no row in the table and is shown bare, and parts the wire lacks keep
    // their line with an empty text, so the tip has six lines whenever there is information.
    CWire fire{TEntitySet(labelledWire({L"", L"YJV", L"", L"PC", L"XX", L"", L"2"}))};
    EXPECT_EQ(tip(fire), (Items{{L"回路编号", L""},
                                {L"导线型号", L"耐火YJV"},
                                {L"配线方式", L"PC穿硬塑料管敷设"},
                                {L"敷设部位", L"XX"},
                                {L"导线规格", L""},
                                {L"穿管直径", L""}}));

    // A line number alone is no information, so the six lines give way to a single one.
    CWire bare{TEntitySet(labelledWire({L"WL1"}))};
    EXPECT_EQ(tip(bare), (Items{{L"此导线", L"无信息"}}));
    CWire none;
    EXPECT_EQ(tip(none), (Items{{L"此导线", L"无信息"}}));
    // A code without a remark, such as XX above, is passed over without a message.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(WireRecordTest, RemarksAreReadFromAReadOnlyTableAndAMissingOneIsSaidSo)
{
    writePhrases();
    const std::filesystem::path file = root + "/C/Support/DataStore.dbf";
    // With only read permission left, a lookup that opened the table for writing would be refused
    // by the file system.
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_EQ(std::wstring(GetWireRemarkByInfo(L"配线方式", L"SC")), L"穿焊接钢管敷设");
    EXPECT_EQ(std::wstring(GetWireRemarkByInfo(L"敷设部位", L"SC")), L"别的表");
    // The table holds both SC and sc, and Sc matches neither: codes are compared with case.
    EXPECT_EQ(std::wstring(GetWireRemarkByInfo(L"配线方式", L"Sc")), L"");
    EXPECT_TRUE(boxes().empty());

    std::filesystem::remove(file);
    CWire wire{TEntitySet(labelledWire({L"", L"BV", L"", L"SC", L"FC", L"3x2.5", L"0"}))};
    Items items = tip(wire);
    // Without the table the tip is still built, with the bare code in place of code and remark.
    EXPECT_EQ(items[2], (std::pair<std::wstring, std::wstring>(L"配线方式", L"SC")));
    // Two identical boxes, because method and place are looked up one after the other and each
    // lookup reports the missing file itself.
    EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"对不起，没有发现DataStore.dbf文件！",
                                                  L"对不起，没有发现DataStore.dbf文件！"}));

    // Emptied so that the last check sees only the box for the damaged file.
    zmfc::clearMessageBoxes();
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // lookup reads it.
    std::ofstream(file, std::ios::binary) << "not a table";
    EXPECT_EQ(std::wstring(GetWireRemarkByInfo(L"配线方式", L"SC")), L"");
    EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"DataStore.dbf文件出错！"}));
}

TEST_F(WireRecordTest, ConductorsSplitAtPlusAndCountUpToTheFirstGroupWithoutACount)
{
    // Each group between plus signs gives the number before its x or *, and the sum ends at the
    // first group that gives none. So 3x2.5+1x1.5 is 3 + 1 = 4, while in 3x2.5++1x1.5 the empty
    // middle group ends it at 3. A capital X does not separate, leading blanks are skipped, and a
    // minus sign is taken into the number.
    const std::pair<const wchar_t*, int> counts[] = {
        {L"3x2.5+1x1.5", 4}, {L"4*16", 4},          {L"5C", 0},
        {L"2x1.5+PE", 2},    {L"3x2.5++1x1.5", 3},  {L"", 0},
        {L"x2.5", 0},        {L" 12x4", 12},        {L"-2x1", -2},
        {L"3X2.5", 0},       {L"2x1.5+3*2+1x4", 6}, {L"abc3x1", 0},
    };
    for (auto [area, count] : counts)
        EXPECT_EQ(CountConductors(area), count) << testing::PrintToString(std::wstring(area));

    CWire wire{TEntitySet(labelledWire({L"", L"", L"", L"", L"", L"3x2.5++1x1.5"}))};
    EXPECT_EQ(wire.GetWireNum(), 3);
    TWCStringList parts;
    // An entry that was there before shows that the parts are appended and the caller's list is
    // not cleared.
    parts.AppendCopy(L"kept");
    EXPECT_EQ(wire.GetWireAllArea(parts), 1);
    ASSERT_EQ(parts.Length(), 4);
    EXPECT_EQ(std::wstring(parts[0]), L"kept");
    EXPECT_EQ(std::wstring(parts[1]), L"3x2.5");
    // The split keeps the empty group that ends the count, so this wire has three parts but counts
    // only the 3 of the first.
    EXPECT_EQ(std::wstring(parts[2]), L"");
    EXPECT_EQ(std::wstring(parts[3]), L"1x1.5");

    // Without a conductor text the answer is 0 and the list is left as it was, not given one empty
    // part.
    CWire empty{TEntitySet(labelledWire({L"", L"BV", L"", L"", L"", L"", L"0"}))};
    TWCStringList none;
    EXPECT_EQ(empty.GetWireAllArea(none), 0);
    EXPECT_EQ(none.Length(), 0);
    EXPECT_EQ(empty.GetWireNum(), 0);
}

TEST_F(WireRecordTest, NewWiresAreLinesOrPolylinesOfTheGivenWidthAndRaiseASmallLtscale)
{
    // Width and line type are decided apart. From 0.001 on the wire is a polyline, below that a
    // line. A line type other than an empty text or BYLAYER raises an LTSCALE below 100 to 1000:
    // 99.5 becomes 1000, 100 stays.
    struct Case
    {
        double width;
        const wchar_t* lineType;
        double ltscaleBefore;
        const wchar_t* dxf;
        double ltscaleAfter;
        const wchar_t* entityLineType;
    } cases[] = {
        {0.0005, L"", 1.0, L"LINE", 1.0, L"ByLayer"},
        {0.001, L"BYLAYER", 1.0, L"LWPOLYLINE", 1.0, L"ByLayer"},
        {0.5, L"DASHED", 1.0, L"LWPOLYLINE", 1000.0, L"DASHED"},
        {0.0, L"DASHED", 99.5, L"LINE", 1000.0, L"DASHED"},
        {0.0, L"DASHED", 100.0, L"LINE", 100.0, L"DASHED"},
        // The comparison is exact: this is a name to load, and no file has it.
        {0.0, L"ByLayer", 2.0, L"LINE", 1000.0, L"ByLayer"},
    };
    // Put in the drawing beforehand, so that a wire can take DASHED without loading it.
    addLinetype(L"DASHED");
    useOwnLayer(L"MINE");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.lineType);
        // Set anew for each case, as an earlier one may have left 1000 behind.
        setLtscale(c.ltscaleBefore);
        size_t before = entities().size();
        CWire::DrawLineWire({10, 20, 3}, {60, 20, 3}, LAY_WIRE_POWER, c.lineType, c.width);
        std::vector<AcDbObjectId> now = added(before);
        // Exactly one new entity, and an ASSERT because now[0] is used from here on.
        ASSERT_EQ(now.size(), 1u);
        TEntitySet wire(now[0]);
        EXPECT_EQ(wire.GetDxfName(), c.dxf);
        EXPECT_EQ(ltscale(), c.ltscaleAfter);
        EXPECT_EQ(layerOf(now[0]), LAY_WIRE_POWER);
        TAcDbObjectPtr<AcDbEntity> e(now[0], AcDb::kForRead);
        EXPECT_EQ(std::wstring(e->linetype()), c.entityLineType);
        // widthOf opens the polyline a second time while e still holds it. That works because both
        // open it for reading only.
        if (AcDbPolyline* p = AcDbPolyline::cast(e.get()))
        {
            // The width is a drawn width: the drawing scale is not applied.
            EXPECT_DOUBLE_EQ(widthOf(now[0]), c.width);
            // A lightweight polyline has flat vertices, so the z of the given points survives only
            // as its elevation.
            EXPECT_DOUBLE_EQ(p->elevation(), 3.0);
        }
        // The wire goes on its own layer without the user's current layer being changed.
        EXPECT_EQ(clayer(), L"MINE");
    }
}

TEST_F(WireRecordTest, NewWiresOfTheNineLabelledKindsGetTheirKindsLabels)
{
    // Changed from the test, so the labels checked below must come from the settings as they stand
    // when the wire is drawn.
    g_csWireDimType[2] = L"NHYJV";
    g_iWireDimNorm[2] = 2;
    // The kind is the index into the g_csWireDim tables, from 0 to 8 for the labelled kinds; both
    // ends of that range are tried. A kind of -1 marks a layer whose wires get no labels, be it a
    // wire layer such as USER1 or not.
    struct Case
    {
        const wchar_t* layer;
        int kind;
    } cases[] = {
        {LAY_WIRE_ILLUME, 0}, {LAY_WIRE_FIRE, 2}, {LAY_WIRE_SOURCE, 8}, {LAY_WIRE_USER1, -1}, {L"MINE", -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::wstring(c.layer).size() << " " << c.kind);
        size_t before = entities().size();
        CWire::DrawLineWire({0, 0, 0}, {10, 0, 0}, c.layer, L"", 0.0);
        std::vector<AcDbObjectId> now = added(before);
        ASSERT_EQ(now.size(), 1u);
        if (c.kind < 0)
        {
            for (const wchar_t* app : {L"ltype", L"ldm", L"lmeth", L"linst", L"lnoar", L"lnorm"})
                EXPECT_EQ(xdata(now[0], app), L"");
            continue;
        }
        EXPECT_EQ(xdata(now[0], L"ltype"), std::wstring(g_csWireDimType[c.kind]));
        EXPECT_EQ(xdata(now[0], L"ldm"), std::wstring(g_csWireDimRadius[c.kind]));
        EXPECT_EQ(xdata(now[0], L"lmeth"), std::wstring(g_csWireDimMode[c.kind]));
        EXPECT_EQ(xdata(now[0], L"linst"), std::wstring(g_csWireDimPlace[c.kind]));
        EXPECT_EQ(xdata(now[0], L"lnoar"), std::wstring(g_csWireDimArea[c.kind]));
        // The norm setting is a number but the label is a text, so it is compared in its text
        // form.
        EXPECT_EQ(xdata(now[0], L"lnorm"), std::wstring(IntToText(g_iWireDimNorm[c.kind])));
        // The two numbers name one particular wire and have no setting, so a new wire starts
        // without them.
        EXPECT_EQ(xdata(now[0], L"linenum"), L"");
        EXPECT_EQ(xdata(now[0], L"weakwirenum"), L"");
    }
    // Index 1 is the fire wire, the second one drawn. This relies on the drawing holding nothing
    // before the loop.
    EXPECT_EQ(xdata(entities()[1], L"ltype"), L"NHYJV");
    EXPECT_EQ(xdata(entities()[1], L"lnorm"), L"2");
}

TEST_F(WireRecordTest, AWireTheDrawingRefusesLeavesTheLastWireUnlabelled)
{
    // Lies on a labelled layer and is the last entity in the drawing, so labels written to "the
    // last entity" after a failed append would land on it.
    AcDbObjectId old = addLineOn(LAY_WIRE_ILLUME, AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0));
    size_t before = entities().size();
    {
        // The current space is busy, so the append fails.
        TAcDbObjectPtr<AcDbBlockTableRecord> space(modelSpace(), AcDb::kForWrite);
        // Open for writing, the space cannot be opened by anyone else. The inner block ends before
        // entities() is called, because that has to read the space again.
        ASSERT_TRUE(space);
        CWire::DrawLineWire({0, 0, 0}, {10, 0, 0}, LAY_WIRE_ILLUME, L"", 0.0);
    }
    EXPECT_EQ(entities().size(), before);
    EXPECT_EQ(xdata(old, L"ltype"), L"");
}

TEST_F(WireRecordTest, SettersChangeTheEntityButNotTheRecordsTexts)
{
    // The width setting for kind 1, the power layer. With the scale of 100 it gives a drawn width
    // of 0.4 * 100 = 40, expected once the polyline moves to that layer.
    g_nWireWidth[1] = 0.4;
    DocSetPScale(100.0);
    AcDbObjectId line = labelledWire({L"WL1", L"BV", L"15", L"SC", L"FC", L"3x2.5", L"0"});
    AcDbObjectId pline = addPolylineOn(L"MINE", {{0, 0}, {50, 0}}, 3.0);
    auto* a = new AcDbArc(AcGePoint3d(0, 0, 0), 10, 0, 1.0);
    // A colour of its own, so that the change back to 256 can be seen.
    a->setColorIndex(5);
    AcDbObjectId arc = AppendToModel(a);
    // The three records are built once, before any setter runs; what they hold from here on is
    // what they read now.
    CWire wLine{TEntitySet(line)}, wPline{TEntitySet(pline)}, wArc{TEntitySet(arc)};

    wLine.SetColor(4);
    EXPECT_EQ(colourOf(line), 4);
    wLine.SetLayer(LAY_WIRE_POWER);
    EXPECT_EQ(layerOf(line), LAY_WIRE_POWER);
    // 256 is the colour index for ByLayer: a change of layer also drops the colour set just
    // before.
    EXPECT_EQ(colourOf(line), 256);
    wArc.SetLayer(LAY_WIRE_POWER);
    EXPECT_EQ(layerOf(arc), LAY_WIRE_POWER);
    EXPECT_EQ(colourOf(arc), 256);
    wPline.SetLayer(L"NOT_A_WIRE_LAYER");
    EXPECT_EQ(layerOf(pline), L"NOT_A_WIRE_LAYER");
    // On a layer that belongs to no wire kind there is no width to apply, so the polyline keeps
    // its 3.
    EXPECT_DOUBLE_EQ(widthOf(pline), 3.0);
    wPline.SetLayer(LAY_WIRE_POWER);
    EXPECT_DOUBLE_EQ(widthOf(pline), 0.4 * 100.0);
    wPline.SetWidth(2.5);
    // SetWidth takes the drawn width as it is. The scale of 100 would make it 250.
    EXPECT_DOUBLE_EQ(widthOf(pline), 2.5);
    // A line has no width to set, and it is not turned into a polyline to get one.
    wLine.SetWidth(2.5);
    EXPECT_EQ(TEntitySet(line).GetDxfName(), L"LINE");

    wLine.SetLineName(L"WL7");
    // The order here is type, method, place, conductors, norm, diameter, which is not the order of
    // SLabels.
    wLine.SetInfo(L"YJV", L"PC", L"CC", L"4x16", L"1", L"25");
    const std::pair<const wchar_t*, const wchar_t*> labels[] = {
        {L"linenum", L"WL7"}, {L"ltype", L"YJV"}, {L"lmeth", L"PC"}, {L"linst", L"CC"},
        {L"lnoar", L"4x16"},  {L"lnorm", L"1"},   {L"ldm", L"25"}};
    for (auto [app, value] : labels)
        EXPECT_EQ(xdata(line, app), value) << app;
    // The record keeps the label it built at the start. Only a record built anew, as on the next
    // line, shows the new values, with ZR- from norm code 1.
    EXPECT_EQ(std::wstring(wLine.m_csLabel), L"WL1-BV-3x2.5-SC15-FC");
    EXPECT_EQ(std::wstring(CWire(TEntitySet(line)).m_csLabel), L"WL7-ZR-YJV-4x16-PC25-CC");

    addLinetype(L"DASHED");
    wArc.SetLineType(L"DASHED");
    EXPECT_EQ(std::wstring(wArc.GetLineType()), L"DASHED");

    // Without an entity the setters do nothing. SetLayer does not even create the layer it was
    // given.
    CWire none;
    none.SetColor(1);
    none.SetLineName(L"X");
    none.SetLayer(LAY_WIRE_FIRE);
    EXPECT_FALSE(hasLayer(LAY_WIRE_FIRE));
}

TEST_F(WireRecordTest, NewEndsMoveALineOrATwoVertexPolylineAndOnlyTheRecordOfALongerOne)
{
    AcDbObjectId line = addLineOn(LAY_WIRE_ILLUME, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    AcDbObjectId two = addPolylineOn(LAY_WIRE_POWER, {{0, 0}, {10, 0}}, 1.0);
    AcDbObjectId three = addPolylineOn(LAY_WIRE_POWER, {{0, 0}, {10, 0}, {10, 10}}, 1.0);
    for (AcDbObjectId id : {line, two, three})
    {
        CWire wire{TEntitySet(id)};
        wire.SetWire2Point({5, 5, 0}, {20, 5, 0});
        EXPECT_TRUE(NearPoint(wire.m_ptStart, TADSGePoint3d(5, 5, 0), 1e-9));
        EXPECT_TRUE(NearPoint(wire.m_ptEnd, TADSGePoint3d(20, 5, 0), 1e-9));
        // Read afresh from the drawing, to tell what the entity has from what the first record
        // only remembers.
        CWire back{TEntitySet(id)};
        // A polyline with a corner keeps its ends (0, 0) and (10, 10), although the record now
        // says (5, 5) and (20, 5). From then on the record and the drawing disagree.
        if (id == three)
        {
            EXPECT_TRUE(NearPoint(back.m_ptStart, TADSGePoint3d(0, 0, 0), 1e-9));
            EXPECT_TRUE(NearPoint(back.m_ptEnd, TADSGePoint3d(10, 10, 0), 1e-9));
        }
        else
        {
            EXPECT_TRUE(NearPoint(back.m_ptStart, TADSGePoint3d(5, 5, 0), 1e-9));
            EXPECT_TRUE(NearPoint(back.m_ptEnd, TADSGePoint3d(20, 5, 0), 1e-9));
        }
    }
}

TEST_F(WireRecordTest, TheBlocksAtTheEndsAreFoundOnlyWhenOneIsThere)
{
    AcDbObjectId wireId = addLineOn(LAY_WIRE_ILLUME, AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
    AcDbObjectId def = defineBlock(L"EQ", {circle(0, 0, 1)});
    // The circle of radius 1 about (1, 0) passes through the wire's start at (0, 0). Those of the
    // next two blocks, about (100, 1) and (99, 0), both pass through its end, which makes that end
    // ambiguous.
    AcDbObjectId atStart = insert(def, SPlace(1, 0), LAY_DOR_ELEMENT).GetId();
    insert(def, SPlace(100, 1));
    insert(def, SPlace(99, 0));
    addLineOn(LAY_DOR_ELEMENT, AcGePoint3d(100, -1, 0), AcGePoint3d(100, 1, 0));
    CWire wire{TEntitySet(wireId)};
    // The end is preset with the wire's own id, so a result left alone differs visibly from one
    // that was emptied.
    TEntitySet start, end(wireId);
    wire.GetBlkByLineWire(start, end);
    EXPECT_EQ(start.GetId(), atStart);
    EXPECT_EQ(end.GetId(), wireId);
}

TEST_F(WireRecordTest, TheFenceFollowsTheWireInTheCurrentUcs)
{
    // Turned before the selection, while all entities are given in world coordinates, so a fence
    // passed on without conversion would miss them.
    setTurnedUcs();
    AcDbObjectId arcId = AppendToModel(new AcDbArc(AcGePoint3d(0, 0, 0), 50, 0, std::numbers::pi));
    // Crosses the arc at its crown (0, 50). The next line lies near the chord instead and would be
    // hit by a fence drawn straight from end to end.
    AcDbObjectId top = addLineOn(L"MINE", AcGePoint3d(-5, 45, 0), AcGePoint3d(5, 55, 0));
    AcDbObjectId chordLine = addLineOn(L"MINE", AcGePoint3d(-5, 0, 0), AcGePoint3d(5, 1, 0));
    AcDbObjectId crossing = addLineOn(L"MINE", AcGePoint3d(55, -5, 0), AcGePoint3d(55, 5, 0));
    // Restricts the find to the layer MINE, so the wires themselves stay out of it.
    TRBList filter(8, L"MINE");
    TPickEntSet found;
    CWire{TEntitySet(arcId)}.GetWireFPick(found, filter);
    EXPECT_TRUE(found.In(top));
    EXPECT_FALSE(found.In(chordLine));

    TPickEntSet alongLine;
    // Runs from x = 40 to 60 and so meets the line at x = 55, which the arc of radius 50 does not
    // reach.
    AcDbObjectId wireLine = addLineOn(LAY_WIRE_ILLUME, AcGePoint3d(40, 0, 0), AcGePoint3d(60, 0, 0));
    CWire{TEntitySet(wireLine)}.GetWireFPick(alongLine, filter);
    EXPECT_TRUE(alongLine.In(crossing));
    EXPECT_FALSE(alongLine.In(top));
}
