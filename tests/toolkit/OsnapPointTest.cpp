// The snap marker and the point input that shows it: what the marker draws
// (glyphs in pixels, guide geometry in drawing units), the statuses the
// input answers, the assistant snap and OSMODE.
#include "tests/toolkit/ToolkitFixture.h"

#include "frame/Globals.h"
#include "platform/host/drag.h"
#include "platform/host/jig.h"
#include "platform/host/ucs.h"
#include "platform/host/view.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/XDbOsnapPoint.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace
{
// Drives the point input with queued drags and examines three things: the status and point it
// returns, the primitives its marker draws, and the system variable it changes for the time of the
// input. Drags are queued before the call, each with sample points and a final typed answer, and
// the last recorded jig frame then shows what the user would have seen. Other tests skip the input
// and record a marker set up by hand. Glyph and Guides split a recording by colour, so snap
// symbols and guide geometry can be checked apart.
constexpr double kPi = std::numbers::pi;
// The recording draws one pixel per unit: the glyph's side is 16 / sqrt(2)
// and each stroke lies 1 / sqrt(2) to either side of the glyph's lines.
const double kSide = 16.0 / std::sqrt(2.0);
const double kHalfStroke = 1.0 / std::sqrt(2.0);

using Prims = std::vector<zhost::GiPrimitive>;

// Colour index 2 is what marks a glyph stroke. Guides takes the complement, so each primitive of a
// drawing falls into exactly one of the two lists.
Prims Glyph(const Prims& drawing)
{
    Prims out;
    for (const auto& p : drawing)
        if (p.colorIndex == 2)
            out.push_back(p);
    return out;
}

Prims Guides(const Prims& drawing)
{
    Prims out;
    for (const auto& p : drawing)
        if (p.colorIndex != 2)
            out.push_back(p);
    return out;
}

struct Box
{
    // The box starts inside out, so the first point sets all four limits. With no points it stays
    // inverted, which is why callers check for strokes first.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
};
Box BoxOf(const Prims& prims)
{
    Box b;
    for (const auto& p : prims)
        for (const AcGePoint3d& q : p.points)
        {
            b.minX = std::min(b.minX, q.x);
            b.minY = std::min(b.minY, q.y);
            b.maxX = std::max(b.maxX, q.x);
            b.maxY = std::max(b.maxY, q.y);
        }
    return b;
}

// Only a primitive of exactly two points can match, in either direction; a polyline passing over
// both points does not count.
bool SameLine(const zhost::GiPrimitive& p, const AcGePoint3d& a, const AcGePoint3d& b)
{
    if (p.points.size() != 2)
        return false;
    const AcGeTol tol = []
    {
        AcGeTol t;
        t.setEqualPoint(1e-5);
        return t;
    }();
    return (p.points[0].isEqualTo(a, tol) && p.points[1].isEqualTo(b, tol)) ||
           (p.points[0].isEqualTo(b, tol) && p.points[1].isEqualTo(a, tol));
}

// How many of the primitives draw the line a-b (either way).
int CountLine(const Prims& prims, const AcGePoint3d& a, const AcGePoint3d& b)
{
    int n = 0;
    // The bool adds 0 or 1, so a line drawn twice gives 2 and fails the tests that expect exactly
    // one.
    for (const auto& p : prims)
        n += SameLine(p, a, b);
    return n;
}

class OsnapPointTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        zhost::setView(doc(), AcGePoint3d(100, 0, 0), 800.0);
        // The flag is a global that outlives the test, so it is saved here and put back in
        // TearDown. It is off by default so that a typed point near some geometry comes back
        // unmoved.
        m_savedSnap = g_bAssisitantSnap;
        g_bAssisitantSnap = false;
    }
    void TearDown() override
    {
        g_bAssisitantSnap = m_savedSnap;
        ToolkitTest::TearDown();
    }

    // The defaults ask for a bare point: no base, no keywords, no guide shape and OSMODE left
    // alone. The argument order differs from that of GetSnapPoint, so take care when adding one.
    int getPoint(TADSGePoint3d& pt, const wchar_t* keywords = nullptr, int* keyword = nullptr,
                 double* base = nullptr, int drawShape = 0, double angle = 0.0, bool osmode = false)
    {
        return GetSnapPoint(base, L"\n指定点:", pt, drawShape, angle, keywords, keyword, osmode);
    }

    // Returns a copy of the newest frame's drawing, or an empty list when no frame was recorded,
    // so callers can test it without a check of their own.
    static Prims lastFrame()
    {
        const auto& frames = zhost::jigFrames();
        return frames.empty() ? Prims() : frames.back().drawing;
    }

    int osmode()
    {
        // Starts at -1, a value none of the cases uses, so a failed read cannot pass for a real
        // setting.
        int v = -1;
        LUGetVar(L"OSMODE", &v);
        return v;
    }

