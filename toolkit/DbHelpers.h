// The small routines through which commands touch the current drawing:
// appending entities, layers, text styles, the module's one-string
// extended data, integer, real and text system variables, the document lock,
// the drawing's configuration mode, UCS conversions, the transform of an
// entity shown through an external reference and the model background.
//
// Everything works on the host's working database, except the
// configuration mode pair, which works on ZorGeLib::g_pCurrentDb. Every
// object is opened, used and closed before a routine returns.
#pragma once

#include "platform/host/ads.h"
#include "platform/host/geometry.h"
#include "platform/host/status.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/tpoint.h"
#include "platform/mfc/cstring.h"
#include "platform/win/windef.h"

class AcAxDocLock;
class AcDbEntity;

// ---------------------------------------------------------------- entities and layers

// Appends a new entity to the current space. close non-zero: the entity is
// closed and the caller gives up its pointer; 0: it stays open for write
// and the caller closes it. The host's status of the append: on failure
// the entity is not in the drawing and stays the caller's.
Acad::ErrorStatus PostToDb(AcDbEntity* entity, int close);

// 1 when the layer is on or does not exist, 0 when it is off or the layer
// table cannot be opened.
int IsLayerOn(const wchar_t* layer);
// Switches the layer on (on non-zero) or off; a missing layer is left
// alone. 1, or 0 when the layer table cannot be opened.
int SetLayerOnOff(const wchar_t* layer, int on);
// Locks (lock non-zero) or unlocks the layer; otherwise as SetLayerOnOff.
int SetLayerLocked(const wchar_t* layer, int lock);
// Unlocks layer "0" when it is locked. 1, or 0 when the layer table cannot
// be opened.
int SetLayer0UnLocked(void);
// Gives the layer the colour index (an existing layer is recoloured, a
// missing one made with the host's defaults otherwise). 1; 0 with nothing
// changed when the table cannot be opened for write, the existing layer
// cannot be opened for write, or the new layer is refused.
int AddLayer(const wchar_t* layer, int colour);

// ---------------------------------------------------------------- text styles

// Adds a new text style with the font files (an empty big font: none).
// 1 when added; 0 when the table cannot be opened, the name is invalid
// (reported in a message box) or the table refuses the record (a style of
// that name exists: no message).
int CreateTextStyle(const wchar_t* name, const wchar_t* font, const wchar_t* bigFont);
// Sets the font files of the named style: an empty font leaves the font
// file alone, an empty big font clears the big font. 0 when the kernel
// gives no id for the name, else 1.
int ModifyTextStyle(const wchar_t* name, const wchar_t* font, const wchar_t* bigFont);

// ---------------------------------------------------------------- extended data

// The module's extended data is one string per application: (1001 app)
// (1000 value). The value written by WriteXdata, or "" when the entity
// does not open, has no data of that application, or the item after the
// name is not a string.
CString ReadXdata(TEntitySet entity, const wchar_t* app);
// Replaces the application's extended data on the entity with the one
// string (registering the application when the drawing lacks it). 1 when
// the entity took the data, 0 when it does not open for write or refuses
// the data.
int WriteXdata(TEntitySet entity, const wchar_t* app, const wchar_t* value);

// ---------------------------------------------------------------- system variables

// RTNORM with the value of a short-integer variable; RTERROR (value left
// alone) when the host does not answer or the variable is not a short.
int LUGetVar(const wchar_t* name, int* value);
// Sets an integer (short) or text variable: the host's status.
int LUSetVar(const wchar_t* name, int value);
int LUSetVar(const wchar_t* name, const wchar_t* value);
int LUSetVar(const wchar_t* name, const CString& value);
// The buffer the text LUGetVar fills, in characters with the end.
constexpr int kSysVarTextSize = 256;
// RTNORM with the text of a text system variable copied into value (a
// buffer of kSysVarTextSize characters); RTERROR, value unchanged, when
// the host does not know the name, the variable is no text, or the text
// does not fit the buffer.
int LUGetVar(const wchar_t* name, wchar_t* value);
// A real system variable: RTNORM with the value, or RTERROR (the value
// untouched) for a variable the host does not know or that is no real.
int LUGetVar(const wchar_t* name, double& value);
int LUSetVar(const wchar_t* name, double value);

template <class T, int Kind> class TPushAcadVar;

// Sets an integer system variable for the scope and puts the old value
// back at its end. A variable whose value could not be read is not written
// back.
template <> class TPushAcadVar<int, 0>
{
public:
    TPushAcadVar(const wchar_t* name, int value);
    virtual ~TPushAcadVar();
    TPushAcadVar(const TPushAcadVar&) = delete;
    TPushAcadVar& operator=(const TPushAcadVar&) = delete;

    // Whether the old value was read (and will be restored).
    bool IsSaved() const { return m_bSaved; }

private:
    TWCString m_sName;
    int m_nSaved = 80;
    bool m_bSaved = false;
};

// ---------------------------------------------------------------- document lock, configuration mode

// Locks the current document for the scope when the code runs in the
// application context (a modeless window); in a command the host's own
// lock covers the work and none is taken.
class TAutoDocLock
{
public:
    TAutoDocLock();
    ~TAutoDocLock();
    TAutoDocLock(const TAutoDocLock&) = delete;
    TAutoDocLock& operator=(const TAutoDocLock&) = delete;

    // Whether this guard holds a lock of the document.
    bool IsLocked() const;

private:
    AcAxDocLock* m_pLock = nullptr;
};

// The configuration mode value of the kernel's current drawing (0-65535),
// 3 when it has no configuration object.
int GetDwgConfigMode(void);
// Stores the low 16 bits of mode. 1, or 0 when there is no configuration
// object.
int SetDwgConfigMode(int mode);

// ---------------------------------------------------------------- coordinates and colours

// From the current UCS to the world (disp non-zero: a displacement); the
// origin when the host cannot convert.
TADSGePoint3d UcsToWcs(TADSGePoint3d point, int disp);
TADSGePoint3d WcsToUcs(TADSGePoint3d point, int disp);
// A direction angle between the systems, in [0, 2pi).
double AngleUcsToWcs(double angle);
double AngleWcsToUcs(double angle);
// The block transform of the one reference through which an entity of an
// external reference is shown; the identity for an entity of the drawing
// itself or when the reference cannot be told (inserted more than once).
AcGeMatrix3d GetXrefEntityTransform(TEntitySet entity);
// The model-space background colour (0x00BBGGRR).
DWORD GetModelBkColor(void);
