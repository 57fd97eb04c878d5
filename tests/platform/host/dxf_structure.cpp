// The shapes of input other programs write that a reader easily gets wrong:
// each drawing of dxf_cases.h is read, and the members of what was read are
// checked; then it is written and read again, and the members still hold.
#include "dxf_cases.h"
#include "dxf_testutil.h"

#include "platform/host/gi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace dxftest;

namespace
{
// Gives the first live entity of type T in block order, or null when there is none; a null block
// id means model space. The pointer comes from live(), so it was not opened and must not be
// closed.
template <class T> T* first(AcDbDatabase& db, AcDbObjectId block = AcDbObjectId())
{
    for (const AcDbObjectId& id : entitiesOf(block.isNull() ? db.modelSpaceId() : block))
        if (auto* e = T::cast(live(id)))
            return e;
    return nullptr;
}

void expectPoint(const AcGePoint3d& p, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(p.x, x);
    EXPECT_DOUBLE_EQ(p.y, y);
    EXPECT_DOUBLE_EQ(p.z, z);
}

// ASSERT_NE returns from this function only, which is enough to keep the null pointer from being
// used; the calling check carries on.
void expectLine(AcDbDatabase& db, const AcGePoint3d& s, const AcGePoint3d& e)
{
    auto* l = first<AcDbLine>(db);
    ASSERT_NE(l, nullptr);
    expectPoint(l->startPoint(), s.x, s.y, s.z);
    expectPoint(l->endPoint(), e.x, e.y, e.z);
}

// The kept reference of a code in an entity kept as read.
AcDbObjectId keptRef(const AcDbObject* o, int code)
{
    // The first group with the code wins, so a check can tell references apart only when each has
    // a code of its own, as 340 to 343 have in the references case.
    for (const AcDbObject::RawGroup& r : o->rawGroups())
        if (r.group.code == code)
            return r.group.asId();
    // A null id is the answer both for a code that is not there and for a reference that names no
    // object.
    return AcDbObjectId();
}

// One entry per drawing of dxfcases::cases(), matched by position, with the name as a cross-check.
// The function runs twice, on the drawing as first read and on the one read back from its written
// text, so it may test only what survives writing.
struct Check
{
    const char* name;
    std::function<void(AcDbDatabase&)> check;
};

const std::vector<Check>& checks()
{
    // The order must follow dxfcases::cases(): a new case goes at the same place in both lists.
    // The embedded-object case must stay first and the references case last, since tests further
    // down take them by front() and back().
    static const std::vector<Check> list = {
        {"mtext embedded object",
         [](AcDbDatabase& db)
         {
             auto* m = first<AcDbMText>(db);
             ASSERT_NE(m, nullptr);
             expectPoint(m->location(), 5, 6, 0);
             EXPECT_DOUBLE_EQ(m->direction().x, 1.0);
             EXPECT_DOUBLE_EQ(m->direction().y, 0.0);
             EXPECT_DOUBLE_EQ(m->textHeight(), 2.5);
             EXPECT_DOUBLE_EQ(m->width(), 40.0);
             EXPECT_EQ(m->contents(), L"column text");
             // The embedded part is kept whole, behind the text's own groups.
             std::string text = writeText(db);
             // The offset of the embedded part splits the text in two: its own groups must come
             // after it, the text's own before it.
             size_t at = text.find("101\r\nEmbedded Object\r\n");
             ASSERT_NE(at, std::string::npos);
             EXPECT_NE(text.find(" 42\r\n12.5\r\n", at), std::string::npos);
             // This also fails when the width is not written at all, because find then gives npos,
             // which is above every offset.
             EXPECT_LT(text.find(" 41\r\n40.0\r\n"), at);
         }},
        {"line x x y y z z",
         [](AcDbDatabase& db) {
             // The expected points are those of the case with z before y: the order in which the
             // coordinates arrive must not change the line.
             expectLine(db, {1, 2, 0.5}, {4, 6, 0.25});
         }},
        {"line x x y y",
         [](AcDbDatabase& db) {
             // With no z groups in the file, both ends get z 0.
             expectLine(db, {1, 2, 0}, {4, 6, 0});
         }},
        {"line z before y",
         [](AcDbDatabase& db) {
             expectLine(db, {1, 2, 0.5}, {4, 6, 0.25});
         }},
        {"ellipse without its marker",
         [](AcDbDatabase& db)
         {
             auto* e = first<AcDbEllipse>(db);
             ASSERT_NE(e, nullptr);
             expectPoint(e->center(), -97.5, 3, 0);
             EXPECT_DOUBLE_EQ(e->majorAxis().x, 24.0);
             EXPECT_DOUBLE_EQ(e->radiusRatio(), 0.5);
             EXPECT_DOUBLE_EQ(e->startParam(), 3.0);
             EXPECT_DOUBLE_EQ(e->endParam(), 4.5);
         }},
        {"circle without its marker",
         [](AcDbDatabase& db)
         {
             auto* c = first<AcDbCircle>(db);
             ASSERT_NE(c, nullptr);
             expectPoint(c->center(), 3, 4, 0);
             EXPECT_DOUBLE_EQ(c->radius(), 2.5);
         }},
        {"circles of radius 0 and below",
         [](AcDbDatabase& db)
         {
             // Both circles stay in the database with the radius they were given, in file order,
             // although neither draws anything.
             std::vector<double> radii;
             for (const AcDbObjectId& id : entitiesOf(db.modelSpaceId()))
                 if (auto* c = AcDbCircle::cast(live(id)))
                 {
                     radii.push_back(c->radius());
                     EXPECT_TRUE(zhost::recordDrawing(c).empty()); // not drawn
                 }
             EXPECT_EQ(radii, (std::vector<double>{0.0, -2.0}));
             std::string text = writeText(db);
             size_t at = text.find(" 40\r\n-2.0\r\n");
             ASSERT_NE(at, std::string::npos);
             // Once in its circle.
             size_t from = text.rfind("CIRCLE", at), to = text.find("  0\r\n", at);
             // The circle's record runs from the last CIRCLE before the match to the next group 0,
             // which starts another record.
             std::string circle = text.substr(from, to - from);
             // The first and the last match being the same means there is just one radius group.
             // It cannot pass for want of a match, since the one found above lies inside this
             // piece.
             EXPECT_EQ(circle.find(" 40\r\n"), circle.rfind(" 40\r\n"));
         }},
        {"references",
         [](AcDbDatabase& db)
         {
             AcDbObjectId part = blockNamed(db, L"PART"), lone = blockNamed(db, L"LONE");
             ASSERT_FALSE(part.isNull());
             ASSERT_FALSE(lone.isNull());
             // The record outside its table and the one made for a block
             // without a record keep the handles the file names them by.
             EXPECT_EQ(part.handle().text(), L"70");
             EXPECT_EQ(lone.handle().text(), L"90");
             EXPECT_EQ(entitiesOf(part).size(), 1u);
             auto* ref = first<AcDbBlockReference>(db);
             ASSERT_NE(ref, nullptr);
             // The insert is tied to its block by object id and not by name, so it must reach the
             // same record that carries handle 70.
             EXPECT_EQ(ref->blockTableRecord(), part);
             auto* thing = first<AcDbProxyEntity>(db);
             ASSERT_NE(thing, nullptr);
             EXPECT_EQ(keptRef(thing, 340), part);
             EXPECT_TRUE(keptRef(thing, 341).isNull()); // a handle nothing has
             EXPECT_EQ(keptRef(thing, 342), lone);
             // The entity renumbered for the handle of LONE's begin keeps the
             // reference that names it.
             auto ids = entitiesOf(db.modelSpaceId());
             // An assertion and not an expectation, because ids[2] is used right below.
             ASSERT_EQ(ids.size(), 3u);
             EXPECT_EQ(keptRef(thing, 343), ids[2]);
             EXPECT_NE(ids[2].handle().text(), L"91");
             std::vector<std::wstring> handles;
             for (const DxfGroup& g : thing->xdataGroups())
                 if (g.code == 1005)
                     handles.push_back(g.asString());
             // An extended-data handle that names nothing reads as "0"; the one that names PART
             // keeps its 70. Both stay in place, so the list keeps its length and order.
             EXPECT_EQ(handles, (std::vector<std::wstring>{L"70", L"0"}));
             // The dictionary filed without an owner is its dictionary's.
             AcDbDictionary* nod = nullptr;
             ASSERT_EQ(acdbOpenObject(nod, db.namedObjectsDictionaryId(), AcDb::kForRead), Acad::eOk);
             AcDbObjectId data;
             EXPECT_EQ(nod->getAt(L"ZZ_DATA", data), Acad::eOk);
             // The lookup above is only an EXPECT, so a missing entry still reaches this close; an
             // ASSERT there would leave the dictionary open.
             nod->close();
             AcDbObject* d = live(data);
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->ownerId(), db.namedObjectsDictionaryId());
         }},
    };
    return list;
}
} // namespace

