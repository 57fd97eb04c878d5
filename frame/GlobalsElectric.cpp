// The electrical product's settings with their defaults.
#include "frame/Globals.h"

// The pointer type of each global in ElectricalScalars selects its registry form, so changing an
// int here to a double also changes how GourdWireLineType and its neighbours are read and written.
int g_iGourdWireLineType = 1;
int g_iLightingWireLineType = 1;
double g_dBusLineWidth = 2.0;
double g_dSysLineWidth = 0.35;
// Stored as BlkLineWidth. Other value names differ from their globals too: g_nDimHeight is
// TextHeight_Dim and g_nScaleDim is WHScale_Dim, so look a name up in ElectricalScalars instead of
// deriving it.
double g_dBlkThickWidth = 0.2;
double g_nEqBlkLength = 500.0;
double g_nEq2WallDist = 0.0;
double g_nPointDia = 2.0;
double g_nTerminalDia = 2.0;
double g_nWireDimScale = 1.0;
double g_nDimHeight = 3.5;
double g_nScaleDim = 0.8;
double g_nWireNumHeight = 3.5;
int g_iLastBlkMaxNum = 6;
int g_iWireBreak = 225;
int g_iWireTextType = 0;
int g_iWireNumType = 1;
int g_iPlanWireIndex = 0;
int g_bJoin2Wire = 0;
int g_bRotateAttrib = 0;
int g_bAskInsBlk = 0;
int g_bThickEquip = 0;
int g_bWireAskInfo = 0;
// LoadElectricalSettings writes this to the registry when DimWireSimple is missing, so a new
// default here has no effect on users who have already loaded once.
int g_bDimWireSimple = 0;
int g_bCloseLnGrid = 0;
int g_bDrawWireDiv = 0;
CString g_csDimChnShx = L"HZTXT";
CString g_csDimEngShx = L"SIMPLEX";
CString g_csTextAttr = L"_DOR_ATTDEF";
CString g_csDorFontStyle = L"_DOR_DIM";
int g_bIsChamAngle = 0;
double g_dChamAngle = 100.0;
CString g_csBlkAttrTypeChnShx = L"GBCBIG";
CString g_csBlkAttrTypeEngShx = L"GBENOR";
// Has no row in ElectricalScalars. LoadElectricalSettings resets it to this same literal when the
// drawing lacks the named style, so the two literals must be changed together.
CString g_csDimStyle = L"_DOR_DIM";
double g_dWireWidthLighting = 2.0;
double g_dWireWidthGround = 2.0;

// Per wire kind, in the order of the wire layers from LAY_WIRE_ILLUME.
// clang-format off
double g_nWireWidth[37] = {
    0.35, 0.25, 0.35, 0.5,  0.35, 0.35, 0.35, 0.35, 0.35, 0.35, // 0-9
    0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, // 10-19
    0.35, 0.5,  0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35, // 20-29
    0.35, 0.35, 0.35, 0.35, 0.35, 0.35, 0.35};                  // 30-36

// ReadWireLayerLineTypes replaces these from the layer definition file. An entry stays only for a
// kind whose layer the file doesn't list; a listed layer with an empty type field gets
// "Continuous" instead.
CString g_csLineType[37] = {
    L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", // 0-4
    L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", // 5-9
    L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", // 10-14
    L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", L"CONTINUOUS", // 15-19
    L"CONTINUOUS", L"CONTINUOUS", L"LU_LP",      L"LU_E",       L"CONTINUOUS", // 20-24
    L"LU_V",       L"CONTINUOUS", L"LU_TV",      L"LU_S1",      L"LU_S2",      // 25-29
    L"LU_S3",      L"LU_S4",      L"LU_S5",      L"LU_C",       L"CONTINUOUS", // 30-34
    L"CONTINUOUS", L"CONTINUOUS"};                                             // 35-36

// This array and the label arrays after it are read across by index. Kind 0 is loop WL1, type BV,
// area 3x2.5, mode SC, radius 15 and place FC, so inserting an entry in one array shifts that
// kind's label out of step.
CString g_csWireLoop[37] = {
    L"WL1", L"WP1", L"XF1", L"WP1", L"WP1", L"XF1", L"XF1", L"XF1", L"XF1", L"TP1", // 0-9
    L"TP1", L"TP1", L"WP1", L"TP1", L"WP1", L"TP1", L"WP1", L"WP1", L"TP1", L"TP1", // 10-19
    L"TP1", L"GW1", L"",    L"",    L"TP1", L"TP1", L"TP1", L"TP1", L"XF1", L"XF1", // 20-29
    L"XF1", L"XF1", L"XF1", L"XF1", L"XF1", L"XF1", L"WL1"};                        // 30-36

