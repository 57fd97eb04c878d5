/*
 * Gives one text height to the texts and labels in a selection. The command classes each picked
 * entity by its DXF name and merges the kinds into a bit mask. A selection of one kind is asked
 * for a height on the command line; otherwise the dialog also chooses the kinds and may narrow the
 * set to one layer. The final loop passes each entity of a chosen kind to SetHeight, which picks
 * the way of writing by class and decides whether the drawing scale is applied.
 */
#include "text/UnifyTextHeight.h"

#include "platform/win/crt.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ksymbols.h"
#include "platform/kernel/ktextpos.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/msgbox.h"
#include "platform/pipe/pipelabels.h"
#include "platform/pipe/pipesymbols.h"
#include "text/TextHeightDlg.h"
#include "toolkit/DbHelpers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The values are single bits, so a selection's kinds can be merged with | and tested with &. Host
// texts with labels give 1 | 4 = 5.
enum Kind
{
    kNone = 0,
    kHost = 1,
    kOwn = 2,
    kLabel = 4,
};

constexpr double kDefaultHeight = 3.5;
// Above this a prompt answer is taken for a height in drawing units.
constexpr double kPromptLimit = 20.0;
// Host texts alone in the dialog above this are taken as drawing units.
constexpr double kUnscaledAbove = 90.0;

int KindOf(const std::wstring& cls)
{
    if (cls == L"TEXT")
        return kHost;
    if (cls == L"ZOR_TEXT" || cls == L"ZOR_MTEXT")
        return kOwn;
    static const wchar_t* const labels[] = {L"ZOR_PIPETEXT",     L"ZOR_PIPEMULTDIM", L"ZOR_PIPE",
                                            L"ZOR_ARROW",        L"ZOR_VPIPEDIM",    L"ZOR_EQUIPDIM2",
                                            L"ZOR_WIREDIM2",     L"ZOR_WIREDIM",     L"ZOR_RADIATOR",
                                            L"ZOR_DBHEQUIPMENT", L"INSERT"};
    for (const wchar_t* l : labels)
        if (cls == l)
            return kLabel;
    // Zero shares no bit with a mask, so an entity of another class may be in the selection but is
    // left unchanged.
    return kNone;
}

TRBList TextFilter()
{
    TRBList f(-4, L"<or");
    for (const wchar_t* t : {L"ZOR_TEXT", L"ZOR_MTEXT", L"ZOR_PIPEMULTDIM", L"TEXT", L"INSERT"})
        f.Append(RTDXF0, t);
    f.Append(8, GetLayerNames(L"标注"));
    f.Append(2, L"$DorixSys$*");
    f.Append(RTDXF0, L"INSERT");
    f.Append(8, GetLayerNames(L"设备"));
    f.Append(2, L"$equip*");
    for (const wchar_t* t : {L"ZOR_PIPE", L"ZOR_VPIPEDIM", L"ZOR_RADIATOR", L"ZOR_ARROW", L"ZOR_PIPETEXT",
                             L"ZOR_EQUIPDIM2", L"ZOR_WIREDIM2", L"ZOR_DBHEQUIPMENT", L"ZOR_WIREDIM"})
        f.Append(RTDXF0, t);
    f.Append(-4, L"or>");
    return f;
}

std::wstring LayerOf(TEntitySet ent)
{
    CString layer;
    ent.GetData(8, layer);
    return layer.GetString();
}

bool RefuseHeight(double h, bool atPrompt)
{
    // Written as a negated test so that a value that is not a number is refused too.
    if (!(h > 0.0))
    {
        AfxMessageBox(L"字高必须大于0！");
        return true;
    }
    // Only the command line has this upper limit: 20 passes there and 20.5 is refused, while the
    // dialog accepts both.
    if (atPrompt && h > kPromptLimit)
    {
        AfxMessageBox(L"输入字高太大了！应为实际出图字高");
        return true;
    }
    return false;
}

template <class T> void SetSymbolTextHeight(AcDbObjectId id, double h)
{
    TAcDbObjectPtr<T> symb(id, AcDb::kForWrite);
    if (symb)
        symb->SetTextHeight(h);
}

void SetGroupHeight(TEntitySet ent, int code, double h)
{
    // The entity is written back only when it accepted the value for this group code.
    if (ent.SetData(code, h))
        ent.Modify();
}

void SetAttributeHeights(TEntitySet ent, double h)
{
    CString name;
    ent.GetData(2, name);
    // The block's name decides which attribute holds the text: "N" for names containing
    // $DorixSys$, "$TEXT$" for the rest. Attributes with other tags keep their height.
    const std::wstring tag =
        std::wstring(name.GetString()).find(L"$DorixSys$") != std::wstring::npos ? L"N" : L"$TEXT$";
    SetLayer0UnLocked();
    TAcDbObjectPtr<AcDbBlockReference> ref(ent.GetId(), AcDb::kForRead);
    if (!ref)
        return;
    // The iterator is allocated for the caller, so the unique_ptr frees it.
    std::unique_ptr<AcDbObjectIterator> it(ref->attributeIterator());
    for (it->start(); !it->done(); it->step())
    {
        TAcDbObjectPtr<AcDbAttribute> attr(it->objectId(), AcDb::kForWrite);
        if (attr && _wcsicmp(attr->tag().c_str(), tag.c_str()) == 0)
            attr->setHeight(h);
    }
}