TEST(DxfStructure, EachCaseIsReadIntoTheEntitysMembersAndKeptWhenWrittenBack)
{
    // The loop indexes both lists with the same i, so their lengths must agree before it starts.
    ASSERT_EQ(checks().size(), dxfcases::cases().size());
    for (size_t i = 0; i < checks().size(); ++i)
    {
        const dxfcases::Case& c = dxfcases::cases()[i];
        // Stops at the first pair out of step; otherwise a check would run on another case's
        // drawing and fail with a misleading message.
        ASSERT_STREQ(checks()[i].name, c.name);
        SCOPED_TRACE(c.name);
        // The first argument is false so that the database does not start with a default drawing:
        // what the checks find comes from the text or was made by the reader.
        AcDbDatabase db(false, true);
        ASSERT_EQ(readText(db, c.text), Acad::eOk);
        checks()[i].check(db);
        std::string out = writeText(db);
        // A second database, so that nothing of the first reading can stand in for a member the
        // written text lost.
        AcDbDatabase again(false, true);
        ASSERT_EQ(readText(again, out), Acad::eOk);
        {
            // The inner block limits this note to the second run of the check; the comparison
            // after it is reported under the case name alone.
            SCOPED_TRACE("written and read again");
            checks()[i].check(again);
        }
        // Writing must settle after one round: the text written from the second database is byte
        // for byte the text it was read from. An empty string means equal; otherwise the failure
        // shows the place.
        EXPECT_EQ(firstDifference(writeText(again), out), "");
    }
}

