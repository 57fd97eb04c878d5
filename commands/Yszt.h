// "yszt": kept in the command set, does nothing.
#pragma once

void CmdYszt();
