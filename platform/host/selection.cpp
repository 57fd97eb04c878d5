/*
 * Builds, names and edits selection sets and answers the acedSS calls on them. One SelState holds
 * the sets by number, the highlighted and blanked ids and the previous selection, while the
 * pick-first list lives in the current document. acedSSGet parses its mode and filter, then takes
 * ids from the pick-first list, the prompt loop in selectObjects or the geometry in selectByMode,
 * and has makeSet name them. Later calls turn that name back into the stored vector through setOf,
 * so it works until acedSSFree or resetSelection removes the set.
 */
#include "platform/host/selection.h"

#include "platform/host/selindex.h"

#include "platform/host/database.h"
#include "platform/host/docman.h"
#include "platform/host/entities.h"
#include "platform/host/filter.h"
#include "platform/host/hosttext.h"
#include "platform/host/pick.h"
#include "platform/host/symtab.h"
#include "platform/host/ucs.h"
#include "platform/win/record.h"

namespace zhost
{
// drag.h: its names clash with this file's own UCS helpers.
void clearGrVectors();
} // namespace zhost

#include <algorithm>
#include <map>
#include <unordered_set>

namespace
{
// Tells a set's name from an entity name ("SSET").
constexpr int64_t kSetTag = 0x53534554;

struct SelState
{
    // Keyed by the number in the first element of a set's name. makeSet and acedSSAdd keep the
    // members unique and in the order they were added.
    std::map<int64_t, std::vector<AcDbObjectId>> sets;
    // Counts up and is not lowered when a set is freed, so a freed name does not reach a later
    // set. Starting at 1 keeps set numbers clear of the nil name.
    int64_t next = 1;
    std::unordered_set<AcDbObjectId> highlighted;
    std::unordered_set<AcDbObjectId> blanked;
    std::vector<AcDbObjectId> previous;
};

SelState& st()
{
    static SelState s;
    return s;
}

void record(const std::wstring& kind, const std::wstring& text)
{
    zwin::Recorder::instance().record(kind, text);
}

// Turns a set name into its stored vector, or null for a null, untagged or freed name. The pointer
// stays good while other sets are added, since map nodes do not move, but not past the removal of
// this set.
std::vector<AcDbObjectId>* setOf(const int64_t* n)
{
    if (!n || n[1] != kSetTag)
        return nullptr;
    auto it = st().sets.find(n[0]);
    return it == st().sets.end() ? nullptr : &it->second;
}

AcDbObjectId idOfName(const int64_t* n)
{
    AcDbObjectId id;
    if (!n || n[0] == 0 || n[1] == kSetTag)
        return id;
    id.setFromOldId(n[0]);
    return id;
}

void setEname(int64_t* out, AcDbObjectId id)
{
    out[0] = id.asOldId();
    out[1] = 0;
}

AcDbDatabase* currentDb()
{
    AcApDocument* doc = curDoc();
    return doc ? doc->database() : acdbHostApplicationServices()->workingDatabase();
}

AcDbEntity* entityOf(AcDbObjectId id)
{
    return AcDbEntity::cast(zhost::peekObject(id));
}

bool passes(const zhost::SelectionFilter* f, AcDbObjectId id)
{
    AcDbEntity* e = entityOf(id);
    return e && (!f || f->matches(e));
}

// Keeps the first occurrence and the order: {1, 2} with {2, 3, 3} appended becomes {1, 2, 3}.
void appendUnique(std::vector<AcDbObjectId>& to, const std::vector<AcDbObjectId>& ids)
{
    std::unordered_set<AcDbObjectId> have(to.begin(), to.end());
    for (const AcDbObjectId& id : ids)
        if (have.insert(id).second)
            to.push_back(id);
}

std::wstring handles(const std::vector<AcDbObjectId>& ids)
{
    std::wstring out;
    for (const AcDbObjectId& id : ids)
    {
        if (!out.empty())
            out += L' ';
        out += id.handle().text();
    }
    return out;
}

// Every entity of the layout blocks (model space and the paper spaces), in
// the order they were made.
std::vector<AcDbObjectId> everyEntity()
{
    std::vector<AcDbObjectId> out;
    AcDbDatabase* db = currentDb();
    if (!db)
        return out;
    auto* table = AcDbSymbolTable::cast(zhost::peekObject(db->blockTableId()));
    if (!table)
        return out;
    for (const AcDbObjectId& rid : table->zhostRecordIds())
    {
        auto* btr = AcDbBlockTableRecord::cast(zhost::peekObject(rid));
        if (!btr || btr->isErased() || !btr->isLayout())
            continue;
        for (const AcDbObjectId& id : btr->zhostEntityIds())
        {
            AcDbEntity* e = entityOf(id);
            if (e && !e->isErased())
                out.push_back(id);
        }
    }
    // Each handle is looked up once, not at every comparison of the sort.
    std::vector<std::pair<uint64_t, AcDbObjectId>> keyed;
    keyed.reserve(out.size());
    for (const AcDbObjectId& id : out)
        keyed.emplace_back(id.handle().value(), id);
    // Blocks were walked one after another, so the ids come grouped by layout; ordering by handle
    // value merges them into one creation order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        out[i] = keyed[i].second;
    return out;
}

AcGeMatrix3d ucsToWorld()
{
    AcGeMatrix3d m;
    zhost::transMatrix(1, 0, m);
    return m;
}

// The entity a pick names, taken the way a selection takes it: an
// attribute stands for its reference; it must be selectable in the
// current space.
AcDbObjectId selectableNamed(AcDbObjectId id)
{
    AcDbEntity* e = entityOf(id);
    if (!e)
        return AcDbObjectId();
    if (AcDbAttribute::cast(e))
    {
        // Steps up before the checks below, because an attribute is owned by its reference and
        // would fail the test against the current space.
        id = e->ownerId();
        e = entityOf(id);
    }
    AcDbDatabase* db = currentDb();
    if (!e || !zhost::isSelectable(e) || !db || e->ownerId() != db->currentSpaceId())
        return AcDbObjectId();
    return id;
}

bool readPoint(const wchar_t* prompt, AcGePoint3d& ucs)
{
    ads_point p;
    if (acedGetPoint(nullptr, prompt, p) != RTNORM)
        return false;
    ucs = asPnt3d(p);
    return true;
}

// The points of a polygon or fence typed at the prompt, until Enter.
bool readPoints(const wchar_t* first, size_t minCount, std::vector<AcGePoint3d>& pts)
{
    AcGePoint3d p;
    if (!readPoint(first, p))
        return false;
    pts.push_back(p);
    for (;;)
    {
        ads_point q;
        int r = acedGetPoint(nullptr, L"\n指定直线的端点或 [放弃(U)]: ", q);
        // Enter ends the list, while any other status but a point drops the whole answer. One
        // fence point followed by Enter returns false, as 1 is below the minimum of 2.
        if (r == RTNONE)
            break;
        if (r != RTNORM)
            return false;
        pts.push_back(asPnt3d(q));
    }
    return pts.size() >= minCount;
}

// What one pick at a point finds: the entity under it, or the entities of
// the implied window whose other corner comes next (left to right a
// window, right to left a crossing).
bool pickAtPoint(const AcGePoint3d& ucs, const zhost::SelectionFilter* filter,
                 std::vector<AcDbObjectId>& found)
{
    // The hit test needs world coordinates, but the corners below stay in the UCS because
    // selectByMode converts them itself.
    AcGePoint3d world = ucsToWorld() * ucs;
    AcDbObjectId hit = zhost::hitTest(world, zhost::pickBoxSize());
    if (!hit.isNull())
    {
        found.push_back(hit);
        return true;
    }
    AcGePoint3d other;
    if (!readPoint(L"\n指定对角点: ", other))
        return false;
    // With the first corner at x = 5, a second at x = 9 makes a window and one at x = 2 a
    // crossing; equal x counts as a window.
    return zhost::selectByMode(other.x >= ucs.x ? L"W" : L"C", {ucs, other}, filter, found);
}

const wchar_t* const kOptions =
    L"\n需要点或 "
    L"窗口(W)/上一个(L)/窗交(C)/全部(ALL)/栏选(F)/圈围(WP)/圈交(CP)/添加(A)/删除(R)/前一个(P)/单个(SI)";

// Turns a pick or a selection answer into ids in found. True with nothing found is a valid miss;
// false means a further corner was not given or selectByMode refused the mode or its points.
// Direct picks and listed ids are not matched against the filter here, so a caller with a filter
// tests them again.
bool resolveAnswer(const zhost::RawInput& in, const zhost::SelectionFilter* filter,
                   std::vector<AcDbObjectId>& found)
{
    if (in.kind == zhost::RawInput::Picked)
    {
        AcDbObjectId named = zhost::pickedEntity(in.pick);
        // A pick that names an entity is settled by that name even when it leads nowhere; falling
        // back on the point could select something else.
        if (!named.isNull() || !in.pick.handle.empty() || !in.pick.id.isNull())
        {
            AcDbObjectId id = selectableNamed(named);
            if (!id.isNull())
                found.push_back(id);
            return true;
        }
        return pickAtPoint(in.pick.point, filter, found);
    }
    const zhost::Selection& s = in.selection;
    if (!s.mode.empty())
        return zhost::selectByMode(s.mode, s.points, filter, found);
    std::vector<AcDbObjectId> ids = s.ids;
    for (const std::wstring& h : s.handles)
    {
        zhost::Pick p;
        p.handle = h;
        ids.push_back(zhost::pickedEntity(p));
    }
    for (const AcDbObjectId& id : ids)
    {
        AcDbObjectId sel = selectableNamed(id);
        if (!sel.isNull())
            found.push_back(sel);
    }
    return true;
}

std::wstring describe(const zhost::RawInput& in)
{
    if (in.kind == zhost::RawInput::Picked)
    {
        if (!in.pick.handle.empty())
            return L"pick " + in.pick.handle;
        if (!in.pick.id.isNull())
            return L"pick " + in.pick.id.handle().text();
        return L"pick point";
    }
    const zhost::Selection& s = in.selection;
    if (!s.mode.empty())
        return L"select " + s.mode;
    std::wstring out = L"select";
    for (const AcDbObjectId& id : s.ids)
        out += L" " + id.handle().text();
    for (const std::wstring& h : s.handles)
        out += L" " + h;
    return out;
}

// The pick-first set's live members.
std::vector<AcDbObjectId> pickFirstIds()
{
    std::vector<AcDbObjectId> out;
    if (AcApDocument* doc = curDoc())
        for (const AcDbObjectId& id : doc->state().pickFirst)
        {
            AcDbEntity* e = entityOf(id);
            if (e && !e->isErased())
                out.push_back(id);
        }
    return out;
}

void setPickFirst(const std::vector<AcDbObjectId>& ids)
{
    AcApDocument* doc = curDoc();
    if (!doc)
        return;
    // The old highlights go first, while the old list is still there to walk; ids in both lists
    // are switched on again below.
    for (const AcDbObjectId& id : doc->state().pickFirst)
        zhost::setHighlight(id, false);
    doc->state().pickFirst = ids;
    for (const AcDbObjectId& id : ids)
        zhost::setHighlight(id, true);
    record(L"pickfirst", handles(ids));
}

std::vector<AcGePoint3d> pointsOfChain(const void* pt)
{
    std::vector<AcGePoint3d> out;
    for (auto* rb = static_cast<const resbuf*>(pt); rb; rb = rb->rbnext)
        if (rb->restype == RTPOINT || rb->restype == RT3DPOINT)
            out.push_back(AcGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1],
                                      rb->restype == RT3DPOINT ? rb->resval.rpoint[2] : 0.0));
    return out;
}

