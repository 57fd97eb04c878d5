// The kernel's drawing helpers (ZorExport) and the layer, block and
// drawing-scale functions the module calls by name.
#pragma once

#include "platform/host/acarray.h"
#include "platform/host/ads.h"
#include "platform/host/objectid.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/tpoint.h"

class AcDbDatabase;
class AcDbEntity;
class AcDbBlockTableRecord;
class AcDbTextStyleTableRecord;
class AcRxClass;

namespace ZorExport
{
// Field `index` (from 1) of a line; fields are separated by blanks, tabs,
// commas, CR and LF, a run of them counting as one. 1 with the field (cut
// to bufLen) in buf; 0 with buf empty when the line has fewer fields.
int GetStringAtIndex(const wchar_t* src, int index, wchar_t* buf, int bufLen = 256);
// A heap copy (new wchar_t[]) for a TWCStringList to own; null for null.
wchar_t* WStrNew(const wchar_t* text);

// Appends the entity to the current space of the database (null: the
// working one): its id, the entity closed when `close` is non-zero and
// left open for write otherwise. A null id on failure; the entity then
// stays the caller's.
AcDbObjectId AddToCurrentSpace(AcDbEntity* ent, int close = 1, AcDbDatabase* db = nullptr);
AcDbObjectId AddToModelSpace(AcDbEntity* ent, int close = 1, AcDbDatabase* db = nullptr);
// Adds the block definition to the block table of the database (null: the
// working one); an anonymous name ("*U") is numbered. Its id, the record
// closed when `close` is non-zero; a null id on failure, the record then
// staying the caller's.
AcDbObjectId AddBlock(AcDbBlockTableRecord* rec, int close = 1, AcDbDatabase* db = nullptr);

// Record ids by name (null database: the working one); a null id when
// there is none. GetTextStyleId makes "STANDARD" when it is asked for and
// missing.
AcDbObjectId GetTextStyleId(const wchar_t* name, AcDbDatabase* db = nullptr);
AcDbObjectId GetLayerIdFromString(const wchar_t* name, AcDbDatabase* db = nullptr);
AcDbObjectId GetBlockIdFromString(const wchar_t* name, AcDbDatabase* db = nullptr);
// The record's name, "" for an id that names no record.
CString GetSymbolName(AcDbObjectId id);
// Adds a new text style record and takes it over: its id (the record
// closed when `flag` is non-zero). When the name is taken the record is
// deleted and the existing style's id given; null when the table refuses.
AcDbObjectId AddTextStyle(AcDbTextStyleTableRecord* rec, int flag = 1, AcDbDatabase* db = nullptr);

// Every entity of the class names (comma list, wildcards) in model space
// and the paper spaces into the set: RTNORM, RTERROR when there is none.
int GetEntByDxf(const wchar_t* classNames, TPickEntSet& set, int flag = 0);

// Keyword set-up for the next prompt (acedInitGet) and its reset after it.
int InitGetBegin(int flags, const wchar_t* keywords);
void InitLocalMsg(int flag);
// Posts text to the current document's command line as given (the flag
// true adds an Enter).
bool PostCommand(const wchar_t* text, bool addEnter = false);

// View helpers. Makes the box of the two world points visible (the view
// widened to take it in; unchanged when it is inside already).
int AssureInCurrentView(const TADSGePoint3d& p1, const TADSGePoint3d& p2);
// Drawing units of a length in pixels of the current view.
double PixelToWcs(double pixels);
// The aperture and the pick box (half sizes) in drawing units.
double GetApertureWcs();
double GetPickBoxWcs();

// Adds to the set, without prompting, the entities of the class (and its
// subclasses; null: any) inside (mode 0) or crossing (mode 1) the box of
// the two world corners. RTNORM when something was added, else RTERROR.
int GetSafeSelectionEx(int mode, const TADSGePoint3d& p1, const TADSGePoint3d& p2, AcRxClass* desc,
                       TPickEntSet& set);
// Frees a host selection set / empties a kernel one.
void ReleaseEntSet(ads_name ss);
void ReleaseEntSet(TPickEntSet& set);
// Deletes the entities of an array (pieces of an explode) and empties it.
void ReleaseEntSet(AcDbVoidPtrArray& entities);

// Defines member of the drawing library archive (a path, ".DWB" added when
// it lacks it; found without regard to case, also in the search folders)
// as the block "$LIB$member" of the working drawing, LIB being the
// archive's name without folder and extension; a block of that name
// already there is used as it is. RTNORM (5100) with the block's name in
// blockName; RTERROR for a missing or damaged archive (or a name that
// does not fit), RTREJ for a member the archive lacks, RTFAIL for a
// member that is no readable drawing. blockName is empty on failure and
// the drawing unchanged.
int LoadDwbBlock(const wchar_t* archive, const wchar_t* member, wchar_t* blockName, int bufLen = 256);
// The same for a library reference "LIB(member)"; a LIB without a folder
// lies in the library folder ZorGeLib::g_sDwbPath.
int LoadDwbBlock(const wchar_t* reference, wchar_t* blockName, int bufLen = 256);
} // namespace ZorExport

// The layer's id, made when the drawing lacks it; with flag 1 a new layer
// takes its colour and line type from layerdef.dat (colour 7 and
// "Continuous" when the file does not list it, or the line type is not
// in the drawing). Null database: the working one.
AcDbObjectId InitLayer(const wchar_t* name, int flag = 1, AcDbDatabase* db = nullptr);
// Reads layerdef.dat (found on the search path) again into the standard
// layer table; with flag 1 the listed layers the drawing has get their
// standard colours. The number of layers read, -1 when the file is missing.
int InitLayers(int flag = 1);
// 1 when the database (null: the working one) has the block definition,
// after loading it from the drawing file NAME.dwg of the search folders
// when it lacks it; else 0.
int InitBlock(const wchar_t* name, AcDbDatabase* db = nullptr);
// The drawing scale kept in the configuration object (100 when none).
double DocGetPScale(AcDbDatabase* db = nullptr);
// Sets it (scales not above 0.0001 are refused): true when set.
bool DocSetPScale(double scale, AcDbDatabase* db = nullptr);
