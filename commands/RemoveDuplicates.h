// "xcty2": erases the drawing objects that lie exactly on top of an earlier
// one (lines, arcs and circles through the kernel; texts, blocks, equipment
// and cable trays here), with a modeless row of group boxes beside the
// selection prompt.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/tpoint.h"
#include "platform/mfc/afx.h"
#include "platform/utility/modelessdlg.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

constexpr UINT IDD_REMOVEDUP = 9095;
constexpr int IDC_REMOVEDUP_ARC = 2069;
constexpr int IDC_REMOVEDUP_LINE = 2070;
constexpr int IDC_REMOVEDUP_TEXT = 2071;
constexpr int IDC_REMOVEDUP_BLOCK = 2072;
constexpr int IDC_REMOVEDUP_EQUIPMENT = 2073;
constexpr int IDC_REMOVEDUP_CABLETRY = 2074;

class CRemoveDupDlg : public CModelessDialog
{
    DECLARE_DYNAMIC(CRemoveDupDlg)
public:
    explicit CRemoveDupDlg(CWnd* pParent = nullptr);

    // Reads the boxes (when the window is there) and gives the entity type
    // list of the groups that are set, trailing comma included.
    void BuildDupFilter(CString& filter);

    int m_bArc = 1;
    int m_bBlock = 1;
    int m_bEquipment = 1;
    int m_bLine = 1;
    int m_bCabletry = 1;
    int m_bText = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};

// One selected object, classified, with its plan extents.
class TEntityTmp
{
public:
    enum Kind
    {
        kNone = -1,
        kCurve = 0,
        kText,
        kBlock,
        kEquipment,
        kCabletry,
    };

    explicit TEntityTmp(TEntitySet ent);

    // Whether other duplicates this record: same kind, equal corners, and
    // for texts the same text, for blocks and equipment the same name.
    bool IsOverlap(TEntityTmp& other);
    bool IsSameText(TEntityTmp& other);
    bool IsSameBlock(TEntityTmp other);
    bool IsSameCabletry(TEntityTmp other);

    // The text and the block name compared; nothing when they cannot be read.
    static std::optional<std::wstring> GetDupText(TEntitySet ent);
    static std::optional<std::wstring> GetDupBlockName(TEntitySet ent);

    int m_nKind = kNone;
    TEntitySet m_ent;
    TADSGePoint3d m_ptLower;
    TADSGePoint3d m_ptUpper;
    bool m_bHasExtents = false;

private:
    const std::optional<std::wstring>& Key();
    bool m_bKeyRead = false;
    std::optional<std::wstring> m_key; // text or block name, read once
};

// In list order, each record that duplicates an earlier record that stayed
// is handed to erase; one that erase refuses stays like any other. Answers
// how many were erased.
int RemoveDupRecords(std::vector<TEntityTmp>& list, const std::function<bool(TEntityTmp&)>& erase);

void CmdRemoveDuplicates();
