// Which drawn piece of a block reference lies under a point, the text of a
// tagged attribute, and slides painted on the model background for the
// previews in dialogs.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/tpoint.h"
#include "platform/mfc/types.h"

class CDC;
class CWnd;

// The first circle, solid edge, line, arc, polyline segment or wall side of
// the block's definition that passes within 25 of the pick, in drawing
// coordinates; the empty segment when none does or the block does not read.
LUGeCurveSegment GetBlkPickSeg(TEntitySet block, TADSGePoint3d pick);

// Every attribute of the reference tagged `tag` (case ignored): show
// non-zero sets the text, the height (times the drawing scale) and makes it
// visible, align non-zero justifies it top left; show 0 only hides it.
// Layer "0" is unlocked for the time of the change.
void SetBlkAttrText(TEntitySet block, const wchar_t* text, const wchar_t* tag, double height, int show,
                    int align);

// Paints the slide on the model-space background into the window's client
// area, or into the rectangle of the caller's device context.
void DrawSlide(const wchar_t* slide, CWnd* window);
void DrawSlide(const wchar_t* slide, CDC* dc, CRect rect);
