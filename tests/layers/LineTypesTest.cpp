// Line types in the drawing: text line types built from a text, library
// records brought into the drawing (and back out: the round trip through
// "linetype.dbf"), layers given their line types, and the reports of a
// library that cannot be read.

#include "layers/LineTypes.h"

#include "frame/Globals.h"
#include "layers/LineTypeLib.h"
#include "layers/LineTypeStyles.h"
#include "platform/host/commands.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/crt.h"
#include "platform/win/files.h"
#include "tests/layers/LineTypeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace
{
// Runs the line type functions against a session drawing and a library table in the session's file
// tree, then checks the resulting records, layers, command-line text and message boxes. Most tests
// prepare the drawing or write linetype.dbf, make the call, and read the line type back as plain
// values with linetype(). Reports of an unreadable library depend on whether a command is running,
// so inCommand() hands a function to a registered command through g_body. The fixture saves and
// restores the global paths and the by-layer switch around every test.
std::function<void()> g_body;

// A command function takes no arguments, so the code to run is passed in g_body. With nothing set,
// the command does nothing.
void CmdRunBody()
{
    if (g_body)
        g_body();
}

class LineTypesTest : public LineTypeSessionTest
{
protected:
    void SetUp() override
    {
        LineTypeSessionTest::SetUp();
        oldSysPath = g_csSysPath;
        oldByLayer = g_bLineTypeByLayer;
        oldAppPath = ZorGeLib::g_sAppPath;
        g_body = nullptr;
        // inCommand() relies on this registration; the group name is the key by which TearDown
        // removes it.
        ASSERT_EQ(acedRegCmds->addCommand(L"ZT_LINETYPES", L"ztlinetypes", L"ztlinetypes", ACRX_CMD_MODAL,
                                          &CmdRunBody),
                  Acad::eOk);
    }
    void TearDown() override
    {
        acedRegCmds->removeGroup(L"ZT_LINETYPES");
        g_body = nullptr;
        g_csSysPath = oldSysPath;
        g_bLineTypeByLayer = oldByLayer;
        ZorGeLib::g_sAppPath = oldAppPath;
        LineTypeSessionTest::TearDown();
    }

    // Runs the code as the body of a command.
    void inCommand(std::function<void()> body)
    {
        // The body is in place only for this one run and is cleared afterwards, so captured
        // references are not kept beyond the call.
        g_body = std::move(body);
        run(L"ztlinetypes");
        g_body = nullptr;
    }

    // The drawing line type's record, as the library dialog adds it.
    SLineTypeRecord recordOf(const wchar_t* name)
    {
        // If the line type is missing, the failure is recorded and the record is returned as
        // constructed.
        SLineTypeRecord record;
        AcDbLinetypeTableRecord* rec = nullptr;
        EXPECT_EQ(acdbOpenObject(rec, GetLineTypeId(name), AcDb::kForRead), Acad::eOk);
        if (rec)
        {
            GetLineTypeRecord(rec, record);
            rec->close();
        }
        return record;
    }

    // Returns the text styles in the order the symbol list gives them, which lets a test check
    // which of two comes first.
    std::vector<std::wstring> styleNames()
    {
        TSymbolStringList names(L"STYLE");
        std::vector<std::wstring> out;
        for (int i = 0; i < names.Length(); ++i)
            out.push_back(names[i]);
        return out;
    }

    CString oldSysPath;
    int oldByLayer = 0;
    CString oldAppPath;
};

void ExpectSameDashes(const LtRecord& got, const LtRecord& want)
{
    // A differing count leaves this function before the loop can index past the shorter list. The
    // calling test carries on, since a fatal assertion returns only from the function it is in.
    ASSERT_EQ(got.dashes.size(), want.dashes.size());
    for (size_t i = 0; i < want.dashes.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "dash " << i);
        const LtDash& g = got.dashes[i];
        const LtDash& w = want.dashes[i];
        EXPECT_NEAR(g.length, w.length, 1e-9);
        EXPECT_EQ(g.text, w.text);
        EXPECT_EQ(g.shape, w.shape);
        EXPECT_EQ(g.shapeFile, w.shapeFile);
        // Case is ignored because the .lin text writes the same style or shape file in different
        // cases, such as ltypeshp.SHX and ltypeshp.shx.
        EXPECT_EQ(_wcsicmp(g.style.c_str(), w.style.c_str()), 0) << g.style << " / " << w.style;
        // A dash without a style shows neither text nor shape, so its scale, rotation and offsets
        // are not compared.
        if (w.style.empty())
            continue;
        EXPECT_NEAR(g.scale, w.scale, 1e-9);
        EXPECT_NEAR(g.rotation, w.rotation, 1e-3);
        EXPECT_NEAR(g.x, w.x, 1e-9);
        EXPECT_NEAR(g.y, w.y, 1e-9);
    }
}

