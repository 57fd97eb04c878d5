/*
 * Registers the toolbar, its bitmap and strings, and the editor's context menu from tables in
 * code, then returns the module handle. The toolbar, strings and menu are tied together by command
 * ids, so an id changed in one table must change wherever else it is used.
 */
#include "text/TextResources.h"

#include "platform/mfc/menu.h"
#include "platform/mfc/toolbar.h"
#include "platform/win/resources.h"

namespace
{
// The module, the bitmap and the strings are all registered under this one name, so they must keep
// sharing it.
const wchar_t* const kModuleFile = L"zor_public.arx";
} // namespace

HINSTANCE TextResourceHandle()
{
    HMODULE module = zwin::RegisterResidentModule(kModuleFile);
    // Buttons are 16 by 15 pixels and a 0 in the list is a separator. The 18 entries hold 3
    // separators, which leaves 15 buttons.
    zmfc::RegisterToolBarResource(IDR_CHARTOOLBAR,
                                  {16,
                                   15,
                                   {32772, 32773, 32774, 32791, 0, 32775, 32776, 32777, 32778, 0, 32779,
                                    32780, 32781, 32783, 0, 32771, 32784, 32782}});
    // One image for each button, side by side: 15 images of 16 pixels make a strip 240 wide. A
    // button added above needs a wider strip.
    zwin::RegisterBitmap(kModuleFile, IDR_CHARTOOLBAR, 16 * 15, 15);
    // Each string has the id of the button it describes.
    zwin::RegisterStrings(kModuleFile, {{32771, L"特殊字符"},
                                        {32772, L"下标"},
                                        {32773, L"上标"},
                                        {32774, L"圈中"},
                                        {32775, L"度"},
                                        {32776, L"正负"},
                                        {32777, L"直径"},
                                        {32778, L"%"},
                                        {32779, L"一级钢"},
                                        {32780, L"二级钢"},
                                        {32781, L"三级钢"},
                                        {32782, L"保存"},
                                        {32783, L"四级钢"},
                                        {32784, L"屏幕取词"},
                                        {32791, L"下划线"}});
    // The empty entries are separators.
    zmfc::RegisterMenuResource(IDR_MTEXTMENU, {{L"编辑",
                                                {{L"撤销(&U)", ID_MTEXT_UNDO},
                                                 {},
                                                 {L"复制(&C)", ID_MTEXT_COPY},
                                                 {L"粘贴(&P)", ID_MTEXT_PASTE},
                                                 {L"剪切(&T)", ID_MTEXT_CUT},
                                                 {L"删除(&D)", ID_MTEXT_DELETE},
                                                 {},
                                                 {L"全选(&A)", ID_MTEXT_SELECTALL}}}});
    return reinterpret_cast<HINSTANCE>(module);
}
