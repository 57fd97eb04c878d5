/*
 * Reads the layer definition file into records, writes changed records back, and carries colour or
 * name changes into the drawing. TLayerDefFile::Read keeps every line beside the records, and
 * m_nLine ties a record to its line, so Write has to be called on the object that did the Read.
 * The setters follow one path: read the file afresh, change the first matching record, write, and
 * touch the drawing only when Write returned 1. IsExternalBlock stands apart and only queries the
 * drawing's block table.
 */
#include "layers/LayerData.h"

#include "platform/host/database.h"
#include "platform/host/symtab.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/codepage.h"
#include "platform/win/crt.h"
#include "platform/win/files.h"
#include "platform/win/userfile.h"

#include <cstdio>

CLayerData::CLayerData(const wchar_t* layerName, const wchar_t* chnName, const wchar_t* lineType,
                       const wchar_t* sysName, int color)
    : m_csLayerName(layerName), m_csChnName(chnName), m_csLineType(lineType), m_csSysName(sysName),
      m_nColor(color)
{
}

// Leaves line type and system name empty. As with the other constructor, m_nLine stays -1, so
// Write appends the record unless Read sets its line.
CLayerData::CLayerData(const wchar_t* layerName, const wchar_t* chnName, int color)
    : m_csLayerName(layerName), m_csChnName(chnName), m_nColor(color)
{
}

namespace
{
const wchar_t kLayerDefName[] = L"layerdef.dat";

bool IsSeparator(wchar_t c)
{
    // The kernel's field splitter treats these alike.
    return c == L' ' || c == L'\t' || c == L',' || c == L'\r' || c == L'\n';
}

// What follows the fifth field of a line, from the separator on; empty
// when the line has at most five fields.
std::wstring ExtraFields(const std::wstring& line)
{
    // Each round skips separators and then one field. For "a b 3 c d  x" p ends just after d, and
    // "  x" is returned with its two blanks, ready to be put behind a rewritten line.
    size_t p = 0;
    for (int field = 0; field < 5; ++field)
    {
        while (p < line.size() && IsSeparator(line[p]))
            ++p;
        while (p < line.size() && !IsSeparator(line[p]))
            ++p;
    }
    // Looks ahead without moving p: separators alone after the fifth field do not count as extra
    // text.
    size_t q = p;
    while (q < line.size() && IsSeparator(line[q]))
        ++q;
    return q < line.size() ? line.substr(p) : std::wstring();
}

// Reads the whole file as bytes; false when it does not open or read.
bool ReadAll(const wchar_t* path, std::string& bytes)
{
    // Binary mode keeps CR LF pairs as they are on disk, which the byte-for-byte rewrite depends
    // on.
    FILE* fp = _wfopen(path, L"rb");
    if (!fp)
        return false;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, fp)) > 0)
        bytes.append(chunk, n);
    // fread returns 0 both at the end and on an error; ferror tells them apart, so that a
    // half-read file is not later written back as the whole.
    bool ok = !ferror(fp);
    fclose(fp);
    return ok;
}

// The colour is compared as a number, not as field text: a line with "007" equals a record of
// colour 7 and keeps its bytes.
bool SameRecord(const CLayerData& rec, const CString (&fields)[5], int color)
{
    return rec.m_csChnName == fields[0] && rec.m_csLayerName == fields[1] && rec.m_nColor == color &&
           rec.m_csLineType == fields[3] && rec.m_csSysName == fields[4];
}

// Colours a drawing layer can take.
bool IsLayerColor(int color)
{
    return color >= 1 && color <= 255;
}

// Gives the drawing's layer the colour; a layer the drawing lacks is left
// alone, one that does not open for writing is reported.
void SetDrawingLayerColor(const wchar_t* layerName, int color)
{
    AcDbObjectId id = ZorExport::GetLayerIdFromString(layerName);
    if (id.isNull() || !IsLayerColor(color))
        return;
    AcDbLayerTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, id, AcDb::kForWrite) != Acad::eOk)
    {
        AfxMessageBox(L"层写保护！");
        return;
    }
    rec->setColorIndex(color);
    rec->close();
}

// A layer name the blank-separated file can hold and read back.
bool IsStorableLayerName(const wchar_t* name)
{
    if (!name || !*name)
        return false;
    // A separator would split the name on the next read: "A B" would come back as layer A with B
    // in the colour field, which _wtoi turns into 0.
    for (const wchar_t* p = name; *p; ++p)
        if (IsSeparator(*p))
            return false;
    return true;
}

