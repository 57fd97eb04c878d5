/*
 * Holds the table of pipe kinds and translates between its columns: kind index, system type, plan
 * and riser layer, display name, text layer and dimension layer. The position of a row in kKinds
 * is the kind index, which other code stores and uses to index parallel arrays, so rows must keep
 * their places. The system type is a separate number that differs from the index. Lookups scan the
 * table and answer with -1, kNone or an empty string when nothing fits, except the dimension layer
 * by pipe layer, which falls back to the general text layer. InitPipeLayer uses the index to give
 * new layers their line type.
 */
#include "piping/PipeKinds.h"

#include "frame/Globals.h"
#include "layers/LineTypes.h"
#include "piping/PipeSysNames.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "wiring/LayerExists.h"

#include <cwchar>

namespace
{
// One pipe kind. The layer globals are read where they are used, never
// copied.
struct SPipeKind
{
    // The layer columns point at the globals themselves, so a renamed layer takes effect without
    // rebuilding the table. Zone rows have plan and riser layers of their own but share the text
    // and dimension layers of their base kind.
    const wchar_t* const* plan;
    const wchar_t* const* riser;
    // Unique to each row, but neither equal to the index nor ascending: row 14 has 19 and row 17
    // has 106. Convert through KindOfSys, never by arithmetic.
    int sys;
    const wchar_t* name; // the default of a customisable kind
    bool customisable;
    const wchar_t* const* text;
    const wchar_t* const* dim;
};

// In kind-index order.
const SPipeKind kKinds[] = {
    {&LAY_PIPE_FEED, &LAY_VPIPE_FEED, 1, L"给水", false, &LAY_TEXT_FEED, &LAY_DIM_FEED},
    {&LAY_PIPE_HEADFEED, &LAY_VPIPE_HEADFEED, 2, L"热给水", false, &LAY_TEXT_HEADFEED, &LAY_DIM_HEADFEED},
    {&LAY_PIPE_HEADBACK, &LAY_VPIPE_HEADBACK, 3, L"热回水", false, &LAY_TEXT_HEADBACK, &LAY_DIM_HEADBACK},
    {&LAY_PIPE_DIRT, &LAY_VPIPE_DIRT, 4, L"污水", false, &LAY_TEXT_DIRT, &LAY_DIM_DIRT},
    {&LAY_PIPE_USELESS, &LAY_VPIPE_USELESS, 5, L"废水", false, &LAY_TEXT_USELESS, &LAY_DIM_USELESS},
    {&LAY_PIPE_RAIN, &LAY_VPIPE_RAIN, 6, L"雨水", false, &LAY_TEXT_RAIN, &LAY_DIM_RAIN},
    {&LAY_PIPE_USED, &LAY_VPIPE_USED, 7, L"中水", false, &LAY_TEXT_USED, &LAY_DIM_USED},
    {&LAY_PIPE_FIRE, &LAY_VPIPE_FIRE, 8, L"消防", false, &LAY_TEXT_FIRE, &LAY_DIM_HYDRANT},
    {&LAY_PIPE_SPRINKLE, &LAY_VPIPE_SPRINKLE, 9, L"喷淋", false, &LAY_TEXT_SPRINKLE, &LAY_DIM_SPRINKLE},
    {&LAY_PIPE_COAGULATE, &LAY_VPIPE_COAGULATE, 10, L"凝结", true, &LAY_TEXT_COAGULATE, &LAY_DIM_COAGULATE},
    {&LAY_PIPE_DRINK, &LAY_VPIPE_DRINK, 11, L"直饮", true, &LAY_TEXT_DRINK, &LAY_DIM_DRINK},
    {&LAY_PIPE_PRESSDIRT, &LAY_VPIPE_PRESSDIRT, 12, L"压力污", true, &LAY_TEXT_PRESSDIRT, &LAY_DIM_PRESSDIRT},
    {&LAY_PIPE_PRESSUSELESS, &LAY_VPIPE_PRESSUSELESS, 13, L"压力废", true, &LAY_TEXT_PRESSUSELESS,
     &LAY_DIM_PRESSUSELESS},
    {&LAY_PIPE_PRESSRAIN, &LAY_VPIPE_PRESSRAIN, 14, L"压力雨", true, &LAY_TEXT_PRESSRAIN, &LAY_DIM_PRESSRAIN},
    {&LAY_PIPE_OTHER, &LAY_VPIPE_OTHER, 19, L"其它管", false, &LAY_TEXT_OTHER, &LAY_DIM_OTHER},
    {&LAY_PIPE_USER1, &LAY_VPIPE_USER1, 15, L"用户1管线", true, &LAY_TEXT_USER1, &LAY_DIM_USER1},
    {&LAY_PIPE_USER2, &LAY_VPIPE_USER2, 16, L"用户2管线", true, &LAY_TEXT_USER2, &LAY_DIM_USER2},
    {&LAY_PIPE_FEED2, &LAY_VPIPE_FEED2, 106, L"给水中", false, &LAY_TEXT_FEED, &LAY_DIM_FEED},
    {&LAY_PIPE_FEED3, &LAY_VPIPE_FEED3, 107, L"给水高", false, &LAY_TEXT_FEED, &LAY_DIM_FEED},
    {&LAY_PIPE_HEADFEED2, &LAY_VPIPE_HEADFEED2, 108, L"热给水中", false, &LAY_TEXT_HEADFEED,
     &LAY_DIM_HEADFEED},
    {&LAY_PIPE_HEADFEED3, &LAY_VPIPE_HEADFEED3, 109, L"热给水高", false, &LAY_TEXT_HEADFEED,
     &LAY_DIM_HEADFEED},
    {&LAY_PIPE_HEADBACK2, &LAY_VPIPE_HEADBACK2, 110, L"热回水中", false, &LAY_TEXT_HEADBACK,
     &LAY_DIM_HEADBACK},
    {&LAY_PIPE_HEADBACK3, &LAY_VPIPE_HEADBACK3, 111, L"热回水高", false, &LAY_TEXT_HEADBACK,
     &LAY_DIM_HEADBACK},
    {&LAY_PIPE_FIRE2, &LAY_VPIPE_FIRE2, 112, L"消防中", false, &LAY_TEXT_FIRE, &LAY_DIM_HYDRANT},
    {&LAY_PIPE_FIRE3, &LAY_VPIPE_FIRE3, 113, L"消防高", false, &LAY_TEXT_FIRE, &LAY_DIM_HYDRANT},
    {&LAY_PIPE_SPRINKLE2, &LAY_VPIPE_SPRINKLE2, 114, L"喷淋中", false, &LAY_TEXT_SPRINKLE, &LAY_DIM_SPRINKLE},
    {&LAY_PIPE_SPRINKLE3, &LAY_VPIPE_SPRINKLE3, 115, L"喷淋高", false, &LAY_TEXT_SPRINKLE, &LAY_DIM_SPRINKLE},
    {&LAY_PIPE_USED2, &LAY_VPIPE_USED2, 116, L"中水中", false, &LAY_TEXT_USED, &LAY_DIM_USED},
    {&LAY_PIPE_USED3, &LAY_VPIPE_USED3, 117, L"中水高", false, &LAY_TEXT_USED, &LAY_DIM_USED},
    {&LAY_PIPE_USER3, &LAY_VPIPE_USER3, 100, L"用户3管线", true, &LAY_TEXT_USER3, &LAY_DIM_USER3},
    {&LAY_PIPE_USER4, &LAY_VPIPE_USER4, 101, L"用户4管线", true, &LAY_TEXT_USER4, &LAY_DIM_USER4},
    {&LAY_PIPE_USER5, &LAY_VPIPE_USER5, 102, L"用户5管线", true, &LAY_TEXT_USER5, &LAY_DIM_USER5},
    {&LAY_PIPE_USER6, &LAY_VPIPE_USER6, 103, L"用户6管线", true, &LAY_TEXT_USER6, &LAY_DIM_USER6},
    {&LAY_PIPE_USER7, &LAY_VPIPE_USER7, 104, L"用户7管线", true, &LAY_TEXT_USER7, &LAY_DIM_USER7},
    {&LAY_PIPE_USER8, &LAY_VPIPE_USER8, 105, L"用户8管线", true, &LAY_TEXT_USER8, &LAY_DIM_USER8},
};
// Taken from the array, so it grows with new rows; kOrder in GetPipeSysByLayer is written by hand
// and does not.
constexpr int kKindCount = static_cast<int>(sizeof kKinds / sizeof kKinds[0]);

bool IsLayerOf(const SPipeKind& k, const wchar_t* name)
{
    // Either layer of the kind will do, and case matters. The name must not be null, which both
    // callers check first.
    return std::wcscmp(*k.plan, name) == 0 || std::wcscmp(*k.riser, name) == 0;
}

// The pointer refers to the static table, so it stays valid and can be turned into an index by
// subtraction.
const SPipeKind* KindOfSys(TPipeSys::SysType sysType)
{
    for (const SPipeKind& k : kKinds)
        if (k.sys == sysType)
            return &k;
    return nullptr;
}

// The pipe of an entity, open for reading while the scope lives.
struct SOpenPipe
{
    // A failed open or another entity type shows as null from get(), which has to be tested before
    // use.
    explicit SOpenPipe(const TEntitySet& ent) : obj(ent.GetId(), AcDb::kForRead) {}
    const TDbPipe* get() const { return TDbPipe::cast(obj.get()); }
    TAcDbObjectPtr<AcDbObject> obj;
};
} // namespace

