// The kernel's own drawing objects: the common bases of its entities, the
// per-drawing configuration object, the single-line text, the floor frame,
// the band rectangle and the table. Every class declares its DXF data once
// (the drawing file, entity lists and clones all go through it). The wall
// entity needs the plan geometry and lives in kwall.h.
//
// Sizes in the paper: the kernel keeps text heights, row heights and column
// widths in printed millimetres; an entity's drawing scale (GetPScale)
// turns them into drawing units. Accessors with a trailing flag take or
// give paper units for flag 1 and drawing units for flag 0.
#pragma once

#include "platform/host/entity.h"
#include "platform/host/status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AcDbDatabase;
class AcDbText;
class LUGePoly2D;
class TTextPosition;
class TTextRange;

// ------------------------------------------------------------------ bases

// What every kernel entity carries: its drawing scale and the rotation of
// the coordinate system it was made in.
class TEntityBase : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(TEntityBase)
public:
    // A new entity takes the drawing scale of the working drawing.
    TEntityBase();

    double GetPScale() const { return m_dPScale; }
    // Scales not above 0.0001 are refused (the entity keeps its own).
    void SetPScale(double scale);
    double GetLayoutRotation() const { return m_dLayoutRotation; }
    void SetLayoutRotation(double angle) { m_dLayoutRotation = angle; }

    // Appends the entity to the current space of the working drawing; the
    // entity is closed when close is non-zero. The id, or null on failure
    // (the entity is then still the caller's).
    AcDbObjectId AddToCSpace(int close = 1);

protected:
    // paper units for flag 1, drawing units for flag 0
    double ToPaper(double v, int flag) const { return flag ? v : v / m_dPScale; }
    double ToWorld(double v, int flag) const { return flag ? v : v * m_dPScale; }

private:
    friend struct TEntityDecls;
    double m_dPScale = 100.0;
    double m_dLayoutRotation = 0.0;
};

// Base of the kernel's symbol-like entities (texts, tables, frames).
class TDbEntity : public TEntityBase
{
    ACRX_DECLARE_MEMBERS(TDbEntity)
};

// Base of the kernel's curve-like entities (bands, walls).
class TDbCurveEntity : public TEntityBase
{
    ACRX_DECLARE_MEMBERS(TDbCurveEntity)
};

// ------------------------------------------------------------------ configuration

// The per-drawing configuration, kept in the named-object dictionary under
// "ZOR_DBCONFIG".
class TDbConfig : public AcDbObject
{
    ACRX_DECLARE_MEMBERS(TDbConfig)
public:
    static const wchar_t* DictName() { return L"ZOR_DBCONFIG"; }
    enum
    {
        kRefCount = 4,
        kExtraRefCount = 4,
        kLinetypeCount = 2,
    };

    uint16_t GetMode() const { return m_nMode; }
    void SetMode(uint16_t mode) { m_nMode = mode; }
    // Lengths and elevations of the drawing in metres (else millimetres).
    int GetMeterFlag() const { return m_bMeter; }
    void SetMeterFlag(int meter) { m_bMeter = meter ? 1 : 0; }
    const wchar_t* GetLuSingleTextStyle() const { return m_sSingleTextStyle.c_str(); }
    void SetLuSingleTextStyle(const wchar_t* style) { m_sSingleTextStyle = style ? style : L""; }

    uint8_t GetColumnFill() const { return m_nColumnFill; }
    void SetColumnFill(uint8_t fill) { m_nColumnFill = fill; }
    uint8_t GetWallFill() const { return m_nWallFill; }
    void SetWallFill(uint8_t fill) { m_nWallFill = fill; }
    uint8_t GetDrawIndexOldStyle() const { return m_nDrawIndexOldStyle; }
    void SetDrawIndexOldStyle(uint8_t old) { m_nDrawIndexOldStyle = old; }

    // The drawing scale (DocGetPScale), 100 by default; scales not above
    // 0.0001 are refused.
    double GetScale() const { return m_dScale; }
    void SetScale(double scale);
    // A second scale; values not above 0.0001 are ignored.
    double GetScale2() const { return m_dScale2; }
    void SetScale2(double scale);

    int GetFlags() const { return m_nFlags; }
    void SetFlags(int flags) { m_nFlags = flags; }

