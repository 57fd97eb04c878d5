/*
 * Runs the commands that a program sends through acedCommand or acedCmd, against the host's own
 * database and view. Both entry points turn their arguments into one common form and add them to a
 * queue, where the command name comes first and is looked up in a table of handlers. A handler
 * reads the queue through a cursor. If the arguments run out, the queue is kept and the handler
 * starts again from its beginning when the next call brings more. An empty call cancels what is
 * waiting. The queue, the undo depth and the earlier views live in one shared state.
 */
#include "platform/host/hostcmd.h"

#include "platform/host/database.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/host/hosttext.h"
#include "platform/host/pick.h"
#include "platform/host/selection.h"
#include "platform/host/session.h"
#include "platform/host/slideview.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/host/ucs.h"
#include "platform/host/wildcard.h"
#include "platform/win/record.h"

#include <cmath>
#include <cstdarg>
#include <cwchar>
#include <functional>
#include <map>
#include <memory>

namespace
{
// One argument of a call. The type code says which of the other fields holds the value; the rest
// keep their defaults.
struct Arg
{
    int type = RTNONE;
    std::wstring s;
    double r = 0.0;
    int i = 0;
    AcGePoint3d p{0, 0, 0};
    AcDbObjectId ent;
    std::vector<AcDbObjectId> set; // members when the call was made
    bool isSet = false;
};

// Leaves a handler that has read everything queued. Since the handler is later run again from the
// top, whatever it does before its last read is done once more and has to bear repeating.
struct NeedMore
{
};
// Leaves a handler when the person cancels at a prompt. runPending then drops the whole queue,
// including commands queued after the cancelled one.
struct Cancelled
{
};

struct HostCmdState
{
    // Starts with a command name whenever a command is waiting, followed by all the arguments
    // given to it so far.
    std::vector<Arg> pending;
    // Set while a command waits for more arguments and empty otherwise.
    std::wstring pendingName;
    int undoDepth = 0;
    // One stack of views for each drawing, the latest at the back.
    std::map<const AcDbDatabase*, std::vector<zhost::ViewState>> previousViews;
};

// Built on first use and shared by all calls, so a command can be spread over several of them.
HostCmdState& hs()
{
    static HostCmdState s;
    return s;
}

void record(const std::wstring& kind, const std::wstring& text)
{
    zwin::Recorder::instance().record(kind, text);
}

std::wstring num(double v)
{
    wchar_t buf[64];
    // Ten significant digits without trailing zeros: 2.50 gives 2.5 and 3.0 gives 3, so a real
    // argument can be compared with what a person would type.
    std::swprintf(buf, 64, L"%.10g", v);
    return buf;
}

std::wstring pointText(const AcGePoint3d& p)
{
    return L"(" + num(p.x) + L"," + num(p.y) + L"," + num(p.z) + L")";
}

// Text for the record only; nothing is parsed back from it. A type without a form of its own shows
// as its number.
std::wstring argText(const Arg& a)
{
    switch (a.type)
    {
    case RTSTR:
        return L"\"" + a.s + L"\"";
    case RTREAL:
    case RTANG:
    case RTORINT:
        return num(a.r);
    case RTSHORT:
    case RTLONG:
        return std::to_wstring(a.i);
    case RTPOINT:
    case RT3DPOINT:
        return pointText(a.p);
    case RTENAME:
        return L"<ent " + (a.ent.isNull() ? std::wstring(L"?") : a.ent.handle().text()) + L">";
    case RTPICKS:
    {
        std::wstring t = L"<ss";
        for (const AcDbObjectId& id : a.set)
            t += L" " + id.handle().text();
        return t + L">";
    }
    case RTLB:
        return L"(";
    case RTLE:
        return L")";
    case RTDOTE:
        return L".";
    default:
        return L"<" + std::to_wstring(a.type) + L">";
    }
}

Arg nameArg(int type, const int64_t* n)
{
    Arg a;
    a.type = type;
    if (!n)
        return a;
    // The members are copied at the time of the call, so a set that is changed or freed while the
    // command waits does not alter the argument.
    std::vector<AcDbObjectId> members = zhost::setMembers(n);
    // A selection set passed as RTENAME is turned into RTPICKS here, so that the reading code has
    // one form of set to deal with.
    if (type == RTPICKS || zhost::isSelectionSetName(n))
    {
        a.type = RTPICKS;
        a.isSet = true;
        a.set = members;
        return a;
    }
    a.ent.setFromOldId(n[0]);
    return a;
}

// May be null, which callers have to test. Without a document the working database serves.
AcDbDatabase* currentDb()
{
    AcApDocument* doc = curDoc();
    return doc ? doc->database() : acdbHostApplicationServices()->workingDatabase();
}

AcGeMatrix3d ucsToWorld()
{
    AcGeMatrix3d m;
    // Code 1 stands for the UCS and 0 for the world, as in acedTrans.
    zhost::transMatrix(1, 0, m);
    return m;
}

bool isPause(const Arg& a)
{
    // The literal is a single backslash, the PAUSE string of the command functions.
    return a.type == RTSTR && a.s == L"\\";
}

// Leaves p as it was when the text is not a point.
bool parsePointText(const std::wstring& t, AcGePoint3d& p)
{
    double x, y, z;
    if (!zhost::parsePlainPoint(t, x, y, z))
        return false;
    p.set(x, y, z);
    return true;
}

// The arguments of the pending command, read in order. Running out throws
// NeedMore (the command waits for the next call); a pause asks the script
// and the answer takes the pause's place, so that reading again from the
// start gives the same arguments.
class Cursor
{
public:
    // Holds the queue by reference, so an answer written over a pause is still there when a new
    // cursor reads the queue again.
    explicit Cursor(std::vector<Arg>& args) : m_args(args) {}

