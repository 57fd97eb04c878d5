// The object table, ids, the open and close discipline, erasure, extended
// data storage and the class registry, over a small class of the test's own.
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/dxfattr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// The public fields are one for each kind of declared attribute, and values stands for repeated
// groups that need hand-written reading and writing.
class ZTestThing : public AcDbObject
{
    ACRX_DECLARE_MEMBERS(ZTestThing)
public:
    double radius = 1.0;
    double angle = 0.0;
    std::wstring name;
    AcGePoint3d at{0, 0, 0};
    AcGePoint2d flat{0, 0};
    int flags = 0;
    std::vector<double> values;
};

ACRX_DXF_DEFINE_MEMBERS(ZTestThing, AcDbObject, L"ZAPI_TESTTHING")

const DxfClassDecl& testDecl()
{
    // A static local, so the address handed to setDxfDecl below stays valid for the rest of the
    // program.
    static DxfClassDecl decl = []
    {
        DxfSection s;
        s.marker = L"ZTestThing";
        // The order of these declarations is the order of the written groups, which the tests rely
        // on when they index file[2] or file[3].
        s.attrs.push_back(dxfattr::member(40, DxfType::Real, &ZTestThing::radius));
        s.attrs.push_back(dxfattr::member(50, DxfType::Angle, &ZTestThing::angle));
        // Written only when it differs from the given default, so an empty name leaves no group 1
        // in the output.
        s.attrs.push_back(dxfattr::nonDefault(1, DxfType::String, &ZTestThing::name, std::wstring()));
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &ZTestThing::at));
        s.attrs.push_back(dxfattr::member(11, DxfType::Point2d, &ZTestThing::flat));
        s.attrs.push_back(dxfattr::member(70, DxfType::Int, &ZTestThing::flags));
        // Writes one group 41 per value after the declared attributes, because a single member
        // attribute cannot carry a list of varying length.
        s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm)
        {
            for (double v : static_cast<const ZTestThing*>(o)->values)
                out.push_back(DxfGroup::real(41, v));
        };
        // Reading appends to values, so the old content must go first; otherwise reading into a
        // used object would mix old and new values.
        s.inBegin = [](AcDbObject* o, DxfForm) { static_cast<ZTestThing*>(o)->values.clear(); };
        // Returning false says the group was not taken. It then counts as unknown and is kept or
        // refused according to the last argument of dxfInFields.
        s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
        {
            if (g.code != 41)
                return false;
            static_cast<ZTestThing*>(o)->values.push_back(g.asReal());
            return true;
        };
        DxfClassDecl d;
        d.sections.push_back(s);
        return d;
    }();
    return decl;
}
// The comma expression runs setDxfDecl during static initialisation, before any test body, and
// yields true just to have something to initialise.
[[maybe_unused]] const bool registered = (ZTestThing::desc()->setDxfDecl(&testDecl()), true);

// Hands back the object still open for write, so the caller must close it before opening its id
// again. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
// returns a value.
AcDbObjectId addThing(AcDbDatabase& db, ZTestThing*& out)
{
    out = new ZTestThing();
    AcDbObjectId id;
    EXPECT_EQ(db.addAcDbObject(id, out), Acad::eOk);
    return id;
}

class CoreObjects : public ::testing::Test
{
protected:
    // The violations list is shared between tests, while gtest builds a fresh fixture, and so a
    // fresh db, for each one. Without the clear, a test that expects an empty list or exactly one
    // entry would depend on what ran before it.
    void SetUp() override { zhost::violations().clear(); }
    AcDbDatabase db{false};
};
} // namespace

TEST_F(CoreObjects, ClassRegistryFindsClassesByNameAndDxfNameIgnoringCase)
{
    EXPECT_EQ(acrxFindClass(L"ZTestThing"), ZTestThing::desc());
    EXPECT_EQ(acrxFindClassByDxfName(L"zapi_testthing"), ZTestThing::desc());
    EXPECT_EQ(acrxFindClassByDxfName(L"NO_SUCH_THING"), nullptr);
    // Lives on the stack and is never closed: close() deletes an object that is in no database,
    // which would be wrong for a local.
    ZTestThing t;
    EXPECT_STREQ(t.isA()->name(), L"ZTestThing");
    EXPECT_TRUE(t.isKindOf(AcDbObject::desc()));
    EXPECT_EQ(t.dxfTypeName(), L"ZAPI_TESTTHING");
    EXPECT_EQ(ZTestThing::cast(&t), &t);
    EXPECT_EQ(AcDbDatabase::cast(&t), nullptr);
}

