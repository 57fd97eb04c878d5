// The product's command aliases in the host's alias file acad.pgp: lines
// "alias,    *command" after the marker line that holds "Halvern".
//
// Alias records are CBlockStruct records: the alias in m_csName, the
// command in m_csDescription, one record per command (compared without
// regard to case).
#pragma once

#include "platform/kernel/ktypes.h"
#include "toolkit/controls/TipWnd.h"

#include <string>
#include <vector>

// One line of the file: its bytes as read and the line break that ended it
// ("" for a last line without one).
struct SPgpLine
{
    std::string bytes;
    std::string lineBreak;
};

// Every line of the file, whole whatever its length; false when it does not
// open or read.
bool ReadPgpLines(const wchar_t* path, std::vector<SPgpLine>& lines);

// What goes between an alias and its command.
inline constexpr const wchar_t* kPgpAliasSeparator = L",    *";

// Reads the product's aliases: from the marker line on, every line that is
// not empty, not a comment (";") and has exactly the two fields alias and
// "*command"; a later line for a command replaces its alias. 1 when the file
// was read (the records replaced), 0 when it did not open (records kept).
int ReadPgpAliases(const wchar_t* path, TDPtrList<CBlockStruct>& aliases);

// Rewrites the file: each line whose command has a record takes the
// record's alias (dropped when that is empty); records no line used are
// appended. Every other line is kept byte for byte, whatever its length.
// The new file is written beside the old one, the old one is kept as
// "<path>.bak", and the new one is renamed into place. 1 when the file was
// rewritten; 0 when it did not open or a step failed (the file then stays
// as it was).
int WritePgpAliases(const wchar_t* path, const TDPtrList<CBlockStruct>& aliases);

// The record of a command, compared without regard to case; null when none.
CBlockStruct* FindCommandAlias(const TDPtrList<CBlockStruct>& aliases, const wchar_t* command);