    // The number of arguments read so far, which is what runPending removes once the command is
    // done.
    size_t pos() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_args.size(); }
    Arg& peek()
    {
        if (atEnd())
            throw NeedMore{};
        return m_args[m_pos];
    }
    Arg& next()
    {
        // peek() throws at the end of the queue, before the position has moved.
        Arg& a = peek();
        ++m_pos;
        return a;
    }

    // A point (UCS): a point argument, a typed "x,y", or a pause.
    bool point(const wchar_t* prompt, AcGePoint3d& out)
    {
        Arg& a = peek();
        if (isPause(a))
        {
            ads_point p;
            int st = acedGetPoint(nullptr, prompt, p);
            if (st == RTCAN || st == RTERROR)
                throw Cancelled{};
            // Any other status, such as a bare Enter, leaves the pause unread, so a caller that
            // loops asks again at the same place.
            if (st != RTNORM)
                return false;
            a = Arg{};
            a.type = RT3DPOINT;
            a.p = asPnt3d(p);
        }
        // The argument is used up even when it proves not to be a point. A caller that loops
        // therefore tries the next argument instead of meeting the same one for ever.
        ++m_pos;
        if (a.type == RTPOINT || a.type == RT3DPOINT)
        {
            out = a.p;
            return true;
        }
        return a.type == RTSTR && parsePointText(a.s, out);
    }
    // A word or number as typed: strings as they are, numbers as text; a
    // pause reads a string.
    std::wstring word(const wchar_t* prompt)
    {
        Arg& a = peek();
        if (isPause(a))
        {
            wchar_t buf[134];
            int st = acedGetString(0, prompt, buf);
            // Stricter than point(): every status but RTNORM ends the command.
            if (st != RTNORM)
                throw Cancelled{};
            a = Arg{};
            a.type = RTSTR;
            a.s = buf;
        }
        ++m_pos;
        switch (a.type)
        {
        case RTSTR:
            return a.s;
        case RTREAL:
        case RTANG:
        case RTORINT:
            return num(a.r);
        case RTSHORT:
        case RTLONG:
            return std::to_wstring(a.i);
        default:
            return L"\x01"; // matches no option
        }
    }
    // A number: a numeric argument or a numeric string; a point p gives
    // the angle from base (degrees) when base is set.
    bool number(const wchar_t* prompt, double& out, const AcGePoint3d* base = nullptr)
    {
        Arg& a = peek();
        if (isPause(a))
        {
            double v = 0.0;
            int st = base ? acedGetAngle(asDblArray(*base), prompt, &v) : acedGetReal(prompt, &v);
            if (st != RTNORM)
                throw Cancelled{};
            a = Arg{};
            a.type = RTREAL;
            // acedGetAngle answers in radians while this method deals in degrees, so an answer of
            // about 1.5708 is stored as 90. The stored value is then read as a plain real on a
            // second run.
            a.r = base ? v * 180.0 / zhost::kPi : v;
        }
        ++m_pos;
        switch (a.type)
        {
        case RTREAL:
        case RTANG:
        case RTORINT:
            out = a.r;
            return true;
        case RTSHORT:
        case RTLONG:
            out = a.i;
            return true;
        case RTSTR:
            return zhost::parseReal(zhost::trimmed(a.s), out);
        case RTPOINT:
        case RT3DPOINT:
            if (!base)
                return false;
            // From a base of (1, 1) the point (3, 3) gives 45 degrees.
            out = std::atan2(a.p.y - base->y, a.p.x - base->x) * 180.0 / zhost::kPi;
            return true;
        default:
            return false;
        }
    }

    // Objects up to the "" that ends the selection (or one object).
    std::vector<AcDbObjectId> selection(bool oneItem)
    {
        std::vector<AcDbObjectId> ids;
        // Keeps the order of choosing and drops repeats, so an object named twice is not moved or
        // copied twice.
        auto add = [&](const std::vector<AcDbObjectId>& more)
        {
            for (const AcDbObjectId& id : more)
                if (std::find(ids.begin(), ids.end(), id) == ids.end())
                    ids.push_back(id);
        };
        for (;;)
        {
            Arg& a = peek();
            if (isPause(a))
            {
                // A pause is one input of the person: one pick or one
                // window; the set chosen takes the pause's place.
                std::vector<AcDbObjectId> chosen;
                int st = zhost::selectObjects(L"", L"", nullptr, true, chosen);
                if (st == RTCAN)
                    throw Cancelled{};
                a = Arg{};
                a.type = RTPICKS;
                a.isSet = true;
                a.set = chosen;
            }
            ++m_pos;
            if (a.type == RTPICKS)
                add(a.set);
            else if (a.type == RTENAME)
                add({a.ent});
            else if (a.type == RTLB)
            {
                // (entity point): an object picked at a point.
                Arg& e = next();
                if (e.type == RTENAME)
                    add({e.ent});
                // The pick point and whatever else the list holds are passed over. If the closing
                // mark has not been queued yet, next() throws and the command waits for it.
                while (next().type != RTLE)
                {
                }
            }
            else if (a.type == RTPOINT || a.type == RT3DPOINT)
            {
                // Point arguments are in the UCS while the hit test is given world coordinates.
                AcDbObjectId hit = zhost::hitTest(ucsToWorld() * a.p, zhost::pickBoxSize());
                if (!hit.isNull())
                    add({hit});
            }
            else if (a.type == RTSTR)
            {
                std::wstring t = zhost::upperName(zhost::trimmed(a.s));
                std::vector<AcDbObjectId> found;
                AcGePoint3d p1, p2;
                // The empty string ends the selection even when nothing has been chosen; the
                // handlers then work on an empty list.
                if (t.empty())
                    return ids;
                if (t == L"L" || t == L"P" || t == L"ALL")
                    zhost::selectByMode(t, {}, nullptr, found);
                else if (t == L"W" || t == L"C")
                {
                    // The second corner is read only when the first was a point. If either fails
                    // nothing is added, and the selection goes on with the next argument.
                    if (point(L"\n指定第一个角点: ", p1) && point(L"\n指定对角点: ", p2))
                        zhost::selectByMode(t, {p1, p2}, nullptr, found);
                }
                else if (t == L"F" || t == L"WP" || t == L"CP")
                {
                    std::vector<AcGePoint3d> pts;
                    // Reads vertices up to an empty string. An entry that is not a point is used
                    // up and left out.
                    while (!(peek().type == RTSTR && peek().s.empty()))
                    {
                        AcGePoint3d q;
                        if (point(L"\n指定直线的端点: ", q))
                            pts.push_back(q);
                    }
                    // Steps over the empty string that closed the vertex list. Without this it
                    // would be read again and end the whole selection, which needs an empty string
                    // of its own.
                    ++m_pos;
                    zhost::selectByMode(t, pts, nullptr, found);
                }
                else if (parsePointText(a.s, p1))
                {
                    AcDbObjectId hit = zhost::hitTest(ucsToWorld() * p1, zhost::pickBoxSize());
                    if (!hit.isNull())
                        found.push_back(hit);
                }
                else
                    zhost::printText(L"\n*无效选择*");
                add(found);
            }
            // A set with many members counts as one item. An empty string that a caller adds after
            // it is left in the queue, where runPending drops it as an empty command name.
            if (oneItem && !ids.empty())
                return ids;
        }
    }

private:
    std::vector<Arg>& m_args;
    size_t m_pos = 0;
};

