/*
 * Answers Windows file dialogs from a script queue instead of showing them, and returns the choice
 * in the caller's OPENFILENAMEW. Both entry points run one loop, which takes an answer, turns it
 * into full paths, applies the must-exist and overwrite checks, and packs the result into the
 * caller's buffer. CFileDialog owns such a structure and its buffers, and its getters decode that
 * buffer each time they are called. Packing and decoding share one layout, so a change to either
 * side needs the other changed too. Answers must be queued before the dialog runs, since an empty
 * queue cancels it.
 */
#include "platform/mfc/filedlg.h"

#include "platform/mfc/msgbox.h"
#include "platform/mfc/window.h"
#include "platform/win/files.h"
#include "platform/win/path.h"
#include "platform/win/record.h"

#include <algorithm>

namespace
{
DWORD g_lastError = 0;

// "a|b|c" of the answer, the filter's NUL-separated pairs.
std::vector<std::wstring> split(const std::wstring& s, wchar_t sep)
{
    std::vector<std::wstring> out;
    size_t start = 0;
    for (;;)
    {
        size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::wstring::npos ? std::wstring::npos : at - start));
        if (at == std::wstring::npos)
            return out;
        start = at + 1;
    }
}

std::wstring filterText(LPCWSTR filter)
{
    std::wstring out;
    // Each step skips one string and its NUL; the empty string that closes the list stops the
    // loop. A null filter gives an empty result.
    for (LPCWSTR p = filter; p && *p; p += wcslen(p) + 1)
        out += (out.empty() ? L"" : L"|") + std::wstring(p);
    return out;
}

// Index just past the last slash of either kind, or 0 when there is none, so substr from it gives
// the name and substr up to it gives the folder with its slash.
size_t nameStart(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? 0 : slash + 1;
}

bool isAbsolute(const std::wstring& p)
{
    return (p.size() >= 2 && p[1] == L':') || (!p.empty() && (p[0] == L'\\' || p[0] == L'/'));
}

std::wstring resolve(const OPENFILENAMEW& ofn, std::wstring name)
{
    // The initial folder applies only to names with neither a drive colon nor a leading slash.
    if (!isAbsolute(name) && ofn.lpstrInitialDir && *ofn.lpstrInitialDir)
    {
        std::wstring dir = ofn.lpstrInitialDir;
        if (dir.back() != L'\\' && dir.back() != L'/')
            dir += L'\\';
        name = dir + name;
    }
    std::wstring full = WinFullPath(name);
    size_t start = nameStart(full);
    // The search starts at the name, so a dot in a folder does not count as an extension: with
    // "dwg", plan under C:\v1.2 becomes plan.dwg, while plan.old stays as it is.
    if (ofn.lpstrDefExt && *ofn.lpstrDefExt && full.find(L'.', start) == std::wstring::npos)
        full += L"." + std::wstring(ofn.lpstrDefExt);
    return full;
}

