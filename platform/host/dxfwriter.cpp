// The drawing file writer: a database as AC1024 DXF text.
//
// Sections in the usual order: HEADER, CLASSES, TABLES, BLOCKS, ENTITIES,
// OBJECTS. Every object is written as its class declares it (dxfOutFields)
// behind the object header (type, handle, extension dictionary, reactors,
// owner). Text is UTF-8 and lines end with CR LF, as the host's own files.
#include "platform/host/dxfio.h"

#include "platform/host/database.h"
#include "platform/host/dictionary.h"
#include "platform/host/entities.h"
#include "platform/host/layout.h"
#include "platform/host/symtab.h"
#include "platform/win/codepage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <map>
#include <set>
#include <unordered_map>

namespace
{
// Writes the real into buf (at least 40 bytes) and gives its length.
size_t formatReal(char* buf, double v)
{
    if (std::isnan(v))
        v = 0.0;
    else if (std::isinf(v))
        v = v > 0 ? 1e300 : -1e300;
    if (v == 0.0)
        v = 0.0; // no "-0.0"
    auto [p, ec] = std::to_chars(buf, buf + 36, v);
    if (ec != std::errc())
    {
        std::memcpy(buf, "0.0", 3);
        return 3;
    }
    size_t n = static_cast<size_t>(p - buf);
    if (std::string_view(buf, n).find_first_of(".eE") == std::string_view::npos)
    {
        std::memcpy(buf + n, ".0", 2);
        n += 2;
    }
    return n;
}
} // namespace

std::string zhost::dxfFormatReal(double v)
{
    char buf[40];
    return std::string(buf, formatReal(buf, v));
}