// The entity's own list (what acdbEntGet gives and acdbEntMod takes) carries
// the embedded object too, and setting it back leaves the text in place.
TEST(DxfStructure, AnEmbeddedObjectInAnEntitysListSetsNothing)
{
    AcDbDatabase db(false, true);
    ASSERT_EQ(readText(db, dxfcases::cases().front().text), Acad::eOk);
    auto* m = first<AcDbMText>(db);
    ASSERT_NE(m, nullptr);
    DxfGroupList list;
    dxfOutFields(m, list, DxfForm::List);
    // Makes sure the list really holds the embedded object; without group 101 in it, setting the
    // list back would prove nothing.
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const DxfGroup& g) { return g.code == 101; }));
    AcDbMText* w = nullptr;
    ASSERT_EQ(acdbOpenObject(w, m->objectId(), AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(dxfInFields(w, list, DxfForm::List, true), Acad::eOk);
    w->close();
    // The values are the ones the drawing was read with. The embedded part comes later in the list
    // and has groups with codes the text uses too, so taking them for the text's own would show
    // here.
    expectPoint(m->location(), 5, 6, 0);
    EXPECT_DOUBLE_EQ(m->textHeight(), 2.5);
    EXPECT_DOUBLE_EQ(m->width(), 40.0);
}

TEST(DxfStructure, TheReaderSaysOnceForEachCauseWhichReferencesItDropped)
{
    const dxfcases::Case& c = dxfcases::cases().back();
    ASSERT_STREQ(c.name, "references");
    AcDbDatabase db(false, true);
    zhost::DxfReadReport report;
    ASSERT_EQ(zhost::dxfReadDrawing(db, c.text, &report), Acad::eOk);
    // Two references are dropped, a 341 and a 1005, but for the same cause, so they share one
    // note. It gives their count, "(2)", and names each by its code, the handle it held, and the
    // type and handle of the object it was in.
    ASSERT_EQ(report.notes.size(), 1u);
    const std::wstring& note = report.notes[0];
    EXPECT_NE(note.find(L"(2)"), std::wstring::npos) << Utf8ToWide("") << note;
    EXPECT_NE(note.find(L"341 DEAD in ZZ_THING 81"), std::wstring::npos);
    EXPECT_NE(note.find(L"1005 BEEF in ZZ_THING 81"), std::wstring::npos);
    // A drawing that loses nothing says nothing.
    ASSERT_EQ(zhost::dxfReadDrawing(db, dxfcases::cases().front().text, &report), Acad::eOk);
    // The same report is passed to both readings and still held a note from the first, so this
    // also checks that a reading clears what an earlier one left.
    EXPECT_TRUE(report.notes.empty());
}

TEST(DxfStructure, HeaderVariablesOutsideAnySectionAreRefusedWithTheirLine)
{
    AcDbDatabase db(false, true);
    zhost::DxfReadReport report;
    std::string text = "999\ncomment\n9\n$ACADVER\n1\nAC1009\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
    EXPECT_EQ(zhost::dxfReadDrawing(db, text, &report), Acad::eBadDxfSequence);
    EXPECT_EQ(report.line, 3u);
}

// Two dictionaries without owners, each filed in the other: one takes the
// other as its owner, not both.
TEST(DxfStructure, DictionariesFiledInEachOtherDoNotOwnEachOther)
{
    using dxfcases::groups;
    // F0 files F1 under G and F1 files F0 under F. Neither has a group 330, so the reader has to
    // find their owners from the entries alone; E names its owner and is no part of the ring.
    std::string objects = groups({{0, "DICTIONARY"},
                                  {5, "E"},
                                  {330, "C"},
                                  {100, "AcDbDictionary"},
                                  {0, "DICTIONARY"},
                                  {5, "F0"},
                                  {100, "AcDbDictionary"},
                                  {3, "G"},
                                  {350, "F1"},
                                  {0, "DICTIONARY"},
                                  {5, "F1"},
                                  {100, "AcDbDictionary"},
                                  {3, "F"},
                                  {350, "F0"}});
    AcDbDatabase db(false, true);
    ASSERT_EQ(readText(db, dxfcases::newDrawing("", "", "", objects)), Acad::eOk);
    AcDbObjectId f0, f1;
    for (const AcDbObjectId& id : db.allObjectIds())
        if (id.handle().text() == L"F0")
            f0 = id;
        else if (id.handle().text() == L"F1")
            f1 = id;
    // Both must be there before their owners are compared, as the lines below use the pointers
    // unchecked.
    ASSERT_NE(live(f0), nullptr);
    ASSERT_NE(live(f1), nullptr);
    // Together the two checks ask for exactly one of the links. Which of the two it is, and who
    // owns the other dictionary, is left open.
    EXPECT_FALSE(live(f0)->ownerId() == f1 && live(f1)->ownerId() == f0);
    EXPECT_TRUE(live(f0)->ownerId() == f1 || live(f1)->ownerId() == f0);
    std::string out = writeText(db);
    AcDbDatabase again(false, true);
    EXPECT_EQ(readText(again, out), Acad::eOk);
}
