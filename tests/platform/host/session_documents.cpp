// Documents: the current document and the working database, locks, the
// application context, resource switching.

#include "platform/host/commands.h"
#include "platform/host/docman.h"
#include "session_fixture.h"

namespace
{
// Drives the document manager through a fresh session and checks what has to move with the current
// document. The tests start with the one drawing the session opens and add more with newDrawing,
// openDrawing or the application-context calls. They use the global acDocManager directly, so the
// session, the commands and the tests all see the same document list, locks and resource stack.
// Most checks are about order: what is current after a switch or close, what a reactor sees during
// a close, and which unlock or pop brings things back to the start.
class DocumentTest : public SessionTest
{
};

TEST_F(DocumentTest, WorkingDatabaseFollowsTheCurrentDocument)
{
    AcApDocument* first = doc();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->fileName(), L"Drawing1.dwg");
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), first->database());

    // A new drawing becomes current at once, so the working database moves with no
    // activateDocument call.
    AcApDocument* second = session().newDrawing();
    EXPECT_STREQ(second->docTitle(), L"Drawing2.dwg");
    EXPECT_EQ(acDocManager->curDocument(), second);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), second->database());
    // The lookup by database must also work for a document that is no longer current.
    EXPECT_EQ(acDocManager->document(first->database()), first);
    EXPECT_EQ(acDocManager->documentCount(), 2);

    ASSERT_EQ(acDocManager->activateDocument(first), Acad::eOk);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), first->database());

    // While activation is disabled, the switch must fail and leave first current. It is enabled
    // again so that the remaining steps run under normal switching.
    acDocManager->disableDocumentActivation();
    EXPECT_NE(acDocManager->activateDocument(second), Acad::eOk);
    EXPECT_EQ(curDoc(), first);
    acDocManager->enableDocumentActivation();

    // Closing the current document makes another current.
    ASSERT_EQ(acDocManager->closeDocument(first), Acad::eOk);
    EXPECT_EQ(curDoc(), second);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), second->database());

    // The caller owns the iterator, hence the unique_ptr. Two documents were open and one has been
    // closed, so the walk must count 1.
    std::unique_ptr<AcApDocumentIterator> it(acDocManager->newAcApDocumentIterator());
    int n = 0;
    for (; !it->done(); it->step())
        ++n;
    EXPECT_EQ(n, 1);
}

TEST_F(DocumentTest, ReactorsHearOfADocumentBeforeItsDatabaseGoes)
{
    struct Watch : AcApDocManagerReactor
    {
        std::vector<AcApDocument*> told;
        bool databaseWhole = false;
        void documentToBeDestroyed(AcApDocument* d) override
        {
            told.push_back(d);
            // Sampled inside the callback, while the document is still open. After the close the
            // test only compares the pointer as an address and never follows it.
            databaseWhole = d->database() != nullptr && acDocManager->zhostIsOpen(d);
        }
    } watch, removed;
    AcApDocument* first = doc();
    AcApDocument* second = session().newDrawing();
    acDocManager->addReactor(&watch);
    acDocManager->addReactor(&watch); // once is enough
    // Added and removed before any document closes, so its list must stay empty.
    acDocManager->addReactor(&removed);
    acDocManager->removeReactor(&removed);

    ASSERT_EQ(acDocManager->closeDocument(first), Acad::eOk);
    // The reactor was added twice, but the list must be {first}, not {first, first}.
    EXPECT_EQ(watch.told, (std::vector<AcApDocument*>{first}));
    EXPECT_TRUE(watch.databaseWhole);
    EXPECT_TRUE(removed.told.empty());

    // Closing everything at the end of a session tells of each too.
    acDocManager->zhostCloseAll();
    // Comparing the whole list also proves that first is not reported a second time and that
    // second comes after it.
    EXPECT_EQ(watch.told, (std::vector<AcApDocument*>{first, second}));
}

