// The two drawing files of a comparison, each read into a side database:
// its name and path, its layers, how many entities it holds, and the
// user's choice of layers with three layer-state options.
#pragma once

#include "platform/host/objectid.h"

#include <map>
#include <string>
#include <vector>

class AcDbDatabase;

class CDwgCompareDbInfo
{
public:
    CDwgCompareDbInfo() = default;
    virtual ~CDwgCompareDbInfo();
    CDwgCompareDbInfo(const CDwgCompareDbInfo&) = delete;
    CDwgCompareDbInfo& operator=(const CDwgCompareDbInfo&) = delete;

    // 1 loaded, 0 failed (the record then holds an empty side database).
    int LoadDwg(const std::wstring& name, const std::wstring& path);
    std::wstring GetName() const { return m_strName; }
    std::wstring GetPath() const { return m_strPath; }
    // May be null.
    AcDbDatabase* GetDatabase() const { return m_pDb; }
    void GetFileLayerNames(std::vector<std::wstring>& out) const { out = m_layers; }
    // Model space, a block reference counting also its definition's
    // entities (one level).
    int CountEntities();

protected:
    void CollectLayerNames();
    int CountBlockEntities(AcDbObjectId id, std::map<AcDbObjectId, int>& cache);

public:
    std::wstring m_strName;
    std::wstring m_strPath;
    AcDbDatabase* m_pDb = nullptr;
    std::vector<std::wstring> m_layers;
    int m_nEntities = 0;
};

class CDwgCompareDbMgr : public CDwgCompareDbInfo
{
public:
    CDwgCompareDbMgr() = default;
    ~CDwgCompareDbMgr() override;

    void SetSelectedLayers(const std::vector<std::wstring>& layers) { m_selLayers = layers; }
    // The layers whose entities take part.
    void GetCompareLayers(std::vector<std::wstring>& out) const;

    int m_bOffLayers = 1;
    int m_bFrozenLayers = 1;
    int m_bLockedLayers = 1;
    std::vector<std::wstring> m_selLayers;
};
