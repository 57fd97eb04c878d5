#include "platform/host/dxf.h"

#include "platform/host/angles.h"
#include "platform/host/dbobject.h"
#include "platform/host/rx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <unordered_map>

int64_t DxfGroup::asInt(int64_t fallback) const
{
    if (auto p = std::get_if<int64_t>(&value))
        return *p;
    if (auto d = std::get_if<double>(&value))
        return std::isfinite(*d) ? static_cast<int64_t>(std::llround(*d)) : fallback;
    return fallback;
}

double DxfGroup::asReal(double fallback) const
{
    if (auto d = std::get_if<double>(&value))
        return *d;
    if (auto p = std::get_if<int64_t>(&value))
        return static_cast<double>(*p);
    return fallback;
}

std::wstring DxfGroup::asString() const
{
    if (auto s = std::get_if<std::wstring>(&value))
        return *s;
    return std::wstring();
}

AcGePoint3d DxfGroup::asPoint() const
{
    if (auto p = std::get_if<AcGePoint3d>(&value))
        return *p;
    return AcGePoint3d(0, 0, 0);
}

AcDbObjectId DxfGroup::asId() const
{
    if (auto p = std::get_if<AcDbObjectId>(&value))
        return *p;
    return AcDbObjectId();
}

namespace
{
DxfKind kindOfCode(int code)
{
    if (code == -1 || code == -2)
        return DxfKind::Ename;
    if (code < 0)
        return DxfKind::None;
    if (code == 5 || code == 105 || code == 1005)
        return DxfKind::Handle;
    if (code <= 9)
        return DxfKind::String;
    if ((code >= 10 && code <= 18) || (code >= 110 && code <= 112) || code == 210 ||
        (code >= 1010 && code <= 1013))
        return DxfKind::Point;
    if (code <= 59)
        return DxfKind::Real;
    if (code <= 79)
        return DxfKind::Int16;
    if (code >= 90 && code <= 99)
        return DxfKind::Int32;
    if (code == 100 || code == 101 || code == 102)
        return DxfKind::String;
    if (code >= 110 && code <= 149)
        return DxfKind::Real;
    if (code >= 160 && code <= 169)
        return DxfKind::Int64;
    if (code >= 170 && code <= 179)
        return DxfKind::Int16;
    if (code >= 210 && code <= 239)
        return DxfKind::Real;
    if (code >= 270 && code <= 289)
        return DxfKind::Int16;
    if (code >= 290 && code <= 299)
        return DxfKind::Bool;
    if (code >= 300 && code <= 309)
        return DxfKind::String;
    if (code >= 310 && code <= 319)
        return DxfKind::Binary;
    if (code >= 320 && code <= 329)
        return DxfKind::Handle;
    if (code >= 330 && code <= 369)
        return DxfKind::ObjectRef;
    if (code >= 370 && code <= 389)
        return DxfKind::Int16;
    if (code >= 390 && code <= 399)
        return DxfKind::ObjectRef;
    if (code >= 400 && code <= 409)
        return DxfKind::Int16;
    if (code >= 410 && code <= 419)
        return DxfKind::String;
    if (code >= 420 && code <= 429)
        return DxfKind::Int32;
    if (code >= 430 && code <= 439)
        return DxfKind::String;
    if (code >= 440 && code <= 459)
        return DxfKind::Int32;
    if (code >= 460 && code <= 469)
        return DxfKind::Real;
    if (code >= 470 && code <= 479)
        return DxfKind::String;
    if (code >= 480 && code <= 481)
        return DxfKind::ObjectRef;
    if (code == 999)
        return DxfKind::String;
    if (code == 1004)
        return DxfKind::Binary;
    if (code >= 1000 && code <= 1009)
        return DxfKind::String;
    if (code >= 1010 && code <= 1059)
        return DxfKind::Real;
    if (code >= 1060 && code <= 1070)
        return DxfKind::Int16;
    if (code == 1071)
        return DxfKind::Int32;
    return DxfKind::None;
}
} // namespace

// Asked for every group read or written: the codes a file may hold are
// looked up in a table made once.
DxfKind dxfKindOfCode(int code)
{
    constexpr int kLow = -10, kHigh = 1071;
    static const auto table = []
    {
        std::array<DxfKind, kHigh - kLow + 1> t{};
        for (int c = kLow; c <= kHigh; ++c)
            t[static_cast<size_t>(c - kLow)] = kindOfCode(c);
        return t;
    }();
    if (code >= kLow && code <= kHigh)
        return table[static_cast<size_t>(code - kLow)];
    return kindOfCode(code);
}

