/*
 * Finds the shape fonts that the drawing's text styles name but the search path lacks, then either
 * writes chosen substitutes into those styles or asks an outside COM component for the missing big
 * fonts. CmdCheckFonts drives the run: it clears the staging folder, scans the fonts present,
 * compares them with the styles, fills the dialog and acts on the chosen mode. Both sides of the
 * comparison are file names cut at the first dot. Requested files are expected in a staging
 * folder, from which PlaceDownloadedFonts moves them on after checking name and header.
 */
#include "text/FontCheck.h"

#include "frame/Globals.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/editor.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/kregistry.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/msgbox.h"
#include "platform/utility/sqliteserver.h"
#include "platform/win/crt.h"
#include "platform/win/dispatch.h"
#include "platform/win/files.h"
#include "text/FontCheckDlg.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

TInstalledFontList g_FontCheckFontList;

namespace
{
// The download component: its running object, else its local server.
constexpr const wchar_t* kRunningClsidText = L"{6A1F3C20-5B7D-4E21-9C0A-1D2E3F405060}";
constexpr const wchar_t* kServerClsidText = L"{7B2A4D31-6C8E-4F32-8D1B-2E3F40516171}";
constexpr const wchar_t* kServerKey = L"FontLibrary";
constexpr const wchar_t* kServerValue = L"ServerAddress";
constexpr const wchar_t* kDefaultServer = L"http://fonts.halvern.com";
constexpr const wchar_t* kDownloadPath = L"/downloads/shx/";
constexpr const wchar_t* kStagingFolder = L"FontDownload\\";
// The request's text fields hold at most this many characters.
constexpr size_t kFieldChars = 259;

std::wstring Upper(std::wstring s)
{
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towupper(c));
    return s;
}

bool EqualNoCase(const wchar_t* a, const wchar_t* b)
{
    return Upper(a ? a : L"") == Upper(b ? b : L"");
}

// Cuts at the first dot, not the last: "txt.shx" gives "txt", but "a.b.shx" gives "a". Style fonts
// and scanned files both pass through here, so the two sides stay comparable.
CString CutAtDot(const CString& name)
{
    int dot = name.Find(L'.');
    return dot >= 0 ? name.Left(dot) : name;
}

// The kind of the file by its first sixteen bytes; false when it does not open.
bool ReadShxKind(const CString& path, EShxKind& kind)
{
    FILE* f = _wfopen(path, L"rt");
    if (!f)
        return false;
    // The buffer is zeroed and the count passed on, so a file shorter than sixteen bytes comes out
    // as None. Such a file did open, so the result is still true.
    char header[16] = {};
    size_t n = fread(header, 1, sizeof header, f);
    // Closed before returning, because PlaceDownloadedFonts moves or deletes the same path right
    // after this check.
    fclose(f);
    kind = ShxKindOfHeader(header, n);
    return true;
}

// The .SHX files of one folder by kind, names as listed in upper case.
// A file that does not open is named at the command line and left out.
void ScanFolder(const wchar_t* folder, std::vector<std::wstring>& normal, std::vector<std::wstring>& big)
{
    CString dir = folder;
    WIN32_FIND_DATAW data;
    // The pattern is joined directly to the folder, so the folder must end in a backslash. A
    // folder without a match, or one that does not exist, adds nothing.
    HANDLE h = FindFirstFileW(dir + L"*.SHX", &data);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        std::wstring name = Upper(data.cFileName);
        EShxKind kind = EShxKind::None;
        if (!ReadShxKind(dir + name.c_str(), kind))
        {
            acutPrintf(L"\n无法打开字体文件%s，已跳过。", (dir + data.cFileName).GetString());
            continue;
        }
        std::vector<std::wstring>* list = kind == EShxKind::Big      ? &big
                                          : kind == EShxKind::Normal ? &normal
                                                                     : nullptr;
        // A name already found in an earlier folder of the search path is not added again. The
        // check covers one list, so a name can stand in both lists if two folders hold files of
        // different kinds under it.
        if (list && std::find(list->begin(), list->end(), name) == list->end())
            list->push_back(name);
    } while (FindNextFileW(h, &data));
    FindClose(h);
}

void FillSorted(std::vector<std::wstring> names, TWCStringList& out)
{
    for (std::wstring& n : names)
        n = CutAtDot(n.c_str()).GetString();
    // Sorted after the cut, since the extension would change the order: "A-B.SHX" sorts before
    // "A.SHX" because "-" precedes ".", while "A" sorts before "A-B".
    std::sort(names.begin(), names.end());
    out.Reset();
    for (const std::wstring& n : names)
        out.AppendCopy(n.c_str());
}

