/*
 * Maps wire kinds to layers and label settings, and reads the marks that tell equipment and lines
 * apart. Marks and labels are extended data, stored on the entity under an application name. The
 * equipment tests compare the mark's value, while the bus and branch tests accept any data under
 * their name on the right entity type. Labels are driven by one table: WriteWireLabels walks a
 * slice of it and takes each value from the settings entry of the given kind.
 */
#include "wiring/WireKinds.h"

#include "frame/Globals.h"
#include "platform/host/dbobject.h"
#include "platform/host/entities.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/ktypes.h"
#include "platform/win/crt.h"
#include "toolkit/DbHelpers.h"

#include <cwchar>

namespace
{
// The wire layers as the kernel lists them, usable as a layer pattern.
const wchar_t* WireLayerNames()
{
    return GetLayerNames(L"导线");
}

resbuf* WireFilter(const wchar_t* types)
{
    TRBList filter(0, types);
    filter.Append(8, WireLayerNames());
    // Detached so that the chain outlives the local list; from here on the caller owns it.
    return filter.Detach();
}

// Marks are written by the electrical module; only the exact "T" counts.
int HasMark(TEntitySet ent, const wchar_t* app)
{
    return ReadXdata(ent, app) == L"T" ? 1 : 0;
}

int HasXdataOf(TEntitySet ent, const wchar_t* app)
{
    TAcDbObjectPtr<AcDbEntity> obj(ent.GetId(), AcDb::kForRead);
    if (!obj)
        return 0;
    resbuf* data = obj->xData(app);
    if (!data)
        return 0;
    // The host allocates the chain for the caller, and only its presence matters, so it is
    // released unread.
    acutRelRb(data);
    return 1;
}

struct SWireLabel
{
    const wchar_t* app;
    const CString* values; // null: the norm code, an int setting
};

// The rows must keep the order of EWireLabel, whose values index this table. A row left out would
// still compile and leave a null name at the end. The rows point at the settings arrays, so a
// changed setting is seen at the next write.
const SWireLabel kLabels[kWireLabelCount] = {
    {L"linenum", g_csWireLoop},  {L"ltype", g_csWireDimType},       {L"ldm", g_csWireDimRadius},
    {L"lmeth", g_csWireDimMode}, {L"linst", g_csWireDimPlace},      {L"lnoar", g_csWireDimArea},
    {L"lnorm", nullptr},         {L"weakwirenum", g_csWireLineNum},
};
} // namespace

resbuf* GetWireMask(void)
{
    return WireFilter(L"ARC,LINE");
}

resbuf* GetThickWireMask(void)
{
    return WireFilter(L"LWPOLYLINE");
}

int IsBlkLight(TEntitySet ent)
{
    return HasMark(ent, L"light");
}

int IsBlkPowerEquip(TEntitySet ent)
{
    return HasMark(ent, L"powerequip");
}

int IsBlkWeakEquip(TEntitySet ent)
{
    return HasMark(ent, L"weakequip");
}

int IsBlkFireEquip(TEntitySet ent)
{
    return HasMark(ent, L"fireequip");
}

int IsBlkSwitch(TEntitySet ent)
{
    return HasMark(ent, L"switch");
}

int IsBlkSwitchBoard(TEntitySet ent)
{
    return HasMark(ent, L"switchboard");
}

int IsBlkSocket(TEntitySet ent)
{
    return HasMark(ent, L"socket");
}

int IsWireCable(TEntitySet ent)
{
    return HasMark(ent, L"cable");
}

int IsBusLine(TEntitySet ent)
{
    if (!ent.Is(L"LINE"))
        return 0;
    return HasXdataOf(ent, L"busdata");
}

int IsBraLine(TEntitySet ent)
{
    if (!ent.Is(L"LWPOLYLINE,LINE"))
        return 0;
    return HasXdataOf(ent, L"bradata");
}

CString GetAttrib(TEntitySet ent, const wchar_t* tag, int includeInvisible)
{
    CString text;
    TAcDbObjectPtr<AcDbBlockReference> ref(ent.GetId(), AcDb::kForRead);
    if (!ref || !tag)
        return text;
    // The iterator belongs to the caller, so the loop leaves by break and not by return, to reach
    // the delete below. It visits the attributes attached to this reference, not the definitions
    // in its block.
    AcDbObjectIterator* it = ref->attributeIterator();
    for (it->start(); !it->done(); it->step())
    {
        TAcDbObjectPtr<AcDbAttribute> att(it->objectId(), AcDb::kForRead);
        if (!att || _wcsicmp(att->tagConst(), tag) != 0)
            continue;
        // The first attribute of the tag decides, even an invisible one.
        if (!att->isInvisible() || includeInvisible)
            text = att->textStringConst();
        break;
    }
    delete it;
    return text;
}

CString WireKindLayer(int kind)
{
    if (kind == -1)
        kind = 0;
    // A kind without a layer comes back as null and is turned into an empty text, so -2 gives ""
    // although -1 gives the layer of kind 0.
    const wchar_t* layer = ZorLayers::WireLayer(kind);
    return layer ? CString(layer) : CString();
}

CString IntToText(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

const wchar_t* WireLabelApp(int label)
{
    return label >= 0 && label < kWireLabelCount ? kLabels[label].app : L"";
}

void WriteWireLabels(TEntitySet wire, int index, int first, int last)
{
    if (index < 0 || index >= ZorLayers::kWireKindCount)
        return;
    // The upper end is cut to the table but first is not checked, so it must not be negative. From
    // kLabelType to kLabelArea the rows 1 to 5 are written; a first above last writes nothing.
    for (int label = first; label <= last && label < kWireLabelCount; ++label)
    {
        const SWireLabel& l = kLabels[label];
        // The norm code is the one integer setting and is stored as decimal text, so 2 becomes
        // "2".
        CString value = l.values ? l.values[index] : IntToText(g_iWireDimNorm[index]);
        WriteXdata(wire, l.app, value);
    }
}
