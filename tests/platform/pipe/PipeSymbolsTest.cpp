// The pipe library's pipes, nodes, symbols and dimensions: their members,
// their DXF data through a drawing file and entity lists, and the plan
// geometry that windows and fences test.

#include "platform/host/curves.h"
#include "platform/host/dictionary.h"
#include "platform/host/entdata.h"
#include "platform/host/entities.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/zorexport.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/platform/kernel/KSessionFixture.h"

#include <cmath>
#include <vector>

namespace
{
// Fixture for the pipe library. Add and Block fill the session database, Read collects entities by
// class from a reloaded one, and Select runs a filtered selection over the session drawing.
class PipeSymbolsTest : public KSessionTest
{
protected:
    // Hands ent to model space and returns its id. The entity is closed on return, so every setter
    // a test needs must be called before this, and the pointer is not used afterwards.
    AcDbObjectId Add(AcDbEntity* ent)
    {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(ms->appendAcDbEntity(id, ent), Acad::eOk);
        ent->close();
        ms->close();
        return id;
    }
    // Defines a block that equipment and valves can refer to and returns its id. The outline is
    // four separate lines with nothing inside, which the crossing tests rely on.
    AcDbObjectId Block(const wchar_t* name)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db()->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbBlockTableRecord;
        rec->setName(name);
        AcDbObjectId id;
        // After add the table owns the record, which stays open for write, so the lines can still
        // be appended before it is closed.
        EXPECT_EQ(table->add(id, rec), Acad::eOk);
        // A square of side 10 about the origin.
        const AcGePoint3d c[4] = {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}};
        for (int i = 0; i < 4; ++i)
        {
            AcDbObjectId e;
            // The modulo closes the square: for i = 3 the line runs from c[3] back to c[0].
            auto* line = new AcDbLine(c[i], c[(i + 1) % 4]);
            rec->appendAcDbEntity(e, line);
            line->close();
        }
        rec->close();
        table->close();
        return id;
    }
    // The entities of model space in a reloaded drawing, by class.
    template <class T> std::vector<T*> Read(AcDbDatabase& side)
    {
        std::vector<T*> out;
        AcDbBlockTableRecordIterator it(side.modelSpaceId());
        for (it.start(); !it.done(); it.step())
        {
            AcDbEntity* ent = nullptr;
            if (it.getEntity(ent) != Acad::eOk)
                continue;
            // The exact class test matters because the classes derive from each other. A TDbWell
            // also casts to TDbEquipment, so cast alone would put the well into the equipment list
            // and break the size checks.
            if (T* t = T::cast(ent); t && t->isA() == T::desc())
                out.push_back(t);
            else
                ent->close();
        }
        return out;
    }
    // Selects by mode and DXF type name and returns the ids found. The result code of Get is not
    // looked at, so a selection that finds nothing shows up as an empty list.
    std::vector<AcDbObjectId> Select(const wchar_t* mode, std::vector<TADSGePoint3d> pts, const wchar_t* type)
    {
        TPickEntSet set;
        // Group 0 is the entity type in a DXF list, so only entities of the named type can be
        // selected.
        TRBList filter(0, type);
        // Two points are the corners of a window or crossing box, except in mode F, where even two
        // points form a fence and must go through the list overload.
        if (pts.size() == 2 && std::wstring(mode) != L"F")
            set.Get(mode, pts[0], pts[1], filter.get());
        else
        {
            TADSGePointList list;
            for (const TADSGePoint3d& p : pts)
                list += p;
            set.Get(mode, list, filter.get());
        }
        return set.Ids();
    }
};

using Ids = std::vector<AcDbObjectId>;
} // namespace

