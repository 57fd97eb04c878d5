// The unit library behind the unit conversion tool ("dwhs"): built when the
// module loads, it remembers where the unit table lies.
#pragma once

#include "platform/mfc/cstring.h"

class TUnitLib
{
public:
    // Looks "UnitItem.DBF" up on the product's search path.
    TUnitLib();
    TUnitLib(const TUnitLib&) = delete;
    TUnitLib& operator=(const TUnitLib&) = delete;

    // The table's full path; empty when it was not found.
    const CString& GetDbfPath() const { return m_csDbfPath; }

private:
    CString m_csDbfPath;
};

extern TUnitLib g_UnitLib;
