// The standard layer names of the products (LAY_WALL, LAY_WIRE_ILLUME ...),
// each a distinct wide string fixed once (the table in laynames.inc), and the
// kind orders built on them: 37 wire kinds, 35 pipe kinds and their risers.
#pragma once

#define LAYNAME(global, value) extern const wchar_t* const global;
#include "platform/kernel/laynames.inc"
#undef LAYNAME

namespace ZorLayers
{
constexpr int kWireKindCount = 37;
constexpr int kPipeKindCount = 35;
// The layer of a kind index (from 0); null outside the range.
const wchar_t* WireLayer(int kind);
const wchar_t* PipeLayer(int kind);
const wchar_t* VPipeLayer(int kind);
// Every layer-name global in table order.
int LayerNameCount();
const wchar_t* LayerNameAt(int i);
} // namespace ZorLayers

// The layer names of a class, comma-joined: "导线" the 37 wire layers, "设备"
// the equipment layers, "管" or "管线" the pipe and riser layers, "标注" the
// dimension layers; "" for another class.
const wchar_t* GetLayerNames(const wchar_t* layerClass);
