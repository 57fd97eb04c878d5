// A fresh drive root in a temporary folder for each test, with the current
// directory back at C:\ and helpers to lay out and read host files.
#pragma once

#include "platform/win/path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TempRootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zwin-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        oldRoot = GetWinRoot();
        SetWinRoot(root);
        ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    }

    void TearDown() override
    {
        SetCurrentDirectoryW(L"C:\\"); // still under the test root, so nothing is made elsewhere
        SetWinRoot(oldRoot);
        std::error_code ec;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root, ec);
    }

    // `rel` is below the root, e.g. "C/Data/File.txt"; folders are made.
    std::string WriteHost(const std::string& rel, const std::string& content = "")
    {
        std::filesystem::path p = std::filesystem::path(root) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    std::string MakeHostDir(const std::string& rel)
    {
        std::filesystem::path p = std::filesystem::path(root) / rel;
        std::filesystem::create_directories(p);
        return p.string();
    }

    std::string ReadHost(const std::string& rel) const
    {
        std::ifstream in(std::filesystem::path(root) / rel, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    bool HostExists(const std::string& rel) const
    {
        std::error_code ec;
        return std::filesystem::exists(
            std::filesystem::symlink_status(std::filesystem::path(root) / rel, ec));
    }

    std::string Host(const std::string& rel) const { return root + "/" + rel; }

    std::string root;
    std::string oldRoot;
};
