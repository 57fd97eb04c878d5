// Selection filters: tests on groups, relational operators, nested logic,
// the errors of ill-formed lists, and filters applied to a drawing.

#include "platform/host/filter.h"
#include "select_testutil.h"

#include <gtest/gtest.h>

namespace
{
// The one entity the logic table is tested against. Group 70 is 5, that is bits 4 and 1, for the
// bit operators; the text holds a real star for the escape cases; and there is no group 41, which
// the cases on missing groups rely on.
DxfGroupList entityGroups()
{
    return {DxfGroup::str(0, L"LINE"),  DxfGroup::str(8, L"A-WALL"),
            DxfGroup::integer(62, 1),   DxfGroup::point(10, AcGePoint3d(1, 2, 0)),
            DxfGroup::real(40, 2.5),    DxfGroup::integer(70, 5),
            DxfGroup::str(1, L"DOOR*1")};
}

// Operators travel in the filter as ordinary string groups with code -4, before the test they
// govern or around the tests they group.
DxfGroup op(const wchar_t* o)
{
    return DxfGroup::str(-4, o);
}

TEST(Filter, TestsAndLogicTable)
{
    using G = DxfGroup;
    // For the per-coordinate cases the entity's point is (1, 2, 0). With ">,<,*" the tests are 1 >
    // 0, 2 < 3 and any z, so it passes; with ">,>,*" the second becomes 2 > 3 and fails.
    const AcGePoint3d p03(0, 3, 0);
    struct Case
    {
        const char* what;
        // In a relational test the entity's value stands on the left: ">" with 2.0 asks whether
        // 2.5 > 2.0. For the bit operators 5 & 4 is 4 and passes, 5 & 2 is 0 and fails, and "&="
        // with 7 fails because 5 & 7 is 5, not 7.
        DxfGroupList filter;
        // The two nested cases differ only in the colour inside the "not". The first branch wants
        // a CIRCLE and fails in both. With 62 = 1 the "not" is false and so is the whole; with 62
        // = 3 it is true, and the second branch passes.
        bool pass;
    } cases[] = {
        {"type", {G::str(0, L"LINE")}, true},
        {"type list", {G::str(0, L"CIRCLE,LINE")}, true},
        {"type case", {G::str(0, L"line")}, true},
        {"other type", {G::str(0, L"CIRCLE")}, false},
        {"layer wildcard", {G::str(8, L"A-*")}, true},
        {"layer negated", {G::str(8, L"~A-*")}, false},
        {"escaped star is literal", {G::str(1, L"DOOR`*#")}, true},
        {"unescaped star", {G::str(1, L"DOOR`*")}, false},
        {"all tests must pass", {G::str(0, L"LINE"), G::integer(62, 2)}, false},
        {"missing group", {G::real(41, 1.0)}, false},
        {"or", {op(L"<OR"), G::str(0, L"CIRCLE"), G::str(8, L"A-WALL"), op(L"OR>")}, true},
        {"and", {op(L"<and"), G::str(0, L"LINE"), G::integer(62, 2), op(L"and>")}, false},
        {"not", {op(L"<NOT"), G::integer(62, 2), op(L"NOT>")}, true},
        {"xor both", {op(L"<Xor"), G::str(0, L"LINE"), G::str(8, L"A*"), op(L"xor>")}, false},
        {"xor one", {op(L"<xor"), G::str(0, L"ARC"), G::str(8, L"A*"), op(L"xor>")}, true},
        {"nested",
         {op(L"<or"), op(L"<and"), G::str(0, L"CIRCLE"), G::str(8, L"*"), op(L"and>"), op(L"<and"),
          G::str(0, L"LINE"), op(L"<not"), G::integer(62, 1), op(L"not>"), op(L"and>"), op(L"or>")},
         false},
        {"nested, second branch",
         {op(L"<or"), op(L"<and"), G::str(0, L"CIRCLE"), G::str(8, L"*"), op(L"and>"), op(L"<and"),
          G::str(0, L"LINE"), op(L"<not"), G::integer(62, 3), op(L"not>"), op(L"and>"), op(L"or>")},
         true},
        {">", {op(L">"), G::real(40, 2.0)}, true},
        {"<", {op(L"<"), G::real(40, 2.0)}, false},
        {"<=", {op(L"<="), G::real(40, 2.5)}, true},
        {">= integer", {op(L">="), G::integer(62, 1)}, true},
        {"!=", {op(L"!="), G::integer(62, 1)}, false},
        {"/=", {op(L"/="), G::integer(62, 3)}, true},
        {"<>", {op(L"<>"), G::str(8, L"A-WALL")}, false},
        {"& some bit", {op(L"&"), G::integer(70, 4)}, true},
        {"& no bit", {op(L"&"), G::integer(70, 2)}, false},
        {"&= all bits", {op(L"&="), G::integer(70, 5)}, true},
        {"&= missing bit", {op(L"&="), G::integer(70, 7)}, false},
        {"* even when missing", {op(L"*"), G::real(41, 0.0)}, true},
        {"operator applies to the next test only", {op(L">"), G::real(40, 2.0), G::integer(62, 1)}, true},
        {"point equal", {G::point(10, AcGePoint3d(1, 2, 0))}, true},
        {"point per coordinate", {op(L">,<,*"), G::point(10, p03)}, true},
        {"point per coordinate fails", {op(L">,>,*"), G::point(10, p03)}, false},
    };
    const DxfGroupList groups = entityGroups();
    for (const Case& c : cases)
    {
        // A new filter for each case keeps one parse from affecting the next.
        zhost::SelectionFilter f;
        std::wstring why;
        // Parsing is asserted on its own, so a valid list that is refused shows its reason instead
        // of looking like a wrong match.
        ASSERT_TRUE(f.parse(c.filter, &why)) << c.what << ": " << why.c_str();
        EXPECT_EQ(f.matches(groups), c.pass) << c.what;
    }
}

TEST(Filter, IllFormedListsAreRefused)
{
    using G = DxfGroup;
    DxfGroupList bad[] = {
        {op(L"<or"), G::str(0, L"LINE")},                                  // not closed
        {G::str(0, L"LINE"), op(L"or>")},                                  // closes nothing
        {op(L"<and"), G::str(0, L"LINE"), op(L"or>")},                     // closes the wrong group
        {op(L"<not"), G::str(0, L"LINE"), G::integer(62, 1), op(L"not>")}, // not takes one
        {op(L"<xor"), G::str(0, L"LINE"), op(L"xor>")},                    // xor takes two
        {op(L"<or"), op(L"or>")},                                          // empty
        {op(L"=~"), G::integer(62, 1)},                                    // unknown operator
        {G::integer(62, 1), op(L">")},                                     // nothing after it
        {op(L">,<,*"), G::integer(62, 1)},                                 // per coordinate, no point
    };
    for (const DxfGroupList& list : bad)
    {
        zhost::SelectionFilter f;
        std::wstring why;
        // A refusal has to come from parse, before any entity is looked at, and has to give a
        // reason.
        EXPECT_FALSE(f.parse(list, &why));
        EXPECT_FALSE(why.empty());
    }
}

// Adds nothing to SelectTest; it gives the tests that need a drawing a suite name of their own.
class FilterDrawingTest : public SelectTest
{
};

// Gives the ids of all entities that pass the filter. An error and an empty result both come back
// as an empty vector, so a test about errors must call acedSSGet itself.
std::vector<AcDbObjectId> selectAll(const resbuf* filter)
{
    ads_name ss;
    if (acedSSGet(L"X", nullptr, nullptr, filter, ss) != RTNORM)
        return {};
    // The ids are copied out before the set is freed, so no selection set stays in use after the
    // call.
    std::vector<AcDbObjectId> ids = zhost::setMembers(ss);
    acedSSFree(ss);
    return ids;
}

TEST_F(FilterDrawingTest, EntitiesAreFilteredByTheirDeclaredGroups)
{
    layer(L"A-WALL");
    layer(L"B-PIPE");
    AcDbObjectId l1 = line(0, 0, 10, 0, L"A-WALL");
    AcDbObjectId c1 = circle(5, 5, 2, L"B-PIPE");
    AcDbObjectId t1 = text(0, 20, L"标注", 3.0, L"A-WALL");
    {
        // The colour makes the circle differ from the line and the text, which stay ByLayer; the
        // 256 filter below must leave it out. It is closed again before any selection runs.
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenObject(e, c1, AcDb::kForWrite), Acad::eOk);
        e->setColorIndex(1);
        e->close();
    }
    using V = std::vector<AcDbObjectId>;
    // The type is given as RTDXF0 because a plain 0 in place of a code ends the list for
    // acutBuildList. The circle passes the type test but its layer B-PIPE fails "~B*", and the
    // text fails on type.
    resbuf* f = acutBuildList(RTDXF0, L"LINE,CIRCLE", 8, L"~B*", 0);
    EXPECT_EQ(selectAll(f), (V{l1}));
    acutRelRb(f);
    // ByLayer colour and line type are filtered as 256 and "BYLAYER" though
    // the entity's list leaves them out.
    f = acutBuildList(62, 256, 6, L"bylayer", 0);
    EXPECT_EQ(selectAll(f), (V{l1, t1}));
    acutRelRb(f);
    // Relational test on the circle's radius, and its text on the text.
    f = acutBuildList(-4, L"<OR", -4, L">", 40, 1.5, 1, L"标*", -4, L"OR>", 0);
    // The ">" governs only the 40 that follows, so the text pattern is an ordinary test inside the
    // same OR. The circle passes with 2 > 1.5, while the line meets neither test.
    EXPECT_EQ(selectAll(f), (V{c1, t1}));
    acutRelRb(f);
    // Model space entities carry 67 0.
    f = acutBuildList(67, 0, 0);
    // In the list above, the first 0 is the value of group 67 and the second ends the list. All
    // three entities are in model space and so pass.
    EXPECT_EQ(selectAll(f).size(), 3u);
    acutRelRb(f);
}

TEST_F(FilterDrawingTest, ABadFilterFailsTheSelectionAndIsRecorded)
{
    line(0, 0, 1, 1);
    resbuf* f = acutBuildList(-4, L"<or", RTDXF0, L"LINE", 0);
    ads_name ss;
    // Calls acedSSGet directly, since selectAll would turn the error into an empty result. No set
    // is made on failure, so ss is not freed.
    EXPECT_EQ(acedSSGet(L"X", nullptr, nullptr, f, ss), RTERROR);
    acutRelRb(f);
    // Asserted before back() is called, which needs at least one record.
    ASSERT_FALSE(records(L"error").empty());
    EXPECT_NE(records(L"error").back().find(L"filter"), std::wstring::npos);
}
} // namespace
