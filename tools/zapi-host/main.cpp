// zapi-host: the console host. Starts a session, opens or starts a drawing,
// loads the module, runs a script and prints the command-line transcript.

#include "platform/bridge/bridge.h"
#include "platform/host/arxload.h"
#include "platform/host/session.h"
#include "platform/win/codepage.h"
#include "platform/win/record.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A run goes from the options to a listener that prints the transcript, and then to one session
// that runSession drives. The listener is set before the session exists and is removed after the
// session has ended, so what is recorded at either end is printed too. The recorder is the link
// between the two: the session's output reaches stdout through its entries, while problems with
// options, drawings, modules and the script go to stderr. The value from runSession becomes the
// exit status.
const char* const kUsage =
    "usage: zapi-host [options] SCRIPT\n"
    "\n"
    "Runs SCRIPT in a headless host session and prints the command-line transcript.\n"
    "\n"
    "options:\n"
    "  --product N      product id (14 water, 15 HVAC, 16 electrical, 1 other; default 1)\n"
    "  --drawing FILE   open FILE instead of starting a new drawing\n"
    "  --module FILE    load this module (repeatable; default zor_public.arx beside zapi-host)\n"
    "  --no-module      load no module\n"
    "  --root DIR       host folder the Windows drives map under\n"
    "  --registry FILE  registry file of the session\n"
    "  --search DIR     a folder of the support search path (Windows path; repeatable)\n"
    "  --sys DIR        the product's sys folder (Windows path)\n"
    "\n"
    "The script is UTF-8 text, one step a line, each line taken in turn by the first\n"
    "thing that asks for that kind of input:\n"
    "  # comment                       (whole line; blank lines are skipped)\n"
    "  COMMAND                         a command name at the command prompt\n"
    "  ANSWER                          the answer to the waiting prompt, as typed:\n"
    "                                  10,20  @5,0  5<45  3.5  Y\n"
    "  \"\"                              Enter (an empty answer)\n"
    "  \"text  with blanks \"            quoted text, kept as written (\\\" and \\\\ inside)\n"
    "  ESC                             Esc\n"
    "  (name arg ...)                  an AutoLISP call\n"
    "  dialog ID-OR-CAPTION: ACTIONS   actions on the dialog with that resource id or caption:\n"
    "                                  a modal dialog when it opens, a modeless dialog or a\n"
    "                                  docking bar (by its id or caption) while it is shown\n"
    "                                  click ID; dblclick ID [ROW]; type ID \"TEXT\"; check ID [0|1];\n"
    "                                  select ID INDEX|\"TEXT\"; key enter|escape|tab; ok; cancel\n"
    "                                    dialog 9092: check 2065 1; ok\n"
    "                                    dialog \"璇枢图层管理\": click 1118\n"
    "  answer yes|no|ok|cancel|retry|ignore|abort\n"
    "                                  the button of the next message box:  answer yes\n"
    "  folder PATH|cancel              the next folder picker:  folder C:\\Exchange\n"
    "  file PATH|cancel                the next open or save dialog:  file C:\\Work\\a.dwg\n"
    "  color N|bylayer|byblock|cancel  the next colour dialog:  color 5\n"
    "  pick HANDLE | X,Y | HANDLE X,Y  an entity pick (by handle, at a point, or both)\n"
    "  select HANDLE ...               a selection of entities by handle\n"
    "  select window|crossing|wpolygon|cpolygon|fence P1 P2 ...   a selection by points\n"
    "  select last|previous|all        a selection by mode\n"
    "  drag X,Y ... [then FINAL]       cursor samples for a jig or drag, then the final answer\n"
    "  message WM_NAME ARGS            a window message for a registered message filter\n"
    "  render FILE.png                 draw the current view into a PNG\n"
    "  save FILE                       save the current drawing\n"
    "  open FILE                       open a drawing (made current)\n"
    "  load MODULE                     load a module\n"
    "  internet on|off                 whether the machine reports an internet connection\n"
    "  downloader MODE [deliver \"T\"]   the font download component: running, local, absent,\n"
    "                                  nodispatch, nomethod or fails; each download then lands T\n"
    "Relative file names are relative to the current folder. A line that does not read\n"
    "stops the script before it runs. A prompt the next line does not answer is Esc; a\n"
    "message box with no answer takes its default button; a dialog with no dialog line is\n"
    "cancelled. The transcript shows each of them on a line of its own starting \"** \",\n"
    "where it happened. Lines nothing took (an answer with no box, a dialog line for a\n"
    "dialog that never opened, a pick at the command prompt no command used, lines left\n"
    "at the end) and unknown command names are listed at the end with their line\n"
    "numbers, and the exit status is 1.\n"
    "\n"
    "exit status: 0 done, 1 script error, 2 module error, 3 drawing error, 64 usage\n";

