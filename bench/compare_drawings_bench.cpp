// The drawing comparison on two generated plans of n entities each, the
// second a copy with a tenth of its entities changed: the whole engine
// (import, explode, sign, pair) with the grid the dialog proposes and with
// one region, and the pairing of one region alone.
#include "bench/BenchSession.h"

#include "drawings/CompareDwg.h"
#include "drawings/DwgCompareDb.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
// One generated entity: a line, circle, point or text.
struct TPlanItem
{
    int kind;
    AcGePoint3d p, q;
    double size;
};

// n entities spread so that a plan of any size has the density of a
// floor plan; copy 2 moves or changes every tenth.
void MakePlans(int n, std::vector<TPlanItem>& d1, std::vector<TPlanItem>& d2)
{
    std::mt19937 rng(7);
    const double side = 10.0 * std::sqrt(static_cast<double>(n));
    std::uniform_real_distribution<double> at(0, side), step(-5, 5);
    d1.clear();
    for (int i = 0; i < n; ++i)
    {
        TPlanItem it;
        it.kind = i % 4;
        it.p = {at(rng), at(rng), 0};
        it.q = it.p + AcGeVector3d(step(rng), step(rng), 0);
        it.size = 0.5 + std::fabs(step(rng));
        d1.push_back(it);
    }
    d2 = d1;
    for (int i = 0; i < n; i += 10)
        d2[i].p += AcGeVector3d(0.05, 0, 0);
}

AcDbEntity* Make(const TPlanItem& it)
{
    switch (it.kind)
    {
    case 0:
        return new AcDbLine(it.p, it.q);
    case 1:
        return new AcDbCircle(it.p, AcGeVector3d::kZAxis, it.size);
    case 2:
        return new AcDbPoint(it.p);
    default:
        return new AcDbText(it.p, L"A1", AcDbObjectId(), 2.5);
    }
}

TCompareEntity* Sign(const TPlanItem& it)
{
    switch (it.kind)
    {
    case 0:
        return new TCompareEntity(LUGeCurveSegment(LUGeLine(it.p, it.q, 0)));
    case 1:
        return new TCompareEntity(LUGeCurveSegment(LUGeCircle(it.p, it.size)));
    case 2:
        return new TCompareEntity(TADSGePoint3d(it.p));
    default:
        return new TCompareEntity(TADSGePoint3d(it.p), 2.5, CString(L"A1"));
    }
}

std::unique_ptr<CDwgCompareDbMgr> File(const wchar_t* name, const std::vector<TPlanItem>& items)
{
    auto rec = std::make_unique<CDwgCompareDbMgr>();
    rec->m_pDb = new AcDbDatabase(true, true);
    rec->m_strName = name;
    rec->m_selLayers = {L"0"};
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, rec->m_pDb->modelSpaceId(), AcDb::kForWrite) != Acad::eOk)
        return rec;
    for (const TPlanItem& it : items)
    {
        AcDbEntity* ent = Make(it);
        ms->appendAcDbEntity(ent);
        ent->close();
    }
    ms->close();
    return rec;
}

// Args: entities per plan, regions per side (rows = columns). The grids
// used are those the dialog proposes for the entity count (capped at 2000)
// and 1 x 1.
void BM_CompareDrawings(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int grid = static_cast<int>(state.range(1));
    std::vector<TPlanItem> d1, d2;
    MakePlans(n, d1, d2);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto folder = std::make_unique<TBenchFolder>();
        if (!folder->session())
        {
            state.SkipWithError("no session");
            break;
        }
        auto f1 = File(L"plan.dwg", d1);
        auto f2 = File(L"plan-changed.dwg", d2);
        CCompareDwg engine;
        engine.m_nRows = engine.m_nCols = grid;
        state.ResumeTiming();
        if (!engine.Compare(f1.get(), f2.get()))
            state.SkipWithError("the comparison stopped early");
        state.PauseTiming();
        f1.reset();
        f2.reset();
        folder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(n));
}
BENCHMARK(BM_CompareDrawings)
    ->Args({10000, 200})
    ->Args({10000, 1})
    ->Args({100000, 1264})
    ->Args({100000, 1})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareDrawings)
    ->Args({1000000, 2000})
    ->Args({1000000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The pairing of one region holding everything, without the drawing: the
// signatures stand for no entity, so nothing is opened or erased.
void BM_CompareRegion(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TBenchFolder folder; // the command line of the slow-region lines
    std::vector<TPlanItem> d1, d2;
    MakePlans(n, d1, d2);
    TCompareRegions a(1), b(1);
    for (const TPlanItem& it : d1)
        a.At(0).Append(Sign(it));
    for (const TPlanItem& it : d2)
        b.At(0).Append(Sign(it));
    CCompareDwg engine;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.CompareRegion(a.At(0), b.At(0)));
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(n));
}
BENCHMARK(BM_CompareRegion)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