private:
    bool m_savedSnap = false;
};

// A jig whose final answer ends the drag in a given way.
class EndingJig : public XOsPointEdJig
{
public:
    EndingJig(DragStatus end, bool throws)
        : XOsPointEdJig(L"\n点:", nullptr, TADSGePoint3d()), m_end(end), m_throws(throws)
    {
    }
    DragStatus sampler() override
    {
        // The base sampler runs first because it is what updates GetPoint. The limit of 5
        // separates the queued sample at x = 1, which passes through normally, from the final
        // answer at x = 10, which triggers the chosen ending.
        DragStatus st = XOsPointEdJig::sampler();
        if (GetPoint().x > 5)
        {
            if (m_throws)
                throw std::runtime_error("sampler");
            return m_end;
        }
        return st;
    }

private:
    DragStatus m_end;
    bool m_throws;
};
} // namespace

// Kinds 1 to 4 each have a bit, and the values on either side of that range give 0. The same four
// bits serve as glyph codes for SetSnapShape further down.
TEST(OsnapMask, KindsGiveTheirOsmodeBits)
{
    const int kinds[][2] = {{0, 0}, {1, 1}, {2, 32}, {3, 512}, {4, 128}, {5, 0}, {-1, 0}};
    for (const auto& k : kinds)
        EXPECT_EQ(AsOsnapMask(k[0]), k[1]) << "kind " << k[0];
}

TEST_F(OsnapPointTest, FinalAnswersGiveTheHostStatus)
{
    // Keyword indices count from 1 in the order of the list, so Close in "Undo Close" is 2, and
    // the abbreviation "u" is enough for 1. An empty answer and AUX both come back as RTNONE.
    struct Case
    {
        const wchar_t* final;
        const wchar_t* keywords;
        int status;
        int keyword;
    } cases[] = {
        {L"10,20", nullptr, RTNORM, 0},        {L"", nullptr, RTNONE, 0},
        {L"AUX", nullptr, RTNONE, 0},          {L"ESC", nullptr, RTCAN, 0},
        {L"Close", L"Undo Close", RTKWORD, 2}, {L"u", L"Undo Close", RTKWORD, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "final '" << std::string(c.final, c.final + wcslen(c.final)) << "'");
        // The start (1, 2), the sample (3, 4) and the typed answer (10, 20) all differ, so a
        // sample leaking into the result on a failed input would show.
        TADSGePoint3d pt(1, 2, 0);
        int keyword = 0;
        zhost::queueDrag({{3, 4, 0}}, c.final);
        EXPECT_EQ(getPoint(pt, c.keywords, &keyword), c.status);
        EXPECT_EQ(keyword, c.keyword);
        if (c.status == RTNORM)
            EXPECT_TRUE(pt == TADSGePoint3d(10, 20, 0));
        else
            EXPECT_TRUE(pt == TADSGePoint3d(1, 2, 0)) << "the point is left alone";
    }
    EXPECT_TRUE(transcriptHas(L"指定点:"));
    // A keyword answered without an index to store it in.
    TADSGePoint3d pt;
    zhost::queueDrag({}, L"Close");
    // The index pointer is null here; the status must still be RTKWORD.
    EXPECT_EQ(getPoint(pt, L"Undo Close", nullptr), RTKWORD);
}

