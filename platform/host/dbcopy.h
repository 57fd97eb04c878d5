// Copying records and entities from one database into another: what
// inserting a drawing as a block and write-blocking share. Internal to the
// host stand-in.
#pragma once

#include "platform/host/database.h"
#include "platform/host/entity.h"
#include "platform/host/symtab.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zhost::dbcopy
{
// A record of the source copied into the destination, keyed by source id.
using IdMap = std::map<AcDbObjectId, AcDbObjectId>;
// Record names as compared (foldName).
using NameSet = std::set<std::wstring>;

template <class Table> std::vector<AcDbObjectId> liveRecords(AcDbDatabase* db)
{
    std::vector<AcDbObjectId> out;
    Table* t = nullptr;
    if (db->getSymbolTable(t, AcDb::kForRead) != Acad::eOk)
        return out;
    // Records an xref lists here belong to its own drawing.
    for (const AcDbObjectId& id : t->zhostRecordIds())
        if (!id.isErased() && id.stub()->db == db)
            out.push_back(id);
    t->close();
    return out;
}

std::wstring recordName(AcDbObjectId id);
void mergeRegApps(AcDbDatabase* dst, AcDbDatabase* src);
// Text styles by name, the map taking every source style to dst's.
void mergeTextStyles(AcDbDatabase* dst, AcDbDatabase* src, IdMap& map);
// Line types and layers that dst lacks, by name; only those named in
// `only` when it is given.
void mergeLinetypes(AcDbDatabase* dst, AcDbDatabase* src, const IdMap& styles, const NameSet* only);
// New records (in no table) with the data of a source record under a name;
// null when the name is refused. A layer's line type is left to the caller.
AcDbLinetypeTableRecord* newLinetypeLike(const AcDbLinetypeTableRecord* s, const std::wstring& name,
                                         const IdMap& styles);
AcDbLayerTableRecord* newLayerLike(const AcDbLayerTableRecord* s, const std::wstring& name);
void mergeLayers(AcDbDatabase* dst, AcDbDatabase* src, const NameSet* only);
std::wstring freeBlockName(AcDbBlockTable* t, const std::wstring& name);
AcDbObjectId copyEntity(const AcDbEntity* e, AcDbBlockTableRecord* d, const IdMap& blocks,
                        const AcGeMatrix3d* xform);
void copyEntities(AcDbObjectId from, AcDbObjectId to, const IdMap& blocks);
} // namespace zhost::dbcopy
