// The 35 pipe kinds: the translations between layers, system types, kind
// indexes, display names and text and dimension layers, the custom names
// from the layer file, and pipe layers made with their kind's line type.

#include "frame/Globals.h"
#include "layers/LineTypes.h"
#include "piping/PipeKinds.h"
#include "piping/PipeSysNames.h"
#include "platform/host/entities.h"
#include "platform/kernel/laynames.h"
#include "platform/win/codepage.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "tests/toolkit/EntityBuilders.h"
#include "wiring/LayerExists.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The kinds as the water-supply product defines them, in index order.
struct SKindRow
{
    // The layer fields hold addresses of the global name pointers, so a name is read when a test
    // dereferences its field, not while this table is being set up.
    const wchar_t* const* plan;
    const wchar_t* const* riser;
    // The system number is not the row index: row 14 has system 19, row 15 has system 15 and row
    // 17 has system 106.
    int sys;
    const wchar_t* name;
    // Kinds may share text and dimension layers: LAY_PIPE_FEED, LAY_PIPE_FEED2 and LAY_PIPE_FEED3
    // all have LAY_TEXT_FEED and LAY_DIM_FEED, so these two layers do not lead back to one kind.
    const wchar_t* const* text;
    const wchar_t* const* dim;
};

// A row's position is the kind index the tests expect, so the rows must not be sorted by system
// number. The systems run 1 to 14, 19, 15, 16, 106 to 117 and 100 to 105, with no number used
// twice, which lets a system lead back to one index.
const SKindRow kTable[] = {
    {&LAY_PIPE_FEED, &LAY_VPIPE_FEED, 1, L"给水", &LAY_TEXT_FEED, &LAY_DIM_FEED},
    {&LAY_PIPE_HEADFEED, &LAY_VPIPE_HEADFEED, 2, L"热给水", &LAY_TEXT_HEADFEED, &LAY_DIM_HEADFEED},
    {&LAY_PIPE_HEADBACK, &LAY_VPIPE_HEADBACK, 3, L"热回水", &LAY_TEXT_HEADBACK, &LAY_DIM_HEADBACK},
    {&LAY_PIPE_DIRT, &LAY_VPIPE_DIRT, 4, L"污水", &LAY_TEXT_DIRT, &LAY_DIM_DIRT},
    {&LAY_PIPE_USELESS, &LAY_VPIPE_USELESS, 5, L"废水", &LAY_TEXT_USELESS, &LAY_DIM_USELESS},
    {&LAY_PIPE_RAIN, &LAY_VPIPE_RAIN, 6, L"雨水", &LAY_TEXT_RAIN, &LAY_DIM_RAIN},
    {&LAY_PIPE_USED, &LAY_VPIPE_USED, 7, L"中水", &LAY_TEXT_USED, &LAY_DIM_USED},
    {&LAY_PIPE_FIRE, &LAY_VPIPE_FIRE, 8, L"消防", &LAY_TEXT_FIRE, &LAY_DIM_HYDRANT},
    {&LAY_PIPE_SPRINKLE, &LAY_VPIPE_SPRINKLE, 9, L"喷淋", &LAY_TEXT_SPRINKLE, &LAY_DIM_SPRINKLE},
    {&LAY_PIPE_COAGULATE, &LAY_VPIPE_COAGULATE, 10, L"凝结", &LAY_TEXT_COAGULATE, &LAY_DIM_COAGULATE},
    {&LAY_PIPE_DRINK, &LAY_VPIPE_DRINK, 11, L"直饮", &LAY_TEXT_DRINK, &LAY_DIM_DRINK},
    {&LAY_PIPE_PRESSDIRT, &LAY_VPIPE_PRESSDIRT, 12, L"压力污", &LAY_TEXT_PRESSDIRT, &LAY_DIM_PRESSDIRT},
    {&LAY_PIPE_PRESSUSELESS, &LAY_VPIPE_PRESSUSELESS, 13, L"压力废", &LAY_TEXT_PRESSUSELESS,
     &LAY_DIM_PRESSUSELESS},
    {&LAY_PIPE_PRESSRAIN, &LAY_VPIPE_PRESSRAIN, 14, L"压力雨", &LAY_TEXT_PRESSRAIN, &LAY_DIM_PRESSRAIN},
    {&LAY_PIPE_OTHER, &LAY_VPIPE_OTHER, 19, L"其它管", &LAY_TEXT_OTHER, &LAY_DIM_OTHER},
    {&LAY_PIPE_USER1, &LAY_VPIPE_USER1, 15, L"用户1管线", &LAY_TEXT_USER1, &LAY_DIM_USER1},
    {&LAY_PIPE_USER2, &LAY_VPIPE_USER2, 16, L"用户2管线", &LAY_TEXT_USER2, &LAY_DIM_USER2},
    {&LAY_PIPE_FEED2, &LAY_VPIPE_FEED2, 106, L"给水中", &LAY_TEXT_FEED, &LAY_DIM_FEED},
    {&LAY_PIPE_FEED3, &LAY_VPIPE_FEED3, 107, L"给水高", &LAY_TEXT_FEED, &LAY_DIM_FEED},
    {&LAY_PIPE_HEADFEED2, &LAY_VPIPE_HEADFEED2, 108, L"热给水中", &LAY_TEXT_HEADFEED, &LAY_DIM_HEADFEED},
    {&LAY_PIPE_HEADFEED3, &LAY_VPIPE_HEADFEED3, 109, L"热给水高", &LAY_TEXT_HEADFEED, &LAY_DIM_HEADFEED},
    {&LAY_PIPE_HEADBACK2, &LAY_VPIPE_HEADBACK2, 110, L"热回水中", &LAY_TEXT_HEADBACK, &LAY_DIM_HEADBACK},
    {&LAY_PIPE_HEADBACK3, &LAY_VPIPE_HEADBACK3, 111, L"热回水高", &LAY_TEXT_HEADBACK, &LAY_DIM_HEADBACK},
    {&LAY_PIPE_FIRE2, &LAY_VPIPE_FIRE2, 112, L"消防中", &LAY_TEXT_FIRE, &LAY_DIM_HYDRANT},
    {&LAY_PIPE_FIRE3, &LAY_VPIPE_FIRE3, 113, L"消防高", &LAY_TEXT_FIRE, &LAY_DIM_HYDRANT},
    {&LAY_PIPE_SPRINKLE2, &LAY_VPIPE_SPRINKLE2, 114, L"喷淋中", &LAY_TEXT_SPRINKLE, &LAY_DIM_SPRINKLE},
    {&LAY_PIPE_SPRINKLE3, &LAY_VPIPE_SPRINKLE3, 115, L"喷淋高", &LAY_TEXT_SPRINKLE, &LAY_DIM_SPRINKLE},
    {&LAY_PIPE_USED2, &LAY_VPIPE_USED2, 116, L"中水中", &LAY_TEXT_USED, &LAY_DIM_USED},
    {&LAY_PIPE_USED3, &LAY_VPIPE_USED3, 117, L"中水高", &LAY_TEXT_USED, &LAY_DIM_USED},
    {&LAY_PIPE_USER3, &LAY_VPIPE_USER3, 100, L"用户3管线", &LAY_TEXT_USER3, &LAY_DIM_USER3},
    {&LAY_PIPE_USER4, &LAY_VPIPE_USER4, 101, L"用户4管线", &LAY_TEXT_USER4, &LAY_DIM_USER4},
    {&LAY_PIPE_USER5, &LAY_VPIPE_USER5, 102, L"用户5管线", &LAY_TEXT_USER5, &LAY_DIM_USER5},
    {&LAY_PIPE_USER6, &LAY_VPIPE_USER6, 103, L"用户6管线", &LAY_TEXT_USER6, &LAY_DIM_USER6},
    {&LAY_PIPE_USER7, &LAY_VPIPE_USER7, 104, L"用户7管线", &LAY_TEXT_USER7, &LAY_DIM_USER7},
    {&LAY_PIPE_USER8, &LAY_VPIPE_USER8, 105, L"用户8管线", &LAY_TEXT_USER8, &LAY_DIM_USER8},
};

