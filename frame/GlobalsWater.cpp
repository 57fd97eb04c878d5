// The water supply and drainage product's settings with their defaults.
#include "frame/Globals.h"

int g_iDefaultPipeDn = 25;
double g_nDnDimDist2Pipe = 2.0;
double g_nSprinklerRadius = 125.0;
int g_bIsPipeDimCir = 0;
double g_nWellRadius = 8.0;
double g_nDimCirDiam = 4.0;
double g_nFeedCircleScale = 1.0;
int g_bIsFeedPoint = 0;
int g_bBlk3D = 1;
double g_nDrainPtRadius = 25.0;
// Shares the registry value DimPipeGradientType with g_nDimPipeGradientType. With nothing stored
// the two hold 0 and 1; a stored 2 sets both to 2.
int g_iDimPipeGradientType = 0;
int g_bStandPipeArc = 1;
int g_bDimWellOnlyEle = 0;
// Nine column titles separated by single spaces. The compiler joins the two literals, so the space
// that ends the first one is the separator before 管道长度（m） and must stay.
CString g_csVerticalSectionHead = L"井编号 设计地面标高（m） 埋设深度（m） 覆土厚度（m） 管标高（m） "
                                  L"管道长度（m） 管径（mm） 管道坡度 备注";
// Seven titles: the list above without 埋设深度（m） and 管道坡度. A title must not contain a space itself,
// or it would look like two.
CString g_csVerticalSectionHeadFeed =
    L"井编号 设计地面标高（m） 覆土厚度（m） 管标高（m） 管道长度（m） 管径（mm） 备注";
double g_nElbowRate = 1.0;
double g_dDbPipeLineWidth = 0.35;
// The registry value is spelled SanitaryDataType, unlike the global, so a search for one spelling
// misses the other.
int g_nSinataryDataType = 0;
int g_iVPipeDimStyle = 0;
int g_iSprinklerDistMod = 50;
int g_iDimPipeLen = 5;
int g_iDimShortPipeGradientType = 0;
int g_iDimWellNameAngle = 0;
double g_dDimWellNameDist = 2.0;
int g_iDimWellNamePos = 0;
int g_iDimWellEleType = 1;
int g_nAlignTypeForVPipeDim4 = 2;
int g_nAlignTypeForWellDim = 0;
int g_iDimWellEleLeadAngle = 0;
double g_nValveScale = 1.2;
int g_nDimPipeDnType = 1;
int g_nDimShortPipeDnType = 1;
int g_nDimShortPipeLenType = 0;
// Loaded from the same registry values as g_iDimPipeGradientType and
// g_iDimShortPipeGradientType, but with defaults of their own.
int g_nDimPipeGradientType = 1;
// Starts at 0 like g_iDimShortPipeGradientType, so this pair agrees even when nothing is stored.
int g_nDimShortPipeGradientType = 0;
int g_nDimPipeLabelType = 0;
int g_nDimShortPipeLabelType = 0;
int g_nDimPipeDrawType = 0;
int g_iDimPipeLinePos = 0;
int g_iDimPipeBaseLineAng = 0;
double g_dVPipeDimDn2Label = 3.0;
int g_bIsElevDimChangeByPipeElev = 1;
// Carried by the settings file only.
double g_nBreakPipeWidth = 2.0;
double g_nPipeTextBreak = 0.5;
// -1: not set.
double g_nDoubleDist = -1.0;
// WaterOptions has no row for this or for the four ints that follow, so LoadWaterSettings leaves
// them as they are.
double g_nCurPipeWidth = 0.8;
int g_iElbowType = 0;
int g_bIsPipeThick = 0;
int g_bIsPipeCanalThick = 0;
int g_bEquipByScale = 1;

// In each of the nine families WaterTextStyles loads the two fonts, the height and the width
// factor, but not the style name. A stored font therefore changes what goes with the name, never
// the name.
CString g_csPipeDnStyle = L"_KUV_PIPEDN";
CString g_csPipeDnChn = L"HZTXT";
CString g_csPipeDnEng = L"SIMPLEX";
double g_nPipeDnHeight = 3.5;
double g_nPipeDnScale = 0.8;

CString g_csVPipeStyle = L"_KUV_SERIAL";
CString g_csVPipeChn = L"HZTXT";
CString g_csVPipeEng = L"COMPLEX";
double g_nVPipeHeight = 3.5;
double g_nVPipeScale = 0.8;

