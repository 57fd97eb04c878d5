// The host's own commands typed (or posted) at the command line, as
// opposed to those a module sends through acedCommand: "ZOOM" (its option
// read from the prompt, then carried out as the sent command is), "QSAVE"
// (the drawing saved to its file, the former file kept as its backup) and
// "CLOSE" (the document closed once the command has ended) and "REGEN"
// (recorded as the sent one is). They join the
// host's table of typed commands (registerBuiltinCommand) when the library
// loads.
#pragma once

#include <string>

class AcApDocument;

namespace zhost
{
// The document a CLOSE asked to close, taken once; null when none.
AcApDocument* takeDocumentToClose();
} // namespace zhost
