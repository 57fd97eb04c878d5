// Which attribute a group read goes to: markers, groups that name no section,
// codes claimed by more than one class, extra data, refusals and what is kept,
// over a small class chain of the test's own in which every rule can be told
// apart by where the value lands.
#include "platform/host/dbobject.h"
#include "platform/host/dxfattr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Root of the two-class chain the tests read into. It claims 40 as the derived class does, but
// into a field of its own, so whether a or b changed tells which section took a 40. What it alone
// claims, such as 70, shows when a group falls through from the derived class to its base.
class ZRuleBase : public AcDbObject
{
    ACRX_DECLARE_MEMBERS(ZRuleBase)
public:
    double a = 0;    // 40 in the base section
    int flags = 0;   // 70, only the base claims it
    double turn = 0; // 50, an angle
    // Codes the base hook accepted, in order of arrival; the values are not recorded.
    std::vector<int> baseExtra;
    // A count and not a flag, so that a section begun twice in one read shows as 2.
    int baseBegun = 0;
};

// The class the tests read. It has two sections under one marker name, so the tests can tell which
// of the two a repeated marker opens: 40 and 41 belong to the first, 73 to the second.
class ZRuleDerived : public ZRuleBase
{
    ACRX_DECLARE_MEMBERS(ZRuleDerived)
public:
    double b = 0;        // 40 in the derived section
    std::wstring text;   // 1
    int far = 0;         // 2000, beyond the codes a file holds
    int vert = 0;        // 73, behind a second marker of the same name
    // Starts at 1, a value the setter would accept, so a refused 0 that was stored anyway could
    // not be mistaken for the starting value.
    double positive = 1; // 41, refuses 0 and below
    double nested = 0;   // 302 reads an object of this class inside the read
    std::vector<int> derivedExtra;
    int derivedBegun = 0;
    // Begin count of the second ZRuleDerived section, kept apart from derivedBegun because the
    // marker name alone cannot tell the two sections apart.
    int moreBegun = 0;
};

ACRX_DXF_DEFINE_MEMBERS(ZRuleBase, AcDbObject, L"ZAPI_RULEBASE")
ACRX_DXF_DEFINE_MEMBERS(ZRuleDerived, ZRuleBase, L"ZAPI_RULEDERIVED")

using namespace dxfattr;

// A subclass marker: group 100 with the section's name as text. A 100 built with integer() instead
// has no text and so matches no section.
DxfGroup mark(const wchar_t* m)
{
    return DxfGroup::str(100, m);
}
DxfGroup real(int code, double v)
{
    return DxfGroup::real(code, v);
}
DxfGroup integer(int code, int64_t v)
{
    return DxfGroup::integer(code, v);
}

// Built once, on the first call, and kept in a function-local static: the registrar below holds
// its address, so it has to outlive every read.
const DxfClassDecl& baseDecl()
{
    static const DxfClassDecl d = []
    {
        using C = ZRuleBase;
        DxfSection s;
        s.marker = L"ZRuleBase";
        s.attrs.push_back(member(40, DxfType::Real, &C::a));
        s.attrs.push_back(member(70, DxfType::Int, &C::flags));
        s.attrs.push_back(member(50, DxfType::Angle, &C::turn));
        // Counted for readers, never read back.
        s.attrs.push_back(writtenNotRead<C>(90, DxfType::Int, [](const C&) { return int64_t(0); }));
        // Runs when the section begins in a read. The cast is unchecked and relies on the hook
        // being called only with objects of this class or one derived from it.
        s.inBegin = [](AcDbObject* o, DxfForm) { ++static_cast<C*>(o)->baseBegun; };
        // Offered groups that no attribute claims. True means the group is taken; false passes it
        // on, and a group that every hook passes on ends as kept or refused.
        s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
        {
            // 92 is also accepted by the derived hook, so it shows which hook is asked first. 91
            // is accepted only here, so it shows that a group the derived hook turns down still
            // reaches the base.
            if (g.code != 91 && g.code != 92)
                return false;
            static_cast<C*>(o)->baseExtra.push_back(g.code);
            return true;
        };
        // The short way for a class with a single section; derivedDecl has two and fills in its
        // DxfClassDecl by hand.
        return declare(std::move(s));
    }();
    return d;
}

