// "bdct": splitting the drawing into one drawing file per title frame. The
// title frames, their outlines and the drawing name and number read from
// their title blocks; the order of the frames and the rules that name the
// sheet files.
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/kgeom.h"
#include "platform/mfc/cstring.h"

#include <vector>

class AcDbBlockReference;
struct IXMLDOMDocument;

struct SSplitFrame
{
    LUGePoly2D m_outline; // the frame's extents: (xmin, ymin) (xmax, ymin) (xmax, ymax) (xmin, ymax)
    CString m_strName;
    CString m_strNo;
    CString m_strFileName; // without folder
    AcDbObjectId m_idFrame;
};

// Reads the tag lists of "TTitleFrame.xml": the number and name tags get
// their defaults first; the two separators keep what the caller passed
// when the file lacks them.
void LoadTitleFrameTags(CString& noTags, CString& nameTags, CString& nameSep, CString& nameNoSep);
// The DOM document of an XML file, or null; the caller releases it.
IXMLDOMDocument* LoadXmlDocument(const wchar_t* path);
// Takes the number and the name from the attributes whose tags the lists
// contain: 1 when one matched, else 0.
int ReadTitleAttributes(const AcDbBlockReference* ref, CString noTags, CString nameTags, CString nameSep,
                        CString& no, CString& name);
void SplitDirAndName(const CString& path, CString& dir, CString& title);
// Every decimal digit of the text read as one number (0 without digits;
// too many digits give the largest int).
int FrameNumberValue(const CString& text);
bool CompareFrameNumbers(const SSplitFrame& a, const SSplitFrame& b);

// Title-block text made fit to be a file name in the chosen folder: no
// path separators, wildcards or control characters (each becomes "_"), no
// blanks or dots at either end, no dot runs, no device name.
CString PlainFileName(const CString& text);
// Whether the name (its part before the first dot) is a device name: CON,
// PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any case.
bool IsDeviceFileName(const CString& name);
// The file name the naming options give a frame (name and number made
// plain first), or `current` when they give none.
CString NamedFileName(const SSplitFrame& frame, int byName, int byNo, const CString& nameNoSep,
                      const CString& current);

// The frames of the split, in order: the first step drops every outline
// whose lower-left corner lies strictly inside another outline (all of
// them, those dropped included). Answers the indexes kept.
std::vector<size_t> KeptFrameIndexes(const std::vector<LUGePoly2D>& outlines);

void CmdSplitDrawingByFrames();
