/*
 * Keeps the library of line types in a table and converts between drawing line types, table
 * records and the bracketed Content text. The table's current record is shared state:
 * FindLineTypeLibRecord places it, and reading and updating act on wherever it stands.
 * GetLineTypeRecord builds Content through FormatLinetypeTextElement, and ParseLinetypeTextElement
 * takes single elements apart again. The export walks the whole table and so moves the current
 * record as well.
 */
#include "layers/LineTypeLib.h"

#include "frame/Globals.h"
#include "platform/host/dbobject.h"
#include "platform/host/objectid.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/msgbox.h"
#include "platform/mfc/wnd.h"
#include "platform/win/codepage.h"
#include "platform/win/crt.h"
#include "platform/win/userfile.h"
#include "platform/win/winformat.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

const wchar_t* const kLineTypeLibName = L"linetype.dbf";

namespace
{
const wchar_t kSeparator[] = L"|&|";

void Report(CWnd* owner, const CString& text)
{
    if (owner)
        owner->MessageBox(text);
    else
        AfxMessageBox(text);
}

// The text and style fields sit between commas inside brackets: the three
// characters that would end them early are written as %XX.
CString EscapeField(const wchar_t* text)
{
    // "A,B]" becomes "A%2CB%5D". The percent sign needs its own escape: a literal "%2C" is written
    // "%252C", or it would be read back as a comma.
    CString out;
    for (const wchar_t* p = text ? text : L""; *p; ++p)
    {
        if (*p == L'%')
            out += L"%25";
        else if (*p == L',')
            out += L"%2C";
        else if (*p == L']')
            out += L"%5D";
        else
            out += *p;
    }
    return out;
}

// Only the three escapes are read back, so any other "%" (such as the
// "%%c" codes of texts in old records) stays as written.
CString UnescapeField(const CString& text)
{
    if (text.Find(L'%') < 0)
        return text;
    CString out;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i)
    {
        // Two more characters must follow for an escape to be complete; a "%" nearer the end is
        // copied as it is.
        if (text[i] == L'%' && i + 2 < length)
        {
            CString code = text.Mid(i + 1, 2);
            code.MakeUpper();
            wchar_t ch = 0;
            if (code == L"25")
                ch = L'%';
            else if (code == L"2C")
                ch = L',';
            else if (code == L"5D")
                ch = L']';
            if (ch)
            {
                out += ch;
                // With the loop's own step this passes the whole escape. The decoded character is
                // not looked at again, so "%252C" gives "%2C" and not a comma.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// "%.3f" of the stored offset, which is minus the offset; a zero is written
// without a sign.
double StoredOffset(double offset)
{
    // Negating 0.0 gives minus zero, which would print as "-0.000". It still compares equal to
    // 0.0, so the plain zero is returned instead.
    double stored = -offset;
    return stored == 0.0 ? 0.0 : stored;
}
} // namespace

DbfTable* OpenLineTypeLib(DbfHandle& handle, CWnd* owner, CString* path, bool report)
{
    wchar_t found[256] = {};
    if (!ZorExport::FindFile(kLineTypeLibName, found, 256))
    {
        if (report)
            Report(owner, L"对不起，没有发现linetype.dbf文件！");
        return nullptr;
    }
    // Filled before the table is opened, so the caller knows the path even when opening fails.
    if (path)
        *path = found;
    handle.mode = 0;
    DbfTable* table = handle.Open(found);
    if (!table && report)
        Report(owner, WinFormat(L"%s文件只读或损坏！", found).c_str());
    return table;
}

// On 1 the table stands on the record found, ready to be read or updated. On 0 after a search it
// stands at the end, where there is no record to use. A null table or name gives 0 without moving.
int FindLineTypeLibRecord(DbfTable* table, const wchar_t* name)
{
    if (!table || !name)
        return 0;
    for (table->MoveFirst(1); !table->IsEOF(); table->MoveNext(1))
    {
        CString recordName;
        table->GetFieldValue(L"Name", recordName);
        if (recordName.CompareNoCase(name) == 0)
            return 1;
    }
    return 0;
}

void ReadLineTypeLibRecord(const DbfTable* table, SLineTypeRecord& record)
{
    table->GetFieldValue(L"Name", record.csName);
    table->GetFieldValue(L"Comment", record.csComment);
    table->GetFieldValue(L"Num", record.csNum);
    table->GetFieldValue(L"Scale", record.csScale);
    table->GetFieldValue(L"Length", record.csLength);
    table->GetFieldValue(L"Content", record.csContent);
}

namespace
{
// The template passes the value on in its own type, so that text, integers and reals each reach
// the matching SetFieldValue.
template <class T> void SetField(DbfTable* table, const wchar_t* name, T value)
{
    table->Edit();
    table->SetFieldValue(name, value);
    table->Update();
}
} // namespace

// Name is left out because it is the key the record was found by. Text that is not a number is
// stored as 0, and "12.7" in Num as 12.
void UpdateLineTypeLibRecord(DbfTable* table, const SLineTypeRecord& record)
{
    SetField(table, L"Comment", record.csComment.GetString());
    SetField(table, L"Num", _wtoi(record.csNum));
    SetField(table, L"Scale", _wtoi(record.csScale));
    SetField(table, L"Length", _wtof(record.csLength));
    SetField(table, L"Content", record.csContent.GetString());
}

void AppendLineTypeLibRecord(DbfTable* table, const SLineTypeRecord& record)
{
    // The new record must be begun before its fields are set, since the update writes to the
    // current record, and ended after the last of them.
    table->BeginAppend();
    SetField(table, L"Name", record.csName.GetString());
    UpdateLineTypeLibRecord(table, record);
    table->EndAppend();
}

// Counts bracket pairs from 0 until the n-th, then splits it at its commas. The first "]" after a
// "[" ends the element, which holds because FormatLinetypeTextElement escapes that character in
// texts.
void ParseLinetypeTextElement(int n, CString content, double& dash, CString& text, CString& style,
                              double& scale, double& rotation, double& xOffset, double& yOffset)
{
    CString element;
    bool taken = false;
    int count = 0;
    for (int open = content.Find(L'['); open >= 0;)
    {
        int close = content.Find(L']', open);
        // An opening bracket that is never closed ends the search, and the element counts as
        // missing.
        if (close < 0)
            break;
        if (count == n)
        {
            element = content.Mid(open + 1, close - open - 1);
            taken = true;
            break;
        }
        ++count;
        open = content.Find(L'[', close);
    }
    if (!taken || element.IsEmpty())
        return;

    int comma = element.Find(L',');
    // Unlike the other fields, the dash is set for any element that is not empty: "[0.5]" has no
    // comma and gives 0.
    dash = comma < 0 ? 0.0 : _wtof(element.Left(comma));
    // A field counts only when a comma closes it.
    for (int field = 0; comma >= 0 && field < 6; ++field)
    {
        // In "0.500,GAS,STD,0.80,0.000,1.200,0.400," the last comma closes the y offset; without
        // it yOffset would keep the caller's value.
        int next = element.Find(L',', comma + 1);
        if (next < 0)
            break;
        CString value = element.Mid(comma + 1, next - comma - 1);
        switch (field)
        {
        case 0:
            text = UnescapeField(value);
            break;
        case 1:
            style = UnescapeField(value);
            break;
        case 2:
            scale = _wtof(value);
            break;
        case 3:
            rotation = _wtof(value);
            break;
        case 4:
            xOffset = _wtof(value);
            // Both offsets come back as stored, with the sign still turned: a text at -1.2 is
            // stored as 1.200 and read as 1.2. They must be negated before they go into
            // FormatLinetypeTextElement again.
            break;
        default:
            yOffset = _wtof(value);
            break;
        }
        comma = next;
    }
}

CString FormatLinetypeTextElement(double dash, const wchar_t* text, const wchar_t* style, double scale,
                                  double rotation, double xOffset, double yOffset)
{
    CString element;
    // Dash -0.5 with text "GAS", style "STD", scale 0.8, rotation 0 and offset (-1.2, -0.4) gives
    // "[-0.500,GAS,STD,0.80,0.000,1.200,0.400,]". The comma before the bracket is needed, as the
    // parser ignores a field that none closes.
    element.Format(L"[%.3f,%s,%s,%.2f,%.3f,%.3f,%.3f,]", dash, EscapeField(text).GetString(),
                   EscapeField(style).GetString(), scale, rotation, StoredOffset(xOffset),
                   StoredOffset(yOffset));
    return element;
}

bool IsLinetypeShapeFile(const wchar_t* style)
{
    CString name = style ? style : L"";
    name.MakeLower();
    // Greater than 0, so a bare ".shx" with no name before it does not count.
    return name.Find(L".shx") > 0;
}

void GetLineTypeRecord(const AcDbLinetypeTableRecord* linetype, SLineTypeRecord& record)
{
    record.csName = linetype->name().c_str();
    record.csComment = linetype->comments().c_str();
    const int count = linetype->numDashes();
    record.csNum.Format(L"%d", count);
    record.csLength.Format(L"%.3f", linetype->patternLength());
    record.csScale.Format(L"%d", linetype->isScaledToFit() ? 1 : 0);
    // The elements are appended below, so content left from an earlier use of the record has to go
    // first.
    record.csContent.Empty();
    for (int i = 0; i < count; ++i)
    {
        CString text = linetype->textAt(i).c_str();
        CString style;
        AcDbObjectId styleId = linetype->shapeStyleAt(i);
        // A dash with no style carries neither text nor shape, and both fields are written empty.
        if (!styleId.isNull())
        {
            // A style without text means a shape. Its number goes into the text field and its font
            // file into the style field, where IsLinetypeShapeFile can recognise it by ".shx". If
            // the style cannot be opened, that field stays empty.
            if (text.IsEmpty())
            {
                text.Format(L"%d", linetype->shapeNumberAt(i));
                AcDbTextStyleTableRecord* shapes = nullptr;
                if (acdbOpenObject(shapes, styleId, AcDb::kForRead) == Acad::eOk)
                {
                    style = shapes->fileName().c_str();
                    shapes->close();
                }
            }
            else
                style = ZorExport::GetSymbolName(styleId);
        }
        else
            text.Empty();
        AcGeVector2d offset = linetype->shapeOffsetAt(i);
        record.csContent +=
            FormatLinetypeTextElement(linetype->dashLengthAt(i), text, style, linetype->shapeScaleAt(i),
                                      linetype->shapeRotationAt(i), offset.x, offset.y);
    }
}

bool WriteLineTypeText(DbfTable* table, const CString& ltPath)
{
    // A text file with Windows line ends, written whole: the file before stays
    // as its backup, and an export that fails leaves both as they were.
    CString header = L"LU_LINETYPE,HZTXT,SIMPLEX,0,3.5,0.8";
    // The header is spelled with commas and gets the same "|&|" between its fields as the records
    // below it.
    header.Replace(L",", kSeparator);
    std::string out = WideToGbk(header.GetString()) + "\r\n";
    for (table->MoveFirst(1); !table->IsEOF(); table->MoveNext(1))
    {
        SLineTypeRecord record;
        ReadLineTypeLibRecord(table, record);
        CString line = record.csName + kSeparator + record.csComment + kSeparator + record.csNum +
                       kSeparator + record.csScale + kSeparator + record.csLength + kSeparator +
                       record.csContent;
        out += WideToGbk(line.GetString()) + "\r\n";
    }
    // The whole text is built in memory first, so the target file is touched only once everything
    // has been read.
    return WriteUserFileW(ltPath, out, ltPath + L".bak") != FALSE;
}

void ExportLineTypeLib()
{
    // The table is taken straight from g_csSysPath, without the search OpenLineTypeLib makes.
    CString path = g_csSysPath + kLineTypeLibName;
    DbfHandle handle;
    DbfTable* table = handle.Open(path);
    // Cutting three characters removes "dbf" but keeps the dot, so "linetype.dbf" becomes
    // "linetype.lt" in the same folder.
    if (table)
        WriteLineTypeText(table, path.Left(path.GetLength() - 3) + L"lt");
    // Reached whether or not the table opened.
    handle.Close();
}
