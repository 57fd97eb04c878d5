// The lines of a hatch pattern: each pattern line's family of parallel lines
// cut to the hatch's boundary and broken into its dashes, as the host shows
// a pattern fill.
#pragma once

#include "platform/host/entities.h"

#include <vector>

namespace zhost
{
struct HatchSegment
{
    AcGePoint2d a, b; // a == b for a dot
};

// The pattern lines (as a drawing file gives them: angle, base point,
// offset to the next line and dashes, all in the hatch's plane) inside the
// boundary rings (closed point lists in the same plane). Islands follow the
// hatch style: kNormal fills by alternation over every ring, kOuter over the
// outermost rings and the islands right inside them, kIgnore inside the
// outermost rings only. Dashes shorter than a pixel (ppu pixels per unit)
// show as solid line. At most maxSegments are made; a family with more
// lines than that is left out.
std::vector<HatchSegment> hatchPatternSegments(const std::vector<AcDbHatch::PatternLine>& lines,
                                               const std::vector<std::vector<AcGePoint2d>>& rings,
                                               AcDbHatch::HatchStyle style, double ppu,
                                               size_t maxSegments = 200000);
} // namespace zhost
