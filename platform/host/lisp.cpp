/*
 * Runs functions by name on behalf of the AutoLISP command line and of modules. Input text is
 * split into a function name and an argument chain, the name is looked up in the current document
 * and then in a table shared by all documents, and the function runs against a frame on a stack.
 * While it runs, the acedGetXxx calls read the top frame and the acedRetXxx calls store the value
 * there, so they work only inside a call. Afterwards the value leaves the frame, the frame is
 * popped, and the console path formats the value as text.
 */
#include "platform/host/lisp.h"

#include "platform/host/arxload.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/hosttext.h"
#include "platform/win/record.h"

#include <climits>
#include <cwchar>
#include <map>
#include <vector>

namespace
{
struct CallFrame
{
    // Stays 0 for a function from the shared table, which has no function code.
    int code = 0;
    resbuf* args = nullptr;   // owned
    resbuf* result = nullptr; // owned until handed to the caller
};

// A stack: the last frame belongs to the innermost running call, so a function that invokes
// another finds its own code, arguments and result again afterwards. A push may move the frames,
// so a reference to one must not be kept across a call.
std::vector<CallFrame>& frames()
{
    static std::vector<CallFrame> f;
    return f;
}

// Keyed by upper-case name and shared by all documents, unlike the definitions made by acedDefun,
// which live in the document's state.
std::map<std::wstring, std::function<int()>>& fakes()
{
    static std::map<std::wstring, std::function<int()>> f;
    return f;
}

// Takes ownership of value in both cases: outside a call it is freed and RTERROR returned. Inside
// one it replaces the earlier value, so the last acedRetXxx wins: acedRetInt(1) followed by
// acedRetNil() gives nil.
int setResult(resbuf* value)
{
    if (frames().empty())
    {
        acutRelRb(value);
        return RTERROR;
    }
    CallFrame& f = frames().back();
    acutRelRb(f.result);
    f.result = value;
    return RTNORM;
}

resbuf* single(int type)
{
    return acutNewRb(type);
}

// Picks the smallest type that fits: 32767 gives RTSHORT, 32768 gives RTLONG. The value must fit
// 32 bits, since the RTLONG branch casts without a check; atom tests the range first and
// acedRetInt passes an int.
resbuf* integerRb(long long v)
{
    if (v >= SHRT_MIN && v <= SHRT_MAX)
    {
        resbuf* rb = acutNewRb(RTSHORT);
        rb->resval.rint = static_cast<short>(v);
        return rb;
    }
    resbuf* rb = acutNewRb(RTLONG);
    rb->resval.rlong = static_cast<int32_t>(v);
    return rb;
}

// Pops the frame on every way out of a call.
struct FrameGuard
{
    ~FrameGuard()
    {
        // The result is still set here only when the call failed, because callLisp clears the
        // field when it hands the value over. The pointer a function got from acedGetArgs dies
        // here too.
        CallFrame& f = frames().back();
        acutRelRb(f.args);
        acutRelRb(f.result);
        frames().pop_back();
    }
};

// ---- reading AutoLISP text

struct Reader
{
    // Keeps a reference, not a copy: the text must outlive the reader.
    explicit Reader(const std::wstring& text) : s(text) {}
    const std::wstring& s;
    size_t pos = 0;
    std::wstring error;

    void skip()
    {
        while (pos < s.size())
        {
            if (zhost::isBlank(s[pos]))
                ++pos;
            else if (s[pos] == L';')
            {
                while (pos < s.size() && s[pos] != L'\n')
                    ++pos;
            }
            else
                break;
        }
    }

    bool atEnd()
    {
        skip();
        return pos >= s.size();
    }

    // One datum appended to the chain at tail; false with error set.
    bool datum(resbuf*& head, resbuf*& tail)
    {
        skip();
        if (pos >= s.size())
            return fail(L"unexpected end of input");
        wchar_t c = s[pos];
        if (c == L'\'')
        {
            // The quote is dropped, since nothing is evaluated here: '(1 2) reads the same as (1
            // 2).
            ++pos;
            return datum(head, tail);
        }
        if (c == L')')
            return fail(L"extra right paren");
        if (c == L'(')
            return list(head, tail);
        if (c == L'"')
            return string(head, tail);
        return atom(head, tail);
    }

