/*
 * Grows axis-aligned boxes from points and other boxes, and recomputes a drawing's extents with
 * them. Growth goes through addPoint, which relies on the inverted far corners of an empty box.
 * updateExt merges the boxes that model space entities report and stores the corners in the
 * database.
 */
#include "platform/host/extents.h"

#include "platform/host/database.h"
#include "platform/host/entity.h"
#include "platform/host/symtab.h"

#include <algorithm>

Acad::ErrorStatus AcDbExtents::set(const AcGePoint3d& min, const AcGePoint3d& max)
{
    if (min.x > max.x || min.y > max.y || min.z > max.z)
        return Acad::eInvalidExtents;
    m_min = min;
    m_max = max;
    return Acad::eOk;
}

void AcDbExtents::addPoint(const AcGePoint3d& p)
{
    m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
    m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
}

void AcDbExtents::addExt(const AcDbExtents& other)
{
    // An empty box's corners are far points; adding them would stretch this box to 1e20 both ways.
    if (other.isEmpty())
        return;
    addPoint(other.m_min);
    addPoint(other.m_max);
}

void AcDbExtents::transformBy(const AcGeMatrix3d& m)
{
    if (isEmpty())
        return;
    AcDbExtents out;
    // Bits 0, 1 and 2 of i pick max over min for x, y and z: i = 5 gives max x, min y, max z.
    for (int i = 0; i < 8; ++i)
    {
        AcGePoint3d c((i & 1) ? m_max.x : m_min.x, (i & 2) ? m_max.y : m_min.y, (i & 4) ? m_max.z : m_min.z);
        out.addPoint(m * c);
    }
    *this = out;
}

Acad::ErrorStatus AcDbDatabase::updateExt(bool)
{
    AcDbExtents ext;
    auto* ms = AcDbBlockTableRecord::cast(zhost::peekObject(modelSpaceId()));
    if (ms)
        for (const AcDbObjectId& id : ms->zhostEntityIds())
        {
            auto* ent = AcDbEntity::cast(zhost::peekObject(id));
            if (!ent || ent->isErased())
                continue;
            AcDbExtents e;
            if (ent->getGeomExtents(e) == Acad::eOk)
                ext.addExt(e);
        }
    // When no entity reported extents, these are the corners of an empty box, 1e20 and -1e20.
    m_extmin = ext.minPoint();
    m_extmax = ext.maxPoint();
    return Acad::eOk;
}
