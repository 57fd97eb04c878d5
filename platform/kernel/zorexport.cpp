/*
 * Helper functions over the drawing database, the view, selections and the set-up of layers, text
 * styles and blocks. A null database stands for the working one. InitLayer, InitTextStyle and
 * InitBlock return what the drawing already has, and create or import it when it is lacking. They
 * share a table of standard layers, read from layerdef.dat on first need and anew by InitLayers.
 * Opened database objects are closed by TAcDbObjectPtr or by an explicit close, and a record that
 * a table refuses is deleted.
 */
#include "platform/kernel/zorexport.h"

#include "platform/host/arxload.h"
#include "platform/host/database.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/entdata.h"
#include "platform/host/entity.h"
#include "platform/host/entname.h"
#include "platform/host/linetypefile.h"
#include "platform/host/selection.h"
#include "platform/host/session.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/host/ucs.h"
#include "platform/host/view.h"
#include "platform/host/wildcard.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ktypes.h"
#include "platform/win/codepage.h"
#include "platform/win/crt.h"
#include "platform/win/path.h"
#include "platform/win/record.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace
{
// The result can itself be null when there is no working database, which AddToCurrentSpace, for
// one, tests for.
AcDbDatabase* dbOrWorking(AcDbDatabase* db)
{
    return db ? db : acdbHostApplicationServices()->workingDatabase();
}

bool isFieldDelimiter(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L',' || c == L'\r' || c == L'\n';
}

// The entity passes to the database only on success; with a null id the caller still owns it. With
// close zero it stays open, and the caller has to close it.
AcDbObjectId appendTo(AcDbObjectId spaceId, AcDbEntity* ent, int close)
{
    if (!ent || spaceId.isNull())
        return AcDbObjectId();
    TAcDbObjectPtr<AcDbBlockTableRecord> space(spaceId, AcDb::kForWrite);
    AcDbObjectId id;
    if (!space || space->appendAcDbEntity(id, ent) != Acad::eOk)
        return AcDbObjectId();
    if (close)
        ent->close();
    return id;
}

void copyBounded(const std::wstring& text, wchar_t* buf, int bufLen)
{
    if (!buf || bufLen <= 0)
        return;
    // One place is kept for the terminator: abcdef into a buffer of 4 gives abc.
    size_t n = std::min(text.size(), static_cast<size_t>(bufLen - 1));
    std::wmemcpy(buf, text.data(), n);
    buf[n] = L'\0';
}

int sysvarInt(const wchar_t* name, int fallback)
{
    resbuf rb;
    // The type is checked before rint is read, as resval is a union and would hold something else
    // for a real or a string.
    if (acedGetVar(name, &rb) != RTNORM || rb.restype != RTSHORT)
        return fallback;
    return rb.resval.rint;
}

// The standard layers of layerdef.dat: colour and line type by name.
struct StandardLayer
{
    int color = 7;
    std::wstring linetype;
};

// Keyed by the folded name, so a look-up has to fold its name first, as standardLayer does.
std::map<std::wstring, StandardLayer>& standardLayers()
{
    static std::map<std::wstring, StandardLayer> layers;
    return layers;
}

bool& standardLayersRead()
{
    static bool read = false;
    return read;
}

std::wstring upper(std::wstring s)
{
    for (wchar_t& c : s)
        c = WinFoldCase(c);
    return s;
}

int readStandardLayers()
{
    // Set before the file is looked for, so that a missing layerdef.dat is not searched for again
    // with each new layer. The table is then simply empty.
    standardLayersRead() = true;
    standardLayers().clear();
    wchar_t path[256];
    if (!ZorExport::FindFile(L"layerdef.dat", path, 256))
        return -1;
    std::ifstream in(WinPathToHost(path), std::ios::binary);
    if (!in)
        return -1;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wistringstream lines(GbkToWide(bytes));
    std::wstring line;
    int count = 0;
    while (std::getline(lines, line))
    {
        // Fields count from 1, and field 1 is not used: the line "1 WALL 3 DASHED" gives the layer
        // WALL with colour 3 and line type DASHED. A line with fewer than two fields is passed
        // over.
        wchar_t name[256], color[256], linetype[256];
        if (!ZorExport::GetStringAtIndex(line.c_str(), 2, name, 256))
            continue;
        StandardLayer layer;
        if (ZorExport::GetStringAtIndex(line.c_str(), 3, color, 256))
        {
            int c = _wtoi(color);
            // _wtoi gives 0 for a text that is no number, so that text keeps colour 7, as 256
            // does.
            if (c >= 1 && c <= 255)
                layer.color = c;
        }
        if (ZorExport::GetStringAtIndex(line.c_str(), 4, linetype, 256))
            layer.linetype = linetype;
        // A name met twice keeps its last line, yet both are counted, so the count can exceed the
        // size of the table.
        standardLayers()[upper(name)] = layer;
        ++count;
    }
    return count;
}

const StandardLayer* standardLayer(const wchar_t* name)
{
    if (!standardLayersRead())
        readStandardLayers();
    auto it = standardLayers().find(upper(name));
    return it == standardLayers().end() ? nullptr : &it->second;
}
} // namespace

