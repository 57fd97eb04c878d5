// Block libraries: the index tables (".tk", and the user's "_U.tk"), their
// drawing archives (".dwb") and slide libraries (".slb") in the library
// folder, the two name forms of a member ("$LIB$00000125" and
// "LIB(00000125)"), the recently inserted blocks in the registry, and
// adding or replacing a member.
//
// Members are eight decimal digits. A library name or a member that could
// lead a path elsewhere (a folder separator, a drive, "..") counts as not
// found: the libraries are shared files and a name from a drawing or the
// registry is not to choose what is written or deleted.
#pragma once

#include "platform/host/geometry.h"
#include "platform/host/objectid.h"
#include "platform/mfc/coll.h"
#include "toolkit/controls/TipWnd.h"

// The caption that stands for a recent block in the lists.
inline constexpr wchar_t kRecentBlockCaption[] = L"*最近使用图块*";

// Whether the text is a library name that names files of the library
// folder only: not empty, without "\", "/", ":" or "..".
bool IsPlainLibName(const wchar_t* library);
// Whether the text is a member name: exactly eight decimal digits.
bool IsDwbMemberName(const wchar_t* member);

// Appends the table's kinds not yet in the list, in the order of their
// first records. 1 when the table was read, 0 when it cannot be opened.
int GetTKType(const wchar_t* table, CStringList& kinds);
// Appends the symbols of one kind (empty path, member, item). 1 or 0.
int GetTypeRecord(const wchar_t* table, const wchar_t* kind, CList<CBlockStruct>& records);
// The symbols of one kind for a palette: with flag 0 and the library
// "equip" the recent blocks first, then those of the user table, then those
// of the main table, each with its table's path. 1 when the main table was
// read, else 0.
int GetTypeAllRecord(const wchar_t* library, const wchar_t* kind, CList<CBlockStruct>& records, int flag);
// Whether the library of a library block name has a record of its member
// (1 or 0), and that record's kind (empty when none).
int IsLuBlkExist(const wchar_t* blockName);
CString GetLuBlkTypeInTk(const wchar_t* blockName);
// The item of the member's first record; empty when none, and when the
// table cannot be opened (said at the command line).
CString GetBlkDesName(const wchar_t* member, const wchar_t* table);

// The next free member of a table into buf (9 characters at least): 5100,
// or -5001 when the table cannot be opened (said in a message box) or when
// the greatest member's six counting digits are all 9.
int NextDwbMemberName(const wchar_t* table, wchar_t* buf);
// Adds the drawing and its slide as a new member of the table's library
// and a record of kind and item; the new member, or empty on failure (said
// in a message box). The two files are consumed when it works and kept
// under their names when it fails.
CString AddNewDwg2Dwb(const wchar_t* table, const wchar_t* drawing, const wchar_t* slide, const wchar_t* kind,
                      const wchar_t* item);
// Replaces the drawing of a member: adds the files as a new member and
// points the old member's first record at it (with the item when one is
// given). Empty when the table has no record of the old member.
CString RebuildDwgInDwb(const wchar_t* table, const wchar_t* drawing, const wchar_t* slide,
                        const wchar_t* item, const wchar_t* oldMember);

// A reference of a block defined in the drawing, at the point with the
// uniform scale and the rotation (radians), on the layer (made when
// missing), with its attributes, in the current space. The second scale is
// not used. Null when the block is not defined.
AcDbObjectId InsertBlock(const wchar_t* blockName, AcGePoint3d point, double scale, double scale2,
                         double rotation, const wchar_t* layer);
