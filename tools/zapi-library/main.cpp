// zapi-library FOLDER: writes a small drawing library "CIRCUIT" of the
// project's own into FOLDER (a host folder): its index table CIRCUIT.TK,
// the archive CIRCUIT.dwb with three circuit drawings made in code, and the
// slide library CIRCUIT.slb with a slide of each.
#include "platform/dbf/dbf.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/slide.h"
#include "platform/kernel/storage.h"
#include "platform/win/codepage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Each circuit is described once, as line segments and texts, and written out several ways. main
// writes the index table first, then for each circuit a drawing and a slide as loose files, which
// are appended to the two archives and removed. writeDrawing and writeSlide work from the same
// segments, so the picture matches the drawing; the texts go into the drawing alone. The member
// name ties a table row to its drawing and its slide.
struct Seg
{
    double x1, y1, x2, y2;
};

// A circuit as segments (circles become chords), and the texts beside it.
struct Circuit
{
    const wchar_t* kind;
    const wchar_t* item;
    // Serves as the DRAWING field and as the base name of the .dwg and .sld files, so it must
    // differ between circuits and fit the field's 12 characters.
    const wchar_t* member;
    std::vector<Seg> segs;
    std::vector<std::pair<AcGePoint3d, const wchar_t*>> texts;
};

void circle(std::vector<Seg>& s, double cx, double cy, double r)
{
    // Sixteen chords of 22.5 degrees; each starts at the angle where the one before ended, and the
    // last comes back to the start.
    const int n = 16;
    for (int i = 0; i < n; ++i)
    {
        double a = 2 * M_PI * i / n, b = 2 * M_PI * (i + 1) / n;
        s.push_back({cx + r * std::cos(a), cy + r * std::sin(a), cx + r * std::cos(b), cy + r * std::sin(b)});
    }
}

void box(std::vector<Seg>& s, double x, double y, double w, double h)
{
    s.push_back({x, y, x + w, y});
    s.push_back({x + w, y, x + w, y + h});
    s.push_back({x + w, y + h, x, y + h});
    s.push_back({x, y + h, x, y});
}

std::vector<Circuit> circuits()
{
    std::vector<Circuit> out;
    {
        Circuit c{L"照明", L"照明回路", L"00000001", {}, {{AcGePoint3d(0, -15, 0), L"AL1 照明配电箱"}}};
        box(c.segs, 0, 0, 30, 20);
        c.segs.push_back({30, 10, 150, 10});
        // A lamp on the line: the riser ends at y = 30, the lowest point of a circle of radius 8
        // around y = 38. The cross reaches 5.6 each way, just under 8 times cos 45 degrees (5.66),
        // so its ends stay inside the circle.
        for (double x : {60.0, 100.0, 140.0})
        {
            c.segs.push_back({x, 10, x, 30});
            circle(c.segs, x, 38, 8);
            c.segs.push_back({x - 5.6, 32.4, x + 5.6, 43.6});
            c.segs.push_back({x - 5.6, 43.6, x + 5.6, 32.4});
        }
        out.push_back(c);
    }
    {
        Circuit c{L"照明", L"插座回路", L"00000002", {}, {{AcGePoint3d(0, -15, 0), L"AX1 插座箱"}}};
        box(c.segs, 0, 0, 30, 20);
        c.segs.push_back({30, 10, 130, 10});
        for (double x : {70.0, 120.0})
        {
            c.segs.push_back({x, 10, x, 25});
            c.segs.push_back({x - 10, 25, x + 10, 25});
            c.segs.push_back({x - 10, 25, x - 10, 35});
            c.segs.push_back({x + 10, 25, x + 10, 35});
        }
        out.push_back(c);
    }
    {
        Circuit c{L"动力", L"电动机控制回路", L"00000003", {}, {{AcGePoint3d(85, -15, 0), L"M 电动机"}}};
        // Three conductors run down through the contactor to y = 30; the middle one meets the top
        // of the motor's circle at (20, 30).
        for (double x : {10.0, 20.0, 30.0})
            c.segs.push_back({x, 100, x, 30});
        box(c.segs, 0, 60, 40, 15); // the contactor
        circle(c.segs, 20, 15, 15); // the motor
        c.segs.push_back({40, 68, 90, 68});
        box(c.segs, 90, 58, 30, 20); // the control box
        out.push_back(c);
    }
    return out;
}

