#include "frame/PendingCommands.h"

#include "platform/host/editor.h"

void PrintPendingNotice(const wchar_t* what)
{
    acutPrintf(L"\n%s 在此版本中尚不可用。", what);
}

// layers/

// text/

// piping/

// drawings/

// commands/
