// MoveFileExW: replacing an existing file in one step.
#include "platform/win/files.h"

#include "TempRoot.h"

#include <sys/stat.h>

namespace
{
using MoveFileExTest = TempRootTest;

TEST_F(MoveFileExTest, ReplaceExistingOverwritesAWritableFileOnly)
{
    WriteHost("C/new.tmp", "new");
    WriteHost("C/Data.dat", "old");
    // The target is spelled data.dat while the disk has Data.dat, so the move has to land on the
    // existing file and not beside it.
    EXPECT_TRUE(MoveFileExW(L"C:\\new.tmp", L"C:\\data.dat", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadHost("C/Data.dat"), "new");
    EXPECT_FALSE(HostExists("C/new.tmp"));

    WriteHost("C/new.tmp", "newer");
    // A POSIX rename asks for write permission on the folder, not on the target, so this refusal
    // has to come from a look at the target's own mode.
    chmod(Host("C/Data.dat").c_str(), 0444);
    EXPECT_FALSE(MoveFileExW(L"C:\\new.tmp", L"C:\\Data.dat", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadHost("C/Data.dat"), "new");
    chmod(Host("C/Data.dat").c_str(), 0644);

    MakeHostDir("C/Folder");
    // The refused move left new.tmp in place, so it can be the source again, this time against a
    // folder.
    EXPECT_FALSE(MoveFileExW(L"C:\\new.tmp", L"C:\\Folder", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(MoveFileExTest, WithoutTheFlagItNeverReplacesAndAMissingTargetIsAPlainMove)
{
    WriteHost("C/a.txt", "a");
    WriteHost("C/b.txt", "b");
    EXPECT_FALSE(MoveFileExW(L"C:\\a.txt", L"C:\\b.txt", 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFileExW(L"C:\\a.txt", L"C:\\c.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadHost("C/c.txt"), "a");
    EXPECT_FALSE(MoveFileExW(L"C:\\gone.txt", L"C:\\b.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}
} // namespace
