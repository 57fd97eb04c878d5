// Everything of platform/win built so far, for code that wants it all.
#pragma once

#include "platform/win/windef.h"
#include "platform/win/codepage.h"
#include "platform/win/crt.h"
#include "platform/win/files.h"
#include "platform/win/path.h"
#include "platform/win/rect.h"
#include "platform/win/winformat.h"