std::vector<const DxfClassDecl*> dxfDeclChain(const AcRxClass* cls)
{
    std::vector<const DxfClassDecl*> chain;
    for (const AcRxClass* c = cls; c; c = c->myParent())
        if (c->dxfDecl())
            chain.push_back(c->dxfDecl());
    std::reverse(chain.begin(), chain.end());
    return chain;
}

namespace
{
struct FlatSection
{
    const DxfSection* section;
    int index;
    // The marker's length as it was when the sections were taken: written
    // for every object, measured once.
    const wchar_t* marker;
    size_t markerLength;

    std::wstring_view markerText() const
    {
        return marker == section->marker ? std::wstring_view(marker, markerLength)
                                         : std::wstring_view(section->marker);
    }
};

// The sections of a class and its parents, most basic first. Every object
// read or written asks for them, so they are kept per class, and taken again
// when a declaration of the chain was set or changed since.
const std::vector<FlatSection>& flatten(const AcRxClass* cls)
{
    struct Link
    {
        const DxfClassDecl* decl;
        const DxfSection* sections;
        size_t count;
        bool operator==(const Link& o) const
        {
            return decl == o.decl && sections == o.sections && count == o.count;
        }
    };
    struct Entry
    {
        std::vector<Link> chain; // most derived first
        std::vector<FlatSection> flat;
    };
    thread_local std::unordered_map<const AcRxClass*, Entry> cache;
    Entry& e = cache[cls];
    size_t n = 0;
    bool same = true;
    for (const AcRxClass* c = cls; c; c = c->myParent())
        if (const DxfClassDecl* d = c->dxfDecl())
        {
            const Link link{d, d->sections.data(), d->sections.size()};
            same = same && n < e.chain.size() && e.chain[n] == link;
            ++n;
        }
    if (same && n == e.chain.size())
        return e.flat;
    e.chain.clear();
    e.flat.clear();
    for (const AcRxClass* c = cls; c; c = c->myParent())
        if (const DxfClassDecl* d = c->dxfDecl())
            e.chain.push_back({d, d->sections.data(), d->sections.size()});
    int k = 0;
    for (auto it = e.chain.rbegin(); it != e.chain.rend(); ++it)
        for (const DxfSection& s : it->decl->sections)
            e.flat.push_back({&s, k++, s.marker, s.marker ? std::wcslen(s.marker) : 0});
    return e.flat;
}

// The value as the form writes it, converted in place (no copy of a text).
void toForm(const DxfAttr& a, DxfValue& v, DxfForm form, bool& flat)
{
    flat = a.type == DxfType::Point2d;
    if (a.type == DxfType::Angle && form == DxfForm::File)
    {
        if (auto d = std::get_if<double>(&v))
            *d = *d * 180.0 / zhost::kPi;
    }
}

// The value as the attribute holds it: v itself when it needs no
// conversion, else the converted value in scratch.
const DxfValue& fromForm(const DxfAttr& a, const DxfValue& v, DxfForm form, DxfValue& scratch)
{
    if (a.type == DxfType::Angle && form == DxfForm::File)
    {
        if (auto d = std::get_if<double>(&v))
            return scratch = DxfValue(*d * zhost::kPi / 180.0);
        if (auto i = std::get_if<int64_t>(&v))
            return scratch = DxfValue(static_cast<double>(*i) * zhost::kPi / 180.0);
    }
    if ((a.type == DxfType::Real || a.type == DxfType::Angle) && std::holds_alternative<int64_t>(v))
        return scratch = DxfValue(static_cast<double>(std::get<int64_t>(v)));
    return v;
}

const DxfAttr* findAttr(const DxfSection& s, int code)
{
    for (const DxfAttr& a : s.attrs)
        if (a.code == code)
            return &a;
    return nullptr;
}
} // namespace

namespace
{
// dxfOutFields' groups handed on one by one. What a section's outExtra
// gives is gathered first: it is written for a list.
struct SinkOut
{
    DxfGroupSink& sink;
    DxfGroupList extra;

