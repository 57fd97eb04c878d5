/*
 * Answers the host's colour dialog from a queue of scripted answers instead of a person. An answer
 * is parsed before it is queued and again when the dialog takes it, by the same function, so both
 * ends agree on what counts as a colour. Each outcome is recorded and shown, and the caller's
 * colour changes on success alone.
 */
#include "platform/host/colordlg.h"

#include "platform/win/record.h"

#include <cwctype>

namespace
{
constexpr const wchar_t* kQueue = L"color";

// -1 for Cancel, -2 for text that names no colour.
int colourOf(const std::wstring& answer)
{
    // Blanks and case do not count: " By Layer" becomes "bylayer".
    std::wstring a;
    for (wchar_t c : answer)
        if (!std::iswspace(c))
            a += static_cast<wchar_t>(std::towlower(c));
    if (a == L"cancel")
        return -1;
    if (a == L"bylayer")
        return 256;
    if (a == L"byblock")
        return 0;
    // At most three digits get through, so n stays at 999 or below and cannot overflow.
    if (a.empty() || a.size() > 3)
        return -2;
    int n = 0;
    for (wchar_t c : a)
    {
        if (c < L'0' || c > L'9')
            return -2;
        n = n * 10 + (c - L'0');
    }
    // "0" is refused, since ByBlock is asked for by its word; "007" gives 7.
    return n >= 1 && n <= 255 ? n : -2;
}
} // namespace

bool acedSetColorDialog(int& nColor, bool bAllowMetaColor, int nCurLayerColor)
{
    auto& rec = zwin::Recorder::instance();
    rec.record(L"colordialog", L"open on " + std::to_wstring(nColor) + L", layer colour " +
                                   std::to_wstring(nCurLayerColor) +
                                   (bAllowMetaColor ? L", ByLayer/ByBlock allowed" : L""));
    const std::wstring shown = L"colour dialog (colour " + std::to_wstring(nColor) + L", layer colour " +
                               std::to_wstring(nCurLayerColor) + L") -> ";
    std::wstring answer;
    if (!zwin::AnswerQueues::instance().take(kQueue, answer, L"选择颜色"))
    {
        rec.show(shown + L"Cancel (no answer left)");
        return false;
    }
    int c = colourOf(answer);
    if (c == -1)
    {
        rec.record(L"colordialog", L"cancel");
        rec.show(shown + L"Cancel");
        return false;
    }
    // Without bAllowMetaColor the words for 0 and 256 pass the parser but are still refused here.
    if (c == -2 || (!bAllowMetaColor && (c == 0 || c == 256)))
    {
        // A person cannot pick what the dialog does not offer; the script is wrong.
        rec.record(L"failure", L"colour dialog: cannot choose \"" + answer + L"\"");
        rec.show(shown + L"Cancel (it offers no \"" + answer + L"\")");
        return false;
    }
    nColor = c;
    rec.record(L"colordialog", L"chose " + std::to_wstring(c));
    rec.show(shown + (c == 256 ? L"ByLayer" : c == 0 ? L"ByBlock" : std::to_wstring(c)));
    return true;
}

namespace zhost
{
bool isColorDialogAnswer(const std::wstring& answer)
{
    // "cancel" gives -1, so it counts as an answer.
    return colourOf(answer) != -2;
}

bool answerColorDialog(const std::wstring& answer)
{
    if (!isColorDialogAnswer(answer))
        return false;
    zwin::AnswerQueues::instance().push(kQueue, answer);
    return true;
}
} // namespace zhost
