/*
 * Supplies line type loading, library reference parsing, colour lookup, point input, zooming,
 * visibility changes, block scans and screen refreshes, mostly as thin layers over host services.
 * Where a database is taken, a null one is resolved to the working drawing by one shared helper.
 * Several overloads funnel into one body: the buffer splitter into the string splitter, the corner
 * zoom into the centre zoom, the host-set refresh into the kernel-set refresh. No state is kept
 * here between calls; it lives in the drawing, the document's view and the host's variables.
 */
#include "platform/kernel/zorexport_more.h"

#include "platform/host/arxload.h"
#include "platform/host/database.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/entdata.h"
#include "platform/host/entity.h"
#include "platform/host/entname.h"
#include "platform/host/linetypefile.h"
#include "platform/host/session.h"
#include "platform/host/selection.h"
#include "platform/host/sysvars.h"
#include "platform/host/view.h"
#include "platform/host/wildcard.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/record.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

namespace
{
AcDbDatabase* dbOrWorking(AcDbDatabase* db)
{
    return db ? db : acdbHostApplicationServices()->workingDatabase();
}

// Cuts the text to bufLen - 1 characters and terminates it, so "ABCDEF" with bufLen 4 leaves
// "ABC". A null buffer or a length below 1 writes nothing.
void copyBounded(const std::wstring& text, wchar_t* buf, int bufLen)
{
    if (!buf || bufLen <= 0)
        return;
    size_t n = std::min(text.size(), static_cast<size_t>(bufLen - 1));
    std::wmemcpy(buf, text.data(), n);
    buf[n] = L'\0';
}

int sysvarInt(const wchar_t* name, int fallback)
{
    resbuf rb;
    // The type is checked before rint is read, because the result buffer holds a union; a variable
    // of another type gives the fallback.
    if (acedGetVar(name, &rb) != RTNORM || rb.restype != RTSHORT)
        return fallback;
    return rb.resval.rint;
}
} // namespace