    void push_back(const DxfGroup& g) { sink.put(g.code, g.value, g.flat); }
    void emplace_back(int code, const DxfValue& v, bool flat) { sink.put(code, v, flat); }
    void marker(std::wstring_view m) { sink.putText(100, m); }
};

void marker(DxfGroupList& out, const FlatSection& fs)
{
    out.push_back(DxfGroup::str(100, fs.section->marker));
}

void marker(SinkOut& out, const FlatSection& fs)
{
    out.marker(fs.markerText());
}

void outExtra(const DxfSection& s, const AcDbObject* obj, DxfGroupList& out, DxfForm form)
{
    s.outExtra(obj, out, form);
}

void outExtra(const DxfSection& s, const AcDbObject* obj, SinkOut& out, DxfForm form)
{
    out.extra.clear();
    s.outExtra(obj, out.extra, form);
    for (const DxfGroup& g : out.extra)
        out.push_back(g);
}

template <class Out> void outFields(const AcDbObject* obj, Out& out, DxfForm form, bool withXdata)
{
    const auto& raw = obj->rawGroups();
    for (const auto& r : raw)
        if (r.section < 0)
            out.push_back(r.group);
    for (const FlatSection& fs : flatten(obj->isA()))
    {
        const DxfSection& s = *fs.section;
        if (s.marker)
            marker(out, fs);
        for (const DxfAttr& a : s.attrs)
        {
            if (a.present && !a.present(obj))
                continue;
            bool flat = false;
            DxfValue v = a.get(obj);
            toForm(a, v, form, flat);
            out.emplace_back(a.code, std::move(v), flat);
        }
        if (s.outExtra)
            outExtra(s, obj, out, form);
        for (const auto& r : raw)
            if (r.section == fs.index)
                out.push_back(r.group);
    }
    if (withXdata)
        for (const DxfGroup& g : obj->xdataGroups())
            out.push_back(g);
}
} // namespace

void dxfOutFields(const AcDbObject* obj, DxfGroupList& out, DxfForm form, bool withXdata)
{
    outFields(obj, out, form, withXdata);
}

void dxfOutFields(const AcDbObject* obj, DxfGroupSink& sink, DxfForm form, bool withXdata)
{
    SinkOut out{sink, {}};
    outFields(obj, out, form, withXdata);
}

Acad::ErrorStatus dxfInFields(AcDbObject* obj, const DxfGroupList& in, DxfForm form, bool keepUnknown)
{
    return dxfInFields(obj, in.data(), in.data() + in.size(), form, keepUnknown);
}

namespace
{
// Per-section state of one call: on the stack for the chains classes have
// (a few sections), on the heap beyond.
template <class T> class SectionState
{
public:
    explicit SectionState(size_t n, T init) : m_heap(n > kInline ? n : 0, init)
    {
        m_data = n > kInline ? m_heap.data() : m_inline;
        std::fill(m_data, m_data + n, init);
    }
    SectionState(const SectionState&) = delete;
    SectionState& operator=(const SectionState&) = delete;
    T& operator[](size_t k) { return m_data[k]; }

private:
    static constexpr size_t kInline = 16;
    T m_inline[kInline];
    std::vector<T> m_heap;
    T* m_data;
};
} // namespace

