/*
 * Turns pipe-system objects into plain host entities and keeps the rules of their setters. Block
 * symbols resolve their block through OwnOrWorking and pass it to ExplodeBlockAt, which places the
 * block's entities or falls back to a point. Double-line pipes, wells, free texts and dimensions
 * build their pieces directly. Pieces take over the owner's properties and are appended to the
 * caller's array, after anything it already holds.
 */
#include "platform/pipe/pipesymbols.h"

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/kernel/kwall.h"

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(TDbDoubleLinePipe, TDbPipe, L"ZOR_DOUBLELINEPIPE")
ACRX_DXF_DEFINE_MEMBERS(TDbPipeCanal, TDbPipe, L"ZOR_PIPECANAL")
ACRX_DXF_DEFINE_MEMBERS(TDbPipeText, TDbPipeAttachment, L"ZOR_PIPETEXT")
ACRX_NO_CONS_DEFINE_MEMBERS(TDbPipeBlockNode, TDbPipeNode)
ACRX_DXF_DEFINE_MEMBERS(TDbEquipment, TDbPipeBlockNode, L"ZOR_EQUIPMENT")
ACRX_DXF_DEFINE_MEMBERS(TDbWell, TDbEquipment, L"ZOR_WELL")
ACRX_DXF_DEFINE_MEMBERS(TDbPool, TDbPipeBlockNode, L"ZOR_POOL")
ACRX_DXF_DEFINE_MEMBERS(TDbPump, TDbPipeBlockNode, L"ZOR_PUMP")
ACRX_DXF_DEFINE_MEMBERS(TDbFireExtinguisher, TDbPipeBlockNode, L"ZOR_FIRE_EXTINGUISHER")
ACRX_DXF_DEFINE_MEMBERS(TDbPipeValve, TDbPipeAttachment, L"ZOR_PIPEVALVE")
ACRX_DXF_DEFINE_MEMBERS(TDbPipeLabel, TDbPipeAttachment, L"ZOR_PIPELABEL")
ACRX_DXF_DEFINE_MEMBERS(TDbPipeMultDim, TDbSymbWithText, L"ZOR_PIPEMULTDIM")
ACRX_DXF_DEFINE_MEMBERS(TDbVPipeDim, TDbSymbWithText, L"ZOR_VPIPEDIM")

namespace
{
// An object not yet added to a drawing has no database, so its block is looked up in the working
// one instead.
const AcDbDatabase* OwnOrWorking(const AcDbObject* o)
{
    return o->database() ? o->database() : acdbHostApplicationServices()->workingDatabase();
}

// A block symbol's plan pieces: the block's entities as a reference at
// the point would explode, or the point itself when there are none.
void ExplodeBlockAt(const AcDbEntity* owner, AcDbObjectId block, const AcGePoint3d& at, double angle,
                    AcDbVoidPtrArray& out)
{
    // Remembering the length separates this symbol's pieces from those already there. With 5
    // entries on entry, a failed explode sets the length back to 5 and the point below becomes the
    // sixth.
    int before = out.length();
    if (!block.isNull())
    {
        // The reference is a temporary on the stack that is never added to a database; it serves
        // only to apply the position and rotation to the block's entities.
        AcDbBlockReference ref(at, block);
        ref.setRotation(angle);
        if (ref.explode(out) != Acad::eOk)
            out.setLogicalLength(before);
    }
    // This one test covers a null block id, a failed explode and a block without entities.
    if (out.length() == before)
    {
        auto* pt = new AcDbPoint(at);
        pt->setPropertiesFrom(owner);
        out.append(pt);
    }
}

AcDbLine* Leader(const AcDbEntity* owner, const AcGePoint3d& from, const AcGePoint3d& to)
{
    auto* line = new AcDbLine(from, to);
    line->setPropertiesFrom(owner);
    return line;
}
} // namespace

// ---------------------------------------------------------------- pipes

