// acedSSGet: the geometry of windows, crossings, polygons and fences, the
// layer states, the modes without points, interactive selection from the
// script, the pick-first set, the set functions and highlights.

#include "platform/host/commands.h"
#include "platform/host/pick.h"
#include "platform/host/ucs.h"
#include "select_testutil.h"

#include <gtest/gtest.h>

namespace
{
using Ids = std::vector<AcDbObjectId>;

class SelectModesTest : public SelectTest
{
protected:
    // acedSSGet with two corners; the set's members (freed), empty on failure.
    Ids corners(const wchar_t* mode, double x1, double y1, double x2, double y2,
                const resbuf* filter = nullptr)
    {
        ads_point a{x1, y1, 0}, b{x2, y2, 0};
        ads_name ss;
        lastStatus = acedSSGet(mode, a, b, filter, ss);
        return take(ss);
    }
    Ids points(const wchar_t* mode, std::vector<AcGePoint3d> pts)
    {
        resbuf* head = nullptr;
        resbuf** tail = &head;
        for (const AcGePoint3d& p : pts)
        {
            *tail = acutNewRb(RT3DPOINT);
            asAdsPoint(p, (*tail)->resval.rpoint);
            tail = &(*tail)->rbnext;
        }
        ads_name ss;
        lastStatus = acedSSGet(mode, head, nullptr, nullptr, ss);
        acutRelRb(head);
        return take(ss);
    }
    Ids mode(const wchar_t* m, const void* pt1 = nullptr)
    {
        ads_name ss;
        lastStatus = acedSSGet(m, pt1, nullptr, nullptr, ss);
        return take(ss);
    }
    Ids take(ads_name ss)
    {
        if (lastStatus != RTNORM)
            return {};
        Ids ids = members(ss);
        EXPECT_EQ(acedSSFree(ss), RTNORM);
        return ids;
    }
    // (0,0) to (10,0) bulging down to y = -5 (a half circle), then up to (10,5).
    AcDbObjectId bulgedPolyline()
    {
        auto* pl = new AcDbPolyline();
        pl->addVertexAt(0, AcGePoint2d(0, 0), 1.0);
        pl->addVertexAt(1, AcGePoint2d(10, 0));
        pl->addVertexAt(2, AcGePoint2d(10, 5));
        return add(pl);
    }
    int lastStatus = 0;
};

TEST_F(SelectModesTest, WindowNeedsTheWholeBulgeCrossingAnyPartOfIt)
{
    AcDbObjectId pl = bulgedPolyline();
    // The vertices lie inside, the arc dips out of the window.
    EXPECT_EQ(corners(L"W", -1, -1, 11, 6), Ids{});
    EXPECT_EQ(lastStatus, RTERROR);
    EXPECT_EQ(corners(L"C", -1, -1, 11, 6), Ids{pl});
    EXPECT_EQ(corners(L"W", -1, -6, 11, 6), Ids{pl});
    // A crossing window touching only the bottom of the arc, and one inside
    // the bulge that touches nothing (the chord is not geometry).
    EXPECT_EQ(corners(L"C", 4, -5.5, 6, -4.5), Ids{pl});
    EXPECT_EQ(corners(L"C", 4, -3, 6, -1), Ids{});
    // Corners in any order.
    EXPECT_EQ(corners(L"_C", 6, -4.5, 4, -5.5), Ids{pl});
}

TEST_F(SelectModesTest, CirclesTextsAndBlocksByTheirPlanGeometry)
{
    AcDbObjectId c = circle(0, 0, 10);
    AcDbObjectId t = text(100, 0, L"ABCDEFGH", 10); // about 80 x 10
    AcDbObjectId blk = block(L"SQUARE", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)),
                                         new AcDbLine(AcGePoint3d(10, 0, 0), AcGePoint3d(10, 10, 0))});
    AcDbObjectId r = add(ref(blk, AcGePoint3d(200, 0, 0), 2.0));
    // Inside the circle without touching it: nothing; across its edge: it.
    EXPECT_EQ(corners(L"C", -2, -2, 2, 2), Ids{});
    EXPECT_EQ(corners(L"C", 8, -1, 12, 1), Ids{c});
    // A text covers its box.
    EXPECT_EQ(corners(L"C", 120, 2, 122, 4), Ids{t});
    // The reference by its placed lines: (200,0)-(220,0)-(220,20).
    EXPECT_EQ(corners(L"C", 219, 10, 221, 11), Ids{r});
    EXPECT_EQ(corners(L"C", 201, 10, 205, 15), Ids{}); // inside the extents, no geometry
    EXPECT_EQ(corners(L"W", 199, -1, 221, 21), Ids{r});
    EXPECT_EQ(corners(L"W", 199, -1, 221, 19), Ids{});
}