TEST_F(PipeSymbolsTest, ClassesNamesAndTheirBases)
{
    // Pairs a new instance of each class with its DXF name. The instances never join a database,
    // so the loop below deletes them itself.
    const struct
    {
        AcDbEntity* ent;
        const wchar_t* dxf;
    } cases[] = {
        {new TDbDoubleLinePipe, L"ZOR_DOUBLELINEPIPE"},
        {new TDbPipeCanal, L"ZOR_PIPECANAL"},
        {new TDbPipeText, L"ZOR_PIPETEXT"},
        {new TDbEquipment, L"ZOR_EQUIPMENT"},
        {new TDbWell, L"ZOR_WELL"},
        {new TDbPool, L"ZOR_POOL"},
        {new TDbPump, L"ZOR_PUMP"},
        {new TDbFireExtinguisher, L"ZOR_FIRE_EXTINGUISHER"},
        {new TDbPipeValve, L"ZOR_PIPEVALVE"},
        {new TDbPipeLabel, L"ZOR_PIPELABEL"},
        {new TDbPipeMultDim, L"ZOR_PIPEMULTDIM"},
        {new TDbVPipeDim, L"ZOR_VPIPEDIM"},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(c.ent->isA()->dxfName(), c.dxf);
        delete c.ent;
    }
    // These casts pin down the class tree. Code that looks for pipes, nodes or attachments through
    // a base class depends on it.
    TDbDoubleLinePipe dl;
    TDbPipeCanal canal;
    TDbWell well;
    TDbPool pool;
    TDbPipeText text;
    TDbPipeValve valve;
    TDbPipeMultDim multi;
    EXPECT_NE(TDbPipe::cast(&dl), nullptr);
    EXPECT_NE(TDbPipe::cast(&canal), nullptr);
    EXPECT_NE(TDbEquipment::cast(&well), nullptr);
    EXPECT_NE(TDbPipeNode::cast(&well), nullptr);
    // A pool is a pipe node but not equipment, unlike a well, which is both.
    EXPECT_EQ(TDbEquipment::cast(&pool), nullptr);
    EXPECT_NE(TDbPipeNode::cast(&pool), nullptr);
    EXPECT_NE(TDbPipeAttachment::cast(&text), nullptr);
    EXPECT_NE(TDbPipeAttachment::cast(&valve), nullptr);
    EXPECT_NE(TDbSymbWithText::cast(&multi), nullptr);
    EXPECT_NE(TEntityBase::cast(&well), nullptr);
}

TEST_F(PipeSymbolsTest, APipesRunLengthAndLabelPlace)
{
    TDbPipe pipe;
    pipe.SetStartPoint(AcGePoint3d(0, 0, 100));
    pipe.SetEndPoint(AcGePoint3d(30, 40, 200));
    // Flag 0 moves an end in plan only.
    pipe.SetEndPoint(AcGePoint3d(30, 40, 999), 0);
    // The z of 999 was dropped and the height stays at the 200 set before.
    EXPECT_EQ(pipe.GetEndPoint(), AcGePoint3d(30, 40, 200));
    // The length is measured in space: 50 in plan (a 30-40-50 triangle) and 100 of rise give about
    // 111.8.
    EXPECT_NEAR(pipe.GetLength(), std::sqrt(50.0 * 50.0 + 100.0 * 100.0), 1e-9);

    pipe.InitLabelLocation(10.0);
    EXPECT_EQ(pipe.IsLabelLocationSet(), 1);
    // Beside the middle, to the left of the run.
    AcGePoint3d label = pipe.GetLabelLocation();
    // The middle is (15, 20) and the run's plan direction is (0.6, 0.8). Its left normal (-0.8,
    // 0.6) times the offset 10 is (-8, 6), so the label lands on (7, 26).
    EXPECT_NEAR(label.x, 15 - 8, 1e-9);
    EXPECT_NEAR(label.y, 20 + 6, 1e-9);

    pipe.Reverse();
    // Reversing swaps the ends whole, height included: the former end at z 200 is now the start.
    EXPECT_EQ(pipe.GetStartPoint(), AcGePoint3d(30, 40, 200));

    // A riser's length is its height; a half circle's its arc.
    TDbPipe riser;
    // The start stays at the origin, where a new pipe has it, so this run has no plan length at
    // all.
    riser.SetEndPoint(AcGePoint3d(0, 0, 3000));
    EXPECT_DOUBLE_EQ(riser.GetLength(), 3000.0);
    TDbPipe arc;
    arc.SetEndPoint(AcGePoint3d(10, 0, 0));
    // A bulge is the tangent of a quarter of the included angle, so 1.0 is a half circle. Over a
    // chord of 10 the radius is 5 and the length 5 * pi, about 15.71.
    arc.SetBulge(1.0);
    EXPECT_NEAR(arc.GetLength(), 5 * M_PI, 1e-9);
    EXPECT_EQ(arc.GetSegment().Is(), LUGeCurveSegment::kArc);

    double thick = -1;
    // An unset field is reported by a false result, so a caller can tell it from a field that
    // holds zero.
    EXPECT_FALSE(pipe.GetFieldValue(L"PIPE_THICK", thick));
    pipe.SetFieldValue(L"PIPE_THICK", 4.0);
    EXPECT_TRUE(pipe.GetFieldValue(L"PIPE_THICK", thick));
    EXPECT_EQ(thick, 4.0);
    // The value set through SetDimType is read back through GetOldDimType.
    pipe.SetDimType(2.5);
    EXPECT_EQ(pipe.GetOldDimType(), 2.5);

    // A new pipe takes the drawing's scale.
    EXPECT_EQ(pipe.GetPScale(), 100.0);
    // The drawing's scale is picked up when a pipe is constructed, so the change has to come
    // before the next object is made.
    ASSERT_TRUE(DocSetPScale(50.0));
    TDbPipe scaled;
    EXPECT_EQ(scaled.GetPScale(), 50.0);
    // A scale of zero is refused and the pipe keeps its 50.
    scaled.SetPScale(0.0);
    EXPECT_EQ(scaled.GetPScale(), 50.0);
}

