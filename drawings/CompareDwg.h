// The region engine of the drawing comparison: a grid of rows x columns
// regions over the current drawing, in which each entity of the first
// drawing looks for an equal entity of the second.
#pragma once

#include "drawings/CompareEntity.h"

#include "platform/host/acarray.h"
#include "platform/host/extents.h"
#include "platform/host/objectid.h"
#include "platform/kernel/ktypes.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class AcDbBlockReference;
class AcDbBlockTableRecord;
class AcDbEntity;
class CDwgCompareDbMgr;

// The region lists of one drawing: n regions in all, numbered row by row
// from the lower left, of which only those that hold signatures have a
// list, so that memory follows the entities and not rows x columns. Each
// list owns its signatures.
class TCompareRegions
{
public:
    typedef TDPtrList<TCompareEntity> List;

    explicit TCompareRegions(int n) : m_nCount(n > 0 ? n : 0) {}
    TCompareRegions(const TCompareRegions&) = delete;
    TCompareRegions& operator=(const TCompareRegions&) = delete;

    // n, whether or not the regions hold anything.
    int Count() const { return m_nCount; }
    // The list of region r, made on first use; r must lie in 0 .. n - 1.
    List& At(int r) { return m_lists.try_emplace(r, true).first->second; }
    // Null when region r holds nothing.
    const List* Find(int r) const
    {
        auto it = m_lists.find(r);
        return it == m_lists.end() ? nullptr : &it->second;
    }
    // The regions holding signatures, in ascending order.
    std::vector<int> Regions() const;
    int Signatures() const;

private:
    int m_nCount;
    std::unordered_map<int, List> m_lists;
};

class CCompareDwg
{
public:
    // Which step a comparison that stops early stopped at, so that the
    // command can say which file failed.
    enum Stop
    {
        kNotStopped = 0,
        kNoRecord,         // a drawing record is missing
        kImportFailed1,    // file 1 could not be imported as a block
        kReferenceFailed1, // its reference could not be added
        kImportFailed2,
        kReferenceFailed2,
    };

    // A region of drawing 1 with more signatures than this is announced
    // as slow and counted for the closing advice.
    static constexpr int kBigRegion = 10000;

    // Empty extents, empty table of skipped kinds.
    CCompareDwg();
    // Not virtual: the engine lives on the command's stack and is never
    // deleted through a base.
    ~CCompareDwg() = default;
    CCompareDwg(const CCompareDwg&) = delete;
    CCompareDwg& operator=(const CCompareDwg&) = delete;

    // The region of a box among n, by its lower-left corner only; -1 when
    // it lies outside the grid or the grid has no usable cell size.
    virtual int CellOf(const AcDbExtents& box, int n);
    // The grid covers the current drawing's extents (after the zoom to
    // extents), split into m_nRows x m_nCols equal regions.
    virtual void LayGrid();

    // The command "tzbd": the dialog, the comparison and its times. 1.
    int Execute();

    // 1 when the comparison ran to its end, 0 when it stopped early (see
    // m_nStop for where).
    int Compare(CDwgCompareDbMgr* rec1, CDwgCompareDbMgr* rec2);
    // The file of a record as a block definition of the current drawing;
    // null when it cannot be imported.
    AcDbObjectId ImportDrawing(CDwgCompareDbMgr* rec);
    // Every layer of the current drawing on, thawed and unlocked; 0 when
    // the layer table cannot be walked.
    int ShowAllLayers();
    // Signs every entity of an imported definition (opened for write),
    // exploding what breaks down; 0 when there is nothing to read.
    int CollectEntities(AcDbBlockTableRecord* def, CDwgCompareDbMgr* rec, TCompareRegions& lists, int d);
    // 1 exploded (its pieces are in parts or dropped), 0 keep the entity
    // as it is, -1 the host refused to explode it with status 600.
    int FlattenEntity(AcDbEntity* ent, AcDbVoidPtrArray& parts);
    // The visible attributes of a reference as new single-line texts.
    void AttributesToTexts(AcDbBlockReference* ref, AcDbVoidPtrArray& parts);
    // Signs one entity (open for write; the caller closes it) of drawing d
    // (1 or 2, also its colour) into its region, or counts and erases it.
    void AddSignature(AcDbEntity* ent, int d, TCompareRegions& lists);
    // Pairs the signatures of one region: drawing 1's found in drawing 2
    // turn colour 7 and their partners are erased. 1.
    int CompareRegion(const TCompareRegions::List& a, const TCompareRegions::List& b);
    // The skipped kinds with their counts, and the advice on big regions.
    void ReportSkipped();

    int m_nRows = 1;
    int m_nCols = 1;
    AcDbExtents m_ext;
    double m_dCellW = 0.0;
    double m_dCellH = 0.0;
    int m_bCompareBlocks = 0;
    int m_bCompareHatches = 0;
    int m_bCompareXrefs = 0;
    std::map<std::wstring, int> m_mapSkipped;
    int m_nBigRegions = 0;
    // Where the last Compare stopped; kNotStopped after a full run.
    int m_nStop = kNotStopped;
};
