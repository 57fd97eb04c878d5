// The faults every writer of a user file must survive: a full disk, a
// read-only folder, a process killed at its first write and a link planted at
// the temporary name. After each the file and its backup are byte for byte
// what they were, nothing was written through the link, and no temporary
// file is left in the folder.
#pragma once

#include "platform/win/userfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace zfaults
{
namespace fs = std::filesystem;

inline std::optional<std::string> Bytes(const fs::path& p)
{
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(p, ec)))
        return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.insert(e.path().filename().string());
    return names;
}

enum class Fault
{
    kDiskFull,
    kReadOnlyFolder,
    kKilledAtFirstWrite,
    kLinkAtTempName,
};

inline const char* FaultName(Fault f)
{
    switch (f)
    {
    case Fault::kDiskFull:
        return "full disk";
    case Fault::kReadOnlyFolder:
        return "read-only folder";
    case Fault::kKilledAtFirstWrite:
        return "killed at its first write";
    case Fault::kLinkAtTempName:
        return "link at the temporary name";
    }
    return "?";
}

constexpr Fault kAllFaults[] = {Fault::kDiskFull, Fault::kReadOnlyFolder, Fault::kKilledAtFirstWrite,
                                Fault::kLinkAtTempName};

// Clears the hooks whatever way the case ends.
struct HookGuard
{
    ~HookGuard()
    {
        zwin::SetUserFileFault(nullptr);
        zwin::SetUserFileTempNames(nullptr);
    }
};

// Runs `write` (which rewrites `file` through the module or a stand-in) under
// the fault and checks what is left. `backup` is where the writer keeps its
// backup (may not exist before). `write` answers whether it reported success;
// under every fault it must not.
inline void ExpectSurvives(Fault fault, const fs::path& file, const fs::path& backup,
                           const std::function<bool()>& write)
{
    SCOPED_TRACE(FaultName(fault));
    HookGuard guard;
    const fs::path folder = file.parent_path();
    const auto fileBefore = Bytes(file);
    const auto backupBefore = Bytes(backup);
    const fs::path outside = folder.parent_path() / (file.filename().string() + ".outside");
    {
        std::ofstream(outside, std::ios::binary) << "outside";
    }
    const auto entriesBefore = Entries(folder);

    bool reported = false;
    switch (fault)
    {
    case Fault::kDiskFull:
        zwin::SetUserFileFault([](zwin::UserFileStep step, const std::string&)
                               { return step == zwin::UserFileStep::kWrite ? ENOSPC : 0; });
        reported = write();
        break;
    case Fault::kReadOnlyFolder:
    {
        fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        reported = write();
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
        break;
    }
    case Fault::kKilledAtFirstWrite:
    {
        fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            zwin::SetUserFileFault(
                [](zwin::UserFileStep step, const std::string&)
                {
                    if (step == zwin::UserFileStep::kWrite)
                        ::kill(::getpid(), SIGKILL);
                    return 0;
                });
            write();
            _exit(0); // not killed: the writer never wrote
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer never wrote";
        break;
    }
    case Fault::kLinkAtTempName:
    {
        // Every name the writer tries is a link to a file outside the folder.
        const fs::path planted = folder / "planted";
        fs::create_symlink(outside, planted);
        const std::string plantedName = planted.string();
        zwin::SetUserFileTempNames([plantedName](const std::string&, int) { return plantedName; });
        reported = write();
        zwin::SetUserFileTempNames(nullptr);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(planted))) << "the planted link is not ours to remove";
        fs::remove(planted);
        break;
    }
    }
    EXPECT_FALSE(reported) << "a failed write was reported as done";
    EXPECT_EQ(Bytes(file), fileBefore);
    EXPECT_EQ(Bytes(backup), backupBefore);
    EXPECT_EQ(Bytes(outside), std::optional<std::string>("outside"));
    EXPECT_EQ(Entries(folder), entriesBefore) << "a temporary file was left";
    fs::remove(outside);
}
} // namespace zfaults
