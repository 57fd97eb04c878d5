// Entity data lists: acdbEntGet and acdbEntMod through the classes' DXF
// declarations, and the walk of acdbEntNext, acdbEntLast and acdbEntDel.
#include "dxf_testutil.h"

#include "platform/host/ads.h"
#include "platform/host/entdata.h"
#include "platform/host/entname.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dxftest;

namespace
{
// acutRelRb frees a whole chain, so an RbPtr must hold the head of a list. Nodes reached through
// it, such as those find returns, are borrowed and end with it.
struct RbFree
{
    void operator()(resbuf* rb) const { acutRelRb(rb); }
};
using RbPtr = std::unique_ptr<resbuf, RbFree>;

// Gives the first node with the code, starting at rb itself. Passing an inner node searches only
// the rest of the chain, and a null rb gives null, so calls can be nested: find(find(list, -3),
// 1070) looks for a 1070 at or after the -3 group.
const resbuf* find(const resbuf* rb, int code)
{
    for (; rb; rb = rb->rbnext)
        if (rb->restype == code)
            return rb;
    return nullptr;
}

// Lists the codes from rb to the end of the chain, not just those of one section. Comparing the
// result therefore also proves that nothing follows.
std::vector<int> codes(const resbuf* rb)
{
    std::vector<int> out;
    for (; rb; rb = rb->rbnext)
        out.push_back(rb->restype);
    return out;
}

// Returns void because ASSERT_EQ needs it. A failed assertion leaves only this function and n
// stays unset, while the calling test goes on. An ads_name is an array, so n writes straight into
// the caller's variable.
void nameOf(AcDbObjectId id, ads_name n)
{
    ads_name tmp;
    ASSERT_EQ(acdbGetAdsName(tmp, id), Acad::eOk);
    ads_name_set(tmp, n);
}

// A session's working database for the walk functions.
class EntDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The walk functions take no database argument, so the new drawing has to be the working
        // database for them to find its entities. The old one is kept for TearDown.
        m_saved = acdbHostApplicationServices()->workingDatabase();
        db = std::make_unique<AcDbDatabase>(true, false);
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    void TearDown() override
    {
        // The working database is switched back before db is freed, so that it does not refer to a
        // deleted drawing in between.
        acdbHostApplicationServices()->setWorkingDatabase(m_saved);
        db.reset();
    }
    AcDbObjectId addLayer(const wchar_t* name, bool locked = false)
    {
        AcDbObjectId id = zapisample::addLayer(*db, name, 2);
        AcDbLayerTableRecord* rec = nullptr;
        // The sample helper only makes the layer, so locking takes a second opening for write. The
        // record is closed again before any test uses the layer.
        if (locked && acdbOpenObject(rec, id, AcDb::kForWrite) == Acad::eOk)
        {
            rec->setIsLocked(true);
            rec->close();
        }
        return id;
    }
    std::unique_ptr<AcDbDatabase> db;

private:
    AcDbDatabase* m_saved = nullptr;
};
} // namespace

TEST_F(EntDataTest, EntGetGivesTheHeaderThenTheDeclaredGroups)
{
    addLayer(L"墙体");
    auto* line = new AcDbLine(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6));
    line->setLayer(L"墙体");
    AcDbObjectId id = add(*db, line);
    ads_name e;
    nameOf(id, e);
    RbPtr list(acdbEntGet(e));
    ASSERT_NE(list, nullptr);
    std::vector<int> c = codes(list.get());
    // Guards the range of four codes taken next; a shorter list would put begin() + 4 past the
    // end.
    ASSERT_GE(c.size(), 5u);
    EXPECT_EQ((std::vector<int>(c.begin(), c.begin() + 4)), (std::vector<int>{-1, 0, 330, 5}));
    EXPECT_EQ(list->resval.rlname[0], e[0]);
    EXPECT_STREQ(find(list.get(), 0)->resval.rstring, L"LINE");
    // Group 330 holds the owner as an entity name, whose first half is the old id of the model
    // space record. The entity's own handle comes as text in group 5.
    EXPECT_EQ(find(list.get(), 330)->resval.rlname[0], db->modelSpaceId().asOldId());
    EXPECT_EQ(std::wstring(find(list.get(), 5)->resval.rstring), id.handle().text());
    EXPECT_STREQ(find(list.get(), 8)->resval.rstring, L"墙体");
    const resbuf* p10 = find(list.get(), 10);
    ASSERT_NE(p10, nullptr);
    EXPECT_EQ(p10->resval.rpoint[2], 3.0);
    EXPECT_EQ(find(list.get(), 11)->resval.rpoint[0], 4.0);
    // ByLayer colour and line type are not listed.
    EXPECT_EQ(find(list.get(), 62), nullptr);
    EXPECT_EQ(find(list.get(), 6), nullptr);
    int markers = 0;
    for (const resbuf* rb = list.get(); rb; rb = rb->rbnext)
        if (rb->restype == 100)
            ++markers;
    // A LINE carries two subclass markers, one for the entity part and one for the line part.
    EXPECT_EQ(markers, 2);
}