// Lets the tests pass plain numbers to functions that take the enum, also numbers that no row
// holds, such as 17.
TPipeSys::SysType Sys(int v)
{
    return static_cast<TPipeSys::SysType>(v);
}

// Works on a copy, as the layer names are shared constants. Characters without a lower-case form
// stay as they are, so a caller that needs a different name has to check that it got one.
std::wstring Lower(const wchar_t* s)
{
    std::wstring out = s;
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

class PipeKindsTest : public KSessionTest
{
protected:
    // Lines in code page 936, each ended by eol.
    void WriteLayerDef(const std::vector<std::wstring>& lines, const std::string& eol = "\n")
    {
        // Binary mode writes eol exactly as given, where text mode on Windows would turn "\r\n"
        // into "\r\r\n". Opening the stream empties an older file, so a second call replaces the
        // first one's lines, and the stream is closed on return, before a test reads the file.
        std::ofstream out(root + "/C/Support/layerdef.dat", std::ios::binary);
        for (const std::wstring& l : lines)
            out << WideToGbk(l) << eol;
    }
    static std::wstring Line(const wchar_t* chn, const wchar_t* layer, const wchar_t* rest)
    {
        // The layer is field 2 and rest starts at field 3. With "3 DASHED 冷凝" as rest the name is
        // field 5; with "3 DASHED" the line has no field 5.
        return std::wstring(chn) + L" " + layer + L" " + rest;
    }
    void AddLineType(const wchar_t* name)
    {
        AcDbLinetypeTable* table = nullptr;
        ASSERT_EQ(db()->getLinetypeTable(table, AcDb::kForWrite), Acad::eOk);
        auto* lt = new AcDbLinetypeTableRecord;
        lt->setName(name);
        // A dash of 0.5 and a gap of 0.25, given as a negative length, add up to the pattern
        // length of 0.75.
        lt->setNumDashes(2);
        lt->setDashLengthAt(0, 0.5);
        lt->setDashLengthAt(1, -0.25);
        lt->setPatternLength(0.75);
        ASSERT_EQ(table->add(lt), Acad::eOk);
        // A successful add makes the drawing the owner of the record but leaves it open, so both
        // the record and the table have to be closed.
        lt->close();
        table->close();
    }
};
} // namespace

