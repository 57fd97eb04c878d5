// What the toolbar tests share: a session with zordata.dbf, the resource
// libraries Acad.dll and ZOR.DLL on the search path, a fresh host
// automation, and the product toolbar read back from the host's objects.
#pragma once

#include "../platform/host/session_fixture.h"

#include "frame/Globals.h"
#include "platform/kernel/kglobals.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/codepage.h"
#include "platform/win/com.h"
#include "platform/win/registry.h"
#include "platform/win/resources.h"
#include "tests/support/DbfTables.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

// One item of the toolbar as the host holds it.
struct SToolbarItem
{
    // A separator keeps only this flag; ReadProductToolbar leaves its four strings empty.
    bool separator = false;
    std::wstring name, help, macro, bitmap;
};

// The toolbar "ZOR" of the group "ACAD": its items and dock status.
struct SToolbarState
{
    std::vector<SToolbarItem> items;
    // The -1 stands only until get_DockStatus writes the host's value.
    long dock = -1;
    bool visible = false;
    // Flattens the layout into one list that a test can compare whole: button A, a separator and
    // button B give {A, |, B}.
    std::vector<std::wstring> names() const
    {
        std::vector<std::wstring> out;
        for (const SToolbarItem& i : items)
            out.push_back(i.separator ? L"|" : i.name);
        return out;
    }
};

// Toolbars named "ZOR" in the group (there should be one at most).
inline int CountProductToolbars()
{
    using namespace zwin;
    int n = 0;
    HostApplication* app = GetHostApplication();
    // Without a host application the count is 0, the same answer as for a host that holds no such
    // toolbar.
    if (!app)
        return 0;
    HostMenuGroups* groups = nullptr;
    app->get_MenuGroups(&groups);
    long groupCount = 0;
    groups->get_Count(&groupCount);
    // Walks every menu group whatever its name, so a copy under another group is counted too;
    // ReadProductToolbar looks in one named group.
    for (long g = 0; g < groupCount; ++g)
    {
        HostMenuGroup* group = nullptr;
        groups->Item(g, &group);
        HostToolbars* bars = nullptr;
        group->get_Toolbars(&bars);
        long count = 0;
        bars->get_Count(&count);
        for (long i = 0; i < count; ++i)
        {
            HostToolbar* bar = nullptr;
            bars->Item(i, &bar);
            std::wstring name;
            bar->get_Name(&name);
            // The comparison adds 1 or 0, and it is exact, so a name that differs in case is not
            // counted.
            n += name == L"ZOR";
            // Each object fetched in a pass is released in that pass, the toolbar before its
            // collection and the collection before its group.
            bar->Release();
        }
        bars->Release();
        group->Release();
    }
    groups->Release();
    app->Release();
    return n;
}

// Copies the first toolbar named "ZOR" in the given group into plain values, so the result holds
// no host object. The result is empty when the host application, the group or the toolbar is not
// there; a toolbar without items gives a value with an empty list.
inline std::optional<SToolbarState> ReadProductToolbar(const wchar_t* groupName = L"ACAD")
{
    using namespace zwin;
    std::optional<SToolbarState> out;
    HostApplication* app = GetHostApplication();
    if (!app)
        return out;
    HostMenuGroups* groups = nullptr;
    app->get_MenuGroups(&groups);
    long groupCount = 0;
    groups->get_Count(&groupCount);
    // Both loops stop through !out instead of a return, so the Release calls after them still run
    // once the toolbar is found.
    for (long g = 0; g < groupCount && !out; ++g)
    {
        HostMenuGroup* group = nullptr;
        groups->Item(g, &group);
        std::wstring groupText;
        group->get_Name(&groupText);
        if (groupText == groupName)
        {
            HostToolbars* bars = nullptr;
            group->get_Toolbars(&bars);
            long count = 0;
            bars->get_Count(&count);
            for (long i = 0; i < count && !out; ++i)
            {
                HostToolbar* bar = nullptr;
                bars->Item(i, &bar);
                std::wstring name;
                bar->get_Name(&name);
                if (name == L"ZOR")
                {
                    SToolbarState s;
                    bar->get_DockStatus(&s.dock);
                    bar->get_Visible(&s.visible);
                    long items = 0;
                    bar->get_Count(&items);
                    for (long k = 0; k < items; ++k)
                    {
                        HostToolbarItem* item = nullptr;
                        bar->Item(k, &item);
                        SToolbarItem t;
                        long type = 0;
                        item->get_Type(&type);
                        t.separator = type == kToolbarItemSeparator;
                        if (!t.separator)
                        {
                            std::wstring large;
                            item->get_Name(&t.name);
                            item->get_HelpString(&t.help);
                            item->get_Macro(&t.macro);
                            item->GetBitmaps(&t.bitmap, &large);
                            // A mismatch fails the test but the reading goes on; only the small
                            // bitmap's name is kept.
                            EXPECT_EQ(t.bitmap, large) << "small and large bitmaps are one";
                        }
                        s.items.push_back(t);
                        item->Release();
                    }
                    out = s;
                }
                bar->Release();
            }
            bars->Release();
        }
        group->Release();
    }
    groups->Release();
    app->Release();
    return out;
}

