// Positions in the kernel's texts: character outlines, sub-text search,
// the piece under a point, and the multi-row text.
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/entname.h"
#include "platform/host/selection.h"
#include "platform/kernel/ktextpos.h"

#include <cmath>
#include <cstring>
#include <memory>

// TDbMText derives from TDbText, so a cast to TDbText accepts both kinds.
ACRX_DXF_DEFINE_MEMBERS(TDbMText, TDbText, L"ZOR_MTEXT")

namespace
{
double Cross(const AcGePoint3d& o, const AcGePoint3d& a, const AcGePoint3d& b)
{
    // Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o
    // to a. For (0,0), (4,0), (1,2) it is 8.
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Inside or on the edge of a convex four-corner outline, either turn.
bool InQuad(const AcGePoint3d c[4], const AcGePoint3d& pt)
{
    // A point inside lies on the same side of all four edges, so seeing both signs means it is
    // outside. A zero, for a point on an edge line, sets neither flag, and either turning
    // direction works because no particular sign is asked for.
    bool neg = false, pos = false;
    for (int i = 0; i < 4; ++i)
    {
        double k = Cross(c[i], c[(i + 1) % 4], pt);
        neg = neg || k < 0.0;
        pos = pos || k > 0.0;
    }
    return !(neg && pos);
}

double QuadArea(const AcGePoint3d c[4])
{
    // Adds the two triangles on either side of the diagonal from corner 0 to corner 2. The
    // absolute value makes the result independent of the turning direction.
    return std::fabs(Cross(c[0], c[1], c[2]) + Cross(c[0], c[2], c[3])) / 2.0;
}

// The box of a run of n equal characters split into its characters.
void SplitBox(const AcGePoint3d box[4], int n, int i, AcGePoint3d out[4])
{
    // Cuts the box at equal fractions along its base and top edges; for n = 4 and i = 1 these are
    // 0.25 and 0.5. n must not be zero, which the callers ensure by checking the index first. The
    // result keeps the corner order of the box.
    double a = double(i) / n, b = double(i + 1) / n;
    AcGeVector3d base = box[1] - box[0];
    AcGeVector3d top = box[2] - box[3];
    out[0] = box[0] + base * a;
    out[1] = box[0] + base * b;
    out[2] = box[3] + top * b;
    out[3] = box[3] + top * a;
}

// Column (0 left, 1 centre, 2 right) and row (0 base line, 1 middle, 2 top)
// of an alignment code, as the single-line text places itself.
void AlignmentGrid(int a, int& col, int& row)
{
    // Has to decode the codes exactly as the single-line text does, or a text with one row would
    // be placed differently by the two classes.
    if (a >= 1 && a <= 9)
    {
        col = (a - 1) % 3;
        row = (a - 1) / 3;
        return;
    }
    row = 0;
    col = a == 11 ? 1 : a == 12 ? 2 : 0;
}

bool IsBlank(wchar_t c)
{
    // Line breaks count as blanks, so a word found by HitTestOn cannot run from one row into the
    // next.
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == 0x3000;
}

TSubText* HitTestOn(const TDbText& text, const AcGePoint3d& pt)
{
    // Finds the first non-blank character whose outline holds the point and widens it to the whole
    // word. In "AB CD" a point on D (index 4) moves the start back to 3 and the end to 5, giving
    // "CD". A point on a blank or beside the text gives null. The caller owns the returned object.
    std::wstring s = text.GetText();
    int n = static_cast<int>(s.size());
    for (int i = 0; i < n; ++i)
    {
        AcGePoint3d c[4];
        // The order matters: c is filled by GetCharOutline and may be read by InQuad only when
        // that succeeded.
        if (IsBlank(s[size_t(i)]) || !text.GetCharOutline(i, c) || !InQuad(c, pt))
            continue;
        int from = i, to = i + 1;
        while (from > 0 && !IsBlank(s[size_t(from - 1)]))
            --from;
        while (to < n && !IsBlank(s[size_t(to)]))
            ++to;
        TTextRange range;
        for (int k = from; k < to; ++k)
            if (text.GetCharOutline(k, c))
                range.Add(c);
        return new TSubText(s.substr(size_t(from), size_t(to - from)), from, std::move(range));
    }
    return nullptr;
}
} // namespace

// ---------------------------------------------------------------- range

void TTextRange::Add(const AcGePoint3d corners[4])
{
    // The corners are copied, so the caller may reuse its array for the next character.
    Outline o;
    for (int i = 0; i < 4; ++i)
        o.corners[i] = corners[i];
    m_outlines.push_back(o);
}

bool TTextRange::HasExtent() const
{
    for (const Outline& o : m_outlines)
        if (QuadArea(o.corners) > 0.0)
            return true;
    return false;
}

bool TTextRange::Contains(const AcGePoint3d& pt) const
{
    // Each outline is tested by itself, so the space between two rows or words is not part of the
    // range.
    for (const Outline& o : m_outlines)
        if (InQuad(o.corners, pt))
            return true;
    return false;
}

// ---------------------------------------------------------------- single-line text

bool TDbText::GetCharOutline(int index, AcGePoint3d corners[4]) const
{
    int n = static_cast<int>(m_sText.size());
    // On a bad index the corners are left as they were. An empty text stops here too, which keeps
    // a count of zero away from SplitBox.
    if (index < 0 || index >= n)
        return false;
    AcGePoint3d box[4];
    GetOutline(box);
    SplitBox(box, n, index, corners);
    return true;
}

bool TDbText::FindSubText(const wchar_t* sub, TTextPosition& pos, TTextRange& range) const
{
    // The position is both input and output: the search starts there, or at 0 when it is unset,
    // and a match moves it just past the text found. Searching "aXbX" for "X" repeatedly finds
    // index 1 (position 2), then 3 (position 4), then fails. A failure unsets the position, so the
    // next call starts over. The range is emptied first and so never keeps outlines of an earlier
    // match.
    range.Clear();
    int start = pos.IsSet() ? pos.GetIndex() : 0;
    // A start equal to the length is allowed: it is where a match at the very end leaves the
    // position, and the search then simply finds nothing.
    if (!sub || !*sub || start > static_cast<int>(m_sText.size()))
    {
        pos.Unset();
        return false;
    }
    size_t at = m_sText.find(sub, size_t(start));
    if (at == std::wstring::npos)
    {
        pos.Unset();
        return false;
    }
    int len = static_cast<int>(std::wcslen(sub));
    for (int i = int(at); i < int(at) + len; ++i)
    {
        AcGePoint3d c[4];
        // a line break has no outline
        if (m_sText[size_t(i)] != L'\n' && GetCharOutline(i, c))
            range.Add(c);
    }
    pos.SetIndex(int(at) + len);
    return true;
}

// ---------------------------------------------------------------- hit test

TSubText* HitTestOnText(AcDbObjectId id, const AcGePoint3d& pt)
{
    AcDbEntity* ent = nullptr;
    if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    // The hit carries its own copy of the word and the outlines, so it can outlive the entity
    // being closed below.
    TSubText* hit = nullptr;
    if (auto* kt = TDbText::cast(ent))
        hit = HitTestOn(*kt, pt);
    else if (auto* ht = AcDbText::cast(ent))
    {
        // a host text is looked at as the kernel text it converts to
        auto temp = std::make_unique<TDbText>();
        if (temp->ConvertFrom(ht) == Acad::eOk)
            hit = HitTestOn(*temp, pt);
    }
    ent->close();
    return hit;
}

TSubText* HitTestOnText(const ads_name ss, const AcGePoint3d& pt)
{
    int32_t len = 0;
    if (acedSSLength(ss, &len) != RTNORM)
        return nullptr;
    // Members are tried in the order of the set and the first hit wins; one that cannot be
    // resolved is passed over and does not end the search.
    for (int32_t i = 0; i < len; ++i)
    {
        ads_name en;
        AcDbObjectId id;
        if (acedSSName(ss, i, en) != RTNORM || acdbGetObjectId(id, en) != Acad::eOk)
            continue;
        if (TSubText* hit = HitTestOnText(id, pt))
            return hit;
    }
    return nullptr;
}

// ---------------------------------------------------------------- multi-row text

void TDbMText::SetLineSpace(double space, int flag)
{
    double v = ToPaper(space, flag);
    if (v > 0.0)
        m_dLineSpace = v;
}

int TDbMText::GetRowCount() const
{
    // One more than the number of line breaks, so an empty text has one row and "A\nB\n" has
    // three.
    int rows = 1;
    for (const wchar_t* p = GetText(); *p; ++p)
        rows += *p == L'\n' ? 1 : 0;
    return rows;
}

bool TDbMText::GetCharOutline(int index, AcGePoint3d corners[4]) const
{
    std::wstring s = GetText();
    if (index < 0 || index >= static_cast<int>(s.size()) || s[size_t(index)] == L'\n')
        return false;
    // Finds the row around the index. In "AB\nCDE" index 4 gives a row start of 3 and an end of 6,
    // so it is character 1 of 3 in row 1. The character itself is no break at this point, so the
    // backward search stops at the break before it.
    size_t rowStart = s.rfind(L'\n', size_t(index));
    rowStart = rowStart == std::wstring::npos ? 0 : rowStart + 1;
    size_t rowEnd = s.find(L'\n', size_t(index));
    if (rowEnd == std::wstring::npos)
        rowEnd = s.size();
    int row = 0;
    for (size_t i = 0; i < rowStart; ++i)
        row += s[i] == L'\n' ? 1 : 0;
    int n = static_cast<int>(rowEnd - rowStart);

    int col = 0, vrow = 0;
    AlignmentGrid(GetAlignment(), col, vrow);
    // The width is that of this row alone, so centred and right-aligned rows are each placed by
    // their own length.
    double h = GetHeight(0), w = double(n) * h * GetWidthFactor();
    // The vertical alignment places the first row, and each further row goes down by one line
    // space. On the base line with a spacing of 3, row 2 has y0 = -6.
    double x0 = -w * col / 2.0, y0 = -h * vrow / 2.0 - GetLineSpace(0) * row;
    const double xs[4] = {x0, x0 + w, x0 + w, x0};
    const double ys[4] = {y0, y0, y0 + h, y0 + h};
    double c = std::cos(GetRotation()), sn = std::sin(GetRotation());
    AcGePoint3d loc = GetLocation(), box[4];
    for (int i = 0; i < 4; ++i)
        box[i] = AcGePoint3d(loc.x + xs[i] * c - ys[i] * sn, loc.y + xs[i] * sn + ys[i] * c, loc.z);
    SplitBox(box, n, index - int(rowStart), corners);
    return true;
}

Acad::ErrorStatus TDbMText::getGeomExtents(AcDbExtents& extents) const
{
    AcDbExtents box;
    // The location is added first so that a text with no characters, or only line breaks, still
    // has a valid box.
    box.addPoint(GetLocation());
    int n = static_cast<int>(std::wcslen(GetText()));
    for (int i = 0; i < n; ++i)
    {
        AcGePoint3d c[4];
        if (GetCharOutline(i, c))
            for (const AcGePoint3d& p : c)
                box.addPoint(p);
    }
    extents = box;
    return Acad::eOk;
}

Acad::ErrorStatus TDbMText::transformBy(const AcGeMatrix3d& xform)
{
    // The height before the change is kept because the base method scales only the height. The
    // ratio of new to old then scales the line spacing: when 2.5 becomes 5, a spacing of 4 becomes
    // 8.
    double before = GetHeight(1);
    if (Acad::ErrorStatus es = TDbText::transformBy(xform); es != Acad::eOk)
        return es;
    m_dLineSpace *= GetHeight(1) / before;
    return Acad::eOk;
}

Acad::ErrorStatus TDbMText::explode(AcDbVoidPtrArray& entitySet) const
{
    std::wstring s = GetText();
    size_t start = 0;
    // The end of the text is a valid start, standing for an empty last row. The step to end + 1
    // then passes the length and ends the loop.
    while (start <= s.size())
    {
        size_t end = s.find(L'\n', start);
        if (end == std::wstring::npos)
            end = s.size();
        // An empty row makes no entity but keeps its place, since GetCharOutline counts the breaks
        // before each later row.
        if (end > start)
        {
            AcGePoint3d c[4];
            GetCharOutline(int(start), c);
            std::wstring row = s.substr(start, end - start);
            // The row starts at the base left corner of its first character. The alignment is
            // already contained in that point, so the new text keeps its default left, base-line
            // placement.
            auto* text = new AcDbText(c[0], row.c_str(), GetStyleId(), GetHeight(0), GetRotation());
            text->setWidthFactor(GetWidthFactor());
            text->setPropertiesFrom(this);
            entitySet.append(text);
        }
        start = end + 1;
    }
    return Acad::eOk;
}
