/*
 * Handles single entities and selections of them on top of the host's entity names and selection
 * sets. A TEntitySet holds one name and a copy of the entity's DXF groups that is read on first
 * use; SetData changes only that copy, and Modify writes it back and discards it. A TPickEntSet
 * keeps an ordered list of ids with a lookup set beside it, and these two must always hold the
 * same ids. Selections made by the host are copied in and their host sets freed, while GetName
 * builds a host set on demand that any change of membership drops.
 */
#include "platform/kernel/entset.h"

#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/entdata.h"
#include "platform/host/entity.h"
#include "platform/host/entname.h"
#include "platform/host/extents.h"
#include "platform/host/filter.h"
#include "platform/host/pick.h"
#include "platform/host/selection.h"
#include "platform/host/wildcard.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorgelib.h"
#include "platform/mfc/cstring.h"
#include "platform/win/crt.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <cwchar>

namespace
{
AcDbObjectId idOf(const int64_t* name)
{
    AcDbObjectId id;
    // A missing or nil name gives a null id without asking the host.
    if (name && !ads_name_nil(name))
        acdbGetObjectId(id, name);
    return id;
}

bool isPointCode(const resbuf* rb)
{
    return acutRbValueType(rb->restype) == RbValueType::Point;
}

bool extentsOf(AcDbObjectId id, AcDbExtents& ext)
{
    // False covers both an id that cannot be opened as an entity and an entity without extents;
    // callers treat the two alike.
    TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
    return ent && ent->getGeomExtents(ext) == Acad::eOk;
}
} // namespace

// ---------------------------------------------------------------- TEntitySet

TEntitySet::TEntitySet()
{
    ads_name_clear(m_name);
}

TEntitySet::TEntitySet(const ads_name ent) : TEntitySet()
{
    Set(ent);
}

TEntitySet::TEntitySet(AcDbObjectId id) : TEntitySet()
{
    Set(id);
}

// The default constructor runs first because the assignment releases the groups already held, and
// there must be a defined state to release.
TEntitySet::TEntitySet(const TEntitySet& other) : TEntitySet()
{
    *this = other;
}

TEntitySet& TEntitySet::operator=(const TEntitySet& other)
{
    if (this == &other)
        return *this;
    FreeGroups();
    ads_name_set(other.m_name, m_name);
    // The chain is duplicated so that each object can release its own. Edits not yet written by
    // Modify are copied along with it.
    m_data = acutRbDup(other.m_data);
    return *this;
}

TEntitySet::~TEntitySet()
{
    FreeGroups();
}

bool TEntitySet::operator!() const
{
    return ads_name_nil(m_name);
}

bool TEntitySet::operator==(const TEntitySet& other) const
{
    return ads_name_equal(m_name, other.m_name);
}

AcDbObjectId TEntitySet::GetId() const
{
    return idOf(m_name);
}

void TEntitySet::Set(const ads_name ent)
{
    // The cached groups describe the old entity, so they go first. Edits made with SetData and not
    // yet written by Modify are lost here.
    FreeGroups();
    if (ent)
        ads_name_set(ent, m_name);
    else
        ads_name_clear(m_name);
}

void TEntitySet::Set(AcDbObjectId id)
{
    FreeGroups();
    // Cleared beforehand so that a null id leaves a nil name and not the previous entity.
    ads_name_clear(m_name);
    if (!id.isNull())
        acdbGetAdsName(m_name, id);
}

std::wstring TEntitySet::GetDxfName() const
{
    TAcDbObjectPtr<> obj(GetId(), AcDb::kForRead);
    return obj ? obj->dxfTypeName() : std::wstring();
}

bool TEntitySet::Is(const wchar_t* classNames) const
{
    std::wstring name = GetDxfName();
    // The argument is a wildcard pattern and may list several types with commas, such as
    // "ATTRIB,VERTEX,SEQEND". An entity that cannot be opened has no name and matches nothing.
    return !name.empty() && classNames && zhost::wcMatch(name, classNames);
}

bool TEntitySet::In(const TPickEntSet& set) const
{
    return set.In(*this);
}