TEST_F(PipeSymbolsTest, EquipmentTakesItsSecondPointFromItsFirstPositionAndWellsStayInThePlan)
{
    // The second point copies the first position given and does not follow later moves: after the
    // move to (4, 5, 6) it is still (1, 2, 3).
    TDbEquipment eq;
    eq.SetPosition(AcGePoint3d(1, 2, 3));
    EXPECT_EQ(eq.GetSecondPoint(), AcGePoint3d(1, 2, 3));
    eq.SetPosition(AcGePoint3d(4, 5, 6));
    EXPECT_EQ(eq.GetSecondPoint(), AcGePoint3d(1, 2, 3));
    TDbEquipment other;
    // A second point set beforehand wins; the first SetPosition must not overwrite it.
    other.SetSecondPoint(AcGePoint3d(9, 9, 9));
    other.SetPosition(AcGePoint3d(1, 1, 1));
    EXPECT_EQ(other.GetSecondPoint(), AcGePoint3d(9, 9, 9));
    EXPECT_EQ(eq.GetSize(2), 0.0);
    // Index 5 holds nothing: the 1.0 written there is dropped without an error and reads back as
    // 0.0.
    eq.SetValue(5, 1.0);
    EXPECT_EQ(eq.GetValue(5), 0.0);

    TDbWell well;
    // The height of 0.5 is dropped from the position, and the second point taken from it is flat
    // too.
    well.SetPosition(AcGePoint3d(7, 8, 0.5));
    EXPECT_EQ(well.GetPosition(), AcGePoint3d(7, 8, 0));
    EXPECT_EQ(well.GetSecondPoint(), AcGePoint3d(7, 8, 0));
    // A radius of zero is refused, which leaves the 4.0 a new well starts with.
    well.SetRadius(0.0);
    EXPECT_EQ(well.GetRadius(), 4.0);
    well.InitLabelLocation();
    EXPECT_EQ(well.IsLabelPositionSet(), 1);
    // The radius is in paper units and is multiplied by the scale. At scale 100 the circle ends at
    // x = 7 + 400 = 407, and the label must start to the right of that.
    EXPECT_GT(well.GetLabelPosition().x, 7 + 4 * well.GetPScale());
}

