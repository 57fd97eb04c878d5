// One entity by its entity name (TEntitySet) and a selection held by the
// kernel (TPickEntSet), over the host's entity data lists and selection
// sets.
#pragma once

#include "platform/host/ads.h"
#include "platform/host/objectid.h"
#include "platform/kernel/tpoint.h"
#include "platform/mfc/cstring.h"

#include <string>
#include <unordered_set>
#include <vector>

class AcRxClass;

class TPickEntSet;

// One entity, passed by value; the empty entity (operator!) is the answer
// when nothing was found. Data groups read and set go through a copy of
// the entity's data list held here: SetData changes the copy, Modify
// writes it back.
class TEntitySet
{
public:
    TEntitySet();
    TEntitySet(const ads_name ent);
    TEntitySet(AcDbObjectId id);
    TEntitySet(const TEntitySet& other);
    TEntitySet& operator=(const TEntitySet& other);
    ~TEntitySet();

    bool operator!() const;
    bool operator==(const TEntitySet& other) const;
    bool operator!=(const TEntitySet& other) const { return !(*this == other); }

    // The entity name, for host calls; a nil name for the empty entity.
    const int64_t* GetName() const { return m_name; }
    operator const int64_t*() const { return m_name; }
    AcDbObjectId GetId() const;
    void Set(const ads_name ent);
    void Set(AcDbObjectId id);

    // The DXF class name ("LINE", "ZOR_WALL").
    std::wstring GetDxfName() const;
    // Whether the class name matches one of the comma-separated names
    // (wildcards allowed), ignoring case.
    bool Is(const wchar_t* classNames) const;
    // Member of the set.
    bool In(const TPickEntSet& set) const;
    // Whether the entity has every group of the list with its value, taken
    // literally: names (0, 2, 6, 7, 8) without regard to case, other texts
    // exactly, reals within the kernel tolerance. A list with -4 logic
    // groups is matched as a selection filter instead.
    bool MatchBase(const resbuf* filter) const;

    // One data group of the entity: true with the value; false when the
    // entity has no such group (the destination is left alone).
    bool GetData(int code, int& value) const;
    bool GetData(int code, double& value) const;
    bool GetData(int code, TADSGePoint3d& value) const;
    bool GetData(int code, CString& value) const;
    bool GetData(int code, wchar_t* buf, int bufLen = 256) const;
    // The group in the held copy changed (added when missing); false when
    // the entity cannot be read or the code does not take that value.
    bool SetData(int code, int value);
    bool SetData(int code, double value);
    bool SetData(int code, const TADSGePoint3d& value);
    bool SetData(int code, const wchar_t* value);
    // Writes the held copy to the entity (acdbEntMod): RTNORM or RTERROR.
    int Modify();
    // Drops the held copy (the next read fetches the entity anew).
    void FreeGroups();
    // Redisplays the entity.
    int Update() const;
    // The entity after this one in the drawing's walk (the first for the
    // empty entity); false at the end.
    bool GetNext();
    // This becomes the drawing's last entity; false when there is none.
    bool GetLast();
    // The world extents; false when the entity has none.
    bool GetExtend(TADSGePoint3d& minPt, TADSGePoint3d& maxPt) const;
    int Erase();

    // Asks for one entity that passes the filter (picks that do not are
    // asked again). RTNORM, RTCAN, or another status for Enter.
    int FilterSelect(const wchar_t* prompt, const resbuf* filter, TADSGePoint3d* pickPoint = nullptr);

private:
    const resbuf* groups() const;
    resbuf* groupFor(int code, bool add);
    int64_t m_name[2];
    mutable resbuf* m_data = nullptr;
};

// A selection, held as the entities in the order they were selected, each
// once. Host set names are made when a host call needs one (GetName).
class TPickEntSet
{
public:
    TPickEntSet();
    TPickEntSet(const TPickEntSet& other);
    TPickEntSet& operator=(const TPickEntSet& other);
    ~TPickEntSet();

