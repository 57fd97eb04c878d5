// The check of multi-pipe labels against the pipes their leaders cross:
// finding the labels of model space whose pipe lists no longer match,
// showing one in the drawing, and repairing a label by giving it the pipes
// its leader crosses now, nearest first. The dialog of "dgjc" drives it.
#pragma once

#include "piping/PlanGrid.h"
#include "platform/host/objectid.h"
#include "platform/kernel/kgeom.h"

#include <map>
#include <memory>
#include <vector>

// A pipe's plan run as the check judges it: an arc when its bulge is
// above 0.001 (and not a riser), else the line from start to end.
struct SPipePlanRun
{
    bool isArc = false;
    LUGeLine line;
    LUGeArc arc;
    // Where the leader crosses it: one point of a line, exactly one of an
    // arc.
    bool CrossedBy(const LUGeLine& leader, TADSGePoint3d& at) const;
    SPlanBox Box() const;
};

class TPipeMultDimCheck
{
public:
    // The labels of model space (erased entities left out) that label no
    // pipe, a pipe that does not open as a pipe, or a pipe whose run the
    // leader does not cross; in the order of the walk.
    static std::vector<AcDbObjectId> FindFaultyLabels();

    explicit TPipeMultDimCheck(std::vector<AcDbObjectId> faulty);

    const std::vector<AcDbObjectId>& Faulty() const { return m_faulty; }
    bool IsRepaired(AcDbObjectId label) const;

    // Zooms to the label's leader and draws a yellow cross of the label's
    // scale at its middle; false, drawing nothing, when it does not open.
    static bool Show(AcDbObjectId label);

    // Gives the label the pipes its leader crosses, nearest first (one pipe
    // a distance), from the pipes as they were at the first repair. False
    // when no pipe crosses or the label cannot be written.
    bool Repair(AcDbObjectId label);
    // Repairs each listed label not repaired yet.
    void RepairAll(int& repaired, int& failed);

private:
    void BuildRuns();

    std::vector<AcDbObjectId> m_faulty;
    std::map<AcDbObjectId, bool> m_repaired;
    // The runs of the single-line pipes by id, made once.
    std::map<AcDbObjectId, SPipePlanRun> m_runs;
    std::vector<const std::pair<const AcDbObjectId, SPipePlanRun>*> m_runOrder;
    std::unique_ptr<TPlanGrid> m_grid;
};
