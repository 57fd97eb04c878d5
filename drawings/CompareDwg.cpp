#include "drawings/CompareDwg.h"

#include "drawings/DwgCompareDb.h"

#include "platform/host/commands.h"
#include "platform/host/hostcmd.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/host/view.h"
#include "platform/kernel/zorexport.h"
#include "platform/kernel/zorgelib.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string_view>
#include <vector>

int CCompareDwg::CellOf(const AcDbExtents& box, int n)
{
    if (!(m_dCellW != 0.0 && std::isfinite(m_dCellW)) || !(m_dCellH != 0.0 && std::isfinite(m_dCellH)))
        return -1;
    const AcGePoint3d p = box.minPoint();
    const AcGePoint3d lo = m_ext.minPoint();
    double dx = p.x - lo.x;
    double dy = p.y - lo.y;
    // A corner up to one region left of or below the grid counts as on its
    // edge: extents round, and the grid's own edge is the drawing's.
    if (-m_dCellW < dx && dx < 1e-15)
        dx = 0.0;
    if (-m_dCellH < dy && dy < 1e-15)
        dy = 0.0;
    // Everything stays in doubles until the index is known to be a region:
    // the host's empty box lies far beyond the int range.
    const double cols = m_nCols;
    const double i = std::floor(dy / m_dCellH) * cols + std::floor(dx / m_dCellW);
    if (!std::isfinite(i))
        return -1;
    if (-cols < i && i < 0.0)
        return 0;
    if (i >= n && i <= n + cols)
        return n - 1;
    if (i > n + cols || i <= -cols)
        return -1;
    return static_cast<int>(i);
}

void CCompareDwg::LayGrid()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db)
        return;
    // Taken as given: the two references just inserted make the extents
    // real, and the region test copes with whatever box it gets.
    m_ext = AcDbExtents(db->extmin(), db->extmax());
    const AcGePoint3d lo = m_ext.minPoint(), hi = m_ext.maxPoint();
    m_dCellW = (hi.x - lo.x) / m_nCols;
    m_dCellH = (hi.y - lo.y) / m_nRows;
}

CCompareDwg::CCompareDwg() = default;

std::vector<int> TCompareRegions::Regions() const
{
    std::vector<int> out;
    out.reserve(m_lists.size());
    for (const auto& [r, list] : m_lists)
        out.push_back(r);
    std::sort(out.begin(), out.end());
    return out;
}

int TCompareRegions::Signatures() const
{
    int total = 0;
    for (const auto& [r, list] : m_lists)
        total += list.Length();
    return total;
}

namespace
{
// A block reference of a definition at the origin in the current space,
// closed; null (and nothing added) when the host refuses it.
AcDbObjectId AddReference(AcDbObjectId def)
{
    auto* ref = new AcDbBlockReference(AcGePoint3d(0, 0, 0), def);
    AcDbObjectId id = ZorExport::AddToCurrentSpace(ref, 0, nullptr);
    if (id.isNull())
    {
        delete ref;
        return id;
    }
    ref->close();
    return id;
}

void EraseAll(const std::vector<AcDbObjectId>& ids)
{
    for (AcDbObjectId id : ids)
    {
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        ent->erase();
        ent->close();
    }
}
} // namespace

