// zapi-sample FILE: builds the project's sample drawing in code and saves
// it as a drawing file, so that the file tools have a drawing of the
// project's own to show.
#include "tools/zapi-dxf/sample_drawing.h"

#include "platform/win/codepage.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

int main(int argc, char** argv)
{
    const char* const usage = "usage: zapi-sample FILE\n"
                              "Writes the project's sample drawing to FILE (DXF text).\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-')
    {
        std::fputs(usage, stderr);
        return 2;
    }
    std::error_code ec;
    std::filesystem::path out = std::filesystem::absolute(argv[1], ec);
    AcDbDatabase db(true, true);
    zapisample::build(db);
    Acad::ErrorStatus es = db.saveAs(Utf8ToWide(out.string()).c_str());
    if (es != Acad::eOk)
    {
        std::fprintf(stderr, "zapi-sample: cannot write %s (status %d)\n", argv[1], static_cast<int>(es));
        return 1;
    }
    std::printf("wrote %s\n", argv[1]);
    return 0;
}
