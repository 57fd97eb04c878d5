// Every settings global with the value it must hold when nothing has been
// loaded, and a reset to those values so a test leaves no trace for the next.
#pragma once

#include "frame/Globals.h"

#include <iterator>
#include <vector>

// Ties settings globals to their default values through tables of rows, one table for each kind of
// value, single or array. Each row holds the address of a global, so ResetSettingsToDefaults can
// walk the tables and write the values without naming the globals again, and SettingsGlobalCount
// can count the rows. One bool fits none of the tables and is handled by hand in both functions. A
// new setting therefore needs only a row in the table of its type, while another bool would need a
// change in both functions.
struct IntDefault
{
    // The global's name as text, so that a test can say which setting differs. Neither function
    // below reads it, so a wrong spelling here would not affect the reset.
    const char* name;
    // Points at the live global and does not own it. The row is const, but the int behind the
    // pointer is not, which is what lets the reset write through it.
    int* global;
    int value;
};
// Some globals whose names begin with g_n are doubles and others are ints: g_nKey is in the int
// table, g_nInsBlkRotate in this one. The pointer type decides, and a row in the wrong table does
// not compile.
struct DoubleDefault
{
    const char* name;
    double* global;
    // The reset assigns this value without any arithmetic, so a test may compare with exact
    // equality afterwards, even for values such as 0.35.
    double value;
};
// The text is kept as a pointer to a literal, which lives as long as the program. The assignment
// to the CString copies the characters, so later changes to the global cannot alter the table.
struct StringDefault
{
    const char* name;
    CString* global;
    const wchar_t* value;
};
// Describes a whole array with one row. The global is given as the address of its first element,
// so the array's own length is lost here and the number of values stands in for it.
struct IntArrayDefault
{
    const char* name;
    int* global;
    // Must not hold more values than the global has elements, or the reset would write past its
    // end. With fewer, the remaining elements would keep what the last test left in them.
    std::vector<int> values;
};
// Follows the same length rule as the int arrays. The vector member means that these rows are
// built at run time and not by the compiler.
struct DoubleArrayDefault
{
    const char* name;
    double* global;
    std::vector<double> values;
};
// Each element of the array is a CString of its own and is assigned separately from the literal at
// the same position.
struct StringArrayDefault
{
    const char* name;
    CString* global;
    // An empty literal is a value like the others: it clears its element. Leaving it out instead
    // would shift the later values by one place.
    std::vector<const wchar_t*> values;
};

