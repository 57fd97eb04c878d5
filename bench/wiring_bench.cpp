// Routing between two equipment blocks and breaking a wire at gaps, on
// generated drawings of 10,000, 100,000 and 1,000,000 pieces.
//  - Route/rings: two blocks, each a ring of n / 2 lines with a connection
//    point at every vertex, facing each other: the nearest candidate is
//    free, so the time is that of exploding, indexing and ordering.
//  - Route/walled: n / 4 connection points, each walled in by a square of
//    four lines (n lines in all), so that every candidate is cut and the
//    nearest pair of the fallback is searched.
//  - Break: a line cut at n gaps of random length, overlapping at random.
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/session.h"
#include "platform/host/symtab.h"
#include "platform/kernel/ktypes.h"
#include "wiring/BreakWire.h"
#include "wiring/EquipLinkPath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>

namespace
{
// Never ended: the drawing's entities are still held by the cases made.
zhost::Session* g_session = nullptr;

void EnsureSession()
{
    if (g_session)
        return;
    char pattern[] = "/tmp/zapi-wiring-bench-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    zhost::SessionOptions o;
    o.winRoot = pattern;
    o.registryFile = std::string(pattern) + "/registry.reg";
    g_session = new zhost::Session(o);
}

AcDbDatabase* Db()
{
    return acdbHostApplicationServices()->workingDatabase();
}

AcDbObjectId Append(AcDbEntity* ent, AcDbObjectId space)
{
    AcDbBlockTableRecord* rec = nullptr;
    acdbOpenObject(rec, space, AcDb::kForWrite);
    AcDbObjectId id;
    rec->appendAcDbEntity(id, ent);
    ent->close();
    rec->close();
    return id;
}

AcDbObjectId NewBlock(const std::wstring& name)
{
    AcDbBlockTable* table = nullptr;
    Db()->getBlockTable(table, AcDb::kForWrite);
    auto* rec = new AcDbBlockTableRecord();
    rec->setName(name.c_str());
    AcDbObjectId id;
    table->add(id, rec);
    table->close();
    rec->close();
    return id;
}

TEntitySet Insert(AcDbObjectId def, double x, double y)
{
    return TEntitySet(Append(new AcDbBlockReference(AcGePoint3d(x, y, 0), def), Db()->modelSpaceId()));
}

void AddLine(AcDbObjectId def, double x1, double y1, double x2, double y2)
{
    Append(new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0)), def);
}

struct SRouteCase
{
    TEntitySet first, second;
    TADSGePoint3d given;
};

// The benchmark runs its function more than once: the drawing is made once.
SRouteCase MakeRoute(int n, bool walled)
{
    static std::map<std::pair<int, bool>, SRouteCase> made;
    if (auto it = made.find({n, walled}); it != made.end())
        return it->second;
    AcDbObjectId def = NewBlock((walled ? L"WALLED" : L"RING") + std::to_wstring(n));
    double span = 0;
    if (walled)
    {
        // A square grid of walled points, 10 apart.
        const int side = static_cast<int>(std::ceil(std::sqrt(n / 4.0)));
        for (int k = 0; k < n / 4; ++k)
        {
            const double x = (k % side) * 10.0, y = (k / side) * 10.0;
            AddLine(def, x - 2, y - 2, x + 2, y - 2);
            AddLine(def, x + 2, y - 2, x + 2, y + 2);
            AddLine(def, x + 2, y + 2, x - 2, y + 2);
            AddLine(def, x - 2, y + 2, x - 2, y - 2);
            Append(new AcDbPoint(AcGePoint3d(x, y, 0)), def);
        }
        span = side * 10.0 + 50;
    }
    else
    {
        const int m = n / 2;
        const double r = m;
        for (int k = 0; k < m; ++k)
        {
            const double a0 = 2 * std::numbers::pi * k / m, a1 = 2 * std::numbers::pi * (k + 1) / m;
            AddLine(def, r * std::cos(a0), r * std::sin(a0), r * std::cos(a1), r * std::sin(a1));
            Append(new AcDbPoint(AcGePoint3d(r * std::cos(a0), r * std::sin(a0), 0)), def);
        }
        span = 3 * r;
    }
    SRouteCase c{Insert(def, 0, 0), Insert(def, span, walled ? span / 3 : 0),
                 TADSGePoint3d(walled ? span : 2 * span / 3, 0)};
    made[{n, walled}] = c;
    return c;
}

void Route(benchmark::State& state, bool walled)
{
    EnsureSession();
    const int n = static_cast<int>(state.range(0));
    SRouteCase c = MakeRoute(n, walled);
    size_t points = 0;
    for (auto _ : state)
    {
        TDPtrList<TADSGePoint3d> route;
        GetEquipLinkPath(c.first, c.second, c.given, route);
        points = static_cast<size_t>(route.Length());
        benchmark::DoNotOptimize(route.At(0));
    }
    state.counters["route_points"] = static_cast<double>(points);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RouteRings(benchmark::State& state)
{
    Route(state, false);
}
void BM_RouteWalled(benchmark::State& state)
{
    Route(state, true);
}

void BM_Break(benchmark::State& state)
{
    EnsureSession();
    const int n = static_cast<int>(state.range(0));
    const double length = 10.0 * n;
    std::mt19937 rng(35);
    std::uniform_real_distribution<double> at(0, length), size(1, 12);
    std::vector<std::pair<double, double>> given;
    for (int i = 0; i < n; ++i)
    {
        const double a = at(rng), b = std::min(length, a + size(rng));
        given.emplace_back(i % 2 ? b : a, i % 2 ? a : b);
    }
    size_t left = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        AcDbObjectId wire =
            Append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(length, 0, 0)), Db()->modelSpaceId());
        TDPtrList<CBreakPtList> gaps;
        for (const auto& g : given)
            gaps.Append(new CBreakPtList({g.first, 0}, {g.second, 0}));
        state.ResumeTiming();
        DoBreakPLine(TEntitySet(wire), gaps);
        left = static_cast<size_t>(gaps.Length());
    }
    state.counters["united_gaps"] = static_cast<double>(left);
    state.SetItemsProcessed(state.iterations() * n);
}
} // namespace

BENCHMARK(BM_RouteRings)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouteWalled)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Break)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