TEST_F(EntDataTest, AnglesAreRadiansAndReferencesAreNames)
{
    AcDbObjectId arc = add(*db, new AcDbArc(AcGePoint3d(0, 0, 0), 2, 0.5, 1.5));
    ads_name e;
    nameOf(arc, e);
    RbPtr list(acdbEntGet(e));
    ASSERT_NE(list, nullptr);
    // The angles come back exactly as the arc was given them, 0.5 and 1.5. DXF text would hold
    // them in degrees, so the list must not reuse those converted values.
    EXPECT_DOUBLE_EQ(find(list.get(), 50)->resval.rreal, 0.5);
    EXPECT_DOUBLE_EQ(find(list.get(), 51)->resval.rreal, 1.5);
    AcDbObjectId ms = db->modelSpaceId();
    ads_name owner;
    nameOf(ms, owner);
    EXPECT_EQ(find(list.get(), 330)->resval.rlname[0], owner[0]);
}

TEST_F(EntDataTest, EntModChangesWhatTheListSays)
{
    AcDbObjectId id = add(*db, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 5));
    ads_name e;
    nameOf(id, e);
    RbPtr list(acdbEntGet(e));
    // Change the radius and the colour, and move to a layer that does not
    // exist yet (the host makes it).
    for (resbuf* rb = list.get(); rb; rb = rb->rbnext)
    {
        if (rb->restype == 40)
            rb->resval.rreal = 7.5;
        if (rb->restype == 8)
        {
            // The node owns its string. The old one is released before the pointer is overwritten,
            // and the new one comes from acutNewString so that acutRelRb can free it with the rest
            // of the chain.
            delete[] rb->resval.rstring;
            acutNewString(L"新图层", rb->resval.rstring);
        }
    }
    // The circle's colour is ByLayer, so its list has no 62 group to edit and one has to be added
    // at the end. Once linked, the new node belongs to the list and is freed through its head.
    resbuf* tail = list.get();
    while (tail->rbnext)
        tail = tail->rbnext;
    tail->rbnext = acutBuildList(62, 3, 0);
    ASSERT_EQ(acdbEntMod(list.get()), RTNORM);
    // The pointer c is read again after the second acdbEntMod below, so both rounds of checks look
    // at the same object.
    auto* c = AcDbCircle::cast(live(id));
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->radius(), 7.5);
    EXPECT_EQ(c->colorIndex(), 3);
    EXPECT_EQ(c->layer(), L"新图层");
    EXPECT_FALSE(layerNamed(*db, L"新图层").isNull());
    // acdbEntMod has to close what it opens; an entity left open for write would refuse later
    // opens.
    EXPECT_FALSE(c->isWriteEnabled());

    // A short list changes only its groups.
    const ads_point center = {1, 2, 0};
    // Only the centre is given. Radius 7.5 and colour 3 from the first change must survive, which
    // shows that a missing group means "leave as is" and not "reset to the default".
    RbPtr shortList(acutBuildList(-1, e, 10, center, 0));
    ASSERT_EQ(acdbEntMod(shortList.get()), RTNORM);
    EXPECT_TRUE(c->center().isEqualTo(AcGePoint3d(1, 2, 0)));
    EXPECT_DOUBLE_EQ(c->radius(), 7.5);
    EXPECT_EQ(c->colorIndex(), 3);
}

