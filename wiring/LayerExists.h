// Whether the working drawing has a layer, for code that creates a
// standard layer only when it is missing.
#pragma once

// 1 when the layer table of the working drawing has a record of the name
// (case ignored), 0 otherwise or when the table does not open.
int LayerExists(const wchar_t* name);
