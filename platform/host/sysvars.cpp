/*
 * Reads and writes named system variables through one table of definitions. A read finds the
 * definition by name, asks its getter if it has one, and otherwise takes a stored value or the
 * default. A write is converted to the variable's type, checked against its range, and then handed
 * to the definition's setter or kept in a map. Session values share one map, while drawing values
 * sit in the state of the current document, so the same name can read differently after a document
 * switch. The public setter honours the read-only flag; the internal one does not.
 */
#include "platform/host/sysvars.h"

#include "platform/host/commands.h"
#include "platform/host/database.h"
#include "platform/host/docman.h"
#include "platform/host/hosttext.h"
#include "platform/host/symtab.h"
#include "platform/host/ucs.h"

#include <cmath>
#include <functional>
#include <map>

using zhost::SysvarValue;

namespace
{
// Chooses the map that holds a plainly stored value; storeFor makes the choice. It has no effect
// on where a getter or setter goes.
enum class Scope
{
    Session,
    Drawing,
};

// One row of the table. With neither get nor set, the value lives in a map. With both, the
// database holds it and the map is bypassed on writes. Rows with get alone are computed and cannot
// be written.
struct VarDef
{
    // Must be upper case, because find upper-cases the requested name and then compares exactly.
    std::wstring name;
    int type = RTSHORT;
    Scope scope = Scope::Session;
    // Tested by acedSetVar only; setSysvarInternal can still store a read-only variable that has
    // no getter, such as ACADVER.
    bool readOnly = false;
    // Supplies the variable's type as well as the value reported while nothing is stored.
    SysvarValue def;
    // Range check of a new value (numbers); null accepts any.
    std::function<bool(const SysvarValue&)> valid;
    // Computed variables (from the database, the view, the UCS).
    std::function<bool(SysvarValue&)> get;
    // Variables kept elsewhere: the host status of storing the value.
    std::function<int(const SysvarValue&)> set;
};

SysvarValue shortValue(short v)
{
    SysvarValue s;
    s.type = RTSHORT;
    s.i = v;
    return s;
}
SysvarValue realValue(double v)
{
    SysvarValue s;
    s.type = RTREAL;
    s.r = v;
    return s;
}
SysvarValue stringValue(const std::wstring& v)
{
    SysvarValue s;
    s.type = RTSTR;
    s.s = v;
    return s;
}
// A 2D point has its z cleared here, so a stray third coordinate never travels with an RTPOINT
// value.
SysvarValue pointValue(int type, const AcGePoint3d& p)
{
    SysvarValue s;
    s.type = type;
    s.p = p;
    if (type == RTPOINT)
        s.p.z = 0;
    return s;
}

// Both bounds are inclusive: shortRange(0, 8) accepts 0 and 8 and refuses 9. It looks only at the
// integer member, so it suits RTSHORT variables alone.
std::function<bool(const SysvarValue&)> shortRange(int lo, int hi)
{
    return [lo, hi](const SysvarValue& v) { return v.i >= lo && v.i <= hi; };
}

// Looked up afresh on each call, so getters and setters follow the active document. Without a
// document the host's working database is used, and callers still check the result for null.
AcDbDatabase* currentDb()
{
    AcApDocument* doc = curDoc();
    return doc ? doc->database() : acdbHostApplicationServices()->workingDatabase();
}

// An empty string means the id was null or the record could not be opened. The name is copied
// before the record is closed.
std::wstring recordName(AcDbObjectId id)
{
    AcDbSymbolTableRecord* rec = nullptr;
    if (id.isNull() || acdbOpenObject(rec, id, AcDb::kForRead) != Acad::eOk || !rec)
        return L"";
    std::wstring name = rec->name();
    rec->close();
    return name;
}

// Makes the named record current. The layer flag must agree with the template types, since it
// selects setClayer or setTextstyle; an unknown name gives RTERROR and changes nothing.
template <class Table, class Rec> int setCurrentRecord(const std::wstring& name, bool layer)
{
    AcDbDatabase* db = currentDb();
    if (!db)
        return RTERROR;
    Table* table = nullptr;
    if (db->getSymbolTable(table, AcDb::kForRead) != Acad::eOk || !table)
        return RTERROR;
    AcDbObjectId id;
    Acad::ErrorStatus es = table->getAt(name.c_str(), id);
    // Closed before the lookup status is tested, so the failure path does not leave the table
    // open.
    table->close();
    if (es != Acad::eOk)
        return RTERROR;
    if (layer)
    {
        // A frozen layer cannot be made current.
        AcDbLayerTableRecord* rec = nullptr;
        if (acdbOpenObject(rec, id, AcDb::kForRead) != Acad::eOk || !rec)
            return RTERROR;
        // The flag is copied out so that the record is already closed on both the refusing and the
        // accepting path.
        bool frozen = rec->isFrozen();
        rec->close();
        if (frozen)
            return RTERROR;
        return db->setClayer(id) == Acad::eOk ? RTNORM : RTERROR;
    }
    return db->setTextstyle(id) == Acad::eOk ? RTNORM : RTERROR;
}

// Null without a document. View getters then return false, and valueOf falls back to the stored
// value or default.
zhost::ViewState* view()
{
    AcApDocument* doc = curDoc();
    return doc ? &doc->state().view : nullptr;
}

std::vector<VarDef> buildTable()
{
    std::vector<VarDef> t;
    // The returned reference points into the vector and is valid only until the next add, which
    // may reallocate. Each definition must therefore be completed before another is added.
    auto add = [&](const wchar_t* name, SysvarValue def, Scope scope, bool ro = false) -> VarDef&
    {
        VarDef d;
        d.name = name;
        // The type is taken from the default value, so writing shortValue or realValue in a row
        // also fixes what convert will accept for it.
        d.type = def.type;
        d.scope = scope;
        d.readOnly = ro;
        d.def = def;
        t.push_back(std::move(d));
        return t.back();
    };
    const Scope S = Scope::Session, D = Scope::Drawing;

    add(L"OSMODE", shortValue(4133), S).valid = shortRange(0, 32767);
    add(L"CMDECHO", shortValue(1), S).valid = shortRange(0, 1);
    add(L"PICKFIRST", shortValue(1), S).valid = shortRange(0, 1);
    add(L"ORTHOMODE", shortValue(0), D).valid = shortRange(0, 1);
    add(L"AUPREC", shortValue(0), D).valid = shortRange(0, 8);
    add(L"LUPREC", shortValue(4), D).valid = shortRange(0, 8);
    add(L"AUNITS", shortValue(0), D).valid = shortRange(0, 4);
    add(L"LUNITS", shortValue(2), D).valid = shortRange(1, 5);
    add(L"ANGDIR", shortValue(0), D).valid = shortRange(0, 1);
    add(L"UCSICON", shortValue(3), D).valid = shortRange(0, 3);
    add(L"CVPORT", shortValue(2), D).valid = shortRange(1, 32767);
    add(L"PICKBOX", shortValue(3), S).valid = shortRange(0, 50);
    add(L"APERTURE", shortValue(10), S).valid = shortRange(1, 50);
    // 1: a save over an existing drawing keeps it as NAME.bak.
    add(L"ISAVEBAK", shortValue(1), S).valid = shortRange(0, 1);
    add(L"ANGBASE", realValue(0.0), D);
    add(L"ELEVATION", realValue(0.0), D);
    add(L"FILLETRAD", realValue(0.0), D).valid = [](const SysvarValue& v) { return v.r >= 0.0; };
    add(L"SNAPANG", realValue(0.0), D);
    add(L"LASTPOINT", pointValue(RT3DPOINT, {0, 0, 0}), D);
    // Gives USERI1 to USERI5, USERR1 to USERR5 and USERS1 to USERS5. They have no range check, so
    // any value that converts is accepted.
    for (int i = 1; i <= 5; ++i)
    {
        std::wstring n = std::to_wstring(i);
        add((L"USERI" + n).c_str(), shortValue(0), D);
        add((L"USERR" + n).c_str(), realValue(0.0), D);
        add((L"USERS" + n).c_str(), stringValue(L""), D);
    }
    add(L"ACADVER", stringValue(L"18.0s"), S, true);

    {
        VarDef& v = add(L"CLAYER", stringValue(L"0"), D);
        // Returns true even when the name comes back empty, so the default is not substituted for
        // a layer that cannot be opened.
        v.get = [](SysvarValue& out)
        {
            AcDbDatabase* db = currentDb();
            out = stringValue(db ? recordName(db->clayer()) : L"0");
            return true;
        };
        v.set = [](const SysvarValue& val)
        { return setCurrentRecord<AcDbLayerTable, AcDbLayerTableRecord>(val.s, true); };
    }
    {
        VarDef& v = add(L"TEXTSTYLE", stringValue(L"Standard"), D);
        v.get = [](SysvarValue& out)
        {
            AcDbDatabase* db = currentDb();
            out = stringValue(db ? recordName(db->textstyle()) : L"Standard");
            return true;
        };
        v.set = [](const SysvarValue& val)
        { return setCurrentRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(val.s, false); };
    }
    {
        VarDef& v = add(L"LTSCALE", realValue(1.0), D);
        // Zero is refused as well as negative values. The check runs in store before the setter,
        // so the database is not touched by a rejected scale.
        v.valid = [](const SysvarValue& val) { return val.r > 0.0; };
        v.get = [](SysvarValue& out)
        {
            AcDbDatabase* db = currentDb();
            out = realValue(db ? db->ltscale() : 1.0);
            return true;
        };
        v.set = [](const SysvarValue& val)
        {
            AcDbDatabase* db = currentDb();
            return db && db->setLtscale(val.r) == Acad::eOk ? RTNORM : RTERROR;
        };
    }
    {
        VarDef& v = add(L"TEXTSIZE", realValue(2.5), D);
        v.valid = [](const SysvarValue& val) { return val.r > 0.0; };
        v.get = [](SysvarValue& out)
        {
            AcDbDatabase* db = currentDb();
            out = realValue(db ? db->textsize() : 2.5);
            return true;
        };
        v.set = [](const SysvarValue& val)
        {
            AcDbDatabase* db = currentDb();
            if (!db)
                return RTERROR;
            db->setTextsize(val.r);
            return RTNORM;
        };
    }
    add(L"VIEWCTR", pointValue(RT3DPOINT, {210, 148.5, 0}), D, true).get = [](SysvarValue& out)
    {
        zhost::ViewState* vs = view();
        if (!vs)
            return false;
        // Reported in the UCS, as the host does.
        AcGeMatrix3d toUcs;
        // Codes 0 and 1 mean from world to current UCS, so the centre kept in the view state is
        // converted at each read.
        zhost::transMatrix(0, 1, toUcs);
        out = pointValue(RT3DPOINT, toUcs * vs->center);
        return true;
    };
    add(L"VIEWSIZE", realValue(297.0), D, true).get = [](SysvarValue& out)
    {
        zhost::ViewState* vs = view();
        if (!vs)
            return false;
        out = realValue(vs->height);
        return true;
    };
    add(L"VIEWTWIST", realValue(0.0), D, true).get = [](SysvarValue& out)
    {
        zhost::ViewState* vs = view();
        if (!vs)
            return false;
        out = realValue(vs->twist);
        return true;
    };
    add(L"SCREENSIZE", pointValue(RTPOINT, {1280, 800, 0}), S, true).get = [](SysvarValue& out)
    {
        zhost::ViewState* vs = view();
        if (!vs)
            return false;
        out = pointValue(RTPOINT, AcGePoint3d(vs->screenWidth, vs->screenHeight, 0));
        return true;
    };
    // The default minimum lies above the default maximum of EXTMAX, an inverted box that denotes
    // empty extents. It is reported only when there is no database.
    add(L"EXTMIN", pointValue(RT3DPOINT, {1e20, 1e20, 1e20}), D, true).get = [](SysvarValue& out)
    {
        AcDbDatabase* db = currentDb();
        if (!db)
            return false;
        out = pointValue(RT3DPOINT, db->extmin());
        return true;
    };
    add(L"EXTMAX", pointValue(RT3DPOINT, {-1e20, -1e20, -1e20}), D, true).get = [](SysvarValue& out)
    {
        AcDbDatabase* db = currentDb();
        if (!db)
            return false;
        out = pointValue(RT3DPOINT, db->extmax());
        return true;
    };
    // Builds a getter for one part of the current UCS: 0 is the origin, 1 the x axis and anything
    // else the y axis. Axes are returned as points because SysvarValue carries coordinates in a
    // point.
    auto ucsPart = [](int which)
    {
        return [which](SysvarValue& out)
        {
            AcGeMatrix3d m;
            acedGetCurrentUCS(m);
            AcGePoint3d o;
            AcGeVector3d x, y, z;
            m.getCoordSystem(o, x, y, z);
            AcGePoint3d p = which == 0 ? o : (which == 1 ? x.asPoint() : y.asPoint());
            out = pointValue(RT3DPOINT, p);
            return true;
        };
    };
    add(L"UCSORG", pointValue(RT3DPOINT, {0, 0, 0}), D, true).get = ucsPart(0);
    add(L"UCSXDIR", pointValue(RT3DPOINT, {1, 0, 0}), D, true).get = ucsPart(1);
    add(L"UCSYDIR", pointValue(RT3DPOINT, {0, 1, 0}), D, true).get = ucsPart(2);
    add(L"WORLDUCS", shortValue(1), D, true).get = [](SysvarValue& out)
    {
        AcGeMatrix3d m;
        acedGetCurrentUCS(m);
        // Compared within the library's default tolerance, so tiny rounding differences from the
        // identity still count as the world UCS.
        out = shortValue(m.isEqualTo(AcGeMatrix3d::kIdentity) ? 1 : 0);
        return true;
    };
    auto fileName = [](bool prefix)
    {
        return [prefix](SysvarValue& out)
        {
            AcApDocument* doc = curDoc();
            std::wstring f = doc ? doc->fileName() : L"Drawing1.dwg";
            size_t cut = f.find_last_of(L"\\/");
            std::wstring dir = cut == std::wstring::npos ? L"C:\\" : f.substr(0, cut + 1);
            std::wstring leaf = cut == std::wstring::npos ? f : f.substr(cut + 1);
            out = stringValue(prefix ? dir : leaf);
            return true;
        };
    };
    add(L"DWGNAME", stringValue(L"Drawing1.dwg"), D, true).get = fileName(false);
    add(L"DWGPREFIX", stringValue(L"C:\\"), D, true).get = fileName(true);
    add(L"CMDACTIVE", shortValue(0), S, true).get = [](SysvarValue& out)
    {
        int depth = zhost::commandDepth();
        // Depth 0 gives 0, depth 1 gives 1, and 2 or more gives 3: bit 1 for an active command
        // plus bit 2 for one nested inside it.
        out = shortValue(static_cast<short>(depth > 0 ? (depth > 1 ? 3 : 1) : 0));
        return true;
    };
    add(L"CMDNAMES", stringValue(L""), S, true).get = [](SysvarValue& out)
    {
        out = stringValue(zhost::activeCommand());
        return true;
    };
    return t;
}

// Built on first use and constant afterwards, so the pointers that find returns stay valid. The
// lambdas inside look up the document when called, not when the table is built.
const std::vector<VarDef>& table()
{
    static const std::vector<VarDef> t = buildTable();
    return t;
}

// Null for a null or unknown name; the public entry points rely on this instead of testing the
// name themselves.
const VarDef* find(const wchar_t* name)
{
    if (!name)
        return nullptr;
    std::wstring key = zhost::upperName(name);
    for (const VarDef& d : table())
        if (d.name == key)
            return &d;
    return nullptr;
}

std::map<std::wstring, SysvarValue>& sessionValues()
{
    static std::map<std::wstring, SysvarValue> m;
    return m;
}

// Never null. With no document open, drawing variables share the session map, and values put there
// are not carried into a document that becomes current later.
std::map<std::wstring, SysvarValue>* storeFor(const VarDef& d)
{
    if (d.scope == Scope::Session)
        return &sessionValues();
    AcApDocument* doc = curDoc();
    return doc ? &doc->state().vars : &sessionValues();
}

bool valueOf(const VarDef& d, SysvarValue& out)
{
    // A getter returning false means its source is absent, not that the read failed; the lookup
    // continues below.
    if (d.get && d.get(out))
        return true;
    auto* store = storeFor(d);
    auto it = store->find(d.name);
    // The default is returned without being stored, so reading a variable does not create an
    // entry.
    out = it != store->end() ? it->second : d.def;
    return true;
}

// The value converted to the variable's type, or false for a wrong type.
bool convert(const VarDef& d, const resbuf* rb, SysvarValue& out)
{
    out = SysvarValue{};
    out.type = d.type;
    switch (d.type)
    {
    case RTSHORT:
        // No narrowing from a real: 2.0 offered to an integer variable is refused, while the
        // integer 2 offered to a real variable becomes 2.0.
        if (rb->restype != RTSHORT)
            return false;
        out.i = rb->resval.rint;
        return true;
    case RTREAL:
        if (rb->restype == RTSHORT)
            out.r = rb->resval.rint;
        else if (rb->restype == RTREAL || rb->restype == RTANG || rb->restype == RTORINT)
            out.r = rb->resval.rreal;
        else
            return false;
        // Refuses NaN and infinities before they reach a range check or the database.
        return std::isfinite(out.r);
    case RTSTR:
        if (rb->restype != RTSTR || !rb->resval.rstring)
            return false;
        out.s = rb->resval.rstring;
        return true;
    case RTPOINT:
    case RT3DPOINT:
        if (rb->restype != RTPOINT && rb->restype != RT3DPOINT)
            return false;
        // Z survives only when both the given value and the variable are 3D; in the other
        // combinations it becomes 0.
        out.p = AcGePoint3d(rb->resval.rpoint[X], rb->resval.rpoint[Y],
                            rb->restype == RT3DPOINT && d.type == RT3DPOINT ? rb->resval.rpoint[Z] : 0.0);
        return true;
    default:
        return false;
    }
}

// The order matters: the range check reads the converted value, and nothing is changed until both
// steps have passed.
int store(const VarDef& d, const resbuf* value)
{
    if (!value)
        return RTERROR;
    SysvarValue v;
    if (!convert(d, value, v))
        return RTERROR;
    if (d.valid && !d.valid(v))
        return RTERROR;
    // The setter's status is passed back unchanged and no copy goes into the map, which keeps the
    // database as the single source.
    if (d.set)
        return d.set(v);
    (*storeFor(d))[d.name] = v;
    return RTNORM;
}
} // namespace

