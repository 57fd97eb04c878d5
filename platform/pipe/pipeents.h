// The pipe library's pipe-system objects as far as the module uses them: the
// system types, the pipe with its attachments and end nodes, the nodes and
// fittings, and the drawing's pipe-system configuration.
#pragma once

#include "platform/host/database.h"
#include "platform/host/objectid.h"
#include "platform/kernel/kentities.h"

#include <cstdint>
#include <set>

// The pipe systems: 1 to 16, 19 and 100 to 117 as the drawings store them;
// 0 is no system.
struct TPipeSys
{
    enum SysType : int32_t
    {
        kNone = 0,
    };
};

// Something sitting on a pipe (a valve, a fitting drawn along it).
class TDbPipeAttachment : public TDbEntity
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

// A point where pipes meet: equipment and fittings derive from it.
class TDbPipeNode : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbPipeNode)
public:
    TDbPipeNode() = default;
    virtual AcGePoint3d GetPosition() const { return m_position; }
    virtual void SetPosition(const AcGePoint3d& pt) { m_position = pt; }

private:
    friend struct TPipeDecls;
    AcGePoint3d m_position;
};

// The fitting that joins pipe ends ("ZOR_PIPEFITTING").
class TDbPipeFitting : public TDbPipeNode
{
    ACRX_DECLARE_MEMBERS(TDbPipeFitting)
public:
    TDbPipeFitting() = default;
};

// What every pipe-like entity has: the objects attached to it.
class TDbPipePrototype : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbPipePrototype)
public:
    // A copy: the caller may change it without touching the pipe.
    AcDbObjectIdArray GetAttachments() const { return m_attachments; }
    void AddAttachment(AcDbObjectId id);

private:
    friend struct TPipeDecls;
    AcDbObjectIdArray m_attachments;
};

// The pipe ("ZOR_PIPE"): its system and the nodes at its two ends.
class TDbPipe : public TDbPipePrototype
{
    ACRX_DECLARE_MEMBERS(TDbPipe)
public:
    TDbPipe() = default;
    TPipeSys::SysType GetSysType() const { return m_sysType; }
    void SetSysType(TPipeSys::SysType type) { m_sysType = type; }
    AcDbObjectId GetStartNodeId() const { return m_startNode; }
    AcDbObjectId GetEndNodeId() const { return m_endNode; }
    void SetStartNodeId(AcDbObjectId id) { m_startNode = id; }
    void SetEndNodeId(AcDbObjectId id) { m_endNode = id; }

private:
    friend struct TPipeDecls;
    TPipeSys::SysType m_sysType = TPipeSys::kNone;
    AcDbObjectId m_startNode;
    AcDbObjectId m_endNode;
};

// The drawing's pipe-system configuration, in the named-object dictionary
// under "ZOR_DBPSCONFIG": which systems are shown.
class TDbPsConfig : public AcDbObject
{
    ACRX_DECLARE_MEMBERS(TDbPsConfig)
public:
    static const wchar_t* DictName() { return L"ZOR_DBPSCONFIG"; }
    TDbPsConfig() = default;

    // Every system is shown until it is hidden.
    void ShowSystem(TPipeSys::SysType type, int show);
    int IsSystemShown(TPipeSys::SysType type) const { return m_hidden.count(type) ? 0 : 1; }

private:
    friend struct TPipeDecls;
    std::set<int32_t> m_hidden;
};

// The pipe configuration of a drawing (the working one for null), open in
// the given mode; null when the drawing has none. The caller closes it.
TDbPsConfig* GetDwgPsGlobal(AcDb::OpenMode mode, AcDbDatabase* db = nullptr);
