#include "platform/host/entname.h"

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name)
{
    id = AcDbObjectId();
    if (!name || name[0] == 0)
        return Acad::eInvalidAdsName;
    // The id's own check: only a value that names a live id is taken.
    id.setFromOldId(name[0]);
    return id.isNull() ? Acad::eInvalidAdsName : Acad::eOk;
}

Acad::ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id)
{
    name[0] = 0;
    name[1] = 0;
    if (id.isNull())
        return Acad::eNullObjectId;
    if (!id.isValid())
        return Acad::eUnknownHandle;
    name[0] = id.asOldId();
    return Acad::eOk;
}
