#include "library/BlockLibrary.h"

#include "platform/host/status.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/kregistry.h"
#include "platform/kernel/storage.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/files.h"
#include "toolkit/CBlock.h"
#include "toolkit/DbfTable.h"
#include "toolkit/SeriesLabel.h"

#include <algorithm>
#include <cwchar>
#include <memory>

namespace
{
const wchar_t kKind[] = L"kind";
const wchar_t kItem[] = L"item";
const wchar_t kDrawing[] = L"Drawing";
// The open mode every caller of the storages passes.
constexpr int kStorageMode = 35;

// A table open for one call, closed on every way out.
class TableScope
{
public:
    TableScope(const wchar_t* path, bool readOnly)
    {
        m_handle.mode = readOnly ? 1 : 0;
        table = path && *path ? m_handle.Open(path) : nullptr;
    }
    ~TableScope() { m_handle.Close(); }
    TableScope(const TableScope&) = delete;
    TableScope& operator=(const TableScope&) = delete;

    DbfTable* table;

private:
    DbfHandle m_handle;
};

CString Field(const DbfTable* t, const wchar_t* name)
{
    CString value;
    t->GetFieldValue(name, value);
    return value;
}

void ShowReadOnlyOrDamaged(const wchar_t* table)
{
    CString text;
    text.Format(L"%s文件只读或损坏！", table);
    AfxMessageBox(text);
}

// The main or user table of a library of the kernel's library folder.
CString LibraryTable(const wchar_t* library, const wchar_t* suffix)
{
    return CString(ZorGeLib::g_sDwbPath) + library + suffix;
}

// Appends the live records of the kind that name a member; path is the
// path the records carry.
void AppendKindRecords(DbfTable* t, const wchar_t* kind, const wchar_t* path, CList<CBlockStruct>& records)
{
    if (!kind)
        return;
    for (t->MoveFirst(1); !t->IsEOF(); t->MoveNext(1))
    {
        CString drawing = Field(t, kDrawing);
        if (Field(t, kKind) == kind && !drawing.IsEmpty())
            records.AddTail(CBlockStruct(path, drawing, Field(t, kItem)));
    }
}

// Moves to the first live record of the member; false at the end.
bool SeekMember(DbfTable* t, const wchar_t* member)
{
    for (t->MoveFirst(1); !t->IsEOF(); t->MoveNext(1))
        if (Field(t, kDrawing) == member)
            return true;
    return false;
}

// The table of a library block name's library, opened read-only at the
// member's first record; null table when there is none.
struct MemberLookup
{
    explicit MemberLookup(const wchar_t* blockName)
    {
        CString library, member;
        SplitBlkStr(blockName, library, member);
        if (!IsPlainLibName(library) || member.IsEmpty())
            return;
        scope = std::make_unique<TableScope>(LibraryTable(library, L".tk"), true);
        if (scope->table && !SeekMember(scope->table, member))
            scope.reset();
    }
    DbfTable* found() const { return scope ? scope->table : nullptr; }
    std::unique_ptr<TableScope> scope;
};

void RecentBlocks(CList<CBlockStruct>& records)
{
    int count = 6;
    TRegProperty settings(GetRegLocation(), L"DorixConfig");
    if (!settings.GetValue(L"LastBlkMaxNum", count) || count < 0)
        count = 6;
    TRegProperty recent(GetRegLocation(), L"LastInsEquip");
    for (int i = 1; i <= count; ++i)
    {
        CString valueName, name;
        valueName.Format(L"The recent InsBlk%d", i);
        if (!recent.GetValue(valueName, name) || name.IsEmpty() || name.GetLength() >= 256)
            continue;
        if (!IsLuBlkExist(name))
            continue;
        CString library, member;
        SplitBlkStr(name, library, member);
        if (!library.IsEmpty() && !member.IsEmpty())
            records.AddTail(CBlockStruct(LibraryTable(library, L".tk"), member, kRecentBlockCaption));
    }
}

// Puts one file into a storage as a member: the file is first moved to
// `moved`, the member's name (the storages name a member after its file),
// which never replaces a file already there, and deleted once the storage
// holds it. On any failure the file is back under its own name.
bool StoreAsMember(LUGiSlibStorage& storage, const CString& file, const CString& moved,
                   const wchar_t* failure)
{
    if (!storage)
    {
        AfxMessageBox(failure);
        return false;
    }
    if (!MoveFileW(file, moved))
    {
        AfxMessageBox(failure);
        return false;
    }
    if (!storage.Append(moved) || !storage.Close())
    {
        MoveFileW(moved, file);
        AfxMessageBox(failure);
        return false;
    }
    DeleteFileW(moved);
    return true;
}

// The archive and the slide library beside a table: its last two
// characters ("tk") become "dwb" and "slb".
CString Beside(const wchar_t* table, const wchar_t* extension)
{
    CString path(table);
    return path.Left(path.GetLength() - 2) + extension;
}

bool BothStoragesHave(const wchar_t* table, const CString& member)
{
    LUGiSlideStorage slides(Beside(table, L"slb"), kStorageRead);
    LUGiDrawingStorage drawings(Beside(table, L"dwb"), kStorageRead);
    return !!slides && !!drawings && slides.Find(member) >= 0 && drawings.Find(member) >= 0;
}

// Steps shared by the two writers: the next member, its slide and its
// drawing. The member, or empty after the step's message.
CString StoreNewMember(const wchar_t* table, const wchar_t* drawing, const wchar_t* slide,
                       const wchar_t* numberingFailure)
{
    wchar_t buf[16] = {};
    if (NextDwbMemberName(table, buf) != RTNORM)
    {
        AfxMessageBox(numberingFailure);
        return CString();
    }
    const CString member(buf);
    // Both files go to the drawing's folder under the member's name.
    const CString drawingPath(drawing);
    const CString folder =
        drawingPath.Left(std::max(drawingPath.ReverseFind(L'\\'), drawingPath.ReverseFind(L'/')) + 1);
    {
        LUGiSlideStorage slides(Beside(table, L"slb"), kStorageMode);
        if (!StoreAsMember(slides, slide, folder + member + L".sld", L"无法打开Slb文件"))
            return CString();
    }
    {
        LUGiDrawingStorage drawings(Beside(table, L"dwb"), kStorageMode);
        if (!StoreAsMember(drawings, drawing, folder + member + L".dwg", L"无法打开DWB文件"))
            return CString();
    }
    // A record names a member only once both storages hold it.
    if (!BothStoragesHave(table, member))
    {
        AfxMessageBox(numberingFailure);
        return CString();
    }
    return member;
}

bool GoodFile(const wchar_t* path)
{
    return path && *path;
}
} // namespace

