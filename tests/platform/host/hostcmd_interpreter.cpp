// Host commands sent by the module: the record of each call and the
// effect of the commands the interpreter carries out.

#include "platform/host/hostcmd.h"
#include "platform/host/sysvars.h"
#include "select_testutil.h"

#include <gtest/gtest.h>

namespace
{
using Ids = std::vector<AcDbObjectId>;

// Adds readers for drawing state and system variables to the selection fixture. They check with
// EXPECT because ASSERT cannot be used in a function that returns a value, so each one still
// returns something after a failure.
class HostCmdTest : public SelectTest
{
protected:
    bool erased(AcDbObjectId id) { return id.isErased(); }
    // Opens the line afresh on each call, so the result shows what the last command did. The line
    // is closed again before returning, and a failed open yields a default point.
    AcGePoint3d start(AcDbObjectId id)
    {
        AcDbLine* l = nullptr;
        EXPECT_EQ(acdbOpenObject(l, id, AcDb::kForRead), Acad::eOk);
        AcGePoint3d p = l ? l->startPoint() : AcGePoint3d();
        if (l)
            l->close();
        return p;
    }
    AcGePoint3d realPoint(const wchar_t* var)
    {
        // Zeroed first, so a failed read gives the origin and not leftover memory.
        resbuf rb{};
        EXPECT_EQ(acedGetVar(var, &rb), RTNORM);
        return AcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
    }
    double real(const wchar_t* var)
    {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(var, &rb), RTNORM);
        return rb.resval.rreal;
    }
    // The selection set handed to the commands. A test that fills it also frees it with
    // acedSSFree.
    ads_name ss{};
};

TEST_F(HostCmdTest, EraseIsRecordedAndCarriedOut)
{
    layer(L"LOCKED", kLocked);
    AcDbObjectId a = line(0, 0, 1, 0);
    AcDbObjectId b = line(0, 1, 1, 1, L"LOCKED");
    AcDbObjectId c = line(0, 2, 1, 2);
    // Two of the lines go in as a set and the third as an entity name, so one ERASE takes both
    // kinds of argument. The empty string ends the selection.
    zhost::makeSet({a, b}, ss);
    ads_name ec;
    acdbGetAdsName(ec, c);
    EXPECT_EQ(acedCommand(RTSTR, L".ERASE", RTPICKS, ss, RTENAME, ec, RTSTR, L"", RTNONE), RTNORM);
    acedSSFree(ss);
    EXPECT_TRUE(erased(a));
    EXPECT_FALSE(erased(b)); // on a locked layer
    EXPECT_TRUE(erased(c));
    EXPECT_TRUE(transcriptHas(L"1 个在锁定的图层上。"));
    std::wstring ha = a.handle().text(), hb = b.handle().text(), hc = c.handle().text();
    // The record keeps the arguments as they were sent, including the dot before the name and the
    // line that the locked layer protected.
    EXPECT_EQ(records(L"command"),
              std::vector<std::wstring>{L"\".ERASE\" <ss " + ha + L" " + hb + L"> <ent " + hc + L"> \"\""});
    // The name of the command carried out comes without its prefix.
    EXPECT_EQ(records(L"hostcommand"), std::vector<std::wstring>{L"ERASE"});
}

TEST_F(HostCmdTest, ZoomWindowExtentsAndPrevious)
{
    // The only entity, so the extents are 1000 by 500 with their centre at (500, 250).
    line(0, 0, 1000, 500);
    ads_point p1 = {0, 0, 0}, p2 = {100, 50, 0};
    // The window is 2 to 1, wider than the screen's 1.6 to 1, so its width sets the view height:
    // 100 / 1.6 = 62.5, more than the 50 asked for.
    EXPECT_EQ(acedCommand(RTSTR, L"ZOOM", RTSTR, L"W", RT3DPOINT, p1, RT3DPOINT, p2, 0), RTNORM);
    EXPECT_TRUE(realPoint(L"VIEWCTR").isEqualTo(AcGePoint3d(50, 25, 0)));
    // The height that shows the whole width on a 1280 x 800 screen.
    EXPECT_DOUBLE_EQ(real(L"VIEWSIZE"), 100 / 1.6);
    EXPECT_EQ(acedCommand(RTSTR, L"_.ZOOM", RTSTR, L"E", 0), RTNORM);
    EXPECT_TRUE(realPoint(L"VIEWCTR").isEqualTo(AcGePoint3d(500, 250, 0)));
    // Again the width decides: 1000 / 1.6 = 625.
    EXPECT_DOUBLE_EQ(real(L"VIEWSIZE"), 625);
    // Zooming to the extents leaves the database extents matching the line as well.
    EXPECT_TRUE(db()->extmax().isEqualTo(AcGePoint3d(1000, 500, 0)));
    // Goes back to the view before the last zoom, which is the window one.
    EXPECT_EQ(acedCommand(RTSTR, L"ZOOM", RTSTR, L"P", 0), RTNORM);
    EXPECT_TRUE(realPoint(L"VIEWCTR").isEqualTo(AcGePoint3d(50, 25, 0)));
}

