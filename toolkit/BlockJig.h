// Block drag jigs: a block follows the cursor while the user places it; the
// caller runs DoIt, reads the result from the jig and inserts the block
// itself. Nothing is ever added to the drawing by the jigs.
//
// Both follow g_csInsBlkName (the block shown) and g_nInsBlkRotate (its
// rotation, radians) at every cursor move, so a caller may change them
// while the drag runs.
//
// TBlockEdJig places the block freely (optionally centred on the cursor by
// its extents) or beside a direction line at a fixed offset, mirrored and
// turned by the quadrant the cursor is in. TBlockExJig drags the block
// through CBlockPreview, which can add a circle about the insertion point.
//
// The jigs own their preview entities, so they cannot be copied.
#pragma once

#include "platform/host/entities.h"
#include "platform/host/geometry.h"
#include "platform/kernel/tpoint.h"
#include "platform/mfc/cstring.h"
#include "platform/utility/symbedjig.h"

class AcDbBlockReference;

class TBlockEdJig : public TSymbEdJig
{
public:
    // Free placement, both scales equal to `scale`.
    TBlockEdJig(const wchar_t* blockName, TADSGePoint3d start, double scale, bool updatePScale);
    // Free placement with separate scales.
    TBlockEdJig(const wchar_t* blockName, TADSGePoint3d start, double xScale, double yScale,
                bool updatePScale);
    // Beside the line through `linePoint` along `direction`, at `offset`.
    TBlockEdJig(const wchar_t* blockName, TADSGePoint3d linePoint, double scale, AcGeVector3d direction,
                double offset, bool updatePScale);
    ~TBlockEdJig() override;
    TBlockEdJig(const TBlockEdJig&) = delete;
    TBlockEdJig& operator=(const TBlockEdJig&) = delete;

    // Non-zero: the block's extents are centred on the cursor.
    void SetInsCenPt(int centre) { m_bInsCenPt = centre; }
    // True: the scales follow the drawing scale (DocGetPScale / 100).
    void SetUpdatePScale(bool update) { m_bUpdatePScale = update; }

    int DoIt(int* keyword) override;
    // With a rubber band from m_ptBase once that is set.
    DragStatus GetPoint(TADSGePoint3d& point) override;

    // ---- the result, read after DoIt answered 5100
    // Free placement: the insertion point (the cursor unless centred).
    TADSGePoint3d GetAnchorPoint() const { return m_ptAnchor; }
    // Beside a direction: the insertion point and the quadrant (0 to 3,
    // -1 before the first update).
    TADSGePoint3d GetPlacedPoint() const { return m_ptPlaced; }
    int GetQuadrant() const { return m_iQuadrant; }
    const CString& GetBlockName() const { return m_csBlkName; }
    // The preview reference, still owned by the jig.
    const AcDbBlockReference* GetReference() const { return m_pBlkRef; }

    // Set by callers that want them: the mirror of free placement and the
    // base of the rubber band (null: none).
    int m_bMirror = 0;
    TADSGePoint3d m_ptBase;

protected:
    bool update() override;
    AcDbEntity* entity() const override;

private:
    void Init(TADSGePoint3d start);
    void UpdateFree(double rotation, double sx, double sy);
    void UpdateBeside(double rotation, double sx, double sy);

    CString m_csBlkName;
    double m_dRotation = 0.0;
    double m_dOffset = 0.0;
    TADSGePoint3d m_ptAnchor;
    int m_bInsCenPt = 0;
    int m_iMode = 0; // 0 free placement, 1 beside a direction
    bool m_bUpdatePScale = false;
    AcDbBlockReference* m_pBlkRef = nullptr;
    AcGeMatrix3d m_matCentre;
    double m_dXScale = 1.0;
    double m_dYScale = 1.0;
    TADSGePoint3d m_ptPlaced;
    int m_iQuadrant = -1;
    AcGeVector3d m_vDir{1, 0, 0};
};

// The entity TBlockExJig drags: a block reference drawn at its position,
// turned by g_nInsBlkRotate, and a circle of the given radius about it when
// the radius is above 1. Never added to a database.
class CBlockPreview : public AcDbEntity
{
public:
    CBlockPreview(const wchar_t* blockName, TADSGePoint3d position, double xScale, double yScale,
                  double radius);
    ~CBlockPreview() override;
    CBlockPreview(const CBlockPreview&) = delete;
    CBlockPreview& operator=(const CBlockPreview&) = delete;

    int subWorldDraw(AcGiWorldDraw* wd) override;

    void SetPosition(TADSGePoint3d position) { m_ptPos = position; }
    TADSGePoint3d GetPosition() const { return m_ptPos; }
    void SetReversal(int mirror) { m_bMirror = mirror; }
    int GetReversal() const { return m_bMirror; }
    double GetRadius() const { return m_dRadius; }
    const AcDbBlockReference* GetReference() const { return m_pBlkRef; }

private:
    AcDbBlockReference* m_pBlkRef = nullptr;
    CString m_csBlkName;
    TADSGePoint3d m_ptPos;
    double m_dRadius = 0.0;
    double m_dRotation = 0.0;
    double m_dXScale = 1.0;
    double m_dYScale = 1.0;
    int m_bMirror = 0;
};

class TBlockExJig : public TSymbEdJig
{
public:
    TBlockExJig(const wchar_t* blockName, TADSGePoint3d start, double xScale, double yScale, double radius);
    ~TBlockExJig() override;
    TBlockExJig(const TBlockExJig&) = delete;
    TBlockExJig& operator=(const TBlockExJig&) = delete;

    // Non-zero: the preview is mirrored in its X axis.
    void SetReversal(int mirror);

    int DoIt(int* keyword) override;
    // With a rubber band from m_ptBase once that is set.
    DragStatus GetPoint(TADSGePoint3d& point) override;

    // Still owned by the jig.
    const CBlockPreview* GetPreview() const { return m_pPreview; }

    // The base of the rubber band (null: none); set by callers that want one.
    TADSGePoint3d m_ptBase;

protected:
    bool update() override;
    AcDbEntity* entity() const override;

private:
    CBlockPreview* m_pPreview = nullptr;
};
