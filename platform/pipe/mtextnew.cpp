#include "platform/pipe/mtextnew.h"

#include "platform/host/dbobject.h"
#include "platform/host/docman.h"
#include "platform/host/status.h"

ACRX_DXF_DEFINE_MEMBERS(TDbMTextNew, TDbEntity, L"ZOR_MTEXTNEW")

namespace
{
TDbMTextNew::EditMethod g_editMethod = nullptr;

// The object is closed again before its method runs, which may open it for
// write.
int DispatchEdit(AcDbObjectId id)
{
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, id, AcDb::kForRead) != Acad::eOk)
        return RTERROR;
    const bool text = obj->isKindOf(TDbMTextNew::desc());
    const bool frame = obj->isKindOf(TDbFloorRect::desc());
    obj->close();
    if (text)
        return TDbMTextNew::Edit(id);
    if (frame)
        return TDbFloorRect::Edit(id);
    return RTERROR;
}

struct DispatchInstaller
{
    DispatchInstaller() { zhost::setEditMethodDispatcher(DispatchEdit); }
};
const DispatchInstaller g_installDispatch;
} // namespace

TDbMTextNew::EditMethod TDbMTextNew::SetEditMethod(EditMethod method)
{
    EditMethod old = g_editMethod;
    g_editMethod = method;
    return old;
}

TDbMTextNew::EditMethod TDbMTextNew::GetEditMethod()
{
    return g_editMethod;
}

int TDbMTextNew::Edit(AcDbObjectId id)
{
    return g_editMethod ? g_editMethod(id) : 0;
}