namespace
{
bool IsNameGroup(int code)
{
    // In these groups the string is a name, such as the entity type in 0 or the layer in 8, and
    // case does not matter in them. Other strings are compared exactly.
    return code == 0 || code == 2 || code == 6 || code == 7 || code == 8;
}

bool SameNameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return towlower(x) == towlower(y); });
}

// One criterion against the entity's group of the same code: values taken
// from another object are data, never patterns.
bool MatchesLiterally(const DxfGroup& want, const DxfGroupList& groups)
{
    for (const DxfGroup& g : groups)
    {
        // The first group with the wanted code decides, even when a later one with the same code
        // would match.
        if (g.code != want.code)
            continue;
        if (want.isString())
            return g.isString() &&
                   (IsNameGroup(want.code) ? SameNameIgnoringCase(g.asString(), want.asString())
                                           : g.asString() == want.asString());
        // An integer group may answer a real criterion and the other way round. Reals agree when
        // they differ by no more than the distance tolerance.
        if (want.isReal())
            return (g.isReal() || g.isInt()) && std::fabs(g.asReal() - want.asReal()) <= ZorGeLib::_distSnap;
        if (want.isInt())
            return (g.isInt() || g.isReal()) && g.asInt() == want.asInt();
        return g == want;
    }
    return false;
}
} // namespace

bool TEntitySet::MatchBase(const resbuf* filter) const
{
    TAcDbObjectPtr<AcDbEntity> ent(GetId(), AcDb::kForRead);
    if (!ent)
        return false;
    // Each criterion has to be met by the entity. Layer "WALL" is met by "Wall", and a "*" in a
    // value is an ordinary character, unless the list contains a logic group (-4); in that case
    // the whole list is judged as a selection filter.
    DxfGroupList criteria = zhost::filterListFromRb(filter);
    for (const DxfGroup& c : criteria)
        if (c.code == -4)
        {
            // A list with logic groups is a selection filter, patterns and all.
            zhost::SelectionFilter f;
            return f.parse(filter) && f.matches(ent.get());
        }
    DxfGroupList groups = zhost::filterGroupsOf(ent.get());
    // An RTNONE entry carries no value to compare and is skipped.
    for (const DxfGroup& c : criteria)
        if (c.code != RTNONE && !MatchesLiterally(c, groups))
            return false;
    return true;
}

const resbuf* TEntitySet::groups() const
{
    // Read once and kept until FreeGroups, so a change made to the entity by other means is not
    // seen before then. A nil name gives null.
    if (!m_data && !ads_name_nil(m_name))
        m_data = acdbEntGet(m_name);
    return m_data;
}

resbuf* TEntitySet::groupFor(int code, bool add)
{
    if (!groups())
        return nullptr;
    // Remembers the last group before the extended data, after which a new group is inserted. With
    // the codes 0, 8, 10, -3 a new 62 goes between 10 and -3.
    resbuf* last = nullptr;
    for (resbuf* rb = m_data; rb; rb = rb->rbnext)
    {
        // Tested before the check for -3, so asking for the extended data marker itself still
        // finds it.
        if (rb->restype == code)
            return rb;
        if (rb->restype == -3)
            break; // extended data is not entity data
        last = rb;
    }
    if (!add || acutRbValueType(code) == RbValueType::Invalid || acutRbValueType(code) == RbValueType::None)
        return nullptr;
    resbuf* rb = acutNewRb(code);
    // The new group takes over the rest of the chain before its predecessor points to it; in the
    // other order the rest would be lost.
    rb->rbnext = last->rbnext;
    last->rbnext = rb;
    return rb;
}

bool TEntitySet::GetData(int code, int& value) const
{
    // The first group with the code decides. A real is cut towards zero, so 2.9 gives 2, and a
    // 64-bit value is narrowed to int. When the code is absent or holds another kind of value, the
    // argument keeps its old content.
    for (const resbuf* rb = groups(); rb; rb = rb->rbnext)
        if (rb->restype == code)
            switch (acutRbValueType(code))
            {
            case RbValueType::Short:
                value = rb->resval.rint;
                return true;
            case RbValueType::Long:
                value = rb->resval.rlong;
                return true;
            case RbValueType::Int64:
                value = static_cast<int>(rb->resval.mnInt64);
                return true;
            case RbValueType::Real:
                value = static_cast<int>(rb->resval.rreal);
                return true;
            default:
                return false;
            }
    return false;
}

