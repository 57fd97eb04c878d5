// A session with the condition-drawing commands registered and an
// architecture plan built in code: walls, the two column blocks with their
// fills, doors and windows with numbers (fire ones too), texts, title
// frames, the keep layer, "PUB_WALL", an associative hatch and the drawing's
// configuration with both fill flags set.
#pragma once

#include "commands/ConditionDrawing.h"
#include "commands/HollowColumns.h"
#include "commands/OpeningNumbers.h"
#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/selection.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/kopenings.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/driver.h"
#include "platform/win/codepage.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/toolkit/EntityBuilders.h"

#include <map>
#include <string>

// Tests build a plan with buildPlan or single entities with the helpers, run one of the registered
// commands, then look at the result through the readers. The helpers hand back object ids instead
// of pointers, and each reader opens its object afresh, so it sees what the command left in the
// database.
class ArchPlanTest : public SessionTest
{
protected:
    void SetUp() override
    {
        // The base session comes up first and goes down last, so the commands and the product id
        // are changed and restored inside its lifetime.
        SessionTest::SetUp();
        // The product id is a process-wide global, so its old value is saved here for TearDown to
        // put back.
        m_oldProduct = g_nProductId;
        g_nProductId = 16;
        // All three commands share one group name, which lets TearDown remove them with a single
        // removeGroup.
        acedRegCmds->addCommand(L"ZPLANTEST", L"ztjt", L"ztjt", ACRX_CMD_USEPICKSET, CmdConditionDrawing);
        acedRegCmds->addCommand(L"ZPLANTEST", L"zzkx", L"zzkx", ACRX_CMD_USEPICKSET, CmdHollowColumns);
        acedRegCmds->addCommand(L"ZPLANTEST", L"smcm", L"smcm", ACRX_CMD_USEPICKSET, CmdDeleteOpeningNumbers);
    }
    void TearDown() override
    {
        // The dialog script is static state; emptying it keeps answers a test did not use out of
        // the next one.
        zmfc::DialogScript::clear();
        acedRegCmds->removeGroup(L"ZPLANTEST");
        g_nProductId = m_oldProduct;
        SessionTest::TearDown();
    }

    static AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

    // ---- building