TEST_F(HostCmdTest, LayerOptionsWithWildcards)
{
    // A#1 has a wildcard character in its own name, and A01 is what that pattern would match
    // unescaped.
    for (const wchar_t* n : {L"A1", L"A2", L"B", L"C", L"A#1", L"A01"})
        layer(n);
    auto locked = [&](const wchar_t* n)
    {
        bool v = false;
        withLayer(n, [&](AcDbLayerTableRecord* r) { v = r->isLocked(); });
        return v;
    };
    auto off = [&](const wchar_t* n)
    {
        bool v = false;
        withLayer(n, [&](AcDbLayerTableRecord* r) { v = r->isOff(); });
        return v;
    };
    // The comma separates two patterns, the question mark stands for exactly one character and
    // case is ignored. A1, A2 and B match, while A#1 is one character too long. The empty string
    // ends the command.
    EXPECT_EQ(acedCommand(RTSTR, L"_-layer", RTSTR, L"LO", RTSTR, L"A?,b", RTSTR, L"", RTNONE), RTNORM);
    EXPECT_TRUE(locked(L"A1"));
    EXPECT_TRUE(locked(L"A2"));
    EXPECT_TRUE(locked(L"B"));
    EXPECT_FALSE(locked(L"C"));
    EXPECT_FALSE(locked(L"A#1"));
    // The back quote makes # a plain character.
    acedCommand(RTSTR, L"-LAYER", RTSTR, L"LO", RTSTR, L"A`#1", RTSTR, L"", RTNONE);
    EXPECT_TRUE(locked(L"A#1"));
    // Unescaped, # stands for a digit, and the pattern would have locked this layer instead.
    EXPECT_FALSE(locked(L"A01"));
    // One call can carry several options, each followed by its layer names.
    acedCommand(RTSTR, L"-layer", RTSTR, L"U", RTSTR, L"A1", RTSTR, L"OFF", RTSTR, L"C", RTSTR, L"", RTNONE);
    EXPECT_FALSE(locked(L"A1"));
    EXPECT_TRUE(off(L"C"));
    // Turns the layer on before making it current, which sets up the question tested next.
    acedCommand(RTSTR, L"-layer", RTSTR, L"ON", RTSTR, L"C", RTSTR, L"S", RTSTR, L"C", RTSTR, L"", RTNONE);
    EXPECT_FALSE(off(L"C"));
    EXPECT_EQ(zhost::symbolName(db()->clayer()), L"C");
    // Turning the current layer off asks first.
    acedCommand(RTSTR, L"-layer", RTSTR, L"OFF", RTSTR, L"C", RTSTR, L"N", RTSTR, L"", RTNONE);
    // The N declined, so the layer stays on.
    EXPECT_FALSE(off(L"C"));
    // M creates the layer and makes it current in one step.
    acedCommand(RTSTR, L"-layer", RTSTR, L"M", RTSTR, L"新图层", RTSTR, L"", RTNONE);
    EXPECT_EQ(zhost::symbolName(db()->clayer()), L"新图层");
    EXPECT_STREQ(zhost::pendingHostCommand(), L"");
    // An unknown option is reported and the command goes on.
    acedCommand(RTSTR, L"-layer", RTSTR, L"XYZ", RTSTR, L"LO", RTSTR, L"C", RTSTR, L"", RTNONE);
    EXPECT_TRUE(transcriptHas(L"无效的选项关键字。"));
    // LO came after the bad keyword in the same call, so the command was still reading options.
    EXPECT_TRUE(locked(L"C"));
}