    // Out-of-range indexes give a null id and are ignored when set.
    AcDbObjectId GetRefId(int i) const;
    void SetRefId(int i, AcDbObjectId id);
    int GetRefEnable(int i) const;
    void SetRefEnable(int i, int enable);
    AcDbObjectId GetExtraRefId(int i) const;
    void SetExtraRefId(int i, AcDbObjectId id);
    AcDbObjectId GetLinetypeId(int i) const;
    void SetLinetypeId(int i, AcDbObjectId id);

    double GetR1() const { return m_dR1; }
    void SetR1(double r) { m_dR1 = r; }
    double GetR2() const { return m_dR2; }
    void SetR2(double r) { m_dR2 = r; }

private:
    friend struct TEntityDecls;
    uint16_t m_nMode = 0;
    int m_bMeter = 0;
    std::wstring m_sSingleTextStyle = L"STANDARD";
    uint8_t m_nColumnFill = 0;
    uint8_t m_nWallFill = 0;
    uint8_t m_nDrawIndexOldStyle = 0;
    double m_dScale = 100.0;
    double m_dScale2 = 1.0;
    int m_nFlags = 0;
    AcDbObjectId m_refs[kRefCount];
    int m_refEnable[kRefCount] = {0, 0, 0, 0};
    AcDbObjectId m_extraRefs[kExtraRefCount];
    AcDbObjectId m_linetypes[kLinetypeCount];
    double m_dR1 = 0.0;
    double m_dR2 = 0.0;
};

// The configuration object of a drawing (the working one for null), open in
// the given mode; the caller closes it. For reading, null when the drawing
// has none; for writing a missing one is made (null only when the
// dictionary cannot be opened for write).
TDbConfig* GetDwgGlobal(AcDb::OpenMode mode, AcDbDatabase* db = nullptr);

// ------------------------------------------------------------------ text

// The kernel's single-line text. Alignment: 1-9 as a keypad read from the
// bottom row (1 left, 2 centre, 3 right on the base line; 4-6 middle; 7-9
// top), and the paragraph codes 10 left, 11 centre, 12 right, 14 justified
// (on the base line). The location is the point the alignment names.
class TDbText : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbText)
public:
    TDbText() = default;

    const wchar_t* GetText() const { return m_sText.c_str(); }
    void SetText(const wchar_t* text) { m_sText = text ? text : L""; }
    AcDbObjectId GetStyleId() const;
    void SetStyleId(AcDbObjectId id) { m_style.setId(id); }
    double GetHeight(int flag = 1) const { return ToWorld(m_dHeight, flag); }
    // Heights not above zero are refused.
    void SetHeight(double height, int flag = 1);
    double GetWidthFactor() const { return m_dWidthFactor; }
    void SetWidthFactor(double factor);
    double GetRotation() const { return m_dRotation; }
    void SetRotation(double angle) { m_dRotation = angle; }
    AcGePoint3d GetLocation() const { return m_ptLocation; }
    void SetLocation(const AcGePoint3d& pt) { m_ptLocation = pt; }
    int GetAlignment() const { return m_nAlignment; }
    // Codes other than 1-9, 10, 11, 12, 14 are refused.
    void SetAlignment(int alignment);

    // Takes string, style, height, width factor, rotation, layer and the
    // point of a host text (its alignment point unless it is left-aligned).
    Acad::ErrorStatus ConvertFrom(const AcDbText* text);
    // The host text drawn in its place.
    AcDbText* ToHostText() const;

    // The four outline corners (lower left, lower right, upper right, upper
    // left) of the text's box in the world: wide characters one height
    // wide, the others half.
    void GetOutline(AcGePoint3d corners[4]) const;
    double GetTextWidth() const;

    // Looks for sub from the running position on; when found the position
    // moves just past it and the range holds the found characters' world
    // outlines (true). Otherwise the position is unset and the range empty.
    bool FindSubText(const wchar_t* sub, TTextPosition& pos, TTextRange& range) const;
    // The world outline of character index of the text (lower left, lower
    // right, upper right, upper left); false for an index outside it.
    virtual bool GetCharOutline(int index, AcGePoint3d corners[4]) const;

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls;
    std::wstring m_sText;
    zhost::SymbolRef m_style{zhost::SymbolRef::kTextStyle};
    double m_dHeight = 3.5; // paper units
    double m_dWidthFactor = 1.0;
    double m_dRotation = 0.0;
    AcGePoint3d m_ptLocation{0, 0, 0};
    int m_nAlignment = 1;
};