namespace ZorExport
{
int GetStringAtIndex(const wchar_t* src, int index, wchar_t* buf, int bufLen)
{
    if (!buf || bufLen <= 0)
        return 0;
    // Cleared ahead of the other checks, so buf holds an empty string whenever 0 is returned from
    // here on.
    buf[0] = 0;
    if (!src || index < 1)
        return 0;
    const wchar_t* p = src;
    // Ends only through the two returns: the text runs out or the field is reached. A run of
    // delimiters is one gap, so field 2 of "a,,b" is b, not an empty field.
    for (int field = 1;; ++field)
    {
        while (*p && isFieldDelimiter(*p))
            ++p;
        if (!*p)
            return 0;
        const wchar_t* start = p;
        while (*p && !isFieldDelimiter(*p))
            ++p;
        if (field == index)
        {
            // A field too long for the buffer is cut, and the result is still 1.
            int n = std::min(static_cast<int>(p - start), bufLen - 1);
            wmemcpy(buf, start, n);
            buf[n] = 0;
            return 1;
        }
    }
}

// The caller owns the copy and frees it with delete[].
wchar_t* WStrNew(const wchar_t* text)
{
    if (!text)
        return nullptr;
    size_t n = wcslen(text);
    wchar_t* copy = new wchar_t[n + 1];
    wmemcpy(copy, text, n + 1);
    return copy;
}

// Digits only: a sign, a decimal point or a blank makes it false, as does an empty text.
bool IsDigital(const wchar_t* text)
{
    if (!text || !*text)
        return false;
    for (const wchar_t* p = text; *p; ++p)
        if (*p < L'0' || *p > L'9')
            return false;
    return true;
}

bool SplitSlbName(const wchar_t* reference, CString& library, CString& member)
{
    library.Empty();
    member.Empty();
    std::wstring ref = reference ? reference : L"";
    // The member is the last parenthesis: a library path may hold others
    // ("C:\Program Files (x86)\...").
    size_t open = ref.rfind(L'(');
    // Asks for at least one character before the parenthesis and one inside. With open at 3,
    // lib(a) has the 6 characters needed, while lib() has 5 and is refused.
    if (open == std::wstring::npos || open == 0 || ref.size() < open + 3 || ref.back() != L')')
        return false;
    std::wstring lib = ref.substr(0, open);
    std::wstring mem = ref.substr(open + 1, ref.size() - open - 2);
    // No '(' can follow the last one, so this catches a stray ')' as in lib(a)b).
    if (mem.find_first_of(L"()") != std::wstring::npos)
        return false;
    library = lib.c_str();
    member = mem.c_str();
    return true;
}

// Both buffers have to hold bufLen characters. After a refusal they hold empty strings, since the
// CString form clears its results first; a null buffer is skipped.
bool SplitSlbName(const wchar_t* reference, wchar_t* library, wchar_t* member, int bufLen)
{
    CString lib, mem;
    bool ok = SplitSlbName(reference, lib, mem);
    copyBounded(std::wstring(lib.GetString()), library, bufLen);
    copyBounded(std::wstring(mem.GetString()), member, bufLen);
    return ok;
}

AcDbObjectId AddToCurrentSpace(AcDbEntity* ent, int close, AcDbDatabase* db)
{
    AcDbDatabase* d = dbOrWorking(db);
    return d ? appendTo(d->currentSpaceId(), ent, close) : AcDbObjectId();
}

AcDbObjectId AddToModelSpace(AcDbEntity* ent, int close, AcDbDatabase* db)
{
    AcDbDatabase* d = dbOrWorking(db);
    return d ? appendTo(d->modelSpaceId(), ent, close) : AcDbObjectId();
}

AcDbObjectId GetTextStyleId(const wchar_t* name, AcDbDatabase* db)
{
    if (!name || !*name)
        return AcDbObjectId();
    AcDbDatabase* d = dbOrWorking(db);
    AcDbObjectId id = TSymbolTableRecord(L"STYLE", d).GetId(name);
    // Only STANDARD is made on demand; any other missing name comes back as a null id.
    if (!id.isNull() || _wcsicmp(name, L"STANDARD") != 0 || !d)
        return id;
    auto* rec = new AcDbTextStyleTableRecord();
    rec->setName(L"STANDARD");
    rec->setFileName(L"txt");
    return AddTextStyle(rec, 1, d);
}

AcDbObjectId GetLayerIdFromString(const wchar_t* name, AcDbDatabase* db)
{
    return name && *name ? TSymbolTableRecord(L"LAYER", dbOrWorking(db)).GetId(name) : AcDbObjectId();
}

AcDbObjectId GetBlockIdFromString(const wchar_t* name, AcDbDatabase* db)
{
    return name && *name ? TSymbolTableRecord(L"BLOCK", dbOrWorking(db)).GetId(name) : AcDbObjectId();
}

AcDbObjectId GetLinetypeIdFromString(const wchar_t* name, AcDbDatabase* db)
{
    if (!name || !*name)
        return AcDbObjectId();
    db = dbOrWorking(db);
    AcDbObjectId id = TSymbolTableRecord(L"LTYPE", db).GetId(name);
    // A name with wildcards does not stand for one line type to load, so the miss is final.
    if (!id.isNull() || !db || zhost::hasWildcards(name))
        return id;
    // A missing line type is loaded from the host's line-type files, found
    // on the search path or in the sys folder.
    for (const wchar_t* file : {L"ACAD.lin", L"ACADISO.lin"})
    {
        wchar_t path[1024];
        // The sys folder is tried only when the search fails. It is joined to the file name
        // directly, so it has to bring its own separator.
        std::wstring full;
        if (FindFile(file, path, 1024))
            full = path;
        else if (!zhost::sysFolder().empty())
            full = zhost::sysFolder() + file;
        // A file that does not yield the line type lets the next one be tried; the first that
        // loads ends the search.
        if (!full.empty() && acdbLoadLineTypeFile(name, full.c_str(), db) == Acad::eOk)
            return TSymbolTableRecord(L"LTYPE", db).GetId(name);
    }
    return AcDbObjectId();
}

CString GetSymbolName(AcDbObjectId id)
{
    TAcDbObjectPtr<AcDbSymbolTableRecord> rec(id, AcDb::kForRead);
    std::wstring name;
    if (rec)
        rec->getName(name);
    return CString(name.c_str());
}

// rec belongs to this function from the call on: it ends up in the table or is deleted. With flag
// zero an added record stays open for the caller to close.
AcDbObjectId AddTextStyle(AcDbTextStyleTableRecord* rec, int flag, AcDbDatabase* db)
{
    if (!rec)
        return AcDbObjectId();
    AcDbDatabase* d = dbOrWorking(db);
    // Taken now because a refused record is deleted before its name is needed for the look-up.
    std::wstring name;
    rec->getName(name);
    AcDbTextStyleTable* table = nullptr;
    if (!d || d->getTextStyleTable(table, AcDb::kForWrite) != Acad::eOk)
    {
        delete rec;
        return AcDbObjectId();
    }
    AcDbObjectId id;
    if (table->add(id, rec) != Acad::eOk)
    {
        // Closed before the look-up below, because a table open for write cannot be opened for
        // reading.
        table->close();
        delete rec;
        return TSymbolTableRecord(L"STYLE", d).GetId(name.c_str());
    }
    table->close();
    if (flag)
        rec->close();
    return id;
}

int GetEntByDxf(const wchar_t* classNames, TPickEntSet& set, int /*flag*/)
{
    if (!classNames || !*classNames)
        return RTERROR;
    int before = set.Length();
    TEntitySet ent;
    while (ent.GetNext())
        if (ent.Is(classNames))
            set.Add(ent);
    // Judged by the growth of the set, so matches that do not lengthen it give RTERROR too.
    return set.Length() > before ? RTNORM : RTERROR;
}

int GetEntityFromDatabase(AcDbDatabase* db, const wchar_t* blockName, const wchar_t* types,
                          AcDbObjectIdArray& ids)
{
    AcDbDatabase* d = dbOrWorking(db);
    if (!d || !blockName || !*blockName)
        return RTERROR;
    TAcDbObjectPtr<AcDbBlockTableRecord> block(TSymbolTableRecord(L"BLOCK", d).GetId(blockName),
                                               AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    if (!block || block->newIterator(it) != Acad::eOk || !it)
        return RTERROR;
    // Without a type pattern the ids are taken as they come, and no entity has to be opened.
    bool anyType = !types || !*types;
    int added = 0;
    for (it->start(); !it->done(); it->step())
    {
        AcDbObjectId id;
        if (it->getEntityId(id) != Acad::eOk)
            continue;
        if (!anyType)
        {
            TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
            if (!ent || !zhost::wcMatch(ent->dxfTypeName(), types))
                continue;
        }
        ids.append(id);
        ++added;
    }
    // newIterator hands over ownership. The loop above has no return, so this line is reached on
    // each run.
    delete it;
    return added > 0 ? RTNORM : RTERROR;
}

int InitGetBegin(int flags, const wchar_t* keywords)
{
    return acedInitGet(flags < 0 ? 0 : flags, keywords && *keywords ? keywords : nullptr);
}

void InitLocalMsg(int /*flag*/)
{
    // The keywords set up by InitGetBegin end with the prompt they served.
    zhost::takeInitGet();
}

bool PostCommand(const wchar_t* text, bool addEnter)
{
    std::wstring s = text ? text : L"";
    // The line feed acts as the Enter key; without it the text waits on the command line.
    if (addEnter)
        s += L"\n";
    return acedPostCommand(s.c_str());
}

int GetPickPoint(const TADSGePoint3d* base, const wchar_t* prompt, TADSGePoint3d& point)
{
    ads_point result = {0, 0, 0};
    int status = acedGetPoint(base ? base->asAdsPoint() : nullptr, prompt, result);
    // On a cancel, a keyword or an error point keeps its old value, so the caller has to check for
    // RTNORM before using it.
    if (status == RTNORM)
        point = TADSGePoint3d(result);
    return status;
}

TADSGePoint3d GetWcsCursor()
{
    resbuf rb;
    // A failed read gives the origin, which the point class also treats as no point.
    if (acedGetVar(L"LASTPOINT", &rb) != RTNORM || rb.restype != RT3DPOINT)
        return TADSGePoint3d();
    return TADSGePoint3d(rb.resval.rpoint);
}

TADSGePoint3d CapturePoint(const TADSGePoint3d& base, const TADSGePoint3d& picked)
{
    // An unreadable variable falls back to 0, and the picked point then passes unchanged.
    if (sysvarInt(L"ORTHOMODE", 0) != 1)
        return picked;
    TADSGePoint3d p = picked;
    // The larger plan offset wins, and a tie keeps x. From the base (0,0) a pick at (5,3) becomes
    // (5,0), and one at (2,-6) becomes (0,-6).
    if (std::fabs(picked.x - base.x) >= std::fabs(picked.y - base.y))
        p.y = base.y;
    else
        p.x = base.x;
    p.z = base.z;
    return p;
}

int AssureInCurrentView(const TADSGePoint3d& p1, const TADSGePoint3d& p2)
{
    AcApDocument* doc = curDoc();
    if (!doc)
        return RTERROR;
    const zhost::ViewState& view = doc->state().view;
    AcGePoint3d ll, ur;
    zhost::viewBounds(view, ll, ur);
    double minX = std::min(p1.x, p2.x), maxX = std::max(p1.x, p2.x);
    double minY = std::min(p1.y, p2.y), maxY = std::max(p1.y, p2.y);
    // A box that already lies in the view, edges included, leaves the view alone.
    if (minX >= ll.x && maxX <= ur.x && minY >= ll.y && maxY <= ur.y)
        return RTNORM;
    // The union of the old view and the box, with the view's proportions.
    minX = std::min(minX, ll.x);
    maxX = std::max(maxX, ur.x);
    minY = std::min(minY, ll.y);
    maxY = std::max(maxY, ur.y);
    double aspect = view.screenHeight > 0 ? static_cast<double>(view.screenWidth) / view.screenHeight : 1.0;
    // The view is set by its height alone, so the width is turned into the height it needs: a
    // union 300 wide and 100 high at an aspect of 1.5 needs 300 / 1.5 = 200.
    double height = std::max(maxY - minY, (maxX - minX) / (aspect > 0 ? aspect : 1.0));
    // Written as a negated test so that NaN is refused along with zero.
    if (!(height > 0))
        return RTERROR;
    zhost::setView(doc, AcGePoint3d((minX + maxX) / 2, (minY + maxY) / 2, 0.0), height);
    return RTNORM;
}

int ArxZoomTo(const TADSGePoint3d& centre, double width, double height)
{
    AcApDocument* doc = curDoc();
    width = std::fabs(width);
    height = std::fabs(height);
    // One of the two sizes may be zero, so a flat box still zooms by its other side. Infinity
    // would pass the comparison with zero, hence the separate test.
    if (!doc || !std::isfinite(width) || !std::isfinite(height) || !(width > 0 || height > 0))
        return RTERROR;
    const zhost::ViewState& view = doc->state().view;
    double aspect = view.screenHeight > 0 ? static_cast<double>(view.screenWidth) / view.screenHeight : 1.0;
    if (!(aspect > 0))
        aspect = 1.0;
    // The larger demand wins: width 200 and height 50 at an aspect of 2 give max(50, 100) = 100.
    zhost::setView(doc, AcGePoint3d(centre.x, centre.y, centre.z), std::max(height, width / aspect));
    return RTNORM;
}

int ArxZoom(const TADSGePoint3d& lowerLeft, const TADSGePoint3d& upperRight)
{
    TADSGePoint3d centre((lowerLeft.x + upperRight.x) / 2, (lowerLeft.y + upperRight.y) / 2,
                         (lowerLeft.z + upperRight.z) / 2);
    // Swapped corners give negative differences, which ArxZoomTo turns positive.
    return ArxZoomTo(centre, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y);
}

// Without a document the result is 0, which is no usable size; the same holds for the aperture and
// pick box below.
double PixelToWcs(double pixels)
{
    AcApDocument* doc = curDoc();
    return doc ? pixels * zhost::pixelSize(doc->state().view) : 0.0;
}

double GetApertureWcs()
{
    AcApDocument* doc = curDoc();
    return doc ? zhost::apertureSize(doc) : 0.0;
}

double GetPickBoxWcs()
{
    AcApDocument* doc = curDoc();
    return doc ? zhost::pickboxSize(doc) : 0.0;
}

int GetSafeSelectionEx(int mode, const TADSGePoint3d& p1, const TADSGePoint3d& p2, AcRxClass* desc,
                       TPickEntSet& set)
{
    std::vector<AcGePoint3d> corners;
    // The corners arrive in world coordinates and are passed on in the current UCS.
    for (TADSGePoint3d p : {p1, p2})
        corners.push_back(p.WcsToUcs());
    std::vector<AcDbObjectId> found;
    // A window takes what lies wholly inside, a crossing also what the box touches; any mode but 0
    // is a crossing.
    if (!zhost::selectByMode(mode == 0 ? L"W" : L"C", corners, nullptr, found))
        return RTERROR;
    int added = 0;
    for (AcDbObjectId id : found)
    {
        if (desc)
        {
            TAcDbObjectPtr<> obj(id, AcDb::kForRead);
            if (!obj || !obj->isKindOf(desc))
                continue;
        }
        // Only what Add accepts counts, so RTERROR can also mean that entities matched but none
        // was added.
        if (set.Add(id))
            ++added;
    }
    return added ? RTNORM : RTERROR;
}

int MakeVisible(const TPickEntSet& set, bool visible)
{
    AcDb::Visibility want = visible ? AcDb::kVisible : AcDb::kInvisible;
    int changed = 0;
    for (AcDbObjectId id : set.Ids())
    {
        TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForWrite);
        // An entity already in the wanted state is not counted, so a result of 0 need not be a
        // failure.
        if (!ent || ent->visibility() == want)
            continue;
        if (ent->setVisibility(want) == Acad::eOk)
            ++changed;
    }
    return changed;
}

COLORREF ColorToRGB(int colorIndex)
{
    return acedGetRGB(colorIndex);
}

bool ColorToRGB(int colorIndex, BYTE& red, BYTE& green, BYTE& blue)
{
    COLORREF rgb = acedGetRGB(colorIndex);
    // A COLORREF keeps red in its lowest byte: 0x00FF8040 gives red 0x40, green 0x80 and blue
    // 0xFF.
    red = static_cast<BYTE>(rgb & 0xFF);
    green = static_cast<BYTE>((rgb >> 8) & 0xFF);
    blue = static_cast<BYTE>((rgb >> 16) & 0xFF);
    // The three parts are filled in either way; the result tells whether the index is a colour of
    // its own, which 0 (by block) and 256 (by layer) are not.
    return colorIndex >= 1 && colorIndex <= 255;
}

bool IsArxAppLoaded(const wchar_t* moduleName)
{
    return moduleName && *moduleName && zhost::isModuleLoaded(moduleName);
}

void ReleaseEntSet(TPickEntSet& set)
{
    set.Free();
}

// Meant for entities that are in no database, since one that a drawing owns must not be deleted
// directly. Emptying the list afterwards keeps a second call from deleting the same pointers.
void ReleaseEntSet(AcDbVoidPtrArray& entities)
{
    for (void* p : entities)
        delete static_cast<AcDbEntity*>(p);
    entities.setLogicalLength(0);
}
} // namespace ZorExport