    bool fail(const std::wstring& e)
    {
        if (error.empty())
            error = e;
        return false;
    }

    // rb may be a single buffer or a whole chain, as when list() adds its items, so tail is moved
    // on to the last node. The next append depends on that.
    static void append(resbuf*& head, resbuf*& tail, resbuf* rb)
    {
        if (!head)
            head = rb;
        else
            tail->rbnext = rb;
        tail = rb;
        while (tail->rbnext)
            tail = tail->rbnext;
    }

    // Collects the items in a chain of their own, because the form of the result is known only at
    // the closing paren. () becomes RTNIL, (1 2.5) one RTPOINT, and (1 2 3 4) six buffers: RTLB,
    // the four numbers, RTLE.
    bool list(resbuf*& head, resbuf*& tail)
    {
        ++pos; // (
        resbuf* items = nullptr;
        resbuf* itemsTail = nullptr;
        int count = 0;
        bool allNumbers = true;
        for (;;)
        {
            skip();
            if (pos >= s.size())
            {
                acutRelRb(items);
                return fail(L"malformed list: missing right paren");
            }
            if (s[pos] == L')')
            {
                ++pos;
                break;
            }
            resbuf* before = itemsTail;
            if (!datum(items, itemsTail))
            {
                // A datum that fails has appended nothing, so each level frees just its own items,
                // and readLispArgs frees the outermost chain.
                acutRelRb(items);
                return false;
            }
            // The first buffer this datum added. If it is not also the last, the datum was a list
            // of several buffers, so the outer list cannot be a point. A nested point is a single
            // buffer and is ruled out by its type instead.
            resbuf* added = before ? before->rbnext : items;
            if (added != itemsTail ||
                (added->restype != RTSHORT && added->restype != RTLONG && added->restype != RTREAL))
                allNumbers = false;
            ++count;
        }
        if (count == 0)
        {
            append(head, tail, single(RTNIL));
            return true;
        }
        if (allNumbers && (count == 2 || count == 3))
        {
            // The host hands lists of two or three numbers over as points.
            resbuf* pt = acutNewRb(count == 2 ? RTPOINT : RT3DPOINT);
            int i = 0;
            for (resbuf* rb = items; rb; rb = rb->rbnext, ++i)
                pt->resval.rpoint[i] = rb->restype == RTREAL    ? rb->resval.rreal
                                       : rb->restype == RTSHORT ? rb->resval.rint
                                                                : rb->resval.rlong;
            // The numbers have been copied into the point as doubles, so their own buffers are no
            // longer needed.
            acutRelRb(items);
            append(head, tail, pt);
            return true;
        }
        append(head, tail, single(RTLB));
        append(head, tail, items);
        append(head, tail, single(RTLE));
        return true;
    }

    bool string(resbuf*& head, resbuf*& tail)
    {
        ++pos; // "
        std::wstring text;
        while (pos < s.size() && s[pos] != L'"')
        {
            wchar_t c = s[pos++];
            if (c == L'\\' && pos < s.size())
            {
                // The character after a backslash is taken here, so an escaped quote does not end
                // the string. Apart from n, t, r and e it stands for itself.
                wchar_t e = s[pos++];
                c = e == L'n' ? L'\n' : e == L't' ? L'\t' : e == L'r' ? L'\r' : e == L'e' ? wchar_t(0x1b) : e;
            }
            text += c;
        }
        if (pos >= s.size())
            return fail(L"malformed string on input");
        ++pos;
        resbuf* rb = acutNewRb(RTSTR);
        acutNewString(text.c_str(), rb->resval.rstring);
        append(head, tail, rb);
        return true;
    }

