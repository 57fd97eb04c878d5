// Selection sets: acedSSGet with its modes and filters, the set
// functions, the pick-first set, redraws and highlights.
//
// A set is an ads_name whose first slot is the set's number (the second
// carries a tag that tells it from an entity name); it holds entity ids in
// the order they were selected, each once. Sets live until acedSSFree or
// the end of the session.
//
// acedSSGet modes (a leading "_" is accepted):
//   null or ""  interactive: the pick-first set when there is one (then it
//               is used up), else the select-objects prompt answered from
//               the script: picks, selections, typed points and the
//               prompt's options (W C F WP CP L P ALL R A, Enter ends)
//   "I"         the pick-first set only
//   "X"         every entity of model space and the paper spaces
//   "W" "C"     window / crossing between the corners pt1 and pt2 (UCS)
//   "WP" "CP" "F"  polygon window / polygon crossing / fence through the
//               points of the resbuf chain pt1 (UCS)
//   "L" "P"     the last entity made / the previous selection
//   ":$"        interactive with the prompts of pt1 (an array of two
//               strings: selecting, removing); ":S" ends after the first
//               pick or selection; "-I" ignores the pick-first set.
// Options combine (":$-I"). The filter applies to every mode. An empty
// result answers RTERROR (the set is not made), Esc RTCAN, a filter that
// does not read RTERROR (recorded as an "error").
#pragma once

#include "platform/host/ads.h"
#include "platform/host/editor.h"
#include "platform/host/objectid.h"

#include <cstdint>
#include <string>
#include <vector>

int acedSSGet(const wchar_t* str, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss);
int acedSSFree(const ads_name sname);
int acedSSLength(const ads_name sname, int32_t* len);
int acedSSLength(const ads_name sname, long* len);
// The entity at index i (from 0): RTERROR past the end.
int acedSSName(const ads_name ss, int32_t i, ads_name entres);
// ename null: a new empty set. sname null: a new set of ename. Otherwise
// ename is added to sname (once) and result names sname.
int acedSSAdd(const ads_name ename, const ads_name sname, ads_name result);
// RTERROR when the entity is not in the set.
int acedSSDel(const ads_name ename, const ads_name ss);
// RTNORM when the entity is in the set, else RTERROR.
int acedSSMemb(const ads_name ename, const ads_name ss);
// Makes the set the current document's pick-first set (gripped and
// highlighted); null clears it. The set stays the caller's.
int acedSSSetFirst(const ads_name pset, const ads_name unused);
// New sets of the pick-first set for the caller to free (the gripped and
// the pick-first set are the same here); RTNIL buffers when there is none.
// The buffers are the caller's (acutRelRb).
int acedSSGetFirst(resbuf** gset, resbuf** pset);
// An entity, the members of a set, or (null) the whole drawing redrawn:
// mode 1 redraw, 2 blank, 3 highlight, 4 unhighlight. Recorded as
// "redraw" with the mode and the handles ("*" for the drawing).
int acedRedraw(const ads_name ent, int mode);
// Transforms every member by the matrix (those on locked layers are left
// alone).
int acedXformSS(const ads_name ssname, ads_matrix genmat);

namespace zhost
{
bool isSelectionSetName(const ads_name n);
// The members of a set; empty for a name that is no live set.
std::vector<AcDbObjectId> setMembers(const ads_name ss);
// A new set of the ids.
void makeSet(const std::vector<AcDbObjectId>& ids, ads_name out);
// Live sets (tests look for leaks).
size_t liveSetCount();

bool isHighlighted(AcDbObjectId id);
bool isBlanked(AcDbObjectId id);
void setHighlight(AcDbObjectId id, bool on);

class SelectionFilter;
// The select-objects prompt loop of interactive selection (used by the
// host commands' pauses as well). RTNORM with the ids, RTERROR when
// nothing was selected, RTCAN for Esc.
int selectObjects(const std::wstring& prompt, const std::wstring& removePrompt, const SelectionFilter* filter,
                  bool single, std::vector<AcDbObjectId>& out);
// A mode with its points (UCS) over the current space: "W" "C" "WP" "CP"
// "F" "L" "P" "ALL".
bool selectByMode(const std::wstring& mode, const std::vector<AcGePoint3d>& ucsPoints,
                  const SelectionFilter* filter, std::vector<AcDbObjectId>& out);
// What acedSSGet "P" gives next.
void setPreviousSelection(const std::vector<AcDbObjectId>& ids);
// A pick or selection answered at the command prompt: the pick-first set.
void selectAtCommandPrompt(const Answer& a);
// Sets, highlights and the previous selection cleared for a new session.
void resetSelection();
} // namespace zhost