bool TEntitySet::GetData(int code, double& value) const
{
    for (const resbuf* rb = groups(); rb; rb = rb->rbnext)
        if (rb->restype == code)
            switch (acutRbValueType(code))
            {
            case RbValueType::Real:
                value = rb->resval.rreal;
                return true;
            case RbValueType::Short:
                value = rb->resval.rint;
                return true;
            case RbValueType::Long:
                value = rb->resval.rlong;
                return true;
            default:
                return false;
            }
    return false;
}

bool TEntitySet::GetData(int code, TADSGePoint3d& value) const
{
    // The code must be present and be one whose value is a point; otherwise the argument is left
    // alone.
    for (const resbuf* rb = groups(); rb; rb = rb->rbnext)
        if (rb->restype == code && isPointCode(rb))
        {
            value = TADSGePoint3d(rb->resval.rpoint);
            return true;
        }
    return false;
}

bool TEntitySet::GetData(int code, CString& value) const
{
    for (const resbuf* rb = groups(); rb; rb = rb->rbnext)
        if (rb->restype == code && acutRbValueType(code) == RbValueType::String)
        {
            // A group without a string reads as an empty text, and the result is still true.
            value = rb->resval.rstring ? rb->resval.rstring : L"";
            return true;
        }
    return false;
}

bool TEntitySet::GetData(int code, wchar_t* buf, int bufLen) const
{
    CString s;
    // A missing group leaves the buffer as it was, without even a terminator.
    if (!buf || bufLen <= 0 || !GetData(code, s))
        return false;
    // One place is kept for the terminator, so a buffer of 4 takes at most three characters.
    int n = std::min(s.GetLength(), bufLen - 1);
    wmemcpy(buf, s.GetString(), n);
    buf[n] = 0;
    return true;
}

bool TEntitySet::SetData(int code, int value)
{
    // The kind of value is checked before the group is looked up, because groupFor would otherwise
    // add an empty group for a code that cannot hold a number.
    RbValueType type = acutRbValueType(code);
    if (type != RbValueType::Short && type != RbValueType::Long && type != RbValueType::Int64 &&
        type != RbValueType::Real)
        return false;
    resbuf* rb = groupFor(code, true);
    if (!rb)
        return false;
    switch (acutRbValueType(code))
    {
    case RbValueType::Short:
        rb->resval.rint = static_cast<short>(value);
        return true;
    case RbValueType::Long:
        rb->resval.rlong = value;
        return true;
    case RbValueType::Int64:
        rb->resval.mnInt64 = value;
        return true;
    case RbValueType::Real:
        rb->resval.rreal = value;
        return true;
    default:
        return false;
    }
}

bool TEntitySet::SetData(int code, double value)
{
    RbValueType type = acutRbValueType(code);
    if (type != RbValueType::Real && type != RbValueType::Short && type != RbValueType::Long)
        return false;
    // Finds the group or adds it in the copy; the entity in the drawing changes only with Modify.
    // Stored in an integer group, 7.8 becomes 7.
    resbuf* rb = groupFor(code, true);
    if (!rb)
        return false;
    switch (acutRbValueType(code))
    {
    case RbValueType::Real:
        rb->resval.rreal = value;
        return true;
    case RbValueType::Short:
        rb->resval.rint = static_cast<short>(value);
        return true;
    case RbValueType::Long:
        rb->resval.rlong = static_cast<int32_t>(value);
        return true;
    default:
        return false;
    }
}

bool TEntitySet::SetData(int code, const TADSGePoint3d& value)
{
    if (acutRbValueType(code) != RbValueType::Point)
        return false;
    resbuf* rb = groupFor(code, true);
    if (!rb)
        return false;
    value.CopyTo(rb->resval.rpoint);
    return true;
}

