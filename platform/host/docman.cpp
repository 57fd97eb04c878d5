/*
 * Keeps the list of open drawings, says which one is current, and hands out the locks and resource
 * handles that commands and dialogs ask for. One manager object owns the documents, and nearly all
 * entry points first check a document pointer against its list. Changes of the current document go
 * through setCurDocument, so the working database follows. Opening makes a document current before
 * modules hear of it. Closing makes it current, tells reactors and modules, and only then frees
 * it. AcAxDocLock wraps the lock calls in an object's lifetime.
 */
#include "platform/host/docman.h"

#include "platform/host/arxload.h"
#include "platform/host/commands.h"
#include "platform/win/record.h"

#include <algorithm>

namespace
{
int (*g_editDispatcher)(AcDbObjectId) = nullptr;
void (*g_resourceListener)(HINSTANCE) = nullptr;

// The host's own resource handle: a fixed value no module instance has.
HINSTANCE hostInstance()
{
    // The address of a static is unique and stays the same for the whole run, so the handle can be
    // compared but has nothing behind it to load from.
    static int token;
    return reinterpret_cast<HINSTANCE>(&token);
}

// Both slash kinds count: "C:\dwg\a.dwg" gives "a.dwg", a bare name comes back whole, and a path
// ending in a separator gives an empty string.
std::wstring leafOf(const std::wstring& path)
{
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// The enum values are not in order of strength (kRead is 0x10, kWrite only 0x04), so modes must be
// compared through this ranking and not as numbers.
int strength(AcAp::DocLockMode m)
{
    switch (m)
    {
    case AcAp::kXWrite:
        return 5;
    case AcAp::kWrite:
    case AcAp::kAutoWrite:
        return 4;
    case AcAp::kProtectedAutoWrite:
        return 3;
    case AcAp::kRead:
        return 2;
    default:
        return 1;
    }
}

void record(const std::wstring& kind, const std::wstring& text)
{
    zwin::Recorder::instance().record(kind, text);
}
} // namespace

// ---------------------------------------------------------------- document

AcApDocument::AcApDocument(std::unique_ptr<AcDbDatabase> db, const std::wstring& fileName)
    : m_db(std::move(db))
{
    setFileName(fileName);
}

AcApDocument::~AcApDocument() = default;

void AcApDocument::setFileName(const std::wstring& fileName)
{
    m_fileName = fileName;
    m_title = leafOf(fileName);
}

// Scans the whole lock stack, because the newest lock need not be the strongest. The comparison is
// strict, so of two equal ones the earlier is reported: kAutoWrite followed by kWrite gives
// kAutoWrite.
AcAp::DocLockMode AcApDocument::myLockMode() const
{
    AcAp::DocLockMode best = AcAp::kNotLocked;
    for (AcAp::DocLockMode m : m_state.locks)
        if (strength(m) > strength(best))
            best = m;
    return best;
}

AcAp::DocLockMode AcApDocument::lockMode(bool) const
{
    return myLockMode();
}

// The result is whatever the installed dispatcher returns. Without one the call is recorded as an
// error and gives RTERROR.
int AcApDocument::editEntity(AcDbObjectId id)
{
    if (!g_editDispatcher)
    {
        record(L"error", L"no edit method for the entity");
        return RTERROR;
    }
    return g_editDispatcher(id);
}

// ---------------------------------------------------------------- manager

AcApDocManager* acDocManagerPtr()
{
    // Built on the first call, so code that runs during static initialisation can already use it.
    // The acDocManager macro calls this function at each use.
    static AcApDocManager manager;
    return &manager;
}

AcApDocument* curDoc()
{
    return acDocManager->curDocument();
}

HINSTANCE acedGetAcadResourceInstance()
{
    return hostInstance();
}

AcApDocument* AcApDocManager::document(const AcDbDatabase* db) const
{
    for (const auto& d : m_docs)
        if (d->database() == db)
            return d.get();
    return nullptr;
}

// The iterator walks a snapshot of the list, so documents opened or closed later do not change
// what it steps through.
AcApDocumentIterator* AcApDocManager::newAcApDocumentIterator() const
{
    return new AcApDocumentIterator(zhostDocuments());
}

bool AcApDocManager::isApplicationContext() const
{
    return m_appContextDepth > 0 || zhost::commandDepth() == 0;
}

void AcApDocManager::executeInApplicationContext(void (*fn)(void*), void* data) const
{
    if (!fn)
        return;
    ++m_appContextDepth;
    // The destructor lowers the depth again even if fn throws. A counter and not a flag, so that
    // fn may itself call executeInApplicationContext.
    struct Restore
    {
        int& depth;
        ~Restore() { --depth; }
    } restore{m_appContextDepth};
    fn(data);
}

Acad::ErrorStatus AcApDocManager::lockDocument(AcApDocument* doc, AcAp::DocLockMode mode, const wchar_t*,
                                               const wchar_t*, bool)
{
    if (!zhostIsOpen(doc))
        return Acad::eNullObjectPointer;
    auto& locks = doc->state().locks;
    // A caller that names no real lock gets a write lock. setCurDocument differs: there kNone
    // means that no lock is taken.
    if (mode == AcAp::kNone || mode == AcAp::kNotLocked)
        mode = AcAp::kWrite;
    bool exclusiveHeld = std::find(locks.begin(), locks.end(), AcAp::kXWrite) != locks.end();
    // With [kWrite] on the stack a kXWrite request is refused but a second kWrite is granted; with
    // [kXWrite] even kRead is refused.
    if (exclusiveHeld || (mode == AcAp::kXWrite && !locks.empty()))
    {
        record(L"lock", L"refused: " + std::wstring(doc->docTitle()));
        return Acad::eNotApplicable;
    }
    locks.push_back(mode);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::unlockDocument(AcApDocument* doc)
{
    if (!zhostIsOpen(doc))
        return Acad::eNullObjectPointer;
    auto& locks = doc->state().locks;
    if (locks.empty())
    {
        record(L"error", L"unlockDocument without a lock: " + std::wstring(doc->docTitle()));
        return Acad::eNotApplicable;
    }
    // Takes off the newest lock, whatever its mode, since the caller cannot name one. Nested
    // holders must therefore release in the reverse order of locking.
    locks.pop_back();
    return Acad::eOk;
}

// A null doc is valid and leaves no current document and no working database.
Acad::ErrorStatus AcApDocManager::setCurDocument(AcApDocument* doc, AcAp::DocLockMode mode, bool)
{
    if (doc && !zhostIsOpen(doc))
        return Acad::eNullObjectPointer;
    // The switch comes before the lock, so when the lock is refused the error is returned but doc
    // stays current.
    m_current = doc;
    acdbHostApplicationServices()->setWorkingDatabase(doc ? doc->database() : nullptr);
    if (doc && mode != AcAp::kNone)
        return lockDocument(doc, mode);
    return Acad::eOk;
}

// The activation switch is tested only here; setCurDocument ignores it, so the host can still
// change documents while activation is disabled.
Acad::ErrorStatus AcApDocManager::activateDocument(AcApDocument* doc, bool)
{
    if (!zhostIsOpen(doc))
        return Acad::eNullObjectPointer;
    if (!m_activationEnabled)
        return Acad::eNotApplicable;
    if (doc != m_current)
        record(L"activate", doc->docTitle());
    return setCurDocument(doc);
}

Acad::ErrorStatus AcApDocManager::enableDocumentActivation()
{
    m_activationEnabled = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::disableDocumentActivation()
{
    m_activationEnabled = false;
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::sendStringToExecute(AcApDocument* doc, const wchar_t* str, bool activate,
                                                      bool, bool)
{
    if (!zhostIsOpen(doc) || !str)
        return Acad::eNullObjectPointer;
    record(L"sendstring", str);
    if (activate && doc != m_current)
        activateDocument(doc);
    // The text is only queued here, not run. The result of the activation is not used: with
    // activation disabled the text still goes to doc, which then stays in the background.
    doc->state().posted += str;
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::appContextNewDocument(const wchar_t*)
{
    if (!isApplicationContext())
        return Acad::eNotApplicable;
    zhostNewDocument(std::make_unique<AcDbDatabase>(true, false), L"");
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::appContextOpenDocument(const wchar_t* fileName)
{
    if (!isApplicationContext())
        return Acad::eNotApplicable;
    if (!fileName || !*fileName)
        return Acad::eInvalidInput;
    // The drawing is read before a document exists for it. If reading fails, the database is freed
    // on return and the list and the current document are as before.
    auto db = std::make_unique<AcDbDatabase>(false, false);
    Acad::ErrorStatus es = db->readDwgFile(fileName);
    if (es != Acad::eOk)
    {
        record(L"error", L"cannot open drawing " + std::wstring(fileName));
        return es;
    }
    db->setFilename(fileName);
    zhostNewDocument(std::move(db), fileName);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::closeDocument(AcApDocument* doc)
{
    if (!zhostIsOpen(doc))
        return Acad::eNullObjectPointer;
    if (doc == m_current && zhost::commandDepth() > 0)
        return Acad::eNotApplicable; // its command is still running
    // The closing document is made current for the notifications, so that reactors and modules
    // that ask for curDoc() or the working database get the one that is going.
    AcApDocument* previous = m_current;
    setCurDocument(doc);
    notifyToBeDestroyed(doc);
    zhost::sendDocumentMessage(AcRx::kUnloadDwgMsg);
    if (!doc->state().locks.empty())
        record(L"error", L"document closed with locks held: " + std::wstring(doc->docTitle()));
    auto it = std::find_if(m_docs.begin(), m_docs.end(), [&](const auto& d) { return d.get() == doc; });
    // Ownership is taken out of the list first, so the document outlives its entry. It is freed
    // only after setCurDocument(next) has moved the current pointer and the working database away
    // from it.
    std::unique_ptr<AcApDocument> closing = std::move(*it);
    m_docs.erase(it);
    // Closing a background document returns to the one that was current. Closing the current one
    // picks the last in the list, or none if the list is empty.
    AcApDocument* next = previous != doc ? previous : (m_docs.empty() ? nullptr : m_docs.back().get());
    setCurDocument(next);
    closing.reset();
    return Acad::eOk;
}

void AcApDocManager::pushResourceHandle(HINSTANCE hInst)
{
    m_resources.push_back(hInst);
    if (g_resourceListener)
        g_resourceListener(hInst);
}

void AcApDocManager::pushAcadResourceHandle()
{
    pushResourceHandle(hostInstance());
}

bool AcApDocManager::popResourceHandle()
{
    if (m_resources.empty())
    {
        record(L"error", L"popResourceHandle without a push");
        return false;
    }
    m_resources.pop_back();
    // The listener gets the handle now on top, which is the host's own once the stack is empty.
    if (g_resourceListener)
        g_resourceListener(currentResourceHandle());
    return true;
}

HINSTANCE AcApDocManager::currentResourceHandle() const
{
    // The host's handle is not stored in the stack; it is the answer when nothing is pushed, so
    // resourceStackDepth() does not count it.
    return m_resources.empty() ? hostInstance() : m_resources.back();
}

AcApDocument* AcApDocManager::zhostNewDocument(std::unique_ptr<AcDbDatabase> db, const std::wstring& fileName)
{
    std::wstring name = fileName;
    // Unnamed drawings become "Drawing1.dwg", "Drawing2.dwg" and so on. The counter does not go
    // back when one closes, only in zhostCloseAll.
    if (name.empty())
        name = L"Drawing" + std::to_wstring(++m_untitled) + L".dwg";
    m_docs.push_back(std::make_unique<AcApDocument>(std::move(db), name));
    AcApDocument* doc = m_docs.back().get();
    // Must come before the load message, so that modules setting up their per-document data find
    // the new document current.
    setCurDocument(doc);
    zhost::sendDocumentMessage(AcRx::kLoadDwgMsg);
    return doc;
}

bool AcApDocManager::zhostIsOpen(const AcApDocument* doc) const
{
    // Compares addresses and does not follow doc, so it can be asked about a pointer whose
    // document is already gone.
    return doc && std::any_of(m_docs.begin(), m_docs.end(), [&](const auto& d) { return d.get() == doc; });
}

std::vector<AcApDocument*> AcApDocManager::zhostDocuments() const
{
    std::vector<AcApDocument*> out;
    for (const auto& d : m_docs)
        out.push_back(d.get());
    return out;
}

void AcApDocManager::addReactor(AcApDocManagerReactor* reactor)
{
    // The list does not own its reactors, so one must be removed before it is deleted. Adding it
    // twice has no effect, and it is told once.
    if (reactor && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
        m_reactors.push_back(reactor);
}

void AcApDocManager::removeReactor(AcApDocManagerReactor* reactor)
{
    m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), reactor), m_reactors.end());
}

void AcApDocManager::notifyToBeDestroyed(AcApDocument* doc)
{
    // A reactor may remove itself (or another) while it is told.
    std::vector<AcApDocManagerReactor*> told = m_reactors;
    // Looking each one up again in the live list skips those removed during the loop. One added
    // meanwhile is not in the copy and is not told.
    for (AcApDocManagerReactor* r : told)
        if (std::find(m_reactors.begin(), m_reactors.end(), r) != m_reactors.end())
            r->documentToBeDestroyed(doc);
}

// All documents are still open while the reactors are told. The current document is cleared before
// the list, so the working database does not point at a freed one. Unlike closeDocument, this
// sends no kUnloadDwgMsg.
void AcApDocManager::zhostCloseAll()
{
    for (const auto& d : zhostDocuments())
        notifyToBeDestroyed(d);
    m_reactors.clear();
    setCurDocument(nullptr);
    m_docs.clear();
    m_resources.clear();
    m_activationEnabled = true;
    m_appContextDepth = 0;
    m_untitled = 0;
}

// ---------------------------------------------------------------- lock

AcAxDocLock::AcAxDocLock()
{
    AcApDocument* doc = curDoc();
    lock(doc ? doc->database() : nullptr, kNormal);
}

AcAxDocLock::AcAxDocLock(AcDbDatabase* db, DocLockType lockType)
{
    lock(db, lockType);
}

// Both constructors end here. m_doc is set only when the lock is granted, and m_restore only when
// the current document was really switched, so the destructor undoes exactly what was done, even
// if the switch worked and the lock was refused.
void AcAxDocLock::lock(AcDbDatabase* db, DocLockType lockType)
{
    AcApDocument* doc = db ? acDocManager->document(db) : nullptr;
    if (!doc)
    {
        m_status = Acad::eNoDatabase;
        return;
    }
    if (lockType == kCurDocSwitch && doc != curDoc())
    {
        m_restore = curDoc();
        acDocManager->setCurDocument(doc);
    }
    m_status = acDocManager->lockDocument(doc, AcAp::kWrite);
    if (m_status == Acad::eOk)
        m_doc = doc;
}

// Unlocks first and then switches back, the reverse of lock().
AcAxDocLock::~AcAxDocLock()
{
    // The document may have been closed meanwhile: unlock only a live one.
    if (m_doc && acDocManager->zhostIsOpen(m_doc))
        acDocManager->unlockDocument(m_doc);
    if (m_restore && acDocManager->zhostIsOpen(m_restore))
        acDocManager->setCurDocument(m_restore);
}

namespace zhost
{
// There is one slot: a later call replaces the earlier dispatcher, and null removes it.
void setEditMethodDispatcher(int (*dispatch)(AcDbObjectId))
{
    g_editDispatcher = dispatch;
}

void setResourceListener(void (*listener)(HINSTANCE))
{
    g_resourceListener = listener;
}
} // namespace zhost
