// How the reader turns a record's groups into an object's values: points
// whose coordinates come in any order, text with and without escapes, and
// references that change from one record to the next.
#include "tests/fixtures.h"
#include "dxf_testutil.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

using namespace dxftest;

namespace
{
// The model space entities of a drawing of the given ENTITIES records (and
// an OBJECTS section when given), none when it is refused.
std::vector<AcDbObjectId> readEntities(AcDbDatabase& db, const std::string& records,
                                       const std::string& objects = "", const std::string& version = "")
{
    std::string text;
    if (!version.empty())
        text += "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + version + "\n0\nENDSEC\n";
    text += "0\nSECTION\n2\nENTITIES\n" + records + "0\nENDSEC\n";
    if (!objects.empty())
        text += "0\nSECTION\n2\nOBJECTS\n" + objects + "0\nENDSEC\n";
    if (readText(db, text + "0\nEOF\n") != Acad::eOk)
        return {};
    return entitiesOf(db.modelSpaceId());
}
} // namespace

// The three coordinates of a point are found wherever the record puts them
// within its part; a point without z is flat and written back without one.
TEST(DxfGroups, PointsTakeTheirCoordinatesInAnyOrder)
{
    struct Case
    {
        const char* what;
        std::string groups;
        AcGePoint3d start, end;
    };
    const Case cases[] = {
        {"each point in a row", "10\n1\n20\n2\n30\n3\n11\n4\n21\n5\n31\n6\n", {1, 2, 3}, {4, 5, 6}},
        {"without z", "10\n1\n20\n2\n11\n4\n21\n5\n", {1, 2, 0}, {4, 5, 0}},
        {"x of both first", "10\n1\n11\n4\n20\n2\n21\n5\n30\n3\n31\n6\n", {1, 2, 3}, {4, 5, 6}},
        {"y in a row, z after the other point",
         "10\n1\n20\n2\n11\n4\n21\n5\n30\n3\n31\n6\n",
         {1, 2, 3},
         {4, 5, 6}},
        {"z before y", "10\n1\n30\n3\n20\n2\n11\n4\n31\n6\n21\n5\n", {1, 2, 3}, {4, 5, 6}},
        {"one point in a row, the other apart",
         "10\n1\n20\n2\n30\n3\n11\n4\n8\nL\n21\n5\n",
         {1, 2, 3},
         {4, 5, 0}},
        {"a comment between", "10\n1\n999\nnote\n20\n2\n30\n3\n11\n4\n21\n5\n31\n6\n", {1, 2, 3}, {4, 5, 6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AcDbDatabase db(false, true);
        const std::vector<AcDbObjectId> ids = readEntities(db, "0\nLINE\n" + c.groups);
        ASSERT_EQ(ids.size(), 1u);
        auto* line = AcDbLine::cast(live(ids[0]));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->startPoint(), c.start);
        EXPECT_EQ(line->endPoint(), c.end);
    }
    // The coordinates that were taken out of turn are not kept again as
    // groups of their own.
    AcDbDatabase db(false, true);
    ASSERT_EQ(readEntities(db, "0\nLINE\n10\n1\n11\n4\n20\n2\n21\n5\n").size(), 1u);
    const std::string out = writeText(db);
    EXPECT_NE(
        out.find("AcDbLine\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n0.0\r\n 11\r\n4.0\r\n 21\r\n5.0\r\n 31\r\n"
                 "0.0\r\n  0\r\n"),
        std::string::npos);
}

// A coordinate that is no number refuses the file at its own line, whether
// it came in a row or out of turn.
TEST(DxfGroups, ABadCoordinateIsRefusedAtItsLine)
{
    struct Case
    {
        const char* what;
        std::string groups;
        size_t line;
    };
    // Lines 1-6 are the section's head and the record's type.
    const Case cases[] = {
        {"y in a row", "10\n1\n20\nY\n30\n3\n", 10},
        {"z in a row", "10\n1\n20\n2\n30\nZ\n", 12},
        {"y out of turn", "10\n1\n11\n4\n20\nY\n21\n5\n", 12},
        {"z out of turn", "10\n1\n20\n2\n11\n4\n21\n5\n30\nZ\n", 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AcDbDatabase db(false, true);
        zhost::DxfReadReport report;
        const std::string text = "0\nSECTION\n2\nENTITIES\n0\nLINE\n" + c.groups + "0\nENDSEC\n0\nEOF\n";
        EXPECT_EQ(zhost::dxfReadDrawing(db, text, &report), Acad::eBadDxfSequence);
        EXPECT_EQ(report.line, c.line);
        EXPECT_EQ(db.objectCount(), 0u);
    }
}

// Plain text is widened as it stands; a caret escape, a Unicode escape (in
// files before UTF-8) or a byte above ASCII anywhere in the value sends it
// through the decoder, at its start, in its middle and at its end.
TEST(DxfGroups, TextIsDecodedWhereverItsEscapesSit)
{
    struct Case
    {
        const char* what;
        const char* version;
        std::string value;
        std::wstring text;
    };
    const Case cases[] = {
        {"plain", "AC1015", "Plain text 1.5", L"Plain text 1.5"},
        {"caret first", "AC1015", "^JA", L"\nA"},
        {"caret last", "AC1015", "A^ ", L"A^"},
        {"caret alone at the end", "AC1015", "A^", L"A^"},
        {"escape first", "AC1015", "\\U+4E2DA",
         L"\x4E2D"
         L"A"},
        {"escape last", "AC1015", "A\\U+4E2D", L"A\x4E2D"},
        {"code page 936 in the middle", "AC1015",
         "A\xD6\xD0"
         "B",
         L"A\x4E2D"
         L"B"},
        {"a backslash in a UTF-8 file is a backslash", "AC1021", "A\\U+4E2D", L"A\\U+4E2D"},
        {"UTF-8 last", "AC1021", "AB\xE4\xB8\xAD", L"AB\x4E2D"},
        {"UTF-8 and a caret", "AC1021", "\xE4\xB8\xAD^J", L"\x4E2D\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AcDbDatabase db(false, true);
        // A plain text first, so that the value is written over a buffer a
        // record before used.
        const std::vector<AcDbObjectId> ids =
            readEntities(db,
                         "0\nTEXT\n8\nLAYER_ONE\n10\n0\n20\n0\n40\n1\n1\nA longer text before it\n"
                         "0\nTEXT\n8\nL2\n10\n0\n20\n0\n40\n1\n1\n" +
                             c.value + "\n",
                         "", c.version);
        ASSERT_EQ(ids.size(), 2u);
        auto* t = AcDbText::cast(live(ids[1]));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->textString(), c.text);
        EXPECT_EQ(t->layer(), L"L2");
    }
}

// References are looked up by handle for every group: records in a row that
// name different objects each keep their own, also where a handle comes
// back after another one.
TEST(DxfGroups, EachRecordKeepsTheObjectsItsReferencesName)
{
    auto record = [](const char* type, const char* handle, const char* owner, const char* rest)
    { return std::string("0\n") + type + "\n5\n" + handle + "\n330\n" + owner + "\n" + rest; };
    const std::string objects =
        record("DICTIONARY", "C", "0", "100\nAcDbDictionary\n3\nD_ONE\n350\nD1\n3\nD_TWO\n350\nD2\n") +
        record("DICTIONARY", "D1", "C", "100\nAcDbDictionary\n3\nA\n350\nE1\n3\nD\n350\nE4\n") +
        record("DICTIONARY", "D2", "C", "100\nAcDbDictionary\n3\nB\n350\nE2\n3\nC\n350\nE3\n") +
        record("XRECORD", "E1", "D1", "100\nAcDbXrecord\n1\none\n") +
        record("XRECORD", "E2", "D2", "100\nAcDbXrecord\n1\ntwo\n") +
        record("XRECORD", "E3", "D2", "100\nAcDbXrecord\n1\nthree\n") +
        record("XRECORD", "E4", "D1", "100\nAcDbXrecord\n1\nfour\n");
    AcDbDatabase db(false, true);
    readEntities(db, "", objects);
    auto byHandle = [&](uint64_t h)
    {
        AcDbObjectId id;
        db.getAcDbObjectId(id, false, AcDbHandle(h));
        return id;
    };
    const std::pair<uint64_t, uint64_t> owners[] = {{0xD1, 0xC},  {0xD2, 0xC},  {0xE1, 0xD1},
                                                    {0xE2, 0xD2}, {0xE3, 0xD2}, {0xE4, 0xD1}};
    for (const auto& [handle, owner] : owners)
    {
        SCOPED_TRACE(handle);
        AcDbObject* o = live(byHandle(handle));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->ownerId(), byHandle(owner));
        EXPECT_FALSE(o->ownerId().isNull());
    }
}

// The groups after the first marker are the object's own up to the extended
// data, which runs to the end of the record; header groups before the marker
// are taken out wherever they sit, also when the record has extended data.
TEST(DxfGroups, TheBodyEndsWhereTheExtendedDataBegins)
{
    struct Case
    {
        const char* what;
        std::string groups;
        size_t xdata;
    };
    const std::string body = "100\nAcDbEntity\n8\nL\n100\nAcDbLine\n10\n1\n20\n2\n11\n3\n21\n4\n";
    const std::string xdata = "1001\nZHOST_APP\n1000\nnote\n1070\n7\n";
    const Case cases[] = {
        {"header first, extended data last", "5\n2A\n330\n1F\n" + body + xdata, 3},
        {"handle after the owner", "330\n1F\n5\n2A\n" + body + xdata, 3},
        {"no extended data", "5\n2A\n330\n1F\n" + body, 0},
        {"extended data right after the marker", "5\n2A\n100\nAcDbEntity\n" + xdata, 3},
        {"two applications", "5\n2A\n" + body + xdata + "1001\nZHOST_TWO\n1000\nmore\n", 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AcDbDatabase db(false, true);
        // After a record whose extended data starts elsewhere.
        const std::string before = "0\nLINE\n5\n2B\n100\nAcDbEntity\n1001\nZHOST_TWO\n1000\nmore\n";
        const std::vector<AcDbObjectId> ids = readEntities(db, before + "0\nLINE\n" + c.groups, "", "AC1015");
        ASSERT_EQ(ids.size(), 2u);
        AcDbObject* o = live(ids[1]);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->objectId().handle(), AcDbHandle(0x2A));
        EXPECT_TRUE(o->rawGroups().empty());
        ASSERT_EQ(o->xdataGroups().size(), c.xdata);
        if (c.xdata)
        {
            EXPECT_EQ(o->xdataGroups()[0], DxfGroup::str(1001, L"ZHOST_APP"));
            EXPECT_EQ(o->xdataGroups()[1], DxfGroup::str(1000, L"note"));
            EXPECT_EQ(o->xdataGroups()[2], DxfGroup::integer(1070, 7));
        }
        if (auto* line = AcDbLine::cast(o); line && c.groups.find("AcDbLine") != std::string::npos)
        {
            EXPECT_EQ(line->startPoint(), AcGePoint3d(1, 2, 0));
            EXPECT_EQ(line->endPoint(), AcGePoint3d(3, 4, 0));
            EXPECT_EQ(line->layer(), L"L");
        }
    }
}

// Entities of the ENTITIES section are paper space's when their first group
// 67 says 1, model space's otherwise, each record on its own.
TEST(DxfGroups, GroupSixtySevenPutsEachEntityInItsSpace)
{
    auto line = [](const char* layer, const char* space)
    { return std::string("0\nLINE\n8\n") + layer + "\n" + space + "10\n0\n20\n0\n11\n1\n21\n1\n"; };
    AcDbDatabase db(false, true);
    const std::string records = line("P1", "67\n1\n") + line("M1", "") + line("P2", "67\n1\n67\n0\n") +
                                line("M2", "67\n0\n") + line("M3", "67\n0\n67\n1\n") + line("P3", "67\n1\n");
    ASSERT_EQ(readText(db, "0\nSECTION\n2\nENTITIES\n" + records + "0\nENDSEC\n0\nEOF\n"), Acad::eOk);
    auto layers = [](AcDbObjectId space)
    {
        std::vector<std::wstring> names;
        for (const AcDbObjectId& id : entitiesOf(space))
            names.push_back(AcDbEntity::cast(live(id))->layer());
        return names;
    };
    EXPECT_EQ(layers(db.modelSpaceId()), (std::vector<std::wstring>{L"M1", L"M2", L"M3"}));
    EXPECT_EQ(layers(db.paperSpaceId()), (std::vector<std::wstring>{L"P1", L"P2", L"P3"}));
    for (const AcDbObjectId& id : entitiesOf(db.paperSpaceId()))
        EXPECT_EQ(live(id)->ownerId(), db.paperSpaceId());
}

// The kind of every group code, inside the table and on both sides of it:
// the rules of the format, range by range, and no kind for any other code.
TEST(DxfGroups, EveryCodeHasTheKindOfItsRange)
{
    using K = DxfKind;
    struct Range
    {
        int from, to;
        DxfKind kind;
    };
    const Range ranges[] = {
        {-2, -1, K::Ename},      {0, 4, K::String},        {5, 5, K::Handle},       {6, 9, K::String},
        {10, 18, K::Point},      {19, 59, K::Real},        {60, 79, K::Int16},      {90, 99, K::Int32},
        {100, 102, K::String},   {105, 105, K::Handle},    {110, 112, K::Point},    {113, 149, K::Real},
        {160, 169, K::Int64},    {170, 179, K::Int16},     {210, 210, K::Point},    {211, 239, K::Real},
        {270, 289, K::Int16},    {290, 299, K::Bool},      {300, 309, K::String},   {310, 319, K::Binary},
        {320, 329, K::Handle},   {330, 369, K::ObjectRef}, {370, 389, K::Int16},    {390, 399, K::ObjectRef},
        {400, 409, K::Int16},    {410, 419, K::String},    {420, 429, K::Int32},    {430, 439, K::String},
        {440, 459, K::Int32},    {460, 469, K::Real},      {470, 479, K::String},   {480, 481, K::ObjectRef},
        {999, 999, K::String},   {1000, 1003, K::String},  {1004, 1004, K::Binary}, {1005, 1005, K::Handle},
        {1006, 1009, K::String}, {1010, 1013, K::Point},   {1014, 1059, K::Real},   {1060, 1070, K::Int16},
        {1071, 1071, K::Int32},
    };
    auto expected = [&](int code)
    {
        for (const Range& r : ranges)
            if (code >= r.from && code <= r.to)
                return r.kind;
        return K::None;
    };
    for (int code = -1100; code <= 6000; ++code)
        ASSERT_EQ(dxfKindOfCode(code), expected(code)) << code;
    for (int code : {INT_MIN, INT_MIN + 9, INT_MAX - 9, INT_MAX, -1000000, 1000000})
        EXPECT_EQ(dxfKindOfCode(code), K::None) << code;
}

namespace
{
// What a full conversion makes of a real's value line, with the reader's
// leniencies (blanks around it, a plus sign, an empty value for 0, a value
// out of range for 0); false where the file is refused.
bool fullConversion(std::string s, double& v)
{
    s.erase(0, s.find_first_not_of(" \t") == std::string::npos ? s.size() : s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t") + 1);
    if (!s.empty() && s[0] == '+')
        s.erase(0, 1);
    v = 0;
    if (s.empty())
        return true;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range)
    {
        v = 0;
        return true;
    }
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}
} // namespace

// Short decimals are read a word at a time: every arrangement of up to eight
// digits around the point, with and without a sign, must give the double a
// full conversion gives, bit for bit; and any byte that is no digit, at any
// place of such a value (the bytes on either side of the digits among
// them), must be read or refused as a full conversion says.
TEST(DxfGroups, ShortDecimalsReadToTheValueOfAFullConversion)
{
    std::vector<std::string> reals = {"99999999.", ".99999999", "0000000.1", "-9999999.9", "12345678.",
                                      "1.0000000", "-.1234567", "0.000001",  "1.5",        "10.25"};
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&] { return (seed = seed * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
    for (const char* sign : {"", "-"})
        for (size_t digits = 1; digits <= 8; ++digits)
            for (size_t point = 0; point <= digits; ++point)
                for (int k = 0; k < 3; ++k)
                {
                    std::string d;
                    for (size_t i = 0; i < digits; ++i)
                        d.push_back(static_cast<char>('0' + next() % 10));
                    reals.push_back(sign + d.substr(0, point) + "." + d.substr(point));
                }
    while (reals.size() % 6)
        reals.push_back("0.0");
    std::string records;
    for (size_t i = 0; i < reals.size(); i += 6)
        records += "0\nLINE\n10\n" + reals[i] + "\n20\n" + reals[i + 1] + "\n30\n" + reals[i + 2] + "\n11\n" +
                   reals[i + 3] + "\n21\n" + reals[i + 4] + "\n31\n" + reals[i + 5] + "\n";
    AcDbDatabase db(false, true);
    const std::vector<AcDbObjectId> ids = readEntities(db, records);
    ASSERT_EQ(ids.size(), reals.size() / 6);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        auto* line = AcDbLine::cast(live(ids[i]));
        ASSERT_NE(line, nullptr);
        const AcGePoint3d s = line->startPoint(), e = line->endPoint();
        const double read[] = {s.x, s.y, s.z, e.x, e.y, e.z};
        for (size_t k = 0; k < 6; ++k)
        {
            double expected = 0;
            ASSERT_TRUE(fullConversion(reals[i * 6 + k], expected));
            EXPECT_EQ(std::memcmp(&read[k], &expected, sizeof expected), 0)
                << reals[i * 6 + k] << " read as " << read[k];
        }
    }

    for (const std::string base : {"1234.567", "-12.5", "5."})
        for (size_t at = 0; at <= base.size(); ++at)
            for (const char* odd : {"/", ":", ".", " ", "e", "+", "-", "\xB0", "0"})
            {
                std::string value = base;
                if (at < base.size())
                    value[at] = odd[0];
                else
                    value += odd;
                SCOPED_TRACE(value);
                double expected = 0;
                const bool ok = fullConversion(value, expected);
                AcDbDatabase one(false, true);
                zhost::DxfReadReport report;
                const std::string text = "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n" + value +
                                         "\n20\n2\n30\n3\n11\n4\n21\n5\n31\n6\n0\nENDSEC\n0\nEOF\n";
                ASSERT_EQ(zhost::dxfReadDrawing(one, text, &report), ok ? Acad::eOk : Acad::eBadDxfSequence);
                if (!ok)
                {
                    EXPECT_EQ(report.line, 8u);
                    EXPECT_EQ(one.objectCount(), 0u);
                    continue;
                }
                const std::vector<AcDbObjectId> got = entitiesOf(one.modelSpaceId());
                ASSERT_EQ(got.size(), 1u);
                const double x = AcDbLine::cast(live(got[0]))->startPoint().x;
                EXPECT_EQ(std::memcmp(&x, &expected, sizeof x), 0) << x;
            }
}

// A SEQEND keeps its handle, written back in the handle's own spelling
// however the file spelled it; one after another sequence's is converted
// into the list of groups the first one left behind.
TEST(DxfGroups, ASequenceEndKeepsItsHandleInItsOwnSpelling)
{
    struct Case
    {
        const char* what;
        const char* handle;
        const char* written;
    };
    const Case cases[] = {
        {"as written", "7F4", "7F4"},
        {"lower case", "7f4", "7F4"},
        {"a leading zero", "07F4", "7F4"},
        {"blanks around it", " 7F4 ", "7F4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto insert = [](const char* handle, const char* attrib, const char* seqend)
        {
            return std::string("0\nINSERT\n5\n") + handle +
                   "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n66\n1\n" +
                   "2\nB\n10\n0\n20\n0\n30\n0\n0\nATTRIB\n5\n" + attrib + "\n100\nAcDbEntity\n8\n0\n" +
                   "100\nAcDbText\n10\n0\n20\n0\n30\n0\n40\n1\n1\nV\n100\nAcDbAttribute\n2\nTAG\n70\n0\n" +
                   "0\nSEQEND\n5\n" + seqend + "\n8\n0\n";
        };
        AcDbDatabase db(false, true);
        const std::string blocks =
            "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n2\n10\n0\n20\n0\n30\n0\n3\nB\n"
            "0\nATTDEF\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n1\nV\n3\nP\n2\nTAG\n70\n0\n"
            "0\nENDBLK\n8\n0\n0\nENDSEC\n";
        const std::string text = blocks + "0\nSECTION\n2\nENTITIES\n" + insert("7E0", "7E1", "7E2") +
                                 insert("7F0", "7F1", c.handle) + "0\nENDSEC\n0\nEOF\n";
        ASSERT_EQ(readText(db, text), Acad::eOk);
        const std::string out = writeText(db);
        EXPECT_NE(out.find("SEQEND\r\n  5\r\n7E2\r\n330\r\n7E0\r\n100\r\nAcDbEntity\r\n"), std::string::npos);
        EXPECT_NE(out.find(std::string("SEQEND\r\n  5\r\n") + c.written +
                           "\r\n330\r\n7F0\r\n100\r\nAcDbEntity\r\n"),
                  std::string::npos);
    }
}