bool TEntitySet::SetData(int code, const wchar_t* value)
{
    if (acutRbValueType(code) != RbValueType::String)
        return false;
    resbuf* rb = groupFor(code, true);
    if (!rb)
        return false;
    // The old string belongs to the group and is released before the new one is allocated. The
    // pointer is cleared in between so that it never refers to freed memory.
    delete[] rb->resval.rstring;
    rb->resval.rstring = nullptr;
    acutNewString(value ? value : L"", rb->resval.rstring);
    return true;
}

int TEntitySet::Modify()
{
    // Reads the groups if nothing has been read yet, so it fails only when the entity has none to
    // give.
    if (!groups())
        return RTERROR;
    int status = acdbEntMod(m_data);
    // Dropped whatever the status, so the next read shows what the drawing really holds. After a
    // failure the edits have to be made again.
    FreeGroups();
    return status;
}

void TEntitySet::FreeGroups()
{
    acutRelRb(m_data);
    m_data = nullptr;
}

int TEntitySet::Update() const
{
    return acdbEntUpd(m_name);
}

bool TEntitySet::GetNext()
{
    ads_name next;
    // A nil name asks for the first entity of the drawing. At the end the object keeps its present
    // entity, which allows a loop to stop with the last one still set.
    if (acdbEntNext(ads_name_nil(m_name) ? nullptr : m_name, next) != RTNORM)
        return false;
    Set(next);
    return true;
}

bool TEntitySet::GetLast()
{
    ads_name last;
    if (acdbEntLast(last) != RTNORM)
        return false;
    Set(last);
    return true;
}

bool TEntitySet::GetExtend(TADSGePoint3d& minPt, TADSGePoint3d& maxPt) const
{
    AcDbExtents ext;
    // The two points are written only when the entity has extents.
    if (!extentsOf(GetId(), ext))
        return false;
    minPt = ext.minPoint();
    maxPt = ext.maxPoint();
    return true;
}

int TEntitySet::Erase()
{
    TAcDbObjectPtr<AcDbEntity> ent(GetId(), AcDb::kForWrite);
    if (!ent)
        return RTERROR;
    return ent->erase() == Acad::eOk ? RTNORM : RTERROR;
}

int TEntitySet::FilterSelect(const wchar_t* prompt, const resbuf* filter, TADSGePoint3d* pickPoint)
{
    // This object takes the picked entity only on success and otherwise keeps its own.
    return SelectEntity(prompt, *this, filter, pickPoint);
}

// ---------------------------------------------------------------- TPickEntSet

TPickEntSet::TPickEntSet() = default;

// The host set is left out on purpose: two objects holding the same one would both free it. The
// copy builds its own when GetName is called.
TPickEntSet::TPickEntSet(const TPickEntSet& other)
    : m_ids(other.m_ids), m_members(other.m_members), m_pickFirst(other.m_pickFirst)
{
}

TPickEntSet& TPickEntSet::operator=(const TPickEntSet& other)
{
    if (this != &other)
    {
        dropHostSet();
        m_ids = other.m_ids;
        m_members = other.m_members;
        m_pickFirst = other.m_pickFirst;
    }
    return *this;
}

TPickEntSet::~TPickEntSet()
{
    dropHostSet();
}

void TPickEntSet::dropHostSet() const
{
    // Changes only the cached host set and not the selection itself, which is why it can be const.
    // The name is cleared afterwards so that the set is not freed twice.
    if (!ads_name_nil(m_host))
        acedSSFree(m_host);
    ads_name_clear(m_host);
}

int TPickEntSet::take(int status, ads_name ss)
{
    // All the Get overloads end here. The old selection is cleared whatever the outcome, so a
    // cancelled or empty selection leaves an empty set and not the previous one.
    dropHostSet();
    m_ids.clear();
    m_pickFirst = false;
    if (status == RTNORM)
    {
        // The members are copied out before the host set is freed, so no host set stays in use
        // after a selection.
        m_ids = zhost::setMembers(ss);
        acedSSFree(ss);
    }
    m_members = {m_ids.begin(), m_ids.end()};
    return status;
}

