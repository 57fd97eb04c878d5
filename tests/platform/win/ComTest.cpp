/*
 * Tests a small COM layer: per-thread initialisation, the task allocator, and a host automation
 * model that leads from the application through menu groups to toolbars and their items. Failures
 * come back as HRESULTs, and every interface handed out is a counted reference that the receiver
 * releases. The toolbar state belongs to a session and not to the pointers, so it outlasts their
 * release. A toolbar that is deleted, or a session that is reset, leaves old pointers that may
 * still be released but answer calls with E_FAIL.
 */
#include "platform/win/com.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace zwin;

TEST(Com, InitialisationCountsPerThreadAndChecksTheModel)
{
    // The counts below hold only if no earlier test has left COM initialised on this thread.
    ASSERT_EQ(ComInitCount(), 0);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // S_FALSE is also a success and needs its own CoUninitialize. The refused change of model does
    // not, hence a count of 2 after three calls.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(ComInitCount(), 2);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(ComInitCount(), 0);
    CoUninitialize(); // one too many does no harm
    EXPECT_EQ(ComInitCount(), 0);
    // With the count back at 0 the thread may choose the other model.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}

TEST(Com, TheTaskAllocatorKnowsItsBlocks)
{
    IMalloc* m = TaskAllocator();
    void* p = m->Alloc(10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(m->GetSize(p), 10u);
    // Realloc may move the block, so the old pointer has to be replaced by the result.
    p = m->Realloc(p, 100);
    EXPECT_EQ(m->GetSize(p), 100u);
    CoTaskMemFree(p); // one allocator behind both
    IUnknown* u = nullptr;
    EXPECT_EQ(m->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u)), S_OK);
    EXPECT_EQ(m->QueryInterface(IID_HostApplication, reinterpret_cast<void**>(&u)), E_NOINTERFACE);
    // The successful query before had filled u, so the null shows that a failed query clears its
    // output.
    EXPECT_EQ(u, nullptr);
}

class HostToolbarsTest : public ::testing::Test
{
protected:
    // The wanted group comes second, so that a search which looks only at the first one would
    // fail.
    void SetUp() override { ResetHostAutomation({L"Express", L"ACAD"}); }
    void TearDown() override { ResetHostAutomation(); }

    // The toolbars of the group named "Acad", as the module looks for them.
    HostToolbars* AcadToolbars()
    {
        // Each interface fetched on the way is released before returning. Only the toolbars go out
        // with a reference, which the caller must release; null means that there is no application
        // or no such group.
        HostApplication* app = GetHostApplication();
        if (app == nullptr)
            return nullptr;
        HostMenuGroups* groups = nullptr;
        HostToolbars* result = nullptr;
        if (SUCCEEDED(app->get_MenuGroups(&groups)))
        {
            long n = 0;
            groups->get_Count(&n);
            // Items count from 0, and the search stops once a match has supplied its toolbars.
            for (long i = 0; i < n && result == nullptr; ++i)
            {
                HostMenuGroup* g = nullptr;
                if (FAILED(groups->Item(i, &g)))
                    continue;
                std::wstring name;
                g->get_Name(&name);
                // Just three spellings are accepted; a name such as "aCAD" would be passed over.
                if (name.size() == 4 && (name == L"ACAD" || name == L"Acad" || name == L"acad"))
                    g->get_Toolbars(&result);
                g->Release();
            }
            groups->Release();
        }
        app->Release();
        return result;
    }
};

