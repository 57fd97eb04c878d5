/*
 * Holds the one definition of two strings shared program-wide.
 */
#include "text/PhraseText.h"

TWCString g_PhraseTextMemory[2];
