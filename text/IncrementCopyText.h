// "dzwz2": copies of a picked text placed one by one, each with the number
// at the clicked character stepped once more (down while Ctrl is held).
#pragma once

#include "platform/kernel/entset.h"

class TTextPosition;
class TTextRange;

// Looks for sub in a kernel text or a host text from the running position
// on. When found the position moves past it and the range holds the found
// characters' outlines in the world (true); otherwise, and for an empty sub
// or another kind of entity, the position is unset (false).
bool FindTextSubString(TEntitySet ent, const wchar_t* sub, TTextPosition& pos, TTextRange& range);

void CmdIncrementCopyText();