    // datum has already dealt with parens, quotes and the end of the text, so at least one
    // character is consumed and the reading loops always advance.
    bool atom(resbuf*& head, resbuf*& tail)
    {
        size_t start = pos;
        while (pos < s.size() && !zhost::isBlank(s[pos]) && s[pos] != L'(' && s[pos] != L')' &&
               s[pos] != L'"' && s[pos] != L';')
            ++pos;
        std::wstring a = s.substr(start, pos - start);
        long long iv;
        double rv;
        // Integers are tried before reals so that 5 keeps an integer type. One beyond 32 bits
        // turns into a real: 3000000000 gives RTREAL.
        if (zhost::parseInteger(a, iv))
        {
            if (iv < INT32_MIN || iv > INT32_MAX)
            {
                resbuf* rb = acutNewRb(RTREAL);
                rb->resval.rreal = static_cast<double>(iv);
                append(head, tail, rb);
            }
            else
                append(head, tail, integerRb(iv));
            return true;
        }
        if (zhost::parseReal(a, rv))
        {
            resbuf* rb = acutNewRb(RTREAL);
            rb->resval.rreal = rv;
            append(head, tail, rb);
            return true;
        }
        if (zhost::equalNoCase(a, L"nil"))
        {
            append(head, tail, single(RTNIL));
            return true;
        }
        if (zhost::equalNoCase(a, L"T"))
        {
            append(head, tail, single(RTT));
            return true;
        }
        if (a == L".")
        {
            append(head, tail, single(RTDOTE));
            return true;
        }
        return fail(L"cannot evaluate symbol " + zhost::upperName(a) + L" here (give values only)");
    }
};

// Six significant digits, with ".0" added when nothing else marks the number as a real: 3 prints
// as 3.0, while 1e+10 stays as it is. The "n" in the search set keeps the suffix off inf and nan.
std::wstring formatReal(double v)
{
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%.6g", v);
    std::wstring s = buf;
    if (s.find_first_of(L".en") == std::wstring::npos)
        s += L".0";
    return s;
}

// The reverse of Reader::string: quotes and backslashes get a backslash and a newline becomes \n,
// so reading the output gives the same text back.
std::wstring quoted(const std::wstring& s)
{
    std::wstring out = L"\"";
    for (wchar_t c : s)
    {
        if (c == L'"' || c == L'\\')
            out += L'\\';
        if (c == L'\n')
        {
            out += L"\\n";
            continue;
        }
        out += c;
    }
    return out + L"\"";
}

// The pointer leads into the document's map and is good only until that entry is erased.
const zhost::LispDefinition* findDefinition(const std::wstring& name)
{
    AcApDocument* doc = curDoc();
    if (!doc)
        return nullptr;
    auto it = doc->state().lisp.find(zhost::upperName(name));
    return it == doc->state().lisp.end() ? nullptr : &it->second;
}
} // namespace

// ---------------------------------------------------------------- host API

int acedDefun(const wchar_t* name, short funcNumber)
{
    AcApDocument* doc = curDoc();
    if (!doc || !name || !*name)
        return RTERROR;
    // A refused name returns before the map is touched, so existing definitions stay as they were.
    for (const wchar_t* p = name; *p; ++p)
        if (zhost::isBlank(*p) || *p == L'(' || *p == L')' || *p == L'"' || *p == L'\'')
            return RTERROR;
    // The module recorded here is the one callLisp later sends kInvkSubrMsg to. The upper-case key
    // makes foo and FOO the same function.
    doc->state().lisp[zhost::upperName(name)] =
        zhost::LispDefinition{name, funcNumber, zhost::callingModule()};
    return RTNORM;
}

int acedUndef(const wchar_t* name, short funcNumber)
{
    AcApDocument* doc = curDoc();
    if (!doc || !name)
        return RTERROR;
    auto& defs = doc->state().lisp;
    auto it = defs.find(zhost::upperName(name));
    // The code must match as well as the name: once foo has been redefined with code 7, undefining
    // it with code 3 returns RTERROR and leaves the new definition in place.
    if (it == defs.end() || it->second.code != funcNumber)
        return RTERROR;
    defs.erase(it);
    return RTNORM;
}

