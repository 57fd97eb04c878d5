// The preview control: a block or an entity drawn into its window, and the
// record of what the dialog gave it.
#include "tests/platform/host/ent_testutil.h"

#include "platform/host/entities.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/window.h"
#include "platform/utility/gspreview.h"
#include "platform/win/gdi.h"

using enttest::P;
using namespace zmfc;

namespace
{
constexpr UINT IDD_LIB = 9120;
constexpr int IDC_PREVIEW = 6347;

class PreviewCtrlTest : public enttest::DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        resetWindows();
        DlgTemplate t;
        t.id = IDD_LIB;
        t.caption = L"图库";
        t.style |= WS_VISIBLE;
        t.cx = 200;
        t.cy = 200;
        t.items = {dlg::control(IDC_PREVIEW, L"STATIC", L"", SS_BLACKFRAME, 10, 10, 100, 100)};
        RegisterDialogTemplate(t);
        ASSERT_TRUE(dialog.Create(IDD_LIB, mainWindow()));
        // This attaches the C++ object to the STATIC control that the template has already made,
        // so the dialog must be created first.
        ASSERT_TRUE(preview.SubclassDlgItem(IDC_PREVIEW, &dialog));
        CRect r;
        preview.GetClientRect(&r);
        // The template gives sizes in dialog units, while the tests probe pixels. They place their
        // probes as fractions of this measured width and height.
        w = r.Width();
        h = r.Height();
        // Probe points must lie well apart, as drawnNear looks one pixel to each side. At a width
        // of 51, w / 4 is 12 and w * 3 / 4 is 38.
        ASSERT_GT(w, 50);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the control before its dialog, and the windows
        // before the template they were made from.
        preview.DestroyWindow();
        dialog.DestroyWindow();
        UnregisterDialogTemplate(IDD_LIB);
        resetWindows();
        DrawingTest::TearDown();
    }

    // Whether the pixel or one next to it (the renderer smooths lines) is
    // not the black background.
    bool drawnNear(int x, int y)
    {
        HDC dc = ::GetDC(preview.m_hWnd);
        bool any = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (::GetPixel(dc, x + dx, y + dy) != RGB(0, 0, 0))
                    any = true;
        ::ReleaseDC(preview.m_hWnd, dc);
        return any;
    }

    // The view of the library dialog: the square of side `size` around the
    // centre, seen from above.
    void showSquare(const AcGePoint3d& centre, double size)
    {
        // The eye stands one unit above the centre with y pointing up. For centre (50, 50) and
        // size 100 the view spans 0 to 100 in both x and y.
        EXPECT_TRUE(preview.view()->setView(centre + AcGeVector3d(0, 0, 1), centre, AcGeVector3d(0, 1, 0),
                                            size, size, AcGsView::kParallel));
    }

    void paint()
    {
        // Invalidate only marks the window; the drawing happens in paintInvalid. Each call
        // therefore gives one paint, which paintCount confirms.
        preview.Invalidate(TRUE);
        paintInvalid();
    }

    CDialog dialog;
    CGsPreviewCtrl preview{0};
    int w = 0, h = 0;
};
} // namespace

