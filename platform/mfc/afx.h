// The dialog framework as module code sees it: everything of platform/mfc.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/types.h"
#include "platform/mfc/winmsg.h"
#include "platform/mfc/object.h"
#include "platform/mfc/msgmap.h"
#include "platform/mfc/wnd.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/msgbox.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/hostdlg.h"