// clang-format off
inline const IntDefault kIntDefaults[] = {
    {"g_bToolbar", &g_bToolbar, 1},
    {"g_iToolbarPos", &g_iToolbarPos, 1},
    {"g_bLuOsnap", &g_bLuOsnap, 1},
    {"g_nKey", &g_nKey, 0},
    {"g_bLineTypeByLayer", &g_bLineTypeByLayer, 0},
    {"g_iGourdWireLineType", &g_iGourdWireLineType, 1},
    {"g_iLightingWireLineType", &g_iLightingWireLineType, 1},
    {"g_iLastBlkMaxNum", &g_iLastBlkMaxNum, 6},
    {"g_iWireBreak", &g_iWireBreak, 225},
    {"g_iWireTextType", &g_iWireTextType, 0},
    {"g_iWireNumType", &g_iWireNumType, 1},
    {"g_iPlanWireIndex", &g_iPlanWireIndex, 0},
    {"g_bJoin2Wire", &g_bJoin2Wire, 0},
    {"g_bRotateAttrib", &g_bRotateAttrib, 0},
    {"g_bAskInsBlk", &g_bAskInsBlk, 0},
    {"g_bThickEquip", &g_bThickEquip, 0},
    {"g_bWireAskInfo", &g_bWireAskInfo, 0},
    {"g_bDimWireSimple", &g_bDimWireSimple, 0},
    {"g_bCloseLnGrid", &g_bCloseLnGrid, 0},
    {"g_bDrawWireDiv", &g_bDrawWireDiv, 0},
    {"g_bIsChamAngle", &g_bIsChamAngle, 0},
    {"g_iDefaultPipeDn", &g_iDefaultPipeDn, 25},
    {"g_bIsPipeDimCir", &g_bIsPipeDimCir, 0},
    {"g_bIsFeedPoint", &g_bIsFeedPoint, 0},
    {"g_bBlk3D", &g_bBlk3D, 1},
    {"g_iDimPipeGradientType", &g_iDimPipeGradientType, 0},
    {"g_bStandPipeArc", &g_bStandPipeArc, 1},
    {"g_bDimWellOnlyEle", &g_bDimWellOnlyEle, 0},
    {"g_nSinataryDataType", &g_nSinataryDataType, 0},
    {"g_iVPipeDimStyle", &g_iVPipeDimStyle, 0},
    {"g_iSprinklerDistMod", &g_iSprinklerDistMod, 50},
    {"g_iDimPipeLen", &g_iDimPipeLen, 5},
    {"g_iDimShortPipeGradientType", &g_iDimShortPipeGradientType, 0},
    {"g_iDimWellNameAngle", &g_iDimWellNameAngle, 0},
    {"g_iDimWellNamePos", &g_iDimWellNamePos, 0},
    {"g_iDimWellEleType", &g_iDimWellEleType, 1},
    {"g_nAlignTypeForVPipeDim4", &g_nAlignTypeForVPipeDim4, 2},
    {"g_nAlignTypeForWellDim", &g_nAlignTypeForWellDim, 0},
    {"g_iDimWellEleLeadAngle", &g_iDimWellEleLeadAngle, 0},
    {"g_nDimPipeDnType", &g_nDimPipeDnType, 1},
    {"g_nDimShortPipeDnType", &g_nDimShortPipeDnType, 1},
    {"g_nDimShortPipeLenType", &g_nDimShortPipeLenType, 0},
    {"g_nDimPipeGradientType", &g_nDimPipeGradientType, 1},
    {"g_nDimShortPipeGradientType", &g_nDimShortPipeGradientType, 0},
    {"g_nDimPipeLabelType", &g_nDimPipeLabelType, 0},
    {"g_nDimShortPipeLabelType", &g_nDimShortPipeLabelType, 0},
    {"g_nDimPipeDrawType", &g_nDimPipeDrawType, 0},
    {"g_iDimPipeLinePos", &g_iDimPipeLinePos, 0},
    {"g_iDimPipeBaseLineAng", &g_iDimPipeBaseLineAng, 0},
    {"g_bIsElevDimChangeByPipeElev", &g_bIsElevDimChangeByPipeElev, 1},
    {"g_iElbowType", &g_iElbowType, 0},
    {"g_bIsPipeThick", &g_bIsPipeThick, 0},
    {"g_bIsPipeCanalThick", &g_bIsPipeCanalThick, 0},
    {"g_bEquipByScale", &g_bEquipByScale, 1},
};