TEST_F(CoreObjects, NewResidentObjectIsOpenForWriteUntilClosed)
{
    ZTestThing* t = nullptr;
    AcDbObjectId id = addThing(db, t);
    EXPECT_FALSE(id.isNull());
    EXPECT_TRUE(t->isWriteEnabled());
    EXPECT_EQ(id.database(), &db);
    EXPECT_EQ(t->objectId(), id);
    AcDbObject* again = nullptr;
    // Adding an object leaves it open for write, and that one writer shuts out even a reader until
    // close().
    EXPECT_EQ(acdbOpenAcDbObject(again, id, AcDb::kForRead), Acad::eWasOpenForWrite);
    EXPECT_EQ(t->close(), Acad::eOk);
    EXPECT_EQ(acdbOpenAcDbObject(again, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(again, t);
    again->close();
}

// Many readers or one writer. The test walks one object from two readers to one, up to writer,
// back down to reader and then closed, checking at each stage what a further open or upgrade
// answers.
TEST_F(CoreObjects, OpenRulesBetweenReadersAndWriters)
{
    ZTestThing* t = nullptr;
    AcDbObjectId id = addThing(db, t);
    t->close();

    ZTestThing *r1 = nullptr, *r2 = nullptr, *w = nullptr;
    ASSERT_EQ(acdbOpenObject(r1, id, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(r2, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(acdbOpenObject(w, id, AcDb::kForWrite), Acad::eWasOpenForRead);
    // A refused open must leave the caller's pointer null, so that nobody uses or closes an object
    // they did not get.
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(r1->upgradeOpen(), Acad::eWasOpenForRead); // two readers
    r2->close();
    // With r2 closed, r1 is the sole reader and may become the writer.
    EXPECT_EQ(r1->upgradeOpen(), Acad::eOk);
    EXPECT_TRUE(r1->isWriteEnabled());
    EXPECT_EQ(acdbOpenObject(w, id, AcDb::kForWrite), Acad::eWasOpenForWrite);
    EXPECT_EQ(r1->downgradeOpen(), Acad::eOk);
    EXPECT_FALSE(r1->isWriteEnabled());
    r1->close();
    // Opening for write works only if every earlier open was matched by a close, so this also
    // checks that the refused attempts above left nothing open.
    ASSERT_EQ(acdbOpenObject(w, id, AcDb::kForWrite), Acad::eOk);
    w->close();
    EXPECT_TRUE(zhost::violations().empty());
}

TEST_F(CoreObjects, OpenRefusesNullStaleAndWrongClass)
{
    AcDbObject* o = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(o, AcDbObjectId(), AcDb::kForRead), Acad::eNullObjectId);
    // Declared outside the block so that the id outlives the database it came from, which is
    // destroyed at the closing brace.
    AcDbObjectId stale;
    {
        AcDbDatabase other(false);
        ZTestThing* t = nullptr;
        stale = addThing(other, t);
        t->close();
    }
    EXPECT_FALSE(stale.isValid());
    EXPECT_EQ(acdbOpenAcDbObject(o, stale, AcDb::kForRead), Acad::eUnknownHandle);
    EXPECT_EQ(o, nullptr);

    ZTestThing* t = nullptr;
    AcDbObjectId id = addThing(db, t);
    t->close();
    // AcDbDatabase serves merely as a class that the object is surely not; the typed open must
    // notice this and return null.
    AcDbDatabase* wrong = nullptr;
    EXPECT_EQ(acdbOpenObject(wrong, id, AcDb::kForRead), Acad::eNotThatKindOfClass);
    EXPECT_EQ(wrong, nullptr);
    AcDbObject* plain = nullptr;
    ASSERT_EQ(acdbOpenObject(plain, id, AcDb::kForWrite), Acad::eOk); // the refused open was closed
    plain->close();
}

TEST_F(CoreObjects, ErasedObjectsOpenOnlyWhenAskedAndCanBeUnerased)
{
    ZTestThing* t = nullptr;
    AcDbObjectId id = addThing(db, t);
    EXPECT_EQ(t->erase(), Acad::eOk);
    // The object is still open for write after the first erase, so the second call fails for being
    // erased already and not for want of an open.
    EXPECT_EQ(t->erase(), Acad::eWasErased);
    t->close();
    EXPECT_TRUE(id.isErased());

    AcDbObject* o = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(o, id, AcDb::kForWrite), Acad::eWasErased);
    // The final true asks for erased objects too. Without it the same open has just failed with
    // eWasErased.
    ASSERT_EQ(acdbOpenAcDbObject(o, id, AcDb::kForWrite, true), Acad::eOk);
    EXPECT_EQ(o->erase(false), Acad::eOk);
    EXPECT_EQ(o->erase(false), Acad::eWasNotErased);
    o->close();
    EXPECT_FALSE(id.isErased());
}

TEST_F(CoreObjects, EraseNeedsAWriteOpen)
{
    ZTestThing* t = nullptr;
    AcDbObjectId id = addThing(db, t);
    t->close();
    ZTestThing* r = nullptr;
    ASSERT_EQ(acdbOpenObject(r, id, AcDb::kForRead), Acad::eOk);
    // Erasing changes the object, so a reader is refused and the id stays unerased.
    EXPECT_EQ(r->erase(), Acad::eNotOpenForWrite);
    r->close();
    EXPECT_FALSE(id.isErased());
}

TEST_F(CoreObjects, ClosingANonResidentObjectDeletesItAndRecordsIt)
{
    auto* t = new ZTestThing();
    EXPECT_EQ(t->close(), Acad::eOk); // AddressSanitizer catches a leak or a double delete here
    // An ASSERT, since the next line indexes the first entry and must not run on an empty list.
    ASSERT_EQ(zhost::violations().size(), 1u);
    EXPECT_NE(zhost::violations()[0].find(L"never added"), std::wstring::npos);
}

TEST_F(CoreObjects, HandlesAreUniqueAndForwardReferencesResolve)
{
    AcDbObjectId ahead;
    // The true argument reserves an id for a handle whose object has not arrived yet. Such an id
    // is not resident until an object is added under that handle.
    ASSERT_EQ(db.getAcDbObjectId(ahead, true, AcDbHandle(0x2A)), Acad::eOk);
    EXPECT_FALSE(ahead.isResident());
    auto* t = new ZTestThing();
    AcDbObjectId id;
    ASSERT_EQ(db.addAcDbObjectWithHandle(id, t, AcDbHandle(0x2A)), Acad::eOk);
    // The added object fills the reserved entry and gets no second one, so references read earlier
    // now lead to it.
    EXPECT_EQ(id, ahead);
    EXPECT_TRUE(ahead.isResident());
    t->close();

    auto* u = new ZTestThing();
    AcDbObjectId id2;
    ASSERT_EQ(db.addAcDbObjectWithHandle(id2, u, AcDbHandle(0x2A)), Acad::eOk); // taken: a new one
    EXPECT_NE(id2.handle(), AcDbHandle(0x2A));
    // The next handle to give out must lie above those in use, or a later object could clash with
    // an existing one.
    EXPECT_TRUE(AcDbHandle(0x2A) < db.handseed());
    // The object u already belongs to db, so adding it a second time is refused; it is still open
    // and is closed once below.
    EXPECT_EQ(db.addAcDbObject(id2, u), Acad::eAlreadyInDb);
    u->close();

    // With false as the second argument an unknown handle is an error and nothing is reserved for
    // it.
    AcDbObjectId missing;
    EXPECT_EQ(db.getAcDbObjectId(missing, false, AcDbHandle(0x999)), Acad::eUnknownHandle);
    EXPECT_EQ(AcDbHandle(L"1F").value(), 0x1Fu);
    // Text that is not hexadecimal gives the null handle.
    EXPECT_TRUE(AcDbHandle(L"xyz").isNull());
    EXPECT_EQ(AcDbHandle(0xABC).text(), L"ABC");
}

TEST_F(CoreObjects, OldIdsRoundTripOnlyForLiveObjects)
{
    ZTestThing* t = nullptr;
    AcDbObjectId id = addThing(db, t);
    t->close();
    AcDbObjectId back;
    back.setFromOldId(id.asOldId());
    EXPECT_EQ(back, id);
    // An arbitrary number that matches no live object must give a null id.
    back.setFromOldId(12345);
    EXPECT_TRUE(back.isNull());
}

// Handles far apart, given out of order, and ids kept past their database
// (entity names held by a script, say).
TEST_F(CoreObjects, HandlesAnyWhereAndIdsThatOutliveTheirDatabase)
{
    // Small neighbouring handles are mixed with two far larger ones, and none come in sorted
    // order, so lookup cannot lean on either density or arrival order.
    const uint64_t handles[] = {0x40, 0x10, 0xFFFFFFF00ull, 0x11, 0x3000000, 0x12};
    std::vector<AcDbObjectId> ids;
    for (uint64_t h : handles)
    {
        auto* t = new ZTestThing();
        AcDbObjectId id;
        ASSERT_EQ(db.addAcDbObjectWithHandle(id, t, AcDbHandle(h)), Acad::eOk);
        EXPECT_EQ(id.handle().value(), h);
        t->close();
        ids.push_back(id);
    }
    // Looked up only after all the additions, so a later handle that disturbed an earlier entry
    // would show here.
    for (size_t i = 0; i < ids.size(); ++i)
    {
        AcDbObjectId found;
        ASSERT_EQ(db.getAcDbObjectId(found, false, AcDbHandle(handles[i])), Acad::eOk);
        EXPECT_EQ(found, ids[i]);
    }
    // Every walk is in handle order, however the objects came.
    std::vector<AcDbObjectId> all = db.allObjectIds();
    ASSERT_EQ(all.size(), ids.size());
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const AcDbObjectId& a, const AcDbObjectId& b)
                               { return a.handle() < b.handle(); }));
    AcDbObjectId next;
    auto* t = new ZTestThing();
    ASSERT_EQ(db.addAcDbObject(next, t), Acad::eOk);
    t->close();
    // A new handle follows the highest one in use, here 0xFFFFFFF00 + 1, and does not fill the
    // gaps between the small ones.
    EXPECT_EQ(next.handle().value(), 0xFFFFFFF01ull);
    EXPECT_EQ(db.allObjectIds().back(), next);

    AcDbObjectId kept;
    // Keeps the id as a plain number, the way an entity name would be held, to try it again once
    // its database is gone.
    int64_t keptName = 0;
    {
        AcDbDatabase gone(false);
        ZTestThing* g = nullptr;
        kept = addThing(gone, g);
        g->close();
        keptName = kept.asOldId();
        EXPECT_TRUE(kept.isValid());
    }
    EXPECT_FALSE(kept.isValid());
    // Many objects later (more than a drawing's worth), the name still names nothing.
    AcDbDatabase big(false);
    for (int i = 0; i < 70000; ++i)
    {
        ZTestThing* b = nullptr;
        addThing(big, b);
        b->close();
        // Checked after each addition, so a failure tells at which object the old id came back to
        // life.
        ASSERT_FALSE(kept.isValid()) << i;
    }
    AcDbObjectId back;
    EXPECT_TRUE(back.setFromOldId(keptName).isNull());
    // One past a real old id falls within that object's entry and not at its start, so it must be
    // refused although the memory around it is live.
    EXPECT_TRUE(back.setFromOldId(big.allObjectIds()[5].asOldId() + 1).isNull()); // inside a stub
    int local = 0;
    // The address of a local variable is a plausible number that belongs to no database.
    EXPECT_TRUE(back.setFromOldId(reinterpret_cast<int64_t>(&local)).isNull());
    EXPECT_EQ(back.setFromOldId(big.allObjectIds()[5].asOldId()), big.allObjectIds()[5]);
}

