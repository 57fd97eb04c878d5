// The command line: prompts answered from the script, typed and posted
// input, printed text.
//
// Every prompt takes its answer from, in this order: the text posted to the
// current document (acedPostCommand, sendStringToExecute), which is read as
// keystrokes (a blank or a line end submits, Esc cancels); then the scripted
// answer queue (zhost::Input). A prompt that finds neither behaves as if the
// user pressed Esc and is recorded as "unanswered"; after 1000 such prompts
// in a row the session is aborted (an endless prompt loop) with an "error"
// record.
//
// A scripted answer is what a person types at the command line: "10,20",
// "@5,0", "5<45", "3.5", "Y", "" (Enter). Each prompt parses it by the host's
// rules and, when it does not fit, prints the host's message and asks again
// (taking the next answer). Keywords set by acedInitGet are matched by their
// capital letters or in full, without regard to case. "'name" at a prompt
// runs a transparent command and then asks again.
//
// The transcript shows each prompt, then the answer as typed and a line end
// (Esc shows as "*取消*"). Records: "prompt" (the prompt text), "input" (the
// answer), "unanswered" (the prompt nobody answered), "error".
#pragma once

#include "platform/host/ads.h"
#include "platform/host/objectid.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

// ---- input-control bits of acedInitGet
constexpr int RSG_NONULL = 0x0001; // Enter is refused
constexpr int RSG_NOZERO = 0x0002; // zero is refused
constexpr int RSG_NONEG = 0x0004;  // negative values are refused
constexpr int RSG_NOLIM = 0x0008;  // drawing limits not checked (they never are here)
constexpr int RSG_GETZ = 0x0010;   // 3D points (always: a typed z is kept)
constexpr int RSG_DASH = 0x0020;   // dashed rubber band (display only)
constexpr int RSG_2D = 0x0040;     // distances in the XY plane
constexpr int RSG_OTHER = 0x0080;  // any text is accepted as a keyword answer
constexpr int RSG_DDISTFIRST = 0x0100;
constexpr int RSG_TRACKUCS = 0x0200;
constexpr int RSG_NOORTHOZ = 0x0400;
constexpr int RSG_NOOSNAP = 0x0800;
constexpr int RSG_NODDIST = 0x1000;

// Flags and keywords ("Yes No", or local and global names "Ja Nein _ Yes
// No") for the next prompt only. RTNORM.
int acedInitGet(int flags, const wchar_t* keywords);

// Points are in the current UCS; a base point draws the rubber band and is
// where "@" input starts when given.
int acedGetPoint(const ads_point base, const wchar_t* prompt, ads_point result);
// The other corner of a rectangle from base (required: RTERROR without).
int acedGetCorner(const ads_point base, const wchar_t* prompt, ads_point result);
// A number, or a point whose distance from base is the answer; without a
// base a point is followed by a second-point prompt.
int acedGetDist(const ads_point base, const wchar_t* prompt, ads_real* result);
// Radians. Typed angles are degrees; acedGetAngle measures from ANGBASE,
// acedGetOrient from the X axis.
int acedGetAngle(const ads_point base, const wchar_t* prompt, ads_real* result);
int acedGetOrient(const ads_point base, const wchar_t* prompt, ads_real* result);
// A 16-bit integer.
int acedGetInt(const wchar_t* prompt, int* result);
int acedGetReal(const wchar_t* prompt, ads_real* result);
// cronly 0: a blank ends the text (what follows is the next input); else
// only the line end does. At most 132 characters (RTERROR for more); the
// three-argument forms assume the host's buffer of 133.
int acedGetString(int cronly, const wchar_t* prompt, wchar_t* result);
int acedGetString(int cronly, const wchar_t* prompt, wchar_t* result, size_t bufLen);
// A secret (a password): one word, as acedGetString with cronly 0, but
// the answer is neither echoed nor recorded; only the prompt and a line end
// show.
int acedGetStringNoEcho(const wchar_t* prompt, wchar_t* result, size_t bufLen);
// One of the keywords set by acedInitGet (RTNORM with its global name), or
// Enter (RTNONE) unless refused.
int acedGetKword(const wchar_t* prompt, wchar_t* result);
int acedGetKword(const wchar_t* prompt, wchar_t* result, size_t bufLen);
// The keyword (global name) or the arbitrary text of the last prompt that
// answered RTKWORD.
int acedGetInput(wchar_t* str);
int acedGetInput(wchar_t* str, size_t bufLen);
// 1 when the user has pressed Esc since the last check: a posted Esc, or an
// Esc as the script's next line (no other line is taken here).
int acedUsrBrk();

