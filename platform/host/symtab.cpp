/*
 * Implements the named records of a drawing (layers, line types, text styles, blocks and others),
 * the tables that hold them, and the group-code declarations that load and save them. A new record
 * enters through add(), one already in the database through zhostAppendRecordId(); both set the
 * owner, append to m_records and index a non-empty name. Renames go through zhostRename() so that
 * the index follows. Lookups by name fold case and pass through a small cache tied to a lookup
 * epoch. Iterators hold an id and a position and fetch the list afresh on each call.
 * Namespace-scope registrars hand the declarations over during static initialisation.
 */
#include "platform/host/symtab.h"

#include "platform/host/ads.h"
#include "platform/host/angles.h"
#include "platform/host/color.h"
#include "platform/host/database.h"
#include "platform/host/dictionary.h"
#include "platform/host/dxfattr.h"
#include "platform/host/entities.h"
#include "platform/host/entity.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <memory>

namespace
{
using zhost::kPi;
using zhost::kTwoPi;

// Reaches an object through its id without opening it, so no open mode is checked. An invalid id,
// an id whose object is not in memory and an object of another class all give null. The erased
// mark is not looked at, so callers that care must test it themselves.
template <class T> T* residentAs(AcDbObjectId id)
{
    // The validity test has to come first, because the stub is dereferenced right after it.
    if (!id.isValid() || !id.stub()->object)
        return nullptr;
    return T::cast(id.stub()->object);
}

// Expects text that is already folded and a prefix in upper case, since the comparison itself is
// exact. Starting rfind at 0 lets it match at position 0 alone, so the rest of the text is not
// searched.
bool startsWithFolded(const std::wstring& folded, const wchar_t* prefix)
{
    return folded.rfind(prefix, 0) == 0;
}

// Group 2, the name. Loading goes through zhostRename() and not setName(), so a name that
// setName() refuses, such as "SITE|WALLS" from an external reference, is taken as it stands. A
// name another live record of the owning table holds still fails.
DxfAttr nameAttr()
{
    return dxfattr::getSet<AcDbSymbolTableRecord>(
        2, DxfType::String, [](const AcDbSymbolTableRecord& c) { return DxfValue(c.name()); },
        [](AcDbSymbolTableRecord& c, const DxfGroup& g)
        {
            if (!g.isString())
                return Acad::eInvalidInput;
            return c.zhostRename(g.asString());
        });
}

// Group 70, the record's flags. A real is accepted as well as an integer and converted by asInt();
// other kinds of value are refused.
DxfAttr flagsAttr()
{
    return dxfattr::getSet<AcDbSymbolTableRecord>(
        70, DxfType::Int,
        [](const AcDbSymbolTableRecord& c) { return DxfValue(static_cast<int64_t>(c.dxfFlags())); },
        [](AcDbSymbolTableRecord& c, const DxfGroup& g)
        {
            if (!g.isInt() && !g.isReal())
                return Acad::eInvalidInput;
            c.setDxfFlags(static_cast<int>(g.asInt()));
            return Acad::eOk;
        });
}

// Starts a section with the two codes that most record classes share; the caller adds its own to
// the returned value. Blocks build their section by hand, because their group 70 carries m_units
// instead of flags.
DxfSection recordSection(const wchar_t* marker)
{
    DxfSection s;
    s.marker = marker;
    s.attrs.push_back(nameAttr());
    s.attrs.push_back(flagsAttr());
    return s;
}

// Weights come from a fixed list, not a range: 13 passes and 14 does not. The sole negative value
// in the list is -3, so -1 and -2 are refused.
bool isLayerLineWeight(int w)
{
    static const int weights[] = {0,  5,  9,  13, 15,  18,  20,  25,  30,  35,  40,  50, 53,
                                  60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211, -3};
    for (int x : weights)
        if (x == w)
            return true;
    return false;
}
} // namespace

namespace zhost
{
// Makes the key under which names are compared and indexed, so "Walls" and "WALLS" meet at the
// same entry. Characters are mapped one by one, which keeps the length. The mapping follows the C
// locale in force, so keys made under one locale may not match those made under another.
std::wstring foldName(const std::wstring& name)
{
    std::wstring r(name);
    for (auto& c : r)
        c = static_cast<wchar_t>(std::towupper(c));
    return r;
}

// Checks a name offered by a caller: null and empty names fail, as do control characters and the
// characters in the refused list. Spaces pass. The bar is refused too, which keeps callers from
// making a name that looks like one from an external reference.
bool isValidSymbolName(const wchar_t* name, bool allowLeadingStar)
{
    if (!name || !*name)
        return false;
    static const wchar_t* refused = L"<>/\\\":;?*|,=`";
    size_t n = 0;
    for (const wchar_t* p = name; *p; ++p, ++n)
    {
        wchar_t c = *p;
        if (c < 0x20 || c == 0x7f)
            return false;
        // A star is let through at the first position alone, and then just for callers that ask
        // for it: "*U1" passes with allowLeadingStar, "A*1" fails either way.
        if (c == L'*' && p == name && allowLeadingStar)
            continue;
        for (const wchar_t* r = refused; *r; ++r)
            if (c == *r)
                return false;
    }
    // The count excludes the terminator, so 255 characters are accepted and 256 are not.
    return n <= 255;
}
} // namespace zhost

// ---------------------------------------------------------------- records

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject)

Acad::ErrorStatus AcDbSymbolTableRecord::getName(const wchar_t*& name) const
{
    // The pointer handed out below points into m_name, so it goes stale as soon as the record is
    // renamed or destroyed. Callers that keep the text should use one of the copying overloads.
    assertReadEnabled();
    name = m_name.c_str();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(std::wstring& name) const
{
    assertReadEnabled();
    name = m_name;
    return Acad::eOk;
}

// Hands out a copy made with new[], which nothing here keeps: the caller has to free it.
Acad::ErrorStatus AcDbSymbolTableRecord::getName(wchar_t*& name) const
{
    assertReadEnabled();
    name = new wchar_t[m_name.size() + 1];
    // The extra character copies the terminator along with the text.
    wmemcpy(name, m_name.c_str(), m_name.size() + 1);
    return Acad::eOk;
}

// The checked way to rename, for callers outside the loading code. It tests the new name and the
// record's right to change before zhostRename() looks for duplicates and updates the index.
Acad::ErrorStatus AcDbSymbolTableRecord::setName(const wchar_t* name)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // This test also catches null, which the conversions to std::wstring below could not take.
    if (!zhost::isValidSymbolName(name, allowsLeadingStar()))
        return Acad::eInvalidSymbolTableName;
    // A fixed name may still change its case: "CONTINUOUS" to "Continuous" passes because both
    // fold to the same key. A record that is not yet in a table has no such limit.
    if (hasFixedName() && owningTable() && zhost::foldName(name) != zhost::foldName(m_name))
        return Acad::eIllegalReplacement;
    // A record of an external reference keeps the name its xref gave it.
    if (m_name.find(L'|') != std::wstring::npos)
        return Acad::eIllegalReplacement;
    return zhostRename(name);
}

// Either sign is enough: a bar in the name, or bit 16 in the flags when the name has none.
bool AcDbSymbolTableRecord::isDependent() const
{
    return m_name.find(L'|') != std::wstring::npos || (m_flags & 16) != 0;
}

// Null while the record has no owner, when the owner is not in memory, or when the owner is not a
// symbol table.
AcDbSymbolTable* AcDbSymbolTableRecord::owningTable() const
{
    return residentAs<AcDbSymbolTable>(ownerId());
}

// Changes the name and keeps the owning table's index in step. It applies neither the character
// rules nor the fixed-name rule of setName(), so loading code can use it. An empty name is
// accepted just where the name is empty already, and then nothing changes.
Acad::ErrorStatus AcDbSymbolTableRecord::zhostRename(const std::wstring& name)
{
    if (name.empty() && m_name.empty())
        return Acad::eOk; // a shape-file style, say, read without a name
    if (name.empty())
        return Acad::eInvalidSymbolTableName;
    AcDbSymbolTable* table = owningTable();
    // Without a table there is no index to update and no other name to clash with; duplicates are
    // looked for when the record is added.
    if (!table)
    {
        m_name = name;
        return Acad::eOk;
    }
    // The record itself is left out of the search. Otherwise changing "walls" to "Walls" would
    // find this same record under the shared key and be refused as a duplicate.
    if (!table->zhostFind(name, objectId()).isNull())
        return Acad::eDuplicateRecordName;
    // The old name must be saved before it is overwritten, because zhostReindex() finds the entry
    // to remove under the old key.
    std::wstring old = m_name;
    m_name = name;
    table->zhostReindex(objectId(), old, name);
    return Acad::eOk;
}

namespace
{
// The base section has a marker and no codes of its own: name and flags belong to the section of
// each derived class. The function-local static builds the declaration on the first call, which
// the registrar below makes, and keeps its address valid afterwards.
const DxfClassDecl& symbolRecordDecl()
{
    static const DxfClassDecl d = []
    {
        DxfSection s;
        s.marker = L"AcDbSymbolTableRecord";
        return dxfattr::declare(std::move(s));
    }();
    return d;
}
const dxfattr::Registrar s_recordDecl(AcDbSymbolTableRecord::desc(), &symbolRecordDecl());
} // namespace

