// The command stack: commands registered by modules in groups, looked up
// without regard to case, run in the current document.
//
// A command runs with its document write-locked and is one undo step (an
// "undo" record with the command's name when the outermost command ends).
// Without ACRX_CMD_USEPICKSET the pick-first set is cleared when the
// command starts; with it the command may use it, and it is cleared when
// the command ends unless ACRX_CMD_REDRAW is also set. A transparent command
// may be entered at a prompt of another command as "'name".
#pragma once

#include <functional>

#include "platform/host/rx.h"
#include "platform/host/status.h"
#include "platform/win/windef.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr int ACRX_CMD_MODAL = 0x00000000;
constexpr int ACRX_CMD_TRANSPARENT = 0x00000001;
constexpr int ACRX_CMD_USEPICKSET = 0x00000002;
constexpr int ACRX_CMD_REDRAW = 0x00000004;
constexpr int ACRX_CMD_NOPERSPECTIVE = 0x00000008;
constexpr int ACRX_CMD_NOMULTIPLE = 0x00000010;
constexpr int ACRX_CMD_NOTILEMODE = 0x00000020;
constexpr int ACRX_CMD_NOPAPERSPACE = 0x00000040;
constexpr int ACRX_CMD_UNDEFINED = 0x00000200;
constexpr int ACRX_CMD_INPROGRESS = 0x00000400;
constexpr int ACRX_CMD_DEFUN = 0x00000800;
constexpr int ACRX_CMD_NOINTERNALLOCK = 0x00004000;
constexpr int ACRX_CMD_SESSION = 0x00200000;

// The system registry key of the command stack.
#define ACRX_COMMAND_DOCK L"ACAD_REGISTERED_COMMANDS"

using AcRxFunctionPtr = void (*)();
class AcEdUIContext;

namespace zhost
{
struct Module;
}

class AcEdCommand
{
public:
    const wchar_t* globalName() const { return m_global.c_str(); }
    const wchar_t* localName() const { return m_local.c_str(); }
    const wchar_t* groupName() const { return m_group.c_str(); }
    int commandFlags() const { return m_flags; }
    AcRxFunctionPtr functionAddr() const { return m_fn; }
    int functionCode() const { return m_fcode; }
    zhost::Module* zhostModule() const { return m_module; }

private:
    friend class AcEdCommandStack;
    std::wstring m_group, m_global, m_local;
    int m_flags = 0;
    AcRxFunctionPtr m_fn = nullptr;
    int m_fcode = -1;
    HINSTANCE m_resource = nullptr;
    AcEdUIContext* m_ui = nullptr;
    zhost::Module* m_module = nullptr;
};

class AcEdCommandStack : public AcRxObject
{
    ACRX_DECLARE_MEMBERS(AcEdCommandStack)
public:
    // Names must be non-empty and free of blanks; a global or local name
    // already in the group is refused (eDuplicateKey). The same name in
    // another group is allowed: the group added last is found first.
    Acad::ErrorStatus addCommand(const wchar_t* cmdGroupName, const wchar_t* cmdGlobalName,
                                 const wchar_t* cmdLocalName, int commandFlags, AcRxFunctionPtr functionAddr,
                                 AcEdUIContext* UIContext = nullptr, int fcode = -1,
                                 HINSTANCE hResourceHandle = nullptr, AcEdCommand** cmdPtrRet = nullptr);
    Acad::ErrorStatus removeCmd(const wchar_t* cmdGroupName, const wchar_t* cmdGlobalName);
    Acad::ErrorStatus removeGroup(const wchar_t* groupName);

    AcEdCommand* lookupGlobalCmd(const wchar_t* cmdName) const;
    AcEdCommand* lookupLocalCmd(const wchar_t* cmdName) const;
    AcEdCommand* lookupCmd(const wchar_t* cmdName, bool globalFlag) const;

    // ---- the session's own use
    void zhostClear();
    std::vector<const AcEdCommand*> zhostCommands() const;

private:
    struct Group
    {
        std::wstring name;
        std::vector<std::unique_ptr<AcEdCommand>> commands;
    };
    Group* findGroup(const std::wstring& name);
    std::vector<Group> m_groups; // in the order they were first used
};

AcEdCommandStack* zhostCommandStack();
#define acedRegCmds (zhostCommandStack())

// The editor's notifications around commands. Only the outermost command
// notifies (the commands it runs through acedCommand do not), the way the
// host tells an application that the user started a command and that it
// ended. A reactor is removed before it is destroyed.
class AcEditorReactor
{
public:
    virtual ~AcEditorReactor() = default;
    virtual void commandWillStart(const wchar_t* cmdStr) { (void)cmdStr; }
    virtual void commandEnded(const wchar_t* cmdStr) { (void)cmdStr; }
};

class AcEditor
{
public:
    void addReactor(AcEditorReactor* reactor);
    void removeReactor(AcEditorReactor* reactor);
};

AcEditor* zhostEditor();
#define acedEditor (zhostEditor())

namespace zhost
{
// Runs one input of the command prompt: a command name (global or local;
// "_" asks for the global name, "." is accepted), "'name" for a transparent
// command, "(...)" an AutoLISP call, or "C:name" functions by their name.
// Enter repeats the last command. Prints "命令: " and the input first.
// RTNORM when something ran, RTERROR for an unknown name (*unknown is then
// set).
int executeCommandInput(const std::wstring& input, bool* unknown = nullptr);
// Told as a command starts while there is a pick-first set: whether the
// command takes it (else it is dropped).
void setPickFirstListener(void (*listener)(bool used));
// Runs a registered command in the current document.
int runCommand(const AcEdCommand& cmd);
int commandDepth();
// The global name of the command running innermost ("" when none).
std::wstring activeCommand();
// Clears the last command and the running state for a new session.
void resetCommands();
// A command of the host itself, typed like any other when no module
// defines the name; registered by the stand-in file that carries it out.
void registerBuiltinCommand(const std::wstring& globalName, std::function<void()> body);
} // namespace zhost
