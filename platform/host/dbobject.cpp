/*
 * Converts between result buffer chains and DXF group lists, and carries a database object through
 * opening, closing, erasing, extended data and copying. An open request passes through
 * acdbOpenAcDbObject, which does the checks and then marks the object; each close() takes one such
 * mark off again. Extended data comes in as a chain, becomes groups, is merged by application and
 * leaves as a new chain. Copies go through the class's DXF fields rather than member by member.
 * The stub behind an object's id ties it to its database, and misuse is noted in one shared list
 * of violations.
 */
#include "platform/host/dbobject.h"

#include "platform/host/selindex.h"

#include "platform/host/ads.h"
#include "platform/host/database.h"
#include "platform/host/rbgroups.h"
#include "platform/win/codepage.h"

#include <cwctype>

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbObject, AcRxObject)

namespace zhost
{
// The list is built on the first call, so code that runs during static initialisation can already
// record into it.
std::vector<std::wstring>& violations()
{
    static std::vector<std::wstring> v;
    return v;
}
void recordViolation(const std::wstring& text)
{
    violations().push_back(text);
}

// Picks the union member to read from the group code alone, since a result buffer does not say
// otherwise what it holds. The RT codes are settled first, then the valueless codes from 5000 up,
// then the DXF codes by their kind. The chain is neither changed nor freed, and a null chain gives
// an empty list.
DxfGroupList groupsFromRb(const resbuf* rb)
{
    DxfGroupList out;
    for (; rb; rb = rb->rbnext)
    {
        int code = rb->restype;
        switch (code)
        {
        case RTREAL:
        case RTANG:
            out.push_back(DxfGroup::real(code, rb->resval.rreal));
            continue;
        case RTPOINT:
        case RT3DPOINT:
            // A 2D point does not fill the third coordinate, so it is not read: (3, 4) becomes (3,
            // 4, 0).
            out.push_back(DxfGroup::point(code, AcGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1],
                                                            code == RTPOINT ? 0.0 : rb->resval.rpoint[2])));
            continue;
        case RTSHORT:
            out.push_back(DxfGroup::integer(code, rb->resval.rint));
            continue;
        case RTLONG:
            out.push_back(DxfGroup::integer(code, rb->resval.rlong));
            continue;
        case RTSTR:
            out.push_back(DxfGroup::str(code, rb->resval.rstring ? rb->resval.rstring : L""));
            continue;
        case RTENAME:
        case RTPICKS:
        {
            AcDbObjectId id;
            id.setFromOldId(rb->resval.rlname[0]);
            out.push_back(DxfGroup::id(code, id));
            continue;
        }
        default:
            break;
        }
        // This test must follow the switch above, because the RT value codes also lie above 5000.
        // What is left here, such as the list begin and end marks, keeps its place in the list
        // without a value.
        if (code >= 5000)
        {
            out.push_back(DxfGroup(code, DxfValue()));
            continue;
        }
        switch (dxfKindOfCode(code))
        {
        case DxfKind::String:
        case DxfKind::Handle:
            out.push_back(DxfGroup::str(code, rb->resval.rstring ? rb->resval.rstring : L""));
            break;
        case DxfKind::Binary:
        {
            // Binary chunks travel as hexadecimal text in group lists.
            std::wstring hex;
            static const wchar_t* digits = L"0123456789ABCDEF";
            for (int i = 0; i < rb->resval.rbinary.clen; ++i)
            {
                // The cast keeps bytes from 0x80 up from turning negative, which would index
                // before the digit table. The high half goes first, so 0x3F becomes "3F".
                unsigned char b = static_cast<unsigned char>(rb->resval.rbinary.buf[i]);
                hex += digits[b >> 4];
                hex += digits[b & 15];
            }
            out.push_back(DxfGroup::str(code, hex));
            break;
        }
        case DxfKind::Real:
            out.push_back(DxfGroup::real(code, rb->resval.rreal));
            break;
        case DxfKind::Point:
            out.push_back(DxfGroup::point(
                code, AcGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2])));
            break;
        case DxfKind::Int16:
        case DxfKind::Bool:
            out.push_back(DxfGroup::integer(code, rb->resval.rint));
            break;
        case DxfKind::Int32:
            out.push_back(DxfGroup::integer(code, rb->resval.rlong));
            break;
        case DxfKind::Int64:
            out.push_back(DxfGroup::integer(code, rb->resval.mnInt64));
            break;
        case DxfKind::ObjectRef:
        case DxfKind::Ename:
        {
            AcDbObjectId id;
            id.setFromOldId(rb->resval.rlname[0]);
            out.push_back(DxfGroup::id(code, id));
            break;
        }
        case DxfKind::None:
            out.push_back(DxfGroup(code, DxfValue()));
            break;
        }
    }
    return out;
}

