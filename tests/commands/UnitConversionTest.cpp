// "dwhs" and the unit library behind it: the pairs of a category of
// UnitItem.DBF with their factors and texts, and the dialog that converts a
// value through a chosen pair either way.
#include "commands/UnitLib.h"
#include "commands/UnitToolDlg.h"

#include "platform/host/commands.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/path.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/support/DbfTables.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
const wchar_t* const kTable = L"C:\\Support\\UnitItem.DBF";

// The values of every row below follow this order of fields: item, then name, explanation, factor
// and exponent for the first unit and the same four for the second.
const std::vector<DbfFixtureField> kUnitFields = {
    {L"Item", 'C', 20},     {L"Unit1", 'C', 20},    {L"Explain1", 'C', 20},
    {L"Param1", 'C', 20},   {L"Kexuenum1", 'C', 5}, {L"Unit2", 'C', 20},
    {L"Explain2", 'C', 20}, {L"Param2", 'C', 20},   {L"Kexuenum2", 'C', 5}};

// Lengths with a duplicated pair and a deleted row, temperatures, and a
// category whose name differs from another only in case.
DbfTableRows UnitRows()
{
    // The list after the rows holds the deleted ones, counted from 0, so 3 marks the inch and
    // centimetre row.
    return {kUnitFields,
            {
                {L"长度", L"米", L"m", L"1000", L"", L"毫米", L"mm", L"1", L"-3"},
                {L"长度", L"米", L"m", L"3.28", L"", L"英尺", L"", L"0.3048", L""},
                {L"长度", L"米", L"m", L"9", L"", L"毫米", L"mm", L"9", L""},          // same pair again
                {L"长度", L"英寸", L"", L"2.54", L"", L"厘米", L"cm", L"0.3937", L""}, // deleted
                {L"温度", L"摄氏度", L"℃", L"1.80000", L"", L"华氏度", L"°F", L"", L""},
                {L"温度", L"开", L"K", L"273", L"", L"摄氏度", L"℃", L"", L""},
                {L"Power", L"W", L"", L"0.001", L"", L"kW", L"", L"1000", L""},
                {L"power", L"hp", L"", L"745.7", L"", L"W", L"", L"1", L"-3"},
                {L"热导", L"W/(m·K)", L"", L"1", L"", L"kcal/(m·h·℃)", L"", L"0.86", L""},
            },
            {3}};
}

// Message boxes, dialog scripts and g_UnitLib are shared by the whole program and outlive a single
// test, so they are cleared here to keep one test's leftovers out of the next.
class UnitConversionTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        zmfc::clearMessageBoxes();
        acedRegCmds->addCommand(L"ZUNITTEST", L"dwhs", L"dwhs", ACRX_CMD_MODAL, CmdUnitConversion);
    }
    void TearDown() override
    {
        zmfc::DialogScript::clear();
        acedRegCmds->removeGroup(L"ZUNITTEST");
        // The library is a global object; without the reset the next test would start with the
        // category and pairs loaded by this one.
        g_UnitLib.Reset();
        SessionTest::TearDown();
    }
    std::vector<std::wstring> boxes() const
    {
        std::vector<std::wstring> out;
        for (const auto& b : zmfc::messageBoxes())
            out.push_back(b.text);
        return out;
    }
};
} // namespace

