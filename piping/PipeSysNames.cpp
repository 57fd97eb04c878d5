#include "piping/PipeSysNames.h"

#include "layers/LayerData.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/codepage.h"

#include <cwchar>
#include <string>
#include <vector>

namespace
{
// Field `index` of a line, whole however long it is.
std::wstring FieldOf(const std::wstring& line, int index)
{
    std::vector<wchar_t> buf(line.size() + 1, L'\0');
    ZorExport::GetStringAtIndex(line.c_str(), index, buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}
} // namespace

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
    const std::wstring wanted = layerName ? layerName : L"";
    for (const SLayerDefLine& l : lines)
    {
        if (l.bytes.empty())
            continue;
        std::wstring line = GbkToWide(l.bytes);
        if (FieldOf(line, 2) == wanted)
        {
            sysName = FieldOf(line, 5).c_str();
            break;
        }
    }
    return 1;
}