int CCompareDwg::Compare(CDwgCompareDbMgr* rec1, CDwgCompareDbMgr* rec2)
{
    m_nStop = kNotStopped;
    if (!rec1 || !rec2)
    {
        m_nStop = kNoRecord;
        return 0;
    }
    AcDbObjectId id1 = ImportDrawing(rec1);
    if (id1.isNull())
    {
        m_nStop = kImportFailed1;
        return 0;
    }
    if (AddReference(id1).isNull())
    {
        m_nStop = kReferenceFailed1;
        return 0;
    }
    AcDbObjectId id2 = ImportDrawing(rec2);
    if (id2.isNull())
    {
        m_nStop = kImportFailed2;
        return 0;
    }
    if (AddReference(id2).isNull())
    {
        m_nStop = kReferenceFailed2;
        return 0;
    }
    ShowAllLayers();
    acedCommand(RTSTR, L".ZOOM", RTSTR, L"E", RTNONE);
    LayGrid();

    // Only the count of regions is fixed here; a region gets its list when
    // its first signature arrives.
    const double cells = static_cast<double>(m_nRows) * static_cast<double>(m_nCols);
    const int n = cells > 0 && cells <= INT_MAX ? static_cast<int>(cells) : 0;
    TCompareRegions lists1(n), lists2(n);
    {
        TAcDbObjectPtr<AcDbBlockTableRecord> def(id1, AcDb::kForWrite);
        if (def)
            CollectEntities(def, rec1, lists1, 1);
    }
    acutPrintf(L"\n块 1 分析完成...");
    {
        TAcDbObjectPtr<AcDbBlockTableRecord> def(id2, AcDb::kForWrite);
        if (def)
            CollectEntities(def, rec2, lists2, 2);
    }
    acutPrintf(L"\n块 2 分析完成...");

    m_nBigRegions = 0;
    const int m = std::min(lists1.Count(), lists2.Count());
    acedSetStatusBarProgressMeter(L"比对中...", 0, m);
    // A region empty on either side is not compared, so only the regions of
    // drawing 1 that hold signatures are visited, in ascending order.
    for (int i : lists1.Regions())
    {
        if (i >= m)
            break;
        acedSetStatusBarProgressMeterPos(i);
        const TCompareRegions::List* a = lists1.Find(i);
        const TCompareRegions::List* b = lists2.Find(i);
        if (a->IsEmpty() || !b || b->IsEmpty())
            continue;
        acutPrintf(L"\n区域[%d]比对:[%d]*[%d]", i, a->Length(), b->Length());
        CompareRegion(*a, *b);
    }
    acedRestoreStatusBar();
    acutPrintf(L"\n比对完成...");
    ReportSkipped();
    return 1;
}

int CCompareDwg::CollectEntities(AcDbBlockTableRecord* def, CDwgCompareDbMgr* rec, TCompareRegions& lists,
                                 int d)
{
    if (!def || !rec)
        return 0;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (def->newIterator(it, true, true) != Acad::eOk || !it)
        return 0;
    std::vector<std::wstring> layers;
    rec->GetCompareLayers(layers);
    const std::set<std::wstring> chosen(layers.begin(), layers.end());
    AcDbVoidPtrArray parts;
    std::vector<AcDbObjectId> exploded;
    for (; !it->done(); it->step())
    {
        AcDbEntity* ent = nullptr;
        if (it->getEntity(ent, AcDb::kForWrite) != Acad::eOk)
            continue;
        // Only the top-level entity's layer decides: the pieces of an
        // exploded reference take part whatever layer they are on.
        const bool leftOut = (!m_bCompareBlocks && AcDbBlockReference::cast(ent)) ||
                             (!m_bCompareHatches && AcDbHatch::cast(ent)) || !chosen.count(ent->layer());
        if (leftOut)
        {
            ent->erase();
            ent->close();
            continue;
        }
        if (FlattenEntity(ent, parts) == 1)
        {
            if (!ent->objectId().isNull())
                exploded.push_back(ent->objectId());
        }
        else
            AddSignature(ent, d, lists);
        ent->close();
    }
    delete it;
    EraseAll(exploded);
    for (int i = parts.length() - 1; i >= 0; --i)
    {
        auto* part = static_cast<AcDbEntity*>(parts[i]);
        if (def->appendAcDbEntity(part) != Acad::eOk)
        {
            delete part;
            continue;
        }
        AddSignature(part, d, lists);
        part->close();
    }
    return 1;
}

int CCompareDwg::FlattenEntity(AcDbEntity* ent, AcDbVoidPtrArray& parts)
{
    AcDbBlockReference* ref = AcDbBlockReference::cast(ent);
    if (m_bCompareBlocks == 1 && ref)
        AttributesToTexts(ref, parts);
    AcDbVoidPtrArray pieces;
    if (ent->explode(pieces) == Acad::eCannotExplodeEntity)
    {
        for (int i = 0; i < pieces.length(); ++i)
            delete static_cast<AcDbEntity*>(pieces[i]);
        return -1;
    }
    if (pieces.isEmpty())
        return 0;
    const AcGePoint3d base = ref ? ref->position() : AcGePoint3d(0, 0, 0);
    for (int i = 0; i < pieces.length(); ++i)
    {
        auto* piece = static_cast<AcDbEntity*>(pieces[i]);
        if (!piece)
            continue;
        if ((!m_bCompareBlocks && AcDbBlockReference::cast(piece)) ||
            (!m_bCompareHatches && AcDbHatch::cast(piece)))
        {
            delete piece;
            continue;
        }
        // The host leaves a dimension of an exploded reference where it
        // stood in the definition.
        if (ref && AcDbDimension::cast(piece))
        {
            AcGeMatrix3d move;
            move.setToTranslation(base - AcGePoint3d(0, 0, 0));
            piece->transformBy(move);
        }
        if (FlattenEntity(piece, parts) != 0)
            delete piece;
        else
            parts.append(piece);
    }
    return 1;
}

