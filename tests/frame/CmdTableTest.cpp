// The command and AutoLISP tables, row by row: names, flags, handlers,
// order, and the rows the water product leaves out.
#include "frame/CmdHandlers.h"
#include "frame/CmdTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// A second, hand-written copy of the command table is compared row by row with the real one, so an
// accidental change of name, flag, handler or order shows up. Further tests check properties that
// a row-by-row comparison does not state: names and handlers do not repeat, and the product filter
// drops exactly the rows it should. The AutoLISP table gets the same comparison, with the row
// index serving as its code. A deliberate change to either table has to be made here too.
struct Expected
{
    const wchar_t* name;
    // The flags come before the handler here, while SCmdRow is initialised as name, handler,
    // flags. Rows cannot be copied between the two tables without swapping these.
    int flags;
    AcRxFunctionPtr handler;
};

// Position matters: row i is compared with row i of g_CmdTable, so a new command goes in at the
// same place in both. A row inserted in one table alone would shift all the rows after it.
const Expected kCommands[] = {
    {L"OpenSelLayer", 2, CmdOpenSelLayer},
    {L"CloseSelLayer", 2, CmdCloseSelLayer},
    {L"EraseSelLayer", 2, CmdEraseSelLayer},
    {L"ChangeLayer", 2, CmdChangeLayer},
    {L"gjt", 2, CmdSetToolbar},
    {L"ztjt", 2, CmdConditionDrawing},
    {L"tcys", 2, CmdLayerColor},
    {L"xsbh2", 2, CmdToggleDashLine},
    {L"xgwz", 6, CmdEditText},
    {L"dzwz2", 2, CmdIncrementCopyText},
    {L"tyzg2", 2, CmdUnifyTextHeight},
    {L"zywz", 2, CmdInsertPhraseText},
    {L"xxbl", 2, CmdLineTypeScale},
    {L"qwkb", 2, CmdCopyAndPlace},
    {L"zzkx", 2, CmdHollowColumns},
    {L"smcm", 2, CmdDeleteOpeningNumbers},
    {L"OpenAllLayer", 1, CmdOpenAllLayer},
    {L"UnLockSelLayer", 2, CmdUnLockSelLayer},
    {L"LockSelLayer", 2, CmdLockSelLayer},
    {L"OpenLayer", 2, CmdOpenLayer},
    {L"ConvertLayer", 2, CmdConvertLayer},
    {L"ChangeLayer2Kuv", 2, CmdChangeLayer2Kuv},
    {L"dyjc", 2, CmdColorByBlockToByLayer},
    {L"zdjc", 2, CmdDictionaryViewer},
    {L"LuMakeSlide", 2, CmdMakeSlide},
    {L"xxgl", 2, CmdLineTypeMan},
    {L"glxz", 4, CmdFilterSelect},
    {L"tzzp", 2, CmdScreenCapture},
    {L"xzxx", 2, CmdFixLineTypeDirection},
    {L"bdct", 2, CmdSplitDrawingByFrames},
    {L"tzbh2", 2, CmdProtectDrawing},
    {L"tzjs", 2, CmdUnprotectDrawing},
    {L"hddx", 2, CmdDrawPolyline},
    {L"SetNemraLayTag", 2, CmdSetNemraLayTag},
    {L"ClearNemraLayTag", 2, CmdClearNemraLayTag},
    {L"xxk", 2, CmdLineTypeLib},
    {L"tzbd", 2, CmdCompareDrawings},
    {L"tks", 2, CmdBlockBrush},
    {L"sfxc", 2, CmdLockOtherLayers},
    {L"DefineLayer", 2, CmdDefineLayer},
    {L"hbtc", 2, CmdMergeLayer},
    {L"hbtj", 2, CmdMergeStatTables},
    {L"qwtj", 2, CmdInsertCircuitDrawing},
    {L"tcgj", 0, CmdLayerManBar},
    {L"yxzj", 2, CmdSetSnapAngle},
    {L"tjcx", 4, CmdQueryStatRow},
    {L"ztjc", 4, CmdCheckFonts},
    {L"dcsz", 4, CmdExportSettings},
    {L"drsz", 4, CmdImportSettings},
    {L"lcjd", 4, CmdDefineFloor},
    {L"lcfz", 6, CmdCopyToFloors},
    {L"dkgs", 2, CmdBlockColor},
    {L"xcty2", 2, CmdRemoveDuplicates},
    {L"szbg", 2, CmdSetElevation},
    {L"SetOldDrawingIndex", 0, CmdSetOldDrawingIndex},
    {L"yszt", 0, CmdYszt},
    {L"wzdq", 4, CmdAlignText},
    {L"tkgm2", 4, CmdRenameBlock},
    {L"lcsz", 4, CmdFloorManager},
    {L"dwhs", 4, CmdUnitConversion},
    {L"bzjc", 4, CmdStandardCheck},
    {L"gjtsj", 2, CmdUpgradeCommandAliases},
    {L"fywz", 2, CmdPagedText},
    {L"tckl", 2, CmdCloneFromXref},
    {L"dgjc", 2, CmdCheckPipeMultDim},
    {L"xxdc", 2, CmdExportLineTypeLib},
};
} // namespace