// A null problem means the help was asked for, and the text goes to stdout; otherwise the problem
// comes first and both go to stderr. The status is returned so that main can leave with a single
// statement.
int usage(const char* problem)
{
    if (problem)
        std::fprintf(stderr, "zapi-host: %s\n", problem);
    std::fputs(kUsage, problem ? stderr : stdout);
    return 64;
}

void err(const std::wstring& msg)
{
    std::fprintf(stderr, "zapi-host: %s\n", WideToUtf8(msg).c_str());
}

// Takes the drawing, the modules and the script in that order and stops at the first failure; the
// return value is the exit status listed in the usage text. Modules load after the drawing has
// been opened or started. If the first of two modules fails, the second is not tried and the
// script does not run.
int runSession(zhost::Session& session, const std::wstring& drawing, const std::vector<std::wstring>& modules,
               const std::wstring& script)
{
    std::wstring error;
    if (!drawing.empty())
    {
        if (!session.openDrawing(drawing, &error))
        {
            err(error);
            return 3;
        }
    }
    else
        session.newDrawing();
    for (const std::wstring& m : modules)
    {
        if (!session.loadModule(m, &error))
        {
            err(error);
            return 2;
        }
    }
    if (!session.runScriptFile(script, &error))
    {
        err(error);
        // A drawing that does not open fails the run as --drawing does.
        return session.drawingOpenFailed() ? 3 : 1;
    }
    return 0;
}

std::string exeFolder()
{
    std::error_code ec;
    // The link names the running program on Linux. Where it cannot be read, the current folder
    // stands in, and the default module is then looked for there.
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : p.parent_path().string();
}
} // namespace

