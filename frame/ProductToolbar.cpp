/*
 * Builds the product toolbar through the host's automation objects and keeps its dock side and a
 * hidden mark in the registry. CreateToolbars first gathers the fixed buttons and the table
 * records with a positive flag, sorts the latter and turns commands into macros; only then does it
 * replace the old toolbar in the host, fill the new one and dock it. SaveToolbarPos stores the
 * side that the next CreateToolbars reads, so both must use the same numbers. Functions that
 * return a raw host pointer hand its reference to the caller, who puts it into a TComRef. The
 * record reading and sorting also serve the toolbar dialog.
 */
#include "frame/ProductToolbar.h"

#include "frame/ArxMain.h"
#include "platform/host/arxload.h"
#include "platform/host/editor.h"
#include "platform/kernel/kglobals.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/com.h"
#include "platform/win/registry.h"
#include "platform/win/resources.h"
#include "toolkit/DbfTable.h"

#include <algorithm>
#include <string>
#include <vector>

using zwin::HostApplication;
using zwin::HostMenuGroup;
using zwin::HostMenuGroups;
using zwin::HostToolbar;
using zwin::HostToolbarItem;
using zwin::HostToolbars;

namespace
{
const wchar_t* const kToolbarName = L"ZOR";
const wchar_t* const kMenuGroupName = L"Acad";
const wchar_t* const kToolbarPosValue = L"ToolbarPos";
const wchar_t* const kProfileValue = L"ACAD.ZOR";
const wchar_t* const kProfileHidden = L"hide bottom 0 0";
// Compared with m_csType, so a table record of this type is also skipped as a separator when the
// buttons are added.
const wchar_t* const kSeparatorType = L"1";
constexpr long kAppendIndex = 100; // beyond the end: the host appends

// Holds one reference of a host object and gives it back.
template <class T> class TComRef
{
public:
    TComRef() = default;
    // Takes over the reference the caller already holds; there is no AddRef here, so the caller
    // must not release the pointer as well.
    explicit TComRef(T* p) : m_p(p) {}
    ~TComRef()
    {
        if (m_p)
            m_p->Release();
    }
    // Copying is barred because two holders of one reference would release it twice.
    TComRef(const TComRef&) = delete;
    TComRef& operator=(const TComRef&) = delete;
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // For calls that fill in a pointer. The old reference is given back first, so one holder can
    // be passed again without leaking, and after a failed call it normally tests as null.
    T** out()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
        return &m_p;
    }
    // Hands the reference to the caller; the destructor then finds null and releases nothing.
    T* detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T* m_p = nullptr;
};

// Each automation entry point brackets its calls in its own apartment use.
class TComApartment
{
public:
    TComApartment() { CoInitialize(nullptr); }
    ~TComApartment() { CoUninitialize(); }
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;
};

// Ignores case, so a group the host reports as "ACAD" still matches "Acad".
bool NameIs(const std::wstring& name, const wchar_t* wanted)
{
    return CString(name.c_str()).CompareNoCase(wanted) == 0;
}

// The host's application object, asked of its automation interface.
HostApplication* ReachApplication()
{
    TComRef<HostApplication> dispatch(zwin::GetHostApplication());
    if (!dispatch)
        return nullptr;
    // QueryInterface gives a reference of its own, which goes to the caller; the one in dispatch
    // is released on return.
    HostApplication* app = nullptr;
    if (FAILED(dispatch->QueryInterface(zwin::IID_HostApplication, reinterpret_cast<void**>(&app))))
        return nullptr;
    return app;
}

// The toolbars of the group "Acad"; null when a step yields nothing.
HostToolbars* FindAcadToolbars()
{
    TComRef<HostApplication> app(ReachApplication());
    if (!app)
        return nullptr;
    TComRef<HostMenuGroups> groups;
    if (FAILED(app->get_MenuGroups(groups.out())) || !groups)
        return nullptr;
    long count = 0;
    if (FAILED(groups->get_Count(&count)))
        return nullptr;
    // Items count from 0. A group that can't be fetched ends the search with null, while a group
    // with an unreadable or different name is passed over.
    for (long i = 0; i < count; ++i)
    {
        TComRef<HostMenuGroup> group;
        if (FAILED(groups->Item(i, group.out())) || !group)
            return nullptr;
        std::wstring name;
        if (FAILED(group->get_Name(&name)) || !NameIs(name, kMenuGroupName))
            continue;
        TComRef<HostToolbars> toolbars;
        if (FAILED(group->get_Toolbars(toolbars.out())) || !toolbars)
            return nullptr;
        // The group, the collection and the application are released on return; the toolbars live
        // on through the reference detached here.
        return toolbars.detach();
    }
    return nullptr;
}

