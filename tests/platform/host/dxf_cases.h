// Small drawings of the shapes of input other programs write that the reader
// has to take apart with care: the structural cases of the reader's table
// test, of the outside-reader comparison and the fuzzer's seeds. Standard
// headers only, so that the fuzzer's seed writer can include it alone.
#pragma once

#include <string>
#include <vector>

namespace dxfcases
{
// Builds whole drawings in memory as strings, by nested calls and plain concatenation. groups
// turns pair lists into lines, oldDrawing and newDrawing wrap such records in their sections, and
// cases gathers the results in one static list. Nothing is parsed or checked on the way, so a
// fragment may break the rules of the format on purpose and still arrives in the text as given.
// Each fragment has to be empty or made of whole pairs that end in a newline, or every later line
// of the drawing would change its role between code and value.
struct Case
{
    // Not owned: it points at a string literal, which lives as long as the program, so copies of a
    // case can share it. The text beside it is an owned string because the helpers put it together
    // at run time.
    const char* name;
    std::string text;
};

// "code\nvalue\n" for each pair of a list written one pair a line.
inline std::string groups(std::initializer_list<std::pair<int, const char*>> list)
{
    // Starts empty, so an empty list gives an empty string and adds nothing where it is joined in.
    std::string s;
    // The list {0, "LINE"}, {8, "0"} becomes "0\nLINE\n8\n0\n": codes are not padded and lines end
    // in a bare newline. An empty value still takes its own line, as {1, ""} gives "1\n\n", which
    // keeps the pairs in step. The value goes in unescaped, so a newline inside it would make an
    // extra line and shift all pairs after it. It must not be null, since it is appended as a C
    // string.
    for (const auto& [code, value] : list)
        s += std::to_string(code) + "\n" + value + "\n";
    // The last pair ends in a newline too, so two results can be joined with nothing between them,
    // and a record list can be followed directly by ENDSEC.
    return s;
}

// An old file without handles or markers: only its entities.
inline std::string oldDrawing(const std::string& entities)
{
    // The entities go between the ENTITIES name and its ENDSEC, so they must not close the section
    // themselves. With no TABLES, BLOCKS or OBJECTS section here, whatever an entity names, such
    // as its layer 0, has no record in the file.
    return groups({{0, "SECTION"},
                   {2, "HEADER"},
                   {9, "$ACADVER"},
                   {1, "AC1009"},
                   {0, "ENDSEC"},
                   {0, "SECTION"},
                   {2, "ENTITIES"}}) +
           entities + groups({{0, "ENDSEC"}, {0, "EOF"}});
}

// A current file: its tables (block records), blocks, entities and objects.
inline std::string newDrawing(const std::string& blockRecords, const std::string& blocks,
                              const std::string& entities, const std::string& objects)
{
    // The order of the pieces matters. ENDTAB comes before blockRecords, so those records lie
    // inside the TABLES section but after the table has closed; only *Model_Space is within it.
    // Fixed handles tie the rest together: 1 is the table, 1F the model space record that entities
    // name as owner, C the root dictionary and D its ACAD_GROUP entry. ZZ_DATA points at E, which
    // this frame does not define, so objects has to supply it or the entry dangles. The seed 400
    // is hexadecimal and lies above the handles the records here carry, the highest being B1.
    return groups({{0, "SECTION"},
                   {2, "HEADER"},
                   {9, "$ACADVER"},
                   {1, "AC1032"},
                   {9, "$HANDSEED"},
                   {5, "400"},
                   {0, "ENDSEC"},
                   {0, "SECTION"},
                   {2, "TABLES"},
                   {0, "TABLE"},
                   {2, "BLOCK_RECORD"},
                   {5, "1"},
                   {330, "0"},
                   {100, "AcDbSymbolTable"},
                   {70, "1"},
                   {0, "BLOCK_RECORD"},
                   {5, "1F"},
                   {330, "1"},
                   {100, "AcDbSymbolTableRecord"},
                   {100, "AcDbBlockTableRecord"},
                   {2, "*Model_Space"}}) +
           groups({{0, "ENDTAB"}}) + blockRecords + groups({{0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}}) +
           blocks + groups({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}}) + entities +
           groups({{0, "ENDSEC"},
                   {0, "SECTION"},
                   {2, "OBJECTS"},
                   {0, "DICTIONARY"},
                   {5, "C"},
                   {330, "0"},
                   {100, "AcDbDictionary"},
                   {281, "1"},
                   {3, "ACAD_GROUP"},
                   {350, "D"},
                   {3, "ZZ_DATA"},
                   {350, "E"},
                   {0, "DICTIONARY"},
                   {5, "D"},
                   {330, "C"},
                   {100, "AcDbDictionary"},
                   {281, "1"}}) +
           objects + groups({{0, "ENDSEC"}, {0, "EOF"}});
}