int main(int argc, char** argv)
{
    zbridge::install();
    zhost::SessionOptions options;
    // runSession opens or starts the drawing itself, so that a file given by --drawing is not
    // preceded by an empty one.
    options.newDrawing = false;
    std::wstring drawing, script;
    std::vector<std::wstring> modules;
    bool noModule = false;

    for (int i = 1; i < argc; ++i)
    {
        std::string a = argv[i];
        // Takes the argument after the option and moves i onto it, so that the loop does not read
        // it again as an option or as the script. At the end of the line it returns false and
        // leaves i alone. The next word is taken whatever it looks like, even with a leading dash.
        auto value = [&](std::string& out)
        {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h")
            return usage(nullptr);
        else if (a == "--product")
        {
            if (!value(v))
                return usage("--product needs a number");
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            // The whole text has to be a number: for "14x" the end pointer stops at the x. An
            // empty value needs its own test, because there the end pointer rests on the closing
            // zero as it does after a good number.
            if (v.empty() || *end)
                return usage("--product needs a number");
            options.productId = static_cast<int>(n);
        }
        else if (a == "--drawing")
        {
            if (!value(v))
                return usage("--drawing needs a file");
            // Relative to the current folder, as the script's file names are.
            drawing = Utf8ToWide(std::filesystem::absolute(v).string());
        }
        else if (a == "--module")
        {
            if (!value(v))
                return usage("--module needs a file");
            // Kept as typed, unlike the drawing's name; repeated options load in the order given.
            modules.push_back(Utf8ToWide(v));
        }
        else if (a == "--no-module")
            noModule = true;
        else if (a == "--root")
        {
            if (!value(v))
                return usage("--root needs a folder");
            options.winRoot = std::filesystem::absolute(v).string();
        }
        else if (a == "--registry")
        {
            if (!value(v))
                return usage("--registry needs a file");
            options.registryFile = std::filesystem::absolute(v).string();
        }
        else if (a == "--search")
        {
            if (!value(v))
                return usage("--search needs a folder");
            options.searchPath.push_back(Utf8ToWide(v));
        }
        else if (a == "--sys")
        {
            if (!value(v))
                return usage("--sys needs a folder");
            options.sysFolder = Utf8ToWide(v);
        }
        else if (!a.empty() && a[0] == '-')
            return usage(("unknown option " + a).c_str());
        else if (script.empty())
            script = Utf8ToWide(a);
        else
            return usage("only one script");
    }
    if (script.empty())
        return usage("no script given");
    // The default module comes in only when no module was named and --no-module was not given.
    if (modules.empty() && !noModule)
        modules.push_back(Utf8ToWide(exeFolder() + "/zor_public.arx"));

    // The transcript as it grows, so that a long script shows its progress
    // (and what the modules print while the session ends).
    // What a person meets besides the command line (message boxes, dialogs,
    // pickers) and what a dialog line could not do come as lines of their
    // own, marked "** ", where they happened.
    zwin::Recorder::instance().setListener(
        [atLineStart = true, afterShown = false](const zwin::RecordEntry& e) mutable
        {
            // The two captured flags live on from one call to the next: atLineStart says whether
            // the output so far ends a line, afterShown whether the last text was a "** " line.
            // Say a print leaves "Command:" open and a box follows: the box is written as a line
            // break, "** ", its text and a line break. If the next print starts with a line break,
            // that one is dropped, since the shown line has already ended itself.
            std::string out;
            if (e.kind == L"print")
            {
                out = WideToUtf8(e.text);
                // The command line's own break after a shown line adds no empty line.
                if (afterShown && !out.empty() && out[0] == '\n')
                    out.erase(0, 1);
                afterShown = false;
            }
            else if (e.kind == L"show" || e.kind == L"failure")
            {
                out = (atLineStart ? "** " : "\n** ") + std::string(e.kind == L"failure" ? "failed: " : "") +
                      WideToUtf8(e.text) + "\n";
                afterShown = true;
            }
            // Entries of other kinds leave out empty, as does a print whose only character was the
            // dropped line break. They must not reach back() below, which needs at least one
            // character, and atLineStart rightly stays as it was.
            if (out.empty())
                return;
            std::fputs(out.c_str(), stdout);
            // Without the flush the text would wait in the buffer when stdout is a pipe or a file.
            std::fflush(stdout);
            atLineStart = out.back() == '\n';
        });
    int code = 0;
    {
        // The inner block ends the session before the entries are looked at, so that whatever is
        // recorded while it closes is printed by the listener and counts in the search below.
        zhost::Session session(options);
        code = runSession(session, drawing, modules, script);
    }
    const auto& entries = zwin::Recorder::instance().entries();
    // Searches from the end for the last print with any text. Passing over empty ones also keeps
    // the back() below valid. If that print stopped in the middle of a line, one line break is
    // added.
    auto last =
        std::find_if(entries.rbegin(), entries.rend(),
                     [](const zwin::RecordEntry& e) { return e.kind == L"print" && !e.text.empty(); });
    if (last != entries.rend() && last->text.back() != L'\n')
        std::fputc('\n', stdout);
    // The recorder is reached through instance() and is not tied to main, so the listener is taken
    // off before main returns.
    zwin::Recorder::instance().setListener(nullptr);
    return code;
}
