/*
 * Reads and writes the drawing's default single-line text style, formats reals with the host's
 * precision, and prompts for a distance with that formatting. The style functions work on the
 * current working database and close the configuration object on each path that opened it.
 */
#include "text/TextServices.h"

#include "platform/host/database.h"
#include "platform/host/editor.h"
#include "platform/host/status.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kglobals.h"
#include "toolkit/DbHelpers.h"

CString GetDefaultTextStyle()
{
    TDbConfig* config = GetDwgGlobal(AcDb::kForRead, acdbHostApplicationServices()->workingDatabase());
    if (!config)
        return L"STANDARD";
    CString style = config->GetLuSingleTextStyle();
    config->close();
    return style;
}

int SetDefaultTextStyle(const wchar_t* style)
{
    TAutoDocLock lock;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // Opening for write would make the object for a drawing without one.
    TDbConfig* config = GetDwgGlobal(AcDb::kForRead, db);
    if (!config)
        return 0;
    // The read access has to end before the same object is opened for write, or the second open
    // would be refused.
    config->close();
    config = GetDwgGlobal(AcDb::kForWrite, db);
    if (!config)
        return 0;
    config->SetLuSingleTextStyle(style);
    config->close();
    return 1;
}

namespace
{
CString FormatByPrecision(const wchar_t* var, double value)
{
    int decimals = 0;
    LUGetVar(var, &decimals);
    CString format;
    // The doubled percent sign survives the first pass: 3 decimals give "%.3f", which then prints
    // 2.5 as 2.500.
    format.Format(L"%%.%df", decimals);
    CString out;
    out.Format(format, value);
    return out;
}
} // namespace

CString FormatAngleByAuprec(double value)
{
    return FormatByPrecision(L"AUPREC", value);
}

CString FormatLengthByLuprec(double value)
{
    return FormatByPrecision(L"LUPREC", value);
}

int GetDistWithDefault(const wchar_t* prompt, double* value, int flags)
{
    ZorGeLib::adsout << prompt << L"<" << FormatLengthByLuprec(*value).GetString() << L">:";
    ZorGeLib::adsout.flush();
    // The flags hold only for the next input call, so this stays directly before acedGetDist.
    acedInitGet(flags, nullptr);
    // A local takes the answer, so *value changes only on RTNORM.
    ads_real dist = *value;
    const int status = acedGetDist(nullptr, L"", &dist);
    if (status == RTNORM)
        *value = dist;
    return status;
}