namespace
{
wchar_t* dupString(const std::wstring& s)
{
    // One more character for the terminator, so an empty string still gets a buffer of its own and
    // not a null pointer.
    wchar_t* p = new wchar_t[s.size() + 1];
    wmemcpy(p, s.c_str(), s.size());
    p[s.size()] = 0;
    return p;
}

int hexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    // Distinct from the digit 0, so that the caller decides what a bad character means.
    return -1;
}
} // namespace

// The reverse of groupsFromRb. The caller owns the chain, and an empty list gives null. If a
// buffer cannot be had, the chain ends with the groups built so far.
resbuf* rbFromGroups(const DxfGroupList& groups)
{
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    for (const DxfGroup& g : groups)
    {
        resbuf* rb = acutNewRb(g.code);
        if (!rb)
            break;
        // The DXF kind is a first answer that the switch overrides for RT codes, which have value
        // types of their own.
        DxfKind kind = dxfKindOfCode(g.code);
        switch (g.code)
        {
        case RTREAL:
        case RTANG:
            kind = DxfKind::Real;
            break;
        case RTPOINT:
        case RT3DPOINT:
            kind = DxfKind::Point;
            break;
        case RTSHORT:
            kind = DxfKind::Int16;
            break;
        case RTLONG:
            kind = DxfKind::Int32;
            break;
        case RTSTR:
            kind = DxfKind::String;
            break;
        case RTENAME:
        case RTPICKS:
            kind = DxfKind::Ename;
            break;
        default:
            if (g.code >= 5000)
                kind = DxfKind::None;
            break;
        }
        switch (kind)
        {
        case DxfKind::String:
        case DxfKind::Handle:
            rb->resval.rstring = dupString(g.asString());
            break;
        case DxfKind::Binary:
        {
            std::wstring hex = g.asString();
            // Two digits make a byte, and an odd last digit is dropped: "ABC" gives the single
            // byte 0xAB.
            int n = static_cast<int>(hex.size() / 2);
            rb->resval.rbinary.clen = n;
            rb->resval.rbinary.buf = n ? new char[n] : nullptr;
            for (int i = 0; i < n; ++i)
            {
                int hi = hexValue(hex[2 * i]), lo = hexValue(hex[2 * i + 1]);
                // A character that is not a hexadecimal digit counts as zero, so "G1" becomes 0x01
                // and the length stays as computed.
                rb->resval.rbinary.buf[i] = static_cast<char>(((hi < 0 ? 0 : hi) << 4) | (lo < 0 ? 0 : lo));
            }
            break;
        }
        case DxfKind::Real:
            rb->resval.rreal = g.asReal();
            break;
        case DxfKind::Point:
        {
            AcGePoint3d p = g.asPoint();
            rb->resval.rpoint[0] = p.x;
            rb->resval.rpoint[1] = p.y;
            rb->resval.rpoint[2] = p.z;
            break;
        }
        case DxfKind::Int16:
        case DxfKind::Bool:
            rb->resval.rint = static_cast<short>(g.asInt());
            break;
        case DxfKind::Int32:
            rb->resval.rlong = static_cast<int32_t>(g.asInt());
            break;
        case DxfKind::Int64:
            rb->resval.mnInt64 = g.asInt();
            break;
        case DxfKind::ObjectRef:
        case DxfKind::Ename:
            rb->resval.rlname[0] = g.asId().asOldId();
            rb->resval.rlname[1] = 0;
            break;
        case DxfKind::None:
            break;
        }
        if (tail)
            tail->rbnext = rb;
        else
            head = rb;
        tail = rb;
    }
    return head;
}
} // namespace zhost

AcDbObject::~AcDbObject()
{
    // A resident object is deleted only by its database, which clears the
    // stub first; anything else is a dangling id in the making.
    if (AcDbStub* s = m_id.stub(); s && s->object == this)
    {
        zhost::recordViolation(L"a database object was deleted while its database still refers to it");
        // With the pointer cleared, a later open through the same id answers eUnknownHandle
        // instead of reaching freed memory.
        s->object = nullptr;
        zhost::moveLookupEpoch();
    }
}