TEST_F(SelectModesTest, LayerStatesAndSpaces)
{
    layer(L"OFF", kOff);
    layer(L"FROZEN", kFrozen);
    layer(L"LOCKED", kLocked);
    AcDbObjectId on = line(0, 0, 1, 1);
    AcDbObjectId off = line(0, 0, 1, 1, L"OFF");
    AcDbObjectId frozen = line(0, 0, 1, 1, L"FROZEN");
    AcDbObjectId locked = line(0, 0, 1, 1, L"LOCKED");
    AcDbObjectId paper =
        addTo(db()->paperSpaceId(), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
    // Windows and fences see what shows in the current space, locked or not.
    EXPECT_EQ(corners(L"W", -1, -1, 2, 2), (Ids{on, locked}));
    EXPECT_EQ(points(L"F", {{-1, 0.5, 0}, {2, 0.5, 0}}), (Ids{on, locked}));
    // "X" takes every entity of both spaces.
    EXPECT_EQ(mode(L"X"), (Ids{on, off, frozen, locked, paper}));
    resbuf* f = acutBuildList(8, L"OFF,FROZEN", 0);
    EXPECT_EQ(corners(L"X", 0, 0, 0, 0, f), (Ids{off, frozen}));
    acutRelRb(f);
}

TEST_F(SelectModesTest, PolygonsFencesLastAndPrevious)
{
    AcDbObjectId a = line(0, 0, 2, 0);
    AcDbObjectId b = line(10, 10, 12, 10);
    AcDbObjectId c = circle(20, 0, 1);
    std::vector<AcGePoint3d> triangle{{-1, -1, 0}, {15, -1, 0}, {-1, 15, 0}};
    EXPECT_EQ(points(L"WP", triangle), Ids{a});
    EXPECT_EQ(points(L"CP", triangle), Ids{a}); // b lies outside the hypotenuse
    EXPECT_EQ(points(L"CP", {{-1, -1, 0}, {25, -1, 0}, {-1, 25, 0}}), (Ids{a, b, c}));
    EXPECT_EQ(points(L"F", {{1, -1, 0}, {1, 1, 0}, {11, 11, 0}, {11, 9, 0}}), (Ids{a, b}));
    EXPECT_EQ(points(L"F", {{5, -5, 0}, {5, -6, 0}}), Ids{});
    EXPECT_EQ(lastStatus, RTERROR);
    EXPECT_EQ(points(L"CP", {{0, 0, 0}, {1, 1, 0}}), Ids{}); // two points make no polygon
    EXPECT_EQ(mode(L"L"), Ids{c});
    corners(L"C", -1, -1, 3, 1);
    EXPECT_EQ(mode(L"P"), Ids{a});
    EXPECT_EQ(mode(L"Q"), Ids{});
    EXPECT_EQ(lastStatus, RTERROR);
}

TEST_F(SelectModesTest, CornersAreInTheUcs)
{
    AcDbObjectId l = line(-5, 1, -1, 1); // left of the origin in the world
    // UCS turned 90 degrees: UCS x runs along world y.
    AcGeMatrix3d ucs = AcGeMatrix3d::rotation(zhost::kPi / 2, AcGeVector3d::kZAxis);
    ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
    // World (-5..-1, 1) is UCS (1, 1..5).
    EXPECT_EQ(corners(L"W", 0, 0, 2, 6), Ids{l});
    EXPECT_EQ(corners(L"W", -6, 0, -0.5, 2), Ids{});
}

TEST_F(SelectModesTest, InteractiveSelectionFromTheScript)
{
    AcDbObjectId a = line(0, 0, 10, 0);
    AcDbObjectId b = line(0, 5, 10, 5);
    AcDbObjectId c = circle(50, 50, 5);
    // Ids, a window, a typed window option, a removal, then Enter.
    input().select({a}).select(L"W", {{-1, 4, 0}, {11, 6, 0}}).text(L"C").text(L"44,49").text(L"46,51");
    input().text(L"R").select({a}).enter();
    ads_name ss;
    ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTNORM);
    EXPECT_EQ(members(ss), (Ids{b, c}));
    acedSSFree(ss);
    EXPECT_TRUE(transcriptHas(L"选择对象: 找到 1 个"));
    EXPECT_TRUE(transcriptHas(L"找到 1 个，总计 2 个"));
    EXPECT_TRUE(transcriptHas(L"删除对象: "));
    // Enter alone selects nothing; Esc cancels.
    input().enter();
    EXPECT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTERROR);
    input().select({a}).esc();
    EXPECT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTCAN);
    EXPECT_FALSE(zhost::isHighlighted(a)); // the cancelled choice is unhighlighted
}

