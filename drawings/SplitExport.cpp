/*
 * Turns each frame record of the dialog into a drawing file of its own. ReadSplitSource takes
 * values and clones from the drawing before the dialog opens; after OK, WriteSplitSheets selects
 * what lies in each frame, writes it to a new database, adds the settings, saves it and passes the
 * file to OpenSplitDrawing through g_splitOpenRequest. A sheet that cannot be written is reported
 * and the loop goes on with the next. The caller ends with Release, since SSplitSource has no
 * destructor for its clones.
 */
#include "drawings/SplitExport.h"

#include "drawings/SplitDwgDlg.h"

#include "platform/host/database.h"
#include "platform/host/dictionary.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/hostcmd.h"
#include "platform/host/idmapping.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/pipe/pipeents.h"
#include "toolkit/DbHelpers.h"

#include <cwchar>
#include <memory>

// Static storage keeps the pointer given to executeInApplicationContext valid beyond one pass of
// the loop. All sheets share this one request, so it is filled again for each.
SSplitOpenRequest g_splitOpenRequest = {};

namespace
{
// The kernel's stroke scale follows the drawing's second scale at this
// ratio.
constexpr double kStrokeRatio = 0.286;

// The copy belongs to no database and the caller owns it. Null when the entry is missing or cannot
// be opened as a T.
template <class T> T* CloneEntry(AcDbDictionary* nod, const wchar_t* name)
{
    T* entry = nullptr;
    if (nod->getAt(name, entry, AcDb::kForRead) != Acad::eOk || !entry)
        return nullptr;
    T* copy = T::cast(entry->clone());
    entry->close();
    return copy;
}

// Puts an object under a name of the database's named-object dictionary.
void StoreEntry(AcDbDatabase* db, const wchar_t* name, AcDbObject* obj)
{
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForWrite) != Acad::eOk)
    {
        delete obj;
        return;
    }
    // The object is taken over in every case: after setAt the database owns it and it is only
    // closed, otherwise it is deleted here. Callers must not use the pointer afterwards.
    AcDbObjectId id;
    if (nod->setAt(name, obj, id) == Acad::eOk)
        obj->close();
    else
        delete obj;
    nod->close();
}

// The configuration of a sheet: the drawing's scales, fill flags and
// references carried over, the sheet's own line types.
void StoreSheetConfig(AcDbDatabase* sheet)
{
    // The values come from the drawing's live configuration, not from the clone in SSplitSource,
    // which WriteSplitSheets only tests to decide whether to come here.
    TDbConfig* src = GetDwgGlobal(AcDb::kForRead);
    if (!src)
        return;
    auto* copy = TDbConfig::cast(src->clone());
    if (!copy)
    {
        src->close();
        return;
    }
    copy->SetScale(src->GetScale());
    copy->SetScale2(src->GetScale2());
    copy->SetWallFill(src->GetWallFill());
    copy->SetColumnFill(src->GetColumnFill());
    // Bit 0x100 is taken from the drawing and the other bits stay as in the clone: 0x003 with
    // 0x101 in the drawing gives 0x103.
    copy->SetFlags((copy->GetFlags() & ~0x100) | (src->GetFlags() & 0x100));
    // An object id has a meaning only in its own database, so the ids are cleared first and then
    // filled with those of copies made in the sheet. Disabled references stay null, as do the
    // extra ones below.
    for (int i = 0; i < TDbConfig::kRefCount; ++i)
        copy->SetRefId(i, AcDbObjectId());
    for (int i = 0; i < TDbConfig::kRefCount; ++i)
        if (src->GetRefEnable(i) != 0)
            copy->SetRefId(i, CloneObjectToDatabase(src->GetRefId(i), sheet));
    for (int i = 0; i < TDbConfig::kExtraRefCount; ++i)
        copy->SetExtraRefId(i, AcDbObjectId());
    // Line types are looked up in the sheet too, as the drawing's own ids would not hold there.
    copy->SetLinetypeId(0, ZorExport::GetLinetypeIdFromString(L"DOTE", sheet));
    copy->SetLinetypeId(1, ZorExport::GetLinetypeIdFromString(L"DASH", sheet));
    copy->SetR1(src->GetR2() / kStrokeRatio);
    src->close();
    StoreEntry(sheet, TDbConfig::DictName(), copy);
}