void ShowComError(HRESULT hr)
{
    wchar_t text[512] = {};
    // A component's own error code may have no system text; FormatMessageW then returns 0 and the
    // code is shown in hexadecimal.
    if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(hr), 0, text, 512, nullptr) == 0)
        std::swprintf(text, 512, L"错误 0x%08X", static_cast<unsigned>(hr));
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

void CopyField(wchar_t (&field)[260], const CString& text)
{
    // wcsncpy writes no terminator when the text fills the count, so the last element, index 259,
    // is set by hand. Longer text is cut silently, which is why IsPlainFontName measures the
    // address and path beforehand.
    std::wcsncpy(field, text.GetString(), kFieldChars);
    field[kFieldChars] = 0;
}

CString DownloadAddress(const CString& fileName)
{
    CString base = FontServerAddress();
    base.TrimRight(L'/');
    return base + kDownloadPath + fileName;
}

// The font of a style whose styles are missing, for the replace mode.
struct SMissing
{
    // A style that lacks both fonts stands here once, while its two file names go to the separate
    // lists below. ReplaceMissingFonts therefore tests each font again for each style.
    TWCStringList styles;
    TWCStringList big;
    TWCStringList normal;
};

void AddOnce(TWCStringList& list, const wchar_t* text, int flag = 0)
{
    if (list.Index(text, flag) < 0)
        list.AppendCopy(text);
}

// Walks the drawing's text styles; styles with an empty name are erased.
void FindMissingFonts(const TWCStringList& normalFound, const TWCStringList& bigFound, SMissing& missing)
{
    AcDbTextStyleTable* table = nullptr;
    if (acdbHostApplicationServices()->workingDatabase()->getTextStyleTable(table, AcDb::kForRead) !=
        Acad::eOk)
        return;
    // The ids are gathered first and the table closed before a style is opened, so that erasing a
    // style cannot disturb a running iterator.
    std::vector<AcDbObjectId> ids;
    AcDbSymbolTableIterator* it = nullptr;
    table->newIterator(it);
    for (; it && !it->done(); it->step())
    {
        AcDbObjectId id;
        if (it->getRecordId(id) == Acad::eOk)
            ids.push_back(id);
    }
    delete it;
    table->close();

    for (AcDbObjectId id : ids)
    {
        AcDbTextStyleTableRecord* style = nullptr;
        if (acdbOpenObject(style, id, AcDb::kForRead) != Acad::eOk)
            continue;
        std::wstring name;
        style->getName(name);
        if (name.empty())
        {
            // The read open has to end before the same record can be opened for writing.
            style->close();
            if (acdbOpenObject(style, id, AcDb::kForWrite) == Acad::eOk)
            {
                style->erase();
                style->close();
            }
            acutPrintf(L"已经删除非法文字样式\n");
            continue;
        }
        std::wstring face;
        bool bold = false, italic = false;
        int charset = 0, pitch = 0;
        style->font(face, bold, italic, charset, pitch);
        // A style with a typeface name uses a TrueType font, so its SHX file names are not
        // checked.
        if (!face.empty())
        {
            style->close();
            continue;
        }
        CString big, font;
        GetStyleFontFiles(style, big, font);
        style->close();
        // An empty name means the style uses no such file and is not counted as missing. A style
        // with font "txt" present and big font "hztxt" absent enters the styles and the big list,
        // but not the normal list.
        if (!font.IsEmpty() && normalFound.Index(font, 1) < 0)
        {
            AddOnce(missing.styles, name.c_str());
            AddOnce(missing.normal, font, 1);
        }
        if (!big.IsEmpty() && bigFound.Index(big, 1) < 0)
        {
            AddOnce(missing.styles, name.c_str());
            AddOnce(missing.big, big, 1);
        }
    }
}