// The toolbar "ZOR" of the collection, with a reference; null when missing.
HostToolbar* FindProductToolbar(HostToolbars* toolbars)
{
    if (!toolbars)
        return nullptr;
    long count = 0;
    if (FAILED(toolbars->get_Count(&count)))
        return nullptr;
    for (long i = 0; i < count; ++i)
    {
        TComRef<HostToolbar> toolbar;
        // Unlike the group search, a toolbar that can't be fetched is skipped and the search goes
        // on.
        if (FAILED(toolbars->Item(i, toolbar.out())) || !toolbar)
            continue;
        std::wstring name;
        if (SUCCEEDED(toolbar->get_Name(&name)) && NameIs(name, kToolbarName))
            return toolbar.detach();
    }
    return nullptr;
}

std::wstring ProductKeyPath()
{
    return std::wstring(GetRegLocation()) + L"\\" + GetProductKeyName(g_nProductId);
}

int ReadToolbarPos()
{
    // Stays -1 when the key or value is missing, or when the value is not a DWORD; CreateToolbars
    // then picks its default side.
    int pos = -1;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ProductKeyPath().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return pos;
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExW(key, kToolbarPosValue, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof value)
        pos = static_cast<int>(value);
    RegCloseKey(key);
    return pos;
}

// Creates the key if it is missing. The size is in bytes, and for a REG_SZ it must include the
// closing zero. A key that can't be opened leaves the registry as it was, without a message.
void WriteRegistryValue(const std::wstring& path, const wchar_t* name, DWORD type, const BYTE* data,
                        DWORD size)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name, 0, type, data, size);
    RegCloseKey(key);
}

void WriteProfileHidden(const std::wstring& profile)
{
    std::wstring path =
        std::wstring(acrxDynamicLinker->ProductKey()) + L"\\Profiles\\" + profile + L"\\toolbars";
    // Counts the terminator: the text has 15 characters, so (15 + 1) * 2 = 32 bytes are written.
    WriteRegistryValue(path, kProfileValue, REG_SZ, reinterpret_cast<const BYTE*>(kProfileHidden),
                       static_cast<DWORD>((wcslen(kProfileHidden) + 1) * sizeof(wchar_t)));
}

// The resource library of the button bitmaps, loaded once and kept: the
// host shows the bitmaps by name for as long as the toolbar lives.
HMODULE g_hButtonBitmaps = nullptr;

HMODULE ButtonBitmapLibrary(const wchar_t* path)
{
    // A library the resource layer has forgotten no longer holds our load.
    if (g_hButtonBitmaps && GetModuleHandleW(L"Acad.dll") == g_hButtonBitmaps)
        return g_hButtonBitmaps;
    g_hButtonBitmaps = LoadLibraryW(path);
    return g_hButtonBitmaps;
}

// kFixedButtons is initialised by position, so swapping two of these fields would compile and
// silently exchange, say, command and caption.
struct SFixedButton
{
    const wchar_t* engcmd;
    const wchar_t* chacmd;
    const wchar_t* explain;
    const wchar_t* icon;
};

// In the order they stand on the toolbar.
const SFixedButton kFixedButtons[] = {
    {L"options", L"初始设置", L"对整个璇枢软件进行初始设置", L"DOR_16_SETTING"},
    {L"lcjb", L"图形导出",
     L"把璇枢图形文件另存为ACAD兼容的R14格式dwg, 以便与非璇枢环境交流, 注意字体文件shx要一致",
     L"Icon_16_Save"},
    {L"qwkb", L"璇枢拷贝", L"动态连续的复制对象", L"Zor_DragCopy"},
    {L"glxz", L"过滤选择", L"先选参考图元,选择其它符合参考图元过滤条件的图形,生成选择集", L"KUV_16_GLXZ"},
    {L"gjt", L"工 具 条", L"用户自定义设置璇枢快捷工具条: GJT", L"DOR_16_TOOLBAR"},
};

struct SButton
{
    // Borrowed, not owned: it points into one of CreateToolbars' record lists or at its local
    // separator, which must outlive the button.
    const CToolbarData* record;
    CString macro;
};
} // namespace

CToolbarData::CToolbarData(const CString& type, const CString& engcmd, const CString& chacmd,
                           const CString& explain, const CString& icon, int flag)
    : m_csType(type), m_csEngCmd(engcmd), m_csChaCmd(chacmd), m_csExplain(explain), m_csIcon(icon),
      m_iFlag(flag)
{
}

CToolbarData* ReadToolbarRecord(DbfTable* table)
{
    CString chacmd, engcmd, explain, icon, type;
    int flag = 0;
    table->GetFieldValue(L"chacmd", chacmd);
    table->GetFieldValue(L"engcmd", engcmd);
    table->GetFieldValue(L"explain", explain);
    table->GetFieldValue(L"icon", icon);
    table->GetFieldValue(L"flag", flag);
    table->GetFieldValue(L"type", type);
    return new CToolbarData(type, engcmd, chacmd, explain, icon, flag);
}