TEST_F(OsnapPointTest, OtherEndsOfTheDragAreErrorsAndAThrowIsACancel)
{
    struct Case
    {
        AcEdJig::DragStatus end;
        bool throws;
        int status;
    } cases[] = {
        {AcEdJig::kNormal, false, RTNORM},
        {AcEdJig::kOther, false, RTERROR},
        {AcEdJig::kModeless, false, RTERROR},
        {AcEdJig::kNormal, true, RTCAN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "end " << c.end << (c.throws ? " thrown" : ""));
        EndingJig jig(c.end, c.throws);
        int keyword = 99;
        zhost::queueDrag({{1, 1, 0}}, L"10,0");
        // The exception is not meant to leave DoIt: it is turned into RTCAN, and the jig's own
        // status then reads kCancel.
        EXPECT_EQ(jig.DoIt(&keyword), c.status);
        // None of these endings is a keyword, so the marker value 99 has to survive.
        EXPECT_EQ(keyword, 99);
        if (c.throws)
        {
            EXPECT_EQ(jig.GetDragStatus(), AcEdJig::kCancel);
        }
    }
}

TEST_F(OsnapPointTest, AssistantSnapShowsTheCrossingAndAnswersIt)
{
    // The lines cross at (100, 0), and the cursor at (103, 2) is about 3.6 units from there, near
    // enough for the assistant snap. The same input runs with the snap on and off, so the flag
    // alone accounts for the difference.
    addLine(50, 0, 150, 0);
    addLine(100, -50, 100, 50);
    for (bool snap : {true, false})
    {
        SCOPED_TRACE(snap ? "assistant snap on" : "assistant snap off");
        g_bAssisitantSnap = snap;
        TADSGePoint3d pt;
        zhost::queueDrag({{103, 2, 0}}, L"103,2");
        ASSERT_EQ(getPoint(pt), RTNORM);
        Prims glyph = Glyph(lastFrame());
        if (!snap)
        {
            EXPECT_TRUE(pt == TADSGePoint3d(103, 2, 0));
            EXPECT_TRUE(glyph.empty()) << "no snap, no glyph";
            continue;
        }
        EXPECT_TRUE(pt == TADSGePoint3d(100, 0, 0));
        // The X: two diagonals, each drawn as two parallel strokes.
        ASSERT_EQ(glyph.size(), 4u);
        for (const auto& stroke : glyph)
        {
            ASSERT_EQ(stroke.points.size(), 2u);
            AcGeVector3d d = stroke.points[1] - stroke.points[0];
            EXPECT_NEAR(std::fabs(d.x), std::fabs(d.y), 1e-9) << "along a diagonal";
            // The diagonal of a square with side 16 / sqrt(2) is 16. The two strokes of one
            // diagonal are shifted sideways only, so each keeps that full length.
            EXPECT_NEAR(d.length(), kSide * std::sqrt(2.0), 1e-9);
        }
        Box b = BoxOf(glyph);
        EXPECT_NEAR((b.minX + b.maxX) / 2, 100, 1e-9);
        EXPECT_NEAR((b.minY + b.maxY) / 2, 0, 1e-9);
    }
}

TEST_F(OsnapPointTest, EachGlyphCodeDrawsItsStrokes)
{
    // Five points make a closed four-sided loop with its first point repeated, and two such loops
    // draw one outline. Codes 0 and 7 have no glyph and must draw nothing at all.
    struct Case
    {
        int code;
        size_t strokes;
        size_t points; // of each stroke
    } cases[] = {
        {1, 2, 5}, {32, 4, 2}, {128, 4, 3}, {512, 2, 5}, {0, 0, 0}, {7, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "glyph " << c.code);
        XDbOsnapPoint marker;
        marker.SetLocation(TADSGePoint3d(50, 60, 0));
        marker.SetSnapShape(c.code);
        Prims drawn = zhost::recordDrawing(&marker);
        Prims glyph = Glyph(drawn);
        // Equal sizes mean that no primitive had another colour, since the marker was given no
        // draw shape.
        EXPECT_EQ(drawn.size(), glyph.size()) << "no guide geometry was asked for";
        ASSERT_EQ(glyph.size(), c.strokes);
        for (const auto& stroke : glyph)
            EXPECT_EQ(stroke.points.size(), c.points);
        if (glyph.empty())
            continue;
        // About the location, within the glyph's square and its strokes'
        // mitred corners.
        Box b = BoxOf(glyph);
        // Mitred corners reach further out than half a stroke, so the bound allows three: 5.66 +
        // 2.12, about 7.78 units from the location.
        EXPECT_LT(b.maxX - 50, kSide / 2 + 3 * kHalfStroke);
        EXPECT_LT(50 - b.minX, kSide / 2 + 3 * kHalfStroke);
        EXPECT_LT(b.maxY - 60, kSide / 2 + 3 * kHalfStroke);
        EXPECT_LT(60 - b.minY, kSide / 2 + 3 * kHalfStroke);
        if (c.code != 1)
            continue;
        // The square's strokes lie half a stroke outside and inside its sides.
        EXPECT_NEAR(b.maxX - 50, kSide / 2 + kHalfStroke, 1e-9);
        EXPECT_NEAR(50 - b.minX, kSide / 2 + kHalfStroke, 1e-9);
        EXPECT_NEAR(b.maxY - 60, kSide / 2 + kHalfStroke, 1e-9);
        // Which loop is the inner one is not fixed, so the check below takes the smaller of the
        // two extents: 5.66 - 0.71, about 4.95.
        Box inner = BoxOf({glyph[0]});
        Box outer = BoxOf({glyph[1]});
        EXPECT_NEAR(std::min(inner.maxX, outer.maxX) - 50, kSide / 2 - kHalfStroke, 1e-9);
    }
}

