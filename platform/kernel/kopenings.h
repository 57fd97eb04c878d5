// More of the kernel's drawing objects: the plain drawn objects known by
// their class (columns, stairs, axis labels ...), the kernel's own block
// insert, the symbols with a text (arrow, elevation mark, drawing index,
// wire dimensions), doors and windows, positions in texts and the
// multi-row text. Like the classes of kentities.h each declares its DXF
// data once.
#pragma once

#include "platform/host/ads.h"
#include "platform/kernel/kentities.h"

#include <string>
#include <utility>
#include <vector>

class AcDbBlockReference;
class AcDbLine;

// ------------------------------------------------------------------ drawn pieces

// An object drawn as straight pieces with an optional name text. The
// pieces are what it explodes to and what its extents cover; the name
// (group 1) is written at the text point in the text height (paper units).
class TDbPieceEntity : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbPieceEntity)
public:
    using Piece = std::pair<AcGePoint3d, AcGePoint3d>;

    const wchar_t* GetName() const { return m_sName.c_str(); }
    void SetName(const wchar_t* name) { m_sName = name ? name : L""; }
    AcGePoint3d GetTextPoint() const { return m_ptText; }
    void SetTextPoint(const AcGePoint3d& pt) { m_ptText = pt; }
    double GetTextHeight(int flag = 1) const { return ToWorld(m_dTextHeight, flag); }
    // Heights not above zero are refused.
    void SetTextHeight(double h, int flag = 1);

    const std::vector<Piece>& GetPieces() const { return m_pieces; }
    void AddPiece(const AcGePoint3d& from, const AcGePoint3d& to) { m_pieces.emplace_back(from, to); }
    void ClearPieces() { m_pieces.clear(); }

    // eInvalidExtents for an object with neither pieces nor name.
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // One line per piece, then the name as a host text.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    std::wstring m_sName;
    AcGePoint3d m_ptText{0, 0, 0};
    double m_dTextHeight = 3.5; // paper units
    std::vector<Piece> m_pieces;
};

#define ZOR_PIECE_CLASS(NAME)                                                                                \
    class NAME : public TDbPieceEntity                                                                       \
    {                                                                                                        \
        ACRX_DECLARE_MEMBERS(NAME)                                                                           \
    }

ZOR_PIECE_CLASS(TDbColumn);      // "ZOR_COLUMN"
ZOR_PIECE_CLASS(TDbAxisLabel);   // "ZOR_AXIS_LABEL"
ZOR_PIECE_CLASS(TDbDimension);   // "ZOR_DIMENSION"
ZOR_PIECE_CLASS(TDbLineStair);   // "ZOR_LINESTAIR"
ZOR_PIECE_CLASS(TDbArcStair);    // "ZOR_ARCSTAIR"
ZOR_PIECE_CLASS(TDbRectStair);   // "ZOR_RECTSTAIR"
ZOR_PIECE_CLASS(TDbMVInsert);    // "ZOR_MVINSERT"
ZOR_PIECE_CLASS(TDbDrawingName); // "ZOR_DRAWINGNAME"
ZOR_PIECE_CLASS(TDbComposing);   // "ZOR_COMPOSING"
ZOR_PIECE_CLASS(TDbEquipDim);    // "ZOR_EQUIPDIM"

#undef ZOR_PIECE_CLASS

// ------------------------------------------------------------------ block insert

// The kernel's block reference: block (group 2, kept by name until the
// drawing can resolve it), position, scales and rotation.
class TDbBlockInsert : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbBlockInsert)
public:
    TDbBlockInsert() = default;

    AcDbObjectId GetBlockId() const;
    void SetBlockId(AcDbObjectId id) { m_block.setId(id); }
    std::wstring GetBlockName() const { return m_block.name(); }
    void SetBlockName(const wchar_t* name) { m_block.setName(name ? name : L""); }
    AcGePoint3d GetPosition() const { return m_ptPosition; }
    void SetPosition(const AcGePoint3d& pt) { m_ptPosition = pt; }
    AcGeScale3d GetScale() const { return AcGeScale3d(m_dScale[0], m_dScale[1], m_dScale[2]); }
    // A zero factor is refused (eInvalidInput).
    Acad::ErrorStatus SetScale(const AcGeScale3d& s);
    double GetRotation() const { return m_dRotation; }
    void SetRotation(double a) { m_dRotation = a; }

    // The host block reference in its place (null block when unresolved).
    AcDbBlockReference* ToHostInsert() const;

    // The block's transformed extents; eInvalidExtents when the block is
    // missing or empty.
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // The block's entities placed in the world (as a host reference would
    // explode); eInvalidInput when the block cannot be found.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
    void zhostUsedRecords(std::vector<std::pair<zhost::SymbolRef::Table, std::wstring>>& out) const override;

