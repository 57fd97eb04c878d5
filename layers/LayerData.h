// The product's standard layers, kept in "layerdef.dat" on the search path:
// one layer a line, blank-separated fields
//   Chinese name, layer name, colour, line type, system name
// and the exported functions that change a layer's colour or name in the
// file and in the current drawing at once.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/cstring.h"

#include <string>
#include <vector>

// One layer line of "layerdef.dat".
class CLayerData
{
public:
    CLayerData(const wchar_t* layerName, const wchar_t* chnName, const wchar_t* lineType,
               const wchar_t* sysName, int color);
    CLayerData(const wchar_t* layerName, const wchar_t* chnName, int color);

    CString m_csLayerName; // field 2: the key, compared exactly
    CString m_csChnName;   // field 1
    CString m_csLineType;  // field 4, may be empty
    CString m_csSysName;   // field 5, may be empty
    int m_nColor;          // field 3

    // The line of the file this record was read from, -1 for a record
    // that did not come from the file (it is added at the end).
    int m_nLine = -1;
};

// How a reading of "layerdef.dat" went.
enum class LayerDefRead
{
    kOk,         // read; the records are in the list
    kNotFound,   // not on the search path
    kUnreadable, // found, but could not be opened or read
};

// "layerdef.dat" as read: every line, so that a rewrite puts back the
// lines that hold no layer (comments, blank lines) and the fields beyond
// the fifth where they were, and rewrites nothing when no record changed.
// One line of a layer definition file: its bytes (code page 936) without
// the line end, and how it ended.
struct SLayerDefLine
{
    std::string bytes;
    bool cr = false; // ended by CR LF
    bool eol = true; // ended by a line feed at all (the last may not be)
};

// Reads the file's lines whole, whatever their length. false when the
// file does not open or read.
bool ReadLayerDefLines(const wchar_t* path, std::vector<SLayerDefLine>& lines);

// Field `index` (from 1) of a line read from the file, whole however long
// it is; empty when the line has fewer fields.
CString LayerDefField(const std::wstring& line, int index);

class TLayerDefFile
{
public:
    // Finds the file and reads it whole into the records (appended to
    // `records`, which should be an owner list). Lines of any length, LF or
    // CR LF ended; a line is a layer when fields 1 and 2 are non-empty.
    LayerDefRead Read(TDPtrList<CLayerData>& records);

    // Writes the records back over the file read, when one of them differs
    // from its line (or came from nowhere): changed lines become
    // "chn layer colour linetype sysname" followed by their extra fields,
    // the other lines are written byte for byte. The text goes to a
    // temporary file beside it that is then renamed over it. 1 when the
    // file is as the records say (written, or nothing to write), 0 when it
    // could not be written (it is then left as it was). `path` overrides
    // the path found by Read.
    int Write(const TDPtrList<CLayerData>& records, const wchar_t* path = nullptr);

    // 1 when a record differs from what was read for it.
    int IsChanged(const TDPtrList<CLayerData>& records) const;

    const CString& Path() const { return m_path; }

private:
    struct Line
    {
        std::string bytes;  // as in the file, without the line end
        bool cr = false;    // ended by CR LF
        bool eol = true;    // ended by a line feed at all (the last may not be)
        CString fields[5];  // the five fields as read (records only)
        int color = 0;      // field 3 as a record reads it
        std::wstring extra; // the text after the fifth field, from its separator on
        bool isRecord = false;
    };

    CString m_path;
    std::vector<Line> m_lines;
};

// The layer definition file's line of a record, without the line end:
// the five fields joined by single blanks.
CString FormatLayerLine(const CLayerData& rec);

// Exported for the sibling product modules.
// The layer's colour in "layerdef.dat"; -1 when the file is missing or
// holds no such layer.
int GetLayerColorIdx(const wchar_t* layerName);
// Sets the layer's colour in the file and in the current drawing.
void SetLayerColorIdx(const wchar_t* layerName, int color);
// The same as SetLayerColorIdx.
void SetLayerColor(const wchar_t* layerName, int color);
// Gives the layer with that Chinese name a new layer name in the file and
// in the current drawing. A name the file cannot hold (empty, or with a
// field separator in it) is refused and nothing changes.
void SetLayerEngName(const wchar_t* chnName, const wchar_t* newLayerName);
// 1 when the entity is a block reference of an external reference.
int IsExternalBlock(TEntitySet ent);