void SetStandardFonts(AcDbDatabase* sheet, const SSplitSource& source)
{
    AcDbObjectId id = ZorExport::GetTextStyleId(L"STANDARD", sheet);
    TAcDbObjectPtr<AcDbTextStyleTableRecord> style(id, AcDb::kForWrite);
    if (!style)
        return;
    style->setBigFontFileName(source.bigFontFile);
    style->setFileName(source.fontFile);
}
} // namespace

void SSplitSource::Release()
{
    // The pointers are nulled after the delete, so a second call deletes nothing.
    delete psConfig;
    psConfig = nullptr;
    delete config;
    config = nullptr;
}

void ReadSplitSource(SSplitSource& source)
{
    // When the variable cannot be read, the struct's default of 1.0 stays.
    resbuf rb;
    if (acedGetVar(L"LTSCALE", &rb) == RTNORM && rb.restype == RTREAL)
        source.ltscale = rb.resval.rreal;
    AcDbDatabase* db = curDoc() ? curDoc()->database() : acdbHostApplicationServices()->workingDatabase();
    AcDbDictionary* nod = nullptr;
    if (db && db->getNamedObjectsDictionary(nod, AcDb::kForRead) == Acad::eOk)
    {
        source.psConfig = CloneEntry<TDbPsConfig>(nod, TDbPsConfig::DictName());
        source.config = CloneEntry<TDbConfig>(nod, TDbConfig::DictName());
        nod->close();
    }
    TAcDbObjectPtr<AcDbTextStyleTableRecord> style(ZorExport::GetTextStyleId(L"STANDARD", db),
                                                   AcDb::kForRead);
    if (style)
    {
        // Set only once the style is open, so that SetStandardFonts does not replace a sheet's
        // fonts with empty names.
        source.hasFonts = true;
        source.fontFile = style->fileName().c_str();
        source.bigFontFile = style->bigFontFileName().c_str();
    }
}

AcDbObjectId CloneObjectToDatabase(AcDbObjectId id, AcDbDatabase* target)
{
    // The working database does the copying, so the id has to belong to it.
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (id.isNull() || !target || !db)
        return AcDbObjectId();
    AcDbIdMapping map;
    AcDbObjectIdArray ids;
    ids.append(id);
    if (db->wblockCloneObjects(ids, target->blockTableId(), map, AcDb::kDrcReplace) != Acad::eOk)
        return AcDbObjectId();
    // The pair is looked up by its key, the old id, and compute fills in its value, the id in the
    // target.
    AcDbIdPair pair(id, AcDbObjectId(), false);
    return map.compute(pair) ? pair.value() : AcDbObjectId();
}