private:
    friend struct TEntityDecls2;
    zhost::SymbolRef m_block{zhost::SymbolRef::kBlock};
    AcGePoint3d m_ptPosition{0, 0, 0};
    double m_dScale[3] = {1.0, 1.0, 1.0};
    double m_dRotation = 0.0;
};

// ------------------------------------------------------------------ symbols

// A symbol carrying a text: text (group 1), style (7), text height in
// paper units (40), location (10) and rotation (50).
class TDbSymbWithText : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbSymbWithText)
public:
    const wchar_t* GetText() const { return m_sText.c_str(); }
    void SetText(const wchar_t* text) { m_sText = text ? text : L""; }
    AcDbObjectId GetTextStyleId() const;
    void SetTextStyleId(AcDbObjectId id) { m_style.setId(id); }
    double GetTextHeight(int flag = 1) const { return ToWorld(m_dTextHeight, flag); }
    // Heights not above zero are refused.
    void SetTextHeight(double h, int flag = 1);
    AcGePoint3d GetLocation() const { return m_ptLocation; }
    void SetLocation(const AcGePoint3d& pt) { m_ptLocation = pt; }
    double GetRotation() const { return m_dRotation; }
    void SetRotation(double a) { m_dRotation = a; }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

protected:
    // The text rows (split at line breaks) as host texts, the first row's
    // base line at start and each next row one and a half heights lower,
    // along the rotation.
    void AppendTextRows(AcDbVoidPtrArray& out, const AcGePoint3d& start) const;
    // A piece between two points in the symbol's own frame (location at
    // the origin, x along the rotation, lengths in paper units).
    AcDbLine* Line(double x1, double y1, double x2, double y2) const;
    AcGePoint3d Local(double x, double y) const;

private:
    friend struct TEntityDecls2;
    std::wstring m_sText;
    zhost::SymbolRef m_style{zhost::SymbolRef::kTextStyle};
    double m_dTextHeight = 3.5; // paper units
    AcGePoint3d m_ptLocation{0, 0, 0};
    double m_dRotation = 0.0;
};

// An arrow from the location along the rotation, its text above the shaft.
class TDbSymbArrow : public TDbSymbWithText
{
    ACRX_DECLARE_MEMBERS(TDbSymbArrow)
public:
    // The shaft length in paper units, above zero.
    double GetLength(int flag = 1) const { return ToWorld(m_dLength, flag); }
    void SetLength(double l, int flag = 1);
    // Shaft, the two barbs, then the text.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    double m_dLength = 10.0;
};

// An elevation mark: a triangle whose tip is the location, a base line,
// and the elevation text (may hold several rows) above it.
class TDbSymbElevation : public TDbSymbWithText
{
    ACRX_DECLARE_MEMBERS(TDbSymbElevation)
public:
    // The three triangle sides and the base line, then one text per row.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
};

// A drawing index: a circle about the location (the centre) with the text
// in it.
class TDbSymbDrawingIndex : public TDbSymbWithText
{
    ACRX_DECLARE_MEMBERS(TDbSymbDrawingIndex)
public:
    AcGePoint3d GetCenter() const { return GetLocation(); }
    void SetCenter(const AcGePoint3d& pt) { SetLocation(pt); }
    double GetRadius(int flag = 1) const { return ToWorld(m_dRadius, flag); }
    // Radii not above zero are refused.
    void SetRadius(double r, int flag = 1);

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    // The circle, then the text.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    double m_dRadius = 5.0; // paper units
};

// ------------------------------------------------------------------ wire dimensions

// The mark drawn across a run of wires: a tick line from start to end with
// the text beside its middle. Its text height setter works in drawing
// units, as the dimension's user sizes it from the drawing scale.
class TWireDim : public TDbSymbWithText
{
    ACRX_DECLARE_MEMBERS(TWireDim)
public:
    AcGePoint3d GetStartPoint() const { return m_ptStart; }
    void SetStartPoint(const AcGePoint3d& pt) { m_ptStart = pt; }
    AcGePoint3d GetEndPoint() const { return m_ptEnd; }
    void SetEndPoint(const AcGePoint3d& pt) { m_ptEnd = pt; }
    // Text height in drawing units; the object must be open for write, and
    // heights not above zero are refused (eInvalidInput).
    double GetHeight() const { return GetTextHeight(0); }
    Acad::ErrorStatus SetHeight(double h);

