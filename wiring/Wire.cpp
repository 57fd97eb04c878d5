/*
 * Reads, draws and edits wires, which are lines, arcs or polylines carrying their electrical data
 * as xdata strings. The constructor reads the end points and the strings once and builds the label
 * texts from them; the tip, the conductor count and the block search then work from those fields,
 * while layer, line type and width are read from the entity on each call. The setters write to the
 * drawing, and only SetWire2Point also updates the fields, so a new label needs a new CWire.
 * DrawLineWire needs no existing wire and fills the xdata from the global settings of the wire's
 * kind.
 */
#include "wiring/Wire.h"

#include "frame/Globals.h"
#include "layers/LineTypes.h"
#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/host/sysvars.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/msgbox.h"
#include "toolkit/AuxLayers.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/DbfTable.h"
#include "toolkit/PickHelpers.h"
#include "toolkit/controls/TipWnd.h"
#include "text/DataStore.h"
#include "wiring/DorFun.h"
#include "wiring/WireKinds.h"

#include <cwchar>
#include <vector>

namespace
{
constexpr double kMinWidth = 0.001;
// Below this LTSCALE a wire's line type does not show at drawing scale.
constexpr double kLtScaleFloor = 100.0;
constexpr double kLtScaleWire = 1000.0;
// Arcs of a fence are divided into chords of at most this many degrees.
constexpr int kFenceDivision = 30;
constexpr int kEndPickHalf = 2;

// The kinds whose new wires get labels: lighting to source, in kind order.
const wchar_t* LabelledLayer(int kind)
{
    // The position in this list is also the index DrawLineWire uses for the g_csWireDim settings,
    // so the order must stay in step with them.
    const wchar_t* const layers[] = {LAY_WIRE_ILLUME, LAY_WIRE_POWER, LAY_WIRE_FIRE,
                                     LAY_WIRE_WEAK,   LAY_WIRE_EMERG, LAY_WIRE_TEL,
                                     LAY_WIRE_BROAD,  LAY_WIRE_CTRL,  LAY_WIRE_SOURCE};
    return kind >= 0 && kind < 9 ? layers[kind] : nullptr;
}

bool IsNamedLineType(const wchar_t* lineType)
{
    return lineType && *lineType && std::wcscmp(lineType, L"BYLAYER") != 0;
}

// LTSCALE is a real: an integer write could be refused without a word.
void RaiseLtScale()
{
    resbuf rb{};
    // A scale of 100 or more is left alone, while anything lower jumps to 1000: 1 becomes 1000,
    // 100 stays 100.
    if (acedGetVar(L"LTSCALE", &rb) != RTNORM || rb.restype != RTREAL || rb.resval.rreal >= kLtScaleFloor)
        return;
    rb.resval.rreal = kLtScaleWire;
    acedSetVar(L"LTSCALE", &rb);
}

// Cuts the text at each plus sign: "3x2.5+1x1.5" gives "3x2.5" and "1x1.5". Text without a plus
// comes back as one piece, and empty pieces are kept, so the result has at least one element.
std::vector<CString> SplitArea(const CString& area)
{
    std::vector<CString> parts;
    int from = 0;
    for (int plus = area.Find(L'+'); plus >= 0; plus = area.Find(L'+', from))
    {
        parts.push_back(area.Mid(from, plus - from));
        from = plus + 1;
    }
    parts.push_back(area.Mid(from));
    return parts;
}

// Leading blanks, a sign and digits, as the wide run-time's integer reader
// takes them; no digits read as 0.
int LeadingInt(const CString& text)
{
    return static_cast<int>(std::wcstol(static_cast<const wchar_t*>(text), nullptr, 10));
}

// The label text after the decorated type, by which of conductors, method,
// conduit size and place are there; other combinations add nothing.
CString LabelTail(const CString& a, const CString& m, const CString& d, const CString& p)
{
    // Method and conduit size are joined without a dash, the other parts with one: "3x2.5", "SC",
    // "20" and "WC" give "3x2.5-SC20-WC". The tests exclude one another, so their order does not
    // matter.
    const bool hasA = !a.IsEmpty(), hasM = !m.IsEmpty(), hasD = !d.IsEmpty(), hasP = !p.IsEmpty();
    if (hasA && hasM && hasD && hasP)
        return a + L"-" + m + d + L"-" + p;
    if (hasA && hasM && hasD && !hasP)
        return a + L"-" + m + d;
    if (!hasA && hasM && hasD && hasP)
        return m + d + L"-" + p;
    if (hasA && !hasM && !hasD && !hasP)
        return a;
    if (hasA && !hasM && !hasD && hasP)
        return a + L"-" + p;
    if (hasA && hasM && !hasD && hasP)
        return a + L"-" + m + L"-" + p;
    if (!hasA && hasM && !hasD && hasP)
        return m + L"-" + p;
    if (!hasA && hasM && hasD && !hasP)
        return m + d;
    return CString();
}

void AppendTip(TDPtrList<CBlockStruct>& items, const wchar_t* caption, const CString& value)
{
    items.Append(new CBlockStruct(CString(), caption, value));
}

// The one block at the point, or the block left as it was.
void OneBlockAt(const TADSGePoint3d& wcsPoint, TRBList& filter, TEntitySet& block)
{
    TPickEntSet found;
    GetPointPickSet(WcsToUcs(wcsPoint, 0), found, filter, kEndPickHalf);
    // With no block or several at the point the choice would be arbitrary, so the caller's set is
    // not touched; a caller that must tell this from a hit has to pass in an empty set.
    if (found.Length() == 1)
        block = found[0];
    found.Free();
}
} // namespace

