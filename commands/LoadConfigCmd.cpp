/*
 * Hands the command straight to the loader, without arguments or a result.
 */
#include "commands/LoadConfigCmd.h"

#include "platform/kernel/kglobals.h"

void CmdLoadConfig()
{
    LoadConfig();
}
