// The pipe library's other pipe-system objects: the double-line pipe and
// the pipe canal, the free pipe text, equipment and wells with their block
// symbols, valves, pipe labels, pools, pumps, fire extinguishers, and the
// multi-pipe and riser dimensions.
//
// Plan geometry (what picks, windows and fences test): a double-line pipe
// its two sides, a symbol drawn with a block that block's entities placed
// at its position and rotation (a point when the block is missing), a well
// the circle of its radius times its drawing scale, a dimension its leader
// and text rows.
#pragma once

#include "platform/kernel/ksymbols.h"
#include "platform/kernel/ktypes.h"
#include "platform/pipe/pipeents.h"

#include <cstdint>
#include <string>

// A pipe drawn as two lines its DN apart, with the flange it carries.
class TDbDoubleLinePipe : public TDbPipe
{
    ACRX_DECLARE_MEMBERS(TDbDoubleLinePipe)
public:
    TDbDoubleLinePipe() = default;
    // The double line's own DN, which sets the distance of its sides.
    double GetDoubleLineDN() const { return m_dDoubleDN; }
    void SetDoubleLineDN(double dn) { m_dDoubleDN = dn; }
    double GetFlangeOutD() const { return m_dFlangeOutD; }
    void SetFlangeOutD(double d) { m_dFlangeOutD = d; }
    double GetFlangeThick() const { return m_dFlangeThick; }
    void SetFlangeThick(double t) { m_dFlangeThick = t; }

    // The two sides (the centre run when the DN gives no width).
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TPipeSymbolDecls;
    double m_dDoubleDN = 0.0;
    double m_dFlangeOutD = 0.0;
    double m_dFlangeThick = 0.0;
};

// A drainage canal drawn along its run like a pipe.
class TDbPipeCanal : public TDbPipe
{
    ACRX_DECLARE_MEMBERS(TDbPipeCanal)
public:
    TDbPipeCanal() = default;
};

// A free text attached to a pipe: text (301), height in drawing units
// (140), position (10), rotation (50).
class TDbPipeText : public TDbPipeAttachment
{
    ACRX_DECLARE_MEMBERS(TDbPipeText)
public:
    TDbPipeText() = default;
    const wchar_t* GetText() const { return m_sText.c_str(); }
    void SetText(const wchar_t* text) { m_sText = text ? text : L""; }
    double GetHeight() const { return m_dHeight; }
    // Heights not above zero are refused.
    void SetHeight(double h);
    void SetPosition(const AcGePoint3d& pt) { m_ptPosition = pt; }
    double GetRotation() const { return m_dRotation; }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    // One host text.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TPipeSymbolDecls;
    std::wstring m_sText;
    double m_dHeight = 350.0;
    AcGePoint3d m_ptPosition{0, 0, 0};
    double m_dRotation = 0.0;
};

// A node drawn with a block: the block (group 2, kept by name until the
// drawing can resolve it), a second block (the symbol's counterpart) and
// its rotation as a direction vector.
class TDbPipeBlockNode : public TDbPipeNode
{
    ACRX_DECLARE_MEMBERS(TDbPipeBlockNode)
public:
    AcDbObjectId GetBlockId() const;
    void SetBlockId(AcDbObjectId id) { m_block.setId(id); }
    std::wstring GetBlockName() const { return m_block.name(); }
    AcDbObjectId GetSecondBlockId() const { return m_secondBlock; }
    void SetSecondBlockId(AcDbObjectId id) { m_secondBlock = id; }
    AcGeVector3d GetRotation() const { return m_vRotation; }
    void SetRotation(const AcGeVector3d& v) { m_vRotation = v; }

    // The block's entities placed at the position and rotation; a point at
    // the position when the block cannot be found or is empty.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
    // The position and the rotation's direction.
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

private:
    friend struct TPipeSymbolDecls;
    zhost::SymbolRef m_block{zhost::SymbolRef::kBlock};
    AcDbObjectId m_secondBlock;
    AcGeVector3d m_vRotation{1, 0, 0};
};

// An appliance of a network ("ZOR_EQUIPMENT": sprinklers, hydrants and the
// like), drawn with a library block.
class TDbEquipment : public TDbPipeBlockNode
{
    ACRX_DECLARE_MEMBERS(TDbEquipment)
public:
    TDbEquipment() = default;

