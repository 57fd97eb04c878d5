// Documents and the document manager.
//
// A document is an open drawing: its database (owned), its file name, the
// text posted to its command line, its AutoLISP functions, its drawing
// system variables, its UCS and view, its pick-first set and its locks. The
// current document's database is the working database; switching documents
// switches it.
//
// Context: outside any command the host is in the application context
// (a modeless window, a callback of executeInApplicationContext); a running
// command is in the document context and holds its document write-locked.
//
// Locks nest: each lockDocument is balanced by one unlockDocument. An
// exclusive write lock (kXWrite) is refused while any other lock is held,
// and nothing else is granted while it is held.
#pragma once

#include "platform/host/ads.h"
#include "platform/host/database.h"
#include "platform/host/geometry.h"
#include "platform/host/objectid.h"
#include "platform/host/status.h"
#include "platform/win/windef.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AcAp
{
enum DocLockMode
{
    kNone = 0x00,
    kAutoWrite = 0x01,
    kNotLocked = 0x02,
    kWrite = 0x04,
    kProtectedAutoWrite = 0x08,
    kRead = 0x10,
    kXWrite = 0x20,
};
} // namespace AcAp

namespace zhost
{
struct Module;

// One value of a system variable.
struct SysvarValue
{
    int type = 0; // RTSHORT, RTREAL, RTSTR, RTPOINT, RT3DPOINT
    short i = 0;
    double r = 0.0;
    std::wstring s;
    AcGePoint3d p{0, 0, 0};
};

struct LispDefinition
{
    std::wstring name; // as defined
    int code = 0;
    Module* app = nullptr; // the module that defined it (null: defined by a test)
};

// The view of the current viewport: what VIEWCTR, VIEWSIZE, SCREENSIZE and
// VIEWTWIST report.
struct ViewState
{
    AcGePoint3d center{210.0, 148.5, 0.0}; // world coordinates
    double height = 297.0;                 // drawing units
    double twist = 0.0;                    // radians
    int screenWidth = 1280;                // pixels
    int screenHeight = 800;
};

struct DocumentState
{
    std::wstring posted;                         // keystrokes waiting for the command line
    std::map<std::wstring, LispDefinition> lisp; // by upper-case name
    std::map<std::wstring, SysvarValue> vars;    // drawing variables set so far, by upper-case name
    AcGeMatrix3d ucs;                            // UCS to world
    ViewState view;
    std::vector<AcDbObjectId> pickFirst;
    std::vector<AcAp::DocLockMode> locks;
    int undoSteps = 0;
    std::vector<std::wstring> undoMarks; // the command of each undo step, in order
};
} // namespace zhost

class AcEdInputPointManager;

class AcApDocument
{
public:
    AcApDocument(std::unique_ptr<AcDbDatabase> db, const std::wstring& fileName);
    ~AcApDocument();
    AcApDocument(const AcApDocument&) = delete;
    AcApDocument& operator=(const AcApDocument&) = delete;

    AcDbDatabase* database() const { return m_db.get(); }
    // The full Windows path, or the bare name of a drawing never saved
    // ("Drawing1.dwg").
    const wchar_t* fileName() const { return m_fileName.c_str(); }
    const wchar_t* docTitle() const { return m_title.c_str(); }
    void setFileName(const std::wstring& fileName);

    // The strongest lock held (kNotLocked when none).
    AcAp::DocLockMode myLockMode() const;
    AcAp::DocLockMode lockMode(bool bIncludeMyLocks = true) const;
    bool isReadOnly() const { return false; }

    // Calls the edit method installed for an entity (tests stand in for the
    // person double-clicking it).
    int editEntity(AcDbObjectId id);

    // The document's input points: point monitors and the cursor graphics
    // (drag.h).
    AcEdInputPointManager* inputPointManager() const;

    zhost::DocumentState& state() { return m_state; }
    const zhost::DocumentState& state() const { return m_state; }

private:
    std::unique_ptr<AcDbDatabase> m_db;
    std::wstring m_fileName;
    std::wstring m_title;
    zhost::DocumentState m_state;
};

class AcApDocumentIterator
{
public:
    explicit AcApDocumentIterator(std::vector<AcApDocument*> docs) : m_docs(std::move(docs)) {}
    bool done() const { return m_pos >= m_docs.size(); }
    void step() { ++m_pos; }
    AcApDocument* document() const { return done() ? nullptr : m_docs[m_pos]; }

private:
    std::vector<AcApDocument*> m_docs;
    size_t m_pos = 0;
};

// Told of documents coming and going; a window that belongs to one
// document (a modeless manager) closes itself when that document goes.
class AcApDocManagerReactor
{
public:
    virtual ~AcApDocManagerReactor() = default;
    // The document is about to close: its database is still whole.
    virtual void documentToBeDestroyed(AcApDocument* doc) { (void)doc; }
};

