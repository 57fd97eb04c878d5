// The font check "ztjc": shape fonts named by the drawing's text styles and
// missing on this system are replaced by present ones, or asked of the
// font library (its local database "Halvern.db3" and the download
// component outside the module).
#pragma once

#include "frame/InstalledFontList.h"
#include "platform/host/symtab.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/cstring.h"
#include "platform/win/com.h"

// The font check's list of the installed GB2312 TrueType faces (only its
// faces are read).
extern TInstalledFontList g_FontCheckFontList;

// The request the download component takes, field by field.
struct SFontDownInfo
{
    int nKind = 0;              // 1
    wchar_t szUrl[260] = {};    // the download address
    wchar_t szFolder[260] = {}; // where the file is to land
    wchar_t szFile[260] = {};   // the file name
    CString csText5, csText6, csText7;
    int nValue8 = 0, nValue9 = 0, nValue10 = 0, nValue11 = 0;
    CString csText12;
    int nValue13 = 0, nValue14 = 0;
    GUID clsid = {};
};

// Kinds of shape font by the header of an .SHX file.
enum class EShxKind
{
    None,
    Normal,
    Big,
};
EShxKind ShxKindOfHeader(const char* header, size_t length);

void CmdCheckFonts();
// The style's font and big font without extension (cut at the first ".");
// 0 for a null record.
int GetStyleFontFiles(const AcDbTextStyleTableRecord* style, CString& bigFont, CString& font);
// Fills the lists of fonts present from the search path, upper case, sorted.
void ScanShxFonts(TWCStringList& normalFonts, TWCStringList& bigFonts);
// The record as its fourteen lines and the class id as registry text; 0 for
// a null record (the first text emptied).
int FormatFontDownloadRequest(const SFontDownInfo* info, CString& text, CString& clsidText);
// Hands one request to the download component; false when the name may not
// be requested or the component did not take it.
bool RequestFontDownload(CString fontName);

// A font name fit for an address, a file name and a folder entry: no
// separator, drive, "..", wildcard, control character or address character,
// and short enough for the request's fields.
bool IsPlainFontName(const wchar_t* name);
// Moves each downloaded file that reads as a big font from the staging
// folder into the sys folder (a rename); others are deleted. Each outcome is
// printed at the command line.
void PlaceDownloadedFonts();
// The staging folder of the downloads, inside the sys folder.
CString FontDownloadFolder();
// The font server's base address: a registry value beside the product
// settings, else the default.
CString FontServerAddress();
