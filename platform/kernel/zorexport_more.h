// More of the kernel's drawing helpers: name tests and splits, colours,
// point input, zooms, modules, visibility and redraw of sets, and the
// entities of a block of any database.
#pragma once

#include "platform/host/ads.h"
#include "platform/host/objectid.h"
#include "platform/host/symtab.h"
#include "platform/kernel/entset.h"
#include "platform/mfc/cstring.h"
#include "platform/kernel/tpoint.h"
#include "platform/win/windef.h"

class AcDbDatabase;

namespace ZorExport
{
// The line type's id by name, ignoring case (null database: the working
// one). A line type the drawing lacks is loaded from "ACAD.lin", else
// "ACADISO.lin" (search path, then the sys folder); null when none has it.
AcDbObjectId GetLinetypeIdFromString(const wchar_t* name, AcDbDatabase* db = nullptr);

// true when the text is one or more decimal digits and nothing else.
bool IsDigital(const wchar_t* text);

// A library reference "LIB(member)" into its library and member: the
// library is what stands before the first "(", the member what stands
// between it and the ")" that ends the reference. false (both emptied)
// for another form or an empty piece.
bool SplitSlbName(const wchar_t* reference, CString& library, CString& member);
bool SplitSlbName(const wchar_t* reference, wchar_t* library, wchar_t* member, int bufLen = 256);

// The colour index's red, green and blue as the host shows them (its
// 256-colour table); the COLORREF. By-block (0), by-layer (256) and
// indices outside answer the host's white, and false.
bool ColorToRGB(int colorIndex, BYTE& red, BYTE& green, BYTE& blue);
COLORREF ColorToRGB(int colorIndex);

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

// Zooms the current view to the world box of that centre and size (the
// view's proportions kept, so the whole box shows). RTERROR without a
// document or for a box with neither width nor height.
int ArxZoomTo(const TADSGePoint3d& centre, double width, double height);
// The same for the box of two world corners in any order.
int ArxZoom(const TADSGePoint3d& lowerLeft, const TADSGePoint3d& upperRight);

// Whether the module (file name, with or without its extension, ignoring
// case) is loaded in the host.
bool IsArxAppLoaded(const wchar_t* moduleName);

// Shows or hides every member of the set; the number of members changed.
int MakeVisible(const TPickEntSet& set, bool visible);

// The entities of the named block record ("*Model_Space" ...) of the
// database (null: the working one) whose DXF class matches the comma list
// of names (wildcards, ignoring case; null or empty: any) into ids,
// appended. RTNORM when some were added, RTERROR otherwise.
int GetEntityFromDatabase(AcDbDatabase* db, const wchar_t* blockName, const wchar_t* types,
                          AcDbObjectIdArray& ids);
} // namespace ZorExport

// The kernel's text style of a kind in the database (null: the working
// one). Kind 0, the single-line text: the style named in the drawing's
// configuration object when the drawing has it, else "STANDARD" (made
// when missing). Other kinds are not used and give null.
AcDbObjectId InitTextStyle(int kind, AcDbDatabase* db = nullptr);

// Regenerates every member of the set on screen; the number redisplayed.
int UpdateGraphic(const TPickEntSet& set);
int UpdateGraphic(const ads_name hostSet);