// Whole numbers are written with a decimal point to show that the globals are doubles.
// g_nDoubleDist is the only one with a negative default, so a check that expects sizes of zero or
// more would not hold for it.
inline const DoubleDefault kDoubleDefaults[] = {
    {"g_nInsBlkRotate", &g_nInsBlkRotate, 0.0},
    {"g_dLineTypeHeight", &g_dLineTypeHeight, 3.0},
    {"g_dLineTypeScale", &g_dLineTypeScale, 0.8},
    {"g_dBusLineWidth", &g_dBusLineWidth, 2.0},
    {"g_dSysLineWidth", &g_dSysLineWidth, 0.35},
    {"g_dBlkThickWidth", &g_dBlkThickWidth, 0.2},
    {"g_nEqBlkLength", &g_nEqBlkLength, 500.0},
    {"g_nEq2WallDist", &g_nEq2WallDist, 0.0},
    {"g_nPointDia", &g_nPointDia, 2.0},
    {"g_nTerminalDia", &g_nTerminalDia, 2.0},
    {"g_nWireDimScale", &g_nWireDimScale, 1.0},
    {"g_nDimHeight", &g_nDimHeight, 3.5},
    {"g_nScaleDim", &g_nScaleDim, 0.8},
    {"g_nWireNumHeight", &g_nWireNumHeight, 3.5},
    {"g_dChamAngle", &g_dChamAngle, 100.0},
    {"g_dWireWidthLighting", &g_dWireWidthLighting, 2.0},
    {"g_dWireWidthGround", &g_dWireWidthGround, 2.0},
    {"g_nDnDimDist2Pipe", &g_nDnDimDist2Pipe, 2.0},
    {"g_nSprinklerRadius", &g_nSprinklerRadius, 125.0},
    {"g_nWellRadius", &g_nWellRadius, 8.0},
    {"g_nDimCirDiam", &g_nDimCirDiam, 4.0},
    {"g_nFeedCircleScale", &g_nFeedCircleScale, 1.0},
    {"g_nDrainPtRadius", &g_nDrainPtRadius, 25.0},
    {"g_nElbowRate", &g_nElbowRate, 1.0},
    {"g_dDbPipeLineWidth", &g_dDbPipeLineWidth, 0.35},
    {"g_dDimWellNameDist", &g_dDimWellNameDist, 2.0},
    {"g_nValveScale", &g_nValveScale, 1.2},
    {"g_dVPipeDimDn2Label", &g_dVPipeDimDn2Label, 3.0},
    {"g_nBreakPipeWidth", &g_nBreakPipeWidth, 2.0},
    {"g_nPipeTextBreak", &g_nPipeTextBreak, 0.5},
    {"g_nDoubleDist", &g_nDoubleDist, -1.0},
    {"g_nCurPipeWidth", &g_nCurPipeWidth, 0.8},
    {"g_nPipeDnHeight", &g_nPipeDnHeight, 3.5},
    {"g_nPipeDnScale", &g_nPipeDnScale, 0.8},
    {"g_nVPipeHeight", &g_nVPipeHeight, 3.5},
    {"g_nVPipeScale", &g_nVPipeScale, 0.8},
    {"g_nPipeTextHeight", &g_nPipeTextHeight, 3.5},
    {"g_nPipeTextScale", &g_nPipeTextScale, 0.8},
    {"g_nCircleTextHeight", &g_nCircleTextHeight, 3.5},
    {"g_nCircleTextScale", &g_nCircleTextScale, 1.1},
    {"g_nSanTextHeight", &g_nSanTextHeight, 3.5},
    {"g_nSanTextScale", &g_nSanTextScale, 0.8},
    {"g_nDimWellHeight", &g_nDimWellHeight, 3.5},
    {"g_nDimWellScale", &g_nDimWellScale, 0.8},
    {"g_nSheetHeight", &g_nSheetHeight, 3.5},
    {"g_nSheetScale", &g_nSheetScale, 0.8},
    {"g_nKuvDimHeight", &g_nKuvDimHeight, 3.5},
    {"g_nDimScale", &g_nDimScale, 0.8},
    {"g_nEleDimHeight", &g_nEleDimHeight, 3.5},
    {"g_nEleDimScale", &g_nEleDimScale, 0.8},
};