// ---------------------------------------------------------------- layers

ACRX_DXF_DEFINE_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord, L"LAYER")

bool AcDbLayerTableRecord::hasFixedName() const
{
    return name() == L"0";
}

// Off is kept in m_off and not in m_flags, because it is saved as the sign of group 62. With no
// return value, the call does nothing when the layer is not open for write.
void AcDbLayerTableRecord::setIsOff(bool off)
{
    if (assertWriteEnabled() == Acad::eOk)
        m_off = off;
}

Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // Frozen is bit 1 of m_flags; locked is bit 4, and bit 2 holds the setVPDFLT() state. Each
    // setter changes its own bit and leaves the others as they were.
    m_flags = frozen ? (m_flags | 1) : (m_flags & ~1);
    return Acad::eOk;
}

void AcDbLayerTableRecord::setIsLocked(bool locked)
{
    if (assertWriteEnabled() == Acad::eOk)
        m_flags = locked ? (m_flags | 4) : (m_flags & ~4);
}

void AcDbLayerTableRecord::setVPDFLT(bool frozen)
{
    if (assertWriteEnabled() == Acad::eOk)
        m_flags = frozen ? (m_flags | 2) : (m_flags & ~2);
}

Acad::ErrorStatus AcDbLayerTableRecord::setIsPlottable(bool plot)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_plottable = plot;
    return Acad::eOk;
}

// A true colour, when there is one, wins over the index. m_rgb below zero means that the layer has
// none.
AcCmColor AcDbLayerTableRecord::color() const
{
    assertReadEnabled();
    AcCmColor c;
    if (m_rgb >= 0)
        c.setRGB(static_cast<uint32_t>(m_rgb));
    else
        c.setColorIndex(m_colorIndex);
    return c;
}

// Keeps m_rgb and m_colorIndex together. A true colour sets m_rgb and, if it can, the index; an
// indexed colour sets the index and drops m_rgb, since color() would otherwise go on returning the
// old true colour.
void AcDbLayerTableRecord::setColor(const AcCmColor& color)
{
    if (assertWriteEnabled() != Acad::eOk)
        return;
    if (color.isByColor())
    {
        // Packs red into the high byte and blue into the low one: 255, 128, 0 becomes 0xFF8000, or
        // 16744448.
        m_rgb = (color.red() << 16) | (color.green() << 8) | color.blue();
        // The nearest index stands in for readers that know only indices.
        int ci = color.colorIndex();
        // If the colour offers no index from 1 to 255, the previous index stays, so m_colorIndex
        // remains usable for group 62.
        if (ci >= 1 && ci <= 255)
            m_colorIndex = ci;
        return;
    }
    int ci = color.colorIndex();
    // Index colours outside 1 to 255, such as ByBlock (0) and ByLayer (256), leave the layer
    // unchanged without an error. setColorIndex() reports the same case as eInvalidInput.
    if (ci >= 1 && ci <= 255)
    {
        m_colorIndex = ci;
        m_rgb = -1;
    }
}

Acad::ErrorStatus AcDbLayerTableRecord::setColorIndex(int index)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    if (index < 1 || index > 255)
        return Acad::eInvalidInput;
    m_colorIndex = index;
    m_rgb = -1;
    return Acad::eOk;
}

// Gives the line type, first trying to turn a name left by zhostSetLinetypeName() into an id. A
// layer may be loaded before the line type it names, so the lookup is repeated on each call until
// it succeeds. Until then the result is the database's continuous line type, or a null id when the
// layer has no database.
AcDbObjectId AcDbLayerTableRecord::linetypeObjectId() const
{
    if (!m_pendingLinetype.empty())
    {
        if (AcDbDatabase* db = database())
        {
            if (auto* table = residentAs<AcDbSymbolTable>(db->linetypeTableId()))
            {
                AcDbObjectId id = table->zhostFind(m_pendingLinetype);
                if (!id.isNull())
                {
                    // Both fields change together and inside a const method: once the id is known,
                    // the pending name must go, or linetypeName() would keep returning it.
                    m_linetype = id;
                    m_pendingLinetype.clear();
                }
            }
        }
    }
    if (m_linetype.isNull())
        if (AcDbDatabase* db = database())
            return db->continuousLinetype();
    return m_linetype;
}

Acad::ErrorStatus AcDbLayerTableRecord::setLinetypeObjectId(AcDbObjectId id)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    if (id.isNull())
        return Acad::eNullObjectId;
    if (!residentAs<AcDbLinetypeTableRecord>(id))
        return Acad::eWrongObjectType;
    // A layer outside a database accepts a line type from anywhere; one inside must use its own
    // database's.
    if (database() && id.database() != database())
        return Acad::eWrongDatabase;
    m_linetype = id;
    // Without this, a name still waiting from loading would later be resolved and replace the id
    // just set.
    m_pendingLinetype.clear();
    return Acad::eOk;
}

// Stores the name without looking it up, as the line type may not be loaded yet. The id is cleared
// so that an earlier line type is not reported while the name waits.
void AcDbLayerTableRecord::zhostSetLinetypeName(const std::wstring& name)
{
    m_linetype = AcDbObjectId();
    m_pendingLinetype = name;
}

std::wstring AcDbLayerTableRecord::linetypeName() const
{
    // The order matters: this call may clear m_pendingLinetype, so the test below must come after
    // it.
    AcDbObjectId id = linetypeObjectId(); // resolves a name read ahead when it can
    if (!m_pendingLinetype.empty())
        return m_pendingLinetype; // written back as the file had it
    if (auto* lt = residentAs<AcDbLinetypeTableRecord>(id))
        return lt->name();
    return L"Continuous";
}

// Weights outside the list are refused here, while group 370 on loading replaces them with the
// default so that the drawing still opens.
Acad::ErrorStatus AcDbLayerTableRecord::setLineWeight(AcDb::LineWeight weight)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    if (!isLayerLineWeight(weight))
        return Acad::eInvalidInput;
    m_lineWeight = weight;
    return Acad::eOk;
}

namespace
{
const wchar_t* const kLayerStandardApp = L"AcAecLayerStandard";
}

// The text is the second 1000 string under the layer standard application, matched without regard
// to case. A 1001 group names the application that the groups after it belong to, so inApp is
// worked out anew at each one. A layer without such data gives an empty string.
std::wstring AcDbLayerTableRecord::description() const
{
    bool inApp = false;
    int strings = 0;
    for (const DxfGroup& g : xdataGroups())
    {
        if (g.code == 1001)
        {
            inApp = zhost::foldName(g.asString()) == zhost::foldName(kLayerStandardApp);
            continue;
        }
        if (inApp && g.code == 1000 && ++strings == 2)
            return g.asString();
    }
    return std::wstring();
}

// Stores the text in the layout that description() expects: the application name, an empty first
// string, then the text as the second string. Null counts as empty text, and then the list holds
// the application name alone.
Acad::ErrorStatus AcDbLayerTableRecord::setDescription(const wchar_t* text)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    std::wstring t = text ? text : L"";
    DxfGroupList xd{DxfGroup::str(1001, kLayerStandardApp)};
    if (!t.empty())
    {
        // The result is ignored because eDuplicateRecordName is the usual answer once the
        // application has been registered.
        if (AcDbDatabase* db = database())
            zhostRegApp(db, kLayerStandardApp);
        xd.push_back(DxfGroup::str(1000, L""));
        xd.push_back(DxfGroup::str(1000, t));
    }
    return setXdataGroups(xd, false);
}

// Fills in the plot style only where the layer has none, so one that was set earlier survives. If
// the dictionary or its plot style entry cannot be found, the style stays null and no error is
// raised.
void AcDbLayerTableRecord::subSetDatabaseDefaults(AcDbDatabase* db)
{
    // Layers name the default plot style, as drawings made by the host do.
    if (!m_plotStyle.isNull() || !db)
        return;
    auto* nod = residentAs<AcDbDictionary>(db->namedObjectsDictionaryId());
    if (!nod)
        return;
    for (const AcDbDictionary::Entry& e : nod->zhostEntries())
        if (zhost::foldName(e.name) == L"ACAD_PLOTSTYLENAME")
            if (auto* styles = residentAs<AcDbDictionaryWithDefault>(e.id))
                m_plotStyle = styles->defaultId();
}