AcDbObjectId InitLayer(const wchar_t* name, int flag, AcDbDatabase* db)
{
    AcDbDatabase* d = dbOrWorking(db);
    if (!name || !*name || !d)
        return AcDbObjectId();
    AcDbObjectId id = ZorExport::GetLayerIdFromString(name, d);
    // A layer already in the drawing is returned as it is; flag affects new layers only.
    if (!id.isNull())
        return id;
    auto* rec = new AcDbLayerTableRecord();
    if (rec->setName(name) != Acad::eOk)
    {
        delete rec;
        return AcDbObjectId();
    }
    int color = 7;
    AcDbObjectId linetype;
    if (flag == 1)
        if (const StandardLayer* std = standardLayer(name))
        {
            color = std->color;
            // Looked up only, not loaded from a file: when the drawing lacks the line type, the
            // layer keeps its default one.
            if (!std->linetype.empty())
                linetype = TSymbolTableRecord(L"LTYPE", d).GetId(std->linetype.c_str());
        }
    rec->setColorIndex(color);
    if (!linetype.isNull())
        rec->setLinetypeObjectId(linetype);
    AcDbLayerTable* table = nullptr;
    if (d->getLayerTable(table, AcDb::kForWrite) != Acad::eOk)
    {
        delete rec;
        return AcDbObjectId();
    }
    // Until add succeeds the record belongs to this function; afterwards the table owns it and it
    // only has to be closed.
    if (table->add(id, rec) != Acad::eOk)
    {
        delete rec;
        id = AcDbObjectId();
    }
    else
        rec->close();
    table->close();
    return id;
}

