// The pipe library's pipe-system objects as far as the module uses them: the
// system types, the pipe with its attachments and end nodes, the nodes and
// fittings, and the drawing's pipe-system configuration. The symbols that
// sit on a network (equipment, wells, valves, labels, dimensions) are in
// pipesymbols.h.
//
// Plan geometry: what a pipe-system object explodes to is what picks,
// windows and fences test: a pipe its line or arc, a node a point at its
// position. Extents are those pieces' extents.
#pragma once

#include "platform/host/database.h"
#include "platform/host/objectid.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kgeom.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// The pipe systems: 1 to 16, 19 and 100 to 117 as the drawings store them;
// 0 is no system.
struct TPipeSys
{
    enum SysType : int32_t
    {
        kNone = 0,
    };
};

namespace zpipe
{
// The extents of what an entity explodes to; eInvalidExtents when it
// explodes to nothing.
Acad::ErrorStatus ExtentsOfPieces(const AcDbEntity* ent, AcDbExtents& extents);
} // namespace zpipe

// Something sitting on a pipe (a valve, a text, a label drawn along it).
class TDbPipeAttachment : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbPipeAttachment)
public:
    TDbPipeAttachment() = default;
    AcDbObjectId GetPipeId() const { return m_pipe; }
    void SetPipeId(AcDbObjectId id) { m_pipe = id; }

private:
    friend struct TPipeDecls;
    AcDbObjectId m_pipe;
};

// One connection of a node: the pipe (or other object) joined there.
class TPipeInterface
{
public:
    TPipeInterface() = default;
    explicit TPipeInterface(AcDbObjectId connected) : m_connected(connected) {}
    AcDbObjectId GetConnectedId() const { return m_connected; }
    bool operator==(const TPipeInterface&) const = default;

private:
    AcDbObjectId m_connected;
};

// A point where pipes meet: equipment and fittings derive from it. Its
// interfaces come in the order they were made.
class TDbPipeNode : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbPipeNode)
public:
    TDbPipeNode() = default;
    virtual AcGePoint3d GetPosition() const { return m_position; }
    virtual void SetPosition(const AcGePoint3d& pt) { m_position = pt; }

    int GetInterfaceCount() const { return static_cast<int>(m_interfaces.size()); }
    // Null outside 0 to GetInterfaceCount() - 1.
    const TPipeInterface* GetInterfaceAt(int index) const;
    // The index of the new interface.
    int AddInterface(AcDbObjectId connected);

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    // A point at the position.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
    // Moves the position (the interfaces keep their pipes).
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

private:
    friend struct TPipeDecls;
    AcGePoint3d m_position;
    std::vector<TPipeInterface> m_interfaces;
};

// The fitting that joins pipe ends ("ZOR_PIPEFITTING").
class TDbPipeFitting : public TDbPipeNode
{
    ACRX_DECLARE_MEMBERS(TDbPipeFitting)
public:
    TDbPipeFitting() = default;
};

// What every pipe-like entity has: its run from a start to an end point
// (3D: z is the elevation) with a bulge for an arc (tan of a quarter of
// the included angle, positive counter-clockwise), the objects attached to
// it, and where its label goes.
//
// A pipe has its own drawing scale as the kernel's entities have theirs
// (taken from the working drawing when it is made), kept apart from
// TEntityBase because the pipe's DN owns group 140 in its entity data.
class TDbPipePrototype : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbPipePrototype)
public:
    TDbPipePrototype();

    double GetPScale() const { return m_dPScale; }
    // Scales not above 0.0001 are refused.
    void SetPScale(double scale);
    AcGePoint3d GetStartPoint() const { return m_ptStart; }
    AcGePoint3d GetEndPoint() const { return m_ptEnd; }
    // flag 1 takes the point whole; 0 moves the end in plan and keeps its
    // elevation.
    void SetStartPoint(const AcGePoint3d& pt, int flag = 1);
    void SetEndPoint(const AcGePoint3d& pt, int flag = 1);
    double GetBulge() const { return m_dBulge; }
    void SetBulge(double bulge) { m_dBulge = bulge; }
    // The run as one plan segment (line or arc) with the 3D end points.
    LUGeCurveSegment GetSegment() const;
    // The straight line from the start to the end point.
    LUGeLine GetLine() const { return LUGeLine(TADSGePoint3d(m_ptStart), TADSGePoint3d(m_ptEnd)); }
    // Runs the other way: ends swapped, the bulge turned round.
    void Reverse();

    // A copy: the caller may change it without touching the pipe.
    AcDbObjectIdArray GetAttachments() const { return m_attachments; }
    void AddAttachment(AcDbObjectId id);
    void RemoveAttachments();

    // Places the label beside the middle of the run, dist drawing units to
    // the left of its direction.
    void InitLabelLocation(double dist);
    AcGePoint3d GetLabelLocation() const { return m_ptLabel; }
    int IsLabelLocationSet() const { return m_bLabelSet; }
    void EnableDrawLabel(int enable) { m_bDrawLabel = enable ? 1 : 0; }
    int IsDrawLabelEnabled() const { return m_bDrawLabel; }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    // The run as a LINE or an ARC.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TPipeDecls;
    double m_dPScale = 100.0;
    AcGePoint3d m_ptStart{0, 0, 0};
    AcGePoint3d m_ptEnd{0, 0, 0};
    double m_dBulge = 0.0;
    AcDbObjectIdArray m_attachments;
    AcGePoint3d m_ptLabel{0, 0, 0};
    int m_bLabelSet = 0;
    int m_bDrawLabel = 1;
};

