/*
 * Collects the installed TrueType faces that support GB2312 by asking GDI. Refill clears the
 * lists, borrows the drawing view's device context and starts the enumeration; each font then
 * passes through EnumProc to Consider, unless the caller supplied its own callback. Consider
 * appends to the three lists together, so an index from Find also fits CharsetAt and
 * PitchAndFamilyAt.
 */
#include "frame/InstalledFontList.h"

#include "platform/host/view.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/crt.h"

#include <cstring>

TInstalledFontList::TInstalledFontList() : m_charsets(true), m_pitchAndFamily(true) {}

void TInstalledFontList::Reset()
{
    m_faces.Reset();
    m_charsets.Reset();
    m_pitchAndFamily.Reset();
}

void TInstalledFontList::Refill(FONTENUMPROCW proc)
{
    Reset();
    AcDrawingView* view = acedGetAcadDwgView();
    if (!view)
        return;
    HDC dc = view->GetDC();
    if (!dc)
        return;
    LOGFONTW lf;
    std::memset(&lf, 0, sizeof lf);
    // With this character set and no face name, GDI reports each face once for every script it
    // supports.
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &lf, proc ? proc : &TInstalledFontList::EnumProc, reinterpret_cast<LPARAM>(this),
                        0);
    view->ReleaseDC(dc);
}

bool TInstalledFontList::Consider(const LOGFONTW* font, DWORD fontType)
{
    if (!font || !(fontType & TRUETYPE_FONTTYPE) || !font->lfFaceName[0])
        return false;
    if (_wcsicmp(font->lfFaceName, L"marlett") == 0)
        return false;
    // Only accepted faces are listed, so a face turned down for one script can still enter when
    // its GB2312 entry arrives.
    if (m_faces.Index(font->lfFaceName, 0) >= 0)
        return false;
    // The enumeration hands over an ENUMLOGFONTEXW: the script follows the
    // face's logical font.
    const auto* ex = reinterpret_cast<const ENUMLOGFONTEXW*>(font);
    if (_wcsicmp(ex->elfScript, L"CHINESE_GB2312") != 0)
        return false;
    m_faces.Append(ZorExport::WStrNew(font->lfFaceName));
    m_charsets.Append(new int(font->lfCharSet));
    m_pitchAndFamily.Append(new int(font->lfPitchAndFamily));
    return true;
}

int CALLBACK TInstalledFontList::EnumProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType,
                                          LPARAM lParam)
{
    if (auto* list = reinterpret_cast<TInstalledFontList*>(lParam))
        list->Consider(font, fontType);
    return 1;
}

int TInstalledFontList::Find(const wchar_t* face) const
{
    return face ? m_faces.Index(face, 1) : -1;
}

int TInstalledFontList::CharsetAt(int index) const
{
    const int* v = m_charsets.At(index);
    return v ? *v : 0;
}

int TInstalledFontList::PitchAndFamilyAt(int index) const
{
    const int* v = m_pitchAndFamily.At(index);
    return v ? *v : 0;
}