// zordata.dbf's fields as the product ships them.
inline std::vector<DbfFixtureField> ZordataFields()
{
    // The order matters: TableFlags reads rows by position, where 2 is CHACMD and 5 is FLAG.
    return {{L"TYPE", 'C', 20},     {L"ENGCMD", 'C', 40}, {L"CHACMD", 'C', 40},
            {L"EXPLAIN", 'C', 120}, {L"ICON", 'C', 30},   {L"FLAG", 'N', 3}};
}

// Base for the toolbar tests. SetUp resets the host automation, the dialog scripts, the recorded
// messages and the product id, then puts the bitmap libraries in place; the helpers take Windows
// paths and turn them into host paths through Host.
class ToolbarTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        zwin::ResetHostAutomation();
        zmfc::DialogScript::clear();
        zmfc::clearMessageBoxes();
        // Saved before it is overwritten, because the id is a global that outlives the test;
        // TearDown puts it back.
        oldProduct = g_nProductId;
        g_nProductId = session().productId();
        // Empty files: the resource layer finds the bitmaps by library name.
        Touch(L"C:\\Support\\Acad.dll");
        Touch(L"C:\\Support\\ZOR.DLL");
        for (const wchar_t* icon : {L"DOR_16_SETTING", L"DOR_16_TOOLBAR", L"KUV_16_GLXZ", L"Icon_16_Save",
                                    L"ICON_TCYS", L"ICON_XGWZ", L"ICON_ZYWZ", L"ICON_GLXZ"})
        {
            // Each icon is registered at 16 by 16 under both libraries, so a lookup by either
            // library name finds it.
            zwin::RegisterBitmap(L"Acad.dll", icon, 16, 16);
            zwin::RegisterBitmap(L"ZOR.DLL", icon, 16, 16);
        }
    }
    void TearDown() override
    {
        // Drops scripted dialogs a test did not use, which would otherwise answer a dialog of the
        // next one.
        zmfc::DialogScript::clear();
        g_nProductId = oldProduct;
        zwin::ResetHostAutomation();
        SessionTest::TearDown();
    }

    std::string Host(const std::wstring& winPath) const { return WinPathToHost(winPath); }
    // The temporary stream creates the file, or empties one already there, and closes it at the
    // end of the statement.
    void Touch(const std::wstring& winPath) const { std::ofstream(Host(winPath), std::ios::binary); }
    void WriteBytes(const std::wstring& winPath, const std::string& bytes) const
    {
        std::ofstream(Host(winPath), std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, just as an empty file does; Exists tells the two
    // apart.
    std::string ReadBytes(const std::wstring& winPath) const
    {
        std::ifstream in(Host(winPath), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::wstring& winPath) const { return std::filesystem::exists(Host(winPath)); }

    void WriteZordata(const std::vector<DbfFixtureRow>& rows, const std::set<int>& deleted = {})
    {
        // A failed ASSERT leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(WriteDbfTable(kZordata, DbfTableRows(ZordataFields(), rows, deleted)));
    }
    // The flag column of the table, by CHACMD.
    std::vector<std::pair<std::wstring, std::wstring>> TableFlags() const
    {
        std::vector<std::pair<std::wstring, std::wstring>> out;
        std::optional<DbfTableRows> t = ReadDbfTable(kZordata);
        EXPECT_TRUE(t.has_value());
        // An unreadable table has already failed the expectation above; the check keeps the empty
        // optional from being dereferenced, and the list comes back empty.
        if (t)
            for (const DbfFixtureRow& r : t->rows)
                out.emplace_back(r[2], r[5]);
        return out;
    }
    std::vector<std::wstring> MessageTexts() const
    {
        std::vector<std::wstring> out;
        for (const zmfc::MessageBoxRecord& m : zmfc::messageBoxes())
            out.push_back(m.text);
        return out;
    }

    static constexpr const wchar_t* kZordata = L"C:\\Support\\zordata.dbf";
    int oldProduct = 1;
};