// Ids of objects far apart in memory, checked in turns (an entity, its
// block, another drawing's), are each told live or not by their own stub.
TEST_F(CoreObjects, IdsCheckedInTurnsAcrossManyDrawingsAreToldApart)
{
    // Held by pointer so that one database can be destroyed in the middle of the test while the
    // others live on.
    std::vector<std::unique_ptr<AcDbDatabase>> dbs;
    std::vector<std::vector<AcDbObjectId>> ids(3);
    for (size_t d = 0; d < ids.size(); ++d)
    {
        dbs.push_back(std::make_unique<AcDbDatabase>(false));
        for (int i = 0; i < 40000; ++i)
        {
            ZTestThing* t = nullptr;
            ids[d].push_back(addThing(*dbs[d], t));
            t->close();
        }
    }
    // Checks the ids with database number gone taken as destroyed. The inner loop changes database
    // at each step, so consecutive checks land in different ones; a remembered result from the
    // last check would be caught if wrongly reused. A failed ASSERT leaves this lambda only, not
    // the whole test.
    auto checkInTurns = [&](size_t gone)
    {
        // Every seventh id is enough to spread the checks over the 40000 objects of each database.
        for (size_t i = 0; i < ids[0].size(); i += 7)
            for (size_t d = 0; d < ids.size(); ++d)
            {
                const AcDbObjectId& id = ids[d][i];
                ASSERT_EQ(id.isValid(), d != gone) << d << " " << i;
                AcDbObjectId inside;
                ASSERT_TRUE(inside.setFromOldId(id.asOldId() + 1).isNull()) << d << " " << i;
                // Goes back to the first id of the same database after each check, so near and
                // distant entries alternate.
                ASSERT_TRUE(ids[d][0].isValid() == (d != gone)) << d;
            }
    };
    // The index 3 matches no database, so this pass expects all ids to be valid.
    checkInTurns(ids.size());
    // Destroys the middle database; its ids must turn invalid while those of the two others stay
    // valid.
    dbs[1].reset();
    checkInTurns(1);
}

