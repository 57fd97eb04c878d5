// The keyed pairing of the comparison against the plain one (each entity
// of drawing 1, in list order, takes the first free equal entity of
// drawing 2 in its region) on generated drawings: near-equal entities on
// either side of the tolerance, reversed lines, duplicates, entities on
// region borders.
#include "drawings/CompareDwg.h"
#include "drawings/DwgCompareDb.h"

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "tests/platform/host/session_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// One generated entity.
struct TGen
{
    enum Kind
    {
        kLine,
        kArc,
        kCircle,
        kPoint,
        kSolid,
        kText
    } kind = kPoint;
    AcGePoint3d p, q, r, s;
    double size = 1.0; // radius or text height
    double a0 = 0.0, a1 = 1.0;
    std::wstring text;

    AcDbEntity* Make() const
    {
        switch (kind)
        {
        case kLine:
            return new AcDbLine(p, q);
        case kArc:
            return new AcDbArc(p, size, a0, a1);
        case kCircle:
            return new AcDbCircle(p, AcGeVector3d::kZAxis, size);
        case kSolid:
            return new AcDbSolid(p, q, r, s);
        case kText:
            return new AcDbText(p, text.c_str(), AcDbObjectId(), size);
        default:
            return new AcDbPoint(p);
        }
    }
    // The signature straight from the generated geometry.
    TCompareEntity Sign() const
    {
        switch (kind)
        {
        case kLine:
            return TCompareEntity(LUGeCurveSegment(LUGeLine(p, q, 0)));
        case kArc:
            return TCompareEntity(LUGeCurveSegment(LUGeArc(p, size, a0, a1)));
        case kCircle:
            return TCompareEntity(LUGeCurveSegment(LUGeCircle(p, size)));
        case kSolid:
            return TCompareEntity(p, q, r, s);
        case kText:
            return TCompareEntity(TADSGePoint3d(p), size, CString(text.c_str()));
        default:
            return TCompareEntity(TADSGePoint3d(p));
        }
    }
    void Move(const AcGeVector3d& v, bool allPoints = true)
    {
        p += v;
        if (allPoints)
        {
            q += v;
            r += v;
            s += v;
        }
    }
};

// Two drawings on a 120 x 90 frame, built from the same stock of
// entities: drawing 2 keeps some, reverses, moves by less or more than the
// tolerance, duplicates, changes or drops others, and has some of its own.
class TGenPlans
{
public:
    explicit TGenPlans(unsigned seed, int count) : m_rng(seed)
    {
        for (std::vector<TGen>* d : {&d1, &d2})
        {
            TGen corner;
            d->push_back(corner);
            corner.p = {120, 90, 0};
            d->push_back(corner);
        }
        for (int i = 0; i < count; ++i)
            Variant(Stock());
        std::shuffle(d1.begin() + 2, d1.end(), m_rng);
        std::shuffle(d2.begin() + 2, d2.end(), m_rng);
    }

    std::vector<TGen> d1, d2;

private:
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    // A coordinate on the key cells' edges (multiples of 0.002), on a
    // region border of the 3 x 4 and 6 x 8 grids, or anywhere.
    double Coord(double hi)
    {
        const double jitter[] = {0.0, 1e-9, -1e-9, 0.0003, -0.0003};
        switch (Pick(3))
        {
        case 0:
            return std::round(Uniform(1, hi - 1) / 0.002) * 0.002 + jitter[Pick(5)];
        case 1:
            return 15.0 * (1 + Pick(static_cast<int>(hi / 15) - 1)) + jitter[Pick(5)];
        default:
            return Uniform(1, hi - 1);
        }
    }
    AcGePoint3d Point() { return {Coord(120), Coord(90), 0}; }

    TGen Stock()
    {
        TGen g;
        g.kind = static_cast<TGen::Kind>(Pick(6));
        g.p = Point();
        g.q = g.p + AcGeVector3d(Uniform(-5, 5), Uniform(-5, 5), 0);
        g.r = g.p + AcGeVector3d(Uniform(0, 3), Uniform(0, 3), 0);
        g.s = g.p + AcGeVector3d(Uniform(0, 3), Uniform(0, 3), 0);
        g.size = g.kind == TGen::kText ? 2.5 : Uniform(0.5, 4);
        g.a0 = Uniform(0, 3);
        g.a1 = g.a0 + Uniform(0.2, 3);
        g.text = Pick(2) ? L"A1" : L"a1";
        return g;
    }

    AcGeVector3d Offset()
    {
        const double d[] = {0.0003, 0.0007, 0.00099, 0.00101, 0.0015, 0.003};
        const double a = Uniform(0, 6.283185307179586);
        const double len = d[Pick(6)];
        return {len * std::cos(a), len * std::sin(a), 0};
    }