// Declares the layer's codes. Group 62 carries two fields, the colour index and the off state as
// its sign. Loading it leaves m_rgb alone, so 62 and 420 may come in either order.
struct ZhostLayerDecl
{
    static const DxfClassDecl& get()
    {
        static const DxfClassDecl d = []
        {
            using R = AcDbLayerTableRecord;
            DxfSection s = recordSection(L"AcDbLayerTableRecord");
            s.attrs.push_back(dxfattr::getSet<R>(
                62, DxfType::Int,
                [](const R& c) { return static_cast<int64_t>(c.m_off ? -c.m_colorIndex : c.m_colorIndex); },
                [](R& c, const DxfGroup& g)
                {
                    if (!g.isInt() && !g.isReal())
                        return Acad::eInvalidInput;
                    int ci = static_cast<int>(g.asInt());
                    // The sign must be read before it is stripped: -3 gives off with index 3, and
                    // 3 gives on with index 3. 256 becomes 7 with the layer on.
                    c.m_off = ci < 0;
                    ci = ci < 0 ? -ci : ci;
                    // ByBlock and ByLayer are no layer colours; readers take white.
                    c.m_colorIndex = (ci >= 1 && ci <= 255) ? ci : 7;
                    return Acad::eOk;
                }));
            s.attrs.push_back(dxfattr::getSet<R>(
                420, DxfType::Int, [](const R& c) { return DxfValue(static_cast<int64_t>(c.m_rgb)); },
                [](R& c, const DxfGroup& g)
                {
                    if (!g.isInt() && !g.isReal())
                        return Acad::eInvalidInput;
                    // The mask keeps 24 bits, so the result cannot be negative and be mistaken for
                    // the "no true colour" mark. The last lambda leaves the code out on saving
                    // when that mark is set.
                    c.m_rgb = static_cast<int>(g.asInt() & 0xffffff);
                    return Acad::eOk;
                },
                [](const R& c) { return c.m_rgb >= 0; }));
            s.attrs.push_back(dxfattr::getSet<R>(
                6, DxfType::String, [](const R& c) { return DxfValue(c.linetypeName()); },
                [](R& c, const DxfGroup& g)
                {
                    if (!g.isString() || g.asString().empty())
                        return Acad::eInvalidInput;
                    // The name is kept for later instead of being resolved here, so a line type
                    // that is still to be loaded causes no failure.
                    c.zhostSetLinetypeName(g.asString());
                    return Acad::eOk;
                }));
            s.attrs.push_back(dxfattr::getSet<R>(
                290, DxfType::Int, [](const R& c) { return DxfValue(static_cast<int64_t>(c.m_plottable)); },
                [](R& c, const DxfGroup& g)
                {
                    // Any value but zero means plottable. The code is saved just for layers that
                    // do not plot, as its condition shows, so its absence in a saved layer stands
                    // for plottable.
                    c.m_plottable = g.asInt(1) != 0;
                    return Acad::eOk;
                },
                [](const R& c) { return !c.m_plottable; }));
            s.attrs.push_back(dxfattr::getSet<R>(
                370, DxfType::Int, [](const R& c) { return DxfValue(static_cast<int64_t>(c.m_lineWeight)); },
                [](R& c, const DxfGroup& g)
                {
                    int w = static_cast<int>(g.asInt(-3));
                    // ByLayer and ByBlock mean nothing for a layer; take the default.
                    c.m_lineWeight =
                        static_cast<AcDb::LineWeight>(isLayerLineWeight(w) ? w : AcDb::kLnWtByLwDefault);
                    return Acad::eOk;
                }));
            s.attrs.push_back(dxfattr::objectRef(390, &R::m_plotStyle));
            return dxfattr::declare(std::move(s));
        }();
        return d;
    }
};
namespace
{
const dxfattr::Registrar s_layerDecl(AcDbLayerTableRecord::desc(), &ZhostLayerDecl::get());
}

// ---------------------------------------------------------------- line types

ACRX_DXF_DEFINE_MEMBERS(AcDbLinetypeTableRecord, AcDbSymbolTableRecord, L"LTYPE")

bool AcDbLinetypeTableRecord::hasFixedName() const
{
    std::wstring f = zhost::foldName(name());
    return f == L"BYLAYER" || f == L"BYBLOCK" || f == L"CONTINUOUS";
}

Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(const wchar_t* text)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_comments = text ? text : L"";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLinetypeTableRecord::setPatternLength(double length)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // Written as a negated comparison so that NaN fails as well; length < 0.0 would let it
    // through. setTextSize() and setXScale() use the same form.
    if (!(length >= 0.0))
        return Acad::eInvalidInput;
    m_patternLength = length;
    return Acad::eOk;
}

void AcDbLinetypeTableRecord::setIsScaledToFit(bool scaled)
{
    if (assertWriteEnabled() == Acad::eOk)
        m_scaledToFit = scaled;
}

// Sets how many dashes the indexed setters can reach, so it has to be called before them on a new
// line type. Shrinking drops the dashes at the end with their text and shapes; growing appends
// default ones and keeps those already there.
Acad::ErrorStatus AcDbLinetypeTableRecord::setNumDashes(int count)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    if (count < 0 || count > 12)
        return Acad::eInvalidInput; // the host's limit of elements in a line type
    m_dashes.resize(static_cast<size_t>(count));
    return Acad::eOk;
}

// The range check that the indexed getters share: they turn the null for a bad index into a
// neutral value. The pointer goes stale when m_dashes is resized or reloaded.
const AcDbLinetypeTableRecord::Dash* AcDbLinetypeTableRecord::dash(int index) const
{
    assertReadEnabled();
    if (index < 0 || index >= numDashes())
        return nullptr;
    return &m_dashes[static_cast<size_t>(index)];
}

// The whole body of an indexed setter: write access is checked first, then the index, then BODY
// runs on the dash named d. It uses the parameter name index and returns on every path, so nothing
// placed after it would run. BODY must not hold a comma outside parentheses, since the
// preprocessor would take it as a second argument.
#define ZHOST_DASH_SETTER(BODY)                                                                              \
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)                                        \
        return es;                                                                                           \
    if (index < 0 || index >= numDashes())                                                                   \
        return Acad::eInvalidIndex;                                                                          \
    Dash& d = m_dashes[static_cast<size_t>(index)];                                                          \
    BODY;                                                                                                    \
    return Acad::eOk;