// ---------------------------------------------------------------- effects

struct Counts
{
    int done = 0;
    int locked = 0;
};

void reportLocked(const Counts& c)
{
    if (c.locked > 0)
        zhost::printText(L"\n" + std::to_wstring(c.locked) + L" 个在锁定的图层上。");
}

Counts transformAll(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& m)
{
    Counts c;
    for (const AcDbObjectId& id : ids)
    {
        AcDbEntity* e = nullptr;
        Acad::ErrorStatus es = acdbOpenObject(e, id, AcDb::kForWrite);
        // An entity on a locked layer cannot be opened for write. It is counted apart from other
        // failures because the person is told about it.
        if (es == Acad::eOnLockedLayer)
        {
            ++c.locked;
            continue;
        }
        if (es != Acad::eOk)
            continue;
        if (e->transformBy(m) == Acad::eOk)
            ++c.done;
        // Closed whether or not the transformation worked; an entity left open for write could not
        // be opened by the next command.
        e->close();
    }
    return c;
}

// The displacement and turns of the UCS expressed in the world.
AcGeMatrix3d inWorld(const AcGeMatrix3d& ucsMatrix)
{
    AcGeMatrix3d toWorld = ucsToWorld();
    // Read from the right: world to UCS, the change itself, then back to the world. With the UCS
    // turned 90 degrees about Z, a move of (1, 0, 0) in it becomes (0, 1, 0) in the world.
    return toWorld * ucsMatrix * toWorld.inverse();
}

// Takes over ent in every case: it is either added to the owner and closed, or deleted. Nothing is
// returned, but made grows by one exactly when it was added.
void appendToOwner(AcDbObjectId owner, AcDbEntity* ent, std::vector<AcDbObjectId>& made)
{
    AcDbBlockTableRecord* btr = nullptr;
    if (acdbOpenObject(btr, owner, AcDb::kForWrite) != Acad::eOk)
    {
        delete ent;
        return;
    }
    AcDbObjectId id;
    if (btr->appendAcDbEntity(id, ent) == Acad::eOk)
    {
        ent->close();
        made.push_back(id);
    }
    else
        delete ent;
    btr->close();
}

void doErase(const std::vector<AcDbObjectId>& ids)
{
    Counts c;
    for (const AcDbObjectId& id : ids)
    {
        AcDbEntity* e = nullptr;
        Acad::ErrorStatus es = acdbOpenObject(e, id, AcDb::kForWrite);
        if (es == Acad::eOnLockedLayer)
        {
            ++c.locked;
            continue;
        }
        if (es != Acad::eOk)
            continue;
        e->erase();
        e->close();
    }
    reportLocked(c);
}

void doCopy(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& m)
{
    std::vector<AcDbObjectId> made;
    for (const AcDbObjectId& id : ids)
    {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbEntity* copy = AcDbEntity::cast(e->clone());
        // The owner is read while the source is open, so that the copy goes into the same block or
        // space.
        AcDbObjectId owner = e->ownerId();
        // A reference's attributes are its own objects: they come along,
        // moved with it.
        std::vector<AcDbAttribute*> attributes;
        if (auto* ref = AcDbBlockReference::cast(e); ref && copy)
            for (const AcDbObjectId& aid : ref->zhostAttributeIds())
            {
                AcDbAttribute* a = nullptr;
                // Attributes erased from the source are not brought back in the copy.
                if (aid.isErased() || acdbOpenObject(a, aid, AcDb::kForRead) != Acad::eOk)
                    continue;
                if (auto* ac = AcDbAttribute::cast(a->clone()))
                {
                    ac->transformBy(m);
                    attributes.push_back(ac);
                }
                a->close();
            }
        e->close();
        if (!copy)
            continue;
        copy->transformBy(m);
        // The length before the call is how the failure of appendToOwner is noticed below.
        size_t before = made.size();
        appendToOwner(owner, copy, made);
        AcDbBlockReference* copyRef = nullptr;
        // Attributes can be added only to a reference that is in the database and open for write.
        // If that cannot be had, the clones have no owner yet and must be deleted here. For a copy
        // of any other kind the typed open fails and there are no clones to free.
        if (made.size() == before || acdbOpenObject(copyRef, made.back(), AcDb::kForWrite) != Acad::eOk)
        {
            for (AcDbAttribute* a : attributes)
                delete a;
            continue;
        }
        // appendAttribute hands the clone to the database, after which it is closed, not deleted.
        // One that was refused still belongs to this function.
        for (AcDbAttribute* a : attributes)
            if (copyRef->appendAttribute(a) == Acad::eOk)
                a->close();
            else
                delete a;
        copyRef->close();
    }
    // The copies, not their sources, become the previous selection.
    zhost::setPreviousSelection(made);
}