CString g_csWireDimType[37] = {
    L"BV",   L"YJV",  L"BV",  L"YJV",  L"BV",  L"BV",      L"BV",   L"BV",  L"BV",  L"SYWV-75", // 0-9
    L"UTP6", L"BV",   L"BV",  L"RVS",  L"SYWV-75", L"BV",  L"RVS",  L"BV",  L"KVV", L"RVS",     // 10-19
    L"UTP6", L"GJXV", L"热镀锌圆钢", L"热镀锌扁钢", L"BV", L"BV", L"BV", L"BV", L"BV", L"BV",    // 20-29
    L"RVS",  L"RVS",  L"RVS", L"RVS",  L"RVS", L"RVS",     L"BV"};                              // 30-36

// Text, not numbers, because entries such as 5C, Φ10 and 40*4 are no plain size. Both UTP6 kinds,
// 10 and 20, have an empty area.
CString g_csWireDimArea[37] = {
    L"3x2.5", L"4x16",  L"2x2.5", L"2x2.5", L"3x2.5", L"2x2.5", L"2x2.5", L"2x2.5", L"2x2.5", L"5C",    // 0-9
    L"",      L"3x2.5", L"3x2.5", L"2x1.5", L"5",     L"2x2.5", L"2x1.5", L"3x2.5", L"4x2.5", L"2x0.5", // 10-19
    L"",      L"1B6a",  L"Φ10",   L"40*4",  L"2x2.5", L"2x2.5", L"2x2.5", L"2x2.5", L"2x2.5", L"2x2.5", // 20-29
    L"2x1.5", L"2x1.5", L"2x1.5", L"2x1.5", L"2x1.5", L"2x1.5", L"2x2.5"};                             // 30-36

// Kinds 21 to 23 are empty here and in the place and radius arrays below; keep the three in
// agreement.
CString g_csWireDimMode[37] = {
    L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", // 0-9
    L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", // 10-19
    L"SC", L"",   L"",   L"",   L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", // 20-29
    L"SC", L"SC", L"SC", L"SC", L"SC", L"SC", L"SC"};                     // 30-36

CString g_csWireDimPlace[37] = {
    L"FC", L"CC", L"WC", L"FC", L"FC", L"WC", L"WC", L"WC", L"WC", L"FC", // 0-9
    L"FC", L"WC", L"WC", L"FC", L"WC", L"WC", L"WC", L"WC", L"WC", L"SC", // 10-19
    L"FC", L"",   L"",   L"",   L"WC", L"WC", L"WC", L"WC", L"WC", L"WC", // 20-29
    L"WC", L"WC", L"WC", L"WC", L"WC", L"WC", L"WC"};                     // 30-36

// Kept as text so that an entry can be empty, which an int could not express. The value is 20 for
// kinds 16, 18 and 30 to 35, and 25 for kind 1.
CString g_csWireDimRadius[37] = {
    L"15", L"25", L"15", L"15", L"15", L"15", L"15", L"15", L"15", L"15", // 0-9
    L"15", L"15", L"15", L"15", L"15", L"15", L"20", L"15", L"20", L"15", // 10-19
    L"15", L"",   L"",   L"",   L"15", L"15", L"15", L"15", L"15", L"15", // 20-29
    L"20", L"20", L"20", L"20", L"20", L"20", L"15"};                     // 30-36

// Unlike the radius, this is an int and goes to the registry as a number: kind 16 is loaded from
// Wire17DimNorm.
int g_iWireDimNorm[37] = {
    0, 1, 1, 0, 0, 1, 1, 1, 1, 0, // 0-9
    0, 0, 0, 0, 0, 0, 1, 0, 0, 0, // 10-19
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, // 20-29
    1, 1, 1, 1, 1, 1, 0};         // 30-36

// Weak-current wire numbers: none by default.
CString g_csWireLineNum[37];

// Custom wires in use: N = index + 1.
int g_bNeedUser[33] = {
    0, 0, 0, 0, 0, 0, 1, 1, 0, 0, // 0-9
    0, 0, 0, 0, 0, 1, 1, 1, 1, 0, // 10-19
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 20-29
    0, 0, 0};                     // 30-32

// Twelve names are filled and the last three are empty. LoadElectricalSettings and
// SaveElectricalSettings do not touch this array.
CString g_csUserName[15] = {
    L"消防电话", L"消防广播", L"消防控制", L"消防电源", L"电视", L"网络", L"动力控制", L"动力母线",
    L"信号",     L"安防",     L"广播",     L"启泵",     L"",     L"",     L""};
// clang-format on
