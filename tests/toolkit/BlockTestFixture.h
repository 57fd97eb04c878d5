// Block definitions and references made straight through the host for the
// block wrapper and block insertion tests, and a look at whether a drawing
// object is still held open by anyone.
#pragma once

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "tests/toolkit/ToolkitFixture.h"

#include <initializer_list>

class BlockTest : public ToolkitTest
{
protected:
    // A block definition of the entities (which it takes over).
    AcDbObjectId defineBlock(const wchar_t* name, std::initializer_list<AcDbEntity*> ents,
                             AcDbDatabase* where = nullptr)
    {
        AcDbDatabase* d = where ? where : db();
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(d->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbBlockTableRecord();
        rec->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, rec), Acad::eOk);
        table->close();
        for (AcDbEntity* e : ents)
        {
            EXPECT_EQ(rec->appendAcDbEntity(e), Acad::eOk);
            e->close();
        }
        rec->close();
        return id;
    }

    // A reference in model space.
    AcDbObjectId insertRef(const wchar_t* name, AcGePoint3d at, double scale = 1.0, double rotation = 0.0)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db()->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        AcDbObjectId blk;
        EXPECT_EQ(table->getAt(name, blk), Acad::eOk);
        table->close();
        auto* ref = new AcDbBlockReference(at, blk);
        ref->setScaleFactors(AcGeScale3d(scale, scale, scale));
        ref->setRotation(rotation);
        return appendToModel(ref);
    }

    AcDbObjectId appendToModel(AcDbEntity* ent)
    {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(ms->appendAcDbEntity(id, ent), Acad::eOk);
        ent->close();
        ms->close();
        return id;
    }

    // Nobody holds the object open: it opens for write.
    bool isFree(AcDbObjectId id)
    {
        AcDbObject* obj = nullptr;
        if (acdbOpenAcDbObject(obj, id, AcDb::kForWrite) != Acad::eOk)
            return false;
        obj->close();
        return true;
    }

    static AcDbLine* line(double x1, double y1, double x2, double y2)
    {
        return new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0));
    }
};
