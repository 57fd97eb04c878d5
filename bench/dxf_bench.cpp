// Writing and reading drawing files: a drawing of N lines and N/10 block
// references with two attributes each, at two sizes, so that the times
// show whether both directions stay linear in the size of the file.
// items_per_second counts entities (lines, references and attributes).
// The Outside benchmarks read and write the drawings of the fixtures.
// "dxf_bench --save N FILE" writes the drawing of N lines to FILE instead,
// for measuring the memory of a round trip through zapi-dxf.
#include "platform/host/database.h"
#include "platform/host/dxfio.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "tests/fixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
AcDbObjectId tagBlock(AcDbDatabase& db)
{
    AcDbBlockTable* bt = nullptr;
    AcDbObjectId id;
    db.getBlockTable(bt, AcDb::kForWrite);
    auto* btr = new AcDbBlockTableRecord();
    btr->setName(L"TAG");
    bt->add(id, btr);
    bt->close();
    btr->appendAcDbEntity(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 1));
    for (const wchar_t* tag : {L"NO", L"NAME"})
    {
        auto* def = new AcDbAttributeDefinition(AcGePoint3d(0, 0, 0), L"", tag, tag);
        def->setHeight(0.5);
        AcDbObjectId defId;
        btr->appendAcDbEntity(defId, def);
        def->close();
    }
    btr->close();
    return id;
}

struct Drawing
{
    std::unique_ptr<AcDbDatabase> db;
    int entities = 0;
};

Drawing build(int lines)
{
    Drawing d;
    d.db = std::make_unique<AcDbDatabase>(true, true);
    AcDbDatabase& db = *d.db;
    AcDbObjectId tag = tagBlock(db);
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite);
    for (int i = 0; i < lines; ++i)
    {
        auto* l = new AcDbLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 100.5, 0));
        AcDbObjectId id;
        ms->appendAcDbEntity(id, l);
        l->close();
    }
    const int refs = lines / 10;
    for (int i = 0; i < refs; ++i)
    {
        auto* ref = new AcDbBlockReference(AcGePoint3d(i * 3.0, 200, 0), tag);
        AcDbObjectId id;
        ms->appendAcDbEntity(id, ref);
        for (int k = 0; k < 2; ++k)
        {
            auto* a = new AcDbAttribute(AcGePoint3d(i * 3.0, 200 + k, 0),
                                        k ? L"名称" : std::to_wstring(i).c_str(), k ? L"NAME" : L"NO");
            a->setHeight(0.5);
            ref->appendAttribute(a);
            a->close();
        }
        ref->close();
    }
    ms->close();
    d.entities = lines + refs * 3;
    return d;
}

