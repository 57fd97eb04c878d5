/*
 * Drives two jigs that show a block under the cursor until the user settles on a point. GetPoint
 * acquires the cursor and update() carries it to the preview, which entity() hands to the drag.
 * TBlockEdJig changes its block reference directly, in one of two ways picked by m_iMode, and
 * leaves the result in its members. TBlockExJig just moves a CBlockPreview, which applies
 * rotation, mirror and position when it draws.
 */
#include "toolkit/BlockJig.h"

#include "frame/Globals.h"
#include "platform/host/curves.h"
#include "platform/host/extents.h"
#include "platform/kernel/zorexport.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/GeomUtil.h"

#include <memory>

namespace
{
// The block's definition in the working drawing; null when it has none.
AcDbObjectId BlockIdOf(const wchar_t* name)
{
    return ZorExport::GetBlockIdFromString(name);
}

// A reference outside the drawing, on the block's definition when the
// drawing has one.
AcDbBlockReference* NewPreviewReference(const wchar_t* name, const TADSGePoint3d& position, double xScale,
                                        double yScale)
{
    // A reference is returned even when the drawing lacks the block, so the callers hold an object
    // they can set and must delete.
    auto* ref = new AcDbBlockReference();
    AcDbObjectId block = BlockIdOf(name);
    if (!block.isNull())
    {
        ref->setBlockTableRecord(block);
        ref->setPosition(position);
        ref->setScaleFactors(AcGeScale3d(xScale, yScale, 1.0));
    }
    return ref;
}

// The point goes in and comes back through a copy of the host's point type, whatever the status
// is. A null base means no rubber band.
AcEdJig::DragStatus AcquireFrom(AcEdJig& jig, const TADSGePoint3d& base, TADSGePoint3d& point)
{
    AcGePoint3d p = point;
    AcEdJig::DragStatus st = !base ? jig.acquirePoint(p) : jig.acquirePoint(p, base);
    point = p;
    return st;
}
} // namespace

// ---------------------------------------------------------------- TBlockEdJig

TBlockEdJig::TBlockEdJig(const wchar_t* blockName, TADSGePoint3d start, double scale, bool updatePScale)
    : m_csBlkName(blockName ? blockName : L""), m_bUpdatePScale(updatePScale), m_dXScale(scale),
      m_dYScale(scale)
{
    Init(start);
}

TBlockEdJig::TBlockEdJig(const wchar_t* blockName, TADSGePoint3d start, double xScale, double yScale,
                         bool updatePScale)
    : m_csBlkName(blockName ? blockName : L""), m_bUpdatePScale(updatePScale), m_dXScale(xScale),
      m_dYScale(yScale)
{
    Init(start);
}

// Sets mode 1, placement beside a line. The direction is stored at unit length because the
// projection in UpdateBeside depends on it.
TBlockEdJig::TBlockEdJig(const wchar_t* blockName, TADSGePoint3d linePoint, double scale,
                         AcGeVector3d direction, double offset, bool updatePScale)
    : m_csBlkName(blockName ? blockName : L""), m_dOffset(offset), m_ptAnchor(linePoint), m_iMode(1),
      m_bUpdatePScale(updatePScale), m_dXScale(scale), m_dYScale(scale), m_vDir(direction.normal())
{
    Init(linePoint);
}

void TBlockEdJig::Init(TADSGePoint3d start)
{
    m_pBlkRef = NewPreviewReference(m_csBlkName.GetString(), start, m_dXScale, m_dYScale);
}

TBlockEdJig::~TBlockEdJig()
{
    delete m_pBlkRef;
}

int TBlockEdJig::DoIt(int* keyword)
{
    return TSymbEdJig::DoIt(keyword);
}

AcEdJig::DragStatus TBlockEdJig::GetPoint(TADSGePoint3d& point)
{
    return AcquireFrom(*this, m_ptBase, point);
}

AcDbEntity* TBlockEdJig::entity() const
{
    return m_pBlkRef;
}

bool TBlockEdJig::update()
{
    // The caller may switch the block between cursor moves; a name the
    // drawing lacks keeps the definition already shown.
    if (g_csInsBlkName.Compare(m_csBlkName.GetString()) != 0)
    {
        m_csBlkName = g_csInsBlkName;
        AcDbObjectId block = BlockIdOf(m_csBlkName.GetString());
        if (!block.isNull())
            m_pBlkRef->setBlockTableRecord(block);
    }
    double r = g_nInsBlkRotate;
    double sx = m_dXScale, sy = m_dYScale;
    if (m_bUpdatePScale)
    {
        // A drawing scale of 50 gives f = 0.5, so a scale of 2 is shown as 1. The members keep the
        // unscaled values, so the factor does not build up from move to move.
        double f = DocGetPScale() / 100.0;
        sx *= f;
        sy *= f;
    }
    if (m_iMode == 0)
        UpdateFree(r, sx, sy);
    else
        UpdateBeside(r, sx, sy);
    return true;
}