// ---------------------------------------------------------------- text line types

TEST_F(LineTypesTest, ATextLineTypeIsADashATextInAGapAndADot)
{
    ASSERT_EQ(AddLineType(L"TV", 2, 0.23, 0.3, 0.15, 0.1, 0.5), 1);
    std::optional<LtRecord> lt = linetype(L"LU_TV");
    ASSERT_TRUE(lt);
    EXPECT_EQ(lt->comments, L"----TV----TV----");
    // The dash of 2 plus the gap of 0.3 plus the final dot of 0 gives 2.3.
    EXPECT_DOUBLE_EQ(lt->patternLength, 2.3);
    EXPECT_FALSE(lt->scaledToFit);
    ASSERT_EQ(lt->dashes.size(), 3u);
    EXPECT_DOUBLE_EQ(lt->dashes[0].length, 2);
    EXPECT_EQ(lt->dashes[0].style, L"");
    EXPECT_DOUBLE_EQ(lt->dashes[1].length, -0.3);
    EXPECT_EQ(lt->dashes[1].text, L"TV");
    EXPECT_EQ(lt->dashes[1].style, L"LU_LINETYPE");
    EXPECT_DOUBLE_EQ(lt->dashes[1].scale, 0.1);
    EXPECT_DOUBLE_EQ(lt->dashes[1].rotation, 0.5);
    // The offsets are passed as 0.23 and 0.15 and stored negated.
    EXPECT_DOUBLE_EQ(lt->dashes[1].x, -0.23);
    EXPECT_DOUBLE_EQ(lt->dashes[1].y, -0.15);
    EXPECT_EQ(lt->dashes[2].length, 0);
    // The dot is stored as negative zero. An ordinary comparison treats it as equal to 0, so the
    // sign bit is checked separately.
    EXPECT_TRUE(std::signbit(lt->dashes[2].length));

    // The same name again is refused and the line type stays as it was.
    EXPECT_EQ(AddLineType(L"TV", 5, 0, 1, 0, 1, 0), 0);
    EXPECT_EQ(count(L"\n已经存在同名线型！"), 1u);
    EXPECT_DOUBLE_EQ(linetype(L"LU_TV")->patternLength, 2.3);
}

TEST_F(LineTypesTest, SlashesTakeFullWidthNames)
{
    struct Case
    {
        const wchar_t* text;
        double gap;
        const wchar_t* name;
        const wchar_t* comments;
    };
    // The gap takes part in naming a forward slash: 0 gives the name ending in 明 and 0.3 the one
    // ending in 暗, so both can exist in one drawing. The comment text gets spaces around the slash
    // in the second case, while the dash keeps the plain character in every case.
    for (const Case& c :
         {Case{L"/", 0, L"LU_／明", L"----/----/----"}, Case{L"/", 0.3, L"LU_／暗", L"---- / ---- / ----"},
          Case{L"\\", 0.3, L"LU_＼", L"----\\----\\----"}})
    {
        SCOPED_TRACE(testing::Message() << c.name);
        ASSERT_EQ(AddLineType(c.text, 2, 0.23, c.gap, 0.15, 0.1, 0), 1);
        std::optional<LtRecord> lt = linetype(c.name);
        ASSERT_TRUE(lt);
        EXPECT_EQ(lt->comments, c.comments);
        EXPECT_EQ(lt->dashes[1].text, c.text);
    }
    EXPECT_FALSE(transcriptHas(L"已经存在同名线型"));
    // Repeats the second case above, so this time the full-width name is already taken.
    EXPECT_EQ(AddLineType(L"/", 2, 0.23, 0.3, 0.15, 0.1, 0), 0);
    EXPECT_EQ(count(L"\n已经存在同名线型！"), 1u);

    // A gap of exactly 0.001 leaves the plain slash, which the host refuses.
    EXPECT_EQ(AddLineType(L"/", 2, 0.23, 0.001, 0.15, 0.1, 0), 0);
    EXPECT_TRUE(transcriptHas(L"\n线形名非法，建议使用全角！"));
    EXPECT_FALSE(linetype(L"LU_/"));
}