TEST(UnitTypeTest, FieldsGiveFactorsAndTheirTexts)
{
    // An ordinary factor is the parameter times ten to the exponent: 1.5 with -3 gives 0.0015. An
    // exponent of 0, none or no number leaves the text plain, and a parameter that is no number
    // counts as 0. For temperatures the first parameter picks a formula, and the factors become
    // negative codes: 1.8 gives -1 and -2, 0.8 gives -3 and -4, 273 gives -5 and -6, 5 gives -7
    // and -8.
    const struct
    {
        const wchar_t *item, *param1, *kexue1, *param2, *kexue2;
        double f1;
        const wchar_t* t1;
        double f2;
        const wchar_t* t2;
        int temperature;
    } cases[] = {
        {L"长度", L"1.5", L"-3", L"2", L"", 0.0015, L"1.5 * 10^-3", 2, L"2", 0},
        {L"长度", L"1.5", L"0", L"abc", L"x", 1.5, L"1.5", 0, L"abc", 0},
        {L"长度", L"-1", L"", L"0.3", L"2", -1, L"-1", 30, L"0.3 * 10^2", 0},
        {L"温度", L"1.80000", L"", L"", L"", -1, L"9/5*℃ + 32", -2, L"5/9*(°F - 32)", 1},
        {L"温度", L"0.8", L"", L"", L"", -3, L"4/5 * ℃", -4, L"5/4 * °R", 1},
        {L"温度", L"273.000001", L"", L"", L"", -5, L"℃ + 273", -6, L"K - 273", 1},
        {L"温度", L"5", L"", L"", L"", -7, L"4/9*(°F - 32)", -8, L"9/4*°R + 32", 1},
        {L"温度 ", L"1.8", L"", L"1", L"", 1.8, L"1.8", 1, L"1", 0}, // not exactly the temperature item
    };
    for (const auto& c : cases)
    {
        TUnitType t;
        t.SetFields(c.item, L"a", L"b", L"", L"", c.param1, c.kexue1, c.param2, c.kexue2);
        EXPECT_EQ(t.m_bTemperature, c.temperature) << c.param1;
        EXPECT_DOUBLE_EQ(t.m_dFactor1, c.f1) << c.param1;
        EXPECT_EQ(t.m_csFactorText1, c.t1);
        EXPECT_DOUBLE_EQ(t.m_dFactor2, c.f2) << c.param2;
        EXPECT_EQ(t.m_csFactorText2, c.t2);
    }
}

