// Solid blocks placed by the view's pixels, for tests that read what the
// view (or a window showing it) displays.
#pragma once

#include "platform/host/docman.h"
#include "platform/host/entities.h"
#include "platform/host/view.h"
#include "tests/toolkit/EntityBuilders.h"

// A solid of the colour index over the pixels [left, right) x [top, bottom)
// of the document's current view, in model space.
inline AcDbObjectId AddViewBlock(AcApDocument* doc, int left, int top, int right, int bottom, int color)
{
    const zhost::ViewState& v = doc->state().view;
    auto at = [&](int x, int y) { return zhost::pixelToWorld(v, x, y); };
    auto* s = new AcDbSolid(at(left, bottom), at(right, bottom), at(left, top), at(right, top));
    s->setColorIndex(color);
    return AppendToModel(s);
}
