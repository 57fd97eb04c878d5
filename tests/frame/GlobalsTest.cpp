// The settings globals as the sibling modules link them: every name with its
// type and array length, and every default in place before start-up.
#include "frame/Globals.h"
#include "tests/frame/SettingsDefaults.h"

#include <gtest/gtest.h>

#include <type_traits>

// The sibling modules link these by name and type: a changed type or array
// length breaks them, so it breaks the build here first.
// clang-format off
static_assert(std::is_same_v<decltype(g_csDwbPath), CString>);
// is_same_v is an exact match with no conversions, so int against long or double against float
// fails even where an assignment would compile. decltype of a bare name gives its declared type,
// which is why no value is read here and the check costs nothing at run time.
static_assert(std::is_same_v<decltype(g_csSysPath), CString>);
static_assert(std::is_same_v<decltype(g_bToolbar), int>);
static_assert(std::is_same_v<decltype(g_iToolbarPos), int>);
static_assert(std::is_same_v<decltype(g_bLuOsnap), int>);
// This is the one bool in the list; the other names starting with g_b are int or arrays of int. A
// module that declared it as int would read four bytes where one is stored, so the odd type has to
// stay.
static_assert(std::is_same_v<decltype(g_bAssisitantSnap), bool>);
static_assert(std::is_same_v<decltype(g_nKey), int>);
static_assert(std::is_same_v<decltype(g_csInsBlkName), CString>);
// The letter after g_ does not settle the type: g_nKey above is an int and this one is a double.
// Take the type from this list, not from the name, when declaring one of these elsewhere.
static_assert(std::is_same_v<decltype(g_nInsBlkRotate), double>);
static_assert(std::is_same_v<decltype(g_csLineTypeStyle), CString>);
static_assert(std::is_same_v<decltype(g_csLineTypeChnShx), CString>);
static_assert(std::is_same_v<decltype(g_csLineTypeEngShx), CString>);
static_assert(std::is_same_v<decltype(g_dLineTypeHeight), double>);
static_assert(std::is_same_v<decltype(g_dLineTypeScale), double>);
static_assert(std::is_same_v<decltype(g_bLineTypeByLayer), int>);
static_assert(std::is_same_v<decltype(g_iGourdWireLineType), int>);
static_assert(std::is_same_v<decltype(g_iLightingWireLineType), int>);
static_assert(std::is_same_v<decltype(g_dBusLineWidth), double>);
static_assert(std::is_same_v<decltype(g_dSysLineWidth), double>);
static_assert(std::is_same_v<decltype(g_dBlkThickWidth), double>);
static_assert(std::is_same_v<decltype(g_nEqBlkLength), double>);
static_assert(std::is_same_v<decltype(g_nEq2WallDist), double>);
static_assert(std::is_same_v<decltype(g_nPointDia), double>);
static_assert(std::is_same_v<decltype(g_nTerminalDia), double>);
static_assert(std::is_same_v<decltype(g_nWireDimScale), double>);
static_assert(std::is_same_v<decltype(g_nDimHeight), double>);
// g_nScaleDim and the g_nDimScale further down are two separate doubles. Swapping them compiles
// and passes the type checks, so only the comparison of defaults can tell them apart, and only if
// their defaults differ.
static_assert(std::is_same_v<decltype(g_nScaleDim), double>);
static_assert(std::is_same_v<decltype(g_nWireNumHeight), double>);
static_assert(std::is_same_v<decltype(g_iLastBlkMaxNum), int>);
static_assert(std::is_same_v<decltype(g_iWireBreak), int>);
static_assert(std::is_same_v<decltype(g_iWireTextType), int>);
static_assert(std::is_same_v<decltype(g_iWireNumType), int>);
static_assert(std::is_same_v<decltype(g_iPlanWireIndex), int>);
static_assert(std::is_same_v<decltype(g_bJoin2Wire), int>);
static_assert(std::is_same_v<decltype(g_bRotateAttrib), int>);
static_assert(std::is_same_v<decltype(g_bAskInsBlk), int>);
static_assert(std::is_same_v<decltype(g_bThickEquip), int>);
static_assert(std::is_same_v<decltype(g_bWireAskInfo), int>);
static_assert(std::is_same_v<decltype(g_bDimWireSimple), int>);
static_assert(std::is_same_v<decltype(g_bCloseLnGrid), int>);
static_assert(std::is_same_v<decltype(g_bDrawWireDiv), int>);
// The string settings are CString objects, not character buffers or pointers. A module that
// declared one as a wchar_t array would take the bytes of the object itself for text.
static_assert(std::is_same_v<decltype(g_csDimChnShx), CString>);
static_assert(std::is_same_v<decltype(g_csDimEngShx), CString>);
static_assert(std::is_same_v<decltype(g_csTextAttr), CString>);
static_assert(std::is_same_v<decltype(g_csDorFontStyle), CString>);
static_assert(std::is_same_v<decltype(g_bIsChamAngle), int>);
static_assert(std::is_same_v<decltype(g_dChamAngle), double>);
static_assert(std::is_same_v<decltype(g_csBlkAttrTypeChnShx), CString>);
static_assert(std::is_same_v<decltype(g_csBlkAttrTypeEngShx), CString>);
static_assert(std::is_same_v<decltype(g_csDimStyle), CString>);
static_assert(std::is_same_v<decltype(g_dWireWidthLighting), double>);
static_assert(std::is_same_v<decltype(g_dWireWidthGround), double>);
// For an array, decltype keeps the bound, so int[33] and int[34] are different types and a length
// change of one stops the build. Valid indexes here run from 0 to 32.
static_assert(std::is_same_v<decltype(g_bNeedUser), int[33]>);
static_assert(std::is_same_v<decltype(g_csUserName), CString[15]>);
static_assert(std::is_same_v<decltype(g_iDefaultPipeDn), int>);
static_assert(std::is_same_v<decltype(g_nDnDimDist2Pipe), double>);
static_assert(std::is_same_v<decltype(g_nSprinklerRadius), double>);
static_assert(std::is_same_v<decltype(g_bIsPipeDimCir), int>);
static_assert(std::is_same_v<decltype(g_nWellRadius), double>);
static_assert(std::is_same_v<decltype(g_nDimCirDiam), double>);
static_assert(std::is_same_v<decltype(g_nFeedCircleScale), double>);
static_assert(std::is_same_v<decltype(g_bIsFeedPoint), int>);
static_assert(std::is_same_v<decltype(g_bBlk3D), int>);
static_assert(std::is_same_v<decltype(g_nDrainPtRadius), double>);
static_assert(std::is_same_v<decltype(g_iDimPipeGradientType), int>);
static_assert(std::is_same_v<decltype(g_bStandPipeArc), int>);
static_assert(std::is_same_v<decltype(g_bDimWellOnlyEle), int>);
static_assert(std::is_same_v<decltype(g_csVerticalSectionHead), CString>);
static_assert(std::is_same_v<decltype(g_csVerticalSectionHeadFeed), CString>);
static_assert(std::is_same_v<decltype(g_nElbowRate), double>);
static_assert(std::is_same_v<decltype(g_dDbPipeLineWidth), double>);
// An int between doubles, although its name starts like g_nElbowRate just above. Read as a double
// it would take eight bytes from a four-byte object.
static_assert(std::is_same_v<decltype(g_nSinataryDataType), int>);
static_assert(std::is_same_v<decltype(g_iVPipeDimStyle), int>);
static_assert(std::is_same_v<decltype(g_iSprinklerDistMod), int>);
static_assert(std::is_same_v<decltype(g_iDimPipeLen), int>);
static_assert(std::is_same_v<decltype(g_iDimShortPipeGradientType), int>);
static_assert(std::is_same_v<decltype(g_iDimWellNameAngle), int>);
static_assert(std::is_same_v<decltype(g_dDimWellNameDist), double>);
static_assert(std::is_same_v<decltype(g_iDimWellNamePos), int>);
static_assert(std::is_same_v<decltype(g_iDimWellEleType), int>);
// From here on the g_n names that end in Type, and the two alignment ones, are int, while
// g_nValveScale among them is a double.
static_assert(std::is_same_v<decltype(g_nAlignTypeForVPipeDim4), int>);
static_assert(std::is_same_v<decltype(g_nAlignTypeForWellDim), int>);
static_assert(std::is_same_v<decltype(g_iDimWellEleLeadAngle), int>);
static_assert(std::is_same_v<decltype(g_nValveScale), double>);
static_assert(std::is_same_v<decltype(g_nDimPipeDnType), int>);
static_assert(std::is_same_v<decltype(g_nDimShortPipeDnType), int>);
static_assert(std::is_same_v<decltype(g_nDimShortPipeLenType), int>);
static_assert(std::is_same_v<decltype(g_nDimPipeGradientType), int>);
static_assert(std::is_same_v<decltype(g_nDimShortPipeGradientType), int>);
static_assert(std::is_same_v<decltype(g_nDimPipeLabelType), int>);
static_assert(std::is_same_v<decltype(g_nDimShortPipeLabelType), int>);
static_assert(std::is_same_v<decltype(g_nDimPipeDrawType), int>);
static_assert(std::is_same_v<decltype(g_iDimPipeLinePos), int>);
static_assert(std::is_same_v<decltype(g_iDimPipeBaseLineAng), int>);
static_assert(std::is_same_v<decltype(g_dVPipeDimDn2Label), double>);
static_assert(std::is_same_v<decltype(g_bIsElevDimChangeByPipeElev), int>);
static_assert(std::is_same_v<decltype(g_nBreakPipeWidth), double>);
static_assert(std::is_same_v<decltype(g_nPipeTextBreak), double>);
static_assert(std::is_same_v<decltype(g_nDoubleDist), double>);
static_assert(std::is_same_v<decltype(g_nCurPipeWidth), double>);
static_assert(std::is_same_v<decltype(g_iElbowType), int>);
static_assert(std::is_same_v<decltype(g_bIsPipeThick), int>);
static_assert(std::is_same_v<decltype(g_bIsPipeCanalThick), int>);
static_assert(std::is_same_v<decltype(g_bEquipByScale), int>);
// The 35-long arrays are indexed 0 to 34. Their length differs from the 37-long ones below, so a
// loop bound taken from one group does not fit the other.
static_assert(std::is_same_v<decltype(g_nPipeWidth), double[35]>);
static_assert(std::is_same_v<decltype(g_nPipeRadius), double[35]>);
static_assert(std::is_same_v<decltype(g_csPipeDim), CString[35]>);
// One element longer than the arrays around it: 36 against 35. A loop written for this array and
// reused on g_nPipeWidth would touch index 35, which that array does not have.
static_assert(std::is_same_v<decltype(g_iPipeMaterial), int[36]>);
static_assert(std::is_same_v<decltype(g_bPipeDouble), int[35]>);
static_assert(std::is_same_v<decltype(g_csKuvLineType), CString[35]>);
static_assert(std::is_same_v<decltype(g_csPipeName), CString[7]>);
// Ten arrays in a row share the length 37, this one through g_csWireLineNum. Changing the length
// of one of them means changing its row of defaults too, or DefaultTablesCoverWholeArrays fails.
static_assert(std::is_same_v<decltype(g_nWireWidth), double[37]>);
// Not to be confused with g_csKuvLineType above: that array has 35 strings and this one 37, so the
// two can't stand in for each other.
static_assert(std::is_same_v<decltype(g_csLineType), CString[37]>);
static_assert(std::is_same_v<decltype(g_csWireLoop), CString[37]>);
static_assert(std::is_same_v<decltype(g_csWireDimType), CString[37]>);
static_assert(std::is_same_v<decltype(g_csWireDimArea), CString[37]>);
static_assert(std::is_same_v<decltype(g_csWireDimMode), CString[37]>);
static_assert(std::is_same_v<decltype(g_csWireDimPlace), CString[37]>);
static_assert(std::is_same_v<decltype(g_csWireDimRadius), CString[37]>);
static_assert(std::is_same_v<decltype(g_iWireDimNorm), int[37]>);
static_assert(std::is_same_v<decltype(g_csWireLineNum), CString[37]>);
// From here to the end the list runs in nine groups of five: three strings and then two doubles. A
// new group in the same shape adds five names, and the expected total in EveryGlobalIsListedOnce
// must rise by five with it.
static_assert(std::is_same_v<decltype(g_csPipeDnStyle), CString>);
static_assert(std::is_same_v<decltype(g_csPipeDnChn), CString>);
static_assert(std::is_same_v<decltype(g_csPipeDnEng), CString>);
static_assert(std::is_same_v<decltype(g_nPipeDnHeight), double>);
static_assert(std::is_same_v<decltype(g_nPipeDnScale), double>);
static_assert(std::is_same_v<decltype(g_csVPipeStyle), CString>);
static_assert(std::is_same_v<decltype(g_csVPipeChn), CString>);
static_assert(std::is_same_v<decltype(g_csVPipeEng), CString>);
static_assert(std::is_same_v<decltype(g_nVPipeHeight), double>);
static_assert(std::is_same_v<decltype(g_nVPipeScale), double>);
static_assert(std::is_same_v<decltype(g_csPipeTextStyle), CString>);
static_assert(std::is_same_v<decltype(g_csPipeTextChn), CString>);
static_assert(std::is_same_v<decltype(g_csPipeTextEng), CString>);
static_assert(std::is_same_v<decltype(g_nPipeTextHeight), double>);
static_assert(std::is_same_v<decltype(g_nPipeTextScale), double>);
static_assert(std::is_same_v<decltype(g_csCircleTextStyle), CString>);
static_assert(std::is_same_v<decltype(g_csCircleTextChn), CString>);
static_assert(std::is_same_v<decltype(g_csCircleTextEng), CString>);
static_assert(std::is_same_v<decltype(g_nCircleTextHeight), double>);
static_assert(std::is_same_v<decltype(g_nCircleTextScale), double>);
static_assert(std::is_same_v<decltype(g_csSanTextStyle), CString>);
static_assert(std::is_same_v<decltype(g_csSanTextChn), CString>);
static_assert(std::is_same_v<decltype(g_csSanTextEng), CString>);
static_assert(std::is_same_v<decltype(g_nSanTextHeight), double>);
static_assert(std::is_same_v<decltype(g_nSanTextScale), double>);
static_assert(std::is_same_v<decltype(g_csDimWellStyle), CString>);
static_assert(std::is_same_v<decltype(g_csDimWellChn), CString>);
static_assert(std::is_same_v<decltype(g_csDimWellEng), CString>);
static_assert(std::is_same_v<decltype(g_nDimWellHeight), double>);
static_assert(std::is_same_v<decltype(g_nDimWellScale), double>);
static_assert(std::is_same_v<decltype(g_csSheetStyle), CString>);
static_assert(std::is_same_v<decltype(g_csSheetChn), CString>);
static_assert(std::is_same_v<decltype(g_csSheetEng), CString>);
static_assert(std::is_same_v<decltype(g_nSheetHeight), double>);
static_assert(std::is_same_v<decltype(g_nSheetScale), double>);
// This group mixes two name patterns: the style and the height carry Kuv, the two strings and the
// scale between and after them do not. g_csDimStyle and g_nDimHeight, checked earlier, are
// separate variables.
static_assert(std::is_same_v<decltype(g_csKuvDimStyle), CString>);
static_assert(std::is_same_v<decltype(g_csDimChn), CString>);
static_assert(std::is_same_v<decltype(g_csDimEng), CString>);
static_assert(std::is_same_v<decltype(g_nKuvDimHeight), double>);
static_assert(std::is_same_v<decltype(g_nDimScale), double>);
static_assert(std::is_same_v<decltype(g_csEleDimStyle), CString>);
static_assert(std::is_same_v<decltype(g_csEleDimChn), CString>);
static_assert(std::is_same_v<decltype(g_csEleDimEng), CString>);
static_assert(std::is_same_v<decltype(g_nEleDimHeight), double>);
static_assert(std::is_same_v<decltype(g_nEleDimScale), double>);
// clang-format on