TEST_F(LineTypesTest, TheThunderTextMakesBothStylesAndUsesItsOwn)
{
    // This text uses a style of its own, yet the ordinary text style is created as well, and
    // before it.
    ASSERT_EQ(AddLineType(L"×", 2, 0.23, 0.6, 0.15, 0.1, 0), 1);
    std::vector<std::wstring> styles = styleNames();
    auto text = std::find(styles.begin(), styles.end(), L"LU_LINETYPE");
    auto thund = std::find(styles.begin(), styles.end(), L"LU_LINETYPE_THUND");
    ASSERT_NE(text, styles.end());
    ASSERT_NE(thund, styles.end());
    // Both iterators point into the same vector, so the comparison is one of position in the style
    // list.
    EXPECT_LT(text, thund);
    EXPECT_EQ(linetype(L"LU_×")->dashes[1].style, L"LU_LINETYPE_THUND");
}

// ---------------------------------------------------------------- the library

TEST_F(LineTypesTest, LineTypesRoundTripThroughTheLibrary)
{
    addTextStyle(L"LU_LINETYPE");
    std::vector<LtRecord> originals;
    {
        DbfHandle handle;
        // Writes a table with no rows, so that there is a library to open and append to.
        writeLib({});
        DbfTable* table = OpenLineTypeLib(handle);
        ASSERT_NE(table, nullptr);
        for (const wchar_t* name : {L"LU_TV", L"LU_ZIG", L"LU_ODD"})
        {
            ASSERT_EQ(loadLin(kLinText, name), Acad::eOk) << name;
            originals.push_back(*linetype(name));
            AppendLineTypeLibRecord(table, recordOf(name));
            // With the line type gone from the drawing, the load further down has to rebuild it
            // from the library instead of finding it.
            eraseLinetype(name);
        }
        // The appended rows must be finished and the table released before LoadLuLineType opens
        // the library for itself.
        handle.Close();
    }
    for (const LtRecord& original : originals)
    {
        SCOPED_TRACE(testing::Message() << original.name);
        AcDbObjectId id = LoadLuLineType(original.name.c_str());
        ASSERT_FALSE(id.isNull());
        // The returned id must be that of the entry now in the drawing under this name.
        EXPECT_EQ(id, GetLineTypeId(original.name.c_str()));
        std::optional<LtRecord> back = linetype(original.name.c_str());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->comments, original.comments);
        EXPECT_NEAR(back->patternLength, original.patternLength, 1e-9);
        ExpectSameDashes(*back, original);
    }
    // The shape file became a style of its own name, kept as a shape file.
    AcDbTextStyleTableRecord* shapes = nullptr;
    // The originals referred to the shape file by its file name; here it is looked up as a text
    // style by that same name.
    ASSERT_EQ(acdbOpenObject(shapes, ZorExport::GetTextStyleId(L"ltypeshp.SHX"), AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(shapes->isShapeFile());
    EXPECT_EQ(shapes->fileName(), L"ltypeshp.SHX");
    shapes->close();
    EXPECT_TRUE(records(L"messagebox").empty());
}

TEST_F(LineTypesTest, OldRecordsComeBackAsTheyAlwaysDid)
{
    // Offsets stored as magnitudes come back on the negative side; a
    // lower-case ".shx" after the first character makes a shape.
    writeLib({{L"LU_OLD", L"old", L"3", L"0", L"2.300",
               L"[2.000,,,1.00,0.000,0.000,0.000,][-0.300,%%c,LU_LINETYPE,0.10,0.000,0.230,0.150,]"
               L"[0.000,7,ltypeshp.shx,0.50,0.000,0.100,0.200,]"}});
    // A bracket holds length, text or shape number, style, scale, rotation, x and y, with a comma
    // after each. In the third one, "7" is therefore read as a shape number because its style is a
    // shape file.
    ASSERT_FALSE(LoadLuLineType(L"LU_OLD").isNull());
    std::optional<LtRecord> lt = linetype(L"LU_OLD");
    ASSERT_TRUE(lt);
    EXPECT_EQ(lt->dashes[1].text, L"%%c");
    EXPECT_EQ(lt->dashes[1].style, L"LU_LINETYPE");
    EXPECT_DOUBLE_EQ(lt->dashes[1].x, -0.23);
    EXPECT_DOUBLE_EQ(lt->dashes[1].y, -0.15);
    EXPECT_EQ(lt->dashes[2].shape, 7);
    EXPECT_TRUE(lt->dashes[2].shapeFile);
    EXPECT_DOUBLE_EQ(lt->dashes[2].scale, 0.5);
    EXPECT_DOUBLE_EQ(lt->dashes[2].y, -0.2);
}

TEST_F(LineTypesTest, MissingElementsAreDotsAtScaleOne)
{
    // The count field says 4 but the content has two brackets, so dashes 2 and 3 must be filled
    // in. The 1 after the count is the scaled-to-fit flag.
    writeLib({{L"LU_SHORT", L"short", L"4", L"1", L"1.000",
               L"[0.5,,,1.00,0.000,0.000,0.000,][-0.5,TV,LU_LINETYPE,0.20]"}});
    ASSERT_FALSE(LoadLuLineType(L"LU_SHORT").isNull());
    std::optional<LtRecord> lt = linetype(L"LU_SHORT");
    ASSERT_TRUE(lt);
    EXPECT_TRUE(lt->scaledToFit);
    ASSERT_EQ(lt->dashes.size(), 4u);
    // The scale field lacks its closing comma: the default stays.
    EXPECT_EQ(lt->dashes[1].text, L"TV");
    // The content says 0.20, but the field ends in a bracket instead of a comma, so it is not
    // taken and the scale stays 1.
    EXPECT_DOUBLE_EQ(lt->dashes[1].scale, 1);
    EXPECT_DOUBLE_EQ(lt->dashes[1].x, 0);
    for (int i : {2, 3})
    {
        EXPECT_EQ(lt->dashes[i].length, 0);
        EXPECT_DOUBLE_EQ(lt->dashes[i].scale, 1);
        EXPECT_EQ(lt->dashes[i].style, L"");
    }
    // More dashes than a line type holds make nothing.
    writeLib({{L"LU_LONG", L"long", L"13", L"0", L"1.000", L""}});
    // The count of 13 is one more than the 12 dashes a line type can have. The load returns a null
    // id and leaves no partial record in the drawing.
    EXPECT_TRUE(LoadLuLineType(L"LU_LONG").isNull());
    EXPECT_FALSE(linetype(L"LU_LONG"));
}

TEST_F(LineTypesTest, ALibraryNameIsFoundInAnyCaseAndKeptAsWritten)
{
    writeLib({{L"LU_Tv", L"tv", L"1", L"0", L"1.000", L"[1.000,,,1.00,0.000,0.000,0.000,]"}});
    AcDbObjectId id = LoadLuLineType(L"lu_tv");
    ASSERT_FALSE(id.isNull());
    // The request was in lower case, but the new entry is spelled as in the library row.
    EXPECT_EQ(ZorExport::GetSymbolName(id), L"LU_Tv");
    // Now the drawing has it: the library is not needed again.
    std::filesystem::remove(root + "/C/Support/linetype.dbf");
    EXPECT_EQ(LoadLuLineType(L"LU_TV"), id);
    // This name is not in the drawing, so the removed library is needed and its absence is
    // reported. The single message expected next belongs to this call, not to the one before it.
    EXPECT_TRUE(LoadLuLineType(L"LU_NONE").isNull());
    EXPECT_EQ(records(L"messagebox"), std::vector<std::wstring>{L"对不起，没有发现linetype.dbf文件！"});
}

TEST_F(LineTypesTest, ACreationThatCollidesIsReported)
{
    ASSERT_EQ(AddLineType(L"TV", 2, 0.23, 0.3, 0.15, 0.1, 0), 1);
    // The name differs from LU_TV in case only, which still counts as the same symbol.
    EXPECT_EQ(CreateLinetypeFromRecord(L"lu_tv", L"", 1, false, 1, L"[1,,,1,0,0,0,]"), 0);
    EXPECT_TRUE(transcriptHas(L"\n已经存在同名线型！"));
    // A vertical bar is not allowed in an ordinary symbol name, so the creation fails on the name
    // and not on a duplicate.
    EXPECT_EQ(CreateLinetypeFromRecord(L"LU_A|B", L"", 1, false, 1, L"[1,,,1,0,0,0,]"), 0);
    EXPECT_TRUE(transcriptHas(L"\n线形名非法，建议使用全角！"));
    EXPECT_FALSE(linetype(L"LU_A|B"));
}

TEST_F(LineTypesTest, AnUnreadableLibraryIsReportedOncePerCommand)
{
    // Needs the library four times: three direct loads and one through a layer. Within one command
    // these must produce a single message.
    auto wires = []()
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(LoadLuLineType(L"LU_WIRE").isNull());
        SetLayerLineType(L"WIRE", L"LU_WIRE");
    };
    inCommand(wires);
    EXPECT_EQ(records(L"messagebox"), std::vector<std::wstring>{L"对不起，没有发现linetype.dbf文件！"});
    // A new command reports again, which brings the total to two.
    inCommand(wires);
    EXPECT_EQ(records(L"messagebox").size(), 2u);

    writeLib({});
    // The file now exists but cannot be written, which yields a different message from that of a
    // missing file.
    ASSERT_TRUE(SetFileAttributesW(kLibPath, FILE_ATTRIBUTE_READONLY));
    inCommand(wires);
    ASSERT_EQ(records(L"messagebox").size(), 3u);
    EXPECT_NE(records(L"messagebox").back().find(L"文件只读或损坏！"), std::wstring::npos);

    // Outside a command each call is on its own.
    EXPECT_TRUE(LoadLuLineType(L"LU_WIRE").isNull());
    EXPECT_TRUE(LoadLuLineType(L"LU_WIRE").isNull());
    // Three commands gave one message each, and the two direct calls add one each: 3 + 2 = 5.
    EXPECT_EQ(records(L"messagebox").size(), 5u);
}

