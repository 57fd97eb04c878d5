// Named layer states of a drawing: the properties of every layer saved
// under a name and put back later. They are kept in the layer table's
// extension dictionary, under "ACAD_LAYERSTATES", one extended record a
// state (names compared without regard to case).
#pragma once

#include "platform/host/objectid.h"
#include "platform/host/status.h"

class AcDbDatabase;

class AcDbLayerStateManager
{
public:
    // Which properties a state keeps (together 1023).
    enum LayerStateMask
    {
        kNone = 0,
        kOn = 1,
        kFrozen = 2,
        kLocked = 4,
        kPlot = 8,
        kNewViewport = 16,
        kColor = 32,
        kLineType = 64,
        kLineWeight = 128,
        kPlotStyle = 256,
        kCurrentViewport = 512,
    };

    explicit AcDbLayerStateManager(AcDbDatabase* db) : m_db(db) {}

    bool hasLayerState(const wchar_t* name) const;
    // Saves the layers' properties of the mask; an existing state of the
    // name is replaced. The viewport is taken as none (viewport freezes
    // are not kept).
    Acad::ErrorStatus saveLayerState(const wchar_t* name, int mask,
                                     const AcDbObjectId& viewport = AcDbObjectId());
    // Puts the saved properties back on the layers that still exist
    // (eKeyNotFound for an unknown state).
    Acad::ErrorStatus restoreLayerState(const wchar_t* name);
    Acad::ErrorStatus deleteLayerState(const wchar_t* name);

private:
    AcDbDatabase* m_db;
};

// The layer state manager of a database (null for no database); it lives
// as long as the module that asks does not care: it holds no state itself.
AcDbLayerStateManager* acdbLayerStateManager(AcDbDatabase* db);
