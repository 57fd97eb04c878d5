// TEntitySet::MatchBase: values taken from another object match literally,
// so pattern characters in a name or a text match only themselves.
#include "tests/platform/kernel/KSessionFixture.h"

#include "platform/host/entities.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "tests/toolkit/EntityBuilders.h"

namespace
{
// Puts a few entities into model space and matches them one at a time against resbuf filter lists.
// The fixture's helper makes a text on a named layer; the test then runs a table whose rows pair
// one entity with one list and the expected answer, so a row can be added without touching the
// loop.
class MatchBaseTest : public KSessionTest
{
protected:
    AcDbObjectId text(const wchar_t* s, const wchar_t* layer)
    {
        // The layer has to be in the layer table before setLayer names it, or setLayer fails.
        InitLayer(layer, 0);
        AcDbObjectId id = AppendToModel(new AcDbText(AcGePoint3d(0, 0, 0), s));
        // The smart pointer closes the entity on return, so no write open is left behind to block
        // the matching.
        TAcDbObjectPtr<AcDbEntity> t(id, AcDb::kForWrite);
        EXPECT_EQ(t->setLayer(layer), Acad::eOk);
        return id;
    }
};

TEST_F(MatchBaseTest, NamesIgnoreCaseTextsAreExactAndPatternsAreLiteral)
{
    AcDbObjectId starred = text(L"DN*1", L"AB");
    AcDbObjectId plain = text(L"DN1", L"AB");
    AcDbObjectId mixed = text(L"abc", L"Pipe");
    AcDbObjectId circle = addCircle(0, 0, 2.0);
    // The circle's radius is 2.0: 2.0004 is off by 0.0004 and matches, 2.002 is off by 0.002 and
    // does not, so the tolerance lies between. The two-item list passes on the type and fails on
    // the layer, AB against PIPE.
    const struct
    {
        const char* what;
        AcDbObjectId ent;
        resbuf* list;
        bool match;
    } cases[] = {
        {"a star is no wildcard in a name", plain, acutBuildList(8, L"A*", 0), false},
        {"a question mark neither", plain, acutBuildList(8, L"A?", 0), false},
        {"layer names ignore case", mixed, acutBuildList(8, L"PIPE", 0), true},
        {"a comma is no list", mixed, acutBuildList(8, L"Pipe,AB", 0), false},
        {"a tilde is no negation", mixed, acutBuildList(8, L"~AB", 0), false},
        {"a text with a star matches itself", starred, acutBuildList(1, L"DN*1", 0), true},
        {"a starred text matches no other", plain, acutBuildList(1, L"DN*", 0), false},
        {"a hash is no digit", plain, acutBuildList(1, L"DN#", 0), false},
        {"texts keep their case", mixed, acutBuildList(1, L"ABC", 0), false},
        {"the type ignores case", circle, acutBuildList(RTDXF0, L"circle", 0), true},
        {"a radius under the tolerance", circle, acutBuildList(40, 2.0004, 0), true},
        {"a radius past the tolerance", circle, acutBuildList(40, 2.002, 0), false},
        {"every item must hold", starred, acutBuildList(RTDXF0, L"TEXT", 8, L"PIPE", 0), false},
        {"a group the entity lacks", circle, acutBuildList(1, L"x", 0), false},
    };
    for (const auto& c : cases)
    {
        TRBList list(c.list);
        EXPECT_EQ(TEntitySet(c.ent).MatchBase(list), c.match) << c.what;
    }
}
} // namespace
