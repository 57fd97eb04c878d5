// The installed TrueType faces that support the GB2312 script, with their
// character sets and pitch-and-family bytes: three parallel owning lists,
// refilled from the system's fonts before each use. The attribute text
// style keeps one; the line-type text styles, the water text styles and
// the font check each keep their own.
#pragma once

#include "platform/kernel/ktypes.h"
#include "platform/win/fonts.h"

class TInstalledFontList
{
public:
    TInstalledFontList();
    TInstalledFontList(const TInstalledFontList&) = delete;
    TInstalledFontList& operator=(const TInstalledFontList&) = delete;

    // Empties the three lists, deleting their elements.
    void Reset();
    // Reset, then enumerate every face of every script over the drawing
    // view's device context; `proc` gets each font with this list as its
    // lParam (null: this list's own callback). Without a drawing view the
    // list stays empty.
    void Refill(FONTENUMPROCW proc = nullptr);
    // The filling rule for one enumerated font: TrueType, a face name,
    // not "marlett", not listed yet, script "CHINESE_GB2312". True when the
    // face was added.
    bool Consider(const LOGFONTW* font, DWORD fontType);
    // The enumeration callback that fills the list passed as lParam; it
    // always answers 1 so that the enumeration goes on.
    static int CALLBACK EnumProc(const LOGFONTW* font, const TEXTMETRICW* metric, DWORD fontType,
                                 LPARAM lParam);

    int Length() const { return m_faces.Length(); }
    // Position of a face, compared ignoring case; -1 when absent.
    int Find(const wchar_t* face) const;
    const wchar_t* FaceAt(int index) const { return m_faces.At(index); }
    // 0 outside the list.
    int CharsetAt(int index) const;
    int PitchAndFamilyAt(int index) const;

    const TWCStringList& Faces() const { return m_faces; }

private:
    TWCStringList m_faces;
    TDPtrList<int> m_charsets;
    TDPtrList<int> m_pitchAndFamily;
};
