// The session: one host at work, as the console host and the tests drive
// it. One session at a time; starting one clears everything the previous
// left (documents, commands, modules' registrations, the record, answers).
//
// Script text (zapi-host, runScript): one step a line, each taken in turn by
// the first thing that asks for that kind of input.
//   # comment                     whole-line comment; blank lines are skipped
//   COMMAND or answer             what a person types: a command name at the
//                                 command prompt, else the answer to the
//                                 prompt that is waiting ("10,20", "5", "Y")
//   ""                            Enter (an empty answer)
//   "text with  blanks "          quoted: kept as written (\" and \\ inside)
//   ESC                           Esc
//   (name arg ...)                an AutoLISP call at the command prompt
//   dialog <id-or-caption>: <actions>
//                                 taken by the modal dialog it names when that
//                                 opens, or by the shown modeless dialog or
//                                 docking bar it names (at a prompt or between
//                                 commands)
//   answer yes|no|ok|cancel|retry|ignore|abort
//                                 the button of the next message box
//   folder PATH | folder cancel   the next folder picker's answer
//   file PATH | file cancel       the next open or save dialog's answer
//   color N|bylayer|byblock|cancel
//                                 the next colour dialog's answer
//   pick HANDLE | pick x,y | pick HANDLE x,y
//                                 an entity pick (by handle, at a point, or
//                                 the entity at that point)
//   select HANDLE ...             a selection of entities; or a mode:
//   select window|crossing P1 P2, select wpolygon|cpolygon|fence P1 P2 ...,
//   select last|previous|all      (points x,y[,z] in the UCS). At the
//                                 command prompt a pick or selection
//                                 becomes the pick-first set.
//   save FILE                     saves the current drawing (at this point)
//   open FILE / new               opens or starts a drawing (made current)
//   load MODULE                   loads a module
//   internet on|off               whether the machine reports a connection
//   downloader MODE [deliver "T"] the font download component (running, local,
//                                 absent, nodispatch, nomethod, fails) and
//                                 what each of its downloads then lands
//   drag X,Y X,Y ... [then FINAL] cursor samples for a drag or jig, then its
//                                 final answer (a point, a keyword, "",
//                                 ESC, AUX); without "then" it ends unanswered
//   message WM_NAME ARGS          a window message for the message filters
//                                 ("WM_KEYDOWN 13", "WM_LBUTTONDOWN 100,200")
//   render FILE.png               draws the current drawing's view into a PNG
// A line that does not read stops the script before anything runs; a step
// that fails stops the session at that point (nothing after it runs, so
// nothing more is saved). A line that reaches the command prompt without
// being taken (an answer with no box, a dialog line for a dialog that is not
// shown, a pick-first pick no command used), a line left when the script
// ends, and a command name the host does not know make the script fail at
// its end, each named with its line.
#pragma once

#include "platform/host/ads.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/win/record.h"

#include <string>
#include <vector>

namespace zhost
{
struct SessionOptions
{
    int productId = 1;
    // Host folder the Windows drives map under ("" keeps the current root).
    std::string winRoot;
    // Host path of the registry file ("" keeps the current one).
    std::string registryFile;
    // Windows folders searched for support files and modules.
    std::vector<std::wstring> searchPath;
    // The product's sys folder (Windows path). Temporary files go to the
    // Windows temporary folder, which lies under winRoot.
    std::wstring sysFolder;
    // A new drawing is opened when the session starts.
    bool newDrawing = true;
};

// Reads one dialog line of a script for the dialog layer, while the script
// is read: target is the resource id or the caption, actions the rest of
// the line. False with a message when the actions do not read. The dialog
// layer takes the line itself when its dialog asks (zhost::Input, Reply).
using DialogLineHandler = bool (*)(const std::wstring& target, const std::wstring& actions,
                                   std::wstring& error);
void setDialogLineHandler(DialogLineHandler handler);

class Session
{
public:
    explicit Session(const SessionOptions& options = {});
    // Ends the session: modules get kUnloadAppMsg, documents are closed
    // (not saved).
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static Session* current();
    const SessionOptions& options() const { return m_options; }
    int productId() const { return m_options.productId; }

    // ---- modules and drawings
    Module* loadModule(const std::wstring& nameOrPath, std::wstring* error = nullptr);
    AcApDocument* newDrawing();
    // Opens a drawing file (Windows or host path) and makes it current;
    // null with the reason in error.
    AcApDocument* openDrawing(const std::wstring& path, std::wstring* error = nullptr);
    bool saveDrawing(const std::wstring& path, std::wstring* error = nullptr);
    // A drawing did not open in this session (a script's "open" included).
    bool drawingOpenFailed() const { return m_drawingOpenFailed; }
    AcApDocument* document() const;
    AcDbDatabase* database() const;

    // ---- input and running
    Input& input() { return Input::instance(); }
    // Runs one command-prompt input (a command, "(lisp ...)"), then what was
    // posted meanwhile; its prompts take the queued answers. The host's
    // status: RTNORM when it ran, RTERROR when unknown or the session
    // stopped.
    int run(const std::wstring& commandLine);
    // Runs what is queued, each item at the command prompt in turn, until
    // the queue and the posted input are empty or the session stops.
    int runQueued();
    int callLisp(const std::wstring& name, const resbuf* args, resbuf** result);
    // Reads a script (format above) into the queue and runs it. False when a
    // line does not read (error names the line and its number; nothing has
    // run), the session stopped (error says why), or lines went untaken or
    // named unknown commands (error lists them, one a line).
    bool runScript(const std::wstring& text, const std::wstring& scriptName, std::wstring* error = nullptr);
    bool runScriptFile(const std::wstring& path, std::wstring* error = nullptr);
    // Parses a script into answers (each with its line) without running it.
    static bool parseScript(const std::wstring& text, const std::wstring& scriptName,
                            std::vector<std::pair<Answer, Origin>>& out, std::wstring& error);
    static bool parseScript(const std::wstring& text, const std::wstring& scriptName,
                            std::vector<Answer>& out, std::wstring& error);

    // Stopped by a failed step or an endless prompt loop: nothing more runs.
    bool stopped() const { return m_stopped; }
    void stop(const std::wstring& reason);
    // A command starts on the pick-first set the script picked at the command
    // prompt (used), or drops it.
    void pickFirstFate(bool used);

    // ---- what a person saw
    const std::wstring& transcript() const { return zwin::Recorder::instance().transcript(); }
    const std::vector<zwin::RecordEntry>& records() const { return zwin::Recorder::instance().entries(); }
    std::vector<std::wstring> recordsOf(const std::wstring& kind) const
    {
        return zwin::Recorder::instance().entriesOf(kind);
    }

private:
    void runPosted();
    // One line at the command prompt; its status.
    int runAtCommandPrompt(Answer& a, const Origin& from);
    // Script lines that named commands the host does not know.
    std::vector<std::wstring> m_unknown;
    // The lines of the pick-first set picked at the command prompt, until a
    // command uses it or drops it.
    std::vector<Origin> m_pickFirstFrom;
    SessionOptions m_options;
    bool m_stopped = false;
    bool m_drawingOpenFailed = false;
    std::wstring m_stopReason;
};

// The running session's options (defaults when none runs), for the kernel's
// product id and search path.
int productId();
const std::vector<std::wstring>& searchPath();
const std::wstring& sysFolder();
} // namespace zhost

// Finds a support file: as given when it exists, else in the current
// folder, the current drawing's folder and the search path. RTNORM with the
// full path in result (at least MAX_PATH characters), RTERROR when not found.
int acedFindFile(const wchar_t* fname, wchar_t* result, size_t resultLen = 260);