namespace
{
// Whether the text reads as a selection mode (options joined, "_" allowed).
bool isMode(const wchar_t* text)
{
    // Null and empty text count as a mode, the plain interactive selection.
    if (!text || !*text)
        return true;
    std::wstring m = text;
    if (m[0] == L'_')
        m.erase(0, 1);
    static const wchar_t* const kModes[] = {L"X", L"W", L"C", L"WP", L"CP", L"F",
                                            L"L", L"P", L"I", L"A",  L"ALL"};
    for (const wchar_t* k : kModes)
        if (_wcsicmp(m.c_str(), k) == 0)
            return true;
    // Option strings: ":$", ":S", "-I", ":E" ... in any combination.
    for (size_t i = 0; i < m.size();)
    {
        // An option is a colon or a hyphen and the one character after it. ":$-I" is read as two
        // options, while "Select objects" fails on its first character and is therefore a prompt.
        if (i + 1 < m.size() && (m[i] == L':' || m[i] == L'-'))
            i += 2;
        else
            return false;
    }
    return true;
}
} // namespace

int TPickEntSet::Get(const wchar_t* modeOrPrompt, const resbuf* filter)
{
    // Text that is not a mode becomes the selection prompt, with an empty prompt for removal.
    if (!isMode(modeOrPrompt))
        return Get(L":$", modeOrPrompt, L"", filter);
    // ":$" reads its two prompts from the first point argument.
    if (modeOrPrompt && wcsstr(modeOrPrompt, L":$"))
        return Get(modeOrPrompt, L"", L"", filter);
    ads_name ss;
    // The host expects a null pointer, not an empty string, for an ordinary selection.
    const wchar_t* mode = modeOrPrompt && *modeOrPrompt ? modeOrPrompt : nullptr;
    return take(acedSSGet(mode, nullptr, nullptr, filter, ss), ss);
}

int TPickEntSet::Get(const wchar_t* mode, const TADSGePoint3d& p1, const TADSGePoint3d& p2,
                     const resbuf* filter)
{
    ads_point a, b;
    p1.CopyTo(a);
    p2.CopyTo(b);
    ads_name ss;
    return take(acedSSGet(mode, a, b, filter, ss), ss);
}

int TPickEntSet::Get(const wchar_t* mode, const TADSGePointList& points, const resbuf* filter)
{
    // The points become a chain of result buffers, which the host reads from its first point
    // argument in the polygon and fence modes. The chain has to live until the selection returns.
    TRBList chain;
    for (int i = 0; i < points.Length(); ++i)
    {
        ads_point p;
        points[i].CopyTo(p);
        chain.Append(acutBuildList(RT3DPOINT, p, 0));
    }
    ads_name ss;
    return take(acedSSGet(mode, chain.get(), nullptr, filter, ss), ss);
}

int TPickEntSet::Get(const wchar_t* mode, const wchar_t* selectPrompt, const wchar_t* removePrompt,
                     const resbuf* filter)
{
    // The host looks at the two prompts only when ":$" is in the mode, so it is put in front when
    // the caller left it out. Null prompts are replaced by empty ones because both array entries
    // are read.
    std::wstring m = mode ? mode : L"";
    if (m.find(L":$") == std::wstring::npos)
        m = L":$" + m;
    const wchar_t* prompts[2] = {selectPrompt ? selectPrompt : L"", removePrompt ? removePrompt : L""};
    ads_name ss;
    return take(acedSSGet(m.c_str(), prompts, nullptr, filter, ss), ss);
}

TEntitySet TPickEntSet::operator[](int index) const
{
    // An index out of range gives an empty entity, which operator! reports, so callers may test
    // the result and not the index.
    return index >= 0 && index < Length() ? TEntitySet(m_ids[index]) : TEntitySet();
}

AcDbObjectId TPickEntSet::GetId(int index) const
{
    return index >= 0 && index < Length() ? m_ids[index] : AcDbObjectId();
}

int TPickEntSet::Index(const TEntitySet& ent) const
{
    AcDbObjectId id = ent.GetId();
    // The lookup set answers for entities that are not members without a walk through the list.
    if (id.isNull() || !m_members.count(id))
        return -1;
    auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : static_cast<int>(it - m_ids.begin());
}