namespace ZorExport
{
AcDbObjectId GetLinetypeIdFromString(const wchar_t* name, AcDbDatabase* db)
{
    if (!name || !*name)
        return AcDbObjectId();
    db = dbOrWorking(db);
    AcDbObjectId id = TSymbolTableRecord(L"LTYPE", db).GetId(name);
    // A name with wildcards is tried against the table only and never reaches the file loader.
    if (!id.isNull() || !db || zhost::hasWildcards(name))
        return id;
    // A missing line type is loaded from the host's line-type files, found
    // on the search path or in the sys folder.
    for (const wchar_t* file : {L"ACAD.lin", L"ACADISO.lin"})
    {
        wchar_t path[1024];
        std::wstring full;
        if (FindFile(file, path, 1024))
            full = path;
        else if (!zhost::sysFolder().empty())
            full = zhost::sysFolder() + file;
        // A file that is found but cannot supply the line type does not end the search; the loop
        // goes on to the next one. The loader returns only a status, so the id needs a second
        // table lookup.
        if (!full.empty() && acdbLoadLineTypeFile(name, full.c_str(), db) == Acad::eOk)
            return TSymbolTableRecord(L"LTYPE", db).GetId(name);
    }
    return AcDbObjectId();
}

bool IsDigital(const wchar_t* text)
{
    if (!text || !*text)
        return false;
    // Signs, blanks and decimal points fail the test, so "-5" and "1.0" are not digital.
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
    // The size test demands at least one character between the parentheses: "A(B)" has open 1 and
    // size 4 and passes, "A()" with size 3 does not.
    if (open == std::wstring::npos || open == 0 || ref.size() < open + 3 || ref.back() != L')')
        return false;
    std::wstring lib = ref.substr(0, open);
    std::wstring mem = ref.substr(open + 1, ref.size() - open - 2);
    // Since open is the last "(", this catches a stray ")" inside the member, as in "A(B)C)".
    if (mem.find_first_of(L"()") != std::wstring::npos)
        return false;
    library = lib.c_str();
    member = mem.c_str();
    return true;
}

bool SplitSlbName(const wchar_t* reference, wchar_t* library, wchar_t* member, int bufLen)
{
    CString lib, mem;
    bool ok = SplitSlbName(reference, lib, mem);
    // Both buffers must hold bufLen characters. A failed split empties them, while a piece too
    // long is cut and the result is still true.
    copyBounded(std::wstring(lib.GetString()), library, bufLen);
    copyBounded(std::wstring(mem.GetString()), member, bufLen);
    return ok;
}

COLORREF ColorToRGB(int colorIndex)
{
    return acedGetRGB(colorIndex);
}

bool ColorToRGB(int colorIndex, BYTE& red, BYTE& green, BYTE& blue)
{
    COLORREF rgb = acedGetRGB(colorIndex);
    // A COLORREF keeps red in its lowest byte, then green, then blue. The three outputs are filled
    // even when the function returns false.
    red = static_cast<BYTE>(rgb & 0xFF);
    green = static_cast<BYTE>((rgb >> 8) & 0xFF);
    blue = static_cast<BYTE>((rgb >> 16) & 0xFF);
    return colorIndex >= 1 && colorIndex <= 255;
}

int GetPickPoint(const TADSGePoint3d* base, const wchar_t* prompt, TADSGePoint3d& point)
{
    ads_point result = {0, 0, 0};
    int status = acedGetPoint(base ? base->asAdsPoint() : nullptr, prompt, result);
    // On a cancel, a keyword or an error the caller's point keeps its former value.
    if (status == RTNORM)
        point = TADSGePoint3d(result);
    return status;
}

TADSGePoint3d GetWcsCursor()
{
    resbuf rb;
    if (acedGetVar(L"LASTPOINT", &rb) != RTNORM || rb.restype != RT3DPOINT)
        return TADSGePoint3d();
    return TADSGePoint3d(rb.resval.rpoint);
}

TADSGePoint3d CapturePoint(const TADSGePoint3d& base, const TADSGePoint3d& picked)
{
    if (sysvarInt(L"ORTHOMODE", 0) != 1)
        return picked;
    TADSGePoint3d p = picked;
    // From base (0,0) a pick at (10,3) becomes (10,0), and one at (3,10) becomes (0,10). Equal
    // distances go to the horizontal. With ortho on, z comes from the base as well.
    if (std::fabs(picked.x - base.x) >= std::fabs(picked.y - base.y))
        p.y = base.y;
    else
        p.x = base.x;
    p.z = base.z;
    return p;
}

int ArxZoomTo(const TADSGePoint3d& centre, double width, double height)
{
    AcApDocument* doc = curDoc();
    width = std::fabs(width);
    height = std::fabs(height);
    if (!doc || !std::isfinite(width) || !std::isfinite(height) || !(width > 0 || height > 0))
        return RTERROR;
    const zhost::ViewState& view = doc->state().view;
    double aspect = view.screenHeight > 0 ? static_cast<double>(view.screenWidth) / view.screenHeight : 1.0;
    // A screen width of zero would otherwise make the division below fail.
    if (!(aspect > 0))
        aspect = 1.0;
    // The view height must cover the box both ways: with aspect 2, a box 100 wide and 30 high
    // needs max(30, 100 / 2) = 50.
    zhost::setView(doc, AcGePoint3d(centre.x, centre.y, centre.z), std::max(height, width / aspect));
    return RTNORM;
}

int ArxZoom(const TADSGePoint3d& lowerLeft, const TADSGePoint3d& upperRight)
{
    TADSGePoint3d centre((lowerLeft.x + upperRight.x) / 2, (lowerLeft.y + upperRight.y) / 2,
                         (lowerLeft.z + upperRight.z) / 2);
    // The differences may be negative when the corners are swapped; ArxZoomTo takes their absolute
    // values.
    return ArxZoomTo(centre, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y);
}

bool IsArxAppLoaded(const wchar_t* moduleName)
{
    return moduleName && *moduleName && zhost::isModuleLoaded(moduleName);
}

int MakeVisible(const TPickEntSet& set, bool visible)
{
    AcDb::Visibility want = visible ? AcDb::kVisible : AcDb::kInvisible;
    int changed = 0;
    for (AcDbObjectId id : set.Ids())
    {
        TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForWrite);
        // Members already in the wanted state are skipped, so they do not count as changed.
        if (!ent || ent->visibility() == want)
            continue;
        if (ent->setVisibility(want) == Acad::eOk)
            ++changed;
    }
    return changed;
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
    bool anyType = !types || !*types;
    int added = 0;
    for (it->start(); !it->done(); it->step())
    {
        AcDbObjectId id;
        if (it->getEntityId(id) != Acad::eOk)
            continue;
        // Without a type filter the entities are not opened at all; with one, an entity that
        // cannot be opened is left out.
        if (!anyType)
        {
            TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
            if (!ent || !zhost::wcMatch(ent->dxfTypeName(), types))
                continue;
        }
        ids.append(id);
        ++added;
    }
    delete it;
    return added > 0 ? RTNORM : RTERROR;
}
} // namespace ZorExport

AcDbObjectId InitTextStyle(int kind, AcDbDatabase* db)
{
    if (kind != 0)
        return AcDbObjectId();
    AcDbDatabase* d = dbOrWorking(db);
    if (!d)
        return AcDbObjectId();
    std::wstring name;
    if (TDbConfig* config = GetDwgGlobal(AcDb::kForRead, d))
    {
        // The name is copied into a local string, so it outlives the closing of the configuration
        // object.
        name = config->GetLuSingleTextStyle();
        config->close();
    }
    AcDbObjectId id;
    if (!name.empty())
        id = ZorExport::GetTextStyleId(name.c_str(), d);
    // A configuration naming a style the drawing lost falls back as well.
    return id.isNull() ? ZorExport::GetTextStyleId(L"STANDARD", d) : id;
}

int UpdateGraphic(const TPickEntSet& set)
{
    int count = 0;
    std::wstring shown;
    for (AcDbObjectId id : set.Ids())
    {
        ads_name ent;
        // Only members that the host both names and redraws are counted and have their handles
        // listed.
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
    TPickEntSet set;
    // A null host set leaves the kernel set empty, and the result is then 0.
    if (hostSet)
        set.SetFrom(hostSet);
    return UpdateGraphic(set);
}