void doExplode(const std::vector<AcDbObjectId>& ids)
{
    for (const AcDbObjectId& id : ids)
    {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbObjectId owner = e->ownerId();
        std::vector<AcDbObjectId> made;
        Acad::ErrorStatus es;
        // An MInsert is kept out of this branch although it is a kind of block reference; it goes
        // through the general explode below.
        if (auto* ref = AcDbBlockReference::cast(e); ref && !AcDbMInsertBlock::cast(e))
        {
            AcDbObjectIdArray newIds;
            es = ref->explodeToOwnerSpace(&newIds);
        }
        else
        {
            AcDbVoidPtrArray parts;
            // explode() hands over new entities that are in no database. Each must be added to the
            // owner or, after a failure, deleted.
            es = e->explode(parts);
            if (es == Acad::eOk)
                for (void* p : parts)
                    appendToOwner(owner, static_cast<AcDbEntity*>(p), made);
            else
                for (void* p : parts)
                    delete static_cast<AcDbEntity*>(p);
        }
        // Has to come before the second open: an object that is open for read cannot be opened for
        // write.
        e->close();
        if (es != Acad::eOk)
        {
            zhost::printText(L"\n无法分解该对象。");
            continue;
        }
        // The source is erased last, after the explosion has succeeded, so a failed one leaves it
        // in place.
        if (acdbOpenObject(e, id, AcDb::kForWrite) == Acad::eOk)
        {
            e->erase();
            e->close();
        }
    }
}

// ---------------------------------------------------------------- view

zhost::ViewState* view()
{
    AcApDocument* doc = curDoc();
    return doc ? &doc->state().view : nullptr;
}

// Shows the window between two world corners, given in either order.
void setView(const AcGePoint3d& a, const AcGePoint3d& b)
{
    zhost::ViewState* v = view();
    if (!v)
        return;
    // Saved before anything changes, as this is what ZOOM P returns to.
    hs().previousViews[currentDb()].push_back(*v);
    double w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
    double aspect = v->screenHeight > 0 ? double(v->screenWidth) / v->screenHeight : 1.0;
    v->center = AcGePoint3d((a.x + b.x) / 2, (a.y + b.y) / 2, 0.0);
    // The height must also make room for the window's width. A window 20 wide and 5 high on a
    // screen of 200 by 100 pixels has aspect 2, so the height is 10, not 5.
    double height = std::max(h, w / aspect);
    // Two equal corners give no height; the view is then centred there at its old scale.
    v->height = height > 0 ? height : v->height;
}

bool zoomExtents()
{
    AcDbDatabase* db = currentDb();
    if (!db)
        return false;
    // The stored extents are brought up to date first, since the corners below are read from them.
    db->updateExt();
    AcGePoint3d lo = db->extmin(), hi = db->extmax();
    // A minimum above the maximum means that the extents are empty.
    if (lo.x > hi.x || lo.y > hi.y)
    {
        // Nothing to show: the view stays, but it is still the one that
        // "ZOOM P" comes back to, as after any zoom.
        if (zhost::ViewState* v = view())
            hs().previousViews[db].push_back(*v);
        return false;
    }
    setView(lo, hi);
    return true;
}

// ---------------------------------------------------------------- layers

struct LayerRec
{
    AcDbObjectId id;
    std::wstring name;
};

// Collects ids and names without opening records, which leaves the caller free to open each one
// for write afterwards.
std::vector<LayerRec> layersMatching(const std::wstring& pattern)
{
    std::vector<LayerRec> out;
    AcDbDatabase* db = currentDb();
    auto* table = db ? AcDbSymbolTable::cast(zhost::peekObject(db->layerTableId())) : nullptr;
    if (!table)
        return out;
    for (const AcDbObjectId& id : table->zhostRecordIds())
    {
        auto* rec = AcDbLayerTableRecord::cast(zhost::peekObject(id));
        if (!rec || rec->isErased())
            continue;
        std::wstring name = zhost::symbolName(id);
        if (zhost::wcMatch(name, pattern))
            out.push_back({id, name});
    }
    return out;
}

// Opens each matching layer for write, passes it to fn and closes it, so fn must not close it
// itself. A layer that cannot be opened is passed over.
template <class Fn> void forLayers(const std::wstring& pattern, Fn fn)
{
    std::vector<LayerRec> recs = layersMatching(pattern);
    if (recs.empty())
        zhost::printText(L"\n未找到匹配的图层: " + pattern);
    for (const LayerRec& r : recs)
    {
        AcDbLayerTableRecord* rec = nullptr;
        if (acdbOpenObject(rec, r.id, AcDb::kForWrite) != Acad::eOk)
            continue;
        fn(rec, r);
        rec->close();
    }
}

// Answers the existing layer when the name is taken, so running a waiting command again does not
// make a second one. A null id means that no layer could be made.
AcDbObjectId makeLayer(const std::wstring& name)
{
    AcDbDatabase* db = currentDb();
    if (!db)
        return AcDbObjectId();
    AcDbObjectId id = zhost::findSymbol(db, zhost::SymbolRef::kLayer, name);
    if (!id.isNull())
        return id;
    AcDbLayerTable* table = nullptr;
    if (db->getLayerTable(table, AcDb::kForWrite) != Acad::eOk)
        return id;
    auto* rec = new AcDbLayerTableRecord;
    // Until add() succeeds the record belongs to this function, so either failure has to delete
    // it.
    if (rec->setName(name.c_str()) != Acad::eOk || table->add(id, rec) != Acad::eOk)
    {
        delete rec;
        table->close();
        zhost::printText(L"\n无效的图层名。");
        return AcDbObjectId();
    }
    rec->close();
    table->close();
    return id;
}

