// Dictionaries, extended records and extension dictionaries: entries by
// name ignoring case, ownership, replacement and removal, erased entries,
// the iterator, and the DXF groups of each.
#include "platform/host/ads.h"
#include "platform/host/database.h"
#include "platform/host/dictionary.h"
#include "platform/host/layout.h"
#include "platform/host/symtab.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Exercises named dictionaries, extended records, extension dictionaries and layouts against a
// database that each test builds anew. SetUp hangs an empty dictionary under the named objects
// dictionary, and the tests reach it by id through openDict, put and entryNames. Objects are
// opened, checked and closed in small steps, because a later step often opens the same object in
// another mode. The DXF tests write an object with groupsOf, compare the groups and read them into
// a second object. The list of violations is shared by the whole process: SetUp clears it, and
// TearDown fails the test if anything was recorded.
struct RbFree
{
    void operator()(resbuf* rb) const { acutRelRb(rb); }
};
using RbPtr = std::unique_ptr<resbuf, RbFree>;

// Gives the groups the object writes in file form. The caller keeps the object open during the
// call; the list can be used after the object is closed.
DxfGroupList groupsOf(const AcDbObject* o)
{
    DxfGroupList out;
    dxfOutFields(o, out, DxfForm::File);
    return out;
}

// A test that provokes a violation on purpose must count it and clear the list before it ends, as
// the extended record test does, or TearDown reports it.
class Dictionaries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zhost::violations().clear();
        AcDbDictionary* nod = nullptr;
        ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
        dict = new AcDbDictionary();
        // setAt stores the new id in dictId and leaves the dictionary open, so both it and its
        // owner still have to be closed.
        ASSERT_EQ(nod->setAt(L"ZOR_TEST", dict, dictId), Acad::eOk);
        nod->close();
        dict->close();
    }
    // front() is evaluated only when the expectation fails, which means the list has at least one
    // element.
    void TearDown() override { EXPECT_TRUE(zhost::violations().empty()) << zhost::violations().front(); }

    // The caller closes the result. If the open fails, the expectation is recorded and the test
    // goes on with a null pointer.
    AcDbDictionary* openDict(AcDb::OpenMode mode)
    {
        AcDbDictionary* d = nullptr;
        EXPECT_EQ(acdbOpenObject(d, dictId, mode), Acad::eOk);
        return d;
    }

    // Adds an empty extended record and leaves everything closed. A name already in use, in any
    // case, replaces that entry and erases its object; the replacement test relies on this.
    AcDbObjectId put(const wchar_t* name)
    {
        AcDbDictionary* d = openDict(AcDb::kForWrite);
        auto* x = new AcDbXrecord();
        AcDbObjectId id;
        EXPECT_EQ(d->setAt(name, x, id), Acad::eOk);
        x->close();
        d->close();
        return id;
    }

    // Lists the names in the iterator's order and checks on the way that each entry opens and has
    // the id the iterator reports. Each object is closed before the next step, and the iterator is
    // the caller's to delete.
    std::vector<std::wstring> entryNames()
    {
        AcDbDictionary* d = openDict(AcDb::kForRead);
        std::vector<std::wstring> out;
        AcDbDictionaryIterator* it = d->newIterator();
        for (; !it->done(); it->next())
        {
            out.push_back(it->name());
            AcDbObject* o = nullptr;
            EXPECT_EQ(it->getObject(o), Acad::eOk);
            EXPECT_EQ(o->objectId(), it->objectId());
            o->close();
        }
        delete it;
        d->close();
        return out;
    }

    AcDbDatabase db;
    // Of use only inside SetUp, which closes the object; tests open it again through dictId.
    AcDbDictionary* dict = nullptr;
    AcDbObjectId dictId;
};

using Names = std::vector<std::wstring>;
} // namespace