int InitLayers(int flag)
{
    // Reads the file even if that was done before, so changes to it take effect here.
    int count = readStandardLayers();
    // Negative means that no file could be read, 0 that it held no usable line. With a flag other
    // than 1 only the table is refreshed.
    if (count <= 0 || flag != 1)
        return count;
    for (const auto& [upperName, layer] : standardLayers())
    {
        // Works on the working database. Layers the drawing lacks are skipped, not created, and
        // only the colour is brought into line, not the line type.
        TAcDbObjectPtr<AcDbLayerTableRecord> rec(ZorExport::GetLayerIdFromString(upperName.c_str()),
                                                 AcDb::kForWrite);
        if (rec)
            rec->setColorIndex(layer.color);
    }
    return count;
}

AcDbObjectId InitTextStyle(int kind, AcDbDatabase* db)
{
    if (kind != 0)
        return AcDbObjectId();
    AcDbDatabase* d = dbOrWorking(db);
    if (!d)
        return AcDbObjectId();
    std::wstring name;
    // The configuration comes back open, so the name is copied out before the close and config is
    // not used after it.
    if (TDbConfig* config = GetDwgGlobal(AcDb::kForRead, d))
    {
        name = config->GetLuSingleTextStyle();
        config->close();
    }
    AcDbObjectId id;
    if (!name.empty())
        id = ZorExport::GetTextStyleId(name.c_str(), d);
    // A configuration naming a style the drawing lost falls back as well.
    return id.isNull() ? ZorExport::GetTextStyleId(L"STANDARD", d) : id;
}