namespace
{
const char* const kEol = "\r\n";

void appendUtf8(std::string& out, const std::wstring& w)
{
    for (wchar_t wc : w)
    {
        auto c = static_cast<uint32_t>(wc);
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD;
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else if (c <= 0x10FFFF)
        {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else
            out += "\xEF\xBF\xBD";
    }
}

// A value line holds no line break: control characters are written as
// "^" and a letter ("^J" for a line feed), and a caret that would read as
// such an escape as "^ ".
bool needsCarets(const std::wstring& s)
{
    for (wchar_t c : s)
        if (c < 0x20 || c == L'^')
            return true;
    return false;
}

std::wstring escapeCarets(const std::wstring& s)
{
    if (!needsCarets(s))
        return s;
    std::wstring out;
    out.reserve(s.size() + 4);
    for (size_t i = 0; i < s.size(); ++i)
    {
        wchar_t c = s[i];
        if (c < 0x20)
        {
            out.push_back(L'^');
            out.push_back(static_cast<wchar_t>(c + L'@'));
        }
        else if (c == L'^' && i + 1 < s.size() &&
                 (s[i + 1] == L' ' || (s[i + 1] >= L'@' && s[i + 1] <= L'_')))
        {
            out.push_back(L'^');
            out.push_back(L' ');
        }
        else
            out.push_back(c);
    }
    return out;
}

std::wstring upper(const std::wstring& s)
{
    std::wstring r = s;
    for (auto& c : r)
        c = static_cast<wchar_t>(std::towupper(c));
    return r;
}

using zhost::ReadScope;

// The ids the writer follows come from the database's own lists, whose
// stubs live as long as the database: no need to ask the live-stub registry.
AcDbObject* live(AcDbObjectId id)
{
    AcDbStub* s = id.stub();
    AcDbObject* o = s ? s->object : nullptr;
    return o && !o->isErased() ? o : nullptr;
}

std::string hex(uint64_t v)
{
    char buf[20];
    auto [p, ec] = std::to_chars(buf, buf + sizeof(buf), v, 16);
    for (char* c = buf; c < p; ++c)
        if (*c >= 'a' && *c <= 'f')
            *c = static_cast<char>(*c - 'a' + 'A');
    return std::string(buf, p);
}

struct TableOrder
{
    const wchar_t* name;
    AcDbObjectId (AcDbDatabase::*id)() const;
};
const TableOrder kTableOrder[] = {
    {L"VPORT", &AcDbDatabase::viewportTableId},     {L"LTYPE", &AcDbDatabase::linetypeTableId},
    {L"LAYER", &AcDbDatabase::layerTableId},        {L"STYLE", &AcDbDatabase::textStyleTableId},
    {L"VIEW", &AcDbDatabase::viewTableId},          {L"UCS", &AcDbDatabase::UCSTableId},
    {L"APPID", &AcDbDatabase::regAppTableId},       {L"DIMSTYLE", &AcDbDatabase::dimStyleTableId},
    {L"BLOCK_RECORD", &AcDbDatabase::blockTableId},
};

// DXF types that need no CLASSES entry: they have fixed type numbers in the
// host's drawings.
bool isFixedType(const std::wstring& t)
{
    static const std::set<std::wstring> fixed = {
        L"LINE",         L"POINT",      L"CIRCLE",      L"ARC",
        L"TEXT",         L"ATTRIB",     L"ATTDEF",      L"SHAPE",
        L"SOLID",        L"TRACE",      L"3DFACE",      L"INSERT",
        L"POLYLINE",     L"VERTEX",     L"SEQEND",      L"DIMENSION",
        L"VIEWPORT",     L"ELLIPSE",    L"SPLINE",      L"REGION",
        L"3DSOLID",      L"BODY",       L"RAY",         L"XLINE",
        L"MTEXT",        L"LEADER",     L"TOLERANCE",   L"MLINE",
        L"LWPOLYLINE",   L"HATCH",      L"OLEFRAME",    L"OLE2FRAME",
        L"BLOCK",        L"ENDBLK",     L"DICTIONARY",  L"XRECORD",
        L"GROUP",        L"MLINESTYLE", L"TABLE",       L"LAYER",
        L"LTYPE",        L"STYLE",      L"VIEW",        L"UCS",
        L"VPORT",        L"APPID",      L"DIMSTYLE",    L"BLOCK_RECORD",
        L"PLOTSETTINGS", L"IDBUFFER",   L"VBA_PROJECT", L"DICTIONARYVAR_FIXED",
    };
    return fixed.count(t) != 0;
}

struct KnownClass
{
    const wchar_t* dxf;
    const wchar_t* cpp;
};
// The C++ names the host gives the classes newer drawings list.
const KnownClass kKnownClasses[] = {
    {L"ACDBDICTIONARYWDFLT", L"AcDbDictionaryWithDefault"},
    {L"LAYOUT", L"AcDbLayout"},
    {L"ACDBPLACEHOLDER", L"AcDbPlaceHolder"},
    {L"DICTIONARYVAR", L"AcDbDictionaryVar"},
    {L"SCALE", L"AcDbScale"},
    {L"VISUALSTYLE", L"AcDbVisualStyle"},
    {L"MATERIAL", L"AcDbMaterial"},
    {L"TABLESTYLE", L"AcDbTableStyle"},
    {L"MLEADERSTYLE", L"AcDbMLeaderStyle"},
    {L"CELLSTYLEMAP", L"AcDbCellStyleMap"},
    {L"SUN", L"AcDbSun"},
    {L"RASTERVARIABLES", L"AcDbRasterVariables"},
};

class Writer
{
public:
    explicit Writer(AcDbDatabase& db) : m_db(db) {}
    Acad::ErrorStatus run(std::string& out);

private:
    // ---- groups
    void code(std::string& o, int c)
    {
        char buf[16];
        auto [p, ec] = std::to_chars(buf, buf + sizeof(buf), c);
        size_t n = static_cast<size_t>(p - buf);
        if (n < 3)
            o.append(3 - n, ' ');
        o.append(buf, n);
        o += kEol;
    }
    void line(std::string& o, std::string_view v)
    {
        o.append(v);
        o += kEol;
    }
    void str(int c, const std::wstring& s)
    {
        code(m_out, c);
        // Straight into the output unless a caret escape is needed.
        if (needsCarets(s))
            appendUtf8(m_out, escapeCarets(s));
        else
            appendUtf8(m_out, s);
        m_out += kEol;
    }
    void integer(int c, int64_t v)
    {
        code(m_out, c);
        char buf[24];
        auto [p, ec] = std::to_chars(buf, buf + sizeof(buf), v);
        line(m_out, std::string_view(buf, static_cast<size_t>(p - buf)));
    }
    void real(int c, double v)
    {
        code(m_out, c);
        char buf[40];
        line(m_out, std::string_view(buf, formatReal(buf, v)));
    }
    void point(int c, const AcGePoint3d& p, bool flat = false)
    {
        real(c, p.x);
        real(c + 10, p.y);
        if (!flat)
            real(c + 20, p.z);
    }
    void handle(int c, AcDbHandle h)
    {
        note(h);
        code(m_out, c);
        line(m_out, hex(h.value()));
    }
    // A reference to an object that is not written (erased, or never read)
    // is written as none: other readers stop on a handle the file lacks.
    void ref(int c, AcDbObjectId id)
    {
        code(m_out, c);
        line(m_out, id.isNull() || !live(id) ? std::string("0") : hex(id.handle().value()));
    }
    void group(const DxfGroup& g);
    void groups(const DxfGroupList& gs)
    {
        for (const DxfGroup& g : gs)
            group(g);
    }
    void note(AcDbHandle h)
    {
        if (m_maxHandle < h.value())
            m_maxHandle = h.value();
    }
    // A handle for something that is no object here (BLOCK, ENDBLK, SEQEND):
    // the one kept from reading when no object has taken it, else a new one.
    AcDbHandle extraHandle(const DxfGroupList& kept);

    // ---- objects
    void objectHeader(AcDbObject* o, const std::wstring& type, int handleCode, AcDbObjectId owner);
    // noAttributesFollow: a block reference whose attributes were all erased
    // is written as one without (no group 66, no SEQEND).
    void object(AcDbObject* o, int handleCode, AcDbObjectId owner, bool noAttributesFollow = false);
    void entity(AcDbObjectId id, AcDbObjectId block);

    void header(std::string& out);
    void classes();
    void tables();
    void blocks();
    void entities();
    void objects();

    AcDbDatabase& m_db;
    std::string m_out;
    DxfGroupList m_groups; // the groups of the object being written
    uint64_t m_maxHandle = 0;
    uint64_t m_nextExtra = 0;
    std::set<uint64_t> m_extraUsed;
};

void Writer::group(const DxfGroup& g)
{
    const int c = g.code;
    if (g.isPoint())
    {
        point(c, g.asPoint(), g.flat);
        return;
    }
    if (g.isId())
    {
        ref(c, g.asId());
        return;
    }
    if (const auto* s = std::get_if<std::wstring>(&g.value))
    {
        str(c, *s); // as it was read, whatever the code's kind
        return;
    }
    switch (dxfKindOfCode(c))
    {
    case DxfKind::Real:
    case DxfKind::Point:
        real(c, g.asReal());
        return;
    case DxfKind::Int16:
    case DxfKind::Int32:
    case DxfKind::Int64:
    case DxfKind::Bool:
        integer(c, g.asInt());
        return;
    default:
        break;
    }
    if (g.isInt())
        integer(c, g.asInt());
    else if (g.isReal())
        real(c, g.asReal());
    else
    {
        code(m_out, c);
        line(m_out, "");
    }
}

AcDbHandle Writer::extraHandle(const DxfGroupList& kept)
{
    for (const DxfGroup& g : kept)
        if (g.code == 5)
        {
            AcDbHandle h(g.asString().c_str());
            if (h.isNull() || m_extraUsed.count(h.value()))
                break;
            AcDbObjectId id;
            if (m_db.getAcDbObjectId(id, false, h) == Acad::eOk && id.stub()->object)
                break; // an object has it now
            m_extraUsed.insert(h.value());
            return h;
        }
    AcDbHandle h(m_nextExtra++);
    return h;
}

void Writer::objectHeader(AcDbObject* o, const std::wstring& type, int handleCode, AcDbObjectId owner)
{
    str(0, type);
    handle(handleCode, o->handle());
    AcDbObjectId xd = o->extensionDictionary();
    if (!xd.isNull() && live(xd))
    {
        str(102, L"{ACAD_XDICTIONARY");
        ref(360, xd);
        str(102, L"}");
    }
    groups(o->appGroups());
    ref(330, owner);
}

void Writer::object(AcDbObject* o, int handleCode, AcDbObjectId owner, bool noAttributesFollow)
{
    ReadScope scope(o);
    objectHeader(o, o->dxfTypeName(), handleCode, owner);
    // One list for every object, so that it is not grown again for each.
    DxfGroupList& gs = m_groups;
    gs.clear();
    dxfOutFields(o, gs, DxfForm::File, true);
    if (noAttributesFollow)
        gs.erase(std::remove_if(gs.begin(), gs.end(), [](const DxfGroup& g) { return g.code == 66; }),
                 gs.end());
    groups(gs);
}

void Writer::entity(AcDbObjectId id, AcDbObjectId block)
{
    AcDbObject* o = live(id);
    auto* e = AcDbEntity::cast(o);
    if (!e)
        return;
    const std::vector<AcDbObjectId>* subs = zhost::dxfSubentities(e);
    std::vector<AcDbObject*> liveSubs;
    if (subs)
        for (const AcDbObjectId& s : *subs)
            if (AcDbObject* so = live(s))
                liveSubs.push_back(so);
    // Vertices always close with a SEQEND; attributes only when there are any.
    const bool polyline = AcDb2dPolyline::cast(e) || AcDb3dPolyline::cast(e) ||
                          (AcDbProxyEntity::cast(e) && e->dxfTypeName() == L"POLYLINE");
    const bool sequence = subs && (polyline || !liveSubs.empty());
    object(e, 5, block, AcDbBlockReference::cast(e) && liveSubs.empty());
    if (!sequence)
        return;
    for (AcDbObject* so : liveSubs)
        object(so, 5, id);
    const DxfGroupList* seq = zhost::dxfSeqendGroups(e);
    DxfGroupList kept = seq ? *seq : DxfGroupList();
    str(0, L"SEQEND");
    handle(5, extraHandle(kept));
    ref(330, id);
    str(100, L"AcDbEntity");
    if (e->zhostInPaperSpace())
        integer(67, 1);
    str(8, e->layer().empty() ? L"0" : e->layer());
    bool xdata = false;
    for (const DxfGroup& g : kept)
    {
        if (g.code == 1001)
            xdata = true;
        if (xdata)
            group(g);
    }
}

void Writer::header(std::string& out)
{
    std::string body;
    m_out.swap(body);
    str(0, L"SECTION");
    str(2, L"HEADER");
    auto var = [&](const wchar_t* name) { str(9, name); };
    var(L"$ACADVER");
    str(1, L"AC1024");
    var(L"$ACADMAINTVER");
    integer(70, 6);
    var(L"$DWGCODEPAGE");
    str(3, L"ANSI_936");
    var(L"$INSBASE");
    point(10, m_db.insbase());
    var(L"$EXTMIN");
    point(10, m_db.extmin());
    var(L"$EXTMAX");
    point(10, m_db.extmax());
    var(L"$LTSCALE");
    real(40, m_db.ltscale());
    std::wstring clayer = zhost::symbolName(m_db.clayer());
    var(L"$CLAYER");
    str(8, clayer.empty() ? L"0" : clayer);
    std::wstring celtype = zhost::symbolName(m_db.celtype());
    var(L"$CELTYPE");
    str(6, celtype.empty() ? L"ByLayer" : celtype);
    std::wstring style = zhost::symbolName(m_db.textstyle());
    var(L"$TEXTSTYLE");
    str(7, style.empty() ? L"Standard" : style);
    var(L"$TEXTSIZE");
    real(40, m_db.textsize());
    static const std::set<std::wstring> own = {
        L"$ACADVER", L"$ACADMAINTVER", L"$DWGCODEPAGE", L"$INSBASE",   L"$EXTMIN",   L"$EXTMAX",
        L"$LTSCALE", L"$CLAYER",       L"$CELTYPE",     L"$TEXTSTYLE", L"$TEXTSIZE", L"$HANDSEED",
    };
    for (const auto& [name, value] : m_db.otherHeaderVars())
    {
        if (name.empty() || name[0] != L'$' || own.count(upper(name)))
            continue;
        var(name.c_str());
        groups(value);
    }
    uint64_t seed = std::max<uint64_t>({m_db.handseed().value(), m_maxHandle + 1, m_nextExtra});
    var(L"$HANDSEED");
    code(m_out, 5);
    line(m_out, hex(seed));
    str(0, L"ENDSEC");
    out = std::move(m_out);
    m_out.swap(body);
}

void Writer::classes()
{
    // Instances of each type about to be written, for the counts, and the
    // class of the first of them that is not kept as a proxy. Counted by the
    // type's own spelling first: few spellings, many objects.
    struct Seen
    {
        int count = 0;
        size_t firstClassAt = SIZE_MAX;
        AcRxClass* cls = nullptr;
    };
    std::unordered_map<std::wstring, Seen> seen;
    size_t at = 0;
    for (const AcDbObjectId& id : m_db.allObjectIds())
    {
        AcDbObject* o = live(id);
        if (!o)
            continue;
        Seen& s = seen[o->dxfTypeName()];
        ++s.count;
        if (!s.cls && !AcDbProxyObject::cast(o) && !AcDbProxyEntity::cast(o))
        {
            s.cls = o->isA();
            s.firstClassAt = at;
        }
        ++at;
    }
    std::map<std::wstring, int> counts;
    std::map<std::wstring, std::pair<size_t, AcRxClass*>> firstClass;
    for (const auto& [type, s] : seen)
    {
        const std::wstring t = upper(type);
        counts[t] += s.count;
        if (s.cls)
        {
            auto [it, added] = firstClass.emplace(t, std::make_pair(s.firstClassAt, s.cls));
            if (!added && s.firstClassAt < it->second.first)
                it->second = {s.firstClassAt, s.cls};
        }
    }
    std::map<std::wstring, AcRxClass*> classOf;
    for (const auto& [t, c] : firstClass)
        classOf.emplace(t, c.second);
    str(0, L"SECTION");
    str(2, L"CLASSES");
    std::set<std::wstring> written;
    for (const DxfGroupList& c : m_db.rawClasses())
    {
        std::wstring name;
        for (const DxfGroup& g : c)
            if (g.code == 1)
                name = upper(g.asString());
        if (name.empty() || written.count(name))
            continue;
        written.insert(name);
        str(0, L"CLASS");
        for (const DxfGroup& g : c)
        {
            if (g.code == 91)
                integer(91, counts.count(name) ? counts[name] : 0);
            else
                group(g);
        }
    }
    static AcRxClass* const entityClass = AcDbEntity::desc();
    for (const auto& [type, count] : counts)
    {
        if (written.count(type) || isFixedType(type) || !classOf.count(type))
            continue;
        AcRxClass* cls = classOf[type];
        std::wstring cpp = cls->name();
        for (const KnownClass& k : kKnownClasses)
            if (type == k.dxf)
                cpp = k.cpp;
        bool known = cpp.rfind(L"AcDb", 0) == 0;
        str(0, L"CLASS");
        str(1, type);
        str(2, cpp);
        str(3, known ? L"ObjectDBX Classes" : L"ZAPI");
        integer(90, 0);
        integer(91, count);
        integer(280, 0);
        integer(281, cls->isDerivedFrom(entityClass) ? 1 : 0);
        written.insert(type);
    }
    str(0, L"ENDSEC");
}

void Writer::tables()
{
    str(0, L"SECTION");
    str(2, L"TABLES");
    for (const TableOrder& t : kTableOrder)
    {
        AcDbObjectId tid = (m_db.*(t.id))();
        auto* table = AcDbSymbolTable::cast(live(tid));
        if (!table)
            continue;
        ReadScope scope(table);
        const bool dimstyle = std::wstring(t.name) == L"DIMSTYLE";
        std::vector<AcDbObject*> records;
        // Records an xref lists here are its drawing's, resolved again on reading.
        for (const AcDbObjectId& rid : table->zhostRecordIds())
            if (AcDbObject* r = live(rid); r && rid.stub()->db == &m_db)
                records.push_back(r);
        str(0, L"TABLE");
        str(2, t.name);
        handle(5, table->handle());
        AcDbObjectId xd = table->extensionDictionary();
        if (!xd.isNull() && live(xd))
        {
            str(102, L"{ACAD_XDICTIONARY");
            ref(360, xd);
            str(102, L"}");
        }
        groups(table->appGroups());
        ref(330, AcDbObjectId());
        str(100, L"AcDbSymbolTable");
        integer(70, static_cast<int64_t>(records.size()));
        if (dimstyle)
        {
            str(100, L"AcDbDimStyleTable");
            integer(71, static_cast<int64_t>(records.size()));
            for (AcDbObject* r : records)
                ref(340, r->objectId());
        }
        for (const AcDbObject::RawGroup& r : table->rawGroups())
            group(r.group);
        groups(table->xdataGroups());
        for (AcDbObject* r : records)
            object(r, dimstyle ? 105 : 5, tid);
        str(0, L"ENDTAB");
    }
    str(0, L"ENDSEC");
}

void Writer::blocks()
{
    str(0, L"SECTION");
    str(2, L"BLOCKS");
    auto* table = AcDbSymbolTable::cast(live(m_db.blockTableId()));
    if (table)
    {
        for (const AcDbObjectId& rid : table->zhostRecordIds())
        {
            auto* btr = AcDbBlockTableRecord::cast(live(rid));
            if (!btr || rid.stub()->db != &m_db)
                continue;
            ReadScope scope(btr);
            const bool model = rid == m_db.modelSpaceId();
            const bool paper = !model && btr->isLayout();
            const DxfGroupList& begin = btr->zhostBlockBeginGroups();
            std::wstring layer = L"0";
            for (const DxfGroup& g : begin)
                if (g.code == 8 && !g.asString().empty())
                    layer = g.asString();
            str(0, L"BLOCK");
            handle(5, extraHandle(begin));
            ref(330, rid);
            str(100, L"AcDbEntity");
            if (paper)
                integer(67, 1);
            str(8, layer);
            str(100, L"AcDbBlockBegin");
            str(2, btr->name());
            integer(70, btr->blockFlags());
            point(10, btr->origin());
            str(3, btr->name());
            str(1, btr->pathName());
            if (!btr->comments().empty())
                str(4, btr->comments());
            bool xdata = false;
            DxfGroupList beginXdata;
            for (const DxfGroup& g : begin)
            {
                if (g.code == 1001)
                    xdata = true;
                if (xdata)
                    beginXdata.push_back(g);
                else if (g.code != 5 && g.code != 8)
                    group(g);
            }
            groups(beginXdata);
            if (!model)
                for (const AcDbObjectId& eid : btr->zhostEntityIds())
                    if (eid.stub()->db == &m_db) // not what an xref shows
                        entity(eid, rid);
            const DxfGroupList& end = btr->zhostBlockEndGroups();
            std::wstring endLayer = layer;
            for (const DxfGroup& g : end)
                if (g.code == 8 && !g.asString().empty())
                    endLayer = g.asString();
            str(0, L"ENDBLK");
            handle(5, extraHandle(end));
            ref(330, rid);
            str(100, L"AcDbEntity");
            if (paper)
                integer(67, 1);
            str(8, endLayer);
            str(100, L"AcDbBlockEnd");
            xdata = false;
            for (const DxfGroup& g : end)
            {
                if (g.code == 1001)
                    xdata = true;
                if (xdata)
                    group(g);
            }
        }
    }
    str(0, L"ENDSEC");
}

void Writer::entities()
{
    str(0, L"SECTION");
    str(2, L"ENTITIES");
    if (auto* ms = AcDbBlockTableRecord::cast(live(m_db.modelSpaceId())))
    {
        ReadScope scope(ms);
        for (const AcDbObjectId& eid : ms->zhostEntityIds())
            entity(eid, ms->objectId());
    }
    str(0, L"ENDSEC");
}

void Writer::objects()
{
    str(0, L"SECTION");
    str(2, L"OBJECTS");
    AcDbObjectId nod = m_db.namedObjectsDictionaryId();
    if (AcDbObject* root = live(nod))
        object(root, 5, AcDbObjectId());
    for (const AcDbObjectId& id : m_db.allObjectIds())
    {
        if (id == nod)
            continue;
        AcDbObject* o = live(id);
        if (!o || AcDbEntity::cast(o) || AcDbSymbolTable::cast(o) || AcDbSymbolTableRecord::cast(o))
            continue;
        object(o, 5, o->ownerId());
    }
    str(0, L"ENDSEC");
}

Acad::ErrorStatus Writer::run(std::string& out)
{
    m_nextExtra = m_db.handseed().value();
    // Room for the whole drawing at once: growing the buffer would hold two
    // copies at the last step. The pages reserved beyond what is written are
    // never touched, so a generous guess costs no memory.
    m_out.reserve(std::max<size_t>(size_t(1) << 16, m_db.objectCount() * 512));
    classes();
    tables();
    blocks();
    entities();
    objects();
    str(0, L"EOF");
    std::string head;
    header(head);
    // The header goes in front in place, so that the drawing is held once.
    m_out.insert(0, head);
    out = std::move(m_out);
    return Acad::eOk;
}
} // namespace

Acad::ErrorStatus zhost::dxfWriteDrawing(AcDbDatabase& db, std::string& out)
{
    Writer w(db);
    return w.run(out);
}
