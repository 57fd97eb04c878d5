/*
 * Answers message boxes from a script instead of showing them, and keeps a record of each. Both
 * AfxMessageBox overloads end in MessageBoxW, which starts from the box's default button, takes a
 * queued answer if there is one and accepts it when the box has that button. The outcome goes to
 * the transcript and to a list that can be read through messageBoxes until clearMessageBoxes
 * empties it. The list and the application title are shared by the whole process.
 */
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

// The order is that of the buttons on the box and matters, because defaultButton uses it as an
// index. An unknown type is treated as a plain OK box.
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

// What a box ends with when nobody answers: its default button, as Enter
// would take it.
int defaultButton(UINT type)
{
    std::vector<int> b = buttonsOf(type);
    // MB_DEFBUTTON2 is 0x100 and gives index 1, so with MB_YESNO it means No. An index past the
    // last button, such as MB_DEFBUTTON3 on the same box, falls back to the first.
    size_t n = (type & MB_DEFMASK) >> 8;
    return n < b.size() ? b[n] : b[0];
}

// The box as one transcript line: caption, buttons, text (its own line
// breaks kept, indented), the button taken.
std::wstring boxLine(const MessageBoxRecord& rec, const std::wstring& how)
{
    std::wstring buttons;
    for (int id : buttonsOf(rec.type))
        buttons += (buttons.empty() ? L"" : L" ") + buttonName(id);
    std::wstring text = rec.text;
    size_t a = text.find_first_not_of(L"\r\n");
    size_t b = text.find_last_not_of(L"\r\n");
    // A text of nothing but line breaks has no first character to find and becomes empty.
    text = a == std::wstring::npos ? L"" : text.substr(a, b - a + 1);
    // The search resumes after the break just handled, so each one is indented once.
    for (size_t p = text.find(L'\n'); p != std::wstring::npos; p = text.find(L'\n', p + 1))
        text.insert(p + 1, L"    ");
    return L"message box \"" + rec.caption + L"\" [" + buttons + L"]: " + text + L" -> " +
           buttonName(rec.result) + how;
}

// Turns a scripted answer into a button id, ignoring case and a leading "id": "IDYES", "yes" and
// "6" all give IDYES. Names are matched whole, with "tryagain" as one word. Anything else gives 0,
// which is no button's id.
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
    // This is the live list, so later boxes and clearMessageBoxes change what the caller sees;
    // copy it to keep it.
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

std::wstring buttonName(int id)
{
    switch (id)
    {
    case IDOK:
        return L"OK";
    case IDCANCEL:
        return L"Cancel";
    case IDABORT:
        return L"Abort";
    case IDRETRY:
        return L"Retry";
    case IDIGNORE:
        return L"Ignore";
    case IDYES:
        return L"Yes";
    case IDNO:
        return L"No";
    case IDTRYAGAIN:
        return L"Try Again";
    case IDCONTINUE:
        return L"Continue";
    default:
        return std::to_wstring(id);
    }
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
    std::wstring how = L" (no answer left: the default button)";
    // Set first, so that a missing or unsuitable answer still leaves a valid result.
    rec.result = defaultButton(uType);
    if (zwin::AnswerQueues::instance().take(L"messagebox", answer, rec.text))
    {
        int id = parseAnswer(answer);
        std::vector<int> buttons = buttonsOf(uType);
        if (std::find(buttons.begin(), buttons.end(), id) != buttons.end())
        {
            rec.result = id;
            rec.answered = true;
            how.clear();
        }
        else
        {
            // The unsuitable answer has already been taken from the queue, so it does not come up
            // again for the next box.
            recordFailure(L"message box \"" + rec.text + L"\" has no button \"" + answer + L"\"");
            how = L" (it has no button \"" + answer + L"\": the default button)";
        }
    }
    // Written last because the line includes the button taken.
    zwin::Recorder::instance().show(boxLine(rec, how));
    records().push_back(rec);
    return rec.result;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    // The help id is not used.
    return MessageBoxW(nullptr, lpszText, zmfc::appTitle().c_str(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    LPCWSTR text = nullptr;
    // With a size of 0 LoadStringW stores a pointer to the resource text itself instead of copying
    // it. That text need not end in a null, hence the copy by length below.
    int len = LoadStringW(AfxGetResourceHandle(), nIDPrompt, reinterpret_cast<LPWSTR>(&text), 0);
    std::wstring prompt = len > 0 && text ? std::wstring(text, static_cast<size_t>(len)) : std::wstring();
    // A missing string is reported, but the box still runs with an empty text and takes its answer
    // from the queue.
    if (len <= 0)
        zmfc::recordFailure(L"no string " + std::to_wstring(nIDPrompt) + L" for a message box");
    return AfxMessageBox(prompt.c_str(), nType, nIDHelp);
}
