/*
 * Copies a picked text again and again, counting one character of it up, or down while Ctrl is
 * held. The click decides which character: each character's outline is tested against the point,
 * and the text is split behind the one hit. Every turn changes the first part, joins the second
 * part to it, drags a preview and places the result. Kernel texts and host texts follow the same
 * path but differ in height, alignment and the way they are drawn.
 */
#include "text/IncrementCopyText.h"

#include "platform/host/drag.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/ktextpos.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/sysinfo.h"
#include "text/TextEdJig.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PickHelpers.h"
#include "toolkit/SeriesLabel.h"
#include "toolkit/XText.h"

#include <memory>

bool FindTextSubString(TEntitySet ent, const wchar_t* sub, TTextPosition& pos, TTextRange& range)
{
    range.Clear();
    if (!sub || !*sub)
    {
        pos.Unset();
        return false;
    }
    // Opened for reading until the function returns, so the searches below work on the live
    // object. Each failing path here also unsets the position, which keeps a caller from using a
    // stale index.
    TAcDbObjectPtr<AcDbEntity> obj(ent.GetId(), AcDb::kForRead);
    if (!obj)
    {
        pos.Unset();
        return false;
    }
    if (auto* own = TDbText::cast(obj.get()))
        return own->FindSubText(sub, pos, range);
    if (auto* host = AcDbText::cast(obj.get()))
    {
        // The host text is searched as the kernel text it converts to, with
        // the text-style extension off for the conversion.
        auto temp = std::make_unique<TDbText>();
        const int styleEx = g_bTextStyleEx;
        g_bTextStyleEx = 0;
        const Acad::ErrorStatus es = temp->ConvertFrom(host);
        g_bTextStyleEx = styleEx;
        if (es == Acad::eOk)
            return temp->FindSubText(sub, pos, range);
    }
    pos.Unset();
    return false;
}

namespace
{
// Height is dropped so that the click is tested in plan; the outline is closed back to its first
// corner.
LUGePoly2D PlanOutline(const TTextRange::Outline& outline)
{
    TADSGePointList points;
    for (const AcGePoint3d& c : outline.corners)
        points.Append(TADSGePoint3d(c.x, c.y, 0.0));
    return LUGePoly2D(points, true);
}

// The clicked character outlined in red until the next redraw.
void MarkOutline(const TTextRange::Outline& outline)
{
    for (int i = 0; i < 4; ++i)
    {
        // acedGrDraw expects points of the current user coordinate system, while the outlines are
        // in world coordinates. The modulo joins corner 3 back to corner 0.
        const TADSGePoint3d from = WcsToUcs(outline.corners[i], 0);
        const TADSGePoint3d to = WcsToUcs(outline.corners[(i + 1) % 4], 0);
        acedGrDraw(from.asAdsPoint(), to.asAdsPoint(), 1, 0);
    }
}

// Splits the text after the clicked character; false when the point hits
// none. Where outlines overlap the last character in text order counts.
bool SplitAtClick(TEntitySet ent, const CString& text, const TADSGePoint3d& click, CString& first,
                  CString& second)
{
    bool hit = false;
    // Kept across the passes while the range is new each time, so the search for a repeated
    // character can carry on from the last one instead of starting over.
    TTextPosition pos;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const wchar_t one[2] = {text[i], 0};
        TTextRange range;
        if (!FindTextSubString(ent, one, pos, range) || !range.HasExtent())
            continue;
        for (int k = 0; k < range.GetCount(); ++k)
        {
            if (IsPointInPolygon(click, PlanOutline(range.GetOutline(k))) != 3)
                continue;
            // The index lies behind the found character. For "A12" with the "1" clicked it is 2,
            // so the first part is "A1" and the second "2".
            first = text.Left(pos.GetIndex());
            second = text.Mid(pos.GetIndex());
            MarkOutline(range.GetOutline(k));
            hit = true;
            // Leaves the outline loop only; later characters are still tested and may replace this
            // split.
            break;
        }
    }
    return hit;
}

// What a copy takes from the picked text.
struct SPickedText
{
    int own = 0;
    CString layer;
    AcDbObjectId style;
    double height = 0.0;     // as the text holds it (paper units for the kernel's)
    double drawHeight = 0.0; // what a new text is made with
    double widthFactor = 1.0;
    double rotation = 0.0;
    TADSGePoint3d position;
    TADSGePoint3d alignPoint;
    AcDb::TextVertMode vert = AcDb::kTextBase;
    AcDb::TextHorzMode horz = AcDb::kTextLeft;
    int alignment = 1;
};

