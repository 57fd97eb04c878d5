#include "frame/ProductToolbar.h"

// The toolbar is not built in this version: start-up and shut-down call
// these, and they leave the host's toolbars and profiles as they are.
void CreateToolbars() {}

void SaveToolbarPos() {}

void SaveToolbarProfileOnUnload() {}