void TBlockEdJig::UpdateFree(double rotation, double sx, double sy)
{
    m_dRotation = rotation;
    m_pBlkRef->setScaleFactors(AcGeScale3d(m_bMirror ? -sx : sx, sy, 1.0));
    if (m_bInsCenPt)
    {
        // Measured before the new rotation is applied, so the centring
        // follows a change of rotation one cursor move later.
        m_pBlkRef->setPosition(m_ptCur);
        // The extents tell how far the block's middle lies from the cursor. Cursor (100, 100) with
        // extents (100, 100) to (300, 200) has the middle at (200, 150), so the translation is
        // (-100, -50) and the insertion point becomes (0, 50). If the extents fail, the previous
        // translation stays in use.
        AcDbExtents ext;
        if (m_pBlkRef->getGeomExtents(ext) == Acad::eOk)
        {
            AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
            double cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
            m_matCentre.setToTranslation(AcGeVector3d(m_ptCur.x - cx, m_ptCur.y - cy, 0.0));
        }
    }
    m_pBlkRef->setRotation(AngleUcsToWcs(rotation));
    m_ptAnchor = m_ptCur;
    m_ptAnchor.transformBy(m_matCentre);
    m_pBlkRef->setPosition(m_ptAnchor);
}

void TBlockEdJig::UpdateBeside(double rotation, double sx, double sy)
{
    // On the anchor the cursor tells no side: the block stays where it was.
    if (m_ptCur.Plan() == m_ptAnchor.Plan())
        return;
    AcGeVector3d v(m_ptCur.x - m_ptAnchor.x, m_ptCur.y - m_ptAnchor.y, 0.0);
    v.normalize();
    // The angle runs counter-clockwise about Z from the line's direction, from 0 to 2 pi, so below
    // pi the cursor is to the left of the line.
    double alpha = m_vDir.angleTo(v, AcGeVector3d(0, 0, 1));
    // Removing the part of v along the line leaves the perpendicular towards the cursor. Direction
    // (1, 0) and v = (0.6, 0.8) give w = (0, 0.8), normalized to (0, 1); an offset of 100 then
    // places the block 100 above the anchor, however far off the cursor is.
    AcGeVector3d w = v - m_vDir * v.dotProduct(m_vDir);
    w.normalize();
    m_ptPlaced = m_ptAnchor + w * m_dOffset;
    m_pBlkRef->setPosition(m_ptPlaced);

    int quadrant;
    double rot;
    bool mirrored;
    // To the right of the line the block is turned by half a turn, which also reverses it along
    // the line, so the mirrored quadrants are 1 and 3. At 120 degrees the rotation is kept and X
    // mirrored; at 300 degrees the block is both turned and mirrored.
    if (alpha >= 0.0 && alpha < kHalfPiF)
        quadrant = 0, rot = rotation, mirrored = false;
    else if (alpha >= kHalfPiF && alpha < kPiF)
        quadrant = 1, rot = rotation, mirrored = true;
    else if (alpha >= kPiF && alpha < kThreeHalfPiF)
        quadrant = 2, rot = rotation - kPiF, mirrored = false;
    else if (alpha >= kThreeHalfPiF && alpha < kTwoPiF)
        quadrant = 3, rot = rotation - kPiF, mirrored = true;
    else
        return;
    m_iQuadrant = quadrant;
    m_dRotation = rot;
    m_pBlkRef->setRotation(rot);
    m_pBlkRef->setScaleFactors(AcGeScale3d(mirrored ? -sx : sx, sy, 1.0));
}

// ---------------------------------------------------------------- CBlockPreview

CBlockPreview::CBlockPreview(const wchar_t* blockName, TADSGePoint3d position, double xScale, double yScale,
                             double radius)
    : m_csBlkName(blockName ? blockName : L""), m_ptPos(position), m_dRadius(radius), m_dXScale(xScale),
      m_dYScale(yScale)
{
    m_pBlkRef = NewPreviewReference(m_csBlkName.GetString(), position, xScale, yScale);
}

CBlockPreview::~CBlockPreview()
{
    delete m_pBlkRef;
}

int CBlockPreview::subWorldDraw(AcGiWorldDraw* wd)
{
    if (m_dRadius > 1.0)
    {
        auto circle = std::make_unique<AcDbCircle>(m_ptPos.asPnt3d(), AcGeVector3d(0, 0, 1), m_dRadius);
        wd->geometry().draw(circle.get());
    }
    if (m_pBlkRef)
    {
        // State is applied here and not in the setters, so a new rotation, mirror or position
        // shows at the next draw.
        m_dRotation = g_nInsBlkRotate;
        m_pBlkRef->setRotation(AngleUcsToWcs(m_dRotation));
        m_pBlkRef->setScaleFactors(AcGeScale3d(m_bMirror ? -m_dXScale : m_dXScale, m_dYScale, 1.0));
        m_pBlkRef->setPosition(m_ptPos);
        wd->geometry().draw(m_pBlkRef);
    }
    return true;
}

// ---------------------------------------------------------------- TBlockExJig

TBlockExJig::TBlockExJig(const wchar_t* blockName, TADSGePoint3d start, double xScale, double yScale,
                         double radius)
    : m_pPreview(new CBlockPreview(blockName, start, xScale, yScale, radius))
{
}

TBlockExJig::~TBlockExJig()
{
    delete m_pPreview;
}

void TBlockExJig::SetReversal(int mirror)
{
    m_pPreview->SetReversal(mirror);
}

int TBlockExJig::DoIt(int* keyword)
{
    return TSymbEdJig::DoIt(keyword);
}

AcEdJig::DragStatus TBlockExJig::GetPoint(TADSGePoint3d& point)
{
    return AcquireFrom(*this, m_ptBase, point);
}

bool TBlockExJig::update()
{
    // Moving the preview is enough, as the rest is applied when it draws.
    m_pPreview->SetPosition(m_ptCur);
    return true;
}

AcDbEntity* TBlockExJig::entity() const
{
    return m_pPreview;
}
