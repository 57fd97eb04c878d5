// The piece of a block reference under a pick, the tagged attribute text,
// and slides painted on the model background.
#include "tests/toolkit/BlockTestFixture.h"

#include "platform/host/entities.h"
#include "platform/kernel/imagedraw.h"
#include "platform/kernel/kwall.h"
#include "platform/kernel/slide.h"
#include "platform/kernel/storage.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/gdi.h"
#include "platform/mfc/window.h"
#include "platform/mfc/wnd.h"
#include "toolkit/BlockPick.h"
#include "toolkit/DbHelpers.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = std::numbers::pi;

// Each test defines a block, inserts it and picks at world coordinates, then compares the returned
// segment with the geometry after scale, turn and offset have been applied.
class BlockPickTest : public BlockTest
{
protected:
    // The corners are stored in the order given. For a solid that order is a zigzag, not a walk
    // round the outline: 1 and 2 are opposite corners.
    static AcDbSolid* solid(AcGePoint3d p0, AcGePoint3d p1, AcGePoint3d p2, AcGePoint3d p3)
    {
        auto* s = new AcDbSolid();
        s->setPointAt(0, p0);
        s->setPointAt(1, p1);
        s->setPointAt(2, p2);
        s->setPointAt(3, p3);
        return s;
    }

    // Adds a check to each pick: isFree opens the reference for write, which fails while anyone
    // still holds it open, so a lookup that forgets to close is caught on the spot.
    LUGeCurveSegment pickIn(AcDbObjectId ref, double x, double y)
    {
        LUGeCurveSegment seg = GetBlkPickSeg(TEntitySet(ref), TADSGePoint3d(x, y, 0));
        EXPECT_TRUE(isFree(ref)) << "the reference is closed again";
        return seg;
    }

    // Start and end are compared separately, so the direction of the segment counts as well as its
    // position.
    static void expectLine(const LUGeCurveSegment& seg, double x1, double y1, double x2, double y2)
    {
        // Stops before the coordinates of an empty segment are read. It leaves only this helper;
        // the calling test carries on.
        ASSERT_FALSE(seg.IsEmpty());
        EXPECT_EQ(seg.Is(), LUGeCurveSegment::kLine);
        EXPECT_NEAR(seg.StartPoint().x, x1, 1e-6);
        EXPECT_NEAR(seg.StartPoint().y, y1, 1e-6);
        EXPECT_NEAR(seg.EndPoint().x, x2, 1e-6);
        EXPECT_NEAR(seg.EndPoint().y, y2, 1e-6);
    }
};

// ---------------------------------------------------------------- GetBlkPickSeg

TEST_F(BlockPickTest, LinesAreFoundWithinTwentyFive)
{
    defineBlock(L"L", {line(0, 0, 1000, 0)});
    AcDbObjectId ref = insertRef(L"L", AcGePoint3d(0, 0, 0));
    // Picks 20 and 30 away from the line fall on either side of the limit of 25; a distance of
    // exactly 25 is not tried.
    expectLine(pickIn(ref, 500, 20), 0, 0, 1000, 0);
    EXPECT_TRUE(pickIn(ref, 500, 30).IsEmpty());
}

TEST_F(BlockPickTest, CirclesScaleByTheSizeOfTheXScale)
{
    defineBlock(L"C", {new AcDbCircle(AcGePoint3d(10, 0, 0), AcGeVector3d::kZAxis, 100)});
    // The negative X scale mirrors the centre, 10 * -2 + 1000 = 980, but must not reach the
    // radius, which takes the absolute value: 100 * 2 = 200.
    AcDbObjectId ref = insertScaled(L"C", AcGePoint3d(1000, 0, 0), AcGeScale3d(-2, 2, 2));
    // The centre (10, 0) lands at (980, 0).
    LUGeCurveSegment seg = pickIn(ref, 980, 210);
    ASSERT_FALSE(seg.IsEmpty());
    EXPECT_EQ(seg.Is(), LUGeCurveSegment::kCircle);
    EXPECT_NEAR(seg.Radius(), 200, 1e-9);
    EXPECT_NEAR(seg.Center().x, 980, 1e-9);
    // This pick is 10 from a circle of the unscaled radius 100 but 90 from the real one, so a hit
    // would mean the scale was left out.
    EXPECT_TRUE(pickIn(ref, 980, 110).IsEmpty()) << "not the definition's radius";
}

