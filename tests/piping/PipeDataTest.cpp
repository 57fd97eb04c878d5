// The pipe data tables: materials and diameters of pipe.dbf, label
// prefixes and velocity limits of DataStore.dbf, the choice of a DN for a
// flow, the flange table and the width of a valve block.

#include "piping/PipeData.h"
#include "platform/host/entities.h"
#include "platform/pipe/pipeents.h"
#include "platform/win/files.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "tests/support/DbfTables.h"
#include "tests/toolkit/EntityBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
const std::wstring kPipePath = L"C:\\Support\\pipe.dbf";
const std::wstring kStorePath = L"C:\\Support\\DataStore.dbf";

// A fixture row gives its cells in this order. DJ and D are in millimetres, while the lookups
// answer in metres: 18.50 comes back as 0.0185.
const std::vector<DbfFixtureField> kPipeFields = {
    {L"GC", 'C', 20}, {L"DN", 'N', 5}, {L"DJ", 'N', 8, 2}, {L"D", 'N', 8, 2}};
// TypeNumber divides the table into groups. In group 42 the name is a DN and the value its
// velocity limit; in group 40 the value is a material and the remark its label prefix.
const std::vector<DbfFixtureField> kStoreFields = {
    {L"TypeNumber", 'N', 3}, {L"TypeName", 'C', 20}, {L"TypeValue", 'C', 40}, {L"Remark", 'C', 40}};

// The rows of one material with DJ equal to DN.
std::vector<DbfFixtureRow> Rows(const std::wstring& material, const std::vector<int>& dns)
{
    // Equal DJ and DN let the expected velocities be worked out straight from the DN. The outer
    // diameter stays zero because the sizing tests don't check it.
    std::vector<DbfFixtureRow> rows;
    for (int dn : dns)
        rows.push_back({material, std::to_wstring(dn), std::to_wstring(dn) + L".00", L"0.00"});
    return rows;
}

// Velocity-limit rows (group 42) for DN:limit pairs.
std::vector<DbfFixtureRow> Limits(const std::vector<std::pair<int, std::wstring>>& limits)
{
    std::vector<DbfFixtureRow> rows;
    for (const auto& [dn, v] : limits)
        rows.push_back({L"42", std::to_wstring(dn), v, L""});
    return rows;
}

class PipeDataTest : public KSessionTest
{
protected:
    // The numbers in "deleted" count the rows from 0. A failed ASSERT leaves only this helper, so
    // the calling test still runs on, with the failure recorded.
    void WritePipes(std::vector<DbfFixtureRow> rows, std::set<int> deleted = {})
    {
        ASSERT_TRUE(WriteDbfTable(kPipePath, DbfTableRows(kPipeFields, std::move(rows), std::move(deleted))));
    }
    void WriteStore(std::vector<DbfFixtureRow> rows, std::set<int> deleted = {})
    {
        ASSERT_TRUE(
            WriteDbfTable(kStorePath, DbfTableRows(kStoreFields, std::move(rows), std::move(deleted))));
    }
    // A table that can't be read comes back without rows, so check the row count before using an
    // index.
    DbfTableRows Store() const { return ReadDbfTable(kStorePath).value_or(DbfTableRows{}); }

    // The material is an index into the list of materials in pipe.dbf, in the order of their first
    // rows. The tests therefore depend on the order in which they write the materials.
    AcDbObjectId AddPipe(int16_t material, double length, double dn = 0.0)
    {
        auto* pipe = new TDbPipe;
        pipe->SetStartPoint(AcGePoint3d(0, 0, 0));
        pipe->SetEndPoint(AcGePoint3d(length, 0, 0));
        pipe->SetMaterialIndex(material);
        pipe->SetDN(dn);
        return AppendToModel(pipe);
    }

    std::vector<std::wstring> Boxes() const { return records(L"messagebox"); }
};

struct SSizing
{
    int dn;
    double loss, gradient, velocity;
};