    // Also sets the second point when neither was set before.
    void SetPosition(const AcGePoint3d& pt) override;
    AcGePoint3d GetSecondPoint() const { return m_ptSecond; }
    void SetSecondPoint(const AcGePoint3d& pt);
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

    // The library reference of the system counterpart, "LIB(member)".
    const wchar_t* GetSysBlockRef() const { return m_sSysRef.c_str(); }
    void SetSysBlockRef(const wchar_t* ref) { m_sSysRef = ref ? ref : L""; }
    // A sprinkler that points up.
    virtual int IsUpright() const { return m_bUpright; }
    void SetUpright(int upright) { m_bUpright = upright ? 1 : 0; }
    int IsHydrant() const { return m_bHydrant; }
    void SetHydrant(int hydrant) { m_bHydrant = hydrant ? 1 : 0; }
    int GetBreakFlag() const { return m_nBreak; }
    void SetBreakFlag(int flag) { m_nBreak = flag; }
    // How far above its position the symbol stands in a system diagram.
    double GetHeight() const { return m_dHeight; }
    void SetHeight(double h) { m_dHeight = h; }
    // Two sizes (index 0 or 1) and three further values (0 to 2); 0.0 and
    // ignored outside.
    double GetSize(int index) const;
    void SetSize(int index, double v);
    double GetValue(int index) const;
    void SetValue(int index, double v);

private:
    friend struct TPipeSymbolDecls;
    int m_bPositionSet = 0;
    int m_bSecondSet = 0;
    AcGePoint3d m_ptSecond{0, 0, 0};
    std::wstring m_sSysRef;
    int m_bUpright = 0;
    int m_bHydrant = 0;
    int m_nBreak = 0;
    double m_dHeight = 0.0;
    double m_dSize[2] = {0.0, 0.0};
    double m_dValue[3] = {0.0, 0.0, 0.0};
};

// An inspection well ("ZOR_WELL"): a circle of its radius (paper units)
// about its position, with a number text and its label.
class TDbWell : public TDbEquipment
{
    ACRX_DECLARE_MEMBERS(TDbWell)
public:
    TDbWell() = default;

    // A well lies in the plan: z is set to 0.
    void SetPosition(const AcGePoint3d& pt) override;
    double GetRadius() const { return m_dRadius; }
    // Radii not above zero are refused.
    void SetRadius(double r);
    const wchar_t* GetNumber() const { return m_sNumber.c_str(); }
    void SetNumber(const wchar_t* text) { m_sNumber = text ? text : L""; }
    int GetLabelShown() const { return m_bLabelShown; }
    void SetLabelShown(int shown) { m_bLabelShown = shown ? 1 : 0; }
    AcGePoint3d GetLabelPosition() const { return m_ptLabel; }
    void SetLabelPosition(const AcGePoint3d& pt);
    int IsLabelPositionSet() const { return m_bLabelSet; }
    // Places the label to the upper right of the circle, clear of it.
    void InitLabelLocation();

    // The circle.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TPipeSymbolDecls;
    double m_dRadius = 4.0;
    std::wstring m_sNumber;
    int m_bLabelShown = 1;
    AcGePoint3d m_ptLabel{0, 0, 0};
    int m_bLabelSet = 0;
};

// A pool ("ZOR_POOL") of a length and a width.
class TDbPool : public TDbPipeBlockNode
{
    ACRX_DECLARE_MEMBERS(TDbPool)
public:
    TDbPool() = default;
    double GetLength() const { return m_dLength; }
    void SetLength(double l) { m_dLength = l; }
    double GetWidth() const { return m_dWidth; }
    void SetWidth(double w) { m_dWidth = w; }

private:
    friend struct TPipeSymbolDecls;
    double m_dLength = 0.0;
    double m_dWidth = 0.0;
};

class TDbPump : public TDbPipeBlockNode
{
    ACRX_DECLARE_MEMBERS(TDbPump)
public:
    TDbPump() = default;
};