void ReplaceMissingFonts(const SMissing& missing, const CShxCheckDlg& dlg)
{
    for (int i = 0; i < missing.styles.Length(); ++i)
    {
        // Styles are found again by name, since the list holds names and no ids. One that can no
        // longer be opened for writing is passed over and the rest go on.
        AcDbObjectId id = TSymbolTableRecord(L"STYLE").GetId(missing.styles[i]);
        AcDbTextStyleTableRecord* style = nullptr;
        if (acdbOpenObject(style, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        CString big, font;
        GetStyleFontFiles(style, big, font);
        // No choice leaves the font as it was: an empty name would leave the
        // style without any font.
        if (!big.IsEmpty() && missing.big.Index(big, 1) >= 0 && !dlg.m_csChinese.IsEmpty())
        {
            style->setBigFontFileName(dlg.m_csChinese);
            acutPrintf(L"\n已经成功将%s样式的中文字体改为%s", missing.styles[i], dlg.m_csChinese.GetString());
        }
        if (!font.IsEmpty() && missing.normal.Index(font, 1) >= 0 && !dlg.m_csWestern.IsEmpty())
        {
            style->setFileName(dlg.m_csWestern);
            acutPrintf(L"\n已经成功将%s样式的英文字体改为%s", missing.styles[i], dlg.m_csWestern.GetString());
        }
        style->close();
    }
}

long long RaisedCount(const std::optional<long long>& count)
{
    return count.value_or(0) + 1;
}

void DownloadMissingFonts(CUIISQLiteServer& db, const SMissing& missing, const CShxCheckDlg& dlg)
{
    // One transaction holds the count changes for the whole list. Only big fonts are walked here;
    // missing normal fonts are neither requested nor recorded.
    db.BeginTrans();
    for (int i = 0; i < missing.big.Length(); ++i)
    {
        const wchar_t* want = missing.big[i];
        const CString* offered = nullptr;
        // The loop condition stops at the first match, so offered keeps pointing at that entry of
        // the dialog's array. The array must not change while the pointer is in use.
        for (INT_PTR k = 0; k < dlg.m_arrLibFonts.GetSize() && !offered; ++k)
            if (EqualNoCase(CutAtDot(dlg.m_arrLibFonts[k]), want))
                offered = &dlg.m_arrLibFonts[k];
        std::optional<long long> count;
        if (offered)
        {
            // A refused request leaves the counter untouched and the loop goes on with the next
            // font, inside the same transaction.
            if (!RequestFontDownload(*offered))
                continue;
            db.GetValue(L"SELECT shx_Count FROM lu_shx WHERE shx_Name = ?1 AND shx_Isupload = 0",
                        {offered->GetString()}, count);
            db.Execute(L"UPDATE lu_shx SET shx_Count = ?1 WHERE shx_Name = ?2 AND shx_Isupload = 0",
                       {RaisedCount(count), offered->GetString()});
            acutPrintf(L"\n已经成功下载您所缺的字体文件：%s.shx！ 请REGEN更新本图。", want);
            continue;
        }
        // Rows with shx_Isupload = 1 record fonts the library does not offer. An empty count
        // afterwards is taken to mean that no row exists yet, so one is inserted; otherwise its
        // counter is raised.
        db.GetValue(L"SELECT shx_Count FROM lu_shx WHERE shx_Isupload = 1 AND shx_Name = ?1", {want}, count);
        if (count)
            db.Execute(L"UPDATE lu_shx SET shx_Count = ?1 WHERE shx_Name = ?2 AND shx_Isupload = 1",
                       {RaisedCount(count), want});
        else
            db.Execute(L"INSERT INTO lu_shx (shx_Name, shx_Isupload, shx_Address, shx_Remark, shx_Count) "
                       L"VALUES (?1, 1, '', '', 0)",
                       {want});
        acutPrintf(L"\n对不起，璇枢字体库暂时无%s.shx字体！", want);
    }
    db.CommitTrans();
}
} // namespace

EShxKind ShxKindOfHeader(const char* header, size_t length)
{
    // The kind word sits at offsets 11 to 15, after the eleven characters of "AutoCAD-86 ", so
    // sixteen bytes are the least that can be judged. "AutoCAD-86 bigfont" yields "bigfo" and
    // therefore Big; letter case is ignored.
    if (!header || length < 16)
        return EShxKind::None;
    char kind[6] = {};
    for (int i = 0; i < 5; ++i)
        kind[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(header[11 + i])));
    if (std::strcmp(kind, "shape") == 0 || std::strcmp(kind, "unifo") == 0)
        return EShxKind::Normal;
    if (std::strcmp(kind, "bigfo") == 0)
        return EShxKind::Big;
    return EShxKind::None;
}

int GetStyleFontFiles(const AcDbTextStyleTableRecord* style, CString& bigFont, CString& font)
{
    if (!style)
        return 0;
    font = CutAtDot(style->fileName().c_str());
    bigFont = CutAtDot(style->bigFontFileName().c_str());
    return 1;
}

void ScanShxFonts(TWCStringList& normalFonts, TWCStringList& bigFonts)
{
    normalFonts.Reset();
    bigFonts.Reset();
    std::vector<std::wstring> normal, big;
    TWCStringList folders;
    // The folders are scanned in search-path order into shared vectors, so names repeated across
    // folders are dropped before the lists are filled.
    ZorExport::GetSearchPath(folders);
    for (int i = 0; i < folders.Length(); ++i)
        ScanFolder(folders[i], normal, big);
    FillSorted(std::move(normal), normalFonts);
    FillSorted(std::move(big), bigFonts);
}

