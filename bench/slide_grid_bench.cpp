// Painting a page of the library preview grid: 24 cells, each a slide of a
// slide library of N members with 200 strokes each, through the kernel's
// painter, at two library sizes, so that the times show what reading the
// library costs per cell. items_per_second counts the cells painted.
#include "platform/kernel/imagedraw.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/slide.h"
#include "platform/kernel/storage.h"
#include "platform/win/path.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
std::wstring Member(int i)
{
    wchar_t buf[16];
    std::swprintf(buf, 16, L"%08d", i);
    return buf;
}

// A library of n slides under a fresh root; its reference prefix.
std::wstring MakeLibrary(int n)
{
    static std::string root;
    if (root.empty())
    {
        char dir[] = "/tmp/zapi-slidebench-XXXXXX";
        root = mkdtemp(dir);
        SetWinRoot(root);
        std::filesystem::create_directories(root + "/C/Lib");
    }
    const std::wstring lib = L"C:\\Lib\\B" + std::to_wstring(n);
    zkernel::TSlide s;
    s.width = 640;
    s.height = 480;
    for (int k = 0; k < 200; ++k)
        s.strokes.push_back({0xFFFFFFu, k * 3, k * 2, 640 - k * 3, 480 - k * 2});
    const std::string text = zkernel::WriteSlide(s);
    std::vector<zkernel::StorageMember> members;
    for (int i = 1; i <= n; ++i)
        members.push_back({Member(i), text, {}});
    const std::string bytes = zkernel::WriteStorage("ZSLB", members);
    std::FILE* f = std::fopen(WinPathToHost((lib + L".slb").c_str()).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return lib;
}

void BM_PaintGridPage(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::wstring lib = MakeLibrary(n);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 315, 169);
    CBitmap* old = dc.SelectObject(&bmp);
    int64_t cells = 0;
    for (auto _ : state)
    {
        for (int m = 0; m < 24; ++m)
        {
            TImageDrawDC painter;
            const int x = (m % 6) * 53, y = (m / 6) * 43;
            painter.Init(&dc, CRect(x, y, x + 50, y + 40), RGB(0, 0, 0));
            benchmark::DoNotOptimize(painter.PaintSlide((lib + L"(" + Member(n / 2 + m) + L")").c_str()));
            painter.Detach();
        }
        cells += 24;
        TImageDrawDC::Recorded().clear();
    }
    dc.SelectObject(old);
    state.SetItemsProcessed(cells);
}
BENCHMARK(BM_PaintGridPage)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
