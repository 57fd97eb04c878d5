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
    // Every group the tokenizer gives lies in the text, and a refusal names
    // a line the text has (or the one after its end).
    zhost::DxfTokenizer tok(bytes);
    zhost::DxfFileToken t;
    while (tok.next(t))
        if (t.data < bytes.data() || t.data + t.size > bytes.data() + bytes.size())
            std::abort();
    zhost::DxfReadReport report;
    if (zhost::dxfReadDrawing(db, bytes, &report) != Acad::eOk)
    {
        if (report.line > zhost::dxfLineAt(bytes, bytes.data() + bytes.size()) + 1)
            std::abort();
        return 0;
    }
    std::string out;
    zhost::dxfWriteDrawing(db, out);
    AcDbDatabase again(false, true);
    // What this host writes it must read.
    if (zhost::dxfReadDrawing(again, out) != Acad::eOk)
        std::abort();
    return 0;
}