CString g_csPipeTextStyle = L"_KUV_PIPETEXT";
CString g_csPipeTextChn = L"HZTXT";
CString g_csPipeTextEng = L"SIMPLEX";
double g_nPipeTextHeight = 3.5;
double g_nPipeTextScale = 0.8;

CString g_csCircleTextStyle = L"_KUV_CIRCLE";
CString g_csCircleTextChn = L"HZTXT";
CString g_csCircleTextEng = L"COMPLEX";
double g_nCircleTextHeight = 3.5;
// The only width factor above 1; the other eight families use 0.8.
double g_nCircleTextScale = 1.1;

CString g_csSanTextStyle = L"_KUV_SANITARY";
// A Windows typeface, where the other eight families name HZTXT.
CString g_csSanTextChn = L"宋体";
CString g_csSanTextEng;
double g_nSanTextHeight = 3.5;
double g_nSanTextScale = 0.8;

CString g_csDimWellStyle = L"_KUV_WELL";
CString g_csDimWellChn = L"HZTXT";
CString g_csDimWellEng = L"SIMPLEX";
double g_nDimWellHeight = 3.5;
double g_nDimWellScale = 0.8;

CString g_csSheetStyle = L"_KUV_SHEET";
CString g_csSheetChn = L"HZTXT";
CString g_csSheetEng = L"SIMPLEX";
double g_nSheetHeight = 3.5;
double g_nSheetScale = 0.8;

// The names in this family are mixed: the style and height carry Kuv, the fonts and factor do not.
// Its registry values are DimChn, DimEng, DimHeight and DimScale; g_nDimHeight is an electrical
// setting and has nothing to do with it.
CString g_csKuvDimStyle = L"_KUV_DIM";
CString g_csDimChn = L"HZTXT";
CString g_csDimEng = L"SIMPLEX";
double g_nKuvDimHeight = 3.5;
double g_nDimScale = 0.8;

CString g_csEleDimStyle = L"_KUV_DIM_ELE";
CString g_csEleDimChn = L"HZTXT";
CString g_csEleDimEng = L"SIMPLEX";
double g_nEleDimHeight = 3.5;
double g_nEleDimScale = 0.8;

// Per pipe kind, in the order of the pipe layers from LAY_PIPE_FEED.
// clang-format off
double g_nPipeWidth[35] = {
    0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35,
    0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35,
    0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35};

double g_nPipeRadius[35] = {
    0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5,
    0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5,
    0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};

// The codes are not unique, so a kind cannot be found from its code: J stands for kinds 0, 17 and
// 18, and RJ for 1, 19 and 20.
CString g_csPipeDim[35] = {
    L"J",  L"RJ", L"RH", L"W",  L"F",  L"Y",  L"Z",  L"X",  L"ZP", L"N",  // 0-9
    L"ZY", L"YW", L"YF", L"YY", L"T",  L"SJ", L"XJ", L"J",  L"J",  L"RJ", // 10-19
    L"RJ", L"RH", L"RH", L"X",  L"X",  L"ZP", L"ZP", L"Z",  L"Z",  L"XH", // 20-29
    L"MH", L"Z",  L"YL", L"T",  L"SJ"};                                   // 30-34

// Registry names count from 1, so the 10 of kind 3 is replaced by Pipe4Material.
int g_iPipeMaterial[36] = {
    7, 7, 7, 10, 2, 2, 7, 0, 0, 0,  // 0-9
    11, 0, 0, 0, 0, 7, 0, 0, 0, 0,  // 10-19
    0, 0, 0, 0, 0, 7, 0, 2, 7, 0,   // 20-29
    0, 0, 0, 0, 0,                  // 30-34
    0};                             // belongs to no kind

// All start at 0. IsDoublePipe1 to IsDoublePipe8 load entries 0 to 7, and LoadWaterSettings leaves
// the rest alone.
int g_bPipeDouble[35] = {};

// Defaults for kinds whose layer is not in the layer definition file; ReadPipeLayerLineTypes
// overwrites the others.
CString g_csKuvLineType[35] = {
    L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS",
    L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS",
    L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS",
    L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS",
    L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS"};

// The short names of kinds 9 to 13, 15 and 16.
CString g_csPipeName[7] = {L"凝结", L"直饮", L"压力污", L"压力废", L"压力雨", L"市政给", L"循环给"};
// clang-format on
