/*
 * Finds or creates a text style by name and makes it the current one. Only when the style is
 * missing is the list of installed faces refilled through the enumeration callback and a record
 * built from the first settings family with that style name. The settings are read at that moment,
 * so a later change reaches styles created afterwards and not those already in the drawing.
 */
#include "piping/KuvTextStyles.h"

#include "frame/Globals.h"
#include "platform/host/ads.h"
#include "platform/host/symtab.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/crt.h"
#include "toolkit/DbHelpers.h"

TInstalledFontList g_KuvTextFontList;

int CALLBACK CollectGb2312Faces(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM)
{
    g_KuvTextFontList.Consider(font, fontType);
    // A nonzero result keeps the enumeration going; 0 would stop it after the first face.
    return 1;
}

namespace
{
// Holds the addresses of the global settings, not their values. The table therefore follows every
// change of a setting and does not depend on the order in which the globals are constructed.
struct SKuvStyleFamily
{
    const CString* name;
    const double* height;
    const double* widthFactor;
    const CString* chnFont;
    const CString* engFont;
};

// Tried in this order: the first family whose style name matches wins.
const SKuvStyleFamily kFamilies[] = {
    {&g_csPipeDnStyle, &g_nPipeDnHeight, &g_nPipeDnScale, &g_csPipeDnChn, &g_csPipeDnEng},
    {&g_csVPipeStyle, &g_nVPipeHeight, &g_nVPipeScale, &g_csVPipeChn, &g_csVPipeEng},
    {&g_csPipeTextStyle, &g_nPipeTextHeight, &g_nPipeTextScale, &g_csPipeTextChn, &g_csPipeTextEng},
    {&g_csCircleTextStyle, &g_nCircleTextHeight, &g_nCircleTextScale, &g_csCircleTextChn, &g_csCircleTextEng},
    {&g_csSanTextStyle, &g_nSanTextHeight, &g_nSanTextScale, &g_csSanTextChn, &g_csSanTextEng},
    {&g_csDimWellStyle, &g_nDimWellHeight, &g_nDimWellScale, &g_csDimWellChn, &g_csDimWellEng},
    {&g_csSheetStyle, &g_nSheetHeight, &g_nSheetScale, &g_csSheetChn, &g_csSheetEng},
    {&g_csKuvDimStyle, &g_nKuvDimHeight, &g_nDimScale, &g_csDimChn, &g_csDimEng},
    {&g_csEleDimStyle, &g_nEleDimHeight, &g_nEleDimScale, &g_csEleDimChn, &g_csEleDimEng},
};

const wchar_t kStyleApp[] = L"_ZOR";

void FillFromFamily(AcDbTextStyleTableRecord* rec, const SKuvStyleFamily& family)
{
    rec->setTextSize(*family.height);
    rec->setXScale(*family.widthFactor);
    // An installed TrueType face is preferred, and the engFont setting then plays no part. If the
    // face is not in the list, both names are taken as font files, with chnFont as the big font.
    int face = g_KuvTextFontList.Find(*family.chnFont);
    if (face >= 0)
        rec->setFont(g_KuvTextFontList.FaceAt(face), false, false, g_KuvTextFontList.CharsetAt(face),
                     g_KuvTextFontList.PitchAndFamilyAt(face));
    else
    {
        rec->setFileName(*family.engFont);
        rec->setBigFontFileName(*family.chnFont);
    }
}
} // namespace

AcDbObjectId InitKuvTextStyle(const wchar_t* name)
{
    if (!name)
        name = L"";
    AcDbObjectId id = ZorExport::GetTextStyleId(name);
    if (id.isNull())
    {
        // Without a drawing view there is nothing to enumerate over: the
        // list stays empty and the fonts serve as font files.
        g_KuvTextFontList.Refill(&CollectGb2312Faces);

        auto* rec = new AcDbTextStyleTableRecord;
        rec->setName(name);
        // A name that matches no family still becomes a style, with the record's default size and
        // fonts.
        for (const SKuvStyleFamily& family : kFamilies)
            if (_wcsicmp(*family.name, name) == 0)
            {
                FillFromFamily(rec, family);
                break;
            }
        // Extended data can only be attached under a registered application name, so this comes
        // before setXData.
        if (!TSymbolTableRecord(L"APPID").Has(kStyleApp))
            acdbRegApp(kStyleApp);
        resbuf* xdata = acutBuildList(1001, kStyleApp, 1040, 1.0, 1040, 0.8, 1070, 0, 0);
        rec->setXData(xdata);
        acutRelRb(xdata);
        id = ZorExport::AddTextStyle(rec, 1);
    }
    // The variable accepts only a style that exists, so it is set after the creation.
    LUSetVar(L"TEXTSTYLE", name);
    return id;
}
