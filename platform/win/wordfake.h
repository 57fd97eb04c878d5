// A scripted fake of the word processor's automation objects, registered
// as "Word.Application": documents by path with a number of inline shapes
// (formulas), and a record of every call and of every object released, in
// order, for tests to compare against the expected sequence.
//
// Each object handed out is a fresh one with a single reference, so a
// "release <kind>" line appears exactly when its holder lets it go. A
// selected shape copies "formula <n>" to the clipboard; a paste into a
// target selection records what the clipboard held.
#pragma once

#include "platform/win/dispatch.h"

#include <map>
#include <string>
#include <vector>

namespace zwin
{
// Shape counts of the documents that open; kNoShapes: a document whose
// inline shapes cannot be taken.
constexpr int kWordNoShapes = -1;
void InstallWordFake(const std::map<std::wstring, int>& documents);
void RemoveWordFake();
const std::vector<std::wstring>& WordCalls();
void ClearWordCalls();
// A selection in another document, for pasting into (one reference).
IDispatch* NewWordTargetSelection();
// Objects of the fake still alive.
int LiveWordObjects();
} // namespace zwin
