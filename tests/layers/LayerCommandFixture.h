// A session with the layer commands registered, helpers that build layers
// and entities, and the product id put back after each test.
#pragma once

#include "layers/ClosedLayersDlg.h"
#include "layers/LayerLock.h"
#include "layers/LayerMerge.h"
#include "layers/LayerSwitch.h"
#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "tests/platform/host/session_fixture.h"

#include <cwchar>
#include <string>

// Base for tests that run layer commands by name. It registers them in one group, clears the lists
// that commands leave behind, and offers helpers that open an object, use it and close it again
// before returning, so a command finds nothing still open.
class LayerCommandTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        m_oldProduct = g_nProductId;
        // These lists are global and outlive a session. A name left from an earlier test would,
        // for example, tick a row in the OpenLayer dialog.
        g_lstClosedLayers.Reset();
        g_lstSfxcLocked.Reset();
        struct Row
        {
            const wchar_t* name;
            void (*fn)();
            int flags;
        };
        // OpenAllLayer alone is registered as transparent, so it may run inside another command.
        // The others accept entities selected beforehand.
        const Row rows[] = {
            {L"OpenAllLayer", CmdOpenAllLayer, ACRX_CMD_TRANSPARENT},
            {L"OpenSelLayer", CmdOpenSelLayer, ACRX_CMD_USEPICKSET},
            {L"CloseSelLayer", CmdCloseSelLayer, ACRX_CMD_USEPICKSET},
            {L"EraseSelLayer", CmdEraseSelLayer, ACRX_CMD_USEPICKSET},
            {L"LockSelLayer", CmdLockSelLayer, ACRX_CMD_USEPICKSET},
            {L"UnLockSelLayer", CmdUnLockSelLayer, ACRX_CMD_USEPICKSET},
            {L"sfxc", CmdLockOtherLayers, ACRX_CMD_USEPICKSET},
            {L"SetNemraLayTag", CmdSetNemraLayTag, ACRX_CMD_USEPICKSET},
            {L"ClearNemraLayTag", CmdClearNemraLayTag, ACRX_CMD_USEPICKSET},
            {L"ChangeLayer2Kuv", CmdChangeLayer2Kuv, ACRX_CMD_USEPICKSET},
            {L"hbtc", CmdMergeLayer, ACRX_CMD_USEPICKSET},
            {L"ConvertLayer", CmdConvertLayer, ACRX_CMD_USEPICKSET},
            {L"OpenLayer", CmdOpenLayer, ACRX_CMD_USEPICKSET},
        };
        for (const Row& r : rows)
            acedRegCmds->addCommand(L"ZLAYERTEST", r.name, r.name, r.flags, r.fn);
    }
    void TearDown() override
    {
        // Removing the group takes away all the commands registered above, so the next SetUp can
        // add the same names again.
        acedRegCmds->removeGroup(L"ZLAYERTEST");
        g_lstClosedLayers.Reset();
        g_lstSfxcLocked.Reset();
        g_nProductId = m_oldProduct;
        SessionTest::TearDown();
    }

    AcDbDatabase* db() const { return acdbHostApplicationServices()->workingDatabase(); }

    // Names with "|" are those of external references' layers, which only
    // resolving a reference makes: they are put in directly.
    void makeLayer(const wchar_t* name)
    {
        // Ordinary names go through InitLayer, which returns the existing layer when there is one.
        // The direct path below needs its own check for that, so calling makeLayer twice is
        // harmless in both cases.
        if (!wcschr(name, L'|'))
        {
            InitLayer(name, 0);
            return;
        }
        if (hasLayer(name))
            return;
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(db()->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbLayerTableRecord;
        rec->zhostRename(name);
        EXPECT_EQ(table->add(rec), Acad::eOk);
        // After add() the table owns the record, so it is closed and not deleted.
        rec->close();
        table->close();
    }

    // The line runs from x = 0 to 10 at height y. Lines with the same y lie on top of each other,
    // so tests with several lines usually pass different heights.
    AcDbObjectId addLine(const wchar_t* layer, double y = 0)
    {
        return append(new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(10, y, 0)), layer, db()->modelSpaceId());
    }
    AcDbObjectId addCircle(const wchar_t* layer, double x = 50)
    {
        return append(new AcDbCircle(AcGePoint3d(x, 0, 0), AcGeVector3d(0, 0, 1), 2), layer,
                      db()->modelSpaceId());
    }
    // Takes over the new entity: the block owns it from here on, and callers keep only the id. The
    // layer is made before setLayer, which fails for a name the drawing does not have. The entity
    // stays open after being appended until it is closed here.
    AcDbObjectId append(AcDbEntity* ent, const wchar_t* layer, AcDbObjectId space)
    {
        AcDbBlockTableRecord* owner = nullptr;
        EXPECT_EQ(acdbOpenObject(owner, space, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(owner->appendAcDbEntity(id, ent), Acad::eOk);
        makeLayer(layer);
        EXPECT_EQ(ent->setLayer(layer), Acad::eOk);
        ent->close();
        owner->close();
        return id;
    }
    // A block definition; the caller appends its entities.
    AcDbObjectId makeBlock(const wchar_t* name, bool xref = false)
    {
        // Always adds a new definition, so a name should be used once per drawing. The `xref` flag
        // only marks the record as coming from a reference; no other drawing is loaded.
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db()->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbBlockTableRecord;
        rec->zhostRename(name);
        if (xref)
            rec->setIsFromExternalReference(true);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, rec), Acad::eOk);
        rec->close();
        table->close();
        return id;
    }
    AcDbObjectId addInsert(AcDbObjectId block, const wchar_t* layer, const AcGePoint3d& at,
                           AcDbObjectId space = AcDbObjectId())
    {
        // A null space means model space. The default argument cannot call db() itself, because
        // that needs an object. Passing a block's id nests the insert in that block.
        return append(new AcDbBlockReference(at, block), layer,
                      space.isNull() ? db()->modelSpaceId() : space);
    }

    // Opens the layer for write, hands it to `fn` and closes it afterwards, so `fn` must neither
    // close the record nor keep the pointer. `fn` has to return a value, which is why the setters
    // below return 0.
    template <class Fn> auto withLayer(const wchar_t* name, Fn fn)
    {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(db()->getLayerTable(table, AcDb::kForRead), Acad::eOk);
        AcDbLayerTableRecord* rec = nullptr;
        Acad::ErrorStatus es = table->getAt(name, rec, AcDb::kForWrite);
        table->close();
        EXPECT_EQ(es, Acad::eOk) << "layer " << std::string(name, name + wcslen(name));
        // If the layer cannot be opened, `fn` is not called and a default value is returned, false
        // or 0. The check above has already failed the test, so isOn and isLocked may then simply
        // report false.
        auto result = es == Acad::eOk ? fn(rec) : decltype(fn(rec))();
        if (rec)
            rec->close();
        return result;
    }
    bool hasLayer(const wchar_t* name) { return !ZorExport::GetLayerIdFromString(name).isNull(); }
    bool isOn(const wchar_t* name)
    {
        return withLayer(name, [](AcDbLayerTableRecord* r) { return !r->isOff(); });
    }
    bool isLocked(const wchar_t* name)
    {
        return withLayer(name, [](AcDbLayerTableRecord* r) { return r->isLocked(); });
    }
    void setOff(const wchar_t* name, bool off = true)
    {
        withLayer(name,
                  [off](AcDbLayerTableRecord* r)
                  {
                      r->setIsOff(off);
                      return 0;
                  });
    }
    void setLocked(const wchar_t* name, bool locked = true)
    {
        withLayer(name,
                  [locked](AcDbLayerTableRecord* r)
                  {
                      r->setIsLocked(locked);
                      return 0;
                  });
    }
    std::wstring layerOf(AcDbObjectId id)
    {
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk)
            return L"<none>";
        std::wstring layer = ent->layer();
        ent->close();
        return layer;
    }
    // The last argument lets erased objects be opened. Without it an erased entity would fail to
    // open and be reported as not erased.
    bool isErased(AcDbObjectId id)
    {
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, id, AcDb::kForRead, true) != Acad::eOk)
            return false;
        bool erased = ent->isErased();
        ent->close();
        return erased;
    }
    // Copies the list into a vector, so that gtest can compare it in order with a literal and
    // print both sides.
    static std::vector<std::wstring> names(const TWCStringList& list)
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < list.Length(); ++i)
            out.push_back(list[i]);
        return out;
    }

private:
    int m_oldProduct = 0;
};