Acad::ErrorStatus dxfInFields(AcDbObject* obj, const DxfGroup* inBegin, const DxfGroup* inEnd, DxfForm form,
                              bool keepUnknown)
{
    const std::vector<FlatSection>& sections = flatten(obj->isA());
    SectionState<char> begun(sections.size(), 0);
    // Markers are compared for every group 100 with every section: their
    // lengths are taken once.
    SectionState<size_t> markerLength(sections.size(), 0);
    for (size_t k = 0; k < sections.size(); ++k)
        if (const wchar_t* m = sections[k].section->marker)
            markerLength[k] = std::wcslen(m);
    auto isMarker = [&](const DxfGroup& g, size_t k)
    {
        const std::wstring* s = std::get_if<std::wstring>(&g.value);
        const wchar_t* m = sections[k].section->marker;
        return m && s && s->size() == markerLength[k] && std::wmemcmp(s->data(), m, s->size()) == 0;
    };
    auto begin = [&](size_t k)
    {
        if (!begun[k])
        {
            begun[k] = true;
            if (sections[k].section->inBegin)
                sections[k].section->inBegin(obj, form);
        }
    };

    Acad::ErrorStatus result = Acad::eOk;
    int current = -1;       // flat index of the section the groups belong to
    bool inUnknown = false; // after a subclass marker this class does not declare
    bool sawMarker = false;
    DxfGroupList xdata;
    bool hasXdata = false;
    if (keepUnknown && !obj->rawGroups().empty())
        obj->mutableRawGroups().clear();

    auto keep = [&](const DxfGroup& g)
    {
        if (keepUnknown)
            obj->mutableRawGroups().push_back({current, g});
        else if (result == Acad::eOk)
            result = Acad::eInvalidInput;
    };

    bool embedded = false; // after group 101: an embedded object, kept whole
    SectionState<char> markerGiven(sections.size(), 0);
    SectionState<size_t> order(sections.size() + 1, 0); // taken again for every group
    size_t orderSize = 0;
    for (const DxfGroup* p = inBegin; p < inEnd; ++p)
    {
        const DxfGroup& g = *p;
        if (g.code == 1001)
            break;
        if (g.code == 100)
            for (size_t k = 0; k < sections.size(); ++k)
                if (isMarker(g, k))
                    markerGiven[k] = true;
    }
    for (const DxfGroup* p = inBegin; p < inEnd; ++p)
    {
        const DxfGroup& g = *p;
        if (g.code >= 1000 || hasXdata)
        {
            // Extended data runs to the end of the object.
            if (g.code == 1001)
                hasXdata = true;
            if (hasXdata)
            {
                xdata.push_back(g);
                continue;
            }
        }
        if (g.code == -1 || g.code == 0 || g.code == 5)
            continue;
        // An embedded object (paragraph text's column data) repeats codes of
        // its entity: it belongs to the entity but sets none of its values.
        if (g.code == 101 || embedded)
        {
            embedded = true;
            keep(g);
            continue;
        }
        if (g.code == 100)
        {
            sawMarker = true;
            int found = -1;
            for (size_t k = 0; k < sections.size(); ++k)
                if (static_cast<int>(k) > current && isMarker(g, k))
                {
                    found = static_cast<int>(k);
                    break;
                }
            if (found < 0)
            {
                // A marker met again (sloppy writers) or one we do not know.
                for (size_t k = 0; k < sections.size(); ++k)
                    if (isMarker(g, k))
                    {
                        found = static_cast<int>(k);
                        break;
                    }
            }
            if (found >= 0)
            {
                current = found;
                inUnknown = false;
            }
            else
            {
                keep(g);
                inUnknown = true;
            }
            continue;
        }
        if (inUnknown)
        {
            keep(g);
            continue;
        }

        // Candidate sections: the current one when markers are in use, then
        // the sections whose marker the groups leave out (some writers give
        // only the entity's marker and put the class's groups behind it),
        // otherwise every section; each from the most derived class up.
        orderSize = 0;
        if (sawMarker && current >= 0)
            order[orderSize++] = static_cast<size_t>(current);
        for (size_t k = sections.size(); k-- > 0;)
            if (!sawMarker || (static_cast<int>(k) != current && !markerGiven[k]))
                order[orderSize++] = k;

        bool done = false;
        for (size_t o = 0; o < orderSize; ++o)
        {
            const size_t k = order[o];
            const DxfAttr* a = findAttr(*sections[k].section, g.code);
            if (!a)
                continue;
            begin(k);
            if (!a->set)
            {
                done = true; // written for readers, derived on our side
                break;
            }
            DxfValue scratch;
            Acad::ErrorStatus es = a->set(obj, fromForm(*a, g.value, form, scratch));
            if (es != Acad::eOk)
            {
                if (form == DxfForm::List && result == Acad::eOk)
                    result = es;
                else if (form == DxfForm::File)
                    keep(g);
            }
            done = true;
            break;
        }
        if (!done)
            for (size_t o = 0; o < orderSize; ++o)
            {
                const size_t k = order[o];
                const DxfSection& s = *sections[k].section;
                if (!s.inExtra)
                    continue;
                begin(k);
                if (s.inExtra(obj, g, form))
                {
                    done = true;
                    break;
                }
            }
        if (!done)
            keep(g);
    }
    if (hasXdata)
    {
        Acad::ErrorStatus es = obj->setXdataGroups(xdata, form == DxfForm::List);
        if (es != Acad::eOk && result == Acad::eOk)
            result = es;
    }
    return result;
}