// When no record matches, Write has nothing to do and returns 1, so the drawing's layer is still
// coloured though the file does not list it.
void SetColorInFileAndDrawing(const wchar_t* layerName, int color)
{
    if (!layerName)
        return;
    TDPtrList<CLayerData> records(true);
    TLayerDefFile file;
    if (file.Read(records) != LayerDefRead::kOk)
        return;
    // Only the first matching record changes, the same one GetLayerColorIdx returns.
    for (int i = 0; i < records.Length(); ++i)
        if (records[i]->m_csLayerName == layerName)
        {
            records[i]->m_nColor = color;
            break;
        }
    if (!file.Write(records))
        return;
    SetDrawingLayerColor(layerName, color);
}
} // namespace

CString FormatLayerLine(const CLayerData& rec)
{
    CString line;
    // The order must match the field numbers Read uses: 1 Chinese name, 2 layer name, 3 colour, 4
    // line type, 5 system name.
    line.Format(L"%s %s %d %s %s", rec.m_csChnName.GetString(), rec.m_csLayerName.GetString(), rec.m_nColor,
                rec.m_csLineType.GetString(), rec.m_csSysName.GetString());
    return line;
}

CString LayerDefField(const std::wstring& line, int index)
{
    // No field is longer than its line, so line length plus the terminator is enough. The zeros
    // give an empty text if nothing is copied in.
    std::vector<wchar_t> buf(line.size() + 1, 0);
    ZorExport::GetStringAtIndex(line.c_str(), index, buf.data(), static_cast<int>(buf.size()));
    return CString(buf.data());
}

bool ReadLayerDefLines(const wchar_t* path, std::vector<SLayerDefLine>& lines)
{
    std::string bytes;
    if (!ReadAll(path, bytes))
        return false;
    // Splitting the raw bytes works for code page 936, where the second byte of a character is
    // never CR or LF.
    size_t pos = 0;
    // For "a\r\nb" the first pass takes "a" with cr and eol set; the second takes "b" with eol
    // false and moves pos to 5, past the size of 4. A file ending in a line feed gives no empty
    // last line.
    while (pos < bytes.size())
    {
        size_t end = bytes.find('\n', pos);
        SLayerDefLine line;
        line.eol = end != std::string::npos;
        if (!line.eol)
            end = bytes.size();
        line.bytes = bytes.substr(pos, end - pos);
        if (!line.bytes.empty() && line.bytes.back() == '\r')
        {
            line.bytes.pop_back();
            line.cr = true;
        }
        pos = end + 1;
        lines.push_back(std::move(line));
    }
    return true;
}

// Clears what an earlier read left in this object but not `records`; records still in that list
// would carry line numbers of the earlier read.
LayerDefRead TLayerDefFile::Read(TDPtrList<CLayerData>& records)
{
    m_lines.clear();
    m_path.Empty();
    wchar_t path[256] = {0};
    if (!ZorExport::FindFile(kLayerDefName, path, 256))
        return LayerDefRead::kNotFound;
    // Set before the reading, so Path() names the file even when the result is kUnreadable.
    m_path = path;
    std::vector<SLayerDefLine> read;
    if (!ReadLayerDefLines(path, read))
        return LayerDefRead::kUnreadable;

    for (SLayerDefLine& l : read)
    {
        Line line;
        line.bytes = std::move(l.bytes);
        line.cr = l.cr;
        line.eol = l.eol;

        std::wstring wide = GbkToWide(line.bytes);
        for (int f = 0; f < 5; ++f)
            line.fields[f] = LayerDefField(wide, f + 1);
        line.isRecord = !line.fields[0].IsEmpty() && !line.fields[1].IsEmpty();
        if (line.isRecord)
        {
            line.extra = ExtraFields(wide);
            line.color = _wtoi(line.fields[2]);
            // The constructor takes the layer name first while the file has the Chinese name
            // first, hence fields[1] before fields[0].
            auto* rec =
                new CLayerData(line.fields[1], line.fields[0], line.fields[3], line.fields[4], line.color);
            // The line is pushed only further down, so the current size is the index it will get.
            rec->m_nLine = static_cast<int>(m_lines.size());
            records.Append(rec);
        }
        m_lines.push_back(std::move(line));
    }
    return LayerDefRead::kOk;
}

// A record whose m_nLine is -1, or points at a line that holds no layer, counts as changed without
// a comparison.
int TLayerDefFile::IsChanged(const TDPtrList<CLayerData>& records) const
{
    for (int i = 0; i < records.Length(); ++i)
    {
        const CLayerData* rec = records[i];
        int n = rec->m_nLine;
        if (n < 0 || n >= static_cast<int>(m_lines.size()) || !m_lines[n].isRecord ||
            !SameRecord(*rec, m_lines[n].fields, m_lines[n].color))
            return 1;
    }
    return 0;
}