// The read accessors return references, so objects without an Extra need these shared empty lists
// to refer to.
const DxfGroupList AcDbObject::kNoGroups;
const std::vector<AcDbObject::RawGroup> AcDbObject::kNoRawGroups;

// Makes the Extra on first use. Code that just reads should test m_extra instead, or every object
// looked at would grow one.
AcDbObject::Extra& AcDbObject::extra()
{
    if (!m_extra)
        m_extra = std::make_unique<Extra>();
    return *m_extra;
}

void AcDbObject::setExtensionDictionaryId(AcDbObjectId id)
{
    // Clearing the id of an object that has no Extra changes nothing, so no room is made for it.
    if (!id.isNull() || m_extra)
        extra().xdict = id;
}

Acad::ErrorStatus AcDbObject::setOwnerId(AcDbObjectId owner)
{
    m_ownerId = owner;
    return Acad::eOk;
}

AcDbDatabase* AcDbObject::database() const
{
    AcDbStub* s = m_id.stub();
    return s ? s->db : nullptr;
}

AcDbHandle AcDbObject::handle() const
{
    AcDbStub* s = m_id.stub();
    return s ? s->handle : AcDbHandle();
}

// The open state is left alone: an object starts open for write and stays so after it is attached,
// until its maker closes it.
void AcDbObject::zhostAttach(AcDbObjectId id, bool newObject)
{
    m_id = id;
    m_newObject = newObject;
}

// Does no checking; callers must have settled that the open is allowed. Write is a flag because
// there is one writer at most, while readers and notify opens are counted.
void AcDbObject::zhostSetOpen(AcDb::OpenMode mode)
{
    if (mode == AcDb::kForWrite)
        m_writer = true;
    else if (mode == AcDb::kForNotify)
        ++m_notify;
    else
        ++m_readers;
}