// Equal texts do not mean a shared setting: g_csDorFontStyle and g_csDimStyle both start as
// "_DOR_DIM" but are separate globals, and each needs its row. Rows with an empty text matter too,
// since they clear what a test has stored, such as a path or a block name.
inline const StringDefault kStringDefaults[] = {
    {"g_csDwbPath", &g_csDwbPath, L""},
    {"g_csSysPath", &g_csSysPath, L""},
    {"g_csInsBlkName", &g_csInsBlkName, L""},
    {"g_csLineTypeStyle", &g_csLineTypeStyle, L"LU_LINETYPE"},
    {"g_csLineTypeChnShx", &g_csLineTypeChnShx, L"HZTXT"},
    {"g_csLineTypeEngShx", &g_csLineTypeEngShx, L"SIMPLEX"},
    {"g_csDimChnShx", &g_csDimChnShx, L"HZTXT"},
    {"g_csDimEngShx", &g_csDimEngShx, L"SIMPLEX"},
    {"g_csTextAttr", &g_csTextAttr, L"_DOR_ATTDEF"},
    {"g_csDorFontStyle", &g_csDorFontStyle, L"_DOR_DIM"},
    {"g_csBlkAttrTypeChnShx", &g_csBlkAttrTypeChnShx, L"GBCBIG"},
    {"g_csBlkAttrTypeEngShx", &g_csBlkAttrTypeEngShx, L"GBENOR"},
    {"g_csDimStyle", &g_csDimStyle, L"_DOR_DIM"},
    {"g_csVerticalSectionHead", &g_csVerticalSectionHead, L"井编号 设计地面标高（m） 埋设深度（m） 覆土厚度（m） 管标高（m） 管道长度（m） 管径（mm） 管道坡度 备注"},
    {"g_csVerticalSectionHeadFeed", &g_csVerticalSectionHeadFeed, L"井编号 设计地面标高（m） 覆土厚度（m） 管标高（m） 管道长度（m） 管径（mm） 备注"},
    {"g_csPipeDnStyle", &g_csPipeDnStyle, L"_KUV_PIPEDN"},
    {"g_csPipeDnChn", &g_csPipeDnChn, L"HZTXT"},
    {"g_csPipeDnEng", &g_csPipeDnEng, L"SIMPLEX"},
    {"g_csVPipeStyle", &g_csVPipeStyle, L"_KUV_SERIAL"},
    {"g_csVPipeChn", &g_csVPipeChn, L"HZTXT"},
    {"g_csVPipeEng", &g_csVPipeEng, L"COMPLEX"},
    {"g_csPipeTextStyle", &g_csPipeTextStyle, L"_KUV_PIPETEXT"},
    {"g_csPipeTextChn", &g_csPipeTextChn, L"HZTXT"},
    {"g_csPipeTextEng", &g_csPipeTextEng, L"SIMPLEX"},
    {"g_csCircleTextStyle", &g_csCircleTextStyle, L"_KUV_CIRCLE"},
    {"g_csCircleTextChn", &g_csCircleTextChn, L"HZTXT"},
    {"g_csCircleTextEng", &g_csCircleTextEng, L"COMPLEX"},
    {"g_csSanTextStyle", &g_csSanTextStyle, L"_KUV_SANITARY"},
    {"g_csSanTextChn", &g_csSanTextChn, L"宋体"},
    {"g_csSanTextEng", &g_csSanTextEng, L""},
    {"g_csDimWellStyle", &g_csDimWellStyle, L"_KUV_WELL"},
    {"g_csDimWellChn", &g_csDimWellChn, L"HZTXT"},
    {"g_csDimWellEng", &g_csDimWellEng, L"SIMPLEX"},
    {"g_csSheetStyle", &g_csSheetStyle, L"_KUV_SHEET"},
    {"g_csSheetChn", &g_csSheetChn, L"HZTXT"},
    {"g_csSheetEng", &g_csSheetEng, L"SIMPLEX"},
    {"g_csKuvDimStyle", &g_csKuvDimStyle, L"_KUV_DIM"},
    {"g_csDimChn", &g_csDimChn, L"HZTXT"},
    {"g_csDimEng", &g_csDimEng, L"SIMPLEX"},
    {"g_csEleDimStyle", &g_csEleDimStyle, L"_KUV_DIM_ELE"},
    {"g_csEleDimChn", &g_csEleDimChn, L"HZTXT"},
    {"g_csEleDimEng", &g_csEleDimEng, L"SIMPLEX"},
};