// A bad index gives 0.0, which is also the length of a dot, so compare the index with numDashes()
// to tell them apart.
double AcDbLinetypeTableRecord::dashLengthAt(int index) const
{
    const Dash* d = dash(index);
    return d ? d->length : 0.0;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setDashLengthAt(int index, double length){
    ZHOST_DASH_SETTER(d.length = length)} AcDbObjectId AcDbLinetypeTableRecord::shapeStyleAt(int index) const
{
    const Dash* d = dash(index);
    return d ? d->style : AcDbObjectId();
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setShapeStyleAt(int index, AcDbObjectId style)
{
    ZHOST_DASH_SETTER(d.style = style)
}
int AcDbLinetypeTableRecord::shapeNumberAt(int index) const
{
    const Dash* d = dash(index);
    return d ? d->shapeNumber : 0;
}
// A dash carries either a shape (bit 4) or text (bit 2). A non-zero number turns the dash into a
// shape and drops its text: flags 3 become (3 | 4) & ~2 = 5. Zero clears bit 4 and leaves text
// alone.
Acad::ErrorStatus AcDbLinetypeTableRecord::setShapeNumberAt(int index, int shapeNumber){ZHOST_DASH_SETTER({
    d.shapeNumber = shapeNumber;
    d.flags = shapeNumber != 0 ? ((d.flags | 4) & ~2) : (d.flags & ~4);
    if (shapeNumber != 0)
        d.text.clear();
})} AcGeVector2d AcDbLinetypeTableRecord::shapeOffsetAt(int index) const
{
    const Dash* d = dash(index);
    return d ? d->offset : AcGeVector2d(0.0, 0.0);
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setShapeOffsetAt(int index, const AcGeVector2d& offset)
{
    ZHOST_DASH_SETTER(d.offset = offset)
}
// Gives 0.0 for a bad index, a scale that would make the shape vanish, so check the index before
// using the result.
double AcDbLinetypeTableRecord::shapeScaleAt(int index) const
{
    const Dash* d = dash(index);
    return d ? d->scale : 0.0;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setShapeScaleAt(int index, double scale)
{
    ZHOST_DASH_SETTER(d.scale = scale)
}
double AcDbLinetypeTableRecord::shapeRotationAt(int index) const
{
    const Dash* d = dash(index);
    return d ? d->rotation : 0.0;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setShapeRotationAt(int index, double rotation)
{
    ZHOST_DASH_SETTER(d.rotation = rotation)
}
bool AcDbLinetypeTableRecord::shapeIsUcsOrientedAt(int index) const
{
    const Dash* d = dash(index);
    return d && (d->flags & 1) != 0;
}
// Touches bit 1 alone, which stands beside the shape and text bits and may be combined with
// either.
Acad::ErrorStatus AcDbLinetypeTableRecord::setShapeIsUcsOrientedAt(int index, bool ucsOriented){
    ZHOST_DASH_SETTER(d.flags = ucsOriented ? (d.flags | 1) : (d.flags & ~1))} std::wstring
    AcDbLinetypeTableRecord::textAt(int index) const
{
    const Dash* d = dash(index);
    return d ? d->text : std::wstring();
}
// The counterpart of setShapeNumberAt(): text that is not empty takes the dash over, so flags 5
// become (5 | 2) & ~4 = 3 and the shape number returns to 0. Null or empty text clears bit 2 and
// leaves a shape as it was.
Acad::ErrorStatus AcDbLinetypeTableRecord::setTextAt(int index, const wchar_t* text)
{
    ZHOST_DASH_SETTER({
        d.text = text ? text : L"";
        d.flags = d.text.empty() ? (d.flags & ~2) : ((d.flags | 2) & ~4);
        if (!d.text.empty())
            d.shapeNumber = 0;
    })
}

#undef ZHOST_DASH_SETTER

// Declares the line type's codes. Single values are plain attributes, but the dashes repeat the
// same codes once per dash, so they need the outExtra and inExtra handlers, where the order of
// groups carries meaning.
struct ZhostLinetypeDecl
{
    static const DxfClassDecl& get()
    {
        static const DxfClassDecl d = []
        {
            using R = AcDbLinetypeTableRecord;
            DxfSection s = recordSection(L"AcDbLinetypeTableRecord");
            s.attrs.push_back(dxfattr::member(3, DxfType::String, &R::m_comments));
            // 'A' for aligned patterns, 'S' for patterns scaled to fit.
            s.attrs.push_back(dxfattr::getSet<R>(
                72, DxfType::Int,
                [](const R& c) { return DxfValue(static_cast<int64_t>(c.m_scaledToFit ? 83 : 65)); },
                [](R& c, const DxfGroup& g)
                {
                    // Just 83 selects the scaled form; any other number is taken as aligned.
                    c.m_scaledToFit = g.asInt(65) == 83;
                    return Acad::eOk;
                }));
            // The count is saved for other readers and not used on loading, where the number of 49
            // groups decides how many dashes there are.
            s.attrs.push_back(dxfattr::writtenNotRead<R>(
                73, DxfType::Int, [](const R& c) { return DxfValue(static_cast<int64_t>(c.numDashes())); }));
            s.attrs.push_back(dxfattr::member(40, DxfType::Real, &R::m_patternLength));
            s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm form)
            {
                for (const R::Dash& d : static_cast<const R*>(o)->m_dashes)
                {
                    out.push_back(DxfGroup::real(49, d.length));
                    // Flags go out before the details that depend on them. A plain dash, with
                    // neither bit 2 nor bit 4, ends here with codes 49 and 74 alone.
                    out.push_back(DxfGroup::integer(74, d.flags));
                    if ((d.flags & 6) == 0)
                        continue;
                    // For text the shape number is saved as 0, though the code itself is still
                    // present.
                    out.push_back(DxfGroup::integer(75, (d.flags & 4) ? d.shapeNumber : 0));
                    out.push_back(DxfGroup::id(340, d.style));
                    out.push_back(DxfGroup::real(46, d.scale));
                    out.push_back(
                        DxfGroup::real(50, form == DxfForm::File ? d.rotation * 180.0 / kPi : d.rotation));
                    out.push_back(DxfGroup::real(44, d.offset.x));
                    out.push_back(DxfGroup::real(45, d.offset.y));
                    if (d.flags & 2)
                        out.push_back(DxfGroup::str(9, d.text));
                }
            };
            // Empties the list before loading starts. inExtra appends, so loading into a record
            // that already has dashes would otherwise double the pattern.
            s.inBegin = [](AcDbObject* o, DxfForm) { static_cast<R*>(o)->m_dashes.clear(); };
            // Assigns a group to the dash it belongs to: 49 opens a new dash, and the codes after
            // it fill the latest one. Returning false tells the caller that the group was not used
            // here.
            s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm form)
            {
                auto& dashes = static_cast<R*>(o)->m_dashes;
                if (g.code == 49)
                {
                    R::Dash d;
                    d.length = g.asReal();
                    dashes.push_back(d);
                    return true;
                }
                // A dash detail before the first 49 has nothing to attach to, and back() on an
                // empty vector is undefined.
                if (dashes.empty())
                    return false;
                R::Dash& d = dashes.back();
                switch (g.code)
                {
                case 74:
                    d.flags = static_cast<int>(g.asInt());
                    return true;
                case 75:
                    d.shapeNumber = static_cast<int>(g.asInt());
                    return true;
                case 340:
                    d.style = g.asId();
                    return true;
                case 46:
                    d.scale = g.asReal(1.0);
                    return true;
                case 50:
                    d.rotation = form == DxfForm::File ? g.asReal() * kPi / 180.0 : g.asReal();
                    return true;
                case 44:
                    d.offset.x = g.asReal();
                    return true;
                case 45:
                    d.offset.y = g.asReal();
                    return true;
                case 9:
                    d.text = g.asString();
                    return true;
                default:
                    return false;
                }
            };
            return dxfattr::declare(std::move(s));
        }();
        return d;
    }
};
namespace
{
const dxfattr::Registrar s_ltypeDecl(AcDbLinetypeTableRecord::desc(), &ZhostLinetypeDecl::get());
}

// ---------------------------------------------------------------- text styles

ACRX_DXF_DEFINE_MEMBERS(AcDbTextStyleTableRecord, AcDbSymbolTableRecord, L"STYLE")

void AcDbTextStyleTableRecord::setIsShapeFile(bool shape)
{
    if (assertWriteEnabled() == Acad::eOk)
        m_flags = shape ? (m_flags | 1) : (m_flags & ~1);
}

void AcDbTextStyleTableRecord::setIsVertical(bool vertical)
{
    if (assertWriteEnabled() == Acad::eOk)
        m_flags = vertical ? (m_flags | 4) : (m_flags & ~4);
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setTextSize(double size)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    if (!(size >= 0.0))
        return Acad::eInvalidInput;
    m_textSize = size;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setXScale(double scale)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    if (!(scale > 0.0))
        return Acad::eInvalidInput;
    m_xScale = scale;
    return Acad::eOk;
}

// Accepts an angle in any number of turns and stores it from 0 up to a full turn. remainder()
// first brings it to within half a turn of zero, where the limit can be tested in both directions:
// 370 degrees becomes 10 and is stored as 10, 350 becomes -10 and is stored as 350, and 95 is
// refused.
Acad::ErrorStatus AcDbTextStyleTableRecord::setObliquingAngle(double angle)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // The host takes angles within 85 degrees either way of upright.
    double a = std::remainder(angle, kTwoPi);
    // The small allowance keeps exactly 85 degrees acceptable after the rounding in the conversion
    // and in remainder().
    if (std::fabs(a) > 85.0 * kPi / 180.0 + 1e-12)
        return Acad::eInvalidInput;
    m_oblique = a < 0 ? a + kTwoPi : a;
    return Acad::eOk;
}

void AcDbTextStyleTableRecord::setFlagBits(int flags)
{
    // Keeps bits 2 and 4 and drops the rest without an error: 7 is stored as 6.
    if (assertWriteEnabled() == Acad::eOk)
        m_genFlags = flags & 6;
}

// Lends a pointer into m_fileName, which the next setFileName() makes stale.
Acad::ErrorStatus AcDbTextStyleTableRecord::fileName(const wchar_t*& name) const
{
    assertReadEnabled();
    name = m_fileName.c_str();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(const wchar_t* name)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_fileName = name ? name : L"";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setBigFontFileName(const wchar_t* name)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_bigFontFileName = name ? name : L"";
    return Acad::eOk;
}

namespace
{
// 1071 of the "ACAD" data: pitch and family in the low byte, the character
// set in the next, italic and bold in bits 24 and 25.
constexpr int64_t kItalicBit = 1 << 24;
constexpr int64_t kBoldBit = 1 << 25;
} // namespace

// Rebuilds the font from the record's "ACAD" extended data; no field of the record holds it. All
// outputs are reset first, so a style without such data returns eOk with an empty typeface.
// Callers should test the typeface to learn whether a font was set.
Acad::ErrorStatus AcDbTextStyleTableRecord::font(std::wstring& typeface, bool& bold, bool& italic,
                                                 int& charset, int& pitchAndFamily) const
{
    assertReadEnabled();
    typeface.clear();
    bold = italic = false;
    charset = 0;
    pitchAndFamily = 0;
    bool inApp = false, haveFace = false, haveFlags = false;
    for (const DxfGroup& g : xdataGroups())
    {
        if (g.code == 1001)
        {
            inApp = zhost::foldName(g.asString()) == L"ACAD";
            continue;
        }
        if (!inApp)
            continue;
        // The first string and the first 1071 count; the have flags make later ones of the same
        // code pass unread, whichever of the two comes first.
        if (g.code == 1000 && !haveFace)
        {
            typeface = g.asString();
            haveFace = true;
        }
        else if (g.code == 1071 && !haveFlags)
        {
            int64_t f = g.asInt();
            italic = (f & kItalicBit) != 0;
            bold = (f & kBoldBit) != 0;
            charset = static_cast<int>((f >> 8) & 0xff);
            pitchAndFamily = static_cast<int>(f & 0xff);
            haveFlags = true;
        }
    }
    return Acad::eOk;
}

// Stores the font in the form that font() takes apart. With a null or empty typeface the list
// holds the application name alone, and the other arguments are not used.
Acad::ErrorStatus AcDbTextStyleTableRecord::setFont(const wchar_t* typeface, bool bold, bool italic,
                                                    int charset, int pitchAndFamily)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    DxfGroupList xd{DxfGroup::str(1001, L"ACAD")};
    std::wstring face = typeface ? typeface : L"";
    if (!face.empty())
    {
        // Both values are cut to one byte so that they cannot spill into their neighbours.
        // Character set 238 and pitch 34 give 238 * 256 + 34 = 60962; bold adds 33554432, which
        // makes 33615394.
        int64_t flags = (pitchAndFamily & 0xff) | ((static_cast<int64_t>(charset) & 0xff) << 8);
        if (italic)
            flags |= kItalicBit;
        if (bold)
            flags |= kBoldBit;
        xd.push_back(DxfGroup::str(1000, face));
        xd.push_back(DxfGroup::integer(1071, flags));
    }
    return setXdataGroups(xd, false);
}

struct ZhostTextStyleDecl
{
    static const DxfClassDecl& get()
    {
        static const DxfClassDecl d = []
        {
            using R = AcDbTextStyleTableRecord;
            DxfSection s = recordSection(L"AcDbTextStyleTableRecord");
            s.attrs.push_back(dxfattr::member(40, DxfType::Real, &R::m_textSize));
            s.attrs.push_back(dxfattr::member(41, DxfType::Real, &R::m_xScale));
            s.attrs.push_back(dxfattr::member(50, DxfType::Angle, &R::m_oblique));
            s.attrs.push_back(dxfattr::member(71, DxfType::Int, &R::m_genFlags));
            s.attrs.push_back(dxfattr::member(42, DxfType::Real, &R::m_priorSize));
            s.attrs.push_back(dxfattr::member(3, DxfType::String, &R::m_fileName));
            s.attrs.push_back(dxfattr::member(4, DxfType::String, &R::m_bigFontFileName));
            return dxfattr::declare(std::move(s));
        }();
        return d;
    }
};
namespace
{
const dxfattr::Registrar s_styleDecl(AcDbTextStyleTableRecord::desc(), &ZhostTextStyleDecl::get());
}

// ---------------------------------------------------------------- blocks

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockTableRecord, AcDbSymbolTableRecord, L"BLOCK_RECORD")

