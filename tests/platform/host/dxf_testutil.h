// Helpers of the drawing-file tests: text in and out of a database, walks of
// the entities, and the drawings every test that writes files writes (so
// that the outside-reader check can audit the same files).
#pragma once

#include "platform/host/database.h"
#include "platform/host/dictionary.h"
#include "platform/host/dxfio.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/win/codepage.h"
#include "tools/zapi-dxf/sample_drawing.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace dxftest
{
namespace fs = std::filesystem;

// A folder of the build tree for the files the tests write, wherever the
// test program is started from.
inline fs::path outDir(const std::string& sub = "dxf_out")
{
    // Creating a folder that exists is no error, and its files are kept. Callers with the same sub
    // share one folder, so a test that needs it empty must clear it first.
    fs::path p = fs::path(ZAPI_BINARY_DIR) / "tests" / "platform" / "host" / sub;
    fs::create_directories(p);
    return p;
}

inline std::wstring win(const fs::path& p)
{
    // saveAs takes a wide path. It is made absolute so that it does not depend on the folder the
    // test runs in, and its bytes are taken as UTF-8.
    return Utf8ToWide(fs::absolute(p).string());
}

// Reads in binary, so that CR LF pairs and code page bytes compare exactly. A file that cannot be
// opened gives an empty string, just as an empty file does; a test for which that matters must
// check that the file exists.
inline std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void spew(const fs::path& p, const std::string& bytes)
{
    // Binary mode keeps the line ends as given, and trunc drops a longer old content. The stream
    // closes when the function returns, so the file can be read right after the call.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Empty when the two texts are equal, else the first line that differs with
// a little context (files are too long to print whole).
inline std::string firstDifference(const std::string& a, const std::string& b)
{
    if (a == b)
        return std::string();
    // Ends at the first byte that differs or, when one text is the start of the other, at the
    // length of the shorter.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // Starts up to 200 bytes before the difference: for i = 250 the extract begins at 50 and runs
    // to byte 449, for i = 120 it begins at 0. As from is never above i, it lies within both texts
    // and substr cannot throw.
    size_t from = i > 200 ? i - 200 : 0;
    return "at byte " + std::to_string(i) + ":\n--- first\n" + a.substr(from, 400) + "\n--- second\n" +
           b.substr(from, 400);
}

// The text with every sep replaced by eol (a drawing written with the line
// ends of some other program).
inline std::string withLineEnds(std::string_view text, char sep, const std::string& eol)
{
    // Builds a new string in one pass, so an eol that itself contains sep is not replaced again:
    // "a\nb" with "\r\n" gives "a\r\nb". The text should have plain sep ends, as a CR already
    // before a sep stays and would give "\r\r\n".
    std::string out;
    for (char c : text)
        if (c == sep)
            out += eol;
        else
            out += c;
    return out;
}

inline Acad::ErrorStatus readText(AcDbDatabase& db, std::string_view text)
{
    // Gives the status only. Tests that need the line of a refusal or the notes about dropped
    // references call dxfReadDrawing with a report.
    return zhost::dxfReadDrawing(db, text);
}

// The text has CR LF ends and codes padded to three columns, so a search in it must be spelled
// that way: " 40\r\n" for code 40, "  0\r\n" for code 0.
inline std::string writeText(AcDbDatabase& db)
{
    std::string out;
    zhost::dxfWriteDrawing(db, out);
    return out;
}

// Looks at an object without opening it, so there is nothing to close and the pointer is for
// reading; changes go through acdbOpenObject. An erased object counts as absent, which is why the
// walks built on this one skip erased entities.
inline AcDbObject* live(AcDbObjectId id)
{
    AcDbObject* o = zhost::peekObject(id);
    return o && !o->isErased() ? o : nullptr;
}

// The live entities of a block in order.
inline std::vector<AcDbObjectId> entitiesOf(AcDbObjectId block)
{
    // Stays empty when the id is not that of a live block record, so a caller that must tell a
    // missing block from an empty one checks the id itself. The ids are a copy, and erasing
    // entities while walking them does not upset the loop.
    std::vector<AcDbObjectId> out;
    if (auto* btr = AcDbBlockTableRecord::cast(live(block)))
        for (const AcDbObjectId& id : btr->zhostEntityIds())
            if (live(id))
                out.push_back(id);
    return out;
}

inline AcDbObjectId blockNamed(AcDbDatabase& db, const wchar_t* name)
{
    // Gives a null id when the table is not there, as in a database nothing has been read into.
    auto* bt = AcDbSymbolTable::cast(live(db.blockTableId()));
    return bt ? bt->zhostFind(name) : AcDbObjectId();
}

inline AcDbObjectId layerNamed(AcDbDatabase& db, const wchar_t* name)
{
    auto* lt = AcDbSymbolTable::cast(live(db.layerTableId()));
    return lt ? lt->zhostFind(name) : AcDbObjectId();
}

// Entity counts by DXF type over every block, sub-entities included.
inline std::map<std::wstring, int> typeCounts(AcDbDatabase& db)
{
    std::map<std::wstring, int> counts;
    // The function calls itself for sub-entities, so it needs a named std::function that it can
    // capture by reference; a lambda held by auto could not name itself. An erased object ends its
    // branch: its sub-entities are not counted either.
    std::function<void(AcDbObjectId)> count = [&](AcDbObjectId id)
    {
        AcDbObject* o = live(id);
        if (!o)
            return;
        // A type met for the first time starts at 0. An insert with two live attributes adds one
        // to its own type and two to theirs.
        ++counts[o->dxfTypeName()];
        if (const auto* subs = zhost::dxfSubentities(o))
            for (const AcDbObjectId& s : *subs)
                count(s);
    };
    // Goes through the block records, so model space, paper space and each named block are counted
    // by the same loop. Two databases with equal maps hold the same number of each type, though
    // not necessarily in the same blocks.
    if (auto* bt = AcDbSymbolTable::cast(live(db.blockTableId())))
        for (const AcDbObjectId& rid : bt->zhostRecordIds())
            for (const AcDbObjectId& id : entitiesOf(rid))
                count(id);
    return counts;
}

// Appends an entity to a block (model space by default) and closes it.
inline AcDbObjectId add(AcDbDatabase& db, AcDbEntity* ent, AcDbObjectId block = AcDbObjectId())
{
    // The default argument is a null id because model space is known only from db, which a default
    // argument cannot use.
    if (block.isNull())
        block = db.modelSpaceId();
    return zapisample::append(block, ent, nullptr);
}

// Foreign-looking drawings the reader must take: an old R12 file without
// handles (code page 936 text, an attribute sequence, an old polyline, a
// type kept as it is) and a newer file with types and groups this host does
// not know, inside blocks too.
inline const std::string& r12Text()
{
    // Built on the first call and kept for the rest of the run, so the reference, and any
    // string_view taken from it, stays valid.
    static const std::string text = []
    {
        // The drawing declares ANSI_936, so its Chinese text must stand in the file as GBK bytes.
        // Converting it here keeps raw GBK out of the source, where it would be unreadable.
        std::string gbkWall = WideToGbk(L"墙");
        std::string gbkText = WideToGbk(L"中文字");
        // The wall layer appears three times, as the current layer, in the table and on a line,
        // and all three must decode alike. NEWLAYER is named only by the circle, so the reader has
        // to make it. Attributes and vertices follow their INSERT or POLYLINE up to a SEQEND,
        // which an edit must keep.
        std::string s =
            "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\nANSI_936\n"
            "  9\n$INSBASE\n 10\n1.0\n 20\n2.0\n 30\n0.0\n  9\n$CLAYER\n  8\n" +
            gbkWall +
            "\n  0\nENDSEC\n"
            "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n2\n"
            "  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n"
            "  0\nLAYER\n  2\n" +
            gbkWall +
            "\n 70\n4\n 62\n1\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
            "  0\nSECTION\n  2\nBLOCKS\n"
            "  0\nBLOCK\n  8\n0\n  2\nTAG\n 70\n2\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\nTAG\n"
            "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n0.0\n 31\n0.0\n"
            "  0\nATTDEF\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 40\n1.0\n  1\nX\n  3\nNo?\n  2\nNO\n 70\n0\n"
            "  0\nENDBLK\n  8\n0\n"
            "  0\nENDSEC\n"
            "  0\nSECTION\n  2\nENTITIES\n"
            "  0\nLINE\n  8\n" +
            gbkWall +
            "\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n10.0\n 21\n0.0\n 31\n0.0\n"
            "  0\nCIRCLE\n  8\nNEWLAYER\n 62\n3\n 10\n5.0\n 20\n5.0\n 30\n0.0\n 40\n2.5\n"
            "  0\nTEXT\n  8\n0\n 10\n1.0\n 20\n1.0\n 30\n0.0\n 40\n2.5\n  1\n" +
            gbkText +
            " \\U+00B0 \\M+5D6D0\n 50\n90.0\n"
            "  0\nINSERT\n  8\n0\n 66\n1\n  2\nTAG\n 10\n3.0\n 20\n4.0\n 30\n0.0\n"
            "  0\nATTRIB\n  8\n0\n 10\n3.0\n 20\n4.0\n 30\n0.0\n 40\n1.0\n  1\nA-7\n  2\nNO\n 70\n0\n"
            "  0\nSEQEND\n  8\n0\n"
            "  0\nPOLYLINE\n  8\n0\n 66\n1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n1\n"
            "  0\nVERTEX\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 42\n1.0\n"
            "  0\nVERTEX\n  8\n0\n 10\n4.0\n 20\n0.0\n 30\n0.0\n"
            "  0\nVERTEX\n  8\n0\n 10\n4.0\n 20\n3.0\n 30\n0.0\n"
            "  0\nSEQEND\n  8\n0\n"
            "  0\n3DFACE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n0.0\n 31\n0.0\n"
            " 12\n1.0\n 22\n1.0\n 32\n0.0\n 13\n0.0\n 23\n1.0\n 33\n0.0\n"
            "  0\nENDSEC\n  0\nEOF\n";
        return s;
    }();
    return text;
}

inline const std::string& unknownText()
{
    // The records are tied together by handles in hexadecimal. Block record 30 owns 31 to 33, and
    // the ZZ_THING 41 refers to object 42, which comes only later in OBJECTS, where dictionary C
    // files it as ZZ_DATA. $HANDSEED, 400, lies above every handle used, so a record added here
    // should take one below it. The pieces of the literal break in the middle of lines, even of
    // numbers, so read them joined.
    static const std::string text =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1027\n9\n$HANDSEED\n5\n400\n9\n$"
        "ZZCUSTOMVAR\n70\n42\n0\nENDSEC\n"
        "0\nSECTION\n2\nCLASSES\n0\nCLASS\n1\nZZ_THING\n2\nZzThing\n3\nZZ App\n90\n0\n91\n2\n280\n0\n281\n1\n"
        "0\nCLASS\n1\nZZ_OBJECT\n2\nZzObject\n3\nZZ App\n90\n0\n91\n1\n280\n0\n281\n0\n0\nENDSEC\n"
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2\n330\n0\n100\nAcDbSymbolTable\n70\n1\n"
        "0\nLAYER\n5\n10\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\n0\n70\n0\n62\n7\n"
        "6\n"
        "Continuous\n0\nENDTAB\n"
        "0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n330\n0\n100\nAcDbSymbolTable\n70\n3\n"
        "0\nBLOCK_RECORD\n5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Model_"
        "Space\n"
        "0\nBLOCK_RECORD\n5\n1B\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Paper_"
        "Space\n"
        "0\nBLOCK_RECORD\n5\n30\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\nODD\n"
        "0\nENDTAB\n0\nENDSEC\n"
        "0\nSECTION\n2\nBLOCKS\n"
        "0\nBLOCK\n5\n31\n330\n30\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\nODD\n70\n0\n10\n0.0\n20\n0."
        "0\n30\n"
        "0.0\n3\nODD\n1\n\n"
        "0\nZZ_THING\n5\n33\n330\n30\n100\nAcDbEntity\n8\n0\n100\nZzThing\n10\n1.0\n20\n2.0\n30\n3."
        "0\n1\ninside\n"
        "0\nENDBLK\n5\n32\n330\n30\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n"
        "0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n"
        "0\nLINE\n5\n40\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0.0\n20\n0.0\n30\n0.0\n11\n5."
        "0\n21\n5.0\n"
        "31\n0.0\n"
        "1071\n77\n"
        "0\nZZ_THING\n5\n41\n330\n1F\n100\nAcDbEntity\n8\n0\n62\n5\n100\nZzThing\n10\n4.0\n20\n5.0\n30\n6."
        "0\n40\n"
        "0.25\n1\nmodel\n340\n42\n"
        "0\nENDSEC\n"
        "0\nSECTION\n2\nOBJECTS\n"
        "0\nDICTIONARY\n5\nC\n330\n0\n100\nAcDbDictionary\n281\n1\n3\nACAD_GROUP\n350\nD\n3\nZZ_"
        "DATA\n350\n42\n"
        "0\nDICTIONARY\n5\nD\n330\nC\n100\nAcDbDictionary\n281\n1\n"
        "0\nZZ_OBJECT\n5\n42\n330\nC\n100\nZzObject\n90\n12345\n1\nkept text\n"
        "0\nENDSEC\n0\nEOF\n";
    return text;
}

// A polyface mesh (a POLYLINE kept as it was read, with its vertices) and
// an old-style 3D polyline.
inline const std::string& meshText()
{
    // The counts and indices must agree with the records: the mesh announces 4 vertices (71) and 1
    // face (72), four vertex records follow, and the face record names them as 1, 2, 3 and 4,
    // counted from 1. Each POLYLINE runs up to its own SEQEND.
    static const std::string text =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nPOLYLINE\n5\n50\n100\nAcDbEntity\n8\n0\n100\nAcDbPolyFaceMesh\n66\n1\n10\n0\n20\n0\n30\n0\n70\n64"
        "\n71\n4\n"
        "72\n1\n"
        "0\nVERTEX\n5\n51\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDbPolyFaceMeshVertex\n10\n0\n20\n0"
        "\n30\n0\n"
        "70\n192\n"
        "0\nVERTEX\n5\n52\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDbPolyFaceMeshVertex\n10\n1\n20\n0"
        "\n30\n0\n"
        "70\n192\n"
        "0\nVERTEX\n5\n53\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDbPolyFaceMeshVertex\n10\n1\n20\n1"
        "\n30\n1\n"
        "70\n192\n"
        "0\nVERTEX\n5\n54\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDbPolyFaceMeshVertex\n10\n0\n20\n1"
        "\n30\n0\n"
        "70\n192\n"
        "0\nVERTEX\n5\n55\n100\nAcDbEntity\n8\n0\n100\nAcDbFaceRecord\n10\n0\n20\n0\n30\n0\n70\n128\n71\n1\n7"
        "2\n2\n"
        "73\n3\n74\n4\n"
        "0\nSEQEND\n5\n56\n100\nAcDbEntity\n8\n0\n"
        "0\nPOLYLINE\n5\n60\n100\nAcDbEntity\n8\n0\n100\nAcDb3dPolyline\n66\n1\n10\n0\n20\n0\n30\n0\n70\n8\n"
        "0\nVERTEX\n5\n61\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDb3dPolylineVertex\n10\n0\n20\n0\n3"
        "0\n0\n70\n32\n"
        "0\nVERTEX\n5\n62\n100\nAcDbEntity\n8\n0\n100\nAcDbVertex\n100\nAcDb3dPolylineVertex\n10\n5\n20\n5\n3"
        "0\n5\n70\n32\n"
        "0\nSEQEND\n5\n63\n100\nAcDbEntity\n8\n0\n"
        "0\nENDSEC\n0\nEOF\n";
    return text;
}

// A named drawing and the function that makes it. The function fills the database it is given, so
// the caller chooses how that is set up and owns it.
struct DrawingCase
{
    const char* name;
    std::function<void(AcDbDatabase&)> build;
};

// Every drawing the file tests write.
inline std::vector<DrawingCase> drawingCases()
{
    return {
        {"empty", [](AcDbDatabase&) {}},
        {"sample", [](AcDbDatabase& db) { zapisample::build(db); }},
        {"r12", [](AcDbDatabase& db) { readText(db, r12Text()); }},
        {"unknown", [](AcDbDatabase& db) { readText(db, unknownText()); }},
        {"mesh", [](AcDbDatabase& db) { readText(db, meshText()); }},
        {"attributes erased",
         [](AcDbDatabase& db)
         {
             zapisample::build(db);
             // A door whose attributes are all erased still closes them.
             for (const AcDbObjectId& id : entitiesOf(db.modelSpaceId()))
                 if (auto* ref = AcDbBlockReference::cast(live(id)))
                 {
                     // Only the attributes are erased, not the insert, which must still be
                     // written. Each is opened for write and closed again, and one that cannot be
                     // opened is passed over.
                     for (const AcDbObjectId& a : ref->zhostAttributeIds())
                     {
                         AcDbObject* o = nullptr;
                         if (acdbOpenAcDbObject(o, a, AcDb::kForWrite) == Acad::eOk)
                         {
                             o->erase();
                             o->close();
                         }
                     }
                     // Stops after the first block reference, so any further ones in the sample
                     // keep their attributes and the file can hold both forms.
                     break;
                 }
         }},
        {"edited",
         [](AcDbDatabase& db)
         {
             zapisample::build(db);
             // Erase a wall and a door: their files leave them out.
             auto ids = entitiesOf(db.modelSpaceId());
             // Picks the second entity and the third from the end: of 10, those at 1 and 7. The
             // positions depend on the order in which the sample adds its entities. With fewer
             // than three the subtraction wraps to a huge number, which the test against
             // ids.size() turns away.
             for (size_t i : {size_t(1), ids.size() - 3})
             {
                 AcDbEntity* e = nullptr;
                 if (i < ids.size() && acdbOpenObject(e, ids[i], AcDb::kForWrite) == Acad::eOk)
                 {
                     e->erase();
                     e->close();
                 }
             }
         }},
    };
}
} // namespace dxftest
