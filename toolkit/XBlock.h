// A block reference of the current drawing held for the time of an
// operation: the reference, the block table and the block's definition open
// for read, an iterator over the definition, and the reference's transform.
// Answers whether a block is defined (loading it when asked), the
// reference's extents and size, and where a curve running through it is to
// be cut.
#pragma once

#include "platform/host/geometry.h"
#include "platform/host/objectid.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/tpoint.h"

class AcDbBlockReference;
class AcDbBlockTable;
class AcDbBlockTableRecord;
class AcDbBlockTableRecordIterator;

class XBlock
{
public:
    // Holds nothing; for IsBlockExist.
    XBlock();
    // Opens the reference, the block table and the definition (as far as
    // that gets: IsValid tells whether everything opened).
    explicit XBlock(TEntitySet ent);
    // The open objects pass to the new owner; the source holds nothing
    // afterwards. Copies are refused so that nothing is closed twice.
    XBlock(XBlock&& other) noexcept;
    XBlock& operator=(XBlock&& other) noexcept;
    XBlock(const XBlock&) = delete;
    XBlock& operator=(const XBlock&) = delete;
    virtual ~XBlock();

    // 1 when the working drawing defines a block of the name. With load
    // non-zero a missing block is asked of the host's INSERT, which loads it
    // from a drawing file of that name on its search path; 1 only when the
    // definition is there afterwards. A name the INSERT command would read
    // as something else (a file or explode request, a file dialog, a
    // character no block name has, blanks at either end) gives 0 and nothing
    // is sent. Releases whatever the wrapper held before; a found block
    // leaves the block table held open for read.
    int IsBlockExist(const wchar_t* name, int load);

    // The reference's geometric extents: first the maximum, then the
    // minimum corner. Left alone when no reference is held or it has none.
    void GetBlkExtents(AcGePoint3d& maxPt, AcGePoint3d& minPt);
    double GetEntBlkLength();
    double GetEntBlkHeight();
    // Reopens the reference for write, transforms it and reopens it for
    // read; GetMatrix3d keeps the transform read at construction.
    void TransformBy(const AcGeMatrix3d& xform);
    // Where a LINE, ARC or LWPOLYLINE running through the block is to be cut,
    // with the extents widened by half the gap along both diagonals. p1 and
    // p2 come in as null points and are written only with what is found.
    void GetBlkBreakPt(TEntitySet curve, double gap, TADSGePoint3d& p1, TADSGePoint3d& p2);

    // 1 when the reference, the table and the definition all opened.
    int IsValid() const { return m_bValid; }
    const wchar_t* GetBlkName() { return m_szBlkName; }
    AcDbObjectId GetBlkId() { return m_idBlock; }
    AcGeMatrix3d GetMatrix3d() { return m_mat; }
    // Still owned by the wrapper.
    AcDbBlockTableRecordIterator* GetIterator() { return m_pIter; }
    AcDbBlockReference* GetBlockReference() { return m_pBlkRef; }
    AcDbBlockTable* GetBlockTable() { return m_pBlkTable; }
    AcDbBlockTableRecord* GetBlockTableRecord() { return m_pBlkRecord; }

protected:
    int InitBlock();
    void GetBlkBreakByLine(LUGeLine line, double gap, TADSGePoint3d& p1, TADSGePoint3d& p2);
    void GetBlkBreakByArc(LUGeArc arc, double gap, TADSGePoint3d& p1, TADSGePoint3d& p2);

    int m_bValid = 0;
    AcDbBlockReference* m_pBlkRef = nullptr;
    AcDbBlockTable* m_pBlkTable = nullptr;
    AcDbBlockTableRecord* m_pBlkRecord = nullptr;
    AcDbBlockTableRecordIterator* m_pIter = nullptr;
    AcDbObjectId m_idBlock;
    AcGeMatrix3d m_mat;
    TEntitySet m_ent;
    wchar_t m_szBlkName[256] = {};

private:
    // Closes and forgets everything held.
    void Release();
    // The break rectangle: the extents corners moved by half the gap.
    bool GetBreakRect(double gap, TADSGePoint3d& maxPt, TADSGePoint3d& minPt);
};