    static AcDbObjectId put(AcDbEntity* ent, const wchar_t* layer, AcDbObjectId space = AcDbObjectId())
    {
        // setLayer finds a layer by name, so the layer has to be there before the call.
        InitLayer(layer, 0);
        // The defaults include the current layer, so they are applied before setLayer; the other
        // way round they would overwrite the layer asked for.
        ent->setDatabaseDefaults(db());
        EXPECT_EQ(ent->setLayer(layer), Acad::eOk) << layer;
        return AppendToSpace(ent, space.isNull() ? db()->modelSpaceId() : space);
    }
    static AcDbObjectId line(const wchar_t* layer, double y = 0, AcDbObjectId space = AcDbObjectId())
    {
        return put(new AcDbLine(AcGePoint3d(0, y, 0), AcGePoint3d(10, y, 0)), layer, space);
    }
    static AcDbObjectId polyline(const wchar_t* layer, double width = 0, AcDbObjectId space = AcDbObjectId())
    {
        auto* pl = new AcDbPolyline();
        // A bulge of 1 is a half circle, so two vertices 0.6 apart, closed, make a full circle of
        // radius 0.3. With a width of 0.6 the stroke reaches 0.3 to either side, from radius 0 to
        // 0.6, which gives a filled disc.
        pl->addVertexAt(0, AcGePoint2d(-0.3, 0), 1.0);
        pl->addVertexAt(1, AcGePoint2d(0.3, 0), 1.0);
        pl->setClosed(true);
        if (width > 0)
            pl->setConstantWidth(width);
        return put(pl, layer, space);
    }
    static AcDbObjectId hatch(const wchar_t* layer, bool associative, AcDbObjectId space = AcDbObjectId())
    {
        auto* h = new AcDbHatch();
        AcGePoint2dArray loop;
        loop.append(AcGePoint2d(0, 0));
        loop.append(AcGePoint2d(1, 0));
        loop.append(AcGePoint2d(1, 1));
        // The empty bulge array means straight edges, so the loop is a triangle. It is built from
        // points alone, and the associative flag is then set directly, with no boundary object
        // behind it.
        h->appendLoop(AcDbHatch::kExternal, loop, AcGeDoubleArray());
        h->setAssociative(associative);
        return put(h, layer, space);
    }
    static AcDbObjectId solid(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                              double y3, AcDbObjectId space)
    {
        // A solid takes its corners in zigzag order, the last two swapped against a walk round the
        // outline: (0,0), (1,0), (0,1), (1,1) fills the unit square, while outline order would
        // give a bow tie.
        return put(new AcDbSolid(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0),
                                 AcGePoint3d(x3, y3, 0)),
                   L"0", space);
    }
    static AcDbObjectId insert(const wchar_t* block, const wchar_t* layer, const AcGePoint3d& at = {0, 0, 0},
                               AcDbObjectId space = AcDbObjectId())
    {
        AcDbObjectId def;
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db()->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        table->getAt(block, def);
        // The table is closed before AddBlockDef may have to add a record to it, since an object
        // open for reading cannot be opened for writing.
        table->close();
        // An unknown name gets an empty definition on the spot, and later inserts of that name
        // share it. A block that needs contents or an origin must therefore be defined before its
        // first insert.
        if (def.isNull())
            def = AddBlockDef(block);
        return put(new AcDbBlockReference(at, def), layer, space);
    }
    static AcDbObjectId blockDef(const wchar_t* name, const AcGePoint3d& origin = {0, 0, 0})
    {
        AcDbObjectId id = AddBlockDef(name);
        AcDbBlockTableRecord* rec = nullptr;
        EXPECT_EQ(acdbOpenObject(rec, id, AcDb::kForWrite), Acad::eOk);
        rec->setOrigin(origin);
        rec->close();
        return id;
    }
    // A door or window block reference with attributes (tag, text,
    // invisible).
    struct Attr
    {
        const wchar_t* tag;
        const wchar_t* text;
        bool invisible = false;
    };
    static AcDbObjectId door(const wchar_t* layer, std::initializer_list<Attr> attrs, double x = 0)
    {
        // Every door refers to the one DOOR definition; what tells doors apart is the attributes
        // appended to each reference.
        AcDbObjectId id = insert(L"DOOR", layer, AcGePoint3d(x, 0, 0));
        AcDbBlockReference* ref = nullptr;
        EXPECT_EQ(acdbOpenObject(ref, id, AcDb::kForWrite), Acad::eOk);
        for (const Attr& a : attrs)
        {
            // Once appended, the attribute belongs to the reference and must be closed, not
            // deleted. Its layer already exists, because insert went through put with the same
            // name.
            auto* attr = new AcDbAttribute(AcGePoint3d(x, 0, 0), a.text, a.tag);
            attr->setDatabaseDefaults(db());
            attr->setLayer(layer);
            attr->setInvisible(a.invisible);
            EXPECT_EQ(ref->appendAttribute(attr), Acad::eOk);
            attr->close();
        }
        ref->close();
        return id;
    }
    // T needs a default constructor and SetNumber, and must be an entity for put to accept it.
    // numberShown reads such an entity back through TDbNumberedSymb.
    template <class T> static AcDbObjectId numbered(const wchar_t* number, const wchar_t* layer)
    {
        auto* ent = new T();
        ent->SetNumber(number);
        return put(ent, layer);
    }
    static void setFlags(int columnFill, int wallFill)
    {
        TDbConfig* config = GetDwgGlobal(AcDb::kForWrite);
        // ASSERT_NE needs a function returning void and leaves only this helper, so the calling
        // test carries on with the flags unchanged.
        ASSERT_NE(config, nullptr);
        config->SetColumnFill(static_cast<uint8_t>(columnFill));
        config->SetWallFill(static_cast<uint8_t>(wallFill));
        config->close();
    }

    // The "_FZH" block (a hatch, then two solids) and the "_YZH" block (a
    // hatch, a nested reference, a filled polyline, then a line that the
    // walk never reaches), a reference of each on the column layer.
    void buildColumns()
    {
        // Contents are appended in the order a walk through the block meets them, so the order of
        // these lines is part of what the tests check.
        fzh = blockDef(L"_FZH");
        fzhHatch = hatch(L"0", false, fzh);
        fzhSolid = solid(0, 0, 1, 0, 0, 1, 1, 1, fzh);
        fzhSolid2 = solid(5, 5, 6, 5, 5, 6, 6, 6, fzh);
        // The base point is not the origin, so block coordinates and plan coordinates differ by
        // more than the insertion point: with the reference at (200, 0), the block's own (0, 0)
        // shows at (198, -3).
        yzh = blockDef(L"_YZH", AcGePoint3d(2, 3, 0));
        yzhHatch = hatch(L"0", false, yzh);
        blockDef(L"NEST");
        yzhNested = insert(L"NEST", L"0", {0, 0, 0}, yzh);
        yzhPoly = polyline(L"0", 0.6, yzh);
        yzhAfter = line(L"0", 0, yzh);
        // The two layer names differ only in case, as WALL and Wall do in buildPlan; the host's
        // layer names ignore case.
        plan[L"fzh ref"] = insert(L"_FZH", L"COLUMN", {100, 0, 0});
        plan[L"yzh ref"] = insert(L"_YZH", L"column", {200, 0, 0});
    }

    // The plan: one entity a role, named in `plan`.
    void buildPlan()
    {
        // Keys in plan must be unique, since a second assignment to the same role would silently
        // replace the first entity's id.
        buildColumns();
        plan[L"wall"] = line(L"WALL", 10);
        plan[L"Wall mixed"] = line(L"Wall", 11);
        plan[L"axis line"] = line(L"DOTE", 12);
        plan[L"axis label"] = line(L"AXIS", 13);
        plan[L"stair"] = line(L"STAIR", 14);
        plan[L"room"] = line(L"SPACE", 15);
        plan[L"saniware"] = line(L"LVTRY", 16);
        plan[L"dimension"] = line(L"PUB_DIM", 17);
        plan[L"title"] = line(L"pub_title", 18);
        plan[L"pub text"] = line(L"PUB_TEXT", 19);
        plan[L"text layer"] = line(L"TEXT", 20);
        plan[L"balcony"] = line(L"BALCONY", 21);
        plan[L"keep"] = line(L"ZOR_保留", 22);
        plan[L"layer 0"] = line(L"0", 23);
        plan[L"other"] = line(L"A-FURN", 24);
        plan[L"pub wall"] = line(L"PUB_WALL", 25);
        plan[L"opening dim"] = line(L"OPENING_DIM", 26);
        plan[L"hatch"] = hatch(L"A-HATCH", true);
        // One attribute holds an opening number and the other plain text, so a test can tell
        // whether a command picks attributes by their content.
        plan[L"door"] = door(L"WINDOW", {{L"A", L"M1021"}, {L"B", L"plain"}});
        plan[L"opening"] = numbered<TDbOpening>(L"C1", L"WINDOW");
        // Both flags start at 1, so a command that clears them leaves a visible change.
        setFlags(1, 1);
    }

    // ---- reading

    static bool alive(AcDbObjectId id) { return !id.isNull() && !id.isErased(); }
    static std::wstring layerOf(AcDbObjectId id)
    {
        // The smart pointer closes the object when it leaves scope, so a reader leaves nothing
        // open that could block a later command from writing. An id that cannot be opened gives an
        // empty name.
        TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
        return ent ? std::wstring(ent->layer()) : std::wstring();
    }
    static bool visible(AcDbObjectId id)
    {
        // An entity that cannot be opened, such as an erased one, also reads as false, so check
        // alive as well when a test means hidden.
        TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
        return ent && ent->visibility() == AcDb::kVisible;
    }
    static bool associative(AcDbObjectId id)
    {
        TAcDbObjectPtr<AcDbHatch> h(id, AcDb::kForRead);
        return h && h->isAssociative();
    }
    // The attribute's invisibility by tag (-1 when there is none).
    static int attrInvisible(AcDbObjectId ref, const wchar_t* tag)
    {
        TAcDbObjectPtr<AcDbBlockReference> block(ref, AcDb::kForRead);
        if (!block)
            return -1;
        int result = -1;
        AcDbObjectIterator* it = block->attributeIterator();
        // The loop runs to the end without stopping at a match, so with a repeated tag the last
        // attribute decides.
        for (; !it->done(); it->step())
        {
            AcDbAttribute* a = nullptr;
            if (block->openAttribute(a, it->objectId(), AcDb::kForRead) != Acad::eOk)
                continue;
            if (a->tag() == tag)
                result = a->isInvisible() ? 1 : 0;
            a->close();
        }
        // The iterator belongs to the caller and is freed here.
        delete it;
        return result;
    }
    static bool numberShown(AcDbObjectId id)
    {
        TAcDbObjectPtr<TDbNumberedSymb> ent(id, AcDb::kForRead);
        return ent && ent->GetShowNumber();
    }
    static int columnFill()
    {
        // -1 stands for a missing configuration, which keeps it apart from a flag that is 0. The
        // object is closed before returning so that setFlags or a command can open it for writing.
        TDbConfig* c = GetDwgGlobal(AcDb::kForRead);
        if (!c)
            return -1;
        int v = c->GetColumnFill();
        c->close();
        return v;
    }
    static int wallFill()
    {
        TDbConfig* c = GetDwgGlobal(AcDb::kForRead);
        if (!c)
            return -1;
        int v = c->GetWallFill();
        c->close();
        return v;
    }
    static bool layerOff(const wchar_t* name)
    {
        AcDbLayerTable* table = nullptr;
        if (db()->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
            return false;
        AcDbLayerTableRecord* rec = nullptr;
        // getAt opens the record on its own, so it stays open after the table is closed and needs
        // its own close below.
        const bool found = table->getAt(name, rec, AcDb::kForRead) == Acad::eOk;
        table->close();
        // A missing layer reads as not off; hasLayer tells the two cases apart.
        if (!found)
            return false;
        const bool off = rec->isOff();
        rec->close();
        return off;
    }
    static bool hasLayer(const wchar_t* name)
    {
        AcDbLayerTable* table = nullptr;
        if (db()->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
            return false;
        const bool has = table->has(name);
        table->close();
        return has;
    }
    static std::wstring clayer()
    {
        resbuf rb{};
        if (acedGetVar(L"CLAYER", &rb) != RTNORM)
            return L"";
        // The string from acedGetVar is the caller's to free, so it is copied before being
        // deleted.
        std::wstring v = rb.resval.rstring;
        delete[] rb.resval.rstring;
        return v;
    }

    // Looking up a misspelt role with [] adds a null id instead of failing, and alive then reports
    // it as gone.
    std::map<std::wstring, AcDbObjectId> plan;
    // These ids stay null until buildColumns has run.
    AcDbObjectId fzh, fzhHatch, fzhSolid, fzhSolid2;
    AcDbObjectId yzh, yzhHatch, yzhNested, yzhPoly, yzhAfter;

private:
    int m_oldProduct = 1;
};
