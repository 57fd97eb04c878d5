// The records' own data and their DXF face: layers, line types with text
// and shape elements, text styles with TrueType faces, block records with
// their entities.
#include "platform/host/color.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dictionary.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Checks symbol table records through their setters and getters and through the group lists that
// dxfOutFields writes and dxfInFields reads. The helpers at the top turn an object into its list
// and pick groups out of it; the fixture owns a database and adds records to its tables, leaving
// them open for the test to change and close. Several tests write a record, compare its groups,
// and read that list or a handwritten one into another record. Violations the library notes along
// the way fail a test at its end unless it clears them.
constexpr double kPi = 3.14159265358979323846;

DxfGroupList groupsOf(const AcDbObject* o, DxfForm form = DxfForm::File)
{
    DxfGroupList out;
    dxfOutFields(o, out, form);
    return out;
}

// The nth group of a code, or null.
const DxfGroup* groupAt(const DxfGroupList& list, int code, int nth = 0)
{
    // nth is counted down on groups with the right code alone, since the && stops before it
    // otherwise: for code 100 and nth 1 the first 100 takes it to 0 and the second is returned.
    // The pointer points into the list, so it must not outlive it.
    for (const DxfGroup& g : list)
        if (g.code == code && nth-- == 0)
            return &g;
    return nullptr;
}

int countOf(const DxfGroupList& list, int code)
{
    int n = 0;
    for (const DxfGroup& g : list)
        n += g.code == code;
    return n;
}

std::vector<int> codesOf(const DxfGroupList& list)
{
    std::vector<int> codes;
    for (const DxfGroup& g : list)
        codes.push_back(g.code);
    return codes;
}

class Records : public ::testing::Test
{
protected:
    void SetUp() override { zhost::violations().clear(); }
    // front() is evaluated only when the check fails, so an empty list is never asked for its
    // first entry.
    void TearDown() override { EXPECT_TRUE(zhost::violations().empty()) << zhost::violations().front(); }

    // The table type is given and the record type deduced. The record goes in open, and the caller
    // still has to close it; the table is closed here so that the next add can open it for write.
    template <class Table, class Rec> AcDbObjectId add(Rec* rec)
    {
        Table* table = nullptr;
        EXPECT_EQ(db.getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, rec), Acad::eOk);
        table->close();
        return id;
    }

    AcDbDatabase db;
};
} // namespace