int CompareToolbarData(const CToolbarData* a, const CToolbarData* b)
{
    // Compares rather than subtracts, so that flags far apart can't overflow. Both SortToolbarData
    // and the dialog's own sort rely on it.
    if (a->m_iFlag < b->m_iFlag)
        return -1;
    return a->m_iFlag > b->m_iFlag ? 1 : 0;
}

void SortToolbarData(TDPtrList<CToolbarData>& records)
{
    // The records are taken out of the list, ordered as bare pointers and put back. With flags
    // 2(a), 3, 2(b) the reversal gives 2(b), 3, 2(a) and the sort 2(b), 2(a), 3. A second call
    // would turn equal flags round again, so call it once per freshly read list.
    std::vector<CToolbarData*> items;
    while (!records.IsEmpty())
        items.push_back(records.Detach(0));
    // Reversed first, so that the stable sort puts the later of equal flags first.
    std::reverse(items.begin(), items.end());
    std::stable_sort(items.begin(), items.end(),
                     [](const CToolbarData* a, const CToolbarData* b)
                     { return CompareToolbarData(a, b) < 0; });
    for (CToolbarData* p : items)
        records.Append(p);
}

bool MakeToolbarMacro(const CString& engcmd, CString& macro)
{
    macro.Empty();
    // Checked before anything is built, because a line break inside the command would end it early
    // and start another one.
    for (int i = 0; i < engcmd.GetLength(); ++i)
    {
        const wchar_t c = engcmd[i];
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    const int semicolon = engcmd.Find(L';');
    if (semicolon < 0)
    {
        if (engcmd.CompareNoCase(L"'OpenAllLayer") == 0)
            macro = engcmd + L"\n";
        else
            macro = CString(L"\x1B\x1B") + engcmd + L"\n";
        return true;
    }
    // Only the first semicolon splits: "a;b;c" becomes ESC ESC "a", a line break, "b;c" and a line
    // break.
    macro = CString(L"\x1B\x1B") + engcmd.Left(semicolon) + L"\n" + engcmd.Mid(semicolon + 1) + L"\n";
    return true;
}

void CreateToolbars()
{
    int pos = ReadToolbarPos();
    // No usable stored side means 1, the bottom. A stored -1, written when the toolbar was
    // missing, comes back as -1 and ends here too.
    if (pos < 0)
        pos = 1;

    wchar_t tablePath[256] = {};
    if (!ZorExport::FindFile(L"zordata.dbf", tablePath, 256))
    {
        AfxMessageBox(L"对不起，没有发现zordata.dbf文件！");
        return;
    }
    wchar_t libraryPath[256] = {};
    if (!ZorExport::FindFile(L"Acad.dll", libraryPath, 256))
    {
        AfxMessageBox(L"对不起，没有发现Acad.dll文件！");
        return;
    }

    TDPtrList<CToolbarData> fixed;
    for (const SFixedButton& b : kFixedButtons)
        fixed.Append(new CToolbarData(L"", b.engcmd, b.chacmd, b.explain, b.icon, 1));
    // The buttons keep this object's address, so it has to live until the end of the function.
    CToolbarData separator(kSeparatorType, L"", L"", L"", L"", 1);

    TDPtrList<CToolbarData> table;
    {
        // The builder only reads: a table the user may not write still gives its buttons.
        DbfHandle h;
        h.mode = 1;
        DbfTable* t = h.Open(tablePath);
        if (!t)
            return;
        for (t->MoveFirst(1); !t->IsEOF(); t->MoveNext(1))
        {
            CToolbarData* record = ReadToolbarRecord(t);
            // ReadToolbarRecord returns a new object: it either goes into the list or is deleted
            // here.
            if (record->m_iFlag > 0)
                table.Append(record);
            else
                delete record;
        }
        h.Close();
    }
    SortToolbarData(table);

    // The buttons in order; a null record stands for the separator.
    std::vector<SButton> buttons;
    for (int i = 0; i < fixed.Length(); ++i)
    {
        SButton b{fixed[i], L""};
        // The result can be ignored, as the fixed commands are literals without control
        // characters.
        MakeToolbarMacro(fixed[i]->m_csEngCmd, b.macro);
        buttons.push_back(b);
    }
    buttons.push_back(SButton{&separator, L""});
    for (int i = 0; i < table.Length(); ++i)
    {
        SButton b{table[i], L""};
        if (!MakeToolbarMacro(table[i]->m_csEngCmd, b.macro))
        {
            acutPrintf(L"\n工具条命令\"%s\"含有控制字符，没有加入工具条。", table[i]->m_csChaCmd.GetString());
            continue;
        }
        buttons.push_back(b);
    }

    // Declared before the holders below: locals are destroyed in reverse order, so the host
    // references are released before CoUninitialize runs.
    TComApartment apartment;
    TComRef<HostToolbars> toolbars(FindAcadToolbars());
    if (!toolbars)
        return;
    // Comes after the file lookups and the table reading, so a missing file or a table that won't
    // open leaves the existing toolbar in place. Without it, a second toolbar of the same name
    // would be added.
    RemoveProductToolbar(toolbars.get());
    TComRef<HostToolbar> toolbar;
    if (FAILED(toolbars->Add(kToolbarName, toolbar.out())) || !toolbar)
        return;

    HMODULE bitmaps = nullptr;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const CToolbarData* r = buttons[i].record;
        // The separator adds nothing at its own turn; the button after it looks back and adds the
        // gap. The fixed buttons are 0 to 4 and the separator is 5, so button 6 is added first and
        // the gap behind it. With no table buttons there is no gap.
        if (r->m_csType == kSeparatorType)
            continue;
        TComRef<HostToolbarItem> item;
        toolbar->AddToolbarButton(kAppendIndex, r->m_csChaCmd, r->m_csExplain, buttons[i].macro, false,
                                  item.out());
        // Loaded with the first button; while loading fails, the next button tries again.
        if (!bitmaps)
            bitmaps = ButtonBitmapLibrary(libraryPath);
        // The host gets the bitmap by name, so the name is looked up first; a button whose bitmap
        // is not in the library keeps the host's default look.
        if (item && bitmaps && !r->m_csIcon.IsEmpty() && FindResourceW(bitmaps, r->m_csIcon, RT_BITMAP))
            item->SetBitmaps(r->m_csIcon, r->m_csIcon);
        // The separator follows the first table button, as the toolbar has always shown it.
        if (i > 0 && buttons[i - 1].record->m_csType == kSeparatorType)
        {
            TComRef<HostToolbarItem> gap;
            toolbar->AddSeparator(kAppendIndex, gap.out());
        }
    }

    // The numbers are those GetProductToolbarDock returns. 3 and 4 both reach the default, so a
    // toolbar saved while floating is docked on the right.
    switch (pos)
    {
    case 0:
        toolbar->Dock(zwin::kToolbarDockTop);
        break;
    case 1:
        toolbar->Dock(zwin::kToolbarDockBottom);
        break;
    case 2:
        toolbar->Dock(zwin::kToolbarDockLeft);
        break;
    default:
        toolbar->Dock(zwin::kToolbarDockRight);
        break;
    }
}

