// Drawings written and read back: what goes in comes out, and a written file
// read and written again gives the same text.
#include "dxf_testutil.h"

#include "platform/host/ads.h"
#include "platform/host/layout.h"

#include <gtest/gtest.h>

using namespace dxftest;

namespace
{
// The case adds its objects to a drawing that already has the default tables and blocks, and the
// caller owns the result.
std::unique_ptr<AcDbDatabase> build(const DrawingCase& c)
{
    auto db = std::make_unique<AcDbDatabase>(true, true);
    c.build(*db);
    return db;
}

// The database starts without the defaults, so what a test finds in it came from the text or was
// added by the read. A failed read is reported with EXPECT, as a function with a result cannot use
// ASSERT, and the database is still handed back.
std::unique_ptr<AcDbDatabase> reread(const std::string& text)
{
    auto db = std::make_unique<AcDbDatabase>(false, true);
    EXPECT_EQ(readText(*db, text), Acad::eOk);
    return db;
}

template <class T> T* peek(AcDbObjectId id)
{
    return T::cast(live(id));
}
} // namespace

TEST(DxfRoundTrip, WrittenTextIsStableAcrossReadAndWrite)
{
    for (const DrawingCase& c : drawingCases())
    {
        SCOPED_TRACE(c.name);
        auto db = build(c);
        std::string first = writeText(*db);
        // Written out before the text is read back, so the file is there to look at even if the
        // read fails. The case name is part of the file name, so it has to be distinct and fit for
        // a path.
        spew(outDir() / (std::string("stable_") + c.name + ".dxf"), first);
        auto again = reread(first);
        std::string second = writeText(*again);
        EXPECT_EQ(firstDifference(first, second), "");
        // Stable text alone would not show an entity that the first write had left out, as both
        // texts would lack it. The counts are compared with the drawing as it was built.
        EXPECT_EQ(typeCounts(*db), typeCounts(*again));
    }
}

TEST(DxfRoundTrip, FileStartsWithTheVersionAndEndsWithEof)
{
    AcDbDatabase db(true, true);
    std::string text = writeText(db);
    // rfind with position 0 tries the start of the text alone, which makes this a check of the
    // prefix.
    EXPECT_EQ(text.rfind("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1024\r\n", 0), 0u);
    EXPECT_NE(text.find("$DWGCODEPAGE\r\n  3\r\nANSI_936\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 10), "  0\r\nEOF\r\n");
    // Every line ends with CR LF.
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        ASSERT_EQ(text[i - 1], '\r') << "at byte " << i;
}

TEST(DxfRoundTrip, SampleDrawingKeepsItsContents)
{
    AcDbDatabase db(true, true);
    zapisample::build(db);
    auto back = reread(writeText(db));

    // Layers by their Chinese names, with colour and line type.
    AcDbObjectId wallLayer = layerNamed(*back, L"墙体");
    ASSERT_FALSE(wallLayer.isNull());
    EXPECT_EQ(peek<AcDbLayerTableRecord>(wallLayer)->colorIndex(), 1);
    AcDbObjectId axis = layerNamed(*back, L"轴线");
    ASSERT_FALSE(axis.isNull());
    EXPECT_EQ(peek<AcDbLayerTableRecord>(axis)->linetypeName(), L"DASHED");

    std::vector<AcDbObjectId> before = entitiesOf(db.modelSpaceId());
    std::vector<AcDbObjectId> after = entitiesOf(back->modelSpaceId());
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        // Same objects under the same handles, in the same order.
        EXPECT_EQ(before[i].handle(), after[i].handle());
        EXPECT_EQ(live(before[i])->dxfTypeName(), live(after[i])->dxfTypeName());
    }

    // The first wall with its extended data.
    auto* wall = peek<AcDbLine>(after[0]);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->layer(), L"墙体");
    EXPECT_TRUE(wall->endPoint().isEqualTo(AcGePoint3d(6000, 0, 0)));
    const DxfGroupList& xd = wall->xdataGroups();
    ASSERT_GE(xd.size(), 4u);
    EXPECT_EQ(xd[0].asString(), L"ZAPI_SAMPLE");
    EXPECT_EQ(xd[1].asString(), L"外墙");
    EXPECT_EQ(xd[2].asInt(), 240);
    EXPECT_DOUBLE_EQ(xd[3].asReal(), 3.5);

    // Texts, the bulged polyline and the doors' attributes.
    int texts = 0, refs = 0;
    std::vector<std::wstring> numbers;
    // Each entity is tried against the classes, and peek gives null for those it is not. Texts and
    // references are counted; a lost MText or polyline would show in the comparison of type names
    // above.
    for (const AcDbObjectId& id : after)
    {
        if (auto* t = peek<AcDbText>(id))
        {
            ++texts;
            EXPECT_EQ(t->textString(), L"客厅 Living room");
            EXPECT_EQ(t->textStyleName(), L"汉字");
        }
        if (auto* m = peek<AcDbMText>(id))
        {
            EXPECT_EQ(m->contents(), L"说明：\\P墙厚 240，门宽 900。");
        }
        if (auto* pl = peek<AcDbPolyline>(id))
        {
            ASSERT_EQ(pl->numVerts(), 4u);
            double bulge = 0;
            pl->getBulgeAt(1, bulge);
            // A bulge is the tangent of a quarter of the arc's angle. tan(22.5°) is about 0.4142,
            // so this segment is a quarter circle, and the minus sign makes it run clockwise.
            EXPECT_DOUBLE_EQ(bulge, -0.4142);
            double sw = 0, ew = 0;
            pl->getWidthsAt(0, sw, ew);
            EXPECT_DOUBLE_EQ(sw, 50);
            EXPECT_TRUE(pl->isClosed());
        }
        if (auto* ref = peek<AcDbBlockReference>(id))
        {
            ++refs;
            EXPECT_EQ(zhost::symbolName(ref->blockTableRecord()), L"门");
            for (const AcDbObjectId& a : ref->zhostAttributeIds())
                if (auto* attr = peek<AcDbAttribute>(a); attr && attr->tag() == L"编号")
                    numbers.push_back(attr->textString());
        }
    }
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(refs, 2);
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"M1", L"M2"}));

    // The door block keeps its attribute definitions.
    std::vector<AcDbObjectId> door = entitiesOf(blockNamed(*back, L"门"));
    int defs = 0;
    for (const AcDbObjectId& id : door)
        if (peek<AcDbAttributeDefinition>(id))
            ++defs;
    EXPECT_EQ(defs, 2);

    // The extended record in the named-object dictionary.
    auto* nod = peek<AcDbDictionary>(back->namedObjectsDictionaryId());
    ASSERT_NE(nod, nullptr);
    AcDbObjectId recId;
    ASSERT_EQ(nod->getAt(L"ZAPI_SAMPLE", recId), Acad::eOk);
    auto* rec = peek<AcDbXrecord>(recId);
    ASSERT_NE(rec, nullptr);
    ASSERT_GE(rec->data().size(), 4u);
    EXPECT_EQ(rec->data()[0].asString(), L"样例图纸");
    EXPECT_DOUBLE_EQ(rec->data()[1].asReal(), 100.0);
    EXPECT_TRUE(nod->has(L"ACAD_LAYOUT"));
    EXPECT_TRUE(nod->has(L"ACAD_GROUP"));
}

