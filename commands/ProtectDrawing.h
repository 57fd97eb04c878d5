// "tzbh2" locks a selection into one multi-insert of an anonymous block,
// with a password kept in "LU_PASSWORD"; "tzjs" unlocks it. The lock guards
// against editing only: the content stays readable in the block.
#pragma once

#include "platform/mfc/cstring.h"

#include <string>
#include <vector>

class AcDbBlockTableRecord;

void CmdProtectDrawing();
void CmdUnprotectDrawing();

// Explodes the maker's entities of the definition (open for write) in
// place; an entity whose explode fails or gives no pieces stays. 1, or 0
// when the definition cannot be walked (nothing changes).
int ExplodeBlockRecordEntities(AcDbBlockTableRecord* rec);

// Decodes hexadecimal text, either case, into out (sized from the text,
// with a terminating zero byte). 0, leaving out untouched, for an odd
// length or a pair that is not two hexadecimal digits.
int HexToBytes(const char* hex, std::vector<unsigned char>& out);

// The "LU_PASSWORD" value for a password: empty for an empty password,
// else the salted digest form with a fresh salt.
std::wstring MakePasswordRecord(const std::wstring& password);
// Whether the answer unlocks a stored value (digest form, plain text, or
// the older hexadecimal form).
bool PasswordMatches(const std::wstring& stored, const std::wstring& answer);
