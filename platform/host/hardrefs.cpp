// Hard references to layers and line types, as purging and layer deletion
// ask for them.
#include "platform/host/database.h"
#include "platform/host/entity.h"
#include "platform/host/symtab.h"

// Each entry of counts, which must have room for ids.length() values, ends as the number of
// references found to the id at the same index. A layer that two live entities lie on and that is
// also current gets 3.
Acad::ErrorStatus AcDbDatabase::countHardReferences(const AcDbObjectIdArray& ids, uint32_t* counts) const
{
    if (!counts)
        return Acad::eInvalidInput;
    const int n = ids.length();
    for (int i = 0; i < n; ++i)
        counts[i] = 0;
    // The search goes on after a match, so an id listed twice gets the full count in both places.
    auto bump = [&](AcDbObjectId target)
    {
        if (target.isNull())
            return;
        for (int i = 0; i < n; ++i)
            if (ids[i] == target)
                ++counts[i];
    };
    for (const AcDbObjectId& id : allObjectIds())
    {
        AcDbObject* obj = zhost::peekObject(id);
        if (!obj || obj->isErased())
            continue;
        if (auto* ent = AcDbEntity::cast(obj))
        {
            bump(ent->layerId());
            bump(ent->linetypeId());
        }
        else if (auto* layer = AcDbLayerTableRecord::cast(obj))
            bump(layer->linetypeObjectId());
    }
    bump(m_clayer);
    bump(m_celtype);
    return Acad::eOk;
}