bool TPickEntSet::In(AcDbObjectId id) const
{
    return !id.isNull() && m_members.count(id) != 0;
}

bool TPickEntSet::Add(AcDbObjectId id)
{
    // The insertion doubles as the duplicate test. A null or known id returns false and changes
    // nothing, so the cached host set stays usable.
    if (id.isNull() || !m_members.insert(id).second)
        return false;
    dropHostSet();
    m_ids.push_back(id);
    return true;
}

bool TPickEntSet::Add(const TEntitySet& ent)
{
    return Add(ent.GetId());
}

bool TPickEntSet::Remove(AcDbObjectId id)
{
    if (id.isNull() || !m_members.erase(id))
        return false;
    dropHostSet();
    // The search cannot fail here, because an id just removed from the lookup set is also in the
    // list.
    m_ids.erase(std::find(m_ids.begin(), m_ids.end(), id));
    return true;
}

bool TPickEntSet::Remove(const TEntitySet& ent)
{
    return Remove(ent.GetId());
}

TPickEntSet& TPickEntSet::operator+=(const TEntitySet& ent)
{
    Add(ent);
    return *this;
}

TPickEntSet& TPickEntSet::operator+=(AcDbObjectId id)
{
    Add(id);
    return *this;
}

TPickEntSet& TPickEntSet::operator+=(const TPickEntSet& other)
{
    std::vector<AcDbObjectId> ids = other.m_ids; // other may be this set
    for (AcDbObjectId id : ids)
        Add(id);
    return *this;
}

TPickEntSet& TPickEntSet::Subtract(const TPickEntSet& other)
{
    // One pass, so that taking a large set out of another stays linear.
    const std::unordered_set<AcDbObjectId> gone(other.m_ids.begin(), other.m_ids.end());
    const size_t before = m_ids.size();
    std::erase_if(m_ids, [&](const AcDbObjectId& id) { return gone.count(id) != 0; });
    if (m_ids.size() != before)
    {
        dropHostSet();
        // The lookup set is rebuilt only if something was removed, to agree with the list again.
        m_members = {m_ids.begin(), m_ids.end()};
    }
    return *this;
}

int TPickEntSet::Erase()
{
    // Every member is tried even after one fails, and the result is RTNORM only if all were
    // erased. An empty set counts as success. The ids stay in the selection.
    int erased = 0;
    for (AcDbObjectId id : m_ids)
        if (TEntitySet(id).Erase() == RTNORM)
            ++erased;
    return erased == Length() ? RTNORM : RTERROR;
}

void TPickEntSet::Redraw(int mode) const
{
    for (AcDbObjectId id : m_ids)
    {
        TEntitySet ent(id);
        // An id that gives no entity name is skipped, as there is nothing to pass to the host.
        if (!!ent)
            acedRedraw(ent.GetName(), mode);
    }
}

bool TPickEntSet::GetExtend(TADSGePoint3d& minPt, TADSGePoint3d& maxPt) const
{
    AcDbExtents all;
    bool any = false;
    for (AcDbObjectId id : m_ids)
    {
        AcDbExtents ext;
        if (!extentsOf(id, ext))
            continue;
        // The first box is assigned and the later ones are added to it. Members without extents
        // are skipped, and if none has any the two points stay as they were.
        if (any)
            all.addExt(ext);
        else
            all = ext;
        any = true;
    }
    if (any)
    {
        minPt = all.minPoint();
        maxPt = all.maxPoint();
    }
    return any;
}

void TPickEntSet::Free()
{
    dropHostSet();
    m_ids.clear();
    m_members.clear();
    // A selection taken from the pick-first set also clears that set in the editor, so its
    // entities do not remain selected there.
    if (m_pickFirst)
        acedSSSetFirst(nullptr, nullptr);
    m_pickFirst = false;
}

void TPickEntSet::IncludeBegin()
{
    m_including = true;
    // Marks the last entity present now. In an empty drawing the mark is nil, which makes
    // IncludeEnd start at the first entity.
    if (acdbEntLast(m_lastBefore) != RTNORM)
        ads_name_clear(m_lastBefore);
}