// A folder does not count as existing here, so a must-exist open refuses one and a save does not
// ask to replace it.
bool exists(const std::wstring& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// One dialog: the next answers until one is accepted, or Cancel.
BOOL runFileDialog(LPOPENFILENAMEW ofn, bool open)
{
    g_lastError = 0;
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0)
        return FALSE;
    std::wstring title = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : (open ? L"打开" : L"另存为");
    std::wstring what = std::wstring(open ? L"open" : L"save") + L" \"" + title + L"\"";
    if (std::wstring f = filterText(ofn->lpstrFilter); !f.empty())
        what += L" filter \"" + f + L"\"";
    if (ofn->lpstrDefExt && *ofn->lpstrDefExt)
        what += L" ext \"" + std::wstring(ofn->lpstrDefExt) + L"\"";
    if (*ofn->lpstrFile)
        what += L" name \"" + std::wstring(ofn->lpstrFile) + L"\"";
    zwin::Recorder& rec = zwin::Recorder::instance();
    std::wstring shown = std::wstring(open ? L"open" : L"save") + L" file dialog \"" + title + L"\"";
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir)
        shown += L" in " + std::wstring(ofn->lpstrInitialDir);
    if (*ofn->lpstrFile)
        shown += L" name \"" + std::wstring(ofn->lpstrFile) + L"\"";
    shown += L" -> ";
    // Each pass uses up one answer. A refused answer loops back for the next, and running out of
    // answers ends the loop as Cancel.
    for (;;)
    {
        std::wstring answer;
        const bool given = zwin::AnswerQueues::instance().take(L"file", answer, what);
        // An empty answer is a scripted Cancel and a missing one an implied Cancel. The caller
        // sees FALSE for both; only the shown text tells them apart.
        if (!given || answer.empty())
        {
            rec.record(L"file", what + L" => (cancelled)");
            rec.show(shown + (given ? L"Cancel" : L"Cancel (no answer left)"));
            return FALSE;
        }
        rec.show(shown + answer);
        std::vector<std::wstring> names = split(answer, L'|');
        if (names.size() > 1 && !(ofn->Flags & OFN_ALLOWMULTISELECT))
        {
            zmfc::recordFailure(L"file dialog " + title + L" takes one file, not \"" + answer + L"\"");
            continue;
        }
        std::vector<std::wstring> paths;
        for (const std::wstring& n : names)
            paths.push_back(resolve(*ofn, n));
        // Recorded before the file checks, so an answer that is then refused still leaves its own
        // record.
        rec.record(L"file", what + L" => " + answer);
        bool refused = false;
        for (const std::wstring& p : paths)
        {
            if (open && (ofn->Flags & OFN_FILEMUSTEXIST) && !exists(p))
            {
                std::wstring name = p.substr(nameStart(p));
                MessageBoxW(ofn->hwndOwner,
                            (name + L"\n找不到文件。\n请检查文件名是否正确，然后重试。").c_str(),
                            title.c_str(), MB_OK | MB_ICONWARNING);
                refused = true;
                break;
            }
            if (!open && (ofn->Flags & OFN_OVERWRITEPROMPT) && exists(p))
            {
                std::wstring name = p.substr(nameStart(p));
                if (MessageBoxW(ofn->hwndOwner, (name + L" 已存在。\n要替换它吗？").c_str(), title.c_str(),
                                MB_YESNO | MB_ICONWARNING) != IDYES)
                {
                    refused = true;
                    break;
                }
            }
        }
        // A plain continue inside the loop over paths would only move to the next path; the flag
        // carries the refusal out to the answer loop.
        if (refused)
            continue;

        // One file: its full path; several: the folder, then each name, NUL-separated.
        std::wstring out;
        if (paths.size() == 1)
            out = paths[0] + L'\0';
        else
        {
            std::wstring folder = paths[0].substr(0, nameStart(paths[0]));
            // A root such as "C:\" (three characters) keeps its slash; longer folders lose theirs.
            if (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
                folder.pop_back();
            out = folder + L'\0';
            for (const std::wstring& p : paths)
                out += p.substr(nameStart(p)) + L'\0';
        }
        // The second NUL closes the list. GetNextPathName relies on it to tell one file from
        // several and to find the last name.
        out += L'\0';
        // The size counts both closing NULs, so a single path of n characters needs a buffer of n
        // + 2. On failure the caller's buffer is left untouched.
        if (out.size() > ofn->nMaxFile)
        {
            g_lastError = FNERR_BUFFERTOOSMALL;
            zmfc::recordFailure(L"file dialog " + title + L": the name does not fit the buffer");
            return FALSE;
        }
        std::copy(out.begin(), out.end(), ofn->lpstrFile);
        const std::wstring& first = paths[0];
        size_t start = nameStart(first);
        // For C:\d\a.dwg the name offset is 5 and the extension offset 7. For several files the
        // name offset is the first character after the folder's NUL, and the extension offset is
        // 0.
        ofn->nFileOffset = static_cast<WORD>(paths.size() == 1 ? start : out.find(L'\0') + 1);
        size_t dot = first.find_last_of(L'.');
        ofn->nFileExtension =
            static_cast<WORD>(paths.size() == 1 && dot != std::wstring::npos && dot >= start ? dot + 1 : 0);
        if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0)
        {
            // Clipped to leave room for the NUL; with several files this is the first one's name.
            std::wstring t = first.substr(start).substr(0, ofn->nMaxFileTitle - 1);
            std::copy(t.begin(), t.end(), ofn->lpstrFileTitle);
            ofn->lpstrFileTitle[t.size()] = 0;
        }
        return TRUE;
    }
}
} // namespace

BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn)
{
    return runFileDialog(ofn, true);
}

BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn)
{
    return runFileDialog(ofn, false);
}