TEST(UnitTypeTest, UnitNameFromText)
{
    // A bracket that ends the text is an explanation and is cut off, but one that follows a slash
    // belongs to the unit, so W/(m·K) stays whole. When nothing stands before the bracket, its
    // content is the name, even if it is never closed.
    const struct
    {
        const wchar_t *text, *name;
    } cases[] = {
        {L"米(m)", L"米"},
        {L"米", L"米"},
        {L"W/(m·K)", L"W/(m·K)"},
        {L"W/(m·K)(导热)", L"W/(m·K)"},
        {L"(m)", L"m"},
        {L"(m)米", L"m"},
        {L"(m", L"m"},
        {L"kcal/(m·h·℃)", L"kcal/(m·h·℃)"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TUnitLib::UnitNameFromText(c.text), c.name) << std::string(WideToGbk(c.text));
}

TEST_F(UnitConversionTest, ACategoryLoadsOnceEachPairFromAReadOnlyTable)
{
    ASSERT_TRUE(WriteDbfTable(kTable, UnitRows()));
    // Leaves the file readable only, so a load that asked for write access would be refused.
    std::filesystem::permissions(WinPathToHost(kTable), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    ASSERT_EQ(g_UnitLib.LoadUnitTable(L"长度"), 1) << "an installed read-only table reads";
    EXPECT_EQ(g_UnitLib.Count(), 2) << "the second 米/毫米 row and the deleted row are not taken";
    TWCStringList pairs;
    g_UnitLib.ListUnitPairs(pairs);
    ASSERT_EQ(pairs.Length(), 2);
    EXPECT_STREQ(pairs[0], L"米(m) <==> 毫米(mm)");
    EXPECT_STREQ(pairs[1], L"米(m) <==> 英尺");

    // The outputs start with values that differ from the expected ones, so the lookup has to fill
    // in all four.
    CString t1 = L"x", t2 = L"y";
    double f1 = 7, f2 = 8;
    g_UnitLib.FindUnitPair(L"米(m)", L"毫米(mm)", t1, t2, f1, f2);
    EXPECT_EQ(t1, L"1000");
    // The second factor comes from parameter 1 and exponent -3, which gives 0.001 and a text that
    // shows both parts.
    EXPECT_EQ(t2, L"1 * 10^-3");
    EXPECT_DOUBLE_EQ(f1, 1000);
    EXPECT_DOUBLE_EQ(f2, 0.001);
    // A pair is found by its full list text, with the explanation in brackets. The bare names
    // match nothing, and the values of the lookup before remain.
    g_UnitLib.FindUnitPair(L"米", L"毫米", t1, t2, f1, f2);
    EXPECT_DOUBLE_EQ(f1, 1000) << "no pair of those texts: the outputs stay";

    // Loading another category replaces the pairs of the former one: only the hp row is left,
    // without the lengths and without the row filed under Power.
    ASSERT_EQ(g_UnitLib.LoadUnitTable(L"power"), 1);
    EXPECT_EQ(g_UnitLib.Count(), 1) << "the item compares exactly";
    EXPECT_EQ(g_UnitLib.At(0)->m_csUnit1, L"hp");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(UnitConversionTest, ATableWithoutAFieldOrAFileFailsWithItsPath)
{
    DbfTableRows rows = UnitRows();
    rows.fields.pop_back(); // no Kexuenum2
    // Each row loses its last value together with the field, so rows and fields still agree and
    // the missing field is the only thing wrong with the table.
    for (auto& r : rows.rows)
        r.pop_back();
    ASSERT_TRUE(WriteDbfTable(kTable, rows));
    EXPECT_EQ(g_UnitLib.LoadUnitTable(L"长度"), 0);
    EXPECT_EQ(g_UnitLib.Count(), 0);
    // The category is remembered although the load failed and no pairs were taken.
    EXPECT_EQ(g_UnitLib.GetCategory(), L"长度");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], L"打开" + std::wstring(g_UnitLib.GetDbfPath().GetString()) + L"失败!");
}

namespace
{
// A copy of everything the dialog shows at one moment. The script takes several while the dialog
// is open, and the test compares them after it has closed.
struct Seen
{
    std::vector<CString> categories, pairs;
    CString input, inputUnit, factor, newValue, newUnit;
};
Seen Look(zmfc::DialogDriver& d)
{
    // The values are matched to the members of Seen by position, so the order here must follow the
    // order of declaration there.
    return {d.items(IDC_UNIT_CATEGORY), d.items(IDC_UNIT_PAIRS), d.text(IDC_UNIT_INPUT),
            d.text(IDC_UNIT_INPUTUNIT), d.text(IDC_UNIT_FACTOR), d.text(IDC_UNIT_NEWVALUE),
            d.text(IDC_UNIT_NEWUNIT)};
}
// Compares the shown value as a number, whatever its number of decimals. Text without a leading
// number, an empty field included, reads as 0.
double Num(const CString& s)
{
    return std::wcstod(s.GetString(), nullptr);
}
} // namespace

TEST_F(UnitConversionTest, TheDialogConvertsThroughThePairEitherWayRoundedToTwoDecimals)
{
    ASSERT_TRUE(WriteDbfTable(kTable, UnitRows()));
    Seen opened, picked, converted, reversed, back, temp, tempBack, other, noPair;
    // The script must be queued before the command runs, because the dialog is modal: run()
    // returns only after the script has cancelled it.
    zmfc::DialogScript::push(IDD_UNITTOOL,
                             [&](zmfc::DialogDriver& d)
                             {
                                 opened = Look(d);
                                 EXPECT_TRUE(d.select(IDC_UNIT_PAIRS, 0));
                                 picked = Look(d);
                                 EXPECT_TRUE(d.type(IDC_UNIT_INPUT, L"1.23456"));
                                 EXPECT_TRUE(d.click(IDC_UNIT_CONVERT));
                                 converted = Look(d);
                                 // Reversing recalculates at once, with no click on Convert. The
                                 // typed 1.23456 stays and is now taken as millimetres.
                                 EXPECT_TRUE(d.click(IDC_UNIT_REVERSE));
                                 reversed = Look(d);
                                 EXPECT_TRUE(d.click(IDC_UNIT_REVERSE));
                                 back = Look(d);

                                 // The new category has no pair chosen yet. Converting now shows
                                 // whether the factor of the metre pair was dropped; if it were
                                 // kept, the result would be 1234.56 again.
                                 EXPECT_TRUE(d.select(IDC_UNIT_CATEGORY, 1)); // 温度
                                 EXPECT_TRUE(d.click(IDC_UNIT_CONVERT));
                                 noPair = Look(d);
                                 EXPECT_TRUE(d.select(IDC_UNIT_PAIRS, 0));
                                 EXPECT_TRUE(d.type(IDC_UNIT_INPUT, L"100"));
                                 EXPECT_TRUE(d.click(IDC_UNIT_CONVERT));
                                 temp = Look(d);
                                 // Forward, 100 gives 100 * 9/5 + 32 = 212. Reversed, the same 100
                                 // is read as Fahrenheit: (100 - 32) * 5/9 = 37.777..., shown as
                                 // 37.78.
                                 EXPECT_TRUE(d.click(IDC_UNIT_REVERSE));
                                 tempBack = Look(d);

                                 EXPECT_TRUE(d.select(IDC_UNIT_CATEGORY, 2)); // Power
                                 other = Look(d);
                                 EXPECT_TRUE(d.cancel());
                             });
    run(L"dwhs");
    // Nothing left in the queue proves that the dialog did open and the script ran; otherwise the
    // copies below would just be empty.
    EXPECT_EQ(zmfc::DialogScript::pending(), 0u);

    EXPECT_EQ(opened.categories, (std::vector<CString>{L"长度", L"温度", L"Power", L"热导"}))
        << "first appearance; power is Power without regard to case";
    EXPECT_EQ(opened.pairs.size(), 2u);
    EXPECT_EQ(picked.inputUnit, L"米");
    EXPECT_EQ(picked.newUnit, L"毫米");
    EXPECT_EQ(picked.factor, L"1000");
    EXPECT_DOUBLE_EQ(Num(converted.newValue), 1234.56);
    EXPECT_EQ(reversed.inputUnit, L"毫米");
    EXPECT_EQ(reversed.factor, L"1 * 10^-3");
    EXPECT_DOUBLE_EQ(Num(reversed.newValue), 0.0) << "1.23456 mm is 0.00123 m, shown as 0.00";
    EXPECT_EQ(back.inputUnit, L"米");
    EXPECT_DOUBLE_EQ(Num(back.newValue), 1234.56);

    EXPECT_DOUBLE_EQ(Num(noPair.newValue), 0.0) << "a category change leaves no factor behind";
    EXPECT_EQ(noPair.inputUnit, L"");
    EXPECT_EQ(noPair.factor, L"");
    EXPECT_DOUBLE_EQ(Num(temp.newValue), 212.0);
    EXPECT_EQ(temp.factor, L"9/5*℃ + 32");
    EXPECT_DOUBLE_EQ(Num(tempBack.newValue), 37.78);

    // The list merges Power and power into one entry, but its pairs are those whose item is
    // spelled exactly like the entry, so the hp row does not appear.
    EXPECT_EQ(other.pairs, (std::vector<CString>{L"W <==> kW"}));
    EXPECT_DOUBLE_EQ(Num(other.input), 0.0);
    EXPECT_EQ(other.newUnit, L"");
}

TEST_F(UnitConversionTest, WithoutTheTableTheDialogOpensEmptyAfterTwoMessages)
{
    // No table is written in this test. The dialog must still open, with both lists empty, and
    // close normally.
    zmfc::DialogScript::push(IDD_UNITTOOL,
                             [](zmfc::DialogDriver& d)
                             {
                                 EXPECT_TRUE(d.items(IDC_UNIT_CATEGORY).empty());
                                 EXPECT_TRUE(d.items(IDC_UNIT_PAIRS).empty());
                                 EXPECT_TRUE(d.cancel());
                             });
    run(L"dwhs");
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0], L"对不起，没有找到UnitItem.DBF文件！");
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message and leaves the path open.
    EXPECT_EQ(boxes()[1].rfind(L"打开", 0), 0u);
}
