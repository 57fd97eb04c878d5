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
constexpr DxfKind kindOfCode(int code)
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

constinit const DxfKindTable kDxfKinds = []
{
    DxfKindTable t{};
    for (int c = DxfKindTable::kLow; c <= DxfKindTable::kHigh; ++c)
        t.kinds[c - DxfKindTable::kLow] = kindOfCode(c);
    return t;
}();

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

// An attribute that claims a group code: the first of its section with that
// code.
struct Claim
{
    int code;
    int section; // flat index
    const DxfAttr* attr;
};

// What reading and writing need of a class: its sections, and for each group
// code the attributes that claim it, so that a group read costs one look-up
// rather than a scan of every section.
struct ClassLayout
{
    std::vector<FlatSection> flat;
    // By code, and for one code the most derived section first: the order
    // in which a group that has no section of its own is offered.
    std::vector<Claim> claims;
    // For the codes a file holds, where each one's claims begin (one more
    // entry at the end); other codes are searched for.
    static constexpr int kLowCode = -10, kHighCode = 1071;
    std::vector<uint32_t> claimStart;

    // What was done with each group of the last object of the class whose
    // codes and markers alone decided it (no embedded object, no unknown
    // marker, nothing offered to extra data): the next object with the same
    // codes and markers is read by doing it again.
    struct Step
    {
        int code;
        int section;         // a marker's, or the attribute's
        int current;         // where a refused value is kept
        const DxfAttr* attr; // null for a marker or a header group
    };
    mutable std::vector<Step> replay;
    mutable std::vector<Step> recording;
    mutable bool replayValid = false;
    // The same script in the form its next run wants: the codes to compare
    // packed together, the markers' places, and only the groups that call
    // something, each knowing whether it opens its section.
    struct Call
    {
        uint32_t group;
        int current;
        const DxfAttr* attr; // its setter may be null: then only the section begins
        const DxfSection* begins;
        bool numeric; // a real or an angle, which fromForm may convert
    };
    mutable std::vector<int> replayCodes;
    mutable std::vector<uint32_t> replayMarkers;
    mutable std::vector<Call> replayCalls;

    void keepRecording() const
    {
        replay.swap(recording);
        replayValid = true;
        replayCodes.clear();
        replayMarkers.clear();
        replayCalls.clear();
        // Which sections began: bits for the chains classes have, a vector
        // beyond (kept for every object of a drawing of many classes).
        uint64_t begunBits = 0;
        std::vector<bool> begunMore;
        auto beginsHere = [&](size_t k)
        {
            if (k < 64)
            {
                const bool first = !(begunBits >> k & 1);
                begunBits |= uint64_t(1) << k;
                return first;
            }
            if (begunMore.empty())
                begunMore.assign(flat.size(), false);
            const bool first = !begunMore[k];
            begunMore[k] = true;
            return first;
        };
        for (size_t i = 0; i < replay.size(); ++i)
        {
            const Step& step = replay[i];
            replayCodes.push_back(step.code);
            if (step.code == 100)
                replayMarkers.push_back(static_cast<uint32_t>(i));
            if (!step.attr)
                continue;
            const size_t k = static_cast<size_t>(step.section);
            const DxfSection* opens = nullptr;
            if (beginsHere(k) && flat[k].section->inBegin)
                opens = flat[k].section;
            if (step.attr->set || opens)
                replayCalls.push_back(
                    {static_cast<uint32_t>(i), step.current, step.attr, opens,
                     step.attr->type == DxfType::Real || step.attr->type == DxfType::Angle});
        }
    }
    mutable bool reading = false; // a read of this class is under way (not nested)

    std::pair<const Claim*, const Claim*> claimsOf(int code) const
    {
        const Claim* base = claims.data();
        if (code >= kLowCode && code <= kHighCode)
        {
            const size_t c = static_cast<size_t>(code - kLowCode);
            return {base + claimStart[c], base + claimStart[c + 1]};
        }
        auto lo = std::lower_bound(claims.begin(), claims.end(), code,
                                   [](const Claim& a, int c) { return a.code < c; });
        auto hi = lo;
        while (hi != claims.end() && hi->code == code)
            ++hi;
        return {base + (lo - claims.begin()), base + (hi - claims.begin())};
    }