class AcApDocManager
{
public:
    AcApDocument* curDocument() const { return m_current; }
    AcApDocument* mdiActiveDocument() const { return m_current; }
    AcApDocument* document(const AcDbDatabase* db) const;
    int documentCount() const { return static_cast<int>(m_docs.size()); }
    // The caller deletes the iterator.
    AcApDocumentIterator* newAcApDocumentIterator() const;

    bool isApplicationContext() const;
    // Runs fn(data) now, in the application context.
    void executeInApplicationContext(void (*fn)(void*), void* data) const;

    Acad::ErrorStatus lockDocument(AcApDocument* doc, AcAp::DocLockMode mode = AcAp::kWrite,
                                   const wchar_t* globalCmdName = nullptr,
                                   const wchar_t* localCmdName = nullptr, bool prompt = true);
    Acad::ErrorStatus unlockDocument(AcApDocument* doc);

    // Makes doc current (its database the working one).
    Acad::ErrorStatus setCurDocument(AcApDocument* doc, AcAp::DocLockMode mode = AcAp::kNone,
                                     bool activate = false);
    Acad::ErrorStatus activateDocument(AcApDocument* doc, bool bPassScript = false);
    Acad::ErrorStatus enableDocumentActivation();
    Acad::ErrorStatus disableDocumentActivation();
    bool isDocumentActivationEnabled() const { return m_activationEnabled; }

    // Queues str as keystrokes of doc's command line (recorded as
    // "sendstring"); activate makes doc current first.
    Acad::ErrorStatus sendStringToExecute(AcApDocument* doc, const wchar_t* str, bool activate = true,
                                          bool bWrapUpInactiveDoc = false, bool bEchoString = true);

    // New and opened documents become current; each loaded module gets
    // kLoadDwgMsg for them. Only in the application context
    // (eNotApplicable inside a command).
    Acad::ErrorStatus appContextNewDocument(const wchar_t* templateName);
    Acad::ErrorStatus appContextOpenDocument(const wchar_t* fileName);
    // Modules get kUnloadDwgMsg; the database is deleted.
    Acad::ErrorStatus closeDocument(AcApDocument* doc);

    void addReactor(AcApDocManagerReactor* reactor);
    void removeReactor(AcApDocManagerReactor* reactor);

    // Resources for the module's dialogs: a stack of resource handles,
    // balanced by popResourceHandle. The host's own is at the bottom.
    void pushResourceHandle(HINSTANCE hInst);
    void pushAcadResourceHandle();
    bool popResourceHandle();
    HINSTANCE currentResourceHandle() const;
    int resourceStackDepth() const { return static_cast<int>(m_resources.size()); }

    // ---- the session's own use
    AcApDocument* zhostNewDocument(std::unique_ptr<AcDbDatabase> db, const std::wstring& fileName);
    std::vector<AcApDocument*> zhostDocuments() const;
    bool zhostIsOpen(const AcApDocument* doc) const;
    void zhostCloseAll();
    // Keeps the application context for the callbacks of
    // executeInApplicationContext while a command runs.
    void zhostSetAppContextDepth(int delta) { m_appContextDepth += delta; }

private:
    std::vector<std::unique_ptr<AcApDocument>> m_docs;
    AcApDocument* m_current = nullptr;
    bool m_activationEnabled = true;
    mutable int m_appContextDepth = 0;
    std::vector<HINSTANCE> m_resources;
    int m_untitled = 0;
    std::vector<AcApDocManagerReactor*> m_reactors;

    void notifyToBeDestroyed(AcApDocument* doc);
};

AcApDocManager* acDocManagerPtr();
#define acDocManager (acDocManagerPtr())
AcApDocument* curDoc();

// The host's own resources (the dialogs it owns).
HINSTANCE acedGetAcadResourceInstance();

// A lock of the document of a database (or of the current document) for the
// lifetime of the object.
class AcAxDocLock
{
public:
    enum DocLockType
    {
        kNormal = 0,
        kCurDocSwitch = 1,
    };
    AcAxDocLock();
    explicit AcAxDocLock(AcDbDatabase* db, DocLockType lockType = kNormal);
    ~AcAxDocLock();
    AcAxDocLock(const AcAxDocLock&) = delete;
    AcAxDocLock& operator=(const AcAxDocLock&) = delete;

    // eOk when the lock is held; eNoDatabase for a database of no document.
    Acad::ErrorStatus lockStatus() const { return m_status; }
    AcApDocument* document() const { return m_doc; }

private:
    void lock(AcDbDatabase* db, DocLockType lockType);
    AcApDocument* m_doc = nullptr;
    AcApDocument* m_restore = nullptr; // kCurDocSwitch: the document to make current again
    Acad::ErrorStatus m_status = Acad::eNoDatabase;
};

namespace zhost
{
// Edit methods: the hook the host calls when an entity of a class is
// edited (TDbMTextNew, TDbFloorRect). The class libraries install theirs.
using EditMethod = int (*)(AcDbObjectId);
void setEditMethodDispatcher(int (*dispatch)(AcDbObjectId));
// Told of every resource-handle switch (the dialog framework follows it).
void setResourceListener(void (*listener)(HINSTANCE));
} // namespace zhost
