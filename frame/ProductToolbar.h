// The product toolbar "ZOR" in the host's menu group "Acad" (water, HVAC
// and electrical products).
#pragma once

// Builds the toolbar anew.
void CreateToolbars();
// Stores the toolbar's dock side as "ToolbarPos" under the product key.
void SaveToolbarPos();
// Marks the toolbar hidden in the host's profiles.
void SaveToolbarProfileOnUnload();