// Builds one drawing with references between its entities, saves it, loads it into a second
// database and checks each class there. Nearly every member gets a value unlike its default, since
// a default would come back even if the member were never written.
TEST_F(PipeSymbolsTest, EverySymbolRoundTripsThroughADrawingFile)
{
    AcDbObjectId blk = Block(L"$KuvSys$00000125");
    AcDbObjectId style = ZorExport::GetTextStyleId(L"STANDARD");
    // This bare fitting goes in first for two reasons: the pipe needs its id as a start node, and
    // it has to come before the second fitting, because the checks use fits[0] and fits[1] by
    // position.
    AcDbObjectId fittingId = Add(new TDbPipeFitting);

    auto* pipe = new TDbDoubleLinePipe;
    pipe->SetStartPoint(AcGePoint3d(0, 0, 1.5));
    pipe->SetEndPoint(AcGePoint3d(100, 50, 2.5));
    pipe->SetBulge(0.25);
    // The system type is cast from a plain number; what the test asks is that the same number
    // comes back.
    pipe->SetSysType(static_cast<TPipeSys::SysType>(106));
    pipe->SetDN(114.0);
    pipe->SetMaterialIndex(3);
    pipe->SetLevel(-4);
    pipe->SetSlope(0.003);
    pipe->SetRiserRadius(2.5);
    pipe->SetFlag(77);
    pipe->SetFieldValue(L"PIPE_THICK", 4.0);
    // The second field has a name outside ASCII, so names as well as values must survive the
    // file's text encoding.
    pipe->SetFieldValue(L"壁厚2", 1.25);
    pipe->SetLabelText(L"%%c");
    pipe->SetLabelShown(0);
    pipe->SetDimType(3.0);
    pipe->SetDimValue2(0.5);
    pipe->SetLabelStyleId(style);
    pipe->InitLabelLocation(5.0);
    pipe->EnableDrawLabel(0);
    // Only the start node is set. The end node stays null, and the reading side checks that it is
    // still null and has not picked up the start's id.
    pipe->SetStartNodeId(fittingId);
    pipe->SetDoubleLineDN(100.0);
    pipe->SetPScale(50.0);
    pipe->SetFlangeOutD(220.0);
    pipe->SetFlangeThick(22.0);
    AcDbObjectId pipeId = Add(pipe);

    auto* fit = new TDbPipeFitting;
    fit->AddInterface(pipeId);
    // The null id between two real ones checks that an unconnected interface keeps its slot. If
    // the file skipped it, the third interface would move to index 1.
    fit->AddInterface(AcDbObjectId());
    fit->AddInterface(fittingId);
    fit->SetPosition(AcGePoint3d(5, 6, 7));
    Add(fit);

    auto* eq = new TDbEquipment;
    eq->SetBlockId(blk);
    // No second point is set here, so it becomes (10, 20, 30) as well and has to come back as
    // such.
    eq->SetPosition(AcGePoint3d(10, 20, 30));
    eq->SetSysBlockRef(L"KuvSys(00000443)");
    eq->SetUpright(1);
    eq->SetHydrant(1);
    eq->SetBreakFlag(2);
    eq->SetHeight(1200);
    // Size and value are written at different indexes, 1 and 2, so each must return to its own
    // slot.
    eq->SetSize(1, 8.5);
    eq->SetValue(2, 1.0);
    eq->SetRotation(AcGeVector3d(0, 1, 0));
    eq->AddInterface(pipeId);
    Add(eq);

    auto* well = new TDbWell;
    well->SetPosition(AcGePoint3d(500, 500, 0));
    // The radius differs from the default of 4.0; with the default a lost value would go
    // unnoticed.
    well->SetRadius(6.0);
    well->SetNumber(L"W-3");
    well->SetLabelShown(0);
    well->SetLabelPosition(AcGePoint3d(520, 520, 0));
    well->SetPScale(50.0);
    Add(well);

    auto* valve = new TDbPipeValve;
    valve->SetBlockId(blk);
    // The valve refers to both a block and a pipe, so two kinds of reference have to be resolved
    // on loading.
    valve->SetPipeId(pipeId);
    valve->SetPosition(AcGePoint3d(50, 25, 0));
    valve->SetRotation(0.5);
    valve->SetWidth(300);
    valve->SetVariants(L"KuvSys(00000001)");
    Add(valve);

    auto* text = new TDbPipeText;
    text->SetText(L"DN100 i=0.003");
    text->SetHeight(250);
    text->SetPosition(AcGePoint3d(1, 2, 0));
    text->SetPipeId(pipeId);
    Add(text);

    auto* canal = new TDbPipeCanal;
    canal->SetEndPoint(AcGePoint3d(0, 800, 0));
    canal->SetDN(300);
    Add(canal);
    // The pump keeps its defaults; it is only checked to come back once and as its own class.
    Add(new TDbPump);
    auto* pool = new TDbPool;
    pool->SetLength(4000);
    pool->SetWidth(2500);
    Add(pool);
    auto* ext = new TDbFireExtinguisher;
    ext->SetText(L"MF/ABC4");
    Add(ext);
    auto* label = new TDbPipeLabel;
    label->SetPosition(AcGePoint3d(3, 3, 0));
    Add(label);

    auto* multi = new TDbPipeMultDim;
    multi->SetStartPoint(AcGePoint3d(0, -100, 0));
    multi->SetTurnPoint(AcGePoint3d(0, 100, 0));
    multi->SetText(L"DN100");
    TDPtrList<AcDbObjectId> pipes(true);
    pipes.Append(new AcDbObjectId(pipeId));
    // The second entry is the fitting's id. It makes the list longer than one, so the count read
    // back shows that the whole list was written.
    pipes.Append(new AcDbObjectId(fittingId));
    multi->SetPipes(pipes);
    Add(multi);
    auto* vdim = new TDbVPipeDim;
    vdim->SetStartPt(AcGePoint3d(9, 9, 0));
    vdim->SetVPipeId(pipeId);
    Add(vdim);

    // Everything above was closed by Add, so the save sees finished entities.
    ASSERT_EQ(db()->saveAs(L"C:\\symbols.dxf"), Acad::eOk);
    // Loading into a separate database makes sure that the values checked come from the file and
    // not from the objects still in memory.
    AcDbDatabase side(false, true);
    ASSERT_EQ(side.readDwgFile(L"C:\\symbols.dxf"), Acad::eOk);

    auto pipesRead = Read<TDbDoubleLinePipe>(side);
    ASSERT_EQ(pipesRead.size(), 1u);
    TDbDoubleLinePipe* p = pipesRead[0];
    // Ids belong to their database, so pipeId means nothing in side. The references read below are
    // compared with the id the pipe has there.
    AcDbObjectId pipeRead = p->objectId();
    EXPECT_EQ(p->GetStartPoint(), AcGePoint3d(0, 0, 1.5));
    EXPECT_EQ(p->GetEndPoint(), AcGePoint3d(100, 50, 2.5));
    EXPECT_EQ(p->GetBulge(), 0.25);
    EXPECT_EQ(static_cast<int>(p->GetSysType()), 106);
    EXPECT_EQ(p->GetDN(), 114.0);
    EXPECT_EQ(p->GetMaterialIndex(), 3);
    EXPECT_EQ(p->GetLevel(), -4);
    EXPECT_EQ(p->GetSlope(), 0.003);
    EXPECT_EQ(p->GetRiserRadius(), 2.5);
    EXPECT_EQ(p->GetFlag(), 77);
    double v = 0;
    EXPECT_TRUE(p->GetFieldValue(L"PIPE_THICK", v));
    EXPECT_EQ(v, 4.0);
    EXPECT_TRUE(p->GetFieldValue(L"壁厚2", v));
    EXPECT_EQ(v, 1.25);
    EXPECT_STREQ(p->GetLabelText(), L"%%c");
    EXPECT_EQ(p->GetLabelShown(), 0);
    EXPECT_EQ(p->GetOldDimType(), 3.0);
    EXPECT_EQ(p->GetDimValue2(), 0.5);
    // The style's id in side is not known here, so the check is only that the reference resolved
    // to something.
    EXPECT_FALSE(p->GetLabelStyleId().isNull());
    EXPECT_EQ(p->IsLabelLocationSet(), 1);
    EXPECT_EQ(p->IsDrawLabelEnabled(), 0);
    EXPECT_FALSE(p->GetStartNodeId().isNull());
    EXPECT_TRUE(p->GetEndNodeId().isNull());
    EXPECT_EQ(p->GetDoubleLineDN(), 100.0);
    EXPECT_EQ(p->GetPScale(), 50.0);
    EXPECT_EQ(p->GetFlangeOutD(), 220.0);
    EXPECT_EQ(p->GetFlangeThick(), 22.0);
    p->close();

    auto fits = Read<TDbPipeFitting>(side);
    // Both fittings are of the same class, so they come back together in the order they were
    // appended: the bare one, then the one with interfaces.
    ASSERT_EQ(fits.size(), 2u);
    ASSERT_EQ(fits[1]->GetInterfaceCount(), 3);
    EXPECT_EQ(fits[1]->GetInterfaceAt(0)->GetConnectedId(), pipeRead);
    EXPECT_TRUE(fits[1]->GetInterfaceAt(1)->GetConnectedId().isNull());
    // The third interface must point to the first fitting as loaded, which shows that references
    // between two entities of the same class resolve too.
    EXPECT_EQ(fits[1]->GetInterfaceAt(2)->GetConnectedId(), fits[0]->objectId());
    // An index past the last interface gives null, so callers have to test the pointer before
    // using it.
    EXPECT_EQ(fits[1]->GetInterfaceAt(3), nullptr);
    EXPECT_EQ(fits[1]->GetPosition(), AcGePoint3d(5, 6, 7));
    for (auto* f : fits)
        f->close();

    auto eqs = Read<TDbEquipment>(side);
    // Only the plain equipment counts here. The well derives from the same class and is left out
    // by the exact class test in Read.
    ASSERT_EQ(eqs.size(), 1u);
    TDbEquipment* e = eqs[0];
    // The block is checked by name as well as by id, because the name is the same in both
    // databases.
    EXPECT_EQ(e->GetBlockName(), L"$KuvSys$00000125");
    EXPECT_FALSE(e->GetBlockId().isNull());
    EXPECT_EQ(e->GetPosition(), AcGePoint3d(10, 20, 30));
    EXPECT_EQ(e->GetSecondPoint(), AcGePoint3d(10, 20, 30));
    EXPECT_STREQ(e->GetSysBlockRef(), L"KuvSys(00000443)");
    EXPECT_EQ(e->IsUpright(), 1);
    EXPECT_EQ(e->IsHydrant(), 1);
    EXPECT_EQ(e->GetBreakFlag(), 2);
    EXPECT_EQ(e->GetHeight(), 1200.0);
    EXPECT_EQ(e->GetSize(1), 8.5);
    EXPECT_EQ(e->GetValue(2), 1.0);
    EXPECT_EQ(e->GetRotation(), AcGeVector3d(0, 1, 0));
    ASSERT_EQ(e->GetInterfaceCount(), 1);
    EXPECT_EQ(e->GetInterfaceAt(0)->GetConnectedId(), pipeRead);
    e->close();

    auto wells = Read<TDbWell>(side);
    ASSERT_EQ(wells.size(), 1u);
    EXPECT_EQ(wells[0]->GetRadius(), 6.0);
    EXPECT_STREQ(wells[0]->GetNumber(), L"W-3");
    EXPECT_EQ(wells[0]->GetLabelShown(), 0);
    EXPECT_EQ(wells[0]->GetLabelPosition(), AcGePoint3d(520, 520, 0));
    EXPECT_EQ(wells[0]->GetPScale(), 50.0);
    wells[0]->close();

    auto valves = Read<TDbPipeValve>(side);
    ASSERT_EQ(valves.size(), 1u);
    EXPECT_FALSE(valves[0]->GetBlockId().isNull());
    EXPECT_EQ(valves[0]->GetPipeId(), pipeRead);
    EXPECT_EQ(valves[0]->GetPosition(), AcGePoint3d(50, 25, 0));
    EXPECT_NEAR(valves[0]->GetRotation(), 0.5, 1e-9);
    EXPECT_EQ(valves[0]->GetWidth(), 300.0);
    EXPECT_STREQ(valves[0]->GetVariants(), L"KuvSys(00000001)");
    valves[0]->close();

    auto texts = Read<TDbPipeText>(side);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_STREQ(texts[0]->GetText(), L"DN100 i=0.003");
    EXPECT_EQ(texts[0]->GetHeight(), 250.0);
    EXPECT_EQ(texts[0]->GetPipeId(), pipeRead);
    texts[0]->close();

    auto canals = Read<TDbPipeCanal>(side);
    ASSERT_EQ(canals.size(), 1u);
    EXPECT_EQ(canals[0]->GetEndPoint(), AcGePoint3d(0, 800, 0));
    EXPECT_EQ(canals[0]->GetDN(), 300.0);
    canals[0]->close();
    auto pumps = Read<TDbPump>(side);
    ASSERT_EQ(pumps.size(), 1u);
    pumps[0]->close();

    auto pools = Read<TDbPool>(side);
    ASSERT_EQ(pools.size(), 1u);
    EXPECT_EQ(pools[0]->GetLength(), 4000.0);
    EXPECT_EQ(pools[0]->GetWidth(), 2500.0);
    pools[0]->close();
    auto exts = Read<TDbFireExtinguisher>(side);
    ASSERT_EQ(exts.size(), 1u);
    EXPECT_STREQ(exts[0]->GetText(), L"MF/ABC4");
    exts[0]->close();
    auto labels = Read<TDbPipeLabel>(side);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->GetPosition(), AcGePoint3d(3, 3, 0));
    labels[0]->close();

    auto multis = Read<TDbPipeMultDim>(side);
    ASSERT_EQ(multis.size(), 1u);
    EXPECT_EQ(multis[0]->GetStartPoint(), AcGePoint3d(0, -100, 0));
    EXPECT_EQ(multis[0]->GetTurnPoint(), AcGePoint3d(0, 100, 0));
    TDPtrList<AcDbObjectId> back(true);
    // GetPipes fills the list the caller passes in; both entries come back and the pipe is still
    // the first.
    multis[0]->GetPipes(back);
    ASSERT_EQ(back.Length(), 2);
    EXPECT_EQ(*back[0], pipeRead);
    multis[0]->close();
    auto vdims = Read<TDbVPipeDim>(side);
    ASSERT_EQ(vdims.size(), 1u);
    EXPECT_EQ(vdims[0]->GetStartPt(), AcGePoint3d(9, 9, 0));
    EXPECT_EQ(vdims[0]->GetVPipeId(), pipeRead);
    vdims[0]->close();
}