TEST_F(BlockPickTest, SolidsGiveTheirOutlineEdgesOnly)
{
    // Zigzag corners: 0-1 along the bottom, 2-3 along the top.
    defineBlock(L"S", {solid({0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0})});
    AcDbObjectId ref = insertRef(L"S", AcGePoint3d(0, 0, 0));
    // The picks lie 5 inside the edges, and the next nearest edge is 50 away, so each can match
    // one edge only.
    expectLine(pickIn(ref, 50, 5), 0, 0, 100, 0);
    expectLine(pickIn(ref, 95, 50), 100, 0, 100, 100);
    expectLine(pickIn(ref, 50, 95), 0, 100, 100, 100);
    // The edges are not joined head to tail: the top runs from corner 2 to 3 and the left side
    // from 2 to 0, so both start at (0, 100). expectLine depends on these directions.
    expectLine(pickIn(ref, 5, 50), 0, 100, 0, 0);
    // The middle of the square lies on the line from corner 1 to corner 2 and 50 from each real
    // edge, so only a wrongly included diagonal could be hit.
    EXPECT_TRUE(pickIn(ref, 50, 50).IsEmpty()) << "the diagonal 1-2 is no edge";
}

TEST_F(BlockPickTest, TurnedAndMirroredBlocksTurnTheirArcs)
{
    // A quarter arc from angle 0 to 90 degrees about the origin, radius 100.
    defineBlock(L"A", {new AcDbArc(AcGePoint3d(0, 0, 0), 100, 0, kPi / 2)});
    struct Case
    {
        const char* what;
        AcGeScale3d scale;
        double rotation;
        double hitAngle, missAngle;
    } cases[] = {
        {"turned a quarter", AcGeScale3d(1, 1, 1), kPi / 2, 3 * kPi / 4, kPi / 4},
        {"mirrored", AcGeScale3d(-1, 1, 1), 0.0, 3 * kPi / 4, kPi / 4},
        {"plain", AcGeScale3d(1, 1, 1), 0.0, kPi / 4, 3 * kPi / 4},
    };
    // A quarter turn and a mirror in X both carry the arc from 0..90 to 90..180 degrees, so the
    // hit moves to 135 and the old middle at 45 must miss: it is about 76 from the nearest end of
    // the arc.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AcDbObjectId ref = insertScaled(L"A", AcGePoint3d(0, 0, 0), c.scale, c.rotation);
        LUGeCurveSegment seg = pickIn(ref, 100 * std::cos(c.hitAngle), 100 * std::sin(c.hitAngle));
        ASSERT_FALSE(seg.IsEmpty());
        EXPECT_EQ(seg.Is(), LUGeCurveSegment::kArc);
        EXPECT_TRUE(pickIn(ref, 100 * std::cos(c.missAngle), 100 * std::sin(c.missAngle)).IsEmpty());
        // The three references share one insertion point, so each is erased before the next is
        // made. Opening for write works because pickIn has found the reference closed.
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenObject(e, ref, AcDb::kForWrite), Acad::eOk);
        e->erase();
        e->close();
    }
}

