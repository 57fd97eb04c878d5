#include "platform/pipe/pipeents.h"

#include "platform/host/dbobject.h"
#include "platform/host/dictionary.h"

ACRX_DXF_DEFINE_MEMBERS(TDbPipeAttachment, TDbEntity, L"ZOR_PIPEATTACHMENT")
ACRX_NO_CONS_DEFINE_MEMBERS(TDbPipeNode, TDbEntity)
ACRX_DXF_DEFINE_MEMBERS(TDbPipeFitting, TDbPipeNode, L"ZOR_PIPEFITTING")
ACRX_NO_CONS_DEFINE_MEMBERS(TDbPipePrototype, TDbEntity)
ACRX_DXF_DEFINE_MEMBERS(TDbPipe, TDbPipePrototype, L"ZOR_PIPE")
ACRX_DXF_DEFINE_MEMBERS(TDbPsConfig, AcDbObject, L"ZOR_DBPSCONFIG")

void TDbPipePrototype::AddAttachment(AcDbObjectId id)
{
    assertWriteEnabled();
    m_attachments.append(id);
}

void TDbPsConfig::ShowSystem(TPipeSys::SysType type, int show)
{
    assertWriteEnabled();
    if (show)
        m_hidden.erase(type);
    else
        m_hidden.insert(type);
}

TDbPsConfig* GetDwgPsGlobal(AcDb::OpenMode mode, AcDbDatabase* db)
{
    if (!db)
        db = acdbHostApplicationServices()->workingDatabase();
    if (!db)
        return nullptr;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    AcDbObjectId id;
    const bool has = nod->getAt(TDbPsConfig::DictName(), id) == Acad::eOk;
    nod->close();
    TDbPsConfig* cfg = nullptr;
    if (!has || acdbOpenObject(cfg, id, mode) != Acad::eOk)
        return nullptr;
    return cfg;
}