// ---------------------------------------------------------------- layers

TEST_F(LineTypesTest, ALayerTakesItsLineTypeFromTheDrawingTheLibraryOrContinuous)
{
    ASSERT_EQ(AddLineType(L"TV", 2, 0.23, 0.3, 0.15, 0.1, 0), 1);
    // In the drawing: no library needed (there is none, and nothing is said).
    SetLayerLineType(L"PIPE", L"lu_tv");
    // The layer reports the name as spelled in the drawing, not as it was asked for.
    EXPECT_EQ(GetLayerLineType(L"PIPE"), L"LU_TV");
    EXPECT_TRUE(records(L"messagebox").empty());

    // A missing library leaves the layer as it was.
    SetLayerLineType(L"PIPE", L"LU_LIB");
    EXPECT_EQ(GetLayerLineType(L"PIPE"), L"LU_TV");
    EXPECT_EQ(records(L"messagebox").size(), 1u);

    writeLib({{L"LU_LIB", L"lib", L"2", L"0", L"1.500",
               L"[1.000,,,1.00,0.000,0.000,0.000,][-0.500,,,1.00,0.000,0.000,0.000,]"}});
    SetLayerLineType(L"PIPE", L"LU_LIB");
    EXPECT_EQ(GetLayerLineType(L"PIPE"), L"LU_LIB");
    // Here the library can be read but has no such name. The layer then falls back to Continuous,
    // whereas an unreadable library leaves it alone.
    SetLayerLineType(L"PIPE", L"LU_NOWHERE");
    EXPECT_EQ(GetLayerLineType(L"PIPE"), L"Continuous");
    // Still the one message from the missing library; a name absent from a readable library brings
    // up no box.
    EXPECT_EQ(records(L"messagebox").size(), 1u);
}