TEST_F(PreviewCtrlTest, TheModelSpaceRecordIsDrawnInTheStatedView)
{
    // A horizontal line through the middle of the view, in its left half.
    add(new AcDbLine(P(0, 50), P(50, 50)));
    preview.SetOrbitFlag(7);
    preview.init(true);
    showSquare(P(50, 50), 100);
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(preview.view()->add(ms, preview.model()));
    // The record is closed before anything is painted, so the drawing cannot rest on this open
    // pointer. The item in the view is checked below by its id.
    ms->close();
    paint();

    EXPECT_EQ(preview.paintCount(), 1);
    // With 100 units across the control, w / 4 is x = 25, on the line that ends at 50, and w * 3 /
    // 4 is x = 75, past it. Pixel rows count downwards, so h / 4 is y = 75, above the line at 50.
    EXPECT_TRUE(drawnNear(w / 4, h / 2)) << "on the line";
    EXPECT_FALSE(drawnNear(w * 3 / 4, h / 2)) << "beyond its end";
    EXPECT_FALSE(drawnNear(w / 4, h / 4)) << "above it";

    // What the dialog gave the preview.
    EXPECT_EQ(preview.GetOrbitFlag(), 7);
    EXPECT_EQ(preview.initCount(), 1);
    const AcGsView& v = *preview.view();
    EXPECT_TRUE(v.position().isEqualTo(P(50, 50, 1)));
    EXPECT_TRUE(v.target().isEqualTo(P(50, 50)));
    EXPECT_DOUBLE_EQ(v.fieldWidth(), 100);
    EXPECT_DOUBLE_EQ(v.fieldHeight(), 100);
    EXPECT_FALSE(v.isPerspective());
    ASSERT_EQ(v.items().size(), 1u);
    EXPECT_TRUE(v.items()[0].block);
    EXPECT_EQ(v.items()[0].id, db->modelSpaceId());
    EXPECT_EQ(v.items()[0].model, preview.model());
}

TEST_F(PreviewCtrlTest, AnEntityIsDrawnAsItWasWhenAdded)
{
    // The line-type preview: a line the dialog deletes after adding it.
    preview.SetOrbitFlag(6);
    preview.clear();
    preview.init(true);
    const double hgt = 10;
    // The field is 22 by 2 units and the line runs from -10 to 10, leaving one unit free at each
    // end.
    EXPECT_TRUE(preview.view()->setView(P(0, 0, 1), P(0, 0), AcGeVector3d(0, 1, 0), 2.2 * hgt, 0.2 * hgt));
    {
        // The line dies with this block, before paint is called, so the view has to draw from what
        // it took when the line was added.
        AcDbLine line(P(-hgt, 0), P(hgt, 0));
        line.setColorIndex(1);
        EXPECT_TRUE(preview.view()->add(&line, preview.model()));
    }
    paint();
    EXPECT_TRUE(drawnNear(w / 2, h / 2));
    // An eighth of the way across is -11 + 22 / 8 = -8.25, just inside the line's left end at -10.
    EXPECT_TRUE(drawnNear(w / 8, h / 2)) << "the field's width fits the control";
    EXPECT_FALSE(drawnNear(w / 2, h / 4));
    EXPECT_EQ(preview.clearCount(), 1);
    EXPECT_EQ(preview.view()->items().size(), 1u);
}

TEST_F(PreviewCtrlTest, ClearLeavesTheBackground)
{
    add(new AcDbLine(P(0, 50), P(100, 50)));
    preview.init(true);
    showSquare(P(50, 50), 100);
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    preview.view()->add(ms, preview.model());
    ms->close();
    // The line spans the whole view at mid-height, so the probe at the centre would hit it if
    // clear left the record in place.
    preview.clear();
    paint();
    EXPECT_TRUE(preview.view()->items().empty());
    EXPECT_FALSE(drawnNear(w / 2, h / 2));
}

TEST_F(PreviewCtrlTest, ADegenerateViewIsRefused)
{
    preview.init(true);
    // Eye and target coincide here, which gives no direction to look in; the next call has a
    // direction but a field of no width.
    EXPECT_FALSE(preview.view()->setView(P(1, 1), P(1, 1), AcGeVector3d(0, 1, 0), 10, 10));
    EXPECT_FALSE(preview.view()->setView(P(1, 1, 1), P(1, 1), AcGeVector3d(0, 1, 0), 0, 10));
    // Both refused calls named a target at (1, 1), so finding the origin shows that neither was
    // applied in part.
    EXPECT_TRUE(preview.view()->target().isEqualTo(P(0, 0))) << "the view is kept";
    // The cast chooses between the overloads of add for an entity and for a block record, which a
    // bare nullptr could not do.
    EXPECT_FALSE(preview.view()->add(static_cast<AcDbEntity*>(nullptr), preview.model()));
}
