// The comparison engine on two small drawings built in code: what turns
// white, what stays red or yellow, what is erased or left out, and what
// the command line says.
#include "drawings/CompareDwg.h"
#include "drawings/DwgCompareDb.h"

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "tests/platform/host/session_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class CompareEngine : public SessionTest
{
protected:
    // A file to compare: a drawing of its own with layer "0" chosen.
    CDwgCompareDbMgr* File(const wchar_t* name)
    {
        auto rec = std::make_unique<CDwgCompareDbMgr>();
        rec->m_pDb = new AcDbDatabase(true, true);
        rec->m_strName = name;
        rec->m_strPath = std::wstring(L"C:\\Plans\\") + name;
        rec->m_selLayers = {L"0"};
        files.push_back(std::move(rec));
        return files.back().get();
    }

    static AcDbObjectId Add(AcDbObjectId block, AcDbEntity* ent, const wchar_t* layer = nullptr)
    {
        AcDbBlockTableRecord* b = nullptr;
        EXPECT_EQ(acdbOpenObject(b, block, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(b->appendAcDbEntity(id, ent), Acad::eOk);
        if (layer)
            ent->setLayer(layer);
        ent->close();
        b->close();
        return id;
    }
    static AcDbObjectId Add(CDwgCompareDbMgr* rec, AcDbEntity* ent, const wchar_t* layer = nullptr)
    {
        return Add(rec->m_pDb->modelSpaceId(), ent, layer);
    }

    static void AddLayer(AcDbDatabase* db, const wchar_t* name, bool off = false)
    {
        AcDbLayerTable* t = nullptr;
        ASSERT_EQ(db->getLayerTable(t, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbLayerTableRecord();
        rec->setName(name);
        rec->setIsOff(off);
        AcDbObjectId id;
        EXPECT_EQ(t->add(id, rec), Acad::eOk);
        rec->close();
        t->close();
    }

    static AcDbObjectId AddBlock(AcDbDatabase* db, const wchar_t* name)
    {
        AcDbBlockTable* t = nullptr;
        EXPECT_EQ(db->getBlockTable(t, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbBlockTableRecord();
        rec->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(t->add(id, rec), Acad::eOk);
        rec->close();
        t->close();
        return id;
    }

    // Frames the drawing so that the grid is known: points at (0,0) and
    // (100,10), equal in both files.
    void Frame(CDwgCompareDbMgr* a, CDwgCompareDbMgr* b)
    {
        for (CDwgCompareDbMgr* r : {a, b})
        {
            Add(r, new AcDbPoint({0, 0, 0}));
            Add(r, new AcDbPoint({100, 10, 0}));
        }
    }

    int Run(CDwgCompareDbMgr* a, CDwgCompareDbMgr* b, int rows = 1, int cols = 1)
    {
        engine.m_nRows = rows;
        engine.m_nCols = cols;
        return engine.Compare(a, b);
    }

    // What an imported file's block holds after the comparison, in order,
    // erased entities included: "AcDbLine 7", "AcDbText 2 A1", "AcDbLine -".
    std::vector<std::wstring> Outcome(const wchar_t* block)
    {
        std::vector<std::wstring> out;
        AcDbObjectId id;
        AcDbBlockTable* t = nullptr;
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        if (db->getBlockTable(t, AcDb::kForRead) != Acad::eOk)
            return out;
        id = t->zhostFind(block);
        t->close();
        AcDbBlockTableRecord* b = nullptr;
        if (acdbOpenObject(b, id, AcDb::kForRead) != Acad::eOk)
            return out;
        for (AcDbObjectId e : b->zhostEntityIds())
        {
            AcDbEntity* ent = nullptr;
            if (acdbOpenObject(ent, e, AcDb::kForRead, true) != Acad::eOk)
                continue;
            std::wstring s = ent->isA()->name();
            s += ent->isErased() ? L" -" : L" " + std::to_wstring(ent->colorIndex());
            if (!ent->isErased() && AcDbText::cast(ent))
                s += L" " + AcDbText::cast(ent)->textString();
            if (!ent->isErased() && ent->layer() != L"0")
                s += L" @" + ent->layer();
            out.push_back(s);
            ent->close();
        }
        b->close();
        return out;
    }

    typedef std::vector<std::wstring> Lines;
    std::vector<std::unique_ptr<CDwgCompareDbMgr>> files;
    CCompareDwg engine;
};

TEST_F(CompareEngine, IdenticalFilesLeaveDrawingOneWhiteAndDrawingTwoErased)
{
    auto* a = File(L"plan.dwg");
    auto* b = File(L"plan-b.dwg");
    for (CDwgCompareDbMgr* r : {a, b})
    {
        Add(r, new AcDbLine({0, 0, 0}, {10, 0, 0}));
        Add(r, new AcDbArc({5, 5, 0}, 2.0, 0.0, 1.5));
        Add(r, new AcDbCircle({20, 5, 0}, AcGeVector3d::kZAxis, 3.0));
        Add(r, new AcDbPoint({30, 30, 0})); // the upper-right corner of the extents
        Add(r, new AcDbSolid({1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {2, 2, 0}));
        Add(r, new AcDbText({3, 3, 0}, L"A1", AcDbObjectId(), 2.5));
        Add(r, new AcDbEllipse({8, 8, 0}, AcGeVector3d::kZAxis, {4, 0, 0}, 0.5));
    }
    ASSERT_EQ(Run(a, b), 1);
    EXPECT_EQ(engine.m_nStop, CCompareDwg::kNotStopped);
    EXPECT_EQ(Outcome(L"plan.dwg"), (Lines{L"AcDbLine 7", L"AcDbArc 7", L"AcDbCircle 7", L"AcDbPoint 7",
                                           L"AcDbSolid 7", L"AcDbText 7 A1", L"AcDbEllipse -"}));
    EXPECT_EQ(Outcome(L"plan-b.dwg"), (Lines{L"AcDbLine -", L"AcDbArc -", L"AcDbCircle -", L"AcDbPoint -",
                                             L"AcDbSolid -", L"AcDbText -", L"AcDbEllipse -"}));
    // Kinds without a signature are only counted, once for both files.
    EXPECT_EQ(count(L"\nName[AcDbEllipse],Count[2]"), 1u);
    EXPECT_EQ(count(L"\nName["), 1u);
    EXPECT_TRUE(transcriptHas(L"\n块 1 分析完成...\n块 2 分析完成...\n区域[0]比对:[6]*[6]\n比对完成..."));
    EXPECT_FALSE(transcriptHas(L"建议增加分块数"));
}
} // namespace