namespace
{
// Guards the tables of defaults against a global that was added or dropped on one side only, since
// the other tests just walk the rows they find and would not notice a missing one.
TEST(SettingsGlobals, EveryGlobalIsListedOnce)
{
    // The expected number equals the type checks above: 147 single values and 19 arrays make 166.
    // An array counts once whatever its length, so adding a setting means a new type check, a new
    // default and a new total here.
    EXPECT_EQ(SettingsGlobalCount(), 166);
}

// Reads the live globals, so it holds only while nothing in the same process has changed them. A
// test that writes to a setting has to put the old value back, as the module tests do with
// g_dBusLineWidth.
TEST(SettingsGlobals, ScalarsHoldTheirDefaults)
{
    // Checked by itself because it is a bool: its address is not an int pointer, so it can't be a
    // row of kIntDefaults.
    EXPECT_EQ(g_bAssisitantSnap, kAssisitantSnapDefault);
    // Each row holds a pointer to the global, not a copy, so the dereference reads the value as it
    // is now. The name goes into the message because the loop would otherwise not say which row
    // failed.
    for (const auto& d : kIntDefaults)
        EXPECT_EQ(*d.global, d.value) << d.name;
    // Exact equality is meant for the doubles too: a default is stored and compared without
    // arithmetic in between, so there is no rounding to allow for.
    for (const auto& d : kDoubleDefaults)
        EXPECT_EQ(*d.global, d.value) << d.name;
    // EXPECT_STREQ compares the characters. EXPECT_EQ on the two pointers would compare addresses
    // and fail even for equal text.
    for (const auto& d : kStringDefaults)
        EXPECT_STREQ(d.global->GetString(), d.value) << d.name;
}

// The number of elements compared comes from the table row, not from the global. A row with 30
// values for an array of 35 would pass here with the last five unchecked, so this test relies on
// DefaultTablesCoverWholeArrays for the lengths.
TEST(SettingsGlobals, ArraysHoldTheirDefaultsByKind)
{
    // The table keeps only a pointer to the first element, so indexing works as on the array
    // itself, but the length is known solely through values.
    for (const auto& d : kIntArrayDefaults)
        for (size_t i = 0; i < d.values.size(); ++i)
            EXPECT_EQ(d.global[i], d.values[i]) << d.name << "[" << i << "]";
    for (const auto& d : kDoubleArrayDefaults)
        for (size_t i = 0; i < d.values.size(); ++i)
            EXPECT_EQ(d.global[i], d.values[i]) << d.name << "[" << i << "]";
    // The index in the message matters most here: a string array can have up to 37 entries, and
    // the text alone may not show which one differs.
    for (const auto& d : kStringArrayDefaults)
        for (size_t i = 0; i < d.values.size(); ++i)
            EXPECT_STREQ(d.global[i].GetString(), d.values[i]) << d.name << "[" << i << "]";
}

// The table's arrays must cover each global's whole length.
TEST(SettingsGlobals, DefaultTablesCoverWholeArrays)
{
    // Finds an array's declared length from its address. A row in the tables has only a pointer,
    // which has lost the bound, so the lookup goes back to the declarations. It returns 0 for an
    // address it does not know.
    auto lengthOf = [](const void* global) -> size_t
    {
        struct Len
        {
            // A const void pointer lets int, double and CString arrays share one list. Only the
            // address is compared; nothing is read through it.
            const void* g;
            size_t n;
        };
        // extent_v takes the bound from the type, for example 37 from CString[37], so a changed
        // length is followed here without editing a number. The list is static, so it is built on
        // the first call and reused for later rows.
        static const Len lens[] = {
            {g_nWireWidth, std::extent_v<decltype(g_nWireWidth)>},
            {g_csLineType, std::extent_v<decltype(g_csLineType)>},
            {g_csWireLoop, std::extent_v<decltype(g_csWireLoop)>},
            {g_csWireDimType, std::extent_v<decltype(g_csWireDimType)>},
            {g_csWireDimArea, std::extent_v<decltype(g_csWireDimArea)>},
            {g_csWireDimMode, std::extent_v<decltype(g_csWireDimMode)>},
            {g_csWireDimPlace, std::extent_v<decltype(g_csWireDimPlace)>},
            {g_csWireDimRadius, std::extent_v<decltype(g_csWireDimRadius)>},
            {g_iWireDimNorm, std::extent_v<decltype(g_iWireDimNorm)>},
            {g_csWireLineNum, std::extent_v<decltype(g_csWireLineNum)>},
            {g_bNeedUser, std::extent_v<decltype(g_bNeedUser)>},
            {g_csUserName, std::extent_v<decltype(g_csUserName)>},
            {g_nPipeWidth, std::extent_v<decltype(g_nPipeWidth)>},
            {g_nPipeRadius, std::extent_v<decltype(g_nPipeRadius)>},
            {g_csPipeDim, std::extent_v<decltype(g_csPipeDim)>},
            {g_iPipeMaterial, std::extent_v<decltype(g_iPipeMaterial)>},
            {g_bPipeDouble, std::extent_v<decltype(g_bPipeDouble)>},
            {g_csKuvLineType, std::extent_v<decltype(g_csKuvLineType)>},
            {g_csPipeName, std::extent_v<decltype(g_csPipeName)>},
        };
        for (const Len& l : lens)
            if (l.g == global)
                return l.n;
        // No listed array is empty, so 0 makes the size comparison fail for any row with values:
        // an array added to the tables but forgotten in lens is reported, not skipped.
        return 0;
    };
    // Counts rows over all three tables, because the size checks alone would pass if a whole row
    // were missing.
    size_t arrays = 0;
    for (const auto& d : kIntArrayDefaults)
    {
        EXPECT_EQ(d.values.size(), lengthOf(d.global)) << d.name;
        ++arrays;
    }
    for (const auto& d : kDoubleArrayDefaults)
    {
        EXPECT_EQ(d.values.size(), lengthOf(d.global)) << d.name;
        ++arrays;
    }
    for (const auto& d : kStringArrayDefaults)
    {
        EXPECT_EQ(d.values.size(), lengthOf(d.global)) << d.name;
        ++arrays;
    }
    // Four int arrays, three double arrays and twelve string arrays give 19, the same number as
    // the entries in lens. A new array setting needs a row in its table, an entry in lens and a
    // higher count here.
    EXPECT_EQ(arrays, 19u);
}
} // namespace
