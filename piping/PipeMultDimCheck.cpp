/*
 * Judges in plan whether a multi-pipe label's leader crosses the pipes it lists, and rebuilds the
 * list where it does not. FindFaultyLabels gathers label ids, which the constructor takes as the
 * work list; Repair and RepairAll then work through them and record successes in m_repaired.
 * Finding and repairing share RunOf and CrossedBy, so both use the same notion of a crossing. The
 * first repair takes a snapshot of the pipe runs and indexes it with a grid; later repairs reuse
 * it, so pipes edited in between call for a new object.
 */
#include "piping/PipeMultDimCheck.h"

#include "piping/PipeGeometry.h"
#include "platform/host/ads.h"
#include "platform/host/database.h"
#include "platform/host/drag.h"
#include "platform/host/symtab.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/tpdlist.h"
#include "platform/kernel/zorexport_more.h"
#include "platform/pipe/pipesymbols.h"
#include "toolkit/PlanAngles.h"

#include <cmath>

namespace
{
// Dropping the height lets a leader cross pipes at other elevations, which would not meet it in
// space.
TADSGePoint3d Plan(const AcGePoint3d& p)
{
    return TADSGePoint3d(p.x, p.y, 0.0);
}

// Runs from the start point to the turn point. The direction matters, since Repair measures its
// distances from the line's start.
LUGeLine LeaderOf(const TDbPipeMultDim* label)
{
    return LUGeLine(Plan(label->GetStartPoint()), Plan(label->GetTurnPoint()), 1);
}

SPipePlanRun RunOf(const TDbPipe* pipe)
{
    SPipePlanRun run;
    TADSGePoint3d s = Plan(pipe->GetStartPoint()), e = Plan(pipe->GetEndPoint());
    run.line = LUGeLine(s, e, 1);
    // The absolute value admits arcs bending either way, so a bulge of -0.5 counts like 0.5. The
    // line is set beforehand and remains the run when no valid arc passes through start, middle
    // and end.
    if (!IsVerticalPipePlan(pipe) && std::fabs(pipe->GetBulge()) > 0.001)
    {
        LUGeArc arc(s, Plan(AcGePoint3d(pipe->GetSegment().MidPoint().x, pipe->GetSegment().MidPoint().y, 0)),
                    e);
        if (arc.IsValid())
        {
            run.isArc = true;
            run.arc = arc;
        }
    }
    return run;
}

// Walks the entities of model space that are not erased, each open for
// reading during the call.
template <class F> void WalkModelSpace(F f)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* ms = nullptr;
    if (!db || acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
        return;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (ms->newIterator(it, true, true) == Acad::eOk && it)
    {
        for (; !it->done(); it->step(true, true))
        {
            AcDbEntity* ent = nullptr;
            // An entity that cannot be opened is passed over and the walk goes on.
            if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk)
                continue;
            // The entity is closed right after the call, so the callback must neither close it nor
            // keep the pointer; the callers here keep object ids.
            f(ent);
            ent->close();
        }
        delete it;
    }
    ms->close();
}

// Stops at the first listed pipe that fails. Only listed pipes are examined: one that the leader
// crosses but the label does not list leaves the label out of the result.
bool IsFaulty(const TDbPipeMultDim* label)
{
    TDPtrList<AcDbObjectId> pipes(true);
    label->GetPipes(pipes);
    if (pipes.Length() == 0)
        return true;
    LUGeLine leader = LeaderOf(label);
    for (int i = 0; i < pipes.Length(); ++i)
    {
        TAcDbObjectPtr<AcDbObject> obj(*pipes[i], AcDb::kForRead);
        const TDbPipe* pipe = TDbPipe::cast(obj.get());
        TADSGePoint3d at;
        if (!pipe || !RunOf(pipe).CrossedBy(leader, at))
            return true;
    }
    return false;
}
} // namespace

bool SPipePlanRun::CrossedBy(const LUGeLine& leader, TADSGePoint3d& at) const
{
    if (!isArc)
        return line.Intersection(leader, at, 1) != 0;
    TADSGePoint3d second;
    // A leader that cuts the arc twice does not count, as there would be no single point to
    // measure from. Use the point only when the result is true.
    return arc.Intersection(leader, at, second, 1) == 1;
}

SPlanBox SPipePlanRun::Box() const
{
    const TADSGePoint3d& s = line.StartPoint();
    const TADSGePoint3d& e = line.EndPoint();
    SPlanBox box = SPlanBox::Around(s.x, s.y, e.x, e.y);
    // Takes the whole circle's box, which is larger than the arc's but cannot miss a part that
    // bulges beyond its ends. The surplus costs just an extra exact test.
    if (isArc)
    {
        const TADSGePoint3d& c = arc.Center();
        double r = arc.Radius();
        box = SPlanBox::Around(c.x - r, c.y - r, c.x + r, c.y + r);
    }
    // The intersections allow for a tolerance at the ends.
    return box.Grown(1e-6);
}

std::vector<AcDbObjectId> TPipeMultDimCheck::FindFaultyLabels()
{
    std::vector<AcDbObjectId> faulty;
    WalkModelSpace(
        [&](AcDbEntity* ent)
        {
            if (const auto* label = TDbPipeMultDim::cast(ent); label && IsFaulty(label))
                faulty.push_back(ent->objectId());
        });
    return faulty;
}

TPipeMultDimCheck::TPipeMultDimCheck(std::vector<AcDbObjectId> faulty) : m_faulty(std::move(faulty))
{
    for (AcDbObjectId id : m_faulty)
        m_repaired[id] = false;
}

