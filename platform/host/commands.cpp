/*
 * Keeps the registered commands in named groups, turns one line of prompt input into a command and
 * runs its body. Input is tried in turn as an AutoLISP expression, a registered command, a C:
 * function and a built-in; the last three share one bracket that handles locks, the pick-first
 * set, the undo step and the reactors. A stack of running names tells that bracket whether it is
 * the outermost one, which alone notifies, touches the pick-first set and counts an undo step.
 */
#include "platform/host/commands.h"

#include "platform/host/arxload.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/hosttext.h"
#include "platform/host/lisp.h"
#include "platform/win/record.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>

ACRX_NO_CONS_DEFINE_MEMBERS(AcEdCommandStack, AcRxObject)

namespace
{
// Shared by the prompt and the run bracket; its stack is pushed and popped in pairs, even when a
// body throws.
struct RunState
{
    std::vector<std::wstring> running; // global names, outermost first
    std::wstring lastCommand;          // what Enter at the command prompt repeats
};

RunState& runState()
{
    static RunState s;
    return s;
}

// Leaked on purpose: a module's static reactor may remove itself while the
// process ends, after this library's own statics would be gone.
std::vector<AcEditorReactor*>& reactors()
{
    static auto* list = new std::vector<AcEditorReactor*>();
    return *list;
}

// Tells the reactors in the order they were added; one added during the round is first told in the
// next.
void notifyReactors(const std::wstring& name, bool starting)
{
    // A copy, so that a reactor may remove itself while it is told.
    const std::vector<AcEditorReactor*> now = reactors();
    for (AcEditorReactor* r : now)
    {
        // An earlier reactor of this round may have removed this one and destroyed it, so the
        // pointer is looked up in the live list before it is used.
        if (std::find(reactors().begin(), reactors().end(), r) == reactors().end())
            continue;
        if (starting)
            r->commandWillStart(name.c_str());
        else
            r->commandEnded(name.c_str());
    }
}

void record(const std::wstring& kind, const std::wstring& text)
{
    zwin::Recorder::instance().record(kind, text);
}

void (*g_pickFirstListener)(bool) = nullptr;

// Refuses null, empty, and any character up to the blank, which takes in tabs and line ends.
bool validName(const wchar_t* name)
{
    if (!name || !*name)
        return false;
    for (const wchar_t* p = name; *p; ++p)
        if (*p <= L' ')
            return false;
    return true;
}

// Runs a command body with the host's bracket around it: the document
// lock, the pick-first rule, one undo step.
int runBody(const std::wstring& name, int flags, zhost::Module* module, const std::function<void()>& body)
{
    AcApDocument* doc = curDoc();
    // Without a document nothing has been opened yet, so no reactor hears of a start or an end.
    if (!doc)
    {
        zhost::printText(L"\n没有打开的图形。\n");
        return RTERROR;
    }
    RunState& rs = runState();
    // Must be read before the name is pushed below, or no command would count as outermost.
    const bool outermost = rs.running.empty();
    if (outermost)
        notifyReactors(name, true);
    auto& state = doc->state();
    // Either flag lets the command read the pick-first set; the redraw flag
    // also keeps it when the command has read it.
    const bool readsPickFirst = (flags & (ACRX_CMD_USEPICKSET | ACRX_CMD_REDRAW)) != 0;
    // Told before the set is cleared, so the listener can still see what was selected.
    if (outermost && !state.pickFirst.empty() && g_pickFirstListener)
        g_pickFirstListener(readsPickFirst);
    if (outermost && !readsPickFirst)
        state.pickFirst.clear();
    // Taken before the command's own lock, so that finish can compare the count once that lock is
    // released.
    const size_t locksBefore = state.locks.size();
    const bool lock = !(flags & ACRX_CMD_NOINTERNALLOCK);
    if (lock)
        acDocManager->lockDocument(doc, AcAp::kWrite);
    rs.running.push_back(name);
    record(L"run", name);
    // Kept so that a nested command hands the calling module back to the command that ran it.
    zhost::Module* previous = zhost::callingModule();
    zhost::setCallingModule(module);

    // Closes the bracket on the normal path and on each exception path. The module and the name
    // stack are restored first, because they do not depend on the document.
    auto finish = [&]()
    {
        zhost::setCallingModule(previous);
        rs.running.pop_back();
        // The body may have closed its document; state refers into it, so nothing below may run
        // then, and no undo step is counted.
        if (!acDocManager->zhostIsOpen(doc))
            return;
        // The body may already have released the lock, so an empty list is left alone.
        if (lock && !state.locks.empty())
            acDocManager->unlockDocument(doc);
        // With 0 locks before and 1 still held after the release above, this reports 1. The
        // difference is taken in signed numbers because a body can also release too many.
        if (state.locks.size() != locksBefore)
        {
            record(L"error", L"command " + name + L" left " +
                                 std::to_wstring(static_cast<long long>(state.locks.size()) -
                                                 static_cast<long long>(locksBefore)) +
                                 L" document lock(s) unbalanced");
        }
        if (outermost)
        {
            // With ACRX_CMD_USEPICKSET alone the set survived the start and goes here; with
            // ACRX_CMD_REDRAW it stays for the next command.
            if ((flags & ACRX_CMD_USEPICKSET) && !(flags & ACRX_CMD_REDRAW))
                state.pickFirst.clear();
            ++state.undoSteps;
            state.undoMarks.push_back(name);
            record(L"undo", name);
        }
    };
    // The end is told whatever way the body left, after the bracket closed.
    struct EndNotice
    {
        // A reference to runBody's parameter, which outlives this object. The destructor runs on
        // return or while an exception unwinds, in both cases after finish has popped the name.
        const std::wstring& name;
        bool outermost;
        ~EndNotice()
        {
            if (outermost)
                notifyReactors(name, false);
        }
    } endNotice{name, outermost};
    try
    {
        body();
    }
    catch (const zhost::SessionAbort&)
    {
        // Handled ahead of the general cases so that an abort raised in a nested command travels
        // outwards with its own text instead of being wrapped again at each level.
        finish();
        throw;
    }
    catch (const std::exception& e)
    {
        finish();
        std::string what = e.what();
        std::wstring w(what.begin(), what.end());
        record(L"error", L"command " + name + L" threw: " + w);
        throw zhost::SessionAbort{L"command " + name + L" threw: " + w};
    }
    catch (...)
    {
        finish();
        record(L"error", L"command " + name + L" threw");
        throw zhost::SessionAbort{L"command " + name + L" threw"};
    }
    finish();
    return RTNORM;
}
} // namespace

