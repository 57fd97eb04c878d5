// Line types put into the current drawing and given to layers: standard
// ones from the host's definition files, the module's own from the library
// "linetype.dbf", and text line types built from a text.
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/cstring.h"

// Makes sure the working drawing has the line type: 1 when it has it
// already or it loads from "ACAD.lin", failing that from "ACADISO.lin", both
// in the product's sys folder; 0 (after a message box) when neither file
// gives it.
int AddLineType(const wchar_t* name);
// Creates the text line type "LU_" + text: dash a, then a gap g carrying the
// text (scale s, rotation r, offset (-x, -y)), then a dot. 1 when created;
// 0, reported at the command line, when the name is taken or refused.
int AddLineType(CString text, double a, double x, double g, double y, double s, double r);
// The line type's id in the drawing, brought from the library when the
// drawing lacks it; null when neither has it.
AcDbObjectId LoadLuLineType(const wchar_t* name);
// Gives the layer (made when missing) the line type, from the drawing, else
// from the library, else "CONTINUOUS".
void SetLayerLineType(const wchar_t* layer, const wchar_t* linetype);
// Appends "CONTINUOUS" and then every line type of the library, names and
// comments in step.
void GetAllLuLineType(TWCStringList& names, TWCStringList& comments);
// The layer's line type name; empty when the layer is missing.
CString GetLayerLineType(const wchar_t* layer);
// As GetLayerLineType, but "ByLayer" for an existing layer while
// g_bLineTypeByLayer is set.
CString GetPipeWireLayLineType(const wchar_t* layer);

// The line type's id in the working drawing; null for a null name or a
// line type it lacks.
AcDbObjectId GetLineTypeId(const wchar_t* name);
// Adds a library record to the drawing as a line type: 1 when added; 0
// when the table does not open, or (reported at the command line) the name
// is taken or refused, or the pattern has more dashes than a line type can.
int CreateLinetypeFromRecord(CString name, CString comment, int num, bool scaledToFit, double length,
                             CString content);
// The text style that stands for a shape file in line types: the style
// named like the file, made (as a shape file) when missing.
AcDbObjectId InitLineTypeShapeStyle(CString file);