TEST_F(DocumentTest, LocksNestAndBalance)
{
    AcApDocument* d = doc();
    EXPECT_EQ(d->myLockMode(), AcAp::kNotLocked);
    {
        // Takes a write lock by default and holds it until the end of the block.
        AcAxDocLock lock(d->database());
        EXPECT_EQ(lock.lockStatus(), Acad::eOk);
        EXPECT_EQ(lock.document(), d);
        EXPECT_EQ(d->myLockMode(), AcAp::kWrite);
        // This second lock makes two held. The unlock below takes off one, so the mode stays
        // kWrite until the destructor of lock gives up the other.
        ASSERT_EQ(acDocManager->lockDocument(d, AcAp::kWrite, nullptr, nullptr, true), Acad::eOk);
        // No exclusive lock while another lock is held.
        EXPECT_NE(acDocManager->lockDocument(d, AcAp::kXWrite), Acad::eOk);
        EXPECT_EQ(acDocManager->unlockDocument(d), Acad::eOk);
        EXPECT_EQ(d->myLockMode(), AcAp::kWrite);
    }
    EXPECT_EQ(d->myLockMode(), AcAp::kNotLocked);
    // Both locks are gone by now, so one more unlock has nothing to release and must fail.
    EXPECT_NE(acDocManager->unlockDocument(d), Acad::eOk);
    EXPECT_FALSE(records(L"error").empty());

    // The exclusive lock succeeds here because nothing else is held, and then it keeps out even a
    // read lock.
    ASSERT_EQ(acDocManager->lockDocument(d, AcAp::kXWrite), Acad::eOk);
    EXPECT_NE(acDocManager->lockDocument(d, AcAp::kRead), Acad::eOk);
    EXPECT_EQ(acDocManager->unlockDocument(d), Acad::eOk);

    // A database of no document cannot be locked.
    AcDbDatabase side(true, true);
    // Declared after side, so it is destroyed first and its database outlives it.
    AcAxDocLock none(&side);
    EXPECT_NE(none.lockStatus(), Acad::eOk);
}

TEST_F(DocumentTest, LockWithDocumentSwitchRestoresTheCurrentDocument)
{
    AcApDocument* first = doc();
    AcApDocument* second = session().newDrawing();
    {
        // Second is current at this point, so the switch really changes something: first is
        // current for the life of the lock, and the destructor must bring back second as well as
        // unlock.
        AcAxDocLock lock(first->database(), AcAxDocLock::kCurDocSwitch);
        EXPECT_EQ(curDoc(), first);
        EXPECT_EQ(first->myLockMode(), AcAp::kWrite);
    }
    EXPECT_EQ(curDoc(), second);
    EXPECT_EQ(first->myLockMode(), AcAp::kNotLocked);
}

// Carries the outcome out of the command, since a command function takes no arguments and returns
// nothing.
bool g_openResult;
void OpenInCommand()
{
    // Compares with the exact code. The file is missing too, so a plain failure would not show
    // that the context was the reason for the refusal.
    g_openResult = acDocManager->appContextOpenDocument(L"C:\\none.dwg") == Acad::eNotApplicable;
}

TEST_F(DocumentTest, OpeningDocumentsNeedsTheApplicationContext)
{
    acedRegCmds->addCommand(L"ZT", L"zopen", L"zopen", 0, OpenInCommand);
    // Cleared first, so a command that never runs fails the check below.
    g_openResult = false;
    run(L"zopen");
    EXPECT_TRUE(g_openResult);
    // In the application context a missing file is an error, not a document.
    EXPECT_NE(acDocManager->appContextOpenDocument(L"C:\\none.dwg"), Acad::eOk);
    // The failed open must not leave a document behind.
    EXPECT_EQ(acDocManager->documentCount(), 1);
    EXPECT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    EXPECT_EQ(acDocManager->documentCount(), 2);
}

TEST_F(DocumentTest, DrawingsSaveAndOpenAgain)
{
    // C:\Out maps to this folder under the temporary root, where the saved file is looked for
    // below.
    std::filesystem::create_directories(root + "/C/Out");
    std::wstring path = L"C:\\Out\\plan.dxf";
    ASSERT_TRUE(session().saveDrawing(path));
    // Saving also gives the document its new name in place of Drawing1.dwg.
    EXPECT_STREQ(doc()->fileName(), path.c_str());
    EXPECT_TRUE(std::filesystem::exists(root + "/C/Out/plan.dxf"));
    AcApDocument* reopened = session().openDrawing(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_STREQ(reopened->docTitle(), L"plan.dxf");
    std::wstring error;
    EXPECT_EQ(session().openDrawing(L"C:\\Out\\missing.dxf", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(DocumentTest, ResourceHandlesStack)
{
    HINSTANCE host = acedGetAcadResourceInstance();
    // A made-up non-null value. The test only compares it and never uses it as a module.
    HINSTANCE module = reinterpret_cast<HINSTANCE>(0x1234);
    EXPECT_EQ(acDocManager->currentResourceHandle(), host);
    acDocManager->pushResourceHandle(module);
    EXPECT_EQ(acDocManager->currentResourceHandle(), module);
    // Puts the host's handle on top of the module's, so the depth becomes 2 although the current
    // handle is the same as at the start.
    acDocManager->pushAcadResourceHandle();
    EXPECT_EQ(acDocManager->currentResourceHandle(), host);
    EXPECT_EQ(acDocManager->resourceStackDepth(), 2);
    EXPECT_TRUE(acDocManager->popResourceHandle());
    EXPECT_TRUE(acDocManager->popResourceHandle());
    EXPECT_EQ(acDocManager->resourceStackDepth(), 0);
    // Popping an empty stack must return false, with an error on record.
    EXPECT_FALSE(acDocManager->popResourceHandle());
    EXPECT_FALSE(records(L"error").empty());
}
} // namespace