void BM_WriteDrawing(benchmark::State& state)
{
    Drawing d = build(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state)
    {
        std::string out;
        zhost::dxfWriteDrawing(*d.db, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * d.entities);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.SetComplexityN(state.range(0));
}

void BM_ReadDrawing(benchmark::State& state)
{
    Drawing d = build(static_cast<int>(state.range(0)));
    std::string text;
    zhost::dxfWriteDrawing(*d.db, text);
    d.db.reset();
    for (auto _ : state)
    {
        AcDbDatabase db(false, true);
        if (zhost::dxfReadDrawing(db, text) != Acad::eOk)
        {
            state.SkipWithError("the drawing did not read back");
            break;
        }
        benchmark::DoNotOptimize(db.objectCount());
    }
    state.SetItemsProcessed(state.iterations() * d.entities);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}

// The file of the drawing of N lines, and how many entities it holds.
std::string drawingText(int lines, int& entities)
{
    Drawing d = build(lines);
    std::string text;
    zhost::dxfWriteDrawing(*d.db, text);
    entities = d.entities;
    return text;
}

// Splitting the file into groups, the first step of reading it (the
// reader's own loop makes the same scan).
void BM_TokenizeDrawing(benchmark::State& state)
{
    int entities = 0;
    const std::string text = drawingText(static_cast<int>(state.range(0)), entities);
    for (auto _ : state)
    {
        zhost::DxfTokenizer tok(text);
        zhost::DxfFileToken t;
        size_t groups = 0;
        while (tok.next(t))
            ++groups;
        benchmark::DoNotOptimize(groups);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}

// Closing a drawing read from a file: the database and every object in it
// go (the read benchmark pays this too, once per iteration).
void BM_DestroyDrawing(benchmark::State& state)
{
    int entities = 0;
    const std::string text = drawingText(static_cast<int>(state.range(0)), entities);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto db = std::make_unique<AcDbDatabase>(false, true);
        const bool read = zhost::dxfReadDrawing(*db, text) == Acad::eOk;
        state.ResumeTiming();
        if (!read)
        {
            state.SkipWithError("the drawing did not read back");
            break;
        }
        db.reset();
    }
    state.SetItemsProcessed(state.iterations() * entities);
    state.SetComplexityN(state.range(0));
}

// The drawings other programs wrote (../shared/fixtures/dxf): text in
// several encodings and with Unicode escapes, block references with
// attributes, hatches, polylines, dimensions, tables, dictionaries and
// extended data, so that the figure is not only of lines. Every iteration
// reads (or writes) all of them; the bytes are their sum.
struct Outside
{
    std::vector<std::string> texts;
    std::vector<std::unique_ptr<AcDbDatabase>> dbs;
    int64_t bytes = 0;
};

const Outside& outside()
{
    static const Outside o = []
    {
        Outside r;
        namespace fs = std::filesystem;
        const fs::path dir = zapiFixtureDir("dxf");
        std::vector<fs::path> files;
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir))
                if (e.is_regular_file() && e.path().extension() != ".md")
                    files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files)
        {
            std::ifstream in(f, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            auto db = std::make_unique<AcDbDatabase>(false, true);
            if (zhost::dxfReadDrawing(*db, text) != Acad::eOk)
                continue; // a file this host refuses is no figure of reading
            r.bytes += static_cast<int64_t>(text.size());
            r.texts.push_back(std::move(text));
            r.dbs.push_back(std::move(db));
        }
        return r;
    }();
    return o;
}

void BM_ReadOutsideDrawings(benchmark::State& state)
{
    const Outside& o = outside();
    if (o.texts.empty())
    {
        state.SkipWithError("no fixture drawings");
        return;
    }
    for (auto _ : state)
        for (const std::string& text : o.texts)
        {
            AcDbDatabase db(false, true);
            zhost::dxfReadDrawing(db, text);
            benchmark::DoNotOptimize(db.objectCount());
        }
    state.SetBytesProcessed(state.iterations() * o.bytes);
}

void BM_WriteOutsideDrawings(benchmark::State& state)
{
    const Outside& o = outside();
    if (o.dbs.empty())
    {
        state.SkipWithError("no fixture drawings");
        return;
    }
    int64_t bytes = 0;
    for (auto _ : state)
        for (const auto& db : o.dbs)
        {
            std::string out;
            zhost::dxfWriteDrawing(*db, out);
            bytes += static_cast<int64_t>(out.size());
            benchmark::DoNotOptimize(out.data());
        }
    state.SetBytesProcessed(bytes);
}
} // namespace

namespace
{
// Drawings of 50,000 to a million lines, whose times the BigO line relates.
void drawingSizes(benchmark::internal::Benchmark* b, bool million)
{
    b->Arg(50000)->Arg(100000);
    if (million)
        b->Arg(1000000);
    b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}
} // namespace

BENCHMARK(BM_WriteDrawing)->Apply([](benchmark::internal::Benchmark* b) { drawingSizes(b, true); });
BENCHMARK(BM_ReadDrawing)->Apply([](benchmark::internal::Benchmark* b) { drawingSizes(b, true); });
BENCHMARK(BM_DestroyDrawing)->Apply([](benchmark::internal::Benchmark* b) { drawingSizes(b, false); });
BENCHMARK(BM_TokenizeDrawing)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOutsideDrawings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOutsideDrawings)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--save") == 0)
    {
        Drawing d = build(std::atoi(argv[2]));
        std::string text;
        zhost::dxfWriteDrawing(*d.db, text);
        FILE* f = std::fopen(argv[3], "wb");
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
        {
            std::fprintf(stderr, "dxf_bench: cannot write %s\n", argv[3]);
            return 1;
        }
        std::printf("%s: %d entities, %zu bytes\n", argv[3], d.entities, text.size());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