TEST(CmdTableTest, HoldsEveryCommandInRegistrationOrderWithItsFlagsAndHandler)
{
    // A differing row count stops the build, so the loop below cannot run past the end of either
    // table.
    static_assert(sizeof(kCommands) / sizeof(kCommands[0]) == kCmdTableSize);
    for (int i = 0; i < kCmdTableSize; ++i)
    {
        // The trace counts from 1, so a failure in the first row is reported as row 1.
        SCOPED_TRACE(i + 1);
        // Case counts in this comparison, unlike in the test for distinct names: "GJT" in place of
        // "gjt" would fail.
        EXPECT_STREQ(g_CmdTable[i].name, kCommands[i].name);
        EXPECT_EQ(g_CmdTable[i].flags, kCommands[i].flags);
        EXPECT_EQ(g_CmdTable[i].handler, kCommands[i].handler);
    }
}

TEST(CmdTableTest, NamesAreDistinctWithoutRegardToCaseAndHandlersAreDistinct)
{
    std::set<std::wstring> names;
    std::set<AcRxFunctionPtr> handlers;
    for (const SCmdRow& row : g_CmdTable)
    {
        // Command names are looked up without regard to case, so two spellings such as "OpenLayer"
        // and "OPENLAYER" would be one command. Upper-casing before the insert makes them collide.
        std::wstring upper;
        for (const wchar_t* p = row.name; *p; ++p)
            upper += static_cast<wchar_t>(towupper(*p));
        EXPECT_TRUE(names.insert(upper).second) << row.name;
        // insert() reports false for a value already in the set. A repeated handler usually means
        // a copied row whose function was not changed, which would run the wrong command under a
        // valid name.
        EXPECT_TRUE(handlers.insert(row.handler).second) << row.name;
        EXPECT_NE(row.handler, nullptr) << row.name;
    }
}

TEST(CmdTableTest, WaterProductLeavesOutOnlyTheStatisticsQueries)
{
    // Product 14 is the one with omissions; the other four values must keep the whole table.
    const int products[] = {14, 15, 16, 1, 5};
    for (int product : products)
    {
        std::set<std::wstring> skipped;
        // The skipped names are collected and compared as a whole set, so a row dropped by mistake
        // fails the test just as one kept by mistake does.
        for (const SCmdRow& row : g_CmdTable)
            if (!IsCmdForProduct(row, product))
                skipped.insert(row.name);
        if (product == 14)
            EXPECT_EQ(skipped, (std::set<std::wstring>{L"hbtj", L"tjcx"}));
        else
            EXPECT_TRUE(skipped.empty()) << product;
    }
    // The names compare without regard to case.
    const SCmdRow upper{L"TJCX", CmdYszt, 0}, mixed{L"HbTj", CmdYszt, 0}, other{L"tjcx2", CmdYszt, 0};
    // These rows borrow an unrelated handler and have flags 0, so only the name can cause the
    // refusal. "tjcx2" passes because the whole name is compared, not its beginning.
    EXPECT_FALSE(IsCmdForProduct(upper, 14));
    EXPECT_FALSE(IsCmdForProduct(mixed, 14));
    EXPECT_TRUE(IsCmdForProduct(other, 14));
}

TEST(CmdTableTest, AutoLispRowsPairNamesWithTheirHandlersByCode)
{
    const struct
    {
        const wchar_t* name;
        // The array takes its size from the real table. Too many rows here do not compile, and a
        // forgotten one is left with null members, which then fail the comparison.
        int (*handler)();
    } expected[kLispTableSize] = {
        {L"ILineTypeMan", LispLineTypeMan},
        {L"ITypeLibCmd", LispTypeLibCmd},
        {L"ILuDwgLib", LispDwgLib},
        {L"IDataStore", LispDataStore},
    };
    for (int i = 0; i < kLispTableSize; ++i)
    {
        EXPECT_STREQ(g_LispTable[i].name, expected[i].name) << i;
        EXPECT_EQ(g_LispTable[i].handler, expected[i].handler) << i;
        // None is an AutoLISP command ("C:name"), so none runs in an undo group.
        EXPECT_NE(g_LispTable[i].name[1], L':') << i;
    }
}