bool IsPlainLibName(const wchar_t* library)
{
    if (!library || !*library)
        return false;
    return !std::wcspbrk(library, L"\\/:") && !std::wcsstr(library, L"..");
}

bool IsDwbMemberName(const wchar_t* member)
{
    return member && std::wcslen(member) == 8 && ZorExport::IsDigital(member);
}

int GetTKType(const wchar_t* table, CStringList& kinds)
{
    TableScope scope(table, true);
    if (!scope.table)
        return 0;
    DbfTable* t = scope.table;
    for (t->MoveFirst(1); !t->IsEOF(); t->MoveNext(1))
    {
        CString kind = Field(t, kKind);
        if (!kind.IsEmpty() && !kinds.Find(kind))
            kinds.AddTail(kind);
    }
    return 1;
}

int GetTypeRecord(const wchar_t* table, const wchar_t* kind, CList<CBlockStruct>& records)
{
    TableScope scope(table, true);
    if (!scope.table)
        return 0;
    AppendKindRecords(scope.table, kind, L"", records);
    return 1;
}

int GetTypeAllRecord(const wchar_t* library, const wchar_t* kind, CList<CBlockStruct>& records, int flag)
{
    const CString name(library ? library : L"");
    if (flag == 0 && name == L"equip")
        RecentBlocks(records);
    if (!IsPlainLibName(name))
        return 0;
    const CString user = LibraryTable(name, L"_U.tk");
    wchar_t found[1024];
    if (ZorExport::FindFile(user, found, 1024))
    {
        TableScope scope(user, true);
        if (!scope.table)
            return 0;
        AppendKindRecords(scope.table, kind, user, records);
    }
    const CString main = LibraryTable(name, L".tk");
    TableScope scope(main, true);
    if (!scope.table)
        return 0;
    AppendKindRecords(scope.table, kind, main, records);
    return 1;
}

