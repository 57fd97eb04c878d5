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
#include "platform/host/hugepages.h"
#include "platform/host/layout.h"
#include "platform/host/symtab.h"
#include "platform/win/codepage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace
{
// Writes the n last decimal digits of x at p, with zeros in front where x
// has fewer. The digits go straight to their places: copying them from a
// buffer just written would wait on the stores.
void putDigits(char* p, uint64_t x, size_t n)
{
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* e = p + n;
    while (e - p >= 2)
    {
        e -= 2;
        std::memcpy(e, kPairs + 2 * (x % 100), 2);
        x /= 100;
    }
    if (e > p)
        *--e = static_cast<char>('0' + x % 10);
}

// A real with at most six decimals below 10^15 reads back from its digits
// at the fewest decimals that give it again, and that is the shortest form.
size_t shortReal(char* buf, double v)
{
    static constexpr double kP10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    static constexpr uint64_t kU10[] = {1,
                                        10,
                                        100,
                                        1000,
                                        10000,
                                        100000,
                                        1000000,
                                        10000000,
                                        100000000,
                                        1000000000,
                                        10000000000,
                                        100000000000,
                                        1000000000000,
                                        10000000000000,
                                        100000000000000,
                                        1000000000000000};
    const double a = std::fabs(v);
    if (!(a < 1e15))
        return 0;
    for (size_t k = 0; k <= 6; ++k)
    {
        const double s = a * kP10[k];
        if (s >= 1e15)
            return 0;
        const auto m = static_cast<uint64_t>(s + 0.5);
        if ((k ? static_cast<double>(m) / kP10[k] : static_cast<double>(m)) != a)
            continue;
        if (k > 0 && m % 10 == 0)
            return 0;
        size_t nd = 1;
        while (nd < 16 && m >= kU10[nd])
            ++nd;
        size_t sig = nd;
        if (k == 0 && nd > 5) // five digits or fewer: the fixed form is never longer
            for (uint64_t t = m; t % 10 == 0; t /= 10)
                --sig;
        const size_t sci = sig + (sig > 1 ? 1 : 0) + 4;
        const size_t fixed = m >= kU10[k] ? nd + (k ? 1 : 0) : 2 + k;
        if (fixed > sci)
            return 0; // the exponent form is shorter: to_chars writes it
        char* p = buf;
        if (v < 0)
            *p++ = '-';
        if (m >= kU10[k])
        {
            const size_t whole = nd - k;
            putDigits(p, k ? m / kU10[k] : m, whole);
            p += whole;
            *p++ = '.';
            if (k == 0)
                *p++ = '0';
            else
            {
                putDigits(p, m % kU10[k], k);
                p += k;
            }
        }
        else
        {
            *p++ = '0';
            *p++ = '.';
            putDigits(p, m, k);
            p += k;
        }
        return static_cast<size_t>(p - buf);
    }
    return 0;
}

// Writes the real into buf (at least 40 bytes) and gives its length.
size_t formatReal(char* buf, double v)
{
    if (std::isnan(v))
        v = 0.0;
    else if (std::isinf(v))
        v = v > 0 ? 1e300 : -1e300;
    if (v == 0.0)
    {
        std::memcpy(buf, "0.0", 3);
        return 3;
    }
    if (size_t n = shortReal(buf, v))
        return n;
    auto [p, ec] = std::to_chars(buf, buf + 36, v);
    if (ec != std::errc())
    {
        std::memcpy(buf, "0.0", 3);
        return 3;
    }
    size_t n = static_cast<size_t>(p - buf);
    if (!std::memchr(buf, '.', n) && !std::memchr(buf, 'e', n))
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
// The code line of each group code a file holds ("  0\r\n" to "1071\r\n"),
// copied whole instead of formatted for every group.
struct CodeLine
{
    char text[8];
    size_t size;
};
constexpr int kCodeLines = 1100;

constexpr std::array<CodeLine, kCodeLines> makeCodeLines()
{
    std::array<CodeLine, kCodeLines> t{};
    for (int c = 0; c < kCodeLines; ++c)
    {
        char digits[4] = {};
        size_t n = 0;
        for (int v = c; n == 0 || v > 0; v /= 10)
            digits[n++] = static_cast<char>('0' + v % 10);
        size_t k = 0;
        for (; k + n < 3; ++k)
            t[c].text[k] = ' ';
        while (n)
            t[c].text[k++] = digits[--n];
        t[c].text[k++] = '\r';
        t[c].text[k++] = '\n';
        t[c].size = k;
    }
    return t;
}
constexpr std::array<CodeLine, kCodeLines> kCodeLine = makeCodeLines();

char* putHex(char* p, uint64_t v)
{
    char digits[16];
    int n = 0;
    do
    {
        digits[n++] = "0123456789ABCDEF"[v & 15];
        v >>= 4;
    } while (v);
    while (n)
        *p++ = digits[--n];
    return p;
}

char* putEol(char* p)
{
    p[0] = '\r';
    p[1] = '\n';
    return p + 2;
}

// Text as UTF-8 on one value line: control characters are written as "^"
// and a letter ("^J" for a line feed), and a caret that would read as such
// an escape as "^ ". At most 5 bytes a character.
char* encodeText(char* p, const wchar_t* s, size_t n, const wchar_t* end)
{
    for (size_t i = 0; i < n; ++i)
    {
        auto c = static_cast<uint32_t>(s[i]);
        if (c >= 0x20 && c < 0x80)
        {
            *p++ = static_cast<char>(c);
            if (c == '^' && s + i + 1 < end && (s[i + 1] == L' ' || (s[i + 1] >= L'@' && s[i + 1] <= L'_')))
                *p++ = ' ';
            continue;
        }
        if (s[i] < 0x20)
        {
            *p++ = '^';
            c = static_cast<uint32_t>(static_cast<wchar_t>(s[i] + L'@'));
            if (c < 0x80)
            {
                *p++ = static_cast<char>(c);
                continue;
            }
        }
        if (c < 0x80)
            *p++ = static_cast<char>(c);
        else if (c < 0x800)
        {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD;
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c <= 0x10FFFF)
        {
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            std::memcpy(p, "\xEF\xBF\xBD", 3);
            p += 3;
        }
    }
    return p;
}

// DxfGroup::asInt and asReal for a value not (yet) in a group.
int64_t intOf(const DxfValue& v)
{
    if (const auto* i = std::get_if<int64_t>(&v))
        return *i;
    if (const auto* d = std::get_if<double>(&v))
        return std::isfinite(*d) ? static_cast<int64_t>(std::llround(*d)) : 0;
    return 0;
}

double realOf(const DxfValue& v)
{
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* i = std::get_if<int64_t>(&v))
        return static_cast<double>(*i);
    return 0.0;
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

class Writer final : public DxfGroupSink
{
public:
    explicit Writer(AcDbDatabase& db) : m_db(db), m_chunk(std::make_unique<char[]>(kChunk)) { rewind(); }
    Acad::ErrorStatus run(std::string& out);

    // The groups of an object's data as dxfOutFields gives them.
    void put(int code, const DxfValue& v, bool flat) override
    {
        if (code != m_skipCode)
            value(code, v, flat);
    }
    // Subclass markers are few and written for every object: each is
    // encoded once.
    void putText(int code, std::wstring_view text) override
    {
        if (code != 100 || text.size() > 64)
        {
            str(code, text);
            return;
        }
        auto it = m_markers.find(text.data());
        if (it == m_markers.end())
        {
            std::string line(kCodeLine[100].text, kCodeLine[100].size);
            char buf[64 * 5 + 2];
            line.append(buf, putEol(encodeText(buf, text.data(), text.size(), text.data() + text.size())));
            it = m_markers.emplace(text.data(), std::move(line)).first;
        }
        char* p = room(it->second.size());
        std::memcpy(p, it->second.data(), it->second.size());
        m_p = p + it->second.size();
    }

private:
    // ---- text: the groups are made in a small buffer that stays in the
    // cache and goes to the drawing in large pieces, so that a group is one
    // bounds check and not one per character.
    static constexpr size_t kChunk = size_t(1) << 16;
    static constexpr size_t kGroupRoom = 96; // a code line and a number line
    void rewind()
    {
        m_p = m_chunk.get();
        m_end = m_p + kChunk;
    }
    void flush()
    {
        m_out.append(m_chunk.get(), static_cast<size_t>(m_p - m_chunk.get()));
        rewind();
    }
    // Room for n more bytes (n at most kChunk).
    char* room(size_t n)
    {
        if (static_cast<size_t>(m_end - m_p) < n)
            flush();
        return m_p;
    }

    // ---- groups
    [[gnu::always_inline]] void code(int c)
    {
        char* p = room(kGroupRoom);
        if (c >= 0 && c < kCodeLines)
        {
            const CodeLine& l = kCodeLine[static_cast<size_t>(c)];
            std::memcpy(p, l.text, sizeof(l.text));
            m_p = p + l.size;
        }
        else
            m_p = otherCode(p, c);
    }
    static char* otherCode(char* p, int c)
    {
        char digits[16];
        const auto n = static_cast<size_t>(std::to_chars(digits, digits + sizeof(digits), c).ptr - digits);
        if (n < 3)
        {
            std::memset(p, ' ', 3 - n);
            p += 3 - n;
        }
        std::memcpy(p, digits, n);
        return putEol(p + n);
    }
    void str(int c, std::wstring_view s)
    {
        code(c);
        // In pieces that fit the buffer, a long text too.
        const wchar_t* const end = s.data() + s.size();
        const wchar_t* at = s.data();
        do
        {
            const size_t n = std::min<size_t>(static_cast<size_t>(end - at), kChunk / 8);
            m_p = encodeText(room(n * 5 + 2), at, n, end);
            at += n;
        } while (at < end);
        m_p = putEol(m_p);
    }
    void integer(int c, int64_t v)
    {
        code(c);
        char* p = m_p;
        m_p = putEol(std::to_chars(p, p + 24, v).ptr);
    }
    void real(int c, double v)
    {
        code(c);
        char* p = m_p;
        m_p = putEol(p + formatReal(p, v));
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
        code(c);
        m_p = putEol(putHex(m_p, h.value()));
    }
    // A reference to an object that is not written (erased, or never read)
    // is written as none: other readers stop on a handle the file lacks.
    void ref(int c, AcDbObjectId id)
    {
        code(c);
        // live() has looked at the stub already: its handle without asking
        // the registry again.
        const AcDbStub* s = id.stub();
        m_p = putEol(putHex(m_p, id.isNull() || !live(id) || !s->db ? 0 : s->handle.value()));
    }
    void value(int c, const DxfValue& v, bool flat);
    void group(const DxfGroup& g) { value(g.code, g.value, g.flat); }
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
    // What the writer asks of an object's class, found out once a class.
    struct ClassInfo
    {
        bool proxy = false;           // each object has its own type name
        bool ownsSubentities = false; // attributes or vertices may follow
        bool inObjects = false;       // written in OBJECTS: no entity, table or record
        std::wstring name;            // the DXF type (not a proxy's)
        int count = 0;                // of its objects, for CLASSES
        size_t firstAt = SIZE_MAX;
    };
    ClassInfo& classInfo(const AcDbObject* o);
    // The DXF type of an object: one per class, but each proxy has its own.
    const std::wstring& typeName(const AcDbObject* o, bool* proxy = nullptr);

    // The header is written first, but its handle seed is known only at the
    // end: room is left for as many digits as the seed had when the writing
    // began, and the seed goes there (the text is moved only when it has
    // grown by a digit).
    void header();
    void handseed();
    void classes();
    void tables();
    void blocks();
    void entities();
    void objects();

    AcDbDatabase& m_db;
    std::string m_out;
    std::unique_ptr<char[]> m_chunk;
    char* m_p = nullptr;
    char* m_end = nullptr;
    int m_skipCode = INT32_MIN; // a group of the object's data left out
    uint64_t m_maxHandle = 0;
    uint64_t m_nextExtra = 0;
    size_t m_seedAt = 0; // where the handle seed goes, and its room
    size_t m_seedRoom = 0;
    std::set<uint64_t> m_extraUsed;
    std::vector<AcDbObject*> m_liveSubs; // of the entity being written
    std::unordered_map<AcRxClass*, ClassInfo> m_classes;
    AcRxClass* m_lastClass = nullptr; // objects of one class come in runs
    ClassInfo* m_lastInfo = nullptr;
    // What OBJECTS holds, in handle order: gathered by the walk that counts
    // the classes, so that the objects are walked once more, not twice.
    std::vector<AcDbObject*> m_plainObjects;
    std::wstring m_proxyType;
    std::unordered_map<const wchar_t*, std::string> m_markers; // by the declaration's pointer
};

void Writer::value(int c, const DxfValue& v, bool flat)
{
    if (const auto* p = std::get_if<AcGePoint3d>(&v))
    {
        point(c, *p, flat);
        return;
    }
    if (const auto* id = std::get_if<AcDbObjectId>(&v))
    {
        ref(c, *id);
        return;
    }
    if (const auto* s = std::get_if<std::wstring>(&v))
    {
        str(c, *s); // as it was read, whatever the code's kind
        return;
    }
    switch (dxfKindOfCode(c))
    {
    case DxfKind::Real:
    case DxfKind::Point:
        real(c, realOf(v));
        return;
    case DxfKind::Int16:
    case DxfKind::Int32:
    case DxfKind::Int64:
    case DxfKind::Bool:
        integer(c, intOf(v));
        return;
    default:
        break;
    }
    if (const auto* i = std::get_if<int64_t>(&v))
        integer(c, *i);
    else if (const auto* d = std::get_if<double>(&v))
        real(c, *d);
    else
    {
        code(c);
        m_p = putEol(m_p);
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

Writer::ClassInfo& Writer::classInfo(const AcDbObject* o)
{
    AcRxClass* cls = o->isA();
    if (cls == m_lastClass)
        return *m_lastInfo;
    auto it = m_classes.find(cls);
    if (it == m_classes.end())
    {
        ClassInfo c;
        c.proxy = AcDbProxyObject::cast(o) || AcDbProxyEntity::cast(o);
        c.ownsSubentities = zhost::dxfSubentities(o) != nullptr;
        c.inObjects = !AcDbEntity::cast(o) && !AcDbSymbolTable::cast(o) && !AcDbSymbolTableRecord::cast(o);
        if (!c.proxy)
            c.name = o->dxfTypeName();
        it = m_classes.emplace(cls, std::move(c)).first;
    }
    m_lastClass = cls;
    m_lastInfo = &it->second;
    return it->second;
}

const std::wstring& Writer::typeName(const AcDbObject* o, bool* proxy)
{
    const ClassInfo& c = classInfo(o);
    if (proxy)
        *proxy = c.proxy;
    if (!c.proxy)
        return c.name;
    m_proxyType = o->dxfTypeName();
    return m_proxyType;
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
    objectHeader(o, typeName(o), handleCode, owner);
    m_skipCode = noAttributesFollow ? 66 : INT32_MIN;
    dxfOutFields(o, *this, DxfForm::File, true);
    m_skipCode = INT32_MIN;
}

void Writer::entity(AcDbObjectId id, AcDbObjectId block)
{
    AcDbObject* o = live(id);
    auto* e = AcDbEntity::cast(o);
    if (!e)
        return;
    // Most entities own nothing: their class says so without four casts.
    const std::vector<AcDbObjectId>* subs = classInfo(e).ownsSubentities ? zhost::dxfSubentities(e) : nullptr;
    if (!subs)
    {
        object(e, 5, block);
        return;
    }
    std::vector<AcDbObject*>& liveSubs = m_liveSubs;
    liveSubs.clear();
    for (const AcDbObjectId& s : *subs)
        if (AcDbObject* so = live(s))
            liveSubs.push_back(so);
    // Vertices always close with a SEQEND; attributes only when there are any.
    const bool polyline = AcDb2dPolyline::cast(e) || AcDb3dPolyline::cast(e) ||
                          (AcDbProxyEntity::cast(e) && e->dxfTypeName() == L"POLYLINE");
    const bool sequence = polyline || !liveSubs.empty();
    object(e, 5, block, AcDbBlockReference::cast(e) && liveSubs.empty());
    if (!sequence)
        return;
    for (AcDbObject* so : liveSubs)
        object(so, 5, id);
    static const DxfGroupList none;
    const DxfGroupList* seq = zhost::dxfSeqendGroups(e);
    const DxfGroupList& kept = seq ? *seq : none;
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

void Writer::header()
{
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
    var(L"$HANDSEED");
    code(5);
    m_seedAt = m_out.size() + static_cast<size_t>(m_p - m_chunk.get());
    m_seedRoom = static_cast<size_t>(putHex(m_p, m_db.handseed().value()) - m_p);
    m_p += m_seedRoom;
    m_p = putEol(m_p);
    str(0, L"ENDSEC");
}

void Writer::handseed()
{
    const uint64_t seed = std::max<uint64_t>({m_db.handseed().value(), m_maxHandle + 1, m_nextExtra});
    char digits[16];
    const auto n = static_cast<size_t>(putHex(digits, seed) - digits);
    if (n == m_seedRoom)
        std::memcpy(m_out.data() + m_seedAt, digits, n);
    else
        m_out.replace(m_seedAt, m_seedRoom, digits, n);
}

void Writer::classes()
{
    // Instances of each type about to be written, for the counts, and the
    // class of the first of them that is not kept as a proxy. Counted by the
    // class first (one type a class, each proxy its own), then by the
    // type's own spelling: few classes and spellings, many objects.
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
        ClassInfo& c = classInfo(o);
        if (c.count++ == 0)
            c.firstAt = at;
        if (c.inObjects)
            m_plainObjects.push_back(o);
        if (c.proxy)
            ++seen[o->dxfTypeName()].count;
        ++at;
    }
    for (const auto& [cls, c] : m_classes)
    {
        if (c.proxy || c.count == 0)
            continue;
        Seen& s = seen[c.name];
        s.count += c.count;
        if (c.firstAt < s.firstClassAt)
        {
            s.firstClassAt = c.firstAt;
            s.cls = cls;
        }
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
    for (AcDbObject* o : m_plainObjects)
        if (o->objectId() != nod)
            object(o, 5, o->ownerId());
    str(0, L"ENDSEC");
}

Acad::ErrorStatus Writer::run(std::string& out)
{
    m_nextExtra = m_db.handseed().value();
    // Room for the whole drawing at once: growing the buffer would hold two
    // copies at the last step. The pages reserved beyond what is written are
    // never touched, so a generous guess costs no memory.
    m_out.reserve(std::max<size_t>(size_t(1) << 16, m_db.objectCount() * 512));
    zhost::adviseHugePages(m_out.data(), m_out.capacity());
    header();
    classes();
    tables();
    blocks();
    entities();
    objects();
    str(0, L"EOF");
    flush();
    handseed();
    out = std::move(m_out);
    return Acad::eOk;
}
} // namespace

Acad::ErrorStatus zhost::dxfWriteDrawing(AcDbDatabase& db, std::string& out)
{
    Writer w(db);
    return w.run(out);
}