// ---------------------------------------------------------------- stack

void AcEditor::addReactor(AcEditorReactor* reactor)
{
    // A null is ignored, and a reactor added twice is still told once.
    if (reactor && std::find(reactors().begin(), reactors().end(), reactor) == reactors().end())
        reactors().push_back(reactor);
}

void AcEditor::removeReactor(AcEditorReactor* reactor)
{
    auto& list = reactors();
    // A reactor that is not in the list changes nothing.
    list.erase(std::remove(list.begin(), list.end(), reactor), list.end());
}

AcEditor* zhostEditor()
{
    static AcEditor editor;
    return &editor;
}

AcEdCommandStack* zhostCommandStack()
{
    static AcEdCommandStack stack;
    return &stack;
}

// The pointer leads into m_groups, so it holds only until a group is added or removed.
AcEdCommandStack::Group* AcEdCommandStack::findGroup(const std::wstring& name)
{
    for (Group& g : m_groups)
        if (zhost::equalNoCase(g.name, name))
            return &g;
    return nullptr;
}

Acad::ErrorStatus AcEdCommandStack::addCommand(const wchar_t* cmdGroupName, const wchar_t* cmdGlobalName,
                                               const wchar_t* cmdLocalName, int commandFlags,
                                               AcRxFunctionPtr functionAddr, AcEdUIContext* UIContext,
                                               int fcode, HINSTANCE hResourceHandle, AcEdCommand** cmdPtrRet)
{
    // Cleared before the checks, so a caller sees null after each refusal.
    if (cmdPtrRet)
        *cmdPtrRet = nullptr;
    if (!validName(cmdGroupName) || !validName(cmdGlobalName) || !validName(cmdLocalName) || !functionAddr)
        return Acad::eInvalidInput;
    Group* g = findGroup(cmdGroupName);
    if (g)
    {
        // Global names are compared with global ones and local with local, within this group only.
        // A new global name may equal another command's local name.
        for (const auto& c : g->commands)
            if (zhost::equalNoCase(c->m_global, cmdGlobalName) ||
                zhost::equalNoCase(c->m_local, cmdLocalName))
                return Acad::eDuplicateKey;
    }
    else
    {
        m_groups.push_back(Group{cmdGroupName, {}});
        // Taken after the push, which may have moved the groups. The commands are held by pointer,
        // so their own addresses survive such a move.
        g = &m_groups.back();
    }
    auto cmd = std::make_unique<AcEdCommand>();
    // The group's first spelling is kept: a command added under "tools" to the group "Tools"
    // reports "Tools".
    cmd->m_group = g->name;
    cmd->m_global = cmdGlobalName;
    cmd->m_local = cmdLocalName;
    cmd->m_flags = commandFlags;
    cmd->m_fn = functionAddr;
    cmd->m_fcode = fcode;
    cmd->m_resource = hResourceHandle;
    cmd->m_ui = UIContext;
    // The module that is calling now becomes the command's owner, and runCommand makes it the
    // calling module again.
    cmd->m_module = zhost::callingModule();
    if (cmdPtrRet)
        *cmdPtrRet = cmd.get();
    g->commands.push_back(std::move(cmd));
    return Acad::eOk;
}

