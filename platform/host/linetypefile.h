// Line-type definition files (.lin): the parser and the loader that adds
// their line types to a drawing.
//
// A definition is two lines:
//
//   *NAME,description
//   A,dash,dash,...
//
// A dash is a length (positive: pen down, negative: gap, 0: dot). A dash
// may be followed by one complex element in brackets, drawn at that dash:
//
//   ["TEXT",STYLE,S=scale,R=angle,X=dx,Y=dy]   a text in a text style
//   [SHAPE,FILE.SHX,S=scale,R=angle,X=dx,Y=dy] a shape of a shape file
//
// R turns the element with the line, A=angle turns it from the UCS instead;
// angles are degrees unless they end in "r" (radians) or "g" (grads).
// Lines starting with ";" are comments. A definition with a fault of any
// kind is kept out whole; the rest of the file still loads.
#pragma once

#include "platform/host/status.h"

#include <string>
#include <string_view>
#include <vector>

class AcDbDatabase;

namespace zhost
{
struct LinElement
{
    double length = 0.0;
    enum Kind
    {
        kDash,
        kText,
        kShape,
    } kind = kDash;
    std::wstring text;  // text elements
    std::wstring shape; // shape elements: the shape's name (or number)
    std::wstring style; // text style name, or the shape file
    double scale = 1.0;
    double rotation = 0.0; // radians
    bool absolute = false; // A= rather than R=
    double x = 0.0;
    double y = 0.0;
};

struct LinDefinition
{
    std::wstring name;
    std::wstring description;
    std::vector<LinElement> elements;
    // False for a definition with a fault (its name is still known, so the
    // loader can tell "bad" from "missing").
    bool valid = false;
    // Line of its header in the file, from 1.
    int line = 0;
};

// The definitions of a file's text, in file order.
std::vector<LinDefinition> parseLinText(std::wstring_view text);
// The text of a .lin file: UTF-8 when it starts with a byte-order mark,
// otherwise the system code page (GBK).
std::wstring decodeLinBytes(std::string_view bytes);
} // namespace zhost

// Loads line types from a .lin file (a path, or a bare name found in the
// support folders) into the database (null: the working one). The name is
// matched without regard to case; a name with wildcards ("*" for all)
// loads every valid definition it matches that the drawing lacks.
// eOk; eFileNotFound / eFileAccessErr for the file; eUndefinedLineType
// when the file has no such definition; eDuplicateRecordName when the
// drawing has the line type already; eInvalidInput for a definition with a
// fault, or a text element whose style the drawing lacks.
Acad::ErrorStatus acdbLoadLineTypeFile(const wchar_t* name, const wchar_t* path, AcDbDatabase* db);
