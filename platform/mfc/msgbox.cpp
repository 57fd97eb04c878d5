#include "platform/mfc/msgbox.h"

#include "platform/mfc/hostdlg.h"
#include "platform/mfc/window.h"
#include "platform/win/resources.h"
#include "platform/win/record.h"

#include <algorithm>
#include <cwctype>

namespace zmfc
{
namespace
{
std::vector<MessageBoxRecord>& records()
{
    static std::vector<MessageBoxRecord> list;
    return list;
}

std::wstring& title()
{
    static std::wstring t = L"zapi";
    return t;
}

std::vector<int> buttonsOf(UINT type)
{
    switch (type & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
        return {IDOK};
    }
}

// What a box ends with when nobody answers: Esc where it has Cancel, else
// its safe choice.
int unansweredResult(UINT type)
{
    std::vector<int> b = buttonsOf(type);
    if (std::find(b.begin(), b.end(), IDCANCEL) != b.end())
        return IDCANCEL;
    if ((type & MB_TYPEMASK) == MB_YESNO)
        return IDNO;
    if ((type & MB_TYPEMASK) == MB_ABORTRETRYIGNORE)
        return IDABORT;
    return IDOK;
}

int parseAnswer(std::wstring a)
{
    std::transform(a.begin(), a.end(), a.begin(), [](wchar_t c) { return std::towlower(c); });
    if (a.rfind(L"id", 0) == 0)
        a = a.substr(2);
    static const std::pair<const wchar_t*, int> names[] = {{L"ok", IDOK},
                                                           {L"cancel", IDCANCEL},
                                                           {L"abort", IDABORT},
                                                           {L"retry", IDRETRY},
                                                           {L"ignore", IDIGNORE},
                                                           {L"yes", IDYES},
                                                           {L"no", IDNO},
                                                           {L"close", IDCLOSE},
                                                           {L"help", IDHELP},
                                                           {L"tryagain", IDTRYAGAIN},
                                                           {L"continue", IDCONTINUE}};
    for (const auto& [name, id] : names)
        if (a == name)
            return id;
    if (!a.empty() && std::all_of(a.begin(), a.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return std::stoi(a);
    return 0;
}
} // namespace

const std::vector<MessageBoxRecord>& messageBoxes()
{
    return records();
}

void clearMessageBoxes()
{
    records().clear();
}

void setAppTitle(const std::wstring& t)
{
    title() = t;
}

const std::wstring& appTitle()
{
    return title();
}
} // namespace zmfc

int MessageBoxW(HWND, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    using namespace zmfc;
    MessageBoxRecord rec;
    rec.text = lpText ? lpText : L"";
    // Windows' own caption for a box without one.
    rec.caption = lpCaption ? lpCaption : L"Error";
    rec.type = uType;
    zwin::Recorder::instance().record(L"messagebox", rec.text);
    std::wstring answer;
    rec.result = unansweredResult(uType);
    if (zwin::AnswerQueues::instance().take(L"messagebox", answer, rec.text))
    {
        int id = parseAnswer(answer);
        std::vector<int> buttons = buttonsOf(uType);
        if (std::find(buttons.begin(), buttons.end(), id) != buttons.end())
        {
            rec.result = id;
            rec.answered = true;
        }
        else
            recordFailure(L"message box \"" + rec.text + L"\" has no button \"" + answer + L"\"");
    }
    records().push_back(rec);
    return rec.result;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    return MessageBoxW(nullptr, lpszText, zmfc::appTitle().c_str(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    LPCWSTR text = nullptr;
    int len = LoadStringW(AfxGetResourceHandle(), nIDPrompt, reinterpret_cast<LPWSTR>(&text), 0);
    std::wstring prompt = len > 0 && text ? std::wstring(text, static_cast<size_t>(len)) : std::wstring();
    if (len <= 0)
        zmfc::recordFailure(L"no string " + std::to_wstring(nIDPrompt) + L" for a message box");
    return AfxMessageBox(prompt.c_str(), nType, nIDHelp);
}