TEST_F(EntDataTest, EntModRefusals)
{
    AcDbObjectId locked = addLayer(L"LOCKED", true);
    auto* onLocked = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    // The line is put on the locked layer before it joins the drawing, so the setup itself does
    // not have to modify an entity that is already on a locked layer.
    onLocked->setLayer(locked);
    AcDbObjectId lockedLine = add(*db, onLocked);
    AcDbObjectId line = add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    AcDbObjectId erased = add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 0, 0)));
    AcDbEntity* ent = nullptr;
    // The erased line keeps its id, so nameOf still gives a valid name for it. The refusal below
    // is thus about the erasure and not about an unknown name.
    ASSERT_EQ(acdbOpenObject(ent, erased, AcDb::kForWrite), Acad::eOk);
    ent->erase();
    ent->close();
    ads_name eLocked, eLine, eErased;
    nameOf(lockedLine, eLocked);
    nameOf(line, eLine);
    nameOf(erased, eErased);
    // A point none of the lines starts at. Most of the lists carry it in group 10, so a list that
    // was applied in part would show up as a moved start point.
    const ads_point far = {9, 9, 9};
    const ads_name stale = {0x1234, 0};

    struct Case
    {
        const char* what;
        resbuf* list;
    };
    // Each list has a single reason to be refused. In the line-type scale and extended data cases
    // a valid group 10 comes first, so acdbEntMod must not keep the early groups when a later one
    // fails.
    Case cases[] = {
        {"no -1 group", acutBuildList(10, far, 0)},
        {"a made-up name", acutBuildList(-1, stale, 10, far, 0)},
        {"an erased entity", acutBuildList(-1, eErased, 10, far, 0)},
        {"an entity on a locked layer", acutBuildList(-1, eLocked, 10, far, 0)},
        {"another type in group 0", acutBuildList(-1, eLine, RTDXF0, L"CIRCLE", 10, far, 0)},
        {"a line-type scale the entity refuses, after a good group",
         acutBuildList(-1, eLine, 10, far, 48, -1.0, 0)},
        {"a colour out of range", acutBuildList(-1, eLine, 62, 300, 0)},
        {"xdata of an application that is not registered",
         acutBuildList(-1, eLine, 10, far, -3, 1001, L"NOT_REGISTERED", 1000, L"x", 0)},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.list, nullptr);
        EXPECT_EQ(acdbEntMod(c.list), RTERROR);
        // acdbEntMod only reads the list, and the case still owns it after a refusal.
        acutRelRb(c.list);
    }
    // Nothing changed, and nothing was left open.
    auto* l = AcDbLine::cast(live(line));
    // The line-type scale case asked for a start of (9, 9, 9) and then a scale of -1. Both the
    // start (0, 0, 0) and the scale 1.0 must be as before, so the change is all or nothing.
    EXPECT_TRUE(l->startPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_DOUBLE_EQ(l->linetypeScale(), 1.0);
    EXPECT_FALSE(l->isReadEnabled());
    EXPECT_TRUE(AcDbLine::cast(zhost::peekObject(lockedLine))->startPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
}

TEST_F(EntDataTest, EntGetXGivesTheNamedApplications)
{
    // Extended data may only name registered applications, so both are registered before setXData.
    zhostRegApp(db.get(), L"APP_ONE");
    zhostRegApp(db.get(), L"APP_TWO");
    AcDbObjectId id = add(*db, new AcDbPoint(AcGePoint3d(1, 1, 0)));
    AcDbEntity* ent = nullptr;
    ASSERT_EQ(acdbOpenObject(ent, id, AcDb::kForWrite), Acad::eOk);
    // Each 1001 opens the section of one application, and the groups up to the next 1001 belong to
    // it.
    RbPtr xd(acutBuildList(1001, L"APP_ONE", 1000, L"一", 1001, L"APP_TWO", 1070, 2, 0));
    ASSERT_EQ(ent->setXData(xd.get()), Acad::eOk);
    ent->close();
    ads_name e;
    nameOf(id, e);

    RbPtr plain(acdbEntGet(e));
    EXPECT_EQ(find(plain.get(), -3), nullptr);
    // The inner RbPtr lives until the end of the full expression, so the list of names outlasts
    // the call and is then freed. The lower-case name shows that applications are matched without
    // regard to case.
    RbPtr one(acdbEntGetX(e, RbPtr(acutBuildList(RTSTR, L"app_one", 0)).get()));
    const resbuf* m = find(one.get(), -3);
    ASSERT_NE(m, nullptr);
    // codes runs to the end of the chain, so this also shows that the -3 section comes last and
    // that nothing of APP_TWO slipped in.
    EXPECT_EQ(codes(m), (std::vector<int>{-3, 1001, 1000}));
    EXPECT_STREQ(m->rbnext->rbnext->resval.rstring, L"一");
    RbPtr all(acdbEntGetX(e, RbPtr(acutBuildList(RTSTR, L"*", 0)).get()));
    EXPECT_EQ(codes(find(all.get(), -3)), (std::vector<int>{-3, 1001, 1000, 1001, 1070}));
    RbPtr none(acdbEntGetX(e, RbPtr(acutBuildList(RTSTR, L"OTHER", 0)).get()));
    // With no matching application the -3 group is left out altogether; it does not appear as an
    // empty section.
    EXPECT_EQ(find(none.get(), -3), nullptr);

    // Extended data given back through acdbEntMod replaces that application's.
    RbPtr mod(acutBuildList(-1, e, -3, 1001, L"APP_TWO", 1070, 9, 0));
    // Only APP_TWO is named, so its 1070 goes from 2 to 9 while the section of APP_ONE, read back
    // below, has to stay.
    ASSERT_EQ(acdbEntMod(mod.get()), RTNORM);
    RbPtr after(acdbEntGetX(e, RbPtr(acutBuildList(RTSTR, L"APP_TWO", 0)).get()));
    const resbuf* two = find(find(after.get(), -3), 1070);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->resval.rint, 9);
    RbPtr stillOne(acdbEntGetX(e, RbPtr(acutBuildList(RTSTR, L"APP_ONE", 0)).get()));
    EXPECT_NE(find(stillOne.get(), 1000), nullptr);
}