TEST_F(HostCmdTest, UndoGroupsRegenAndUnknownCommands)
{
    EXPECT_EQ(acedCommand(RTSTR, L".UNDO", RTSTR, L"BE", RTNONE), RTNORM);
    EXPECT_EQ(zhost::undoGroupDepth(), 1);
    EXPECT_EQ(acedCommand(RTSTR, L".UNDO", RTSTR, L"E", RTNONE), RTNORM);
    EXPECT_EQ(zhost::undoGroupDepth(), 0);
    acedCommand(RTSTR, L".UNDO", RTSTR, L"E", RTNONE); // no group open: nothing
    // Just one pair is recorded: the second E found no open group and left no entry.
    EXPECT_EQ(records(L"undogroup"), (std::vector<std::wstring>{L"begin", L"end"}));
    EXPECT_EQ(acedCommand(RTSTR, L"REGEN", RTNONE), RTNORM);
    EXPECT_EQ(records(L"hostcommand").back(), L"REGEN");
    EXPECT_EQ(acedCommand(RTSTR, L"NOSUCH", RTSTR, L"X", RTNONE), RTERROR);
    EXPECT_TRUE(transcriptHas(L"未知命令\"NOSUCH\"。按 F1 查看帮助。"));
    EXPECT_EQ(records(L"unknowncommand"), std::vector<std::wstring>{L"NOSUCH"});
    // A call that fails with an unknown command is still recorded with its arguments.
    EXPECT_EQ(records(L"command").back(), L"\"NOSUCH\" \"X\"");
    ads_point p = {1, 2, 3};
    // No command is pending to take the point, and a point cannot name a new one.
    EXPECT_EQ(acedCommand(RT3DPOINT, p, RTNONE), RTERROR);
    // acedCmd takes the same arguments as a list. The caller still owns the list afterwards and
    // releases it.
    resbuf* rb = acutBuildList(RTSTR, L"UCSICON", RTSTR, L"OFF", 0);
    EXPECT_EQ(acedCmd(rb), RTNORM);
    acutRelRb(rb);
    resbuf v{};
    acedGetVar(L"UCSICON", &v);
    EXPECT_EQ(v.resval.rint, 2);
    acedCommand(RTSTR, L".UCSICON", RTSTR, L"ON", 0);
    acedGetVar(L"UCSICON", &v);
    // Between OFF and ON only the lowest bit changes, from 2 to 3.
    EXPECT_EQ(v.resval.rint, 3);
}

TEST_F(HostCmdTest, PendingCommandsWaitForTheNextCallOrAreCancelled)
{
    // The block name alone leaves INSERT waiting for its insertion point.
    acedCommand(RTSTR, L".INSERT", RTSTR, L"DOOR", RTNONE);
    EXPECT_STREQ(zhost::pendingHostCommand(), L"INSERT");
    // A call with no arguments cancels the pending command and is recorded as an empty line.
    acedCommand(RTNONE);
    EXPECT_STREQ(zhost::pendingHostCommand(), L"");
    EXPECT_EQ(records(L"command").back(), L"");
    // A move split over two calls; the set may be freed in between.
    AcDbObjectId a = line(0, 0, 1, 0);
    zhost::makeSet({a}, ss);
    // The empty string closes the selection, so MOVE already holds its objects when the set is
    // freed and only the two points are outstanding.
    acedCommand(RTSTR, L".MOVE", RTPICKS, ss, RTSTR, L"", RTNONE);
    acedSSFree(ss);
    EXPECT_STREQ(zhost::pendingHostCommand(), L"MOVE");
    ads_point p1 = {0, 0, 0}, p2 = {5, 5, 0};
    // Starts with a point, not a command name, and so feeds the pending MOVE. The line shifts by
    // p2 - p1 = (5, 5).
    acedCommand(RT3DPOINT, p1, RT3DPOINT, p2, RTNONE);
    EXPECT_TRUE(start(a).isEqualTo(AcGePoint3d(5, 5, 0)));
    EXPECT_STREQ(zhost::pendingHostCommand(), L"");
}

