/*
 * Moves values between dialog controls and program variables, in the direction m_bSaveAndValidate
 * gives, and checks them on the way in. CWnd::UpdateData builds a CDataExchange and runs the
 * virtual DoDataExchange, whose DDX_ calls look up their control through PrepareCtrl or
 * PrepareEditCtrl and then talk to it by messages. The exchange object remembers the last control
 * prepared; Fail focuses it and DDV_MaxChars limits it, so a DDV_ call must directly follow the
 * DDX_ call for its control. A failure travels as an exception that skips the rest of
 * DoDataExchange, and values stored before it stay stored.
 */
#include "platform/mfc/ddx.h"

#include "platform/mfc/msgbox.h"
#include "platform/mfc/window.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace zmfc
{
// These definitions need the extern declarations of ddx.h in sight: a const object at namespace
// scope otherwise has internal linkage and other sources could not link to it.
const wchar_t* const kMsgEnterInteger = L"Please enter an integer.";
const wchar_t* const kMsgEnterPositiveInteger = L"Please enter a positive integer.";
const wchar_t* const kMsgEnterNumber = L"Please enter a number.";
} // namespace zmfc

namespace
{
using zmfc::findWindow;

std::wstring windowText(HWND h)
{
    // A handle that names no window reads as empty text.
    zmfc::WindowData* w = findWindow(h);
    if (!w)
        return {};
    LRESULT n = zmfc::sendMessage(h, WM_GETTEXTLENGTH, 0, 0);
    // One element more than the reported length, for the NUL: a text of 5 characters gets a buffer
    // of 6, and WM_GETTEXT is told 6 because its count includes the terminator.
    std::vector<wchar_t> buf(static_cast<size_t>(n) + 1, 0);
    zmfc::sendMessage(h, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
    return buf.data();
}

// Sets the text only when it differs, so an edit does not flicker or send
// EN_CHANGE for nothing.
void setWindowTextIfChanged(HWND h, const std::wstring& text)
{
    if (windowText(h) != text)
        zmfc::sendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// %g keeps at most `digits` significant digits and drops trailing zeros, so 2.5 gives "2.5" and
// not "2.500000". Large values switch to exponent form, such as "1e+20", which parseReal reads
// back.
std::wstring formatG(double v, int digits)
{
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%.*g", digits, v);
    return buf;
}

// The whole text (blanks around allowed) as a number; false otherwise.
bool parseSigned(const std::wstring& text, long long lo, long long hi, long long& out)
{
    const wchar_t* p = text.c_str();
    while (std::iswspace(*p))
        ++p;
    if (!*p)
        return false;
    wchar_t* end = nullptr;
    // wcstoll reports overflow through errno but does not clear it on success, so a stale ERANGE
    // would reject a good number.
    errno = 0;
    // Base 10 is fixed: "010" is ten, and "0x10" stops at the x and is rejected by the test for
    // leftover text.
    long long v = std::wcstoll(p, &end, 10);
    if (end == p || errno == ERANGE)
        return false;
    while (std::iswspace(*end))
        ++end;
    // The range is tested in the wide type, before a caller narrows the value: 2147483648 is
    // refused for an int instead of wrapping. `out` is written only on success.
    if (*end || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool parseUnsigned(const std::wstring& text, unsigned long long hi, unsigned long long& out)
{
    const wchar_t* p = text.c_str();
    while (std::iswspace(*p))
        ++p;
    // The minus sign has to be refused here, because wcstoull accepts it and negates in the
    // unsigned type: "-18446744073709551615" would come out as 1 and pass the range test.
    if (!*p || *p == L'-')
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    unsigned long long v = std::wcstoull(p, &end, 10);
    if (end == p || errno == ERANGE)
        return false;
    while (std::iswspace(*end))
        ++end;
    if (*end || v > hi)
        return false;
    out = v;
    return true;
}

// Accepts what wcstod does, including exponents, provided that only blanks follow. Where the
// decimal point is a dot, "1,5" stops at the comma and is rejected.
bool parseReal(const std::wstring& text, double& out)
{
    const wchar_t* p = text.c_str();
    while (std::iswspace(*p))
        ++p;
    if (!*p)
        return false;
    wchar_t* end = nullptr;
    double v = std::wcstod(p, &end);
    if (end == p)
        return false;
    while (std::iswspace(*end))
        ++end;
    if (*end)
        return false;
    out = v;
    return true;
}

// Does not return, since Fail throws. The callers rely on this: the assignment after their check
// runs only for a value that passed, so a rejected text leaves the variable as it was.
void failWith(CDataExchange* pDX, const std::wstring& message)
{
    AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
    pDX->Fail();
}

// lo and hi must lie within T's range, which makes the narrowing cast below lossless.
template <class T> void textSigned(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        long long v = 0;
        if (!parseSigned(windowText(h), lo, hi, v))
            failWith(pDX, zmfc::kMsgEnterInteger);
        value = static_cast<T>(v);
    }
    else
        setWindowTextIfChanged(h, std::to_wstring(static_cast<long long>(value)));
}

// The same pattern for unsigned types. A negative number, a word and a value above hi all bring up
// the same message; for a BYTE that includes "256".
template <class T> void textUnsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long hi)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        unsigned long long v = 0;
        if (!parseUnsigned(windowText(h), hi, v))
            failWith(pDX, zmfc::kMsgEnterPositiveInteger);
        value = static_cast<T>(v);
    }
    else
        setWindowTextIfChanged(h, std::to_wstring(static_cast<unsigned long long>(value)));
}

int comboKind(HWND h)
{
    zmfc::WindowData* w = findWindow(h);
    // The low two bits hold the combo box type: 1 simple, 2 drop-down, 3 drop-down list. A missing
    // window gives 0, which callers treat as a box with an edit part.
    return w ? static_cast<int>(w->style & 3) : 0;
}
} // namespace