TEST_F(BlockPickTest, TurnedBlocksPlaceLinesPolylinesAndWalls)
{
    auto* pl = new AcDbPolyline();
    pl->addVertexAt(0, AcGePoint2d(0, 500), 0, 0, 0);
    pl->addVertexAt(1, AcGePoint2d(200, 500), 0, 0, 0);
    pl->addVertexAt(2, AcGePoint2d(200, 700), 0, 0, 0);
    // The wall reaches 120 to each side of its axis at y 2000, which gives the sides at 2120 and
    // 1880. The block takes over all three entities, so the test does not delete them.
    defineBlock(L"T", {line(0, 0, 100, 0), pl, new TDbWall({0, 2000, 0}, {1000, 2000, 0}, 120, 120)});
    AcDbObjectId ref = insertRef(L"T", AcGePoint3d(0, 0, 0), 1.0, kPi / 2);
    // A quarter turn sends (x, y) to (-y, x): the line to (100, 0) now ends at (0, 100), and the
    // pick is 10 beside it.
    expectLine(pickIn(ref, 10, 50), 0, 0, 0, 100);
    // The polyline's second segment (200, 500)-(200, 700) turned: (-500, 200)-(-700, 200).
    expectLine(pickIn(ref, -600, 200), -500, 200, -700, 200);
    // The wall's first side runs at y 2120, its second at 1880: x -2120 and -1880 once turned.
    expectLine(pickIn(ref, -1890, 500), -1880, 0, -1880, 1000);
    EXPECT_TRUE(pickIn(ref, -3000, 3000).IsEmpty());
}

TEST_F(BlockPickTest, NestedReferencesAndUnreadableBlocksGiveNothing)
{
    defineBlock(L"INNER", {line(0, 0, 100, 0)});
    // Defined empty, because the nested reference needs INNER's id, which is looked up below; the
    // reference is appended afterwards.
    defineBlock(L"OUTER", {});
    AcDbObjectId outer = insertRef(L"OUTER", AcGePoint3d(0, 0, 0));
    // A reference to INNER inside OUTER's definition is not looked into.
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db()->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectId innerId, outerId;
    table->getAt(L"INNER", innerId);
    table->getAt(L"OUTER", outerId);
    table->close();
    AcDbBlockTableRecord* rec = nullptr;
    ASSERT_EQ(acdbOpenObject(rec, outerId, AcDb::kForWrite), Acad::eOk);
    auto* nested = new AcDbBlockReference(AcGePoint3d(0, 0, 0), innerId);
    rec->appendAcDbEntity(nested);
    nested->close();
    // The record was opened for write, and while that lasts nobody else can open it. It has to be
    // closed before the pick reads the definition.
    rec->close();
    // The point lies exactly on INNER's line, so an empty result can only come from not going down
    // into the nested reference.
    EXPECT_TRUE(pickIn(outer, 50, 0).IsEmpty());

    AcDbObjectId notABlock = addLine(0, 0, 100, 0);
    // A plain line under the pick, right through the point: the segment is empty because the
    // entity is no block reference, not because nothing is near.
    EXPECT_TRUE(GetBlkPickSeg(TEntitySet(notABlock), TADSGePoint3d(50, 0, 0)).IsEmpty());
    EXPECT_TRUE(isFree(notABlock));
}

// ---------------------------------------------------------------- SetBlkAttrText

class BlockAttrTest : public BlockPickTest
{
protected:
    void SetUp() override
    {
        BlockPickTest::SetUp();
        defineBlock(L"EQ", {line(0, 0, 10, 0)});
        m_ref = insertRef(L"EQ", AcGePoint3d(0, 0, 0));
        AcDbBlockReference* ref = nullptr;
        ASSERT_EQ(acdbOpenObject(ref, m_ref, AcDb::kForWrite), Acad::eOk);
        // Two of the tags differ only in case, which lets the tests check that matching ignores
        // case and does not stop at the first hit. The ids go into m_atts in this order, so 0 and
        // 2 are the pair and 1 is NAME.
        for (const wchar_t* tag : {L"NO", L"NAME", L"no"})
        {
            auto* att = new AcDbAttribute(AcGePoint3d(0, 0, 0), L"old", tag);
            // The height, the centring and the bottom alignment differ from the values the tests
            // pass in or expect, so an attribute left alone can be told from a changed one.
            att->setHeight(3.0);
            att->setHorizontalMode(AcDb::kTextCenter);
            att->setVerticalMode(AcDb::kTextBottom);
            AcDbObjectId id;
            ASSERT_EQ(ref->appendAttribute(id, att), Acad::eOk);
            att->close();
            m_atts.push_back(id);
        }
        ref->close();
    }

