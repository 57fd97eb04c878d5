// What the phrase insertion dialog remembers between its uses.
#pragma once

#include "platform/kernel/ktypes.h"

extern TWCString g_PhraseTextMemory[2];