// Looks up the remark stored for a value of a named type by walking the data store until the first
// matching row. A missing or unreadable store is reported in a message box and gives an empty
// remark, as does a value without a row.
CString GetWireRemarkByInfo(const wchar_t* typeName, const wchar_t* typeValue)
{
    wchar_t path[256] = {};
    if (!ZorExport::FindFile(kDataStoreName, path, 256))
    {
        AfxMessageBox(kNoDataStore);
        return CString();
    }
    // The remarks are only read here, so a read-only copy of the table serves.
    DbfHandle handle;
    handle.mode = 1;
    DbfTable* table = handle.Open(path);
    if (!table)
    {
        AfxMessageBox(kDataStoreDamaged);
        return CString();
    }
    CString remark;
    WalkDataStore(table,
                  [&](const SDataStoreRow& row)
                  {
                      // True asks for the next row; false ends the walk, so the first match wins
                      // over later duplicates.
                      if (!IsDataStoreRow(row, 0, typeName, typeValue))
                          return true;
                      remark = row.remark;
                      return false;
                  });
    handle.Close();
    return remark;
}

CWire::CWire() = default;

CWire::CWire(TEntitySet wire) : m_ent(wire)
{
    GetWire2Point(wire, m_ptStart, m_ptEnd);
    m_csType = ReadXdata(wire, L"ltype");
    m_csDm = ReadXdata(wire, L"ldm");
    m_csMethod = ReadXdata(wire, L"lmeth");
    m_csPlace = ReadXdata(wire, L"linst");
    m_csArea = ReadXdata(wire, L"lnoar");
    m_csNorm = ReadXdata(wire, L"lnorm");
    m_csLineNum = ReadXdata(wire, L"linenum");
    // Conduit size, norm and line number do not count here: a wire carrying only those is treated
    // as having no information, and its label texts are left unbuilt.
    if (m_csType.IsEmpty() && m_csArea.IsEmpty() && m_csMethod.IsEmpty() && m_csPlace.IsEmpty())
    {
        m_nNoInfo = 1;
        return;
    }
    m_nNoInfo = 0;
    CString label;
    if (!m_csType.IsEmpty())
    {
        // Only the label gets the norm's prefix; m_csType keeps the plain type, which GetTipInfo
        // needs for its own wording.
        if (m_csNorm == L"0")
            label = m_csType;
        else if (m_csNorm == L"1")
            label = L"ZR-" + m_csType;
        else if (m_csNorm == L"2")
            label = L"NH-" + m_csType;
    }
    if (!label.IsEmpty())
        label += L"-";
    // The three texts are taken from one growing label, so the order matters. Type "BV", norm "1",
    // area "3x2.5", method "SC", conduit "20", place "WC" and number "N1" give "ZR-BV-3x2.5" here,
    // then "ZR-BV-3x2.5-SC20-WC", and last the same with "N1-" in front.
    m_csTypeArea = label + m_csArea;
    label += LabelTail(m_csArea, m_csMethod, m_csDm, m_csPlace);
    m_csLabelNoNum = label;
    if (!m_csLineNum.IsEmpty())
        label = m_csLineNum + L"-" + label;
    m_csLabel = label;
}

