/*
 * Looks up the style named by g_csTextAttr and, when the drawing lacks it, builds a record from
 * the attribute font settings and adds it.
 */
#include "frame/AttributeTextStyle.h"

#include "frame/Globals.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"

TInstalledFontList g_AttrTextFontList;

AcDbObjectId CreateAttributeTextStyle()
{
    AcDbDatabase* db = ZorGeLib::g_pCurrentDb;
    AcDbObjectId id = ZorExport::GetTextStyleId(g_csTextAttr, db);
    if (!id.isNull())
        return id;

    // Refilled before Find, so that a font installed since the last call is seen and index k fits
    // the list used below.
    g_AttrTextFontList.Refill();
    auto* rec = new AcDbTextStyleTableRecord();
    rec->setName(g_csTextAttr);
    rec->setTextSize(3.0);
    int k = g_AttrTextFontList.Find(g_csBlkAttrTypeChnShx);
    if (k >= 0)
        rec->setFont(g_AttrTextFontList.FaceAt(k), false, false, g_AttrTextFontList.CharsetAt(k),
                     g_AttrTextFontList.PitchAndFamilyAt(k));
    else
    {
        rec->setFileName(g_csBlkAttrTypeEngShx);
        rec->setBigFontFileName(g_csBlkAttrTypeChnShx);
    }
    rec->setXScale(0.8);
    return ZorExport::AddTextStyle(rec, 1, db);
}