namespace zmfc
{
// Answers queue up, so several calls serve successive dialogs, or the retries of one whose answer
// was refused.
void AnswerFile(const std::wstring& winPath)
{
    zwin::AnswerQueues::instance().push(L"file", winPath);
}
void AnswerFileCancel()
{
    zwin::AnswerQueues::instance().push(L"file", L"");
}
} // namespace zmfc

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : m_bOpenFileDialog(bOpenFileDialog)
{
    m_pParentWnd = pParentWnd;
    m_file.assign(32768, 0);
    if (lpszFileName)
    {
        // Clipped so that the zero-filled buffer keeps at least one NUL at its end.
        std::wstring n = std::wstring(lpszFileName).substr(0, m_file.size() - 1);
        std::copy(n.begin(), n.end(), m_file.begin());
    }
    if (lpszDefExt)
        m_defExt = lpszDefExt;
    if (lpszFilter)
    {
        m_filter = lpszFilter;
        // "Text|*.txt" becomes two NUL-ended strings. The NUL appended below, with the one c_str()
        // supplies, gives the double ending filterText needs even when the filter lacks a closing
        // "||".
        std::replace(m_filter.begin(), m_filter.end(), L'|', L'\0');
        m_filter += L'\0';
    }
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_file.size());
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = 64;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    m_ofn.lpstrDefExt = m_defExt.empty() ? nullptr : m_defExt.c_str();
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
}

INT_PTR CFileDialog::DoModal()
{
    // The strings may have moved since construction (the object was copied into place).
    m_ofn.lpstrDefExt = m_defExt.empty() ? nullptr : m_defExt.c_str();
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    // The parent's handle is read only now, so a parent window created after this object still
    // becomes the owner. An owner already set in m_ofn wins.
    if (!m_ofn.hwndOwner && m_pParentWnd)
        m_ofn.hwndOwner = m_pParentWnd->m_hWnd;
    BOOL ok = m_bOpenFileDialog ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    // With multiple selection the buffer may begin with just the folder, so the path has to be put
    // together by GetNextPathName.
    if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.lpstrFile)
    {
        // Several files: the first one's path.
        POSITION pos = GetStartPosition();
        return pos ? GetNextPathName(pos) : CString();
    }
    return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const
{
    std::wstring p = GetPathName().str();
    return CString(p.substr(nameStart(p)));
}

CString CFileDialog::GetFileExt() const
{
    std::wstring n = GetFileName().str();
    size_t dot = n.find_last_of(L'.');
    return dot == std::wstring::npos ? CString() : CString(n.substr(dot + 1));
}

// Cuts at the last dot, so "a.b.dwg" gives "a.b". It works from the path, unlike m_szFileTitle,
// which keeps the extension and is clipped to 63 characters.
CString CFileDialog::GetFileTitle() const
{
    std::wstring n = GetFileName().str();
    size_t dot = n.find_last_of(L'.');
    return CString(dot == std::wstring::npos ? n : n.substr(0, dot));
}

CString CFileDialog::GetFolderPath() const
{
    std::wstring p = GetPathName().str();
    size_t start = nameStart(p);
    std::wstring folder = p.substr(0, start);
    if (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return CString(folder);
}

// Positions are offsets into the file buffer, plus one.
POSITION CFileDialog::GetStartPosition() const
{
    if (!m_ofn.lpstrFile || !*m_ofn.lpstrFile)
        return nullptr;
    // Offset 0 is stored as 1 because a null position means the end.
    return reinterpret_cast<POSITION>(static_cast<INT_PTR>(1));
}

// Returns the path at pos and moves pos on, or sets it to null after the last. The position must
// be non-null and come from GetStartPosition or an earlier call. With the buffer C:\d, a.dwg,
// b.dwg, position 1 is offset 0, which is the folder, so reading moves to offset 5 and returns
// C:\d\a.dwg. The next name is at offset 11, stored as 12; after it comes the closing NUL at 17,
// and pos becomes null.
CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    LPCWSTR buf = m_ofn.lpstrFile;
    size_t at = static_cast<size_t>(reinterpret_cast<INT_PTR>(pos)) - 1;
    std::wstring first = buf;
    size_t second = first.size() + 1;
    bool multi = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && buf[second] != 0;
    if (!multi)
    {
        pos = nullptr;
        return CString(first);
    }
    if (at == 0)
        at = second;
    std::wstring name = buf + at;
    size_t next = at + name.size() + 1;
    pos = buf[next] ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(next + 1)) : nullptr;
    std::wstring folder = first;
    // A root folder still has its slash, so none is added.
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return CString(folder + name);
}
