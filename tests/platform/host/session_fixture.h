// A fresh host session for each test, in a temporary folder that the
// Windows drives map under (registry file and support folder inside it).
#pragma once

#include "platform/host/session.h"
#include "platform/win/path.h"
#include "platform/win/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// Gives each test its own session in a temporary folder, with short helpers that forward to it.
// SetUp remembers the current Windows root and registry file, fills the options, lets customise
// change them and then builds the session; TearDown undoes this in reverse. The helpers follow
// m_session without a check, so a derived SetUp must call this one before it uses them.
class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zhost-session-XXXXXX";
        // mkdtemp writes the folder's real name over the X characters, so pattern must be a
        // writable array.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // Read before the session is built, because the options give it another root and registry
        // file.
        oldRoot = GetWinRoot();
        oldRegistry = zwin::GetRegistryFile();
        std::filesystem::create_directories(root + "/C/Support");
        zhost::SessionOptions o;
        o.winRoot = root;
        o.registryFile = root + "/registry.reg";
        o.searchPath = {L"C:\\Support"};
        o.sysFolder = L"C:\\Sys\\";
        // The last point at which options count: the session is built from them on the next line.
        customise(o);
        m_session = std::make_unique<zhost::Session>(o);
    }

    void TearDown() override
    {
        // The session must end first, while its folder and root are still in place.
        m_session.reset();
        SetWinRoot(oldRoot);
        if (!oldRegistry.empty())
            zwin::SetRegistryFile(oldRegistry);
        std::error_code ec;
        // The error_code form does not throw, so a file that cannot be removed does not fail the
        // test.
        std::filesystem::remove_all(root, ec);
    }

    // Tests that need other options override this.
    virtual void customise(zhost::SessionOptions&) {}

    zhost::Session& session() { return *m_session; }
    zhost::Input& input() { return m_session->input(); }
    int run(const std::wstring& commandLine) { return m_session->run(commandLine); }
    const std::wstring& transcript() const { return m_session->transcript(); }
    std::vector<std::wstring> records(const std::wstring& kind) const { return m_session->recordsOf(kind); }
    AcApDocument* doc() const { return m_session->document(); }
    bool transcriptHas(const std::wstring& text) const
    {
        return transcript().find(text) != std::wstring::npos;
    }
    size_t count(const std::wstring& text) const
    {
        size_t n = 0;
        // Moves on by one character, so overlapping matches count too: "aa" is found twice in
        // "aaa".
        for (size_t p = transcript().find(text); p != std::wstring::npos; p = transcript().find(text, p + 1))
            ++n;
        return n;
    }

    std::string root;
    std::string oldRoot;
    std::string oldRegistry;

private:
    std::unique_ptr<zhost::Session> m_session;
};