bool TPipeMultDimCheck::IsRepaired(AcDbObjectId label) const
{
    // Looks the id up without inserting it; a label outside the list counts as not repaired.
    auto it = m_repaired.find(label);
    return it != m_repaired.end() && it->second;
}

bool TPipeMultDimCheck::Show(AcDbObjectId labelId)
{
    AcGePoint3d s, t;
    double r = 0.0;
    {
        TAcDbObjectPtr<AcDbObject> obj(labelId, AcDb::kForRead);
        const auto* label = TDbPipeMultDim::cast(obj.get());
        if (!label)
            return false;
        s = label->GetStartPoint();
        t = label->GetTurnPoint();
        r = label->GetPScale();
    }
    ads_point m = {(s.x + t.x) / 2.0, (s.y + t.y) / 2.0, (s.z + t.z) / 2.0};
    double d = s.distanceTo(t);
    // Zooming comes first because a change of view redraws the screen, which would wipe the cross.
    ZorExport::ArxZoomTo(TADSGePoint3d(m[0], m[1], m[2]), 2.0 * d, 3.0 * d);

    // The corners of a square reaching r from the middle: around (0, 0) with r = 2 they are (2,
    // 2), (2, -2), (-2, 2) and (-2, -2). Its two diagonals are drawn as screen vectors, so the
    // drawing gains no entities.
    ads_point right, upperRight, lowerRight, left, upperLeft, lowerLeft;
    acutPolar(m, 0.0, r, right);
    acutPolar(right, kHalfPiExact, r, upperRight);
    acutPolar(right, -kHalfPiExact, r, lowerRight);
    acutPolar(m, kPiExact, r, left);
    acutPolar(left, kHalfPiExact, r, upperLeft);
    acutPolar(left, -kHalfPiExact, r, lowerLeft);
    acedGrDraw(upperRight, lowerLeft, 2, 0);
    acedGrDraw(upperLeft, lowerRight, 2, 0);
    return true;
}

void TPipeMultDimCheck::BuildRuns()
{
    std::vector<AcDbObjectId> ids;
    WalkModelSpace(
        [&](AcDbEntity* ent)
        {
            // A double-line pipe also passes the cast to TDbPipe, so it has to be excluded by its
            // own test.
            if (TDbPipe::cast(ent) && !TDbDoubleLinePipe::cast(ent))
                ids.push_back(ent->objectId());
        });
    for (AcDbObjectId id : ids)
    {
        TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
        if (const TDbPipe* pipe = TDbPipe::cast(obj.get()))
            m_runs[id] = RunOf(pipe);
    }
    std::vector<SPlanBox> boxes;
    boxes.reserve(m_runs.size());
    for (const auto& entry : m_runs)
    {
        // Both vectors are filled in one pass, so a box's index in the grid is also its place in
        // m_runOrder. The pointers refer to entries inside m_runs, which must therefore stay in
        // place once this is done.
        m_runOrder.push_back(&entry);
        boxes.push_back(entry.second.Box());
    }
    m_grid = std::make_unique<TPlanGrid>(std::move(boxes));
}

bool TPipeMultDimCheck::Repair(AcDbObjectId labelId)
{
    // Runs are made on first use. While the drawing yields none, the map stays empty and the next
    // call walks model space again.
    if (m_runs.empty())
        BuildRuns();
    if (m_runs.empty())
        return false;
    LUGeLine leader;
    {
        TAcDbObjectPtr<AcDbObject> obj(labelId, AcDb::kForRead);
        const auto* label = TDbPipeMultDim::cast(obj.get());
        if (!label)
            return false;
        leader = LeaderOf(label);
    }
    const TADSGePoint3d& s = leader.StartPoint();
    const TADSGePoint3d& t = leader.EndPoint();
    // The pipes in the order of their ids, as a walk of the whole map
    // would meet them: the first at a distance keeps it.
    std::vector<std::size_t> near;
    m_grid->Query(SPlanBox::Around(s.x, s.y, t.x, t.y).Grown(1e-6), near);
    // Keyed by distance from the leader's start, so iteration gives the nearest first: crossings
    // found at 5.0 and then 2.0 are listed as 2.0, 5.0.
    std::map<double, AcDbObjectId> byDistance;
    for (std::size_t k : near)
    {
        const auto& [id, run] = *m_runOrder[k];
        TADSGePoint3d at;
        if (run.CrossedBy(leader, at))
            byDistance.emplace(std::hypot(at.x - s.x, at.y - s.y), id);
    }
    // Leaves before the label is opened for writing, so its old list is kept when nothing crosses.
    if (byDistance.empty())
        return false;

    TAcDbObjectPtr<AcDbObject> obj(labelId, AcDb::kForWrite);
    auto* label = TDbPipeMultDim::cast(obj.get());
    if (!label)
        return false;
    // Announces the change to the database, which also records the former state for undo, and so
    // has to precede SetPipes.
    label->assertWriteEnabled();
    TDPtrList<AcDbObjectId> pipes(true);
    for (const auto& [dist, id] : byDistance)
        pipes.Append(new AcDbObjectId(id));
    label->SetPipes(pipes);
    m_repaired[labelId] = true;
    return true;
}

// The counts cover this call alone. Labels repaired earlier appear in neither, while failed ones
// remain unmarked and are tried again next time. With five listed, two done before and one
// failing, it reports 2 and 1.
void TPipeMultDimCheck::RepairAll(int& repaired, int& failed)
{
    repaired = failed = 0;
    for (AcDbObjectId id : m_faulty)
    {
        if (IsRepaired(id))
            continue;
        if (Repair(id))
            ++repaired;
        else
            ++failed;
    }
}
