// libFuzzer target for the dBASE reader and writer: any bytes are written to
// a file, opened, walked, read, changed and appended to; a table that opens
// must keep the recordset's invariants and read back what was appended.
#include "tests/platform/dbf/DbfExercise.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/win/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = []
    {
        std::string p = "/tmp/zdbf-fuzz-" + std::to_string(getpid()) + ".dbf";
        atexit([] { remove(("/tmp/zdbf-fuzz-" + std::to_string(getpid()) + ".dbf").c_str()); });
        return p;
    }();
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    DbfExercise(Utf8ToWide(path).c_str());
    return 0;
}
