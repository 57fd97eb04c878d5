// "hbtj" and "tjcx" as the electrical product's user meets them: a drawing
// with two statistics tables and the equipment they count, a script that
// merges the tables at a point and queries a row of the new table.

#include "platform/pipe/pipesymbols.h"
#include "platform/win/codepage.h"
#include "tests/piping/StatTablesFixture.h"
#include "tests/support/HostRun.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// The test builds a drawing in its own session, saves it as DXF and gives it to a separate host
// run with a script of commands. The outcome is judged twice: by the prompts and counts in that
// run's output, and by the cells of the drawing it saved, opened again here. Both sides work under
// the same root folder, which holds the drawings, the script and the registry file.
class StatTablesHostTest : public StatTablesTest
{
protected:
    std::string write(const std::string& name, const std::string& text)
    {
        std::string path = root + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is handed on.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    HostRun host(const std::string& script)
    {
        // The commands come from the module loaded here, not from those the fixture registers in
        // the test's own session. The closing space keeps the script's path apart from the last
        // option.
        std::string args = "--product 16 --root " + root + " --registry " + root +
                           "/host.reg --search 'C:\\Support' --module " ZAPI_BIN_DIR "/zor_public.arx ";
        return RunZapiHost(ZAPI_BIN_DIR, args + write("s.zs", script));
    }
    AcDbObjectId addLamp(double x, const wchar_t* block)
    {
        AcDbObjectId def = ZorExport::GetBlockIdFromString(block);
        // The first lamp of a name makes the block definition and later ones share it, as lampA
        // and lampB do.
        if (def.isNull())
        {
            def = AddBlockDef(block);
            AppendToSpace(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 100), def);
        }
        auto* e = new TDbEquipment;
        e->SetBlockId(def);
        // The lamps stand at y 20000, well clear of the tables, which hang down from y 0 and
        // -10000.
        e->SetPosition(AcGePoint3d(x, 20000, 0));
        return AppendToModel(e);
    }
};
} // namespace

TEST_F(StatTablesHostTest, TablesMergedAtAPointAndARowQueried)
{
    AcDbObjectId lampA = addLamp(0, L"LAMP_A"), lampB = addLamp(1000, L"LAMP_A");
    addLamp(2000, L"LAMP_B");
    // Two tables side by side, headers on top, at scale 100.
    drawTable({{2, L"LAMP_A", L"吸顶灯", L"40W", L"盏", 1}, {0, L"", L"电线", L"BV-2.5", L"米", 12.5}}, 0,
              L"0,0");
    drawTable({{2, L"LAMP_A", L"吸顶灯", L"40W", L"盏", 1},
               {2, L"LAMP_B", L"壁灯", L"20W", L"盏", 1},
               {0, L"", L"电线", L"BV-2.5", L"米", 7.25}},
              0, L"30000,0");
    // Cell texts keep their two decimals only when written so.
    for (AcDbObjectId id : sheets())
    {
        AcDbObject* obj = nullptr;
        ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
        auto* sheet = TDbSheet::cast(obj);
        for (int r = 1; r < sheet->GetRowCount(); ++r)
            if (std::wstring(sheet->GetCellText(r, 4)) == L"米")
                sheet->SetCellText(r, 5,
                                   sheet->GetCellText(r, 5) == std::wstring(L"12") ? L"12.50" : L"7.25");
        obj->close();
    }
    const std::string in = root + "/in.dxf";
    ASSERT_TRUE(session().saveDrawing(Utf8ToWide(in)));

    // "select all" takes the lamps along with the tables, and the empty answer ends the selection.
    // The new table's corner is at y -10000 and a row is 700 units high, so row 2 spans -11400 to
    // -12100 and -11750 is its middle.
    HostRun r = host("open " + in +
                     "\n"
                     "hbtj\n"
                     "select all\n"
                     "\"\"\n"
                     "0,-10000\n"
                     "# Row 2 of the new table: the ceiling lamps, 2 of them.\n"
                     "tjcx\n"
                     "100,-11750\n"
                     "save " +
                     root + "/out.dxf\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("请选择要合并的璇枢统计表格"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("点取新表格左上角位置"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("总共选中了2个图块"), std::string::npos) << r.out;

    std::wstring error;
    ASSERT_NE(session().openDrawing(Utf8ToWide(root + "/out.dxf"), &error), nullptr) << WideToUtf8(error);
    // The two source tables stay in the drawing, and the merged one comes last.
    ASSERT_EQ(sheets().size(), 3u);
    std::vector<std::wstring> cells = Cells(sheets().back());
    // Five data rows become three, under one header.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0], L"序号|图例|名称|规格|单位|数量|备注");
    // The wire now comes first, although both source tables list it last.
    EXPECT_EQ(cells[1], L"1||电线|BV-2.5|米|19.75|");
    // The legend cell lies between the number and the name, so the row is checked in two parts
    // that leave it out.
    EXPECT_EQ(cells[2].substr(0, 2), L"2|");
    EXPECT_NE(cells[2].find(L"|吸顶灯|40W|盏|2|"), std::wstring::npos);
    EXPECT_NE(cells[3].find(L"|壁灯|20W|盏|1|"), std::wstring::npos);
    EXPECT_NE(lampA, lampB);
}
