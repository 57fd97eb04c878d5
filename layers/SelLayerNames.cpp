/*
 * Defines the two shared name lists, once for the whole program.
 */
#include "layers/SelLayerNames.h"

TWCStringList g_OpenCloseLayerNames;
TWCStringList g_LockUnlockLayerNames;
