// "hddx": a polyline drawn at the command line; a single pre-selected
// polyline lends it its layer, line type and constant width.
#pragma once

void CmdDrawPolyline();
