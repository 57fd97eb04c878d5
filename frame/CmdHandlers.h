// Every command and AutoLISP handler that the command table names, from the
// subsystem that owns it (or from the pending file until it is built).
#pragma once

#include "commands/SnapAngle.h"
#include "commands/Yszt.h"
#include "frame/PendingCommands.h"
#include "frame/QuickToolbarDlg.h"
#include "frame/SettingsTransfer.h"
#include "layers/ChangeLayer.h"
#include "layers/ClosedLayersDlg.h"
#include "layers/LayerColorDlg.h"
#include "layers/LayerLock.h"
#include "layers/LayerManBar.h"
#include "layers/LayerMerge.h"
#include "layers/LayerSwitch.h"
#include "layers/LineTypeLibDlg.h"
#include "layers/LineTypeManDlg.h"
#include "layers/StandardCheckDlg.h"
#include "layers/UserLayer.h"
#include "library/AllDwgDlg.h"
#include "library/MakeSlide.h"