TEST_F(EntDataTest, EntNextWalksBothSpacesWithSubentitiesAfterTheirOwner)
{
    AcDbObjectId door = zapisample::doorBlock(*db, AcDbObjectId());
    AcDbObjectId first = add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    zapisample::insertDoor(*db, door, AcGePoint3d(5, 5, 0), 0.0, L"M9");
    // The id of the new reference is not taken from insertDoor. It is the last entity of model
    // space at this moment, so this line must come before anything else is added there.
    AcDbObjectId ref = entitiesOf(db->modelSpaceId()).back();
    // This circle goes to paper space between two model space entities. The expected order below
    // then tells a walk in order of creation from one that finishes one space before the next.
    AcDbObjectId paper =
        add(*db, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 1), db->paperSpaceId());
    AcDbObjectId last = add(*db, new AcDbPoint(AcGePoint3d(2, 2, 0)));
    // Entities of other blocks are not walked.
    add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(9, 9, 0)), door);

    const auto& attrs = AcDbBlockReference::cast(live(ref))->zhostAttributeIds();
    ASSERT_EQ(attrs.size(), 2u);
    std::vector<AcDbObjectId> expected = {first, ref, attrs[0], attrs[1], paper, last};
    std::vector<AcDbObjectId> walked;
    ads_name e = {0, 0};
    ads_name next;
    // A null name starts the walk, and after that each call continues from e. The guard stops
    // after 20 steps, so a walk that runs in circles fails the comparison instead of hanging.
    for (int guard = 0; guard < 20 && acdbEntNext(walked.empty() ? nullptr : e, next) == RTNORM; ++guard)
    {
        AcDbObjectId id;
        ASSERT_EQ(acdbGetObjectId(id, next), Acad::eOk);
        walked.push_back(id);
        // Copies next into e, source first, so that the following call continues from the entity
        // just found.
        ads_name_set(next, e);
    }
    EXPECT_EQ(walked, expected);

    ads_name lastName;
    ASSERT_EQ(acdbEntLast(lastName), RTNORM);
    AcDbObjectId lastId;
    acdbGetObjectId(lastId, lastName);
    EXPECT_EQ(lastId, last);

    // Erased entities are passed over; acdbEntDel brings them back.
    ads_name p;
    nameOf(paper, p);
    // acdbEntDel switches the erased state: this call erases the circle, and the same call further
    // down brings it back under the same name.
    ASSERT_EQ(acdbEntDel(p), RTNORM);
    EXPECT_TRUE(live(paper) == nullptr);
    ads_name a1;
    nameOf(attrs[1], a1);
    // Stepping on from the second attribute would normally give the paper space circle. As that is
    // erased, the walk goes on to the point.
    ASSERT_EQ(acdbEntNext(a1, next), RTNORM);
    AcDbObjectId after;
    acdbGetObjectId(after, next);
    EXPECT_EQ(after, last);
    ASSERT_EQ(acdbEntDel(p), RTNORM);
    EXPECT_NE(live(paper), nullptr);
    // Attributes go with their reference only.
    EXPECT_EQ(acdbEntDel(a1), RTERROR);
    // The last entity erased: acdbEntLast gives the one before.
    ads_name l;
    nameOf(last, l);
    ASSERT_EQ(acdbEntDel(l), RTNORM);
    ASSERT_EQ(acdbEntLast(lastName), RTNORM);
    acdbGetObjectId(lastId, lastName);
    // The circle is in paper space, so acdbEntLast looks at both spaces as the walk does.
    EXPECT_EQ(lastId, paper);
    // Only the erased point follows the circle, so the walk ends here with RTERROR.
    ASSERT_EQ(acdbEntNext(p, next), RTERROR);

    // A new entity is found by a walk that was under way.
    AcDbObjectId added = add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0)));
    // The same step from p that just failed now succeeds. The walk keeps no end position of its
    // own; it looks again from the name it is given.
    ASSERT_EQ(acdbEntNext(p, next), RTNORM);
    acdbGetObjectId(after, next);
    EXPECT_EQ(after, added);
    EXPECT_EQ(acdbEntUpd(p), RTNORM);
    // The name of the erased point is still known, but acdbEntUpd refuses it, while the restored
    // circle is accepted.
    EXPECT_EQ(acdbEntUpd(l), RTERROR);
    const ads_name stale = {0x77, 0};
    EXPECT_EQ(acdbEntNext(stale, next), RTERROR);
    EXPECT_EQ(acdbEntDel(stale), RTERROR);
    EXPECT_EQ(acdbEntGet(stale), nullptr);
}