TEST_F(PipeKindsTest, EveryKindTranslatesBetweenItsLayersSystemAndIndex)
{
    // The loop below counts to a literal 35. This check stops the test before the loop can run
    // past the table or leave out a new row.
    ASSERT_EQ(std::size(kTable), 35u);
    for (int i = 0; i < 35; ++i)
    {
        const SKindRow& k = kTable[i];
        SCOPED_TRACE(*k.plan);
        EXPECT_EQ(GetPipeSysByLayer(*k.plan), k.sys);
        EXPECT_EQ(GetPipeSysByLayer(*k.riser), k.sys);
        EXPECT_EQ(GetPipeLayerIdxByName(*k.plan), i);
        EXPECT_EQ(GetPipeLayerIdxByName(*k.riser), i);
        EXPECT_EQ(GetPipeLayerIdxBySys(Sys(k.sys)), i);
        // The way back from an index gives the plan layer only. A riser layer turned into an index
        // and back therefore ends as the plan layer of its kind.
        EXPECT_EQ(GetPipeLayerByIdx(i), CString(*k.plan));
        EXPECT_EQ(GetTextLayBySys(Sys(k.sys)), CString(*k.text));
        EXPECT_EQ(GetDimLayBySys(Sys(k.sys)), CString(*k.dim));
        EXPECT_EQ(GetDimLayerNameByPipeLayer(*k.plan), CString(*k.dim));
        // A riser layer gets the general text layer, the same answer as a layer that belongs to no
        // kind; only the plan layer leads to the kind's dimension layer.
        EXPECT_EQ(GetDimLayerNameByPipeLayer(*k.riser), CString(LAY_TEXT));
        // Without a layer file the customisable kinds keep their defaults.
        EXPECT_EQ(GetPipeNameBySys(Sys(k.sys)), CString(k.name));
    }
    // The same mapping with the numbers written out, so that a row moved within kTable is noticed:
    // the second fire kind is system 112 at index 23.
    EXPECT_EQ(GetPipeSysByLayer(LAY_VPIPE_FIRE2), 112);
    EXPECT_EQ(GetPipeLayerByIdx(23), CString(LAY_PIPE_FIRE2));
}