void WriteSplitSheets(const CSplitDwgDlg& dlg, const SSplitSource& source)
{
    acedCommand(RTSTR, L"ZOOM", RTSTR, L"E", RTNONE);
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    for (const SSplitFrame& frame : dlg.m_frames)
    {
        CString path = dlg.m_strFolder;
        if (path.IsEmpty() || path[path.GetLength() - 1] != L'\\')
            path += L"\\";
        path += frame.m_strFileName;
        // The open request cannot carry a longer path, and a cut one would
        // name another file.
        if (path.GetLength() >= static_cast<int>(std::size(g_splitOpenRequest.path)))
        {
            acutPrintf(L"\n文件路径过长，未拆分: %s", static_cast<const wchar_t*>(path));
            continue;
        }
        // The window is drawn in by h on each side so that a neighbour touching the frame's edge
        // is not caught: corners (0,0) and (420,297) with h = 2 give (2,2) to (418,295).
        const double h = ZorExport::GetPickBoxWcs() * 0.5;
        TADSGePoint3d c1 = frame.m_outline.GetVertex(0) + AcGeVector3d(h, h, 0);
        TADSGePoint3d c2 = frame.m_outline.GetVertex(2) - AcGeVector3d(h, h, 0);
        // A crossing window finds only what is on display, so the view moves to the frame before
        // the selection is made.
        ZorExport::ArxZoomTo(TADSGePoint3d((c1.x + c2.x) / 2, (c1.y + c2.y) / 2, 0), c2.x - c1.x,
                             c2.y - c1.y);
        TPickEntSet set;
        // Selection points are read in the user coordinate system, hence the conversion from world
        // points.
        set.Get(L"C", WcsToUcs(c1, 0), WcsToUcs(c2, 0));
        // The frame's outline lies outside the reduced window, so the frame is added by its id.
        set.Add(frame.m_idFrame);
        AcDbObjectIdArray ids;
        for (AcDbObjectId id : set.Ids())
            ids.append(id);
        AcDbDatabase* raw = nullptr;
        // With the origin as base point the contents keep their coordinates. The new database
        // belongs to this function, and the unique_ptr below deletes it on each way out.
        if (db->wblock(raw, ids, AcGePoint3d::kOrigin) != Acad::eOk || !raw)
        {
            acutPrintf(L"\n写块失败，未拆分: %s", static_cast<const wchar_t*>(path));
            continue;
        }
        std::unique_ptr<AcDbDatabase> sheet(raw);
        sheet->setLtscale(source.ltscale);
        // Each sheet gets a fresh clone, because StoreEntry gives it away while the source still
        // has to serve the next sheet.
        if (source.psConfig)
            if (auto* copy = TDbPsConfig::cast(source.psConfig->clone()))
                StoreEntry(sheet.get(), TDbPsConfig::DictName(), copy);
        if (source.config)
            StoreSheetConfig(sheet.get());
        if (source.hasFonts)
            SetStandardFonts(sheet.get(), source);
        Acad::ErrorStatus saved = sheet->saveAs(path, true, 29, nullptr);
        // The database is destroyed before the host is asked to open the file just written.
        sheet.reset();
        if (saved != Acad::eOk)
        {
            acutPrintf(L"\n保存失败，未拆分: %s", static_cast<const wchar_t*>(path));
            continue;
        }
        // wcsncpy writes no terminator when the text fills its count. The length test above lets
        // at most 255 characters through, so path and terminator fit the 256 elements.
        wcsncpy(g_splitOpenRequest.path, path, std::size(g_splitOpenRequest.path) - 1);
        g_splitOpenRequest.path[std::size(g_splitOpenRequest.path) - 1] = L'\0';
        // The dialog asks whether sheets stay open and the request whether to close them, so the
        // value is turned round.
        g_splitOpenRequest.close = dlg.m_bOpenAfterSplit ? 0 : 1;
        if (AcApDocument* doc = acDocManager->curDocument())
        {
            acDocManager->lockDocument(doc, AcAp::kWrite, nullptr, nullptr, true);
            acDocManager->executeInApplicationContext(OpenSplitDrawing, &g_splitOpenRequest);
            acDocManager->unlockDocument(doc);
        }
    }
}

// The cast is unchecked, so the argument has to point to an SSplitOpenRequest.
void OpenSplitDrawing(void* data)
{
    auto* request = static_cast<SSplitOpenRequest*>(data);
    // Paired with popResourceHandle at the end; an early return in between would leave the host's
    // resources selected.
    acDocManager->pushAcadResourceHandle();
    AcApDocument* before = acDocManager->curDocument();
    if (acDocManager->isApplicationContext())
    {
        if (request->close == 1)
            acDocManager->enableDocumentActivation();
        if (acDocManager->appContextOpenDocument(request->path) == Acad::eOk)
        {
            if (request->close == 1)
                acDocManager->activateDocument(acDocManager->curDocument());
            // Posted commands are queued and run in the order given, so the save follows the zoom
            // and the close follows the save. The last space or newline of each string ends its
            // input.
            ZorExport::PostCommand(L"zoom e ", false);
            acedPostCommand(L"QSAVE\n");
            if (request->close == 1)
                acedPostCommand(L"close\n");
        }
    }
    // The drawing that was current before becomes active again even when the sheet could not be
    // opened.
    if (before)
        acDocManager->activateDocument(before);
    acDocManager->popResourceHandle();
}