    void build()
    {
        replayValid = false;
        claims.clear();
        for (const FlatSection& fs : flat)
            for (size_t i = 0; i < fs.section->attrs.size(); ++i)
            {
                const DxfAttr& a = fs.section->attrs[i];
                bool first = true;
                for (size_t j = 0; j < i && first; ++j)
                    first = fs.section->attrs[j].code != a.code;
                if (first)
                    claims.push_back({a.code, fs.index, &a});
            }
        std::stable_sort(claims.begin(), claims.end(),
                         [](const Claim& a, const Claim& b)
                         { return a.code != b.code ? a.code < b.code : a.section > b.section; });
        claimStart.assign(static_cast<size_t>(kHighCode - kLowCode + 2), 0);
        size_t k = 0;
        for (int c = kLowCode; c <= kHighCode + 1; ++c)
        {
            while (k < claims.size() && claims[k].code < c)
                ++k;
            claimStart[static_cast<size_t>(c - kLowCode)] = static_cast<uint32_t>(k);
        }
    }
};

struct LayoutEntry
{
    unsigned epoch = 0;
    bool made = false;
    ClassLayout layout;
};

// Objects come in runs of a few classes (a reference, its attributes, their
// end): the last classes asked for are kept where one look-up finds them.
// Each use of a thread-local of a shared library costs a call, a guarded one
// another: this one needs no guard, and is looked up once.
struct RecentLayouts
{
    static constexpr unsigned kSize = 4;
    const AcRxClass* cls[kSize];
    const LayoutEntry* entry[kSize];
    unsigned next;
};
thread_local RecentLayouts t_recentLayouts = {};

[[gnu::noinline]] RecentLayouts& recentLayouts()
{
    return t_recentLayouts;
}

// The layout made (again) or found in the thread's map, remembered as recent.
[[gnu::noinline]] const ClassLayout& classLayoutOfMap(const AcRxClass* cls, unsigned epoch, RecentLayouts& r)
{
    using Entry = LayoutEntry;
    struct Cache
    {
        // Entries stay where they are: the recent ones point at them.
        std::unordered_map<const AcRxClass*, Entry> entries;
    };
    auto remember = [&r, cls](const Entry& e)
    {
        const unsigned i = r.next++ % RecentLayouts::kSize;
        r.cls[i] = cls;
        r.entry[i] = &e;
    };
    thread_local Cache cache;
    Entry& e = cache.entries[cls];
    if (e.made && e.epoch == epoch)
    {
        remember(e);
        return e.layout;
    }
    std::vector<const DxfClassDecl*> chain; // most derived first
    for (const AcRxClass* c = cls; c; c = c->myParent())
        if (const DxfClassDecl* d = c->dxfDecl())
            chain.push_back(d);
    e.layout.flat.clear();
    int k = 0;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const DxfSection& s : (*it)->sections)
            e.layout.flat.push_back({&s, k++, s.marker, s.marker ? std::wcslen(s.marker) : 0});
    e.layout.build();
    e.epoch = epoch;
    e.made = true;
    remember(e);
    return e.layout;
}

// The layout of a class and its parents, most basic first. Every object
// read or written asks for it, so it is kept per class, and taken again
// when a declaration has been set since.
const ClassLayout& classLayout(const AcRxClass* cls)
{
    const unsigned epoch = AcRxClass::dxfDeclEpoch();
    RecentLayouts& r = recentLayouts();
    for (unsigned i = 0; i < RecentLayouts::kSize; ++i)
        if (r.cls[i] == cls && r.entry[i] && r.entry[i]->epoch == epoch)
            return r.entry[i]->layout;
    return classLayoutOfMap(cls, epoch, r);
}

