// The table under a point: tables met in drawing order, tested by their
// border, turned ones included; and the key filter that ends an edit over
// the drawing.
#include "text/LuSheet.h"

#include "frame/Globals.h"
#include "platform/host/docman.h"
#include "platform/host/drag.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kentities.h"
#include "platform/win/codepage.h"
#include "tests/platform/kernel/KSessionFixture.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
class HitSheetTest : public KSessionTest
{
protected:
    // A table of rows x cols cells of 10 x 20 drawing units, its upper
    // left corner at (x, y).
    AcDbObjectId addSheet(double x, double y, int rows, int cols, double rotation = 0.0)
    {
        auto* sheet = new TDbSheet();
        sheet->SetPScale(1.0);
        EXPECT_EQ(sheet->InitSheet(rows, cols, 10.0, 20.0), Acad::eOk);
        sheet->SetLocation(AcGePoint3d(x, y, 0));
        sheet->SetRotation(rotation);
        AcDbObjectId id = sheet->AddToCSpace(1);
        EXPECT_FALSE(id.isNull());
        return id;
    }
};

TEST_F(HitSheetTest, TheFirstTableWhoseBorderHoldsThePointIsTheHit)
{
    addLine(0, 0, 1000, 1000);                    // not a table
    AcDbObjectId first = addSheet(0, 100, 4, 3);  // x 0..60, y 60..100
    AcDbObjectId second = addSheet(40, 80, 4, 3); // overlaps the first at x 40..60, y 60..80
    // Turned an eighth: corners (300,100), (328.3,128.3), (342.4,114.1), (314.1,85.9).
    AcDbObjectId turned = addSheet(300, 100, 2, 2, std::numbers::pi / 4);
    struct Case
    {
        const char* what;
        TADSGePoint3d point;
        AcDbObjectId expected;
    } cases[] = {
        {"inside the first", {10, 90}, first},
        {"where both lie, the first in the drawing", {50, 70}, first},
        {"only the second", {90, 50}, second},
        {"the turned table", {321.2, 107.1}, turned},
        {"in the turned table's axis box, outside its border", {302, 125}, AcDbObjectId()},
        {"outside every table", {500, 500}, AcDbObjectId()},
        {"on a border line", {0, 90}, AcDbObjectId()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetHitSheet(c.point), c.expected);
    }
}

TEST_F(HitSheetTest, WithoutTablesOrWithTheHitOneErasedTheNextCounts)
{
    EXPECT_TRUE(GetHitSheet(TADSGePoint3d(10, 90)).isNull()) << "no table in the drawing";
    AcDbObjectId first = addSheet(0, 100, 4, 3);
    AcDbObjectId second = addSheet(0, 100, 4, 3);
    EXPECT_EQ(GetHitSheet(TADSGePoint3d(10, 90)), first);
    TEntitySet(first).Erase();
    EXPECT_EQ(GetHitSheet(TADSGePoint3d(10, 90)), second);
    // Nothing is left open.
    AcDbObject* obj = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(obj, second, AcDb::kForWrite), Acad::eOk);
    obj->close();
}
} // namespace

namespace
{
class SheetHookTest : public KSessionTest
{
protected:
    void TearDown() override
    {
        InitSheetHook(0);
        g_nKey = 0;
        KSessionTest::TearDown();
    }
    // Hands one message to the host's filters; whether a filter consumed it
    // is told by what reached the command line and the focus window.
    static void Send(const wchar_t* text)
    {
        zhost::WinMessage m;
        std::wstring error;
        ASSERT_TRUE(zhost::parseWinMessage(text, m, error)) << WideToUtf8(error);
        zhost::queueWinMessage(m);
        zhost::deliverWinMessages();
    }
    std::wstring& Posted() { return doc()->state().posted; }
};

TEST_F(SheetHookTest, WatchedKeysAndButtonsLeaveTheirKeyAndPostABlank)
{
    InitSheetHook(1);
    struct Case
    {
        const wchar_t* message;
        int key;            // g_nKey afterwards
        const char* posted; // what reached the command line
    } cases[] = {
        {L"WM_KEYDOWN 13", 13, " "},
        {L"WM_KEYDOWN 27", 27, " "},
        {L"WM_KEYDOWN 37", 37, " "},
        {L"WM_KEYDOWN 38", 38, " "},
        {L"WM_KEYDOWN 39", 39, " "},
        {L"WM_KEYDOWN 40", 40, " "},
        {L"WM_RBUTTONUP 5,5", 2, " "},
        // Consumed without a key: the view does not zoom or pan under the box.
        {L"WM_MBUTTONDOWN 5,5", 99, ""},
        {L"WM_MOUSEWHEEL 120 5,5", 99, ""},
        // Not watched: the blank goes on to the command line as the host's own.
        {L"WM_KEYDOWN 32", 99, " "},
        {L"WM_KEYDOWN 65", 99, ""},
        {L"WM_RBUTTONDOWN 5,5", 99, ""},
        {L"WM_KEYUP 13", 99, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.message));
        g_nKey = 99;
        Posted().clear();
        Send(c.message);
        EXPECT_EQ(g_nKey, c.key);
        EXPECT_EQ(WideToUtf8(Posted()), c.posted);
    }
}

TEST_F(SheetHookTest, InstallsOnceAndRemovalClearsTheKeyOnlyWhenInstalled)
{
    g_nKey = 13;
    InitSheetHook(0);
    EXPECT_EQ(g_nKey, 13) << "removing what is not installed leaves the key";
    InitSheetHook(1);
    InitSheetHook(1);
    EXPECT_TRUE(zhost::winMessageFilterRegistered(SheetKeyFilter));
    Send(L"WM_KEYDOWN 27");
    EXPECT_EQ(Posted(), L" ") << "one filter, one blank";
    InitSheetHook(0);
    EXPECT_FALSE(zhost::winMessageFilterRegistered(SheetKeyFilter));
    EXPECT_EQ(g_nKey, 0);
    // Removed: the keys are the host's again.
    Posted().clear();
    Send(L"WM_KEYDOWN 39");
    EXPECT_EQ(g_nKey, 0);
    EXPECT_TRUE(Posted().empty());
    EXPECT_FALSE(SheetKeyFilter(nullptr));
}
} // namespace