TPipeSys::SysType GetPipeSysByLayer(const wchar_t* layerName)
{
    if (!layerName)
        return TPipeSys::kNone;
    // Sprinkler, fire and reclaimed water with their zones first, then feed,
    // hot feed and hot return with theirs, then the rest in kind order.
    static const int kOrder[] = {8, 25, 26, 7, 23, 24, 6,  27, 28, 0,  17, 18, 1,  19, 20, 2,  21, 22,
                                 3, 4,  5,  9, 10, 11, 12, 13, 14, 15, 16, 29, 30, 31, 32, 33, 34};
    // The order decides only when two kinds share a layer name. If feed (row 0) and sprinkler (row
    // 8) did, this would answer 9, the sprinkler's type, while GetPipeLayerIdxByName would answer
    // row 0. kOrder names each of the 35 rows once; a new row left out of it would never be found
    // here.
    for (int i : kOrder)
        if (IsLayerOf(kKinds[i], layerName))
            return static_cast<TPipeSys::SysType>(kKinds[i].sys);
    return TPipeSys::kNone;
}

int GetPipeLayerIdxByName(const wchar_t* layerName)
{
    if (!layerName)
        return -1;
    for (int i = 0; i < kKindCount; ++i)
        if (IsLayerOf(kKinds[i], layerName))
            return i;
    return -1;
}

