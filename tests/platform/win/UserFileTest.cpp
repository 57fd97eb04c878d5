// The one way a user's file is rewritten: the new file complete before it
// takes the name, the replaced one kept as the backup, and any failure
// leaving the old file, the old backup and the folder as they were.
#include "platform/win/userfile.h"
#include "tests/platform/win/TempRoot.h"
#include "tests/support/UserFileFaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

// The file and its backup start with different contents, so after a write each test can tell whose
// text ended up where.
class UserFileTest : public TempRootTest
{
protected:
    void SetUp() override
    {
        // The base comes first because WriteHost needs the drive root it makes.
        TempRootTest::SetUp();
        file = WriteHost("C/Data/layerdef.dat", "old contents\n");
        backup = Host("C/Data/layerdef.dat.bak");
        WriteHost("C/Data/layerdef.dat.bak", "older contents\n");
    }
    mode_t Mode(const std::string& p) const
    {
        struct stat st;
        // Keeps the permission bits and the set-id and sticky bits, without the file type. A
        // missing file gives 0, and a link gives the mode of its target.
        return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
    std::string file, backup;
};

TEST_F(UserFileTest, ReplacesTheFileAndKeepsTheReplacedOneAsItsBackup)
{
    ::chmod(file.c_str(), 0640);
    ASSERT_EQ(zwin::ReplaceUserFile(file, "new contents\n", backup), 0);
    EXPECT_EQ(ReadHost("C/Data/layerdef.dat"), "new contents\n");
    EXPECT_EQ(ReadHost("C/Data/layerdef.dat.bak"), "old contents\n");
    EXPECT_EQ(Mode(file), 0640u) << "the rewritten file keeps its mode";
    // The whole folder is compared, so a temporary file left behind would fail the test.
    EXPECT_EQ(zfaults::Entries(Host("C/Data")), (std::set<std::string>{"layerdef.dat", "layerdef.dat.bak"}));

    // Once more: the backup is always the file before the last write.
    ASSERT_EQ(zwin::ReplaceUserFile(file, "newest\n", backup), 0);
    EXPECT_EQ(ReadHost("C/Data/layerdef.dat.bak"), "new contents\n");
}

TEST_F(UserFileTest, ANewFileGetsTheModeOfAPlainCreateAndNoBackup)
{
    const std::string fresh = Host("C/Data/new.dat");
    // The mask decides the mode of a new file: 0666 without 022 is 0644. It belongs to the whole
    // process, so the old one is put back.
    const mode_t mask = ::umask(022);
    ASSERT_EQ(zwin::ReplaceUserFile(fresh, "x", fresh + ".bak"), 0);
    ::umask(mask);
    EXPECT_EQ(ReadHost("C/Data/new.dat"), "x");
    EXPECT_EQ(Mode(fresh), 0644u);
    EXPECT_FALSE(HostExists("C/Data/new.dat.bak"));
}

TEST_F(UserFileTest, WithoutABackupPathTheOldBackupIsLeftAlone)
{
    // With no backup asked for, the existing one goes on holding an earlier version, not the text
    // just replaced.
    ASSERT_EQ(zwin::ReplaceUserFile(file, "new", ""), 0);
    EXPECT_EQ(ReadHost("C/Data/layerdef.dat.bak"), "older contents\n");
}

TEST_F(UserFileTest, AFailureAtAnyStepLeavesTheFileTheBackupAndTheFolderAsTheyWere)
{
    struct Case
    {
        zwin::UserFileStep step;
        // With 1, the first rename goes through and the second fails, so what the first one did
        // has to be undone.
        int skip; // calls of the step that pass before the one that fails
        int err;
    };
    const Case cases[] = {
        {zwin::UserFileStep::kCreate, 0, EACCES}, {zwin::UserFileStep::kWrite, 0, ENOSPC},
        {zwin::UserFileStep::kSync, 0, EIO},      {zwin::UserFileStep::kBackup, 0, ENOSPC},
        {zwin::UserFileStep::kRename, 0, EXDEV},  {zwin::UserFileStep::kRename, 1, EACCES},
    };
    // The files are not written afresh between cases: each case relies on the one before having
    // left them untouched.
    for (const Case& c : cases)
    {
        // Step times ten plus skip, so the two rename cases can be told apart in a failure
        // message.
        SCOPED_TRACE(static_cast<int>(c.step) * 10 + c.skip);
        zfaults::HookGuard guard;
        int seen = 0;
        // `seen` goes up only for the chosen step, because the comparison before it stops the rest
        // from being evaluated. For skip 1 the calls compare 0 and then 1 with 1, so the second
        // one fails.
        zwin::SetUserFileFault([&](zwin::UserFileStep step, const std::string&)
                               { return step == c.step && seen++ == c.skip ? c.err : 0; });
        EXPECT_EQ(zwin::ReplaceUserFile(file, "new contents\n", backup), c.err);
        EXPECT_EQ(ReadHost("C/Data/layerdef.dat"), "old contents\n");
        EXPECT_EQ(ReadHost("C/Data/layerdef.dat.bak"), "older contents\n");
        EXPECT_EQ(zfaults::Entries(Host("C/Data")),
                  (std::set<std::string>{"layerdef.dat", "layerdef.dat.bak"}));
    }
}

TEST_F(UserFileTest, SurvivesEveryFaultOfTheTable)
{
    for (zfaults::Fault f : zfaults::kAllFaults)
        zfaults::ExpectSurvives(f, file, backup,
                                [&] { return zwin::ReplaceUserFile(file, "new contents\n", backup) == 0; });
}

// These two errors say that the folder cannot do the step at all, so the write must go on by
// another way. In the failure test above, other errors at the same steps end the write.
TEST_F(UserFileTest, WithoutUnnamedFilesOrHardLinksTheSameHolds)
{
    struct Way
    {
        const char* what;
        zwin::UserFileStep step;
        int err;
    } ways[] = {{"no unnamed files", zwin::UserFileStep::kCreate, EOPNOTSUPP},
                {"no hard links", zwin::UserFileStep::kBackup, EPERM}};
    for (const Way& w : ways)
    {
        SCOPED_TRACE(w.what);
        // The pass before left the new contents in place, so the file is put back to its first
        // text.
        WriteHost("C/Data/layerdef.dat", "old contents\n");
        ::chmod(file.c_str(), 0640);
        zfaults::HookGuard guard;
        // Fails every call of the step, not just one, so trying the same way again cannot succeed.
        auto only = [w](zwin::UserFileStep step, const std::string&) { return step == w.step ? w.err : 0; };
        zwin::SetUserFileFault(only);
        ASSERT_EQ(zwin::ReplaceUserFile(file, "new contents\n", backup), 0);
        EXPECT_EQ(ReadHost("C/Data/layerdef.dat"), "new contents\n");
        EXPECT_EQ(ReadHost("C/Data/layerdef.dat.bak"), "old contents\n");
        EXPECT_EQ(Mode(file), 0640u);
        // A copy is a new file and would not have this mode by itself, whereas a hard link shares
        // it with the original.
        EXPECT_EQ(Mode(backup), 0640u) << "the copy keeps the mode of the file it keeps";
        EXPECT_EQ(zfaults::Entries(Host("C/Data")),
                  (std::set<std::string>{"layerdef.dat", "layerdef.dat.bak"}));

        // A full disk, or a later step failing, still loses nothing.
        WriteHost("C/Data/layerdef.dat.bak", "older contents\n");
        // The limit of this pass stays in force while a second fault is added, so the fallback is
        // itself made to fail.
        for (zwin::UserFileStep failing : {zwin::UserFileStep::kWrite, zwin::UserFileStep::kRename})
        {
            int renames = 0;
            zwin::SetUserFileFault(
                [&, w, failing](zwin::UserFileStep step, const std::string& p)
                {
                    // A write fails at its first call. A rename fails at its second, since the
                    // count is 0 and then 1, and it is raised only when rename is the failing
                    // step.
                    if (step == failing && (failing != zwin::UserFileStep::kRename || renames++ == 1))
                        return ENOSPC;
                    return only(step, p);
                });
            EXPECT_NE(zwin::ReplaceUserFile(file, "newest\n", backup), 0);
            EXPECT_EQ(ReadHost("C/Data/layerdef.dat"), "new contents\n");
            EXPECT_EQ(ReadHost("C/Data/layerdef.dat.bak"), "older contents\n");
            EXPECT_EQ(zfaults::Entries(Host("C/Data")),
                      (std::set<std::string>{"layerdef.dat", "layerdef.dat.bak"}));
        }
    }
}

TEST_F(UserFileTest, AWriteAmongPlantedNamesGoesOnUnderAnotherName)
{
    // A link at the first names tried is passed over, not followed.
    const std::string outside = WriteHost("C/outside", "outside");
    // The link leads to a real file, so opening the name and following it would overwrite that
    // file.
    fs::create_symlink(outside, Host("C/Data/planted"));
    zfaults::HookGuard guard;
    zwin::SetUserFileTempNames(
        [&](const std::string&, int attempt)
        { return attempt < 3 ? Host("C/Data/planted") : Host("C/Data/own-" + std::to_string(attempt)); });
    ASSERT_EQ(zwin::ReplaceUserFile(file, "new", backup), 0);
    EXPECT_EQ(ReadHost("C/Data/layerdef.dat"), "new");
    EXPECT_EQ(ReadHost("C/outside"), "outside");
    // symlink_status looks at the link itself; plain status would follow it and report the target.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Host("C/Data/planted"))));
}

TEST_F(UserFileTest, RefusesFoldersReadOnlyFilesAndMissingFolders)
{
    MakeHostDir("C/Data/sub");
    EXPECT_EQ(zwin::ReplaceUserFile(Host("C/Data/sub"), "x"), EISDIR);
    ::chmod(file.c_str(), 0444);
    // A rename needs write permission on the folder only and would replace a read-only file, so
    // the refusal has to come from a check of the file itself.
    EXPECT_EQ(zwin::ReplaceUserFile(file, "x", backup), EACCES);
    EXPECT_EQ(ReadHost("C/Data/layerdef.dat"), "old contents\n");
    // A missing folder is reported, not created.
    EXPECT_EQ(zwin::ReplaceUserFile(Host("C/Nowhere/file"), "x"), ENOENT);
}

TEST_F(UserFileTest, ALinkInTheFilesPlaceBecomesTheFileAndWhatItLedToStays)
{
    const std::string real = WriteHost("C/real.dat", "real");
    // The name must be free before a link can be made there.
    fs::remove(file);
    fs::create_symlink(real, file);
    // A rename replaces the name itself, so the link gives way to a plain file and its target is
    // not written.
    ASSERT_EQ(zwin::ReplaceUserFile(file, "new", ""), 0);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(file)));
    EXPECT_EQ(ReadHost("C/Data/layerdef.dat"), "new");
    EXPECT_EQ(ReadHost("C/real.dat"), "real");
}