// The configuration is a dictionary object, not an entity, so it takes its own way into the
// drawing: through the named objects dictionary under the name the class supplies.
TEST_F(PipeSymbolsTest, ConfigurationDecimalsRoundTrip)
{
    auto* cfg = new TDbPsConfig;
    cfg->SetLengthDecimals(2);
    // 99 is stored as given; the setter does not cut it down to a range.
    cfg->SetWellDepthDecimals(99);
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db()->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    // setAt gives the object to the database and leaves it open, so cfg is closed below and not
    // deleted.
    ASSERT_EQ(nod->setAt(TDbPsConfig::DictName(), cfg, id), Acad::eOk);
    cfg->close();
    nod->close();
    ASSERT_EQ(db()->saveAs(L"C:\\config.dxf"), Acad::eOk);
    AcDbDatabase side(false, true);
    ASSERT_EQ(side.readDwgFile(L"C:\\config.dxf"), Acad::eOk);
    // Looks the configuration up in the database passed in and returns it open, so it has to be
    // closed after reading.
    TDbPsConfig* read = GetDwgPsGlobal(AcDb::kForRead, &side);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetLengthDecimals(), 2);
    EXPECT_EQ(read->GetWellDepthDecimals(), 99);
    // The clone is taken while the source is open. It belongs to no database, so it outlives the
    // close of read and is deleted by hand.
    auto* copy = TDbPsConfig::cast(read->clone());
    read->close();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWellDepthDecimals(), 99);
    delete copy;
    TDbPsConfig fresh;
    EXPECT_EQ(fresh.GetLengthDecimals(), 0);
}

