// Opening and saving a paged text: the box is formatted, and read back,
// one character at a time, so a long text costs a selection per character.
#include "platform/mfc/richedit.h"
#include "platform/mfc/window.h"
#include "text/RunCodes.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Runs of ten characters alternating red at 5.0 and black at 3.5, a line
// break every eighty characters.
std::wstring StoredText(int characters)
{
    std::wstring out;
    for (int i = 0; i < characters; i += 10)
    {
        out += (i / 10) % 2 ? L"$|3.5|0$" : L"$255|5.0|1$";
        out += (i / 10) % 3 ? L"给水管道abcd" : L"DN100 αβ排";
        if (i % 80 == 70)
            out += L"\r\n";
    }
    return out;
}

struct Box
{
    Box()
    {
        parent.CreateEx(0, L"Sink", L"sink", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
        box.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 200), &parent, 1023);
        box.LimitText(1 << 20);
    }
    CWnd parent;
    CRichEditCtrl box;
};

void BM_OpenInBox(benchmark::State& state)
{
    Box b;
    const std::wstring stored = StoredText(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        SRunAttributes attrs;
        const CString text = StripRunCodes(stored.c_str(), attrs);
        b.box.SetWindowText(text);
        FormatRichEdit(b.box, text, attrs);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SaveFromBox(benchmark::State& state)
{
    Box b;
    SRunAttributes attrs;
    const CString text = StripRunCodes(StoredText(static_cast<int>(state.range(0))).c_str(), attrs);
    b.box.SetWindowText(text);
    FormatRichEdit(b.box, text, attrs);
    for (auto _ : state)
        benchmark::DoNotOptimize(RichEditToRunCodes(b.box));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(BM_OpenInBox)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFromBox)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
