// A session with a drawing made in code for the wire library: wire layers,
// lines, polylines, arcs and bands, the drawing scale and the UCS, and
// readers of what the routines left in the drawing. The settings globals
// go back to their defaults after each test.
#pragma once

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/host/ucs.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "tests/frame/SettingsDefaults.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "tests/toolkit/EntityBuilders.h"
#include "toolkit/DbHelpers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

class WiringTest : public KSessionTest
{
protected:
    void TearDown() override
    {
        ResetSettingsToDefaults();
        KSessionTest::TearDown();
    }

    AcDbObjectId modelSpace() const { return db()->modelSpaceId(); }
    std::vector<AcDbObjectId> entities() const { return EntitiesOf(modelSpace()); }

    // The UCS at (100, 50) turned by 90 degrees: UCS X runs along world Y.
    void setTurnedUcs()
    {
        AcGeMatrix3d m = AcGeMatrix3d::coordSystem(AcGePoint3d(100, 50, 0), AcGeVector3d(0, 1, 0),
                                                   AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, 1));
        ASSERT_EQ(acedSetCurrentUCS(m), Acad::eOk);
    }

    std::wstring clayer() const
    {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(L"CLAYER", &rb), RTNORM);
        std::wstring v = rb.resval.rstring ? rb.resval.rstring : L"";
        delete[] rb.resval.rstring;
        return v;
    }

    // A layer of the draughtsman's, current before a routine runs.
    void useOwnLayer(const wchar_t* layer)
    {
        InitLayer(layer, 0);
        resbuf rb{};
        rb.restype = RTSTR;
        rb.resval.rstring = const_cast<wchar_t*>(layer);
        ASSERT_EQ(acedSetVar(L"CLAYER", &rb), RTNORM);
    }

    // The host commands sent whose line holds the text.
    std::vector<std::wstring> commandsWith(const wchar_t* text) const
    {
        std::vector<std::wstring> out;
        for (const std::wstring& c : records(L"command"))
            if (c.find(text) != std::wstring::npos)
                out.push_back(c);
        return out;
    }

    bool hasLayer(const wchar_t* name) const
    {
        AcDbLayerTable* table = nullptr;
        EXPECT_EQ(db()->getLayerTable(table, AcDb::kForRead), Acad::eOk);
        bool has = table->has(name);
        table->close();
        return has;
    }

    AcDbObjectId addLinetype(const wchar_t* name)
    {
        AcDbLinetypeTable* table = nullptr;
        EXPECT_EQ(db()->getLinetypeTable(table, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbLinetypeTableRecord();
        rec->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, rec), Acad::eOk);
        rec->close();
        table->close();
        return id;
    }

    // The name of a symbol record (a layer's line type, an entity's ...).
    static std::wstring nameOf(AcDbObjectId id) { return std::wstring(ZorExport::GetSymbolName(id)); }

    std::wstring layerLinetype(const wchar_t* layer) const
    {
        TAcDbObjectPtr<AcDbLayerTableRecord> rec(ZorExport::GetLayerIdFromString(layer), AcDb::kForRead);
        return rec ? nameOf(rec->linetypeObjectId()) : L"";
    }

    void lockLayer(const wchar_t* layer, bool locked)
    {
        TAcDbObjectPtr<AcDbLayerTableRecord> rec(InitLayer(layer, 0), AcDb::kForWrite);
        ASSERT_TRUE(rec);
        rec->setIsLocked(locked);
    }

    bool isLocked(const wchar_t* layer) const
    {
        TAcDbObjectPtr<AcDbLayerTableRecord> rec(ZorExport::GetLayerIdFromString(layer), AcDb::kForRead);
        return rec && rec->isLocked();
    }

    AcDbObjectId addLineOn(const wchar_t* layer, AcGePoint3d a, AcGePoint3d b)
    {
        InitLayer(layer, 0);
        auto* line = new AcDbLine(a, b);
        line->setLayer(layer);
        return AppendToModel(line);
    }

    AcDbObjectId addPolylineOn(const wchar_t* layer, std::initializer_list<AcGePoint2d> pts, double width = 0)
    {
        InitLayer(layer, 0);
        auto* pl = new AcDbPolyline();
        unsigned i = 0;
        for (const AcGePoint2d& p : pts)
            pl->addVertexAt(i++, p);
        pl->setConstantWidth(width);
        pl->setLayer(layer);
        return AppendToModel(pl);
    }

    AcDbObjectId addBand(AcGePoint3d centre, double angle, double length, double width,
                         const wchar_t* layer = LAY_WIRE_BUS)
    {
        InitLayer(layer, 0);
        auto* band = new TDbRect(centre, angle, length, width);
        band->setLayer(layer);
        return AppendToModel(band);
    }

    std::wstring xdata(AcDbObjectId id, const wchar_t* app) const
    {
        return std::wstring(ReadXdata(TEntitySet(id), app));
    }

    // The entities added since `before` entities were there.
    std::vector<AcDbObjectId> added(size_t before) const
    {
        std::vector<AcDbObjectId> all = entities();
        return std::vector<AcDbObjectId>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }
};