Acad::ErrorStatus TDbDoubleLinePipe::explode(AcDbVoidPtrArray& entitySet) const
{
    // Half the DN lies on each side of the run: a DN of 200 puts the sides 100 from the centre.
    // The bulge is passed along so that the sides of a curved pipe follow its arc.
    double half = m_dDoubleDN / 2.0;
    LUGeCurveSegment side1, side2;
    TWallData sides(GetStartPoint(), GetEndPoint(), half, half, GetBulge());
    // Nothing has been appended at this point, so the base pipe's drawing replaces the two sides
    // rather than adding to them.
    if (half <= 0.0 || !sides.GetSideCurve(side1, side2))
        return TDbPipe::explode(entitySet);
    for (const LUGeCurveSegment* s : {&side1, &side2})
    {
        AcDbCurve* c = s->GetTempCurve();
        c->setPropertiesFrom(this);
        entitySet.append(c);
    }
    return Acad::eOk;
}

void TDbPipeText::SetHeight(double h)
{
    // A refused height leaves the previous one in place; a NaN also fails this comparison.
    if (h > 0.0)
        m_dHeight = h;
}

Acad::ErrorStatus TDbPipeText::getGeomExtents(AcDbExtents& extents) const
{
    return zpipe::ExtentsOfPieces(this, extents);
}

Acad::ErrorStatus TDbPipeText::explode(AcDbVoidPtrArray& entitySet) const
{
    auto* text = new AcDbText(m_ptPosition, m_sText.c_str(), AcDbObjectId(), m_dHeight, m_dRotation);
    text->setPropertiesFrom(this);
    entitySet.append(text);
    return Acad::eOk;
}

// ---------------------------------------------------------------- block symbols

AcDbObjectId TDbPipeBlockNode::GetBlockId() const
{
    return m_block.id(OwnOrWorking(this));
}

Acad::ErrorStatus TDbPipeBlockNode::explode(AcDbVoidPtrArray& entitySet) const
{
    // The direction vector becomes an angle about z: (0, 1) gives a quarter turn, and its z part
    // has no effect.
    ExplodeBlockAt(this, GetBlockId(), GetPosition(), std::atan2(m_vRotation.y, m_vRotation.x), entitySet);
    return Acad::eOk;
}

void TDbEquipment::SetPosition(const AcGePoint3d& pt)
{
    // Only the first placement copies the position. After SetPosition(A) and SetPosition(B) the
    // second point is still A; if SetSecondPoint came first, its point stays. The position flag
    // must be set after this test, or the copy would never happen.
    if (!m_bPositionSet && !m_bSecondSet)
    {
        m_ptSecond = pt;
        m_bSecondSet = 1;
    }
    m_bPositionSet = 1;
    TDbPipeBlockNode::SetPosition(pt);
}

void TDbEquipment::SetSecondPoint(const AcGePoint3d& pt)
{
    m_ptSecond = pt;
    m_bSecondSet = 1;
}

double TDbEquipment::GetSize(int index) const
{
    return index >= 0 && index < 2 ? m_dSize[index] : 0.0;
}

void TDbEquipment::SetSize(int index, double v)
{
    if (index >= 0 && index < 2)
        m_dSize[index] = v;
}

double TDbEquipment::GetValue(int index) const
{
    return index >= 0 && index < 3 ? m_dValue[index] : 0.0;
}

void TDbEquipment::SetValue(int index, double v)
{
    if (index >= 0 && index < 3)
        m_dValue[index] = v;
}

void TDbWell::SetPosition(const AcGePoint3d& pt)
{
    // The flattened point goes through the equipment's setter, so a second point copied from it
    // has z = 0 too. One given through SetSecondPoint keeps its z.
    TDbEquipment::SetPosition(AcGePoint3d(pt.x, pt.y, 0.0));
}

void TDbWell::SetRadius(double r)
{
    if (r > 0.0)
        m_dRadius = r;
}

