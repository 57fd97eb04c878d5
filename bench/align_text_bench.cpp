// Lining up n texts against a straight base line: rows of short notes
// scattered over a sheet, so that groups stay small and passes are many.
#include "platform/host/entities.h"
#include "text/AlignText.h"

#include <benchmark/benchmark.h>

#include <random>

static void BM_PlanTextAlignment(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(11);
    const double side = 100.0 * std::sqrt(double(n));
    std::uniform_real_distribution<double> pos(0, side), size(5, 60);
    std::vector<SAlignBox> boxes(static_cast<size_t>(n));
    for (SAlignBox& b : boxes)
    {
        const double x = pos(rng), y = pos(rng), w = size(rng), h = 3.5;
        b.corners[0] = {x, y + h, 0};
        b.corners[1] = {x, y, 0};
        b.corners[2] = {x + w, y, 0};
        b.corners[3] = {x + w, y + h, 0};
    }
    AcDbLine base(AcGePoint3d(0, -10, 0), AcGePoint3d(side, -10, 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanTextAlignment(boxes, base));
    state.SetComplexityN(n);
}
BENCHMARK(BM_PlanTextAlignment)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

BENCHMARK_MAIN();
