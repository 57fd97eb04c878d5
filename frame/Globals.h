// The module's settings globals, exported by name to the sibling product
// modules, which read and write them directly.
//
// Flags (g_b) are ints holding 0 or 1, except g_bAssisitantSnap (a bool);
// reals are doubles; strings are CString. Per-kind arrays are indexed by the
// wire kind (0 to 36, in the order of the wire layers from LAY_WIRE_ILLUME)
// or the pipe kind (0 to 34, in the order of the pipe layers from
// LAY_PIPE_FEED). Start-up fills some of them from the registry
// (frame/ProductSettings.h); with nothing stored they keep the defaults
// given in Globals*.cpp.
#pragma once

#include "platform/mfc/cstring.h"

// ---- Module-wide ----
extern CString g_csDwbPath;
extern CString g_csSysPath;
extern int g_bToolbar;
extern int g_iToolbarPos;
extern int g_bLuOsnap;
extern bool g_bAssisitantSnap;
extern int g_nKey;
extern CString g_csInsBlkName;
extern double g_nInsBlkRotate;

// ---- Line-type texts (water and electrical) ----
extern CString g_csLineTypeStyle;
extern CString g_csLineTypeChnShx;
extern CString g_csLineTypeEngShx;
extern double g_dLineTypeHeight;
extern double g_dLineTypeScale;
extern int g_bLineTypeByLayer;

// ---- Electrical scalars ----
extern int g_iGourdWireLineType;
extern int g_iLightingWireLineType;
extern double g_dBusLineWidth;
extern double g_dSysLineWidth;
extern double g_dBlkThickWidth;
extern double g_nEqBlkLength;
extern double g_nEq2WallDist;
extern double g_nPointDia;
extern double g_nTerminalDia;
extern double g_nWireDimScale;
extern double g_nDimHeight;
extern double g_nScaleDim;
extern double g_nWireNumHeight;
extern int g_iLastBlkMaxNum;
extern int g_iWireBreak;
extern int g_iWireTextType;
extern int g_iWireNumType;
extern int g_iPlanWireIndex;
extern int g_bJoin2Wire;
extern int g_bRotateAttrib;
extern int g_bAskInsBlk;
extern int g_bThickEquip;
extern int g_bWireAskInfo;
extern int g_bDimWireSimple;
extern int g_bCloseLnGrid;
extern int g_bDrawWireDiv;
extern CString g_csDimChnShx;
extern CString g_csDimEngShx;
extern CString g_csTextAttr;
extern CString g_csDorFontStyle;
extern int g_bIsChamAngle;
extern double g_dChamAngle;
extern CString g_csBlkAttrTypeChnShx;
extern CString g_csBlkAttrTypeEngShx;
extern CString g_csDimStyle;
extern double g_dWireWidthLighting;
extern double g_dWireWidthGround;

// ---- Electrical per wire kind (37) ----
extern double g_nWireWidth[37];
extern CString g_csLineType[37];
extern CString g_csWireLoop[37];
extern CString g_csWireDimType[37];
extern CString g_csWireDimArea[37];
extern CString g_csWireDimMode[37];
extern CString g_csWireDimPlace[37];
extern CString g_csWireDimRadius[37];
extern int g_iWireDimNorm[37];
extern CString g_csWireLineNum[37];

// ---- Custom wires ----
extern int g_bNeedUser[33];
extern CString g_csUserName[15];