int acedGetFunCode()
{
    return frames().empty() ? RTERROR : frames().back().code;
}

resbuf* acedGetArgs()
{
    return frames().empty() ? nullptr : frames().back().args;
}

int acedRetVoid()
{
    return setResult(single(RTVOID));
}

int acedRetNil()
{
    return setResult(single(RTNIL));
}

int acedRetStr(const wchar_t* s)
{
    resbuf* rb = acutNewRb(RTSTR);
    acutNewString(s ? s : L"", rb->resval.rstring);
    return setResult(rb);
}

int acedRetInt(int value)
{
    return setResult(integerRb(value));
}

int acedRetReal(ads_real value)
{
    resbuf* rb = acutNewRb(RTREAL);
    rb->resval.rreal = value;
    return setResult(rb);
}

// The caller keeps its chain; the copy is put between RTLB and RTLE, so a chain of 1 and 2 prints
// as (1 2). A null chain gives nil.
int acedRetList(const resbuf* rbuf)
{
    if (!rbuf)
        return acedRetNil();
    resbuf* head = acutNewRb(RTLB);
    head->rbnext = acutRbDup(rbuf);
    resbuf* tail = head;
    while (tail->rbnext)
        tail = tail->rbnext;
    tail->rbnext = acutNewRb(RTLE);
    return setResult(head);
}

int acedInvoke(const resbuf* args, resbuf** result)
{
    if (result)
        *result = nullptr;
    if (!args || args->restype != RTSTR || !args->resval.rstring || !result)
        return RTERROR;
    return zhost::callLisp(args->resval.rstring, args->rbnext, result);
}

// ---------------------------------------------------------------- zhost