    // Selects into this set (replacing what it held): the host's selection
    // modes ("X", "L", "P", "I", "W", "C", "WP", "CP", "F", ":$", ":S" ...)
    // with a filter. A first argument that is no mode is the prompt of an
    // interactive selection. RTNORM; RTERROR for an empty selection,
    // RTCAN for Esc (the set is then empty).
    int Get(const wchar_t* modeOrPrompt = nullptr, const resbuf* filter = nullptr);
    // Window modes with two corners (UCS).
    int Get(const wchar_t* mode, const TADSGePoint3d& p1, const TADSGePoint3d& p2,
            const resbuf* filter = nullptr);
    // Polygon and fence modes through the points (UCS).
    int Get(const wchar_t* mode, const TADSGePointList& points, const resbuf* filter = nullptr);
    // Interactive with the select and the remove prompt (":$" in the mode).
    int Get(const wchar_t* mode, const wchar_t* selectPrompt, const wchar_t* removePrompt,
            const resbuf* filter = nullptr);

    int Length() const { return static_cast<int>(m_ids.size()); }
    bool IsEmpty() const { return m_ids.empty(); }
    // The member at an index from 0; the empty entity outside.
    TEntitySet operator[](int index) const;
    TEntitySet At(int index) const { return (*this)[index]; }
    AcDbObjectId GetId(int index) const;
    const std::vector<AcDbObjectId>& Ids() const { return m_ids; }
    int Index(const TEntitySet& ent) const;
    // A lookup, not a walk of the members.
    bool In(const TEntitySet& ent) const { return In(ent.GetId()); }
    bool In(AcDbObjectId id) const;

    // Adds once; false when it was a member already or is empty.
    bool Add(const TEntitySet& ent);
    bool Add(AcDbObjectId id);
    bool Remove(const TEntitySet& ent);
    bool Remove(AcDbObjectId id);
    TPickEntSet& operator+=(const TEntitySet& ent);
    TPickEntSet& operator+=(AcDbObjectId id);
    TPickEntSet& operator+=(const TPickEntSet& other);
    TPickEntSet& operator-=(const TPickEntSet& other) { return Subtract(other); }
    TPickEntSet& Subtract(const TPickEntSet& other);

    // Erases every member (those on locked layers stay).
    int Erase();
    // acedRedraw of every member: 1 redraw, 2 blank, 3 highlight, 4 unhighlight.
    void Redraw(int mode) const;
    // The world extents of the members; false when none has any.
    bool GetExtend(TADSGePoint3d& minPt, TADSGePoint3d& maxPt) const;
    // Empties the set; for the set DocGetPickFirst gave, the document's
    // pick-first selection is cleared too.
    void Free();
    // Entities made between the two calls are added at IncludeEnd (not the
    // attributes or vertices they own).
    void IncludeBegin();
    void IncludeEnd();

    // A host selection set of the members, valid until the set changes or
    // goes; nil for an empty set (the host makes no empty sets).
    const int64_t* GetName() const;
    // Takes the members of a host set (the set stays the caller's).
    void SetFrom(const ads_name hostSet);
    void MarkPickFirst(bool pickFirst) { m_pickFirst = pickFirst; }

private:
    int take(int status, ads_name ss);
    void dropHostSet() const;
    std::vector<AcDbObjectId> m_ids;
    // The same members, for membership tests that do not walk the order.
    std::unordered_set<AcDbObjectId> m_members;
    mutable int64_t m_host[2] = {0, 0};
    bool m_pickFirst = false;
    bool m_including = false;
    int64_t m_lastBefore[2] = {0, 0};
};

// Prompted selections.
// 5100 with a selection, -5002 on Esc, another status for Enter or an
// empty selection; keywords (null: none) set up as acedInitGet would.
int SelectEntities(const wchar_t* prompt, TPickEntSet& set, const resbuf* filter = nullptr,
                   const wchar_t* keywords = nullptr);
// One entity that passes the filter: 5100, -5002 on Esc, another status
// for Enter; the pick point (UCS) when asked for.
int SelectEntity(const wchar_t* prompt, TEntitySet& ent, const resbuf* filter = nullptr,
                 TADSGePoint3d* pickPoint = nullptr);
int SelectEntity1(const wchar_t* prompt, TEntitySet& ent, const resbuf* filter, TADSGePoint3d& pickPoint);
// The document's pick-first selection; Free on it clears the document's.
TPickEntSet DocGetPickFirst();