// For cases where only the entities matter: the table holds just *Model_Space and the BLOCKS
// section is present but empty. Entities should name 1F as their owner and stay clear of the
// handles 1, C, D, E and 1F, which the surrounding records already use.
inline std::string newEntities(const std::string& entities)
{
    // An empty dictionary under handle E, so that the root's ZZ_DATA entry leads to an object,
    // with the root C as its owner. The "references" case passes its own E instead, which leaves
    // out the 330 owner group.
    return newDrawing("", "", entities,
                      groups({{0, "DICTIONARY"}, {5, "E"}, {330, "C"}, {100, "AcDbDictionary"}}));
}

// The list is built on the first call and shared by later ones; as the function is inline, all
// source files that include it see the same list. The returned reference stays good until static
// objects are destroyed at exit, so callers need no copy.
inline const std::vector<Case>& cases()
{
    // The expected values can be read off the groups. "line x x y y z z" and "line z before y"
    // both run from (1, 2, 0.5) to (4, 6, 0.25), though the second gives 21 and 31 before 20. In
    // the MTEXT, codes 10 and 40 are 5.0 and 2.5 before the 101 group, then 1.0 and 40.0 after it,
    // so taking the last value would move and enlarge the text. In "references", no record has
    // handle 90, which owns the block LONE, and 91 belongs both to that block's begin and to a
    // ZZ_THING.
    static const std::vector<Case> list = {
        // Column data after the text's own groups repeats their codes.
        {"mtext embedded object",
         newEntities(groups({{0, "MTEXT"},        {5, "A0"},    {330, "1F"},
                             {100, "AcDbEntity"}, {8, "0"},     {100, "AcDbMText"},
                             {10, "5.0"},         {20, "6.0"},  {30, "0.0"},
                             {40, "2.5"},         {41, "40.0"}, {46, "0.0"},
                             {71, "1"},           {72, "5"},    {1, "column text"},
                             {73, "1"},           {44, "1.0"},  {101, "Embedded Object"},
                             {70, "1"},           {10, "1.0"},  {20, "0.0"},
                             {30, "0.0"},         {11, "5.0"},  {21, "6.0"},
                             {31, "0.0"},         {40, "40.0"}, {41, "0.0"},
                             {42, "12.5"},        {43, "2.5"},  {71, "2"},
                             {72, "1"},           {44, "40.0"}, {45, "2.5"},
                             {73, "0"},           {74, "0"},    {46, "0.0"}}))},
        // Coordinates grouped by axis, not by point.
        {"line x x y y z z", oldDrawing(groups({{0, "LINE"},
                                                {8, "0"},
                                                {10, "1.0"},
                                                {11, "4.0"},
                                                {20, "2.0"},
                                                {21, "6.0"},
                                                {30, "0.5"},
                                                {31, "0.25"}}))},
        {"line x x y y",
         oldDrawing(groups({{0, "LINE"}, {8, "0"}, {10, "1.0"}, {11, "4.0"}, {20, "2.0"}, {21, "6.0"}}))},
        {"line z before y", oldDrawing(groups({{0, "LINE"},
                                               {8, "0"},
                                               {10, "1.0"},
                                               {11, "4.0"},
                                               {21, "6.0"},
                                               {31, "0.25"},
                                               {20, "2.0"},
                                               {30, "0.5"}}))},
        // Only the entity's marker, then the class's groups.
        {"ellipse without its marker", newEntities(groups({{0, "ELLIPSE"},
                                                           {5, "B0"},
                                                           {330, "1F"},
                                                           {100, "AcDbEntity"},
                                                           {8, "0"},
                                                           {10, "-97.5"},
                                                           {20, "3.0"},
                                                           {30, "0.0"},
                                                           {11, "24.0"},
                                                           {21, "0.0"},
                                                           {31, "0.0"},
                                                           {210, "0.0"},
                                                           {220, "0.0"},
                                                           {230, "1.0"},
                                                           {40, "0.5"},
                                                           {41, "3.0"},
                                                           {42, "4.5"}}))},
        {"circle without its marker", newEntities(groups({{0, "CIRCLE"},
                                                          {5, "B1"},
                                                          {330, "1F"},
                                                          {100, "AcDbEntity"},
                                                          {8, "0"},
                                                          {10, "3.0"},
                                                          {20, "4.0"},
                                                          {30, "0.0"},
                                                          {40, "2.5"}}))},
        // Placeholders of some writers: kept and written as they came.
        {"circles of radius 0 and below", oldDrawing(groups({{0, "CIRCLE"},
                                                             {8, "0"},
                                                             {10, "5.0"},
                                                             {20, "5.0"},
                                                             {40, "0.0"},
                                                             {0, "CIRCLE"},
                                                             {8, "0"},
                                                             {10, "7.0"},
                                                             {20, "5.0"},
                                                             {40, "-2.0"}}))},
        // A block record outside its table, named by its block and by kept
        // references; a reference to a handle nothing has; an entity with
        // the handle of a block's begin; a dictionary filed without an owner.
        {"references",
         newDrawing(groups({{0, "BLOCK_RECORD"},
                            {5, "70"},
                            {330, "1"},
                            {100, "AcDbSymbolTableRecord"},
                            {100, "AcDbBlockTableRecord"},
                            {2, "PART"}}),
                    groups({{0, "BLOCK"},
                            {5, "71"},
                            {330, "70"},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDbBlockBegin"},
                            {2, "PART"},
                            {70, "0"},
                            {10, "0.0"},
                            {20, "0.0"},
                            {30, "0.0"},
                            {3, "PART"},
                            {1, ""},
                            {0, "LINE"},
                            {5, "72"},
                            {330, "70"},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDbLine"},
                            {10, "0.0"},
                            {20, "0.0"},
                            {30, "0.0"},
                            {11, "1.0"},
                            {21, "1.0"},
                            {31, "0.0"},
                            {0, "ENDBLK"},
                            {5, "73"},
                            {330, "70"},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDbBlockEnd"},
                            {0, "BLOCK"},
                            {5, "91"},
                            {330, "90"},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDbBlockBegin"},
                            {2, "LONE"},
                            {70, "0"},
                            {10, "0.0"},
                            {20, "0.0"},
                            {30, "0.0"},
                            {3, "LONE"},
                            {1, ""},
                            {0, "ENDBLK"},
                            {5, "92"},
                            {330, "90"},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDbBlockEnd"}}),
                    groups({{0, "INSERT"},
                            {5, "80"},
                            {330, "1F"},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "AcDbBlockReference"},
                            {2, "PART"},
                            {10, "2.0"},
                            {20, "3.0"},
                            {30, "0.0"},
                            {0, "ZZ_THING"},
                            {5, "81"},
                            {330, "1F"},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "ZzThing"},
                            {340, "70"},
                            {341, "DEAD"},
                            {342, "90"},
                            {343, "91"},
                            {1001, "ACAD"},
                            {1005, "70"},
                            {1005, "BEEF"},
                            {0, "ZZ_THING"},
                            {5, "91"},
                            {330, "1F"},
                            {100, "AcDbEntity"},
                            {8, "0"},
                            {100, "ZzThing"},
                            {1, "the handle of the block LONE"}}),
                    groups({{0, "DICTIONARY"}, {5, "E"}, {100, "AcDbDictionary"}, {281, "1"}}))},
    };
    // Handed out as const, so one user cannot alter a case for the next; a test that needs a
    // changed drawing has to copy the text first.
    return list;
}
} // namespace dxfcases
