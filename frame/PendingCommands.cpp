#include "frame/PendingCommands.h"

#include "platform/host/editor.h"

void PrintPendingNotice(const wchar_t* what)
{
    acutPrintf(L"\n%s 在此版本中尚不可用。", what);
}

// layers/

// text/
void CmdEditText()
{
    PrintPendingNotice(L"xgwz");
}
void CmdUnifyTextHeight()
{
    PrintPendingNotice(L"tyzg2");
}
void CmdCheckFonts()
{
    PrintPendingNotice(L"ztjc");
}
void CmdAlignText()
{
    PrintPendingNotice(L"wzdq");
}

// piping/
void CmdMergeStatTables()
{
    PrintPendingNotice(L"hbtj");
}
void CmdQueryStatRow()
{
    PrintPendingNotice(L"tjcx");
}
void CmdCheckPipeMultDim()
{
    PrintPendingNotice(L"dgjc");
}

// drawings/
void CmdSplitDrawingByFrames()
{
    PrintPendingNotice(L"bdct");
}
void CmdCompareDrawings()
{
    PrintPendingNotice(L"tzbd");
}
void CmdCloneFromXref()
{
    PrintPendingNotice(L"tckl");
}

// commands/
void CmdToggleDashLine()
{
    PrintPendingNotice(L"xsbh2");
}
void CmdLineTypeScale()
{
    PrintPendingNotice(L"xxbl");
}
void CmdCopyAndPlace()
{
    PrintPendingNotice(L"qwkb");
}
void CmdColorByBlockToByLayer()
{
    PrintPendingNotice(L"dyjc");
}
void CmdFilterSelect()
{
    PrintPendingNotice(L"glxz");
}
void CmdScreenCapture()
{
    PrintPendingNotice(L"tzzp");
}
void CmdFixLineTypeDirection()
{
    PrintPendingNotice(L"xzxx");
}
void CmdDrawPolyline()
{
    PrintPendingNotice(L"hddx");
}
void CmdBlockColor()
{
    PrintPendingNotice(L"dkgs");
}
void CmdRemoveDuplicates()
{
    PrintPendingNotice(L"xcty2");
}
void CmdSetElevation()
{
    PrintPendingNotice(L"szbg");
}
void CmdSetOldDrawingIndex()
{
    PrintPendingNotice(L"SetOldDrawingIndex");
}
void CmdRenameBlock()
{
    PrintPendingNotice(L"tkgm2");
}
