/*
 * Expands one include list twice, first into global wide-string pointers and then into a table
 * that keeps each global's identifier beside its value. The three kind lookups turn a kind into a
 * row position, so they depend on the order of the list. GetLayerNames joins those lookups, or
 * rows picked by identifier prefix, and keeps the result for later calls.
 */
#include "platform/kernel/laynames.h"

#include <cstring>
#include <cwchar>
#include <map>
#include <string>

#define LAYNAME(global, value) const wchar_t* const global = value;
#include "platform/kernel/laynames.inc"
#undef LAYNAME

namespace
{
struct Row
{
    const char* global;
    const wchar_t* value;
};

// Row order matters: rows 0 to 36 answer WireLayer, 37 to 71 PipeLayer and 72 to 106 VPipeLayer.
// An entry inserted among them shifts the kinds behind it.
const Row kRows[] = {
#define LAYNAME(global, value) {#global, value},
#include "platform/kernel/laynames.inc"
#undef LAYNAME
};
constexpr int kRowCount = sizeof kRows / sizeof kRows[0];

bool startsWith(const char* s, const char* prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}
} // namespace

namespace ZorLayers
{
const wchar_t* WireLayer(int kind)
{
    return kind >= 0 && kind < kWireKindCount ? kRows[kind].value : nullptr;
}

const wchar_t* PipeLayer(int kind)
{
    return kind >= 0 && kind < kPipeKindCount ? kRows[kWireKindCount + kind].value : nullptr;
}

const wchar_t* VPipeLayer(int kind)
{
    return kind >= 0 && kind < kPipeKindCount ? kRows[kWireKindCount + kPipeKindCount + kind].value : nullptr;
}

int LayerNameCount()
{
    return kRowCount;
}

const wchar_t* LayerNameAt(int i)
{
    return i >= 0 && i < kRowCount ? kRows[i].value : nullptr;
}
} // namespace ZorLayers

const wchar_t* GetLayerNames(const wchar_t* layerClass)
{
    static std::map<std::wstring, std::wstring> cache;
    std::wstring cls = layerClass ? layerClass : L"";
    auto it = cache.find(cls);
    if (it != cache.end())
        return it->second.c_str();
    std::wstring joined;
    auto add = [&joined](const wchar_t* name)
    {
        if (!joined.empty())
            joined += L',';
        joined += name;
    };
    if (cls == L"导线")
        for (int i = 0; i < ZorLayers::kWireKindCount; ++i)
            add(ZorLayers::WireLayer(i));
    else if (cls == L"管" || cls == L"管线")
        for (int i = 0; i < ZorLayers::kPipeKindCount; ++i)
        {
            // Pipe and riser alternate, so a kind's two layers stand side by side.
            add(ZorLayers::PipeLayer(i));
            add(ZorLayers::VPipeLayer(i));
        }
    else
        for (const Row& r : kRows)
            if ((cls == L"设备" && startsWith(r.global, "LAY_EQUIP_")) ||
                (cls == L"标注" && startsWith(r.global, "LAY_DIM_")))
                add(r.value);
    // Map nodes stay put as others are added, so pointers handed out earlier remain valid. An
    // unknown class is cached too, as an empty string.
    return cache.emplace(cls, joined).first->second.c_str();
}
