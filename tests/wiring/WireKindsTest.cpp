// What counts as a wire, the equipment marks, the bus and branch lines, the
// attribute reader of equipment blocks, and the layer of a kind.
#include "wiring/WireKinds.h"

#include "WiringFixture.h"

#include "platform/kernel/entset.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace
{
// Each test builds its own entities, mostly through the helpers here, and puts them to the kind
// functions. The helpers return ids, not open objects, so what they make is closed again and free
// for the functions under test to open.
class WireKindsTest : public WiringTest
{
protected:
    // Uses up the filter: the list is released here once the selection has read it, so a caller
    // passes a freshly built one and must not touch it afterwards. The ids come back sorted, so a
    // comparison does not hang on the order in which the host finds entities.
    std::vector<AcDbObjectId> selectAll(resbuf* filter)
    {
        TPickEntSet set;
        set.Get(L"X", filter);
        acutRelRb(filter);
        std::vector<AcDbObjectId> ids = set.Ids();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    AcDbObjectId addArcOn(const wchar_t* layer)
    {
        // The layer has to be in the drawing before setLayer can name it.
        InitLayer(layer, 0);
        auto* arc = new AcDbArc(AcGePoint3d(0, 0, 0), 10, 0, 1);
        arc->setLayer(layer);
        return AppendToModel(arc);
    }

    // A reference of an empty block carrying the attributes (tag, text,
    // invisible) in this order.
    AcDbObjectId addTaggedBlock(std::initializer_list<std::tuple<const wchar_t*, const wchar_t*, bool>> atts)
    {
        AcDbObjectId def = AddBlockDef(L"EQUIP");
        AcDbObjectId refId = AppendToModel(new AcDbBlockReference(AcGePoint3d(0, 0, 0), def));
        TAcDbObjectPtr<AcDbBlockReference> ref(refId, AcDb::kForWrite);
        for (const auto& [tag, text, invisible] : atts)
        {
            // appendAttribute puts the attribute into the drawing and leaves it open, so it is
            // closed by hand. The reference itself stays open for writing through the whole loop,
            // as appending to it requires.
            auto* att = new AcDbAttribute(AcGePoint3d(0, 0, 0), text, tag);
            att->setInvisible(invisible);
            AcDbObjectId id;
            EXPECT_EQ(ref->appendAttribute(id, att), Acad::eOk);
            att->close();
        }
        return refId;
    }
};

TEST_F(WireKindsTest, FiltersTakeThinAndThickWiresOnWireLayersOnly)
{
    AcDbObjectId line = addLineOn(LAY_WIRE_POWER, {0, 0, 0}, {10, 0, 0});
    AcDbObjectId arc = addArcOn(LAY_WIRE_USER24);
    AcDbObjectId pline = addPolylineOn(LAY_WIRE_ILLUME, {{0, 0}, {5, 5}});
    addLineOn(L"0", {0, 0, 0}, {10, 0, 0});
    addLineOn(LAY_WIRE_SYSTEM, {0, 0, 0}, {10, 0, 0}); // not of the wire class
    addPolylineOn(L"0", {{0, 0}, {5, 5}});
    addCircle(0, 0, 5, LAY_WIRE_POWER);

    // Sorted like the result of selectAll, since ids need not rise in the order the names are
    // written here.
    std::vector<AcDbObjectId> thin{line, arc};
    std::sort(thin.begin(), thin.end());
    EXPECT_EQ(selectAll(GetWireMask()), thin);
    EXPECT_EQ(selectAll(GetThickWireMask()), std::vector<AcDbObjectId>{pline});
}

TEST_F(WireKindsTest, EquipmentMarksAreSetOnlyByExactlyT)
{
    const struct
    {
        int (*test)(TEntitySet);
        const wchar_t* app;
    } marks[] = {
        {IsBlkLight, L"light"},         {IsBlkPowerEquip, L"powerequip"}, {IsBlkWeakEquip, L"weakequip"},
        {IsBlkFireEquip, L"fireequip"}, {IsBlkSwitch, L"switch"},         {IsBlkSwitchBoard, L"switchboard"},
        {IsBlkSocket, L"socket"},       {IsWireCable, L"cable"},
    };
    // Near misses of the one valid value: another case, a trailing blank, nothing, a longer word.
    // They pin an exact comparison of the whole text.
    const struct
    {
        const wchar_t* value; // null: no mark at all
        int set;
    } values[] = {{L"T", 1}, {L"t", 0}, {L"T ", 0}, {L"", 0}, {L"TRUE", 0}, {nullptr, 0}};
    for (const auto& m : marks)
        for (const auto& v : values)
        {
            // A new circle for each pair of mark and value, so a mark written in an earlier round
            // cannot answer for this one.
            AcDbObjectId id = addCircle(0, 0, 1);
            // A null value writes nothing, which keeps "no mark" apart from the mark with an empty
            // text.
            if (v.value)
            {
                ASSERT_EQ(WriteXdata(TEntitySet(id), m.app, v.value), 1);
            }
            EXPECT_EQ(m.test(TEntitySet(id)), v.set) << m.app << " = " << (v.value ? v.value : L"(none)");
        }
    // One mark does not stand for another.
    AcDbObjectId light = addCircle(0, 0, 1);
    WriteXdata(TEntitySet(light), L"light", L"T");
    EXPECT_EQ(IsBlkSocket(TEntitySet(light)), 0);
    EXPECT_EQ(IsBlkLight(TEntitySet()), 0);
}

TEST_F(WireKindsTest, BusLinesAreLinesAndBranchLinesLinesOrPolylines)
{
    // The type and the application decide together: busdata makes a bus line of a LINE only,
    // bradata a branch line of a LINE or an LWPOLYLINE, and an arc is neither. All entities lie on
    // layer 0, so the answers do not come from a wire layer.
    const struct
    {
        const char* type;
        const wchar_t* app;
        int bus, branch;
    } cases[] = {
        {"LINE", L"busdata", 1, 0},       {"LINE", L"bradata", 0, 1},       {"ARC", L"busdata", 0, 0},
        {"LWPOLYLINE", L"busdata", 0, 0}, {"LWPOLYLINE", L"bradata", 0, 1}, {"ARC", L"bradata", 0, 0},
        {"LINE", L"other", 0, 0},
    };
    for (const auto& c : cases)
    {
        AcDbObjectId id;
        if (std::string(c.type) == "LINE")
            id = addLineOn(L"0", {0, 0, 0}, {1, 0, 0});
        else if (std::string(c.type) == "ARC")
            id = addArcOn(L"0");
        else
            id = addPolylineOn(L"0", {{0, 0}, {1, 1}});
        // Any data of the application counts, not only a string.
        ASSERT_EQ(WriteXdata(TEntitySet(id), c.app, L""), 1);
        EXPECT_EQ(IsBusLine(TEntitySet(id)), c.bus) << c.type << " " << c.app;
        EXPECT_EQ(IsBraLine(TEntitySet(id)), c.branch) << c.type << " " << c.app;
    }
    AcDbObjectId plain = addLineOn(L"0", {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(IsBusLine(TEntitySet(plain)), 0);
    EXPECT_EQ(IsBraLine(TEntitySet(plain)), 0);
}

TEST_F(WireKindsTest, AttributeByTagFirstMatchDecides)
{
    // The tags repeat on purpose: two visible A show that the first one wins, and the invisible B
    // ahead of a visible one shows whether the search goes on past a match it may not return.
    AcDbObjectId blk = addTaggedBlock({{L"A", L"one", false},
                                       {L"A", L"two", false},
                                       {L"B", L"hidden", true},
                                       {L"B", L"shown", false},
                                       {L"功率", L"60W", false}});
    // With invisible 0 a hidden attribute yields an empty text: "b" meets the hidden B first and
    // stops there, never reaching "shown". With 1 the same attribute gives "hidden". Tags match
    // without regard to case, as "a" finds A.
    const struct
    {
        const wchar_t* tag;
        int invisible;
        const wchar_t* text;
    } cases[] = {
        {L"a", 0, L"one"},    {L"A", 1, L"one"},    {L"b", 0, L""}, // the invisible first match, no later one
        {L"B", 1, L"hidden"}, {L"功率", 0, L"60W"}, {L"C", 1, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(GetAttrib(TEntitySet(blk), c.tag, c.invisible)), c.text)
            << c.tag << " " << c.invisible;

    // Neither an entity that is no block nor an empty set is an error: both read as an empty text,
    // the same answer as for a tag that is not there.
    AcDbObjectId line = addLineOn(L"0", {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(std::wstring(GetAttrib(TEntitySet(line), L"A", 1)), L"");
    EXPECT_EQ(std::wstring(GetAttrib(TEntitySet(), L"A", 1)), L"");
}

TEST_F(WireKindsTest, KindLayersFollowTheKernelOrderAndOnlyMinusOneStandsIn)
{
    // The kind is an index into a fixed order that does not follow the numbers in the layer names:
    // 24 gives USER15, yet 27 gives USER14. Kinds run from 0 to 36. Of the values outside, -1
    // gives the layer of kind 0, while -2 and 37 give an empty name.
    const struct
    {
        int kind;
        const wchar_t* layer;
    } cases[] = {
        {-1, LAY_WIRE_ILLUME},
        {0, LAY_WIRE_ILLUME},
        {1, LAY_WIRE_POWER},
        {3, LAY_WIRE_WEAK},
        {17, LAY_WIRE_SOCKET},
        {21, LAY_WIRE_OPTICAL_CABLE},
        {24, LAY_WIRE_USER15},
        {27, LAY_WIRE_USER14},
        {36, LAY_WIRE_USER24},
        {-2, L""},
        {37, L""},
        {1000, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(WireKindLayer(c.kind)), c.layer) << c.kind;
}
} // namespace