TEST_F(SelectModesTest, PointPicksAndImpliedWindows)
{
    AcDbObjectId a = line(0, 0, 10, 0);
    AcDbObjectId b = line(20, 0, 30, 0);
    // A pick on the line; a pick in empty space starts a window whose
    // other corner comes next: left to right a window, right to left a
    // crossing.
    input().pickAt({5, 0.5, 0}).pickAt({18, -1, 0}).pickAt({31, 1, 0}).enter();
    ads_name ss;
    ASSERT_EQ(acedSSGet(L"", nullptr, nullptr, nullptr, ss), RTNORM);
    EXPECT_EQ(members(ss), (Ids{a, b}));
    acedSSFree(ss);
    input().pickAt({25, -3, 0}).pickAt({-1, 3, 0}).enter();
    ASSERT_EQ(acedSSGet(L"", nullptr, nullptr, nullptr, ss), RTNORM);
    EXPECT_EQ(members(ss), (Ids{a, b}));
    acedSSFree(ss);
    // The filter holds for interactive picks too.
    const AcGePoint3d limit(15, 0, 0);
    resbuf* f = acutBuildList(-4, L"<,*,*", 10, asDblArray(limit), 0);
    input().select({a, b}).enter();
    ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, f, ss), RTNORM);
    EXPECT_EQ(members(ss), Ids{a});
    acedSSFree(ss);
    acutRelRb(f);
}

TEST_F(SelectModesTest, OwnPromptsSingleModeAndThePickFirstSet)
{
    AcDbObjectId a = line(0, 0, 10, 0);
    AcDbObjectId b = line(0, 5, 10, 5);
    const wchar_t* prompts[2] = {L"\n选择范围: ", L"\n移除对象: "};
    input().select({a, b}).text(L"R").select({b}).enter();
    ads_name ss;
    ASSERT_EQ(acedSSGet(L":$", prompts, nullptr, nullptr, ss), RTNORM);
    EXPECT_EQ(members(ss), Ids{a});
    EXPECT_TRUE(transcriptHas(L"选择范围: "));
    EXPECT_TRUE(transcriptHas(L"移除对象: "));
    // The pick-first set answers without a prompt, once.
    EXPECT_EQ(acedSSSetFirst(ss, nullptr), RTNORM);
    EXPECT_TRUE(zhost::isHighlighted(a));
    acedSSFree(ss);
    ads_name got;
    ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, got), RTNORM);
    EXPECT_EQ(members(got), Ids{a});
    acedSSFree(got);
    EXPECT_TRUE(doc()->state().pickFirst.empty());
    // "I" takes only the pick-first set; "-I" asks even when there is one.
    EXPECT_EQ(acedSSGet(L"I", nullptr, nullptr, nullptr, got), RTERROR);
    doc()->state().pickFirst = {b};
    ASSERT_EQ(acedSSGet(L"I", nullptr, nullptr, nullptr, got), RTNORM);
    EXPECT_EQ(members(got), Ids{b});
    acedSSFree(got);
    doc()->state().pickFirst = {b};
    input().select({a}).select({b});
    ASSERT_EQ(acedSSGet(L":$-I:S", prompts, nullptr, nullptr, got), RTNORM);
    EXPECT_EQ(members(got), Ids{a}); // single: the first selection ends it
    acedSSFree(got);
    EXPECT_EQ(input().size(), 1u);
    input().clear();
    // acedSSGetFirst hands out new sets of the pick-first set.
    resbuf *g = nullptr, *p = nullptr;
    ASSERT_EQ(acedSSGetFirst(&g, &p), RTNORM);
    ASSERT_EQ(p->restype, RTPICKS);
    EXPECT_EQ(members(p->resval.rlname), Ids{b});
    acedSSFree(g->resval.rlname);
    acedSSFree(p->resval.rlname);
    acutRelRb(g);
    acutRelRb(p);
    EXPECT_EQ(acedSSSetFirst(nullptr, nullptr), RTNORM);
    ASSERT_EQ(acedSSGetFirst(nullptr, &p), RTNORM);
    EXPECT_EQ(p->restype, RTNIL);
    acutRelRb(p);
    EXPECT_EQ(zhost::liveSetCount(), 0u);
}

