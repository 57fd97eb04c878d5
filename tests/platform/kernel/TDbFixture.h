// A drawing made the working one for each test, adding entities to model
// space, and a save and reload through a drawing file.
#pragma once

#include "platform/host/database.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kentities.h"
#include "platform/win/codepage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace tdbtest
{
// Gives the kernel tests a fresh drawing each and the means to fill it, save it and read it back.
// SetUp makes the new database the working one and TearDown puts the former one back and fails the
// test if the host noted a violation. Entities go in through Add, which closes them, and come back
// through OpenFirst, which leaves them open for the test to close.
inline AcGePoint3d P(double x, double y, double z = 0.0)
{
    return AcGePoint3d(x, y, z);
}

// Compares the 3D distance, so a difference in z counts too; a distance equal to tol still passes.
inline ::testing::AssertionResult Near(const AcGePoint3d& a, const AcGePoint3d& b, double tol = 1e-9)
{
    if (a.distanceTo(b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

class TDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list outlives a single test, so leftovers are dropped before they can be blamed on
        // this one.
        zhost::violations().clear();
        db = std::make_unique<AcDbDatabase>(true);
        previous = acdbHostApplicationServices()->workingDatabase();
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
    }
    void TearDown() override
    {
        // Restored before the fixture's members are destroyed, so the host is not left pointing at
        // a deleted database.
        acdbHostApplicationServices()->setWorkingDatabase(previous);
        // The message is evaluated only on failure, so front() is never called on an empty list.
        EXPECT_TRUE(zhost::violations().empty()) << zhost::violations().front().c_str();
        zhost::violations().clear();
    }

    // The database owns ent from here on. It is closed on return, so a test goes on through the id
    // and not through the old pointer.
    AcDbObjectId Add(AcDbEntity* ent)
    {
        AcDbBlockTableRecord* btr = nullptr;
        EXPECT_EQ(acdbOpenObject(btr, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(btr->appendAcDbEntity(id, ent), Acad::eOk);
        ent->close();
        btr->close();
        return id;
    }

    // Saves the drawing and reads it into a new database, which becomes the
    // working one.
    AcDbDatabase* SaveAndReload(const char* name)
    {
        namespace fs = std::filesystem;
        // The folder is shared between tests, so two tests using one name would write the same
        // file.
        fs::path dir = fs::temp_directory_path() / "zapi_kernel_tdb";
        fs::create_directories(dir);
        fs::path file = dir / name;
        std::wstring w = Utf8ToWide(file.string());
        EXPECT_EQ(db->saveAs(w.c_str()), Acad::eOk);
        // Built without default contents, as readDwgFile needs an empty database to read into.
        reloaded = std::make_unique<AcDbDatabase>(false);
        EXPECT_EQ(reloaded->readDwgFile(w.c_str()), Acad::eOk);
        acdbHostApplicationServices()->setWorkingDatabase(reloaded.get());
        return reloaded.get();
    }

    // The single entity of a class in a database's model space, open for read.
    template <class T> T* OpenFirst(AcDbDatabase* in)
    {
        AcDbBlockTableRecord* btr = nullptr;
        if (acdbOpenObject(btr, in->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
            return nullptr;
        AcDbBlockTableRecordIterator* it = nullptr;
        btr->newIterator(it);
        T* found = nullptr;
        for (; it && !it->done() && !found; it->step())
        {
            AcDbObjectId id;
            it->getEntityId(id);
            T* t = nullptr;
            // Opening as T fails for an entity of another class, and the loop moves on.
            if (acdbOpenObject(t, id, AcDb::kForRead) == Acad::eOk)
                found = t;
        }
        delete it;
        btr->close();
        return found;
    }

    // Declared before reloaded and so destroyed after it.
    std::unique_ptr<AcDbDatabase> db;
    std::unique_ptr<AcDbDatabase> reloaded;
    AcDbDatabase* previous = nullptr;
};
} // namespace tdbtest
