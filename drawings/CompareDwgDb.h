// The two drawing files of a comparison, each read into a side database of
// its own: the file's name and path, its layers and entity count, and the
// layers the user chose to compare with three layer-state options.
#pragma once

#include "platform/host/objectid.h"
#include "platform/mfc/cstring.h"

#include <map>
#include <vector>

class AcDbDatabase;

class CDwgCompareDbInfo
{
public:
    CDwgCompareDbInfo() = default;
    virtual ~CDwgCompareDbInfo();
    CDwgCompareDbInfo(const CDwgCompareDbInfo&) = delete;
    CDwgCompareDbInfo& operator=(const CDwgCompareDbInfo&) = delete;

    // Reads the file into a fresh side database (the old one goes). The
    // record keeps that database even when the read fails; name, path and
    // layers change only on success.
    int LoadDwg(const CString& name, const CString& path);
    CString GetName() const { return m_strName; }
    CString GetPath() const { return m_strPath; }
    AcDbDatabase* GetDatabase() const { return m_pDb; }
    void GetFileLayerNames(std::vector<CString>& names) const { names = m_layers; }
    // Entities of model space, each block reference counting its
    // definition's entities once more (one level).
    int CountEntities();

protected:
    void CollectLayerNames();
    int CountBlockEntities(AcDbObjectId block, std::map<AcDbObjectId, int>& cache);

public:
    CString m_strName;
    CString m_strPath;
    AcDbDatabase* m_pDb = nullptr;
    std::vector<CString> m_layers;
    int m_nEntities = 0;
};

class CDwgCompareDbMgr : public CDwgCompareDbInfo
{
public:
    CDwgCompareDbMgr() = default;
    ~CDwgCompareDbMgr() override = default;

    void SetSelectedLayers(const std::vector<CString>& layers) { m_selLayers = layers; }
    // The chosen layers whose entities take part, by the layer states
    // stored in the file.
    void GetCompareLayers(std::vector<CString>& out) const;

    int m_bOffLayers = 1;
    int m_bFrozenLayers = 1;
    int m_bLockedLayers = 1;
    std::vector<CString> m_selLayers;
};
