/*
 * Ties command and AutoLISP names to their handlers and decides which commands a product gets.
 * Start-up walks the command table once and asks IsCmdForProduct about each row before registering
 * it, so the order of those rows sets only the order of registration. The AutoLISP table is
 * different: its row index is the function code given out at drawing load and used again at each
 * call. The handlers themselves live in other subsystems, so a new command needs its declaration
 * included as well as a row here.
 */
#include "frame/CmdTable.h"

#include "frame/CmdHandlers.h"
#include "platform/win/crt.h"

// The row count must agree with kCmdTableSize: a surplus row does not compile, while a missing one
// leaves a zero-filled row whose null name would go to the host. The flags decide how the host
// treats the command. ACRX_CMD_USEPICKSET lets it take objects selected beforehand,
// ACRX_CMD_REDRAW also keeps that selection and its grips alive, and ACRX_CMD_TRANSPARENT lets it
// run while another command is active.
const SCmdRow g_CmdTable[kCmdTableSize] = {
    {L"OpenSelLayer", CmdOpenSelLayer, ACRX_CMD_USEPICKSET},
    {L"CloseSelLayer", CmdCloseSelLayer, ACRX_CMD_USEPICKSET},
    {L"EraseSelLayer", CmdEraseSelLayer, ACRX_CMD_USEPICKSET},
    {L"ChangeLayer", CmdChangeLayer, ACRX_CMD_USEPICKSET},
    {L"gjt", CmdSetToolbar, ACRX_CMD_USEPICKSET},
    {L"ztjt", CmdConditionDrawing, ACRX_CMD_USEPICKSET},
    {L"tcys", CmdLayerColor, ACRX_CMD_USEPICKSET},
    {L"xsbh2", CmdToggleDashLine, ACRX_CMD_USEPICKSET},
    {L"xgwz", CmdEditText, ACRX_CMD_USEPICKSET | ACRX_CMD_REDRAW},
    {L"dzwz2", CmdIncrementCopyText, ACRX_CMD_USEPICKSET},
    {L"tyzg2", CmdUnifyTextHeight, ACRX_CMD_USEPICKSET},
    {L"zywz", CmdInsertPhraseText, ACRX_CMD_USEPICKSET},
    {L"xxbl", CmdLineTypeScale, ACRX_CMD_USEPICKSET},
    {L"qwkb", CmdCopyAndPlace, ACRX_CMD_USEPICKSET},
    {L"zzkx", CmdHollowColumns, ACRX_CMD_USEPICKSET},
    {L"smcm", CmdDeleteOpeningNumbers, ACRX_CMD_USEPICKSET},
    {L"OpenAllLayer", CmdOpenAllLayer, ACRX_CMD_TRANSPARENT},
    {L"UnLockSelLayer", CmdUnLockSelLayer, ACRX_CMD_USEPICKSET},
    {L"LockSelLayer", CmdLockSelLayer, ACRX_CMD_USEPICKSET},
    {L"OpenLayer", CmdOpenLayer, ACRX_CMD_USEPICKSET},
    {L"ConvertLayer", CmdConvertLayer, ACRX_CMD_USEPICKSET},
    {L"ChangeLayer2Kuv", CmdChangeLayer2Kuv, ACRX_CMD_USEPICKSET},
    {L"dyjc", CmdColorByBlockToByLayer, ACRX_CMD_USEPICKSET},
    {L"zdjc", CmdDictionaryViewer, ACRX_CMD_USEPICKSET},
    {L"LuMakeSlide", CmdMakeSlide, ACRX_CMD_USEPICKSET},
    {L"xxgl", CmdLineTypeMan, ACRX_CMD_USEPICKSET},
    {L"glxz", CmdFilterSelect, ACRX_CMD_REDRAW},
    {L"tzzp", CmdScreenCapture, ACRX_CMD_USEPICKSET},
    {L"xzxx", CmdFixLineTypeDirection, ACRX_CMD_USEPICKSET},
    {L"bdct", CmdSplitDrawingByFrames, ACRX_CMD_USEPICKSET},
    {L"tzbh2", CmdProtectDrawing, ACRX_CMD_USEPICKSET},
    {L"tzjs", CmdUnprotectDrawing, ACRX_CMD_USEPICKSET},
    {L"hddx", CmdDrawPolyline, ACRX_CMD_USEPICKSET},
    {L"SetNemraLayTag", CmdSetNemraLayTag, ACRX_CMD_USEPICKSET},
    {L"ClearNemraLayTag", CmdClearNemraLayTag, ACRX_CMD_USEPICKSET},
    {L"xxk", CmdLineTypeLib, ACRX_CMD_USEPICKSET},
    {L"tzbd", CmdCompareDrawings, ACRX_CMD_USEPICKSET},
    {L"tks", CmdBlockBrush, ACRX_CMD_USEPICKSET},
    {L"sfxc", CmdLockOtherLayers, ACRX_CMD_USEPICKSET},
    {L"DefineLayer", CmdDefineLayer, ACRX_CMD_USEPICKSET},
    {L"hbtc", CmdMergeLayer, ACRX_CMD_USEPICKSET},
    {L"hbtj", CmdMergeStatTables, ACRX_CMD_USEPICKSET},
    {L"qwtj", CmdInsertCircuitDrawing, ACRX_CMD_USEPICKSET},
    {L"tcgj", CmdLayerManBar, ACRX_CMD_MODAL},
    {L"yxzj", CmdSetSnapAngle, ACRX_CMD_USEPICKSET},
    {L"tjcx", CmdQueryStatRow, ACRX_CMD_REDRAW},
    {L"ztjc", CmdCheckFonts, ACRX_CMD_REDRAW},
    {L"dcsz", CmdExportSettings, ACRX_CMD_REDRAW},
    {L"drsz", CmdImportSettings, ACRX_CMD_REDRAW},
    {L"lcjd", CmdDefineFloor, ACRX_CMD_REDRAW},
    {L"lcfz", CmdCopyToFloors, ACRX_CMD_USEPICKSET | ACRX_CMD_REDRAW},
    {L"dkgs", CmdBlockColor, ACRX_CMD_USEPICKSET},
    {L"xcty2", CmdRemoveDuplicates, ACRX_CMD_USEPICKSET},
    {L"szbg", CmdSetElevation, ACRX_CMD_USEPICKSET},
    {L"SetOldDrawingIndex", CmdSetOldDrawingIndex, ACRX_CMD_MODAL},
    {L"yszt", CmdYszt, ACRX_CMD_MODAL},
    {L"wzdq", CmdAlignText, ACRX_CMD_REDRAW},
    {L"tkgm2", CmdRenameBlock, ACRX_CMD_REDRAW},
    {L"lcsz", CmdFloorManager, ACRX_CMD_REDRAW},
    {L"dwhs", CmdUnitConversion, ACRX_CMD_REDRAW},
    {L"bzjc", CmdStandardCheck, ACRX_CMD_REDRAW},
    {L"gjtsj", CmdUpgradeCommandAliases, ACRX_CMD_USEPICKSET},
    {L"fywz", CmdPagedText, ACRX_CMD_USEPICKSET},
    {L"tckl", CmdCloneFromXref, ACRX_CMD_USEPICKSET},
    {L"dgjc", CmdCheckPipeMultDim, ACRX_CMD_USEPICKSET},
    {L"xxdc", CmdExportLineTypeLib, ACRX_CMD_USEPICKSET},
};

// A function's position is its code: "ILuDwgLib" is row 2, so a call with code 2 runs LispDwgLib.
// The size must match kLispTableSize, which also bounds the dispatcher's range check.
const SLispRow g_LispTable[kLispTableSize] = {
    {L"ILineTypeMan", LispLineTypeMan},
    {L"ITypeLibCmd", LispTypeLibCmd},
    {L"ILuDwgLib", LispDwgLib},
    {L"IDataStore", LispDataStore},
};

bool IsCmdForProduct(const SCmdRow& row, int productId)
{
    if (productId != 14)
        return true;
    // _wcsicmp gives 0 for equal names, so the row passes only when it differs from both; "HBTJ"
    // would be left out just like "hbtj". Comparing names rather than positions lets rows move
    // freely.
    return _wcsicmp(row.name, L"tjcx") != 0 && _wcsicmp(row.name, L"hbtj") != 0;
}
