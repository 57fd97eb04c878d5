// Loading members of drawing libraries as blocks.
#include "platform/host/database.h"
#include "platform/host/dxfio.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/storage.h"
#include "platform/kernel/zorexport.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace
{
bool endsWithNoCase(const std::wstring& s, const wchar_t* tail)
{
    // The length is compared first, since the subtraction would wrap around for a text shorter
    // than the tail. Both sides are folded, so ".dwb" matches ".DWB".
    size_t n = std::wcslen(tail);
    return s.size() >= n && zhost::foldName(s.substr(s.size() - n)) == zhost::foldName(tail);
}

// "C:\lib\KuvSys.DWB" -> "KuvSys"
std::wstring libraryName(const std::wstring& path)
{
    // The colon counts as a separator as well, so "C:KuvSys.DWB" also gives "KuvSys". Only the
    // last extension goes: "a.b.DWB" gives "a.b".
    size_t slash = path.find_last_of(L"\\/:");
    std::wstring leaf = slash == std::wstring::npos ? path : path.substr(slash + 1);
    size_t dot = leaf.find_last_of(L'.');
    return dot == std::wstring::npos ? leaf : leaf.substr(0, dot);
}

AcDbObjectId findBlock(AcDbDatabase* db, const std::wstring& name, std::wstring& actual)
{
    AcDbBlockTable* bt = nullptr;
    if (!db || db->getBlockTable(bt, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId();
    AcDbObjectId id = bt->zhostFind(name);
    bt->close();
    if (!id.isNull())
    {
        AcDbBlockTableRecord* rec = nullptr;
        if (acdbOpenObject(rec, id, AcDb::kForRead) == Acad::eOk)
        {
            // Set only when the record can be opened, so the caller fills it beforehand with the
            // name it asked for.
            actual = rec->name();
            rec->close();
        }
    }
    return id;
}

void put(const std::wstring& text, wchar_t* buf, int bufLen)
{
    if (!buf || bufLen <= 0)
        return;
    // Keeps one place for the terminator: with a buffer of 4, "ABCDE" is stored as "ABC".
    size_t n = std::min(text.size(), static_cast<size_t>(bufLen - 1));
    std::wmemcpy(buf, text.data(), n);
    buf[n] = L'\0';
}
} // namespace

namespace ZorExport
{
int LoadDwbBlock(const wchar_t* archive, const wchar_t* member, wchar_t* blockName, int bufLen)
{
    // The buffer is emptied before any check, so every failure leaves an empty name. RTERROR
    // stands for bad arguments, no current drawing or an unreadable library, RTREJ for a member
    // the library does not hold, RTFAIL for a drawing that cannot be read or inserted.
    put(L"", blockName, bufLen);
    if (!archive || !*archive || !member || !*member || !blockName || bufLen <= 0)
        return RTERROR;
    std::wstring path = archive;
    if (!endsWithNoCase(path, L".DWB"))
        path += L".DWB";
    // Member "A1" of "C:\lib\KuvSys.DWB" becomes "$KuvSys$A1". The folder takes no part in the
    // name.
    const std::wstring name = L"$" + libraryName(path) + L"$" + member;
    // A name cut to the buffer would name another block.
    if (!zhost::isValidSymbolName(name.c_str()) || name.size() >= static_cast<size_t>(bufLen))
        return RTERROR;
    // The kernel's current drawing (the working one unless set).
    AcDbDatabase* db = ZorGeLib::g_pCurrentDb.get();
    if (!db)
        return RTERROR;
    std::wstring actual = name;
    // A block already in the drawing is used as it is, before the library is looked for, so a
    // second call works without the file. The name returned is the one the block's record has.
    if (!findBlock(db, name, actual).isNull())
    {
        put(actual, blockName, bufLen);
        return RTNORM;
    }

    wchar_t found[1024];
    if (!FindFile(path.c_str(), found, 1024))
        return RTERROR;
    LUGiDrawingStorage storage(found, kStorageRead);
    if (!storage)
        return RTERROR;
    int index = storage.Find(member);
    if (index < 0)
        return RTREJ;
    // The side database starts without the default drawing contents and without a document, since
    // the member's data is about to fill it.
    AcDbDatabase side(false, true);
    if (zhost::dxfReadDrawing(side, *storage.GetData(index)) != Acad::eOk)
        return RTFAIL;
    AcDbObjectId id;
    // The source need not be preserved by the insertion, because the side database is discarded
    // when this function returns.
    if (db->insert(id, name.c_str(), &side, false) != Acad::eOk)
        return RTFAIL;
    put(name, blockName, bufLen);
    return RTNORM;
}

int LoadDwbBlock(const wchar_t* reference, wchar_t* blockName, int bufLen)
{
    put(L"", blockName, bufLen);
    CString library, member;
    // Splits a combined reference into library and member, then leaves the loading and its result
    // codes to the other overload.
    if (!SplitSlbName(reference, library, member))
        return RTERROR;
    std::wstring archive = library.GetString();
    // A bare library name is one of the library folder.
    if (archive.find_first_of(L"\\/:") == std::wstring::npos)
        archive = std::wstring(ZorGeLib::g_sDwbPath.GetString()) + archive;
    // The library folder was joined in front with no separator added, so that setting has to end
    // with one.
    return LoadDwbBlock(archive.c_str(), member.GetString(), blockName, bufLen);
}
} // namespace ZorExport
