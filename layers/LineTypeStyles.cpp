/*
 * Returns the id of a named text style, building the style only when the drawing has none; both
 * public functions differ just in the name and height they pass. A style already present is
 * returned as it stands, whatever its font or height.
 */
#include "layers/LineTypeStyles.h"

#include "frame/Globals.h"
#include "layers/LineTypeFonts.h"
#include "platform/host/symtab.h"
#include "platform/kernel/zorexport.h"

namespace
{
AcDbObjectId InitTextLineTypeStyle(const wchar_t* name, double height)
{
    AcDbObjectId id = ZorExport::GetTextStyleId(name);
    if (!id.isNull())
        return id;
    g_LineTypeFontList.Refill(EnumGbFontProc);

    auto* style = new AcDbTextStyleTableRecord;
    style->setName(name);
    style->setTextSize(height);
    // The refill above must come first, since the search sees only listed fonts. A negative index
    // selects the SHX pair instead.
    int face = g_LineTypeFontList.Find(g_csLineTypeChnShx);
    if (face >= 0)
        style->setFont(g_LineTypeFontList.FaceAt(face), false, false, g_LineTypeFontList.CharsetAt(face),
                       g_LineTypeFontList.PitchAndFamilyAt(face));
    else
    {
        style->setFileName(g_csLineTypeEngShx);
        style->setBigFontFileName(g_csLineTypeChnShx);
    }
    style->setXScale(g_dLineTypeScale);
    return ZorExport::AddTextStyle(style, 1);
}
} // namespace

AcDbObjectId InitLineTypeTextStyle()
{
    return InitTextLineTypeStyle(g_csLineTypeStyle, g_dLineTypeHeight);
}

AcDbObjectId InitLineTypeThundStyle()
{
    return InitTextLineTypeStyle(L"LU_LINETYPE_THUND", 5.5);
}
