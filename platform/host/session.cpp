/*
 * Runs a scripted host session: it resets the host's global state, turns script lines into
 * answers, feeds them to commands and prompts through the input queue, and records what went
 * wrong. A script is parsed whole, then queued, then runQueued takes one answer at a time at the
 * command prompt while a running command may take the ones after it. Input posted to a drawing
 * runs before the next queued answer. One session is current at a time, and the callbacks and free
 * functions reach it through g_current. A SessionAbort thrown by the work is caught at the
 * session's entry points and becomes a lasting stop, after which run, runQueued and callLisp do no
 * more work.
 */
#include "platform/host/session.h"

#include "platform/host/builtincmds.h"

#include "platform/host/arxload.h"
#include "platform/host/commands.h"
#include "platform/host/drag.h"
#include "platform/host/drawingfile.h"
#include "platform/host/hosttext.h"
#include "platform/host/idmapping.h"
#include "platform/host/lisp.h"
#include "platform/host/colordlg.h"
#include "platform/host/render.h"
#include "platform/host/scriptcom.h"
#include "platform/host/selection.h"
#include "platform/host/sysvars.h"
#include "platform/host/view.h"
#include "platform/win/codepage.h"
#include "platform/win/path.h"
#include "platform/win/registry.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Not owned: the constructor sets it and the destructor clears it.
zhost::Session* g_current = nullptr;
// Null until setDialogLineHandler is called, and till then dialog lines fail to parse. Starting or
// ending a session leaves it alone.
zhost::DialogLineHandler g_dialogHandler = nullptr;

// What productId, searchPath and sysFolder answer from while no session is current.
const zhost::SessionOptions& defaultOptions()
{
    static const zhost::SessionOptions o;
    return o;
}

void record(const std::wstring& kind, const std::wstring& text)
{
    zwin::Recorder::instance().record(kind, text);
}

