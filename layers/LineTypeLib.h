// The module's line-type library, the table "linetype.dbf" on the search
// path: one record per line type (Name, Comment, Num, Scale, Length and
// Content, the dash elements as text), the rules that turn a drawing line
// type into a record, and the text export linetype.lt.
//
// Content holds one element per dash, "[dash,text,style,scale,rotation,
// x,y,]". In the text and style fields "%", "," and "]" are written as
// "%25", "%2C" and "%5D" so that any text survives; other text reads as it
// is, so records written before the escapes read as before. The offsets
// are kept as minus their value (the module's text line types sit at
// negative offsets, and those records read as they always did).
#pragma once

#include "platform/mfc/cstring.h"
#include "toolkit/DbfTable.h"

class AcDbLinetypeTableRecord;
class CWnd;

// One record of the library, every field as text (as the table gives it and
// the library dialog lists it).
struct SLineTypeRecord
{
    CString csName;
    CString csComment;
    CString csNum;
    CString csScale;
    CString csLength;
    CString csContent;
};

// The table's file name, "linetype.dbf".
extern const wchar_t* const kLineTypeLibName;

// Finds "linetype.dbf" with ZorExport::FindFile and opens it for reading
// and writing in `handle`. A missing table is reported as
// "对不起，没有发现linetype.dbf文件！", one that does not open as
// "%s文件只读或损坏！" with its path, in a message box of `owner` (null: the
// host's; nothing when `report` is false). The open table, or null; the
// caller closes the handle either way. `path` (when given) receives the
// path found.
DbfTable* OpenLineTypeLib(DbfHandle& handle, CWnd* owner = nullptr, CString* path = nullptr,
                          bool report = true);
// Moves to the first record, from the start and skipping deleted ones,
// whose Name equals `name` ignoring case: 1 when found, 0 at the end.
int FindLineTypeLibRecord(DbfTable* table, const wchar_t* name);
// The six fields of the current record as text.
void ReadLineTypeLibRecord(const DbfTable* table, SLineTypeRecord& record);
// Writes Comment, Num, Scale, Length and Content of the current record,
// each field in its own edit-and-update step (Num and Scale as integers,
// Length as a real).
void UpdateLineTypeLibRecord(DbfTable* table, const SLineTypeRecord& record);
// Appends a record with all six fields.
void AppendLineTypeLibRecord(DbfTable* table, const SLineTypeRecord& record);

// Element n (from 0) of a Content text. Out-parameters whose fields are
// missing keep their values; a missing or empty element sets none.
void ParseLinetypeTextElement(int n, CString content, double& dash, CString& text, CString& style,
                              double& scale, double& rotation, double& xOffset, double& yOffset);
// One element of Content for a dash: text and style escaped, the offset
// (xOffset, yOffset) stored as minus its value.
CString FormatLinetypeTextElement(double dash, const wchar_t* text, const wchar_t* style, double scale,
                                  double rotation, double xOffset, double yOffset);
// Whether an element's style field names a shape file: ".shx", in any case,
// after its first character.
bool IsLinetypeShapeFile(const wchar_t* style);

// Num, Scale, Length and Content of a drawing line type (the record open
// for reading), with its name and comments.
void GetLineTypeRecord(const AcDbLinetypeTableRecord* linetype, SLineTypeRecord& record);

// Writes the table's text form to the path: the header line, then one line
// per live record. The file before stays as "<path>.bak"; false (both as they
// were) when the file cannot be written.
bool WriteLineTypeText(DbfTable* table, const CString& ltPath);
// Writes linetype.lt beside g_csSysPath's "linetype.dbf". Silent on every failure.
void ExportLineTypeLib();
