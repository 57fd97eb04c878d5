/*
 * Lets the user pick labels one after another and change their text in an edit box laid over the
 * drawing. For each pick ReadLabel gets the text and its box, EditInPlace shows the edit control
 * and waits in WaitForEditKey, and WriteLabel stores a changed text in the way its class needs.
 * The wait depends on g_nKey, which is watched between InitSheetHook(1) and InitSheetHook(0). Two
 * text classes, and any pick made with Ctrl down, go to another command instead, which ends the
 * loop.
 */
#include "text/EditText.h"

#include "frame/Globals.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/selection.h"
#include "platform/host/view.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ksymbols.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/msgbox.h"
#include "platform/pipe/pipelabels.h"
#include "platform/win/sysinfo.h"
#include "text/LuSheet.h"
#include "text/TextNumber.h"
#include "toolkit/DbHelpers.h"

#include <cmath>
#include <memory>
#include <string>

namespace
{
constexpr UINT kEditBoxId = 1090;
// Child, visible, border, tab stop, want-return, automatic horizontal scroll.
constexpr DWORD kEditBoxStyle = 0x50811080;
constexpr int kEsc = 27;
constexpr int kEnter = 13;
constexpr int kRightButton = 2;

const wchar_t* const kPickPrompt = L"\n请选择要修改的文字图元(同时按CTRL键进行多选项编辑)<退出>";
const wchar_t* const kTypePrompt = L"\n请在编辑框内输入文字<回车键或鼠标右键完成, ESC键退出>";

// The old text and the box of a picked label; false when it has no text to
// edit here (a corner unset, an object that does not open, a multi-run wire
// dimension that shows no text).
bool ReadLabel(TEntitySet& ent, const std::wstring& cls, std::wstring& text, TADSGePoint3d& lo,
               TADSGePoint3d& hi)
{
    if (cls == L"ZOR_WIREDIM" || cls == L"ZOR_WIREDIM2")
    {
        TAcDbObjectPtr<TWireDim> dim(ent.GetId(), AcDb::kForRead);
        if (!dim)
            return false;
        // This class is opened through TWireDim and then cast, because only TDbWireDimNew can tell
        // whether it shows a text.
        if (cls == L"ZOR_WIREDIM2")
        {
            auto* multi = TDbWireDimNew::cast(dim.get());
            if (!multi || !multi->GetTextFlag())
                return false;
        }
        text = dim->GetText();
        AcGePoint3d a, b;
        if (!dim->GetExtend(a, b))
            return false;
        lo = TADSGePoint3d(a.x, a.y, a.z);
        hi = TADSGePoint3d(b.x, b.y, b.z);
        return true;
    }
    if (cls == L"ZOR_PIPE")
    {
        CString label;
        double number = 0.0;
        TADSGePoint3d at;
        // A pipe label is put together from a prefix and a number, so "DN" and 150.0 read as
        // "DN150"; %.0f rounds a fraction to a whole number. Only the position is known, so both
        // corners are that point.
        if (!ent.GetData(301, label) || !ent.GetData(140, number) || !ent.GetData(10, at))
            return false;
        CString s;
        s.Format(L"%s%.0f", label.GetString(), number);
        text = s.GetString();
        lo = hi = at;
        return true;
    }
    if (cls == L"ZOR_ARROW" || cls == L"ZOR_ELEVATION")
    {
        TAcDbObjectPtr<TDbSymbWithText> symb(ent.GetId(), AcDb::kForRead);
        if (!symb)
            return false;
        text = symb->GetText();
    }
    else
    {
        CString s;
        // A TEXT entity keeps its string in group 1; the other classes that get here use 301.
        if (!ent.GetData(cls == L"TEXT" ? 1 : 301, s))
            return false;
        text = s.GetString();
    }
    return ent.GetExtend(lo, hi);
}

// A pipe label is its prefix and its number: a text without a trailing
// number cannot be stored in it.
bool WritePipeLabel(TEntitySet& ent, const std::wstring& text)
{
    TWCString prefix(256);
    int number = 0;
    int width = 0;
    // A width of 0 means that no digits end the text. "DN150" splits into "DN" and 150, while "DN"
    // alone is refused and the label stays unchanged.
    if (!StringAnalysis(text.c_str(), prefix, &number, &width) || width == 0)
    {
        acutPrintf(L"\n管道标注应以管径数字结尾，未修改。");
        return false;
    }
    // Modify runs only when both values were set, so the entity is not updated with half a label.
    return ent.SetData(301, prefix.c_str()) && ent.SetData(140, static_cast<double>(number)) &&
           ent.Modify() == RTNORM;
}

void WriteLabel(TEntitySet& ent, const std::wstring& cls, const std::wstring& text)
{
    if (cls == L"ZOR_PIPE")
    {
        WritePipeLabel(ent, text);
        return;
    }
    if (cls == L"TEXT" || cls == L"ZOR_PIPETEXT")
    {
        if (ent.SetData(cls == L"TEXT" ? 1 : 301, text.c_str()))
            ent.Modify();
        return;
    }
    if (cls == L"ZOR_WIREDIM2")
    {
        TAcDbObjectPtr<TDbWireDimNew> dim(ent.GetId(), AcDb::kForWrite);
        // The flag is checked again on the object opened for writing, and no text is set on a
        // dimension that shows none.
        if (dim && dim->GetTextFlag())
            dim->SetText(text.c_str());
        return;
    }
    // The wire dimension, the arrow and the elevation keep their text in the
    // symbol itself.
    TAcDbObjectPtr<TDbSymbWithText> symb(ent.GetId(), AcDb::kForWrite);
    if (symb)
        symb->SetText(text.c_str());
}

// The kernel's own editor of the sibling module works on the pick-first set.
void HandToObjectEditor(const TEntitySet& ent)
{
    ads_name set;
    // A null source set makes a new selection set that holds just this entity.
    if (acedSSAdd(ent.GetName(), nullptr, set) != RTNORM)
        return;
    acedSSSetFirst(set, set);
    acedSSFree(set);
    // The trailing space acts as Enter. The string is queued and runs after the current command
    // has ended, so the caller must leave its loop.
    acDocManager->sendStringToExecute(acDocManager->curDocument(), L"dxbj ", true, false, false);
}

POINT ToPixel(int viewport, const TADSGePoint3d& world)
{
    POINT pixel{0, 0};
    ads_point pt = {world.x, world.y, world.z};
    acedCoordFromWorldToPixel(viewport, pt, pixel);
    return pixel;
}

// Waits at the command line while the key filter watches the keys; true
// when the draughtsman accepted the edit.
bool WaitForEditKey()
{
    for (;;)
    {
        int value = 0;
        const int st = acedGetInt(L"", &value);
        if (st == RTCAN)
            return false;
        if (st != RTNONE)
            continue;
        if (g_nKey == kEsc)
            return false;
        if (g_nKey == kEnter || g_nKey == kRightButton)
            return true;
    }
}

void EditInPlace(TEntitySet& ent, const std::wstring& cls, const std::wstring& old, const TADSGePoint3d& lo,
                 const TADSGePoint3d& hi)
{
    // The corners may come in any order. Drawing y grows upwards, so the upper left has the
    // smaller x and the larger y.
    const TADSGePoint3d upperLeft(std::min(lo.x, hi.x), std::max(lo.y, hi.y), 0.0);
    const TADSGePoint3d lowerRight(std::max(lo.x, hi.x), std::min(lo.y, hi.y), 0.0);
    // From here on each way out must call InitSheetHook(0), or the key filter would stay on after
    // the edit.
    InitSheetHook(1);
    int viewport = -1;
    LUGetVar(L"CVPORT", &viewport);
    const POINT ul = ToPixel(viewport, upperLeft);
    const POINT lr = ToPixel(viewport, lowerRight);

    CAcModuleResourceOverride resources;
    // A narrow label gets more room to type: 30 pixels wide at x = 200, the box runs to 230 + 100
    // = 330; at 80 pixels it runs to 280 + 20 = 300. A pipe label has width 0 and so gets 100. The
    // height is fixed at 20.
    const int margin = std::abs(lr.x - ul.x) < 50 ? 100 : 20;
    const RECT rect{ul.x, ul.y, lr.x + margin, ul.y + 20};
    auto edit = std::make_unique<CEdit>();
    AcDrawingView* view = acedGetAcadDwgView();
    CWnd* parent = view ? CWnd::FromHandle(view->GetSafeHwnd()) : nullptr;
    if (!parent || !edit->Create(kEditBoxStyle, rect, parent, kEditBoxId))
    {
        // Without a box there is nothing to type into and nothing to wait for.
        InitSheetHook(0);
        AfxMessageBox(L"edit err!");
        return;
    }
    edit->SetWindowText(old.c_str());
    // The whole old text is selected, so typing replaces it.
    edit->SetSel(0, -1);
    edit->SetFocus();
    acutPrintf(L"%s", kTypePrompt);

    if (WaitForEditKey())
    {
        CString typed;
        edit->GetWindowText(typed);
        // An unchanged text is not written, so merely confirming does not modify the entity.
        if (old != typed.GetString())
            WriteLabel(ent, cls, typed.GetString());
    }
    InitSheetHook(0);
    edit->DestroyWindow();
}
} // namespace