// ------------------------------------------------------------------ floor frame

// One storey of a building in the plan: an axis-aligned rectangle with a
// base point, a name and a floor height.
class TDbFloorRect : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbFloorRect)
public:
    using EditMethod = int (*)(AcDbObjectId);

    TDbFloorRect() = default;

    AcGePoint3d GetBasePoint() const { return m_ptBase; }
    void SetBasePoint(const AcGePoint3d& pt) { m_ptBase = pt; }
    AcGePoint3d GetCenter() const { return m_ptCenter; }
    void SetCenter(const AcGePoint3d& pt) { m_ptCenter = pt; }
    double GetWidth() const { return m_dWidth; }
    void SetWidth(double w) { m_dWidth = w; }
    double GetHeight() const { return m_dHeight; }
    void SetHeight(double h) { m_dHeight = h; }
    double GetFloorHeight() const { return m_dFloorHeight; }
    void SetFloorHeight(double h) { m_dFloorHeight = h; }
    const wchar_t* GetName() const { return m_sName.c_str(); }
    void SetName(const wchar_t* name) { m_sName = name ? name : L""; }
    int GetMarkFlag() const { return m_nMark; }
    void SetMarkFlag(int mark) { m_nMark = mark; }
    AcDbObjectId GetTextStyleId() const;
    void SetTextStyleId(AcDbObjectId id) { m_style.setId(id); }
    double GetTextHeight(bool flag = true) const { return ToWorld(m_dTextHeight, flag ? 1 : 0); }
    void SetTextHeight(double h, bool flag = true);

    AcGePoint3d GetLowLeft() const;
    AcGePoint3d GetUpRight() const;

    // Installs the function called when the user edits a frame; returns the
    // one it replaces (null at first).
    static EditMethod SetEditMethod(EditMethod method);
    static EditMethod GetEditMethod();
    // Calls the installed method for a frame; 0 when there is none.
    static int Edit(AcDbObjectId id);

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // The outline as a closed polyline and the name as a text.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls;
    AcGePoint3d m_ptBase{0, 0, 0};
    AcGePoint3d m_ptCenter{0, 0, 0};
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    double m_dFloorHeight = 3.0;
    std::wstring m_sName;
    int m_nMark = 0;
    zhost::SymbolRef m_style{zhost::SymbolRef::kTextStyle};
    double m_dTextHeight = 5.0; // paper units
};

// ------------------------------------------------------------------ band rectangle

// A rotated rectangle: centre, angle of its length, length and width. Its
// corners are named in its own frame (angle turned back to 0).
class TDbRect : public TDbCurveEntity
{
    ACRX_DECLARE_MEMBERS(TDbRect)
public:
    TDbRect() = default;
    TDbRect(const AcGePoint3d& center, double angle, double length, double width);

    AcGePoint3d GetCenter() const { return m_ptCenter; }
    void SetCenter(const AcGePoint3d& pt) { m_ptCenter = pt; }
    double GetAngle() const { return m_dAngle; }
    void SetAngle(double a) { m_dAngle = a; }
    double GetLength() const { return m_dLength; }
    void SetLength(double l) { m_dLength = l; }
    double GetWidth() const { return m_dWidth; }
    void SetWidth(double w) { m_dWidth = w; }

    AcGePoint3d GetLowLeft() const { return Corner(-1, -1); }
    AcGePoint3d GetLowRight() const { return Corner(1, -1); }
    AcGePoint3d GetUpLeft() const { return Corner(-1, 1); }
    AcGePoint3d GetUpRight() const { return Corner(1, 1); }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // A closed polyline LL, LR, UR, UL.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls;
    AcGePoint3d Corner(int sx, int sy) const;
    AcGePoint3d m_ptCenter{0, 0, 0};
    double m_dAngle = 0.0;
    double m_dLength = 0.0;
    double m_dWidth = 0.0;
};

// ------------------------------------------------------------------ table