// Position is the index into the global. For example the first 1 in g_bNeedUser is its seventh
// value, so the reset sets g_bNeedUser[6] to 1. The lists differ in length, so a value added to
// one array does not call for one in the others.
inline const IntArrayDefault kIntArrayDefaults[] = {
    {"g_bNeedUser", g_bNeedUser, {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"g_iPipeMaterial", g_iPipeMaterial, {7, 7, 7, 10, 2, 2, 7, 0, 0, 0, 11, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 2, 7, 0, 0, 0, 0, 0, 0, 0}},
    {"g_bPipeDouble", g_bPipeDouble, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"g_iWireDimNorm", g_iWireDimNorm, {0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
};

inline const DoubleArrayDefault kDoubleArrayDefaults[] = {
    {"g_nPipeWidth", g_nPipeWidth, {0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35}},
    {"g_nPipeRadius", g_nPipeRadius, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}},
    {"g_nWireWidth", g_nWireWidth, {0.35, 0.25, 0.35, 0.5, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.5, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35}},
};

// Repeated values are needed, because an element is found by its index and not by its text:
// g_csPipeDim has "J" at 0, 17 and 18. In g_csUserName twelve names are followed by three empty
// texts, which clear elements 12 to 14.
inline const StringArrayDefault kStringArrayDefaults[] = {
    {"g_csUserName", g_csUserName, {L"消防电话", L"消防广播", L"消防控制", L"消防电源", L"电视", L"网络", L"动力控制", L"动力母线", L"信号", L"安防", L"广播", L"启泵", L"", L"", L""}},
    {"g_csPipeDim", g_csPipeDim, {L"J", L"RJ", L"RH", L"W", L"F", L"Y", L"Z", L"X", L"ZP", L"N", L"ZY", L"YW", L"YF", L"YY", L"T", L"SJ", L"XJ", L"J", L"J", L"RJ", L"RJ", L"RH", L"RH", L"X", L"X", L"ZP", L"ZP", L"Z", L"Z", L"XH", L"MH", L"Z", L"YL", L"T", L"SJ"}},
    {"g_csKuvLineType", g_csKuvLineType, {L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS"}},
    {"g_csPipeName", g_csPipeName, {L"凝结", L"直饮", L"压力污", L"压力废", L"压力雨", L"市政给", L"循环给"}},
    {"g_csLineType", g_csLineType, {L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"LU_LP", L"LU_E", L"CONTINUOUS", L"LU_V", L"CONTINUOUS", L"LU_TV", L"LU_S1", L"LU_S2", L"LU_S3", L"LU_S4", L"LU_S5", L"LU_C", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS"}},
    {"g_csWireLoop", g_csWireLoop, {L"WL1", L"WP1", L"XF1", L"WP1", L"WP1", L"XF1", L"XF1", L"XF1", L"XF1", L"TP1", L"TP1", L"TP1", L"WP1", L"TP1", L"WP1", L"TP1", L"WP1", L"WP1", L"TP1", L"TP1", L"TP1", L"GW1", L"", L"", L"TP1", L"TP1", L"TP1", L"TP1", L"XF1", L"XF1", L"XF1", L"XF1", L"XF1", L"XF1", L"XF1", L"XF1", L"WL1"}},
    {"g_csWireDimType", g_csWireDimType, {L"BV", L"YJV", L"BV", L"YJV", L"BV", L"BV", L"BV", L"BV", L"BV", L"SYWV-75", L"UTP6", L"BV", L"BV", L"RVS", L"SYWV-75", L"BV", L"RVS", L"BV", L"KVV", L"RVS", L"UTP6", L"GJXV", L"热镀锌圆钢", L"热镀锌扁钢", L"BV", L"BV", L"BV", L"BV", L"BV", L"BV", L"RVS", L"RVS", L"RVS", L"RVS", L"RVS", L"RVS", L"BV"}},
    {"g_csWireDimArea", g_csWireDimArea, {L"3x2.5", L"4x16", L"2x2.5", L"2x2.5", L"3x2.5", L"2x2.5", L"2x2.5", L"2x2.5", L"2x2.5", L"5C", L"", L"3x2.5", L"3x2.5", L"2x1.5", L"5", L"2x2.5", L"2x1.5", L"3x2.5", L"4x2.5", L"2x0.5", L"", L"1B6a", L"Φ10", L"40*4", L"2x2.5", L"2x2.5", L"2x2.5", L"2x2.5", L"2x2.5", L"2x2.5", L"2x1.5", L"2x1.5", L"2x1.5", L"2x1.5", L"2x1.5", L"2x1.5", L"2x2.5"}},
    {"g_csWireDimMode", g_csWireDimMode, {L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"", L"", L"", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC"}},
    {"g_csWireDimPlace", g_csWireDimPlace, {L"FC", L"CC", L"WC", L"FC", L"FC", L"WC", L"WC", L"WC", L"WC", L"FC", L"FC", L"WC", L"WC", L"FC", L"WC", L"WC", L"WC", L"WC", L"WC", L"SC", L"FC", L"", L"", L"", L"WC", L"WC", L"WC", L"WC", L"WC", L"WC", L"WC", L"WC", L"WC", L"WC", L"WC", L"WC", L"WC"}},
    {"g_csWireDimRadius", g_csWireDimRadius, {L"15", L"25", L"15", L"15", L"15", L"15", L"15", L"15", L"15", L"15", L"15", L"15", L"15", L"15", L"15", L"15", L"20", L"15", L"20", L"15", L"15", L"", L"", L"", L"15", L"15", L"15", L"15", L"15", L"15", L"20", L"20", L"20", L"20", L"20", L"20", L"15"}},
    {"g_csWireLineNum", g_csWireLineNum, {L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L""}},
};
// clang-format on

// The one flag that is a bool.
inline constexpr bool kAssisitantSnapDefault = true;

// Lets a test compare the number of settings it knows from elsewhere with the number listed here.
// It counts rows, so a global that was never given a row is not noticed by this function itself.
inline int SettingsGlobalCount()
{
    // The leading 1 is the bool, which has no table. An array counts once, whatever its length:
    // the four int, three double and twelve string arrays add 19. The sizes are summed as size_t
    // and converted to int once at the end.
    return 1 + int(std::size(kIntDefaults) + std::size(kDoubleDefaults) + std::size(kStringDefaults) +
                   std::size(kIntArrayDefaults) + std::size(kDoubleArrayDefaults) +
                   std::size(kStringArrayDefaults));
}

// Writes fixed values and does not save or restore what was there before, so it can be called at
// any time and any number of times with the same result. It should not be called while static
// objects are still being built, because the array tables are filled at run time and might not be
// ready.
inline void ResetSettingsToDefaults()
{
    // An int pointer cannot refer to a bool, so this one is assigned by name. Without this line it
    // would be the one listed setting to carry over from test to test.
    g_bAssisitantSnap = kAssisitantSnapDefault;
    // Rows are independent of each other, so their order in the table has no effect on the result.
    for (const auto& d : kIntDefaults)
        *d.global = d.value;
    for (const auto& d : kDoubleDefaults)
        *d.global = d.value;
    // Assigning the literal replaces the old text completely, whether the new one is longer,
    // shorter or empty.
    for (const auto& d : kStringDefaults)
        *d.global = d.value;
    // The inner loop runs to the number of values in the row, so an array given an empty list
    // would be left untouched. For g_iPipeMaterial the first steps write 7, 7, 7 and then 10 to
    // index 3.
    for (const auto& d : kIntArrayDefaults)
        for (size_t i = 0; i < d.values.size(); ++i)
            d.global[i] = d.values[i];
    // Indexing through the stored pointer reaches the real array elements, so code that uses the
    // global sees the new values at once.
    for (const auto& d : kDoubleArrayDefaults)
        for (size_t i = 0; i < d.values.size(); ++i)
            d.global[i] = d.values[i];
    // The index selects the literal and the CString together, so g_csPipeName[0] becomes "凝结" and
    // g_csPipeName[6], the last of its seven, "循环给".
    for (const auto& d : kStringArrayDefaults)
        for (size_t i = 0; i < d.values.size(); ++i)
            d.global[i] = d.values[i];
}