// ---- CDataExchange and UpdateData --------------------------------------------------------
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND h = zmfc::childById(m_pDlgWnd ? m_pDlgWnd->m_hWnd : nullptr, nIDC);
    if (!h)
    {
        CString caption;
        if (m_pDlgWnd)
            m_pDlgWnd->GetWindowText(caption);
        zmfc::recordFailure(L"no control " + std::to_wstring(nIDC) + L" in dialog " + caption.str() +
                            L" for data exchange");
        // Throws, so the assignments below see only a control that exists.
        Fail();
    }
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    m_idLastControl = static_cast<UINT>(nIDC);
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears the flag. It makes Fail select the text as well as move
    // the focus.
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    // Focus moves only when saving. The handle is looked up again because the window may have gone
    // since it was prepared.
    if (m_bSaveAndValidate && m_hWndLastControl && findWindow(m_hWndLastControl))
    {
        // Back to the control the person has to correct.
        zmfc::setFocus(m_hWndLastControl);
        // 0 to -1 selects the whole text, so that typing replaces the rejected entry.
        if (m_bEditLastControl)
            zmfc::sendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw zmfc::DataExchangeFailure{};
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try
    {
        // Only DataExchangeFailure is turned into FALSE; another exception thrown by an override
        // passes through to the caller.
        DoDataExchange(&dx);
    }
    catch (const zmfc::DataExchangeFailure&)
    {
        return FALSE;
    }
    return TRUE;
}

// The base class binds nothing, so UpdateData succeeds for a window without an override.
void CWnd::DoDataExchange(CDataExchange*) {}

// ---- DDX -------------------------------------------------------------------------------
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = windowText(h);
    else
        setWindowTextIfChanged(h, value.str());
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    textSigned(pDX, nIDC, value, INT_MIN, INT_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    textUnsigned(pDX, nIDC, value, UINT_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    textUnsigned(pDX, nIDC, value, 255);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        double v = 0;
        if (!parseReal(windowText(h), v))
            failWith(pDX, zmfc::kMsgEnterNumber);
        value = v;
    }
    else
        setWindowTextIfChanged(h, formatG(value, DBL_DIG));
}

// Shown with FLT_DIG (6) digits: 0.1f widened to double is about 0.10000000149, which 15 digits
// would display as noise, while 6 give "0.1".
void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        double v = 0;
        if (!parseReal(windowText(h), v))
            failWith(pDX, zmfc::kMsgEnterNumber);
        value = static_cast<float>(v);
    }
    else
        setWindowTextIfChanged(h, formatG(value, FLT_DIG));
}

void DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        std::wstring t = windowText(h);
        // nMaxLen counts the NUL. With nMaxLen 8 and a text of 10 characters, n is min(10, 7) = 7
        // and the NUL goes to value[7]. With nMaxLen 0 or less nothing is written.
        size_t n = nMaxLen > 0 ? std::min(t.size(), static_cast<size_t>(nMaxLen - 1)) : 0;
        std::copy_n(t.begin(), n, value);
        if (nMaxLen > 0)
            value[n] = 0;
    }
    else
    {
        // Limits typing to what the save branch can store: 7 characters for a buffer of 8. A null
        // value is shown as empty text.
        zmfc::sendMessage(h, EM_LIMITTEXT, static_cast<WPARAM>(nMaxLen > 0 ? nMaxLen - 1 : 0), 0);
        setWindowTextIfChanged(h, value ? value : L"");
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(zmfc::sendMessage(h, BM_GETCHECK, 0, 0));
    else
    {
        // The button states: 0 unchecked, 1 checked, 2 indeterminate.
        ASSERT(value >= 0 && value <= 2);
        zmfc::sendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    // nIDC names the first button of the group, and value is the position within it. With three
    // buttons and the second checked, saving gives 1; loading 1 checks the second and unchecks the
    // others.
    HWND first = pDX->PrepareCtrl(nIDC);
    zmfc::WindowData* w = findWindow(first);
    zmfc::WindowData* parent = w ? findWindow(w->parent) : nullptr;
    if (!parent)
        return;
    ASSERT(w->style & WS_GROUP);
    // The walk stores only a checked button's index, so -1 must be in place beforehand to mean
    // that none is checked. If several are checked, the last one wins.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    const std::vector<HWND>& kids = parent->children;
    auto at = std::find(kids.begin(), kids.end(), first);
    int index = 0;
    for (auto it = at; it != kids.end(); ++it)
    {
        zmfc::WindowData* c = findWindow(*it);
        // The first button carries WS_GROUP itself and is exempt; the next sibling with that style
        // starts another group.
        if (it != at && (c->style & WS_GROUP))
            break;
        DWORD type = c->style & BS_TYPEMASK;
        // Siblings that are not radio buttons are passed over before the index advances, so a
        // label between two buttons does not shift the numbering.
        if (c->className != w->className || (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate)
        {
            if (zmfc::sendMessage(*it, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        }
        else
            zmfc::sendMessage(*it, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    // -1 means no selection in both directions: CB_GETCURSEL returns it as CB_ERR, and
    // CB_SETCURSEL clears the selection when given it.
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(zmfc::sendMessage(h, CB_GETCURSEL, 0, 0));
    else
        zmfc::sendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        value = windowText(h);
        return;
    }
    // The first item that starts with the value; an editable box shows the value itself. An
    // empty value selects nothing: as a prefix it would pick the first row, which OK would
    // then save as if the person had chosen it.
    if (value.IsEmpty())
        zmfc::sendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    else
        zmfc::sendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(value.GetString()));
    // Puts the value back after a prefix match: "Ban" may have selected "Banana", and the edit
    // part should still read "Ban". A drop-down list has no edit part to write to.
    if (comboKind(h) != CBS_DROPDOWNLIST)
        setWindowTextIfChanged(h, value.str());
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        value = windowText(h);
        return;
    }
    // Starting at -1 searches from the first item. Without a match, a drop-down list keeps its
    // current selection, while the other kinds show the value as text.
    LRESULT i = zmfc::sendMessage(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(value.GetString()));
    if (i != CB_ERR)
        zmfc::sendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    else if (comboKind(h) != CBS_DROPDOWNLIST)
        setWindowTextIfChanged(h, value.str());
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(zmfc::sendMessage(h, LB_GETCURSEL, 0, 0));
    else
        zmfc::sendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Shared by the list box string exchange; `exact` chooses whole-string or prefix search and
// matters only when loading.
static void lbString(CDataExchange* pDX, int nIDC, CString& value, bool exact)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        int i = static_cast<int>(zmfc::sendMessage(h, LB_GETCURSEL, 0, 0));
        if (i < 0)
        {
            value.Empty();
            return;
        }
        int n = static_cast<int>(zmfc::sendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
        // An error length of -1 is raised to 0, so the buffer has at least the element for the
        // NUL.
        std::vector<wchar_t> buf(static_cast<size_t>(std::max(n, 0)) + 1, 0);
        zmfc::sendMessage(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
        value = buf.data();
        return;
    }
    // Not found, or an empty value (which as a prefix would pick the first row): no selection.
    LRESULT i = value.IsEmpty()
                    ? LB_ERR
                    : zmfc::sendMessage(h, exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING,
                                        static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    zmfc::sendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(i == LB_ERR ? -1 : i), 0);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    lbString(pDX, nIDC, value, false);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // DoDataExchange runs on each UpdateData, but the object is attached only once. This early
    // return also leaves the exchange's last control unchanged.
    if (rControl.m_hWnd)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(h))
    {
        zmfc::recordFailure(L"control " + std::to_wstring(nIDC) + L" is already bound to another object");
        pDX->Fail();
    }
}

// ---- DDV -------------------------------------------------------------------------------
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate)
    {
        // When saving, the length of the stored value is checked; exactly nChars characters are
        // allowed.
        if (value.GetLength() > nChars)
            failWith(pDX, L"Please enter no more than " + std::to_wstring(nChars) + L" characters.");
        return;
    }
    if (pDX->m_hWndLastControl)
    {
        // When loading, the limit goes to the control so that typing stops at nChars. A combo box
        // takes a message of its own for this.
        bool combo = findWindow(pDX->m_hWndLastControl) &&
                     zmfc::equalNoCase(findWindow(pDX->m_hWndLastControl)->className, L"COMBOBOX");
        zmfc::sendMessage(pDX->m_hWndLastControl, combo ? CB_LIMITTEXT : EM_LIMITTEXT,
                          static_cast<WPARAM>(nChars), 0);
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // Both bounds are allowed values: 1 to 10 accepts 1 and 10. The DDX_ call has already stored
    // the value, so a rejected one remains in the variable although UpdateData returns FALSE.
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        failWith(pDX, L"Please enter an integer between " + std::to_wstring(minVal) + L" and " +
                          std::to_wstring(maxVal) + L".");
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal)
{
    // Bounds are written with formatG because to_wstring would print 0.5 as "0.500000".
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        failWith(pDX, L"Please enter a number between " + formatG(minVal, DBL_DIG) + L" and " +
                          formatG(maxVal, DBL_DIG) + L".");
}