// A block of merged cells: rows and columns from min to max, inclusive.
class TGridRange
{
public:
    TGridRange() = default;
    TGridRange(int rowMin, int colMin, int rowMax, int colMax);
    // coordinate 0 = column, 1 = row
    int GetCoordMin(int coord) const { return coord ? m_nRowMin : m_nColMin; }
    int GetCoordMax(int coord) const { return coord ? m_nRowMax : m_nColMax; }
    bool Contains(int row, int col) const
    {
        return row >= m_nRowMin && row <= m_nRowMax && col >= m_nColMin && col <= m_nColMax;
    }
    bool operator==(const TGridRange&) const = default;

private:
    int m_nRowMin = 0, m_nColMin = 0, m_nRowMax = 0, m_nColMax = 0;
};

class TGridCell
{
public:
    const wchar_t* GetText() const { return m_sText.c_str(); }
    void SetText(const wchar_t* text) { m_sText = text ? text : L""; }
    // Whether the cell belongs to a block of merged cells.
    bool IsRange() const { return m_range.has_value(); }
    // The merged block, null for a single cell.
    const TGridRange* GetRange() const { return m_range ? &*m_range : nullptr; }

private:
    friend class TDbSheet;
    friend struct TEntityDecls;
    std::wstring m_sText;
    std::optional<TGridRange> m_range;
};

// How the cells show their text.
class TGridStyle
{
public:
    int GetOverrideAll() const { return m_bOverrideAll; }
    void SetOverrideAll(int on) { m_bOverrideAll = on ? 1 : 0; }
    double GetTextHeight() const { return m_dTextHeight; } // paper units
    void SetTextHeight(double h)
    {
        if (h > 0.0)
            m_dTextHeight = h;
    }
    AcDbObjectId GetTextStyleId() const { return m_styleId; }
    void SetTextStyleId(AcDbObjectId id) { m_styleId = id; }
    int GetHorzMode() const { return m_nHorzMode; }
    void SetHorzMode(int mode) { m_nHorzMode = mode; }
    int GetVertMode() const { return m_nVertMode; }
    void SetVertMode(int mode) { m_nVertMode = mode; }
    double GetLineSpace() const { return m_dLineSpace; }
    void SetLineSpace(double s) { m_dLineSpace = s; }
    void SetTextWrap(int wrap) { m_bWrap = wrap ? 1 : 0; }

private:
    friend struct TEntityDecls;
    int m_bOverrideAll = 0;
    double m_dTextHeight = 3.5;
    AcDbObjectId m_styleId;
    int m_nHorzMode = 1; // centred
    int m_nVertMode = 2; // middle
    double m_dLineSpace = 0.2;
    int m_bWrap = 0;
};

class TSheetColumn
{
public:
    double GetWidth() const { return m_dWidth; }
    void SetWidth(double w) { m_dWidth = w; }

private:
    double m_dWidth = 50.0; // paper units
};