CWire::~CWire() = default;

void CWire::GetTipInfo(TDPtrList<CBlockStruct>& items)
{
    if (m_nNoInfo)
    {
        AppendTip(items, L"此导线", L"无信息");
        return;
    }
    // The fields keep what the wire carries: a second tip lists the same.
    CString type = m_csType;
    if (m_csNorm == L"1")
        type = L"阻燃" + type;
    else if (m_csNorm == L"2")
        type = L"耐火" + type;
    // Each lookup opens the data store anew, so one tip reads it twice, and a missing store shows
    // its message twice. The tip still lists the bare codes then.
    const CString method = m_csMethod + GetWireRemarkByInfo(L"配线方式", m_csMethod);
    const CString place = m_csPlace + GetWireRemarkByInfo(L"敷设部位", m_csPlace);
    AppendTip(items, L"回路编号", m_csLineNum);
    AppendTip(items, L"导线型号", type);
    AppendTip(items, L"配线方式", method);
    AppendTip(items, L"敷设部位", place);
    AppendTip(items, L"导线规格", m_csArea);
    AppendTip(items, L"穿管直径", m_csDm);
}

CString CWire::GetWireLayer()
{
    CString layer;
    if (!!m_ent)
        m_ent.GetData(8, layer);
    return layer;
}

CString CWire::GetLineType()
{
    CString lineType;
    if (!!m_ent)
        m_ent.GetData(6, lineType);
    return lineType;
}

double CWire::GetLineThick()
{
    // Group 40 of an arc is its radius, so an arc must be turned away before the width is read; a
    // line has no width at all.
    if (!m_ent || m_ent.Is(L"LINE,ARC"))
        return 0.0;
    double width = 0.0;
    m_ent.GetData(40, width);
    return width;
}

// Selects what the wire passes over, using the wire's own course as a selection fence. Does
// nothing for a missing entity or a course of fewer than two points.
void CWire::GetWireFPick(TPickEntSet& set, TRBList& filter)
{
    if (!m_ent)
        return;
    TADSGePointList fence;
    if (m_ent.Is(L"LINE"))
    {
        LUGeLine line(m_ent.GetName(), 1);
        // A fence selection finds only what is on the screen, so the wire is brought into view
        // first, while its points are still in world coordinates. The selection itself takes UCS
        // points, hence the conversion afterwards.
        ZorExport::AssureInCurrentView(line.StartPoint(), line.EndPoint());
        line.WcsToUcs();
        fence.Append(line.StartPoint());
        fence.Append(line.EndPoint());
    }
    else
    {
        LUGePoly2D poly;
        if (m_ent.Is(L"ARC"))
            LUGeArc(m_ent.GetName(), 1).AsPoly2D(poly);
        else
            poly = LUGePoly2D(m_ent.GetName(), 1);
        if (poly.Length() < 2)
            return;
        if (m_ent.Is(L"ARC"))
            ZorExport::AssureInCurrentView(poly[0], poly[poly.Length() - 1]);
        else
            AssureInCurrentView_New(poly[0], poly[poly.Length() - 1]);
        poly.TransUCS(0, 1);
        // A fence has straight legs only, so arcs become chords: a 90 degree arc needs at least
        // three.
        fence = poly.Fence(kFenceDivision);
    }
    set.Get(L"F", fence, filter.get());
}

