// Writes the structural cases of the reader's table test into a folder, one
// file each, as seeds of the drawing file fuzzer's corpus:
//   dxf_seeds FOLDER
#include "tests/platform/host/dxf_cases.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: dxf_seeds FOLDER\n");
        return 2;
    }
    for (const dxfcases::Case& c : dxfcases::cases())
    {
        std::string name = c.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        std::ofstream out(std::string(argv[1]) + "/case_" + name + ".dxf",
                          std::ios::binary | std::ios::trunc);
        out << c.text;
        if (!out)
            return 1;
    }
    return 0;
}
