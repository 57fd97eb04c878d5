// The AutoLISP bridge: functions that modules define per document and the
// host calls back through kInvkSubrMsg.
//
// A call sets the function code and the arguments, sends kInvkSubrMsg to the
// module that defined the function, and takes the value the function set
// with acedRetXxx (nil when it set none). Arguments as the host passes them:
// integers RTSHORT (RTLONG beyond 16 bits), reals RTREAL, strings RTSTR,
// lists of two or three numbers RTPOINT / RT3DPOINT, other lists between
// RTLB and RTLE, nil RTNIL, T RTT.
#pragma once

#include "platform/host/ads.h"

#include <functional>
#include <string>

// Defines name in the current document with a function code (RTNORM;
// RTERROR for an empty name or no document). A second definition replaces
// the first.
int acedDefun(const wchar_t* name, short funcNumber);
int acedUndef(const wchar_t* name, short funcNumber);
// The code of the function being called (RTERROR outside a call).
int acedGetFunCode();
// The arguments of the call; they belong to the host (do not free them).
resbuf* acedGetArgs();

int acedRetVoid();
int acedRetNil();
int acedRetStr(const wchar_t* s);
int acedRetInt(int value);
int acedRetReal(ads_real value);
// A copy of the chain becomes the value (a list when it has several items).
int acedRetList(const resbuf* rbuf);

// Calls a defined function: args begins with its name (RTSTR), then its
// arguments. RTNORM with *result the value (the caller frees it; nil is an
// RTNIL buffer), RTERROR
// when the function is not defined or failed.
int acedInvoke(const resbuf* args, resbuf** result);

namespace zhost
{
// A function defined by a test in every document (a sibling module's
// function, "ITkw"): it reads acedGetArgs and sets its value with acedRetXxx
// like a module's function; its result is the status of the call.
void defineLispFunction(const std::wstring& name, std::function<int()> fn);
void clearLispFunctions();

// Calls a function by name: RTNORM with *result (caller frees; nil is an
// RTNIL buffer), RTERROR when unknown or failed.
int callLisp(const std::wstring& name, const resbuf* args, resbuf** result);
// Reads "(name arg ...)" and calls it; the value printed as the AutoLISP
// console prints it. RTERROR (with a message on the command line) for text
// that does not read or an unknown function.
int evalLispInput(const std::wstring& text, std::wstring* printed = nullptr);
// An AutoLISP value as the console prints it.
std::wstring formatLispValue(const resbuf* value);
// Reads arguments in AutoLISP form ("1 2.5 \"a\" (1 2)"); false on a
// reading error (message in error).
bool readLispArgs(const std::wstring& text, resbuf** args, std::wstring& error);
} // namespace zhost