bool isCurrentLayer(AcDbObjectId id)
{
    AcDbDatabase* db = currentDb();
    return db && db->clayer() == id;
}

// ---------------------------------------------------------------- commands

using Handler = std::function<void(Cursor&)>;

std::wstring upper(const std::wstring& s)
{
    return zhost::upperName(zhost::trimmed(s));
}

void cmdErase(Cursor& c)
{
    std::vector<AcDbObjectId> ids = c.selection(false);
    doErase(ids);
}

bool twoPoints(Cursor& c, AcGePoint3d& base, AcGePoint3d& to)
{
    // A bad point is reported and the next argument tried. The loop is left by a valid point or by
    // one of the two exceptions, so the result is true whenever the function returns.
    while (!c.point(L"\n指定基点: ", base))
        zhost::printText(L"\n点无效。");
    while (!c.point(L"\n指定第二个点: ", to))
        zhost::printText(L"\n点无效。");
    return true;
}

void cmdMove(Cursor& c)
{
    std::vector<AcDbObjectId> ids = c.selection(false);
    AcGePoint3d base, to;
    twoPoints(c, base, to);
    // Both points are in the UCS, so their difference has to be carried into the world before the
    // entities are moved by it.
    reportLocked(transformAll(ids, inWorld(AcGeMatrix3d::translation(to - base))));
    zhost::setPreviousSelection(ids);
}

void cmdCopy(Cursor& c)
{
    std::vector<AcDbObjectId> ids = c.selection(false);
    AcGePoint3d base, to;
    twoPoints(c, base, to);
    doCopy(ids, inWorld(AcGeMatrix3d::translation(to - base)));
}

void cmdRotate(Cursor& c)
{
    std::vector<AcDbObjectId> ids = c.selection(false);
    AcGePoint3d base;
    while (!c.point(L"\n指定基点: ", base))
        zhost::printText(L"\n点无效。");
    double deg = 0.0;
    // Passing the base lets a second point stand for the angle, measured from the base.
    while (!c.number(L"\n指定旋转角度: ", deg, &base))
        zhost::printText(L"\n需要数值角度或第二点。");
    // The turn is about the UCS Z axis through the base; the angle read is in degrees and is
    // converted here.
    AcGeMatrix3d r = AcGeMatrix3d::rotation(deg * zhost::kPi / 180.0, AcGeVector3d::kZAxis, base);
    reportLocked(transformAll(ids, inWorld(r)));
    zhost::setPreviousSelection(ids);
}

void cmdMirror(Cursor& c)
{
    std::vector<AcDbObjectId> ids = c.selection(false);
    AcGePoint3d a, b;
    while (!c.point(L"\n指定镜像线的第一点: ", a))
        zhost::printText(L"\n点无效。");
    while (!c.point(L"\n指定镜像线的第二点: ", b))
        zhost::printText(L"\n点无效。");
    std::wstring answer = upper(c.word(L"\n要删除源对象吗？[是(Y)/否(N)] <N>: "));
    bool eraseSource = answer == L"Y" || answer == L"YES";
    // The plane through the line, upright to the UCS plane.
    AcGeVector3d along = b - a;
    // For a line along (2, 0, 0) this gives (0, -2, 0), a vector in the UCS plane and square to
    // the line.
    AcGeVector3d normal = along.crossProduct(AcGeVector3d::kZAxis);
    // Equal points give no direction and so no plane. The return comes after the last question, so
    // the command's arguments have all been read.
    if (normal.length() == 0.0)
        return;
    AcGeMatrix3d m = inWorld(AcGeMatrix3d::mirroring(AcGePlane(a, normal.normal())));
    // Deleting the source is done by mirroring the entities themselves, which keeps their identity
    // and, for references, their attributes. Otherwise mirrored copies are made.
    if (eraseSource)
    {
        reportLocked(transformAll(ids, m));
        return;
    }
    doCopy(ids, m);
}

void cmdExplode(Cursor& c)
{
    // From a program EXPLODE takes one object (or one set) and ends.
    doExplode(c.selection(true));
}

void cmdZoom(Cursor& c)
{
    for (;;)
    {
        // Looked at without being used up, so that the point or the option can still be read by
        // the call that understands it.
        Arg& a = c.peek();
        if (a.type == RTPOINT || a.type == RT3DPOINT)
        {
            AcGePoint3d p1, p2;
            // The prompt is empty because the point is known to be in the queue.
            c.point(L"", p1);
            while (!c.point(L"\n指定对角点: ", p2))
                zhost::printText(L"\n点无效。");
            AcGeMatrix3d w = ucsToWorld();
            setView(w * p1, w * p2);
            return;
        }
        std::wstring o =
            upper(c.word(L"\n[全部(A)/中心(C)/动态(D)/范围(E)/上一个(P)/比例(S)/窗口(W)/对象(O)] <实时>: "));
        if (o == L"W" || o == L"WINDOW")
        {
            AcGePoint3d p1, p2;
            while (!c.point(L"\n指定第一个角点: ", p1))
                zhost::printText(L"\n点无效。");
            while (!c.point(L"\n指定对角点: ", p2))
                zhost::printText(L"\n点无效。");
            AcGeMatrix3d w = ucsToWorld();
            setView(w * p1, w * p2);
            return;
        }
        if (o == L"E" || o == L"EXTENTS" || o == L"A" || o == L"ALL")
        {
            zoomExtents();
            return;
        }
        if (o == L"P" || o == L"PREVIOUS")
        {
            auto& stack = hs().previousViews[currentDb()];
            if (stack.empty())
                zhost::printText(L"\n没有保存上一个视图。");
            else if (zhost::ViewState* v = view())
            {
                *v = stack.back();
                // Taken off the stack, and the view being left is not saved, so repeated use goes
                // further back instead of switching between two views.
                stack.pop_back();
            }
            return;
        }
        if (o.empty())
            return; // real-time zoom: nothing to do without a mouse
        zhost::printText(L"\n需要点或选项关键字。");
    }
}

