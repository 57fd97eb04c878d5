// The vocabulary the wire library shares with the electrical module: the 37
// wire kinds and their layers, the selection filters of thin and thick
// wires, the wire labels written from the per-kind settings, the equipment
// marks, and the attribute reader of equipment blocks.
#pragma once

#include "platform/host/ads.h"
#include "platform/kernel/entset.h"
#include "platform/mfc/cstring.h"

// Selection filters of thin wires (ARC, LINE) and thick wires (LWPOLYLINE)
// on the wire layers. The caller releases the chain (acutRelRb).
resbuf* GetWireMask(void);
resbuf* GetThickWireMask(void);

// Equipment marks: 1 when the mark's value is exactly "T", else 0.
int IsBlkLight(TEntitySet ent);
int IsBlkPowerEquip(TEntitySet ent);
int IsBlkWeakEquip(TEntitySet ent);
int IsBlkFireEquip(TEntitySet ent);
int IsBlkSwitch(TEntitySet ent);
int IsBlkSwitchBoard(TEntitySet ent);
int IsBlkSocket(TEntitySet ent);
int IsWireCable(TEntitySet ent);
// A LINE carrying any "busdata"; a LINE or LWPOLYLINE carrying any
// "bradata". 0 for anything else, or an entity that does not open.
int IsBusLine(TEntitySet ent);
int IsBraLine(TEntitySet ent);

// The text of the block reference's first attribute with the tag (case
// ignored); an invisible one gives "" unless includeInvisible is set. ""
// when the entity is no block reference or has no such attribute.
CString GetAttrib(TEntitySet ent, const wchar_t* tag, int includeInvisible);

// The layer of a kind; -1 gives kind 0's, any other kind outside 0-36 "".
CString WireKindLayer(int kind);
CString IntToText(int value);

// ---- inside the wire library

// The labels, in the order they are written; a routine writes a slice of
// this order.
enum EWireLabel
{
    kLabelLineNum, // "linenum"
    kLabelType,    // "ltype"
    kLabelConduit, // "ldm"
    kLabelMethod,  // "lmeth"
    kLabelPlace,   // "linst"
    kLabelArea,    // "lnoar"
    kLabelNorm,    // "lnorm"
    kLabelWeakNum, // "weakwirenum"
    kWireLabelCount,
};
// The label's application name.
const wchar_t* WireLabelApp(int label);
// Writes the labels first to last (inclusive) from the settings entry
// `index`, each as its own write; an index outside 0-36 writes nothing.
void WriteWireLabels(TEntitySet wire, int index, int first, int last);