TEST_F(OsnapPointTest, TheGlyphFollowsTheUcs)
{
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::rotation(kPi / 6, AcGeVector3d::kZAxis)), Acad::eOk);
    XDbOsnapPoint marker;
    marker.SetLocation(TADSGePoint3d(50, 60, 0));
    marker.SetSnapShape(1);
    Prims glyph = Glyph(zhost::recordDrawing(&marker));
    ASSERT_EQ(glyph.size(), 2u);
    for (const auto& stroke : glyph)
        for (size_t i = 1; i < stroke.points.size(); ++i)
        {
            AcGeVector3d d = stroke.points[i] - stroke.points[i - 1];
            // Adding a full turn makes the angle positive before fmod, which keeps the sign of its
            // operand. The sides at 30, 120, 210 and 300 degrees then all reduce to 30; for
            // instance atan2 gives -60, which becomes 300 and then 30.
            double a = std::fmod(std::atan2(d.y, d.x) + 2 * kPi, kPi / 2);
            EXPECT_NEAR(a, kPi / 6, 1e-9) << "each side is turned by 30 degrees";
        }
    // Still centred on the location.
    Box b = BoxOf(glyph);
    EXPECT_NEAR((b.minX + b.maxX) / 2, 50, 1e-9);
    EXPECT_NEAR((b.minY + b.maxY) / 2, 60, 1e-9);
}

TEST_F(OsnapPointTest, AGlyphTooSmallToSeeIsNotDrawn)
{
    // At 1e8 pixels a unit the glyph would be 1.1e-7 units wide.
    struct Zoomed : zhost::GiRecording
    {
        // The glyph's size is fixed in pixels, so raising this scale shrinks it in drawing units
        // while the guide line keeps its length.
        double pixelsPerUnit() const override { return 1e8; }
    } sink;
    XDbOsnapPoint marker;
    marker.SetLocation(TADSGePoint3d(10, 0, 0));
    marker.SetSnapShape(1);
    // No base point is set, so the guide line starts at the origin, as the check below expects.
    marker.SetDrawShape(1);
    {
        zhost::GiContext ctx(sink);
        ctx.drawEntity(&marker);
    }
    EXPECT_TRUE(Glyph(sink.items).empty());
    EXPECT_EQ(CountLine(sink.items, AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), 1)
        << "the guide line stays";
}

TEST_F(OsnapPointTest, TheLentEntityIsDrawnAndStaysTheCallers)
{
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 5, 0));
    {
        XDbOsnapPoint marker;
        marker.SetEntityEx(line);
        // The copy draws the same line, and both markers are destroyed at the end of this block.
        // If either one owned the entity, the read and the delete that follow would touch freed
        // memory.
        XDbOsnapPoint copy(marker);
        EXPECT_EQ(CountLine(zhost::recordDrawing(&copy), AcGePoint3d(0, 0, 0), AcGePoint3d(5, 5, 0)), 1);
    }
    // Both markers are gone; the line is still the caller's to delete.
    EXPECT_TRUE(line->endPoint().isEqualTo(AcGePoint3d(5, 5, 0)));
    delete line;
}