    // Holds copies of the values, so att() can close the attribute before a test compares anything
    // and no later call finds it open.
    struct Att
    {
        std::wstring text;
        double height;
        bool invisible;
        AcDb::TextHorzMode horz;
        AcDb::TextVertMode vert;
    };
    Att att(int i)
    {
        AcDbAttribute* a = nullptr;
        EXPECT_EQ(acdbOpenObject(a, m_atts[i], AcDb::kForRead), Acad::eOk);
        Att out{a->textString(), a->height(), a->isInvisible(), a->horizontalMode(), a->verticalMode()};
        a->close();
        return out;
    }

    AcDbObjectId m_ref;
    std::vector<AcDbObjectId> m_atts;
};

TEST_F(BlockAttrTest, EveryAttributeOfTheTagTakesTextHeightAndVisibility)
{
    // The tag is given as "No", a spelling neither attribute has. The last two arguments are show
    // and align.
    SetBlkAttrText(TEntitySet(m_ref), L"A-12", L"No", 2.5, 1, 0);
    for (int i : {0, 2})
    {
        Att a = att(i);
        EXPECT_EQ(a.text, L"A-12");
        // The height is given as a plotted size and stored multiplied by the drawing scale.
        EXPECT_NEAR(a.height, 2.5 * DocGetPScale(), 1e-9);
        EXPECT_FALSE(a.invisible);
        EXPECT_EQ(a.horz, AcDb::kTextCenter) << "align 0 leaves the justification";
        EXPECT_EQ(a.vert, AcDb::kTextBottom);
    }
    // The attribute with another tag on the same reference keeps its text.
    EXPECT_EQ(att(1).text, L"old");
    EXPECT_TRUE(isFree(m_ref));
}

TEST_F(BlockAttrTest, AlignPutsTheTextTopLeft)
{
    SetBlkAttrText(TEntitySet(m_ref), L"X", L"NAME", 1.0, 1, 1);
    Att a = att(1);
    EXPECT_EQ(a.horz, AcDb::kTextLeft);
    EXPECT_EQ(a.vert, AcDb::kTextTop);
}

TEST_F(BlockAttrTest, ShowZeroOnlyHides)
{
    // Text, height and align are all given values that would change the attribute, to show that
    // with show at 0 none of them is applied.
    SetBlkAttrText(TEntitySet(m_ref), L"new", L"NAME", 9.0, 0, 1);
    Att a = att(1);
    EXPECT_TRUE(a.invisible);
    EXPECT_EQ(a.text, L"old");
    EXPECT_DOUBLE_EQ(a.height, 3.0);
    EXPECT_EQ(a.horz, AcDb::kTextCenter);
}

TEST_F(BlockAttrTest, ALockedLayerZeroIsUnlockedForTheChangeAndLockedAgain)
{
    // The last argument is the lock. The change has to get through the lock, and the layer must
    // end as it was found; the second half makes sure the lock is put back only if it was there.
    setLayer(L"0", false, false, true);
    SetBlkAttrText(TEntitySet(m_ref), L"locked", L"NAME", 1.0, 1, 0);
    EXPECT_EQ(att(1).text, L"locked");
    EXPECT_TRUE(layer(L"0")->locked);

    setLayer(L"0", false, false, false);
    SetBlkAttrText(TEntitySet(m_ref), L"open", L"NAME", 1.0, 1, 0);
    EXPECT_FALSE(layer(L"0")->locked) << "an unlocked layer 0 is not locked";
}

// ---------------------------------------------------------------- DrawSlide

