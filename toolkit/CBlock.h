// Putting a named block into the current drawing: the block reference with
// its attribute references, its extents, insertion point and connection
// points; and the position of a block's attribute definition by tag.
#pragma once

#include "platform/host/geometry.h"
#include "platform/host/objectid.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/tpoint.h"

class AcDbBlockReference;
class AcDbBlockTableRecordIterator;

class CBlock
{
public:
    // A new reference (not yet in the drawing) to the block of the name, at
    // the point, with all three scale factors equal to scale, the rotation
    // in radians and on the layer (made when missing). A block the drawing
    // cannot find or load leaves the object without a reference, and every
    // operation below then does nothing.
    CBlock(const wchar_t* name, TADSGePoint3d pt, double scale, double rotation, const wchar_t* layer);
    // The reference and the iterator pass to the new owner; copies are
    // refused so that nothing is closed or deleted twice.
    CBlock(CBlock&& other) noexcept;
    CBlock& operator=(CBlock&& other) noexcept;
    CBlock(const CBlock&) = delete;
    CBlock& operator=(const CBlock&) = delete;
    // Closes a reference that is in the drawing; one never appended is
    // deleted.
    virtual ~CBlock();

    // Moves the reference to the point and appends it to the current space,
    // without attribute references; it stays open for the caller.
    void Insert(TADSGePoint3d pt);
    // Appends the reference with its attribute references; with close
    // non-zero the reference is closed and forgotten.
    void Insert(int close);
    // Transforms the reference; the extents corners follow, the width and
    // height stay as measured at construction.
    void TransformBy(const AcGeMatrix3d& xform);
    void SetScaleFactors(AcGeScale3d scale);
    // Appends the positions of the nested "_LINKPT1" references, in drawing
    // coordinates; the list is not emptied first.
    void GetLinkPt(TADSGePointList& points);
    // The reference's position; the origin without a reference.
    TADSGePoint3d GetInsPt();
    // The reference's id once it is in the drawing, else null.
    AcDbObjectId GetBlkId() { return m_idBlock; }

    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    AcGePoint3d m_ptMax{0, 0, 0};
    AcGePoint3d m_ptMin{0, 0, 0};

protected:
    // Attribute references from the definition's attribute definitions.
    void InitAttr();

    AcDbBlockReference* m_pBlkRef = nullptr;
    AcDbBlockTableRecordIterator* m_pIter = nullptr;
    AcDbObjectId m_idBlock;
    AcDbObjectId m_idRecord;

private:
    void RefreshExtents();
    void Free();
};

// The alignment point, in the block's own coordinates, of the block's first
// attribute definition whose tag is the given one (case counts). pos is left
// alone when the block or the tag is missing.
void GetAttPos(TEntitySet blk, const wchar_t* tag, AcGePoint3d& pos);
