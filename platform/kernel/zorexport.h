// The kernel's drawing helpers (ZorExport): names and fields, records by
// name, adding to a drawing, point input and keywords, views and zooms,
// selections and their visibility, colours, loaded modules; and the
// layer, text style, block and drawing-scale functions the module calls
// by name.
#pragma once

#include "platform/host/acarray.h"
#include "platform/host/ads.h"
#include "platform/host/objectid.h"
#include "platform/host/symtab.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/tpoint.h"
#include "platform/mfc/cstring.h"
#include "platform/win/windef.h"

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

// true when the text is one or more decimal digits and nothing else.
bool IsDigital(const wchar_t* text);

// A library reference "LIB(member)" into its library and member: the
// library is what stands before the first "(", the member what stands
// between it and the ")" that ends the reference. false (both emptied)
// for another form or an empty piece.
bool SplitSlbName(const wchar_t* reference, CString& library, CString& member);
bool SplitSlbName(const wchar_t* reference, wchar_t* library, wchar_t* member, int bufLen = 256);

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
// The line type's id by name, ignoring case (null database: the working
// one). A line type the drawing lacks is loaded from "ACAD.lin", else
// "ACADISO.lin" (search path, then the sys folder); null when none has it.
AcDbObjectId GetLinetypeIdFromString(const wchar_t* name, AcDbDatabase* db = nullptr);
// The record's name, "" for an id that names no record.
CString GetSymbolName(AcDbObjectId id);
// Adds a new text style record and takes it over: its id (the record
// closed when `flag` is non-zero). When the name is taken the record is
// deleted and the existing style's id given; null when the table refuses.
AcDbObjectId AddTextStyle(AcDbTextStyleTableRecord* rec, int flag = 1, AcDbDatabase* db = nullptr);

// Every entity of the class names (comma list, wildcards) in model space
// and the paper spaces into the set: RTNORM, RTERROR when there is none.
int GetEntByDxf(const wchar_t* classNames, TPickEntSet& set, int flag = 0);
// The entities of the named block record ("*Model_Space" ...) of the
// database (null: the working one) whose DXF class matches the comma list
// of names (wildcards, ignoring case; null or empty: any) into ids,
// appended. RTNORM when some were added, RTERROR otherwise.
int GetEntityFromDatabase(AcDbDatabase* db, const wchar_t* blockName, const wchar_t* types,
                          AcDbObjectIdArray& ids);

// Keyword set-up for the next prompt (acedInitGet) and its reset after it.
int InitGetBegin(int flags, const wchar_t* keywords);
void InitLocalMsg(int flag);
// Posts text to the current document's command line as given (the flag
// true adds an Enter).
bool PostCommand(const wchar_t* text, bool addEnter = false);

// Asks for a point (UCS), with a rubber band from the base when one is
// given: the host's status, 5100 with the point.
int GetPickPoint(const TADSGePoint3d* base, const wchar_t* prompt, TADSGePoint3d& point);
// The cursor's last position as the host's point input left it, in the
// current UCS like every input point (callers convert it).
TADSGePoint3d GetWcsCursor();
// The placement point of a point picked with a base point (both UCS): with
// ortho on, the pick drawn onto the horizontal or vertical through the
// base, whichever is nearer; else the pick itself.
TADSGePoint3d CapturePoint(const TADSGePoint3d& base, const TADSGePoint3d& picked);

// View helpers. Makes the box of the two world points visible (the view
// widened to take it in; unchanged when it is inside already).
int AssureInCurrentView(const TADSGePoint3d& p1, const TADSGePoint3d& p2);
// Zooms the current view to the world box of that centre and size (the
// view's proportions kept, so the whole box shows). RTERROR without a
// document or for a box with neither width nor height.
int ArxZoomTo(const TADSGePoint3d& centre, double width, double height);
// The same for the box of two world corners in any order.
int ArxZoom(const TADSGePoint3d& lowerLeft, const TADSGePoint3d& upperRight);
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
// Shows or hides every member of the set; the number of members changed.
int MakeVisible(const TPickEntSet& set, bool visible);

// The colour index's red, green and blue as the host shows them (its
// 256-colour table); the COLORREF. By-block (0), by-layer (256) and
// indices outside answer the host's white, and false.
bool ColorToRGB(int colorIndex, BYTE& red, BYTE& green, BYTE& blue);
COLORREF ColorToRGB(int colorIndex);

// Whether the module (file name, with or without its extension, ignoring
// case) is loaded in the host.
bool IsArxAppLoaded(const wchar_t* moduleName);

// Empties a kernel selection set.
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
// The kernel's text style of a kind in the database (null: the working
// one). Kind 0, the single-line text: the style named in the drawing's
// configuration object when the drawing has it, else "STANDARD" (made
// when missing). Other kinds are not used and give null.
AcDbObjectId InitTextStyle(int kind, AcDbDatabase* db = nullptr);
// 1 when the database (null: the working one) has the block definition,
// after loading it from the drawing file NAME.dwg of the search folders
// when it lacks it; else 0.
int InitBlock(const wchar_t* name, AcDbDatabase* db = nullptr);
// The drawing scale kept in the configuration object (100 when none).
double DocGetPScale(AcDbDatabase* db = nullptr);
// Sets it (scales not above 0.0001 are refused): true when set.
bool DocSetPScale(double scale, AcDbDatabase* db = nullptr);

// Regenerates every member of the set on screen; the number redisplayed.
int UpdateGraphic(const TPickEntSet& set);
int UpdateGraphic(const ads_name hostSet);
