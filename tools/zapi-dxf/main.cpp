// zapi-dxf: the drawing-file tool of the host stand-in.
//
//   zapi-dxf info FILE          entity counts by type, layers and blocks
//   zapi-dxf roundtrip IN OUT   reads a drawing and writes it back
//   zapi-dxf render FILE OUT.png [WIDTH HEIGHT]
//                               draws the drawing's extents into a PNG
//                               (1280 x 800 unless given)
//
// What a read had to drop (references to objects the file does not hold)
// is said on stderr, one line for each cause; a file that cannot be read is
// reported with the line where it stops being readable. Exit code 0 on
// success, 1 when a file cannot be read or written, 2 for a bad command line.
#include "platform/host/database.h"
#include "platform/host/drawingfile.h"
#include "platform/host/dxfio.h"
#include "platform/host/entities.h"
#include "platform/host/render.h"
#include "platform/host/symtab.h"
#include "platform/win/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace
{
// The three commands share one path: main picks a command by its first word and the number of
// arguments, the command reads the drawing into a database of its own through load, and its return
// value becomes the exit code. The info command walks the block table and the layer table and
// tallies what it finds, roundtrip saves the database again, and render hands it to the host's
// renderer. Paths go to the database as wide strings, and names come back through out as UTF-8 for
// the console.
std::wstring winPath(const char* arg)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(arg, ec);
    // When no absolute path can be made, the argument is passed on as typed.
    return Utf8ToWide(ec ? std::string(arg) : p.string());
}

bool load(AcDbDatabase& db, const char* path)
{
    Acad::ErrorStatus es = db.readDwgFile(winPath(path).c_str());
    if (es != Acad::eOk)
    {
        std::fprintf(stderr, "zapi-dxf: %s: %s\n", path,
                     WideToUtf8(zhost::drawingOpenProblem(winPath(path).c_str(), es)).c_str());
        return false;
    }
    // Notes do not make the read fail: load still returns true and the command carries on with
    // what was read.
    for (const std::wstring& note : db.zhostReadNotes())
        std::fprintf(stderr, "zapi-dxf: %s: %s\n", path, WideToUtf8(note).c_str());
    return true;
}

std::string out(const std::wstring& w)
{
    return WideToUtf8(w);
}

AcDbObject* live(AcDbObjectId id)
{
    // An id can lead to no object or to an erased one. Both come back as null, so callers need a
    // single test.
    AcDbObject* o = zhost::peekObject(id);
    return o && !o->isErased() ? o : nullptr;
}

// Counts an object and then, by recursion, its subentities, so an object with two live subentities
// of its own adds 3 to total. An erased object is skipped together with everything under it. The
// numbers in byType add up to what was added to total.
void count(AcDbObjectId id, std::map<std::wstring, int>& byType, int& total)
{
    AcDbObject* o = live(id);
    if (!o)
        return;
    ++byType[o->dxfTypeName()];
    ++total;
    if (const auto* subs = zhost::dxfSubentities(o))
        for (const AcDbObjectId& s : *subs)
            count(s, byType, total);
}

void printCounts(const char* title, const std::map<std::wstring, int>& byType, int total)
{
    std::printf("%s: %d\n", title, total);
    for (const auto& [type, n] : byType)
        std::printf("  %s %d\n", out(type).c_str(), n);
}

int info(const char* path)
{
    // Made without default contents, since the file is to supply them.
    AcDbDatabase db(false, true);
    if (!load(db, path))
        return 1;
    // The map all covers the entities of every live block record, model space included; model
    // repeats the share that belongs to model space.
    std::map<std::wstring, int> all, model;
    int allTotal = 0, modelTotal = 0;
    std::vector<std::pair<std::wstring, int>> blocks;
    if (auto* bt = AcDbSymbolTable::cast(live(db.blockTableId())))
        for (const AcDbObjectId& rid : bt->zhostRecordIds())
        {
            auto* btr = AcDbBlockTableRecord::cast(live(rid));
            if (!btr)
                continue;
            std::map<std::wstring, int> mine;
            int n = 0;
            for (const AcDbObjectId& eid : btr->zhostEntityIds())
                count(eid, mine, n);
            for (const auto& [t, k] : mine)
                all[t] += k;
            allTotal += n;
            if (rid == db.modelSpaceId())
            {
                model = mine;
                modelTotal = n;
            }
            blocks.emplace_back(btr->name(), n);
        }
    std::printf("drawing: %s\n", path);
    printCounts("entities", all, allTotal);
    printCounts("model space", model, modelTotal);
    std::printf("blocks: %zu\n", blocks.size());
    for (const auto& [name, n] : blocks)
        std::printf("  %s %d\n", out(name).c_str(), n);
    int layerCount = 0;
    // Collected first because the number of layers is printed above the lines, and it is known
    // only once the loop has passed over the erased records.
    std::string layerLines;
    if (auto* lt = AcDbSymbolTable::cast(live(db.layerTableId())))
        for (const AcDbObjectId& rid : lt->zhostRecordIds())
        {
            auto* layer = AcDbLayerTableRecord::cast(live(rid));
            if (!layer)
                continue;
            ++layerCount;
            std::string line = "  " + out(layer->name()) + " colour " + std::to_string(layer->colorIndex()) +
                               " " + out(layer->linetypeName());
            if (layer->isOff())
                line += " off";
            if (layer->isFrozen())
                line += " frozen";
            if (layer->isLocked())
                line += " locked";
            layerLines += line + "\n";
        }
    std::printf("layers: %d\n%s", layerCount, layerLines.c_str());
    return 0;
}

int roundtrip(const char* in, const char* outPath)
{
    AcDbDatabase db(false, true);
    if (!load(db, in))
        return 1;
    // Reached only after a good read, so an unreadable IN leaves OUT untouched.
    Acad::ErrorStatus es = db.saveAs(winPath(outPath).c_str());
    if (es != Acad::eOk)
    {
        std::fprintf(stderr, "zapi-dxf: %s: the file cannot be written\n", outPath);
        return 1;
    }
    return 0;
}

int render(const char* in, const char* png, int width, int height)
{
    // Tested before the drawing is read. A size that is not a number arrives as 0 from std::atoi
    // and is turned away here with the exit code of a bad command line.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    {
        std::fprintf(stderr, "zapi-dxf: the picture's size must be 1 to 16384 pixels each way\n");
        return 2;
    }
    AcDbDatabase db(false, true);
    if (!load(db, in))
        return 1;
    zhost::RenderView v = zhost::extentsView(&db, width, height);
    if (!zhost::renderDatabase(&db, v.center, v.height, width, height, png))
    {
        std::fprintf(stderr, "zapi-dxf: %s: cannot write the picture\n", png);
        return 1;
    }
    return 0;
}

void usage()
{
    std::fprintf(stderr, "usage: zapi-dxf info FILE\n       zapi-dxf roundtrip IN OUT\n"
                         "       zapi-dxf render FILE OUT.png [WIDTH HEIGHT]\n");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "info")
        return info(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "roundtrip")
        return roundtrip(argv[2], argv[3]);
    // argc counts the program's name and the command too: 4 means no size and 6 means both
    // numbers. A width without a height makes 5 and falls through to the usage text.
    if ((argc == 4 || argc == 6) && std::string(argv[1]) == "render")
        return render(argv[2], argv[3], argc == 6 ? std::atoi(argv[4]) : 1280,
                      argc == 6 ? std::atoi(argv[5]) : 800);
    usage();
    return 2;
}