void TPickEntSet::IncludeEnd()
{
    // Without a matching IncludeBegin there is no mark, and walking from nil would add the whole
    // drawing.
    if (!m_including)
        return;
    m_including = false;
    ads_name cur, next;
    // Everything the drawing has gained after the mark is added, in the order it was created. An
    // entity already in the set is ignored by Add.
    ads_name_set(m_lastBefore, cur);
    while (acdbEntNext(ads_name_nil(cur) ? nullptr : cur, next) == RTNORM)
    {
        // The walk passes through the attributes and vertices of what it
        // meets; a selection holds their owners only, which carry them.
        TEntitySet ent(next);
        if (!ent.Is(L"ATTRIB,VERTEX,SEQEND"))
            Add(ent);
        // The walk moves on from skipped entities too; otherwise it would meet the same one for
        // ever.
        ads_name_set(next, cur);
    }
}

const int64_t* TPickEntSet::GetName() const
{
    // Built on first use and kept until the selection changes. The set remains this object's
    // property and callers must not free it. An empty selection gives a nil name.
    if (ads_name_nil(m_host) && !m_ids.empty())
        zhost::makeSet(m_ids, m_host);
    return m_host;
}

void TPickEntSet::SetFrom(const ads_name hostSet)
{
    // Only the members are copied; the host set passed in still belongs to the caller, which has
    // to free it.
    dropHostSet();
    m_ids = zhost::setMembers(hostSet);
    m_members = {m_ids.begin(), m_ids.end()};
}

// ---------------------------------------------------------------- prompted selections

int SelectEntities(const wchar_t* prompt, TPickEntSet& set, const resbuf* filter, const wchar_t* keywords)
{
    // The keywords have to be set immediately before the prompt they are meant for.
    if (keywords && *keywords)
        acedInitGet(0, keywords);
    int status = set.Get(L":$", prompt, L"", filter);
    if (keywords && *keywords)
        zhost::takeInitGet(); // the keywords served this selection only
    return status;
}

int SelectEntity(const wchar_t* prompt, TEntitySet& ent, const resbuf* filter, TADSGePoint3d* pickPoint)
{
    zhost::SelectionFilter f;
    // A filter that cannot be read is refused before the user is asked for anything.
    if (filter && !f.parse(filter))
        return RTERROR;
    for (;;)
    {
        ads_name name;
        ads_point pt;
        int status = acedEntSel(prompt, name, pt);
        // Cancelling, picking nothing or entering a keyword ends the loop with the host's status,
        // and the caller's entity and point stay unchanged.
        if (status != RTNORM)
            return status;
        TEntitySet picked(name);
        TAcDbObjectPtr<AcDbEntity> obj(picked.GetId(), AcDb::kForRead);
        if (!obj || (filter && !f.matches(obj.get())))
            continue; // not of the kind asked for: ask again
        ent = picked;
        if (pickPoint)
            *pickPoint = TADSGePoint3d(pt);
        return RTNORM;
    }
}

int SelectEntity1(const wchar_t* prompt, TEntitySet& ent, const resbuf* filter, TADSGePoint3d& pickPoint)
{
    return SelectEntity(prompt, ent, filter, &pickPoint);
}

TPickEntSet DocGetPickFirst()
{
    TPickEntSet set;
    resbuf* gset = nullptr;
    resbuf* pset = nullptr;
    // The members are copied while the host set still exists. The sets are freed after that and
    // the result buffers holding their names last of all, since the names are read from those
    // buffers.
    if (acedSSGetFirst(&gset, &pset) == RTNORM && pset && pset->restype == RTPICKS)
        set.SetFrom(pset->resval.rlname);
    if (pset && pset->restype == RTPICKS)
        acedSSFree(pset->resval.rlname);
    if (gset && gset->restype == RTPICKS)
        acedSSFree(gset->resval.rlname);
    acutRelRb(gset);
    acutRelRb(pset);
    // Marks the result even when nothing was selected, so that Free also clears the editor's own
    // pick-first selection.
    set.MarkPickFirst(true);
    return set;
}