void CCompareDwg::AttributesToTexts(AcDbBlockReference* ref, AcDbVoidPtrArray& parts)
{
    AcDbObjectIterator* it = ref->attributeIterator();
    if (!it)
        return;
    for (it->start(); !it->done(); it->step())
    {
        AcDbAttribute* attr = nullptr;
        if (acdbOpenObject(attr, it->objectId(), AcDb::kForRead) != Acad::eOk)
            continue;
        if (!attr->isInvisible())
        {
            auto* text = new AcDbText();
            text->setPropertiesFrom(attr);
            text->setTextString(attr->textStringConst());
            text->setHorizontalMode(attr->horizontalMode());
            text->setVerticalMode(attr->verticalMode());
            text->setPosition(attr->position());
            text->setAlignmentPoint(attr->alignmentPoint());
            text->setTextStyle(attr->textStyle());
            text->setHeight(attr->height());
            parts.append(text);
        }
        attr->close();
    }
    delete it;
}

void CCompareDwg::AddSignature(AcDbEntity* ent, int d, TCompareRegions& lists)
{
    ent->setLayer(L"0", true, false);
    ent->setColorIndex(d, true);
    AcDbExtents box;
    AcDbAlignedDimension* dim = AcDbAlignedDimension::cast(ent);
    if (ent->getGeomExtents(box) == Acad::eInvalidExtents && dim)
    {
        box = AcDbExtents(dim->dimLinePoint(), dim->dimLinePoint());
        ent->setColorIndex(d, true);
        AcCmColor c;
        c.setColorIndex(static_cast<uint16_t>(d));
        dim->setDimclre(c);
        dim->setDimclrd(c);
        dim->setDimclrt(c);
    }
    AcDbText* text = AcDbText::cast(ent);
    if (text)
        box = AcDbExtents(text->position(), text->position());
    const int r = CellOf(box, lists.Count());
    if (r < 0 || r >= lists.Count())
        return;
    TCompareEntity* sig = nullptr;
    if (auto* line = AcDbLine::cast(ent))
        sig = new TCompareEntity(LUGeCurveSegment(LUGeLine(line->startPoint(), line->endPoint(), 0)));
    else if (auto* arc = AcDbArc::cast(ent))
    {
        AcGePoint3d s, e;
        arc->getStartPoint(s);
        arc->getEndPoint(e);
        double dist = 0.0;
        arc->getDistAtPoint(e, dist);
        sig = new TCompareEntity(LUGeCurveSegment(LUGeArc(s, e, dist / arc->radius())));
    }
    else if (auto* circle = AcDbCircle::cast(ent))
        sig = new TCompareEntity(LUGeCurveSegment(LUGeCircle(circle->center(), circle->radius())));
    else if (auto* point = AcDbPoint::cast(ent))
        sig = new TCompareEntity(TADSGePoint3d(point->position()));
    else if (auto* solid = AcDbSolid::cast(ent))
    {
        AcGePoint3d c[4];
        for (int k = 0; k < 4; ++k)
            solid->getPointAt(k, c[k]);
        sig = new TCompareEntity(c[0], c[1], c[2], c[3]);
    }
    else if (text)
        sig = new TCompareEntity(text->position(), text->height(), CString(text->textStringConst()));
    else if (dim)
        sig = new TCompareEntity(dim->dimLinePoint(), dim->xLine1Point(), dim->xLine2Point(),
                                 CString(dim->dimensionText().c_str()));
    if (!sig)
    {
        ++m_mapSkipped[ent->isA()->name()];
        ent->erase();
        return;
    }
    sig->m_id = ent->objectId();
    lists.At(r).Append(sig);
}

