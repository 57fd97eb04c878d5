// The product settings kept in the registry under the product's key, and
// the per-kind line types taken from the layer definition file. Called by
// start-up (water 14, electrical 16) and shut-down (electrical 16) only.
#pragma once

// Fill g_csKuvLineType (35 pipe kinds) from "LAYERDEF.DAT" and g_csLineType
// (37 wire kinds) from "layerdef.dat": 1 when the file was read, 0 when it
// was not found or did not open (no line type changes then).
int ReadPipeLayerLineTypes();
int ReadWireLayerLineTypes();

// Water key "KUVConfig": line-type texts, pipe kinds, text styles, options,
// and the toolbar and snap flags.
void LoadWaterSettings();
// Electrical key "DorixConfig": the wire line types, then the scalars, the
// per-kind wire values and the custom-wire switches.
void LoadElectricalSettings();
// Writes back what LoadElectricalSettings reads, "DownloadQelSplit" aside.
void SaveElectricalSettings();
