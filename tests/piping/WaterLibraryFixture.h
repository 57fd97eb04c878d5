// A session with the library folder C:\Lib\ and the application folder
// C:\App\: the system library's index table written from rows, its archive
// of member drawings made in code, and the pipe-library objects (equipment,
// wells, fittings, valves, labels, pipes) of a plan.
#pragma once

#include "platform/kernel/zorexport.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/library/LibraryFixture.h"
#include "tests/toolkit/EntityBuilders.h"

#include <functional>
#include <type_traits>

class WaterLibTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        std::filesystem::create_directories(root + "/C/App");
        oldAppPath = ZorGeLib::g_sAppPath;
        ZorGeLib::g_sAppPath = L"C:\\App\\";
    }
    void TearDown() override
    {
        ZorGeLib::g_sAppPath = oldAppPath;
        LibraryTest::TearDown();
    }

    // A member of an archive: a line of the length, or, for a valve, two
    // points the width apart (on the x axis, about the origin).
    struct SMember
    {
        std::wstring name;
        double width = 0.0;
    };
    void makeArchive(const std::wstring& lib, const std::vector<SMember>& members)
    {
        LUGiDrawingStorage dwb((L"C:\\Lib\\" + lib + L".dwb").c_str(), 35);
        ASSERT_FALSE(!dwb);
        for (const SMember& m : members)
        {
            const std::wstring dwg = L"C:\\Work\\" + m.name + L".dwg";
            AcDbDatabase side(true, true);
            AcDbBlockTableRecord* ms = nullptr;
            ASSERT_EQ(acdbOpenObject(ms, side.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
            std::vector<AcDbEntity*> ents;
            if (m.width > 0)
            {
                ents.push_back(new AcDbPoint(AcGePoint3d(-m.width / 2, 0, 0)));
                ents.push_back(new AcDbPoint(AcGePoint3d(m.width / 2, 0, 0)));
            }
            else
                ents.push_back(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
            for (AcDbEntity* e : ents)
            {
                ms->appendAcDbEntity(e);
                e->close();
            }
            ms->close();
            ASSERT_EQ(side.saveAs(dwg.c_str()), Acad::eOk);
            ASSERT_TRUE(dwb.Append(dwg.c_str()));
            std::filesystem::remove(host("Work/" + WideToUtf8(m.name) + ".dwg"));
        }
        ASSERT_TRUE(dwb.Close());
    }
    void makeArchive(const std::wstring& lib, const std::vector<std::wstring>& names)
    {
        std::vector<SMember> members;
        for (const std::wstring& n : names)
            members.push_back({n});
        makeArchive(lib, members);
    }
    // Index rows: item and member (kind "K").
    void writeKuvSys(const std::vector<std::pair<std::wstring, std::wstring>>& items)
    {
        std::vector<DbfFixtureRow> rows;
        for (const auto& [item, member] : items)
            rows.push_back({L"K", item, member});
        writeTable(L"C:\\Lib\\KuvSys.tk", rows);
    }

    // The block of the name in the drawing, defined as one line when it
    // is missing.
    static AcDbObjectId blockOf(const wchar_t* name)
    {
        AcDbObjectId id = ZorExport::GetBlockIdFromString(name);
        if (!id.isNull())
            return id;
        id = AddBlockDef(name);
        AppendToSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), id);
        return id;
    }
    static bool hasBlock(const wchar_t* name) { return !ZorExport::GetBlockIdFromString(name).isNull(); }

    template <class T = TDbEquipment>
    static AcDbObjectId addNode(const wchar_t* block, AcGePoint3d at,
                                const std::function<void(T*)>& more = {}, const wchar_t* layer = L"0")
    {
        auto* node = new T;
        if constexpr (std::is_base_of_v<TDbPipeBlockNode, T>)
            if (block)
                node->SetBlockId(blockOf(block));
        node->SetPosition(at);
        InitLayer(layer, 0);
        node->setLayer(layer);
        if (more)
            more(node);
        return AppendToModel(node);
    }
    static AcDbObjectId addEquip(const wchar_t* block, AcGePoint3d at = {0, 0, 0},
                                 const std::function<void(TDbEquipment*)>& more = {},
                                 const wchar_t* layer = L"0")
    {
        return addNode<TDbEquipment>(block, at, more, layer);
    }
    static AcDbObjectId addLine(double x1, double y1, double x2, double y2)
    {
        return AppendToModel(new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0)));
    }
    static AcDbObjectId addPipe(AcGePoint3d from, AcGePoint3d to, double dn = 100.0)
    {
        auto* pipe = new TDbPipe;
        pipe->SetStartPoint(from);
        pipe->SetEndPoint(to);
        pipe->SetDN(dn);
        return AppendToModel(pipe);
    }

    // The object opened for reading as its class, for a look at it.
    template <class T> class TRead
    {
    public:
        explicit TRead(AcDbObjectId id) : m_obj(id, AcDb::kForRead) {}
        const T* operator->() const { return T::cast(m_obj.get()); }
        explicit operator bool() const { return T::cast(m_obj.get()) != nullptr; }

    private:
        TAcDbObjectPtr<AcDbObject> m_obj;
    };

    // Entities of model space of the DXF class, in drawing order.
    std::vector<AcDbObjectId> modelOf(const wchar_t* dxfClass) const
    {
        std::vector<AcDbObjectId> out;
        for (AcDbObjectId id : EntitiesOf(db()->modelSpaceId()))
            if (TEntitySet(id).Is(dxfClass))
                out.push_back(id);
        return out;
    }

    CString oldAppPath;
};