SSizing Size(double q, AcDbObjectId pipe, int mode)
{
    // The outputs start at -7, a value no sizing gives, so an output that was never written can be
    // told from a result.
    SSizing s{0, -7.0, -7.0, -7.0};
    s.dn = GetPipeDnByQ(q, pipe, s.loss, s.gradient, s.velocity, mode);
    return s;
}

// The limits rise with the DN, so a larger pipe gains twice: its velocity falls and its limit
// grows.
const std::vector<std::pair<int, std::wstring>> kSteelLimits = {
    {15, L"1.0"}, {20, L"1.0"}, {25, L"1.2"}, {32, L"1.5"}, {40, L"1.5"}};
} // namespace

TEST_F(PipeDataTest, ASteelPipeIsSizedToTheFirstDnWithinItsVelocityLimit)
{
    WritePipes(Rows(L"镀锌钢管", {15, 20, 25, 32, 40}));
    WriteStore(Limits(kSteelLimits));
    AcDbObjectId pipe = AddPipe(0, 10.0);

    // At 1 L/s the pipes of DN 15, 20 and 25 run at 5.66, 3.18 and 2.04 m/s, above their limits of
    // 1.0, 1.0 and 1.2. DN 32 runs at 1.24, below 1.5, and is the first that fits.
    SSizing s = Size(1.0, pipe, 0);
    EXPECT_EQ(s.dn, 32);
    EXPECT_NEAR(s.velocity, 1.2433980, 1e-7);
    // pi / 4 is the single-precision value, which moves the eighth digit.
    EXPECT_NEAR(s.velocity, 0.001 / (0.7853981852531433 * 0.032 * 0.032), 1e-12);
    // The two values of pi / 4 move the velocity by about 3.5e-8. This check fails if the code
    // changes to the double-precision constant.
    EXPECT_GT(std::fabs(s.velocity - 0.001 / (0.7853981633974483 * 0.032 * 0.032)), 1e-8);
    EXPECT_NEAR(s.gradient, 0.1124887, 1e-7);
    // The loss is the gradient times the pipe's length of 10.
    EXPECT_NEAR(s.loss, 1.124887, 1e-6);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PipeDataTest, ThePipesOwnDnIsEvaluatedInTheOtherMode)
{
    WritePipes(Rows(L"镀锌钢管", {15, 20, 25, 32, 40}));
    WriteStore(Limits(kSteelLimits));
    const struct
    {
        int dn;
        double velocity;
    } cases[] = {{15, 5.6588}, {20, 3.1831}, {25, 2.0372}, {32, 1.2434}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dn);
        // Mode 1 doesn't apply the limits: DN 15 is returned at 5.66 m/s although its limit is
        // 1.0. The added 0.7 would turn 15 into 16 if the DN were rounded.
        SSizing s = Size(1.0, AddPipe(0, 10.0, c.dn + 0.7), 1);
        EXPECT_EQ(s.dn, c.dn); // the DN is truncated
        EXPECT_NEAR(s.velocity, c.velocity, 5e-5);
    }
}

TEST_F(PipeDataTest, OtherMaterialsAreSizedWithACoefficientOf140)
{
    // Steel comes first and has DN 15 only, so index 1 must reach the second material to find a DN
    // 32 at all.
    std::vector<DbfFixtureRow> rows = Rows(L"镀锌钢管", {15});
    for (auto& r : Rows(L"PPR管", {15, 20, 25, 32, 40}))
        rows.push_back(r);
    WritePipes(rows);
    WriteStore(Limits(kSteelLimits));

    SSizing s = Size(1.0, AddPipe(1, 10.0), 0);
    EXPECT_EQ(s.dn, 32);
    // Steel gives 0.1124887 for the same flow and DN. The ratio of 1.8635 is 1.4 to the power
    // 1.85, which is what the Hazen-Williams formula yields for coefficients of 100 and 140.
    EXPECT_NEAR(s.gradient, 0.0603632, 1e-7);
    EXPECT_NEAR(s.loss, 0.603632, 1e-6);
}

