// Inputs that once broke the drawing file reader (found by the fuzzer in
// tests/fuzz): each is read without a fault, and what it gives is written
// and read back.
#include "dxf_testutil.h"

#include <gtest/gtest.h>

using namespace dxftest;

TEST(DxfCrashers, EveryKeptInputIsReadSafely)
{
    fs::path dir = ZAPI_SOURCE_DIR "/tests/platform/host/dxf_crashers";
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir))
    {
        if (!e.is_regular_file() || e.path().filename().string()[0] == '.')
            continue;
        SCOPED_TRACE(e.path().filename().string());
        ++files;
        AcDbDatabase db(false, true);
        if (readText(db, slurp(e.path())) != Acad::eOk)
            continue;
        AcDbDatabase again(false, true);
        std::string out = writeText(db);
        EXPECT_EQ(readText(again, out), Acad::eOk);
        EXPECT_EQ(typeCounts(again), typeCounts(db));
    }
    EXPECT_GT(files, 0);
}