TEST_F(Dictionaries, SetAtMakesTheObjectResidentAndOwned)
{
    AcDbDictionary* d = openDict(AcDb::kForWrite);
    auto* x = new AcDbXrecord();
    AcDbObjectId id;
    ASSERT_EQ(d->setAt(L"XdPickset", x, id), Acad::eOk);
    EXPECT_EQ(x->objectId(), id);
    EXPECT_EQ(x->ownerId(), dictId);
    EXPECT_EQ(x->database(), &db);
    EXPECT_TRUE(x->isWriteEnabled()); // its maker closes it
    x->close();
    // Each spelling must find the entry, while nameAt below still gives the name as it was first
    // written.
    for (const wchar_t* spelling : {L"XdPickset", L"XDPICKSET", L"xdpickset"})
    {
        AcDbObjectId found;
        EXPECT_EQ(d->getAt(spelling, found), Acad::eOk) << spelling;
        EXPECT_EQ(found, id);
        EXPECT_TRUE(d->has(spelling));
    }
    EXPECT_TRUE(d->has(id));
    std::wstring name;
    EXPECT_EQ(d->nameAt(id, name), Acad::eOk);
    EXPECT_EQ(name, L"XdPickset");
    EXPECT_EQ(d->numEntries(), 1);
    AcDbXrecord* opened = nullptr;
    ASSERT_EQ(d->getAt(L"xdpickset", opened, AcDb::kForRead), Acad::eOk);
    opened->close();
    AcDbDictionary* wrong = nullptr;
    // The key exists but holds an extended record, so the typed getAt reports the class and not a
    // missing key. Nothing was opened, so there is nothing to close.
    EXPECT_EQ(d->getAt(L"xdpickset", wrong, AcDb::kForRead), Acad::eNotThatKindOfClass);
    AcDbObjectId none;
    EXPECT_EQ(d->getAt(L"missing", none), Acad::eKeyNotFound);

    // The same object under a second name is refused.
    AcDbObject* again = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(again, id, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId other;
    // The name Second is free; the refusal comes from the object already being in the database.
    EXPECT_EQ(d->setAt(L"Second", again, other), Acad::eAlreadyInDb);
    again->close();
    // A record on the stack works here only because each setAt refuses it: once resident it would
    // belong to the database and be destroyed twice.
    AcDbXrecord unnamed;
    EXPECT_EQ(d->setAt(L"", &unnamed, other), Acad::eInvalidKey);
    EXPECT_EQ(d->setAt(nullptr, &unnamed, other), Acad::eInvalidKey);
    EXPECT_FALSE(unnamed.zhostResident());
    d->close();
}

TEST_F(Dictionaries, SetAtRefusesWhatTheHostRefuses)
{
    AcDbDictionary* d = openDict(AcDb::kForRead);
    AcDbXrecord x;
    AcDbObjectId id;
    // The refusal is a status and nothing more: TearDown still expects no violation from this
    // test.
    EXPECT_EQ(d->setAt(L"A", &x, id), Acad::eNotOpenForWrite);
    d->close();
    EXPECT_FALSE(x.zhostResident());

    AcDbDictionary loose;
    // A dictionary that is in no database has nowhere to make the record resident.
    EXPECT_EQ(loose.setAt(L"A", &x, id), Acad::eNoDatabase);

    AcDbDatabase other;
    AcDbDictionary* theirs = nullptr;
    ASSERT_EQ(other.getNamedObjectsDictionary(theirs, AcDb::kForRead), Acad::eOk);
    AcDbObjectId theirsId = theirs->objectId();
    theirs->close();
    AcDbObject* foreign = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(foreign, theirsId, AcDb::kForWrite), Acad::eOk);
    d = openDict(AcDb::kForWrite);
    // The foreign object is resident too, but the status names the wrong database and not
    // eAlreadyInDb.
    EXPECT_EQ(d->setAt(L"A", foreign, id), Acad::eWrongDatabase);
    // The dictionary is already resident under ZOR_TEST, yet the answer is eSelfReference, so the
    // check for itself comes before the one for residence.
    EXPECT_EQ(d->setAt(L"SELF", d, id), Acad::eSelfReference);
    d->close();
    foreign->close();
}