// The order in which the sections are pushed matters: with the base's section as 0, they become 1
// and 2, the numbers the expected kept strings such as 73@1 and 100@2 use.
const DxfClassDecl& derivedDecl()
{
    static const DxfClassDecl d = []
    {
        using C = ZRuleDerived;
        DxfSection s;
        s.marker = L"ZRuleDerived";
        s.attrs.push_back(member(40, DxfType::Real, &C::b));
        s.attrs.push_back(member(1, DxfType::String, &C::text));
        s.attrs.push_back(member(2000, DxfType::Int, &C::far));
        s.attrs.push_back(getSet<C>(
            41, DxfType::Real, [](const C& c) { return c.positive; },
            [](C& c, const DxfGroup& g)
            {
                // The kind is tested first, so asReal is reached only for a number. Writing !(x >
                // 0) and not x <= 0 also refuses NaN, for which both comparisons are false. The
                // field is left untouched on refusal.
                if (!isNumber(g) || !(g.asReal() > 0))
                    return Acad::eInvalidInput;
                c.positive = g.asReal();
                return Acad::eOk;
            }));
        // Starts a second read of the same class while the outer one is still running, so any
        // state the reader keeps per class is used again halfway through. The inner groups hold no
        // 302, so the nesting stops at one level.
        s.attrs.push_back(getSet<C>(
            302, DxfType::String, [](const C&) { return std::wstring(); },
            [](C& c, const DxfGroup& g)
            {
                ZRuleDerived inner;
                // The length of the text becomes the inner 40, so different texts give different
                // results: "four" leaves 4 in nested, "seven.." leaves 7.
                const double v = static_cast<double>(g.asString().size());
                // The base marker sends the 40 to inner.a; without a marker it would go to
                // inner.b, and nested would stay 0.
                const Acad::ErrorStatus es = dxfInFields(
                    &inner, {mark(L"ZRuleBase"), real(40, v), integer(70, 1)}, DxfForm::File, true);
                c.nested = inner.a;
                // The inner status is passed on as the setter's own, so an inner failure counts as
                // a refused 302.
                return es;
            }));
        s.inBegin = [](AcDbObject* o, DxfForm) { ++static_cast<C*>(o)->derivedBegun; };
        s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
        {
            // 91 is turned down here on purpose, so that it goes on to the base hook.
            if (g.code != 92)
                return false;
            static_cast<C*>(o)->derivedExtra.push_back(g.code);
            return true;
        };
        // A second section with the same marker text as the first. It has no inExtra hook, and 73
        // is claimed nowhere else, so vert changes only if a read really gets here.
        DxfSection more;
        more.marker = L"ZRuleDerived";
        more.attrs.push_back(member(73, DxfType::Int, &C::vert));
        more.inBegin = [](AcDbObject* o, DxfForm) { ++static_cast<C*>(o)->moreBegun; };
        DxfClassDecl decl;
        decl.sections.push_back(std::move(s));
        decl.sections.push_back(std::move(more));
        return decl;
    }();
    return d;
}

// Namespace-scope objects, so both classes are tied to their declarations during static
// initialisation, before a test body calls read().
const Registrar kBase(ZRuleBase::desc(), &baseDecl());
const Registrar kDerived(ZRuleDerived::desc(), &derivedDecl());

