// "tckl": cloning out of an attached external reference in layer mode and
// single mode, where the clones land, and the records they are mapped to.
#include "drawings/ExternRefClone.h"

#include "platform/bridge/bridge.h"
#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/host/xref.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/support/XrefDrawings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace xreftest;

namespace
{
constexpr double kPi = 3.14159265358979323846;

AcGePoint3d P(double x, double y)
{
    return AcGePoint3d(x, y, 0);
}

AcDbObjectId insert(AcDbObjectId space, AcDbObjectId block, AcGePoint3d at, const wchar_t* layer,
                    double rotation = 0, double scale = 1, const wchar_t* attribute = nullptr,
                    AcGePoint3d attributeAt = AcGePoint3d(0, 0, 0))
{
    auto* ref = new AcDbBlockReference(at, block);
    ref->setRotation(rotation);
    ref->setScaleFactors(AcGeScale3d(scale, scale, scale));
    AcDbObjectId id = append(space, ref, layer);
    if (attribute)
    {
        AcDbBlockReference* r = nullptr;
        EXPECT_EQ(acdbOpenObject(r, id, AcDb::kForWrite), Acad::eOk);
        auto* a = new AcDbAttribute();
        a->setTag(L"NO");
        a->setTextString(attribute);
        a->setPosition(attributeAt);
        a->setHeight(0.5);
        EXPECT_EQ(r->appendAttribute(a), Acad::eOk);
        a->setLayer(layer);
        a->close();
        r->close();
    }
    return id;
}

// What a clone is, for comparing: type, layer, line type, where it lies.
struct Seen
{
    std::wstring type, layer, linetype, block;
    AcGePoint3d a{0, 0, 0}, b{0, 0, 0};
    double rotation = 0, scale = 1;
    std::wstring attribute;
    AcGePoint3d attributeAt{0, 0, 0};
};

class CloneFromXrefTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        zbridge::install();
        acedRegCmds->addCommand(L"ZCLONETEST", L"tckl", L"tckl", ACRX_CMD_USEPICKSET, &CmdCloneFromXref);
        std::filesystem::create_directories(WinPathToHost(L"C:\\xr"));
        // The kernel finds DASH in the line-type file; DOT is in no file.
        std::ofstream(root + "/C/Support/acad.lin") << "*DASH,Dashed __ __\nA,0.5,-0.25\n";
        writeSub();
        writePlan();
        ASSERT_EQ(acdbAttachXref(db(), L"C:\\xr\\plan.dxf", L"X", m_xrefBlock), Acad::eOk);
        // The xref turned a quarter, so that every clone must take its place.
        m_xref = insert(db()->modelSpaceId(), m_xrefBlock, P(100, 50), nullptr, kPi / 2);
    }

    void TearDown() override
    {
        acedRegCmds->removeGroup(L"ZCLONETEST");
        SessionTest::TearDown();
    }

    static AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

    void writeSub()
    {
        AcDbDatabase sub(true, true);
        addLayer(&sub, L"PIPE", 5);
        line(sub.modelSpaceId(), P(0, 0), P(0, 5), L"PIPE");
        ASSERT_TRUE(save(sub, L"C:\\xr\\sub.dxf"));
    }

    // The plan, in its own coordinates: two walls (WALL, DASH), a door block
    // (with a handle block in it) with its base point at (1, 1) inserted at
    // (3, -2) on DOORS and, turned
    // and doubled with an attribute, at (7, 2) on OTHER; a pump on WALL
    // with two blocks; a circle on OTHER (DOT); sub.dxf attached at (20, 0).
    void writePlan()
    {
        AcDbDatabase plan(true, true);
        AcDbObjectId dash = addLinetype(&plan, L"DASH");
        addLinetype(&plan, L"DOT");
        addLayer(&plan, L"WALL", 3, dash);
        addLayer(&plan, L"DOORS", 4);
        addLayer(&plan, L"OTHER", 6);
        AcDbObjectId ms = plan.modelSpaceId();
        line(ms, P(0, 0), P(10, 0), L"WALL", L"DASH");
        line(ms, P(0, 5), P(10, 5), L"WALL", L"DASH");
        AcDbObjectId handle = addBlock(&plan, L"HANDLE");
        append(handle, new AcDbCircle(P(0, 0), AcGeVector3d::kZAxis, 0.1));
        AcDbObjectId door = addBlock(&plan, L"DOOR", P(1, 1));
        line(door, P(1, 1), P(2, 1));
        append(door, new AcDbBlockReference(P(1.8, 1.3), handle));
        insert(ms, door, P(3, -2), L"DOORS");
        insert(ms, door, P(7, 2), L"OTHER", kPi / 2, 2, L"D2", P(7, 4));
        AcDbObjectId pump1 = addBlock(&plan, L"PUMP1");
        append(pump1, new AcDbCircle(P(0, 0), AcGeVector3d::kZAxis, 0.5));
        AcDbObjectId pump2 = addBlock(&plan, L"PUMP2");
        line(pump2, P(0, 0), P(1, 1));
        auto* pump = new TDbPump;
        pump->SetPosition(P(5, 8));
        pump->SetBlockId(pump1);
        pump->SetSecondBlockId(pump2);
        append(ms, pump, L"WALL");
        append(ms, new AcDbCircle(P(5, -3), AcGeVector3d::kZAxis, 1), L"OTHER", L"DOT");
        AcDbObjectId sub;
        ASSERT_EQ(acdbAttachXref(&plan, L"C:\\xr\\sub.dxf", L"S", sub), Acad::eOk);
        insert(ms, sub, P(20, 0), nullptr);
        ASSERT_TRUE(save(plan, L"C:\\xr\\plan.dxf"));
    }

    // Where a point of the plan is seen in the drawing.
    static AcGePoint3d world(double x, double y) { return P(100 - y, 50 + x); }

    // The entities the run added to model space, seen.
    std::vector<Seen> clones() const
    {
        std::vector<Seen> out;
        for (const AcDbObjectId& id : entitiesOf(db()->modelSpaceId()))
        {
            if (id == m_xref)
                continue;
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk)
                continue;
            Seen s;
            s.type = e->dxfTypeName();
            s.layer = e->layer();
            s.linetype = e->linetype();
            if (auto* l = AcDbLine::cast(e))
            {
                s.a = l->startPoint();
                s.b = l->endPoint();
            }
            else if (auto* r = AcDbBlockReference::cast(e))
            {
                s.block = zhost::symbolName(r->blockTableRecord());
                s.a = r->position();
                s.rotation = r->rotation();
                s.scale = r->scaleFactors().sx;
                for (const AcDbObjectId& aid : r->zhostAttributeIds())
                {
                    AcDbAttribute* a = nullptr;
                    if (acdbOpenObject(a, aid, AcDb::kForRead) != Acad::eOk)
                        continue;
                    s.attribute = a->textString() + L" " + a->layer();
                    s.attributeAt = a->position();
                    a->close();
                }
            }
            else if (auto* n = TDbPipeBlockNode::cast(e))
            {
                s.block =
                    zhost::symbolName(n->GetBlockId()) + L"+" + zhost::symbolName(n->GetSecondBlockId());
                s.a = n->GetPosition();
            }
            e->close();
            out.push_back(s);
        }
        return out;
    }

    static const Seen* find(const std::vector<Seen>& all, const std::wstring& type, const std::wstring& layer,
                            AcGePoint3d a)
    {
        for (const Seen& s : all)
            if (s.type == type && s.layer == layer && s.a.distanceTo(a) < 1e-6)
                return &s;
        for (const Seen& s : all)
            ADD_FAILURE() << "seen: " << CString(s.type.c_str()).GetString() << " " << s.layer.size()
                          << " at " << s.a.x << "," << s.a.y;
        return nullptr;
    }

    // Nothing the run made may refer to a record of the reference: every
    // entity of the drawing's own blocks, its layer, line type, blocks and
    // attributes, and every layer's line type.
    void expectNoXrefRecords() const
    {
        auto check = [](AcDbObjectId rec, const std::wstring& what)
        {
            if (rec.isNull())
                return;
            EXPECT_EQ(rec.database(), db()) << what;
            EXPECT_EQ(zhost::symbolName(rec).find(L'|'), std::wstring::npos) << what;
        };
        AcDbBlockTable* t = nullptr;
        ASSERT_EQ(db()->getBlockTable(t, AcDb::kForRead), Acad::eOk);
        std::vector<AcDbObjectId> blocks = t->zhostRecordIds();
        t->close();
        for (const AcDbObjectId& b : blocks)
        {
            if (b.database() != db() || b == m_xrefBlock)
                continue;
            for (const AcDbObjectId& id : entitiesOf(b))
            {
                AcDbEntity* e = nullptr;
                ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
                std::wstring what = e->dxfTypeName() + L" in " + zhost::symbolName(b);
                check(e->layerId(), what + L" layer");
                check(e->linetypeId(), what + L" line type");
                if (auto* r = AcDbBlockReference::cast(e))
                {
                    if (r->blockTableRecord() != m_xrefBlock)
                        check(r->blockTableRecord(), what + L" block");
                    for (const AcDbObjectId& aid : r->zhostAttributeIds())
                    {
                        AcDbEntity* a = nullptr;
                        ASSERT_EQ(acdbOpenObject(a, aid, AcDb::kForRead), Acad::eOk);
                        check(a->layerId(), what + L" attribute layer");
                        check(a->linetypeId(), what + L" attribute line type");
                        if (auto* t = AcDbText::cast(a))
                            check(t->textStyle(), what + L" attribute style");
                        a->close();
                    }
                }
                if (auto* n = TDbPipeBlockNode::cast(e))
                {
                    check(n->GetBlockId(), what + L" first block");
                    check(n->GetSecondBlockId(), what + L" second block");
                }
                e->close();
            }
        }
        for (const AcDbObjectId& l : layerIds())
        {
            AcDbLayerTableRecord* rec = nullptr;
            ASSERT_EQ(acdbOpenObject(rec, l, AcDb::kForRead), Acad::eOk);
            check(rec->linetypeObjectId(), rec->name() + L" line type");
            rec->close();
        }
    }

    static std::vector<AcDbObjectId> layerIds()
    {
        std::vector<AcDbObjectId> out;
        AcDbLayerTable* t = nullptr;
        EXPECT_EQ(db()->getLayerTable(t, AcDb::kForRead), Acad::eOk);
        for (const AcDbObjectId& id : t->zhostRecordIds())
            if (id.database() == db())
                out.push_back(id);
        t->close();
        return out;
    }

    static int layerColor(const wchar_t* name, std::wstring* linetype = nullptr)
    {
        AcDbLayerTableRecord* rec = nullptr;
        if (acdbOpenObject(rec, findLayer(db(), name), AcDb::kForRead) != Acad::eOk)
            return -1;
        int c = rec->colorIndex();
        if (linetype)
            *linetype = rec->linetypeName();
        rec->close();
        return c;
    }

    AcDbObjectId m_xrefBlock;
    AcDbObjectId m_xref;
};
} // namespace