TEST_F(OsnapPointTest, TheGuideLineRunsFromTheBasePoint)
{
    ads_point base = {0, 0, 0};
    TADSGePoint3d pt;
    // The sample and the typed answer are the same point, so the last frame shows the same line
    // whichever of them it was drawn for.
    zhost::queueDrag({{10, 5, 0}}, L"10,5");
    ASSERT_EQ(getPoint(pt, nullptr, nullptr, base, 1), RTNORM);
    Prims guides = Guides(lastFrame());
    ASSERT_EQ(guides.size(), 1u);
    EXPECT_TRUE(SameLine(guides[0], AcGePoint3d(0, 0, 0), AcGePoint3d(10, 5, 0)));
}

TEST_F(OsnapPointTest, TheGuideRectangleLiesAlongItsAngle)
{
    const double a = kPi / 6;
    // Unit vectors along and across the rectangle's angle. Each case places P from the base B in
    // these terms: at 30 degrees, 10 along and 4 across put P near (26.66, 18.46) and the corner
    // C1 near (28.66, 15).
    const AcGeVector3d X(std::cos(a), std::sin(a), 0), Y(-std::sin(a), std::cos(a), 0);
    const AcGePoint3d B(20, 10, 0);
    struct Case
    {
        const char* what;
        double angle;
        AcGePoint3d P, C1, C2;
    } cases[] = {
        {"along the axes", 0.0, AcGePoint3d(30, 15, 0), AcGePoint3d(30, 10, 0), AcGePoint3d(20, 15, 0)},
        {"turned by 30 degrees", a, B + X * 10 + Y * 4, B + X * 10, B + Y * 4},
        {"turned, the point behind the base", a, B - X * 10 + Y * 4, B - X * 10, B + Y * 4},
        {"turned, the point below the side", a, B + X * 10 - Y * 4, B + X * 10, B - Y * 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        XDbOsnapPoint marker;
        marker.SetBasePoint(B);
        marker.SetLocation(c.P);
        marker.SetDrawShape(2);
        marker.SetRectAngle(c.angle);
        Prims drawn = zhost::recordDrawing(&marker);
        // Four separate lines and no glyph, as no snap shape was set. The counts below then
        // account for each side once, whichever way it is drawn.
        ASSERT_EQ(drawn.size(), 4u);
        EXPECT_EQ(CountLine(drawn, c.P, c.C1), 1);
        EXPECT_EQ(CountLine(drawn, c.P, c.C2), 1);
        EXPECT_EQ(CountLine(drawn, B, c.C1), 1);
        EXPECT_EQ(CountLine(drawn, B, c.C2), 1);
    }
    // A rectangle without height is not drawn.
    XDbOsnapPoint flat;
    flat.SetBasePoint(B);
    // Same y as the base at angle 0, so the side across the angle has length 0.
    flat.SetLocation(AcGePoint3d(40, 10, 0));
    flat.SetDrawShape(2);
    flat.SetRectAngle(0.0);
    EXPECT_TRUE(zhost::recordDrawing(&flat).empty());
}

TEST_F(OsnapPointTest, UnderATurnedUcsTheRectangleAlongItsAxesSitsOnTheTwoPoints)
{
    const double a = kPi / 6;
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::rotation(a, AcGeVector3d::kZAxis)), Acad::eOk);
    const AcGeVector3d X(std::cos(a), std::sin(a), 0), Y(-std::sin(a), std::cos(a), 0);
    const AcGePoint3d B(20, 10, 0), P = B + X * 10 + Y * 4;
    // The angle may miss the UCS axis by rounding. A difference of 1e-12 to either side has to
    // give the same four sides as the exact angle.
    for (double angle : {a, a + 1e-12, a - 1e-12})
    {
        SCOPED_TRACE(testing::Message() << "angle " << angle - a << " off the UCS axis");
        XDbOsnapPoint marker;
        marker.SetBasePoint(B);
        marker.SetLocation(P);
        marker.SetDrawShape(2);
        marker.SetRectAngle(angle);
        Prims drawn = zhost::recordDrawing(&marker);
        ASSERT_EQ(drawn.size(), 4u);
        EXPECT_EQ(CountLine(drawn, P, B + X * 10), 1);
        EXPECT_EQ(CountLine(drawn, P, B + Y * 4), 1);
        EXPECT_EQ(CountLine(drawn, B, B + X * 10), 1);
        EXPECT_EQ(CountLine(drawn, B, B + Y * 4), 1);
    }
}

