#include "piping/PipeKinds.h"

#include "platform/kernel/laynames.h"

#include <cwchar>

namespace
{
// One pipe kind: its plan and riser layer, system and text layer. The
// globals are read where they are used, never copied.
struct SPipeKind
{
    const wchar_t* const* plan;
    const wchar_t* const* riser;
    int sys;
    const wchar_t* const* text;
};

// In kind-index order.
const SPipeKind kKinds[] = {
    {&LAY_PIPE_FEED, &LAY_VPIPE_FEED, 1, &LAY_TEXT_FEED},
    {&LAY_PIPE_HEADFEED, &LAY_VPIPE_HEADFEED, 2, &LAY_TEXT_HEADFEED},
    {&LAY_PIPE_HEADBACK, &LAY_VPIPE_HEADBACK, 3, &LAY_TEXT_HEADBACK},
    {&LAY_PIPE_DIRT, &LAY_VPIPE_DIRT, 4, &LAY_TEXT_DIRT},
    {&LAY_PIPE_USELESS, &LAY_VPIPE_USELESS, 5, &LAY_TEXT_USELESS},
    {&LAY_PIPE_RAIN, &LAY_VPIPE_RAIN, 6, &LAY_TEXT_RAIN},
    {&LAY_PIPE_USED, &LAY_VPIPE_USED, 7, &LAY_TEXT_USED},
    {&LAY_PIPE_FIRE, &LAY_VPIPE_FIRE, 8, &LAY_TEXT_FIRE},
    {&LAY_PIPE_SPRINKLE, &LAY_VPIPE_SPRINKLE, 9, &LAY_TEXT_SPRINKLE},
    {&LAY_PIPE_COAGULATE, &LAY_VPIPE_COAGULATE, 10, &LAY_TEXT_COAGULATE},
    {&LAY_PIPE_DRINK, &LAY_VPIPE_DRINK, 11, &LAY_TEXT_DRINK},
    {&LAY_PIPE_PRESSDIRT, &LAY_VPIPE_PRESSDIRT, 12, &LAY_TEXT_PRESSDIRT},
    {&LAY_PIPE_PRESSUSELESS, &LAY_VPIPE_PRESSUSELESS, 13, &LAY_TEXT_PRESSUSELESS},
    {&LAY_PIPE_PRESSRAIN, &LAY_VPIPE_PRESSRAIN, 14, &LAY_TEXT_PRESSRAIN},
    {&LAY_PIPE_OTHER, &LAY_VPIPE_OTHER, 19, &LAY_TEXT_OTHER},
    {&LAY_PIPE_USER1, &LAY_VPIPE_USER1, 15, &LAY_TEXT_USER1},
    {&LAY_PIPE_USER2, &LAY_VPIPE_USER2, 16, &LAY_TEXT_USER2},
    {&LAY_PIPE_FEED2, &LAY_VPIPE_FEED2, 106, &LAY_TEXT_FEED},
    {&LAY_PIPE_FEED3, &LAY_VPIPE_FEED3, 107, &LAY_TEXT_FEED},
    {&LAY_PIPE_HEADFEED2, &LAY_VPIPE_HEADFEED2, 108, &LAY_TEXT_HEADFEED},
    {&LAY_PIPE_HEADFEED3, &LAY_VPIPE_HEADFEED3, 109, &LAY_TEXT_HEADFEED},
    {&LAY_PIPE_HEADBACK2, &LAY_VPIPE_HEADBACK2, 110, &LAY_TEXT_HEADBACK},
    {&LAY_PIPE_HEADBACK3, &LAY_VPIPE_HEADBACK3, 111, &LAY_TEXT_HEADBACK},
    {&LAY_PIPE_FIRE2, &LAY_VPIPE_FIRE2, 112, &LAY_TEXT_FIRE},
    {&LAY_PIPE_FIRE3, &LAY_VPIPE_FIRE3, 113, &LAY_TEXT_FIRE},
    {&LAY_PIPE_SPRINKLE2, &LAY_VPIPE_SPRINKLE2, 114, &LAY_TEXT_SPRINKLE},
    {&LAY_PIPE_SPRINKLE3, &LAY_VPIPE_SPRINKLE3, 115, &LAY_TEXT_SPRINKLE},
    {&LAY_PIPE_USED2, &LAY_VPIPE_USED2, 116, &LAY_TEXT_USED},
    {&LAY_PIPE_USED3, &LAY_VPIPE_USED3, 117, &LAY_TEXT_USED},
    {&LAY_PIPE_USER3, &LAY_VPIPE_USER3, 100, &LAY_TEXT_USER3},
    {&LAY_PIPE_USER4, &LAY_VPIPE_USER4, 101, &LAY_TEXT_USER4},
    {&LAY_PIPE_USER5, &LAY_VPIPE_USER5, 102, &LAY_TEXT_USER5},
    {&LAY_PIPE_USER6, &LAY_VPIPE_USER6, 103, &LAY_TEXT_USER6},
    {&LAY_PIPE_USER7, &LAY_VPIPE_USER7, 104, &LAY_TEXT_USER7},
    {&LAY_PIPE_USER8, &LAY_VPIPE_USER8, 105, &LAY_TEXT_USER8},
};

bool isLayerOf(const SPipeKind& k, const wchar_t* name)
{
    return std::wcscmp(*k.plan, name) == 0 || std::wcscmp(*k.riser, name) == 0;
}
} // namespace

TPipeSys::SysType GetPipeSysByLayer(const wchar_t* layerName)
{
    if (!layerName)
        return TPipeSys::kNone;
    // Sprinkler, fire and reclaimed water with their zones first, then feed,
    // hot feed and hot return with theirs, then the rest in kind order.
    static const int kOrder[] = {8, 25, 26, 7, 23, 24, 6,  27, 28, 0,  17, 18, 1,  19, 20, 2,  21, 22,
                                 3, 4,  5,  9, 10, 11, 12, 13, 14, 15, 16, 29, 30, 31, 32, 33, 34};
    for (int i : kOrder)
        if (isLayerOf(kKinds[i], layerName))
            return static_cast<TPipeSys::SysType>(kKinds[i].sys);
    return TPipeSys::kNone;
}

CString GetTextLayBySys(TPipeSys::SysType sysType)
{
    for (const SPipeKind& k : kKinds)
        if (k.sys == sysType)
            return *k.text;
    return CString();
}