// A fire extinguisher ("ZOR_FIRE_EXTINGUISHER") with its text.
class TDbFireExtinguisher : public TDbPipeBlockNode
{
    ACRX_DECLARE_MEMBERS(TDbFireExtinguisher)
public:
    TDbFireExtinguisher() = default;
    const wchar_t* GetText() const { return m_sText.c_str(); }
    void SetText(const wchar_t* text) { m_sText = text ? text : L""; }

private:
    friend struct TPipeSymbolDecls;
    std::wstring m_sText;
};

// A valve on a pipe ("ZOR_PIPEVALVE"), drawn with a block.
class TDbPipeValve : public TDbPipeAttachment
{
    ACRX_DECLARE_MEMBERS(TDbPipeValve)
public:
    TDbPipeValve() = default;
    AcDbObjectId GetBlockId() const;
    void SetBlockId(AcDbObjectId id) { m_block.setId(id); }
    AcGePoint3d GetPosition() const { return m_ptPosition; }
    void SetPosition(const AcGePoint3d& pt) { m_ptPosition = pt; }
    double GetRotation() const { return m_dRotation; }
    void SetRotation(double a) { m_dRotation = a; }
    double GetWidth() const { return m_dWidth; }
    void SetWidth(double w) { m_dWidth = w; }
    // The library references of the valve's variants.
    const wchar_t* GetVariants() const { return m_sVariants.c_str(); }
    void SetVariants(const wchar_t* text) { m_sVariants = text ? text : L""; }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    // As a block symbol.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TPipeSymbolDecls;
    zhost::SymbolRef m_block{zhost::SymbolRef::kBlock};
    AcDbObjectId m_secondBlock;
    AcGePoint3d m_ptPosition{0, 0, 0};
    double m_dRotation = 0.0;
    double m_dWidth = 0.0;
    std::wstring m_sVariants;
};

// A label mark on a pipe ("ZOR_PIPELABEL") at its position.
class TDbPipeLabel : public TDbPipeAttachment
{
    ACRX_DECLARE_MEMBERS(TDbPipeLabel)
public:
    TDbPipeLabel() = default;
    AcGePoint3d GetPosition() const { return m_ptPosition; }
    void SetPosition(const AcGePoint3d& pt) { m_ptPosition = pt; }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    // A point at the position.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TPipeSymbolDecls;
    AcGePoint3d m_ptPosition{0, 0, 0};
};

// One label for several parallel pipes ("ZOR_PIPEMULTDIM"): a leader from
// its start point to its turn point, the texts from the turn point on.
class TDbPipeMultDim : public TDbSymbWithText
{
    ACRX_DECLARE_MEMBERS(TDbPipeMultDim)
public:
    TDbPipeMultDim() = default;
    AcGePoint3d GetStartPoint() const { return m_ptStart; }
    void SetStartPoint(const AcGePoint3d& pt) { m_ptStart = pt; }
    AcGePoint3d GetTurnPoint() const { return m_ptTurn; }
    void SetTurnPoint(const AcGePoint3d& pt) { m_ptTurn = pt; }
    // The labelled pipes in order, appended to the list as new ids.
    void GetPipes(TDPtrList<AcDbObjectId>& pipes) const;
    // Replaces the labelled pipes by the list's.
    void SetPipes(const TDPtrList<AcDbObjectId>& pipes);

    // The leader, then the text rows.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TPipeSymbolDecls;
    AcGePoint3d m_ptStart{0, 0, 0};
    AcGePoint3d m_ptTurn{0, 0, 0};
    AcDbObjectIdArray m_pipes;
};

// The label of a riser ("ZOR_VPIPEDIM"): a leader from the start point to
// the location, the text there, and the riser it labels.
class TDbVPipeDim : public TDbSymbWithText
{
    ACRX_DECLARE_MEMBERS(TDbVPipeDim)
public:
    TDbVPipeDim() = default;
    AcGePoint3d GetStartPt() const { return m_ptStart; }
    void SetStartPt(const AcGePoint3d& pt) { m_ptStart = pt; }
    AcDbObjectId GetVPipeId() const { return m_vpipe; }
    // A null id clears the binding.
    void SetVPipeId(AcDbObjectId id) { m_vpipe = id; }

    // The leader, then the text rows.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TPipeSymbolDecls;
    AcGePoint3d m_ptStart{0, 0, 0};
    AcDbObjectId m_vpipe;
};
