// The table pick jig's series tip in a plain bridged session: the drawing
// view is a framework window there, so the tip hangs from it with nothing
// put behind the view's handle.
#include "toolkit/TSheetEdJig.h"

#include "platform/bridge/bridge.h"
#include "platform/host/drag.h"
#include "platform/host/view.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/dialog.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/controls/TipWnd.h"

namespace
{
class SheetEdJigSessionTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        zbridge::install();
        ToolkitTest::SetUp();
        ASSERT_TRUE(DocSetPScale(1.0));
        // 4 rows of 10 and 3 columns of 20 from (0,100): x 0..60, y 60..100.
        auto* sheet = new TDbSheet();
        sheet->SetPScale(1.0);
        ASSERT_EQ(sheet->InitSheet(4, 3, 10.0, 20.0), Acad::eOk);
        sheet->SetLocation(AcGePoint3d(0, 100, 0));
        sheet->SetCellText(0, 1, L"WL-5");
        m_sheet = sheet->AddToCSpace(1);
        ASSERT_FALSE(m_sheet.isNull());
    }

    // A cell range from the cell holding "WL-5" down to the cursor.
    void pickRange(TSheetEdJig& jig, const AcGePoint3d& cursor)
    {
        jig.SetOperCode(TSheetEdJig::kCellRange);
        jig.SetSheetId(m_sheet);
        jig.SetPoint1(TADSGePoint3d(AcGePoint3d(30, 95, 0)));
        jig.SetNeedPlus(1);
        zhost::queueDrag({cursor}, L"30,75");
        EXPECT_EQ(jig.DoIt(nullptr), RTNORM);
    }

    // The tips over the drawing view.
    static std::vector<CTipWnd*> tips()
    {
        std::vector<CTipWnd*> out;
        CWnd* view = CWnd::FromHandle(acedGetAcadDwgView()->GetSafeHwnd());
        for (CWnd* w = view ? view->GetWindow(GW_CHILD) : nullptr; w; w = w->GetWindow(GW_HWNDNEXT))
            if (auto* t = dynamic_cast<CTipWnd*>(w))
                out.push_back(t);
        return out;
    }

    void expectTheSeriesTip()
    {
        std::vector<CTipWnd*> shown = tips();
        ASSERT_EQ(shown.size(), 1u);
        CTipWnd* tip = shown[0];
        EXPECT_TRUE(tip->IsWindowVisible());
        ASSERT_EQ(tip->GetRecords().Length(), 1);
        EXPECT_EQ(tip->GetRecords()[0]->m_csName, CString(L"WL-5"));
        EXPECT_EQ(tip->GetRecords()[0]->m_csDescription, CString(L"WL-7"));
        // At the upper right corner of the cell under the cursor.
        ads_point anchor = {40, 80, 0};
        POINT expected{0, 0};
        ASSERT_TRUE(acedCoordFromWorldToPixel(-1, anchor, expected));
        CRect at;
        tip->GetWindowRect(&at);
        CRect view;
        CWnd::FromHandle(acedGetAcadDwgView()->GetSafeHwnd())->GetWindowRect(&view);
        EXPECT_EQ(at.left - view.left, expected.x);
        EXPECT_EQ(at.top - view.top, expected.y);
        EXPECT_TRUE(records(L"assert").empty());
    }

    AcDbObjectId m_sheet;
};
} // namespace

TEST_F(SheetEdJigSessionTest, TheRangeTipShowsOverTheDrawingViewAndGoesWithTheJig)
{
    {
        TSheetEdJig jig;
        pickRange(jig, {30, 75, 0});
        expectTheSeriesTip();
    }
    EXPECT_TRUE(tips().empty()) << "the jig takes its tip with it";
    EXPECT_TRUE(records(L"assert").empty());
}

TEST_F(SheetEdJigSessionTest, TheTipStillShowsAfterTheFrameworksWindowsWereAllDestroyed)
{
    zmfc::resetWindows();
    TSheetEdJig jig;
    pickRange(jig, {30, 75, 0});
    expectTheSeriesTip();
}
