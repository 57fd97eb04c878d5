/*
 * Keeps an edit box numeric in two stages. OnChar refuses characters that no number contains;
 * OnChange then goes over the whole text after a change, which also covers pasted text. DoInteger
 * and DoReal edit a copy of the text and move the selection along with it, and OnChange writes
 * both back. The updating flag keeps that write from starting another round.
 */
#include "toolkit/controls/CRealEdit.h"

#include <cwchar>

namespace
{
bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Deletes the character at p; the selection stays on the same characters.
void RemoveAt(CString& text, int p, int& selStart, int& selEnd)
{
    // Deleting before the selection shifts both ends, deleting inside it shortens it, and deleting
    // behind it changes neither. This relies on selStart not exceeding selEnd.
    text.Delete(p, 1);
    if (p < selStart)
    {
        --selStart;
        --selEnd;
    }
    else if (p < selEnd)
        --selEnd;
}

// Puts the sign a negative-only box always shows in front; whether it had to.
bool ForceMinus(CString& text, int& selStart, int& selEnd)
{
    if (!text.IsEmpty() && text[0] == L'-')
        return false;
    text.Insert(0, L'-');
    ++selStart;
    ++selEnd;
    return true;
}
} // namespace

IMPLEMENT_DYNCREATE(CRealEdit, CEdit)

BEGIN_MESSAGE_MAP(CRealEdit, CEdit)
ON_WM_CHAR()
ON_CONTROL_REFLECT_EX(EN_CHANGE, &CRealEdit::OnChange)
END_MESSAGE_MAP()

CRealEdit::CRealEdit() = default;

CRealEdit::~CRealEdit() = default;

void CRealEdit::SetDataType(EDataType type)
{
    // Text already in the box is not checked now, but at its next change.
    m_eType = type;
}

CRealEdit::EDataType CRealEdit::GetDataType()
{
    return m_eType;
}

void CRealEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    // Control characters pass, so Backspace and the clipboard keys go on working. The filter is
    // the same for all checked types; a point typed into an integer box is removed later by
    // OnChange.
    bool printable = ch >= 0x20 && ch != 0x7F;
    if (m_eType != kAnything && printable && !IsDigit(static_cast<wchar_t>(ch)) &&
        !std::wcschr(L"+-.Ee", static_cast<wchar_t>(ch)))
        return;
    CEdit::OnChar(ch, repeat, flags);
}

BOOL CRealEdit::OnChange()
{
    // Our own write-back is no change the parent needs to hear of.
    if (m_bUpdating)
        return TRUE;
    if (m_eType == kAnything)
        return FALSE;
    int selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    CString text;
    GetWindowText(text);
    // An empty box stays empty; otherwise a negative-only box would get its minus back at once and
    // could never be cleared.
    if (text.IsEmpty())
        return FALSE;
    if (selEnd < selStart)
        selEnd = text.GetLength();
    // Both range tests depend on the order of the enum values: integer kinds 1 to 3, real kinds 4
    // to 6.
    if (m_eType >= kInteger && m_eType <= kNegativeInteger)
        DoInteger(text, selStart, selEnd);
    else if (m_eType >= kReal && m_eType <= kNegativeReal)
        DoReal(text, selStart, selEnd);
    else
        return FALSE;
    m_bUpdating = 1;
    SetWindowText(text);
    // SetWindowText resets the selection, so the adjusted one is set again after it.
    SetSel(selStart, selEnd);
    m_bUpdating = 0;
    return FALSE;
}

// Drops leading characters until one may start the number, then keeps digits only. In a
// negative-only box "12a" with the caret at 3 becomes "-12a" with the caret at 4, then "-12" with
// the caret at 3.
void CRealEdit::DoInteger(CString& text, int& selStart, int& selEnd)
{
    bool minusAllowed = m_eType != kPositiveInteger;
    bool plusAllowed = m_eType != kNegativeInteger;
    int pos = 0;
    while (!text.IsEmpty())
    {
        wchar_t c = text[0];
        if ((c == L'-' && minusAllowed) || (c == L'+' && plusAllowed) || IsDigit(c))
        {
            pos = 1;
            break;
        }
        RemoveAt(text, 0, selStart, selEnd);
    }
    // The scan goes on after the kept first character and an added sign.
    if (m_eType == kNegativeInteger && ForceMinus(text, selStart, selEnd))
        ++pos;
    for (int i = pos; i < text.GetLength();)
    {
        if (IsDigit(text[i]))
            ++i;
        else
            RemoveAt(text, i, selStart, selEnd);
    }
}

void CRealEdit::DoReal(CString& text, int& selStart, int& selEnd)
{
    bool minusAllowed = m_eType != kPositiveReal;
    bool plusAllowed = m_eType != kNegativeReal;
    // Remember that a point or an exponent mark has been kept, so a second one is dropped: "1.2.3"
    // becomes "1.23".
    bool point = false, exponent = false;
    int pos = 0;
    while (!text.IsEmpty())
    {
        wchar_t c = text[0];
        if ((c == L'-' && minusAllowed) || (c == L'+' && plusAllowed) || IsDigit(c) || c == L'.')
        {
            // The main scan starts behind this character, so a leading point has to be noted here.
            point = c == L'.';
            pos = 1;
            break;
        }
        RemoveAt(text, 0, selStart, selEnd);
    }
    if (m_eType == kNegativeReal && ForceMinus(text, selStart, selEnd))
        ++pos;
    for (int i = pos; i < text.GetLength();)
    {
        wchar_t c = text[i];
        bool keep = false;
        if (IsDigit(c))
            keep = true;
        else if (c == L'.' && !point)
            keep = point = true;
        else if ((c == L'E' || c == L'e') && !exponent)
            keep = exponent = true;
        else if ((c == L'-' || c == L'+') && exponent && i > 0)
            keep = true; // the exponent's sign
        if (keep)
            ++i;
        else
            RemoveAt(text, i, selStart, selEnd);
    }
}
