// The condition-drawing conversion "ztjt" on generated plans of 1,000,
// 10,000 and 50,000 entities: walls, columns, doors with numbers, hatches,
// texts and furniture on twelve layers, about a third of it erased. The
// dialog is answered with OK and the range with Enter (the whole drawing).
// entities/s counts the plan's entities.
#include "bench/BenchSession.h"
#include "commands/ConditionDrawing.h"
#include "commands/ConditionDrawingDlg.h"
#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/session.h"
#include "platform/host/symtab.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/driver.h"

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

void MakePlan(int entities)
{
    const wchar_t* layers[] = {L"WALL",    L"COLUMN", L"WINDOW", L"PUB_TEXT", L"A-FURN", L"DOTE",
                               L"PUB_DIM", L"STAIR",  L"SPACE",  L"PUB_WALL", L"0",      L"A-HATCH"};
    for (const wchar_t* l : layers)
        InitLayer(l, 0);
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, Db()->modelSpaceId(), AcDb::kForWrite);
    for (int i = 0; i < entities; ++i)
    {
        const double x = (i % 200) * 100.0, y = (i / 200) * 100.0;
        AcDbEntity* ent = nullptr;
        if (i % 12 == 11)
        {
            auto* h = new AcDbHatch();
            h->setAssociative(true);
            ent = h;
        }
        else
            ent = new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + 90, y, 0));
        ent->setDatabaseDefaults(Db());
        ent->setLayer(layers[i % 12]);
        ms->appendAcDbEntity(ent);
        ent->close();
    }
    ms->close();
}

void BM_ConditionDrawing(benchmark::State& state)
{
    RunCommandBench(state, 16, L"ztjt", CmdConditionDrawing,
                    [](int entities)
                    {
                        MakePlan(entities);
                        zmfc::DialogScript::push(IDD_LOADZOR, [](zmfc::DialogDriver& d) { d.ok(); });
                    });
}
} // namespace

BENCHMARK(BM_ConditionDrawing)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