TEST_F(PipeSymbolsTest, EntityListsAndFiltersSeeTheDeclaredGroups)
{
    auto* pipe = new TDbPipe;
    pipe->SetStartPoint(AcGePoint3d(1, 2, 3));
    pipe->SetEndPoint(AcGePoint3d(10, 2, 3));
    pipe->SetDN(65.0);
    pipe->SetLabelText(L"DN");
    AcDbObjectId id = Add(pipe);
    // Reads the entity through its DXF groups and not through its members. Group 140 carries the
    // diameter, 301 the label text and 10 the start point.
    TEntitySet ent(id);
    double dn = 0;
    EXPECT_TRUE(ent.GetData(140, dn));
    EXPECT_EQ(dn, 65.0);
    CString label;
    EXPECT_TRUE(ent.GetData(301, label));
    EXPECT_EQ(label, CString(L"DN"));
    TADSGePoint3d start;
    EXPECT_TRUE(ent.GetData(10, start));
    EXPECT_EQ(start.x, 1.0);

    // Two blocks that differ only in name, so a filter on the block name is the one thing that can
    // separate the two symbols.
    Block(L"HYD");
    Block(L"SPR");
    auto* hyd = new TDbEquipment;
    hyd->SetBlockId(ZorExport::GetBlockIdFromString(L"HYD"));
    AcDbObjectId hydId = Add(hyd);
    auto* spr = new TDbEquipment;
    spr->SetBlockId(ZorExport::GetBlockIdFromString(L"SPR"));
    Add(spr);
    TPickEntSet set;
    TRBList filter(0, L"ZOR_EQUIPMENT");
    // Group 2 is the block name. The filter is written in lower case while the block is HYD, so a
    // match shows that case is ignored.
    filter.Append(2, L"hyd");
    EXPECT_EQ(set.Get(L"X", filter.get()), RTNORM);
    EXPECT_EQ(set.Ids(), Ids{hydId});
}