TEST_F(SelectModesTest, SetFunctions)
{
    AcDbObjectId a = line(0, 0, 1, 0);
    AcDbObjectId b = line(0, 1, 1, 1);
    ads_name ea, eb, ss, out;
    acdbGetAdsName(ea, a);
    acdbGetAdsName(eb, b);
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, ss), RTNORM);
    int32_t n = -1;
    EXPECT_EQ(acedSSLength(ss, &n), RTNORM);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(acedSSAdd(ea, ss, out), RTNORM);
    EXPECT_TRUE(ads_name_equal(out, ss));
    EXPECT_EQ(acedSSAdd(eb, ss, out), RTNORM);
    EXPECT_EQ(acedSSAdd(ea, ss, out), RTNORM); // once only
    long len = 0;
    EXPECT_EQ(acedSSLength(ss, &len), RTNORM);
    EXPECT_EQ(len, 2);
    ads_name e;
    ASSERT_EQ(acedSSName(ss, 1, e), RTNORM);
    EXPECT_TRUE(ads_name_equal(e, eb));
    EXPECT_EQ(acedSSName(ss, 2, e), RTERROR);
    EXPECT_EQ(acedSSName(ss, -1, e), RTERROR);
    EXPECT_EQ(acedSSMemb(ea, ss), RTNORM);
    EXPECT_EQ(acedSSDel(ea, ss), RTNORM);
    EXPECT_EQ(acedSSMemb(ea, ss), RTERROR);
    EXPECT_EQ(acedSSDel(ea, ss), RTERROR);
    // An entity name is no set, a set is no entity.
    EXPECT_EQ(acedSSLength(ea, &n), RTERROR);
    EXPECT_EQ(acedSSAdd(ss, ss, out), RTERROR);
    ads_name single;
    ASSERT_EQ(acedSSAdd(ea, nullptr, single), RTNORM);
    EXPECT_EQ(members(single), Ids{a});
    EXPECT_EQ(acedSSFree(single), RTNORM);
    EXPECT_EQ(acedSSFree(ss), RTNORM);
    EXPECT_EQ(acedSSFree(ss), RTERROR);
    EXPECT_EQ(acedSSLength(ss, &n), RTERROR);
}

TEST_F(SelectModesTest, RedrawModesAreRecordedAndKeepTheHighlight)
{
    AcDbObjectId a = line(0, 0, 1, 0);
    AcDbObjectId b = line(0, 1, 1, 1);
    ads_name ss, ea;
    zhost::makeSet({a, b}, ss);
    acdbGetAdsName(ea, a);
    EXPECT_EQ(acedRedraw(ss, 3), RTNORM);
    EXPECT_TRUE(zhost::isHighlighted(a));
    EXPECT_TRUE(zhost::isHighlighted(b));
    EXPECT_EQ(acedRedraw(ea, 4), RTNORM);
    EXPECT_FALSE(zhost::isHighlighted(a));
    EXPECT_TRUE(zhost::isHighlighted(b));
    EXPECT_EQ(acedRedraw(ea, 2), RTNORM);
    EXPECT_TRUE(zhost::isBlanked(a));
    EXPECT_EQ(acedRedraw(nullptr, 1), RTNORM);
    EXPECT_FALSE(zhost::isBlanked(a));
    EXPECT_EQ(acedRedraw(ea, 5), RTERROR);
    std::wstring ha = a.handle().text(), hb = b.handle().text();
    EXPECT_EQ(records(L"redraw"),
              (std::vector<std::wstring>{L"3 " + ha + L" " + hb, L"4 " + ha, L"2 " + ha, L"1 *"}));
    acedSSFree(ss);
}

