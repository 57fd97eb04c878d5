// The host's colour dialog, answered from the script: the index chosen, or
// ByLayer / ByBlock when the caller allows them, or Cancel.
#pragma once

#include <string>

// True with nColor set (1-255, 0 ByBlock, 256 ByLayer) when the person
// chose a colour; false for Cancel or no scripted answer. The dialog opens on
// nColor; nCurLayerColor is the colour ByLayer stands for.
bool acedSetColorDialog(int& nColor, bool bAllowMetaColor, int nCurLayerColor);

namespace zhost
{
// Queues the answer of the next colour dialog: "1".."255", "bylayer",
// "byblock" or "cancel". False for anything else.
bool answerColorDialog(const std::wstring& answer);
bool isColorDialogAnswer(const std::wstring& answer);
} // namespace zhost
