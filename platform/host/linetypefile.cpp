/*
 * Reads line type definitions from a .lin file and adds the wanted ones to a drawing.
 * acdbLoadLineTypeFile() finds the file, decodes its bytes and has parseLinText() turn them into
 * definitions, each a header with the pattern line after it. It then picks by exact name, or else
 * by wildcard, and passes the picks to addDefinition(). Parsing never touches the drawing: a bad
 * pattern only marks its definition as not valid. The helpers that add records delete them on
 * failure and close them on success.
 */
#include "platform/host/linetypefile.h"

#include "platform/host/angles.h"
#include "platform/host/database.h"
#include "platform/host/session.h"
#include "platform/host/symtab.h"
#include "platform/host/wildcard.h"
#include "platform/win/codepage.h"
#include "platform/win/path.h"

#include <cerrno>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

namespace
{
using zhost::kPi;
// The host keeps at most this many elements in a line type.
constexpr size_t kMaxDashes = 12;

// Text of nothing but white space becomes the empty string, which the number parsers refuse.
std::wstring trim(std::wstring_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::iswspace(s[b]))
        ++b;
    while (e > b && std::iswspace(s[e - 1]))
        --e;
    return std::wstring(s.substr(b, e - b));
}

// A whole number text; false for anything else (trailing junk included).
bool parseReal(const std::wstring& text, double& out)
{
    std::wstring t = trim(text);
    if (t.empty())
        return false;
    wchar_t* end = nullptr;
    // wcstod() sets errno only on failure, so an old ERANGE would make a good number look bad.
    errno = 0;
    double v = std::wcstod(t.c_str(), &end);
    // The whole text must be used up, so "1.5x" fails. Words such as "inf" are read by wcstod()
    // and refused by isfinite(). The output is left alone on failure, so defaults survive.
    if (end == t.c_str() || *end != L'\0' || errno == ERANGE || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// An angle: degrees, or radians / grads with an "r" / "g" suffix ("d" is
// degrees said outright).
bool parseAngle(const std::wstring& text, double& radians)
{
    std::wstring t = trim(text);
    double factor = kPi / 180.0;
    if (!t.empty())
    {
        wchar_t last = static_cast<wchar_t>(std::towlower(t.back()));
        if (last == L'r' || last == L'g' || last == L'd')
        {
            // "90", "90d" and "100g" all give pi / 2, while "1.5r" is taken as 1.5 radians. A
            // suffix with no number before it leaves an empty text, which parseReal() refuses.
            factor = last == L'r' ? 1.0 : last == L'g' ? kPi / 200.0 : kPi / 180.0;
            t.pop_back();
        }
    }
    double v = 0.0;
    if (!parseReal(t, v))
        return false;
    radians = v * factor;
    return true;
}

// Splits at commas outside quotes and brackets. False for an unbalanced
// bracket or quote.
bool splitTopLevel(std::wstring_view s, std::vector<std::wstring>& out)
{
    out.clear();
    std::wstring cur;
    int depth = 0;
    bool quoted = false;
    for (wchar_t c : s)
    {
        // Inside quotes commas and brackets are plain text, so a label may contain them. The
        // quotes stay in the item, because parseComplex() tells a text from a shape by them.
        if (quoted)
        {
            cur += c;
            if (c == L'"')
                quoted = false;
            continue;
        }
        if (c == L'"')
            quoted = true;
        else if (c == L'[')
        {
            // Brackets do not nest; a second one inside the first refuses the line.
            if (++depth > 1)
                return false;
        }
        else if (c == L']')
        {
            if (--depth < 0)
                return false;
        }
        else if (c == L',' && depth == 0)
        {
            out.push_back(trim(cur));
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (quoted || depth != 0)
        return false;
    // The last item has no comma after it. Empty input therefore gives one empty item, and a
    // trailing comma adds an empty item that later fails as a number.
    out.push_back(trim(cur));
    return true;
}

// The inside of "[...]" into the element (its length is set by the caller).
bool parseComplex(const std::wstring& inside, zhost::LinElement& e)
{
    // The brackets are already stripped, so the commas in here split. ["GAS",STANDARD,S=.1,X=-.1]
    // arrives as four items: the text, its style and two settings.
    std::vector<std::wstring> items;
    if (!splitTopLevel(inside, items) || items.size() < 2)
        return false;
    const std::wstring& first = items[0];
    if (first.size() >= 2 && first.front() == L'"' && first.back() == L'"')
    {
        e.kind = zhost::LinElement::kText;
        e.text = first.substr(1, first.size() - 2);
        if (e.text.empty())
            return false;
    }
    else
    {
        if (first.empty() || first.find(L'"') != std::wstring::npos)
            return false;
        e.kind = zhost::LinElement::kShape;
        e.shape = first;
    }
    // The second item names a text style for a text and a shape file for a shape; addDefinition()
    // resolves the two differently.
    e.style = items[1];
    if (e.style.empty() || e.style.find(L'"') != std::wstring::npos)
        return false;
    // Settings may come in any order, and missing ones keep the element's defaults. An unknown key
    // or a bad value refuses the whole pattern.
    for (size_t i = 2; i < items.size(); ++i)
    {
        const std::wstring& kv = items[i];
        size_t eq = kv.find(L'=');
        if (eq == std::wstring::npos)
            return false;
        std::wstring key = trim(kv.substr(0, eq));
        std::wstring value = kv.substr(eq + 1);
        if (key.size() != 1)
            return false;
        switch (std::towupper(key[0]))
        {
        case L'S':
            if (!parseReal(value, e.scale))
                return false;
            break;
        // R and A both fill the rotation and differ only in the absolute flag, so the later one
        // wins when both are given.
        case L'R':
            if (!parseAngle(value, e.rotation))
                return false;
            e.absolute = false;
            break;
        case L'A':
            if (!parseAngle(value, e.rotation))
                return false;
            e.absolute = true;
            break;
        case L'X':
            if (!parseReal(value, e.x))
                return false;
            break;
        case L'Y':
            if (!parseReal(value, e.y))
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

// Turns a pattern line into elements, one for each dash length, with a bracketed item merged into
// the dash before it. "A,.5,-.2,[...],-.25" gives three elements, the second of them complex.
// Elements are appended as they are read, so after a false result the list may be partly filled
// and the caller has to clear it.
bool parsePattern(const std::wstring& line, std::vector<zhost::LinElement>& elements)
{
    std::vector<std::wstring> items;
    if (!splitTopLevel(line, items) || items.empty())
        return false;
    // Only aligned patterns exist in line-type files.
    if (items[0] != L"A" && items[0] != L"a")
        return false;
    for (size_t i = 1; i < items.size(); ++i)
    {
        const std::wstring& it = items[i];
        if (!it.empty() && it.front() == L'[')
        {
            // A complex element belongs to the dash before it, one per dash.
            if (elements.empty() || elements.back().kind != zhost::LinElement::kDash || it.back() != L']')
                return false;
            if (!parseComplex(it.substr(1, it.size() - 2), elements.back()))
                return false;
            continue;
        }
        // An item without a bracket must be a number; its sign is kept.
        zhost::LinElement e;
        if (!parseReal(it, e.length))
            return false;
        elements.push_back(e);
    }
    return !elements.empty() && elements.size() <= kMaxDashes;
}

bool fileExists(const std::string& host)
{
    struct stat st;
    return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file: the path as given, else (a bare name) in the support folders.
std::string locate(const std::wstring& path)
{
    std::string host = WinPathToHost(path);
    if (fileExists(host))
        return host;
    // The support folders are tried only for a bare file name. A backslash, slash or colon means
    // the caller chose a place, and that place alone counts.
    if (path.find_first_of(L"\\/:") == std::wstring::npos)
        for (const std::wstring& folder : zhost::searchPath())
        {
            std::wstring f = folder;
            if (!f.empty() && f.back() != L'\\' && f.back() != L'/')
                f += L'\\';
            std::string candidate = WinPathToHost(f + path);
            if (fileExists(candidate))
                return candidate;
        }
    return std::string();
}

bool sameFileName(const std::wstring& a, const std::wstring& b)
{
    return WinNamesEqual(a, b);
}

// The unnamed shape-file entry of the style table for a shape file, made
// when the drawing has none.
AcDbObjectId shapeStyle(AcDbTextStyleTable* styles, const std::wstring& file)
{
    // The caller must hold the style table open for write, since a new entry may be added. Records
    // that can't be opened are passed over.
    for (const AcDbObjectId& id : styles->zhostRecordIds())
    {
        AcDbTextStyleTableRecord* rec = nullptr;
        if (acdbOpenObject(rec, id, AcDb::kForRead) != Acad::eOk)
            continue;
        bool match = rec->isShapeFile() && sameFileName(rec->fileName(), file);
        rec->close();
        if (match)
            return id;
    }
    auto* rec = new AcDbTextStyleTableRecord();
    rec->setIsShapeFile(true);
    rec->setFileName(file.c_str());
    AcDbObjectId id;
    // The record is ours until add() succeeds; after a failure it is deleted and a null id is
    // returned.
    if (styles->add(id, rec) != Acad::eOk)
    {
        delete rec;
        return AcDbObjectId();
    }
    rec->close();
    return id;
}

// Gives the number for a shape written in digits and 0 for anything else: "132" gives 132, while
// "CIRC1" and "40000" give 0. The limit of five characters also keeps std::stoi() from
// overflowing, as the largest value it can meet is 99999.
int shapeNumberOf(const std::wstring& shape)
{
    // Shapes are found by name in their compiled font, which this host does
    // not read; a shape given by its number keeps it.
    if (shape.empty() || shape.size() > 5)
        return 0;
    for (wchar_t c : shape)
        if (c < L'0' || c > L'9')
            return 0;
    int n = std::stoi(shape);
    return n <= 32767 ? n : 0;
}

// Adds one definition. The text styles are checked before anything is
// written, so a refused definition leaves the drawing as it was.
Acad::ErrorStatus addDefinition(AcDbDatabase* db, const zhost::LinDefinition& def)
{
    if (!def.valid)
        return Acad::eInvalidInput;
    // Opened for write although texts only look styles up, because shapeStyle() may add an entry
    // through the same pointer. Every return from here on has to close it.
    AcDbTextStyleTable* styles = nullptr;
    if (Acad::ErrorStatus es = db->getTextStyleTable(styles, AcDb::kForWrite); es != Acad::eOk)
        return es;
    // Runs parallel to the elements; entries for dashes and shapes stay null.
    std::vector<AcDbObjectId> textStyles(def.elements.size());
    for (size_t i = 0; i < def.elements.size(); ++i)
        if (def.elements[i].kind == zhost::LinElement::kText)
        {
            textStyles[i] = styles->zhostFind(def.elements[i].style);
            if (textStyles[i].isNull())
            {
                styles->close();
                return Acad::eInvalidInput;
            }
        }
    AcDbLinetypeTable* table = nullptr;
    if (Acad::ErrorStatus es = db->getLinetypeTable(table, AcDb::kForWrite); es != Acad::eOk)
    {
        styles->close();
        return es;
    }
    // An existing line type is never overwritten.
    if (!table->zhostFind(def.name).isNull())
    {
        table->close();
        styles->close();
        return Acad::eDuplicateRecordName;
    }
    auto* rec = new AcDbLinetypeTableRecord();
    Acad::ErrorStatus es = rec->setName(def.name.c_str());
    // Sizes the dash list to the number of elements, which the indexing further down relies on.
    if (es == Acad::eOk)
        es = rec->setNumDashes(static_cast<int>(def.elements.size()));
    if (es != Acad::eOk)
    {
        delete rec;
        table->close();
        styles->close();
        return Acad::eInvalidInput;
    }
    rec->setComments(def.description.c_str());
    double length = 0.0;
    auto& dashes = rec->zhostDashes();
    for (size_t i = 0; i < def.elements.size(); ++i)
    {
        const zhost::LinElement& e = def.elements[i];
        AcDbLinetypeTableRecord::Dash& d = dashes[i];
        d.length = e.length;
        // The pattern length counts gaps as well as strokes, so lengths .5 and -.25 add up to .75.
        length += std::fabs(e.length);
        if (e.kind == zhost::LinElement::kDash)
            continue;
        d.scale = e.scale;
        d.rotation = e.rotation;
        d.offset = AcGeVector2d(e.x, e.y);
        // Bit 1 is an absolute rotation, 2 a text and 4 a shape. An absolute text has 3, a
        // relative shape 4, and a plain dash never reaches this line.
        d.flags = e.absolute ? 1 : 0;
        if (e.kind == zhost::LinElement::kText)
        {
            d.flags |= 2;
            d.text = e.text;
            d.style = textStyles[i];
        }
        else
        {
            d.flags |= 4;
            d.shapeNumber = shapeNumberOf(e.shape);
            d.style = shapeStyle(styles, e.style);
        }
    }
    rec->setPatternLength(length);
    rec->setIsScaledToFit(false);
    // On success the table owns the record, which is then only closed; on failure it is deleted
    // here.
    es = table->add(rec);
    if (es == Acad::eOk)
        rec->close();
    else
        delete rec;
    table->close();
    styles->close();
    return es;
}
} // namespace

namespace zhost
{
// Text that starts with the UTF-8 byte order mark is decoded as UTF-8 without the mark, and
// anything else as GBK. The casts matter where char is signed, as 0xEF would otherwise compare as
// a negative number.
std::wstring decodeLinBytes(std::string_view bytes)
{
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        return Utf8ToWide(bytes.substr(3));
    return GbkToWide(bytes);
}

// Goes through the text line by line and pairs each header with the first line after it that is
// neither blank nor a comment. Headers with an unusable name or pattern stay in the result, so a
// caller can still see them and their line numbers.
std::vector<LinDefinition> parseLinText(std::wstring_view text)
{
    std::vector<LinDefinition> defs;
    LinDefinition* open = nullptr; // a header still waiting for its pattern
    int lineNo = 0;
    size_t pos = 0;
    // The bound includes the end of the text, so a last line without a line break is still read;
    // pos then moves past the end and stops the loop.
    while (pos <= text.size())
    {
        size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring_view::npos)
            end = text.size();
        std::wstring line = trim(text.substr(pos, end - pos));
        ++lineNo;
        // A CR LF pair counts as one line break, which keeps the line numbers right.
        if (end < text.size() && text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n')
            ++end;
        pos = end + 1;
        if (line.empty() || line[0] == L';')
            continue;
        if (line[0] == L'*')
        {
            LinDefinition d;
            d.line = lineNo;
            size_t comma = line.find(L',');
            // The count is comma - 1 because the name starts after the asterisk: in "*GAS,Gas
            // line" the comma is at 4 and three characters are taken.
            d.name = trim(line.substr(1, comma == std::wstring::npos ? std::wstring::npos : comma - 1));
            if (comma != std::wstring::npos)
                d.description = trim(line.substr(comma + 1));
            defs.push_back(std::move(d));
            // The pointer goes into a vector that may move when it grows. It is set again after
            // every push_back() and never used across one.
            open = isValidSymbolName(defs.back().name.c_str()) ? &defs.back() : nullptr;
            continue;
        }
        if (!open)
            continue; // a pattern without a (valid) header belongs to nothing
        open->valid = parsePattern(line, open->elements);
        if (!open->valid)
            open->elements.clear();
        // Only one pattern line belongs to a header; further lines are ignored until the next
        // header.
        open = nullptr;
    }
    return defs;
}
} // namespace zhost

Acad::ErrorStatus acdbLoadLineTypeFile(const wchar_t* name, const wchar_t* path, AcDbDatabase* db)
{
    // A null database means the working one.
    if (!db)
        db = acdbHostApplicationServices()->workingDatabase();
    if (!db)
        return Acad::eNoDatabase;
    if (!name || !*name || !path || !*path)
        return Acad::eInvalidInput;
    std::string host = locate(path);
    if (host.empty())
        return Acad::eFileNotFound;
    std::ifstream in(host, std::ios::binary);
    if (!in)
        return Acad::eFileAccessErr;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return Acad::eFileAccessErr;
    std::vector<zhost::LinDefinition> defs = zhost::parseLinText(zhost::decodeLinBytes(bytes));

    const std::wstring pattern = name;
    const std::wstring key = zhost::foldName(pattern);
    // An exact name, compared without regard to case, goes before wildcards, so a name that itself
    // contains a wildcard character can still be loaded alone. The first definition of the name
    // decides the result.
    for (const zhost::LinDefinition& d : defs)
        if (zhost::foldName(d.name) == key)
        {
            AcDbLinetypeTable* table = nullptr;
            if (db->getLinetypeTable(table, AcDb::kForRead) == Acad::eOk)
            {
                // Tested ahead of addDefinition() so that a line type already in the drawing is
                // reported as a duplicate even when its definition in the file is not valid.
                bool present = !table->zhostFind(d.name).isNull();
                table->close();
                if (present)
                    return Acad::eDuplicateRecordName;
            }
            return addDefinition(db, d);
        }
    if (!zhost::hasWildcards(pattern))
        return Acad::eUndefinedLineType;
    bool any = false;
    for (const zhost::LinDefinition& d : defs)
    {
        if (d.name.empty() || !zhost::wcMatch(d.name, pattern))
            continue;
        // A match counts even if its definition is then passed over, so eOk for a wildcard means
        // that something matched, not that something was added.
        any = true;
        if (d.valid)
            addDefinition(db, d); // present or refused ones are passed over
    }
    return any ? Acad::eOk : Acad::eUndefinedLineType;
}

Acad::ErrorStatus AcDbDatabase::loadLineTypeFile(const wchar_t* ltName, const wchar_t* fileName)
{
    return acdbLoadLineTypeFile(ltName, fileName, this);
}
