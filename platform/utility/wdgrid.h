// WDGrid: the utility library's grid control: titled columns, rows of text
// cells, read-only columns and columns with a button in each cell.
//
// The grid keeps its cells itself; its window (Create) only shows them.
// EditCell and PressCellButton are what a person does in the grid: an edit
// that a read-only column refuses, and a press of a cell's button, which
// calls the virtual OnCellButton that a derived grid overrides.
#pragma once

#include "platform/mfc/afx.h"

#include <vector>

class WDGridCell
{
public:
    WDGridCell() = default;
    WDGridCell(int row, int col) : m_nRow(row), m_nCol(col) {}
    void SetText(const wchar_t* text) { m_csText = text ? text : L""; }
    CString GetText() const { return m_csText; }
    int GetRow() const { return m_nRow; }
    int GetCol() const { return m_nCol; }

private:
    int m_nRow = -1;
    int m_nCol = -1;
    CString m_csText;
};

class WDGridCol
{
public:
    WDGridCol() = default;
    WDGridCol(const wchar_t* title, int width) : m_csTitle(title ? title : L""), m_nWidth(width) {}
    CString GetTitle() const { return m_csTitle; }
    int GetWidth() const { return m_nWidth; }
    // Fixed position: the person cannot move the column; fixed length: nor
    // change its width.
    void SetFixedPos(bool fixed = true) { m_bFixedPos = fixed; }
    void SetFixedLength(bool fixed = true) { m_bFixedLength = fixed; }
    void SetReadOnly(bool readOnly = true) { m_bReadOnly = readOnly; }
    // A button at the right of each cell of the column.
    void SetRightButton(bool button = true) { m_bRightButton = button; }
    bool IsReadOnly() const { return m_bReadOnly; }
    bool HasRightButton() const { return m_bRightButton; }

private:
    CString m_csTitle;
    int m_nWidth = 0;
    bool m_bFixedPos = false;
    bool m_bFixedLength = false;
    bool m_bReadOnly = false;
    bool m_bRightButton = false;
};

class WDGrid : public CWnd
{
public:
    // The first argument switches the row-number column on; the second is
    // the height of a row in pixels (both only shape the painting here).
    WDGrid(bool bRowHeader, int nRowHeight);
    ~WDGrid() override;

    // The index of the new column; its cells start empty in every row.
    int AppendCol(const wchar_t* title, int width);
    int GetColNum() const { return static_cast<int>(m_cols.size()); }
    // Out of range: a detached column that changes nothing.
    WDGridCol& GetCol(int col);

    // The index of the new row.
    int AppendRow();
    int GetRowNum() const { return static_cast<int>(m_rows.size()); }
    // Out of range: a detached cell that changes nothing.
    WDGridCell& GetCell(int row, int col);
    // Removes every row; the columns stay.
    void Clear();
    // Redraws the window (when it exists).
    void Refresh();

    // A child window of the parent with this id. A control that already has
    // the id (the dialog's placeholder) gives the grid its place and goes.
    BOOL Create(CWnd* pParent, UINT nID, DWORD dwStyle);

    void SetNoPaste(bool on = true) { m_bNoPaste = on; }
    void SetNoDefaultMenu(bool on = true) { m_bNoDefaultMenu = on; }
    void SetNoAppendButton(bool on = true) { m_bNoAppendButton = on; }
    bool IsNoPaste() const { return m_bNoPaste; }
    bool IsNoDefaultMenu() const { return m_bNoDefaultMenu; }
    bool IsNoAppendButton() const { return m_bNoAppendButton; }
    int GetRowHeight() const { return m_nRowHeight; }

    // The person types into a cell: false (nothing changes) outside the
    // grid or in a read-only column.
    bool EditCell(int row, int col, const wchar_t* text);
    // The person presses a cell's button: false outside the grid or in a
    // column without buttons; else OnCellButton runs.
    bool PressCellButton(int row, int col);

protected:
    // A cell's button was pressed.
    virtual void OnCellButton(WDGridCell& cell);

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    bool m_bRowHeader;
    int m_nRowHeight;
    std::vector<WDGridCol> m_cols;
    std::vector<std::vector<WDGridCell>> m_rows;
    WDGridCol m_nullCol;
    WDGridCell m_nullCell;
    bool m_bNoPaste = false;
    bool m_bNoDefaultMenu = false;
    bool m_bNoAppendButton = false;
};
