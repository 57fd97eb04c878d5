// The small commands: "hddx" with and without a model polyline,
// "SetOldDrawingIndex" over the configuration object, "dyjc" on the maker's
// objects coloured ByBlock, and the real forms of LUGetVar and LUSetVar.
#include "commands/ColorByBlock.h"
#include "commands/DrawPolyline.h"
#include "commands/DrawingState.h"

#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/entdata.h"
#include "platform/host/entname.h"
#include "platform/host/selection.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "tests/platform/host/session_fixture.h"
#include "toolkit/DbHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Each test queues its input, runs a command by its registered name and then reads the result from
// the working drawing. Objects opened by the helpers are closed at once, except the one returned
// by last().
class SmallCommandsTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Only "hddx" is registered to see the pick-first selection, since that is where it gets
        // its model from; the other two take no selection.
        acedRegCmds->addCommand(L"ZSMALLTEST", L"hddx", L"hddx", ACRX_CMD_USEPICKSET, CmdDrawPolyline);
        acedRegCmds->addCommand(L"ZSMALLTEST", L"SetOldDrawingIndex", L"SetOldDrawingIndex", ACRX_CMD_MODAL,
                                CmdSetOldDrawingIndex);
        acedRegCmds->addCommand(L"ZSMALLTEST", L"dyjc", L"dyjc", ACRX_CMD_MODAL, CmdColorByBlockToByLayer);
    }
    void TearDown() override
    {
        acedRegCmds->removeGroup(L"ZSMALLTEST");
        SessionTest::TearDown();
    }
    static AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }
    static AcDbObjectId add(AcDbEntity* ent, const wchar_t* layer = L"0")
    {
        // The layer must exist before an entity can be put on it by name, so it is made first.
        InitLayer(layer, 0);
        ent->setDatabaseDefaults(db());
        ent->setLayer(layer);
        return ZorExport::AddToCurrentSpace(ent, 1, nullptr);
    }
    static AcDbObjectId polyline(double width, const wchar_t* layer, const wchar_t* linetype)
    {
        auto* p = new AcDbPolyline;
        p->addVertexAt(0, AcGePoint2d(0, 0));
        p->addVertexAt(1, AcGePoint2d(100, 0));
        p->setConstantWidth(width);
        AcDbObjectId id = add(p, layer);
        AcDbPolyline* open = nullptr;
        EXPECT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk);
        open->setLinetype(linetype);
        open->close();
        return id;
    }
    static void pickFirst(const std::vector<AcDbObjectId>& ids)
    {
        ads_name ss;
        zhost::makeSet(ids, ss);
        acedSSSetFirst(ss, nullptr);
        // The set made here is freed at once, so the tests count on the pick-first selection
        // outliving the name it was given by.
        acedSSFree(ss);
    }
    // The polyline entered last, as "hddx" leaves it.
    static AcDbPolyline* last()
    {
        // Returns null for an empty drawing or when the newest entity is no polyline. Otherwise
        // the polyline comes back open for reading and the caller must close it.
        ads_name e;
        if (acdbEntLast(e) != RTNORM)
            return nullptr;
        AcDbObjectId id;
        acdbGetObjectId(id, e);
        AcDbPolyline* p = nullptr;
        return acdbOpenObject(p, id, AcDb::kForRead) == Acad::eOk ? p : nullptr;
    }
    // Gives -1 when the entity does not open, which is no colour index and so matches none of the
    // expected values.
    static int colour(AcDbObjectId id)
    {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk)
            return -1;
        int c = e->colorIndex();
        e->close();
        return c;
    }
    // Three points and an Enter that ends the entry. It only queues the input, so it must come
    // before run().
    void enterPolyline() { input().text(L"0,50").text(L"80,50").text(L"80,90").enter(); }
};
} // namespace

TEST_F(SmallCommandsTest, DrawPolylineTakesTheLayerLineTypeAndWidthOfOneModel)
{
    {
        // The line type has to be in the table before the model can use it by name. Record and
        // table are closed again before the model is drawn.
        AcDbLinetypeTable* table = nullptr;
        ASSERT_EQ(db()->getLinetypeTable(table, AcDb::kForWrite), Acad::eOk);
        auto* lt = new AcDbLinetypeTableRecord;
        lt->setName(L"DASHED");
        ASSERT_EQ(table->add(lt), Acad::eOk);
        lt->close();
        table->close();
    }
    AcDbObjectId model = polyline(50, L"PIPE", L"DASHED");
    pickFirst({model});
    enterPolyline();
    run(L"hddx");
    AcDbPolyline* p = last();
    ASSERT_NE(p, nullptr);
    double width = 0;
    p->getConstantWidth(width);
    EXPECT_EQ(p->layer(), L"PIPE");
    EXPECT_EQ(p->linetype(), L"DASHED");
    EXPECT_DOUBLE_EQ(width, 50);
    // Three vertices are those that were typed; the model has two, so this also shows that the new
    // polyline was read and not the model.
    EXPECT_EQ(p->numVerts(), 3u);
    p->close();
}

