/*
 * Finds the selectable entities of the current space that may lie near a box, using a grid of
 * square cells that holds their extents. A query first compares the grid's stamp (revision,
 * database, space and entity count) with the present state and rebuilds the whole grid when they
 * differ. It then gathers candidate indexes from the cells under the box and applies the
 * selectable and view tests to those few. One grid serves every database, so going back and forth
 * between two drawings rebuilds it at each switch.
 */
#include "platform/host/selindex.h"

#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/docman.h"
#include "platform/host/entity.h"
#include "platform/host/pick.h"
#include "platform/host/symtab.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace zhost
{
namespace
{
// Each database's revision is the count of every change anywhere when it
// last changed, so that no two states of any database share one.
uint64_t g_counter = 1;

struct Box
{
    double x0, y0, x1, y1;
};

class ExtentGrid
{
public:
    // The indexes near gives are positions in the list the grid was built from, so a list of
    // another length must not be read through them.
    bool current(AcDbDatabase* db, AcDbObjectId space, size_t count) const
    {
        return m_revision == databaseRevision(db) && m_db == db && m_space == space && m_count == count;
    }
    // Two passes, because the cell size depends on the extents of the whole list, which are known
    // only once each box has been read.
    void build(AcDbDatabase* db, AcDbObjectId space, const std::vector<AcDbObjectId>& ids)
    {
        m_revision = databaseRevision(db);
        m_db = db;
        m_space = space;
        m_count = ids.size();
        m_cells.clear();
        m_big.clear();
        m_boxes.assign(ids.size(), Box{0, 0, 0, 0});
        m_hasBox.assign(ids.size(), false);
        m_stamp.assign(ids.size(), 0);
        // Starts inside out so that the first entity's box replaces it; if it is still inside out
        // after the loop, no entity had extents.
        Box all{1e300, 1e300, -1e300, -1e300};
        for (size_t i = 0; i < ids.size(); ++i)
        {
            auto* e = AcDbEntity::cast(peekObject(ids[i]));
            if (!e)
                continue;
            ReadScope scope(e);
            AcDbExtents ext;
            if (e->getGeomExtents(ext) != Acad::eOk || ext.isEmpty())
                continue;
            m_boxes[i] = {ext.minPoint().x, ext.minPoint().y, ext.maxPoint().x, ext.maxPoint().y};
            m_hasBox[i] = true;
            all = {std::min(all.x0, m_boxes[i].x0), std::min(all.y0, m_boxes[i].y0),
                   std::max(all.x1, m_boxes[i].x1), std::max(all.y1, m_boxes[i].y1)};
        }
        const double span = all.x1 >= all.x0 ? std::max(all.x1 - all.x0, all.y1 - all.y0) : 1.0;
        // Aims at about one entity per cell: 100 entities across 1000 units give cells of 1000 /
        // 10 = 100. The floor keeps the size above zero when all extents fall on one point, since
        // cell divides by it.
        m_cell = std::max(span / std::max(1.0, std::sqrt(static_cast<double>(ids.size()))), 1e-9);
        for (size_t i = 0; i < ids.size(); ++i)
        {
            if (!m_hasBox[i])
            {
                // Without a box it cannot be ruled out, so it goes to the list that each query
                // looks through.
                m_big.push_back(i);
                continue;
            }
            const Box& b = m_boxes[i];
            if ((b.x1 - b.x0) / m_cell > 32 || (b.y1 - b.y0) / m_cell > 32)
            {
                m_big.push_back(i);
                continue;
            }
            for (long long cx = cell(b.x0); cx <= cell(b.x1); ++cx)
                for (long long cy = cell(b.y0); cy <= cell(b.y1); ++cy)
                    m_cells[key(cx, cy)].push_back(i);
        }
    }
    // Indexes into the space's list, ascending.
    std::vector<size_t> near(const Box& q)
    {
        std::vector<size_t> out;
        ++m_query;
        auto take = [&](size_t i)
        {
            // An entity sits in each cell its box touches but is given once. Comparing stamps with
            // the query number saves clearing marks between queries; build resets them to 0, which
            // no query uses.
            if (m_stamp[i] == m_query)
                return;
            m_stamp[i] = m_query;
            if (m_hasBox[i])
            {
                const Box& b = m_boxes[i];
                // Boxes that merely touch the query box are kept.
                if (b.x1 < q.x0 || b.x0 > q.x1 || b.y1 < q.y0 || b.y0 > q.y1)
                    return;
            }
            out.push_back(i);
        };
        for (size_t i : m_big)
            take(i);
        const long long cx0 = cell(q.x0), cx1 = cell(q.x1), cy0 = cell(q.y0), cy1 = cell(q.y1);
        // A box wider than the drawing walks the cells that exist instead.
        if (static_cast<double>(cx1 - cx0 + 1) * static_cast<double>(cy1 - cy0 + 1) >
            4.0 * (m_cells.size() + 1))
        {
            for (const auto& [k, members] : m_cells)
                for (size_t i : members)
                    take(i);
        }
        else
            for (long long cx = cx0; cx <= cx1; ++cx)
                for (long long cy = cy0; cy <= cy1; ++cy)
                    if (auto it = m_cells.find(key(cx, cy)); it != m_cells.end())
                        for (size_t i : it->second)
                            take(i);
        // The cells yield indexes in grid order; sorting brings back drawing order.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    // Floor, not truncation, so that with cells of 100 the value -50 falls in cell -1 and 50 in
    // cell 0.
    long long cell(double v) const { return static_cast<long long>(std::floor(v / m_cell)); }
    static uint64_t key(long long cx, long long cy)
    {
        // Only the low 32 bits of each number are kept; the mask stops a negative cy from spilling
        // into the half of cx. Cells that share a key do no harm, as near tests the boxes
        // themselves.
        return (static_cast<uint64_t>(cx) << 32) ^ (static_cast<uint64_t>(cy) & 0xffffffffu);
    }
    uint64_t m_revision = 0;
    AcDbDatabase* m_db = nullptr;
    AcDbObjectId m_space;
    size_t m_count = 0;
    double m_cell = 1.0;
    std::vector<Box> m_boxes;
    std::vector<bool> m_hasBox;
    std::vector<uint64_t> m_stamp;
    uint64_t m_query = 0;
    std::vector<size_t> m_big;
    std::unordered_map<uint64_t, std::vector<size_t>> m_cells;
};

ExtentGrid& grid()
{
    static ExtentGrid g;
    return g;
}
} // namespace

void bumpDatabaseRevision(const AcDbDatabase* db)
{
    // The counter is raised before use, so a bumped database never gets 0, the value that stands
    // for no database.
    if (db)
        db->zhostSetRevision(++g_counter);
}

uint64_t databaseRevision(const AcDbDatabase* db)
{
    return db ? db->zhostRevision() : 0;
}

std::vector<AcDbObjectId> selectableEntitiesNear(double x0, double y0, double x1, double y1)
{
    std::vector<AcDbObjectId> out;
    AcApDocument* doc = curDoc();
    AcDbDatabase* db = doc ? doc->database() : acdbHostApplicationServices()->workingDatabase();
    if (!db)
        return out;
    auto* space = AcDbBlockTableRecord::cast(peekObject(db->currentSpaceId()));
    if (!space)
        return out;
    const std::vector<AcDbObjectId>& ids = space->zhostEntityIds();
    ExtentGrid& g = grid();
    if (!g.current(db, db->currentSpaceId(), ids.size()))
        g.build(db, db->currentSpaceId(), ids);
    // What selectableEntities keeps, asked of the few near the box.
    const bool viewOnly = selectionOptions().viewOnly;
    ViewState v;
    if (doc)
        v = doc->state().view;
    // The view's width follows from the screen's proportions: height 100 on a 1600 by 800 screen
    // gives halves of 50 and 100. With no screen height the view counts as square.
    const double halfH = v.height / 2;
    const double halfW = v.screenHeight > 0 ? halfH * v.screenWidth / v.screenHeight : halfH;
    for (size_t i : g.near({x0, y0, x1, y1}))
    {
        auto* ent = AcDbEntity::cast(peekObject(ids[i]));
        if (!isSelectable(ent))
            continue;
        if (viewOnly)
        {
            ReadScope scope(ent);
            AcDbExtents e;
            if (ent->getGeomExtents(e) == Acad::eOk &&
                (e.maxPoint().x < v.center.x - halfW || e.minPoint().x > v.center.x + halfW ||
                 e.maxPoint().y < v.center.y - halfH || e.minPoint().y > v.center.y + halfH))
                continue;
        }
        out.push_back(ids[i]);
    }
    return out;
}
} // namespace zhost