bool writeDrawing(const Circuit& c, const std::wstring& path)
{
    AcDbDatabase db(true, true);
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite) != Acad::eOk)
        return false;
    for (const Seg& s : c.segs)
    {
        auto* line = new AcDbLine(AcGePoint3d(s.x1, s.y1, 0), AcGePoint3d(s.x2, s.y2, 0));
        // Horizontal lines drawn rightwards over more than 50 units get colour 1, the others 7.
        // The feeder from x = 30 to 150 qualifies; the motor's control line from 40 to 90 is
        // exactly 50 long and does not.
        line->setColorIndex(s.y1 == s.y2 && s.x2 - s.x1 > 50 ? 1 : 7);
        ms->appendAcDbEntity(line);
        line->close();
    }
    for (const auto& [at, text] : c.texts)
    {
        auto* t = new AcDbText(at, text, AcDbObjectId(), 6.0, 0.0);
        t->setColorIndex(3);
        ms->appendAcDbEntity(t);
        t->close();
    }
    // Model space was open for writing until here and is closed before the save.
    ms->close();
    return db.saveAs(path.c_str()) == Acad::eOk;
}

// The circuit's strokes fitted into a 200 by 150 slide.
bool writeSlide(const Circuit& c, const std::wstring& path)
{
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Seg& s : c.segs)
    {
        x0 = std::min({x0, s.x1, s.x2});
        y0 = std::min({y0, s.y1, s.y2});
        x1 = std::max({x1, s.x1, s.x2});
        y1 = std::max({y1, s.y1, s.y2});
    }
    zkernel::TSlide slide;
    slide.width = 200;
    slide.height = 150;
    // One scale for both directions keeps the shape, and the 190 and 140 leave a margin of 5 on
    // each side. The lighting circuit spans 150 by 46, so k = min(1.27, 3.04) = 1.27, and its
    // right end lands at 5 + 190 = 195.
    double k = std::min(190 / (x1 - x0), 140 / (y1 - y0));
    auto px = [&](double v, double lo) { return static_cast<int>(std::lround(5 + (v - lo) * k)); };
    for (const Seg& s : c.segs)
        slide.strokes.push_back({0xFFFFFF, px(s.x1, x0), px(s.y1, y0), px(s.x2, x0), px(s.y2, y0)});
    return zkernel::WriteSlideFile(path.c_str(), slide);
}

bool writeTable(const std::wstring& path, const std::vector<Circuit>& list)
{
    const CDbfFieldInfo fields[] = {{"KIND", 'C', 40}, {"ITEM", 'C', 60}, {"DRAWING", 'C', 12}};
    if (CDbfRecordset::CreateTable(path.c_str(), fields) != DBF_OK)
        return false;
    CDbfRecordset t;
    if (t.Open(path.c_str()) != DBF_OK)
        return false;
    // The fields are set between AddNew and Update; the first step that fails ends the table and,
    // through ok in main, the whole run.
    for (const Circuit& c : list)
        if (t.AddNew() != DBF_OK || t.SetFieldValue("KIND", c.kind) != DBF_OK ||
            t.SetFieldValue("ITEM", c.item) != DBF_OK || t.SetFieldValue("DRAWING", c.member) != DBF_OK ||
            t.Update() != DBF_OK)
            return false;
    t.Close();
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: zapi-library FOLDER\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(argv[1], ec);
    std::filesystem::create_directories(dir, ec);
    const std::wstring folder = Utf8ToWide(dir.string()) + L"/";
    const std::vector<Circuit> list = circuits();
    bool ok = writeTable(folder + L"CIRCUIT.TK", list);
    {
        LUGiDrawingStorage dwb((folder + L"CIRCUIT.dwb").c_str(), 35);
        LUGiSlideStorage slb((folder + L"CIRCUIT.slb").c_str(), 35);
        ok = ok && !!dwb && !!slb;
        for (const Circuit& c : list)
        {
            const std::wstring dwg = folder + c.member + L".dwg", sld = folder + c.member + L".sld";
            // After the first failure the chain writes and appends nothing more.
            ok = ok && writeDrawing(c, dwg) && writeSlide(c, sld) && dwb.Append(dwg.c_str()) &&
                 slb.Append(sld.c_str());
            // The loose files are needed only until they are appended. Removing one that was never
            // written does no harm, since the result in ec is not looked at.
            std::filesystem::remove(WideToUtf8(dwg), ec);
            std::filesystem::remove(WideToUtf8(sld), ec);
        }
        // ok stands last so that an earlier failure does not keep the archives from being closed,
        // and a failed close counts as a failure too.
        ok = dwb.Close() && slb.Close() && ok;
    }
    if (!ok)
    {
        std::fprintf(stderr, "zapi-library: cannot write the library in %s\n", argv[1]);
        return 1;
    }
    std::printf("wrote the drawing library CIRCUIT (%zu drawings) in %s\n", list.size(), argv[1]);
    return 0;
}