TEST_F(SmallCommandsTest, DrawPolylineWithoutOneModelKeepsItsOwnProperties)
{
    // The two differ in layer and width, so copying from either one would show as PIPE with 50 or
    // WIRE with 20 in place of layer 0 with width 0.
    AcDbObjectId a = polyline(50, L"PIPE", L"Continuous");
    AcDbObjectId b = polyline(20, L"WIRE", L"Continuous");
    const struct
    {
        const char* what;
        std::vector<AcDbObjectId> picked;
    } cases[] = {{"two picked", {a, b}}, {"none picked", {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.picked.empty())
            pickFirst(c.picked);
        enterPolyline();
        run(L"hddx");
        AcDbPolyline* p = last();
        ASSERT_NE(p, nullptr);
        // Starts at -1 so that a width that was not read cannot pass for the expected 0.
        double width = -1;
        p->getConstantWidth(width);
        EXPECT_NE(p->objectId(), a);
        EXPECT_NE(p->objectId(), b);
        EXPECT_EQ(p->layer(), L"0");
        EXPECT_DOUBLE_EQ(width, 0);
        p->close();
    }
    // A cancelled entry makes nothing.
    ads_name before;
    // One point followed by Esc must leave the newest entity the same. An ads_name is an array of
    // two values, so both are compared below.
    acdbEntLast(before);
    input().text(L"0,0").esc();
    run(L"hddx");
    ads_name after;
    acdbEntLast(after);
    EXPECT_EQ(before[0], after[0]);
    EXPECT_EQ(before[1], after[1]);
}

TEST_F(SmallCommandsTest, TheOldDrawingIndexFlagTogglesOnlyWithAConfigurationObject)
{
    // A new drawing has no configuration object. Opening for reading does not make one, and the
    // getter then answers with the kernel's global value.
    ASSERT_EQ(GetDwgGlobal(AcDb::kForRead), nullptr);
    const int kernelDefault = g_bDrawIndexOldStyle;
    EXPECT_EQ(GetDwgDrawIndexOldStyle(), kernelDefault);
    run(L"SetOldDrawingIndex");
    EXPECT_EQ(GetDwgGlobal(AcDb::kForRead), nullptr) << "no configuration object is made";
    // With no object to store it in, the setter reports 0 and the value is dropped.
    EXPECT_EQ(SetDwgDrawIndexOldStyle(1), 0);

    TDbConfig* config = GetDwgGlobal(AcDb::kForWrite); // the drawing gets its object
    ASSERT_NE(config, nullptr);
    config->close();
    // From here on the answer comes from the object, which starts at 0, and no longer from the
    // global.
    EXPECT_EQ(GetDwgDrawIndexOldStyle(), 0);
    run(L"SetOldDrawingIndex");
    EXPECT_EQ(GetDwgDrawIndexOldStyle(), 1);
    run(L"SetOldDrawingIndex");
    EXPECT_EQ(GetDwgDrawIndexOldStyle(), 0) << "twice leaves it as it was";
    // The setter reports 1 for success, but one byte is kept: 0x1FF is 511, and its low byte is
    // 0xFF, 255.
    EXPECT_EQ(SetDwgDrawIndexOldStyle(0x1FF), 1);
    EXPECT_EQ(GetDwgDrawIndexOldStyle(), 0xFF) << "the low byte";
}

TEST_F(SmallCommandsTest, ByBlockMakerObjectsBecomeByLayerOthersStay)
{
    auto rect = [](int colorIndex, const wchar_t* layer)
    {
        auto* r = new TDbRect(AcGePoint3d(0, 0, 0), 0, 10, 2);
        AcDbObjectId id = add(r, layer);
        AcDbEntity* e = nullptr;
        // The colour is set after the object has been added, because add() calls
        // setDatabaseDefaults, which would replace a colour set earlier.
        EXPECT_EQ(acdbOpenObject(e, id, AcDb::kForWrite), Acad::eOk);
        e->setColorIndex(colorIndex);
        e->close();
        return id;
    };
    // Colour index 0 means ByBlock and 256 means ByLayer. Only the first may change; 256 and the
    // red 1 show that other colours are left alone.
    AcDbObjectId byBlock = rect(0, L"0");
    AcDbObjectId byLayer = rect(256, L"0");
    AcDbObjectId red = rect(1, L"0");
    AcDbObjectId locked = rect(0, L"LOCKED");
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
    AcDbObjectId hostLine = add(line);
    {
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenObject(e, hostLine, AcDb::kForWrite), Acad::eOk);
        e->setColorIndex(0);
        e->close();
    }
    // Locked only after all objects stand, since the rectangle on this layer had to be opened for
    // writing to get its colour.
    SetLayerLocked(L"LOCKED", 1);
    run(L"dyjc");
    EXPECT_EQ(colour(byBlock), 256);
    EXPECT_EQ(colour(byLayer), 256);
    EXPECT_EQ(colour(red), 1);
    EXPECT_EQ(colour(locked), 0) << "a locked layer's entity is skipped";
    EXPECT_EQ(colour(hostLine), 0) << "host entities are not the maker's";
    EXPECT_FALSE(transcriptHas(L"锁定")) << "without a message";
}

TEST_F(SmallCommandsTest, RealSystemVariables)
{
    EXPECT_EQ(LUSetVar(L"snapang", 0.75), RTNORM);
    double v = -1;
    EXPECT_EQ(LUGetVar(L"snapang", v), RTNORM);
    EXPECT_DOUBLE_EQ(v, 0.75);
    // A value that none of the three failing reads would produce, so the last check shows that the
    // output is written on success only.
    v = 9;
    EXPECT_EQ(LUGetVar(L"OSMODE", v), RTERROR) << "an integer variable is no real";
    EXPECT_EQ(LUGetVar(L"CLAYER", v), RTERROR);
    EXPECT_EQ(LUGetVar(L"NOSUCHVAR", v), RTERROR);
    EXPECT_DOUBLE_EQ(v, 9) << "left untouched";
    // The literal 0 is an int, so this call picks the integer overload although the variable is a
    // real one.
    EXPECT_EQ(LUSetVar(L"snapang", 0), RTNORM) << "the integer form still serves";
}