TEST_F(Records, LayerStatesColourAndLineWeight)
{
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(L"WALL");
    add<AcDbLayerTable>(layer);
    layer->setIsOff(true);
    EXPECT_EQ(layer->setIsFrozen(true), Acad::eOk);
    layer->setIsLocked(true);
    EXPECT_TRUE(layer->isOff() && layer->isFrozen() && layer->isLocked());
    layer->setIsFrozen(false);
    EXPECT_TRUE(layer->isLocked());
    EXPECT_FALSE(layer->isFrozen());

    // A layer takes the indexes 1 to 255; 0 and 256 stand for ByBlock and ByLayer, which a layer
    // cannot follow.
    for (int bad : {0, 256, -1, 1000})
        EXPECT_EQ(layer->setColorIndex(bad), Acad::eInvalidInput) << bad;
    EXPECT_EQ(layer->setColorIndex(3), Acad::eOk);
    EXPECT_EQ(layer->colorIndex(), 3);
    EXPECT_EQ(layer->color().colorIndex(), 3);
    AcCmColor rgb;
    rgb.setRGB(10, 20, 30);
    layer->setColor(rgb);
    EXPECT_EQ(layer->trueColorRgb(), 0x0a141e);
    EXPECT_TRUE(layer->color().isByColor());
    EXPECT_EQ(layer->color().green(), 20);

    EXPECT_EQ(layer->setLineWeight(AcDb::kLnWt050), Acad::eOk);
    // ByLayer and ByBlock mean nothing on a layer itself, so both are refused and the 0.50 weight
    // stays.
    EXPECT_EQ(layer->setLineWeight(AcDb::kLnWtByLayer), Acad::eInvalidInput);
    EXPECT_EQ(layer->setLineWeight(AcDb::kLnWtByBlock), Acad::eInvalidInput);
    EXPECT_EQ(layer->lineWeight(), AcDb::kLnWt050);

    // Each id is refused for its own reason: a layer is not a line type, and a line type of
    // another drawing cannot be referenced from this one.
    EXPECT_EQ(layer->setLinetypeObjectId(db.layerZero()), Acad::eWrongObjectType);
    AcDbDatabase other;
    EXPECT_EQ(layer->setLinetypeObjectId(other.continuousLinetype()), Acad::eWrongDatabase);
    EXPECT_EQ(layer->setLinetypeObjectId(db.byBlockLinetype()), Acad::eOk);
    EXPECT_EQ(layer->linetypeName(), L"ByBlock");
    // A true colour answers its nearest index to those who ask for one.
    EXPECT_EQ(layer->colorIndex(), zhost::rgbToAci(10, 20, 30));
    layer->close();

    // Setters refuse a record open for read, and say so.
    AcDbLayerTableRecord* ro = nullptr;
    ASSERT_EQ(acdbOpenObject(ro, layer->objectId(), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(ro->setColorIndex(5), Acad::eNotOpenForWrite);
    // The result is not looked at here; the unchanged lock and the second violation show the
    // refusal.
    ro->setIsLocked(false);
    EXPECT_TRUE(ro->isLocked());
    EXPECT_EQ(ro->trueColorRgb(), 0x0a141e);
    ro->close();
    // One violation for each refused setter; they were expected, so they are cleared before
    // TearDown checks the list.
    EXPECT_EQ(zhost::violations().size(), 2u);
    zhost::violations().clear();
}

TEST_F(Records, LayerDxfGroupsAndReadingThemBack)
{
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(L"管线");
    add<AcDbLayerTable>(layer);
    layer->setColorIndex(5);
    layer->setIsOff(true);
    layer->setIsLocked(true);
    layer->setIsPlottable(false);
    layer->setLineWeight(AcDb::kLnWt030);
    layer->setDescription(L"管道说明");
    DxfGroupList g = groupsOf(layer);
    layer->close();

    ASSERT_NE(groupAt(g, 100, 1), nullptr);
    // Two 100 markers name the class chain, base class first, so the layer's own is number 1.
    EXPECT_EQ(groupAt(g, 100, 0)->asString(), L"AcDbSymbolTableRecord");
    EXPECT_EQ(groupAt(g, 100, 1)->asString(), L"AcDbLayerTableRecord");
    EXPECT_EQ(groupAt(g, 2)->asString(), L"管线");
    // The flags hold just the lock, 4; being off is told by the sign of the colour below, and not
    // plotting by group 290.
    EXPECT_EQ(groupAt(g, 70)->asInt(), 4);
    EXPECT_EQ(groupAt(g, 62)->asInt(), -5); // off: negative colour
    EXPECT_EQ(groupAt(g, 6)->asString(), L"Continuous");
    EXPECT_EQ(groupAt(g, 290)->asInt(), 0);
    EXPECT_EQ(groupAt(g, 370)->asInt(), 30);
    EXPECT_EQ(groupAt(g, 420), nullptr); // no true colour
    EXPECT_TRUE(groupAt(g, 390)->asId().isResident());
    // The description travels as the extended data other programs write.
    ASSERT_NE(groupAt(g, 1001), nullptr);
    EXPECT_EQ(groupAt(g, 1001)->asString(), L"AcAecLayerStandard");
    // The description is the second 1000 string, which is why the handwritten list below has a
    // string before it too.
    EXPECT_EQ(groupAt(g, 1000, 1)->asString(), L"管道说明");
    // Extended data needs its application registered, so the drawing must hold the name by now.
    EXPECT_TRUE(zhostRegAppExists(&db, L"AcAecLayerStandard"));

    // A file's groups, in another case and with a line type read later.
    DxfGroupList in = {DxfGroup::str(100, L"AcDbSymbolTableRecord"),
                       DxfGroup::str(100, L"AcDbLayerTableRecord"),
                       DxfGroup::str(2, L"DIM"),
                       DxfGroup::integer(70, 1),
                       DxfGroup::integer(62, -3),
                       DxfGroup::integer(420, 0x102030),
                       DxfGroup::str(6, L"DASHED"),
                       DxfGroup::integer(370, -1),
                       DxfGroup::str(1001, L"AcAecLayerStandard"),
                       DxfGroup::str(1000, L""),
                       DxfGroup::str(1000, L"dims")};
    auto* read = new AcDbLayerTableRecord();
    ASSERT_EQ(dxfInFields(read, in, DxfForm::File, true), Acad::eOk);
    EXPECT_EQ(read->name(), L"DIM");
    EXPECT_TRUE(read->isFrozen());
    EXPECT_TRUE(read->isOff());
    // The colour -3 splits into off and index 3. Group 420 adds a true colour beside that index
    // and, unlike setColor, does not replace it by the nearest match.
    EXPECT_EQ(read->colorIndex(), 3);
    EXPECT_EQ(read->trueColorRgb(), 0x102030);
    EXPECT_EQ(read->lineWeight(), AcDb::kLnWtByLwDefault); // ByLayer is no layer weight
    EXPECT_EQ(read->description(), L"dims");
    add<AcDbLayerTable>(read);
    // The line type is kept by name until the drawing has one to point to.
    EXPECT_EQ(read->linetypeName(), L"DASHED"); // not in the drawing yet
    read->close();

    auto* dashed = new AcDbLinetypeTableRecord();
    dashed->setName(L"Dashed");
    AcDbObjectId dashedId = add<AcDbLinetypeTable>(dashed);
    dashed->close();
    // With the record added, the same layer finds it although the case differs, and reports the
    // record's spelling from then on.
    ASSERT_EQ(acdbOpenObject(read, read->objectId(), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(read->linetypeObjectId(), dashedId);
    EXPECT_EQ(read->linetypeName(), L"Dashed");
    read->close();
}

TEST_F(Records, LinetypeElementsWithTextAndShapes)
{
    auto* lt = new AcDbLinetypeTableRecord();
    lt->setName(L"GAS");
    add<AcDbLinetypeTable>(lt);
    lt->setComments(L"Gas line ----GAS----");
    lt->setPatternLength(1.5);
    // The count comes first, because the element setters refuse an index that is not below it.
    ASSERT_EQ(lt->setNumDashes(3), Acad::eOk);
    lt->setDashLengthAt(0, 1.0);
    lt->setDashLengthAt(1, -0.5);
    lt->setDashLengthAt(2, 0.0);
    ASSERT_EQ(lt->setTextAt(1, L"GAS"), Acad::eOk);
    lt->setShapeStyleAt(1, db.textstyle());
    lt->setShapeScaleAt(1, 0.1);
    lt->setShapeRotationAt(1, kPi / 2);
    lt->setShapeOffsetAt(1, AcGeVector2d(-0.1, -0.05));
    lt->setShapeIsUcsOrientedAt(1, true);
    ASSERT_EQ(lt->setShapeNumberAt(2, 132), Acad::eOk);
    lt->setShapeStyleAt(2, db.textstyle());

    // One index below the range and one just past the last of three elements; the length getter
    // answers 0 for them.
    for (int bad : {-1, 3})
    {
        EXPECT_EQ(lt->setDashLengthAt(bad, 1.0), Acad::eInvalidIndex);
        EXPECT_EQ(lt->setTextAt(bad, L"X"), Acad::eInvalidIndex);
        EXPECT_DOUBLE_EQ(lt->dashLengthAt(bad), 0.0);
    }
    EXPECT_EQ(lt->setPatternLength(-1.0), Acad::eInvalidInput);
    EXPECT_EQ(lt->textAt(1), L"GAS");
    EXPECT_EQ(lt->textAt(2), L"");
    EXPECT_EQ(lt->shapeNumberAt(1), 0);
    EXPECT_TRUE(lt->shapeIsUcsOrientedAt(1));

    DxfGroupList g = groupsOf(lt);
    lt->close();
    EXPECT_EQ(groupAt(g, 3)->asString(), L"Gas line ----GAS----");
    EXPECT_EQ(groupAt(g, 72)->asInt(), 65);
    EXPECT_EQ(groupAt(g, 73)->asInt(), 3);
    EXPECT_DOUBLE_EQ(groupAt(g, 40)->asReal(), 1.5);
    EXPECT_EQ(countOf(g, 49), 3);
    // 3 is 2 for text plus 1 for absolute rotation; nth 1 and 2 are the second and third element.
    EXPECT_EQ(groupAt(g, 74, 1)->asInt(), 3); // text, rotation absolute
    EXPECT_EQ(groupAt(g, 74, 2)->asInt(), 4); // shape
    // The text element writes a 75 of its own, so the shape's number is in the second one.
    EXPECT_EQ(groupAt(g, 75, 1)->asInt(), 132);
    EXPECT_NEAR(groupAt(g, 50)->asReal(), 90.0, 1e-9); // degrees in files
    EXPECT_EQ(groupAt(g, 9)->asString(), L"GAS");
    EXPECT_EQ(countOf(g, 340), 2);
    EXPECT_EQ(groupAt(g, 340)->asId(), db.textstyle());
    // A plain dash writes only its length and flags; a text element writes
    // shape number, style, scale, rotation, offsets, then the text.
    std::vector<int> codes = codesOf(g);
    // The last 19 codes are 2 for the plain dash, 9 for the text element and 8 for the shape,
    // which has no group 9.
    std::vector<int> tail(codes.end() - 19, codes.end());
    EXPECT_EQ(tail, std::vector<int>(
                        {49, 74, 49, 74, 75, 340, 46, 50, 44, 45, 9, 49, 74, 75, 340, 46, 50, 44, 45}));

    // A record outside the drawing can read the list back, as the style ids travel in it as ids.
    // The angle goes from radians to degrees and back, hence the tolerance.
    AcDbLinetypeTableRecord copy;
    ASSERT_EQ(dxfInFields(&copy, g, DxfForm::File, false), Acad::eOk);
    EXPECT_EQ(copy.name(), L"GAS");
    ASSERT_EQ(copy.numDashes(), 3);
    EXPECT_DOUBLE_EQ(copy.dashLengthAt(1), -0.5);
    EXPECT_NEAR(copy.shapeRotationAt(1), kPi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(copy.shapeOffsetAt(1).y, -0.05);
    EXPECT_DOUBLE_EQ(copy.shapeScaleAt(1), 0.1);
    EXPECT_EQ(copy.textAt(1), L"GAS");
    EXPECT_EQ(copy.shapeNumberAt(2), 132);
    EXPECT_EQ(copy.shapeStyleAt(2), db.textstyle());
    EXPECT_DOUBLE_EQ(copy.patternLength(), 1.5);
}

TEST_F(Records, TextStyleFontTravelsAsTheAcadExtendedData)
{
    auto* style = new AcDbTextStyleTableRecord();
    style->setName(L"HZ");
    add<AcDbTextStyleTable>(style);
    ASSERT_EQ(style->setFont(L"宋体", true, true, 134, 2), Acad::eOk);
    style->setFileName(L"simsun.ttf");
    style->setTextSize(3.5);
    // The two limits: a width factor of 0 would leave letters without width, and at 90 degrees the
    // slant, a tangent, has no value.
    EXPECT_EQ(style->setXScale(0.0), Acad::eInvalidInput);
    style->setXScale(0.7);
    EXPECT_EQ(style->setObliquingAngle(kPi / 2), Acad::eInvalidInput);
    style->setObliquingAngle(15.0 * kPi / 180.0);
    style->setFlagBits(2);
    style->setIsVertical(true);

    std::wstring face;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    style->font(face, bold, italic, charset, pitch);
    EXPECT_EQ(face, L"宋体");
    EXPECT_TRUE(bold && italic);
    EXPECT_EQ(charset, 134);
    EXPECT_EQ(pitch, 2);

    DxfGroupList g = groupsOf(style);
    EXPECT_EQ(groupAt(g, 70)->asInt(), 4);
    EXPECT_DOUBLE_EQ(groupAt(g, 40)->asReal(), 3.5);
    EXPECT_DOUBLE_EQ(groupAt(g, 41)->asReal(), 0.7);
    EXPECT_NEAR(groupAt(g, 50)->asReal(), 15.0, 1e-9);
    EXPECT_EQ(groupAt(g, 71)->asInt(), 2);
    EXPECT_DOUBLE_EQ(groupAt(g, 42)->asReal(), 2.5);
    EXPECT_EQ(groupAt(g, 3)->asString(), L"simsun.ttf");
    EXPECT_EQ(groupAt(g, 4)->asString(), L"");
    EXPECT_EQ(groupAt(g, 1001)->asString(), L"ACAD");
    EXPECT_EQ(groupAt(g, 1000)->asString(), L"宋体");
    // Bold and italic together are the 3 in the top byte, the character set 134 sits in the second
    // lowest byte and the pitch 2 in the lowest: 50365954 in all.
    EXPECT_EQ(groupAt(g, 1071)->asInt(), (3 << 24) | (134 << 8) | 2);

    // Another program's style: face and flags, normal weight.
    DxfGroupList in = {DxfGroup::str(2, L"ARIAL"),     DxfGroup::integer(70, 0),
                       DxfGroup::str(3, L"arial.ttf"), DxfGroup::str(1001, L"ACAD"),
                       DxfGroup::str(1000, L"Arial"),  DxfGroup::integer(1071, 34)};
    // 34 fits in the lowest byte, so it sets neither the bold and italic bits nor the character
    // set and is read as the pitch.
    AcDbTextStyleTableRecord read;
    ASSERT_EQ(dxfInFields(&read, in, DxfForm::File, true), Acad::eOk);
    read.font(face, bold, italic, charset, pitch);
    EXPECT_EQ(face, L"Arial");
    EXPECT_FALSE(bold || italic);
    EXPECT_EQ(pitch, 34);

    // An empty face removes it.
    ASSERT_EQ(style->setFont(L"", false, false, 0, 0), Acad::eOk);
    style->font(face, bold, italic, charset, pitch);
    EXPECT_EQ(face, L"");
    // With the face gone the extended data is no longer written. The list is a temporary, so the
    // pointer is good only within this statement.
    EXPECT_EQ(groupAt(groupsOf(style), 1001), nullptr);
    style->close();
}

TEST_F(Records, BlockRecordKeepsItsEntitiesInOrder)
{
    auto* block = new AcDbBlockTableRecord();
    block->setName(L"DOOR");
    block->setOrigin(AcGePoint3d(1, 2, 0));
    AcDbObjectId blockId = add<AcDbBlockTable>(block);

    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < 4; ++i)
    {
        // The third entity is an attribute definition, so that the block has one to report through
        // its flags.
        AcDbEntity* ent = i == 2 ? static_cast<AcDbEntity*>(new AcDbAttributeDefinition())
                                 : static_cast<AcDbEntity*>(new AcDbLine());
        AcDbObjectId id;
        ASSERT_EQ(block->appendAcDbEntity(id, ent), Acad::eOk);
        EXPECT_EQ(ent->ownerId(), blockId);
        EXPECT_EQ(ent->database(), &db);
        EXPECT_EQ(block->appendAcDbEntity(ent), Acad::eAlreadyInDb);
        ent->close();
        ids.push_back(id);
    }
    EXPECT_EQ(block->appendAcDbEntity(nullptr), Acad::eNullObjectPointer);
    EXPECT_TRUE(block->hasAttributeDefinitions());
    EXPECT_EQ(block->blockFlags() & 2, 2);
    block->close();

    // Appending needs the block open for write, and a block in a database.
    AcDbBlockTableRecord* ro = nullptr;
    ASSERT_EQ(acdbOpenObject(ro, blockId, AcDb::kForRead), Acad::eOk);
    auto* line = new AcDbLine();
    EXPECT_EQ(ro->appendAcDbEntity(line), Acad::eNotOpenForWrite);
    ro->close();
    AcDbBlockTableRecord loose;
    EXPECT_EQ(loose.appendAcDbEntity(line), Acad::eNoDatabase);
    // Both appends were refused, so the line was never taken over and has to be freed here.
    delete line;

    AcDbObject* second = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(second, ids[1], AcDb::kForWrite), Acad::eOk);
    second->erase();
    second->close();

    // Collects the ids in the order the iterator gives them. The block can be closed before the
    // walk, the same two flags go to newIterator and to each step, and the entities are opened
    // with erased ones allowed, as a walk that does not skip them meets the second one.
    auto walk = [&](bool skip, bool forward)
    {
        AcDbBlockTableRecord* b = nullptr;
        EXPECT_EQ(acdbOpenObject(b, blockId, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecordIterator* it = nullptr;
        b->newIterator(it, forward, skip);
        b->close();
        std::vector<AcDbObjectId> seen;
        for (; !it->done(); it->step(forward, skip))
        {
            AcDbEntity* e = nullptr;
            EXPECT_EQ(it->getEntity(e, AcDb::kForRead, true), Acad::eOk);
            seen.push_back(e->objectId());
            e->close();
        }
        delete it;
        return seen;
    };
    EXPECT_EQ(walk(true, true), std::vector<AcDbObjectId>({ids[0], ids[2], ids[3]}));
    EXPECT_EQ(walk(false, true), ids);
    EXPECT_EQ(walk(true, false), std::vector<AcDbObjectId>({ids[3], ids[2], ids[0]}));

    // Erasing the block takes its entities along.
    AcDbBlockTableRecord* w = nullptr;
    ASSERT_EQ(acdbOpenObject(w, blockId, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(w->erase(), Acad::eOk);
    w->close();
    EXPECT_TRUE(ids[0].isErased());
    EXPECT_TRUE(ids[3].isErased());
}

TEST_F(Records, BlockReferencesAreFoundDirectlyAndThroughNesting)
{
    auto makeBlock = [&](const wchar_t* name)
    {
        auto* b = new AcDbBlockTableRecord();
        b->setName(name);
        AcDbObjectId id = add<AcDbBlockTable>(b);
        b->close();
        return id;
    };
    // Puts a reference to one block into another and returns the reference's id, with both closed
    // again so that later opens succeed.
    auto insert = [&](AcDbObjectId into, AcDbObjectId block)
    {
        AcDbBlockTableRecord* owner = nullptr;
        EXPECT_EQ(acdbOpenObject(owner, into, AcDb::kForWrite), Acad::eOk);
        auto* ref = new AcDbBlockReference();
        ref->setBlockTableRecord(block);
        AcDbObjectId id;
        EXPECT_EQ(owner->appendAcDbEntity(id, ref), Acad::eOk);
        ref->close();
        owner->close();
        return id;
    };
    // DOOR stands in model space directly and again inside WALL, and WALL stands in model space
    // itself; a fourth reference is erased to show that it is not counted.
    AcDbObjectId door = makeBlock(L"DOOR");
    AcDbObjectId wall = makeBlock(L"WALL");
    AcDbObjectId direct = insert(db.modelSpaceId(), door);
    AcDbObjectId nested = insert(wall, door);
    AcDbObjectId wallRef = insert(db.modelSpaceId(), wall);
    AcDbObjectId erased = insert(db.modelSpaceId(), door);
    AcDbObject* o = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(o, erased, AcDb::kForWrite), Acad::eOk);
    o->erase();
    o->close();

    AcDbBlockTableRecord* b = nullptr;
    ASSERT_EQ(acdbOpenObject(b, door, AcDb::kForRead), Acad::eOk);
    AcDbObjectIdArray ids;
    ASSERT_EQ(b->getBlockReferenceIds(ids), Acad::eOk);
    // Asked directly, DOOR has the two references that name it, in model space and in WALL.
    EXPECT_EQ(ids.length(), 2);
    EXPECT_TRUE(ids.contains(direct) && ids.contains(nested));
    // With false the nesting is followed: wallRef shows DOOR by way of WALL, so it makes three.
    ASSERT_EQ(b->getBlockReferenceIds(ids, false), Acad::eOk);
    EXPECT_EQ(ids.length(), 3);
    EXPECT_TRUE(ids.contains(wallRef));
    b->close();
}

TEST_F(Records, BlockRecordDxfGroups)
{
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    DxfGroupList g = groupsOf(ms);
    EXPECT_EQ(groupAt(g, 100, 1)->asString(), L"AcDbBlockTableRecord");
    EXPECT_EQ(groupAt(g, 2)->asString(), L"*Model_Space");
    EXPECT_EQ(groupAt(g, 340)->asId(), ms->getLayoutId());
    EXPECT_EQ(groupAt(g, 70)->asInt(), 0);
    EXPECT_EQ(groupAt(g, 280)->asInt(), 1);
    ms->close();

    // Block names in files may hold characters setName refuses (xref
    // dependent names); reading takes them.
    AcDbBlockTableRecord read;
    // In a block record group 70 is the insert units, not flags as in a layer, so 4 is read as
    // units.
    DxfGroupList in = {DxfGroup::str(100, L"AcDbSymbolTableRecord"),
                       DxfGroup::str(100, L"AcDbBlockTableRecord"), DxfGroup::str(2, L"X|DOOR"),
                       DxfGroup::integer(70, 4), DxfGroup::integer(281, 1)};
    ASSERT_EQ(dxfInFields(&read, in, DxfForm::File, true), Acad::eOk);
    EXPECT_EQ(read.name(), L"X|DOOR");
    // No group says so directly: the bar in X|DOOR marks a name that depends on an xref.
    EXPECT_TRUE(read.isDependent());
    EXPECT_EQ(read.blockInsertUnits(), 4);
    // The group this stand-in does not interpret comes back out.
    EXPECT_EQ(groupAt(groupsOf(&read), 281)->asInt(), 1);
}

TEST_F(Records, TableWritesItsLiveCount)
{
    auto* a = new AcDbLayerTableRecord();
    a->setName(L"A");
    AcDbObjectId aId = add<AcDbLayerTable>(a);
    a->erase();
    a->close();
    AcDbLayerTable* t = nullptr;
    ASSERT_EQ(db.getLayerTable(t, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(t->dxfTypeName(), L"TABLE");
    EXPECT_STREQ(t->tableName(), L"LAYER");
    DxfGroupList g = groupsOf(t);
    EXPECT_EQ(groupAt(g, 100)->asString(), L"AcDbSymbolTable");
    // Layer 0 alone is counted, while the list of ids holds both, with the erased one second.
    EXPECT_EQ(groupAt(g, 70)->asInt(), 1);
    EXPECT_EQ(t->zhostRecordIds().size(), 2u);
    EXPECT_EQ(t->zhostRecordIds()[1], aId);
    t->close();
}