    // Lower-left and upper-right corner of the extents; false when there
    // are none.
    bool GetExtend(AcGePoint3d& minPt, AcGePoint3d& maxPt) const;

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // The tick line, then the text rows from the tick's end.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    AcGePoint3d m_ptStart{0, 0, 0};
    AcGePoint3d m_ptEnd{0, 0, 0};
};

// A wire dimension over several runs; the text is shown only when its text
// flag is set.
class TMutiWireDim : public TWireDim
{
    ACRX_DECLARE_MEMBERS(TMutiWireDim)
public:
    bool GetTextFlag() const { return m_bTextFlag; }
    void SetTextFlag(bool on) { m_bTextFlag = on; }
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    bool m_bTextFlag = true;
};

// ------------------------------------------------------------------ openings

// What an opening's size is: width along the wall, height, and the
// thickness of the wall it sits in, all in drawing units.
class TOpeningData
{
public:
    double GetWidth() const { return m_dWidth; }
    void SetWidth(double w) { m_dWidth = w; }
    double GetHeight() const { return m_dHeight; }
    void SetHeight(double h) { m_dHeight = h; }
    // The whole thickness of the wall (flag 1); flag 0 gives half of it,
    // the distance from the wall's axis to either face.
    double GetWallThickness(int flag = 1) const { return flag ? m_dWallThickness : m_dWallThickness / 2.0; }
    void SetWallThickness(double t) { m_dWallThickness = t; }

private:
    friend struct TEntityDecls2;
    double m_dWidth = 900.0;
    double m_dHeight = 2100.0;
    double m_dWallThickness = 240.0;
};

// A door or window number and whether it is shown.
class TDbNumberedSymb : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbNumberedSymb)
public:
    const wchar_t* GetNumber() const { return m_sNumber.c_str(); }
    // The number's setters need the object open for write.
    Acad::ErrorStatus SetNumber(const wchar_t* number);
    bool GetShowNumber() const { return m_bShowNumber; }
    Acad::ErrorStatus SetShowNumber(bool show);
    double GetNumberHeight(int flag = 1) const { return ToWorld(m_dNumberHeight, flag); }
    // Heights not above zero are refused.
    void SetNumberHeight(double h, int flag = 1);

protected:
    // The number as a host text centred at pt along angle, when it is
    // shown and not empty.
    void AppendNumber(AcDbVoidPtrArray& out, const AcGePoint3d& pt, double angle) const;

private:
    friend struct TEntityDecls2;
    std::wstring m_sNumber;
    bool m_bShowNumber = true;
    double m_dNumberHeight = 3.5; // paper units
};

// A door or window in a wall: its centre on the wall's axis, the wall's
// direction, its size, the block drawing it (group 2) and two further
// block definitions (the plan and elevation pieces).
class TDbOpening : public TDbNumberedSymb
{
    ACRX_DECLARE_MEMBERS(TDbOpening)
public:
    const TOpeningData& GetOpeningData() const { return m_data; }
    void SetOpeningData(const TOpeningData& data) { m_data = data; }
    std::wstring GetBlockName() const { return m_block.name(); }
    void SetBlockName(const wchar_t* name) { m_block.setName(name ? name : L""); }
    AcGePoint3d GetPosition() const { return m_ptPosition; }
    void SetPosition(const AcGePoint3d& pt) { m_ptPosition = pt; }
    double GetAngle() const { return m_dAngle; }
    void SetAngle(double a) { m_dAngle = a; }

    AcDbObjectId GetFirstBlockId() const { return m_firstBlock; }
    // The block setters need the object open for write.
    Acad::ErrorStatus SetFirstBlockId(AcDbObjectId id);
    AcDbObjectId GetSecondBlockId() const { return m_secondBlock; }
    Acad::ErrorStatus SetSecondBlockId(AcDbObjectId id);

