// A fresh drive root per test with a C:\Data folder, and helpers to reach
// the tables' bytes.
#pragma once

#include "platform/dbf/dbf.h"
#include "platform/win/codepage.h"
#include "tests/platform/dbf/DbfFixture.h"
#include "tests/platform/win/TempRoot.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>

class DbfTest : public TempRootTest
{
protected:
    void SetUp() override
    {
        TempRootTest::SetUp();
        MakeHostDir("C/Data");
    }

    // L"C:\\Data\\<name>" and its host path.
    static std::wstring Win(const std::string& name) { return L"C:\\Data\\" + Utf8ToWide(name); }
    std::string HostOf(const std::string& name) const { return Host("C/Data/" + name); }
    std::string Bytes(const std::string& name) const { return ReadHost("C/Data/" + name); }

    void MakeReadOnly(const std::string& name) const { chmod(HostOf(name).c_str(), 0444); }

    static unsigned U16At(const std::string& s, size_t at)
    {
        return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
    }
    static uint32_t U32At(const std::string& s, size_t at)
    {
        return U16At(s, at) | (static_cast<uint32_t>(U16At(s, at + 2)) << 16);
    }
};
