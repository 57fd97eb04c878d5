// The dialog "转条件图" of "ztjt": which categories of an architecture plan
// the condition drawing keeps, the test that decides from those choices
// whether an entity survives, and the tools that work on the plan while the
// dialog waits (moving entities onto the standard layers or the keep layer,
// and a preview of what the conversion would leave).
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/afx.h"

constexpr UINT IDD_LOADZOR = 6085;
constexpr int IDC_LZ_AXISLINES = 6010;
constexpr int IDC_LZ_WALLS = 6011;
constexpr int IDC_LZ_OPENINGS = 6012;
constexpr int IDC_LZ_SANIWARE = 6013;
constexpr int IDC_LZ_COLUMNS = 6014;
constexpr int IDC_LZ_ROOMS = 6015;
constexpr int IDC_LZ_TITLES = 6016;
constexpr int IDC_LZ_STAIRS = 6017;
constexpr int IDC_LZ_AXISLABELS = 6019;
constexpr int IDC_LZ_DIMENSIONS = 6020;
constexpr int IDC_LZ_TEXTS = 6021;
constexpr int IDC_LZ_WHOLELAYER = 6323;
constexpr int IDC_LZ_DELETEOTHERS = 2021;
constexpr int IDC_LZ_KEEPOTHERS = 2022;
constexpr int IDC_LZ_THINWALLS = 2023;
constexpr int IDC_LZ_HOLLOWCOLUMNS = 2024;
constexpr int IDC_LZ_TOAXISLABELS = 2012;
constexpr int IDC_LZ_TOWALLS = 2001;
constexpr int IDC_LZ_TOOPENINGS = 6018;
constexpr int IDC_LZ_TOCOLUMNS = 2010;
constexpr int IDC_LZ_TOSTAIRS = 2011;
constexpr int IDC_LZ_TOTEXTS = 2013;
constexpr int IDC_LZ_TOKEEPLAYER = 2014;
constexpr int IDC_LZ_PREVIEW = 6332;
constexpr UINT IDB_LZ_HEADINGS = 6138;

// Entities on this layer survive the conversion whatever is ticked.
extern const wchar_t* const kKeepLayer;

class CLoadZorDlg : public CDialog
{
public:
    // The categories in the order the keep test tries them.
    enum Category
    {
        kNoCategory = -1,
        kColumns,
        kAxisLines,
        kSaniware,
        kTitleFrames,
        kRooms,
        kStairs,
        kWalls,
        kOpenings,
        kAxisLabels,
        kTexts,
        kDimensions,
        kCategoryCount
    };

    explicit CLoadZorDlg(CWnd* pParent = nullptr);
    ~CLoadZorDlg() override;

    // Whether an entity on the layer survives, and the category it was
    // recognised by (kNoCategory when none). Needs the unticked-layer list
    // built (OnOK and the preview build it).
    bool KeepTest(const wchar_t* layer, Category* category = nullptr) const;
    // The layers of the unticked categories, which "保留其它图层图元" does not
    // keep.
    void BuildUntickedLayers();
    // The range of a conversion: the selection, or every entity of the
    // drawing for any other answer; false (range empty) on Esc.
    static bool AskRange(TPickEntSet& range);

    int m_bColumns;
    int m_bAxisLines;
    int m_bSaniware;
    int m_bTitleFrames;
    int m_bRooms;
    int m_bStairs;
    int m_bWalls;
    int m_bOpenings;
    int m_bAxisLabels;
    int m_bWholeLayer;
    int m_bDimensions;
    int m_bTexts;
    int m_nOtherLayers; // 0 "删除其它图层图元", 1 "保留其它图层图元"
    int m_bHollowColumns;
    int m_bThinWalls;
    TWCStringList m_lstUntickedLayers;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnToAxisLabels();
    afx_msg void OnToWalls();
    afx_msg void OnToOpenings();
    afx_msg void OnToColumns();
    afx_msg void OnToStairs();
    afx_msg void OnToTexts();
    afx_msg void OnToKeepLayer();
    afx_msg void OnPreview();
    DECLARE_MESSAGE_MAP()

private:
    struct MoveButton;
    int Tick(Category category) const;
    void MoveToLayer(const MoveButton& button);
    // Out of the way while the user works in the drawing, and back.
    void HideForPick();
    void ShowAfterPick();
};