struct Mode
{
    std::wstring base;
    bool prompts = false; // :$
    bool single = false;  // :S
    bool noPickFirst = false;
    bool ok = true;
};

// Splits a mode string into letters and options, case ignored: "_:s" gives an empty base with
// single set, "_wp" gives WP, and "_:$-I" sets prompts and noPickFirst. A null string reads as
// empty.
Mode parseMode(const wchar_t* str)
{
    Mode m;
    std::wstring s = str ? str : L"";
    for (size_t i = 0; i < s.size();)
    {
        wchar_t c = s[i];
        if (c == L'_' || zhost::isBlank(c))
        {
            ++i;
            continue;
        }
        if ((c == L':' || c == L'-') && i + 1 < s.size())
        {
            wchar_t o = zhost::upperAscii(s[i + 1]);
            if (c == L':' && o == L'$')
                m.prompts = true;
            else if (c == L':' && o == L'S')
                m.single = true;
            else if (c == L'-' && o == L'I')
                m.noPickFirst = true;
            // Other options (:E :N :D :U ...) change nothing here.
            i += 2;
            continue;
        }
        m.base += zhost::upperAscii(c);
        ++i;
    }
    return m;
}
} // namespace

// ---------------------------------------------------------------- zhost

namespace zhost
{
bool isSelectionSetName(const ads_name n)
{
    return setOf(n) != nullptr;
}

std::vector<AcDbObjectId> setMembers(const ads_name ss)
{
    auto* s = setOf(ss);
    return s ? *s : std::vector<AcDbObjectId>();
}

// Stores the ids without duplicates under a fresh number and writes the name to out, which must
// not be null. An empty list makes a real set of length 0.
void makeSet(const std::vector<AcDbObjectId>& ids, ads_name out)
{
    int64_t n = st().next++;
    std::vector<AcDbObjectId> unique;
    appendUnique(unique, ids);
    st().sets[n] = std::move(unique);
    out[0] = n;
    out[1] = kSetTag;
}

size_t liveSetCount()
{
    return st().sets.size();
}

bool isHighlighted(AcDbObjectId id)
{
    return st().highlighted.count(id) != 0;
}

bool isBlanked(AcDbObjectId id)
{
    return st().blanked.count(id) != 0;
}

void setHighlight(AcDbObjectId id, bool on)
{
    if (on)
        st().highlighted.insert(id);
    else
        st().highlighted.erase(id);
}

void setPreviousSelection(const std::vector<AcDbObjectId>& ids)
{
    st().previous = ids;
}

// Adds to out, without duplicates, what the mode selects; the points are in the UCS. False means
// an unknown mode or a wrong number of points, and out is then unchanged. True may still add
// nothing.
bool selectByMode(const std::wstring& modeIn, const std::vector<AcGePoint3d>& ucsPoints,
                  const SelectionFilter* filter, std::vector<AcDbObjectId>& out)
{
    std::wstring mode = upperName(modeIn);
    std::vector<AcDbObjectId> found;
    const AcGeMatrix3d toWorld = ucsToWorld();
    std::vector<AcGePoint3d> poly;
    if (mode == L"W" || mode == L"C")
    {
        if (ucsPoints.size() != 2)
            return false;
        // Corners (0,0) and (4,3) give (0,0), (4,0), (4,3), (0,3), going round the rectangle. In a
        // turned UCS this is a slanted polygon in the world, so it is kept as a polygon and not as
        // a box.
        const AcGePoint3d &a = ucsPoints[0], &b = ucsPoints[1];
        // The corners in the UCS, then the rectangle in the world.
        for (const AcGePoint3d& c : {a, AcGePoint3d(b.x, a.y, a.z), b, AcGePoint3d(a.x, b.y, a.z)})
            poly.push_back(toWorld * c);
    }
    else if (mode == L"WP" || mode == L"CP" || mode == L"F")
    {
        if (ucsPoints.size() < (mode == L"F" ? 2u : 3u))
            return false;
        for (const AcGePoint3d& c : ucsPoints)
            poly.push_back(toWorld * c);
    }
    if (!poly.empty())
    {
        double x0 = poly[0].x, x1 = x0, y0 = poly[0].y, y1 = y0;
        for (const AcGePoint3d& p : poly)
        {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        const bool window = mode == L"W" || mode == L"WP";
        for (const AcDbObjectId& id : selectableEntitiesNear(x0, y0, x1, y1))
        {
            AcDbEntity* e = entityOf(id);
            if (!e || (filter && !filter->matches(e)))
                continue;
            // Extents screen out what cannot be in or across the box.
            AcDbExtents ext;
            if (e->getGeomExtents(ext) == Acad::eOk && !ext.isEmpty())
            {
                // Strict comparisons keep an entity that just touches: with x1 = 10, extents
                // starting at 10 go on to the exact test.
                bool apart = ext.maxPoint().x < x0 || ext.minPoint().x > x1 || ext.maxPoint().y < y0 ||
                             ext.minPoint().y > y1;
                if (apart)
                    continue;
                // The polygon lies within its box, so whatever sticks out of the box cannot be
                // inside the polygon. Crossing and fence modes must not use this shortcut.
                if (window && (ext.minPoint().x < x0 || ext.maxPoint().x > x1 || ext.minPoint().y < y0 ||
                               ext.maxPoint().y > y1))
                    continue;
            }
            PlanOutline o;
            if (!planOutline(e, o))
                continue;
            bool take = window         ? outlineInside(o, poly)
                        : mode == L"F" ? outlineCrossesFence(o, poly)
                                       : outlineTouches(o, poly);
            if (take)
                found.push_back(id);
        }
    }
    else if (mode == L"L")
    {
        // Walks the list backwards to the first match, so with a filter the result is the last
        // entry that passes, not simply the last entry.
        std::vector<AcDbObjectId> all = selectableEntities();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (passes(filter, *it))
            {
                found.push_back(*it);
                break;
            }
    }
    else if (mode == L"P")
    {
        for (const AcDbObjectId& id : st().previous)
            if (AcDbEntity* e = entityOf(id); e && !e->isErased() && (!filter || filter->matches(e)))
                found.push_back(id);
    }
    else if (mode == L"ALL")
    {
        // Everything of the current space but what lies on frozen layers.
        AcDbDatabase* db = currentDb();
        auto* space = db ? AcDbBlockTableRecord::cast(peekObject(db->currentSpaceId())) : nullptr;
        if (space)
            for (const AcDbObjectId& id : space->zhostEntityIds())
            {
                AcDbEntity* e = entityOf(id);
                if (!e || e->isErased())
                    continue;
                // A layer that cannot be read does not hide the entity. Mode X of acedSSGet goes
                // through everyEntity instead, which looks at neither layers nor the current
                // space.
                auto* layer = AcDbLayerTableRecord::cast(peekObject(e->layerId()));
                if (layer && layer->isFrozen())
                    continue;
                if (!filter || filter->matches(e))
                    found.push_back(id);
            }
    }
    else
        return false;
    appendUnique(out, found);
    return true;
}

// Runs the add and remove prompt loop until an empty answer, a cancel or, with single, the first
// round that leaves something chosen. Returns RTNORM with out replaced, RTERROR when nothing was
// chosen and RTCAN on cancel; out is untouched in the last two cases.
int selectObjects(const std::wstring& prompt, const std::wstring& removePrompt, const SelectionFilter* filter,
                  bool single, std::vector<AcDbObjectId>& out)
{
    takeInitGet(); // the prompt takes no keywords of acedInitGet
    const std::wstring addP = prompt.empty() ? L"\n选择对象: " : prompt;
    const std::wstring remP = removePrompt.empty() ? L"\n删除对象: " : removePrompt;
    std::vector<AcDbObjectId> chosen;
    bool removing = false;
    bool first = true;
    for (;;)
    {
        const std::wstring& p = removing ? remP : addP;
        showPrompt(p);
        RawInput in = readInput(p, true, kTakesPicks | kTakesSelections);
        // An unanswered prompt ends the same way as a cancel: the highlights set for the chosen
        // ids are taken back before leaving.
        if (in.kind == RawInput::Cancel || in.kind == RawInput::Unanswered)
        {
            echoCancel();
            for (const AcDbObjectId& id : chosen)
                setHighlight(id, false);
            return RTCAN;
        }
        std::vector<AcDbObjectId> found;
        bool acted = true;
        if (in.kind == RawInput::Picked || in.kind == RawInput::Selected)
        {
            record(L"input", describe(in));
            if (!resolveAnswer(in, filter, found))
                acted = false;
        }
        else
        {
            echoInput(in.text);
            std::wstring t = upperName(trimmed(in.text));
            AcGePoint3d a, b;
            std::vector<AcGePoint3d> pts;
            if (t.empty())
                break;
            if (t == L"R")
            {
                removing = true;
                continue;
            }
            if (t == L"A")
            {
                removing = false;
                continue;
            }
            if (t == L"SI")
            {
                single = true;
                continue;
            }
            if (t == L"W" || t == L"C")
            {
                if (!readPoint(L"\n指定第一个角点: ", a) || !readPoint(L"\n指定对角点: ", b))
                    acted = false;
                else
                    selectByMode(t, {a, b}, filter, found);
            }
            else if (t == L"WP" || t == L"CP" || t == L"F")
            {
                const wchar_t* firstPrompt = t == L"F" ? L"\n指定第一个栏选点: " : L"\n第一圈围点: ";
                if (!readPoints(firstPrompt, t == L"F" ? 2 : 3, pts))
                    acted = false;
                else
                    selectByMode(t, pts, filter, found);
            }
            else if (t == L"L" || t == L"P" || t == L"ALL")
                selectByMode(t, {}, filter, found);
            else
            {
                // A typed point picks there.
                RawInput asPick;
                // Dressed as a pick so that a typed point behaves like a clicked one, including
                // the implied window when nothing lies under it.
                asPick.kind = RawInput::Picked;
                ads_point q;
                std::wstring typed = trimmed(in.text);
                size_t comma = typed.find(L',');
                double x, y, z = 0;
                bool ok = comma != std::wstring::npos;
                if (ok)
                {
                    // For "3,4" there is no second comma; the length then comes out huge, substr
                    // stops at the end of the text and z stays 0. For "3,4,5" the commas are at 1
                    // and 3, so y is the single character between them.
                    size_t comma2 = typed.find(L',', comma + 1);
                    ok = parseReal(trimmed(typed.substr(0, comma)), x) &&
                         parseReal(trimmed(typed.substr(comma + 1, comma2 - comma - 1)), y) &&
                         (comma2 == std::wstring::npos || parseReal(trimmed(typed.substr(comma2 + 1)), z));
                }
                if (!ok)
                {
                    printText(L"*无效选择*");
                    printText(kOptions);
                    continue;
                }
                q[X] = x;
                q[Y] = y;
                q[Z] = z;
                asPick.pick.hasPoint = true;
                asPick.pick.point = asPnt3d(q);
                if (!resolveAnswer(asPick, filter, found))
                    acted = false;
            }
        }
        if (!acted)
        {
            // A corner or point prompt was cancelled: the selection goes on.
            continue;
        }
        // Direct picks come back unfiltered from resolveAnswer, so the filter is applied here
        // before the ids are counted or highlighted.
        std::vector<AcDbObjectId> taken;
        for (const AcDbObjectId& id : found)
            if (passes(filter, id))
                taken.push_back(id);
        if (removing)
        {
            size_t before = chosen.size();
            for (const AcDbObjectId& id : taken)
            {
                auto it = std::find(chosen.begin(), chosen.end(), id);
                if (it != chosen.end())
                {
                    chosen.erase(it);
                    setHighlight(id, false);
                }
            }
            // The difference counts real removals: with 5 chosen and 3 taken, of which 2 were
            // chosen, it reports 2 removed and 3 left.
            printText(L"删除 " + std::to_wstring(before - chosen.size()) + L" 个，总计 " +
                      std::to_wstring(chosen.size()) + L" 个");
        }
        else
        {
            // An id counts as found even where it was chosen before: 3 chosen plus 2 taken with
            // one in common reports 2 found and a total of 4.
            appendUnique(chosen, taken);
            for (const AcDbObjectId& id : taken)
                setHighlight(id, true);
            std::wstring msg = L"找到 " + std::to_wstring(taken.size()) + L" 个";
            if (!first)
                msg += L"，总计 " + std::to_wstring(chosen.size()) + L" 个";
            printText(msg);
            first = false;
        }
        // A miss leaves chosen empty and asks again, so single ends on a result and not on the
        // first attempt.
        if (single && !chosen.empty())
            break;
    }
    printText(L"\n");
    if (chosen.empty())
        return RTERROR;
    out = chosen;
    return RTNORM;
}

void selectAtCommandPrompt(const Answer& a)
{
    RawInput in;
    if (const auto* p = std::get_if<Pick>(&a))
    {
        in.kind = RawInput::Picked;
        in.pick = *p;
    }
    else if (const auto* s = std::get_if<Selection>(&a))
    {
        in.kind = RawInput::Selected;
        in.selection = *s;
    }
    else
        return;
    record(L"input", describe(in));
    std::vector<AcDbObjectId> found;
    resolveAnswer(in, nullptr, found);
    // Starting from the live members drops erased ones, and setPickFirst then renews the
    // highlights of the whole list, even when nothing new was found.
    std::vector<AcDbObjectId> ids = pickFirstIds();
    appendUnique(ids, found);
    setPickFirst(ids);
}

// Drops every set, highlight and blanking and restarts the numbering at 1, so names from before
// must not be used again. The pick-first list belongs to the document and is not cleared here.
void resetSelection()
{
    st() = SelState{};
    selectionOptions() = SelectionOptions{};
}
} // namespace zhost

// ---------------------------------------------------------------- the C interface

int acedSSGet(const wchar_t* str, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss)
{
    if (!ss)
        return RTERROR;
    // Cleared before anything below can fail, so each later error return leaves a nil name.
    ss[0] = ss[1] = 0;
    Mode m = parseMode(str);
    zhost::SelectionFilter f;
    std::wstring why;
    if (!f.parse(filter, &why))
    {
        record(L"error", L"acedSSGet: the filter does not read: " + why);
        return RTERROR;
    }
    const zhost::SelectionFilter* fp = f.empty() ? nullptr : &f;
    std::vector<AcDbObjectId> ids;
    int status = RTNORM;
    const std::wstring& b = m.base;
    if (b.empty() || b == L"I")
    {
        std::vector<AcDbObjectId> first;
        if (b == L"I" || !m.noPickFirst)
            for (const AcDbObjectId& id : pickFirstIds())
                if (passes(fp, id))
                    first.push_back(id);
        if (!first.empty())
        {
            ids = first;
            // Used once: the next selection of the command asks.
            if (AcApDocument* doc = curDoc())
                doc->state().pickFirst.clear();
        }
        else if (b == L"I")
            status = RTERROR;
        else
        {
            std::wstring add, remove;
            // With :$ the first point argument is really an array of two strings, and both entries
            // are read. A null entry becomes an empty text, for which selectObjects uses its
            // default prompt.
            if (m.prompts && pt1)
            {
                auto prompts = static_cast<const wchar_t* const*>(pt1);
                add = prompts[0] ? prompts[0] : L"";
                remove = prompts[1] ? prompts[1] : L"";
            }
            status = zhost::selectObjects(add, remove, fp, m.single, ids);
        }
    }
    else if (b == L"X")
        for (const AcDbObjectId& id : everyEntity())
        {
            if (passes(fp, id))
                ids.push_back(id);
        }
    else if (b == L"W" || b == L"C")
    {
        if (!pt1 || !pt2)
            return RTERROR;
        zhost::selectByMode(
            b, {asPnt3d(static_cast<const double*>(pt1)), asPnt3d(static_cast<const double*>(pt2))}, fp, ids);
    }
    else if (b == L"WP" || b == L"CP" || b == L"F")
    {
        if (!zhost::selectByMode(b, pointsOfChain(pt1), fp, ids))
            return RTERROR;
    }
    else if (b == L"L" || b == L"P")
        zhost::selectByMode(b, {}, fp, ids);
    else
    {
        record(L"error", L"acedSSGet: unknown mode \"" + std::wstring(str ? str : L"") + L"\"");
        return RTERROR;
    }
    // An empty result counts as failure, so a name handed out here starts with at least one
    // member.
    if (status == RTNORM && ids.empty())
        status = RTERROR;
    record(L"select", (b.empty() ? std::wstring(L"interactive") : b) + L": " + std::to_wstring(ids.size()));
    if (status != RTNORM)
        return status;
    zhost::makeSet(ids, ss);
    // Reached after the failure returns above, so a cancelled or empty request leaves the earlier
    // previous selection usable.
    st().previous = ids;
    return RTNORM;
}

int acedSSFree(const ads_name sname)
{
    if (!setOf(sname))
        return RTERROR;
    st().sets.erase(sname[0]);
    return RTNORM;
}

int acedSSLength(const ads_name sname, int32_t* len)
{
    auto* s = setOf(sname);
    if (!s || !len)
        return RTERROR;
    *len = static_cast<int32_t>(s->size());
    return RTNORM;
}

int acedSSLength(const ads_name sname, long* len)
{
    int32_t n = 0;
    int r = acedSSLength(sname, &n);
    if (r == RTNORM && len)
        *len = n;
    return r;
}

// Indexes start at 0, and the length itself is already out of range, so a loop can run until
// RTERROR. The members are not checked for having been erased since.
int acedSSName(const ads_name ss, int32_t i, ads_name entres)
{
    auto* s = setOf(ss);
    if (!s || !entres || i < 0 || static_cast<size_t>(i) >= s->size())
        return RTERROR;
    setEname(entres, (*s)[static_cast<size_t>(i)]);
    return RTNORM;
}

// Works by which names are nil. Without a set it makes a new one, empty or holding ename; with a
// set it adds ename in place, and with a nil ename it just repeats the set's name.
int acedSSAdd(const ads_name ename, const ads_name sname, ads_name result)
{
    if (!result)
        return RTERROR;
    AcDbObjectId id;
    if (ename && !ads_name_nil(ename))
    {
        id = idOfName(ename);
        if (id.isNull() || !AcDbEntity::cast(zhost::peekObject(id)))
            return RTERROR;
    }
    if (!sname || ads_name_nil(sname))
    {
        std::vector<AcDbObjectId> ids;
        if (!id.isNull())
            ids.push_back(id);
        zhost::makeSet(ids, result);
        return RTNORM;
    }
    auto* s = setOf(sname);
    if (!s)
        return RTERROR;
    if (!id.isNull() && std::find(s->begin(), s->end(), id) == s->end())
        s->push_back(id);
    result[0] = sname[0];
    result[1] = sname[1];
    return RTNORM;
}

int acedSSDel(const ads_name ename, const ads_name ss)
{
    auto* s = setOf(ss);
    AcDbObjectId id = idOfName(ename);
    if (!s || id.isNull())
        return RTERROR;
    auto it = std::find(s->begin(), s->end(), id);
    if (it == s->end())
        return RTERROR;
    // Later members move down by one: after removing index 2, the former index 3 is index 2, so a
    // caller looping by index must not advance.
    s->erase(it);
    return RTNORM;
}

int acedSSMemb(const ads_name ename, const ads_name ss)
{
    auto* s = setOf(ss);
    AcDbObjectId id = idOfName(ename);
    if (!s || id.isNull())
        return RTERROR;
    return std::find(s->begin(), s->end(), id) != s->end() ? RTNORM : RTERROR;
}

int acedSSSetFirst(const ads_name pset, const ads_name)
{
    if (!curDoc())
        return RTERROR;
    if (!pset || ads_name_nil(pset))
    {
        setPickFirst({});
        return RTNORM;
    }
    auto* s = setOf(pset);
    if (!s)
        return RTERROR;
    setPickFirst(*s);
    return RTNORM;
}

int acedSSGetFirst(resbuf** gset, resbuf** pset)
{
    std::vector<AcDbObjectId> ids = pickFirstIds();
    // Each requested result gets its own buffer and its own set with the same ids, so the caller
    // has to release both. With no live members the buffer says RTNIL and no set is made.
    for (resbuf** out : {gset, pset})
    {
        if (!out)
            continue;
        if (ids.empty())
        {
            *out = acutNewRb(RTNIL);
            continue;
        }
        *out = acutNewRb(RTPICKS);
        zhost::makeSet(ids, (*out)->resval.rlname);
    }
    return RTNORM;
}

// Mode 1 shows and 2 blanks, 3 highlights and 4 removes the highlight, by changing the id sets
// that isBlanked and isHighlighted read. ent may name an entity or a set, or be nil for the whole
// screen.
int acedRedraw(const ads_name ent, int mode)
{
    if (mode < 1 || mode > 4)
        return RTERROR;
    std::vector<AcDbObjectId> ids;
    bool whole = !ent || ads_name_nil(ent);
    if (!whole)
    {
        // The set lookup comes first. A freed set name falls to the other branch, where idOfName
        // refuses it, so it ends in RTERROR.
        if (auto* s = setOf(ent))
            ids = *s;
        else
        {
            AcDbObjectId id = idOfName(ent);
            if (id.isNull() || !AcDbEntity::cast(zhost::peekObject(id)))
                return RTERROR;
            ids.push_back(id);
        }
    }
    record(L"redraw", std::to_wstring(mode) + L" " + (whole ? std::wstring(L"*") : handles(ids)));
    if (whole)
    {
        if (mode == 1)
        {
            st().blanked.clear();
            // Redrawing the screen wipes the temporary vectors.
            zhost::clearGrVectors();
        }
        return RTNORM;
    }
    for (const AcDbObjectId& id : ids)
    {
        switch (mode)
        {
        case 1:
            st().blanked.erase(id);
            break;
        case 2:
            st().blanked.insert(id);
            break;
        case 3:
            zhost::setHighlight(id, true);
            break;
        case 4:
            zhost::setHighlight(id, false);
            break;
        }
    }
    return RTNORM;
}

// Transforms the members one by one. A member that cannot be opened for writing is skipped and the
// call still returns RTNORM, so that status does not prove that every member moved.
int acedXformSS(const ads_name ssname, ads_matrix genmat)
{
    auto* s = setOf(ssname);
    if (!s || !genmat)
        return RTERROR;
    AcGeMatrix3d m(genmat);
    for (const AcDbObjectId& id : *s)
    {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForWrite) != Acad::eOk)
            continue; // locked layer, erased
        e->transformBy(m);
        // Has to follow each successful open, or the entity would stay open for writing and later
        // opens of it would fail.
        e->close();
    }
    return RTNORM;
}
