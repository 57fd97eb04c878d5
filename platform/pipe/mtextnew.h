// The pipe library's multi-row text entity ("ZOR_MTEXTNEW") and the edit
// method the library calls when the user edits one.
//
// The library also answers the host when the user edits an entity
// (AcApDocument::editEntity): a multi-row text goes to its edit method, a
// floor frame to the kernel's (TDbFloorRect::Edit); any other entity has
// none (RTERROR).
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/kentities.h"

class TDbMTextNew : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbMTextNew)
public:
    using EditMethod = int (*)(AcDbObjectId);

    TDbMTextNew() = default;

    // Installs the function called when the user edits such a text; returns
    // the one it replaces (null at first).
    static EditMethod SetEditMethod(EditMethod method);
    static EditMethod GetEditMethod();
    // Calls the installed method for a text; 0 when there is none.
    static int Edit(AcDbObjectId id);
};