// Each shape is tested with a pick that touches its drawn outline, and most also with one close by
// that must find nothing. The shapes lie about 1000 units apart, and each selection filters by
// type.
TEST_F(PipeSymbolsTest, WindowsAndFencesTestThePlanGeometry)
{
    // A half circle from (0, 0) to (100, 0), counter-clockwise: it dips to
    // y -50 while its chord stays on y 0.
    auto* arc = new TDbPipe;
    arc->SetEndPoint(AcGePoint3d(100, 0, 0));
    arc->SetBulge(1.0);
    AcDbObjectId arcId = Add(arc);
    // The box surrounds the lowest point of the arc, (50, -50). Between x 45 and 55 the arc stays
    // below y -49.7, so the next box, around the chord at y -5 to 5, meets nothing.
    EXPECT_EQ(Select(L"C", {TADSGePoint3d(45, -55), TADSGePoint3d(55, -45)}, L"ZOR_PIPE"), Ids{arcId});
    EXPECT_TRUE(Select(L"C", {TADSGePoint3d(45, -5), TADSGePoint3d(55, 5)}, L"ZOR_PIPE").empty());
    EXPECT_EQ(Select(L"F", {TADSGePoint3d(50, -60), TADSGePoint3d(50, -40)}, L"ZOR_PIPE"), Ids{arcId});

    // A well is its circle: radius 4 at scale 100.
    auto* well = new TDbWell;
    well->SetPosition(AcGePoint3d(1000, 0, 0));
    AcDbObjectId wellId = Add(well);
    // The circle's right edge is at 1000 + 4 * 100 = 1400. A fence from 1390 to 1410 crosses it,
    // while one from 1410 to 1430 lies outside.
    EXPECT_EQ(Select(L"F", {TADSGePoint3d(1390, 0), TADSGePoint3d(1410, 0)}, L"ZOR_WELL"), Ids{wellId});
    EXPECT_TRUE(Select(L"F", {TADSGePoint3d(1410, 0), TADSGePoint3d(1430, 0)}, L"ZOR_WELL").empty());
    // A window must hold the whole shape: the circle spans x 600 to 1400 and y -400 to 400, and
    // this box leaves 10 units on each side.
    EXPECT_EQ(Select(L"W", {TADSGePoint3d(590, -410), TADSGePoint3d(1410, 410)}, L"ZOR_WELL"), Ids{wellId});

    // A fitting is its position; a symbol its block placed and turned.
    auto* fit = new TDbPipeFitting;
    fit->SetPosition(AcGePoint3d(2000, 0, 0));
    AcDbObjectId fitId = Add(fit);
    EXPECT_EQ(Select(L"C", {TADSGePoint3d(1999, -1), TADSGePoint3d(2001, 1)}, L"ZOR_PIPEFITTING"),
              Ids{fitId});
    Block(L"SQ");
    auto* eq = new TDbEquipment;
    eq->SetBlockId(ZorExport::GetBlockIdFromString(L"SQ"));
    eq->SetPosition(AcGePoint3d(3000, 0, 0));
    AcDbObjectId eqId = Add(eq);
    // The block's square reaches 5 from its origin, so once placed its right side is at x 3005,
    // between the fence's ends.
    EXPECT_EQ(Select(L"F", {TADSGePoint3d(3004, 0), TADSGePoint3d(3006, 0)}, L"ZOR_EQUIPMENT"), Ids{eqId});
    // This box lies inside the square without touching a side. Only the lines count, so neither
    // the interior nor the insertion point selects the symbol.
    EXPECT_TRUE(Select(L"C", {TADSGePoint3d(2999, -1), TADSGePoint3d(3001, 1)}, L"ZOR_EQUIPMENT").empty());

    // A multi-pipe label is found along its leader.
    auto* multi = new TDbPipeMultDim;
    multi->SetStartPoint(AcGePoint3d(4000, -100, 0));
    multi->SetTurnPoint(AcGePoint3d(4000, 100, 0));
    AcDbObjectId multiId = Add(multi);
    // The leader runs straight up x 4000 from y -100 to 100, and the fence crosses it at y 0.
    EXPECT_EQ(Select(L"F", {TADSGePoint3d(3990, 0), TADSGePoint3d(4010, 0)}, L"ZOR_PIPEMULTDIM"),
              Ids{multiId});

    // A double-line pipe shows its two sides, not its centre line.
    auto* dl = new TDbDoubleLinePipe;
    dl->SetStartPoint(AcGePoint3d(5000, 0, 0));
    dl->SetEndPoint(AcGePoint3d(6000, 0, 0));
    // A width of 100 puts the sides 50 to either side of the axis, at y 50 and y -50.
    dl->SetDoubleLineDN(100);
    AcDbObjectId dlId = Add(dl);
    EXPECT_TRUE(
        Select(L"C", {TADSGePoint3d(5490, -10), TADSGePoint3d(5510, 10)}, L"ZOR_DOUBLELINEPIPE").empty());
    // The box from y 40 to 60 meets the upper side at y 50; the one before, from -10 to 10, held
    // only the axis.
    EXPECT_EQ(Select(L"C", {TADSGePoint3d(5490, 40), TADSGePoint3d(5510, 60)}, L"ZOR_DOUBLELINEPIPE"),
              Ids{dlId});
}

