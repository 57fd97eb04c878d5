/*
 * Switches or locks whole groups of layers from the four toggle buttons of the layer bar. A click
 * runs ToggleLayerGroup, which opens the office's table, flips the button's flag and gathers fixed
 * names and office rows into one entry list. One of the two by-pattern functions then tests the
 * drawing's layer names with MatchLayerEntry and sets the matching ones under a document lock. The
 * flags live in the bar, not in the drawing, so matching layers are set to the flag's state
 * instead of being flipped one by one.
 */
#include "layers/LayerGroups.h"

#include "layers/LayerManBar.h"
#include "layers/UserLayer.h"
#include "platform/host/database.h"
#include "platform/host/docman.h"
#include "platform/host/transaction.h"
#include "platform/host/view.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/msgbox.h"
#include "toolkit/DbHelpers.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace
{
// Compared with g_nProductId. LayerLock.cpp and LayerManBar.cpp define the same 14 for themselves,
// so a change has to be made in all three files.
constexpr int kWaterProduct = 14;
constexpr int kElectricProduct = 16;

using Entries = std::vector<const wchar_t*>;

// The suffix sets of the water product's pipe kinds.
#define ZOR_K3(P)                                                                                            \
    P##FEED, P##FEED2, P##FEED3, P##HEADFEED, P##HEADFEED2, P##HEADFEED3, P##HEADBACK, P##HEADBACK2,         \
        P##HEADBACK3, P##DIRT, P##USELESS, P##RAIN, P##USED, P##USED2, P##USED3, P##FIRE, P##FIRE2,          \
        P##FIRE3, P##SPRINKLE, P##SPRINKLE2, P##SPRINKLE3, P##COAGULATE, P##DRINK, P##PRESSDIRT,             \
        P##PRESSUSELESS, P##PRESSRAIN, P##OTHER
// K3 without the second and third used-water and sprinkler kinds.
#define ZOR_K3_LOCK(P)                                                                                       \
    P##FEED, P##FEED2, P##FEED3, P##HEADFEED, P##HEADFEED2, P##HEADFEED3, P##HEADBACK, P##HEADBACK2,         \
        P##HEADBACK3, P##DIRT, P##USELESS, P##RAIN, P##USED, P##FIRE, P##FIRE2, P##FIRE3, P##SPRINKLE,       \
        P##COAGULATE, P##DRINK, P##PRESSDIRT, P##PRESSUSELESS, P##PRESSRAIN, P##OTHER
// One suffix per kind, without the numbered variants: 15 names against the 27 of ZOR_K3. The
// prefix is pasted on, so LAY_VALVE_ yields LAY_VALVE_FEED, and every name formed this way must be
// a defined layer name.
#define ZOR_K1(P)                                                                                            \
    P##FEED, P##HEADFEED, P##HEADBACK, P##DIRT, P##USELESS, P##RAIN, P##USED, P##FIRE, P##SPRINKLE,          \
        P##COAGULATE, P##DRINK, P##PRESSDIRT, P##PRESSUSELESS, P##PRESSRAIN, P##OTHER
#define ZOR_U(P) P##USER1, P##USER2, P##USER3, P##USER4, P##USER5, P##USER6, P##USER7, P##USER8

// LAY_BORDER stands here twice without effect, because MatchesAny stops at the first entry that
// fits. "PUB_TITLE" is absent, so switching leaves that layer alone unless an office row names it.
Entries ArchShowList()
{
    return {LAY_AXIS,        LAY_BALCONY,       LAY_BORDER,        LAY_COLU,         LAY_WIN,
            LAY_DIMAX,       LAY_GROUND,        LAY_WALL,          LAY_WALL_DIVIDER, LAY_WALL_FILL,
            LAY_WALL_BRICK,  LAY_WALL_ROCKET,   LAY_WALL_CONCRETE, LAY_WALL_PARAPET, LAY_COLU_BRICK,
            LAY_COLU_ROCKET, LAY_COLU_CONCRETE, LAY_COLU_STEEL,    LAY_SURFACE,      LAY_ROOF,
            LAY_STAIR,       LAY_SANIWARE,      LAY_RAIL,          LAY_HANDRAIL,     LAY_SPACE,
            LAY_VIEW,        LAY_AXIS_TEXT,     L"PUB_DIM",        L"PUB_TEXT",      LAY_VIEWPORT,
            LAY_HATCH,       LAY_BORDER,        LAY_OPENING_DIM,   LAY_S_LINE,       LAY_S_WIN,
            LAY_S_BLOCK,     LAY_S_STAIR,       LAY_E_FLOOR,       LAY_E_LINE,       LAY_E_WIN,
            LAY_E_COMP,      LAY_E_STAIR,       L"ZOR_保留",       L"PUB_WALL"};
}

// Locking leaves the material layers of walls and columns alone and takes
// the title layer.
Entries ArchLockList()
{
    return {LAY_AXIS,   LAY_BALCONY,     LAY_BORDER,    LAY_COLU,    LAY_WIN,      LAY_DIMAX,    LAY_GROUND,
            LAY_WALL,   LAY_SURFACE,     LAY_ROOF,      LAY_STAIR,   LAY_SANIWARE, LAY_RAIL,     LAY_HANDRAIL,
            LAY_SPACE,  LAY_VIEW,        LAY_AXIS_TEXT, L"PUB_DIM",  L"PUB_TEXT",  L"PUB_TITLE", LAY_VIEWPORT,
            LAY_HATCH,  LAY_OPENING_DIM, LAY_S_LINE,    LAY_S_WIN,   LAY_S_BLOCK,  LAY_S_STAIR,  LAY_E_FLOOR,
            LAY_E_LINE, LAY_E_WIN,       LAY_E_COMP,    LAY_E_STAIR, L"ZOR_保留",  L"PUB_WALL"};
}

// Serves both switching and locking, so a name added here is affected by both discipline buttons.
Entries ElectricList()
{
    return {LAY_EQUIP_ILLUME,  LAY_EQUIP_POWER,  LAY_EQUIP_FIRE,   LAY_EQUIP_WEAK,  LAY_EQUIP_CUPBOARD,
            LAY_DOR_ELEMENT,   LAY_DOR_DOT,      LAY_DOR_LWIRE,    LAY_DOR_SHTLN,   LAY_WIRE_ILLUME,
            LAY_WIRE_POWER,    LAY_WIRE_FIRE,    LAY_WIRE_WEAK,    LAY_WIRE_SYSTEM, LAY_WIRE_BUS,
            LAY_WIRE_GROUND,   LAY_WIRE_THUNDER, LAY_DIM_ILLUME,   LAY_DIM_POWER,   LAY_DIM_FIRE,
            LAY_DIM_WEAK,      LAY_DIM_SYSTEM,   LAY_DIM_CUPBOARD, LAY_DOR_THUNDER, LAY_DOR_DIM_TEXT,
            LAY_DIM,           LAY_TEXT,         LAY_BORDER,       LAY_DOR_GRID,    LAY_DOR_SOCK,
            LAY_DOR_SOCK_DOTE, LAY_DOR_TERM,     LAY_WIRE_EMERG,   LAY_WIRE_USER1,  LAY_WIRE_USER2};
}

Entries WaterShowList()
{
    return {ZOR_K3(LAY_PIPE_),
            LAY_PIPE_DOUBLE,
            LAY_PIPE_DIM,
            ZOR_U(LAY_PIPE_), // pipes
            ZOR_U(LAY_VPIPE_),
            ZOR_K3(LAY_VPIPE_), // risers
            ZOR_K1(LAY_VALVE_),
            ZOR_U(LAY_VALVE_), // valves
            LAY_DIM_FEED,
            LAY_DIM_HEADFEED,
            LAY_DIM_HEADBACK,
            LAY_DIM_DIRT,
            LAY_DIM_USELESS,
            LAY_DIM_RAIN,
            LAY_DIM_USED,
            LAY_DIM_HYDRANT,
            LAY_DIM_SPRINKLE,
            LAY_DIM_COAGULATE,
            LAY_DIM_DRINK,
            LAY_DIM_PRESSDIRT,
            LAY_DIM_PRESSUSELESS,
            LAY_DIM_PRESSRAIN,
            LAY_DIM_OTHER,
            ZOR_U(LAY_DIM_), // pipe dimensions
            ZOR_K1(LAY_TEXT_),
            ZOR_U(LAY_TEXT_), // pipe texts
            ZOR_K1(LAY_EQ_),
            ZOR_U(LAY_EQ_), // equipment of the kinds
            LAY_TEXT,
            LAY_BORDER,
            LAY_EQUIP_PIPE,
            LAY_EQUIP_GULLY,
            LAY_EQUIP_VALVE,
            LAY_EQUIP_LEAK,
            LAY_EQUIP_SPRINKLE,
            LAY_EQUIP_HYDRANT,
            LAY_KUV_WATERTANK,
            LAY_KUV_PUMP,
            LAY_KUV_OUT,
            LAY_KUV_GULLY,
            LAY_KUV_SECTION,
            LAY_KUV_FLANGE,
            LAY_CALC_TEXT,
            LAY_PIPE_DIM,
            LAY_KUV_TREE,
            LAY_KUV_ROAD,
            LAY_KUV_DOTE,
            LAY_KUV_DASH,
            LAY_WELL_RAIN,
            LAY_WELL_USELESS,
            LAY_WELL_DIRT,
            LAY_WELL_FEED,
            LAY_WELL_FIRE,
            LAY_WELL_OTHER,
            LAY_WELL_TEXT,
            LAY_KUV_GRID,
            LAY_WELL_USED,
            LAY_VPIPE_DIM,
            LAY_DIM,
            LAY_ELEV_DIM,
            LAY_INDEX_DIM,
            LAY_LEADER_DIM,
            LAY_COORD_DIM,
            LAY_OTHER_DIM,
            LAY_SHEET,
            L"KUV"};
}

// Valves, pipe dimensions, pipe texts and the kinds' equipment stay
// unlocked.
Entries WaterLockList()
{
    // Compared with the show list, LAY_EQUIP_GULLY, LAY_EQUIP_LEAK and LAY_WELL_USELESS are absent
    // too. A layer left out here can still be locked through a row of the office's table.
    return {ZOR_K3_LOCK(LAY_PIPE_),
            LAY_PIPE_DOUBLE,
            LAY_PIPE_DIM,
            ZOR_U(LAY_PIPE_),
            ZOR_U(LAY_VPIPE_),
            ZOR_K3_LOCK(LAY_VPIPE_),
            LAY_TEXT,
            LAY_BORDER,
            LAY_EQUIP_PIPE,
            LAY_EQUIP_VALVE,
            LAY_EQUIP_SPRINKLE,
            LAY_EQUIP_HYDRANT,
            LAY_KUV_WATERTANK,
            LAY_KUV_PUMP,
            LAY_KUV_OUT,
            LAY_KUV_GULLY,
            LAY_KUV_SECTION,
            LAY_KUV_FLANGE,
            LAY_CALC_TEXT,
            LAY_PIPE_DIM,
            LAY_KUV_TREE,
            LAY_KUV_ROAD,
            LAY_KUV_DOTE,
            LAY_KUV_DASH,
            LAY_WELL_RAIN,
            LAY_WELL_DIRT,
            LAY_WELL_FEED,
            LAY_WELL_FIRE,
            LAY_WELL_OTHER,
            LAY_WELL_TEXT,
            LAY_KUV_GRID,
            LAY_WELL_USED,
            LAY_VPIPE_DIM,
            LAY_DIM,
            LAY_ELEV_DIM,
            LAY_INDEX_DIM,
            LAY_LEADER_DIM,
            LAY_COORD_DIM,
            LAY_OTHER_DIM,
            LAY_SHEET,
            L"KUV"};
}

#undef ZOR_K3
#undef ZOR_K3_LOCK
#undef ZOR_K1
#undef ZOR_U

// Lowers one character at a time, so the result is as long as the text; MatchLayerEntry relies on
// this when it cuts the lowered entry at the star's index in the original. A null pointer gives an
// empty string.
std::wstring Lowered(const wchar_t* text)
{
    std::wstring out(text ? text : L"");
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

bool EqualNoCase(const wchar_t* a, const wchar_t* b)
{
    return Lowered(a) == Lowered(b);
}

bool StartsWith(const std::wstring& s, const std::wstring& head)
{
    return s.size() >= head.size() && s.compare(0, head.size(), head) == 0;
}

// The length test must come first: with a tail longer than s the unsigned subtraction would wrap
// round and compare would throw out_of_range.
bool EndsWith(const std::wstring& s, const std::wstring& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The drawing's layer names, sorted by code unit.
std::vector<std::wstring> SortedLayerNames()
{
    TSymbolStringList layers(L"LAYER", nullptr, 0);
    std::vector<std::wstring> names;
    for (int i = 0; i < layers.Length(); ++i)
        names.emplace_back(layers[i]);
    std::sort(names.begin(), names.end());
    return names;
}

bool MatchesAny(const std::wstring& name, const TWCStringList& entries, int ignoreCase)
{
    for (int i = 0; i < entries.Length(); ++i)
        if (MatchLayerEntry(name.c_str(), entries[i], ignoreCase))
            return true;
    return false;
}

void FinishLayerChanges()
{
    // Runs once after a whole group, so the screen is brought up to date a single time instead of
    // after each layer.
    actrTransactionManager->flushGraphics();
    acedUpdateDisplay();
}
} // namespace

int MatchLayerEntry(const wchar_t* layerName, const wchar_t* entry, int ignoreCase)
{
    if (!layerName || !entry)
        return 0;
    // Equality ignores case whatever ignoreCase says, so an entry without a star is settled here.
    if (EqualNoCase(layerName, entry))
        return 1;
    // Only an entry with exactly one star is a pattern. With a second star, as in "A*B*", nothing
    // but the equality above counts.
    const wchar_t* star = std::wcschr(entry, L'*');
    if (!star || std::wcschr(star + 1, L'*'))
        return 0;
    std::wstring name = ignoreCase ? Lowered(layerName) : std::wstring(layerName);
    std::wstring pattern = ignoreCase ? Lowered(entry) : std::wstring(entry);
    // For "KUV*" the star is at index 3, so head is "KUV" and tail is empty, and "KUV_TREE"
    // matches by its head. The index is measured in entry but also holds in pattern, since
    // lowering keeps the length.
    const size_t at = static_cast<size_t>(star - entry);
    const std::wstring head = pattern.substr(0, at);
    const std::wstring tail = pattern.substr(at + 1);
    // Head and tail are alternatives: "A*B" takes names beginning with A and
    // names ending with B, as the office's stored groups expect.
    if (!head.empty() && StartsWith(name, head))
        return 1;
    // The checks for an empty part matter: an empty tail ends every name, so without them "KUV*"
    // would take all layers. A bare "*" has both parts empty and falls through to 0.
    if (!tail.empty() && EndsWith(name, tail))
        return 1;
    return 0;
}

void SetLayersOnOffByPattern(const TWCStringList& entries, int on)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    for (const std::wstring& name : SortedLayerNames())
    {
        // Case counts in heads and tails here, unlike in the locking function: the entry "KUV*"
        // passes over a layer "kuv_tree", though the plain entry "KUV" would still take a layer
        // "kuv".
        if (!MatchesAny(name, entries, 0))
            continue;
        // The bar works outside any command, so each change locks the document.
        AcAxDocLock lock(db, AcAxDocLock::kNormal);
        SetLayerOnOff(name.c_str(), on);
    }
    FinishLayerChanges();
}

void SetLayersLockedByPattern(const TWCStringList& entries, int lock)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    for (const std::wstring& name : SortedLayerNames())
    {
        if (!MatchesAny(name, entries, 1))
            continue;
        AcAxDocLock docLock(db, AcAxDocLock::kNormal);
        // The lowered spelling still finds the layer, because the host's symbol tables look names
        // up without regard to case.
        SetLayerLocked(Lowered(name.c_str()).c_str(), lock);
    }
    FinishLayerChanges();
}