Acad::ErrorStatus AcEdCommandStack::removeCmd(const wchar_t* cmdGroupName, const wchar_t* cmdGlobalName)
{
    if (!cmdGroupName || !cmdGlobalName)
        return Acad::eInvalidInput;
    Group* g = findGroup(cmdGroupName);
    if (!g)
        return Acad::eKeyNotFound;
    for (auto it = g->commands.begin(); it != g->commands.end(); ++it)
    {
        if (zhost::equalNoCase((*it)->m_global, cmdGlobalName))
        {
            // Destroys the command, so pointers from a lookup or from cmdPtrRet end here. The
            // group stays even when empty and keeps its place in the search order.
            g->commands.erase(it);
            return Acad::eOk;
        }
    }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcEdCommandStack::removeGroup(const wchar_t* groupName)
{
    if (!groupName)
        return Acad::eInvalidInput;
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
    {
        if (zhost::equalNoCase(it->name, groupName))
        {
            // Destroys the group's commands too. Used again later, the name starts a new group at
            // the end, which is then searched first.
            m_groups.erase(it);
            return Acad::eOk;
        }
    }
    return Acad::eKeyNotFound;
}

AcEdCommand* AcEdCommandStack::lookupCmd(const wchar_t* cmdName, bool globalFlag) const
{
    if (!cmdName)
        return nullptr;
    // The group added last shadows the earlier ones.
    for (auto g = m_groups.rbegin(); g != m_groups.rend(); ++g)
        for (const auto& c : g->commands)
            if (zhost::equalNoCase(globalFlag ? c->m_global : c->m_local, cmdName))
                return c.get();
    return nullptr;
}

AcEdCommand* AcEdCommandStack::lookupGlobalCmd(const wchar_t* cmdName) const
{
    return lookupCmd(cmdName, true);
}

AcEdCommand* AcEdCommandStack::lookupLocalCmd(const wchar_t* cmdName) const
{
    return lookupCmd(cmdName, false);
}

void AcEdCommandStack::zhostClear()
{
    m_groups.clear();
}

std::vector<const AcEdCommand*> AcEdCommandStack::zhostCommands() const
{
    // The pointers are borrowed: removing a command or group makes those to its commands invalid.
    std::vector<const AcEdCommand*> out;
    for (const Group& g : m_groups)
        for (const auto& c : g.commands)
            out.push_back(c.get());
    return out;
}

// ---------------------------------------------------------------- running

namespace zhost
{
// Keys are in upper case. The table is built at first use, so it exists even for a registration
// made during static initialisation.
std::map<std::wstring, std::function<void()>>& builtinCommands()
{
    static std::map<std::wstring, std::function<void()>> table;
    return table;
}

void registerBuiltinCommand(const std::wstring& globalName, std::function<void()> body)
{
    // Registering the same name again replaces the earlier body.
    builtinCommands()[upperName(globalName)] = std::move(body);
}

int runCommand(const AcEdCommand& cmd)
{
    // Copied first: the command may remove its own group while it runs.
    const std::wstring name = cmd.globalName();
    const int flags = cmd.commandFlags();
    const AcRxFunctionPtr fn = cmd.functionAddr();
    Module* module = cmd.zhostModule();
    return runBody(name, flags, module, [fn]() { fn(); });
}

void setPickFirstListener(void (*listener)(bool used))
{
    g_pickFirstListener = listener;
}

// A command that finds no open document also gives RTERROR, but *unknown stays false; only a name
// found nowhere sets it.
int executeCommandInput(const std::wstring& input, bool* unknown)
{
    if (unknown)
        *unknown = false;
    // The command prompt starts a fresh line.
    const std::wstring& shown = zwin::Recorder::instance().transcript();
    printText(shown.empty() || shown.back() != L'\n' ? L"\n命令: " : L"命令: ");
    echoInput(input);
    std::wstring t = trimmed(input);
    RunState& rs = runState();
    if (t.empty())
    {
        // Enter with nothing to repeat is no error.
        if (rs.lastCommand.empty())
            return RTNORM;
        t = rs.lastCommand;
    }
    // Expressions return before lastCommand is set, so Enter repeats the last command, not the
    // expression.
    if (t[0] == L'(')
        return evalLispInput(t);
    std::wstring name = t;
    bool globalOnly = false;
    // Prefixes may come in any order and number: "'_.LINE" leaves "LINE" with globalOnly set.
    while (!name.empty() && (name[0] == L'_' || name[0] == L'.' || name[0] == L'\''))
    {
        if (name[0] == L'_')
            globalOnly = true;
        name.erase(0, 1);
    }
    const AcEdCommand* cmd = nullptr;
    if (!name.empty())
    {
        // A local name wins over a global one; the underscore skips this step.
        if (!globalOnly)
            cmd = acedRegCmds->lookupLocalCmd(name.c_str());
        if (!cmd)
            cmd = acedRegCmds->lookupGlobalCmd(name.c_str());
    }
    if (cmd)
    {
        // The input is kept with its prefixes, so a repeat resolves the same way. It is set before
        // the run, so a command that throws can still be repeated.
        rs.lastCommand = t;
        return runCommand(*cmd);
    }
    // An AutoLISP command function: (defun C:NAME ...).
    if (!name.empty())
    {
        const std::wstring lispName = L"C:" + name;
        AcApDocument* doc = curDoc();
        if (doc && doc->state().lisp.count(upperName(lispName)))
        {
            rs.lastCommand = t;
            // The lambda may capture by reference because runBody calls it before returning. The
            // result of the call is not used, but its list has to be released.
            return runBody(upperName(name), ACRX_CMD_MODAL, nullptr,
                           [&]()
                           {
                               resbuf* result = nullptr;
                               callLisp(lispName, nullptr, &result);
                               acutRelRb(result);
                           });
        }
    }
    if (!name.empty())
    {
        // Looked up last, so a module or a C: function can take over a built-in's name.
        const auto& builtins = builtinCommands();
        auto it = builtins.find(upperName(name));
        if (it != builtins.end())
        {
            rs.lastCommand = t;
            return runBody(it->first, ACRX_CMD_MODAL, nullptr, it->second);
        }
    }
    // Input made of prefixes alone, such as "_", also ends here, with an empty name in the
    // message.
    printText(L"未知命令\"" + upperName(name) + L"\"。按 F1 查看帮助。\n");
    if (unknown)
        *unknown = true;
    return RTERROR;
}

int commandDepth()
{
    return static_cast<int>(runState().running.size());
}

std::wstring activeCommand()
{
    const auto& r = runState().running;
    return r.empty() ? L"" : r.back();
}

void resetCommands()
{
    // Registered commands, built-ins, reactors and the pick-first listener are not touched.
    runState() = RunState{};
}
} // namespace zhost
