// The kernel's second set of functions: name tests and splits, colours,
// point input, zooms, modules, visibility, redraw, block contents and the
// text style of a kind.
#include "KSessionFixture.h"
#include "platform/host/arxload.h"
#include "platform/host/entities.h"
#include "platform/host/entity.h"
#include "platform/host/sysvars.h"
#include "platform/host/view.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"

#include <cmath>
#include <string>

namespace
{
// Checks kernel functions against a simulated host: free functions on names and colours run
// without a session, the rest in one that the fixture opens. Each session test puts entities,
// symbol records or typed input into the drawing, calls the kernel function, then reads the
// outcome back from the database, the view or the transcript. Many tests walk a table of cases and
// stream the case into the failure message, because one loop body serves them all. System
// variables, the view and the module registry are shared state, so the order of calls within a
// test matters.
AcRx::AppRetCode QuietEntry(AcRx::AppMsgCode, void*)
{
    return AcRx::kRetOK;
}

// The ASSERT inside this helper returns from the helper alone, so a test goes on after a refused
// variable, although it is marked as failed.
void setShort(const wchar_t* name, int value)
{
    resbuf rb;
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(value);
    ASSERT_EQ(acedSetVar(name, &rb), RTNORM);
}

// An id that cannot be opened also answers false, so a false result by itself does not tell a
// hidden entity from an erased one. The smart pointer closes the entity on return, which leaves it
// free for the next write.
bool visible(AcDbObjectId id)
{
    TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
    return ent && ent->visibility() == AcDb::kVisible;
}
} // namespace

class KFunctions2Test : public KSessionTest
{
protected:
    // The module registrations are cleared before the session goes down, so that a module
    // registered in one test is not found by the next.
    void TearDown() override
    {
        zhost::clearFakeModules();
        KSessionTest::TearDown();
    }
    // Returns the id of a new record with both record and table closed again; left open for write,
    // they would block the lookups that follow.
    AcDbObjectId addLinetype(AcDbDatabase* d, const wchar_t* name)
    {
        AcDbLinetypeTable* table = nullptr;
        EXPECT_EQ(d->getLinetypeTable(table, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbLinetypeTableRecord();
        rec->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, rec), Acad::eOk);
        rec->close();
        table->close();
        return id;
    }
    // A reference to the live state, so it shows the effect of each zoom at once. A test that
    // needs the earlier view must copy the values first.
    const zhost::ViewState& view() const { return doc()->state().view; }
};

// ---- names