TEST_F(PipeKindsTest, AnythingOutsideTheTableGetsTheNeutralAnswer)
{
    // The text and dimension layers of a real kind are in the list because only its plan and riser
    // layers may identify it.
    for (const wchar_t* layer : {L"WALL", L"", LAY_TEXT_FEED, LAY_DIM_FEED})
    {
        SCOPED_TRACE(layer);
        EXPECT_EQ(GetPipeSysByLayer(layer), 0);
        EXPECT_EQ(GetPipeLayerIdxByName(layer), -1);
        EXPECT_EQ(GetDimLayerNameByPipeLayer(layer), CString(LAY_TEXT));
    }
    // Layer names are compared with regard to case.
    std::wstring lower = Lower(LAY_PIPE_FEED);
    // If the name had no upper-case letters, the two lookups below would be made with the real
    // layer name, so the test stops here.
    ASSERT_NE(lower, std::wstring(LAY_PIPE_FEED));
    EXPECT_EQ(GetPipeSysByLayer(lower.c_str()), 0);
    EXPECT_EQ(GetPipeLayerIdxByName(lower.c_str()), -1);
    EXPECT_EQ(GetPipeSysByLayer(nullptr), 0);
    EXPECT_EQ(GetPipeLayerIdxByName(nullptr), -1);

    // The last index is 34, so 35 is the first one past the end.
    EXPECT_EQ(GetPipeLayerByIdx(35), CString());
    EXPECT_EQ(GetPipeLayerByIdx(-1), CString());
    // These values lie at the edges of the used ranges: 17 and 18 between 16 and 19, 20 and 99 in
    // the gap before 100, and 118 just after 117. Zero matters most, as GetPipeSysByLayer returns
    // it for an unknown layer and callers may pass it on.
    for (int sys : {0, 17, 18, 20, 99, 118, -1})
    {
        SCOPED_TRACE(sys);
        EXPECT_EQ(GetPipeLayerIdxBySys(Sys(sys)), -1);
        EXPECT_EQ(GetPipeNameBySys(Sys(sys)), CString());
        EXPECT_EQ(GetTextLayBySys(Sys(sys)), CString());
        EXPECT_EQ(GetDimLayBySys(Sys(sys)), CString());
    }
}

TEST_F(PipeKindsTest, CustomisableKindsAreNamedByFieldFiveOfTheLayerFile)
{
    // A long Chinese name puts the rest of its line beyond byte 254.
    std::wstring longName(200, L'给');
    // Read whole, this line names no pipe layer; cut at byte 254, its tail
    // would be a line for the drinking-water layer.
    std::wstring trap = std::wstring(250, L'a') + L" B C" + L"x " + LAY_PIPE_DRINK + L" 3 DASHED 错";
    // The long name takes 200 * 2 = 400 bytes, so its layer and field 5 come after byte 254. In
    // the trap, 250 letters and " B C" fill 254 bytes. Read whole, its field 2 is "B"; read in
    // pieces, the second piece would start with "x" and have the drinking-water layer as field 2.
    WriteLayerDef({
        Line(L"凝结水管", LAY_PIPE_COAGULATE, L"3 DASHED 冷凝"),
        trap,
        Line(longName.c_str(), LAY_PIPE_USER3, L"3 DASHED 纯净"),
        Line(L"压力污水管", LAY_PIPE_PRESSDIRT, L"3 DASHED"),
        Line(L"用户管", Lower(LAY_PIPE_USER5).c_str(), L"3 DASHED 小写"),
        Line(L"给水管", LAY_PIPE_FEED, L"3 CONTINUOUS 自来水"),
        Line(L"凝结水管", LAY_PIPE_COAGULATE, L"3 DASHED 第二"),
    });
    // Once a layer file exists, a customisable kind without a usable line is named by an empty
    // string and not by its default. System 102 gives "" here, although kTable has 用户5管线 for it.
    const struct
    {
        int sys;
        const wchar_t* name;
    } cases[] = {
        {10, L"冷凝"},             // the first line of the layer
        {11, L""},                 // the file holds no line for it
        {100, L"纯净"}, {12, L""}, // an empty field 5
        {102, L""},                // names compare with case
        {1, L"给水"},              // a fixed name is never read
        {13, L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sys);
        EXPECT_EQ(GetPipeNameBySys(Sys(c.sys)), CString(c.name));
    }
    // The old text shows that the call empties the string when the layer has no line. The result
    // is still 1, since the file itself was there to read.
    CString name = L"old";
    EXPECT_EQ(ReadLayerDefDat(LAY_PIPE_DRINK, name), 1);
    EXPECT_EQ(name, CString());
    // The reader treats the feed layer like the others and returns its field 5. That this kind has
    // a fixed name is decided in GetPipeNameBySys, which gives 给水 for the same file.
    EXPECT_EQ(ReadLayerDefDat(LAY_PIPE_FEED, name), 1);
    EXPECT_EQ(name, CString(L"自来水"));
}