int acedGetVar(const wchar_t* name, resbuf* result)
{
    const VarDef* d = find(name);
    if (!d || !result)
        return RTERROR;
    SysvarValue v;
    valueOf(*d, v);
    // The result stands as a single buffer, so a link left over from earlier use must not survive.
    result->rbnext = nullptr;
    result->restype = static_cast<short>(d->type);
    switch (d->type)
    {
    case RTSHORT:
        result->resval.rint = v.i;
        break;
    case RTREAL:
        result->resval.rreal = v.r;
        break;
    case RTSTR:
        // Allocates a new string that the caller has to release, because v disappears on return.
        acutNewString(v.s.c_str(), result->resval.rstring);
        break;
    case RTPOINT:
    case RT3DPOINT:
        result->resval.rpoint[X] = v.p.x;
        result->resval.rpoint[Y] = v.p.y;
        result->resval.rpoint[Z] = d->type == RT3DPOINT ? v.p.z : 0.0;
        break;
    }
    return RTNORM;
}

int acedSetVar(const wchar_t* name, const resbuf* value)
{
    const VarDef* d = find(name);
    if (!d || d->readOnly)
        return RTERROR;
    return store(*d, value);
}

namespace zhost
{
// Returns 0 for an unknown name, which is not one of the RT type codes used in the table.
int sysvarType(const std::wstring& name)
{
    const VarDef* d = find(name.c_str());
    return d ? d->type : 0;
}

// Host-side write that skips the read-only flag but keeps the type and range checks.
int setSysvarInternal(const std::wstring& name, const resbuf* value)
{
    const VarDef* d = find(name.c_str());
    if (!d)
        return RTERROR;
    if (d->get && !d->set)
        return RTERROR; // computed from elsewhere: change the source
    return store(*d, value);
}

// Clears session values, including drawing values stored while no document was open, so those
// variables return to their defaults. Values held by documents or databases are untouched.
void resetSystemVariables()
{
    sessionValues().clear();
}
} // namespace zhost