// Printed to the command line with the Windows meaning of the format (%s is
// a wide string). Returns the number of characters.
int acutPrintf(const wchar_t* format, ...);
// Text for the current document's command line, as if typed: fed to the
// pending prompt first, else run after the current command.
bool acedPostCommand(const wchar_t* text);

namespace zhost
{
// ---- scripted answers

// Esc.
struct Cancel
{
};
// A line as typed, Enter at its end ("" is Enter alone).
struct Typed
{
    std::wstring text;
};
// Something the script does at this point instead of answering (a dialog
// action, saving): run when a prompt or the command prompt reaches it, then
// the next answer is taken. An eager step runs as soon as the answer before
// it has been taken (a dialog's handler must be in place before the input
// that opens the dialog has run). A false result stops the session.
struct Step
{
    std::wstring what;
    std::function<bool(std::wstring& error)> run;
    bool eager = false;
};
// A pick in the drawing: an entity, a point (UCS), or an entity picked at
// a point. An entity may be named by its handle (scripts), looked up in the
// current drawing when the pick is taken. At a point prompt a pick with a
// point answers that point.
struct Pick
{
    AcDbObjectId id;
    std::wstring handle;
    bool hasPoint = false;
    AcGePoint3d point{0, 0, 0};
};
// What a person selects at a select-objects prompt: entities (ids or
// handles), or a mode with its points (UCS): "W" window, "C" crossing,
// "WP"/"CP" polygons, "F" fence, "L" last, "P" previous, "ALL".
struct Selection
{
    std::vector<AcDbObjectId> ids;
    std::vector<std::wstring> handles;
    std::wstring mode;
    std::vector<AcGePoint3d> points;
};
// Cursor movement, then a final answer (jigs, drags, the graphics
// screen): samples in the UCS; the final answer is typed text ("" is
// Enter), Esc, the auxiliary button (Enter at a prompt) or nothing (the
// prompt is unanswered). At a prompt that does not drag only the final
// answer counts.
struct Drag
{
    std::vector<AcGePoint3d> samples;
    enum Final
    {
        kText,
        kEsc,
        kAux,
        kNone,
    } final = kNone;
    std::wstring text;
};
// A script line that answers something other than a prompt, taken only by
// the first interaction of its kind: "messagebox" (yes, no, ok ...),
// "folder" and "file" (a Windows path, "" for Cancel), "color" (an index,
// bylayer, byblock, cancel) and "dialog" (the whole line after "dialog":
// the dialog's id or caption, a colon, its actions).
struct Reply
{
    std::wstring kind;
    std::wstring text;
    std::wstring actions; // a dialog line's actions; text is then the dialog's id or caption
};
using Answer = std::variant<Typed, Cancel, Step, Pick, Selection, Drag, Reply>;

// Where a queued answer came from: "script.zs:12" and the line as written;
// empty for answers queued by code.
struct Origin
{
    std::wstring where;
    std::wstring text;
};

// The scripted input of the session, shared by the command prompt and every
// prompt a command asks.
class Input
{
public:
    static Input& instance();

    Input& text(const std::wstring& typed);
    Input& enter() { return text(L""); }
    Input& esc();
    Input& step(const std::wstring& what, std::function<bool(std::wstring&)> run, bool eager = false);
    Input& pick(AcDbObjectId id);
    Input& pick(AcDbObjectId id, const AcGePoint3d& at);
    Input& pickAt(const AcGePoint3d& at);
    Input& select(const std::vector<AcDbObjectId>& ids);
    Input& select(const std::wstring& mode, const std::vector<AcGePoint3d>& points = {});
    void push(Answer a, Origin from = {}) { m_queue.push_back({std::move(a), std::move(from)}); }
    void pushFront(Answer a, Origin from = {}) { m_queue.push_front({std::move(a), std::move(from)}); }
    bool empty() const { return m_queue.empty(); }
    size_t size() const { return m_queue.size(); }
    void clear()
    {
        m_queue.clear();
        m_unused.clear();
    }
    // Takes the next answer, then runs the eager steps behind it; false when
    // there is none. A failed step throws SessionAbort.
    bool take(Answer& a);
    const Answer* peek() const { return m_queue.empty() ? nullptr : &m_queue.front().answer; }
    const Origin* peekOrigin() const { return m_queue.empty() ? nullptr : &m_queue.front().from; }
    // Where the answer taken last came from.
    const Origin& lastOrigin() const { return m_last; }
    // Takes the next answer when it is a reply of this kind.
    bool takeReply(const std::wstring& kind, std::wstring& text);

