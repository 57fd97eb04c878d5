// Matching many marks against many pipes: the elevation marks of a drawing
// against a set of sloped pipes (one mark on each pipe's middle), and the
// repair of every listed multi-pipe label (one label for every ten pipes,
// each leader crossing two pipes). Pipes of length 1000 lie in rows 200
// apart; 10^4, 10^5 and 10^6 pipes. The drawing is made once for each size
// and each iteration runs the whole operation.
#include "bench/BenchSession.h"
#include "piping/PipeLabels.h"
#include "piping/PipeMultDimCheck.h"
#include "platform/host/database.h"
#include "platform/host/session.h"
#include "platform/host/symtab.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ksymbols.h"
#include "platform/pipe/pipesymbols.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr double kLength = 1000.0, kPitchX = 1500.0, kPitchY = 200.0;

AcGePoint3d Corner(int64_t i, int64_t columns)
{
    return AcGePoint3d(static_cast<double>(i % columns) * kPitchX, static_cast<double>(i / columns) * kPitchY,
                       0);
}

void BM_UpdateElevationDim(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const int64_t columns = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    TBenchSession s;
    if (!s.ok())
    {
        state.SkipWithError("no session");
        return;
    }
    TPickEntSet pipes;
    for (int64_t i = 0; i < n; ++i)
    {
        AcGePoint3d c = Corner(i, columns);
        auto* pipe = new TDbPipe;
        pipe->SetStartPoint(AcGePoint3d(c.x, c.y, 1000));
        pipe->SetEndPoint(AcGePoint3d(c.x + kLength, c.y, 0));
        pipes.Add(s.Append(pipe));
        auto* mark = new TDbSymbElevation;
        mark->SetLocation(AcGePoint3d(c.x + kLength / 4, c.y, 0));
        s.Append(mark);
    }
    s.Done();
    for (auto _ : state)
        UpdateElevationDim(pipes);
    state.counters["pipes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate);
}

void BM_RepairAllMultDims(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const int64_t columns = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    TBenchSession s;
    if (!s.ok())
    {
        state.SkipWithError("no session");
        return;
    }
    std::vector<AcDbObjectId> labels;
    for (int64_t i = 0; i < n; ++i)
    {
        AcGePoint3d c = Corner(i, columns);
        auto* pipe = new TDbPipe;
        pipe->SetStartPoint(c);
        pipe->SetEndPoint(AcGePoint3d(c.x + kLength, c.y, 0));
        s.Append(pipe);
        if (i % 10 == 0)
        {
            auto* label = new TDbPipeMultDim;
            label->SetStartPoint(AcGePoint3d(c.x + 500, c.y - 50, 0));
            label->SetTurnPoint(AcGePoint3d(c.x + 500, c.y + kPitchY + 50, 0));
            labels.push_back(s.Append(label));
        }
    }
    s.Done();
    int repaired = 0, failed = 0;
    for (auto _ : state)
    {
        TPipeMultDimCheck check(labels);
        check.RepairAll(repaired, failed);
    }
    state.counters["repaired"] = repaired;
    state.counters["pipes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK(BM_UpdateElevationDim)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepairAllMultDims)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
