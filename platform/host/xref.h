// External references as the host keeps them.
//
// An xref is a block record X of the referencing drawing flagged as an
// external reference, with the path of its drawing file. Resolving it reads
// that file into a database of its own, which the record keeps: the
// referenced drawing's entities stay in it (owned by its "*Model_Space" or
// its blocks), and the record shows its model space. The referenced
// drawing's own blocks, layers and line types are renamed "X|DOOR",
// "X|WALL", "X|DASH" and listed, as dependent records, in the referencing
// drawing's tables (layer "0" and the line types "ByLayer", "ByBlock" and
// "Continuous" keep their names and stay the referenced drawing's). A nested
// xref Y inside X stays a reference to X's record "X|Y", resolved when X's
// drawing was read; its records are listed as "Y|...".
//
// Dependent records and the content of an xref are never written to a
// drawing file: the record's flags and path are, and reading the file
// resolves them again.
#pragma once

#include "platform/host/acarray.h"
#include "platform/host/objectid.h"
#include "platform/host/status.h"
#include "platform/host/symtab.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AcDbDatabase;

namespace zhost
{
struct XrefState
{
    XrefState() = default;
    XrefState(const XrefState&) = default;
    ~XrefState();
    std::shared_ptr<AcDbDatabase> db; // the referenced drawing, null unless read
    AcDb::XrefStatus status = AcDb::kXrfUnresolved;
    std::wstring foundPath; // the file that was read (Windows form)
    // Records of the referenced drawing listed in the referencing one: the
    // referencing table and the record.
    std::vector<std::pair<AcDbObjectId, AcDbObjectId>> listed;
};

// Resolves (reads again) one xref record of host; eFileNotFound when its
// file is not found, the reader's status when it cannot be read. A record
// whose drawing is already being read further up (a circular reference)
// stays unresolved.
Acad::ErrorStatus resolveXref(AcDbDatabase* host, AcDbObjectId xref);
// The xref name a referenced drawing's records were prefixed with ("" for
// any other database): names its objects still hold from the file ("WALL")
// are found as "X|WALL".
std::wstring xrefPrefixOf(const AcDbDatabase* db);
// Resolves every xref record of db that is not resolved yet.
void resolveXrefs(AcDbDatabase* db);
// The name a dependent record takes when its xref is bound: "X|DOOR"
// becomes "X$0$DOOR" (the first "$n$" free in `taken`).
std::wstring boundName(const std::wstring& name, const std::function<bool(const std::wstring&)>& taken);
} // namespace zhost

// Attaches the drawing `fileName` to db as the xref block `blockName` and
// resolves it. The new record's id, null on failure (nothing is added when
// the name is taken or the file cannot be read).
Acad::ErrorStatus acdbAttachXref(AcDbDatabase* db, const wchar_t* fileName, const wchar_t* blockName,
                                 AcDbObjectId& xrefBlockId);