TEST_F(OsnapPointTest, SelRectByWallMeasuresAlongAndAcrossTheAngle)
{
    const double a = kPi / 6;
    const AcGeVector3d X(std::cos(a), std::sin(a), 0), Y(-std::sin(a), std::cos(a), 0);
    const AcGePoint3d first(20, 10, 0);
    const AcGePoint3d second = first + X * 10 + Y * 4;
    // Two drags are queued because the function asks twice; they are used in order, the first for
    // the start point and the second for the opposite corner.
    zhost::queueDrag({}, L"20,10");
    wchar_t typed[64];
    // Twelve decimals keep the loss from going through text far below the 1e-6 allowed on the two
    // lengths.
    swprintf(typed, 64, L"%.12f,%.12f", second.x, second.y);
    zhost::queueDrag({{30, 30, 0}, second}, typed);
    double along = -1, across = -1;
    ASSERT_EQ(SelRectByWall(a, along, across), RTNORM);
    EXPECT_NEAR(along, 10, 1e-6);
    EXPECT_NEAR(across, 4, 1e-6);
    EXPECT_TRUE(transcriptHas(L"请输入起始点<退出>:"));
    EXPECT_TRUE(transcriptHas(L"选择终点<退出>:"));
    // The second drag showed the rectangle from the first point.
    Prims guides = Guides(lastFrame());
    EXPECT_EQ(guides.size(), 4u);
    EXPECT_EQ(CountLine(guides, first, first + X * 10), 1);
}

TEST_F(OsnapPointTest, SelRectByWallStopsAtTheFirstInputThatFails)
{
    // A null second answer means that the first input already fails, so no second drag is queued
    // for that case.
    struct Case
    {
        const wchar_t* first;
        const wchar_t* second;
        int status;
    } cases[] = {
        {L"", nullptr, RTNONE},
        {L"ESC", nullptr, RTCAN},
        {L"0,0", L"ESC", RTCAN},
        {L"0,0", L"", RTNONE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.first, c.first + wcslen(c.first)));
        zhost::queueDrag({}, c.first);
        if (c.second)
            zhost::queueDrag({}, c.second);
        double along = 7, across = 8;
        // The lengths start at 7 and 8 and must keep those values, whether the first or the second
        // input ends the call.
        EXPECT_EQ(SelRectByWall(0.3, along, across), c.status);
        EXPECT_EQ(along, 7);
        EXPECT_EQ(across, 8);
        EXPECT_TRUE(input().empty()) << "no further input was asked for";
        // Clears anything a failed case left in the queue, so that it cannot answer the next
        // case's input.
        input().clear();
    }
}

TEST_F(OsnapPointTest, OsmodeSuspendsTheRunningSnapsForTheInputAndComesBack)
{
    // 0x4000 is the OSMODE bit that switches the running snaps off while keeping their selection.
    // With the flag, 33 becomes 16417 for the time of the input; a value that already has the bit
    // stays the same, and must still have it afterwards.
    struct Case
    {
        bool flag;
        int before;
        int during;
    } cases[] = {
        {true, 33, 33 | 0x4000},
        {true, 33 | 0x4000, 33 | 0x4000},
        {false, 33, 33},
        {false, 1 | 0x4000, 1 | 0x4000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << " OSMODE " << c.before);
        ASSERT_EQ(LUSetVar(L"OSMODE", c.before), RTNORM);
        int during = -1;
        // Queued ahead of the drag, so it runs while the input is in progress and reads the value
        // in force at that time. It writes to a local by reference, so it has to be consumed
        // within this pass of the loop.
        input().step(L"read OSMODE",
                     [&](std::wstring&)
                     {
                         during = osmode();
                         return true;
                     });
        zhost::queueDrag({}, L"ESC");
        TADSGePoint3d pt;
        EXPECT_EQ(getPoint(pt, nullptr, nullptr, nullptr, 0, 0.0, c.flag), RTCAN);
        EXPECT_EQ(during, c.during);
        // The input was cancelled with ESC, so this also covers restoring the variable on a path
        // that yields no point.
        EXPECT_EQ(osmode(), c.before) << "OSMODE is what it was before the input";
    }
}