namespace
{
// Where a signature stands for the pairing: its kind (with what else must
// be equal exactly) and the cell of one point that equal signatures share
// to within the point tolerance: a line's midpoint (the same for its
// reversal), an arc's or circle's centre, a point's or text's position, a
// solid's first corner, a dimension's dimension-line point.
struct TPairKey
{
    int64_t kx = 0;
    int64_t ky = 0;
    uint64_t tag = 0;
    bool operator==(const TPairKey&) const = default;
};

struct TPairKeyHash
{
    size_t operator()(const TPairKey& k) const
    {
        uint64_t h = k.tag * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(k.kx) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(k.ky) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

int64_t CellIndex(double v, double cell)
{
    const double q = std::floor(v / cell);
    // A NaN equals nothing, and coordinates far out share the last cell:
    // either way the pairing stays right, only the cell grows.
    if (!(q == q))
        return 0;
    constexpr double kLimit = 4e18;
    return static_cast<int64_t>(std::clamp(q, -kLimit, kLimit));
}

TADSGePoint3d KeyPoint(const TCompareEntity& s)
{
    switch (s.m_nKind)
    {
    case TCompareEntity::kCurve:
        return s.m_seg.IsEmpty() ? TADSGePoint3d() : s.m_seg.Center();
    case TCompareEntity::kSolid:
    case TCompareEntity::kAlignedDim:
        return s.m_pt1;
    default:
        return s.m_ptPos;
    }
}

uint64_t KeyTag(const TCompareEntity& s)
{
    uint64_t tag = static_cast<uint32_t>(s.m_nKind);
    if (s.m_nKind == TCompareEntity::kCurve)
        tag = tag * 8 + (s.m_seg.IsEmpty() ? 7 : s.m_seg.Is());
    else if (s.m_nKind == TCompareEntity::kText || s.m_nKind == TCompareEntity::kAlignedDim)
        tag ^= std::hash<std::wstring_view>()(std::wstring_view(s.m_strText, s.m_strText.GetLength())) << 4;
    return tag;
}

// Drawing 2's signatures of one region grouped by key, each group in list
// order, so that a signature of drawing 1 looks only at the groups of its
// own and the neighbouring cells.
class TPartnerIndex
{
public:
    explicit TPartnerIndex(const TCompareRegions::List& b) : m_b(b), m_taken(b.Length(), 0)
    {
        const int nb = b.Length();
        // How far apart the key points of two equal signatures can be: the
        // tolerance, and the rounding of a midpoint and of the reach itself,
        // which grows with the coordinates.
        const double tol =
            ZorGeLib::_distSnap > 0 && std::isfinite(ZorGeLib::_distSnap) ? ZorGeLib::_distSnap : 0.0;
        double far = 0.0;
        for (int i = 0; i < nb; ++i)
        {
            const TADSGePoint3d p = KeyPoint(*b[i]);
            for (double v : {p.x, p.y})
                if (std::isfinite(v))
                    far = std::max(far, std::fabs(v));
        }
        m_reach = 1.01 * tol + 2.0 * far * std::numeric_limits<double>::epsilon();
        m_cell = m_reach > 0 ? 2.0 * m_reach : 1e-3;
        std::vector<int> groupOf(nb);
        std::vector<int> sizes;
        size_t slots = 16;
        while (slots < 2 * static_cast<size_t>(nb))
            slots *= 2;
        m_slots.resize(slots);
        for (int i = 0; i < nb; ++i)
        {
            const TPairKey key = KeyOf(*b[i]);
            TSlot& slot = SlotOf(key);
            if (slot.group < 0)
            {
                slot.key = key;
                slot.group = static_cast<int>(sizes.size());
                sizes.push_back(0);
            }
            groupOf[i] = slot.group;
            ++sizes[slot.group];
        }
        m_begin.resize(sizes.size() + 1, 0);
        for (size_t g = 0; g < sizes.size(); ++g)
            m_begin[g + 1] = m_begin[g] + sizes[g];
        m_head.assign(m_begin.begin(), m_begin.end() - 1);
        m_members.resize(nb);
        std::vector<int> fill(m_head);
        for (int i = 0; i < nb; ++i)
            m_members[fill[groupOf[i]]++] = i;
    }

    // The first free signature of drawing 2 equal to a, in list order,
    // taken; -1 when there is none.
    int Take(const TCompareEntity& a)
    {
        const TADSGePoint3d p = KeyPoint(a);
        const uint64_t tag = KeyTag(a);
        // The cells a partner can lie in: those within reach of the key
        // point, at most two per axis.
        const int64_t x0 = CellIndex(p.x - m_reach, m_cell), x1 = CellIndex(p.x + m_reach, m_cell);
        const int64_t y0 = CellIndex(p.y - m_reach, m_cell), y1 = CellIndex(p.y + m_reach, m_cell);
        int best = -1;
        for (int64_t kx = x0; kx <= x1; ++kx)
            for (int64_t ky = y0; ky <= y1; ++ky)
            {
                const int g = SlotOf(TPairKey{kx, ky, tag}).group;
                if (g < 0)
                    continue;
                // Taken partners gather at a group's front when its members
                // are equal to one another (duplicates): skip them for good.
                while (m_head[g] < m_begin[g + 1] && m_taken[m_members[m_head[g]]])
                    ++m_head[g];
                for (int j = m_head[g]; j < m_begin[g + 1]; ++j)
                {
                    const int i = m_members[j];
                    if (best >= 0 && i > best)
                        break;
                    if (!m_taken[i] && a.IsSameAs(*m_b[i]))
                    {
                        best = i;
                        break;
                    }
                }
            }
        if (best >= 0)
            m_taken[best] = 1;
        return best;
    }

private:
    // Open addressing, at most half full: one probe or two for most keys,
    // and no node per group to chase.
    struct TSlot
    {
        TPairKey key;
        int group = -1;
    };

    // The slot holding key, or the free slot where it would go (the table
    // never fills, so a free one comes).
    TSlot& SlotOf(const TPairKey& key)
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = TPairKeyHash()(key) & mask;
        while (m_slots[i].group >= 0 && !(m_slots[i].key == key))
            i = (i + 1) & mask;
        return m_slots[i];
    }
    TPairKey KeyOf(const TCompareEntity& s) const
    {
        const TADSGePoint3d p = KeyPoint(s);
        return TPairKey{CellIndex(p.x, m_cell), CellIndex(p.y, m_cell), KeyTag(s)};
    }

    const TCompareRegions::List& m_b;
    double m_reach = 0.0;
    // Twice the reach: a partner lies in the key point's cell or in one
    // neighbour per axis, the one on the side the point is nearer.
    double m_cell = 1e-3;
    std::vector<char> m_taken;
    std::vector<TSlot> m_slots;
    std::vector<int> m_begin;
    std::vector<int> m_head;
    std::vector<int> m_members;
};

// Regions with at most this many pairs to try are paired each with each.
constexpr int64_t kPlainPairs = 64;

// Colour 7 for an entity of drawing 1 found in drawing 2; a dimension's
// lines and its block's pieces too, so that nothing of it stays red.
void MarkFound(AcDbObjectId id)
{
    AcDbEntity* ent = nullptr;
    if (acdbOpenObject(ent, id, AcDb::kForWrite) != Acad::eOk)
        return;
    if (auto* dim = AcDbAlignedDimension::cast(ent))
    {
        AcCmColor white;
        white.setColorIndex(7);
        dim->setDimclre(white);
        dim->setDimclrd(white);
        TAcDbObjectPtr<AcDbBlockTableRecord> block(dim->dimBlockId(), AcDb::kForRead);
        AcDbBlockTableRecordIterator* it = nullptr;
        if (block && block->newIterator(it) == Acad::eOk)
        {
            for (; !it->done(); it->step())
            {
                AcDbEntity* piece = nullptr;
                if (it->getEntity(piece, AcDb::kForWrite) != Acad::eOk)
                    continue;
                piece->setLayer(L"0", true, false);
                piece->setColorIndex(7, true);
                piece->close();
            }
            delete it;
        }
    }
    ent->setColorIndex(7, true);
    ent->recordGraphicsModified(true);
    ent->close();
}
} // namespace

int CCompareDwg::CompareRegion(const TCompareRegions::List& a, const TCompareRegions::List& b)
{
    if (a.Length() > kBigRegion)
    {
        ++m_nBigRegions;
        acutPrintf(L"\n图元数量超过10000个比对速度比较慢,此区域比较数量%ld个...",
                   static_cast<long>(a.Length()));
    }
    std::vector<AcDbObjectId> matched;
    auto found = [&](int k, int partner)
    {
        MarkFound(a[k]->m_id);
        matched.push_back(b[partner]->m_id);
    };
    if (static_cast<int64_t>(a.Length()) * b.Length() <= kPlainPairs)
    {
        // A small region (the usual one under a fine grid): each with each
        // costs less than building the index.
        std::vector<char> taken(b.Length(), 0);
        for (int k = 0; k < a.Length(); ++k)
            for (int j = 0; j < b.Length(); ++j)
                if (!taken[j] && a[k]->IsSameAs(*b[j]))
                {
                    taken[j] = 1;
                    found(k, j);
                    break;
                }
    }
    else
    {
        TPartnerIndex index(b);
        for (int k = 0; k < a.Length(); ++k)
        {
            const int partner = index.Take(*a[k]);
            if (partner >= 0)
                found(k, partner);
        }
    }
    EraseAll(matched);
    return 1;
}

void CCompareDwg::ReportSkipped()
{
    for (const auto& [name, count] : m_mapSkipped)
        acutPrintf(L"\nName[%s],Count[%d]", name.c_str(), count);
    if (m_nBigRegions > 0)
        acutPrintf(L"\n第一张图纸中超过10000个实体的区域有[%d]个,建议增加分块数...", m_nBigRegions);
}