bool AcDbBlockTableRecord::hasFixedName() const
{
    std::wstring f = zhost::foldName(name());
    return f == L"*MODEL_SPACE" || f == L"*PAPER_SPACE";
}

Acad::ErrorStatus AcDbBlockTableRecord::setOrigin(const AcGePoint3d& origin)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_origin = origin;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::setComments(const wchar_t* text)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_comments = text ? text : L"";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::setPathName(const wchar_t* path)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_pathName = path ? path : L"";
    return Acad::eOk;
}

// A layout id settles it. Without one the name decides, which covers records whose layout has not
// been set; the prefix test takes in numbered spaces such as "*Paper_Space0".
bool AcDbBlockTableRecord::isLayout() const
{
    if (!m_layout.isNull())
        return true;
    std::wstring f = zhost::foldName(name());
    return f == L"*MODEL_SPACE" || startsWithFolded(f, L"*PAPER_SPACE");
}

Acad::ErrorStatus AcDbBlockTableRecord::setLayoutId(AcDbObjectId layout)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_layout = layout;
    return Acad::eOk;
}

// The flag is believed first. The name rule after it leaves out layouts, because their names begin
// with a star as well.
bool AcDbBlockTableRecord::isAnonymous() const
{
    if (m_blockFlags & 1)
        return true;
    // Old drawings mark anonymous blocks by their '*' names only.
    return !name().empty() && name()[0] == L'*' && !isLayout();
}

bool AcDbBlockTableRecord::hasAttributeDefinitions() const
{
    // The record's own list holds only stubs it was given, never a stray
    // pointer: their fields say what isResident() would ask the registry
    // (twice an entity, over the whole model space on every save).
    const AcRxClass* attdef = AcDbAttributeDefinition::desc();
    for (const AcDbObjectId& id : m_entities)
    {
        const AcDbStub* s = id.stub();
        // The stub is tested field by field before the object is touched, and an erased definition
        // does not count.
        if (s && s->db && s->object && !s->object->isErased() && s->object->isKindOf(attdef))
            return true;
    }
    return false;
}

Acad::ErrorStatus AcDbBlockTableRecord::setIsFromExternalReference(bool xref)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // Clearing the reference also clears bit 8, which has no meaning without bit 4. Setting it
    // leaves bit 8 as it is.
    m_blockFlags = xref ? (m_blockFlags | 4) : (m_blockFlags & ~(4 | 8));
    return Acad::eOk;
}

// Works the flags out afresh for the moment of the call. Bit 2 is masked off and set again from
// the entities, because definitions come and go without touching m_blockFlags. A block "*U3" with
// stored flags 0 and one attribute definition gives 1 | 2 = 3.
int AcDbBlockTableRecord::blockFlags() const
{
    int f = m_blockFlags & ~2;
    if (isAnonymous())
        f |= 1;
    if (hasAttributeDefinitions())
        f |= 2;
    return f;
}

// Adds a new entity to the database and to this block. The refusals all come before the list is
// touched, so a failed call leaves the block as it was and the id null. An entity already in a
// database is refused; zhostAppendEntityId() takes those.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity)
{
    id = AcDbObjectId();
    if (!entity)
        return Acad::eNullObjectPointer;
    if (!isWriteEnabled())
        return Acad::eNotOpenForWrite;
    AcDbDatabase* db = database();
    if (!db)
        return Acad::eNoDatabase;
    AcDbObject* obj = entity;
    if (obj->zhostResident())
        return Acad::eAlreadyInDb;
    if (Acad::ErrorStatus es = db->addAcDbObject(id, obj); es != Acad::eOk)
        return es;
    // Owner, list entry and mark belong together: the mark tells zhostAppendEntityId() that a
    // repeated append has to be searched for.
    obj->setOwnerId(objectId());
    m_entities.push_back(id);
    obj->zhostSetMaybeListed();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity)
{
    AcDbObjectId id;
    return appendAcDbEntity(id, entity);
}

// The iterator is made with new and kept nowhere, so the caller must delete it. It receives the
// block's id and not a pointer to the block.
Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& it, bool atBeginning,
                                                    bool skipDeleted) const
{
    it = new AcDbBlockTableRecordIterator(objectId());
    it->start(atBeginning, skipDeleted);
    return Acad::eOk;
}

// Collects the references that lead to this block by working upward. If A is inserted in B and B
// in model space, directOnly gives the reference inside B; otherwise the one in model space is
// added too. Each target costs a pass over all objects of the database.
Acad::ErrorStatus AcDbBlockTableRecord::getBlockReferenceIds(AcDbObjectIdArray& ids, bool directOnly,
                                                             bool /*forceValidity*/) const
{
    ids.setLogicalLength(0);
    AcDbDatabase* db = database();
    if (!db)
        return Acad::eNoDatabase;
    // References to this block, then (when asked) references to the blocks
    // that hold those references, and so on up.
    std::vector<AcDbObjectId> targets{objectId()};
    std::vector<AcDbObjectId> seenBlocks{objectId()};
    const std::vector<AcDbObjectId> all = db->allObjectIds();
    // The list grows while it is walked, hence an index and not an iterator, which push_back()
    // could invalidate.
    for (size_t t = 0; t < targets.size(); ++t)
    {
        for (const AcDbObjectId& id : all)
        {
            auto* ref = AcDbBlockReference::cast(id.stub()->object);
            if (!ref || ref->isErased() || ref->blockTableRecord() != targets[t])
                continue;
            if (!ids.contains(id))
                ids.append(id);
            if (directOnly)
                continue;
            AcDbObjectId holder = ref->ownerId();
            auto* holderBlock = residentAs<AcDbBlockTableRecord>(holder);
            // The climb ends at layouts, which are not inserted as blocks here. The list of blocks
            // seen keeps one that holds several references from being scanned again, and lets the
            // loop end if blocks contain each other.
            if (holderBlock && !holderBlock->isLayout() &&
                std::find(seenBlocks.begin(), seenBlocks.end(), holder) == seenBlocks.end())
            {
                seenBlocks.push_back(holder);
                targets.push_back(holder);
            }
        }
    }
    return Acad::eOk;
}

void AcDbBlockTableRecord::ownedObjects(std::vector<AcDbObjectId>& ids) const
{
    // An external reference shows its drawing's entities without owning them.
    for (const AcDbObjectId& id : m_entities)
        if (!m_xref || id.stub()->db == database())
            ids.push_back(id);
}

// Adopts an entity that is already in the database, as happens on loading. Appending one that this
// block already lists succeeds and changes nothing, so the same id can arrive twice.
Acad::ErrorStatus AcDbBlockTableRecord::zhostAppendEntityId(AcDbObjectId id)
{
    if (!id.isResident())
        return Acad::eUnknownHandle;
    // Resident, so its stub is live: called for every entity read.
    if (id.stub()->db != database())
        return Acad::eWrongDatabase;
    AcDbObject* obj = id.stub()->object;
    // The mark spares a search through the list: an entity without it has not been put in a list
    // by the append methods here. With it, the search decides, since the entity may be in another
    // block's list.
    if (obj->zhostMaybeListed() && std::find(m_entities.begin(), m_entities.end(), id) != m_entities.end())
        return Acad::eOk;
    obj->setOwnerId(objectId());
    m_entities.push_back(id);
    obj->zhostSetMaybeListed();
    return Acad::eOk;
}

