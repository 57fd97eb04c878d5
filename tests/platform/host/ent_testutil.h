// Helpers for the entity tests: a default drawing, adding entities to
// model space or to a new block, and comparisons within a tolerance.
#pragma once

#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace enttest
{
constexpr double kPi = 3.14159265358979323846;

// Returns an AssertionResult instead of a bool, so a failing EXPECT_TRUE prints both points. The
// test is on straight-line distance, not on each coordinate, and a distance equal to tol still
// passes.
inline ::testing::AssertionResult near(const AcGePoint3d& a, const AcGePoint3d& b, double tol = 1e-9)
{
    if (a.distanceTo(b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

inline AcGePoint3d P(double x, double y, double z = 0.0)
{
    return AcGePoint3d(x, y, z);
}

// Owns the entities an array holds.
struct Pieces
{
    // The destructor deletes whatever is still listed here as an AcDbEntity, so the array may hold
    // only heap entities that nothing else owns. An entity handed to a drawing has to be taken out
    // first.
    AcDbVoidPtrArray arr;
    ~Pieces()
    {
        for (void* p : arr)
            delete static_cast<AcDbEntity*>(p);
    }
    int length() const { return arr.length(); }
    AcDbEntity* operator[](int i) const { return static_cast<AcDbEntity*>(arr[i]); }
    // Counts entities of class T and of classes derived from it, since cast gives null only for
    // objects of another kind.
    template <class T> int count() const
    {
        int n = 0;
        for (void* p : arr)
            if (T::cast(static_cast<AcDbEntity*>(p)))
                ++n;
        return n;
    }
};

class DrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The record of violations outlives a single test, so it is emptied here; otherwise the
        // check in TearDown could fail for an earlier test's mistakes.
        zhost::violations().clear();
        db = std::make_unique<AcDbDatabase>(true);
        previous = acdbHostApplicationServices()->workingDatabase();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    void TearDown() override
    {
        // The fixture still owns db at this point and frees it later, in its destructor. Restoring
        // the previous database first means the host does not keep pointing at a freed one.
        acdbHostApplicationServices()->setWorkingDatabase(previous);
        // The stand-in's own work keeps the open and close rules.
        EXPECT_TRUE(zhost::violations().empty()) << zhost::violations().front().c_str();
        zhost::violations().clear();
    }

    // Adds to model space and closes; the id of the entity.
    AcDbObjectId add(AcDbEntity* ent) { return addTo(db->modelSpaceId(), ent); }

    // Closes both the entity and the block, so afterwards callers must reach the entity through
    // the returned id. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    AcDbObjectId addTo(AcDbObjectId block, AcDbEntity* ent)
    {
        AcDbBlockTableRecord* btr = nullptr;
        EXPECT_EQ(acdbOpenObject(btr, block, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(btr->appendAcDbEntity(id, ent), Acad::eOk);
        ent->close();
        btr->close();
        return id;
    }

    // A new block of the given entities (closed), with its origin.
    AcDbObjectId makeBlock(const wchar_t* name, std::vector<AcDbEntity*> ents, AcGePoint3d origin = P(0, 0))
    {
        AcDbBlockTable* bt = nullptr;
        EXPECT_EQ(db->getBlockTable(bt, AcDb::kForWrite), Acad::eOk);
        auto* btr = new AcDbBlockTableRecord();
        btr->setName(name);
        btr->setOrigin(origin);
        AcDbObjectId id;
        EXPECT_EQ(bt->add(id, btr), Acad::eOk);
        // The table can close as soon as it has taken the record. The record itself stays open for
        // write until its entities are in.
        bt->close();
        for (AcDbEntity* e : ents)
        {
            AcDbObjectId eid;
            EXPECT_EQ(btr->appendAcDbEntity(eid, e), Acad::eOk);
            e->close();
        }
        btr->close();
        return id;
    }

    AcDbObjectId addLayer(const wchar_t* name, bool locked = false)
    {
        AcDbLayerTable* lt = nullptr;
        EXPECT_EQ(db->getLayerTable(lt, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbLayerTableRecord();
        // Name and lock are set before the record joins the table, so the layer never exists in
        // the drawing half set up.
        rec->setName(name);
        rec->setIsLocked(locked);
        AcDbObjectId id;
        EXPECT_EQ(lt->add(id, rec), Acad::eOk);
        rec->close();
        lt->close();
        return id;
    }

    std::unique_ptr<AcDbDatabase> db;
    AcDbDatabase* previous = nullptr;
};
} // namespace enttest
