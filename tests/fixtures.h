// Where the files made outside the project live: beside the repository in
// ../shared/fixtures, or wherever ZAPI_FIXTURES_DIR says (a clone elsewhere).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path zapiFixtureDir(const std::string& sub)
{
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("ZAPI_FIXTURES_DIR"); env && *env)
        return fs::path(env) / sub;
    fs::path beside = fs::path(ZAPI_SOURCE_DIR) / ".." / "shared" / "fixtures" / sub;
    if (fs::exists(beside))
        return beside;
    return fs::path("/work/shared/fixtures") / sub;
}