// Takes the id out of the list and closes the gap, so later entities move down one position. The
// entity's owner id is not changed.
bool AcDbBlockTableRecord::zhostRemoveEntityId(AcDbObjectId id)
{
    // The entity stays marked as maybe listed: it may be in another list.
    auto it = std::find(m_entities.begin(), m_entities.end(), id);
    if (it == m_entities.end())
        return false;
    m_entities.erase(it);
    return true;
}

// Here group 70 is the units and 280 the explodable setting. The block's own flags have no code in
// this section; blockFlags() works them out.
struct ZhostBlockDecl
{
    static const DxfClassDecl& get()
    {
        static const DxfClassDecl d = []
        {
            using R = AcDbBlockTableRecord;
            DxfSection s;
            s.marker = L"AcDbBlockTableRecord";
            s.attrs.push_back(nameAttr());
            s.attrs.push_back(dxfattr::objectRef(340, &R::m_layout));
            s.attrs.push_back(dxfattr::member(70, DxfType::Int, &R::m_units));
            s.attrs.push_back(dxfattr::member(280, DxfType::Int, &R::m_explodable));
            return dxfattr::declare(std::move(s));
        }();
        return d;
    }
};
namespace
{
const dxfattr::Registrar s_blockDecl(AcDbBlockTableRecord::desc(), &ZhostBlockDecl::get());
}

// ---------------------------------------------------------------- the others

ACRX_DXF_DEFINE_MEMBERS(AcDbRegAppTableRecord, AcDbSymbolTableRecord, L"APPID")
ACRX_DXF_DEFINE_MEMBERS(AcDbUCSTableRecord, AcDbSymbolTableRecord, L"UCS")
ACRX_DXF_DEFINE_MEMBERS(AcDbViewportTableRecord, AcDbSymbolTableRecord, L"VPORT")
ACRX_DXF_DEFINE_MEMBERS(AcDbViewTableRecord, AcDbSymbolTableRecord, L"VIEW")
ACRX_DXF_DEFINE_MEMBERS(AcDbDimStyleTableRecord, AcDbSymbolTableRecord, L"DIMSTYLE")

void AcDbViewportTableRecord::setCenterPoint(const AcGePoint2d& p)
{
    if (assertWriteEnabled() == Acad::eOk)
        m_center = p;
}
void AcDbViewportTableRecord::setHeight(double h)
{
    // A height that is zero, negative or NaN is dropped without notice and the old one stays.
    if (assertWriteEnabled() == Acad::eOk && h > 0.0)
        m_height = h;
}

struct ZhostUcsDecl
{
    static const DxfClassDecl& get()
    {
        static const DxfClassDecl d = []
        {
            using R = AcDbUCSTableRecord;
            DxfSection s = recordSection(L"AcDbUCSTableRecord");
            s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &R::m_origin));
            s.attrs.push_back(dxfattr::member(11, DxfType::Point3d, &R::m_xAxis));
            s.attrs.push_back(dxfattr::member(12, DxfType::Point3d, &R::m_yAxis));
            return dxfattr::declare(std::move(s));
        }();
        return d;
    }
};

// Codes 16 and 17 are loaded as three coordinates because the view direction and target lie in
// space; 10 to 15 are positions and spacings in the plane.
struct ZhostViewportDecl
{
    static const DxfClassDecl& get()
    {
        static const DxfClassDecl d = []
        {
            using R = AcDbViewportTableRecord;
            DxfSection s = recordSection(L"AcDbViewportTableRecord");
            s.attrs.push_back(dxfattr::member(10, DxfType::Point2d, &R::m_lowerLeft));
            s.attrs.push_back(dxfattr::member(11, DxfType::Point2d, &R::m_upperRight));
            s.attrs.push_back(dxfattr::member(12, DxfType::Point2d, &R::m_center));
            s.attrs.push_back(dxfattr::member(13, DxfType::Point2d, &R::m_snapBase));
            s.attrs.push_back(dxfattr::member(14, DxfType::Point2d, &R::m_snapSpacing));
            s.attrs.push_back(dxfattr::member(15, DxfType::Point2d, &R::m_gridSpacing));
            s.attrs.push_back(dxfattr::member(16, DxfType::Point3d, &R::m_viewDirection));
            s.attrs.push_back(dxfattr::member(17, DxfType::Point3d, &R::m_target));
            s.attrs.push_back(dxfattr::member(40, DxfType::Real, &R::m_height));
            s.attrs.push_back(dxfattr::member(41, DxfType::Real, &R::m_aspect));
            s.attrs.push_back(dxfattr::member(42, DxfType::Real, &R::m_lensLength));
            s.attrs.push_back(dxfattr::member(43, DxfType::Real, &R::m_frontClip));
            s.attrs.push_back(dxfattr::member(44, DxfType::Real, &R::m_backClip));
            s.attrs.push_back(dxfattr::member(50, DxfType::Angle, &R::m_snapRotation));
            s.attrs.push_back(dxfattr::member(51, DxfType::Angle, &R::m_twist));
            return dxfattr::declare(std::move(s));
        }();
        return d;
    }
};

namespace
{
// Serves the classes that have nothing beyond name and flags. Each call makes a new declaration,
// so call it once per marker.
const DxfClassDecl& simpleRecordDecl(const wchar_t* marker)
{
    // One per marker, kept for the life of the library.
    static std::vector<std::unique_ptr<DxfClassDecl>> decls;
    // The declarations are held by pointer because the vector moves its elements as it grows, and
    // references returned by earlier calls must stay valid.
    decls.push_back(std::make_unique<DxfClassDecl>(dxfattr::declare(recordSection(marker))));
    return *decls.back();
}

const dxfattr::Registrar s_otherDecls[] = {
    {AcDbRegAppTableRecord::desc(), &simpleRecordDecl(L"AcDbRegAppTableRecord")},
    {AcDbViewTableRecord::desc(), &simpleRecordDecl(L"AcDbViewTableRecord")},
    {AcDbDimStyleTableRecord::desc(), &simpleRecordDecl(L"AcDbDimStyleTableRecord")},
    {AcDbUCSTableRecord::desc(), &ZhostUcsDecl::get()},
    {AcDbViewportTableRecord::desc(), &ZhostViewportDecl::get()},
};
} // namespace

// ---------------------------------------------------------------- tables

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject)
ACRX_CONS_DEFINE_MEMBERS(AcDbLayerTable, AcDbSymbolTable)
ACRX_CONS_DEFINE_MEMBERS(AcDbLinetypeTable, AcDbSymbolTable)
ACRX_CONS_DEFINE_MEMBERS(AcDbTextStyleTable, AcDbSymbolTable)
ACRX_CONS_DEFINE_MEMBERS(AcDbBlockTable, AcDbSymbolTable)
ACRX_CONS_DEFINE_MEMBERS(AcDbRegAppTable, AcDbSymbolTable)
ACRX_CONS_DEFINE_MEMBERS(AcDbUCSTable, AcDbSymbolTable)
ACRX_CONS_DEFINE_MEMBERS(AcDbViewportTable, AcDbSymbolTable)
ACRX_CONS_DEFINE_MEMBERS(AcDbViewTable, AcDbSymbolTable)
ACRX_CONS_DEFINE_MEMBERS(AcDbDimStyleTable, AcDbSymbolTable)

namespace
{
// The table saves the number of its live records. The value is not loaded back, because the count
// follows from the records themselves.
const DxfClassDecl& symbolTableDecl()
{
    static const DxfClassDecl d = []
    {
        DxfSection s;
        s.marker = L"AcDbSymbolTable";
        s.attrs.push_back(dxfattr::writtenNotRead<AcDbSymbolTable>(
            70, DxfType::Int,
            [](const AcDbSymbolTable& c) { return DxfValue(static_cast<int64_t>(c.zhostLiveCount())); }));
        return dxfattr::declare(std::move(s));
    }();
    return d;
}
const dxfattr::Registrar s_tableDecl(AcDbSymbolTable::desc(), &symbolTableDecl());

// Matches a star and one letter, the request for a generated name. "*U" matches; "*U1" and "*1" do
// not and are treated as given names.
bool isAnonymousPattern(const std::wstring& name)
{
    return name.size() == 2 && name[0] == L'*' && std::iswalpha(name[1]);
}
} // namespace

// With erasedToo a live record still wins over erased ones; among erased ones the greatest id is
// returned. This path reads the index directly and leaves the cache alone, since the cache serves
// live lookups.
AcDbObjectId AcDbSymbolTable::findAny(const std::wstring& name, bool erasedToo) const
{
    if (!erasedToo)
        return zhostFind(name);
    AcDbObjectId erased;
    auto range = m_index.equal_range(zhost::foldName(name));
    for (auto it = range.first; it != range.second; ++it)
    {
        const AcDbObjectId& id = it->second;
        if (!id.isResident())
            continue;
        if (!id.stub()->object->isErased())
            return id;
        if (erasedToo && (erased.isNull() || erased < id))
            erased = id; // the latest erased record of the name
    }
    return erased;
}