// Copies a pipe that is in no database, so what the copy holds can only have come through clone.
TEST_F(PipeSymbolsTest, ACopyOfAPipeCarriesItsData)
{
    TDbPipe pipe;
    pipe.SetEndPoint(AcGePoint3d(100, 0, 5));
    pipe.SetDN(50.0);
    pipe.SetLevel(-3);
    pipe.SetFieldValue(L"PIPE_THICK", 3.5);
    pipe.SetLabelText(L"De");
    // Any valid id serves as an attachment here; layer zero is simply one that the database
    // already has.
    pipe.AddAttachment(db()->layerZero());
    auto* copy = TDbPipe::cast(pipe.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetEndPoint(), AcGePoint3d(100, 0, 5));
    EXPECT_EQ(copy->GetDN(), 50.0);
    EXPECT_EQ(copy->GetLevel(), -3);
    double thick = 0;
    EXPECT_TRUE(copy->GetFieldValue(L"PIPE_THICK", thick));
    EXPECT_EQ(thick, 3.5);
    EXPECT_STREQ(copy->GetLabelText(), L"De");
    // The attachments can be taken off the copy alone.
    copy->RemoveAttachments();
    EXPECT_EQ(copy->GetAttachments().length(), 0);
    // The original still has its one attachment, so the two pipes do not share a list.
    EXPECT_EQ(pipe.GetAttachments().length(), 1);
    // The copy was never appended to a database, so the test owns it.
    delete copy;
}