TEST_F(BlockPickTest, SlidesArePaintedOnTheModelBackground)
{
    // The record of painted slides is shared by the whole program, so it is emptied first; the
    // checks on painted[0] and painted[1] count from here.
    TImageDrawDC::Recorded().clear();
    CWnd preview;
    ASSERT_TRUE(
        preview.CreateEx(0, L"Panel", L"preview", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    // The window form is given no rectangle and fills the client area, 200 x 100 here; the device
    // context form further down paints into the rectangle it gets.
    DrawSlide(L"ZOR(door)", &preview);

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    // A new memory context holds only a 1 x 1 monochrome bitmap, so a real one has to be selected
    // before anything can be painted.
    ASSERT_TRUE(bitmap.CreateBitmap(50, 50, 1, 32, nullptr));
    CBitmap* old = dc.SelectObject(&bitmap);
    DrawSlide(L"ZOR(window)", &dc, CRect(5, 5, 45, 45));
    // The old bitmap goes back in first, because GDI does not delete a bitmap that is still
    // selected and this one is destroyed before the context.
    dc.SelectObject(old);
    preview.DestroyWindow();

    const auto& painted = TImageDrawDC::Recorded();
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[0].slide, L"ZOR(door)");
    EXPECT_EQ(painted[0].rect.right, 200);
    EXPECT_EQ(painted[0].rect.bottom, 100);
    EXPECT_EQ(painted[0].background, GetModelBkColor());
    EXPECT_EQ(painted[1].slide, L"ZOR(window)");
    EXPECT_EQ(painted[1].rect.left, 5);
    EXPECT_EQ(painted[1].rect.bottom, 45);
    EXPECT_EQ(painted[1].background, GetModelBkColor());
}

TEST_F(BlockPickTest, ASlideOfALibraryIsDrawnOnTheModelBackground)
{
    std::filesystem::create_directories(root + "/C/Lib");
    zkernel::TSlide s;
    s.width = 20;
    s.height = 10;
    // One green stroke at half the slide's height, y 5 of 10, across the full width, so it should
    // cross the middle of the window at whatever size it is drawn.
    s.strokes = {{0x00FF00, 0, 5, 20, 5}};
    ASSERT_TRUE(zkernel::WriteSlideFile(L"C:\\Lib\\00000007.sld", s));
    {
        // The library has a scope of its own and is closed in it, so the file is complete before
        // DrawSlide reads it.
        LUGiSlideStorage slb(L"C:\\Lib\\DOOR.slb", 35);
        ASSERT_TRUE(slb.Append(L"C:\\Lib\\00000007.sld"));
        ASSERT_TRUE(slb.Close());
    }
    CWnd preview;
    ASSERT_TRUE(
        preview.CreateEx(0, L"Panel", L"preview", WS_POPUP | WS_VISIBLE, CRect(0, 0, 41, 41), nullptr, 0));
    // The name in brackets is that of the slide file added above, without its extension; the part
    // before it is the library without .slb.
    DrawSlide(L"C:\\Lib\\DOOR(00000007)", &preview);
    HBITMAP shot = zmfc::CaptureWindow(&preview);
    ASSERT_NE(shot, nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    HGDIOBJ old = ::SelectObject(dc.m_hDC, shot);
    // The window is 41 pixels each way, so pixel 20 is the exact middle, with 20 on either side,
    // and the stroke must pass through it.
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(0, 255, 0)) << "the stroke across the middle";
    // Well above the stroke, so the background shows. The mask drops the top byte, since GetPixel
    // returns only the three colour bytes.
    EXPECT_EQ(dc.GetPixel(20, 5), GetModelBkColor() & 0xFFFFFF);
    ::SelectObject(dc.m_hDC, old);
    ::DeleteObject(shot);
    preview.DestroyWindow();
    ASSERT_FALSE(TImageDrawDC::Recorded().empty());
    // Looks at the newest record, as this test does not empty the shared list and earlier entries
    // may be in front of it.
    EXPECT_TRUE(TImageDrawDC::Recorded().back().found);
}
} // namespace