TEST_F(HostCmdTest, PausesAreAnsweredFromTheScript)
{
    AcDbObjectId a = line(0, 0, 1, 0);
    AcDbObjectId b = line(0, 10, 1, 10);
    ads_point base = {0, 0, 0};
    // The answers are queued before the call and used in order: the selection at the first pause,
    // the typed point at the second.
    input().select({a}).text(L"15,0");
    // A string holding a single backslash is a pause for user input.
    EXPECT_EQ(acedCommand(RTSTR, L".MOVE", RTSTR, L"\\", RTSTR, L"", RT3DPOINT, base, RTSTR, L"\\", RTNONE),
              RTNORM);
    EXPECT_TRUE(start(a).isEqualTo(AcGePoint3d(15, 0, 0)));
    // Was not part of the scripted selection, so it stays put.
    EXPECT_TRUE(start(b).isEqualTo(AcGePoint3d(0, 10, 0)));
    // Esc at a pause cancels the command.
    input().esc();
    EXPECT_EQ(acedCommand(RTSTR, L".MOVE", RTSTR, L"\\", RTNONE), RTCAN);
    EXPECT_STREQ(zhost::pendingHostCommand(), L"");
}

TEST_F(HostCmdTest, RotatePausesForTheAngleAndEscThereTurnsNothing)
{
    AcDbObjectId a = line(10, 0, 20, 0);
    // One set serves all three ROTATE calls and is freed only after the last.
    zhost::makeSet({a}, ss);
    ads_point base = {0, 0, 0};
    // Degrees, counter-clockwise: the start moves from (10, 0) to (0, 10).
    input().text(L"90");
    EXPECT_EQ(acedCommand(RTSTR, L".ROTATE", RTPICKS, ss, RTSTR, L"", RT3DPOINT, base, RTSTR, L"\\", RTNONE),
              RTNORM);
    EXPECT_TRUE(start(a).isEqualTo(AcGePoint3d(0, 10, 0)));
    // A point answers with the angle from the base to it: half a turn.
    input().text(L"-5,0");
    acedCommand(RTSTR, L".ROTATE", RTPICKS, ss, RTSTR, L"", RT3DPOINT, base, RTSTR, L"\\", RTNONE);
    EXPECT_TRUE(start(a).isEqualTo(AcGePoint3d(0, -10, 0)));
    input().esc();
    EXPECT_EQ(acedCommand(RTSTR, L".ROTATE", RTPICKS, ss, RTSTR, L"", RT3DPOINT, base, RTSTR, L"\\", RTNONE),
              RTCAN);
    acedSSFree(ss);
    // Unchanged since the second rotation, so the cancelled one left no partial turn.
    EXPECT_TRUE(start(a).isEqualTo(AcGePoint3d(0, -10, 0)));
    EXPECT_STREQ(zhost::pendingHostCommand(), L"");
}

