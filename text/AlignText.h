// "wzdq": texts and symbols lined up against a base line, group by group:
// the entity nearest the line moves until the lower-left corner of its box
// touches it, and what stands beside it along the line moves with it.
#pragma once

#include "platform/host/geometry.h"

#include <vector>

class AcDbCurve;

// The box of an entity in world coordinates: upper-left, lower-left,
// lower-right, upper-right. A drawing index is aligned alone.
struct SAlignBox
{
    AcGePoint3d corners[4];
    bool alone = false;
};

// One pass: the boxes (indices into the list) that move, and by how much.
struct SAlignGroup
{
    std::vector<int> members;
    AcGeVector3d offset;
};

// The passes over boxes given in the order the drawing's ids run. Each box
// is measured against the base line once; a straight base line (a LINE)
// finds each group through the boxes ordered along it.
std::vector<SAlignGroup> PlanTextAlignment(const std::vector<SAlignBox>& boxes, const AcDbCurve& base);

void CmdAlignText();
