// Filter selection "glxz" with one picked reference over the whole drawing
// at 10^4, 10^5 and 10^6 candidates: lines, circles and texts on three
// layers in turn, so a third of the drawing matches the reference (same
// type, same layer). candidates/s counts the drawing's entities.
#include "bench/BenchSession.h"
#include "commands/FilterSelect.h"
#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/kernel/zorexport.h"

#include <benchmark/benchmark.h>

namespace
{
// Builds the untimed input and returns the id of entity 0, a line on layer "0", which the
// benchmark picks as its reference. The model space is closed on return, so nothing more can be
// appended through s.
AcDbObjectId MakeDrawing(TBenchSession& s, int entities)
{
    const wchar_t* layers[] = {L"0", L"P", L"T"};
    for (const wchar_t* l : layers)
        InitLayer(l, 0);
    AcDbObjectId first;
    for (int i = 0; i < entities; ++i)
    {
        // Rows of 1000 at a spacing of 50: entity 2500 lands at x = 25000, y = 100.
        const double x = (i % 1000) * 50.0, y = (i / 1000) * 50.0;
        AcDbEntity* ent = nullptr;
        switch (i % 3)
        {
        case 0:
            ent = new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + 40, y + 10, 0));
            break;
        case 1:
            ent = new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, 15);
            break;
        default:
            ent = new AcDbText(AcGePoint3d(x, y, 0), L"DN100");
            break;
        }
        // The layer changes every three entities while the type changes with each one, so all nine
        // pairs of type and layer occur. Dividing by 3 first matters: with i % 3 alone, each type
        // would stay on one layer.
        ent->setLayer(layers[(i / 3) % 3]);
        AcDbObjectId id = s.Append(ent);
        if (i == 0)
            first = id;
    }
    // Closes the model space, held open for writing until here, before the command runs on the
    // drawing.
    s.Done();
    return first;
}

void BM_FilterSelect(benchmark::State& state)
{
    const int entities = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        TBenchSession s;
        if (!s.ok())
        {
            state.SkipWithError("no temporary folder");
            return;
        }
        acedRegCmds->addCommand(L"ZBENCH", L"glxz", L"glxz", ACRX_CMD_REDRAW, CmdFilterSelect);
        AcDbObjectId ref = MakeDrawing(s, entities);
        // The answers are queued before run, which takes no input of its own here.
        s.session()->input().pick(ref).enter();
        state.ResumeTiming();
        s.session()->run(L"glxz");
        state.PauseTiming();
        const size_t chosen = s.session()->document()->state().pickFirst.size();
        // Matches of both type and layer are the multiples of 9, so the count is n / 9 rounded up:
        // 10000 gives 10008 / 9 = 1112, for entities 0 to 9999.
        if (chosen != static_cast<size_t>((entities + 8) / 9))
            state.SkipWithError("the selection is not a ninth of the drawing");
        // Each iteration registers the command again, so the group is removed before the next one.
        acedRegCmds->removeGroup(L"ZBENCH");
        state.ResumeTiming();
    }
    state.counters["candidates/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * entities), benchmark::Counter::kIsRate);
}
} // namespace

// The fixed count of one iteration means each size builds its drawing and runs the command once.
BENCHMARK(BM_FilterSelect)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