TEST_F(PipeDataTest, EveryDnAboveEightyIsJudgedByTheLimitOfEighty)
{
    // DJ = DN: at DN 100, 13.352 L/s runs at 1.70 m/s, 10.996 L/s at 1.40.
    const struct
    {
        std::vector<int> dns;
        std::vector<std::pair<int, std::wstring>> limits;
        double q;
        // The same 1.70 m/s is refused in the first case, where the row of 80 allows 1.5, and
        // accepted in the third, where no row of 80 exists and the row of 100 allows 2.0. The row
        // of 100 in the first case has no say.
        int expected;
    } cases[] = {
        {{100}, {{50, L"1.2"}, {80, L"1.5"}, {100, L"2.0"}}, 13.352, -1},
        {{100}, {{50, L"1.2"}, {80, L"1.5"}, {100, L"2.0"}}, 10.996, 100},
        {{100}, {{100, L"2.0"}}, 13.352, 100},
        // DN 65 between the rows of 50 and 80 takes 80's: 5.807 L/s is 1.75 m/s.
        {{65}, {{50, L"1.2"}, {80, L"1.8"}}, 5.807, 65},
        {{65}, {{50, L"1.2"}, {80, L"1.5"}}, 5.807, -1},
        // Limits that end below the DN leave it without a row.
        {{25}, {{15, L"9.0"}, {20, L"9.0"}}, 0.1, -1},
        // The rows need not be in order; the first fitting DN of the material wins.
        {{25, 32}, {{32, L"9.0"}, {25, L"0.1"}}, 0.1, 32},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.q);
        // Both tables are written anew for each case, which works because the lookups keep nothing
        // from an earlier read.
        WritePipes(Rows(L"PPR管", c.dns));
        WriteStore(Limits(c.limits));
        EXPECT_EQ(Size(c.q, AddPipe(0, 1.0), 0).dn, c.expected);
    }
}

TEST_F(PipeDataTest, AVelocityIsAcceptedUpToAThousandthAboveItsLimit)
{
    WritePipes(Rows(L"PPR管", {100}));
    // 1 L/s through DJ 100 runs at 0.12732 m/s.
    const struct
    {
        const wchar_t* limit;
        // The limit plus 0.001 is what counts: 0.1264 gives 0.1274, just above the velocity of
        // 0.12732, while 0.1262 gives 0.1272 and falls short.
        int expected;
    } cases[] = {{L"0.1273", 100}, {L"0.1264", 100}, {L"0.1262", -1}, {L"0.1200", -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.limit);
        WriteStore(Limits({{100, c.limit}}));
        EXPECT_EQ(Size(1.0, AddPipe(0, 1.0), 0).dn, c.expected);
    }
}

TEST_F(PipeDataTest, WithNothingToSizeTheAnswerIsMinusOne)
{
    WritePipes(Rows(L"PPR管", {15, 20}));
    // No limits at all.
    WriteStore({{L"40", L"管径标注", L"PPR管", L"De"}});
    // DN 15 and 20 are both tried and refused for want of a limit, so the velocity left in the
    // output is that of DN 20.
    SSizing s = Size(1.0, AddPipe(0, 10.0), 0);
    EXPECT_EQ(s.dn, -1);
    // The outputs hold the last DN evaluated.
    EXPECT_NEAR(s.velocity, 0.001 / (0.7853981852531433 * 0.02 * 0.02), 1e-9);

    // Not a pipe: no material, no DN.
    AcDbObjectId line = addLine(0, 0, 1, 0);
    EXPECT_EQ(Size(1.0, line, 0).dn, -1);
    EXPECT_EQ(Size(1.0, line, 1).dn, -1);
}

TEST_F(PipeDataTest, AMissingPipeTableIsReportedByEveryLookupThatWantsIt)
{
    // Only the phrase table is written, so each message counted below is about pipe.dbf.
    WriteStore(Limits(kSteelLimits));
    TWCStringList list;
    EXPECT_EQ(GetPipeMaterialList(list), 0);
    EXPECT_EQ(list.Length(), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find(L"对不起，没有发现pipe.dbf文件！"), std::wstring::npos);

    // Without a table the lookup falls back on the DN itself, turned into metres: 100 becomes 0.1.
    EXPECT_DOUBLE_EQ(GetPipeDjByDn(L"PPR管", 100), 0.1);
    EXPECT_EQ(Boxes().size(), 2u);
    // The sizing asks again for the material and for the DN list.
    EXPECT_EQ(Size(1.0, AddPipe(0, 1.0), 0).dn, -1);
    EXPECT_EQ(Boxes().size(), 4u);
}