int SetToolbarVisible(int show)
{
    TComApartment apartment;
    TComRef<HostToolbars> toolbars(FindAcadToolbars());
    if (!toolbars)
        return 0;
    TComRef<HostToolbar> toolbar(FindProductToolbar(toolbars.get()));
    if (!toolbar)
        return 0;
    toolbar->put_Visible(show != 0);
    return 1;
}

void SaveToolbarPos()
{
    TComRef<HostToolbars> toolbars(GetAcadToolbars());
    if (!toolbars)
        return;
    // A missing toolbar gives -1, stored as 0xFFFFFFFF; ReadToolbarPos casts it back to -1.
    const DWORD pos = static_cast<DWORD>(GetProductToolbarDock(toolbars.get()));
    WriteRegistryValue(ProductKeyPath(), kToolbarPosValue, REG_DWORD, reinterpret_cast<const BYTE*>(&pos),
                       sizeof pos);
}

void SaveToolbarProfileOnUnload()
{
    // The product decides which named profile is marked; the unnamed profile is marked for any
    // product.
    if (g_nProductId == 16)
        WriteProfileHidden(L"Dorix9");
    else if (g_nProductId == 14)
        WriteProfileHidden(L"KUV9");
    WriteProfileHidden(L"<<Unnamed Profile>>");
}

HostToolbars* GetAcadToolbars()
{
    TComApartment apartment;
    return FindAcadToolbars();
}

void RemoveProductToolbar(HostToolbars* toolbars)
{
    TComRef<HostToolbar> toolbar(FindProductToolbar(toolbars));
    if (toolbar)
        toolbar->Delete();
}

int GetProductToolbarDock(HostToolbars* toolbars)
{
    TComRef<HostToolbar> toolbar(FindProductToolbar(toolbars));
    if (!toolbar)
        return -1;
    long status = -1;
    // The toolbar exists but won't tell its side, so it counts as floating; -1 stays reserved for
    // a missing toolbar.
    if (FAILED(toolbar->get_DockStatus(&status)))
        return 4;
    return status >= 0 && status <= 3 ? static_cast<int>(status) : 4;
}
