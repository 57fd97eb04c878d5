// Positions and ranges in texts, the piece of text under a point, and the
// kernel's multi-row text. Like the classes of kentities.h each declares
// its DXF data once.
#pragma once

#include "platform/host/ads.h"
#include "platform/kernel/kentities.h"

#include <string>
#include <utility>
#include <vector>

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
