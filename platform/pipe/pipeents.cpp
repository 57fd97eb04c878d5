#include "platform/pipe/pipeents.h"

#include "platform/host/curves.h"
#include "platform/host/dbobject.h"
#include "platform/host/dictionary.h"
#include "platform/host/entities.h"

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(TDbPipeAttachment, AcDbEntity, L"ZOR_PIPEATTACHMENT")
ACRX_NO_CONS_DEFINE_MEMBERS(TDbPipeNode, TDbEntity)
ACRX_DXF_DEFINE_MEMBERS(TDbPipeFitting, TDbPipeNode, L"ZOR_PIPEFITTING")
ACRX_NO_CONS_DEFINE_MEMBERS(TDbPipePrototype, AcDbEntity)
ACRX_DXF_DEFINE_MEMBERS(TDbPipe, TDbPipePrototype, L"ZOR_PIPE")
ACRX_DXF_DEFINE_MEMBERS(TDbPsConfig, AcDbObject, L"ZOR_DBPSCONFIG")

Acad::ErrorStatus zpipe::ExtentsOfPieces(const AcDbEntity* ent, AcDbExtents& extents)
{
    AcDbVoidPtrArray pieces;
    if (ent->explode(pieces) != Acad::eOk)
        pieces.setLogicalLength(0);
    AcDbExtents all;
    bool any = false;
    for (void* p : pieces)
    {
        auto* e = static_cast<AcDbEntity*>(p);
        AcDbExtents one;
        if (e->getGeomExtents(one) == Acad::eOk)
        {
            all.addExt(one);
            any = true;
        }
        delete e;
    }
    if (!any)
        return Acad::eInvalidExtents;
    extents = all;
    return Acad::eOk;
}

// ---------------------------------------------------------------- nodes

const TPipeInterface* TDbPipeNode::GetInterfaceAt(int index) const
{
    if (index < 0 || index >= GetInterfaceCount())
        return nullptr;
    return &m_interfaces[static_cast<size_t>(index)];
}

int TDbPipeNode::AddInterface(AcDbObjectId connected)
{
    assertWriteEnabled();
    m_interfaces.emplace_back(connected);
    return GetInterfaceCount() - 1;
}

Acad::ErrorStatus TDbPipeNode::getGeomExtents(AcDbExtents& extents) const
{
    return zpipe::ExtentsOfPieces(this, extents);
}

Acad::ErrorStatus TDbPipeNode::explode(AcDbVoidPtrArray& entitySet) const
{
    entitySet.append(new AcDbPoint(GetPosition()));
    return Acad::eOk;
}

// ---------------------------------------------------------------- pipes

TDbPipePrototype::TDbPipePrototype()
{
    // The scale a new kernel entity takes from the working drawing.
    m_dPScale = TDbPipeFitting().GetPScale();
}

void TDbPipePrototype::SetPScale(double scale)
{
    if (scale > 0.0001)
        m_dPScale = scale;
}

void TDbPipePrototype::SetStartPoint(const AcGePoint3d& pt, int flag)
{
    assertWriteEnabled();
    m_ptStart = AcGePoint3d(pt.x, pt.y, flag ? pt.z : m_ptStart.z);
}

void TDbPipePrototype::SetEndPoint(const AcGePoint3d& pt, int flag)
{
    assertWriteEnabled();
    m_ptEnd = AcGePoint3d(pt.x, pt.y, flag ? pt.z : m_ptEnd.z);
}

LUGeCurveSegment TDbPipePrototype::GetSegment() const
{
    return LUGeCurveSegment(TADSGePoint3d(m_ptStart), TADSGePoint3d(m_ptEnd), m_dBulge);
}

void TDbPipePrototype::Reverse()
{
    assertWriteEnabled();
    std::swap(m_ptStart, m_ptEnd);
    m_dBulge = -m_dBulge;
}

void TDbPipePrototype::AddAttachment(AcDbObjectId id)
{
    assertWriteEnabled();
    m_attachments.append(id);
}

void TDbPipePrototype::RemoveAttachments()
{
    assertWriteEnabled();
    m_attachments.setLogicalLength(0);
}

void TDbPipePrototype::InitLabelLocation(double dist)
{
    assertWriteEnabled();
    LUGeCurveSegment seg = GetSegment();
    TADSGePoint3d mid = seg.MidPoint();
    double a = seg.TangentAngleAt(mid);
    m_ptLabel = AcGePoint3d(mid.x - std::sin(a) * dist, mid.y + std::cos(a) * dist, mid.z);
    m_bLabelSet = 1;
}

Acad::ErrorStatus TDbPipePrototype::getGeomExtents(AcDbExtents& extents) const
{
    return zpipe::ExtentsOfPieces(this, extents);
}

Acad::ErrorStatus TDbPipePrototype::explode(AcDbVoidPtrArray& entitySet) const
{
    LUGeCurveSegment seg = GetSegment();
    // A riser has (almost) no plan run: it still shows as its start point.
    AcDbEntity* piece =
        seg.IsEmpty() ? static_cast<AcDbEntity*>(new AcDbPoint(m_ptStart)) : seg.GetTempCurve();
    if (!piece)
        return Acad::eInvalidInput;
    piece->setPropertiesFrom(this);
    entitySet.append(piece);
    return Acad::eOk;
}

double TDbPipe::GetLength() const
{
    double rise = GetEndPoint().z - GetStartPoint().z;
    double plan = GetSegment().Length();
    return std::sqrt(plan * plan + rise * rise);
}

bool TDbPipe::GetFieldValue(const wchar_t* name, double& value) const
{
    auto it = m_fields.find(name ? name : L"");
    if (it == m_fields.end())
        return false;
    value = it->second;
    return true;
}

void TDbPipe::SetFieldValue(const wchar_t* name, double value)
{
    assertWriteEnabled();
    m_fields[name ? name : L""] = value;
}

AcDbObjectId TDbPipe::GetLabelStyleId() const
{
    const AcDbDatabase* db = database() ? database() : acdbHostApplicationServices()->workingDatabase();
    return m_labelStyle.id(db);
}

// ---------------------------------------------------------------- configuration

void TDbPsConfig::ShowSystem(TPipeSys::SysType type, int show)
{
    assertWriteEnabled();
    if (show)
        m_hidden.erase(type);
    else
        m_hidden.insert(type);
}

TDbPsConfig* GetDwgPsGlobal(AcDb::OpenMode mode, AcDbDatabase* db)
{
    if (!db)
        db = acdbHostApplicationServices()->workingDatabase();
    if (!db)
        return nullptr;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    AcDbObjectId id;
    const bool has = nod->getAt(TDbPsConfig::DictName(), id) == Acad::eOk;
    nod->close();
    TDbPsConfig* cfg = nullptr;
    if (!has || acdbOpenObject(cfg, id, mode) != Acad::eOk)
        return nullptr;
    return cfg;
}