TEST_F(PipeDataTest, MaterialsComeOnceEachInTheOrderOfTheirFirstRow)
{
    // Three rows add nothing to the list: "pvc" repeats PVC in another case, one row has no name,
    // and PE, row 5 counted from 0, is deleted.
    WritePipes({{L"PVC", L"20"},
                {L"镀锌钢管", L"15"},
                {L"pvc", L"25"},
                {L"", L"32"},
                {L"铜管", L"15"},
                {L"PE", L"15"}},
               {5});
    TWCStringList list;
    // An entry put in beforehand shows that the function appends and doesn't clear the list.
    list.AppendCopy(L"已有");
    EXPECT_EQ(GetPipeMaterialList(list), 1);
    ASSERT_EQ(list.Length(), 4);
    EXPECT_STREQ(list[0], L"已有");
    EXPECT_STREQ(list[1], L"PVC");
    EXPECT_STREQ(list[2], L"镀锌钢管");
    EXPECT_STREQ(list[3], L"铜管");

    EXPECT_EQ(GetPipeMaterialByIdx(1), CString(L"镀锌钢管"));
    // A negative index gives an empty name silently, while an index past the end also prints a
    // message. The order matters here: the transcript must be checked for no message before index
    // 3 is asked.
    EXPECT_EQ(GetPipeMaterialByIdx(-1), CString());
    EXPECT_FALSE(transcriptHas(L"没有发现用户自定义管材"));
    EXPECT_EQ(GetPipeMaterialByIdx(3), CString());
    EXPECT_TRUE(transcriptHas(L"没有发现用户自定义管材。请确认sys/pipe.dbf文件是否是最新版。"));

    // Every call reads the table again.
    WritePipes({{L"铸铁管", L"100"}, {L"PVC", L"20"}});
    EXPECT_EQ(GetPipeMaterialByIdx(0), CString(L"铸铁管"));
    // A table that does not open lists nothing, without a message.
    ASSERT_TRUE(SetFileAttributesW(kPipePath.c_str(), FILE_ATTRIBUTE_READONLY));
    TWCStringList none;
    EXPECT_EQ(GetPipeMaterialList(none), 0);
    EXPECT_EQ(none.Length(), 0);
    EXPECT_DOUBLE_EQ(GetPipeDjByDn(L"铸铁管", 100), 0.1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PipeDataTest, DiameterLookupsIgnoreTheCaseOfTheMaterial)
{
    // The third row repeats DN 20 with other diameters. The list of DNs keeps the repeat, while
    // the diameter lookups stop at the first match, so 99.00 must never appear.
    WritePipes({{L"PVC", L"20", L"18.50", L"25.00"},
                {L"pvc", L"25", L"23.00", L"32.00"},
                {L"PVC", L"20", L"99.00", L"99.00"},
                {L"PE", L"20", L"16.00", L"20.00"}});
    TDPtrList<int> dns(true);
    GetPipeSpecList(dns, L"Pvc");
    ASSERT_EQ(dns.Length(), 3);
    EXPECT_EQ(*dns[0], 20);
    EXPECT_EQ(*dns[1], 25);
    EXPECT_EQ(*dns[2], 20);

    EXPECT_DOUBLE_EQ(GetPipeDjByDn(L"pvc", 20), 0.0185);
    // This DN stands only in the row spelt "pvc", so the outer diameter lookup has to ignore case
    // as well.
    EXPECT_DOUBLE_EQ(GetPipeOutDByDn(L"PVC", 25), 0.032);
    EXPECT_DOUBLE_EQ(GetPipeOutDByDn(L"PE", 20), 0.020);
    // PVC has no DN 100 row and copper no row at all; both answer with the DN in metres.
    EXPECT_DOUBLE_EQ(GetPipeDjByDn(L"PVC", 100), 0.1);
    EXPECT_DOUBLE_EQ(GetPipeDjByDn(L"铜管", 20), 0.02);
}

TEST_F(PipeDataTest, LabelPrefixesAreReadAndWrittenOnTheFirstMatchingRow)
{
    // PVC has two rows, the first in lower case and with another prefix than the second, so the
    // result tells which one was read or written.
    WriteStore({{L"42", L"15", L"1.0"},
                {L"40", L"管径标注", L"pvc", L"De"},
                {L"40", L"", L"PVC", L"dn"},
                {L"40", L"管径标注", L"铸铁管", L"DN"}},
               {});
    EXPECT_EQ(GetDnByMat(L"PVC"), CString(L"De"));
    // A material without a row gets the prefix DN.
    EXPECT_EQ(GetDnByMat(L"铜管"), CString(L"DN"));

    EXPECT_EQ(SetDnByMat(L"PVC", L"dn"), 1);
    // The second write must find the row that the first one changed. Row 1 ends up with Φ and row
    // 2 keeps its old prefix.
    EXPECT_EQ(SetDnByMat(L"PVC", L"Φ"), 1);
    // With no row to change, the call appends one, the fifth, and fills in the group and the type
    // name as well.
    EXPECT_EQ(SetDnByMat(L"铜管", L"DN"), 1);
    DbfTableRows t = Store();
    ASSERT_EQ(t.rows.size(), 5u);
    EXPECT_EQ(t.rows[1][3], L"Φ");
    EXPECT_EQ(t.rows[2][3], L"dn");
    EXPECT_EQ(t.rows[4], (DbfFixtureRow{L"40", L"管径标注", L"铜管", L"DN"}));
    EXPECT_EQ(GetDnByMat(L"铜管"), CString(L"DN"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PipeDataTest, AMissingPhraseTableIsReportedAndOneThatDoesNotOpenIsNot)
{
    // A missing table gives an empty prefix and a message, unlike a table that doesn't open, which
    // gives DN and no message.
    EXPECT_EQ(GetDnByMat(L"PVC"), CString());
    EXPECT_EQ(SetDnByMat(L"PVC", L"De"), 0);
    TDPtrList<CTempStruct> limits(true);
    EXPECT_EQ(LoadPipeVelocityLimits(limits), 0);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0].find(L"对不起，没有发现DataStore.dbf文件！"), std::wstring::npos);
    // The limits are loaded under a file name in lower case, and the message repeats it that way,
    // so the two texts can't share one check.
    EXPECT_NE(boxes[2].find(L"对不起，没有发现datastore.dbf文件！"), std::wstring::npos);

    WriteStore({{L"40", L"管径标注", L"PVC", L"De"}});
    ASSERT_TRUE(SetFileAttributesW(kStorePath.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetDnByMat(L"PVC"), CString(L"DN"));
    EXPECT_EQ(SetDnByMat(L"PVC", L"dn"), 0);
    // The failed write must leave the stored prefix alone.
    EXPECT_EQ(Store().rows[0][3], L"De");
    EXPECT_EQ(Boxes().size(), 3u);
}

TEST_F(PipeDataTest, VelocityLimitsAreTheLiveRowsOfGroup42)
{
    // The row of DN 32 is deleted and the one of group 40 is passed over, which leaves three. The
    // row with letters instead of numbers stays in the list with DN 0 and limit 0.
    WriteStore({{L"42", L"25", L"1.2"},
                {L"40", L"管径标注", L"PVC", L"De"},
                {L"42", L"32", L"1.5"},
                {L"42", L"abc", L"fast"},
                {L"42", L"50", L"2.0"}},
               {2});
    TDPtrList<CTempStruct> limits(true);
    EXPECT_EQ(LoadPipeVelocityLimits(limits), 1);
    ASSERT_EQ(limits.Length(), 3);
    EXPECT_EQ(limits[0]->m_nDN, 25);
    EXPECT_DOUBLE_EQ(limits[0]->m_dLimit, 1.2);
    EXPECT_EQ(limits[1]->m_nDN, 0);
    EXPECT_DOUBLE_EQ(limits[1]->m_dLimit, 0.0);
    EXPECT_EQ(limits[2]->m_nDN, 50);
    EXPECT_TRUE(limits[2]->m_csText.IsEmpty());
}

TEST_F(PipeDataTest, FlangeCellsComeFromTheFixedTable)
{
    const struct
    {
        int cls;
        // The DN needs only to be near a size of the table: 1200.004 and 1999.995 still match,
        // 1200.02 below does not.
        double dn;
        double outD, thick;
    } cases[] = {
        {2, 1200.004, 1455, 48}, {3, 1200, 1450, 48}, {0, 50, 140, 12},
        {3, 600, 840, 50},       {3, 700, 895, 36},   {1, 250, 375, 24},
        {3, 250, 405, 32},       {0, 2000, 2190, 34}, {3, 1999.995, 2325, 72},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dn);
        double outD = -1, thick = -1;
        GetFlangeDataByDn(c.cls, c.dn, outD, thick);
        EXPECT_EQ(outD, c.outD);
        EXPECT_EQ(thick, c.thick);
    }
    // A size that isn't in the table or a class outside 0 to 3 writes nothing, so callers must set
    // both outputs beforehand.
    const struct
    {
        int cls;
        double dn;
    } untouched[] = {{1, 55}, {4, 50}, {-1, 50}, {2, 1200.02}, {0, 40}};
    for (const auto& c : untouched)
    {
        SCOPED_TRACE(c.dn);
        // Two different start values also show that neither output was copied to the other.
        double outD = -1, thick = -2;
        GetFlangeDataByDn(c.cls, c.dn, outD, thick);
        EXPECT_EQ(outD, -1);
        EXPECT_EQ(thick, -2);
    }
}

TEST_F(PipeDataTest, AValveIsAsWideAsItsTwoPointsAreApart)
{
    auto block = [](const wchar_t* name, std::vector<AcGePoint3d> points)
    {
        AcDbObjectId def = AddBlockDef(name);
        AppendToSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(50, 0, 0)), def);
        for (const AcGePoint3d& p : points)
            AppendToSpace(new AcDbPoint(p), def);
        return def;
    };
    // The distance is measured in space: 3, 4 and 12 give 13, where the plan alone would give 5.
    block(L"V2", {AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 12)});
    block(L"V3", {AcGePoint3d(0, 0, 0), AcGePoint3d(3, 0, 0), AcGePoint3d(6, 0, 0)});
    block(L"V1", {AcGePoint3d(5, 5, 0)});
    block(L"VSAME", {AcGePoint3d(5, 5, 0), AcGePoint3d(5, 5, 0)});
    AcDbObjectId erased =
        block(L"VERASED", {AcGePoint3d(0, 0, 0), AcGePoint3d(8, 0, 0), AcGePoint3d(9, 0, 0)});
    {
        // The block's last entity is its third point. Once that is erased, two points 8 apart
        // remain; if it still counted, the answer would be -1.
        std::vector<AcDbObjectId> ents = EntitiesOf(erased);
        AcDbEntity* last = nullptr;
        ASSERT_EQ(acdbOpenObject(last, ents.back(), AcDb::kForWrite), Acad::eOk);
        last->erase();
        last->close();
    }

    EXPECT_DOUBLE_EQ(GetValveWidth(L"V2"), 13.0);
    EXPECT_DOUBLE_EQ(GetValveWidth(L"v2"), 13.0);
    // Zero is a real width for two points on one spot, so failure has to be tested as -1 and not
    // as zero.
    EXPECT_DOUBLE_EQ(GetValveWidth(L"VSAME"), 0.0);
    EXPECT_DOUBLE_EQ(GetValveWidth(L"VERASED"), 8.0);
    // Three points, one point and an unknown block all give the same -1.
    EXPECT_DOUBLE_EQ(GetValveWidth(L"V3"), -1.0);
    EXPECT_DOUBLE_EQ(GetValveWidth(L"V1"), -1.0);
    EXPECT_DOUBLE_EQ(GetValveWidth(L"NONE"), -1.0);
}