TEST_F(SelectModesTest, XformSsMovesTheMembersButNotThoseOnLockedLayers)
{
    layer(L"LOCKED", kLocked);
    AcDbObjectId a = line(0, 0, 1, 0);
    AcDbObjectId b = line(0, 0, 1, 0, L"LOCKED");
    ads_name ss;
    zhost::makeSet({a, b}, ss);
    ads_matrix m = {{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EXPECT_EQ(acedXformSS(ss, m), RTNORM);
    acedSSFree(ss);
    for (auto [id, x] : {std::pair{a, 5.0}, std::pair{b, 0.0}})
    {
        AcDbLine* l = nullptr;
        ASSERT_EQ(acdbOpenObject(l, id, AcDb::kForRead), Acad::eOk);
        EXPECT_DOUBLE_EQ(l->startPoint().x, x);
        l->close();
    }
}

TEST_F(SelectModesTest, ScriptLinesForPicksAndSelections)
{
    AcDbObjectId a = line(0, 0, 10, 0);
    AcDbObjectId b = line(0, 5, 10, 5);
    std::vector<zhost::Answer> answers;
    std::wstring error;
    ASSERT_TRUE(
        zhost::Session::parseScript(L"pick 2A\npick 1,2\npick 2A 3,4\nselect 2A 2B\n"
                                    L"select window 0,0 10,10\nselect fence 0,0 1,1 2,0\nselect last\n",
                                    L"s", answers, error))
        << error.c_str();
    ASSERT_EQ(answers.size(), 7u);
    auto& p3 = std::get<zhost::Pick>(answers[2]);
    EXPECT_EQ(p3.handle, L"2A");
    EXPECT_TRUE(p3.hasPoint);
    EXPECT_DOUBLE_EQ(p3.point.y, 4);
    EXPECT_EQ(std::get<zhost::Selection>(answers[3]).handles.size(), 2u);
    EXPECT_EQ(std::get<zhost::Selection>(answers[4]).mode, L"W");
    EXPECT_EQ(std::get<zhost::Selection>(answers[5]).points.size(), 3u);
    for (const wchar_t* bad : {L"pick", L"pick xyz", L"select window 0,0", L"select fence 0,0", L"select G!"})
        EXPECT_FALSE(zhost::Session::parseScript(bad, L"s", answers, error)) << bad;
    // At the command prompt a selection becomes the pick-first set; with no
    // command to use it the script says so.
    EXPECT_FALSE(
        session().runScript(L"select " + a.handle().text() + L"\nselect crossing -1,4 1,6\n", L"s", &error));
    EXPECT_NE(error.find(L"s:2: select crossing -1,4 1,6 (no command used the pick-first set"),
              std::wstring::npos);
    EXPECT_EQ(doc()->state().pickFirst, (Ids{a, b}));
    EXPECT_TRUE(zhost::isHighlighted(b));
}

TEST_F(SelectModesTest, AnswerOfTheWrongKindIsAScriptError)
{
    line(0, 0, 1, 0);
    input().select(L"ALL");
    ads_point p;
    EXPECT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTCAN);
    ASSERT_FALSE(records(L"error").empty());
    // A pick of a point answers a point prompt as that point.
    input().pickAt({3, 4, 0});
    ASSERT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTNORM);
    EXPECT_DOUBLE_EQ(p[X], 3);
    EXPECT_DOUBLE_EQ(p[Y], 4);
}
} // namespace

namespace
{
// A command as a module writes one: select with a filter, report the count.
void CountEscapedLayerEntities()
{
    resbuf* f = acutBuildList(RTDXF0, L"LINE", 8, L"A`#*", 0);
    ads_name ss;
    int st = acedSSGet(nullptr, nullptr, nullptr, f, ss);
    acutRelRb(f);
    int32_t n = 0;
    if (st == RTNORM)
    {
        acedSSLength(ss, &n);
        acedSSFree(ss);
    }
    acutPrintf(L"\n%d 条 (%d)", n, st);
}

TEST_F(SelectModesTest, AScriptedCommandSelectsThroughItsFilter)
{
    layer(L"A#1");
    layer(L"A11");
    line(0, 0, 10, 0, L"A#1");
    line(0, 2, 10, 2, L"A11");
    line(0, 4, 10, 4, L"A#1");
    circle(5, 5, 1, L"A#1");
    ASSERT_EQ(
        acedRegCmds->addCommand(L"SELTEST", L"cntsel", L"cntsel", ACRX_CMD_MODAL, CountEscapedLayerEntities),
        Acad::eOk);
    ASSERT_TRUE(session().runScript(L"cntsel\nselect crossing -1,-1 11,3\nselect window -1,3 20,20\n\"\"\n"
                                    L"cntsel\nESC\n",
                                    L"s"));
    // The escaped # matches only the layer named "A#1": two lines.
    EXPECT_TRUE(transcriptHas(L"2 条 (5100)"));
    EXPECT_TRUE(transcriptHas(L"0 条 (-5002)"));
    acedRegCmds->removeGroup(L"SELTEST");
}
} // namespace
