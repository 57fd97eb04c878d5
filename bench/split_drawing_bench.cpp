// The drawing split "bdct" on generated drawings of 10^4, 10^5 and 10^6
// entities, one title frame (a polyline on TITLE) for every 1,000: Enter
// takes every frame, the dialog is answered with OK, and every sheet is
// written, opened, zoomed, saved again and closed. entities/s counts the
// drawing's entities; KeptFrames times the nesting test alone.
#include "drawings/SplitDwgDlg.h"
#include "drawings/SplitFrames.h"
#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/session.h"
#include "platform/host/symtab.h"
#include "platform/mfc/driver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace
{
AcDbDatabase* Db()
{
    return acdbHostApplicationServices()->workingDatabase();
}

void AddLayer(const wchar_t* name)
{
    AcDbLayerTable* t = nullptr;
    Db()->getLayerTable(t, AcDb::kForWrite);
    auto* rec = new AcDbLayerTableRecord;
    rec->setName(name);
    // Once added, the record belongs to the database and is only closed. If the table refuses it,
    // it still belongs to this function and must be deleted.
    if (t->add(rec) == Acad::eOk)
        rec->close();
    else
        delete rec;
    t->close();
}

// Frames of 1000 x 700 on a grid with gaps; in each, 999 short lines.
void MakeDrawing(int entities)
{
    AddLayer(L"TITLE");
    AddLayer(L"WALL");
    // Integer division drops a remainder, so the counts match only for multiples of 1,000. For
    // 10,000 entities there are 10 frames in ceil(sqrt(10)) = 4 columns and 3 rows. Below 1,000
    // there are no frames and the loop, with its modulo by columns, never runs.
    const int frames = entities / 1000;
    const int columns = static_cast<int>(std::ceil(std::sqrt(frames)));
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, Db()->modelSpaceId(), AcDb::kForWrite);
    for (int f = 0; f < frames; ++f)
    {
        const double x = (f % columns) * 1200.0, y = (f / columns) * 900.0;
        auto* pl = new AcDbPolyline;
        pl->addVertexAt(0, AcGePoint2d(x, y));
        pl->addVertexAt(1, AcGePoint2d(x + 1000, y));
        pl->addVertexAt(2, AcGePoint2d(x + 1000, y + 700));
        pl->addVertexAt(3, AcGePoint2d(x, y + 700));
        pl->setClosed(true);
        pl->setDatabaseDefaults(Db());
        pl->setLayer(L"TITLE");
        ms->appendAcDbEntity(pl);
        pl->close();
        // With the outline these make 1,000 entities per frame. They fill 33 columns and 31 rows:
        // the last column ends at 10 + 32 * 30 + 20 = 990 and the last row at 10 + 30 * 22 + 10 =
        // 680, so every line stays inside the 1000 x 700 frame and belongs to one sheet only.
        for (int i = 0; i < 999; ++i)
        {
            const double lx = x + 10 + (i % 33) * 30.0, ly = y + 10 + (i / 33) * 22.0;
            auto* l = new AcDbLine(AcGePoint3d(lx, ly, 0), AcGePoint3d(lx + 20, ly + 10, 0));
            l->setDatabaseDefaults(Db());
            l->setLayer(L"WALL");
            ms->appendAcDbEntity(l);
            l->close();
        }
    }
    ms->close();
}

void BM_SplitDrawing(benchmark::State& state)
{
    const int entities = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/zapi-bench-XXXXXX";
    if (!mkdtemp(pattern))
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string root = pattern;
    std::filesystem::create_directories(root + "/C/Support");
    std::filesystem::create_directories(root + "/C/Work");
    zhost::SessionOptions o;
    o.winRoot = root;
    o.registryFile = root + "/registry.reg";
    o.searchPath = {L"C:\\Support"};
    // Held by pointer so that the session can be ended before its folder is deleted at the end of
    // the function.
    auto session = std::make_unique<zhost::Session>(o);
    acedRegCmds->addCommand(L"ZBENCH", L"bdct", L"bdct", ACRX_CMD_USEPICKSET, CmdSplitDrawingByFrames);
    for (auto _ : state)
    {
        state.PauseTiming();
        // Each pass starts from a new drawing, built and saved with the clock stopped, so that
        // only the command itself is timed.
        session->newDrawing();
        MakeDrawing(entities);
        session->saveDrawing(L"C:\\Work\\plan.dwg");
        // The dialog's answer and the Enter for the selection are queued before the command
        // starts, because run() leaves no chance to supply them later.
        zmfc::DialogScript::push(IDD_SPLITDWG, [](zmfc::DialogDriver& d) { d.ok(); });
        session->input().enter();
        state.ResumeTiming();
        session->run(L"bdct");
    }
    state.SetItemsProcessed(state.iterations() * entities);
    state.counters["entities/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * entities), benchmark::Counter::kIsRate);
    acedRegCmds->removeGroup(L"ZBENCH");
    session.reset();
    // The overload with an error code does not throw, so a folder that can't be removed does not
    // end the benchmark run.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

void BM_KeptFrames(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    std::mt19937 rng(1);
    // The side of the square grows with the root of the count, which keeps the density at one
    // frame per 1000 x 1000 on average: 10,000 frames spread over 100,000 x 100,000. Larger runs
    // thus have more frames but not more crowding. The fixed seed gives the same outlines on every
    // run.
    std::uniform_real_distribution<double> pos(0, 1000.0 * std::sqrt(frames)), size(50, 1500);
    std::vector<LUGePoly2D> outlines;
    for (int i = 0; i < frames; ++i)
    {
        double x = pos(rng), y = pos(rng), w = size(rng);
        LUGePoly2D p;
        p.Append(TADSGePoint3d(x, y, 0));
        p.Append(TADSGePoint3d(x + w, y, 0));
        p.Append(TADSGePoint3d(x + w, y + w * 0.7, 0));
        p.Append(TADSGePoint3d(x, y + w * 0.7, 0));
        p.SetClosed(true);
        outlines.push_back(p);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(KeptFrameIndexes(outlines));
    state.SetItemsProcessed(state.iterations() * frames);
}
} // namespace

BENCHMARK(BM_SplitDrawing)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_KeptFrames)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