// A non-zero arch takes precedence over productId. With arch 0 and a product that is neither 14
// nor 16 nothing is appended, and the group then consists of the office's rows alone.
void AppendFixedGroupLayers(TWCStringList& entries, int arch, int lock, int productId)
{
    Entries fixed;
    if (arch)
        fixed = lock ? ArchLockList() : ArchShowList();
    else if (productId == kElectricProduct)
        fixed = ElectricList();
    else if (productId == kWaterProduct)
        fixed = lock ? WaterLockList() : WaterShowList();
    for (const wchar_t* name : fixed)
        entries.Append(ZorExport::WStrNew(name));
}

// ---------------------------------------------------------------- the four group buttons

void CLayerManBar::ToggleLayerGroup(int& flag, CButtonST& button, int arch, int lock)
{
    CAcModuleResourceOverride resources;
    // The table is found and opened before anything changes, so that the
    // button never shows a state its layers did not take.
    DbfHandle handle;
    CString path;
    if (!FindUserLayerTable(path))
    {
        MessageBox(kNoUserLayerTable);
        return;
    }
    DbfTable* table = OpenUserLayerTable(handle, path);
    if (!table)
    {
        AfxMessageBox(UserLayerTableDamaged(path));
        handle.Close();
        return;
    }

    // The new flag is also the wanted state: m_bArchLocked going from 0 to 1 shows KUV_16_SXZC and
    // locks the group, and the next click goes back to KUV_16_JXZC and unlocks it. The shown flags
    // work likewise, 1 meaning on.
    flag = flag ? 0 : 1;
    if (lock)
        SetLayerBarBitmap(button, flag ? L"KUV_16_SXZC" : L"KUV_16_JXZC");
    else
        SetLayerBarBitmap(button, flag ? L"ID_LIGHT_ON" : L"ID_LIGHT_OFF");

    // The architecture rows are read under kArchProductId whatever product is running.
    // AppendFixedGroupLayers can still be given g_nProductId, since it ignores the product when
    // arch is set.
    const int product = arch ? kArchProductId : g_nProductId;
    TWCStringList entries;
    AppendFixedGroupLayers(entries, arch, lock, g_nProductId);
    // The office's rows go into the same list as the fixed names, so both are matched by the same
    // rules, stars included.
    ReadUserLayerNames(table, product, entries);
    if (lock)
        SetLayersLockedByPattern(entries, flag);
    else
        SetLayersOnOffByPattern(entries, flag);
    handle.Close();
}

// The shown flags start at 1, so the first click on a new bar switches the group off.
void CLayerManBar::OnShowArchLayers()
{
    ToggleLayerGroup(m_bArchShown, m_btnShowArch, 1, 0);
}

void CLayerManBar::OnShowDisciplineLayers()
{
    ToggleLayerGroup(m_bDisciplineShown, m_btnShowDiscipline, 0, 0);
}

// The locked flags start at 0, so the first click on a new bar locks the group.
void CLayerManBar::OnLockArchLayers()
{
    ToggleLayerGroup(m_bArchLocked, m_btnLockArch, 1, 1);
}

void CLayerManBar::OnLockDisciplineLayers()
{
    ToggleLayerGroup(m_bDisciplineLocked, m_btnLockDiscipline, 0, 1);
}