TEST(KFunctions2Names, IsDigitalAcceptsOnlyDecimalDigits)
{
    // Each refused text has one flaw: a trailing letter, a space before or after, a point, a sign.
    // The full-width digits are refused too, which a check by the locale's idea of a digit could
    // let through. Empty and null are not digital.
    struct Case
    {
        const wchar_t* text;
        bool digital;
    } cases[] = {
        {L"20261227", true}, {L"0", true},     {L"", false},    {nullptr, false}, {L"1234567a", false},
        {L" 123", false},    {L"12.5", false}, {L"-12", false}, {L"１２", false}, {L"12 ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZorExport::IsDigital(c.text), c.digital) << (c.text ? c.text : L"(null)");
}

TEST(KFunctions2Names, SplitSlbNameTakesLibraryAndMember)
{
    // The member is what stands in the closing pair of parentheses, so the "(x86)" within a folder
    // stays part of the library. An empty library, an empty member, a missing bracket and nested
    // brackets are all refused.
    struct Case
    {
        const wchar_t* ref;
        bool ok;
        const wchar_t* lib;
        const wchar_t* member;
    } cases[] = {
        {L"KUVSYS(00000283)", true, L"KUVSYS", L"00000283"},
        {L"C:\\Lib\\Equip(ABC 1)", true, L"C:\\Lib\\Equip", L"ABC 1"},
        {L"C:\\Files (x86)\\Equip(00000001)", true, L"C:\\Files (x86)\\Equip", L"00000001"},
        {L"KUVSYS()", false, L"", L""},
        {L"(00000283)", false, L"", L""},
        {L"KUVSYS(00000283", false, L"", L""},
        {L"KUVSYS", false, L"", L""},
        {L"$KuvSys$00000125", false, L"", L""},
        {L"A(B(C))", false, L"", L""},
        {L"", false, L"", L""},
        {nullptr, false, L"", L""},
    };
    for (const Case& c : cases)
    {
        const wchar_t* shown = c.ref ? c.ref : L"(null)";
        // The outputs start as "old" because a refusal must empty them: the refused cases expect
        // empty strings, not the former contents. Both overloads, CString and plain buffer, have
        // to agree on this.
        CString lib = L"old", member = L"old";
        EXPECT_EQ(ZorExport::SplitSlbName(c.ref, lib, member), c.ok) << shown;
        EXPECT_STREQ(lib.GetString(), c.lib) << shown;
        EXPECT_STREQ(member.GetString(), c.member) << shown;
        wchar_t libBuf[256] = L"old", memBuf[256] = L"old";
        EXPECT_EQ(ZorExport::SplitSlbName(c.ref, libBuf, memBuf), c.ok) << shown;
        EXPECT_STREQ(libBuf, c.lib) << shown;
        EXPECT_STREQ(memBuf, c.member) << shown;
    }
}

TEST(KFunctions2Names, SplitSlbNameCutsToTheBuffers)
{
    // The size counts the terminator: with 4, "KUVSYS" is cut to the three letters "KUV" and
    // "00000283" to "000". Cutting is not a failure, so the answer stays true.
    wchar_t lib[4], member[4];
    EXPECT_TRUE(ZorExport::SplitSlbName(L"KUVSYS(00000283)", lib, member, 4));
    EXPECT_STREQ(lib, L"KUV");
    EXPECT_STREQ(member, L"000");
}

// ---- colours

TEST(KFunctions2Colours, ColorToRgbFollowsTheHostTable)
{
    struct Case
    {
        int index;
        bool ok;
    } cases[] = {{1, true},   {2, true},  {5, true},    {7, true},   {8, true},    {130, true},
                 {255, true}, {0, false}, {256, false}, {-1, false}, {1000, false}};
    for (const Case& c : cases)
    {
        // The channels are compared with the host's colour for refused indexes as well, such as 0
        // and 256, so they must be filled in even when the answer is false.
        BYTE r = 1, g = 2, b = 3;
        EXPECT_EQ(ZorExport::ColorToRGB(c.index, r, g, b), c.ok) << c.index;
        DWORD host = acedGetRGB(c.index);
        EXPECT_EQ(RGB(r, g, b), host) << c.index;
        EXPECT_EQ(ZorExport::ColorToRGB(c.index), host) << c.index;
    }
    // Pure red and pure blue pin the order of the channels; comparing with the host's packed value
    // alone would not show which byte is which to a reader.
    BYTE r, g, b;
    ZorExport::ColorToRGB(1, r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    ZorExport::ColorToRGB(5, r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 255);
}

// ---- symbol lookups

TEST_F(KFunctions2Test, LinetypesAreFoundIgnoringCaseAndNeverMade)
{
    AcDbObjectId dashed = addLinetype(db(), L"DASHED");
    EXPECT_EQ(ZorExport::GetLinetypeIdFromString(L"dashed"), dashed);
    EXPECT_EQ(ZorExport::GetLinetypeIdFromString(L"Continuous"), db()->continuousLinetype());
    EXPECT_TRUE(ZorExport::GetLinetypeIdFromString(L"DOTE").isNull());
    // The same name is asked twice: had the first miss created a record, the second lookup would
    // find it.
    EXPECT_TRUE(ZorExport::GetLinetypeIdFromString(L"DOTE").isNull()) << "a miss creates nothing";
    EXPECT_TRUE(ZorExport::GetLinetypeIdFromString(L"").isNull());
    EXPECT_TRUE(ZorExport::GetLinetypeIdFromString(nullptr).isNull());

    // The name exists in the session's drawing but not in this one, so a lookup that ignored the
    // database argument would wrongly find it.
    AcDbDatabase other(true, false);
    EXPECT_TRUE(ZorExport::GetLinetypeIdFromString(L"DASHED", &other).isNull());
    AcDbObjectId otherDashed = addLinetype(&other, L"DASHED");
    EXPECT_EQ(ZorExport::GetLinetypeIdFromString(L"DASHED", &other), otherDashed);
    EXPECT_NE(otherDashed, dashed);
}

TEST_F(KFunctions2Test, TextStyleOfKindZeroFollowsTheConfiguration)
{
    AcDbObjectId standard = ZorExport::GetTextStyleId(L"STANDARD");
    ASSERT_FALSE(standard.isNull());
    EXPECT_EQ(InitTextStyle(0), standard) << "no configuration object";

    auto* rec = new AcDbTextStyleTableRecord();
    rec->setName(L"HZ");
    rec->setFileName(L"txt");
    AcDbObjectId hz = ZorExport::AddTextStyle(rec);
    ASSERT_FALSE(hz.isNull());
    // Opening for write yields an object although the drawing had none until now. It has to be
    // closed before InitTextStyle can open it in turn.
    TDbConfig* config = GetDwgGlobal(AcDb::kForWrite, db());
    ASSERT_NE(config, nullptr);
    // The record is named "HZ" and the configuration says "hz", so the style must be matched
    // ignoring case.
    config->SetLuSingleTextStyle(L"hz");
    config->close();
    EXPECT_EQ(InitTextStyle(0), hz);
    EXPECT_EQ(InitTextStyle(0, db()), hz);

    config = GetDwgGlobal(AcDb::kForWrite, db());
    config->SetLuSingleTextStyle(L"GONE");
    config->close();
    EXPECT_EQ(InitTextStyle(0), standard) << "a style the drawing lacks falls back";
    EXPECT_TRUE(ZorExport::GetTextStyleId(L"GONE").isNull());
    // Kinds 1 and -1 give a null id, without the fallback to STANDARD that kind 0 has.
    EXPECT_TRUE(InitTextStyle(1).isNull());
    EXPECT_TRUE(InitTextStyle(-1).isNull());
}

TEST_F(KFunctions2Test, TextStyleOfKindZeroInAnotherDatabase)
{
    AcDbDatabase other(true, false);
    AcDbObjectId id = InitTextStyle(0, &other);
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(id, ZorExport::GetTextStyleId(L"STANDARD", &other));
    EXPECT_EQ(id.database(), &other);
    // Both drawings have a STANDARD style, so the ids must differ for the database argument to
    // have counted.
    EXPECT_NE(id, InitTextStyle(0));
}

// ---- block contents

TEST_F(KFunctions2Test, EntitiesOfABlockByClass)
{
    AcDbObjectId l1 = addLine(0, 0, 10, 0);
    AcDbObjectId c1 = addCircle(5, 5, 2);
    AcDbObjectId l2 = addLine(0, 0, 0, 10);

    // The wanted ids stand in the order the entities were added, and the comparison is by
    // position. Types form a comma list matched ignoring case; "*", null and an empty string take
    // every class.
    struct Case
    {
        const wchar_t* types;
        std::vector<AcDbObjectId> want;
    } cases[] = {
        {L"LINE", {l1, l2}},  {L"line,INSERT,TEXT", {l1, l2}}, {L"CIRCLE", {c1}},
        {L"*", {l1, c1, l2}}, {nullptr, {l1, c1, l2}},         {L"", {l1, c1, l2}},
        {L"ARC", {}},
    };
    for (const Case& c : cases)
    {
        const wchar_t* shown = c.types ? c.types : L"(null)";
        AcDbObjectIdArray ids;
        int status = ZorExport::GetEntityFromDatabase(db(), L"*Model_Space", c.types, ids);
        // A block that exists but holds nothing of the class answers RTERROR, the same status as a
        // block that is not found.
        EXPECT_EQ(status, c.want.empty() ? RTERROR : RTNORM) << shown;
        ASSERT_EQ(ids.length(), static_cast<int>(c.want.size())) << shown;
        for (size_t i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(ids[static_cast<int>(i)], c.want[i]) << shown;
    }
}

TEST_F(KFunctions2Test, EntitiesOfABlockAppendAndRefuseBadBlocks)
{
    AcDbObjectId line = addLine(0, 0, 1, 1);
    AcDbObjectIdArray ids;
    // The null id put in first shows that results are appended: it stays at index 0 and the line
    // arrives at index 1. An array used again therefore has to be emptied by its caller.
    ids.append(AcDbObjectId());
    // A null database means the session's drawing, and the block name is matched ignoring case.
    EXPECT_EQ(ZorExport::GetEntityFromDatabase(nullptr, L"*model_space", L"LINE", ids), RTNORM);
    ASSERT_EQ(ids.length(), 2);
    EXPECT_EQ(ids[1], line);

    AcDbObjectIdArray none;
    EXPECT_EQ(ZorExport::GetEntityFromDatabase(db(), L"NOSUCH", L"LINE", none), RTERROR);
    EXPECT_EQ(ZorExport::GetEntityFromDatabase(db(), nullptr, L"LINE", none), RTERROR);
    // Paper space exists but is empty, so it is refused for want of matches, not for its name.
    EXPECT_EQ(ZorExport::GetEntityFromDatabase(db(), L"*Paper_Space", L"LINE", none), RTERROR);
    EXPECT_EQ(none.length(), 0);
}

TEST_F(KFunctions2Test, EntitiesOfAnotherDatabase)
{
    // This line lies in the session's drawing and must not turn up in a search of the other one.
    addLine(0, 0, 1, 1);
    AcDbDatabase other(true, false);
    AcDbObjectIdArray ids;
    EXPECT_EQ(ZorExport::GetEntityFromDatabase(&other, L"*Model_Space", L"LINE", ids), RTERROR);
    auto* text = new AcDbText(AcGePoint3d(1, 2, 0), L"abc", AcDbObjectId(), 2.5, 0.0);
    EXPECT_FALSE(ZorExport::AddToModelSpace(text, 1, &other).isNull());
    EXPECT_EQ(ZorExport::GetEntityFromDatabase(&other, L"*Model_Space", L"LINE,INSERT,TEXT", ids), RTNORM);
    ASSERT_EQ(ids.length(), 1);
    EXPECT_EQ(ids[0].database(), &other);
}

// ---- point input

TEST_F(KFunctions2Test, GetPickPointAnswersThePointOrTheStatus)
{
    input().text(L"3,4");
    // Starting from 9,9,9 shows that z is written as well: typed text with two coordinates gives z
    // = 0.
    TADSGePoint3d p(9, 9, 9);
    EXPECT_EQ(ZorExport::GetPickPoint(nullptr, L"\n左上角", p), RTNORM);
    EXPECT_EQ(p, TADSGePoint3d(3, 4, 0));
    EXPECT_TRUE(transcriptHas(L"左上角"));
    EXPECT_EQ(ZorExport::GetWcsCursor(), TADSGePoint3d(3, 4, 0))
        << "the cursor is where the last point was given";

    // Typed coordinates stay absolute when a base point is given: 11,12 from base 10,10 answers
    // 11,12 and not 21,22.
    TADSGePoint3d base(10, 10, 0);
    input().text(L"11,12");
    EXPECT_EQ(ZorExport::GetPickPoint(&base, L"\nNext", p), RTNORM);
    EXPECT_EQ(p, TADSGePoint3d(11, 12, 0));

    // Esc and Enter are told apart, RTCAN against RTNONE, so a caller can treat an empty answer as
    // a choice of its own.
    input().esc();
    p = TADSGePoint3d(7, 7, 7);
    EXPECT_EQ(ZorExport::GetPickPoint(nullptr, L"\nPoint", p), RTCAN);
    EXPECT_EQ(p, TADSGePoint3d(7, 7, 7)) << "the point is left alone";
    input().enter();
    EXPECT_EQ(ZorExport::GetPickPoint(nullptr, L"\nPoint", p), RTNONE);
}

TEST_F(KFunctions2Test, CapturePointHonoursOrtho)
{
    TADSGePoint3d base(10, 10, 0);
    // The larger offset from the base wins. From 10,10 the pick 15,11 is 5 across and 1 up, so y
    // falls back to 10; 11,3 is 1 across and 7 down, so x does. On a tie, as with 12,12, x is
    // kept. The result takes z = 0 from the base, even for a pick at z = 5.
    struct Case
    {
        TADSGePoint3d picked;
        TADSGePoint3d ortho;
    } cases[] = {
        {{15, 11, 0}, {15, 10, 0}}, {{11, 3, 0}, {10, 3, 0}},   {{4, 9, 0}, {4, 10, 0}},
        {{12, 12, 5}, {12, 10, 0}}, {{10, 10, 0}, {10, 10, 0}},
    };
    // The same picks run first with ortho off, where they come back unchanged with their z. This
    // loop must stay ahead of the switch, since the variable holds for the rest of the session.
    for (const Case& c : cases)
        EXPECT_EQ(ZorExport::CapturePoint(base, c.picked), c.picked) << "ortho off";
    setShort(L"ORTHOMODE", 1);
    for (const Case& c : cases)
    {
        TADSGePoint3d got = ZorExport::CapturePoint(base, c.picked);
        EXPECT_EQ(got, c.ortho) << c.picked.x << "," << c.picked.y;
        EXPECT_DOUBLE_EQ(got.z, c.ortho.z);
    }
}

// ---- zooms

TEST_F(KFunctions2Test, ZoomToShowsTheWholeBox)
{
    // The view stores a height only, so a box needs the larger of h and w / aspect. With an aspect
    // of 2, a box of 100 by 20 would need max(20, 50) = 50. Reading the aspect from the view keeps
    // the expected values right for other screen sizes.
    double aspect = static_cast<double>(view().screenWidth) / view().screenHeight;
    struct Case
    {
        TADSGePoint3d centre;
        double w, h;
        double wantHeight;
    } cases[] = {
        {{100, 50, 0}, 100, 20, 100 / aspect}, // wide: the width decides
        {{-5, 7, 0}, 10, 200, 200},            // tall: the height decides
        {{0, 0, 0}, 0, 30, 30},                // a vertical line
        {{1, 1, 0}, 64, 0, 64 / aspect},       // a horizontal line
        {{2, 3, 0}, -100, -20, 100 / aspect},  // sizes from corners in reverse
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(ZorExport::ArxZoomTo(c.centre, c.w, c.h), RTNORM);
        EXPECT_NEAR(view().center.x, c.centre.x, 1e-9);
        EXPECT_NEAR(view().center.y, c.centre.y, 1e-9);
        EXPECT_NEAR(view().height, c.wantHeight, 1e-9);
    }
}

TEST_F(KFunctions2Test, ZoomRefusesAnEmptyBoxAndKeepsTheView)
{
    ASSERT_EQ(ZorExport::ArxZoomTo(TADSGePoint3d(5, 5, 0), 10, 10), RTNORM);
    // Copies, because view() refers to the live state and would show a changed view as its own
    // former value.
    AcGePoint3d centre = view().center;
    double height = view().height;
    // One zero side is allowed, but not two: a box without extent gives no height to show. NaN is
    // refused too, and two equal corners come to the same empty box.
    EXPECT_EQ(ZorExport::ArxZoomTo(TADSGePoint3d(100, 100, 0), 0, 0), RTERROR);
    EXPECT_EQ(ZorExport::ArxZoomTo(TADSGePoint3d(100, 100, 0), NAN, 10), RTERROR);
    EXPECT_EQ(ZorExport::ArxZoom(TADSGePoint3d(3, 3, 0), TADSGePoint3d(3, 3, 0)), RTERROR);
    EXPECT_EQ(view().center, centre);
    EXPECT_EQ(view().height, height);
}

TEST_F(KFunctions2Test, ZoomBetweenCornersInAnyOrder)
{
    // The box is 10 wide and 400 high, so the height decides and the centre is 5,200. The reversed
    // corners must give the same view.
    ASSERT_EQ(ZorExport::ArxZoom(TADSGePoint3d(0, 0, 0), TADSGePoint3d(10, 400, 0)), RTNORM);
    EXPECT_NEAR(view().center.x, 5, 1e-9);
    EXPECT_NEAR(view().center.y, 200, 1e-9);
    EXPECT_NEAR(view().height, 400, 1e-9);
    ASSERT_EQ(ZorExport::ArxZoom(TADSGePoint3d(10, 400, 0), TADSGePoint3d(0, 0, 0)), RTNORM);
    EXPECT_NEAR(view().center.x, 5, 1e-9);
    EXPECT_NEAR(view().height, 400, 1e-9);
    AcGePoint3d ll, ur;
    zhost::viewBounds(view(), ll, ur);
    EXPECT_LE(ll.x, 0 + 1e-9);
    EXPECT_GE(ur.x, 10 - 1e-9);
    EXPECT_LE(ll.y, 0 + 1e-9);
    EXPECT_GE(ur.y, 400 - 1e-9);
}

// ---- modules

TEST_F(KFunctions2Test, IsArxAppLoadedByNameWithOrWithoutExtension)
{
    zhost::registerFakeModule(L"zor_blklib.arx", QuietEntry);
    EXPECT_FALSE(ZorExport::IsArxAppLoaded(L"zor_blklib")) << "registered is not loaded";
    ASSERT_TRUE(acrxLoadModule(L"zor_blklib.arx", false, false));
    // The whole name is compared, ignoring case and with the extension optional. The shorter
    // "zor_blk" below must therefore not match the loaded module.
    for (const wchar_t* name : {L"zor_blklib", L"ZOR_BLKLIB.ARX", L"Zor_BlkLib"})
        EXPECT_TRUE(ZorExport::IsArxAppLoaded(name)) << name;
    for (const wchar_t* name : {L"zor_blk", L"zor_public", L"", static_cast<const wchar_t*>(nullptr)})
        EXPECT_FALSE(ZorExport::IsArxAppLoaded(name)) << (name ? name : L"(null)");
}

// ---- visibility and redraw

TEST_F(KFunctions2Test, MakeVisibleHidesAndShowsTheMembers)
{
    AcDbObjectId a = addLine(0, 0, 1, 0);
    AcDbObjectId b = addLine(0, 1, 1, 1);
    AcDbObjectId outside = addCircle(3, 3, 1);
    TPickEntSet set;
    set += a;
    set += b;
    // The count is of entities whose visibility changed, not of members, which is why a second
    // call answers 0.
    EXPECT_EQ(ZorExport::MakeVisible(set, false), 2);
    EXPECT_FALSE(visible(a));
    EXPECT_FALSE(visible(b));
    EXPECT_TRUE(visible(outside));
    EXPECT_EQ(ZorExport::MakeVisible(set, false), 0) << "already hidden";

    // The set now has three members, but the circle was never hidden, so showing them changes two.
    set += outside;
    EXPECT_EQ(ZorExport::MakeVisible(set, true), 2);
    EXPECT_TRUE(visible(a));
    EXPECT_TRUE(visible(b));
    EXPECT_TRUE(visible(outside));
    EXPECT_EQ(ZorExport::MakeVisible(TPickEntSet(), true), 0);
}

TEST_F(KFunctions2Test, MakeVisibleSkipsErasedMembers)
{
    AcDbObjectId a = addLine(0, 0, 1, 0);
    AcDbObjectId gone = addLine(0, 1, 1, 1);
    {
        // The inner block closes the entity before the set is used; while open for write it could
        // not be opened by the function under test.
        TAcDbObjectPtr<AcDbEntity> ent(gone, AcDb::kForWrite);
        ASSERT_TRUE(ent);
        ASSERT_EQ(ent->erase(), Acad::eOk);
    }
    TPickEntSet set;
    set += a;
    set += gone;
    EXPECT_EQ(ZorExport::MakeVisible(set, false), 1);
    EXPECT_FALSE(visible(a));
}

TEST_F(KFunctions2Test, UpdateGraphicRedisplaysEveryLiveMember)
{
    AcDbObjectId a = addLine(0, 0, 1, 0);
    AcDbObjectId b = addCircle(3, 3, 1);
    AcDbObjectId gone = addLine(5, 5, 6, 6);
    TPickEntSet set;
    set += a;
    set += b;
    EXPECT_EQ(UpdateGraphic(set), 2);
    // A set can be given by its name as well. The cast on the null pointer further down picks this
    // overload.
    EXPECT_EQ(UpdateGraphic(set.GetName()), 2);
    EXPECT_EQ(UpdateGraphic(TPickEntSet()), 0);
    EXPECT_EQ(UpdateGraphic(static_cast<const int64_t*>(nullptr)), 0);

    // The line joins the set while alive and is erased afterwards, so the set still holds its id
    // when it is redrawn.
    set += gone;
    {
        TAcDbObjectPtr<AcDbEntity> ent(gone, AcDb::kForWrite);
        ASSERT_TRUE(ent);
        ASSERT_EQ(ent->erase(), Acad::eOk);
    }
    EXPECT_EQ(UpdateGraphic(set), 2) << "an erased member is not redisplayed";
}

TEST_F(KFunctions2Test, UpdateGraphicRecordsWhatItRedisplayed)
{
    AcDbObjectId a = addLine(0, 0, 1, 0);
    AcDbObjectId gone = addLine(5, 5, 6, 6);
    {
        TAcDbObjectPtr<AcDbEntity> ent(gone, AcDb::kForWrite);
        ASSERT_TRUE(ent);
        ASSERT_EQ(ent->erase(), Acad::eOk);
    }
    TPickEntSet set;
    set += a;
    set += gone;
    // Two calls must leave a single record holding one handle: the erased line is left out of the
    // first, and the empty set adds nothing.
    UpdateGraphic(set);
    UpdateGraphic(TPickEntSet());
    EXPECT_EQ(records(L"updategraphic"), std::vector<std::wstring>{a.handle().text()});
}