void CWire::DrawLineWire(TADSGePoint3d start, TADSGePoint3d end, const wchar_t* layer,
                         const wchar_t* lineType, double width)
{
    const CString layerName = layer ? layer : L"";
    // The layer has to be prepared before CLAYER is set, since CLAYER accepts only an existing
    // layer. The new entity is given no layer of its own below, so the current layer must stay
    // switched until it is posted.
    InitLayer(layerName, 1);
    TPushVarStr clayer(L"CLAYER", layerName);
    const bool named = IsNamedLineType(lineType);
    if (named)
        RaiseLtScale();
    AcDbEntity* ent = nullptr;
    // Below 0.001 the wire is a plain line that keeps the z of both ends. Otherwise it is a
    // two-vertex polyline, which is flat and lies at the start point's z.
    if (width < kMinWidth)
        ent = new AcDbLine(start, end);
    else
    {
        auto* pline = new AcDbPolyline();
        pline->addVertexAt(0, AcGePoint2d(start.x, start.y));
        pline->addVertexAt(1, AcGePoint2d(end.x, end.y));
        pline->setConstantWidth(width);
        pline->setElevation(start.z);
        ent = pline;
    }
    // A line type can be set by name only if the drawing has it, so a failed load leaves the
    // entity with its default.
    if (named && AddLineType(lineType))
        ent->setLinetype(lineType, true);
    // Labels go on this wire only: a refused append labels nothing.
    if (PostToDb(ent, 0) != Acad::eOk)
    {
        // An entity may be deleted only while no database owns it. After a successful post the
        // drawing owns it, and it must be closed instead.
        delete ent;
        return;
    }
    TEntitySet wire(ent->objectId());
    ent->close();
    int kind = 0;
    // The count stops at 9 when no layer matches, and the bound is tested first so that the null
    // from LabelledLayer is never compared. Such a wire stays in the drawing without labels.
    while (kind < 9 && layerName != LabelledLayer(kind))
        ++kind;
    if (kind == 9)
        return;
    // These are starting values from the settings of the kind; DrawPLineWireBy2Equip afterwards
    // overwrites them with the labels of its model wire.
    WriteXdata(wire, L"ltype", g_csWireDimType[kind]);
    WriteXdata(wire, L"ldm", g_csWireDimRadius[kind]);
    WriteXdata(wire, L"lmeth", g_csWireDimMode[kind]);
    WriteXdata(wire, L"linst", g_csWireDimPlace[kind]);
    WriteXdata(wire, L"lnoar", g_csWireDimArea[kind]);
    // The norm is stored as digits because the constructor compares it as text with "0", "1" and
    // "2".
    WriteXdata(wire, L"lnorm", IntToText(g_iWireDimNorm[kind]));
}

void CWire::SetLineName(const wchar_t* lineNum)
{
    if (!!m_ent)
        WriteXdata(m_ent, L"linenum", lineNum ? lineNum : L"");
}

void CWire::SetInfo(const wchar_t* type, const wchar_t* method, const wchar_t* place, const wchar_t* area,
                    const wchar_t* norm, const wchar_t* dm)
{
    if (!m_ent)
        return;
    // A null argument is written as empty text, so it erases the old value instead of keeping it.
    auto text = [](const wchar_t* s) { return s ? s : L""; };
    WriteXdata(m_ent, L"ltype", text(type));
    WriteXdata(m_ent, L"ldm", text(dm));
    WriteXdata(m_ent, L"lmeth", text(method));
    WriteXdata(m_ent, L"linst", text(place));
    WriteXdata(m_ent, L"lnoar", text(area));
    WriteXdata(m_ent, L"lnorm", text(norm));
}

void CWire::SetColor(int color)
{
    if (!m_ent)
        return;
    TAcDbObjectPtr<AcDbEntity> ent(m_ent.GetId(), AcDb::kForWrite);
    if (ent)
        ent->setColorIndex(color, true);
}

void CWire::SetLayer(const wchar_t* layer)
{
    if (!m_ent || !layer)
        return;
    // Only a polyline has a width to follow the layer's kind; a line and an
    // arc take the layer and its colour alone.
    InitLayer(layer, 1);
    // Opened only after InitLayer, because setLayer fails for a layer the drawing lacks.
    TAcDbObjectPtr<AcDbEntity> ent(m_ent.GetId(), AcDb::kForWrite);
    if (!ent)
        return;
    ent->setLayer(layer, true);
    // Colour 256 is ByLayer, so a colour set earlier through SetColor is dropped.
    ent->setColorIndex(256, true);
    AcDbPolyline* pline = AcDbPolyline::cast(ent.get());
    if (!pline)
        return;
    for (int kind = 0; kind < ZorLayers::kWireKindCount; ++kind)
        if (std::wcscmp(layer, ZorLayers::WireLayer(kind)) == 0)
        {
            // The setting is multiplied by the drawing scale: a width of 1 at scale 100 gives 100.
            // On a layer that belongs to no wire kind the polyline keeps its width.
            pline->setConstantWidth(g_nWireWidth[kind] * DocGetPScale());
            return;
        }
}

