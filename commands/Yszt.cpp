/*
 * Returns at once, so running the command leaves the drawing untouched.
 */
#include "commands/Yszt.h"

void CmdYszt() {}
