/*
 * Supplies the answers to command-line prompts and turns them into points, distances, angles,
 * numbers, strings and keywords. Most acedGet calls take the pending acedInitGet set-up and run
 * the shared loop in ask with a parser of their own; the string calls read one answer directly.
 * Answers come from readInput, which prefers text posted to the current document and then the
 * queue held by Input, running queued steps on the way. One EditorState carries the pending
 * set-up, the last keyword, the idle hooks and the line-break state between calls, and resetEditor
 * returns it to its session start.
 */
#include "platform/host/editor.h"

#include "platform/host/angles.h"
#include "platform/host/commands.h"
#include "platform/host/docman.h"
#include "platform/host/hostcmd.h"
#include "platform/host/hosttext.h"
#include "platform/host/selection.h"
#include "platform/host/sysvars.h"
#include "platform/win/record.h"
#include "platform/win/winformat.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cwchar>
#include <map>

// ---------------------------------------------------------------- numbers

namespace zhost
{
// Accepts two or three comma-separated numbers and nothing else: no "@", no "<". "1, 2" gives (1,
// 2, 0), while "1", "1,2," and "1,2,3,4" fail. The outputs are written only on success.
bool parsePlainPoint(const std::wstring& t, double& x, double& y, double& z)
{
    double v[3] = {0, 0, 0};
    int n = 0;
    size_t start = 0;
    for (;;)
    {
        size_t comma = t.find(L',', start);
        // The test for n == 3 comes first, so a fourth part is refused before v[3] could be
        // touched. For the last part comma is npos, and substr clips the huge count to the end of
        // the text.
        if (n == 3 || !parseReal(trimmed(t.substr(start, comma - start)), v[n]))
            return false;
        ++n;
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    if (n < 2)
        return false;
    x = v[0];
    y = v[1];
    z = v[2];
    return true;
}

// Checks the whole text against a decimal grammar before wcstod sees it, because wcstod alone
// would also take "inf", "nan", hex numbers and a number followed by junk. "5.", ".5" and "-1e3"
// pass; ".", "1e" and "0x10" do not.
bool parseReal(std::wstring_view s, double& value)
{
    size_t i = 0, n = s.size();
    if (i < n && (s[i] == L'+' || s[i] == L'-'))
        ++i;
    size_t digits = 0;
    while (i < n && s[i] >= L'0' && s[i] <= L'9')
        ++i, ++digits;
    if (i < n && s[i] == L'.')
    {
        ++i;
        while (i < n && s[i] >= L'0' && s[i] <= L'9')
            ++i, ++digits;
    }
    // Digits before and after the point are counted together, so one on either side is enough.
    if (digits == 0)
        return false;
    if (i < n && (s[i] == L'e' || s[i] == L'E'))
    {
        ++i;
        if (i < n && (s[i] == L'+' || s[i] == L'-'))
            ++i;
        size_t exp = 0;
        while (i < n && s[i] >= L'0' && s[i] <= L'9')
            ++i, ++exp;
        if (exp == 0)
            return false;
    }
    if (i != n)
        return false;
    // A string_view need not end in a null, which wcstod requires, hence the copy.
    std::wstring copy(s);
    value = std::wcstod(copy.c_str(), nullptr);
    // An overflow such as "1e999" comes back infinite and is refused. By then value has been
    // overwritten, so callers must not use it after false.
    return std::isfinite(value);
}

// Takes an optional sign and digits only; "2.5" and "1e3" fail. The value is left alone on
// failure.
bool parseInteger(std::wstring_view s, long long& value)
{
    size_t i = 0, n = s.size();
    bool neg = false;
    if (i < n && (s[i] == L'+' || s[i] == L'-'))
        neg = s[i++] == L'-';
    if (i == n)
        return false;
    long long v = 0;
    for (; i < n; ++i)
    {
        if (s[i] < L'0' || s[i] > L'9')
            return false;
        // Tested before the multiplication, so v can reach at most 10000000000009, far below the
        // long long limit. Longer input fails as if it were no number.
        if (v > 1000000000000LL)
            return false;
        v = v * 10 + (s[i] - L'0');
    }
    value = neg ? -v : v;
    return true;
}
} // namespace zhost

// ---------------------------------------------------------------- state

namespace
{
// The host's messages (the Chinese edition's wording).
const wchar_t* const kMsgPointOrKeyword = L"需要点或选项关键字。";
const wchar_t* const kMsgInvalidPoint = L"点无效。";
const wchar_t* const kMsgDistance = L"需要数值距离或第二点。";
const wchar_t* const kMsgAngle = L"需要数值角度或第二点。";
const wchar_t* const kMsgInteger = L"需要整数值。";
const wchar_t* const kMsgIntegerOrKeyword = L"需要整数值或选项关键字。";
const wchar_t* const kMsgIntegerRange = L"需要介于 -32768 和 32767 之间的整数。";
const wchar_t* const kMsgNumber = L"需要数值。";
const wchar_t* const kMsgNumberOrKeyword = L"需要数值或选项关键字。";
const wchar_t* const kMsgNonZero = L"值必须非零。";
const wchar_t* const kMsgPositive = L"值必须为正。";
const wchar_t* const kMsgPositiveNonZero = L"值必须为正且非零。";
const wchar_t* const kMsgKeyword = L"无效的选项关键字。";
const wchar_t* const kMsgStringTooLong = L"字符串太长。";
const wchar_t* const kMsgCancel = L"*取消*";
const wchar_t* const kMsgNotTransparent = L"** 不能透明使用该命令 **";
const wchar_t* const kMsgSecondPoint = L"\n指定第二点: ";

// Counts prompts in a row that found no answer; reaching it ends the session, which stops a
// command that keeps asking after each cancel.
constexpr int kMaxUnanswered = 1000;
// Characters without the terminating null, which is why the overloads without a length pass this
// plus one.
constexpr size_t kHostStringLimit = 132;

// State shared by all prompts. The set-up in pending serves one prompt, lastInput keeps its value
// until the next keyword, and afterEcho says that the output already stands at the start of a
// line.
struct EditorState
{
    zhost::InitGet pending;
    std::wstring lastInput;
    int unanswered = 0;
    bool afterEcho = false;
    std::map<int, std::function<void()>> idle;
    std::map<int, std::function<void()>> libraryIdle; // kept across sessions
    int nextIdle = 1;
    bool inIdle = false;
};

EditorState& ed()
{
    static EditorState s;
    return s;
}

void record(const std::wstring& kind, const std::wstring& text)
{
    zwin::Recorder::instance().record(kind, text);
}

void showPrompt(const std::wstring& prompt)
{
    record(L"prompt", prompt);
    zhost::printText(prompt);
}

void echoCancel()
{
    zhost::printText(kMsgCancel);
    zhost::printText(L"\n");
    // Must follow the printing, because printText clears the flag.
    ed().afterEcho = true;
}

void complain(const std::wstring& msg, const std::wstring& prompt)
{
    zhost::printText(L"\n" + msg);
    showPrompt(prompt);
}

void runIdleHooks()
{
    EditorState& s = ed();
    // A hook may itself prompt, and readInput runs the hooks again; inIdle stops that recursion.
    if (s.inIdle || s.idle.empty())
        return;
    s.inIdle = true;
    // A hook may remove itself or others: walk a copy of the ids.
    std::vector<int> ids;
    for (auto& [id, fn] : s.idle)
        ids.push_back(id);
    for (int id : ids)
    {
        // Looked up again for each id, since an earlier hook may have removed this one. Hooks
        // added during the walk wait for the next round.
        auto it = s.idle.find(id);
        if (it != s.idle.end())
        {
            // Called through a copy: a hook that removes itself would otherwise destroy the
            // function object while it runs.
            auto fn = it->second;
            fn();
        }
    }
    s.inIdle = false;
}

bool (*g_shownDialogPump)() = nullptr;

// Falls back to the origin when LASTPOINT can't be read or is no 3D point, so the output is set
// either way.
void lastPoint(ads_point p)
{
    resbuf rb{};
    p[X] = p[Y] = p[Z] = 0.0;
    if (acedGetVar(L"LASTPOINT", &rb) == RTNORM && rb.restype == RT3DPOINT)
        ads_point_set(rb.resval.rpoint, p);
}

// Stores the point that the next "@" input is measured from.
void setLastPoint(const ads_point p)
{
    resbuf rb{};
    rb.restype = RT3DPOINT;
    ads_point_set(p, rb.resval.rpoint);
    zhost::setSysvarInternal(L"LASTPOINT", &rb);
}

double realVar(const wchar_t* name, double fallback)
{
    resbuf rb{};
    if (acedGetVar(name, &rb) == RTNORM && rb.restype == RTREAL)
        return rb.resval.rreal;
    return fallback;
}

double degrees(double d)
{
    return d * zhost::kPi / 180.0;
}

// Brings an angle into the range from 0 up to but not including a full turn: -90 degrees becomes
// 270, and 450 becomes 90.
double normalAngle(double a)
{
    const double turn = zhost::kTwoPi;
    a = std::fmod(a, turn);
    if (a < 0)
        a += turn;
    // A tiny negative angle, say -1e-20, plus a full turn rounds to exactly the full turn; this
    // brings it back to 0.
    if (a >= turn)
        a -= turn;
    return a;
}

// "x,y[,z]", "@dx,dy[,dz]", "@", "d<a", "@d<a" (degrees). UCS coordinates.
bool parsePoint(const std::wstring& text, ads_point out)
{
    std::wstring t = text;
    bool rel = false;
    if (!t.empty() && t[0] == L'@')
    {
        rel = true;
        t = zhost::trimmed(t.substr(1));
    }
    // Stays at the origin for absolute input, so the polar branch can add it in both cases.
    ads_point from{0, 0, 0};
    if (rel)
        lastPoint(from);
    // A lone "@" means the last point itself.
    if (rel && t.empty())
    {
        ads_point_set(from, out);
        return true;
    }
    size_t lt = t.find(L'<');
    if (lt != std::wstring::npos)
    {
        double d, a;
        if (!zhost::parseReal(zhost::trimmed(t.substr(0, lt)), d) ||
            !zhost::parseReal(zhost::trimmed(t.substr(lt + 1)), a))
            return false;
        // The typed angle counts from ANGBASE, which is held in radians. With a last point of (5,
        // 5, 0) and ANGBASE 0, "@10<90" gives (5, 15, 0) up to rounding.
        a = degrees(a) + realVar(L"ANGBASE", 0.0);
        out[X] = from[X] + d * std::cos(a);
        out[Y] = from[Y] + d * std::sin(a);
        out[Z] = from[Z];
        return true;
    }
    std::vector<double> v;
    size_t start = 0;
    for (;;)
    {
        size_t comma = t.find(L',', start);
        double x;
        if (!zhost::parseReal(zhost::trimmed(t.substr(start, comma - start)), x))
            return false;
        v.push_back(x);
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    if (v.size() < 2 || v.size() > 3)
        return false;
    double z = v.size() == 3 ? v[2] : 0.0;
    if (rel)
    {
        out[X] = from[X] + v[0];
        out[Y] = from[Y] + v[1];
        // A missing third number leaves the last point's Z unchanged: from (5, 5, 3), "@1,2" gives
        // (6, 7, 3).
        out[Z] = from[Z] + z;
    }
    else
    {
        out[X] = v[0];
        out[Y] = v[1];
        // An absolute point with two numbers lies at the current ELEVATION; an explicit third
        // number, even 0, overrides it.
        out[Z] = v.size() == 3 ? z : realVar(L"ELEVATION", 0.0);
    }
    return true;
}

// "'name": runs a transparent command; true when the input was one (the
// prompt is asked again).
bool handleTransparent(const std::wstring& text)
{
    if (text.size() < 2 || text[0] != L'\'')
        return false;
    std::wstring name = text.substr(1);
    if (!name.empty() && name[0] == L'_')
        name = name.substr(1);
    const AcEdCommand* cmd = acedRegCmds->lookupCmd(name.c_str(), false);
    if (!cmd)
        cmd = acedRegCmds->lookupCmd(name.c_str(), true);
    // An unknown name is no transparent command, so the text goes on to the prompt's own parser.
    if (!cmd)
        return false;
    if (!(cmd->commandFlags() & ACRX_CMD_TRANSPARENT))
    {
        zhost::printText(L"\n");
        zhost::printText(kMsgNotTransparent);
        // The refusal also counts as handled: ask shows the prompt again instead of parsing the
        // text as a value.
        return true;
    }
    // Read before the nested command runs, so the resume message names the command that was
    // interrupted.
    std::wstring outer = zhost::activeCommand();
    zhost::printText(L">>");
    zhost::runCommand(*cmd);
    if (!outer.empty())
        zhost::printText(L"\n正在恢复执行 " + outer + L" 命令。");
    return true;
}

// What a value parser says about a text.
enum class Fit
{
    Value,   // accepted
    NoValue, // not a value of this kind: keywords are tried, then msg
    Refused, // a value, but refused (zero, negative): msg
    Failed,  // give up with the status in `status`
};

// Starts as NoValue, so a parser sets its message first and changes fit only when it recognises
// the text.
struct Verdict
{
    Fit fit = Fit::NoValue;
    std::wstring msg;
    int status = RTERROR;
};

// The loop every prompt shares: prompt, input, Enter, keywords, the
// transparent commands, re-prompts.
int ask(const std::wstring& prompt, const zhost::InitGet& ig, bool allowTransparent,
        const std::function<Verdict(const std::wstring&)>& parse)
{
    // The parsers leave their value in variables captured from the caller; this function returns
    // just the status, and the caller may use the value only after RTNORM.
    showPrompt(prompt);
    for (;;)
    {
        zhost::RawInput in = zhost::readInput(prompt, true);
        // Esc, an unanswered prompt and answers that are not text end the prompt alike, as a
        // cancel.
        if (in.kind != zhost::RawInput::Text)
        {
            echoCancel();
            return RTCAN;
        }
        zhost::echoInput(in.text);
        std::wstring t = zhost::trimmed(in.text);
        if (allowTransparent && handleTransparent(t))
        {
            showPrompt(prompt);
            continue;
        }
        if (t.empty())
        {
            // With RSG_NONULL an empty Enter asks again without a message; otherwise it returns
            // RTNONE and the caller picks its default.
            if (ig.flags & RSG_NONULL)
            {
                showPrompt(prompt);
                continue;
            }
            return RTNONE;
        }
        // The parser runs before the keywords, so a text that is both a valid number and a keyword
        // is taken as the number in a numeric prompt.
        Verdict v = parse(t);
        if (v.fit == Fit::Value)
            return RTNORM;
        if (v.fit == Fit::Failed)
            return v.status;
        // Keywords are tried only for text that is no value. A refused value, such as a negative
        // distance under RSG_NONEG, goes straight to its message.
        if (v.fit == Fit::NoValue)
        {
            std::wstring kw = zhost::matchKeyword(ig.keywords, t);
            if (!kw.empty())
            {
                ed().lastInput = kw;
                return RTKWORD;
            }
            // RSG_OTHER hands any unrecognised text to the caller as if it were a keyword, to be
            // fetched with acedGetInput.
            if (ig.flags & RSG_OTHER)
            {
                ed().lastInput = t;
                return RTKWORD;
            }
        }
        complain(v.msg, prompt);
    }
}

// Applies the zero and negative bans from acedInitGet and picks the message by the flags: with
// both set, 0 and -5 get the same "positive and non-zero" text; with one set, the message names
// that rule.
Verdict checkSign(double v, int flags)
{
    Verdict r;
    r.fit = Fit::Value;
    bool zeroBad = (flags & RSG_NOZERO) && v == 0.0;
    bool negBad = (flags & RSG_NONEG) && v < 0.0;
    if (zeroBad || negBad)
    {
        r.fit = Fit::Refused;
        if ((flags & RSG_NOZERO) && (flags & RSG_NONEG))
            r.msg = kMsgPositiveNonZero;
        else
            r.msg = zeroBad ? kMsgNonZero : kMsgPositive;
    }
    return r;
}

bool hasKeywords(const zhost::InitGet& ig)
{
    return !zhost::trimmed(ig.keywords).empty();
}

// The second point of a distance or angle given without a base.
int askSecondPoint(const ads_point first, ads_point second)
{
    // The caller's set-up belongs to its first prompt. This one has no flags or keywords, so an
    // empty Enter returns RTNONE.
    zhost::InitGet none;
    ads_point p;
    int st = ask(kMsgSecondPoint, none, true,
                 [&](const std::wstring& t)
                 {
                     Verdict v;
                     v.msg = kMsgInvalidPoint;
                     if (parsePoint(t, p))
                         v.fit = Fit::Value;
                     return v;
                 });
    if (st == RTNORM)
    {
        ads_point_set(p, second);
        setLastPoint(p);
    }
    (void)first;
    return st;
}

// From (0, 0, 0) to (3, 4, 12) the planar result is 5 and the full one 13.
double planarOr3d(const ads_point a, const ads_point b, bool planar)
{
    double dx = b[X] - a[X], dy = b[Y] - a[Y], dz = planar ? 0.0 : b[Z] - a[Z];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Serves both angle calls, which differ in how they treat ANGBASE. With ANGBASE at 90 degrees,
// typing 30 gives 30 for an angle and 120 for an orientation; two points straight up give 0 and
// 90. The result is in radians.
int askAngle(const ads_point base, const wchar_t* prompt, ads_real* result, bool orient)
{
    // Taken before the argument check, so a failed call uses up the set-up too and it can't leak
    // into the next prompt. The other calls keep the same order.
    zhost::InitGet ig = zhost::takeInitGet();
    if (!result)
        return RTERROR;
    const double angbase = realVar(L"ANGBASE", 0.0);
    double value = 0.0;
    bool needSecond = false;
    ads_point first;
    int st = ask(prompt ? prompt : L"", ig, true,
                 [&](const std::wstring& t)
                 {
                     Verdict v;
                     v.msg = kMsgAngle;
                     double d;
                     ads_point p;
                     // Tried before parsePoint: a bare number is an angle in degrees, and anything
                     // else may still be a point.
                     if (zhost::parseReal(t, d))
                     {
                         double a = degrees(d);
                         value = orient ? a + angbase : a;
                         v.fit = Fit::Value;
                     }
                     else if (parsePoint(t, p))
                     {
                         setLastPoint(p);
                         if (base)
                         {
                             double a = std::atan2(p[Y] - base[Y], p[X] - base[X]);
                             value = orient ? a : a - angbase;
                             v.fit = Fit::Value;
                         }
                         else
                         {
                             // Without a base the first point only starts the direction; the angle
                             // is found after the second prompt below.
                             ads_point_set(p, first);
                             needSecond = true;
                             v.fit = Fit::Value;
                         }
                     }
                     return v;
                 });
    if (st == RTNORM && needSecond)
    {
        ads_point second;
        st = askSecondPoint(first, second);
        if (st != RTNORM)
            return st == RTNONE ? RTNONE : RTCAN;
        double a = std::atan2(second[Y] - first[Y], second[X] - first[X]);
        value = orient ? a : a - angbase;
    }
    if (st == RTNORM)
        *result = normalAngle(value);
    return st;
}

// Refuses a text that doesn't fit with its terminating null and leaves the buffer untouched;
// nothing is cut short.
int copyOut(const std::wstring& text, wchar_t* buf, size_t bufLen)
{
    if (!buf || bufLen == 0 || text.size() >= bufLen)
        return RTERROR;
    std::wmemcpy(buf, text.c_str(), text.size() + 1);
    return RTNORM;
}
} // namespace

// ---------------------------------------------------------------- zhost

namespace zhost
{
// Runs the steps at the head of the queue until an answer of another kind, or nothing, is left
// there. A step that reports failure ends the session through SessionAbort with its name and
// error.
void runLeadingSteps()
{
    zhost::Input& in = zhost::Input::instance();
    while (const zhost::Answer* a = in.peek())
    {
        const auto* step = std::get_if<zhost::Step>(a);
        if (!step)
            return;
        // Copied before take removes the queue entry that the pointer refers to. The entry is gone
        // before the step runs, so the step is free to change the queue.
        zhost::Step s = *step;
        zhost::Answer dropped;
        in.take(dropped);
        std::wstring error;
        if (s.run && !s.run(error))
        {
            record(L"error", s.what + L": " + error);
            throw zhost::SessionAbort{s.what + L": " + error};
        }
    }
}

void setShownDialogPump(bool (*pump)())
{
    g_shownDialogPump = pump;
}

// True means that the pump did something, and readInput then starts over from the idle hooks. With
// no pump set it is false.
bool pumpShownDialogs()
{
    return g_shownDialogPump && g_shownDialogPump();
}

Input& Input::instance()
{
    static Input in;
    return in;
}

Input& Input::text(const std::wstring& typed)
{
    push(Typed{typed});
    return *this;
}

Input& Input::esc()
{
    push(Cancel{});
    return *this;
}

// An eager step runs inside take, straight after the answer before it is removed; other steps wait
// until readInput or runLeadingSteps finds them at the head.
Input& Input::step(const std::wstring& what, std::function<bool(std::wstring&)> run, bool eager)
{
    push(Step{what, std::move(run), eager});
    return *this;
}

Input& Input::pick(AcDbObjectId id)
{
    Pick p;
    p.id = id;
    push(p);
    return *this;
}

Input& Input::pick(AcDbObjectId id, const AcGePoint3d& at)
{
    Pick p;
    p.id = id;
    p.hasPoint = true;
    p.point = at;
    push(p);
    return *this;
}

// Carries a point and no object, which lets readInput turn it into typed coordinates for a prompt
// that takes no picks.
Input& Input::pickAt(const AcGePoint3d& at)
{
    Pick p;
    p.hasPoint = true;
    p.point = at;
    push(p);
    return *this;
}

Input& Input::select(const std::vector<AcDbObjectId>& ids)
{
    Selection s;
    s.ids = ids;
    push(s);
    return *this;
}

Input& Input::select(const std::wstring& mode, const std::vector<AcGePoint3d>& points)
{
    Selection s;
    s.mode = mode;
    s.points = points;
    push(s);
    return *this;
}

// Takes the head of the queue only if it is a Reply of the wanted kind; otherwise the queue and
// text stay as they are.
bool Input::takeReply(const std::wstring& kind, std::wstring& text)
{
    const auto* r = m_queue.empty() ? nullptr : std::get_if<Reply>(&m_queue.front().answer);
    if (!r || r->kind != kind)
        return false;
    // Copied out first, since take moves the entry away and r would then point at nothing.
    text = r->text;
    Answer taken;
    return take(taken);
}

void Input::noteUnused(const Origin& from, const std::wstring& why)
{
    // Entries without a known origin are not reported.
    if (from.where.empty())
        return;
    std::wstring line = from.where + L": " + from.text + L" (" + why + L")";
    record(L"unused", line);
    m_unused.push_back(line);
}

void Input::noteQueuedUnused()
{
    while (!m_queue.empty())
    {
        Item item = std::move(m_queue.front());
        m_queue.pop_front();
        noteUnused(item.from, L"left when the script ended");
    }
}

// Moves out the head answer and remembers its origin, then runs the eager steps behind it. Those
// steps finish before the caller has looked at the answer, and a failing one throws, so the answer
// is then lost to the caller.
bool Input::take(Answer& a)
{
    if (m_queue.empty())
        return false;
    a = std::move(m_queue.front().answer);
    m_last = std::move(m_queue.front().from);
    m_queue.pop_front();
    while (!m_queue.empty())
    {
        auto* step = std::get_if<Step>(&m_queue.front().answer);
        if (!step || !step->eager)
            break;
        // Moved out and popped before it runs, because the step may push to the queue and
        // invalidate the pointer.
        Step s = std::move(*step);
        m_queue.pop_front();
        std::wstring error;
        if (s.run && !s.run(error))
        {
            record(L"error", s.what + L": " + error);
            throw SessionAbort{s.what + L": " + error};
        }
    }
    return true;
}

// Delivers one answer. Text posted to the current document comes before the queue; hooks, steps
// and dialogs may post text or switch documents, so each pass starts again and asks for the
// current document anew. With blanksEnd a blank ends the answer like Enter, and takes says whether
// picks or selections are welcome.
RawInput readInput(const std::wstring& prompt, bool blanksEnd, unsigned takes)
{
    EditorState& s = ed();
    for (;;)
    {
        runIdleHooks();
        if (AcApDocument* doc = curDoc(); doc && !doc->state().posted.empty())
        {
            std::wstring& p = doc->state().posted;
            s.unanswered = 0;
            // A leading Esc cancels this prompt and leaves the posted text behind it for later
            // ones.
            if (p[0] == 0x1b)
            {
                p.erase(0, 1);
                return {RawInput::Cancel, L"", true};
            }
            size_t i = 0;
            std::wstring text;
            while (i < p.size())
            {
                wchar_t c = p[i];
                if (c == L'\n' || c == L'\r' || c == 0x1b || (blanksEnd && c == L' '))
                    break;
                text += c;
                ++i;
            }
            if (i < p.size() && p[i] == 0x1b)
            {
                // Esc while typing: the typed text is dropped with the prompt.
                p.erase(0, i + 1);
                return {RawInput::Cancel, L"", true};
            }
            p.erase(0, i < p.size() ? i + 1 : i);
            return {RawInput::Text, text, true};
        }
        runLeadingSteps();
        if (AcApDocument* doc = curDoc(); doc && !doc->state().posted.empty())
            continue; // a step posted something
        if (pumpShownDialogs())
            continue; // a dialog line for a shown modeless dialog or bar ran
        Input& in = Input::instance();
        Answer a;
        // Looked at before anything is taken, because a Reply has to stay queued for takeReply.
        const auto* reply = in.peek() ? std::get_if<Reply>(in.peek()) : nullptr;
        if (reply || !in.take(a))
        {
            // The next line answers another kind of interaction: it stays
            // for that one, and this prompt goes unanswered.
            std::wstring next;
            if (reply)
            {
                next = L" (the next line, " + in.peekOrigin()->where + L", answers a " + reply->kind + L")";
                zwin::Recorder::instance().show(L"no answer for the prompt: the next line, " +
                                                in.peekOrigin()->where + L", answers a " + reply->kind);
            }
            record(L"unanswered", L"prompt: " + prompt + next);
            // The count restarts with each answer, so only an unbroken run of empty prompts gets
            // here: the first 999 return Unanswered and the 1000th throws.
            if (++s.unanswered >= kMaxUnanswered)
            {
                std::wstring why = L"endless prompt loop: " + std::to_wstring(kMaxUnanswered) +
                                   L" prompts in a row without an answer (last: " + prompt + L")";
                record(L"error", why);
                s.unanswered = 0;
                throw SessionAbort{why};
            }
            return {RawInput::Unanswered, L"", false};
        }
        s.unanswered = 0;
        if (std::holds_alternative<Cancel>(a))
            return {RawInput::Cancel, L"", false};
        if (auto* pk = std::get_if<Pick>(&a))
        {
            RawInput r;
            if (takes & kTakesPicks)
            {
                r.kind = RawInput::Picked;
                r.pick = *pk;
                return r;
            }
            // A pick that has a point and no object is as good as typed coordinates.
            if (pk->hasPoint && pk->id.isNull() && pk->handle.empty())
            {
                wchar_t buf[96];
                // Seventeen significant digits bring each double back unchanged. The text needs at
                // most 74 characters, and parseReal accepts the exponents it may contain.
                std::swprintf(buf, 96, L"%.17g,%.17g,%.17g", pk->point.x, pk->point.y, pk->point.z);
                return {RawInput::Text, buf, false};
            }
            record(L"error", L"a pick answers a prompt that takes none: " + prompt);
            return r;
        }
        if (auto* sel = std::get_if<Selection>(&a))
        {
            RawInput r;
            if (takes & kTakesSelections)
            {
                r.kind = RawInput::Selected;
                r.selection = *sel;
                return r;
            }
            record(L"error", L"a selection answers a prompt that takes none: " + prompt);
            return r;
        }
        if (auto* d = std::get_if<Drag>(&a))
        {
            RawInput r;
            r.samples = d->samples;
            r.aux = d->final == Drag::kAux;
            // A drag that ends with no answer still hands over its samples.
            if (d->final == Drag::kNone)
            {
                record(L"unanswered", L"prompt: " + prompt);
                return r;
            }
            r.kind = d->final == Drag::kEsc ? RawInput::Cancel : RawInput::Text;
            // Any ending but typed text leaves the text empty, so an ending that is not Esc reads
            // as a plain Enter; aux tells the two apart.
            r.text = d->final == Drag::kText ? d->text : L"";
            return r;
        }
        std::wstring text = std::get<Typed>(a).text;
        if (blanksEnd)
        {
            // "10 20 " answers three prompts: "10", then "20", then an empty Enter, since the rest
            // after a final blank is an empty text. The remainder keeps the origin of the line it
            // came from.
            size_t blank = text.find(L' ');
            if (blank != std::wstring::npos)
            {
                // The blank submits; what follows it is typed into the next
                // prompt, as at the keyboard.
                in.pushFront(Typed{text.substr(blank + 1)}, {in.lastOrigin().where, text.substr(blank + 1)});
                text.resize(blank);
            }
        }
        return {RawInput::Text, text, false};
    }
}

void printText(const std::wstring& text)
{
    EditorState& s = ed();
    std::wstring t = text;
    // After an answer the command line is at the start of a fresh line, so a
    // prompt's leading line break adds no empty line.
    if (s.afterEcho && !t.empty() && t[0] == L'\n')
        t.erase(0, 1);
    // Cleared even for an empty text, so only the first print after an answer can lose its line
    // break, and it loses just one.
    s.afterEcho = false;
    if (!t.empty())
        zwin::Recorder::instance().print(t);
}

void showPrompt(const std::wstring& prompt)
{
    ::showPrompt(prompt);
}

void echoCancel()
{
    ::echoCancel();
}

void echoInput(const std::wstring& typed)
{
    record(L"input", typed);
    printText(typed + L"\n");
    // Set after printText, which would otherwise clear it at once.
    ed().afterEcho = true;
}

int addIdleHook(std::function<void()> fn)
{
    int id = ed().nextIdle++;
    ed().idle[id] = std::move(fn);
    return id;
}

// Erases from both maps, or a library hook would come back at the next reset.
void removeIdleHook(int id)
{
    ed().idle.erase(id);
    ed().libraryIdle.erase(id);
}

// Keeps a second copy under the same id, from which resetEditor restores the hook.
int addLibraryIdleHook(std::function<void()> fn)
{
    int id = addIdleHook(fn);
    ed().libraryIdle[id] = std::move(fn);
    return id;
}

// Hands over the set-up and clears it, so one acedInitGet affects a single prompt.
InitGet takeInitGet()
{
    InitGet ig = ed().pending;
    ed().pending = InitGet{};
    return ig;
}

namespace
{
std::vector<std::wstring> splitBlanks(const std::wstring& s)
{
    std::vector<std::wstring> out;
    std::wstring cur;
    for (wchar_t c : s)
    {
        if (isBlank(c))
        {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        }
        else
            cur += c;
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

// The capitals are the shortest accepted form. "Undo" takes "u", "un", "und" and "undo"; "LType"
// takes "lt" but not "l". When the capitals don't lead, as in "eXit", just "x" or the whole word
// fits. Case is ignored in the typed text, and a keyword without capitals must be typed in full.
bool matchesKeyword(const std::wstring& kw, const std::wstring& t)
{
    if (t.empty())
        return false;
    if (equalNoCase(kw, t))
        return true;
    std::wstring caps;
    for (wchar_t c : kw)
        if (c >= L'A' && c <= L'Z')
            caps += c;
    if (caps.empty())
        return false;
    if (kw.compare(0, caps.size(), caps) == 0)
    {
        // Capitals leading: any start of the keyword at least that long.
        return t.size() >= caps.size() && t.size() <= kw.size() &&
               equalNoCase(std::wstring_view(kw).substr(0, t.size()), t);
    }
    return equalNoCase(caps, t);
}
} // namespace

// Returns the global name of the keyword typed, or an empty string for none; the first match wins.
// With "Ja Nein _ Yes No", "j" gives "Yes", "_n" gives "No" and "y" gives nothing.
std::wstring matchKeyword(const std::wstring& keywords, const std::wstring& text)
{
    std::vector<std::wstring> words = splitBlanks(keywords);
    std::vector<std::wstring> local, global;
    bool afterUnderscore = false;
    for (const std::wstring& w : words)
    {
        if (w == L"_")
            afterUnderscore = true;
        else
            (afterUnderscore ? global : local).push_back(w);
    }
    // Local and global names are paired by position. If the counts differ, or there is no "_", the
    // local names stand for both and global[i] below stays in range.
    if (global.size() != local.size())
        global = local;
    std::wstring t = trimmed(text);
    if (!t.empty() && t[0] == L'_')
    {
        // "_" asks for the global name whatever the local ones are.
        std::wstring g = t.substr(1);
        for (const std::wstring& kw : global)
            if (matchesKeyword(kw, g))
                return kw;
        return L"";
    }
    for (size_t i = 0; i < local.size(); ++i)
        if (matchesKeyword(local[i], t))
            return global[i];
    return L"";
}

void setLastInput(const std::wstring& text)
{
    ed().lastInput = text;
}

void resetEditor()
{
    EditorState& s = ed();
    s.pending = InitGet{};
    s.lastInput.clear();
    s.unanswered = 0;
    s.afterEcho = false;
    // Drops the hooks of the session and brings back the library ones. nextIdle is not reset, so
    // new ids can't collide with those that remain.
    s.idle = s.libraryIdle;
    s.inIdle = false;
    Input::instance().clear();
    resetSelection();
    resetHostCommands();
}
} // namespace zhost

// ---------------------------------------------------------------- prompts

int acedInitGet(int flags, const wchar_t* keywords)
{
    // Replaces any earlier set-up that no prompt has used.
    ed().pending.flags = flags;
    ed().pending.keywords = keywords ? keywords : L"";
    return RTNORM;
}

int acedGetPoint(const ads_point base, const wchar_t* prompt, ads_point result)
{
    zhost::InitGet ig = zhost::takeInitGet();
    if (!result)
        return RTERROR;
    ads_point p;
    // Keywords change only the wording of the error here; ask does the matching.
    const bool kw = hasKeywords(ig);
    int st = ask(prompt ? prompt : L"", ig, true,
                 [&](const std::wstring& t)
                 {
                     Verdict v;
                     v.msg = kw ? kMsgPointOrKeyword : kMsgInvalidPoint;
                     if (parsePoint(t, p))
                         v.fit = Fit::Value;
                     return v;
                 });
    if (st == RTNORM)
    {
        ads_point_set(p, result);
        setLastPoint(p);
    }
    (void)base;
    return st;
}

int acedGetCorner(const ads_point base, const wchar_t* prompt, ads_point result)
{
    if (!base)
    {
        // Used up on this error path too, so the next prompt doesn't inherit it.
        zhost::takeInitGet();
        return RTERROR;
    }
    return acedGetPoint(base, prompt, result);
}

int acedGetDist(const ads_point base, const wchar_t* prompt, ads_real* result)
{
    zhost::InitGet ig = zhost::takeInitGet();
    if (!result)
        return RTERROR;
    // RSG_2D leaves Z out of the distance.
    const bool planar = (ig.flags & RSG_2D) != 0;
    double value = 0.0;
    bool needSecond = false;
    ads_point first;
    int st = ask(prompt ? prompt : L"", ig, true,
                 [&](const std::wstring& t)
                 {
                     Verdict v;
                     v.msg = kMsgDistance;
                     double d;
                     ads_point p;
                     if (zhost::parseReal(t, d))
                     {
                         // Replaces the whole verdict, message included, so a refused number
                         // explains the rule it broke. The same check covers a distance measured
                         // from the base.
                         v = checkSign(d, ig.flags);
                         value = d;
                     }
                     else if (parsePoint(t, p))
                     {
                         setLastPoint(p);
                         if (base)
                         {
                             value = planarOr3d(base, p, planar);
                             v = checkSign(value, ig.flags);
                         }
                         else
                         {
                             ads_point_set(p, first);
                             // There is no length yet, so the sign check waits for the second
                             // point.
                             needSecond = true;
                             v.fit = Fit::Value;
                         }
                     }
                     return v;
                 });
    // A refused distance, such as 0 between equal points under RSG_NOZERO, asks for the second
    // point again and keeps the first.
    while (st == RTNORM && needSecond)
    {
        ads_point second;
        st = askSecondPoint(first, second);
        // An empty Enter at the second point cancels here, whereas askAngle passes it on as
        // RTNONE.
        if (st != RTNORM)
            return RTCAN;
        value = planarOr3d(first, second, planar);
        Verdict v = checkSign(value, ig.flags);
        if (v.fit == Fit::Value)
            break;
        zhost::printText(L"\n" + v.msg);
    }
    if (st == RTNORM)
        *result = value;
    return st;
}

int acedGetAngle(const ads_point base, const wchar_t* prompt, ads_real* result)
{
    return askAngle(base, prompt, result, false);
}

int acedGetOrient(const ads_point base, const wchar_t* prompt, ads_real* result)
{
    return askAngle(base, prompt, result, true);
}

int acedGetInt(const wchar_t* prompt, int* result)
{
    zhost::InitGet ig = zhost::takeInitGet();
    if (!result)
        return RTERROR;
    const bool kw = hasKeywords(ig);
    long long value = 0;
    int st = ask(prompt ? prompt : L"", ig, true,
                 [&](const std::wstring& t)
                 {
                     Verdict v;
                     v.msg = kw ? kMsgIntegerOrKeyword : kMsgInteger;
                     if (zhost::parseInteger(t, value))
                     {
                         // The range is tested before the sign: 40000 gets the range message and
                         // is not tried as a keyword, while "2.5" is no integer at all and is.
                         if (value < -32768 || value > 32767)
                         {
                             v.fit = Fit::Refused;
                             v.msg = kMsgIntegerRange;
                         }
                         else
                             v = checkSign(static_cast<double>(value), ig.flags);
                     }
                     return v;
                 });
    if (st == RTNORM)
        *result = static_cast<int>(value);
    return st;
}

int acedGetReal(const wchar_t* prompt, ads_real* result)
{
    zhost::InitGet ig = zhost::takeInitGet();
    if (!result)
        return RTERROR;
    const bool kw = hasKeywords(ig);
    double value = 0.0;
    int st = ask(prompt ? prompt : L"", ig, true,
                 [&](const std::wstring& t)
                 {
                     Verdict v;
                     v.msg = kw ? kMsgNumberOrKeyword : kMsgNumber;
                     if (zhost::parseReal(t, value))
                         v = checkSign(value, ig.flags);
                     return v;
                 });
    if (st == RTNORM)
        *result = value;
    return st;
}

namespace
{
// The answer of a string prompt into the caller's buffer.
int giveString(const std::wstring& text, wchar_t* result, size_t bufLen)
{
    // Both limits hold, whichever is smaller: at most 132 characters, and one less than the
    // buffer. A text that is too long gives an empty result and an error, with no second try.
    if (text.size() > kHostStringLimit || text.size() >= bufLen)
    {
        zhost::printText(L"\n" + std::wstring(kMsgStringTooLong));
        result[0] = 0;
        return RTERROR;
    }
    std::wmemcpy(result, text.c_str(), text.size() + 1);
    return RTNORM;
}
} // namespace

int acedGetString(int cronly, const wchar_t* prompt, wchar_t* result)
{
    // Relies on the caller's buffer holding at least 133 characters.
    return acedGetString(cronly, prompt, result, kHostStringLimit + 1);
}

int acedGetString(int cronly, const wchar_t* prompt, wchar_t* result, size_t bufLen)
{
    zhost::takeInitGet(); // strings take no keywords, but the set-up is used up
    if (!result || bufLen == 0)
        return RTERROR;
    std::wstring p = prompt ? prompt : L"";
    showPrompt(p);
    // With cronly 0 a blank ends the string and the ends are trimmed below; otherwise blanks
    // belong to the answer. The call bypasses ask, so an empty Enter is a normal empty string and
    // a leading quote starts no transparent command.
    zhost::RawInput in = zhost::readInput(p, cronly == 0);
    if (in.kind != zhost::RawInput::Text)
    {
        echoCancel();
        return RTCAN;
    }
    zhost::echoInput(in.text);
    std::wstring text = in.text;
    if (cronly == 0)
        text = zhost::trimmed(text);
    return giveString(text, result, bufLen);
}

int acedGetStringNoEcho(const wchar_t* prompt, wchar_t* result, size_t bufLen)
{
    zhost::takeInitGet();
    if (!result || bufLen == 0)
        return RTERROR;
    std::wstring p = prompt ? prompt : L"";
    showPrompt(p);
    zhost::RawInput in = zhost::readInput(p, true);
    if (in.kind != zhost::RawInput::Text)
    {
        echoCancel();
        return RTCAN;
    }
    // Prints a bare line break in place of echoInput, which would show and record the typed text.
    zhost::printText(L"\n");
    ed().afterEcho = true;
    std::wstring text = zhost::trimmed(in.text);
    std::fill(in.text.begin(), in.text.end(), L'\0');
    return giveString(text, result, bufLen);
}

int acedGetKword(const wchar_t* prompt, wchar_t* result)
{
    return acedGetKword(prompt, result, kHostStringLimit + 1);
}

int acedGetKword(const wchar_t* prompt, wchar_t* result, size_t bufLen)
{
    zhost::InitGet ig = zhost::takeInitGet();
    if (!result || bufLen == 0)
        return RTERROR;
    std::wstring chosen;
    int st = ask(prompt ? prompt : L"", ig, true,
                 [&](const std::wstring&)
                 {
                     Verdict v;
                     v.msg = kMsgKeyword;
                     return v;
                 });
    // Here a keyword is the normal result, so RTKWORD becomes RTNORM. Text let through by
    // RSG_OTHER arrives the same way.
    if (st == RTKWORD)
    {
        chosen = ed().lastInput;
        st = RTNORM;
    }
    if (st == RTNORM)
        return copyOut(chosen, result, bufLen);
    // An empty Enter or a cancel leaves an empty string beside its status.
    result[0] = 0;
    return st;
}

int acedGetInput(wchar_t* str)
{
    return acedGetInput(str, kHostStringLimit + 1);
}

int acedGetInput(wchar_t* str, size_t bufLen)
{
    // Reading doesn't clear the stored keyword, so it can be fetched more than once.
    return copyOut(ed().lastInput, str, bufLen);
}

// Polls for Esc without using up other input: it looks only at the head of the posted text and
// then of the queue, and removes that entry only if it is an Esc.
int acedUsrBrk()
{
    runIdleHooks();
    if (AcApDocument* doc = curDoc(); doc && !doc->state().posted.empty() && doc->state().posted[0] == 0x1b)
    {
        doc->state().posted.erase(0, 1);
        return 1;
    }
    zhost::Input& in = zhost::Input::instance();
    if (const zhost::Answer* a = in.peek(); a && std::holds_alternative<zhost::Cancel>(*a))
    {
        zhost::Answer dropped;
        in.take(dropped);
        record(L"input", L"ESC");
        echoCancel();
        return 1;
    }
    return 0;
}

int acutPrintf(const wchar_t* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    std::wstring text = WinFormatV(format, args);
    va_end(args);
    zhost::printText(text);
    // The length of the formatted text, including a leading line break that printText may have
    // dropped.
    return static_cast<int>(text.size());
}

bool acedPostCommand(const wchar_t* text)
{
    AcApDocument* doc = curDoc();
    if (!doc || !text)
        return false;
    record(L"postcommand", text);
    // Appended, so several posts run in order. Nothing is executed here; the text waits until
    // readInput asks for it.
    doc->state().posted += text;
    return true;
}
