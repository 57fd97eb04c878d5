// Drawing files for the comparison tests, written by the tests themselves:
// a database built in code and saved where the Windows drives map.
#pragma once

#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/ktypes.h"
#include "platform/win/path.h"
#include "tests/platform/host/session_fixture.h"

#include <filesystem>
#include <functional>
#include <string>

// Adds to one database (a side one being built, or the current drawing).
class DwgBuilder
{
public:
    explicit DwgBuilder(AcDbDatabase* db) : m_db(db) {}
    AcDbDatabase* database() const { return m_db; }

    // A layer with its stored states; an existing one gets the states.
    AcDbObjectId layer(const wchar_t* name, bool off = false, bool frozen = false, bool locked = false)
    {
        AcDbLayerTable* t = nullptr;
        EXPECT_EQ(m_db->getLayerTable(t, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        AcDbLayerTableRecord* rec = nullptr;
        if (t->getAt(name, rec, AcDb::kForWrite) != Acad::eOk)
        {
            rec = new AcDbLayerTableRecord;
            rec->setName(name);
            t->add(id, rec);
        }
        id = rec->objectId();
        rec->setIsOff(off);
        rec->setIsFrozen(frozen);
        rec->setIsLocked(locked);
        rec->close();
        t->close();
        return id;
    }
    // A block definition of the given entities (each appended and closed).
    AcDbObjectId block(const wchar_t* name, std::initializer_list<AcDbEntity*> ents)
    {
        AcDbBlockTable* t = nullptr;
        EXPECT_EQ(m_db->getBlockTable(t, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbBlockTableRecord;
        rec->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(t->add(id, rec), Acad::eOk);
        for (AcDbEntity* e : ents)
        {
            EXPECT_EQ(rec->appendAcDbEntity(e), Acad::eOk);
            e->close();
        }
        rec->close();
        t->close();
        return id;
    }
    // Appends to model space (on a layer when given, made when missing) and
    // closes the entity.
    AcDbObjectId add(AcDbEntity* ent, const wchar_t* layerName = nullptr)
    {
        if (layerName)
        {
            AcDbLayerTable* t = nullptr;
            bool has = m_db->getLayerTable(t, AcDb::kForRead) == Acad::eOk && t->has(layerName);
            if (t)
                t->close();
            if (!has)
                layer(layerName);
        }
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, m_db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(ms->appendAcDbEntity(id, ent), Acad::eOk);
        ms->close();
        if (layerName)
            ent->setLayer(layerName);
        ent->close();
        return id;
    }
    AcDbObjectId line(double x0, double y0, double x1, double y1, const wchar_t* layerName = nullptr)
    {
        return add(new AcDbLine(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0)), layerName);
    }
    AcDbObjectId insert(AcDbObjectId block, double x, double y, const wchar_t* layerName = nullptr)
    {
        return add(new AcDbBlockReference(AcGePoint3d(x, y, 0), block), layerName);
    }

    struct Att
    {
        const wchar_t* tag;
        const wchar_t* value;
        bool invisible;
    };
    // A reference carrying attributes (each at the insertion point plus
    // its index times 5 upwards).
    AcDbObjectId insert(AcDbObjectId block, double x, double y, std::initializer_list<Att> atts)
    {
        auto* ref = new AcDbBlockReference(AcGePoint3d(x, y, 0), block);
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, m_db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(ms->appendAcDbEntity(id, ref), Acad::eOk);
        ms->close();
        int i = 0;
        for (const Att& a : atts)
        {
            auto* att = new AcDbAttribute(AcGePoint3d(x, y + 5 * i++, 0), a.value, a.tag);
            att->setHeight(2.0);
            att->setInvisible(a.invisible);
            EXPECT_EQ(ref->appendAttribute(att), Acad::eOk);
            att->close();
        }
        ref->close();
        return id;
    }

private:
    AcDbDatabase* m_db;
};

class CompareFileTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        std::filesystem::create_directories(root + "/C/Work");
    }
    // Writes a drawing file at a Windows path from what fill adds.
    void writeDwg(const std::wstring& winPath, const std::function<void(DwgBuilder&)>& fill)
    {
        AcDbDatabase db(true, true);
        DwgBuilder b(&db);
        fill(b);
        std::filesystem::create_directories(std::filesystem::path(WinPathToHost(winPath)).parent_path());
        ASSERT_EQ(db.saveAs(winPath.c_str()), Acad::eOk);
    }
    AcDbDatabase* current() const { return acdbHostApplicationServices()->workingDatabase(); }
};