TEST_F(LineTypesTest, WireLayersAskByLayerWhenSet)
{
    SetLayerLineType(L"WIRE", L"CONTINUOUS");
    // The switch replaces the answer for an existing layer, even though its own line type is
    // Continuous. A layer that does not exist gives an empty name under either setting.
    for (int byLayer : {0, 1})
    {
        g_bLineTypeByLayer = byLayer;
        EXPECT_EQ(GetPipeWireLayLineType(L"WIRE"), byLayer ? L"ByLayer" : L"Continuous");
        EXPECT_EQ(GetPipeWireLayLineType(L"NO_SUCH_LAYER"), L"");
    }
    EXPECT_EQ(GetLayerLineType(L"NO_SUCH_LAYER"), L"");
}

TEST_F(LineTypesTest, AllLibraryLineTypesFollowContinuous)
{
    // The set holds zero-based row numbers, so 1 marks LU_GONE as deleted and it must not be
    // listed.
    writeLib({{L"LU_A", L"a"}, {L"LU_GONE", L"gone"}, {L"LU_B", L"b"}}, {1});
    TWCStringList names, comments;
    GetAllLuLineType(names, comments);
    // The second call appends to the lists without clearing them, so the whole sequence is
    // expected twice. A caller that wants a fresh list has to pass empty ones.
    GetAllLuLineType(names, comments);
    std::vector<std::wstring> got;
    for (int i = 0; i < names.Length(); ++i)
        got.push_back(std::wstring(names[i]) + L"=" + comments[i]);
    EXPECT_EQ(got, (std::vector<std::wstring>{L"CONTINUOUS=──────────", L"LU_A=a", L"LU_B=b",
                                              L"CONTINUOUS=──────────", L"LU_A=a", L"LU_B=b"}));

    std::filesystem::remove(root + "/C/Support/linetype.dbf");
    TWCStringList onlyNames, onlyComments;
    GetAllLuLineType(onlyNames, onlyComments);
    // Without a library the CONTINUOUS entry is still delivered, along with one message.
    EXPECT_EQ(onlyNames.Length(), 1);
    EXPECT_EQ(records(L"messagebox"), std::vector<std::wstring>{L"对不起，没有发现linetype.dbf文件！"});
}

// ---------------------------------------------------------------- standard line types

TEST_F(LineTypesTest, StandardLineTypesComeFromTheSysFolder)
{
    // The application folder points elsewhere: the sys folder is the one
    // start-up keeps.
    ZorGeLib::g_sAppPath = L"C:\\Elsewhere\\app\\";
    // The path ends in a backslash, as the application path above does.
    g_csSysPath = L"C:\\Sys\\";
    std::filesystem::create_directories(root + "/C/Sys");
    // The file defines DOT and nothing else, which makes the later request for HIDDEN fail.
    std::ofstream(root + "/C/Sys/ACADISO.lin") << "*DOT,Dot . . .\nA,0,-.25\n";
    // The lower-case request matches the definition DOT and returns 1.
    EXPECT_EQ(AddLineType(L"dot"), 1);
    EXPECT_TRUE(linetype(L"DOT"));
    EXPECT_EQ(AddLineType(L"HIDDEN"), 0);
    EXPECT_EQ(records(L"messagebox"), std::vector<std::wstring>{L"加载acad.lin不成功！"});
}
} // namespace