void cmdLayer(Cursor& c)
{
    // Options follow each other until an empty string. Each takes effect at once, so when the
    // queue runs out before that string, the next call carries them all out again; they set states
    // or find existing layers, which makes this harmless.
    for (;;)
    {
        std::wstring o = upper(
            c.word(L"\n输入选项 "
                   L"[?/生成(M)/设置(S)/新建(N)/开(ON)/关(OFF)/颜色(C)/冻结(F)/解冻(T)/锁定(LO)/解锁(U)]: "));
        if (o.empty())
            return;
        auto names = [&](const wchar_t* prompt) { return c.word(prompt); };
        if (o == L"LO" || o == L"LOCK")
            forLayers(names(L"\n输入要锁定的图层名列表: "),
                      [](AcDbLayerTableRecord* r, const LayerRec&) { r->setIsLocked(true); });
        else if (o == L"U" || o == L"UNLOCK")
            forLayers(names(L"\n输入要解锁的图层名列表: "),
                      [](AcDbLayerTableRecord* r, const LayerRec&) { r->setIsLocked(false); });
        else if (o == L"ON")
            forLayers(names(L"\n输入要打开的图层名列表: "),
                      [](AcDbLayerTableRecord* r, const LayerRec&) { r->setIsOff(false); });
        else if (o == L"OFF")
        {
            std::wstring list = names(L"\n输入要关闭的图层名列表: ");
            bool current = false;
            // Finds out beforehand whether the list includes the current layer, because only then
            // is there one more answer to read. After OFF and "*" the next argument is that
            // answer; after a list without the current layer it is the next option.
            for (const LayerRec& r : layersMatching(list))
                current = current || isCurrentLayer(r.id);
            bool offCurrent = false;
            if (current)
            {
                std::wstring yes = upper(c.word(L"\n真的要关闭当前图层吗? <N>: "));
                offCurrent = yes == L"Y" || yes == L"YES";
            }
            forLayers(list,
                      [&](AcDbLayerTableRecord* r, const LayerRec& l)
                      {
                          // A refusal spares the current layer alone; the other layers in the list
                          // are still turned off.
                          if (!isCurrentLayer(l.id) || offCurrent)
                              r->setIsOff(true);
                      });
        }
        else if (o == L"F" || o == L"FREEZE")
            forLayers(names(L"\n输入要冻结的图层名列表: "),
                      [](AcDbLayerTableRecord* r, const LayerRec& l)
                      {
                          if (isCurrentLayer(l.id))
                              zhost::printText(L"\n不能冻结当前图层。");
                          else
                              r->setIsFrozen(true);
                      });
        else if (o == L"T" || o == L"THAW")
            forLayers(names(L"\n输入要解冻的图层名列表: "),
                      [](AcDbLayerTableRecord* r, const LayerRec&) { r->setIsFrozen(false); });
        else if (o == L"S" || o == L"SET")
        {
            std::wstring name = names(L"\n输入要置为当前的图层名或 <选择对象>: ");
            AcDbObjectId id = zhost::findSymbol(currentDb(), zhost::SymbolRef::kLayer, name);
            // The record is looked at before the layer is made current, since a frozen layer must
            // not become the current one.
            auto* rec = AcDbLayerTableRecord::cast(zhost::peekObject(id));
            if (!rec)
                zhost::printText(L"\n找不到图层 \"" + name + L"\"。");
            else if (rec->isFrozen())
                zhost::printText(L"\n不能将冻结图层置为当前图层。");
            else
                currentDb()->setClayer(id);
        }
        else if (o == L"M" || o == L"MAKE")
        {
            std::wstring name = names(L"\n输入新图层的名称(成为当前图层): ");
            AcDbObjectId id = makeLayer(name);
            if (!id.isNull())
            {
                auto* rec = AcDbLayerTableRecord::cast(zhost::peekObject(id));
                if (rec && rec->isFrozen())
                    zhost::printText(L"\n不能将冻结图层置为当前图层。");
                else
                    currentDb()->setClayer(id);
            }
        }
        else if (o == L"N" || o == L"NEW")
        {
            std::wstring list = names(L"\n输入新图层的名称列表: ");
            size_t start = 0;
            for (;;)
            {
                size_t comma = list.find(L',', start);
                // For "A, B" the first piece is "A" and the second, trimmed, "B". After the last
                // comma the length comes out huge, and substr then takes the rest of the text.
                std::wstring n = zhost::trimmed(list.substr(start, comma - start));
                if (!n.empty())
                    makeLayer(n);
                if (comma == std::wstring::npos)
                    break;
                start = comma + 1;
            }
        }
        else if (o == L"C" || o == L"COLOR")
        {
            double ci = 0;
            // Each entry that is not a number is used up and the next one tried. The layer list is
            // read only after a number has been found.
            while (!c.number(L"\n输入颜色名或编号 (1 - 255): ", ci))
                zhost::printText(L"\n需要颜色。");
            std::wstring list = names(L"\n输入使用此颜色的图层名列表: ");
            forLayers(list, [&](AcDbLayerTableRecord* r, const LayerRec&)
                      { r->setColorIndex(static_cast<int>(ci)); });
        }
        else
            zhost::printText(L"\n无效的选项关键字。");
    }
}

