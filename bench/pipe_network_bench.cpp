// The network search and the choice of the next node to number on a long
// chain (each fitting joins two pipes) and on a bushy tree (each fitting
// feeds three pipes) of 10^4, 10^5 and 10^6 objects, pipes and fittings
// together. The network is drawn once for each size; each iteration runs
// the whole search, or one choice over the searched tree.
#include "bench/BenchSession.h"
#include "piping/PipeNetwork.h"
#include "piping/PipeNetworkCalc.h"
#include "piping/PipeNumbering.h"
#include "platform/host/database.h"
#include "platform/host/session.h"
#include "platform/host/symtab.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/pipe/pipeents.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Fittings 0 .. n/2 - 1, fitting j > 0 hung from the fitting before it
// (chain) or from (j - 1) / 3 (bushy) through pipe j. The root fitting.
AcDbObjectId DrawNetwork(TBenchSession& s, int64_t objects, bool bushy)
{
    const int64_t fittings = objects / 2 > 1 ? objects / 2 : 2;
    std::vector<AcDbObjectId> fit(fittings), pipe(fittings);
    for (int64_t j = 0; j < fittings; ++j)
        fit[j] = s.Append(new TDbPipeFitting);
    for (int64_t j = 1; j < fittings; ++j)
    {
        const AcDbObjectId up = fit[bushy ? (j - 1) / 3 : j - 1];
        auto* p = new TDbPipe;
        p->SetEndPoint(AcGePoint3d(1000, 0, 0));
        p->SetStartNodeId(up);
        p->SetEndNodeId(fit[j]);
        pipe[j] = s.Append(p);
        for (AcDbObjectId n : {up, fit[j]})
        {
            TAcDbObjectPtr<AcDbObject> obj(n, AcDb::kForWrite);
            if (TDbPipeNode* node = TDbPipeNode::cast(obj.get()))
                node->AddInterface(pipe[j]);
        }
    }
    return fit[0];
}

void Search(benchmark::State& state, bool bushy)
{
    const int64_t n = state.range(0);
    TBenchSession s;
    if (!s.ok())
    {
        state.SkipWithError("no session");
        return;
    }
    const AcDbObjectId root = DrawNetwork(s, n, bushy);
    s.Done();
    for (auto _ : state)
    {
        SSearchPipeList tree;
        TPickEntSet visited;
        benchmark::DoNotOptimize(SearchSprinkPipeSys(TEntitySet(root), AcDbObjectId(), &tree, visited));
    }
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate);
}

void NextDimNode(benchmark::State& state, bool bushy)
{
    const int64_t n = state.range(0);
    TBenchSession s;
    if (!s.ok())
    {
        state.SkipWithError("no session");
        return;
    }
    const AcDbObjectId root = DrawNetwork(s, n, bushy);
    s.Done();
    SSearchPipeList tree;
    tree.m_nType = 1;
    TPickEntSet visited;
    SearchSprinkPipeSys(TEntitySet(root), AcDbObjectId(), &tree, visited);
    CalcPipeLength2(&tree, nullptr);
    // A numbered, marked root: every candidate compares ancestor numbers.
    tree.m_sNumber = L"1";
    tree.m_dMarker = 255.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(GetNextDimNode2(&tree, nullptr));
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate);
}

void BM_SearchChain(benchmark::State& state)
{
    Search(state, false);
}
void BM_SearchBushy(benchmark::State& state)
{
    Search(state, true);
}
void BM_NextDimNodeChain(benchmark::State& state)
{
    NextDimNode(state, false);
}
void BM_NextDimNodeBushy(benchmark::State& state)
{
    NextDimNode(state, true);
}
} // namespace

BENCHMARK(BM_SearchChain)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchBushy)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextDimNodeChain)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextDimNodeBushy)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