int FormatFontDownloadRequest(const SFontDownInfo* info, CString& text, CString& clsidText)
{
    if (!info)
    {
        text.Empty();
        return 0;
    }
    // The lines are told apart by position: an empty text still leaves its own blank line. A line
    // break inside a value would shift everything after it, and IsPlainFontName refuses control
    // characters in the requested name.
    text.Format(L"%d\n%s\n%s\n%s\n%s\n%s\n%s\n%d\n%d\n%d\n%d\n%s\n%d\n%d\n", info->nKind, info->szUrl,
                info->szFolder, info->szFile, info->csText5.GetString(), info->csText6.GetString(),
                info->csText7.GetString(), info->nValue8, info->nValue9, info->nValue10, info->nValue11,
                info->csText12.GetString(), info->nValue13, info->nValue14);
    // The registry form of a GUID takes 38 characters and a terminator, so 64 leaves room.
    wchar_t guid[64] = {};
    StringFromGUID2(info->clsid, guid, 64);
    clsidText = guid;
    return 1;
}

bool IsPlainFontName(const wchar_t* name)
{
    if (!name || !*name)
        return false;
    std::wstring n = name;
    if (n.find(L"..") != std::wstring::npos)
        return false;
    for (wchar_t c : n)
        if (c < 0x20 || c == 0x7F || std::wcschr(L"\\/:*?\"<>|#%&", c))
            return false;
    // Both joined forms must fit, as CopyField would otherwise cut them without notice. With a
    // staging path of 40 characters, the file name may have 219, which leaves 215 for the name
    // before ".shx". The limit moves with the server address and the sys folder, so the same name
    // can pass on one system and fail on another.
    CString file = CString(name) + L".shx";
    size_t longest = std::max<size_t>(static_cast<size_t>(DownloadAddress(file).GetLength()),
                                      static_cast<size_t>((FontDownloadFolder() + file).GetLength()));
    return longest <= kFieldChars;
}

CString FontServerAddress()
{
    // The root key is set through a static call just before the property is built, so that the
    // value is looked up under the current user.
    TRegObject::SetTopRootKey(HKEY_CURRENT_USER);
    TRegProperty reg(GetRegLocation(), kServerKey);
    CString base;
    if (!reg.GetValue(kServerValue, base) || base.IsEmpty())
        base = kDefaultServer;
    return base;
}

CString FontDownloadFolder()
{
    return g_csSysPath + kStagingFolder;
}

bool RequestFontDownload(CString fontName)
{
    // The name comes from the library's database and becomes an address,
    // a file name and a folder entry.
    if (!IsPlainFontName(fontName))
    {
        acutPrintf(L"\n字体名\"%s\"不是合法的文件名，不能下载！", fontName.GetString());
        return false;
    }
    CString staging = FontDownloadFolder();
    // The result is ignored because the call also fails when the folder already exists. The
    // attributes decide instead, and they also catch a plain file of that name.
    CreateDirectoryW(staging, nullptr);
    DWORD attributes = GetFileAttributesW(staging);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        acutPrintf(L"\n不能建立下载文件夹%s！", staging.GetString());
        return false;
    }

    CLSID running = {}, server = {};
    CLSIDFromString(kRunningClsidText, &running);
    CLSIDFromString(kServerClsidText, &server);
    IUnknown* unknown = nullptr;
    // A running instance is preferred, and a local server is started only if none is registered.
    // The two use different class ids. COM must already be initialised on this thread.
    HRESULT hr = GetActiveObject(running, nullptr, &unknown);
    if (FAILED(hr))
        hr = CoCreateInstance(server, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                              reinterpret_cast<void**>(&unknown));
    if (FAILED(hr))
    {
        ShowComError(hr);
        return false;
    }
    IDispatch* dispatch = nullptr;
    hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    // Released whether or not the query succeeded; on success the dispatch pointer holds its own
    // reference.
    unknown->Release();
    if (FAILED(hr))
    {
        ShowComError(hr);
        return false;
    }
    DISPID id = DISPID_UNKNOWN;
    wchar_t method[] = L"SendDownInfo";
    LPOLESTR names[] = {method};
    hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
    {
        ShowComError(hr);
        dispatch->Release();
        return false;
    }

    SFontDownInfo info;
    CString file = fontName + L".shx";
    info.nKind = 1;
    CopyField(info.szUrl, DownloadAddress(file));
    CopyField(info.szFolder, staging);
    CopyField(info.szFile, file);
    info.nValue8 = 0;
    info.nValue9 = 1;
    info.nValue10 = 1;
    info.nValue11 = 4;
    info.nValue13 = 0;
    info.nValue14 = 1;
    CString text, clsidText;
    FormatFontDownloadRequest(&info, text, clsidText);

    // Arguments go last first: the class-id text is the first parameter.
    VARIANTARG args[2];
    args[0] = zwin::TextVariant(text);
    args[1] = zwin::TextVariant(clsidText);
    DISPPARAMS params = {args, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                          nullptr);
    // The variants own their strings, so they are cleared before the call's result is examined;
    // the error path then has nothing left to free.
    VariantClear(&result);
    VariantClear(&args[0]);
    VariantClear(&args[1]);
    dispatch->Release();
    if (FAILED(hr))
    {
        ShowComError(hr);
        return false;
    }
    return true;
}

