// A host session per test with helpers that add entities to model space.
#pragma once

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/symtab.h"
#include "platform/kernel/zorexport.h"
#include "tests/platform/host/session_fixture.h"

// Gives kernel tests a host session and puts lines and circles into the model space of the working
// database. addLine and addCircle build the entity and pass it to append, which adds it, sets its
// layer and closes it. Callers get an id and open the entity again to change it.
class KSessionTest : public SessionTest
{
protected:
    AcDbDatabase* db() const { return acdbHostApplicationServices()->workingDatabase(); }
    AcDbObjectId addLine(double x1, double y1, double x2, double y2, const wchar_t* layer = L"0")
    {
        auto* line = new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0));
        return append(line, layer);
    }
    AcDbObjectId addCircle(double x, double y, double r, const wchar_t* layer = L"0")
    {
        auto* c = new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d(0, 0, 1), r);
        return append(c, layer);
    }

private:
    AcDbObjectId append(AcDbEntity* ent, const wchar_t* layer)
    {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        // From here the database owns the entity, so it is closed and not deleted.
        EXPECT_EQ(ms->appendAcDbEntity(id, ent), Acad::eOk);
        // The layer has to exist before setLayer can name it.
        InitLayer(layer, 0);
        EXPECT_EQ(ent->setLayer(layer), Acad::eOk);
        ent->close();
        ms->close();
        return id;
    }
};