void cmdUndo(Cursor& c)
{
    std::wstring o =
        upper(c.word(L"\n输入要放弃的操作数目或 [自动(A)/控制(C)/开始(BE)/结束(E)/标记(M)/后退(B)] <1>: "));
    if (o == L"BE" || o == L"BEGIN")
    {
        ++hs().undoDepth;
        record(L"undogroup", L"begin");
    }
    else if (o == L"E" || o == L"END")
    {
        // An end without a begin is ignored and not recorded, which keeps the depth from going
        // below zero.
        if (hs().undoDepth > 0)
        {
            --hs().undoDepth;
            record(L"undogroup", L"end");
        }
    }
    else
        record(L"undogroup", o); // undoing is not simulated
}

void cmdUcsicon(Cursor& c)
{
    std::wstring o = upper(c.word(L"\n输入选项 [开(ON)/关(OFF)/全部(A)/非原点(N)/原点(OR)/特性(P)] <开>: "));
    resbuf rb{};
    if (acedGetVar(L"UCSICON", &rb) != RTNORM)
        return;
    short v = rb.resval.rint;
    // Bit 1 shows the icon and bit 2 puts it at the origin; each option changes its own bit and
    // keeps the other. From 1, OR gives 3, and OFF then gives 2.
    if (o == L"ON" || o.empty())
        v = static_cast<short>(v | 1);
    else if (o == L"OFF")
        v = static_cast<short>(v & ~1);
    else if (o == L"OR" || o == L"ORIGIN")
        v = static_cast<short>(v | 2);
    else if (o == L"N" || o == L"NOORIGIN")
        v = static_cast<short>(v & ~2);
    rb.restype = RTSHORT;
    rb.resval.rint = v;
    acedSetVar(L"UCSICON", &rb);
}

// Commands whose effect is not simulated take what the call gives them.
void cmdRecordOnly(Cursor& c)
{
    // Takes the rest of the queue, including anything meant as a further command. It does not wait
    // for more, so the command is complete after one call.
    while (!c.atEnd())
        c.next();
}

// A slide of the current view, in the format of the writer the kernel
// installed.
void cmdMslide(Cursor& c)
{
    std::wstring name = c.word(L"\n输入幻灯片文件名: ");
    zhost::ViewPicture picture;
    zhost::SlideFileWriter writer = zhost::slideFileWriter();
    // The order matters: the writer is tested before it is called, and the picture is filled
    // before it is written.
    if (!writer || !zhost::viewStrokes(curDoc(), picture) || !writer(name.c_str(), picture))
    {
        zhost::printText(L"\n无法写入幻灯片文件 \"" + name + L"\"。");
        return;
    }
    record(L"slide", name);
}

// A plain block name the drawing lacks is loaded from the drawing file of
// that name on the search path as soon as INSERT takes the name, so it is
// defined even when the insertion is cancelled at the next prompt. The
// other forms of the name (name=file, *name, ~) are not simulated.
void loadInsertBlock(const std::wstring& name)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db || !zhost::isValidSymbolName(name.c_str()) || name.find(L'~') != std::wstring::npos ||
        name != zhost::trimmed(name))
        return;
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    // Also covers a second run of INSERT, after it has waited for its point: the block loaded the
    // first time is found and the file is not read again.
    bool present = table->has(name.c_str());
    // Closed before the insertion below, which has to add a record to this same table.
    table->close();
    if (present)
        return;
    wchar_t path[1024];
    if (acedFindFile((name + L".dwg").c_str(), path, 1024) != RTNORM)
        return;
    // Created empty, without a default drawing, as readDwgFile requires, and not tied to a
    // document.
    AcDbDatabase side(false, true);
    if (side.readDwgFile(path) != Acad::eOk)
        return;
    AcDbObjectId id;
    db->insert(id, name.c_str(), &side);
}

void cmdInsert(Cursor& c)
{
    // The name, then the insertion point: the module cancels at that
    // prompt with an empty call, so this waits.
    loadInsertBlock(c.word(L"\n输入块名或 [?]: "));
    AcGePoint3d p;
    // What matters is the wait, not the point: with nothing queued after the name this throws, and
    // the command stays pending.
    c.point(L"\n指定插入点: ", p);
    while (!c.atEnd())
        c.next();
}

// Keys are written as commandName returns them: upper case, without leading marks. A command added
// here can be called at once.
const std::map<std::wstring, Handler>& commandTable()
{
    static const std::map<std::wstring, Handler> t = {
        {L"ERASE", cmdErase},       {L"MOVE", cmdMove},         {L"COPY", cmdCopy},
        {L"ROTATE", cmdRotate},     {L"MIRROR", cmdMirror},     {L"EXPLODE", cmdExplode},
        {L"ZOOM", cmdZoom},         {L"-LAYER", cmdLayer},      {L"UNDO", cmdUndo},
        {L"UCSICON", cmdUcsicon},   {L"REGEN", cmdRecordOnly},  {L"REGENALL", cmdRecordOnly},
        {L"REDRAW", cmdRecordOnly}, {L"FILLET", cmdRecordOnly}, {L"PEDIT", cmdRecordOnly},
        {L"MSLIDE", cmdMslide}, {L"INSERT", cmdInsert},
    };
    return t;
}

std::wstring commandName(const std::wstring& typed)
{
    std::wstring n = zhost::trimmed(typed);
    // Strips the language and built-in marks in any order, so "_.-layer" becomes "-LAYER". The
    // hyphen belongs to the name and stays.
    while (!n.empty() && (n[0] == L'_' || n[0] == L'.'))
        n.erase(0, 1);
    return zhost::upperName(n);
}

