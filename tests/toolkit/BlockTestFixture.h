// Block definitions and references made straight through the host for the
// block wrapper and block insertion tests, and a look at whether a drawing
// object is still held open by anyone.
#pragma once

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "tests/toolkit/EntityBuilders.h"
#include "tests/toolkit/ToolkitFixture.h"

#include <initializer_list>

class BlockTest : public ToolkitTest
{
protected:
    // A block definition of the entities (which it takes over).
    AcDbObjectId defineBlock(const wchar_t* name, std::initializer_list<AcDbEntity*> ents,
                             AcDbDatabase* where = nullptr)
    {
        AcDbObjectId id = AddBlockDef(name, nullptr, where);
        for (AcDbEntity* e : ents)
            AppendToSpace(e, id);
        return id;
    }

    // A reference in model space.
    AcDbObjectId insertRef(const wchar_t* name, AcGePoint3d at, double scale = 1.0, double rotation = 0.0)
    {
        return insertScaled(name, at, AcGeScale3d(scale, scale, scale), rotation);
    }

    // A reference in model space with its own scale on each axis.
    AcDbObjectId insertScaled(const wchar_t* name, AcGePoint3d at, AcGeScale3d scale, double rotation = 0.0)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db()->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        AcDbObjectId blk;
        EXPECT_EQ(table->getAt(name, blk), Acad::eOk);
        table->close();
        auto* ref = new AcDbBlockReference(at, blk);
        ref->setScaleFactors(scale);
        ref->setRotation(rotation);
        return AppendToModel(ref);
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