int TLayerDefFile::Write(const TDPtrList<CLayerData>& records, const wchar_t* path)
{
    CString target = path ? CString(path) : m_path;
    if (target.IsEmpty())
        return 0;
    // Unchanged records end here with success, even if the file is read-only.
    if (!IsChanged(records))
        return 1;
    // A read-only file stays as it is, as it would if opened for writing.
    if (_waccess(target, 0) == 0 && _waccess(target, 2) != 0)
        return 0;

    // The records by the line they came from; the others go at the end.
    std::vector<const CLayerData*> byLine(m_lines.size(), nullptr);
    std::vector<const CLayerData*> added;
    for (int i = 0; i < records.Length(); ++i)
    {
        const CLayerData* rec = records[i];
        // Of two records with the same m_nLine the first keeps the line and the second is
        // appended, so neither is lost.
        int n = rec->m_nLine;
        if (n >= 0 && n < static_cast<int>(m_lines.size()) && m_lines[n].isRecord && !byLine[n])
            byLine[n] = rec;
        else
            added.push_back(rec);
    }

    std::string out;
    bool crlf = false;
    for (size_t n = 0; n < m_lines.size(); ++n)
    {
        const Line& line = m_lines[n];
        // One CR LF line anywhere is enough for the appended records to end in CR LF.
        crlf = crlf || line.cr;
        if (line.isRecord && !byLine[n])
            continue; // the record was taken out of the list
        // The extra text is added only to a reformatted line; an unchanged one still has it in its
        // bytes.
        if (byLine[n] && !SameRecord(*byLine[n], line.fields, line.color))
            out += WideToGbk(std::wstring(FormatLayerLine(*byLine[n]).GetString()) + line.extra);
        else
            out += line.bytes;
        if (line.cr)
            out += '\r';
        // A last line without a line feed gets one when records follow, or the first of them would
        // run on in the same line.
        if (line.eol || !added.empty())
            out += '\n';
    }
    for (const CLayerData* rec : added)
    {
        out += WideToGbk(FormatLayerLine(*rec).GetString());
        out += crlf ? "\r\n" : "\n";
    }

    // The file before the write stays as its backup; a failed write leaves
    // both as they were.
    return WriteUserFileW(target, out, target + L".bak") ? 1 : 0;
}

// Reads the whole file anew on each call. The colour is returned as read, so a field that is no
// number gives 0, not -1.
int GetLayerColorIdx(const wchar_t* layerName)
{
    if (!layerName)
        return -1;
    TDPtrList<CLayerData> records(true);
    TLayerDefFile file;
    if (file.Read(records) != LayerDefRead::kOk)
        return -1;
    for (int i = 0; i < records.Length(); ++i)
        if (records[i]->m_csLayerName == layerName)
            return records[i]->m_nColor;
    return -1;
}

void SetLayerColorIdx(const wchar_t* layerName, int color)
{
    SetColorInFileAndDrawing(layerName, color);
}

void SetLayerColor(const wchar_t* layerName, int color)
{
    SetColorInFileAndDrawing(layerName, color);
}

void SetLayerEngName(const wchar_t* chnName, const wchar_t* newLayerName)
{
    if (!chnName || !IsStorableLayerName(newLayerName))
        return;
    TDPtrList<CLayerData> records(true);
    TLayerDefFile file;
    if (file.Read(records) != LayerDefRead::kOk)
        return;
    // The drawing still knows the layer by its old name, so that name is kept for the lookup after
    // the file is written.
    CString oldName;
    for (int i = 0; i < records.Length(); ++i)
        if (records[i]->m_csChnName == chnName)
        {
            oldName = records[i]->m_csLayerName;
            records[i]->m_csLayerName = newLayerName;
            break;
        }
    if (!file.Write(records))
        return;
    // Records read from the file have a non-empty layer name, so an empty oldName means that no
    // record matched and nothing was written.
    if (oldName.IsEmpty())
        return;
    AcDbObjectId id = ZorExport::GetLayerIdFromString(oldName);
    if (id.isNull())
        return;
    AcDbLayerTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, id, AcDb::kForWrite) != Acad::eOk)
    {
        AfxMessageBox(L"层写保护！");
        return;
    }
    rec->setName(newLayerName); // a name the host refuses leaves the layer as it was
    rec->close();
}

int IsExternalBlock(TEntitySet ent)
{
    if (!ent || !ent.Is(L"INSERT"))
        return 0;
    CString blockName;
    // Group code 2 of an INSERT is the name of its block, the key into the block table.
    if (!ent.GetData(2, blockName))
        return 0;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db)
        return 0;
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return 0;
    AcDbBlockTableRecord* rec = nullptr;
    Acad::ErrorStatus es = table->getAt(blockName, rec, AcDb::kForRead);
    // Closed before the result is looked at, so the table does not stay open when the block is not
    // found.
    table->close();
    if (es != Acad::eOk || !rec)
        return 0;
    // Kept in a local because rec must not be used after close().
    int external = rec->isFromExternalReference() ? 1 : 0;
    rec->close();
    return external;
}