// A reader says ahead how many objects and which top handle come: handles
// taken before (some far enough to be kept apart from the dense ones) and
// after, below, at and above that top, are all found again.
TEST_F(CoreObjects, ObjectsExpectedAheadAreFoundWhereverTheirHandlesFall)
{
    std::vector<std::pair<uint64_t, AcDbObjectId>> made;
    // Records each handle with its id in the order added, which the lookups below use and made[3]
    // depends on.
    auto add = [&](uint64_t h)
    {
        auto* t = new ZTestThing();
        AcDbObjectId id;
        ASSERT_EQ(db.addAcDbObjectWithHandle(id, t, AcDbHandle(h)), Acad::eOk);
        t->close();
        made.emplace_back(h, id);
    };
    // These go in before the announcement, so they must survive whatever rearranging it causes.
    for (uint64_t h : {0x3000ull, 0x20ull, 0x5000ull})
        add(h);
    AcDbObjectId ahead; // a reference read before its object
    ASSERT_EQ(db.getAcDbObjectId(ahead, true, AcDbHandle(0x2FFF)), Acad::eOk);
    // Announces 5000 objects up to handle 0x3000, though far fewer follow and some lie above it.
    // The numbers are a hint and not a limit.
    db.zhostExpectObjects(5000, AcDbHandle(0x3000));
    for (uint64_t h : {0x2FFFull, 0x3001ull, 0x21ull, 0x6000ull, 0xFFFFFF00ull})
        add(h);
    // Entries 0 to 2 came before the announcement, so entry 3 is handle 0x2FFF, the one reserved
    // through ahead.
    EXPECT_EQ(made[3].second, ahead);
    for (const auto& [h, id] : made)
    {
        AcDbObjectId found;
        ASSERT_EQ(db.getAcDbObjectId(found, false, AcDbHandle(h)), Acad::eOk) << std::hex << h;
        EXPECT_EQ(found, id) << std::hex << h;
    }
    AcDbObjectId missing;
    // The handle just below a used one was never given or reserved, so room made ahead must not
    // count as an object.
    EXPECT_EQ(db.getAcDbObjectId(missing, false, AcDbHandle(0x2FFE)), Acad::eUnknownHandle);
    db.zhostExpectObjects(0, AcDbHandle(uint64_t(0))); // nothing to expect changes nothing
    // Eight objects were added and eight are listed; the reserved id is counted once, and the
    // failed lookup added nothing.
    EXPECT_EQ(db.allObjectIds().size(), made.size());
}

