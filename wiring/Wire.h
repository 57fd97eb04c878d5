// The wire record the electrical module handles one drawn wire through: its
// end points and labels, the label texts built from them, the hover-tip
// items, the conductor pieces and count, the equipment at its ends, the
// changes it makes to the wire entity, and the drawing of a new wire.
#pragma once

#include "platform/host/ads.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/tpoint.h"
#include "platform/mfc/cstring.h"

class CBlockStruct;

// The explanation (REMARK) the phrase library DataStore.dbf gives a code
// (TypeValue) under TypeName with TypeNumber 0; "" when none matches or
// the table is missing or broken (each says so in a message box).
CString GetWireRemarkByInfo(const wchar_t* typeName, const wchar_t* typeValue);

class CWire
{
public:
    // No entity: the record has no information.
    CWire();
    explicit CWire(TEntitySet wire);
    CWire(const CWire&) = default;
    CWire& operator=(const CWire&) = default;
    virtual ~CWire();

    // Appends the captioned items of the tip; the list owns them.
    void GetTipInfo(TDPtrList<CBlockStruct>& items);
    CString GetWireLayer();
    // "" for a wire whose line type is the layer's.
    CString GetLineType();
    // 0.0 for a LINE or an ARC.
    double GetLineThick();
    // The entities a fence along the wire crosses.
    void GetWireFPick(TPickEntSet& set, TRBList& filter);

    // A new wire on the layer: a LINE below width 0.001, else a polyline of
    // that very width, with the line type when it loads; the wires of the
    // first nine kinds get their kind's labels.
    static void DrawLineWire(TADSGePoint3d start, TADSGePoint3d end, const wchar_t* layer,
                             const wchar_t* lineType, double width);

    // Changes to the entity; the record's texts stay as they were read.
    void SetLineName(const wchar_t* lineNum);
    void SetLayer(const wchar_t* layer);
    void SetColor(int color);
    void SetWidth(double width);
    void SetInfo(const wchar_t* type, const wchar_t* method, const wchar_t* place, const wchar_t* area,
                 const wchar_t* norm, const wchar_t* dm);
    void SetLineType(const wchar_t* lineType);
    // Also the record's points; a polyline of more than two vertices keeps
    // its shape.
    void SetWire2Point(TADSGePoint3d start, TADSGePoint3d end);

    // The one equipment block at each end; an end with none or several
    // leaves its block as passed.
    void GetBlkByLineWire(TEntitySet& startBlk, TEntitySet& endBlk);
    // The conductor groups split at "+"; 0 with no conductors label.
    int GetWireAllArea(TWCStringList& parts);
    int GetWireNum();

    TADSGePoint3d m_ptStart;
    TADSGePoint3d m_ptEnd;
    CString m_csType;    // "ltype"
    CString m_csMethod;  // "lmeth"
    CString m_csNorm;    // "lnorm"
    CString m_csPlace;   // "linst"
    CString m_csDm;      // "ldm"
    CString m_csArea;    // "lnoar"
    CString m_csLineNum; // "linenum"
    CString m_csLabel;
    CString m_csLabelNoNum;
    CString m_csTypeArea;
    int m_nNoInfo = 1;
    TEntitySet m_ent;
};

// ---- inside the wire library

// The conductor count the way the wide run-time's integer reader reads
// each group, stopping at the first group without "x" or "*".
int CountConductors(const wchar_t* area);