namespace zhost
{
void defineLispFunction(const std::wstring& name, std::function<int()> fn)
{
    fakes()[upperName(name)] = std::move(fn);
}

void clearLispFunctions()
{
    fakes().clear();
}

// A definition in the current document comes before one in the shared table, even when its module
// is no longer loaded: the call then fails rather than falling back.
int callLisp(const std::wstring& name, const resbuf* args, resbuf** result)
{
    if (result)
        *result = nullptr;
    const LispDefinition* def = findDefinition(name);
    std::function<int()> fake;
    if (!def)
    {
        auto it = fakes().find(upperName(name));
        if (it == fakes().end())
            return RTERROR;
        // Copied so that the function survives if it clears or replaces its own table entry while
        // it runs.
        fake = it->second;
    }
    if (def && (!def->app || !def->app->loaded))
        return RTERROR; // its module is gone
    // From here on the guard pops the frame on each return. The arguments are duplicated, so the
    // caller still owns and frees its own chain.
    frames().push_back(CallFrame{def ? def->code : 0, acutRbDup(args), nullptr});
    FrameGuard guard;
    int status = RTNORM;
    if (fake)
        status = fake();
    else if (sendAppMessage(def->app, AcRx::kInvkSubrMsg) == AcRx::kRetError)
        status = RTERROR;
    if (status != RTNORM)
        return RTERROR;
    // Fetched only now, since calls nested in the function may have moved the frames.
    CallFrame& f = frames().back();
    resbuf* value = f.result ? f.result : single(RTNIL);
    // Ownership passes to the caller; without this the guard would free the value being returned.
    f.result = nullptr;
    if (result)
        *result = value;
    else
        acutRelRb(value);
    return RTNORM;
}

// Empty text succeeds with *args null. Numbers form a point only inside parens: "1 2" gives two
// buffers, "(1 2)" gives one.
bool readLispArgs(const std::wstring& text, resbuf** args, std::wstring& error)
{
    *args = nullptr;
    Reader r(text);
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    while (!r.atEnd())
    {
        if (!r.datum(head, tail))
        {
            acutRelRb(head);
            error = r.error;
            return false;
        }
    }
    *args = head;
    return true;
}

// The name ends at a blank, an open paren or a double quote, and the rest is read as arguments, so
// (foo 1 "a") calls foo with 1 and "a". Arguments are values only; a nested call such as (foo
// (bar)) fails on the symbol. *printed is left alone on failure.
int evalLispInput(const std::wstring& text, std::wstring* printed)
{
    std::wstring t = trimmed(text);
    auto fail = [&](const std::wstring& msg)
    {
        printText(L"; 错误: " + msg + L"\n");
        return RTERROR;
    };
    if (t.size() < 2 || t.front() != L'(' || t.back() != L')')
        return fail(L"malformed list on input");
    std::wstring inner = t.substr(1, t.size() - 2);
    size_t i = 0;
    while (i < inner.size() && isBlank(inner[i]))
        ++i;
    size_t start = i;
    while (i < inner.size() && !isBlank(inner[i]) && inner[i] != L'(' && inner[i] != L'"')
        ++i;
    std::wstring name = inner.substr(start, i - start);
    if (name.empty())
        return fail(L"bad function: nil");
    resbuf* args = nullptr;
    std::wstring error;
    // Read before the name is looked up, so a reading error is reported even when the function is
    // unknown too.
    if (!readLispArgs(inner.substr(i), &args, error))
        return fail(error);
    if (!findDefinition(name) && !fakes().count(upperName(name)))
    {
        acutRelRb(args);
        return fail(L"no function definition: " + upperName(name));
    }
    resbuf* result = nullptr;
    int st = callLisp(name, args, &result);
    acutRelRb(args);
    if (st != RTNORM)
    {
        acutRelRb(result);
        return fail(L"function " + upperName(name) + L" failed");
    }
    std::wstring value = formatLispValue(result);
    acutRelRb(result);
    if (printed)
        *printed = value;
    // A function that returned void formats as empty text, and then no line is printed.
    if (!value.empty())
        printText(value + L"\n");
    return RTNORM;
}

std::wstring formatLispValue(const resbuf* value)
{
    std::wstring out;
    bool needSpace = false;
    for (const resbuf* rb = value; rb; rb = rb->rbnext)
    {
        std::wstring item;
        bool isClose = rb->restype == RTLE;
        switch (rb->restype)
        {
        case RTSHORT:
            item = std::to_wstring(rb->resval.rint);
            break;
        case RTLONG:
            item = std::to_wstring(rb->resval.rlong);
            break;
        case RTREAL:
        case RTANG:
        case RTORINT:
            item = formatReal(rb->resval.rreal);
            break;
        case RTSTR:
            item = quoted(rb->resval.rstring ? rb->resval.rstring : L"");
            break;
        case RTPOINT:
            item = L"(" + formatReal(rb->resval.rpoint[X]) + L" " + formatReal(rb->resval.rpoint[Y]) + L")";
            break;
        case RT3DPOINT:
            item = L"(" + formatReal(rb->resval.rpoint[X]) + L" " + formatReal(rb->resval.rpoint[Y]) + L" " +
                   formatReal(rb->resval.rpoint[Z]) + L")";
            break;
        case RTLB:
            item = L"(";
            break;
        case RTLE:
            item = L")";
            break;
        case RTDOTE:
            item = L".";
            break;
        case RTNIL:
            item = L"nil";
            break;
        case RTT:
            item = L"T";
            break;
        case RTVOID:
            // Skips the spacing code below as well, so a void item leaves no trace in the output.
            continue;
        case RTENAME:
        {
            wchar_t buf[64];
            std::swprintf(buf, 64, L"<图元名: %llx>", static_cast<unsigned long long>(rb->resval.rlname[0]));
            item = buf;
            break;
        }
        case RTPICKS:
        {
            wchar_t buf[64];
            std::swprintf(buf, 64, L"<选择集: %llx>", static_cast<unsigned long long>(rb->resval.rlname[0]));
            item = buf;
            break;
        }
        default:
            item = L"?" + std::to_wstring(rb->restype);
            break;
        }
        // A space goes between items but not after "(" or before ")": RTLB, 1, 2, RTLE gives (1
        // 2).
        if (needSpace && !isClose)
            out += L' ';
        out += item;
        needSpace = rb->restype != RTLB;
    }
    return out;
}
} // namespace zhost
