// Command and AutoLISP handlers whose features are not in this build yet.
// Each says so at the command line and does nothing else; a feature that
// arrives takes its handlers out of here into its own folder.
#pragma once

// Prints one line saying that `what` is not available in this build.
void PrintPendingNotice(const wchar_t* what);

// text/

// piping/

// drawings/

// commands/

// frame/: settings export and import