TEST_F(UserFileTest, TheWindowsFormTellsWhyThroughGetLastError)
{
    // The path differs in case from the name on disk, yet the existing file is rewritten and no
    // second one appears beside it.
    EXPECT_TRUE(WriteUserFileW(L"C:\\Data\\LAYERDEF.DAT", "win", L"C:\\Data\\layerdef.dat.bak"));
    EXPECT_EQ(ReadHost("C/Data/layerdef.dat"), "win");
    EXPECT_EQ(ReadHost("C/Data/layerdef.dat.bak"), "old contents\n");

    zfaults::HookGuard guard;
    zwin::SetUserFileFault([](zwin::UserFileStep step, const std::string&)
                           { return step == zwin::UserFileStep::kWrite ? ENOSPC : 0; });
    EXPECT_FALSE(WriteUserFileW(L"C:\\Data\\layerdef.dat", "full"));
    // The errno value of the failed step is turned into the matching Windows code: ENOSPC becomes
    // ERROR_DISK_FULL.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
}

// These work on the text of the path alone, so no drive root is needed and the files do not exist.
TEST(UserFileBackupNames, DrawingsReplaceTheExtensionOtherFilesAddOne)
{
    EXPECT_EQ(zwin::DrawingBackup("/d/plan.dxf"), "/d/plan.bak");
    // The dot belongs to the folder, so the name has no extension and one is added.
    EXPECT_EQ(zwin::DrawingBackup("/d.x/plan"), "/d.x/plan.bak");
    // A drawing already named .bak would be its own backup, so the result is empty.
    EXPECT_EQ(zwin::DrawingBackup("/d/plan.bak"), "");
    // The full name is kept, so files that differ only in extension do not share a backup.
    EXPECT_EQ(zwin::UserFileBackup("/d/acad.pgp"), "/d/acad.pgp.bak");
}
