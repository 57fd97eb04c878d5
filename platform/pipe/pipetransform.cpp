// Moving and turning the pipe library's nodes: what places them when a
// block or an external reference that holds them is exploded.
#include "platform/pipe/pipeents.h"
#include "platform/pipe/pipesymbols.h"

Acad::ErrorStatus TDbPipeNode::transformBy(const AcGeMatrix3d& xform)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_position = xform * m_position;
    return Acad::eOk;
}

Acad::ErrorStatus TDbPipeBlockNode::transformBy(const AcGeMatrix3d& xform)
{
    if (Acad::ErrorStatus es = TDbPipeNode::transformBy(xform); es != Acad::eOk)
        return es;
    AcGeVector3d v = xform * m_vRotation;
    if (!v.isZeroLength())
        m_vRotation = v.normal();
    return Acad::eOk;
}

Acad::ErrorStatus TDbEquipment::transformBy(const AcGeMatrix3d& xform)
{
    if (Acad::ErrorStatus es = TDbPipeBlockNode::transformBy(xform); es != Acad::eOk)
        return es;
    m_ptSecond = xform * m_ptSecond;
    return Acad::eOk;
}
