// "wzdq": the passes equal the plain pass-by-pass definition on random
// layouts, and the command lines up texts and symbols on picked and drawn
// base lines.
#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/kernel/ksymbols.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "tests/text/TextSessionFixture.h"
#include "text/AlignText.h"
#include "toolkit/DbHelpers.h"

#include <cmath>
#include <random>

namespace
{
// Distance in the XY plane; differing elevations do not count.
double Plan(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The plain definition: every pass measures all that remain.
std::vector<SAlignGroup> PlainPasses(const std::vector<SAlignBox>& boxes, const AcDbCurve& base)
{
    // The last argument lets the curve be extended beyond its ends, so a box past the end of a
    // short base line is still measured against the line's continuation.
    auto closest = [&](const AcGePoint3d& p)
    {
        AcGePoint3d q;
        base.getClosestPointTo(p, q, true);
        return q;
    };
    std::vector<int> left;
    for (size_t i = 0; i < boxes.size(); ++i)
        left.push_back(int(i));
    std::vector<SAlignGroup> out;
    // A pass takes the box nearest the base as anchor, gathers the boxes beside it and removes
    // them all. At least the anchor goes each time, so the loop ends.
    while (!left.empty())
    {
        int anchor = -1;
        double best = 0;
        for (int i : left)
        {
            const double d = Plan(boxes[size_t(i)].corners[1], closest(boxes[size_t(i)].corners[1]));
            // The strict comparison keeps the lowest index on a tie, since left stays in ascending
            // order.
            if (anchor < 0 || d < best)
                anchor = i, best = d;
        }
        SAlignGroup g;
        const SAlignBox& a = boxes[size_t(anchor)];
        // The anchor's lower-left corner goes onto the base, and this one offset serves the whole
        // group, which keeps the spacing inside it.
        g.offset = closest(a.corners[1]) - a.corners[1];
        // The flag only stops a box from gathering others in its own pass. Nothing here keeps it
        // from being gathered by another anchor.
        if (!a.alone)
        {
            AcGePoint3d pr[4];
            for (int k = 0; k < 4; ++k)
                pr[k] = closest(a.corners[k]);
            AcGePoint3d A, B;
            // Starts below zero so that the first pair is taken even when all four projections
            // coincide; A and B are then set in any case. For a box from x = 100 to 140 over a
            // level line, the farthest pair is 100 and 140.
            double far = -1.0;
            for (int i = 0; i < 4; ++i)
                for (int j = i + 1; j < 4; ++j)
                    if (Plan(pr[i], pr[j]) > far)
                        far = Plan(pr[i], pr[j]), A = pr[i], B = pr[j];
            AcGeVector3d v(B.x - A.x, B.y - A.y, 0);
            for (int j : left)
            {
                // An anchor whose projections fall on a single point has no span to compare with,
                // and the test also keeps the division by the squared length below from dividing
                // by zero.
                if (j == anchor || !(v.length() > 0))
                    continue;
                for (const AcGePoint3d& c : boxes[size_t(j)].corners)
                {
                    const double t = ((c.x - A.x) * v.x + (c.y - A.y) * v.y) / v.lengthSqrd();
                    AcGePoint3d p(A.x + t * v.x, A.y + t * v.y, 0);
                    // A foot lies between A and B when its distances to both add up to the span.
                    // With A at 100 and B at 140, a corner at 120 gives 20 + 20 - 40 = 0 and
                    // joins, while one at 150 gives 50 + 10 - 40 = 20 and does not. The tolerance
                    // reaches 0.0005 past either end. Only corners are tested, so a box from 90 to
                    // 150 that straddles the span is not gathered.
                    if (std::fabs(Plan(p, A) + Plan(p, B) - Plan(A, B)) < 0.001)
                    {
                        g.members.push_back(j);
                        // One corner is enough, and stopping here keeps an index from being listed
                        // twice.
                        break;
                    }
                }
            }
        }
        // The anchor comes last, after the others in ascending order. Describe writes members in
        // this order, so PlanTextAlignment has to produce the same one.
        g.members.push_back(anchor);
        std::erase_if(left, [&](int j)
                      { return std::find(g.members.begin(), g.members.end(), j) != g.members.end(); });
        out.push_back(g);
    }
    return out;
}

std::vector<SAlignBox> RandomBoxes(std::mt19937& rng, int n)
{
    std::uniform_real_distribution<double> pos(0, 1000), size(5, 80);
    std::vector<SAlignBox> boxes(static_cast<size_t>(n));
    for (SAlignBox& b : boxes)
    {
        const double x = pos(rng), y = pos(rng), w = size(rng), h = size(rng) / 4;
        // Corners run upper left, lower left, lower right, upper right. PlainPasses relies on
        // index 1 being the lower left.
        b.corners[0] = {x, y + h, 0};
        b.corners[1] = {x, y, 0};
        b.corners[2] = {x + w, y, 0};
        b.corners[3] = {x + w, y + h, 0};
        b.alone = rng() % 10 == 0;
    }
    return boxes;
}

// Turns the groups into text, so that a mismatch prints both plans. Group order and member order
// count, and offsets are compared as rounded to six decimals.
std::wstring Describe(const std::vector<SAlignGroup>& groups)
{
    std::wstring s;
    for (const SAlignGroup& g : groups)
    {
        for (int m : g.members)
            s += std::to_wstring(m) + L",";
        wchar_t buf[64];
        swprintf(buf, 64, L"(%.6f,%.6f);", g.offset.x, g.offset.y);
        s += buf;
    }
    return s;
}

TEST(AlignTextPlanTest, EqualsThePlainDefinitionOnRandomLayouts)
{
    // The fixed seed repeats the same layouts from run to run, so the traced round number points
    // to a case that can be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 30; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<SAlignBox> boxes = RandomBoxes(rng, 60);
        std::uniform_real_distribution<double> pos(-200, 1200);
        AcDbLine line(AcGePoint3d(pos(rng), pos(rng), 0), AcGePoint3d(pos(rng), pos(rng), 0));
        // A level base below all the boxes, which start at y = 0 or higher. It ends at x = 100
        // while boxes reach past 1000, so most rounds depend on the extension of the curve.
        AcDbLine level(AcGePoint3d(0, -10, 0), AcGePoint3d(100, -10, 0));
        AcDbPolyline poly;
        for (int v = 0; v < 4; ++v)
            poly.addVertexAt(static_cast<unsigned>(v), AcGePoint2d(pos(rng), pos(rng)));
        for (const AcDbCurve* base :
             {static_cast<const AcDbCurve*>(&line), static_cast<const AcDbCurve*>(&level),
              static_cast<const AcDbCurve*>(&poly)})
            EXPECT_EQ(Describe(PlanTextAlignment(boxes, *base)), Describe(PlainPasses(boxes, *base)));
    }
}

class AlignTextTest : public TextSessionTest
{
protected:
    // Measures an unrotated copy of the text, so the result is the corner of the upright box at
    // the text's position. Values taken before and after a command are comparable because both are
    // measured this way.
    AcGePoint3d LowerLeft(AcDbObjectId id)
    {
        TAcDbObjectPtr<AcDbText> t(id, AcDb::kForRead);
        const double rot = t->rotation();
        AcDbText copy(t->position(), t->textString().c_str(), AcDbObjectId(), t->height(), 0.0);
        AcDbExtents ext;
        copy.getGeomExtents(ext);
        (void)rot;
        return ext.minPoint();
    }
    // Counts the plain lines in model space, which shows whether a base line drawn during the
    // command was left behind.
    size_t Lines()
    {
        size_t n = 0;
        TAcDbObjectPtr<AcDbBlockTableRecord> space(db()->modelSpaceId(), AcDb::kForRead);
        AcDbBlockTableRecordIterator* it = nullptr;
        space->newIterator(it);
        for (; !it->done(); it->step())
        {
            AcDbEntity* e = nullptr;
            if (it->getEntity(e, AcDb::kForRead) == Acad::eOk)
            {
                n += AcDbLine::cast(e) ? 1 : 0;
                e->close();
            }
        }
        delete it;
        return n;
    }
};

TEST_F(AlignTextTest, StackedTextsAgainstAVerticalAndAHorizontalBaseLine)
{
    const AcDbObjectId a = AddHostText(L"AAAA", {100, 0, 0}, 10);
    const AcDbObjectId b = AddHostText(L"BB", {120, 30, 0}, 10);
    const AcDbObjectId c = AddHostText(L"CCCCCC", {140, 60, 0}, 10);
    const AcGePoint3d la = LowerLeft(a), lb = LowerLeft(b), lc = LowerLeft(c);
    const AcDbObjectId vertical = Append(new AcDbLine(AcGePoint3d(0, -100, 0), AcGePoint3d(0, 100, 0)));
    ASSERT_TRUE(RunScript(L"wzdq\nselect " + Handle(a) + L" " + Handle(b) + L" " + Handle(c) +
                          L"\n\"\"\npick " + Handle(vertical) + L"\n"));
    // Each text on its own: moved sideways onto x = 0.
    for (auto [id, before] : {std::pair{a, la}, std::pair{b, lb}, std::pair{c, lc}})
    {
        // Projected onto the vertical line, the texts cover separate stretches starting near y =
        // 0, 30 and 60. None falls within another's span, so each gets its own pass and its own
        // sideways offset.
        EXPECT_NEAR(LowerLeft(id).x, 0.0, 1e-6);
        EXPECT_NEAR(LowerLeft(id).y, before.y, 1e-6);
    }
    // Below them, drawn: the texts beside the lowest along the line move
    // down with it by its distance and keep their spacing.
    const size_t lines = Lines();
    // ESC declines to pick a curve, and the two points then draw the base. After the first run all
    // three texts start at x = 0, so they share the span of the lowest one and move as one group:
    // with the lowest at -50, the others end near -20 and 10.
    ASSERT_TRUE(RunScript(L"wzdq\nselect " + Handle(a) + L" " + Handle(b) + L" " + Handle(c) +
                          L"\n\"\"\nESC\n0,-50\n100,-50\n"));
    EXPECT_EQ(Lines(), lines) << "the drawn base line is gone";
    EXPECT_NEAR(LowerLeft(a).y, -50.0, 1e-6);
    EXPECT_NEAR(LowerLeft(b).y - LowerLeft(a).y, lb.y - la.y, 1e-6);
    EXPECT_NEAR(LowerLeft(c).y - LowerLeft(a).y, lc.y - la.y, 1e-6);
}

TEST_F(AlignTextTest, ADrawingIndexAlonesAndARotatedTextKeepsItsRotation)
{
    auto* index = new TDbSymbDrawingIndex();
    index->SetCenter(AcGePoint3d(50, 100, 0));
    index->SetRadius(5, 1);
    const AcDbObjectId idx = Append(index);
    auto* turned = new AcDbText(AcGePoint3d(40, 300, 0), L"T", AcDbObjectId(), 10, M_PI / 6);
    const AcDbObjectId t = Append(turned);
    // Cancelling the base line's second point leaves everything.
    ASSERT_TRUE(RunScript(L"wzdq\nselect " + Handle(idx) + L" " + Handle(t) + L"\n\"\"\nESC\n0,0\nESC\n"));
    {
        // The inner block closes the index again before the second run has to open it for writing.
        TAcDbObjectPtr<TDbSymbDrawingIndex> i(idx, AcDb::kForRead);
        EXPECT_NEAR(i->GetCenter().y, 100.0, 1e-9);
    }
    ASSERT_TRUE(RunScript(L"wzdq\nselect " + Handle(idx) + L" " + Handle(t) + L"\n\"\"\nESC\n0,0\n100,0\n"));
    TAcDbObjectPtr<TDbSymbDrawingIndex> i(idx, AcDb::kForRead);
    const double r = i->GetRadius();
    // The radius is read back instead of assumed to be 5, so the check holds however SetRadius
    // treats its second argument.
    EXPECT_NEAR(i->GetCenter().y, r, 1e-6) << "the square's lower side on y = 0";
    TAcDbObjectPtr<AcDbText> tt(t, AcDb::kForRead);
    EXPECT_NEAR(tt->rotation(), M_PI / 6, 1e-12);
    // The index is nearer the base and is handled first. Had it gathered the text, the text would
    // have moved by the index's shorter distance and stopped well above y = 0.
    EXPECT_NEAR(tt->position().y, 0.0, 1e-6);
}
TEST_F(AlignTextTest, APickedPolylineAnElevationAndALockedText)
{
    InitLayer(L"LOCKED", 0);
    const AcDbObjectId text = AddHostText(L"T", {50, 30, 0}, 10);
    const AcDbObjectId locked = AddHostText(L"L", {800, 50, 0}, 10);
    {
        TAcDbObjectPtr<AcDbEntity> e(locked, AcDb::kForWrite);
        e->setLayer(L"LOCKED");
    }
    // Locked only after the text has been put on the layer and closed, because an entity on a
    // locked layer refuses to be opened for writing.
    SetLayerLocked(L"LOCKED", 1);
    auto* elev = new TDbSymbElevation();
    elev->SetText(L"3.000");
    elev->SetLocation(AcGePoint3d(1500, 40, 0));
    const AcDbObjectId el = Append(elev);
    auto* poly = new AcDbPolyline();
    // An L-shaped base along y = 0 and then up x = 2000. The text at (50, 30) and the mark at
    // (1500, 40) are both far closer to the first leg, so they drop straight down and keep their
    // x.
    poly->addVertexAt(0, AcGePoint2d(0, 0));
    poly->addVertexAt(1, AcGePoint2d(2000, 0));
    poly->addVertexAt(2, AcGePoint2d(2000, 500));
    const AcDbObjectId base = Append(poly);
    const AcGePoint3d before = LowerLeft(locked);
    ASSERT_TRUE(RunScript(L"wzdq\nselect " + Handle(text) + L" " + Handle(locked) + L" " + Handle(el) +
                          L"\n\"\"\npick " + Handle(base) + L"\n"));
    EXPECT_NEAR(LowerLeft(text).y, 0.0, 1e-6);
    EXPECT_TRUE(Near(LowerLeft(locked), before)) << "a locked layer's text stays";
    TAcDbObjectPtr<TDbSymbElevation> e(el, AcDb::kForRead);
    EXPECT_NEAR(e->GetLocation().y, 0.0, 1e-6) << "the mark's tip is its lowest point";
    EXPECT_NEAR(e->GetLocation().x, 1500.0, 1e-6);
}
} // namespace