    // The four corners of the opening's cut in the wall (width by wall
    // thickness), counter-clockwise from the lower left in its own frame.
    void GetOutline(AcGePoint3d corners[4]) const;

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // The cut's outline as four lines, then the number.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    TOpeningData m_data;
    zhost::SymbolRef m_block{zhost::SymbolRef::kBlock};
    AcGePoint3d m_ptPosition{0, 0, 0};
    double m_dAngle = 0.0;
    AcDbObjectId m_firstBlock;
    AcDbObjectId m_secondBlock;
};

// A window turning round a wall corner: the corner point and the two legs'
// ends.
class TDbCornerWin : public TDbNumberedSymb
{
    ACRX_DECLARE_MEMBERS(TDbCornerWin)
public:
    AcGePoint3d GetCorner() const { return m_ptCorner; }
    void SetCorner(const AcGePoint3d& pt) { m_ptCorner = pt; }
    AcGePoint3d GetFirstEnd() const { return m_ptFirst; }
    void SetFirstEnd(const AcGePoint3d& pt) { m_ptFirst = pt; }
    AcGePoint3d GetSecondEnd() const { return m_ptSecond; }
    void SetSecondEnd(const AcGePoint3d& pt) { m_ptSecond = pt; }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // The two legs as lines, then the number at the corner.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    AcGePoint3d m_ptCorner{0, 0, 0};
    AcGePoint3d m_ptFirst{0, 0, 0};
    AcGePoint3d m_ptSecond{0, 0, 0};
};

// ------------------------------------------------------------------ text positions

// A running position in a text: the index of the next character a search
// starts from. A new position is set, at 0; a failed search unsets it.
class TTextPosition
{
public:
    bool IsSet() const { return m_nIndex >= 0; }
    int GetIndex() const { return m_nIndex; }
    // Negative indexes unset the position.
    void SetIndex(int index) { m_nIndex = index < 0 ? -1 : index; }
    void Unset() { m_nIndex = -1; }

private:
    int m_nIndex = 0;
};

// The world outlines (four corners each, in plan) of a run of characters.
class TTextRange
{
public:
    struct Outline
    {
        AcGePoint3d corners[4];
    };

    void Clear() { m_outlines.clear(); }
    void Add(const AcGePoint3d corners[4]);
    int GetCount() const { return static_cast<int>(m_outlines.size()); }
    const Outline& GetOutline(int i) const { return m_outlines.at(static_cast<size_t>(i)); }
    // Whether the outlines cover some area (false for an empty range or
    // characters of no size).
    bool HasExtent() const;
    // eInvalidExtents for an empty range.
    Acad::ErrorStatus GetExtents(AcDbExtents& extents) const;
    // Whether the point lies in an outline, looked at in plan (z ignored).
    bool Contains(const AcGePoint3d& pt) const;

private:
    std::vector<Outline> m_outlines;
};

// A piece of a text entity: its characters, where they start and their
// outlines.
class TSubText
{
public:
    TSubText(std::wstring text, int start, TTextRange range)
        : m_sText(std::move(text)), m_nStart(start), m_range(std::move(range))
    {
    }
    const wchar_t* GetText() const { return m_sText.c_str(); }
    int GetStart() const { return m_nStart; }
    const TTextRange& GetRange() const { return m_range; }

private:
    std::wstring m_sText;
    int m_nStart = 0;
    TTextRange m_range;
};

// The piece of text under a world point: the run of non-blank characters of
// one row holding the character under the point, from a kernel text or a
// host single-line text. A new object the caller deletes; null when the
// point is on no character, the entity is no text or cannot be opened.
TSubText* HitTestOnText(AcDbObjectId id, const AcGePoint3d& pt);
// The same over the entities of a selection set, the first hit in order.
TSubText* HitTestOnText(const ads_name ss, const AcGePoint3d& pt);

// ------------------------------------------------------------------ multi-row text

// The kernel's text of several rows: the text breaks into rows at line
// feeds; each row is placed like a single-line text at the location moved
// down by one line space per row (along the rotation).
class TDbMText : public TDbText
{
    ACRX_DECLARE_MEMBERS(TDbMText)
public:
    TDbMText() = default;

    // Base line to base line, paper units for flag 1; values not above
    // zero are refused.
    double GetLineSpace(int flag = 1) const { return ToWorld(m_dLineSpace, flag); }
    void SetLineSpace(double space, int flag = 1);
    int GetRowCount() const;

    bool GetCharOutline(int index, AcGePoint3d corners[4]) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // One host text per non-empty row.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    double m_dLineSpace = 5.0; // paper units
};
