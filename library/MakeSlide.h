// The preview slide of a new library member: the drawing's extents as a
// slide in the temporary folder, which the block-library module then adds
// with the member's drawing.
#pragma once

// The slide's fixed name in the temporary folder; the sibling module takes
// the slide up by it.
inline constexpr wchar_t kMemberSlideName[] = L"_ELECBLK.sld";

// "LuMakeSlide": zooms to the extents, writes the slide, and goes back to
// the view before.
void CmdMakeSlide();