TEST_F(Dictionaries, EntriesWalkInNameOrderAndErasedOnesDisappear)
{
    put(L"beta");
    AcDbObjectId alpha = put(L"Alpha");
    put(L"GAMMA");
    // Case is ignored in the order as well. By plain character codes GAMMA would come before beta.
    EXPECT_EQ(entryNames(), Names({L"Alpha", L"beta", L"GAMMA"}));

    AcDbObject* o = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(o, alpha, AcDb::kForWrite), Acad::eOk);
    // The object is erased through its own id, with the dictionary closed; the count, has and
    // getAt below follow without any call to remove.
    o->erase();
    o->close();
    EXPECT_EQ(entryNames(), Names({L"beta", L"GAMMA"}));
    AcDbDictionary* d = openDict(AcDb::kForRead);
    EXPECT_EQ(d->numEntries(), 2);
    EXPECT_FALSE(d->has(L"alpha"));
    AcDbObjectId id;
    EXPECT_EQ(d->getAt(L"alpha", id), Acad::eKeyNotFound);
    // An object erased while a walk is under way is passed over.
    AcDbDictionaryIterator* it = d->newIterator();
    // The iterator outlives the dictionary's open state: it stands on beta and goes on working
    // after this close.
    d->close();
    AcDbObjectId gamma;
    {
        AcDbDictionary* r = openDict(AcDb::kForRead);
        r->getAt(L"gamma", gamma);
        r->close();
    }
    ASSERT_EQ(acdbOpenAcDbObject(o, gamma, AcDb::kForWrite), Acad::eOk);
    o->erase();
    o->close();
    EXPECT_STREQ(it->name(), L"beta");
    // gamma was still live when the iterator was made. It is erased now, so no entry is left after
    // beta and next answers false.
    EXPECT_FALSE(it->next());
    EXPECT_TRUE(it->done());
    // Past the end the name is a null pointer, not an empty string.
    EXPECT_EQ(it->name(), nullptr);
    delete it;
    // Unerased, it is back.
    ASSERT_EQ(acdbOpenAcDbObject(o, alpha, AcDb::kForWrite, true), Acad::eOk);
    // erase(false) takes the erasure back. The open above passes true as its last argument,
    // because an erased object is not opened otherwise.
    o->erase(false);
    o->close();
    // Alpha returns to its sorted place; gamma stays erased and so stays out.
    EXPECT_EQ(entryNames(), Names({L"Alpha", L"beta"}));
}

TEST_F(Dictionaries, ReplacingAnEntryErasesTheOldObjectAndRemoveOnlyDetaches)
{
    AcDbObjectId first = put(L"CONFIG");
    // config matches CONFIG, so this replaces the entry instead of adding one, and the entry takes
    // the new spelling.
    AcDbObjectId second = put(L"config");
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.isErased());
    EXPECT_EQ(entryNames(), Names({L"config"}));

    AcDbDictionary* d = openDict(AcDb::kForWrite);
    AcDbObjectId removed;
    // Gives back the id of the detached object, by which the record is opened again below.
    EXPECT_EQ(d->remove(L"CONFIG", removed), Acad::eOk);
    EXPECT_EQ(removed, second);
    EXPECT_EQ(d->remove(L"CONFIG"), Acad::eKeyNotFound);
    EXPECT_EQ(d->numEntries(), 0);
    d->close();
    // Still in the database, not erased, and openable.
    EXPECT_TRUE(second.isResident());
    EXPECT_FALSE(second.isErased());
    AcDbXrecord* x = nullptr;
    ASSERT_EQ(acdbOpenObject(x, second, AcDb::kForRead), Acad::eOk);
    x->close();

    AcDbObjectId third = put(L"T");
    d = openDict(AcDb::kForWrite);
    EXPECT_EQ(d->remove(third), Acad::eOk);
    // The first removal by id took the entry out, so the same id is no longer found.
    EXPECT_EQ(d->remove(third), Acad::eKeyNotFound);
    d->close();
    d = openDict(AcDb::kForRead);
    // No entry X exists, yet the open mode is what gets reported: it is checked before the lookup.
    EXPECT_EQ(d->remove(L"X"), Acad::eNotOpenForWrite);
    d->close();
}

