// Selecting again the pipes of a statistics row over every pipe of a
// drawing: one read of the pipe table, then one open and a few string
// compares per pipe. Drawings of 10^4, 10^5 and 10^6 pipes, a tenth of them
// matching; pipes/s counts the pipes looked at.
#include "piping/PipeData.h"
#include "piping/StatTables.h"
#include "platform/host/database.h"
#include "platform/host/session.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/laynames.h"
#include "platform/pipe/pipeents.h"
#include "toolkit/DbfTable.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace
{
void WritePipeTable()
{
    const DbfFieldDesc fields[] = {
        {L"GC", 'C', 20, 0}, {L"DN", 'N', 5, 0}, {L"DJ", 'N', 8, 2}, {L"D", 'N', 8, 2}};
    DbfHandle h;
    DbfTable* t = h.CreateTable(L"C:\\Support\\pipe.dbf", fields, 4);
    for (int m = 0; t && m < 20; ++m)
    {
        t->BeginAppend();
        t->SetFieldValue(L"GC", (L"材料" + std::to_wstring(m)).c_str());
        t->SetFieldValue(L"DN", 100);
        t->EndAppend();
    }
    h.Close();
}

void AddPipes(int count)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite);
    for (int i = 0; i < count; ++i)
    {
        auto* pipe = new TDbPipe;
        pipe->SetStartPoint(AcGePoint3d(i, 0, 0));
        pipe->SetEndPoint(AcGePoint3d(i, 10, 0));
        pipe->SetMaterialIndex(static_cast<int16_t>(i % 10 == 0 ? 3 : i % 20));
        pipe->SetLabelText(L"DN");
        pipe->SetDN(100.0);
        pipe->setLayer(L"0");
        ms->appendAcDbEntity(pipe);
        pipe->close();
    }
    ms->close();
}

void BM_SelectRowPipes(benchmark::State& state)
{
    const int pipes = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/zapi-bench-XXXXXX";
    if (!mkdtemp(pattern))
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::string root = pattern;
    std::filesystem::create_directories(root + "/C/Support");
    zhost::SessionOptions o;
    o.productId = 14;
    o.winRoot = root;
    o.registryFile = root + "/registry.reg";
    o.searchPath = {L"C:\\Support"};
    o.sysFolder = L"C:\\Sys\\";
    {
        zhost::Session session(o);
        WritePipeTable();
        AddPipes(pipes);
        auto* sheet = new TDbSheet;
        sheet->InitSheet(2, 7, 7.0, 20.0);
        const AcDbObjectId table = sheet->AddToCSpace(1);
        // One command's work: the material list read once, then the pipes.
        for (auto _ : state)
        {
            TWCStringList materials;
            GetPipeMaterialList(materials);
            SelectRowPipes(table, materials, L"材料3", L"DN100", L"");
        }
        state.counters["pipes/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * pipes, benchmark::Counter::kIsRate);
    }
    std::filesystem::remove_all(root);
}
} // namespace

BENCHMARK(BM_SelectRowPipes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
