/*
 * Hides door and window numbers in two passes. The first treats the whole selection but skips fire
 * numbers and collects the objects that hold one; the second, run after a confirmed question,
 * takes just that collection with the fire check off. Block references carry the number in
 * attributes, whose visibility is flipped, while openings and corner windows have a show flag that
 * is only cleared here.
 */
#include "commands/OpeningNumbers.h"

#include "platform/host/ads.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kopenings.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/laynames.h"
#include "platform/win/crt.h"

#include <cwchar>
#include <string>

namespace
{
// The code may stand anywhere in the text and case counts: "FM1021" is a fire number, "M1021" and
// "fm1021" are not. A null text is none.
bool IsFireNumber(const wchar_t* number)
{
    return number && (wcsstr(number, L"FM") || wcsstr(number, L"FC") || wcsstr(number, L"FJL"));
}

// Visible attributes become invisible and invisible ones visible; with
// fireToo 0 the attributes holding a fire number are left alone. Whether
// the block holds a fire number.
bool InvertAttributes(AcDbObjectId blockId, bool fireToo)
{
    // Read access to the reference is enough, since only its attributes are written and each is
    // opened by itself. With fireToo set the result is false.
    TAcDbObjectPtr<AcDbBlockReference> block(blockId, AcDb::kForRead);
    if (!block)
        return false;
    bool fire = false;
    AcDbObjectIterator* it = block->attributeIterator();
    for (; it && !it->done(); it->step())
    {
        AcDbAttribute* attr = nullptr;
        if (block->openAttribute(attr, it->objectId(), AcDb::kForWrite) != Acad::eOk || !attr)
            continue;
        if (!fireToo && IsFireNumber(attr->textStringConst()))
            fire = true;
        else
            attr->setInvisible(!attr->isInvisible());
        attr->close();
    }
    delete it;
    return fire;
}

// Hides the number of an opening or corner window unless it is a fire
// number (fireToo 0); whether it is one. Only "FC" marks a corner window.
bool HideNumber(AcDbObjectId id, bool fireToo)
{
    TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForWrite);
    if (!ent)
        return false;
    bool fire = false;
    if (auto* opening = TDbOpening::cast(ent.get()))
    {
        if (!fireToo && IsFireNumber(opening->GetNumber()))
            fire = true;
        else
            opening->SetShowNumber(false);
    }
    if (auto* corner = TDbCornerWin::cast(ent.get()))
    {
        if (!fireToo && wcsstr(corner->GetNumber(), L"FC"))
            fire = true;
        else
            corner->SetShowNumber(false);
    }
    return fire;
}
} // namespace

void CmdDeleteOpeningNumbers()
{
    const std::wstring blockLayers =
        std::wstring(LAY_WIN) + L"," + LAY_FIRE_DOOR + L"," + LAY_FIRE_WIN + L"," + LAY_FIRE_JL;
    // Openings and corner windows are taken on any layer, inserts only on the four layers listed
    // above.
    TRBList filter(acutBuildList(-4, L"<OR", RTDXF0, L"ZOR_OPENING", RTDXF0, L"ZOR_CORNER_WINDOW", -4,
                                 L"<AND", RTDXF0, L"INSERT", 8, blockLayers.c_str(), -4, L"AND>", -4, L"OR>",
                                 0));
    TPickEntSet picked;
    if (SelectEntities(L"\n请选择需要删除编号的门窗:<退出>", picked, filter) != RTNORM)
        return;

    TPickEntSet fire;
    for (AcDbObjectId id : picked.Ids())
    {
        const bool isFire =
            TEntitySet(id).Is(L"INSERT") ? InvertAttributes(id, false) : HideNumber(id, false);
        if (isFire)
            fire += id;
    }
    if (fire.IsEmpty())
        return;

    wchar_t answer[256] = L"";
    // Only Y or y goes on; Enter, Esc or other text ends the command with the fire numbers as the
    // first pass left them.
    if (acedGetString(0, L"\n发现有防火门窗，是否也同时删除门窗编号？<N>: ", answer, 256) != RTNORM ||
        _wcsicmp(answer, L"Y") != 0)
        return;
    for (AcDbObjectId id : fire.Ids())
    {
        if (TEntitySet(id).Is(L"INSERT"))
            InvertAttributes(id, true);
        else
            HideNumber(id, true);
    }
}