// h is the printed height. Host texts, ZOR_WIREDIM and block attributes receive it multiplied by
// the drawing scale, so 3.5 at a scale of 100 is written as 350. The other classes handled here
// receive h itself. Moving a class between these groups would change its size by the scale factor.
void SetHeight(TEntitySet ent, const std::wstring& cls, double h, double scale, bool hostAlone)
{
    const AcDbObjectId id = ent.GetId();
    if (cls == L"ZOR_TEXT" || cls == L"ZOR_MTEXT")
    {
        TAcDbObjectPtr<TDbText> text(id, AcDb::kForWrite);
        if (text && (cls == L"ZOR_TEXT" || TDbMText::cast(text.get())))
            text->SetHeight(h, 1);
    }
    else if (cls == L"ZOR_PIPETEXT")
        SetGroupHeight(ent, 140, h);
    else if (cls == L"ZOR_PIPE")
        SetGroupHeight(ent, 141, h);
    else if (cls == L"ZOR_PIPEMULTDIM")
        SetSymbolTextHeight<TDbPipeMultDim>(id, h);
    else if (cls == L"ZOR_ARROW")
        SetSymbolTextHeight<TDbSymbArrow>(id, h);
    else if (cls == L"ZOR_VPIPEDIM")
        SetSymbolTextHeight<TDbVPipeDim>(id, h);
    else if (cls == L"ZOR_EQUIPDIM2")
        SetSymbolTextHeight<TDbEquipDimNew>(id, h);
    else if (cls == L"ZOR_WIREDIM2")
        SetSymbolTextHeight<TDbWireDimNew>(id, h);
    else if (cls == L"ZOR_RADIATOR")
        SetSymbolTextHeight<TDbRadiator>(id, h);
    else if (cls == L"TEXT")
    {
        TAcDbObjectPtr<AcDbText> text(id, AcDb::kForWrite);
        // A height of 100 for host texts alone is written as 100, while 90 is still multiplied.
        // The prompt stops at 20, so only the dialog can lead to the unscaled case.
        if (text)
            text->setHeight(hostAlone && h > kUnscaledAbove ? h : h * scale);
    }
    else if (cls == L"ZOR_WIREDIM")
    {
        TAcDbObjectPtr<TWireDim> dim(id, AcDb::kForWrite);
        if (dim)
            dim->SetHeight(h * scale);
    }
    else if (cls == L"INSERT")
        SetAttributeHeights(ent, h * scale);
}

// The dialog for mixed kinds: the kinds to change, the height, and the
// selection narrowed to one picked layer when asked. False when the
// draughtsman cancels.
bool AskInDialog(int present, TPickEntSet& set, const TRBList& filter, int& kinds, double& height)
{
    CAcModuleResourceOverride resources;
    CTextHeightDlg dlg(acedGetAcadFrame());
    // The boxes start ticked for the kinds found in the selection, and the user may change them.
    dlg.m_bHostTexts = (present & kHost) ? 1 : 0;
    dlg.m_bOwnTexts = (present & kOwn) ? 1 : 0;
    dlg.m_bLabels = (present & kLabel) ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return false;
    // With no box ticked the mask is 0, and the command then changes nothing.
    kinds = (dlg.m_bHostTexts ? kHost : 0) | (dlg.m_bOwnTexts ? kOwn : 0) | (dlg.m_bLabels ? kLabel : 0);
    height = dlg.m_dHeight;
    if (RefuseHeight(height, false))
        return false;
    if (!dlg.m_bOneLayer)
        return true;
    TEntitySet picked;
    // Giving up this pick cancels the whole command, not just the layer limit.
    if (SelectEntity(L"\n请选择指定图层上任意图元", picked, filter) != RTNORM)
        return false;
    const std::wstring layer = LayerOf(picked);
    // The ids to drop are collected first and removed afterwards, because removing them inside the
    // loop would shift the indices it runs on. Layer names are compared without regard to case.
    std::vector<AcDbObjectId> others;
    for (int i = 0; i < set.Length(); ++i)
        if (_wcsicmp(LayerOf(TEntitySet(set.GetId(i))).c_str(), layer.c_str()) != 0)
            others.push_back(set.GetId(i));
    for (AcDbObjectId id : others)
        set.Remove(id);
    return true;
}
} // namespace

void CmdUnifyTextHeight()
{
    const TRBList filter = TextFilter();
    TPickEntSet set;
    if (SelectEntities(L"\n请选择要修改的文字（ACAD文字，璇枢文字，璇枢标注）<退出>", set, filter) != RTNORM)
        return;
    int present = 0;
    for (int i = 0; i < set.Length(); ++i)
        present |= KindOf(TEntitySet(set.GetId(i)).GetDxfName());

    int kinds = present;
    double height = kDefaultHeight;
    // Equality holds only when exactly one bit is set. A mixed selection, or one with no known
    // kind, goes to the dialog.
    if (present == kHost || present == kOwn || present == kLabel)
    {
        ads_real typed = 0.0;
        // Enter returns RTNONE and keeps the default of 3.5; a status other than RTNORM or RTNONE
        // ends the command.
        const int st = acedGetReal(L"\n字高() <3.5mm>", &typed);
        if (st == RTNORM)
            height = typed;
        else if (st != RTNONE)
            return;
        if (RefuseHeight(height, true))
            return;
    }
    else if (!AskInDialog(present, set, filter, kinds, height))
        return;

    const double scale = DocGetPScale();
    // Taken from the chosen kinds, not the ones present, so a mixed selection with only host texts
    // ticked counts as host texts alone.
    const bool hostAlone = kinds == kHost;
    for (int i = 0; i < set.Length(); ++i)
    {
        TEntitySet ent(set.GetId(i));
        const std::wstring cls = ent.GetDxfName();
        if (KindOf(cls) & kinds)
            SetHeight(ent, cls, height, scale, hostAlone);
    }
}
