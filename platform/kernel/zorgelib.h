// The kernel's geometric tolerances. The other ZorGeLib globals (current
// database, folders, command-line stream) live in kglobals.h.
#pragma once

namespace ZorGeLib
{
// Two points closer than this (drawing units) are one point. _DIST_SNAP is
// the same value under its older name: changing one changes the other.
extern double _distSnap;
inline double& _DIST_SNAP = _distSnap;
// Two angles closer than this (radians) are one angle; a smaller rotation
// is no rotation.
extern double _angSnap;
// Lets the inside tests use the host's own segment intersection for
// straight pieces instead of the kernel's general one.
extern bool g_bFastCalMode;
} // namespace ZorGeLib