TEST_F(CoreObjects, DxfDeclarationWritesAndReadsBothForms)
{
    ZTestThing t;
    t.radius = 2.5;
    t.angle = 3.14159265358979323846 / 2;
    t.at = AcGePoint3d(1, 2, 3);
    t.flat = AcGePoint2d(4, 5);
    t.flags = 3;
    t.values = {7, 8};

    DxfGroupList file;
    dxfOutFields(&t, file, DxfForm::File);
    // Eight groups: the marker, then 40, 50, 10, 11 and 70, then two of code 41. The name is empty
    // and so is left out.
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(file[0], DxfGroup::str(100, L"ZTestThing"));
    EXPECT_NEAR(file[2].asReal(), 90.0, 1e-9); // degrees in files
    EXPECT_EQ(file[3].code, 10);               // the empty name is not written
    EXPECT_TRUE(file[4].flat);

    DxfGroupList list;
    dxfOutFields(&t, list, DxfForm::List);
    EXPECT_NEAR(list[2].asReal(), t.angle, 1e-12); // radians in lists

    ZTestThing back;
    // A leftover value that must vanish on reading; if it stayed, the result would be 99, 7, 8.
    back.values = {99};
    ASSERT_EQ(dxfInFields(&back, file, DxfForm::File, true), Acad::eOk);
    EXPECT_DOUBLE_EQ(back.radius, 2.5);
    EXPECT_NEAR(back.angle, t.angle, 1e-12);
    EXPECT_EQ(back.at, t.at);
    EXPECT_EQ(back.flags, 3);
    EXPECT_EQ(back.values, (std::vector<double>{7, 8}));
}