TEST_F(Dictionaries, AnonymousAndRenamedEntries)
{
    // A lone asterisk asks for a generated name, and two such calls give *A1 and *A2.
    AcDbObjectId a1 = put(L"*");
    AcDbObjectId a2 = put(L"*");
    put(L"KEEP");
    // The asterisk has a lower character code than the letters, so generated names come first.
    EXPECT_EQ(entryNames(), Names({L"*A1", L"*A2", L"KEEP"}));
    AcDbDictionary* d = openDict(AcDb::kForWrite);
    // The new name matches KEEP, which belongs to another entry. A match with the entry's own name
    // is allowed, as the change from KEEP to Keep shows.
    EXPECT_FALSE(d->setName(L"*A1", L"keep")); // taken
    EXPECT_FALSE(d->setName(L"nothing", L"X"));
    EXPECT_TRUE(d->setName(L"*a1", L"First"));
    EXPECT_TRUE(d->setName(L"KEEP", L"Keep")); // case only
    AcDbObjectId id;
    EXPECT_EQ(d->getAt(L"FIRST", id), Acad::eOk);
    EXPECT_EQ(id, a1);
    EXPECT_EQ(d->getAt(L"*A2", id), Acad::eOk);
    EXPECT_EQ(id, a2);
    d->close();
    // A renamed entry moves to the place of its new name: *A1 stood first, First now comes after
    // *A2.
    EXPECT_EQ(entryNames(), Names({L"*A2", L"First", L"Keep"}));
}

TEST_F(Dictionaries, DictionaryDxfGroupsSoftAndHard)
{
    // B goes in before A, so the expected lists also show that groups are written in name order
    // and not in order of insertion.
    AcDbObjectId b = put(L"B");
    AcDbObjectId a = put(L"A");
    AcDbDictionary* d = openDict(AcDb::kForWrite);
    DxfGroupList soft = groupsOf(d);
    DxfGroupList wantSoft = {DxfGroup::str(100, L"AcDbDictionary"),
                             DxfGroup::integer(281, 1),
                             DxfGroup::str(3, L"A"),
                             DxfGroup::id(350, a),
                             DxfGroup::str(3, L"B"),
                             DxfGroup::id(350, b)};
    EXPECT_EQ(soft, wantSoft);
    // Two things change in the output: a 280 group appears, and the entry ids move from code 350
    // to 360.
    d->setTreatElementsAsHard(true);
    DxfGroupList hard = groupsOf(d);
    DxfGroupList wantHard = {DxfGroup::str(100, L"AcDbDictionary"),
                             DxfGroup::integer(280, 1),
                             DxfGroup::integer(281, 1),
                             DxfGroup::str(3, L"A"),
                             DxfGroup::id(360, a),
                             DxfGroup::str(3, L"B"),
                             DxfGroup::id(360, b)};
    EXPECT_EQ(hard, wantHard);
    d->close();

    // Read back, entries may name objects not read yet.
    AcDbObjectId ahead;
    // The true asks for an id even though no object has this handle yet, which gives a reference
    // to something still to come.
    ASSERT_EQ(db.getAcDbObjectId(ahead, true, AcDbHandle(0x7777)), Acad::eOk);
    DxfGroupList in = hard;
    in.push_back(DxfGroup::str(3, L"Later"));
    in.push_back(DxfGroup::id(360, ahead));
    AcDbDictionary read;
    ASSERT_EQ(dxfInFields(&read, in, DxfForm::File, false), Acad::eOk);
    EXPECT_TRUE(read.isTreatElementsAsHard());
    // A, B and Later. An id whose object has not arrived counts as an entry, unlike one whose
    // object was erased.
    EXPECT_EQ(read.numEntries(), 3);
    AcDbObjectId id;
    EXPECT_EQ(read.getAt(L"later", id), Acad::eOk);
    EXPECT_EQ(id, ahead);
}

