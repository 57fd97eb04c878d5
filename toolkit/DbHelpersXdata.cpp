// The module's extended data: one string per application, (1001 app)
// followed by (1000 value).
#include "platform/host/ads.h"
#include "platform/host/dbobject.h"
#include "platform/host/entity.h"
#include "platform/host/symtab.h"
#include "toolkit/DbHelpers.h"

CString ReadXdata(TEntitySet entity, const wchar_t* app)
{
    AcDbObjectId id = entity.GetId();
    AcDbEntity* ent = nullptr;
    if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk)
        return CString(L"");
    CString value(L"");
    resbuf* xdata = ent->xData(app);
    if (xdata && xdata->rbnext && xdata->rbnext->restype == 1000 && xdata->rbnext->resval.rstring)
        value = xdata->rbnext->resval.rstring;
    if (xdata)
        acutRelRb(xdata);
    ent->close();
    return value;
}

int WriteXdata(TEntitySet entity, const wchar_t* app, const wchar_t* value)
{
    AcDbObjectId id = entity.GetId();
    // Registered before the entity is opened: a later refusal still leaves
    // the name in the drawing, as callers have come to expect.
    if (!TSymbolTableRecord(L"APPID").Has(app))
        acdbRegApp(app);

    AcDbEntity* ent = nullptr;
    if (acdbOpenObject(ent, id, AcDb::kForWrite) != Acad::eOk)
        return 0;
    resbuf* xdata = acutBuildList(1001, app, 1000, value ? value : L"", 0);
    Acad::ErrorStatus es = ent->setXData(xdata);
    acutRelRb(xdata);
    ent->close();
    return es == Acad::eOk ? 1 : 0;
}
