// "szbg": selected entities moved to one height, each kind of entity in its
// own way; X and Y are left as they are.
#pragma once

#include "platform/kernel/entset.h"

void CmdSetElevation();

// Gives the entity the Z. Entities that do not open for write (a locked
// layer), are not of the class their type promises, or are of another type
// (the maker's objects among them) are left alone.
void SetEntityElevation(TEntitySet ent, double z);