int IsLuBlkExist(const wchar_t* blockName)
{
    return MemberLookup(blockName).found() ? 1 : 0;
}

CString GetLuBlkTypeInTk(const wchar_t* blockName)
{
    MemberLookup lookup(blockName);
    return lookup.found() ? Field(lookup.found(), kKind) : CString();
}

CString GetBlkDesName(const wchar_t* member, const wchar_t* table)
{
    TableScope scope(table, true);
    if (!scope.table)
    {
        CString text;
        text.Format(L"%s无法打开！", table ? table : L"");
        ZorGeLib::adsout << text.GetString();
        return CString();
    }
    return SeekMember(scope.table, member ? member : L"") ? Field(scope.table, kItem) : CString();
}

int NextDwbMemberName(const wchar_t* table, wchar_t* buf)
{
    TableScope scope(table, false);
    if (!scope.table)
    {
        ShowReadOnlyOrDamaged(table ? table : L"");
        return RTERROR;
    }
    // Deleted records count too: a member once handed out stays taken.
    DbfTable* t = scope.table;
    std::wstring greatest;
    for (t->MoveFirst(0); !t->IsEOF(); t->MoveNext(0))
    {
        CString drawing = Field(t, kDrawing);
        if (IsDwbMemberName(drawing) && std::wstring(drawing.GetString()) > greatest)
            greatest = drawing.GetString();
    }
    std::wstring next = L"00000001";
    if (!greatest.empty())
    {
        // The last six digits count; the first two never change.
        next = greatest;
        int i = 7;
        for (; i >= 2 && next[static_cast<size_t>(i)] == L'9'; --i)
            next[static_cast<size_t>(i)] = L'0';
        if (i < 2)
            return RTERROR; // every name of the two leading digits is taken
        ++next[static_cast<size_t>(i)];
    }
    if (buf)
        std::wcscpy(buf, next.c_str());
    return RTNORM;
}

CString AddNewDwg2Dwb(const wchar_t* table, const wchar_t* drawing, const wchar_t* slide, const wchar_t* kind,
                      const wchar_t* item)
{
    TableScope scope(table, false);
    if (!scope.table)
    {
        ShowReadOnlyOrDamaged(table ? table : L"");
        return CString();
    }
    if (!GoodFile(drawing) || !GoodFile(slide))
        return CString();
    CString member = StoreNewMember(table, drawing, slide, L"无法向DWB中增加记录");
    if (member.IsEmpty())
        return member;
    DbfTable* t = scope.table;
    t->BeginAppend();
    t->SetFieldValue(kKind, kind ? kind : L"");
    t->SetFieldValue(kItem, item ? item : L"");
    t->SetFieldValue(kDrawing, member);
    t->EndAppend();
    return member;
}

CString RebuildDwgInDwb(const wchar_t* table, const wchar_t* drawing, const wchar_t* slide,
                        const wchar_t* item, const wchar_t* oldMember)
{
    TableScope scope(table, false);
    if (!scope.table)
    {
        ShowReadOnlyOrDamaged(table ? table : L"");
        return CString();
    }
    // Without a record to point at the new member, the files stay as they
    // are rather than becoming a member nothing names.
    DbfTable* t = scope.table;
    if (!GoodFile(drawing) || !GoodFile(slide) || !oldMember || !*oldMember || !SeekMember(t, oldMember))
        return CString();
    CString member = StoreNewMember(table, drawing, slide, L"无法想DWB中增加记录");
    if (member.IsEmpty())
        return member;
    if (!SeekMember(t, oldMember))
        return CString();
    t->Edit();
    t->SetFieldValue(kDrawing, member);
    t->Update();
    if (item && *item)
    {
        t->Edit();
        t->SetFieldValue(kItem, item);
        t->Update();
    }
    return member;
}

AcDbObjectId InsertBlock(const wchar_t* blockName, AcGePoint3d point, double scale, double /*scale2*/,
                         double rotation, const wchar_t* layer)
{
    CBlock block(blockName, TADSGePoint3d(point), scale, rotation, layer);
    block.Insert(1);
    // Null when the block is not defined: nothing was inserted, and the
    // drawing's last entity is someone else's.
    return block.GetBlkId();
}
