// What the layer standards rely on of the kernel library: finding the
// layer file, splitting its lines, looking layers up and making them, and
// the statuses of a prompted selection.

#include "layers/LayerData.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/crt.h"
#include "tests/platform/kernel/KSessionFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
using KernelLibTest = KSessionTest;

// Fields count from 1. The buffer is returned even when the field is absent, so the helper relies
// on GetStringAtIndex leaving a terminated string in that case too.
std::wstring FieldOf(const wchar_t* line, int index, int* found = nullptr)
{
    wchar_t buf[256];
    int r = ZorExport::GetStringAtIndex(line, index, buf, 256);
    if (found)
        *found = r;
    return buf;
}

TEST_F(KernelLibTest, TheLayerFileIsFoundWhateverTheCaseOfItsName)
{
    wchar_t path[256];
    EXPECT_EQ(ZorExport::FindFile(L"layerdef.dat", path, 256), 0);
    EXPECT_EQ(path[0], 0);
    std::ofstream(root + "/C/Support/LAYERDEF.DAT") << "a b 1\n";
    ASSERT_EQ(ZorExport::FindFile(L"layerdef.dat", path, 256), 1);
    // The comparison ignores case, so the test does not fix which spelling of the name comes back.
    EXPECT_EQ(_wcsicmp(path, L"C:\\Support\\LAYERDEF.DAT"), 0);
}

// The written order differs from the constructor's: description, name, colour, line type, then the
// last text. The bare line ends in two blanks, the separators before its two empty fields. One
// line ends in CR LF and the other in LF, and neither may leak into field five.
TEST_F(KernelLibTest, AWrittenLayerLineReadsBackAsItsFiveFields)
{
    CLayerData full(L"WS", L"给水", L"DASHED", L"给水", 3);
    CLayerData bare(L"WALL", L"墙线", 1);
    CString a = FormatLayerLine(full) + L"\r\n";
    CString b = FormatLayerLine(bare) + L"\n";
    EXPECT_EQ(b, L"墙线 WALL 1  \n");
    const wchar_t* fullFields[] = {L"给水", L"WS", L"3", L"DASHED", L"给水"};
    const wchar_t* bareFields[] = {L"墙线", L"WALL", L"1", L"", L""};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(FieldOf(a, i + 1), fullFields[i]) << i;
        EXPECT_EQ(FieldOf(b, i + 1), bareFields[i]) << i;
    }
    // Starting at 1 makes sure that the 0 checked below was written by the call.
    int found = 1;
    EXPECT_EQ(FieldOf(b, 4, &found), L"");
    EXPECT_EQ(found, 0);
    // Runs of blanks and tabs separate as one blank does.
    EXPECT_EQ(FieldOf(L"  墙线 \t WALL\t\t7", 3), L"7");
}

// Looking up twice matters: a first lookup that created the layer would return null itself and be
// caught only by the second. Calling InitLayer again must give the same id, not a duplicate.
TEST_F(KernelLibTest, LayerLookupsCreateNothingAndInitLayerMakesTheMissingOne)
{
    EXPECT_TRUE(ZorExport::GetLayerIdFromString(L"WALL").isNull());
    EXPECT_TRUE(ZorExport::GetLayerIdFromString(L"WALL").isNull());
    AcDbObjectId id = InitLayer(L"WALL", 1);
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(ZorExport::GetLayerIdFromString(L"WALL"), id);
    EXPECT_EQ(InitLayer(L"WALL", 1), id);
}

// A selection gives 5100 and Esc gives -5002. Enter alone must give neither, so callers can tell
// all three apart.
TEST_F(KernelLibTest, SelectEntitiesTellsASelectionFromEscAndEnter)
{
    AcDbObjectId line = addLine(0, 0, 1, 0);
    TPickEntSet set;
    input().select({line});
    input().enter();
    EXPECT_EQ(SelectEntities(L"选择:", set), 5100);
    EXPECT_EQ(set.Length(), 1);
    input().esc();
    EXPECT_EQ(SelectEntities(L"选择:", set), -5002);
    input().enter();
    int status = SelectEntities(L"选择:", set);
    EXPECT_NE(status, 5100);
    EXPECT_NE(status, -5002);
}

// The second argument picks the comparison, 0 for exact and 1 for ignoring case. The result is the
// position from 0, or -1 when nothing matches.
TEST(KernelLibList, IndexComparesExactlyOrIgnoringCase)
{
    TWCStringList names;
    names.AppendCopy(L"Wall");
    names.AppendCopy(L"PIPE");
    EXPECT_EQ(names.Index(L"WALL", 0), -1);
    EXPECT_EQ(names.Index(L"WALL", 1), 0);
    EXPECT_EQ(names.Index(L"PIPE", 0), 1);
}
} // namespace