// Finds a live record by name, answering repeated lookups from a few remembered hits. A hit is
// returned without a look at its record, so whatever changes the right answer has to move the
// epoch. A search with an exception goes round the cache, whose answers know nothing of it.
AcDbObjectId AcDbSymbolTable::zhostFind(const std::wstring& name, AcDbObjectId except) const
{
    if (!except.isNull())
        return findInIndex(name, except);
    const uint64_t now = zhost::lookupEpoch();
    for (const NameHit& h : m_hits)
        if (h.epoch == now && h.name == name)
            return h.id;
    AcDbObjectId found = findInIndex(name, except);
    if (!found.isNull())
    {
        // Slots are reused in turn, the oldest first. Failed lookups are not remembered, so a name
        // that is missing is searched for each time.
        NameHit& h = m_hits[m_nextHit++ % m_hits.size()];
        h.name = name;
        h.id = found;
        h.epoch = now;
    }
    return found;
}

AcDbObjectId AcDbSymbolTable::findInIndex(const std::wstring& name, AcDbObjectId except) const
{
    auto range = m_index.equal_range(zhost::foldName(name));
    for (auto it = range.first; it != range.second; ++it)
    {
        const AcDbObjectId& id = it->second;
        // The index may still hold erased records and ids no longer in memory, so each candidate
        // is tested. Several entries can share a key, for instance an erased layer and a new one
        // of the same name.
        if (id != except && id.isResident() && !id.stub()->object->isErased())
            return id;
    }
    return AcDbObjectId();
}

int AcDbSymbolTable::zhostLiveCount() const
{
    int n = 0;
    for (const AcDbObjectId& id : m_records)
        if (id.isResident() && !id.stub()->object->isErased())
            ++n;
    return n;
}

// Sets the id to null on failure. Asking for erased records widens the search but still prefers a
// live one.
Acad::ErrorStatus AcDbSymbolTable::getAt(const wchar_t* name, AcDbObjectId& id, bool getErasedRecord) const
{
    id = AcDbObjectId();
    assertReadEnabled();
    if (!name)
        return Acad::eInvalidInput;
    id = findAny(name, getErasedRecord);
    return id.isNull() ? Acad::eKeyNotFound : Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const wchar_t* name, AcDbSymbolTableRecord*& rec,
                                         AcDb::OpenMode mode, bool openErasedRecord) const
{
    rec = nullptr;
    AcDbObjectId id;
    Acad::ErrorStatus es = getAt(name, id, openErasedRecord);
    if (es != Acad::eOk)
        return es;
    // The erased choice is passed on here too, since the lookup may have returned an erased record
    // that has to be opened as such.
    return acdbOpenObject(rec, id, mode, openErasedRecord);
}

bool AcDbSymbolTable::has(const wchar_t* name) const
{
    assertReadEnabled();
    return name && !findAny(name, false).isNull();
}

bool AcDbSymbolTable::has(AcDbObjectId id) const
{
    assertReadEnabled();
    // An erased record is reported as absent although its id is still in m_records.
    if (!id.isResident() || id.stub()->object->isErased())
        return false;
    return std::find(m_records.begin(), m_records.end(), id) != m_records.end();
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* rec)
{
    AcDbObjectId id;
    return add(id, rec);
}

// Puts a new record into the database and this table. The name is settled first, because the index
// entry is made from it, and the table changes only after the database has accepted the record.
Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* rec)
{
    id = AcDbObjectId();
    if (!rec)
        return Acad::eNullObjectPointer;
    if (!isWriteEnabled())
        return Acad::eNotOpenForWrite;
    // Each kind of table states the class it holds, so a layer cannot end up among the line types.
    if (!rec->isKindOf(recordClass()))
        return Acad::eWrongObjectType;
    if (rec->zhostResident())
        return Acad::eAlreadyInDb;
    AcDbDatabase* db = database();
    if (!db)
        return Acad::eNoDatabase;
    std::wstring name = rec->name();
    if (name.empty() && !rec->allowsEmptyName())
        return Acad::eInvalidSymbolTableName;
    // An unnamed shape-file entry is kept but never found by name.
    if (isAnonymousPattern(name) && AcDbBlockTable::cast(this))
    {
        // "*U" becomes "*U1", "*U2" ...: the first number not in use.
        for (int n = 1;; ++n)
        {
            std::wstring candidate = name + std::to_wstring(n);
            // Names of erased records count as used here, so that bringing one back does not clash
            // with a generated name. With "*U1" live and "*U2" erased, the next block is "*U3".
            if (findAny(candidate, true).isNull())
            {
                name = candidate;
                break;
            }
        }
        rec->zhostSetNameRaw(name);
    }
    else if (!name.empty() && !findAny(name, false).isNull())
        return Acad::eDuplicateRecordName;
    if (Acad::ErrorStatus es = db->addAcDbObject(id, rec); es != Acad::eOk)
        return es;
    rec->setOwnerId(objectId());
    m_records.push_back(id);
    if (!name.empty())
    {
        m_index.emplace(zhost::foldName(name), id);
        // Remembered hits stop counting from here on. The epoch is not tied to one table, so hits
        // in other tables lapse too.
        zhost::moveLookupEpoch();
    }
    return Acad::eOk;
}

// Enters a record that is already in the database, as loading and zhostRegApp() do. Unlike add()
// it does not ask for write access and does not generate names. Entering the same record twice
// succeeds without a second entry.
Acad::ErrorStatus AcDbSymbolTable::zhostAppendRecordId(AcDbObjectId id)
{
    if (!id.isResident())
        return Acad::eUnknownHandle;
    if (id.database() != database())
        return Acad::eWrongDatabase;
    auto* rec = AcDbSymbolTableRecord::cast(id.stub()->object);
    if (!rec || !rec->isKindOf(recordClass()))
        return Acad::eWrongObjectType;
    if (rec->name().empty())
    {
        if (!rec->allowsEmptyName())
            return Acad::eInvalidSymbolTableName;
        // An unnamed record has no index entry to check, so a repeat has to be looked for in the
        // list itself.
        if (std::find(m_records.begin(), m_records.end(), id) == m_records.end())
        {
            rec->setOwnerId(objectId());
            m_records.push_back(id);
        }
        return Acad::eOk;
    }
    std::wstring key = zhost::foldName(rec->name());
    auto range = m_index.equal_range(key);
    // This test must come before the duplicate test, which would find this very record and report
    // its own name as taken.
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == id)
            return Acad::eOk;
    // Drawings may hold several "*Active" viewports (tiled configurations).
    if (!AcDbViewportTable::cast(this) && !zhostFind(rec->name()).isNull())
        return Acad::eDuplicateRecordName;
    rec->setOwnerId(objectId());
    m_records.push_back(id);
    m_index.emplace(key, id);
    zhost::moveLookupEpoch();
    return Acad::eOk;
}

// Moves one record from its old key to the new one. Several records may share the old key, so the
// entry is picked by id and the others stay. The caller has already changed the record's name.
void AcDbSymbolTable::zhostReindex(AcDbObjectId id, const std::wstring& oldName, const std::wstring& newName)
{
    auto range = m_index.equal_range(zhost::foldName(oldName));
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == id)
        {
            m_index.erase(it);
            break;
        }
    if (!newName.empty())
        m_index.emplace(zhost::foldName(newName), id);
    zhost::moveLookupEpoch();
}

// The caller owns the iterator and must delete it. It keeps the table's id, not a pointer.
Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& it, bool atBeginning,
                                               bool skipDeleted) const
{
    it = new AcDbSymbolTableIterator(objectId());
    it->start(atBeginning, skipDeleted);
    return Acad::eOk;
}

// ---------------------------------------------------------------- iterators

namespace
{
// Shared stepping over a list of ids where erased ones may be passed over.
template <class Skippable>
void startWalk(int& pos, int size, bool atBeginning, bool skipDeleted, Skippable skippable)
{
    pos = atBeginning ? 0 : size - 1;
    if (skipDeleted)
        while (pos >= 0 && pos < size && skippable(pos))
            pos += atBeginning ? 1 : -1;
}

template <class Skippable>
void stepWalk(int& pos, int size, bool forward, bool skipDeleted, Skippable skippable)
{
    // Once a walk has run off either end, stepping the other way does not bring it back; start()
    // or seek() does.
    if (pos < 0 || pos >= size)
        return;
    // Moves at least one place, then goes on over entries that may be skipped. The range is tested
    // before skippable(), which indexes the list without a check.
    do
        pos += forward ? 1 : -1;
    while (skipDeleted && pos >= 0 && pos < size && skippable(pos));
}

bool erasedOrMissing(const AcDbObjectId& id)
{
    return !id.isResident() || id.stub()->object->isErased();
}
} // namespace