// The pipe ("ZOR_PIPE"): its system, size, material and label, and the
// nodes at its two ends.
class TDbPipe : public TDbPipePrototype
{
    ACRX_DECLARE_MEMBERS(TDbPipe)
public:
    TDbPipe() = default;
    TPipeSys::SysType GetSysType() const { return m_sysType; }
    void SetSysType(TPipeSys::SysType type) { m_sysType = type; }
    // The objects linked at the start and at the end (null when none).
    AcDbObjectId GetStartNodeId() const { return m_startNode; }
    AcDbObjectId GetEndNodeId() const { return m_endNode; }
    void SetStartNodeId(AcDbObjectId id) { m_startNode = id; }
    void SetEndNodeId(AcDbObjectId id) { m_endNode = id; }

    // Along the run in 3D: a line end to end, an arc by its plan length
    // and its rise.
    double GetLength() const;

    double GetDN() const { return m_dDN; }
    void SetDN(double dn) { m_dDN = dn; }
    // Index into the material list of the pipe table.
    int16_t GetMaterialIndex() const { return m_nMaterial; }
    void SetMaterialIndex(int16_t index) { m_nMaterial = index; }
    int8_t GetLevel() const { return m_nLevel; }
    void SetLevel(int8_t level) { m_nLevel = level; }
    double GetSlope() const { return m_dSlope; }
    void SetSlope(double slope) { m_dSlope = slope; }
    double GetRiserRadius() const { return m_dRiserRadius; }
    void SetRiserRadius(double r) { m_dRiserRadius = r; }
    int32_t GetFlag() const { return m_nFlag; }
    void SetFlag(int32_t flag) { m_nFlag = flag; }

    // Named reals of the pipe ("PIPE_THICK", the wall thickness). False,
    // with value left alone, for a field never set.
    bool GetFieldValue(const wchar_t* name, double& value) const;
    void SetFieldValue(const wchar_t* name, double value);

    // The label: its text (a prefix such as "DN"), whether it is shown,
    // its type, a second value, its text style.
    const wchar_t* GetLabelText() const { return m_sLabel.c_str(); }
    void SetLabelText(const wchar_t* text) { m_sLabel = text ? text : L""; }
    int GetLabelShown() const { return m_bLabelShown; }
    void SetLabelShown(int shown) { m_bLabelShown = shown ? 1 : 0; }
    double GetDimType() const { return m_dDimType; }
    void SetDimType(double type) { m_dDimType = type; }
    // The label type as the pipe reports it: the one last set.
    double GetOldDimType() const { return m_dDimType; }
    double GetDimValue2() const { return m_dDimValue2; }
    void SetDimValue2(double v) { m_dDimValue2 = v; }
    AcDbObjectId GetLabelStyleId() const;
    void SetLabelStyleId(AcDbObjectId id) { m_labelStyle.setId(id); }

private:
    friend struct TPipeDecls;
    TPipeSys::SysType m_sysType = TPipeSys::kNone;
    AcDbObjectId m_startNode;
    AcDbObjectId m_endNode;
    double m_dDN = 0.0;
    int16_t m_nMaterial = 0;
    int8_t m_nLevel = 0;
    double m_dSlope = 0.0;
    double m_dRiserRadius = 0.0;
    int32_t m_nFlag = 0;
    std::map<std::wstring, double> m_fields;
    std::wstring m_sLabel;
    int m_bLabelShown = 1;
    double m_dDimType = 0.0;
    double m_dDimValue2 = 0.0;
    zhost::SymbolRef m_labelStyle{zhost::SymbolRef::kTextStyle};
};

// The drawing's pipe-system configuration, in the named-object dictionary
// under "ZOR_DBPSCONFIG": which systems are shown, and the decimals of
// pipe lengths and well depths (0 the default, 99 none).
class TDbPsConfig : public AcDbObject
{
    ACRX_DECLARE_MEMBERS(TDbPsConfig)
public:
    static const wchar_t* DictName() { return L"ZOR_DBPSCONFIG"; }
    TDbPsConfig() = default;

    // Every system is shown until it is hidden.
    void ShowSystem(TPipeSys::SysType type, int show);
    int IsSystemShown(TPipeSys::SysType type) const { return m_hidden.count(type) ? 0 : 1; }

    int16_t GetLengthDecimals() const { return m_nLengthDecimals; }
    void SetLengthDecimals(int16_t n) { m_nLengthDecimals = n; }
    int16_t GetWellDepthDecimals() const { return m_nWellDepthDecimals; }
    void SetWellDepthDecimals(int16_t n) { m_nWellDepthDecimals = n; }

private:
    friend struct TPipeDecls;
    std::set<int32_t> m_hidden;
    int16_t m_nLengthDecimals = 0;
    int16_t m_nWellDepthDecimals = 0;
};

// The pipe configuration of a drawing (the working one for null), open in
// the given mode; null when the drawing has none. The caller closes it.
TDbPsConfig* GetDwgPsGlobal(AcDb::OpenMode mode, AcDbDatabase* db = nullptr);