TEST_F(EntDataTest, EntDelRefusesEntitiesOnLockedLayers)
{
    AcDbObjectId locked = addLayer(L"L", true);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    line->setLayer(locked);
    AcDbObjectId id = add(*db, line);
    ads_name e;
    nameOf(id, e);
    EXPECT_EQ(acdbEntDel(e), RTERROR);
    // The refusal must also leave the line in place, not merely report an error after erasing it.
    EXPECT_NE(live(id), nullptr);
}

TEST_F(EntDataTest, ListsOfFileReadEntitiesKeepTheirUnknownGroups)
{
    ASSERT_EQ(readText(*db, unknownText()), Acad::eOk);
    std::vector<AcDbObjectId> ids = entitiesOf(db->modelSpaceId());
    ASSERT_EQ(ids.size(), 2u);
    ads_name e;
    nameOf(ids[0], e);
    RbPtr list(acdbEntGet(e));
    const resbuf* unknown = find(list.get(), 1071);
    ASSERT_NE(unknown, nullptr);
    // A 1071 group is a 32-bit integer, so its value is read from rlong and not from rint.
    EXPECT_EQ(unknown->resval.rlong, 77);
    // Given back whole, with a change: the unknown group stays.
    for (resbuf* rb = list.get(); rb; rb = rb->rbnext)
        if (rb->restype == 11)
            rb->resval.rpoint[0] = 50;
    // The list goes back with its unknown 1071 group still in it. Only the x of the end point
    // changes, to 50, and its y stays 5.
    ASSERT_EQ(acdbEntMod(list.get()), RTNORM);
    EXPECT_TRUE(AcDbLine::cast(live(ids[0]))->endPoint().isEqualTo(AcGePoint3d(50, 5, 0)));
    // In DXF text the code and the value stand on lines of their own, so this finds the pair 1071
    // and 77 in the written drawing.
    EXPECT_NE(writeText(*db).find("1071\r\n77\r\n"), std::string::npos);
    // The kept entity of an unknown type lists its type and groups.
    nameOf(ids[1], e);
    RbPtr proxy(acdbEntGet(e));
    EXPECT_STREQ(find(proxy.get(), 0)->resval.rstring, L"ZZ_THING");
    EXPECT_STREQ(find(proxy.get(), 1)->resval.rstring, L"model");
}