int GetPipeLayerIdxBySys(TPipeSys::SysType sysType)
{
    const SPipeKind* k = KindOfSys(sysType);
    // The distance from the start of the table is the index: type 19 gives 14, type 106 gives 17.
    return k ? static_cast<int>(k - kKinds) : -1;
}

CString GetPipeLayerByIdx(int index)
{
    if (index < 0 || index >= kKindCount)
        return CString();
    // This is the plan layer, not the riser's, copied with the name it has at the time of the
    // call.
    return *kKinds[index].plan;
}

CString GetPipeNameBySys(TPipeSys::SysType sysType)
{
    const SPipeKind* k = KindOfSys(sysType);
    if (!k)
        return CString();
    if (!k->customisable)
        return k->name;
    CString sysName;
    // The name saved for the kind's plan layer takes precedence, and the table's name is used when
    // none can be read. Kinds that are not customisable return above without any reading.
    if (ReadLayerDefDat(GetPipeLayerByIdx(GetPipeLayerIdxBySys(sysType)), sysName))
        return sysName;
    return k->name;
}

CString GetTextLayBySys(TPipeSys::SysType sysType)
{
    const SPipeKind* k = KindOfSys(sysType);
    // Zones answer with their base kind's layer: type 106 gives the same text layer as type 1.
    return k ? CString(*k->text) : CString();
}

CString GetDimLayBySys(TPipeSys::SysType sysType)
{
    const SPipeKind* k = KindOfSys(sysType);
    return k ? CString(*k->dim) : CString();
}

CString GetDimLayerNameByPipeLayer(const CString& layerName)
{
    // Only plan layers are compared, so a riser layer's name ends at the fallback unless some kind
    // uses it for its plan layer as well.
    for (const SPipeKind& k : kKinds)
        if (std::wcscmp(*k.plan, layerName) == 0)
            return *k.dim;
    return LAY_TEXT;
}

CString GetPipeLayer(TEntitySet ent)
{
    SOpenPipe pipe(ent);
    // The layer name is copied into a CString while the pipe is still open, since the reader
    // closes it on return.
    return pipe.get() ? CString(pipe.get()->layer().c_str()) : CString();
}

CString GetPipeTextLayByEnt(TEntitySet ent)
{
    SOpenPipe pipe(ent);
    // Goes by the system type stored in the pipe, not by the layer it lies on, so the two may
    // point to different kinds.
    return pipe.get() ? GetTextLayBySys(pipe.get()->GetSysType()) : CString();
}

AcDbObjectId InitPipeLayer(const wchar_t* layerName)
{
    // A layer that was there before gets no line type from here, so one that the user has chosen
    // is not overwritten by this function.
    if (LayerExists(layerName))
        return InitLayer(layerName, 1);
    AcDbObjectId id = InitLayer(layerName, 1);
    int index = GetPipeLayerIdxByName(layerName);
    // The line types are a parallel array in kind-index order and need an entry for each row of
    // kKinds. A name that belongs to no kind gives -1 and must not reach the array; such a layer
    // is returned without a line type being set.
    if (index != -1)
        SetLayerLineType(layerName, g_csKuvLineType[index]);
    return id;
}