TEST_F(CoreObjects, UnknownGroupsAreKeptInPlaceOrRefused)
{
    // The first marker opens the object's own section, the second opens one it does not know, and
    // group 1001 starts the extended data. The same code 40 appears in both sections on purpose.
    DxfGroupList in = {DxfGroup::str(100, L"ZTestThing"),
                       DxfGroup::real(40, 4.0),
                       DxfGroup::integer(999 - 900, 5), // 99: not declared
                       DxfGroup::str(100, L"SomeoneElsesData"),
                       DxfGroup::real(40, 77.0),
                       DxfGroup::str(1001, L"APP"),
                       DxfGroup::str(1000, L"x")};
    ZTestThing kept;
    ASSERT_EQ(dxfInFields(&kept, in, DxfForm::File, true), Acad::eOk);
    EXPECT_DOUBLE_EQ(kept.radius, 4.0); // the 40 of the unknown subclass is not ours
    // The three are the 99, the foreign marker and its 40; the 1001 and 1000 groups are held apart
    // as extended data.
    EXPECT_EQ(kept.rawGroups().size(), 3u);
    EXPECT_EQ(kept.xdataGroups().size(), 2u);

    DxfGroupList out;
    dxfOutFields(&kept, out, DxfForm::File);
    // Unknown groups come back after the section they were read in, before the extended data.
    ASSERT_GE(out.size(), 5u);
    // Counted from the end, since the declared groups come first: three raw groups, then the two
    // of extended data.
    EXPECT_EQ(out[out.size() - 5], DxfGroup::integer(99, 5));
    EXPECT_EQ(out[out.size() - 4], DxfGroup::str(100, L"SomeoneElsesData"));
    EXPECT_EQ(out[out.size() - 3], DxfGroup::real(40, 77.0));
    EXPECT_EQ(out.back(), DxfGroup::str(1000, L"x"));

    ZTestThing strict;
    // With false as the last argument an undeclared group makes the read fail and is not kept.
    EXPECT_EQ(dxfInFields(&strict, {DxfGroup::integer(99, 5)}, DxfForm::List, false), Acad::eInvalidInput);
}

