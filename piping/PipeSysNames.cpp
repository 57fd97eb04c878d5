#include "piping/PipeSysNames.h"

#include "layers/LayerData.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/codepage.h"

#include <string>
#include <vector>

int ReadLayerDefDat(const wchar_t* layerName, CString& sysName)
{
    sysName.Empty();
    wchar_t path[256] = {0};
    if (!ZorExport::FindFile(L"LAYERDEF.DAT", path, 256))
        return 0;
    // Whole lines: a long line cut in two would make its tail a line of its
    // own and could hand out a wrong field.
    std::vector<SLayerDefLine> lines;
    if (!ReadLayerDefLines(path, lines))
        return 0;
    const wchar_t* wanted = layerName ? layerName : L"";
    for (const SLayerDefLine& l : lines)
    {
        if (l.bytes.empty())
            continue;
        std::wstring line = GbkToWide(l.bytes);
        if (LayerDefField(line, 2) == wanted)
        {
            sysName = LayerDefField(line, 5);
            break;
        }
    }
    return 1;
}