TEST_F(Dictionaries, XrecordDataThroughResultBuffers)
{
    AcDbObjectId target = put(L"TARGET");
    AcDbObject* o = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(o, target, AcDb::kForWrite), Acad::eOk);
    o->erase(); // references to erased objects are kept
    o->close();
    // The entity name carries the target's id in its first element, and the 330 group below is
    // built from it.
    ads_name ename = {target.asOldId(), 0};
    ads_point pt = {1.0, 2.0, 3.0};

    AcDbObjectId xid = put(L"XdPickset");
    AcDbXrecord* x = nullptr;
    ASSERT_EQ(acdbOpenObject(x, xid, AcDb::kForWrite), Acad::eOk);
    // Six groups, closed by the 0 that ends the argument list. The point and the id make the round
    // trip cover more than strings and numbers.
    RbPtr data(acutBuildList(1, L"选择集", 40, 2.5, 10, pt, 70, 3, 280, 7, 330, ename, 0));
    ASSERT_EQ(x->setFromRbChain(data.get()), Acad::eOk);

    resbuf* back = nullptr;
    ASSERT_EQ(x->rbChain(&back), Acad::eOk);
    RbPtr backPtr(back);
    EXPECT_TRUE(acutRbEqual(back, data.get()));
    // Five steps along the chain reach the sixth buffer, the 330 with the erased target's id.
    EXPECT_EQ(back->rbnext->rbnext->rbnext->rbnext->rbnext->resval.rlname[0], target.asOldId());

    // Codes an extended record cannot hold leave the data as it was.
    for (int bad : {5, 100, 105, 1000, 1001, RTSTR})
    {
        // A group that would be accepted comes first, so a setter that stored as it went would
        // leave one group behind instead of the six.
        RbPtr wrong(acutBuildList(1, L"ok", bad, L"x", 0));
        ASSERT_NE(wrong, nullptr) << bad;
        EXPECT_EQ(x->setFromRbChain(wrong.get()), Acad::eInvalidInput) << bad;
    }
    EXPECT_EQ(x->data().size(), 6u);

    // DXF: the cloning flag, then the data; a 280 in the data survives.
    DxfGroupList g = groupsOf(x);
    ASSERT_GE(g.size(), 3u);
    EXPECT_EQ(g[0], DxfGroup::str(100, L"AcDbXrecord"));
    EXPECT_EQ(g[1], DxfGroup::integer(280, 1));
    EXPECT_EQ(g[2], DxfGroup::str(1, L"选择集"));
    AcDbXrecord read;
    // Only the first 280, right after the marker, is read as the flag. The later 280 with value 7
    // stays among the data, so the two records compare equal.
    ASSERT_EQ(dxfInFields(&read, g, DxfForm::File, false), Acad::eOk);
    EXPECT_EQ(read.data(), x->data());
    EXPECT_EQ(read.mergeStyle(), 1);

    // A null chain empties the record.
    ASSERT_EQ(x->setFromRbChain(nullptr), Acad::eOk);
    EXPECT_TRUE(x->data().empty());
    // An empty record gives eOk and a null chain, not an error. The earlier chain still belongs to
    // backPtr, so back can be used again.
    ASSERT_EQ(x->rbChain(&back), Acad::eOk);
    EXPECT_EQ(back, nullptr);
    x->close();

    AcDbXrecord* ro = nullptr;
    ASSERT_EQ(acdbOpenObject(ro, xid, AcDb::kForRead), Acad::eOk);
    // Unlike setAt on a dictionary open for read, this refusal also records a violation.
    EXPECT_EQ(ro->setFromRbChain(data.get()), Acad::eNotOpenForWrite);
    ro->close();
    EXPECT_EQ(zhost::violations().size(), 1u);
    // The one expected violation is taken out, since TearDown wants the list empty.
    zhost::violations().clear();
}

