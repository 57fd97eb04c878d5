// Wall recognition on generated floor plans of 10,000, 100,000 and
// 1,000,000 lines: blocks of rooms with walls 240 thick (two lines each),
// broken at doors, the blocks turned by 0, 30 or 45 degrees and laid side
// by side. lines/s counts the plan's lines; the walls found are reported
// too, so that a run that stops finding them shows.
#include "toolkit/WallIdentify.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace
{
constexpr double kRoom = 3600.0;
constexpr double kThick = 240.0;
constexpr int kBlockRooms = 16; // rooms along each side of a block

void AddLine(TDPtrList<LUGeCurveSegment>& plan, double ox, double oy, double c, double s, double x0,
             double y0, double x1, double y1)
{
    plan.Append(new LUGeCurveSegment(TADSGePoint3d(ox + x0 * c - y0 * s, oy + x0 * s + y0 * c),
                                     TADSGePoint3d(ox + x1 * c - y1 * s, oy + x1 * s + y1 * c)));
}

// A wall from (x, y) along x (or along y when vertical), kRoom long, with a
// door of 900 in one room out of three.
void AddWall(TDPtrList<LUGeCurveSegment>& plan, std::mt19937& rng, double ox, double oy, double c, double s,
             double x, double y, bool vertical)
{
    std::uniform_real_distribution<double> at(300.0, kRoom - 1300.0);
    bool door = rng() % 3 == 0;
    double d = at(rng);
    for (double side : {0.0, kThick})
    {
        auto put = [&](double t0, double t1)
        {
            if (vertical)
                AddLine(plan, ox, oy, c, s, x + side, y + t0, x + side, y + t1);
            else
                AddLine(plan, ox, oy, c, s, x + t0, y + side, x + t1, y + side);
        };
        if (door)
        {
            put(0.0, d);
            put(d + 900.0, kRoom);
        }
        else
            put(0.0, kRoom);
    }
}

void MakePlan(TDPtrList<LUGeCurveSegment>& plan, int lines)
{
    std::mt19937 rng(20261227);
    const double turns[] = {0.0, 30.0, 45.0};
    const double blockSpan = kBlockRooms * kRoom + 20000.0;
    int grid = 1;
    while (grid * grid * kBlockRooms * kBlockRooms * 5 < lines)
        ++grid;
    for (int b = 0; plan.Length() < lines; ++b)
    {
        double ang = turns[b % 3] * 3.141592653589793 / 180.0;
        double c = std::cos(ang), s = std::sin(ang);
        double ox = (b % grid) * blockSpan, oy = (b / grid) * blockSpan;
        for (int i = 0; i < kBlockRooms && plan.Length() < lines; ++i)
            for (int j = 0; j < kBlockRooms && plan.Length() < lines; ++j)
            {
                AddWall(plan, rng, ox, oy, c, s, i * kRoom, j * kRoom, false);
                AddWall(plan, rng, ox, oy, c, s, i * kRoom, j * kRoom, true);
            }
    }
    while (plan.Length() > lines)
        plan.Remove(plan.Length() - 1);
}

void BM_WallIdentify(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    TDPtrList<LUGeCurveSegment> plan(true);
    MakePlan(plan, lines);
    CWallIdentify wi;
    for (auto _ : state)
    {
        wi.DoIdentify(plan);
        benchmark::DoNotOptimize(wi.m_arWallData.length());
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["walls"] = wi.m_arWallData.length();
}
} // namespace

BENCHMARK(BM_WallIdentify)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
