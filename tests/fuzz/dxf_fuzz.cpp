// libFuzzer target for the drawing file reader: any bytes are read, and a
// drawing that was read is written and read back.
#include "platform/host/database.h"
#include "platform/host/dxfio.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AcDbDatabase db(false, true);
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (zhost::dxfReadDrawing(db, bytes) != Acad::eOk)
        return 0;
    std::string out;
    zhost::dxfWriteDrawing(db, out);
    AcDbDatabase again(false, true);
    // What this host writes it must read.
    if (zhost::dxfReadDrawing(again, out) != Acad::eOk)
        std::abort();
    return 0;
}