// Runs what is pending as far as it goes.
int runPending()
{
    HostCmdState& s = hs();
    while (!s.pending.empty())
    {
        Arg& first = s.pending.front();
        // What follows a finished command must be another command name. Anything else shows that
        // the arguments are out of step, so the whole queue is dropped.
        if (first.type != RTSTR)
        {
            record(L"error", L"acedCommand: " + argText(first) + L" where a command name belongs");
            s.pending.clear();
            s.pendingName.clear();
            return RTERROR;
        }
        std::wstring name = commandName(first.s);
        if (name.empty())
        {
            // Enter at the command prompt repeats nothing here.
            s.pending.erase(s.pending.begin());
            continue;
        }
        auto it = commandTable().find(name);
        if (it == commandTable().end())
        {
            zhost::printText(L"\n未知命令\"" + name + L"\"。按 F1 查看帮助。\n");
            record(L"unknowncommand", name);
            s.pending.clear();
            s.pendingName.clear();
            return RTERROR;
        }
        // A new cursor for each run: it starts at the command name, which the next line steps
        // over, and the handler reads its arguments from the first one.
        Cursor c(s.pending);
        c.next();
        try
        {
            it->second(c);
        }
        catch (const NeedMore&)
        {
            // The queue is left as it is, and the caller gets RTNORM, because waiting for the next
            // call is not an error.
            s.pendingName = name;
            return RTNORM;
        }
        catch (const Cancelled&)
        {
            s.pending.clear();
            s.pendingName.clear();
            return RTCAN;
        }
        record(L"hostcommand", name);
        // Removes the name and the arguments that were read, for instance three entries for ERASE,
        // a set and "". What is left is run as the next command.
        s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(c.pos()));
        s.pendingName.clear();
    }
    return RTNORM;
}

int runCall(std::vector<Arg> args)
{
    std::wstring text;
    for (const Arg& a : args)
        text += (text.empty() ? L"" : L" ") + argText(a);
    record(L"command", text);
    HostCmdState& s = hs();
    // A call without arguments stands for Esc. With nothing pending it has no effect beyond its
    // record.
    if (args.empty())
    {
        if (!s.pending.empty())
        {
            // Esc at the pending command's prompt.
            zhost::printText(L"*取消*\n");
            record(L"hostcommand", s.pendingName + L" cancelled");
            s.pending.clear();
            s.pendingName.clear();
        }
        return RTNORM;
    }
    // Added behind what is waiting, so "MOVE" and a set in one call and the points in a later one
    // read as a single command.
    s.pending.insert(s.pending.end(), args.begin(), args.end());
    return runPending();
}
} // namespace

int acedCommand(int rtype, ...)
{
    std::vector<Arg> args;
    va_list ap;
    va_start(ap, rtype);
    // The list is type codes, each followed by its value, up to 0 or RTNONE. Each case must fetch
    // exactly the type the caller passed, or all later arguments are misread.
    for (int type = rtype; type != 0 && type != RTNONE; type = va_arg(ap, int))
    {
        Arg a;
        a.type = type;
        switch (type)
        {
        case RTSTR:
        {
            const wchar_t* s = va_arg(ap, const wchar_t*);
            // A null string counts as an empty one, which is Enter.
            a.s = s ? s : L"";
            break;
        }
        case RTREAL:
        case RTANG:
        case RTORINT:
            a.r = va_arg(ap, double);
            break;
        case RTSHORT:
        case RTLONG:
            // A short is widened to int when passed through variable arguments, so both kinds are
            // fetched as int.
            a.i = va_arg(ap, int);
            break;
        case RTPOINT:
        case RT3DPOINT:
        {
            const double* p = va_arg(ap, const double*);
            // Only a 3D point has a third number to read; a 2D one gets z = 0.
            if (p)
                a.p.set(p[0], p[1], type == RT3DPOINT ? p[2] : 0.0);
            break;
        }
        case RTENAME:
        case RTPICKS:
            // Replaces the whole argument, type included, since the name may turn out to be a
            // selection set.
            a = nameArg(type, va_arg(ap, const int64_t*));
            break;
        case RTLB:
        case RTLE:
        case RTDOTE:
            break;
        default:
            // The size of an unknown value is not known, so reading cannot go on. Nothing has been
            // queued yet, and a waiting command stays as it was.
            va_end(ap);
            record(L"error", L"acedCommand: unknown argument type " + std::to_wstring(type));
            return RTERROR;
        }
        args.push_back(std::move(a));
    }
    va_end(ap);
    return runCall(std::move(args));
}

// The same as acedCommand for a linked list of buffers. A null list gives no arguments and so
// cancels a waiting command.
int acedCmd(const resbuf* rb)
{
    std::vector<Arg> args;
    for (; rb; rb = rb->rbnext)
    {
        if (rb->restype == RTNONE)
            break;
        Arg a;
        a.type = rb->restype;
        switch (rb->restype)
        {
        case RTSTR:
            a.s = rb->resval.rstring ? rb->resval.rstring : L"";
            break;
        case RTREAL:
        case RTANG:
        case RTORINT:
            a.r = rb->resval.rreal;
            break;
        case RTSHORT:
            a.i = rb->resval.rint;
            break;
        case RTLONG:
            a.i = rb->resval.rlong;
            break;
        case RTPOINT:
        case RT3DPOINT:
            a.p.set(rb->resval.rpoint[0], rb->resval.rpoint[1],
                    rb->restype == RT3DPOINT ? rb->resval.rpoint[2] : 0.0);
            break;
        case RTENAME:
        case RTPICKS:
            a = nameArg(rb->restype, rb->resval.rlname);
            break;
        case RTLB:
        case RTLE:
        case RTDOTE:
            break;
        default:
            record(L"error", L"acedCmd: unknown argument type " + std::to_wstring(rb->restype));
            return RTERROR;
        }
        args.push_back(std::move(a));
    }
    return runCall(std::move(args));
}

namespace zhost
{
// Empty when no command is waiting. The pointer leads into the shared state, so it should be used
// or copied before the next command call.
const wchar_t* pendingHostCommand()
{
    return hs().pendingName.c_str();
}

void resetHostCommands()
{
    // Besides the queue this clears the undo depth and the saved views of every drawing.
    hs() = HostCmdState{};
}

int undoGroupDepth()
{
    return hs().undoDepth;
}
} // namespace zhost
