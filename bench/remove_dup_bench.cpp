// Duplicate removal "xcty2" over the whole drawing at 10^4, 10^5 and 10^6
// entities: lines, circles, texts, block references and equipment in
// turn on a grid, every tenth one drawn twice. entities/s counts the
// drawing's entities.
#include "bench/BenchSession.h"
#include "commands/RemoveDuplicates.h"
#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/session.h"
#include "platform/host/symtab.h"
#include "platform/pipe/pipesymbols.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
AcDbDatabase* Db()
{
    return acdbHostApplicationServices()->workingDatabase();
}

// The record stays open after the table is closed, so the line can still be added to it once add()
// has given the id.
AcDbObjectId MakeBlock(const wchar_t* name)
{
    AcDbBlockTable* table = nullptr;
    Db()->getBlockTable(table, AcDb::kForWrite);
    auto* rec = new AcDbBlockTableRecord();
    rec->setName(name);
    AcDbObjectId id;
    table->add(id, rec);
    table->close();
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(20, 20, 0));
    rec->appendAcDbEntity(line);
    line->close();
    rec->close();
    return id;
}

// Gives back an entity that is in no database yet; the caller appends and closes it. Kind 4 takes
// the default branch, and block is used by kinds 3 and 4 alone.
AcDbEntity* MakeEntity(int kind, double x, double y, AcDbObjectId block)
{
    switch (kind)
    {
    case 0:
        return new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + 40, y + 10, 0));
    case 1:
        return new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, 15);
    case 2:
    {
        auto* t = new AcDbText(AcGePoint3d(x, y, 0), L"DN100");
        t->setHeight(3);
        return t;
    }
    case 3:
        return new AcDbBlockReference(AcGePoint3d(x, y, 0), block);
    default:
    {
        auto* e = new TDbEquipment();
        e->SetBlockId(block);
        e->SetPosition(AcGePoint3d(x, y, 0));
        return e;
    }
    }
}

void MakeDrawing(int entities, AcDbObjectId block)
{
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, Db()->modelSpaceId(), AcDb::kForWrite);
    const int side = 1000;
    for (int i = 0; i < entities; ++i)
    {
        // Every tenth entity is a copy of the one before it.
        const int at = i % 10 == 9 ? i - 1 : i;
        // Both place and kind come from at, not i, so a copy matches its original in each: i = 19
        // gives at = 18, which is kind 3 at (900, 0). Since at ends in 8 for every copy, the
        // copies are all block references. A row holds 1,000 places, so at = 1998 lies at (49900,
        // 50).
        const double x = (at % side) * 50.0, y = (at / side) * 50.0;
        AcDbEntity* ent = MakeEntity(at % 5, x, y, block);
        ent->setDatabaseDefaults(Db());
        ms->appendAcDbEntity(ent);
        ent->close();
    }
    ms->close();
}

void BM_RemoveDuplicates(benchmark::State& state)
{
    // MakeBlock is evaluated as an argument, so the definition exists before MakeDrawing inserts
    // the first reference to it.
    RunCommandBench(state, 16, L"xcty2", CmdRemoveDuplicates,
                    [](int entities) { MakeDrawing(entities, MakeBlock(L"PUMP")); });
}
} // namespace

BENCHMARK(BM_RemoveDuplicates)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
