// A host session per test with a drawing to work on (lines and circles in
// model space), reads and writes of layer records and extended data that go
// straight to the host, past the helpers under test, and a check that the
// test broke none of the host's open and close rules.
#pragma once

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/symtab.h"
#include "tests/platform/kernel/KSessionFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

class ToolkitTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        KSessionTest::SetUp();
        zhost::violations().clear();
    }
    void TearDown() override
    {
        // Every helper closes what it opens: nothing may be left behind.
        for (const std::wstring& v : zhost::violations())
            ADD_FAILURE() << "host violation: " << v;
        zhost::violations().clear();
        KSessionTest::TearDown();
    }

    // A layer's state as the host keeps it; nullopt when there is no such layer.
    struct LayerState
    {
        bool off = false;
        bool frozen = false;
        bool locked = false;
        int colour = 0;
    };
    std::optional<LayerState> layer(const wchar_t* name) const
    {
        AcDbLayerTable* table = nullptr;
        if (db()->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
            return std::nullopt;
        AcDbLayerTableRecord* rec = nullptr;
        Acad::ErrorStatus es = table->getAt(name, rec, AcDb::kForRead);
        table->close();
        if (es != Acad::eOk)
            return std::nullopt;
        LayerState s{rec->isOff(), rec->isFrozen(), rec->isLocked(), rec->colorIndex()};
        rec->close();
        return s;
    }

    // Sets a layer's flags directly (the layer is made when missing).
    void setLayer(const wchar_t* name, bool off, bool frozen, bool locked)
    {
        InitLayer(name, 0);
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(db()->getLayerTable(table, AcDb::kForRead), Acad::eOk);
        AcDbLayerTableRecord* rec = nullptr;
        Acad::ErrorStatus es = table->getAt(name, rec, AcDb::kForWrite);
        table->close();
        ASSERT_EQ(es, Acad::eOk);
        rec->setIsOff(off);
        rec->setIsFrozen(frozen);
        rec->setIsLocked(locked);
        rec->close();
    }

    // The entity's extended data of one application as the host holds it
    // (the chain from its 1001 group); the caller frees it with acutRelRb.
    resbuf* rawXdata(AcDbObjectId id, const wchar_t* app) const
    {
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk)
            return nullptr;
        resbuf* rb = ent->xData(app);
        ent->close();
        return rb;
    }
};