SPickedText ReadPicked(TEntitySet ent, const XText& text)
{
    SPickedText p;
    p.own = ent.Is(L"ZOR_TEXT") ? 1 : 0;
    p.layer = text.m_csLayer;
    p.style = text.m_idStyle;
    p.height = text.m_dHeight;
    // A kernel text stores its paper height, so a new one is made with the scaled value: 3.5 at a
    // scale of 100 is drawn 350 high.
    p.drawHeight = p.own ? text.m_dHeight * DocGetPScale() : text.m_dHeight;
    p.widthFactor = text.m_dWHScale;
    p.rotation = text.m_dRotate;
    p.alignment = text.m_nAlignment;
    if (p.own)
        return p;
    p.position = text.m_ptInsert;
    p.vert = text.m_nVertMode;
    p.horz = text.m_nHorzMode;
    TAcDbObjectPtr<AcDbText> host(ent.GetId(), AcDb::kForRead);
    p.alignPoint = host ? TADSGePoint3d(host->alignmentPoint()) : TADSGePoint3d();
    if (!p.alignPoint)
        p.alignPoint = p.position;
    return p;
}

void PlaceCopy(const SPickedText& picked, const CString& text, const TADSGePoint3d& at)
{
    XText copy(text, at, picked.drawHeight, picked.widthFactor, ZorExport::GetSymbolName(picked.style),
               picked.layer);
    copy.SetRotate(picked.rotation);
    if (picked.own)
    {
        copy.LuDraw(static_cast<LUGiExplodeDrawBase::TextAlignment>(picked.alignment));
        return;
    }
    // The alignment point moves by the same vector as the insertion point. With insertion (10,5)
    // and alignment (12,5), a copy at (30,5) is aligned at (32,5).
    copy.m_ptAlign = picked.alignPoint + (at - picked.position);
    copy.Draw(picked.vert, picked.horz);
}
} // namespace

void CmdIncrementCopyText()
{
    TRBList filter(0, L"ZOR_TEXT,TEXT");
    TEntitySet ent;
    CString first, second;
    XText picked;
    for (;;)
    {
        TADSGePoint3d click;
        if (SelectEntity(L"\n请选择要递增拷贝的文字图元(同时按CTRL键进行递减拷贝,"
                         L"注意点哪个字符对哪个字符进行递增)<退出>",
                         ent, filter, &click) != RTNORM)
            return;
        click = UcsToWcs(click, 0);
        picked = XText(ent, 0);
        if (SplitAtClick(ent, picked.m_csText, click, first, second))
            break;
    }

    AcGeVector3d offset(0, 0, 0);
    ads_point base;
    const TADSGePoint3d insertUcs = WcsToUcs(picked.m_ptInsert, 0);
    // The offset leads from the base point to the text's insertion point. Insertion (10,0) and
    // base (12,1) give (-2,-1), so a later pick at (50,20) puts the text at (48,19). Without a
    // base point it stays zero and the pick itself is the insertion point.
    if (acedGetPoint(insertUcs.asAdsPoint(), L"\n请点选基点:", base) == RTNORM)
        offset = picked.m_ptInsert - UcsToWcs(TADSGePoint3d(base), 0);

    const SPickedText text = ReadPicked(ent, picked);
    TADSGePoint3d previous;
    bool placed = false;
    for (;;)
    {
        // Read once per turn, before the drag begins, so the label is fixed while it is dragged.
        // The count goes on from the last label: "K1-3" split after the "1" gives "K2-3", then
        // "K3-3".
        const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        first = PlusString(first, 1, ctrl ? 0 : 1);
        const CString label = first + second;

        TTextEdJig jig(text.own, text.position, text.height, label, text.style, text.rotation);
        jig.SetPrompt(L"\n请指定文字的插入点<退出>:");
        // The preview is shifted by the same offset that is added to the picked point below; the
        // two must stay equal or the copy would land away from its preview.
        jig.m_matTrans = AcGeMatrix3d::translation(offset);
        if (placed)
            jig.m_ptBase = previous;
        else if (!text.own)
            jig.m_ptBase = text.alignPoint;
        if (text.own)
            jig.SetAlignment(text.alignment);
        else
        {
            jig.SetTextModes(text.vert, text.horz);
            jig.SetAlignPoint(text.alignPoint);
        }
        jig.SetWidthFactor(text.widthFactor);
        if (jig.DoIt(nullptr) != RTNORM)
            return;

        // Also becomes the base point of the next drag, so each copy is led from the one before.
        previous = jig.GetPickPoint() + offset;
        placed = true;
        PlaceCopy(text, label, previous);
    }
}