// The kernel's table. The location is its upper-left corner; rows run
// downwards and columns along the rotation. Rows and columns count from 0.
class TDbSheet : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbSheet)
public:
    TDbSheet() = default;

    // Rows and columns with the given sizes (paper units); cells empty.
    // Counts below 1 are refused.
    Acad::ErrorStatus InitSheet(int rows, int cols, double rowHeight, double colWidth);
    int GetRowCount() const { return static_cast<int>(m_rowHeights.size()); }
    int GetColumnCount() const { return static_cast<int>(m_colWidths.size()); }

    AcGePoint3d GetLocation() const { return m_ptLocation; }
    void SetLocation(const AcGePoint3d& pt) { m_ptLocation = pt; }
    // The flag is accepted for callers that pass one; the angle is the same.
    double GetRotation(int flag = 0) const;
    void SetRotation(double angle) { m_dRotation = angle; }

    // Every row gets the height (and rows made later by InitSheet with a
    // height not above 0).
    void SetRowHeight(double h, int flag = 1);
    void SetRowHeightAt(int row, double h, int flag = 1);
    double GetRowHeight(int row, int flag = 1) const;
    double GetRowsHeight(int rowFrom, int rowTo, int flag = 1) const;
    double GetColumnWidth(int col, int flag = 1) const;
    double GetColumnsWidth(int colFrom, int colTo, int flag = 1) const;
    Acad::ErrorStatus SetColumnAt(int col, const TSheetColumn& column);
    double GetSheetWidth(int flag = 1) const { return GetColumnsWidth(0, GetColumnCount() - 1, flag); }
    double GetSheetHeight(int flag = 1) const { return GetRowsHeight(0, GetRowCount() - 1, flag); }
    // Width and height of a cell as a point (of its merged block).
    AcGePoint3d GetCellSize(int row, int col, int flag = 1) const;
    // Width and height of the whole table as a point (mode is kept for the
    // callers that pass 0).
    AcGePoint3d GetExtents(int mode = 0, int flag = 1) const;

    // Upper-left corners in the world: of a row, a column, a cell (of its
    // merged block).
    AcGePoint3d GetRowPoint(int row) const;
    AcGePoint3d GetColumnPoint(int col) const;
    AcGePoint3d GetCellPoint(int row, int col) const;

    // The index under a point, -1 when it lies outside the table.
    int HitTestOnRow(const AcGePoint3d& pt) const;
    int HitTestOnColumn(const AcGePoint3d& pt) const;
    // The cell under a point with its row and column; null outside.
    TGridCell* HitTestOnCell(const AcGePoint3d& pt, int& row, int& col) const;
    // Tables are always tested by their border.
    virtual bool IsHitTestEnabled() const { return true; }

    TGridCell* GetCell(int row, int col);
    const TGridCell* GetCell(int row, int col) const;
    const wchar_t* GetCellText(int row, int col) const;
    Acad::ErrorStatus SetCellText(int row, int col, const wchar_t* text);
    // Merges a block of cells; the first cell's text stays. Blocks that
    // overlap an existing one or fall outside are refused.
    Acad::ErrorStatus MergeCells(int rowMin, int colMin, int rowMax, int colMax);

    const TGridStyle& GetGridStyle() const { return m_style; }
    void SetGridStyle(const TGridStyle& style) { m_style = style; }

    // The border's corners in the world: upper left, upper right, lower
    // right, lower left.
    void GetBorderPoints(AcGePoint3d corners[4]) const;
    // The border as a closed plan polyline of those four corners.
    void GetBorder(LUGePoly2D& border) const;
    // Whether a point lies inside the border (plan test).
    bool IsPointInBorder(const AcGePoint3d& pt) const;

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // The cell borders as lines and the cell texts as host texts.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls;
    // Plan coordinates of a point in the table's frame (x along the
    // columns, y downwards), drawing units.
    void ToLocal(const AcGePoint3d& pt, double& x, double& y) const;
    AcGePoint3d FromLocal(double x, double y) const;
    bool Valid(int row, int col) const
    {
        return row >= 0 && col >= 0 && row < GetRowCount() && col < GetColumnCount();
    }
    int CellIndex(int row, int col) const { return row * GetColumnCount() + col; }

    AcGePoint3d m_ptLocation{0, 0, 0};
    double m_dRotation = 0.0;
    double m_dDefRowHeight = 8.0;
    std::vector<double> m_rowHeights; // paper units
    std::vector<double> m_colWidths;  // paper units
    std::vector<TGridCell> m_cells;   // row by row
    TGridStyle m_style;
};

// ------------------------------------------------------------------ block in a cell

struct TAttribValue
{
    std::wstring tag;
    std::wstring value;
};

// The text a table cell holds to show a block: "name|mode|sx,sy,sz|tag=value;..."
// with "\" escaping "|", ";", "=", "," and "\" itself.
class TCellBlockInsert
{
public:
    TCellBlockInsert() = default;

    std::wstring m_sBlockName;
    int m_nMode = 0;
    double m_dScale[3] = {1.0, 1.0, 1.0};
    std::vector<TAttribValue> m_attribs;

    void SetBlockName(const wchar_t* name) { m_sBlockName = name ? name : L""; }
    const wchar_t* GetBlockName() const { return m_sBlockName.c_str(); }
    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    void AddAttrib(const wchar_t* tag, const wchar_t* value);
    int GetAttribCount() const { return static_cast<int>(m_attribs.size()); }

    // Writes the text into buf (capacity wide characters, NUL included);
    // false, with buf empty, when it does not fit.
    bool OutputDesc(wchar_t* buf, int capacity = 256) const;
    // Reads a text written by OutputDesc; false, with the descriptor
    // cleared, when it is not one (a plain cell text).
    bool ParserDesc(const wchar_t* text);
};