TEST_F(HostCmdTest, CopyTakesAReferencesAttributesAlongMovedWithIt)
{
    AcDbObjectId blk = block(L"DOOR", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))});
    AcDbObjectId r = add(ref(blk, AcGePoint3d(5, 5, 0), 1.0));
    AcDbBlockReference* br = nullptr;
    ASSERT_EQ(acdbOpenObject(br, r, AcDb::kForWrite), Acad::eOk);
    auto* a = new AcDbAttribute();
    a->setTag(L"NO");
    a->setTextString(L"M1");
    // One unit to the right of the reference's insertion point. The copy has to keep that offset.
    a->setPosition(AcGePoint3d(6, 5, 0));
    ASSERT_EQ(br->appendAttribute(a), Acad::eOk);
    a->close();
    br->close();

    zhost::makeSet({r}, ss);
    ads_point base = {0, 0, 0}, to = {0, 100, 0};
    acedCommand(RTSTR, L"COPY", RTPICKS, ss, RTSTR, L"", RT3DPOINT, base, RT3DPOINT, to, RTNONE);
    acedSSFree(ss);
    ads_name last;
    // L selects the last object added, which is how the test finds the copy.
    ASSERT_EQ(acedSSGet(L"L", nullptr, nullptr, nullptr, last), RTNORM);
    AcDbObjectId copy = members(last).front();
    acedSSFree(last);
    // Stops here if no copy was made, because the checks below would otherwise read the source.
    ASSERT_NE(copy, r);
    AcDbBlockReference* cr = nullptr;
    ASSERT_EQ(acdbOpenObject(cr, copy, AcDb::kForRead), Acad::eOk);
    // Taken while the reference is open; the attributes are opened by id after it is closed.
    std::vector<AcDbObjectId> attrs = cr->zhostAttributeIds();
    cr->close();
    ASSERT_EQ(attrs.size(), 1u);
    AcDbAttribute* ca = nullptr;
    ASSERT_EQ(acdbOpenObject(ca, attrs[0], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(std::wstring(ca->textString()), L"M1");
    // The attribute started at (6, 5) and moved up by 100 with the reference.
    EXPECT_TRUE(ca->position().isEqualTo(AcGePoint3d(6, 105, 0)));
    // The copied attribute belongs to the new reference, not to the one it was copied from.
    EXPECT_EQ(ca->ownerId(), copy);
    ca->close();
}

TEST_F(HostCmdTest, RotateCopyMirrorAndExplode)
{
    AcDbObjectId a = line(10, 0, 20, 0);
    zhost::makeSet({a}, ss);
    ads_point base = {0, 0, 0};
    // The angle is a real number in degrees here, not radians.
    acedCommand(RTSTR, L".ROTATE", RTPICKS, ss, RTSTR, L"", RT3DPOINT, base, RTREAL, 90.0, RTNONE);
    EXPECT_TRUE(start(a).isEqualTo(AcGePoint3d(0, 10, 0)));
    // ROTATE also takes the angle as typed text.
    acedCommand(RTSTR, L".ROTATE", RTPICKS, ss, RTSTR, L"", RT3DPOINT, base, RTSTR, L"-90", RTNONE);
    EXPECT_TRUE(start(a).isEqualTo(AcGePoint3d(10, 0, 0)));
    size_t before = members(ss).size();
    ads_point to = {0, 100, 0};
    acedCommand(RTSTR, L"_COPY", RTPICKS, ss, RTSTR, L"", RT3DPOINT, base, RT3DPOINT, to, RTNONE);
    EXPECT_STREQ(zhost::pendingHostCommand(), L""); // one copy, then the command ends
    EXPECT_EQ(before, 1u);
    ads_name last;
    ASSERT_EQ(acedSSGet(L"L", nullptr, nullptr, nullptr, last), RTNORM);
    AcDbObjectId copy = members(last).front();
    acedSSFree(last);
    EXPECT_NE(copy, a);
    EXPECT_TRUE(start(copy).isEqualTo(AcGePoint3d(10, 100, 0)));
    // MIRROR across the Y axis: "N" keeps the source, "Y" moves it.
    ads_point m1 = {0, 0, 0}, m2 = {0, 1, 0};
    // The mirror line is x = 0, so a start at (10, 0) is reflected to (-10, 0).
    acedCommand(RTSTR, L".MIRROR", RTPICKS, ss, RTSTR, L"", RT3DPOINT, m1, RT3DPOINT, m2, RTSTR, L"N",
                RTNONE);
    EXPECT_TRUE(start(a).isEqualTo(AcGePoint3d(10, 0, 0)));
    ASSERT_EQ(acedSSGet(L"L", nullptr, nullptr, nullptr, last), RTNORM);
    EXPECT_TRUE(start(members(last).front()).isEqualTo(AcGePoint3d(-10, 0, 0)));
    acedSSFree(last);
    acedCommand(RTSTR, L".MIRROR", RTPICKS, ss, RTSTR, L"", RT3DPOINT, m1, RT3DPOINT, m2, RTSTR, L"Y",
                RTNONE);
    // The same object id now gives the mirrored position, so the source itself was moved.
    EXPECT_TRUE(start(a).isEqualTo(AcGePoint3d(-10, 0, 0)));
    acedSSFree(ss);
    // EXPLODE takes one object: the reference becomes its lines.
    AcDbObjectId blk = block(L"TWO", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
                                      new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0))});
    // At scale 2 the pieces run from (50, 50) to (52, 50) and to (50, 52).
    AcDbObjectId r = add(ref(blk, AcGePoint3d(50, 50, 0), 2.0));
    ads_name er;
    acdbGetAdsName(er, r);
    // No empty string is needed to end the selection, since one object completes the command.
    EXPECT_EQ(acedCommand(RTSTR, L"explode", RTENAME, er, RTNONE), RTNORM);
    EXPECT_TRUE(erased(r));
    ads_name pieces;
    // The window encloses both scaled pieces, and the lines left over from the earlier steps lie
    // outside it.
    ads_point c1 = {49, 49, 0}, c2 = {53, 53, 0};
    ASSERT_EQ(acedSSGet(L"W", c1, c2, nullptr, pieces), RTNORM);
    std::vector<AcDbObjectId> got = members(pieces);
    acedSSFree(pieces);
    ASSERT_EQ(got.size(), 2u);
    // Both pieces start at the insertion point, so the check does not depend on their order in the
    // set.
    EXPECT_TRUE(start(got[0]).isEqualTo(AcGePoint3d(50, 50, 0)));
}
} // namespace
