#include "frame/PendingCommands.h"

#include "platform/host/editor.h"

void PrintPendingNotice(const wchar_t* what)
{
    acutPrintf(L"\n%s 在此版本中尚不可用。", what);
}

// layers/

// text/

// piping/
void CmdMergeStatTables()
{
    PrintPendingNotice(L"hbtj");
}
void CmdQueryStatRow()
{
    PrintPendingNotice(L"tjcx");
}

// drawings/
void CmdCompareDrawings()
{
    PrintPendingNotice(L"tzbd");
}
void CmdCloneFromXref()
{
    PrintPendingNotice(L"tckl");
}

// commands/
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
void CmdProtectDrawing()
{
    PrintPendingNotice(L"tzbh2");
}
void CmdUnprotectDrawing()
{
    PrintPendingNotice(L"tzjs");
}
void CmdDrawPolyline()
{
    PrintPendingNotice(L"hddx");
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