TEST_F(PipeKindsTest, TheDrinkingWaterNameFollowsTheLayerFile)
{
    EXPECT_EQ(GetPipeNameBySys(Sys(11)), CString(L"直饮"));
    CString name = L"old";
    // Without a file the result is 0 and the string is emptied too, so a caller can tell a missing
    // file from a missing line only by the result.
    EXPECT_EQ(ReadLayerDefDat(LAY_PIPE_DRINK, name), 0);
    EXPECT_EQ(name, CString());

    // The name is the last field, so the "\r" of the line end must not become part of it.
    WriteLayerDef({Line(L"直饮水管", LAY_PIPE_DRINK, L"3 DASHED 净饮")}, "\r\n");
    EXPECT_EQ(GetPipeNameBySys(Sys(11)), CString(L"净饮"));
    // The new name has to show at once, so a name read earlier in the session must not be kept.
    WriteLayerDef({Line(L"直饮水管", LAY_PIPE_DRINK, L"3 DASHED 直饮")});
    EXPECT_EQ(GetPipeNameBySys(Sys(11)), CString(L"直饮"));
    // The file exists but has no line for the layer, so the answer is empty and not the default
    // from the start of the test.
    WriteLayerDef({Line(L"给水管", LAY_PIPE_FEED, L"3 CONTINUOUS 给水")});
    EXPECT_EQ(GetPipeNameBySys(Sys(11)), CString());
}

TEST_F(PipeKindsTest, TheLayerOfAPipeEntity)
{
    auto* pipe = new TDbPipe;
    pipe->SetEndPoint(AcGePoint3d(100, 0, 0));
    // System and layer disagree on purpose, fire against dirt, to show which of the two each
    // function goes by.
    pipe->SetSysType(Sys(112));
    InitLayer(LAY_PIPE_DIRT, 0);
    pipe->setLayer(LAY_PIPE_DIRT);
    AcDbObjectId id = AppendToModel(pipe);
    AcDbObjectId line = addLine(0, 0, 10, 0, LAY_PIPE_FEED);

    EXPECT_EQ(GetPipeLayer(TEntitySet(id)), CString(LAY_PIPE_DIRT));
    // The text layer follows the pipe's own system, not its layer.
    EXPECT_EQ(GetPipeTextLayByEnt(TEntitySet(id)), CString(LAY_TEXT_FIRE));
    // The line lies on a pipe layer, but the layer alone does not make it a pipe, so both
    // functions answer with an empty string.
    EXPECT_EQ(GetPipeLayer(TEntitySet(line)), CString());
    EXPECT_EQ(GetPipeTextLayByEnt(TEntitySet(line)), CString());
    EXPECT_EQ(GetPipeTextLayByEnt(TEntitySet()), CString());

    // Both closed the pipe again.
    AcDbObject* w = nullptr;
    // An object still open for read cannot be opened for write, so this fails if one of the
    // functions left the pipe open.
    ASSERT_EQ(acdbOpenObject(w, id, AcDb::kForWrite), Acad::eOk);
    w->close();
}

TEST_F(PipeKindsTest, ANewPipeLayerTakesItsKindsLineTypeAndAnExistingOneKeepsItsOwn)
{
    AddLineType(L"DASHED");
    AddLineType(L"HIDDEN");
    // These globals outlive the test, so the old values are put back at the end. Entries 0 and 3
    // are the indexes of the feed and dirt kinds. A fatal assertion between here and the end would
    // skip the restoring.
    const CString saved[2] = {g_csKuvLineType[0], g_csKuvLineType[3]};
    g_csKuvLineType[3] = L"DASHED";
    // The feed kind's own line type differs from the HIDDEN set on its layer below, so that
    // overwriting the existing layer would show.
    g_csKuvLineType[0] = L"DASHED";
    // An existing feed layer drawn hidden.
    SetLayerLineType(LAY_PIPE_FEED, L"HIDDEN");

    EXPECT_FALSE(LayerExists(LAY_VPIPE_DIRT));
    // A riser layer has the index of its plan layer, 3 for dirt, and so takes the line type from
    // entry 3.
    AcDbObjectId dirt = InitPipeLayer(LAY_VPIPE_DIRT);
    EXPECT_FALSE(dirt.isNull());
    EXPECT_TRUE(LayerExists(LAY_VPIPE_DIRT));
    EXPECT_EQ(GetLayerLineType(LAY_VPIPE_DIRT).CompareNoCase(L"DASHED"), 0);

    AcDbObjectId feed = InitPipeLayer(LAY_PIPE_FEED);
    EXPECT_EQ(feed, ZorExport::GetLayerIdFromString(LAY_PIPE_FEED));
    EXPECT_EQ(GetLayerLineType(LAY_PIPE_FEED).CompareNoCase(L"HIDDEN"), 0);

    // Not a pipe layer: made as the kernel makes it.
    AcDbObjectId other = InitPipeLayer(L"管道附件");
    EXPECT_FALSE(other.isNull());
    EXPECT_EQ(GetLayerLineType(L"管道附件").CompareNoCase(L"Continuous"), 0);
    // The second saved value belongs to entry 3, not to entry 1.
    g_csKuvLineType[0] = saved[0];
    g_csKuvLineType[3] = saved[1];
}
