// The library preview control for the sibling modules: the symbols of one
// kind of a block library as a paged grid of their slides, six columns by
// four rows. Pointing at a cell shows its description as a tool tip,
// clicking one selects it (a frame marks it), and the owner pages through
// the grid and reads the selected symbol off the control. The kind
// "用户自定义" lists the user's own collection of library blocks kept in
// "CustomBlkLib.dbf" in the sys folder.
#pragma once

#include "platform/kernel/imagedraw.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/coll.h"
#include "toolkit/controls/TipWnd.h"

// The kind that stands for the user's collection.
inline constexpr wchar_t kCustomBlockKind[] = L"用户自定义";

class CSlideStatic : public CStatic
{
public:
    CSlideStatic();
    CSlideStatic(const wchar_t* library, const wchar_t* kind);
    ~CSlideStatic() override;
    CSlideStatic(const CSlideStatic&) = delete;
    CSlideStatic& operator=(const CSlideStatic&) = delete;

    // Reloads the records and repaints. A count of -1 selects again the
    // record of the current slide (and shows its page) when the list still
    // holds its member.
    void ResetSource(const wchar_t* library, const wchar_t* kind, int count, int page, int cell);
    int TotalPages();
    // A page past the end shows an empty grid and selects the first record.
    void GoPage(int page);
    void OnPgup();
    void OnPgdown();

    // Paints one record's cell at the next place of the painting.
    void DisplayStatic(CDC* pDC, CString& slide);
    void DrawFrame(CRect rect);
    void EraseFrame();
    // Takes the selected record into the current slide and description.
    void UpdateRecord();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);

    int m_nColumns = 6;
    int m_nRows = 4;
    CString m_csLibrary;
    CString m_csKind;
    CString m_csTkPath;
    // Kept for the owner; the control does not use it.
    CString m_csDwbPath;
    // The selected record: "table path less its extension(member)".
    CString m_csCurSlide;
    CString m_csCurDescription;
    // The record under the mouse.
    CString m_csHoverDescription;
    CString m_csHoverSlide;
    // The flag of GetTypeAllRecord (0: with the recent blocks).
    int m_nRecent = 0;
    // While painting the records painted so far, afterwards their number.
    int m_nCount = 0;
    int m_nPage = 0;
    // The selected cell of the page, row by row.
    int m_nCell = 0;
    CList<CBlockStruct> m_records{10};
    CRect m_rcFrame;
    TImageDrawDC m_painter;
    CRect m_rcControl;
    CRect m_rcFirstCell;
    // 1 when the last painting found no record after the current page.
    int m_bLastPage = 1;

protected:
    DECLARE_MESSAGE_MAP()

private:
    int PageSize() const { return m_nColumns * m_nRows; }
    // The grid position under a client point, from the last painting.
    int PositionAt(CPoint point) const;
    CRect CellRect(int position) const;
    static CString SlideOf(const CBlockStruct& record);
    void SetPaths();
    bool LoadCustomRecords();
};