void CWire::SetWidth(double width)
{
    if (!m_ent || m_ent.Is(L"LINE"))
        return;
    // An arc gets past the test above but is no AcDbPolyline, so the cast gives null and it is
    // left unchanged.
    TAcDbObjectPtr<AcDbEntity> ent(m_ent.GetId(), AcDb::kForWrite);
    if (AcDbPolyline* pline = ent ? AcDbPolyline::cast(ent.get()) : nullptr)
        pline->setConstantWidth(width);
}

void CWire::SetLineType(const wchar_t* lineType)
{
    if (!m_ent)
        return;
    AcDbObjectId id = LoadLuLineType(lineType ? lineType : L"");
    TAcDbObjectPtr<AcDbEntity> ent(m_ent.GetId(), AcDb::kForWrite);
    if (ent)
        ent->setLinetype(id, true);
}

void CWire::SetWire2Point(TADSGePoint3d start, TADSGePoint3d end)
{
    // The fields are set even without an entity, and GetBlkByLineWire searches at these points
    // from then on.
    m_ptStart = start;
    m_ptEnd = end;
    if (!m_ent)
        return;
    if (m_ent.Is(L"LINE"))
    {
        TAcDbObjectPtr<AcDbLine> line(m_ent.GetId(), AcDb::kForWrite);
        if (line)
        {
            line->setStartPoint(start);
            line->setEndPoint(end);
        }
        return;
    }
    const LUGePoly2D poly(m_ent.GetName(), 1);
    // Only a two-point course can be given by its ends; on a longer one, moving the first two
    // vertices would distort the route.
    if (poly.Length() > 2)
        return;
    TAcDbObjectPtr<AcDbPolyline> pline(m_ent.GetId(), AcDb::kForWrite);
    if (!pline || pline->numVerts() < 2)
        return;
    // Polyline vertices are 2D, so the elevation stays and the z of the new points is not used.
    pline->setPointAt(0, AcGePoint2d(start.x, start.y));
    pline->setPointAt(1, AcGePoint2d(end.x, end.y));
}

void CWire::GetBlkByLineWire(TEntitySet& startBlk, TEntitySet& endBlk)
{
    // Block references on an equipment layer or on the element layer: one
    // layer pattern holds both.
    CString layers = GetLayerNames(L"设备");
    // The comma separates alternatives in a selection filter's pattern, so either layer group
    // matches.
    layers += CString(L",") + LAY_DOR_ELEMENT;
    TRBList filter(0, L"INSERT");
    filter.Append(8, layers);
    OneBlockAt(m_ptStart, filter, startBlk);
    OneBlockAt(m_ptEnd, filter, endBlk);
}

int CWire::GetWireAllArea(TWCStringList& parts)
{
    if (m_csArea.IsEmpty())
        return 0;
    for (const CString& piece : SplitArea(m_csArea))
        parts.Append(ZorExport::WStrNew(piece));
    return 1;
}

int CWire::GetWireNum()
{
    return CountConductors(m_csArea);
}

// Adds up the numbers in front of the multiplication signs: "3x2.5+1x1.5" gives 3 + 1 = 4. Null or
// empty text gives 0.
int CountConductors(const wchar_t* area)
{
    const CString text = area ? area : L"";
    if (text.IsEmpty())
        return 0;
    int count = 0;
    for (const CString& piece : SplitArea(text))
    {
        int at = piece.Find(L'x');
        if (at < 0)
            at = piece.Find(L'*');
        // A piece without a sign ends the count and what was added so far stands: "4x25+PE16"
        // gives 4, and "16" gives 0.
        if (at < 0)
            break;
        count += LeadingInt(piece.Left(at));
    }
    return count;
}
