// Pattern fills: the lines of a crossed pattern cut to a boundary of N
// vertices (a many-sided polygon) with N/8 square islands, at two sizes, so
// that the times show how the work grows with the boundary. items_per_second
// counts the segments made.
#include "platform/host/hatchpattern.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<std::vector<AcGePoint2d>> boundary(int n)
{
    std::vector<std::vector<AcGePoint2d>> rings(1);
    for (int i = 0; i < n; ++i)
    {
        double a = 2 * M_PI * i / n;
        rings[0].emplace_back(500 + 450 * std::cos(a), 500 + 450 * std::sin(a));
    }
    for (int k = 0; k < n / 8; ++k)
    {
        double a = 2 * M_PI * k / (n / 8), x = 500 + 250 * std::cos(a), y = 500 + 250 * std::sin(a);
        rings.push_back({{x - 10, y - 10}, {x + 10, y - 10}, {x + 10, y + 10}, {x - 10, y + 10}});
    }
    return rings;
}

void BM_CrossedPatternInBoundary(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto rings = boundary(n);
    std::vector<AcDbHatch::PatternLine> lines(2);
    for (int i = 0; i < 2; ++i)
    {
        lines[i].angle = M_PI / 4 + i * M_PI / 2;
        double d = 3.0;
        lines[i].offset = AcGeVector2d(-std::sin(lines[i].angle) * d, std::cos(lines[i].angle) * d);
        lines[i].dashes = {6.0, -1.5};
    }
    size_t segments = 0;
    for (auto _ : state)
    {
        auto out = zhost::hatchPatternSegments(lines, rings, AcDbHatch::kNormal, 2.0);
        segments += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(segments));
}
BENCHMARK(BM_CrossedPatternInBoundary)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
