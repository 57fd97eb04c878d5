// The module's commands and AutoLISP functions, in registration order.
//
// Start-up registers every command row in the group "ZAPI_CMD" (the water
// product without "tjcx" and "hbtj"); each drawing load defines the
// AutoLISP rows with their row index as function code, by which the
// dispatcher finds the handler again.
#pragma once

#include "platform/host/commands.h"

struct SCmdRow
{
    const wchar_t* name; // registered as global and as local name
    AcRxFunctionPtr handler;
    int flags; // the host's command flags, passed on as they stand
};

struct SLispRow
{
    const wchar_t* name;
    int (*handler)();
};

constexpr int kCmdTableSize = 66;
constexpr int kLispTableSize = 4;

extern const SCmdRow g_CmdTable[kCmdTableSize];
extern const SLispRow g_LispTable[kLispTableSize];

// The command group of the module.
constexpr const wchar_t* kCmdGroupName = L"ZAPI_CMD";
// The function code of "TLoadConfig", registered beside the table.
constexpr int kLoadConfigFuncCode = 67;

// Whether a row is registered for the product (the water product leaves
// out the statistics queries "tjcx" and "hbtj").
bool IsCmdForProduct(const SCmdRow& row, int productId);