// ---- Water scalars ----
extern int g_iDefaultPipeDn;
extern double g_nDnDimDist2Pipe;
extern double g_nSprinklerRadius;
extern int g_bIsPipeDimCir;
extern double g_nWellRadius;
extern double g_nDimCirDiam;
extern double g_nFeedCircleScale;
extern int g_bIsFeedPoint;
extern int g_bBlk3D;
extern double g_nDrainPtRadius;
extern int g_iDimPipeGradientType;
extern int g_bStandPipeArc;
extern int g_bDimWellOnlyEle;
extern CString g_csVerticalSectionHead;
extern CString g_csVerticalSectionHeadFeed;
extern double g_nElbowRate;
extern double g_dDbPipeLineWidth;
extern int g_nSinataryDataType;
extern int g_iVPipeDimStyle;
extern int g_iSprinklerDistMod;
extern int g_iDimPipeLen;
extern int g_iDimShortPipeGradientType;
extern int g_iDimWellNameAngle;
extern double g_dDimWellNameDist;
extern int g_iDimWellNamePos;
extern int g_iDimWellEleType;
extern int g_nAlignTypeForVPipeDim4;
extern int g_nAlignTypeForWellDim;
extern int g_iDimWellEleLeadAngle;
extern double g_nValveScale;
extern int g_nDimPipeDnType;
extern int g_nDimShortPipeDnType;
extern int g_nDimShortPipeLenType;
extern int g_nDimPipeGradientType;
extern int g_nDimShortPipeGradientType;
extern int g_nDimPipeLabelType;
extern int g_nDimShortPipeLabelType;
extern int g_nDimPipeDrawType;
extern int g_iDimPipeLinePos;
extern int g_iDimPipeBaseLineAng;
extern double g_dVPipeDimDn2Label;
extern int g_bIsElevDimChangeByPipeElev;
extern double g_nBreakPipeWidth;
extern double g_nPipeTextBreak;
extern double g_nDoubleDist;
extern double g_nCurPipeWidth;
extern int g_iElbowType;
extern int g_bIsPipeThick;
extern int g_bIsPipeCanalThick;
extern int g_bEquipByScale;

// ---- Water text styles: style name, Chinese font, western font, height,
// width factor of each family ----
extern CString g_csPipeDnStyle;
extern CString g_csPipeDnChn;
extern CString g_csPipeDnEng;
extern double g_nPipeDnHeight;
extern double g_nPipeDnScale;

extern CString g_csVPipeStyle;
extern CString g_csVPipeChn;
extern CString g_csVPipeEng;
extern double g_nVPipeHeight;
extern double g_nVPipeScale;

extern CString g_csPipeTextStyle;
extern CString g_csPipeTextChn;
extern CString g_csPipeTextEng;
extern double g_nPipeTextHeight;
extern double g_nPipeTextScale;

extern CString g_csCircleTextStyle;
extern CString g_csCircleTextChn;
extern CString g_csCircleTextEng;
extern double g_nCircleTextHeight;
extern double g_nCircleTextScale;

extern CString g_csSanTextStyle;
extern CString g_csSanTextChn;
extern CString g_csSanTextEng;
extern double g_nSanTextHeight;
extern double g_nSanTextScale;

extern CString g_csDimWellStyle;
extern CString g_csDimWellChn;
extern CString g_csDimWellEng;
extern double g_nDimWellHeight;
extern double g_nDimWellScale;

extern CString g_csSheetStyle;
extern CString g_csSheetChn;
extern CString g_csSheetEng;
extern double g_nSheetHeight;
extern double g_nSheetScale;

extern CString g_csKuvDimStyle;
extern CString g_csDimChn;
extern CString g_csDimEng;
extern double g_nKuvDimHeight;
extern double g_nDimScale;

extern CString g_csEleDimStyle;
extern CString g_csEleDimChn;
extern CString g_csEleDimEng;
extern double g_nEleDimHeight;
extern double g_nEleDimScale;

// ---- Water per pipe kind (35) ----
extern double g_nPipeWidth[35];
extern double g_nPipeRadius[35];
extern CString g_csPipeDim[35];
// The 36th entry belongs to no kind and is never loaded or saved.
extern int g_iPipeMaterial[36];
// Only kinds 0 to 7 are stored in the registry.
extern int g_bPipeDouble[35];
extern CString g_csKuvLineType[35];
// Display names of the seven custom pipe kinds.
extern CString g_csPipeName[7];