void PlaceDownloadedFonts()
{
    CString staging = FontDownloadFolder();
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(staging + L"*", &data);
    if (h == INVALID_HANDLE_VALUE)
        return;
    // Names are collected and the search handle closed before any file is moved or deleted, so the
    // listing does not change under the search.
    std::vector<CString> files;
    do
    {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.emplace_back(data.cFileName);
    } while (FindNextFileW(h, &data));
    FindClose(h);
    for (const CString& file : files)
    {
        CString path = staging + file;
        // More than four characters are required, so a file called just ".shx" gets an empty stem
        // and fails the test below.
        CString stem = file.GetLength() > 4 ? file.Left(file.GetLength() - 4) : CString();
        bool shx = file.GetLength() > 4 && file.Right(4).CompareNoCase(L".shx") == 0;
        EShxKind kind = EShxKind::None;
        // The move stands last in the chain, so it runs only after the suffix, the name and the
        // header have passed. An existing font of the same name in the sys folder is overwritten.
        if (shx && IsPlainFontName(stem) && ReadShxKind(path, kind) && kind == EShxKind::Big &&
            MoveFileExW(path, g_csSysPath + stem + L".shx", MOVEFILE_REPLACE_EXISTING))
        {
            acutPrintf(L"\n字体文件%s.shx已放入%s。", stem.GetString(), g_csSysPath.GetString());
            continue;
        }
        DeleteFileW(path);
        acutPrintf(L"\n下载的文件%s不是大字体文件，已删除。", file.GetString());
    }
}

void CmdCheckFonts()
{
    // Downloads that finished after the last check are placed first.
    PlaceDownloadedFonts();

    CAcModuleResourceOverride resources;
    CShxCheckDlg dlg(nullptr);

    TWCStringList normalFound, bigFound;
    // Must follow the placing above, so that fonts just moved count as present.
    ScanShxFonts(normalFound, bigFound);

    SMissing missing;
    FindMissingFonts(normalFound, bigFound, missing);
    if (missing.styles.Length() == 0)
        return;
    // The lists are filled before DoModal, because the dialog copies them into its controls while
    // it opens.
    for (int i = 0; i < missing.big.Length(); ++i)
        dlg.m_lstMissingBig.AppendCopy(missing.big[i]);
    for (int i = 0; i < missing.normal.Length(); ++i)
        dlg.m_lstMissingNormal.AppendCopy(missing.normal[i]);

    DWORD flags = 0;
    // This reports whether the system has a connection configured, without contacting the font
    // server. When offline, the database stays closed, the library list stays empty and the
    // download mode does nothing.
    dlg.m_bOnline = InternetGetConnectedState(&flags, 0) ? 1 : 0;

    CUIISQLiteServer db;
    if (dlg.m_bOnline)
    {
        wchar_t path[MAX_PATH] = {};
        if (!ZorExport::FindFile(L"Halvern.db3", path, MAX_PATH))
        {
            acutPrintf(L"没有找到数据库文件！");
            return;
        }
        if (!db.InitADOServer(path))
        {
            acutPrintf(L"数据库连接失败！");
            return;
        }
        std::vector<std::wstring> names;
        db.GetColumn(L"SELECT shx_Name FROM lu_shx WHERE shx_Isupload = ?1", {0LL}, 0, names);
        for (const std::wstring& n : names)
            dlg.m_arrLibFonts.Add(n.c_str());
    }

    if (dlg.DoModal() != IDOK)
        return;
    if (dlg.m_nMode == 0)
        ReplaceMissingFonts(missing, dlg);
    else if (dlg.m_nMode == 1 && dlg.m_bOnline)
    {
        DownloadMissingFonts(db, missing, dlg);
        PlaceDownloadedFonts();
    }
}
