// Choosing a DN for a flow: every call reads pipe.dbf once for the
// materials, once for the DN list and once per DN tried, and the velocity
// limits once. Tables of 10, 40 and 160 materials of 30 DNs each; the pipe
// is of the last material and the flow is sized to its largest DN, so that
// every DN is tried. dns/s counts the DNs tried.
#include "piping/PipeData.h"
#include "platform/host/database.h"
#include "platform/host/session.h"
#include "platform/host/symtab.h"
#include "platform/pipe/pipeents.h"
#include "toolkit/DbfTable.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr int kDns = 30;

void WritePipeTable(int materials)
{
    const DbfFieldDesc fields[] = {
        {L"GC", 'C', 20, 0}, {L"DN", 'N', 5, 0}, {L"DJ", 'N', 8, 2}, {L"D", 'N', 8, 2}};
    DbfHandle h;
    DbfTable* t = h.CreateTable(L"C:\\Support\\pipe.dbf", fields, 4);
    for (int m = 0; t && m < materials; ++m)
        for (int i = 0; i < kDns; ++i)
        {
            t->BeginAppend();
            t->SetFieldValue(L"GC", (L"材料" + std::to_wstring(m)).c_str());
            t->SetFieldValue(L"DN", 15 + 5 * i);
            t->SetFieldValue(L"DJ", 15.0 + 5 * i);
            t->SetFieldValue(L"D", 20.0 + 5 * i);
            t->EndAppend();
        }
    h.Close();
}

void WriteLimits()
{
    const DbfFieldDesc fields[] = {{L"TypeNumber", 'N', 3, 0},
                                   {L"TypeName", 'C', 20, 0},
                                   {L"TypeValue", 'C', 40, 0},
                                   {L"Remark", 'C', 40, 0}};
    DbfHandle h;
    DbfTable* t = h.CreateTable(L"C:\\Support\\DataStore.dbf", fields, 4);
    for (int i = 0; t && i < kDns; ++i)
    {
        t->BeginAppend();
        t->SetFieldValue(L"TypeNumber", 42);
        t->SetFieldValue(L"TypeName", std::to_wstring(15 + 5 * i).c_str());
        t->SetFieldValue(L"TypeValue", L"1.5");
        t->EndAppend();
    }
    h.Close();
}

AcDbObjectId AddPipe(int16_t material)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    auto* pipe = new TDbPipe;
    pipe->SetEndPoint(AcGePoint3d(10, 0, 0));
    pipe->SetMaterialIndex(material);
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    ms->appendAcDbEntity(id, pipe);
    pipe->close();
    ms->close();
    return id;
}

void BM_GetPipeDnByQ(benchmark::State& state)
{
    const int materials = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/zapi-bench-XXXXXX";
    if (!mkdtemp(pattern))
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::string root = pattern;
    std::filesystem::create_directories(root + "/C/Support");
    zhost::SessionOptions o;
    o.winRoot = root;
    o.registryFile = root + "/registry.reg";
    o.searchPath = {L"C:\\Support"};
    o.sysFolder = L"C:\\Sys\\";
    {
        zhost::Session session(o);
        WritePipeTable(materials);
        WriteLimits();
        AcDbObjectId pipe = AddPipe(static_cast<int16_t>(materials - 1));
        // The largest DN (160, DJ 160 mm) runs at 1.49 m/s.
        const double q = 1.49 * 0.7853981852531433 * 0.160 * 0.160 * 1000.0;
        int dn = 0;
        for (auto _ : state)
        {
            double loss = 0, gradient = 0, velocity = 0;
            dn = GetPipeDnByQ(q, pipe, loss, gradient, velocity, 0);
            benchmark::DoNotOptimize(dn);
        }
        state.counters["dn"] = dn;
        state.counters["dns/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * kDns, benchmark::Counter::kIsRate);
    }
    std::filesystem::remove_all(root);
}
} // namespace

BENCHMARK(BM_GetPipeDnByQ)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
