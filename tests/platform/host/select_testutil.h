// A session with a drawing to select from: entities, layers and blocks
// added to the current document's database, and the members of sets.
#pragma once

#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/entname.h"
#include "platform/host/selection.h"
#include "platform/host/symtab.h"
#include "session_fixture.h"

#include <vector>

// Builds the drawing that selection tests pick from: its helpers create layers, entities and block
// definitions in the current document's database, close what they opened and return object ids.
// The shape helpers go through add, which appends to model space by way of addTo; block uses addTo
// directly to fill a new definition. A layer has to exist before an entity names it, and a block
// before a reference to it is built. Setup empties the shared violations list and teardown fails
// the test if anything was recorded there since.
class SelectTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Cleared after the base setup, so entries recorded while the session starts do not count
        // against the test.
        zhost::violations().clear();
    }
    // Picks and filters read entities under the open and close rules.
    void TearDown() override
    {
        // The streamed message is evaluated only when the check fails, so front() is not reached
        // on an empty list.
        EXPECT_TRUE(zhost::violations().empty()) << zhost::violations().front().c_str();
        zhost::violations().clear();
        SessionTest::TearDown();
    }

    AcDbDatabase* db() { return session().database(); }

    // Appending hands ent over to the database, so it is closed here, not deleted, and callers
    // keep the id.
    AcDbObjectId addTo(AcDbObjectId block, AcDbEntity* ent, const wchar_t* layer = nullptr)
    {
        if (layer)
        {
            EXPECT_EQ(ent->setLayer(layer), Acad::eOk) << layer;
        }
        AcDbBlockTableRecord* btr = nullptr;
        EXPECT_EQ(acdbOpenObject(btr, block, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(btr->appendAcDbEntity(id, ent), Acad::eOk);
        ent->close();
        btr->close();
        return id;
    }
    AcDbObjectId add(AcDbEntity* ent, const wchar_t* layer = nullptr)
    {
        return addTo(db()->modelSpaceId(), ent, layer);
    }
    AcDbObjectId line(double x1, double y1, double x2, double y2, const wchar_t* layer = nullptr)
    {
        return add(new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0)), layer);
    }
    AcDbObjectId circle(double x, double y, double r, const wchar_t* layer = nullptr)
    {
        return add(new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, r), layer);
    }
    AcDbObjectId text(double x, double y, const wchar_t* s, double height, const wchar_t* layer = nullptr)
    {
        return add(new AcDbText(AcGePoint3d(x, y, 0), s, AcDbObjectId(), height), layer);
    }

    // Bit flags, so states combine: kOff | kLocked is 5 and sets both.
    enum LayerState
    {
        kOn = 0,
        kOff = 1,
        kFrozen = 2,
        kLocked = 4,
    };
    AcDbObjectId layer(const wchar_t* name, int state = kOn)
    {
        AcDbLayerTable* lt = nullptr;
        EXPECT_EQ(db()->getLayerTable(lt, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbLayerTableRecord();
        rec->setName(name);
        rec->setIsOff(state & kOff);
        rec->setIsFrozen(state & kFrozen);
        rec->setIsLocked(state & kLocked);
        AcDbObjectId id;
        EXPECT_EQ(lt->add(id, rec), Acad::eOk);
        rec->close();
        lt->close();
        return id;
    }
    // Returns void because ASSERT_EQ needs it. If the layer cannot be opened, fn is not run, but
    // the calling test goes on. The record is open for read only.
    template <class Fn> void withLayer(const wchar_t* name, Fn fn)
    {
        AcDbObjectId id = zhost::findSymbol(db(), zhost::SymbolRef::kLayer, name);
        AcDbLayerTableRecord* rec = nullptr;
        ASSERT_EQ(acdbOpenObject(rec, id, AcDb::kForRead), Acad::eOk) << name;
        fn(rec);
        rec->close();
    }

    AcDbObjectId block(const wchar_t* name, std::vector<AcDbEntity*> ents, AcGePoint3d origin = {0, 0, 0})
    {
        AcDbBlockTable* bt = nullptr;
        EXPECT_EQ(db()->getBlockTable(bt, AcDb::kForWrite), Acad::eOk);
        auto* btr = new AcDbBlockTableRecord();
        btr->setName(name);
        btr->setOrigin(origin);
        AcDbObjectId id;
        EXPECT_EQ(bt->add(id, btr), Acad::eOk);
        bt->close();
        // Closed before the loop, because addTo opens the same record for write again.
        btr->close();
        for (AcDbEntity* e : ents)
            addTo(id, e);
        return id;
    }
    // The reference is in no database until passed to add or addTo. At (200,0) with scale 2, a
    // block line from (0,0) to (10,0) lands on (200,0)-(220,0).
    static AcDbBlockReference* ref(AcDbObjectId block, AcGePoint3d at, double scale = 1.0,
                                   double rotation = 0.0)
    {
        auto* r = new AcDbBlockReference(at, block);
        r->setScaleFactors(AcGeScale3d(scale, scale, scale));
        r->setRotation(rotation);
        return r;
    }

    static std::vector<AcDbObjectId> members(const ads_name ss) { return zhost::setMembers(ss); }
};