void TDbWell::SetLabelPosition(const AcGePoint3d& pt)
{
    m_ptLabel = pt;
    m_bLabelSet = 1;
}

void TDbWell::InitLabelLocation()
{
    // The radius is in paper units, so the drawing scale brings it to drawing size. A radius of 4
    // at scale 100 gives r = 400 and a label 600 to the right and 600 up, about 849 from the
    // centre and thus outside the circle.
    double r = m_dRadius * GetPScale();
    AcGePoint3d c = GetPosition();
    // This overwrites a label position set earlier and marks it as set. The label does not follow
    // later calls of SetPosition.
    SetLabelPosition(AcGePoint3d(c.x + 1.5 * r, c.y + 1.5 * r, c.z));
}

Acad::ErrorStatus TDbWell::explode(AcDbVoidPtrArray& entitySet) const
{
    // The circle takes the place of the inherited block drawing; the number and the label are not
    // among the pieces.
    auto* circle = new AcDbCircle(GetPosition(), AcGeVector3d::kZAxis, m_dRadius * GetPScale());
    circle->setPropertiesFrom(this);
    entitySet.append(circle);
    return Acad::eOk;
}

AcDbObjectId TDbPipeValve::GetBlockId() const
{
    return m_block.id(OwnOrWorking(this));
}

Acad::ErrorStatus TDbPipeValve::getGeomExtents(AcDbExtents& extents) const
{
    return zpipe::ExtentsOfPieces(this, extents);
}

Acad::ErrorStatus TDbPipeValve::explode(AcDbVoidPtrArray& entitySet) const
{
    // The valve keeps its rotation as an angle in radians, not as a direction vector like the
    // block nodes, so it is passed on unconverted.
    ExplodeBlockAt(this, GetBlockId(), m_ptPosition, m_dRotation, entitySet);
    return Acad::eOk;
}

Acad::ErrorStatus TDbPipeLabel::getGeomExtents(AcDbExtents& extents) const
{
    return zpipe::ExtentsOfPieces(this, extents);
}

Acad::ErrorStatus TDbPipeLabel::explode(AcDbVoidPtrArray& entitySet) const
{
    // A null block id leads the helper straight to its point branch.
    ExplodeBlockAt(this, AcDbObjectId(), m_ptPosition, 0.0, entitySet);
    return Acad::eOk;
}

// ---------------------------------------------------------------- dimensions

void TDbPipeMultDim::GetPipes(TDPtrList<AcDbObjectId>& pipes) const
{
    // The list is not cleared first, so ids it already holds stay in front. Each entry is a
    // separate copy, and changing it does not alter the dimension.
    for (int i = 0; i < m_pipes.length(); ++i)
        pipes.Append(new AcDbObjectId(m_pipes[i]));
}

void TDbPipeMultDim::SetPipes(const TDPtrList<AcDbObjectId>& pipes)
{
    assertWriteEnabled();
    m_pipes.setLogicalLength(0);
    // Null entries are skipped, so fewer pipes may be stored than the list is long; the order of
    // the rest is kept.
    for (int i = 0; i < pipes.Length(); ++i)
        if (const AcDbObjectId* id = pipes.At(i))
            m_pipes.append(*id);
}

Acad::ErrorStatus TDbPipeMultDim::explode(AcDbVoidPtrArray& entitySet) const
{
    // The text rows start where the leader ends, at the turn point and not at GetLocation().
    entitySet.append(Leader(this, m_ptStart, m_ptTurn));
    AppendTextRows(entitySet, m_ptTurn);
    return Acad::eOk;
}

Acad::ErrorStatus TDbVPipeDim::explode(AcDbVoidPtrArray& entitySet) const
{
    // Leader end and text rows both use GetLocation(), which keeps them joined when the location
    // changes.
    entitySet.append(Leader(this, m_ptStart, GetLocation()));
    AppendTextRows(entitySet, GetLocation());
    return Acad::eOk;
}
