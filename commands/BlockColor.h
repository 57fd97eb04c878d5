// "dkgs": picked block references and equipment take a chosen colour, the
// contents of their definitions ByBlock so the whole symbol shows in it.
#pragma once

#include "platform/host/objectid.h"

#include <set>

class AcDbBlockReference;

void CmdBlockColor();
// The reference's definition: nested references take the colour and their
// definitions the same treatment, everything else ByBlock. Definitions in
// done are not treated again, so a shared nested block is treated once and
// a nesting cycle ends.
void RecolorBlockDefinition(AcDbBlockReference* ref, int colour, std::set<AcDbObjectId>& done);