const std::vector<FlatSection>& flatten(const AcRxClass* cls)
{
    return classLayout(cls).flat;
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

// Whether a real or an angle attribute holds the group's value in another
// form (degrees in a file for radians, an integer for a real); into
// converted when so.
bool fromForm(const DxfAttr& a, const DxfGroup& g, DxfForm form, DxfGroup& converted)
{
    const auto* i = std::get_if<int64_t>(&g.value);
    if (a.type == DxfType::Angle && form == DxfForm::File)
    {
        const auto* d = std::get_if<double>(&g.value);
        if (!d && !i)
            return false;
        converted =
            DxfGroup(g.code, DxfValue((d ? *d : static_cast<double>(*i)) * zhost::kPi / 180.0), g.flat);
        return true;
    }
    if ((a.type == DxfType::Real || a.type == DxfType::Angle) && i)
    {
        converted = DxfGroup(g.code, DxfValue(static_cast<double>(*i)), g.flat);
        return true;
    }
    return false;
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
    explicit SectionState(size_t n, T init)
    {
        if (n > kInline)
        {
            m_heap.assign(n, init);
            m_data = m_heap.data();
        }
        else
        {
            std::fill(m_inline, m_inline + n, init);
            m_data = m_inline;
        }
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

enum SectionFlag : uint8_t
{
    kBegun = 1,       // its inBegin was called
    kMarkerGiven = 2, // the groups hold its marker
};

bool isMarker(const std::wstring& text, const FlatSection& fs)
{
    if (!fs.section->marker)
        return false;
    const std::wstring_view m = fs.markerText();
    return text.size() == m.size() && std::wmemcmp(text.data(), m.data(), m.size()) == 0;
}

// The section the marker g opens after the section after: the next one of
// that name, else (a marker met again, as sloppy writers give them) the
// first; -1 for a marker the class does not declare. given, when there is
// one, marks every section of that name.
int sectionOfMarker(const DxfGroup& g, int after, const FlatSection* sections, size_t n,
                    SectionState<uint8_t>* given = nullptr)
{
    const std::wstring* text = std::get_if<std::wstring>(&g.value);
    if (!text)
        return -1;
    int first = -1, next = -1;
    for (size_t k = 0; k < n; ++k)
        if (isMarker(*text, sections[k]))
        {
            if (given)
                (*given)[k] |= kMarkerGiven;
            if (first < 0)
                first = static_cast<int>(k);
            if (next < 0 && static_cast<int>(k) > after)
            {
                next = static_cast<int>(k);
                if (!given)
                    break;
            }
        }
    return next >= 0 ? next : first;
}

// Whether the groups repeat the codes and markers of the last object of the
// class that was recorded, followed by nothing or extended data.
bool repeatsLast(const ClassLayout& layout, const DxfGroup* inBegin, const DxfGroup* inEnd)
{
    const size_t steps = layout.replayCodes.size();
    if (!layout.replayValid || static_cast<size_t>(inEnd - inBegin) < steps ||
        (inBegin + steps != inEnd && inBegin[steps].code != 1001))
        return false;
    const int* codes = layout.replayCodes.data();
    for (size_t i = 0; i < steps; ++i)
        if (inBegin[i].code != codes[i])
            return false;
    for (uint32_t i : layout.replayMarkers)
    {
        const std::wstring* text = std::get_if<std::wstring>(&inBegin[i].value);
        if (!text || !isMarker(*text, layout.flat[static_cast<size_t>(layout.replay[i].section)]))
            return false;
    }
    return true;
}

// A group no attribute takes: kept with its section from a file, a failure
// of a list.
void keepGroup(AcDbObject* obj, const DxfGroup& g, int section, bool keepUnknown, Acad::ErrorStatus& result)
{
    if (keepUnknown)
        obj->mutableRawGroups().push_back({section, g});
    else if (result == Acad::eOk)
        result = Acad::eInvalidInput;
}

[[gnu::noinline]] Acad::ErrorStatus setConverted(AcDbObject* obj, const DxfAttr& a, const DxfGroup& g,
                                                 DxfForm form)
{
    DxfGroup converted;
    return fromForm(a, g, form, converted) ? a.set(obj, converted) : a.set(obj, g);
}

// A refused value fails a list and is kept from a file.
[[gnu::noinline]] void refuse(AcDbObject* obj, Acad::ErrorStatus es, const DxfGroup& g, DxfForm form,
                              bool keepUnknown, int keepSection, Acad::ErrorStatus& result)
{
    if (form == DxfForm::List)
    {
        if (result == Acad::eOk)
            result = es;
    }
    else
        keepGroup(obj, g, keepSection, keepUnknown, result);
}

// The value into its attribute. Called for most groups read: the usual case
// (a value in the attribute's own form, taken) stays here; a conversion
// (fromForm) and a refusal are called out.
inline void setValue(AcDbObject* obj, const DxfAttr& a, bool numeric, const DxfGroup& g, DxfForm form,
                     bool keepUnknown, int keepSection, Acad::ErrorStatus& result)
{
    const bool convert = numeric && ((a.type == DxfType::Angle && form == DxfForm::File) ||
                                     std::holds_alternative<int64_t>(g.value));
    const Acad::ErrorStatus es = convert ? setConverted(obj, a, g, form) : a.set(obj, g);
    if (es != Acad::eOk)
        refuse(obj, es, g, form, keepUnknown, keepSection, result);
}
} // namespace

Acad::ErrorStatus dxfInFields(AcDbObject* obj, const DxfGroup* inBegin, const DxfGroup* inEnd, DxfForm form,
                              bool keepUnknown)
{
    const ClassLayout& layout = classLayout(obj->isA());
    Acad::ErrorStatus result = Acad::eOk;
    if (keepUnknown && !obj->rawGroups().empty())
        obj->mutableRawGroups().clear();

    // A read nested in a setter of the same class reads without the replay.
    const bool outermost = !layout.reading;
    struct Reading
    {
        const ClassLayout& layout;
        bool outermost;
        ~Reading()
        {
            if (outermost)
                layout.reading = false;
        }
    } reading{layout, outermost};
    layout.reading = true;
    if (outermost && repeatsLast(layout, inBegin, inEnd))
    {
        for (const ClassLayout::Call& call : layout.replayCalls)
        {
            if (call.begins)
                call.begins->inBegin(obj, form);
            if (call.attr->set)
                setValue(obj, *call.attr, call.numeric, inBegin[call.group], form, keepUnknown, call.current,
                         result);
        }
        const size_t steps = layout.replayCodes.size();
        if (inBegin + steps < inEnd)
        {
            Acad::ErrorStatus es =
                obj->setXdataGroups(DxfGroupList(inBegin + steps, inEnd), form == DxfForm::List);
            if (es != Acad::eOk && result == Acad::eOk)
                result = es;
        }
        return result;
    }

    const FlatSection* sections = layout.flat.data();
    const size_t n = layout.flat.size();
    SectionState<uint8_t> state(n, 0);
    auto begin = [&](size_t k)
    {
        if (!(state[k] & kBegun))
        {
            state[k] |= kBegun;
            if (sections[k].section->inBegin)
                sections[k].section->inBegin(obj, form);
        }
    };

    int current = -1;       // flat index of the section the groups belong to
    bool inUnknown = false; // after a subclass marker this class does not declare
    bool sawMarker = false;
    DxfGroupList xdata;
    bool hasXdata = false;

    auto keep = [&](const DxfGroup& g) { keepGroup(obj, g, current, keepUnknown, result); };
    auto set = [&](const DxfAttr& a, const DxfGroup& g, int keepSection)
    {
        setValue(obj, a, a.type == DxfType::Real || a.type == DxfType::Angle, g, form, keepUnknown,
                 keepSection, result);
    };

    bool recordable = outermost;
    std::vector<ClassLayout::Step>& recording = layout.recording;
    recording.clear();

    bool embedded = false; // after group 101: an embedded object, kept whole
    // Which sections the groups give a marker for, taken before the groups
    // are read. The section each marker opens (which depends only on the
    // markers before it) is kept for the first few, so that each marker is
    // compared once.
    constexpr size_t kKeptMarkers = 8;
    int opened[kKeptMarkers];
    size_t markerCount = 0;
    {
        int at = -1;
        bool inEmbedded = false;
        for (const DxfGroup* p = inBegin; p < inEnd; ++p)
        {
            const DxfGroup& g = *p;
            if (g.code < 100)
                continue;
            if (g.code == 1001)
                break;
            if (g.code == 101)
                inEmbedded = true;
            if (g.code != 100)
                continue;
            const int found = sectionOfMarker(g, at, sections, n, &state);
            if (inEmbedded)
                continue;
            if (markerCount < kKeptMarkers)
                opened[markerCount] = found;
            ++markerCount;
            if (found >= 0)
                at = found;
        }
    }
    size_t markerIndex = 0;
    // Candidate sections: the current one when markers are in use, then the
    // sections whose marker the groups leave out (some writers give only the
    // entity's marker and put the class's groups behind it), otherwise every
    // section; each from the most derived class up.
    auto candidate = [&](size_t k)
    { return !sawMarker || (static_cast<int>(k) != current && !(state[k] & kMarkerGiven)); };
    for (const DxfGroup* p = inBegin; p < inEnd; ++p)
    {
        const DxfGroup& g = *p;
        // Most groups are plain values: one test passes them on.
        const bool plain = static_cast<unsigned>(g.code - 6) < 94u && !(hasXdata | embedded | inUnknown);
        if (!plain)
        {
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
            {
                if (recordable)
                    recording.push_back({g.code, 0, 0, nullptr});
                continue;
            }
            // An embedded object (paragraph text's column data) repeats codes
            // of its entity: it belongs to the entity but sets none of its
            // values.
            if (g.code == 101 || embedded)
            {
                embedded = true;
                recordable = false;
                keep(g);
                continue;
            }
            if (g.code == 100)
            {
                sawMarker = true;
                const int found = markerIndex < kKeptMarkers ? opened[markerIndex]
                                                             : sectionOfMarker(g, current, sections, n);
                ++markerIndex;
                if (found >= 0)
                {
                    current = found;
                    inUnknown = false;
                    if (recordable)
                        recording.push_back({100, found, 0, nullptr});
                }
                else
                {
                    keep(g);
                    inUnknown = true;
                    recordable = false;
                }
                continue;
            }
            if (inUnknown)
            {
                keep(g);
                continue;
            }
        }

        const DxfAttr* a = nullptr;
        size_t ak = 0;
        const auto [claimsBegin, claimsEnd] = layout.claimsOf(g.code);
        if (sawMarker && current >= 0)
            for (const Claim* c = claimsBegin; c != claimsEnd && !a; ++c)
                if (c->section == current)
                {
                    a = c->attr;
                    ak = static_cast<size_t>(current);
                }
        for (const Claim* c = claimsBegin; c != claimsEnd && !a; ++c)
            if (candidate(static_cast<size_t>(c->section)))
            {
                a = c->attr;
                ak = static_cast<size_t>(c->section);
            }
        if (a)
        {
            if (recordable)
                recording.push_back({g.code, static_cast<int>(ak), current, a});
            begin(ak);
            if (a->set) // else written for readers, derived on our side
                set(*a, g, current);
            continue;
        }

        recordable = false;
        bool done = false;
        if (sawMarker && current >= 0 && sections[static_cast<size_t>(current)].section->inExtra)
        {
            begin(static_cast<size_t>(current));
            done = sections[static_cast<size_t>(current)].section->inExtra(obj, g, form);
        }
        for (size_t k = n; !done && k-- > 0;)
        {
            const DxfSection& s = *sections[k].section;
            if (!s.inExtra || !candidate(k))
                continue;
            begin(k);
            done = s.inExtra(obj, g, form);
        }
        if (!done)
            keep(g);
    }
    if (recordable)
        layout.keepRecording();
    if (hasXdata)
    {
        Acad::ErrorStatus es = obj->setXdataGroups(xdata, form == DxfForm::List);
        if (es != Acad::eOk && result == Acad::eOk)
            result = es;
    }
    return result;
}