TEST_F(CloneFromXrefTest, LayerModeClonesEverythingOnThePickedLayersWhereItIsSeen)
{
    // The drawing has a PUMP2 of its own: it is used as it is.
    AcDbObjectId ownPump2 = addBlock(db(), L"PUMP2");
    line(ownPump2, P(0, 0), P(3, 0));

    input().pick(m_xref);
    input().pickAt(world(5, 0));    // a wall: WALL
    input().pickAt(world(3.5, -2)); // inside the door on DOORS: counts as DOORS
    input().pickAt(world(20, 2.5)); // the nested xref's pipe: PIPE
    input().pickAt(world(5, 0));    // the first pick again: nothing more
    input().enter();
    run(L"tckl");
    EXPECT_TRUE(transcriptHas(L"成功克隆5个实体！")) << transcript();

    std::vector<Seen> all = clones();
    ASSERT_EQ(all.size(), 5u);
    const Seen* wall1 = find(all, L"LINE", L"WALL", world(0, 0));
    const Seen* wall2 = find(all, L"LINE", L"WALL", world(0, 5));
    ASSERT_TRUE(wall1 && wall2);
    EXPECT_TRUE(wall1->b.isEqualTo(world(10, 0)));
    EXPECT_EQ(wall1->linetype, L"DASH");
    const Seen* door = find(all, L"INSERT", L"DOORS", world(3, -2));
    ASSERT_TRUE(door);
    EXPECT_EQ(door->block, L"DOOR");
    EXPECT_NEAR(door->rotation, kPi / 2, 1e-9);
    const Seen* pipe = find(all, L"LINE", L"PIPE", world(20, 0));
    ASSERT_TRUE(pipe);
    EXPECT_TRUE(pipe->b.isEqualTo(world(20, 5)));
    const Seen* pump = find(all, L"ZOR_PUMP", L"WALL", world(5, 8));
    ASSERT_TRUE(pump);
    EXPECT_EQ(pump->block, L"PUMP1+PUMP2");

    // The records made: layers with the source's colour and a mapped line
    // type, the door block copied with its base point.
    std::wstring lt;
    EXPECT_EQ(layerColor(L"WALL", &lt), 3);
    EXPECT_EQ(lt, L"DASH");
    EXPECT_EQ(layerColor(L"DOORS"), 4);
    EXPECT_EQ(layerColor(L"PIPE"), 5);
    EXPECT_EQ(layerColor(L"OTHER"), -1);
    AcDbBlockTableRecord* copied = nullptr;
    ASSERT_EQ(acdbOpenObject(copied, findBlock(db(), L"DOOR"), AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(copied->origin().isEqualTo(P(1, 1)));
    copied->close();
    // The nested block is copied under its own bare name.
    std::vector<AcDbObjectId> inDoor = entitiesOf(findBlock(db(), L"DOOR"));
    ASSERT_EQ(inDoor.size(), 2u);
    AcDbBlockReference* handle = nullptr;
    ASSERT_EQ(acdbOpenObject(handle, inDoor[1], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(handle->blockTableRecord(), findBlock(db(), L"HANDLE"));
    EXPECT_TRUE(handle->position().isEqualTo(P(1.8, 1.3)));
    handle->close();
    EXPECT_EQ(entitiesOf(findBlock(db(), L"HANDLE")).size(), 1u);
    EXPECT_EQ(findBlock(db(), L"PUMP2"), ownPump2);
    EXPECT_EQ(entitiesOf(ownPump2).size(), 1u);
    expectNoXrefRecords();

    // The reference itself is as it was.
    AcDbBlockTableRecord* x = nullptr;
    ASSERT_EQ(acdbOpenObject(x, m_xrefBlock, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(x->xrefStatus(), AcDb::kXrfResolved);
    x->close();
}

TEST_F(CloneFromXrefTest, SingleModeClonesThePicksOnceEachWhereTheyAreSeen)
{
    // A line of the drawing itself, outside the reference.
    line(db()->modelSpaceId(), P(200, 200), P(210, 200));
    input().pick(m_xref);
    input().text(L"A");
    input().pickAt(world(7, 3));    // inside the turned, doubled door: the door
    input().pickAt(world(6, 5));    // a wall
    input().pickAt(world(8, 5));    // the same wall again
    input().pickAt(world(20, 1));   // the nested xref's pipe
    input().pickAt(world(3.5, -2)); // inside the other door, on DOORS
    input().pickAt(P(205, 200));    // outside the reference: cloned all the same
    input().enter();
    run(L"tckl");
    EXPECT_TRUE(transcriptHas(L"成功克隆5个实体！")) << transcript();

    std::vector<Seen> all = clones();
    ASSERT_EQ(all.size(), 6u); // with the drawing's own line
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Seen& s) { return s.a.isEqualTo(P(200, 200)); }),
              2);
    // Both insertions of the door told apart, each where it is seen.
    const Seen* turned = find(all, L"INSERT", L"OTHER", world(7, 2));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->block, L"DOOR");
    EXPECT_NEAR(std::remainder(turned->rotation - kPi, 2 * kPi), 0, 1e-9);
    EXPECT_NEAR(turned->scale, 2, 1e-9);
    EXPECT_EQ(turned->attribute, L"D2 OTHER");
    EXPECT_TRUE(turned->attributeAt.isEqualTo(world(7, 4)));
    const Seen* plain = find(all, L"INSERT", L"DOORS", world(3, -2));
    ASSERT_TRUE(plain);
    EXPECT_NEAR(plain->rotation, kPi / 2, 1e-9);
    EXPECT_NEAR(plain->scale, 1, 1e-9);
    const Seen* wall = find(all, L"LINE", L"WALL", world(0, 5));
    ASSERT_TRUE(wall);
    EXPECT_TRUE(wall->b.isEqualTo(world(10, 5)));
    const Seen* pipe = find(all, L"LINE", L"PIPE", world(20, 0));
    ASSERT_TRUE(pipe);
    // The clone's line of the door block lands on the source's.
    AcDbVoidPtrArray pieces;
    AcDbBlockReference* r = nullptr;
    for (const AcDbObjectId& id : entitiesOf(db()->modelSpaceId()))
        if (acdbOpenObject(r, id, AcDb::kForRead) == Acad::eOk)
        {
            if (r->layer() == L"OTHER")
                r->explode(pieces);
            r->close();
        }
    ASSERT_EQ(pieces.length(), 2); // the line and the handle
    auto* l = AcDbLine::cast(static_cast<AcDbEntity*>(pieces[0]));
    EXPECT_TRUE(l && l->startPoint().isEqualTo(world(7, 2)));
    EXPECT_TRUE(l && l->endPoint().isEqualTo(world(7, 4)));
    for (void* p : pieces)
        delete static_cast<AcDbEntity*>(p);
    expectNoXrefRecords();
}

TEST_F(CloneFromXrefTest, ARefusedPickIsAskedAgainAndEscEndsWithoutChange)
{
    // Not an xref: asked again; Esc at the first reference pick ends it.
    AcDbObjectId plainBlock = addBlock(db(), L"PLAIN");
    line(plainBlock, P(0, 0), P(1, 0));
    AcDbObjectId plainRef = insert(db()->modelSpaceId(), plainBlock, P(-50, -50), nullptr);
    input().pick(plainRef);
    input().pick(m_xref);
    input().esc();
    run(L"tckl");
    EXPECT_TRUE(transcriptHas(L"不是外部参照请重新选择!"));
    EXPECT_FALSE(transcriptHas(L"成功克隆"));
    EXPECT_EQ(entitiesOf(db()->modelSpaceId()).size(), 2u);

    // A layer takes everything on it, whatever kind.
    input().pick(m_xref);
    input().pickAt(world(5, -3 + 1)); // the circle on OTHER
    input().enter();
    run(L"tckl");
    EXPECT_TRUE(transcriptHas(L"成功克隆2个实体！")) << transcript(); // the circle and the turned door
}

TEST(CloneFromXrefNames, StripXrefPrefixTakesWhatFollowsTheFirstBar)
{
    const struct
    {
        const wchar_t* name;
        const wchar_t* bare;
    } cases[] = {
        {L"X|WALL", L"WALL"}, {L"A|B|DOOR", L"B|DOOR"}, {L"0", L"0"}, {L"|X", L"X"}, {L"X|", L""}, {L"", L""},
    };
    for (const auto& c : cases)
    {
        CString n(c.name);
        CExternRefClone::StripXrefPrefix(n);
        EXPECT_STREQ(n.GetString(), c.bare) << c.name;
    }
}

TEST_F(CloneFromXrefTest, LayersAndLineTypesMapToTheDrawingsRecords)
{
    addLayer(db(), L"Wall", 1);
    CExternRefClone context;
    const struct
    {
        const wchar_t* name;
        const wchar_t* local;
        int color;
    } layers[] = {
        {L"0", L"0", 7},             // no prefix: the drawing's own
        {L"X|WALL", L"Wall", 1},     // the bare name found without regard to case
        {L"X|DOORS", L"DOORS", 4},   // made from the dependent layer
        {L"S|PIPE", L"PIPE", 5},     // a nested xref's layer
        {L"X|NOTHERE", nullptr, -1}, // neither found nor made
    };
    for (const auto& c : layers)
    {
        AcDbObjectId id = context.GetLocalLayer(c.name);
        if (!c.local)
        {
            EXPECT_TRUE(id.isNull()) << c.name;
            continue;
        }
        ASSERT_FALSE(id.isNull()) << c.name;
        EXPECT_EQ(zhost::symbolName(id), c.local);
        EXPECT_EQ(id.database(), db());
        EXPECT_EQ(layerColor(c.local), c.color) << c.name;
    }
    const struct
    {
        const wchar_t* name;
        const wchar_t* local;
    } linetypes[] = {
        {L"X|DASH", L"DASH"},      // loaded from the line-type file
        {L"X|DOT", L"Continuous"}, // in no file
        {L"ByLayer", L"ByLayer"},
    };
    for (const auto& c : linetypes)
    {
        AcDbObjectId id = context.GetLocalLinetype(findLinetype(db(), c.name));
        EXPECT_EQ(zhost::symbolName(id), c.local) << c.name;
        EXPECT_EQ(id.database(), db()) << c.name;
    }
}