TEST_F(Dictionaries, ExtensionDictionaryOfARecord)
{
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(db.getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(table->createExtensionDictionary(), Acad::eOk);
    // A second call does not make another dictionary; it is refused while the first is there.
    EXPECT_EQ(table->createExtensionDictionary(), Acad::eAlreadyInDb);
    AcDbObjectId xdictId = table->extensionDictionary();
    table->close();

    AcDbDictionary* xdict = nullptr;
    ASSERT_EQ(acdbOpenObject(xdict, xdictId, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(xdict->ownerId(), db.layerTableId());
    // An extension dictionary starts out owning its entries hard, with no call to set it.
    EXPECT_TRUE(xdict->isTreatElementsAsHard());
    auto* filters = new AcDbDictionary();
    AcDbObjectId filtersId;
    ASSERT_EQ(xdict->setAt(L"ACAD_LAYERFILTERS", filters, filtersId), Acad::eOk);
    filters->close();
    xdict->close();

    ASSERT_EQ(db.getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    // One entry is enough to block the release, and the table keeps its dictionary.
    EXPECT_EQ(table->releaseExtensionDictionary(), Acad::eContainerNotEmpty);
    table->close();

    ASSERT_EQ(acdbOpenObject(xdict, xdictId, AcDb::kForWrite), Acad::eOk);
    // Removal only detaches the filter dictionary, but that leaves the extension dictionary empty,
    // which is all the release asks for.
    xdict->remove(L"ACAD_LAYERFILTERS");
    xdict->close();
    ASSERT_EQ(db.getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(table->releaseExtensionDictionary(), Acad::eOk);
    EXPECT_TRUE(table->extensionDictionary().isNull());
    // Release does more than unlink: the emptied dictionary itself is erased.
    EXPECT_TRUE(xdictId.isErased());
    table->close();

    ASSERT_EQ(db.getLayerTable(table, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(table->createExtensionDictionary(), Acad::eNotOpenForWrite);
    table->close();
    AcDbDictionary loose;
    EXPECT_EQ(loose.createExtensionDictionary(), Acad::eNoDatabase);
}

TEST_F(Dictionaries, LayoutDxfGroupsNameTheirSpace)
{
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
    AcDbDictionary* layouts = nullptr;
    ASSERT_EQ(nod->getAt(L"ACAD_LAYOUT", layouts, AcDb::kForRead), Acad::eOk);
    // The layouts dictionary was opened by its own id and stays open when its owner is closed.
    nod->close();
    AcDbLayout* layout = nullptr;
    ASSERT_EQ(layouts->getAt(L"Layout1", layout, AcDb::kForRead), Acad::eOk);
    layouts->close();
    DxfGroupList g = groupsOf(layout);
    layout->close();

    // Plot settings first, then the layout with the block record of its space.
    std::vector<std::wstring> markers;
    // These point into g, so the list must stay unchanged until the last check that uses them.
    const DxfGroup* block = nullptr;
    const DxfGroup* name = nullptr;
    bool inLayout = false;
    for (const DxfGroup& grp : g)
    {
        if (grp.code == 100)
        {
            markers.push_back(grp.asString());
            // The flag follows the latest 100 marker, so a 1 or 330 among the plot settings is not
            // taken for the layout's own.
            inLayout = grp.asString() == L"AcDbLayout";
        }
        if (inLayout && grp.code == 330)
            block = &grp;
        if (inLayout && grp.code == 1)
            name = &grp;
    }
    EXPECT_EQ(markers, Names({L"AcDbPlotSettings", L"AcDbLayout"}));
    ASSERT_NE(block, nullptr);
    // Layout1 is the paper space layout, so its 330 is the paper space block record.
    EXPECT_EQ(block->asId(), db.paperSpaceId());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->asString(), L"Layout1");

    AcDbLayout read;
    ASSERT_EQ(dxfInFields(&read, g, DxfForm::File, false), Acad::eOk);
    EXPECT_EQ(read.layoutName(), L"Layout1");
    EXPECT_EQ(read.getBlockTableRecordId(), db.paperSpaceId());
    EXPECT_EQ(read.getTabOrder(), 1);
    // The plot settings part is read too and kept as groups.
    EXPECT_EQ(read.plotGroups().size(), 30u);
}