int InitBlock(const wchar_t* name, AcDbDatabase* db)
{
    if (!name || !*name)
        return 0;
    if (!ZorExport::GetBlockIdFromString(name, db).isNull())
        return 1;
    // A block the drawing lacks comes from the drawing file of its name.
    AcDbDatabase* target = db ? db : acdbHostApplicationServices()->workingDatabase();
    wchar_t path[1024];
    if (!target || !ZorExport::FindFile((std::wstring(name) + L".dwg").c_str(), path, 1024))
        return 0;
    // Made without default contents and without a document, as readDwgFile needs an empty database
    // to fill.
    AcDbDatabase side(false, true);
    if (side.readDwgFile(path) != Acad::eOk)
        return 0;
    AcDbObjectId id;
    // With false the source need not be preserved: insert may take objects out of side, which is
    // discarded on return anyway.
    return target->insert(id, name, &side, false) == Acad::eOk ? 1 : 0;
}

double DocGetPScale(AcDbDatabase* db)
{
    TDbConfig* config = GetDwgGlobal(AcDb::kForRead, dbOrWorking(db));
    // A drawing without a configuration counts as having the scale 100.
    if (!config)
        return 100.0;
    double scale = config->GetScale();
    config->close();
    return scale;
}

bool DocSetPScale(double scale, AcDbDatabase* db)
{
    // The negated test refuses NaN too, along with zero, negative values and scales up to 0.0001.
    if (!(scale > 0.0001))
        return false;
    TDbConfig* config = GetDwgGlobal(AcDb::kForWrite, dbOrWorking(db));
    if (!config)
        return false;
    config->SetScale(scale);
    config->close();
    return true;
}

int UpdateGraphic(const TPickEntSet& set)
{
    int count = 0;
    std::wstring shown;
    for (AcDbObjectId id : set.Ids())
    {
        ads_name ent;
        // An entity whose name cannot be resolved or whose update fails is left out of both the
        // count and the record.
        if (acdbGetAdsName(ent, id) == Acad::eOk && acdbEntUpd(ent) == RTNORM)
        {
            ++count;
            shown += (shown.empty() ? L"" : L" ") + id.handle().text();
        }
    }
    // Recorded like the host's redraws, so that a regeneration can be seen.
    if (count)
        zwin::Recorder::instance().record(L"updategraphic", shown);
    return count;
}

int UpdateGraphic(const ads_name hostSet)
{
    // A null selection set leaves this list empty, so the result is 0 and nothing is recorded.
    TPickEntSet set;
    if (hostSet)
        set.SetFrom(hostSet);
    return UpdateGraphic(set);
}
