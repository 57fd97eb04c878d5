/*
 * Draws a polyline from command-line input and, when exactly one entity was selected beforehand,
 * copies that polyline's layer, line type and constant width to it.
 */
#include "commands/DrawPolyline.h"

#include "platform/host/curves.h"
#include "platform/host/dbobject.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "toolkit/InputPoly.h"

#include <string>

void CmdDrawPolyline()
{
    TEntitySet model;
    {
        TPickEntSet picked = DocGetPickFirst();
        if (picked.Length() == 1)
            model = picked[0];
    }

    LUGePoly2D poly;
    if (GetOpenPoly2D(L"\n绘制POLYLINE", poly) != RTNORM)
        return;
    // The new polyline by the id it was given: should the drawing refuse it,
    // the drawing's last entity is someone else's.
    AcDbObjectId made = poly.Make(nullptr);
    if (made.isNull() || !model)
        return;

    std::wstring layer, linetype;
    double width = 0.0;
    {
        // The typed open fails for a model that is not a polyline, and the new one then keeps the
        // properties it was made with. The block closes the model before the new polyline is
        // opened for write.
        TAcDbObjectPtr<AcDbPolyline> source(model.GetId(), AcDb::kForRead);
        if (!source)
            return;
        layer = source->layer();
        linetype = source->linetype();
        source->getConstantWidth(width);
    }
    TAcDbObjectPtr<AcDbPolyline> target(made, AcDb::kForWrite);
    if (!target)
        return;
    target->setLayer(layer.c_str(), true);
    target->setLinetype(linetype.c_str());
    target->setConstantWidth(width);
}