TEST_F(CoreObjects, GroupsWithoutMarkersFindTheirAttribute)
{
    ZTestThing t;
    // With no group 100 ahead of them, the groups are still matched to the declared attributes by
    // code, and none is left over as raw.
    ASSERT_EQ(dxfInFields(&t, {DxfGroup::real(40, 9.0), DxfGroup::integer(70, 1)}, DxfForm::File, true),
              Acad::eOk);
    EXPECT_DOUBLE_EQ(t.radius, 9.0);
    EXPECT_EQ(t.flags, 1);
    EXPECT_TRUE(t.rawGroups().empty());
}

TEST_F(CoreObjects, ExtendedDataReplacesPerApplicationAndIsBounded)
{
    ZTestThing t;
    ASSERT_EQ(t.setXdataGroups({DxfGroup::str(1001, L"A"), DxfGroup::str(1000, L"one"),
                                DxfGroup::str(1001, L"B"), DxfGroup::integer(1070, 2)},
                               false),
              Acad::eOk);
    // Lower-case "a" names the same application as "A", so its string changes from "one" to "two"
    // while B's data stays in place, giving four groups still.
    ASSERT_EQ(t.setXdataGroups({DxfGroup::str(1001, L"a"), DxfGroup::str(1000, L"two")}, false), Acad::eOk);
    const DxfGroupList& xd = t.xdataGroups();
    ASSERT_EQ(xd.size(), 4u);
    EXPECT_EQ(xd[1], DxfGroup::str(1000, L"two"));
    EXPECT_EQ(xd[3], DxfGroup::integer(1070, 2));

    // An application given alone loses its data.
    ASSERT_EQ(t.setXdataGroups({DxfGroup::str(1001, L"B")}, false), Acad::eOk);
    // Only the application marker A and its string "two" remain.
    EXPECT_EQ(t.xdataGroups().size(), 2u);

    // Extended data must begin with an application name, so a bare string is refused.
    EXPECT_EQ(t.setXdataGroups({DxfGroup::str(1000, L"no app")}, false), Acad::eInvalidXdata);
    EXPECT_EQ(
        t.setXdataGroups({DxfGroup::str(1001, L"A"), DxfGroup::str(1000, std::wstring(256, L'x'))}, false),
        Acad::eInvalidXdata);
    // Each string is within the limit for one string, but 100 of them with 200 characters come to
    // 20000, too much for one object.
    DxfGroupList big = {DxfGroup::str(1001, L"A")};
    for (int i = 0; i < 100; ++i)
        big.push_back(DxfGroup::str(1000, std::wstring(200, L'y')));
    EXPECT_EQ(t.setXdataGroups(big, false), Acad::eXdataSizeExceeded);
    EXPECT_EQ(t.xdataGroups().size(), 2u); // unchanged after a refusal
}

TEST_F(CoreObjects, CloneCopiesDeclaredDataAndExtendedData)
{
    ZTestThing t;
    t.radius = 6;
    t.name = L"给水";
    t.values = {1, 2, 3};
    ASSERT_EQ(t.setXdataGroups({DxfGroup::str(1001, L"A"), DxfGroup::real(1040, 1.5)}, false), Acad::eOk);
    // The clone belongs to no database, so the smart pointer owns it; calling close() on it as
    // well would delete it twice.
    std::unique_ptr<AcRxObject> c(t.clone());
    auto* copy = ZTestThing::cast(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_DOUBLE_EQ(copy->radius, 6);
    EXPECT_EQ(copy->name, L"给水");
    EXPECT_EQ(copy->values, t.values);
    EXPECT_EQ(copy->xdataGroups(), t.xdataGroups());
    // The copy takes the data but not the identity, and has no id until it is added somewhere.
    EXPECT_TRUE(copy->objectId().isNull());
}