// Fetched anew each time, so an iterator that outlives its table sees null and reports done
// instead of using a stale list.
const std::vector<AcDbObjectId>* AcDbSymbolTableIterator::records() const
{
    auto* table = residentAs<AcDbSymbolTable>(m_table);
    return table ? &table->zhostRecordIds() : nullptr;
}

// Must be called with a table present and a position in range; the walking helpers see to both.
bool AcDbSymbolTableIterator::skippable(int pos) const
{
    return erasedOrMissing((*records())[static_cast<size_t>(pos)]);
}

void AcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted)
{
    const auto* r = records();
    int size = r ? static_cast<int>(r->size()) : 0;
    startWalk(m_pos, size, atBeginning, skipDeleted, [this](int p) { return skippable(p); });
}

bool AcDbSymbolTableIterator::done() const
{
    const auto* r = records();
    return !r || m_pos < 0 || m_pos >= static_cast<int>(r->size());
}

void AcDbSymbolTableIterator::step(bool forward, bool skipDeleted)
{
    const auto* r = records();
    if (!r)
        return;
    stepWalk(m_pos, static_cast<int>(r->size()), forward, skipDeleted,
             [this](int p) { return skippable(p); });
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const
{
    id = AcDbObjectId();
    // done() covers a vanished table as well as a position out of range, which is why records()
    // can be dereferenced below.
    if (done())
        return Acad::eOutOfRange;
    id = (*records())[static_cast<size_t>(m_pos)];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& rec, AcDb::OpenMode mode,
                                                     bool openErasedRecord) const
{
    rec = nullptr;
    AcDbObjectId id;
    Acad::ErrorStatus es = getRecordId(id);
    if (es != Acad::eOk)
        return es;
    return acdbOpenObject(rec, id, mode, openErasedRecord);
}

// Moves to the given id even if its record is erased. If the id is not found, the position stays
// where it was.
Acad::ErrorStatus AcDbSymbolTableIterator::seek(AcDbObjectId id)
{
    const auto* r = records();
    if (!r)
        return Acad::eKeyNotFound;
    auto it = std::find(r->begin(), r->end(), id);
    if (it == r->end())
        return Acad::eKeyNotFound;
    m_pos = static_cast<int>(it - r->begin());
    return Acad::eOk;
}

// Works like the table iterator's records(): null once the block is gone, which ends the walk.
const std::vector<AcDbObjectId>* AcDbBlockTableRecordIterator::entities() const
{
    auto* block = residentAs<AcDbBlockTableRecord>(m_block);
    return block ? &block->zhostEntityIds() : nullptr;
}

bool AcDbBlockTableRecordIterator::skippable(int pos) const
{
    return erasedOrMissing((*entities())[static_cast<size_t>(pos)]);
}

void AcDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted)
{
    const auto* e = entities();
    int size = e ? static_cast<int>(e->size()) : 0;
    startWalk(m_pos, size, atBeginning, skipDeleted, [this](int p) { return skippable(p); });
}

bool AcDbBlockTableRecordIterator::done() const
{
    const auto* e = entities();
    return !e || m_pos < 0 || m_pos >= static_cast<int>(e->size());
}

void AcDbBlockTableRecordIterator::step(bool forward, bool skipDeleted)
{
    const auto* e = entities();
    if (!e)
        return;
    stepWalk(m_pos, static_cast<int>(e->size()), forward, skipDeleted,
             [this](int p) { return skippable(p); });
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const
{
    id = AcDbObjectId();
    if (done())
        return Acad::eOutOfRange;
    id = (*entities())[static_cast<size_t>(m_pos)];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& ent, AcDb::OpenMode mode,
                                                          bool openErasedEntity) const
{
    ent = nullptr;
    AcDbObjectId id;
    Acad::ErrorStatus es = getEntityId(id);
    if (es != Acad::eOk)
        return es;
    return acdbOpenObject(ent, id, mode, openErasedEntity);
}

// ---------------------------------------------------------------- database

namespace
{
// Shared by the getSymbolTable() overloads. The pointer is cleared first, so it is null when the
// id is.
template <class T> Acad::ErrorStatus openTable(T*& t, AcDbObjectId id, AcDb::OpenMode mode)
{
    t = nullptr;
    if (id.isNull())
        return Acad::eNullObjectId;
    return acdbOpenObject(t, id, mode);
}

// A record of the given class in the database, alive.
template <class Rec> Acad::ErrorStatus checkRecord(AcDbDatabase* db, AcDbObjectId id)
{
    if (id.isNull())
        return Acad::eNullObjectId;
    // Residence is tested before the stub's object is read in the class test below.
    if (!id.isResident())
        return Acad::eUnknownHandle;
    if (id.database() != db)
        return Acad::eWrongDatabase;
    if (!Rec::cast(id.stub()->object))
        return Acad::eWrongObjectType;
    if (id.isErased())
        return Acad::eWasErased;
    return Acad::eOk;
}
} // namespace

Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbLayerTable*& t, AcDb::OpenMode mode)
{
    return openTable(t, m_layerTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbLinetypeTable*& t, AcDb::OpenMode mode)
{
    return openTable(t, m_linetypeTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbTextStyleTable*& t, AcDb::OpenMode mode)
{
    return openTable(t, m_textStyleTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbBlockTable*& t, AcDb::OpenMode mode)
{
    return openTable(t, m_blockTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbRegAppTable*& t, AcDb::OpenMode mode)
{
    return openTable(t, m_regAppTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbUCSTable*& t, AcDb::OpenMode mode)
{
    return openTable(t, m_ucsTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbViewportTable*& t, AcDb::OpenMode mode)
{
    return openTable(t, m_viewportTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbViewTable*& t, AcDb::OpenMode mode)
{
    return openTable(t, m_viewTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbDimStyleTable*& t, AcDb::OpenMode mode)
{
    return openTable(t, m_dimStyleTable, mode);
}

// The current layer must pass checkRecord(): alive, of the layer class and in this database. On
// failure the previous layer stays current, and the text style, line type and space setters behave
// alike.
Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId layer)
{
    if (Acad::ErrorStatus es = checkRecord<AcDbLayerTableRecord>(this, layer); es != Acad::eOk)
        return es;
    m_clayer = layer;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setTextstyle(AcDbObjectId style)
{
    if (Acad::ErrorStatus es = checkRecord<AcDbTextStyleTableRecord>(this, style); es != Acad::eOk)
        return es;
    m_textstyle = style;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setCeltype(AcDbObjectId linetype)
{
    if (Acad::ErrorStatus es = checkRecord<AcDbLinetypeTableRecord>(this, linetype); es != Acad::eOk)
        return es;
    m_celtype = linetype;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::setCurrentSpaceId(AcDbObjectId blockRecord)
{
    if (Acad::ErrorStatus es = checkRecord<AcDbBlockTableRecord>(this, blockRecord); es != Acad::eOk)
        return es;
    // The cast needs no null test, because checkRecord() has just made sure of the class.
    if (!AcDbBlockTableRecord::cast(blockRecord.stub()->object)->isLayout())
        return Acad::eInvalidInput; // only a space can be current
    m_currentSpace = blockRecord;
    return Acad::eOk;
}

// Reports a missing database, name or table as false, the same as an application that is not
// registered.
bool zhostRegAppExists(AcDbDatabase* db, const wchar_t* appName)
{
    if (!db || !appName)
        return false;
    auto* table = residentAs<AcDbRegAppTable>(db->regAppTableId());
    return table && !table->zhostFind(appName).isNull();
}

// Registers an application name once. A name that is already there gives eDuplicateRecordName,
// which callers wanting just its presence can ignore, as setDescription() does.
Acad::ErrorStatus zhostRegApp(AcDbDatabase* db, const wchar_t* appName)
{
    if (!db)
        return Acad::eNoDatabase;
    // Also refuses null, so the lookups and the record below receive real text.
    if (!zhost::isValidSymbolName(appName))
        return Acad::eInvalidSymbolTableName;
    auto* table = residentAs<AcDbRegAppTable>(db->regAppTableId());
    if (!table)
        return Acad::eNullObjectId;
    if (!table->zhostFind(appName).isNull())
        return Acad::eDuplicateRecordName;
    // Registration is the database's own bookkeeping: it does not wait for
    // whoever has the table open.
    auto* rec = new AcDbRegAppTableRecord();
    // Set directly, since the name was checked above and the record has no table to search or
    // reindex yet.
    rec->zhostSetNameRaw(appName);
    AcDbObjectId id;
    if (Acad::ErrorStatus es = db->addAcDbObject(id, rec); es != Acad::eOk)
    {
        // The database did not take the record, so it still belongs to this function.
        delete rec;
        return es;
    }
    Acad::ErrorStatus es = table->zhostAppendRecordId(id);
    // Closed whatever the append returned, so that the new record is not left open.
    rec->close();
    return es;
}

// Works on the current drawing and reduces the status to two codes, so a name that was already
// registered also gives RTERROR.
int acdbRegApp(const wchar_t* appName)
{
    return zhostRegApp(acdbHostApplicationServices()->workingDatabase(), appName) == Acad::eOk ? RTNORM
                                                                                               : RTERROR;
}