TEST(DxfRoundTrip, HeaderVariablesComeBack)
{
    AcDbDatabase db(true, true);
    zapisample::build(db);
    db.setInsbase(AcGePoint3d(10, 20, 0));
    db.setLtscale(50);
    db.setTextsize(350);
    db.setClayer(layerNamed(db, L"文字"));
    auto back = reread(writeText(db));
    EXPECT_TRUE(back->insbase().isEqualTo(AcGePoint3d(10, 20, 0)));
    EXPECT_DOUBLE_EQ(back->ltscale(), 50);
    EXPECT_DOUBLE_EQ(back->textsize(), 350);
    EXPECT_EQ(zhost::symbolName(back->clayer()), L"文字");
    EXPECT_TRUE(back->extmax().isEqualTo(db.extmax()));
    // New objects of the read drawing get handles above every one read.
    AcDbObjectId id = add(*back, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    // If the read left the next free handle too low, the added line would take a number at or
    // below one that came from the file.
    for (const AcDbObjectId& other : back->allObjectIds())
    {
        if (other != id)
        {
            EXPECT_LT(other.handle(), id.handle());
        }
    }
}

TEST(DxfRoundTrip, ErasedObjectsAreNotWritten)
{
    AcDbDatabase db(true, true);
    AcDbObjectId keep = add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    AcDbObjectId gone = add(db, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 5));
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, gone, AcDb::kForWrite), Acad::eOk);
    e->erase();
    e->close();
    auto back = reread(writeText(db));
    std::vector<AcDbObjectId> ids = entitiesOf(back->modelSpaceId());
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].handle(), keep.handle());
}

TEST(DxfRoundTrip, ControlCharactersInStringsKeepTheFileReadable)
{
    AcDbDatabase db(true, true);
    // The string has a real newline, a real tab, and a caret followed by J that is plain text. A
    // newline written as it is would end the value, and the rest would be read as a group code. So
    // newline becomes ^J and tab ^I, while the plain caret gets a blank after it, ^J becoming ^ J,
    // which keeps it apart from an escape.
    auto* t = new AcDbText(AcGePoint3d(0, 0, 0), L"two\nlines ^J caret\t tab");
    AcDbObjectId id = add(db, t);
    std::string text = writeText(db);
    EXPECT_NE(text.find("two^Jlines ^ J caret^I tab"), std::string::npos);
    auto back = reread(text);
    std::vector<AcDbObjectId> ids = entitiesOf(back->modelSpaceId());
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(peek<AcDbText>(ids[0])->textString(), L"two\nlines ^J caret\t tab");
    EXPECT_EQ(ids[0].handle(), id.handle());
}

TEST(DxfRoundTrip, RealsReadBackExactly)
{
    const double values[] = {0.1, 1.0 / 3.0, -2.5e-12, 123456789.123456789, 1e300, 0.0, -0.0, 42.0};
    for (double v : values)
    {
        std::string s = zhost::dxfFormatReal(v);
        // A point or an exponent has to be there, so 42.0 may not come out as 42, which would look
        // like an integer.
        EXPECT_NE(s.find_first_of(".e"), std::string::npos) << s;
        // The comparison is exact, with no tolerance, so a value such as 1.0 / 3.0 can need 16 or
        // 17 significant digits. Since -0.0 equals 0.0, the sign of zero is not seen here; the
        // check after the loop covers it.
        EXPECT_EQ(std::stod(s), v) << s;
    }
    EXPECT_EQ(zhost::dxfFormatReal(-0.0), "0.0");
}