void CmdEditText()
{
    // The -4 entries bracket an "or" group: an entity passes when its class is one of those
    // listed.
    TRBList filter(acutBuildList(-4, L"<or", RTDXF0, L"ZOR_TEXT", RTDXF0, L"ZOR_MTEXT", RTDXF0,
                                 L"ZOR_ELEVATION", RTDXF0, L"TEXT", RTDXF0, L"ZOR_PIPE", RTDXF0, L"ZOR_ARROW",
                                 RTDXF0, L"ZOR_PIPETEXT", RTDXF0, L"ZOR_WIREDIM2", RTDXF0, L"ZOR_WIREDIM", -4,
                                 L"or>", 0));
    for (;;)
    {
        TEntitySet ent;
        // Enter, Esc or a failed pick ends the command.
        if (SelectEntity(kPickPrompt, ent, filter) != RTNORM)
            break;
        // A negative value means the key is down; it is read right after the pick, while the user
        // still holds it.
        const bool ctrl = GetKeyState(VK_CONTROL) < 0;
        const std::wstring cls = ent.GetDxfName();
        if (cls == L"ZOR_MTEXT" || cls == L"ZOR_TEXT" || ctrl)
        {
            HandToObjectEditor(ent);
            break;
        }
        std::wstring old;
        TADSGePoint3d lo, hi;
        // A label without editable text is passed over, and the prompt comes again.
        if (!ReadLabel(ent, cls, old, lo, hi))
            continue;
        EditInPlace(ent, cls, old, lo, hi);
    }
    // Once the loop has ended g_nKey is expected to be zero; a leftover key is reported.
    if (g_nKey != 0)
        AfxMessageBox(L"Hook err!");
}