// What a read left in the object: each value, the extra groups each section
// took, how often each section began, and the kept groups as code@section.
struct Outcome
{
    // Copies of the object's fields, overwritten by read(); positive is 0 here but 1 in a fresh
    // object, so an Outcome that was never filled differs from one of an empty read.
    double a = 0, b = 0, turn = 0, positive = 0, nested = 0;
    int flags = 0, far = 0, vert = 0;
    // Only the number of extended data groups, not their content.
    size_t xdata = 0;
    std::wstring text;
    std::vector<int> baseExtra, derivedExtra;
    int baseBegun = 0, derivedBegun = 0, moreBegun = 0;
    // Each entry is code@section: 70@1 is a 70 kept while section 1 was current, and 41@-1 one
    // kept before any marker had opened a section.
    std::vector<std::string> kept;
    Acad::ErrorStatus result = Acad::eOk;
};

// Reads into a fresh object each time, so nothing in the Outcome comes from an earlier read; what
// can carry over is only what the reader itself remembers. The defaults are those of a file read,
// where unknown groups are kept.
Outcome read(const DxfGroupList& groups, DxfForm form = DxfForm::File, bool keepUnknown = true)
{
    ZRuleDerived o;
    Outcome r;
    r.result = dxfInFields(&o, groups, form, keepUnknown);
    r.a = o.a;
    r.b = o.b;
    r.turn = o.turn;
    r.positive = o.positive;
    r.nested = o.nested;
    r.xdata = o.xdataGroups().size();
    r.flags = o.flags;
    r.far = o.far;
    r.vert = o.vert;
    r.text = o.text;
    r.baseExtra = o.baseExtra;
    r.derivedExtra = o.derivedExtra;
    r.baseBegun = o.baseBegun;
    r.derivedBegun = o.derivedBegun;
    r.moreBegun = o.moreBegun;
    // Kept groups stay in reading order, and the expected lists are compared in that order.
    for (const auto& k : o.rawGroups())
        r.kept.push_back(std::to_string(k.group.code) + "@" + std::to_string(k.section));
    return r;
}

using Kept = std::vector<std::string>;
} // namespace