// Everything one session leaves behind, gone before the next starts.
void clearHostState()
{
    zwin::Recorder::instance().clear();
    zwin::AnswerQueues::instance().clear();
    zhost::resetEditor();
    zhost::resetDragState();
    zhost::resetViewState();
    zhost::setDeepCloneFault(nullptr);
    zhost::resetCommands();
    acedRegCmds->zhostClear();
    zhost::resetSystemVariables();
    zhost::clearLispFunctions();
    zhost::clearFakeModules();
    acDocManager->zhostCloseAll();
    // Cleared after the documents are closed, since it may still point to a database that one of
    // them held.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// The end of a session: documents closed (modules told), modules unloaded.
void endHost()
{
    // Closing documents and unloading modules can abort. The abort has to end here because the
    // destructor calls this, and an exception that leaves a destructor ends the program.
    try
    {
        for (AcApDocument* doc : acDocManager->zhostDocuments())
            acDocManager->closeDocument(doc);
        zhost::unloadAllModules();
    }
    catch (const zhost::SessionAbort& a)
    {
        record(L"error", L"while ending the session: " + a.reason);
    }
    // Clears up whatever an abort above left open; after a normal end there is little left for it
    // to do.
    acDocManager->zhostCloseAll();
    acedRegCmds->zhostClear();
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

// A relative name in a script is relative to the folder the program runs
// in, as a person expects; drive and UNC paths are Windows paths.
std::wstring scriptPath(const std::wstring& p)
{
    // "C:\a.dwg", "\\server\a.dwg" and "/tmp/a.dwg" come back as they are, while "a.dwg" becomes
    // an absolute path of the host system.
    bool drive = p.size() >= 2 && p[1] == L':';
    bool rooted = !p.empty() && (p[0] == L'\\' || p[0] == L'/');
    if (drive || rooted)
        return p;
    std::error_code ec;
    auto abs = std::filesystem::absolute(std::filesystem::path(WideToUtf8(p)), ec);
    return ec ? p : Utf8ToWide(abs.string());
}

// "text" with \" and \\ inside; false when the closing quote is missing or
// something follows it.
bool unquote(const std::wstring& line, std::wstring& out)
{
    out.clear();
    // Starts past the opening quote, which the caller has already seen.
    size_t i = 1;
    for (; i < line.size(); ++i)
    {
        wchar_t c = line[i];
        if (c == L'\\' && i + 1 < line.size() && (line[i + 1] == L'"' || line[i + 1] == L'\\'))
        {
            out += line[++i];
            continue;
        }
        if (c == L'"')
            break;
        out += c;
    }
    // The loop stops at the first bare quote, which must be the last character; when there is
    // none, i has run on to the line's length.
    return i == line.size() - 1 && line.size() >= 2;
}

// The word must be followed by a blank, so "picks" is not "pick". A bare word gives false too and
// leaves rest as it was, which is why many callers also compare the whole line: they then see an
// empty rest and can say what is missing.
bool startsWithWord(const std::wstring& line, const wchar_t* word, std::wstring& rest)
{
    size_t n = std::wcslen(word);
    if (line.size() <= n || !zhost::equalNoCase(std::wstring_view(line).substr(0, n), word) ||
        !zhost::isBlank(line[n]))
        return false;
    rest = zhost::trimmed(line.substr(n));
    return true;
}

// "x,y[,z]" as a script writes a point.
bool scriptPoint(const std::wstring& t, AcGePoint3d& p)
{
    double x, y, z;
    if (!zhost::parsePlainPoint(t, x, y, z))
        return false;
    p.set(x, y, z);
    return true;
}

std::vector<std::wstring> words(const std::wstring& s)
{
    std::vector<std::wstring> out;
    std::wistringstream in(s);
    std::wstring w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Checks the form only, at most 16 hex digits (64 bits); whether an entity has the handle is not
// asked here.
bool isHandleText(const std::wstring& w)
{
    if (w.empty() || w.size() > 16)
        return false;
    for (wchar_t c : w)
        if (!std::iswxdigit(c))
            return false;
    return true;
}

// "pick HANDLE", "pick x,y", "pick HANDLE x,y".
bool scriptPick(const std::wstring& rest, zhost::Pick& pick, std::wstring& why)
{
    std::vector<std::wstring> w = words(rest);
    for (const std::wstring& item : w)
    {
        AcGePoint3d p;
        // A comma marks a point, so handle and point may come in either order: "2F 10,5" and "10,5
        // 2F" read alike. A second point is refused here, a second handle by the last branch.
        if (item.find(L',') != std::wstring::npos)
        {
            if (pick.hasPoint || !scriptPoint(item, p))
            {
                why = L"a pick takes one point x,y[,z]";
                return false;
            }
            pick.hasPoint = true;
            pick.point = p;
        }
        else if (pick.handle.empty() && isHandleText(item))
            pick.handle = item;
        else
        {
            why = L"a pick takes an entity handle and/or a point";
            return false;
        }
    }
    if (w.empty())
    {
        why = L"a pick needs an entity handle or a point";
        return false;
    }
    return true;
}

// "select HANDLE ...", "select window|crossing|wpolygon|cpolygon|fence P ...",
// "select last|previous|all".
bool scriptSelection(const std::wstring& rest, zhost::Selection& sel, std::wstring& why)
{
    std::vector<std::wstring> w = words(rest);
    if (w.empty())
    {
        why = L"a selection needs handles or a mode";
        return false;
    }
    static const struct
    {
        const wchar_t* word;
        const wchar_t* abbrev;
        const wchar_t* mode;
        size_t minPoints;
        size_t maxPoints;
    } modes[] = {
        {L"window", L"w", L"W", 2, 2},        {L"crossing", L"c", L"C", 2, 2},
        {L"wpolygon", L"wp", L"WP", 3, 1000}, {L"cpolygon", L"cp", L"CP", 3, 1000},
        {L"fence", L"f", L"F", 2, 1000},      {L"last", L"l", L"L", 0, 0},
        {L"previous", L"p", L"P", 0, 0},      {L"all", L"all", L"ALL", 0, 0},
    };
    // Modes are tried before handles. "C" and "F" are hex digits as well, but as the first word
    // they mean crossing and fence, so such a handle can only stand later in the list.
    for (const auto& m : modes)
    {
        if (!zhost::equalNoCase(w[0], m.word) && !zhost::equalNoCase(w[0], m.abbrev))
            continue;
        sel.mode = m.mode;
        for (size_t i = 1; i < w.size(); ++i)
        {
            AcGePoint3d p;
            if (!scriptPoint(w[i], p))
            {
                why = L"not a point: " + w[i];
                return false;
            }
            sel.points.push_back(p);
        }
        // The limits are inclusive: window and crossing need exactly two points, while last,
        // previous and all refuse any.
        if (sel.points.size() < m.minPoints || sel.points.size() > m.maxPoints)
        {
            why = std::wstring(m.word) + L" takes " +
                  (m.minPoints == m.maxPoints ? std::to_wstring(m.minPoints)
                                              : L"at least " + std::to_wstring(m.minPoints)) +
                  L" points";
            return false;
        }
        return true;
    }
    // Reached only when the first word is no mode, so each word, the first included, must be a
    // handle.
    for (const std::wstring& item : w)
    {
        if (!isHandleText(item))
        {
            why = L"not an entity handle: " + item;
            return false;
        }
        sel.handles.push_back(item);
    }
    return true;
}

// A CLOSE typed or posted closes its drawing once its command has ended.
void closeRequestedDocument()
{
    if (AcApDocument* doc = zhost::takeDocumentToClose())
        acDocManager->closeDocument(doc);
}

// The command-prompt reading of a line: a blank submits the command name and
// what follows goes to its prompts; an AutoLISP call is read whole.
int executeTop(const std::wstring& text, bool* unknown = nullptr, const zhost::Origin& from = {})
{
    std::wstring t = zhost::trimmed(text);
    if (!t.empty() && t[0] != L'(')
    {
        size_t blank = t.find(L' ');
        if (blank != std::wstring::npos)
        {
            std::wstring rest = zhost::trimmed(t.substr(blank + 1));
            zhost::Input::instance().pushFront(zhost::Typed{rest}, {from.where, rest});
            t.resize(blank);
        }
    }
    return zhost::executeCommandInput(t, unknown);
}

// What the script's lines for interactions other than prompts say.
const wchar_t* const kBoxAnswers[] = {L"yes", L"no", L"ok", L"cancel", L"retry", L"ignore", L"abort"};

// An empty text matches none of the words, so a bare "answer" line is refused as well.
bool isBoxAnswer(const std::wstring& a)
{
    for (const wchar_t* w : kBoxAnswers)
        if (zhost::equalNoCase(a, w))
            return true;
    return false;
}

// A path as a script writes it for a dialog: quoted when it holds blanks;
// "cancel" is Cancel ("").
std::wstring dialogPath(const std::wstring& rest)
{
    std::wstring p = zhost::trimmed(rest);
    // Quotes are looked at before "cancel", so a quoted "cancel" stays a path of that name.
    if (p.size() >= 2 && p.front() == L'"' && p.back() == L'"')
        return p.substr(1, p.size() - 2);
    return zhost::equalNoCase(p, L"cancel") ? L"" : p;
}

// The session's script answers the stand-ins' interactions in order: the
// steps ahead of the answer run first, and only a line of the interaction's
// kind answers it.
bool scriptAnswer(const std::wstring& kind, std::wstring& answer)
{
    // Only these have script lines; other interactions (popup menus) are
    // answered by dialog actions.
    static const wchar_t* const kinds[] = {L"messagebox", L"folder", L"file", L"color"};
    // Other kinds return before any step has run, so a popup menu does not move the script
    // forward.
    if (!zhost::Session::current() ||
        std::none_of(std::begin(kinds), std::end(kinds), [&](const wchar_t* k) { return kind == k; }))
        return false;
    zhost::runLeadingSteps();
    return zhost::Input::instance().takeReply(kind, answer);
}

// A plain function, as the listener is set before g_current names the new session; it looks the
// session up at each call.
void scriptPickFirstFate(bool used)
{
    if (zhost::Session* s = zhost::Session::current())
        s->pickFirstFate(used);
}
} // namespace

namespace zhost
{
void setDialogLineHandler(DialogLineHandler handler)
{
    g_dialogHandler = handler;
}

Session::Session(const SessionOptions& options) : m_options(options)
{
    // The earlier Session object may still exist. Once g_current has moved on, its destructor does
    // nothing.
    if (g_current)
    {
        // One host at a time: the one before ends here.
        endHost();
        g_current = nullptr;
    }
    clearHostState();
    zwin::AnswerQueues::instance().setSource(&scriptAnswer);
    setPickFirstListener(&scriptPickFirstFate);
    // An empty option leaves the root, or below it the registry file, as it was set before.
    if (!m_options.winRoot.empty())
        SetWinRoot(m_options.winRoot);
    if (!m_options.registryFile.empty())
        zwin::SetRegistryFile(m_options.registryFile);
    // Set before the first drawing is made, so that code run while making it already gets this
    // session's options.
    g_current = this;
    if (m_options.newDrawing)
        newDrawing();
}

Session::~Session()
{
    // A session that a newer one has replaced was ended by that one's constructor; ending the host
    // again here would close the newer session's documents.
    if (g_current != this)
        return;
    // Runs while g_current still points here, so modules that are being told of the end can still
    // ask for the session's options.
    endHost();
    g_current = nullptr;
    zwin::AnswerQueues::instance().setSource(nullptr);
    setPickFirstListener(nullptr);
}

// Closes the account of the script lines that built the pick-first set. If it was used they are
// simply forgotten; if not, each is noted as unused. runScript also calls this with false at its
// end, for a set still waiting then.
void Session::pickFirstFate(bool used)
{
    if (!used)
        for (const Origin& from : m_pickFirstFrom)
            input().noteUnused(from, L"no command used the pick-first set it made");
    m_pickFirstFrom.clear();
}

Session* Session::current()
{
    return g_current;
}

Module* Session::loadModule(const std::wstring& nameOrPath, std::wstring* error)
{
    std::wstring e;
    Module* m = nullptr;
    try
    {
        // The qualifier matters: without it the name would find this member function. On an abort
        // m stays null and the abort's reason becomes the caller's error.
        m = zhost::loadModule(nameOrPath, e, true);
    }
    catch (const SessionAbort& a)
    {
        stop(a.reason);
        e = a.reason;
    }
    if (error)
        *error = e;
    return m;
}

AcApDocument* Session::newDrawing()
{
    // The first argument builds the default tables and records of an empty drawing; the document
    // starts without a file name.
    return acDocManager->zhostNewDocument(std::make_unique<AcDbDatabase>(true, false), L"");
}

AcApDocument* Session::openDrawing(const std::wstring& path, std::wstring* error)
{
    // Made without the default contents, as readDwgFile requires of the database it fills.
    auto db = std::make_unique<AcDbDatabase>(false, false);
    Acad::ErrorStatus es = db->readDwgFile(path.c_str());
    // On failure the database is freed on return and no document is made, so the current one stays
    // current.
    if (es != Acad::eOk)
    {
        m_drawingOpenFailed = true;
        std::wstring e = L"cannot open drawing " + path + L": " + drawingOpenProblem(path.c_str(), es);
        record(L"error", e);
        if (error)
            *error = e;
        return nullptr;
    }
    // Named before the move, because db is empty once the document has taken the database.
    db->setFilename(path);
    AcApDocument* doc = acDocManager->zhostNewDocument(std::move(db), path);
    // The saved view of a drawing is not read, so it opens showing all it holds.
    if (doc)
        zoomExtents(doc);
    return doc;
}

namespace
{
// As the host's save: the drawing it replaces stays as NAME.bak while
// "ISAVEBAK" is 1.
bool keepsSaveBackup()
{
    resbuf rb;
    // The value is looked at only when the read succeeded; a variable that cannot be read counts
    // as on, so the backup is kept.
    return acedGetVar(L"ISAVEBAK", &rb) != RTNORM || rb.resval.rint != 0;
}
} // namespace

bool Session::saveDrawing(const std::wstring& path, std::wstring* error)
{
    AcApDocument* doc = document();
    std::wstring e;
    if (!doc)
        e = L"no drawing to save";
    else if (Acad::ErrorStatus es = doc->database()->saveAs(path.c_str(), keepsSaveBackup()); es != Acad::eOk)
        e = L"cannot save " + path + L" (status " + std::to_wstring(es) + L")";
    if (!e.empty())
    {
        record(L"error", e);
        if (error)
            *error = e;
        return false;
    }
    // Renamed only after a successful save; a failed one leaves the document under its old name.
    doc->setFileName(path);
    record(L"save", path);
    return true;
}

AcApDocument* Session::document() const
{
    return curDoc();
}

AcDbDatabase* Session::database() const
{
    // Null when no document is open.
    AcApDocument* doc = curDoc();
    return doc ? doc->database() : nullptr;
}

void Session::stop(const std::wstring& reason)
{
    // The first reason stands. Later calls are ignored, so an error that follows from the stop
    // cannot hide its cause, and "stopped" is recorded once.
    if (m_stopped)
        return;
    m_stopped = true;
    m_stopReason = reason;
    record(L"stopped", reason);
}

void Session::runPosted()
{
    // Posted keystrokes run as command input once no command is running.
    AcApDocument* home = curDoc();
    // Tells a switch made by this loop from one made by a command; only the first kind is undone
    // at the end.
    bool switched = false;
    while (!m_stopped)
    {
        // Asked anew on each round, since the command just run may have switched or closed the
        // document.
        AcApDocument* doc = curDoc();
        if (doc && doc->state().posted.empty())
        {
            // Input posted to another open drawing runs there once this one
            // is idle, that drawing current meanwhile; then the drawing that
            // was current comes back.
            AcApDocument* waiting = nullptr;
            for (AcApDocument* d : acDocManager->zhostDocuments())
                if (!d->state().posted.empty())
                {
                    waiting = d;
                    break;
                }
            if (waiting)
            {
                acDocManager->setCurDocument(waiting);
                switched = true;
                continue;
            }
            // The drawing current at the start comes back only if it is still open, as posted
            // input may have closed it.
            if (switched && home && home != doc && acDocManager->zhostIsOpen(home))
                acDocManager->setCurDocument(home);
            return;
        }
        if (!doc)
            return;
        // A reference into the document's own state, good only until the command below runs.
        std::wstring& p = doc->state().posted;
        if (p[0] == 0x1b || p[0] == L' ' || p[0] == L'\n' || p[0] == L'\r')
        {
            // Esc and stray blanks at the command prompt do nothing.
            p.erase(0, 1);
            continue;
        }
        std::wstring text;
        size_t i = 0;
        if (p[0] == L'(')
        {
            // An AutoLISP call is taken up to its matching parenthesis, blanks included: from "(a
            // (b)) c" the depth goes 1, 2, 1, 0 and "(a (b))" is run. A call that is never closed
            // takes all that is left.
            int depth = 0;
            for (; i < p.size(); ++i)
            {
                text += p[i];
                if (p[i] == L'(')
                    ++depth;
                else if (p[i] == L')' && --depth == 0)
                {
                    ++i;
                    break;
                }
            }
        }
        else
        {
            // Otherwise a single word is taken, and what follows stays in posted while the command
            // runs.
            for (; i < p.size() && p[i] != L' ' && p[i] != L'\n' && p[i] != L'\r' && p[i] != 0x1b; ++i)
                text += p[i];
        }
        // The blank or line end that submitted the text goes with it. An Esc stays, being input of
        // its own.
        if (i < p.size() && p[i] != 0x1b)
            ++i;
        // Taken out before the command runs: the command may post more text, which must not be
        // mixed with what was already read, or close the drawing that p belongs to.
        p.erase(0, i);
        executeCommandInput(text);
        closeRequestedDocument();
    }
}

int Session::run(const std::wstring& commandLine)
{
    if (m_stopped)
        return RTERROR;
    int st = RTERROR;
    try
    {
        // The status returned is that of this command. Posted input run afterwards affects it only
        // by stopping the session.
        st = executeTop(commandLine);
        closeRequestedDocument();
        runPosted();
    }
    catch (const SessionAbort& a)
    {
        stop(a.reason);
        return RTERROR;
    }
    return m_stopped ? RTERROR : st;
}

// Carries out one answer that no running prompt has taken. Only typed text, and a drag that ends
// in text, give a command's status; the other kinds give RTNORM, and a step that fails shows
// itself by stopping the session.
int Session::runAtCommandPrompt(Answer& a, const Origin& from)
{
    if (auto* step = std::get_if<Step>(&a))
    {
        std::wstring error;
        // A failed step stops the session, so the lines after an open or load that went wrong do
        // not run on the wrong drawing. A step without a function counts as done.
        if (step->run && !step->run(error))
        {
            record(L"error", step->what + L": " + error);
            stop(step->what + L": " + error);
        }
    }
    else if (std::holds_alternative<Cancel>(a))
    {
        printText(L"\n命令: *取消*\n");
    }
    else if (std::holds_alternative<Pick>(a) || std::holds_alternative<Selection>(a))
    {
        // Chosen with no command running: the pick-first set.
        selectAtCommandPrompt(a);
        // Kept until pickFirstFate learns whether a command used the set. An answer without an
        // origin came from no script line, so there is nothing to report it against.
        if (!from.where.empty())
            m_pickFirstFrom.push_back(from);
    }
    else if (auto* d = std::get_if<Drag>(&a))
    {
        // Cursor movement at the command prompt: only what ends it counts.
        if (d->final == Drag::kText)
            return executeTop(d->text, nullptr, from);
    }
    else if (auto* r = std::get_if<Reply>(&a))
    {
        // Nothing of its kind asked for it (a shown dialog would have taken
        // a dialog line before the command prompt did).
        input().noteUnused(from, r->kind == L"dialog" ? L"no dialog " + r->text + L" was shown to take it"
                                                      : L"no " + r->kind + L" asked for it");
    }
    else
    {
        // An unknown command does not stop the script; it is noted with its line, and runScript
        // reports it once the queue has been worked off.
        bool unknown = false;
        int st = executeTop(std::get<Typed>(a).text, &unknown, from);
        if (unknown && !from.where.empty())
            m_unknown.push_back(from.where + L": " + from.text + L" (unknown command)");
        return st;
    }
    return RTNORM;
}

int Session::runQueued()
{
    int st = RTNORM;
    try
    {
        while (!m_stopped)
        {
            // First on each round, so that keystrokes posted by the last command run before the
            // next script line is taken.
            runPosted();
            if (m_stopped)
                break;
            // When this returns true the loop starts over, so input posted meanwhile runs before
            // another answer is taken.
            if (pumpShownDialogs())
                continue;
            Answer a;
            if (!input().take(a))
                break;
            // Read straight after take: the command about to run may take further answers, and the
            // last origin would then be theirs.
            Origin from = input().lastOrigin();
            int r = runAtCommandPrompt(a, from);
            // The other kinds do not touch st, so a "save" or "pick" as the last line does not
            // hide the status of the last command.
            if (std::holds_alternative<Typed>(a) || std::holds_alternative<Drag>(a))
                st = r;
        }
        runPosted();
    }
    catch (const SessionAbort& a)
    {
        stop(a.reason);
    }
    return m_stopped ? RTERROR : st;
}

int Session::callLisp(const std::wstring& name, const resbuf* args, resbuf** result)
{
    // Nulled first, so the caller finds null and not a stale pointer when the session is stopped
    // or aborts.
    if (result)
        *result = nullptr;
    if (m_stopped)
        return RTERROR;
    try
    {
        // Qualified to reach the free function rather than this member.
        int st = zhost::callLisp(name, args, result);
        runPosted();
        return st;
    }
    catch (const SessionAbort& a)
    {
        stop(a.reason);
        return RTERROR;
    }
}

// Reads the whole text without running its steps, which are only stored as functions for later.
// The first bad line ends it with false and a message; answers then still holds the lines before
// it. A line that matches no keyword form becomes typed text.
bool Session::parseScript(const std::wstring& text, const std::wstring& scriptName,
                          std::vector<std::pair<Answer, Origin>>& answers, std::wstring& error)
{
    answers.clear();
    // Each answer of the line being read, with where it came from.
    struct Sink
    {
        // Lets each branch below push an answer alone; the origin is set once per line and goes
        // with it.
        std::vector<std::pair<Answer, Origin>>& to;
        Origin from;
        void push_back(Answer a) { to.emplace_back(std::move(a), from); }
    } out{answers, {}};
    std::wistringstream in(text);
    std::wstring raw;
    int number = 0;
    while (std::getline(in, raw))
    {
        ++number;
        // Scripts with Windows line ends leave a carriage return here, because getline cuts only
        // at the newline.
        if (!raw.empty() && raw.back() == L'\r')
            raw.pop_back();
        // A byte order mark would otherwise become part of the first word and keep it from being
        // recognised.
        if (number == 1 && !raw.empty() && raw[0] == 0xFEFF)
            raw.erase(0, 1);
        // Keywords are looked for in the trimmed line, while messages show the raw one. Blanks at
        // either end that matter need quotes.
        std::wstring line = trimmed(raw);
        auto fail = [&](const std::wstring& why)
        {
            error = scriptName + L":" + std::to_wstring(number) + L": " + why + L": " + raw;
            return false;
        };
        // Blank lines are skipped, so an empty answer has to be written as "".
        if (line.empty() || line[0] == L'#')
            continue;
        out.from = Origin{scriptName + L":" + std::to_wstring(number), line};
        std::wstring rest;
        // Quoted text is always typed input, which is how a script types a word such as "pick"
        // that would otherwise be read as a keyword.
        if (line[0] == L'"')
        {
            std::wstring q;
            if (!unquote(line, q))
                return fail(L"unterminated quoted text");
            out.push_back(Typed{q});
        }
        else if (equalNoCase(line, L"ESC"))
            out.push_back(Cancel{});
        else if (startsWithWord(line, L"dialog", rest) || equalNoCase(line, L"dialog"))
        {
            // The first colon divides the line: dialog "Line Setup": ok gives the target Line
            // Setup and the actions ok.
            size_t colon = rest.find(L':');
            if (colon == std::wstring::npos)
                return fail(L"a dialog line needs ':' after the dialog's id or caption");
            std::wstring target = trimmed(rest.substr(0, colon));
            std::wstring actions = trimmed(rest.substr(colon + 1));
            if (target.size() >= 2 && target.front() == L'"' && target.back() == L'"')
                target = target.substr(1, target.size() - 2);
            if (target.empty())
                return fail(L"a dialog line needs the dialog's id or caption");
            if (actions.empty())
                return fail(L"a dialog line needs actions after ':'");
            if (!g_dialogHandler)
                return fail(L"dialog lines need the dialog layer, which is not loaded");
            std::wstring why;
            // Called while parsing, so a refused line fails the script before any of it has run.
            if (!g_dialogHandler(target, actions, why))
                return fail(why);
            out.push_back(Reply{L"dialog", target, actions});
        }
        else if (startsWithWord(line, L"answer", rest) || equalNoCase(line, L"answer"))
        {
            if (!isBoxAnswer(rest))
                return fail(L"answer takes yes, no, ok, cancel, retry, ignore or abort");
            std::wstring a = rest;
            // Folded to lower case so that the reply has one spelling however the script wrote it.
            for (wchar_t& c : a)
                c = static_cast<wchar_t>(std::towlower(c));
            out.push_back(Reply{L"messagebox", a, L""});
        }
        else if (startsWithWord(line, L"folder", rest) || equalNoCase(line, L"folder"))
        {
            // The picker hands its folder to the module as Windows gives it.
            std::wstring folder = dialogPath(rest);
            // Accepts a drive path or one that starts with two backslashes. An empty folder stands
            // for cancel, so a bare "folder" line has to be told apart by its empty rest.
            bool windows = (folder.size() >= 2 && folder[1] == L':') || folder.rfind(L"\\\\", 0) == 0;
            if (rest.empty() || !(folder.empty() || windows))
                return fail(L"folder needs a Windows path (C:\\...), or cancel");
            out.push_back(Reply{L"folder", folder, L""});
        }
        else if (startsWithWord(line, L"file", rest) || equalNoCase(line, L"file"))
        {
            if (rest.empty())
                return fail(L"file needs a Windows path, or cancel");
            out.push_back(Reply{L"file", dialogPath(rest), L""});
        }
        else if (startsWithWord(line, L"pick", rest) || equalNoCase(line, L"pick"))
        {
            Pick pick;
            std::wstring why;
            if (!scriptPick(rest, pick, why))
                return fail(why);
            out.push_back(pick);
        }
        else if (startsWithWord(line, L"select", rest) || equalNoCase(line, L"select"))
        {
            Selection sel;
            std::wstring why;
            if (!scriptSelection(rest, sel, why))
                return fail(why);
            out.push_back(sel);
        }
        else if (startsWithWord(line, L"save", rest) || equalNoCase(line, L"save"))
        {
            if (rest.empty())
                return fail(L"save needs a file name");
            // The name is resolved now, the save happens when the step is reached. The function
            // holds a copy of the path and asks for the session at that time, as the locals here
            // are gone by then.
            std::wstring file = scriptPath(rest);
            out.push_back(Step{L"save " + rest, [file](std::wstring& e)
                               {
                                   Session* s = Session::current();
                                   return s && s->saveDrawing(file, &e);
                               }});
        }
        else if (startsWithWord(line, L"open", rest))
        {
            // Unlike "save", a bare "open" does not match this branch and falls through to typed
            // text at the end. The same holds for message, internet, downloader and load.
            std::wstring file = scriptPath(rest);
            out.push_back(Step{L"open " + rest, [file](std::wstring& e)
                               {
                                   Session* s = Session::current();
                                   return s && s->openDrawing(file, &e) != nullptr;
                               }});
        }
        else if (startsWithWord(line, L"drag", rest) || equalNoCase(line, L"drag"))
        {
            Drag d;
            std::wstring e;
            if (!parseDragLine(rest, d, e))
                return fail(e);
            out.push_back(std::move(d));
        }
        else if (startsWithWord(line, L"color", rest) || equalNoCase(line, L"color"))
        {
            std::wstring answer = trimmed(rest);
            if (answer.empty())
                return fail(L"color needs a colour index (1-255), bylayer, byblock or cancel");
            // Checked now, so a wrong line stops the script before it runs.
            if (!zhost::isColorDialogAnswer(answer))
                return fail(L"color needs a colour index (1-255), bylayer, byblock or cancel");
            out.push_back(Reply{L"color", answer, L""});
        }
        else if (startsWithWord(line, L"render", rest) || equalNoCase(line, L"render"))
        {
            if (rest.empty())
                return fail(L"render needs a PNG file name");
            std::wstring file = scriptPath(rest);
            out.push_back(Step{L"render " + rest, [file](std::wstring& e)
                               {
                                   bool drive = file.size() >= 2 && file[1] == L':';
                                   // A drive path is translated to the host's form; a relative
                                   // name was already made a host path by scriptPath and only
                                   // needs its encoding changed.
                                   std::string host = drive ? WinPathToHost(file) : WideToUtf8(file);
                                   if (renderView(curDoc(), host))
                                   {
                                       record(L"render", file);
                                       return true;
                                   }
                                   e = L"cannot render the drawing into " + file;
                                   return false;
                               }});
        }
        else if (startsWithWord(line, L"message", rest))
        {
            WinMessage m;
            std::wstring e;
            if (!parseWinMessage(rest, m, e))
                return fail(e);
            out.push_back(Step{L"message " + rest, [m](std::wstring&)
                               {
                                   // Queued and delivered within the same step, so delivery has
                                   // been run before the next script line is taken.
                                   queueWinMessage(m);
                                   deliverWinMessages();
                                   return true;
                               }});
        }
        else if (startsWithWord(line, L"internet", rest))
        {
            if (!equalNoCase(rest, L"on") && !equalNoCase(rest, L"off"))
                return fail(L"internet takes on or off");
            bool online = equalNoCase(rest, L"on");
            // Takes effect when the step is reached, so the lines before it run with the earlier
            // state.
            out.push_back(Step{L"internet " + rest, [online](std::wstring&)
                               {
                                   zwin::SetInternetConnected(online);
                                   return true;
                               }});
        }
        else if (startsWithWord(line, L"downloader", rest))
        {
            std::optional<zwin::FontDownloaderMode> mode;
            std::wstring why;
            std::optional<std::string> delivery;
            if (!parseDownloaderLine(rest, mode, delivery, why))
                return fail(why);
            out.push_back(Step{L"downloader " + rest, [mode, delivery](std::wstring&)
                               {
                                   // Dereferenced unchecked, so parseDownloaderLine must have set
                                   // the mode whenever it returns true. The delivery may be left
                                   // empty.
                                   zwin::InstallFontDownloader(*mode);
                                   zwin::SetFontDownloadDelivery(delivery);
                                   return true;
                               }});
        }
        else if (startsWithWord(line, L"load", rest))
        {
            // Handed on as written, without scriptPath; loadModule takes a bare name as well as a
            // path.
            std::wstring file = rest;
            out.push_back(Step{L"load " + rest, [file](std::wstring& e)
                               {
                                   Session* s = Session::current();
                                   return s && s->loadModule(file, &e) != nullptr;
                               }});
        }
        else
            out.push_back(Typed{line});
    }
    return true;
}

bool Session::parseScript(const std::wstring& text, const std::wstring& scriptName, std::vector<Answer>& out,
                          std::wstring& error)
{
    std::vector<std::pair<Answer, Origin>> answers;
    // Cleared before parsing, so out is empty after a failure and never holds half a script.
    out.clear();
    if (!parseScript(text, scriptName, answers, error))
        return false;
    for (auto& item : answers)
        out.push_back(std::move(item.first));
    return true;
}

// True only when the script parsed, the session was not stopped and each line was used as written.
// A parse error returns before anything has been queued, so a bad last line keeps the first from
// running.
bool Session::runScript(const std::wstring& text, const std::wstring& scriptName, std::wstring* error)
{
    std::vector<std::pair<Answer, Origin>> answers;
    std::wstring e;
    if (!parseScript(text, scriptName, answers, e))
    {
        record(L"error", e);
        if (error)
            *error = e;
        return false;
    }
    // The list of unused answers may already hold entries from earlier input; this count marks
    // where those of this script begin.
    const size_t unusedBefore = input().unused().size();
    // Both lists may hold leftovers of earlier queued input, which must not be blamed on this
    // script.
    m_unknown.clear();
    m_pickFirstFrom.clear();
    for (auto& [a, from] : answers)
        input().push(std::move(a), std::move(from));
    runQueued();
    // After a stop only its reason is given; the lines still queued are not listed as unused.
    if (m_stopped)
    {
        if (error)
            *error = m_stopReason;
        return false;
    }
    // What the script said that nothing took, in the order of its lines.
    pickFirstFate(false);
    input().noteQueuedUnused();
    // Copied only now, because the two calls before it add to the same list.
    std::vector<std::wstring> problems(input().unused().begin() + static_cast<std::ptrdiff_t>(unusedBefore),
                                       input().unused().end());
    problems.insert(problems.end(), m_unknown.begin(), m_unknown.end());
    if (problems.empty())
        return true;
    auto lineOf = [](const std::wstring& p)
    {
        // "NAME:LINE: ...": the name may hold colons of its own.
        size_t sep = p.find(L": ");
        // For "C:\a.scr:12: why" the first colon followed by a blank comes after 12, and the last
        // colon before that comes ahead of it, so 12 is read. The test for 0 keeps sep - 1 from
        // wrapping around; a text without a line number gives 0 and sorts first.
        size_t colon = sep == std::wstring::npos || sep == 0 ? std::wstring::npos : p.rfind(L':', sep - 1);
        return colon == std::wstring::npos ? 0L : std::wcstol(p.c_str() + colon + 1, nullptr, 10);
    };
    // Stable, so several problems of one line keep the order in which they were noted.
    std::stable_sort(problems.begin(), problems.end(),
                     [&](const std::wstring& a, const std::wstring& b) { return lineOf(a) < lineOf(b); });
    std::wstring all = L"lines the script did not use as written:";
    for (const std::wstring& p : problems)
        all += L"\n  " + p;
    record(L"error", all);
    if (error)
        *error = all;
    return false;
}

bool Session::runScriptFile(const std::wstring& path, std::wstring* error)
{
    std::string host = WideToUtf8(path);
    // A path that starts with "/" is used as it stands. Another is tried as a host path first and
    // read as a Windows path only if no such file exists.
    if (host.empty() || host[0] != '/')
    {
        std::error_code ec;
        if (!std::filesystem::exists(host, ec))
            host = WinPathToHost(path);
    }
    // Opened as binary so the bytes arrive unchanged; parseScript deals with carriage returns and
    // the byte order mark itself.
    std::ifstream f(host, std::ios::binary);
    if (!f)
    {
        std::wstring e = L"cannot read script " + path;
        record(L"error", e);
        if (error)
            *error = e;
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    // The path as the caller gave it becomes the script's name in messages and origins.
    return runScript(Utf8ToWide(ss.str()), path, error);
}

int productId()
{
    return g_current ? g_current->productId() : defaultOptions().productId;
}

// The reference points into the current session's options, so it must not be kept beyond that
// session.
const std::vector<std::wstring>& searchPath()
{
    return g_current ? g_current->options().searchPath : defaultOptions().searchPath;
}

const std::wstring& sysFolder()
{
    return g_current ? g_current->options().sysFolder : defaultOptions().sysFolder;
}
} // namespace zhost

// ---------------------------------------------------------------- support files

int acedFindFile(const wchar_t* fname, wchar_t* result, size_t resultLen)
{
    if (!fname || !*fname || !result || resultLen == 0)
        return RTERROR;
    // Only regular files count, so a folder of the same name is passed over. The error code form
    // keeps a failed lookup from throwing.
    auto exists = [](const std::wstring& winPath)
    {
        std::error_code ec;
        std::string host = WinPathToHost(winPath);
        return !host.empty() && std::filesystem::is_regular_file(host, ec);
    };
    // Searched in this order, the first hit winning: the name as given, the folder of the current
    // drawing, then the search path from front to back.
    std::vector<std::wstring> candidates{fname};
    std::wstring name = fname;
    // A name with a slash, backslash or colon already says where it is, so only the name as given
    // is tried.
    bool bare = name.find_first_of(L"\\/:") == std::wstring::npos;
    if (bare)
    {
        if (AcApDocument* doc = curDoc())
        {
            std::wstring f = doc->fileName();
            size_t cut = f.find_last_of(L"\\/");
            // A drawing whose file name has no folder part, such as a new one, adds no candidate.
            if (cut != std::wstring::npos)
                candidates.push_back(f.substr(0, cut + 1) + name);
        }
        for (const std::wstring& dir : zhost::searchPath())
        {
            std::wstring d = dir;
            // "C:\fonts" and "C:\fonts\" both lead to "C:\fonts\txt.shx".
            if (!d.empty() && d.back() != L'\\' && d.back() != L'/')
                d += L'\\';
            candidates.push_back(d + name);
        }
    }
    for (const std::wstring& c : candidates)
    {
        if (!exists(c))
            continue;
        std::wstring full = WinFullPath(c);
        // The terminating null needs room too: a path of 10 characters needs a buffer of 11. A
        // buffer that is too small ends the search with RTERROR and is left untouched; later
        // candidates are not tried.
        if (full.size() >= resultLen)
            return RTERROR;
        std::wmemcpy(result, full.c_str(), full.size() + 1);
        return RTNORM;
    }
    return RTERROR;
}