    // Script lines nothing took, in order: "script.zs:12: dialog 9999: ok
    // (why)". A script line is noted when it is dropped unused, and those
    // still queued when the script ends are noted by noteQueuedUnused.
    void noteUnused(const Origin& from, const std::wstring& why);
    void noteQueuedUnused();
    const std::vector<std::wstring>& unused() const { return m_unused; }

private:
    struct Item
    {
        Answer answer;
        Origin from;
    };
    std::deque<Item> m_queue;
    Origin m_last;
    std::vector<std::wstring> m_unused;
};

// Thrown through the running command when the session must stop (an endless
// prompt loop, a failed script step); the session catches it.
struct SessionAbort
{
    std::wstring reason;
};

// One raw input for a prompt, for prompt kinds built outside the editor
// (jigs, selections): runs the steps ahead of it and idle hooks, reads
// posted keystrokes, then the script.
struct RawInput
{
    enum Kind
    {
        Text,
        Cancel,     // Esc typed or scripted
        Unanswered, // nothing left: treated as Esc, already recorded
        Picked,     // a Pick (prompts that take picks)
        Selected,   // a Selection (prompts that take selections)
    } kind = Unanswered;
    std::wstring text;
    bool posted = false; // came from posted keystrokes
    Pick pick;
    Selection selection;
    // The cursor samples of a drag answer ahead of its final answer.
    std::vector<AcGePoint3d> samples;
    bool aux = false; // the final answer was the auxiliary button

    RawInput() = default;
    RawInput(Kind k, std::wstring t, bool p) : kind(k), text(std::move(t)), posted(p) {}
};
// What a prompt takes besides text.
constexpr unsigned kTakesPicks = 1;
constexpr unsigned kTakesSelections = 2;
// blanksEnd: a blank submits (every prompt but acedGetString with cronly).
// A pick with a point at a prompt that takes no picks is typed as that
// point; any other pick or selection there is a script error (recorded,
// and the prompt sees Esc).
RawInput readInput(const std::wstring& prompt, bool blanksEnd, unsigned takes = 0);

// Printing to the transcript the way the command line does.
void printText(const std::wstring& text);
void echoInput(const std::wstring& typed);
// A prompt shown and recorded as the editor's own are; Esc echoed.
void showPrompt(const std::wstring& prompt);
void echoCancel();

// Run when a prompt is about to take its answer from the script: the dialog
// layer runs the script's next line when it is a dialog line for a modeless
// dialog or docking bar that is shown. True when it ran one.
void setShownDialogPump(bool (*pump)());
bool pumpShownDialogs();
// Runs the script's steps (save, render, ...) at the front of the queue, as
// an interaction does before it takes its answer.
void runLeadingSteps();

// Hooks run whenever a prompt is about to wait (modeless dialogs, window
// message filters). Returns an id for removeIdleHook.
int addIdleHook(std::function<void()> fn);
void removeIdleHook(int id);
// A hook of a library rather than of one session (the dialog layer's
// modeless pump): it survives the reset between sessions.
int addLibraryIdleHook(std::function<void()> fn);

// The keywords and flags acedInitGet set for the coming prompt, for prompt
// kinds built elsewhere (they consume them with takeInitGet).
struct InitGet
{
    int flags = 0;
    std::wstring keywords;
};
InitGet takeInitGet();
// The keyword (global name) the text names under the host's abbreviation
// rule, or "" when it names none.
std::wstring matchKeyword(const std::wstring& keywords, const std::wstring& text);
// What acedGetInput answers next.
void setLastInput(const std::wstring& text);

// Editor state cleared for a new session.
void resetEditor();
} // namespace zhost