Acad::ErrorStatus AcDbObject::assertReadEnabled() const
{
    // An object outside a database passes, since its maker holds the pointer and nobody can open
    // it by id.
    if (zhostResident() && !isReadEnabled())
    {
        zhost::recordViolation(L"read of an object that is not open: " + std::wstring(isA()->name()));
        return Acad::eNotOpenForRead;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::assertWriteEnabled()
{
    if (!m_writer)
    {
        zhost::recordViolation(L"change of an object not open for write: " + std::wstring(isA()->name()));
        return Acad::eNotOpenForWrite;
    }
    // The first change made through here ends the new state, so isNewObject() is false from then
    // on.
    m_newObject = false;
    // The revision moves before the caller makes its change, and close() moves it again once the
    // writing is done.
    zhost::bumpDatabaseRevision(database());
    return Acad::eOk;
}

namespace
{
// The misuses close() reports, out of its way: it is called for every
// object read or changed.
[[gnu::noinline]] void closedUnresident(AcDbObject* obj)
{
    zhost::recordViolation(L"close() of an object never added to a database: " +
                           std::wstring(obj->isA()->name()));
    delete obj;
}
[[gnu::noinline]] Acad::ErrorStatus closedUnopened(const AcDbObject* obj)
{
    zhost::recordViolation(L"close() of an object that is not open: " + std::wstring(obj->isA()->name()));
    return Acad::eNotOpenForRead;
}
} // namespace

Acad::ErrorStatus AcDbObject::close()
{
    // The object is deleted in this branch, so no member may be touched after the call. eOk is
    // returned all the same.
    if (!zhostResident())
    {
        closedUnresident(this);
        return Acad::eOk;
    }
    // One call ends one open, the writer first, then a notify open, then a reader. With one notify
    // open and two readers, the first close() takes the notify open and the next two take the
    // readers.
    if (m_writer)
    {
        m_writer = false;
        zhost::bumpDatabaseRevision(m_id.stub()->db); // resident: its stub is set
    }
    else if (m_notify > 0)
        --m_notify;
    else if (m_readers > 0)
        --m_readers;
    else
        return closedUnopened(this);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::upgradeOpen()
{
    if (m_writer)
        return Acad::eWasOpenForWrite;
    // The single reader is taken to be the caller, whose read open turns into the write open. Two
    // readers give eWasOpenForRead, none gives eNotOpenForRead.
    if (m_readers != 1)
        return m_readers > 1 ? Acad::eWasOpenForRead : Acad::eNotOpenForRead;
    // Asked before the counts change, so a refusal leaves the caller with its read open intact.
    Acad::ErrorStatus es = subOpen(AcDb::kForWrite);
    if (es != Acad::eOk)
        return es;
    m_readers = 0;
    m_writer = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::downgradeOpen()
{
    if (!m_writer)
        return Acad::eNotOpenForWrite;
    m_writer = false;
    // Set rather than incremented: read and write opens exclude each other, so there were no
    // readers while the writer was in.
    m_readers = 1;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::erase(bool erasing)
{
    if (!zhostResident())
        return Acad::eNotInDatabase;
    if (!m_writer)
        return Acad::eNotOpenForWrite;
    // Asking for the state the object already has is an error, not a silent success.
    if (erasing == m_erased)
        return erasing ? Acad::eWasErased : Acad::eWasNotErased;
    // Erasing sets a flag and leaves the object in memory under its stub, which is how
    // erase(false) can bring it back.
    m_erased = erasing;
    zhost::moveLookupEpoch();
    // Owned objects (attributes, vertices) go and come back with their owner.
    std::vector<AcDbObjectId> owned;
    ownedObjects(owned);
    // The flags are set directly, so it does not matter whether the owned objects are open. This
    // goes one level down: what they own in turn is not visited.
    for (const AcDbObjectId& id : owned)
        if (id.isValid() && id.stub()->object)
            id.stub()->object->m_erased = erasing;
    return Acad::eOk;
}

namespace
{
bool sameName(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

// Splits extended data into (application, groups after its 1001) runs.
std::vector<std::pair<std::wstring, DxfGroupList>> splitApps(const DxfGroupList& xd)
{
    std::vector<std::pair<std::wstring, DxfGroupList>> apps;
    for (const DxfGroup& g : xd)
    {
        // 1001 "A", 1000 "x", 1001 "B" gives A with one group and B with none. Groups ahead of the
        // first 1001 belong to no application and are dropped.
        if (g.code == 1001)
            apps.emplace_back(g.asString(), DxfGroupList());
        else if (!apps.empty())
            apps.back().second.push_back(g);
    }
    return apps;
}

size_t xdataSize(const DxfGroupList& xd)
{
    // Close to the host's reckoning: a code and a value per group.
    size_t n = 0;
    for (const DxfGroup& g : xd)
    {
        // A 1001 group holding "ABC" counts 2 + 3 + 2 = 7, a real 2 + 8 = 10.
        n += 2;
        if (g.isString())
            n += WideToGbk(g.asString()).size() + 2;
        else if (g.isPoint())
            n += 24;
        else if (g.isReal())
            n += 8;
        else
            n += 4;
    }
    return n;
}
} // namespace

resbuf* AcDbObject::xData(const wchar_t* regappName) const
{
    bool all = !regappName || !*regappName || std::wstring(regappName) == L"*";
    DxfGroupList out;
    for (auto& [app, groups] : splitApps(xdataGroups()))
    {
        if (!all && !sameName(app, regappName))
            continue;
        // The stored spelling of the name is given back, which may differ in case from the one
        // asked for. Without a match the list stays empty and the result is null.
        out.push_back(DxfGroup::str(1001, app));
        out.insert(out.end(), groups.begin(), groups.end());
    }
    return zhost::rbFromGroups(out);
}

Acad::ErrorStatus AcDbObject::setXData(const resbuf* xdata)
{
    return setXdataGroups(zhost::groupsFromRb(xdata), true);
}

Acad::ErrorStatus AcDbObject::setXdataGroups(const DxfGroupList& groups, bool checkApps)
{
    // An empty list leaves the present data as it is. To remove an application's data, pass its
    // 1001 group alone.
    if (groups.empty())
        return Acad::eOk;
    if (groups.front().code != 1001)
        return Acad::eInvalidXdata;
    for (const DxfGroup& g : groups)
    {
        if (g.code < 1000 || g.code > 1071)
            return Acad::eInvalidXdata;
        // The limit counts GBK bytes, not characters: 128 Chinese characters take 256 bytes and
        // are refused.
        if (g.code == 1000 && WideToGbk(g.asString()).size() > 255)
            return Acad::eInvalidXdata;
    }
    auto incoming = splitApps(groups);
    if (checkApps)
    {
        AcDbDatabase* db = database();
        // An object not yet in a database is checked against the applications registered in the
        // working database.
        if (!db)
            db = acdbHostApplicationServices()->workingDatabase();
        for (auto& [app, unused] : incoming)
            if (!zhostRegAppExists(db, app.c_str()))
                return Acad::eRegappIdNotFound;
    }
    auto current = splitApps(xdataGroups());
    for (auto& [app, data] : incoming)
    {
        bool replaced = false;
        // An application's groups are replaced as a whole, not combined. If the incoming list
        // names it twice, the later run wins.
        for (auto& cur : current)
            if (sameName(cur.first, app))
            {
                cur.second = data;
                replaced = true;
                break;
            }
        if (!replaced)
            current.emplace_back(app, data);
    }
    DxfGroupList merged;
    for (auto& [app, data] : current)
    {
        if (data.empty())
            continue; // an application given alone loses its data
        merged.push_back(DxfGroup::str(1001, app));
        merged.insert(merged.end(), data.begin(), data.end());
    }
    // Measured on the merged list, so data that other applications already hold counts too.
    // Nothing has been stored up to here, and any refusal leaves the old data in place.
    if (xdataSize(merged) > 16383)
        return Acad::eXdataSizeExceeded;
    // An empty result must still be stored when an Extra exists, or the old data would survive its
    // removal.
    if (!merged.empty() || m_extra)
        extra().xdata = std::move(merged);
    return Acad::eOk;
}

AcRxObject* AcDbObject::clone() const
{
    // Created through the runtime class so the copy has the exact class that copyFrom demands. The
    // result is in no database and belongs to the caller.
    AcRxObject* o = isA()->create();
    AcDbObject* copy = AcDbObject::cast(o);
    if (!copy)
    {
        delete o;
        return nullptr;
    }
    if (copy->copyFrom(this) != Acad::eOk)
    {
        delete copy;
        return nullptr;
    }
    return copy;
}

Acad::ErrorStatus AcDbObject::copyFrom(const AcRxObject* other)
{
    const AcDbObject* src = AcDbObject::cast(other);
    // The classes must be identical; a derived class is refused too, since its declared fields
    // would differ.
    if (!src || src->isA() != isA())
        return Acad::eWrongObjectType;
    // The class's DXF declaration says what its data is, so a copy through
    // it takes every declared member, the kept unknown groups and the
    // extended data.
    DxfGroupList groups;
    dxfOutFields(src, groups, DxfForm::List, false);
    Acad::ErrorStatus es = dxfInFields(this, groups, DxfForm::List, true);
    // Runs last, and even if reading the fields failed, so the source's lists replace whatever the
    // reading left in this object.
    copyObjectData(*src);
    return es;
}

void AcDbObject::copyObjectData(const AcDbObject& other)
{
    // The copy keeps its own extension dictionary.
    if (!other.m_extra && !m_extra)
        return;
    Extra& mine = extra();
    mine.xdata = other.xdataGroups();
    mine.raw = other.rawGroups();
    mine.appGroups = other.appGroups();
}

std::wstring AcDbObject::dxfTypeName() const
{
    // A class without a DXF name takes that of its nearest ancestor that has one. Failing that,
    // the class's own name serves.
    for (const AcRxClass* c = isA(); c; c = c->myParent())
        if (c->dxfName() && *c->dxfName())
            return c->dxfName();
    return isA()->name();
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased)
{
    // Stays null on every refusal, and the object's open state is not touched until all the checks
    // have passed.
    obj = nullptr;
    if (id.isNull())
        return Acad::eNullObjectId;
    if (!id.isValid())
        return Acad::eUnknownHandle;
    AcDbObject* o = id.stub()->object;
    if (!o)
        return Acad::eUnknownHandle;
    if (o->isErased() && !openErased)
        return Acad::eWasErased;
    switch (mode)
    {
    // A write open demands that nobody else has the object, and it is the one mode here that asks
    // subOpen().
    case AcDb::kForWrite:
        if (o->isWriteEnabled())
            return Acad::eWasOpenForWrite;
        if (o->zhostReaders() > 0)
            return Acad::eWasOpenForRead;
        if (o->isNotifyEnabled())
            return Acad::eWasOpenForNotify;
        if (Acad::ErrorStatus es = o->subOpen(mode); es != Acad::eOk)
            return es;
        break;
    // Reading is shared with other readers and with notify opens; a writer alone shuts it out.
    case AcDb::kForRead:
        if (o->isWriteEnabled())
            return Acad::eWasOpenForWrite;
        break;
    case AcDb::kForNotify:
        break;
    }
    o->zhostSetOpen(mode);
    obj = o;
    return Acad::eOk;
}