    void Variant(TGen g)
    {
        d1.push_back(g);
        const int v = Pick(11);
        // Arcs are built through their ends by the engine and through their
        // angles here: only clear differences, never the tolerance's edge.
        if (g.kind == TGen::kArc && v >= 2 && v <= 4)
        {
            g.Move({0.05, 0, 0});
            d2.push_back(g);
            return;
        }
        switch (v)
        {
        case 0:
        case 1:
            d2.push_back(g);
            break;
        case 2: // reversed where it has a direction, else a near copy
            if (g.kind == TGen::kLine)
                std::swap(g.p, g.q);
            else
                g.Move(Offset());
            d2.push_back(g);
            break;
        case 3: // one end only, or the height or radius
            if (g.kind == TGen::kLine)
                g.Move(Offset(), false);
            else if (g.kind == TGen::kText || g.kind == TGen::kCircle)
                g.size += (Pick(2) ? 1 : -1) * (Pick(2) ? 0.0009 : 0.0011);
            else
                g.Move(Offset());
            d2.push_back(g);
            break;
        case 4: // duplicates on either side
            d2.push_back(g);
            d2.push_back(g);
            if (Pick(2))
                d1.push_back(g);
            break;
        case 5:
            g.Move(Offset());
            d2.push_back(g);
            g.Move(Offset());
            d1.push_back(g);
            break;
        case 6: // changed text or corner order
            if (g.kind == TGen::kText)
                g.text = g.text == L"A1" ? L"a1" : L"A1";
            std::swap(g.q, g.r);
            d2.push_back(g);
            break;
        case 7: // dropped
            break;
        case 8: // two near copies, often in neighbouring key cells: the first in list order is the partner
        {
            const AcGeVector3d v = 0.4 * Offset();
            TGen h = g;
            g.Move(v);
            h.Move(-v);
            d2.push_back(g);
            d2.push_back(h);
            break;
        }
        default: // one of drawing 2's own
            d2.push_back(Stock());
            break;
        }
    }

    std::mt19937 m_rng;
};

class ComparePairing : public SessionTest
{
protected:
    CDwgCompareDbMgr* File(const std::wstring& name, const std::vector<TGen>& content)
    {
        auto rec = std::make_unique<CDwgCompareDbMgr>();
        rec->m_pDb = new AcDbDatabase(true, true);
        rec->m_strName = name;
        rec->m_selLayers = {L"0"};
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, rec->m_pDb->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        for (const TGen& g : content)
        {
            AcDbEntity* ent = g.Make();
            EXPECT_EQ(ms->appendAcDbEntity(ent), Acad::eOk);
            ent->close();
        }
        ms->close();
        files.push_back(std::move(rec));
        return files.back().get();
    }

    // The entities of an imported file's block, in order, erased included.
    static std::vector<AcDbObjectId> Entities(const std::wstring& block)
    {
        AcDbBlockTable* t = nullptr;
        acdbHostApplicationServices()->workingDatabase()->getBlockTable(t, AcDb::kForRead);
        AcDbObjectId id = t->zhostFind(block);
        t->close();
        TAcDbObjectPtr<AcDbBlockTableRecord> b(id, AcDb::kForRead);
        return b ? b->zhostEntityIds() : std::vector<AcDbObjectId>();
    }

    // Where each entity lies by the engine's grid, read from the drawing.
    static std::vector<int> Regions(CCompareDwg& e, const std::vector<AcDbObjectId>& ids)
    {
        std::vector<int> out;
        for (AcDbObjectId id : ids)
        {
            TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead, true);
            AcDbExtents box;
            ent->getGeomExtents(box);
            if (auto* text = AcDbText::cast(ent.get()))
                box = AcDbExtents(text->position(), text->position());
            out.push_back(e.CellOf(box, e.m_nRows * e.m_nCols));
        }
        return out;
    }

    // 7 found, 1 left for drawing 1; 0 erased, 2 left for drawing 2.
    static std::vector<int> Seen(const std::vector<AcDbObjectId>& ids)
    {
        std::vector<int> out;
        for (AcDbObjectId id : ids)
        {
            TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead, true);
            out.push_back(ent->isErased() ? 0 : ent->colorIndex());
        }
        return out;
    }

    std::vector<std::unique_ptr<CDwgCompareDbMgr>> files;
};

TEST_F(ComparePairing, KeyedPairingAgreesWithThePlainOne)
{
    struct
    {
        int rows, cols;
    } grids[] = {{1, 1}, {3, 4}, {6, 8}};
    int run = 0, nearFound = 0;
    for (unsigned seed = 1; seed <= 4; ++seed)
        for (const auto& grid : grids)
        {
            SCOPED_TRACE(testing::Message()
                         << "seed " << seed << ", grid " << grid.rows << " x " << grid.cols);
            TGenPlans plans(seed, 400);
            const std::wstring n1 = L"p" + std::to_wstring(++run) + L".dwg",
                               n2 = L"q" + std::to_wstring(run) + L".dwg";
            CCompareDwg e;
            e.m_nRows = grid.rows;
            e.m_nCols = grid.cols;
            ASSERT_EQ(e.Compare(File(n1, plans.d1), File(n2, plans.d2)), 1);
            const std::vector<AcDbObjectId> ids1 = Entities(n1), ids2 = Entities(n2);
            ASSERT_EQ(ids1.size(), plans.d1.size());
            ASSERT_EQ(ids2.size(), plans.d2.size());
            const std::vector<int> reg1 = Regions(e, ids1), reg2 = Regions(e, ids2);

            std::vector<int> want1(ids1.size(), 1), want2(ids2.size(), 2);
            for (size_t i = 0; i < ids1.size(); ++i)
            {
                if (reg1[i] < 0)
                    continue;
                const TCompareEntity a = plans.d1[i].Sign();
                for (size_t j = 0; j < ids2.size(); ++j)
                    if (want2[j] == 2 && reg2[j] == reg1[i] && a.IsSameAs(plans.d2[j].Sign()))
                    {
                        want1[i] = 7;
                        want2[j] = 0;
                        if (plans.d1[i].p != plans.d2[j].p)
                            ++nearFound;
                        break;
                    }
            }
            EXPECT_EQ(Seen(ids1), want1);
            EXPECT_EQ(Seen(ids2), want2);
        }
    // The drawings did hold partners that are equal only within the
    // tolerance (or reversed).
    EXPECT_GT(nearFound, 100);
}
} // namespace