// Sections are numbered from the root: 0 ZRuleBase, 1 ZRuleDerived, 2 its
// second ZRuleDerived.
TEST(DxfInFields, EachGroupGoesWhereTheMarkersAndTheChainSendIt)
{
    struct Case
    {
        const char* name;
        DxfGroupList groups;
        double a, b;
        int flags, vert;
        Kept kept;
    };
    // Expected values follow the groups as a, b, flags, vert, kept. Two rows differ only by a
    // later marker: a 70 behind ZRuleDerived reaches flags when no base marker comes at all, but
    // is kept as 70@1 when one follows. Where a group goes can therefore depend on markers further
    // on, and a reader that decides from the groups seen so far would fail one of the two.
    const Case cases[] = {
        {"no markers: the most derived claim wins", {real(40, 2), integer(70, 3)}, 0, 2, 3, 0, {}},
        {"each marker opens its own section",
         {mark(L"ZRuleBase"), real(40, 1), mark(L"ZRuleDerived"), real(40, 2)},
         1,
         2,
         0,
         0,
         {}},
        {"a base code behind the derived marker when the base marker is left out",
         {mark(L"ZRuleDerived"), real(40, 2), integer(70, 5)},
         0,
         2,
         5,
         0,
         {}},
        {"a base code behind the derived marker when the base marker comes later is kept",
         {mark(L"ZRuleDerived"), integer(70, 5), mark(L"ZRuleBase"), real(40, 1)},
         1,
         0,
         0,
         0,
         {"70@1"}},
        {"the current section comes before a more derived one",
         {mark(L"ZRuleBase"), real(40, 7)},
         7,
         0,
         0,
         0,
         {}},
        {"a marker met again opens its section again",
         {mark(L"ZRuleBase"), mark(L"ZRuleDerived"), real(40, 2), mark(L"ZRuleBase"), real(40, 1)},
         1,
         2,
         0,
         0,
         {}},
        {"a second marker of one name opens the next section of it",
         {mark(L"ZRuleDerived"), real(40, 2), mark(L"ZRuleDerived"), integer(73, 3)},
         0,
         2,
         0,
         3,
         {}},
        {"a third marker of that name goes back to the first section of it",
         {mark(L"ZRuleDerived"), mark(L"ZRuleDerived"), mark(L"ZRuleDerived"), real(40, 2), integer(73, 4)},
         0,
         2,
         0,
         0,
         {"73@1"}},
        {"an unknown marker keeps what follows it until a known one",
         {mark(L"ZRuleBase"), mark(L"ZOther"), real(40, 9), mark(L"ZRuleDerived"), real(40, 2)},
         0,
         2,
         0,
         0,
         {"100@0", "40@0"}},
        {"a marker that is no text is an unknown one",
         {integer(100, 1), real(40, 9)},
         0,
         0,
         0,
         0,
         {"100@-1", "40@-1"}},
        {"an embedded object keeps everything after it, markers too",
         {mark(L"ZRuleBase"), real(40, 1), integer(101, 0), mark(L"ZRuleDerived"), real(40, 2)},
         1,
         0,
         0,
         0,
         {"101@0", "100@0", "40@0"}},
        {"a code nobody claims is kept in its section",
         {mark(L"ZRuleDerived"), integer(71, 1), real(40, 2)},
         0,
         2,
         0,
         0,
         {"71@1"}},
        {"a code claimed but not read is dropped",
         {mark(L"ZRuleBase"), integer(90, 4), real(40, 1)},
         1,
         0,
         0,
         0,
         {}},
        {"header groups are left to the caller", {integer(0, 0), integer(5, 0), real(40, 2)}, 0, 2, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Outcome r = read(c.groups);
        // Keeping a group is no failure in a file, so the rows with kept groups expect eOk as
        // well.
        EXPECT_EQ(r.result, Acad::eOk);
        EXPECT_EQ(r.a, c.a);
        EXPECT_EQ(r.b, c.b);
        EXPECT_EQ(r.flags, c.flags);
        EXPECT_EQ(r.vert, c.vert);
        EXPECT_EQ(r.kept, c.kept);
    }
}

TEST(DxfInFields, MoreMarkersThanUsualStillOpenTheirSections)
{
    // Sloppy writers repeat markers; the tenth and later are taken like the
    // first ones.
    DxfGroupList g;
    // Twelve markers in six passes. The values change with each pass, so a and b end at 5 and 15
    // only if the last pair of markers still opened the right sections.
    for (int i = 0; i < 6; ++i)
    {
        g.push_back(mark(L"ZRuleBase"));
        g.push_back(real(40, i));
        g.push_back(mark(L"ZRuleDerived"));
        g.push_back(real(40, 10 + i));
    }
    // This marker follows a ZRuleDerived one with no base marker between them, so it opens the
    // second section, and the 73 lands in vert.
    g.push_back(mark(L"ZRuleDerived"));
    g.push_back(integer(73, 8));
    g.push_back(mark(L"ZOther"));
    // Stands behind an unknown marker, so it must be kept with it under section 2 and leave both
    // 40 fields as they were.
    g.push_back(real(40, 99));
    const Outcome r = read(g);
    EXPECT_EQ(r.a, 5);
    EXPECT_EQ(r.b, 15);
    EXPECT_EQ(r.vert, 8);
    EXPECT_EQ(r.kept, Kept({"100@2", "40@2"}));
}

TEST(DxfInFields, ExtraDataIsOfferedFromTheMostDerivedSectionAndEachSectionBeginsOnce)
{
    // 92 is taken by both sections' extra data, 91 only by the base's.
    Outcome r = read({real(40, 1), integer(92, 0), integer(91, 0), integer(92, 0), integer(93, 0)});
    // Without markers the derived hook is asked first and takes both 92s; the 91 it turns down
    // goes to the base, and 93 is taken by neither.
    EXPECT_EQ(r.derivedExtra, std::vector<int>({92, 92}));
    EXPECT_EQ(r.baseExtra, std::vector<int>({91}));
    EXPECT_EQ(r.kept, Kept({"93@-1"}));
    // The base begins because of the 91 alone, as the 40 went to the derived class. The derived
    // section takes three groups and still begins once.
    EXPECT_EQ(r.baseBegun, 1);
    EXPECT_EQ(r.derivedBegun, 1);
    EXPECT_EQ(r.moreBegun, 0);

    // With markers the current section is asked first.
    r = read({mark(L"ZRuleBase"), integer(92, 0), mark(L"ZRuleDerived"), integer(92, 0)});
    EXPECT_EQ(r.baseExtra, std::vector<int>({92}));
    EXPECT_EQ(r.derivedExtra, std::vector<int>({92}));

    // A section no group reaches does not begin.
    r = read({mark(L"ZRuleDerived"), mark(L"ZRuleDerived"), integer(73, 1)});
    EXPECT_EQ(r.baseBegun, 0);
    // The first marker opened this section, but no group was read into it before the second marker
    // moved on. Beginning is tied to a group arriving, not to the marker.
    EXPECT_EQ(r.derivedBegun, 0);
    EXPECT_EQ(r.moreBegun, 1);
}

TEST(DxfInFields, ValuesAreConvertedToTheAttributesForm)
{
    // Angles are degrees in a file and radians in a list; an integer reads as
    // a real; a text and a code beyond the usual ones are read as they are.
    Outcome r = read({mark(L"ZRuleBase"), DxfGroup::integer(40, 3), DxfGroup::real(50, 90)});
    EXPECT_EQ(r.a, 3.0);
    // One object serves the reads that follow; each changes only the fields its groups name.
    ZRuleDerived o;
    ASSERT_EQ(dxfInFields(&o, {DxfGroup::integer(50, 180)}, DxfForm::File, true), Acad::eOk);
    // Compared with a tolerance because 180 degrees goes through a conversion; the list value
    // below is taken over unchanged and can be compared exactly.
    EXPECT_DOUBLE_EQ(o.turn, M_PI);
    ASSERT_EQ(dxfInFields(&o, {DxfGroup::real(50, 0.5)}, DxfForm::List, false), Acad::eOk);
    EXPECT_EQ(o.turn, 0.5);
    ASSERT_EQ(
        dxfInFields(&o, {DxfGroup::str(1, L"名称 text"), DxfGroup::integer(2000, 6)}, DxfForm::List, false),
        Acad::eOk);
    EXPECT_EQ(o.text, L"名称 text");
    EXPECT_EQ(o.far, 6);
}

TEST(DxfInFields, ARefusedValueIsKeptFromAFileAndReportedFromAList)
{
    struct Case
    {
        const char* name;
        DxfGroupList groups;
        DxfForm form;
        bool keepUnknown;
        Acad::ErrorStatus result;
        Kept kept;
    };
    // The same groups, 41 with 0 and then a 40, are read in both forms: the file read succeeds and
    // keeps 41@-1, the list read returns eInvalidInput and keeps nothing. The last two rows differ
    // only in keepUnknown, which decides whether an unknown code in a list is an error.
    const Case cases[] = {
        {"file: a refused value is kept",
         {real(41, 0), real(40, 2)},
         DxfForm::File,
         true,
         Acad::eOk,
         {"41@-1"}},
        {"file: a value of the wrong kind is kept",
         {mark(L"ZRuleDerived"), DxfGroup::str(40, L"x")},
         DxfForm::File,
         true,
         Acad::eOk,
         {"40@1"}},
        {"list: a refused value fails the list",
         {real(41, 0), real(40, 2)},
         DxfForm::List,
         false,
         Acad::eInvalidInput,
         {}},
        {"list: an unknown code fails the list",
         {integer(71, 1)},
         DxfForm::List,
         false,
         Acad::eInvalidInput,
         {}},
        {"list: an unknown code kept when asked",
         {integer(71, 1)},
         DxfForm::List,
         true,
         Acad::eOk,
         {"71@-1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Outcome r = read(c.groups, c.form, c.keepUnknown);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.kept, c.kept);
    }
    // The other groups of a list with a refused one are still read.
    const Outcome r = read({real(41, -1), real(40, 2)}, DxfForm::List, false);
    // The refused 41 comes first, so b is 2 only if the read went on after the refusal; the error
    // is reported without stopping it.
    EXPECT_EQ(r.b, 2);
}

namespace
{
// Compares every member of Outcome. A field added there has to be added here too, or a difference
// in it passes unnoticed.
void expectSame(const Outcome& x, const Outcome& y)
{
    EXPECT_EQ(x.result, y.result);
    EXPECT_EQ(x.a, y.a);
    EXPECT_EQ(x.b, y.b);
    EXPECT_EQ(x.turn, y.turn);
    EXPECT_EQ(x.positive, y.positive);
    EXPECT_EQ(x.nested, y.nested);
    EXPECT_EQ(x.flags, y.flags);
    EXPECT_EQ(x.far, y.far);
    EXPECT_EQ(x.vert, y.vert);
    EXPECT_EQ(x.xdata, y.xdata);
    EXPECT_EQ(x.text, y.text);
    EXPECT_EQ(x.baseExtra, y.baseExtra);
    EXPECT_EQ(x.derivedExtra, y.derivedExtra);
    EXPECT_EQ(x.baseBegun, y.baseBegun);
    EXPECT_EQ(x.derivedBegun, y.derivedBegun);
    EXPECT_EQ(x.moreBegun, y.moreBegun);
    EXPECT_EQ(x.kept, y.kept);
}
} // namespace

// Objects of one class usually come with the same groups one after another,
// and what the first one's codes and markers decided is taken again for the
// next: the second of each pair must read as it does after an object of
// another shape.
TEST(DxfInFields, AnObjectReadAfterOneOfTheSameShapeReadsTheSame)
{
    // A 1001 group opens extended data, which is counted in xdata and not among the kept groups.
    const DxfGroup xdataApp = DxfGroup::str(1001, L"ZAPP");
    // The shapes the pairs start from, referred to by index below: markers with both classes,
    // header groups and no markers, one marker name twice, a nested read, and extended data.
    const DxfGroupList shapes[] = {
        {mark(L"ZRuleBase"), real(40, 1), integer(50, 90), mark(L"ZRuleDerived"), real(40, 2), real(41, 3)},
        {integer(0, 0), integer(5, 0), real(40, 2), integer(70, 3), DxfGroup::str(1, L"a")},
        {mark(L"ZRuleDerived"), real(40, 2), integer(70, 5), mark(L"ZRuleDerived"), integer(73, 1)},
        {mark(L"ZRuleBase"), integer(90, 4), mark(L"ZRuleDerived"), DxfGroup::str(302, L"four")},
        {mark(L"ZRuleBase"), real(40, 1), xdataApp, DxfGroup::str(1000, L"x")},
    };
    struct Case
    {
        const char* name;
        DxfGroupList first, second;
        DxfForm form;
    };
    // Each second list stays close to its first and changes one thing that could make a remembered
    // decision wrong: a value, its kind, a marker's text, the length of the list or the form. In
    // the refused value row, for instance, codes and markers match shapes[0] exactly, but 41 holds
    // 0, so the setter still has to be asked.
    const Case cases[] = {
        {"the same groups", shapes[0], shapes[0], DxfForm::File},
        {"other values",
         shapes[0],
         {mark(L"ZRuleBase"), real(40, 5), integer(50, 180), mark(L"ZRuleDerived"), real(40, 6), real(41, 7)},
         DxfForm::File},
        {"a refused value",
         shapes[0],
         {mark(L"ZRuleBase"), real(40, 5), integer(50, 180), mark(L"ZRuleDerived"), real(40, 6), real(41, 0)},
         DxfForm::File},
        {"a refused value in a list",
         shapes[0],
         {mark(L"ZRuleBase"), real(40, 5), integer(50, 180), mark(L"ZRuleDerived"), real(40, 6),
          real(41, -1)},
         DxfForm::List},
        {"a value of another kind",
         shapes[1],
         {integer(0, 0), integer(5, 0), DxfGroup::str(40, L"x"), integer(70, 3), DxfGroup::str(1, L"b")},
         DxfForm::File},
        {"an unknown marker in place of a known one",
         shapes[0],
         {mark(L"ZRuleBase"), real(40, 5), integer(50, 180), mark(L"ZOther"), real(40, 6), real(41, 7)},
         DxfForm::File},
        {"a marker that is no text",
         shapes[0],
         {mark(L"ZRuleBase"), real(40, 5), integer(50, 180), integer(100, 1), real(40, 6), real(41, 7)},
         DxfForm::File},
        {"the other marker",
         shapes[0],
         {mark(L"ZRuleDerived"), real(40, 5), integer(50, 180), mark(L"ZRuleBase"), real(40, 6), real(41, 7)},
         DxfForm::File},
        {"one code more",
         shapes[1],
         {integer(0, 0), integer(5, 0), real(40, 2), integer(70, 3), DxfGroup::str(1, L"a"), integer(71, 1)},
         DxfForm::File},
        {"one code fewer",
         shapes[1],
         {integer(0, 0), integer(5, 0), real(40, 2), integer(70, 3)},
         DxfForm::File},
        {"extended data after the same groups",
         shapes[1],
         {integer(0, 0), integer(5, 0), real(40, 2), integer(70, 3), DxfGroup::str(1, L"a"), xdataApp,
          DxfGroup::integer(1070, 1)},
         DxfForm::File},
        {"no extended data after the same groups",
         shapes[4],
         {mark(L"ZRuleBase"), real(40, 1)},
         DxfForm::File},
        {"an embedded object after the same groups",
         shapes[1],
         {integer(0, 0), integer(5, 0), real(40, 2), integer(70, 3), DxfGroup::str(1, L"a"), integer(101, 0),
          real(40, 9)},
         DxfForm::File},
        {"a second marker of one name",
         shapes[2],
         {mark(L"ZRuleDerived"), real(40, 3), integer(70, 6), mark(L"ZRuleDerived"), integer(73, 2)},
         DxfForm::File},
        {"a read of the class inside the read",
         shapes[3],
         {mark(L"ZRuleBase"), integer(90, 4), mark(L"ZRuleDerived"), DxfGroup::str(302, L"seven..")},
         DxfForm::File},
        {"extra data where the first had none",
         shapes[1],
         {integer(0, 0), integer(5, 0), real(40, 2), integer(70, 3), DxfGroup::str(1, L"a"), integer(92, 0)},
         DxfForm::File},
        {"a list after a file",
         shapes[0],
         {mark(L"ZRuleBase"), real(40, 5), DxfGroup::real(50, 0.25), mark(L"ZRuleDerived"), real(40, 6),
          real(41, 7)},
         DxfForm::List},
    };
    // Has no markers and codes such as 93 that none of the lists above contain, so it matches none
    // of them.
    const DxfGroupList otherShape = {real(40, 1), integer(92, 0), integer(93, 0), integer(94, 0),
                                     integer(95, 0)};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Puts another shape between the cases; otherwise the read meant to stand alone could
        // follow one of its own shape from the case before.
        read(otherShape);
        // Unknown groups are kept for files only; in a list they count as errors.
        const Outcome alone = read(c.second, c.form, c.form == DxfForm::File);
        // Read as a file whatever the case's form is, so the list cases also check that nothing
        // decided for a file is applied to a list, such as turning degrees into radians.
        read(c.first);
        const Outcome primed = read(c.second, c.form, c.form == DxfForm::File);
        // Compares two reads of the same groups, not a table of expected values: the tests above
        // settle what is right, this one only that the read before makes no difference.
        expectSame(alone, primed);
        // And a third time, after itself.
        expectSame(alone, read(c.second, c.form, c.form == DxfForm::File));
    }
}