TEST_F(HostToolbarsTest, AToolbarIsBuiltDockedAndShownAsTheModuleDoesIt)
{
    HostToolbars* bars = AcadToolbars();
    ASSERT_NE(bars, nullptr);
    HostToolbar* zor = nullptr;
    ASSERT_EQ(bars->Add(L"ZOR", &zor), S_OK);
    // Names clash without regard to case.
    EXPECT_EQ(bars->Add(L"zor", nullptr), E_INVALIDARG); // one toolbar a name

    HostToolbarItem* item = nullptr;
    // An index beyond the end appends, so 100 puts each new entry last.
    ASSERT_EQ(zor->AddToolbarButton(100, L"初始设置", L"对整个软件进行初始设置", L"\x1b\x1boptions\n", false,
                                    &item),
              S_OK);
    EXPECT_EQ(item->SetBitmaps(L"DOR_16_SETTING", L"DOR_16_SETTING"), S_OK);
    // This gives up only the test's reference; the button stays on the toolbar and is read again
    // below.
    item->Release();
    ASSERT_EQ(zor->AddToolbarButton(100, L"图形导出", L"", L"\x1b\x1blcjb\n", false, nullptr), S_OK);
    ASSERT_EQ(zor->AddSeparator(100, nullptr), S_OK);
    ASSERT_EQ(zor->AddToolbarButton(0, L"首个", L"", L"a\n", true, nullptr),
              S_OK); // index 0 inserts in front
    EXPECT_EQ(zor->AddToolbarButton(-1, L"x", L"", L"x\n", false, nullptr), E_INVALIDARG);

    long count = 0;
    ASSERT_EQ(zor->get_Count(&count), S_OK);
    ASSERT_EQ(count, 4);
    std::vector<std::wstring> names;
    for (long i = 0; i < count; ++i)
    {
        HostToolbarItem* it = nullptr;
        ASSERT_EQ(zor->Item(i, &it), S_OK);
        long type = -1;
        it->get_Type(&type);
        std::wstring n;
        it->get_Name(&n);
        // The bar stands in for a separator, so that one list can check the order of buttons and
        // separator together.
        names.push_back(type == kToolbarItemSeparator ? L"|" : n);
        it->Release();
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"首个", L"初始设置", L"图形导出", L"|"}));
    HostToolbarItem* first = nullptr;
    // Inserting a button at index 0 has pushed the first one added to index 1.
    ASSERT_EQ(zor->Item(1, &first), S_OK);
    std::wstring macro, small, large, help;
    first->get_Macro(&macro);
    first->get_HelpString(&help);
    first->GetBitmaps(&small, &large);
    EXPECT_EQ(macro, L"\x1b\x1boptions\n");
    EXPECT_EQ(help, L"对整个软件进行初始设置");
    EXPECT_EQ(small, L"DOR_16_SETTING");
    EXPECT_EQ(large, L"DOR_16_SETTING");
    first->Release();
    // Four items have the indexes 0 to 3, so 4 is the first bad one. The pointer was already
    // released and serves only as the output here.
    EXPECT_EQ(zor->Item(4, &first), DISP_E_BADINDEX);

    long dock = -1;
    zor->get_DockStatus(&dock);
    EXPECT_EQ(dock, kToolbarFloating);
    EXPECT_EQ(zor->Dock(kToolbarDockBottom), S_OK);
    zor->get_DockStatus(&dock);
    // Docking is remembered by the session, and the second look below reads the same value through
    // new pointers.
    EXPECT_EQ(dock, kToolbarDockBottom);
    EXPECT_EQ(zor->Dock(4), E_INVALIDARG); // floating is not a side
    bool visible = false;
    zor->put_Visible(false);
    zor->get_Visible(&visible);
    EXPECT_FALSE(visible);
    zor->Release();
    bars->Release();

    // The state belongs to the session: a second look finds the same toolbar.
    bars = AcadToolbars();
    HostToolbar* again = nullptr;
    ASSERT_EQ(bars->Item(0, &again), S_OK);
    std::wstring name;
    again->get_Name(&name);
    EXPECT_EQ(name, L"ZOR");
    again->get_DockStatus(&dock);
    EXPECT_EQ(dock, kToolbarDockBottom);
    again->Release();
    bars->Release();
}

TEST_F(HostToolbarsTest, ADeletedToolbarLeavesItsCollectionAndAnswersNoMore)
{
    HostToolbars* bars = AcadToolbars();
    HostToolbar* a = nullptr;
    HostToolbar* b = nullptr;
    ASSERT_EQ(bars->Add(L"A", &a), S_OK);
    ASSERT_EQ(bars->Add(L"B", &b), S_OK);
    HostToolbarItem* item = nullptr;
    ASSERT_EQ(a->AddToolbarButton(100, L"x", L"", L"x\n", false, &item), S_OK);
    // Deleting takes the toolbar out of its collection but does not give up the caller's
    // references; a and item are still released further down.
    EXPECT_EQ(a->Delete(), S_OK);
    long n = 0;
    bars->get_Count(&n);
    EXPECT_EQ(n, 1);
    std::wstring name;
    EXPECT_EQ(a->get_Name(&name), E_FAIL);
    EXPECT_EQ(a->Delete(), E_FAIL);
    // The button goes dead along with its toolbar, although it was not deleted itself.
    EXPECT_EQ(item->get_Name(&name), E_FAIL);
    EXPECT_EQ(bars->Add(L"A", nullptr), S_OK); // the name is free again
    item->Release();
    a->Release();

    // A new session: everything handed out before is dead, nothing leaks.
    ResetHostAutomation();
    // Neither b nor its collection was deleted; the reset alone cut them off. Their references
    // still have to be released.
    EXPECT_EQ(b->get_Name(&name), E_FAIL);
    EXPECT_EQ(bars->get_Count(&n), E_FAIL);
    b->Release();
    bars->Release();
    bars = AcadToolbars();
    ASSERT_NE(bars, nullptr);
    bars->get_Count(&n);
    // The new session starts with an empty collection, so the toolbar added just before the reset
    // is gone too.
    EXPECT_EQ(n, 0);
    bars->Release();
}

TEST_F(HostToolbarsTest, WithoutAutomationOrWithoutTheGroupThereIsNothing)
{
    SetHostAutomationAvailable(false);
    EXPECT_EQ(GetHostApplication(), nullptr);
    SetHostAutomationAvailable(true);
    ResetHostAutomation({L"Express"});
    // The application and its groups exist here, so this null comes from the search finding no
    // match, unlike the missing application above.
    EXPECT_EQ(AcadToolbars(), nullptr);

    HostApplication* app = GetHostApplication();
    IUnknown* u = nullptr;
    EXPECT_EQ(app->QueryInterface(IID_HostApplication, reinterpret_cast<void**>(&u)), S_OK);
    EXPECT_EQ(u, static_cast<IUnknown*>(app));
    // A successful query adds a reference of its own, released here apart from that of app. The
    // failed one below adds none.
    u->Release();
    EXPECT_EQ(app->QueryInterface(IID_IMalloc, reinterpret_cast<void**>(&u)), E_NOINTERFACE);
    app->Release();
}

} // namespace
