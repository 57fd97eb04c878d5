#include "platform/pipe/mtextnew.h"

#include "platform/host/dbobject.h"
#include "platform/host/docman.h"
#include "platform/host/dxfattr.h"
#include "platform/host/status.h"
#include "platform/mfc/richedit.h"

#include <string>
#include <vector>

ACRX_DXF_DEFINE_MEMBERS(TDbMTextNew, TDbMText, L"ZOR_MTEXTNEW")

namespace
{
TDbMTextNew::EditMethod g_editMethod = nullptr;

// The object is closed again before its method runs, which may open it for
// write.
int DispatchEdit(AcDbObjectId id)
{
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, id, AcDb::kForRead) != Acad::eOk)
        return RTERROR;
    const bool text = obj->isKindOf(TDbMTextNew::desc());
    const bool frame = obj->isKindOf(TDbFloorRect::desc());
    obj->close();
    if (text)
        return TDbMTextNew::Edit(id);
    if (frame)
        return TDbFloorRect::Edit(id);
    return RTERROR;
}

struct DispatchInstaller
{
    DispatchInstaller() { zhost::setEditMethodDispatcher(DispatchEdit); }
};
const DispatchInstaller g_installDispatch;

// The characters the entity shows, rows joined by line feeds, and for each
// of them its position in an editing box holding the content without its
// codes (carriage return and line feed one position each).
struct ShownText
{
    std::wstring text;
    std::vector<int> boxPos; // per character of text; -1 for the line feeds
};

ShownText Shown(const std::wstring& content)
{
    ShownText out;
    int pos = 0;
    for (size_t i = 0; i < content.size(); ++i)
    {
        const wchar_t c = content[i];
        if (c == L'$')
        {
            // A code runs past two bars to its closing mark, or to the end.
            size_t end = i + 1;
            for (int bars = 0; end < content.size() && (bars < 2 || content[end] != L'$'); ++end)
                bars += content[end] == L'|' ? 1 : 0;
            i = end;
            continue;
        }
        if (c != L'\r')
        {
            out.text.push_back(c);
            out.boxPos.push_back(c == L'\n' ? -1 : pos);
        }
        pos += zmfc::richEditWidth(std::wstring(1, c));
    }
    return out;
}

// Inside the outline (lower left, lower right, upper right, upper left),
// looked at in plan.
bool InQuad(const AcGePoint3d corners[4], const AcGePoint3d& pt)
{
    bool left = false, right = false;
    for (int i = 0; i < 4; ++i)
    {
        const AcGePoint3d& a = corners[i];
        const AcGePoint3d& b = corners[(i + 1) % 4];
        const double cross = (b.x - a.x) * (pt.y - a.y) - (b.y - a.y) * (pt.x - a.x);
        left = left || cross > 1e-12;
        right = right || cross < -1e-12;
    }
    return !(left && right);
}
} // namespace

struct TMTextNewDecl
{
    static DxfClassDecl decl()
    {
        using C = TDbMTextNew;
        DxfSection s;
        s.marker = L"TDbMTextNew";
        s.attrs.push_back(dxfattr::member(45, DxfType::Real, &C::m_dPageWidth));
        s.attrs.push_back(dxfattr::member(46, DxfType::Real, &C::m_dPageHeight));
        s.attrs.push_back(dxfattr::member(47, DxfType::Real, &C::m_dPageDist));
        s.attrs.push_back(dxfattr::member(73, DxfType::Int, &C::m_nPageStyle));
        return dxfattr::declare(std::move(s));
    }
};

namespace
{
const DxfClassDecl kMTextNewDecl = TMTextNewDecl::decl();
const dxfattr::Registrar kRegister(TDbMTextNew::desc(), &kMTextNewDecl);
} // namespace

TDbMTextNew::EditMethod TDbMTextNew::SetEditMethod(EditMethod method)
{
    EditMethod old = g_editMethod;
    g_editMethod = method;
    return old;
}

TDbMTextNew::EditMethod TDbMTextNew::GetEditMethod()
{
    return g_editMethod;
}

int TDbMTextNew::Edit(AcDbObjectId id)
{
    return g_editMethod ? g_editMethod(id) : 0;
}

void TDbMTextNew::SetPageWidth(double width, int flag)
{
    const double v = ToPaper(width, flag);
    if (v > 0.0)
        m_dPageWidth = v;
}

void TDbMTextNew::SetPageHeight(double height, int flag)
{
    const double v = ToPaper(height, flag);
    if (v > 0.0)
        m_dPageHeight = v;
}

void TDbMTextNew::SetPageDist(double dist, int flag)
{
    const double v = ToPaper(dist, flag);
    if (v >= 0.0)
        m_dPageDist = v;
}

void TDbMTextNew::SetPageStyle(int style)
{
    if (style == 0 || style == 1)
        m_nPageStyle = style;
}

bool TDbMTextNew::GetCurWordPos(const AcGePoint3d& pt, int& start, int& end) const
{
    const ShownText shown = Shown(GetText());
    // The kernel's text laid out with the shown characters finds the one
    // under the point.
    TDbMText layout;
    layout.SetPScale(GetPScale());
    layout.SetText(shown.text.c_str());
    layout.SetHeight(GetHeight(1), 1);
    layout.SetWidthFactor(GetWidthFactor());
    layout.SetRotation(GetRotation());
    layout.SetLocation(GetLocation());
    layout.SetAlignment(GetAlignment());
    layout.SetLineSpace(GetLineSpace(1), 1);
    const int n = static_cast<int>(shown.text.size());
    for (int i = 0; i < n; ++i)
    {
        AcGePoint3d corners[4];
        if (!layout.GetCharOutline(i, corners) || !InQuad(corners, pt))
            continue;
        auto blank = [&](int k) { return shown.text[size_t(k)] == L' ' || shown.text[size_t(k)] == L'\n'; };
        if (blank(i))
            return false;
        int first = i, last = i;
        while (first > 0 && !blank(first - 1))
            --first;
        while (last + 1 < n && !blank(last + 1))
            ++last;
        start = shown.boxPos[size_t(first)];
        end = shown.boxPos[size_t(last)] + zmfc::richEditWidth(std::wstring(1, shown.text[size_t(last)]));
        return true;
    }
    return false;
}
