// The index tables as the palettes and sibling modules read them: kinds,
// symbols of a kind, the recent blocks, lookups by library block name, and
// the numbering of new members.
#include "tests/library/LibraryFixture.h"

#include <cmath>

namespace
{
std::vector<std::wstring> Names(const CStringList& list)
{
    // GetNext returns the current item and moves pos on, so the loop needs no step of its own; an
    // empty list has a null head position and gives an empty vector.
    std::vector<std::wstring> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos).GetString());
    return out;
}

// "path|member|description" per record.
std::vector<std::wstring> Rows(const CList<CBlockStruct>& list)
{
    // One string per record lets a failed comparison print path, member and description together.
    // GetTypeRecord leaves the path empty, so its rows begin with the bar.
    std::vector<std::wstring> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
    {
        const CBlockStruct& r = list.GetNext(pos);
        out.push_back(std::wstring(r.m_csPath) + L"|" + r.m_csName.GetString() + L"|" +
                      r.m_csDescription.GetString());
    }
    return out;
}
} // namespace

class BlockLibraryTest : public LibraryTest
{
};

TEST_F(BlockLibraryTest, KindsComeInTheOrderOfTheirFirstLiveRecordsAndAreAddedOnce)
{
    // Rows count from 0 in the set of deleted ones, so {4} marks the "Gone" row. Row 1 has no
    // kind. Row 5 has no drawing, yet its kind C still counts here, although GetTypeRecord passes
    // over such a record.
    writeTable(L"C:\\Lib\\equip.tk",
               {{L"A", L"a1", L"00000001"},
                {L"", L"blank", L"00000002"},
                {L"B", L"b1", L"00000003"},
                {L"A", L"a2", L"00000004"},
                {L"Gone", L"deleted", L"00000005"},
                {L"C", L"c1", L""}},
               {4});
    // The list already holds B, so B keeps its place at the head and is not added again; A and C
    // follow it, and the second A record adds nothing.
    CStringList kinds;
    kinds.AddTail(L"B");
    EXPECT_EQ(GetTKType(L"C:\\Lib\\equip.tk", kinds), 1);
    EXPECT_EQ(Names(kinds), (std::vector<std::wstring>{L"B", L"A", L"C"}));

    // A missing table returns 0 and leaves the caller's list as it was, neither cleared nor
    // extended.
    CStringList untouched;
    untouched.AddTail(L"X");
    EXPECT_EQ(GetTKType(L"C:\\Lib\\missing.tk", untouched), 0);
    EXPECT_EQ(Names(untouched), std::vector<std::wstring>{L"X"});
}

TEST_F(BlockLibraryTest, SymbolsOfAKindSkipDeletedAndEmptyDrawingsAndCompareKindsExactly)
{
    // Only rows 0 and 4 qualify: row 1 has no drawing, row 2 is deleted, and the kind of row 3 is
    // just the first character of the one asked for, so a prefix match would wrongly take it.
    writeTable(L"C:\\Lib\\equip.tk",
               {{L"阀门", L"闸阀", L"00000001"},
                {L"阀门", L"没有图", L""},
                {L"阀门", L"删除的", L"00000003"},
                {L"阀", L"别的", L"00000004"},
                {L"阀门", L"蝶阀", L"00000005"}},
               {2});
    CList<CBlockStruct> records;
    EXPECT_EQ(GetTypeRecord(L"C:\\Lib\\equip.tk", L"阀门", records), 1);
    EXPECT_EQ(Rows(records), (std::vector<std::wstring>{L"|00000001|闸阀", L"|00000005|蝶阀"}));
    // A failed query keeps the two records of the call before, so a caller that reuses a list has
    // to empty it itself.
    EXPECT_EQ(GetTypeRecord(L"C:\\Lib\\none.tk", L"阀门", records), 0);
    EXPECT_EQ(records.GetCount(), 2);
}

TEST_F(BlockLibraryTest, PaletteListsRecentBlocksThenUserThenMainRecords)
{
    writeTable(L"C:\\Lib\\equip.tk", {{L"K", L"main one", L"00000001"}, {L"K", L"main two", L"00000002"}});
    writeTable(L"C:\\Lib\\equip_U.tk", {{L"K", L"mine", L"00000007"}, {L"Other", L"not this", L"00000008"}});
    writeTable(L"C:\\Lib\\KuvSys.tk", {{L"Z", L"pump", L"00000125"}});
    // With a count of 5 the slots 1 to 5 are read, and only 1 and 5 give records: 2 names a member
    // its table lacks, 3 is empty and 4 has 260 digits. A slot that gives nothing is passed over
    // without ending the list.
    setRegistry(L"DorixConfig", L"LastBlkMaxNum", 5);
    setRegistry(L"LastInsEquip", L"The recent InsBlk1", L"$KuvSys$00000125");
    setRegistry(L"LastInsEquip", L"The recent InsBlk2", L"$KuvSys$00000999"); // no longer in its table
    setRegistry(L"LastInsEquip", L"The recent InsBlk3", L"");
    setRegistry(L"LastInsEquip", L"The recent InsBlk4", (L"$equip$" + std::wstring(260, L'0')).c_str());
    setRegistry(L"LastInsEquip", L"The recent InsBlk5", L"$equip$00000002");
    setRegistry(L"LastInsEquip", L"The recent InsBlk6", L"$equip$00000001"); // beyond the count

    CList<CBlockStruct> records;
    // Member 00000002 appears twice, as a recent block and as a main record, because recent blocks
    // are not taken out of the rest. A recent record carries the caption in place of its own
    // description, and each record carries the path of the table it came from.
    EXPECT_EQ(GetTypeAllRecord(L"equip", L"K", records, 0), 1);
    EXPECT_EQ(Rows(records), (std::vector<std::wstring>{
                                 L"C:\\Lib\\KuvSys.tk|00000125|*最近使用图块*",
                                 L"C:\\Lib\\equip.tk|00000002|*最近使用图块*",
                                 L"C:\\Lib\\equip_U.tk|00000007|mine",
                                 L"C:\\Lib\\equip.tk|00000001|main one",
                                 L"C:\\Lib\\equip.tk|00000002|main two",
                             }));

    // Flag 1, or any other library, lists no recent blocks.
    CList<CBlockStruct> flagged, other;
    // Three records remain: one of kind K from the user table and two from the main one.
    EXPECT_EQ(GetTypeAllRecord(L"equip", L"K", flagged, 1), 1);
    EXPECT_EQ(flagged.GetCount(), 3);
    EXPECT_EQ(GetTypeAllRecord(L"KuvSys", L"Z", other, 0), 1);
    EXPECT_EQ(Rows(other), std::vector<std::wstring>{L"C:\\Lib\\KuvSys.tk|00000125|pump"});
}

TEST_F(BlockLibraryTest, RecentBlockCountDefaultsToSixAndZeroListsNone)
{
    // There is no user table here and the palette still returns 1, so a missing one is no failure.
    writeTable(L"C:\\Lib\\equip.tk", {{L"K", L"one", L"00000001"}});
    // Eight slots are filled, more than the default of six, and all name the same block; repeated
    // names are listed once per slot.
    for (int i = 1; i <= 8; ++i)
        setRegistry(L"LastInsEquip", (L"The recent InsBlk" + std::to_wstring(i)).c_str(), L"$equip$00000001");
    // A missing count and a negative one both fall back to 6, while 0 is taken as given. The case
    // of 8 shows that 6 is only the default and not an upper limit.
    struct Case
    {
        int count; // -100: missing
        int listed;
    } cases[] = {{-100, 6}, {-3, 6}, {0, 0}, {2, 2}, {8, 8}};
    for (const Case& c : cases)
    {
        if (c.count == -100)
            TRegProperty(GetRegLocation(), L"DorixConfig").DeleteValue(L"LastBlkMaxNum");
        else
            setRegistry(L"DorixConfig", L"LastBlkMaxNum", c.count);
        CList<CBlockStruct> records;
        // No record of the table has this kind, so the number of records is the number of recent
        // blocks alone.
        EXPECT_EQ(GetTypeAllRecord(L"equip", L"other kind", records, 0), 1);
        EXPECT_EQ(records.GetCount(), c.listed) << c.count;
    }
}

TEST_F(BlockLibraryTest, AUserTableThatDoesNotOpenStopsThePalette)
{
    writeTable(L"C:\\Lib\\equip.tk", {{L"K", L"one", L"00000001"}});
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // palette tries to open it as a table.
    std::ofstream(host("Lib/equip_U.tk")) << "not a table";
    setRegistry(L"LastInsEquip", L"The recent InsBlk1", L"$equip$00000001");
    CList<CBlockStruct> records;
    // Recent blocks are added before the user table is opened, so the list is not empty although
    // the result is 0. The main record "one" is never reached.
    EXPECT_EQ(GetTypeAllRecord(L"equip", L"K", records, 0), 0);
    EXPECT_EQ(Rows(records), std::vector<std::wstring>{L"C:\\Lib\\equip.tk|00000001|*最近使用图块*"});

    CList<CBlockStruct> none;
    EXPECT_EQ(GetTypeAllRecord(L"nolib", L"K", none, 0), 0);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(BlockLibraryTest, LookupsByLibraryBlockName)
{
    // Two live records share the member 00000125; the lookup has to give the kind of the first.
    writeTable(L"C:\\Lib\\KuvSys.tk",
               {{L"阀门", L"闸阀", L"00000125"},
                {L"水泵", L"second record", L"00000125"},
                {L"已删", L"deleted", L"00000200"}},
               {2});
    struct Case
    {
        const wchar_t* name;
        int exists;
        const wchar_t* kind;
    } cases[] = {
        {L"$KuvSys$00000125", 1, L"阀门"},
        {L"KuvSys$00000125", 1, L"阀门"}, // the first and last pieces between dollar signs
        {L"$KuvSys$00000200", 0, L""},    // deleted
        {L"$KuvSys$00000999", 0, L""},
        {L"$kuvsys$00000125", 1, L"阀门"}, // the file is found whatever its case
        {L"$NoLib$00000125", 0, L""},
        {L"$KuvSys$", 0, L""},
        {L"", 0, L""},
        // Library names that would reach outside the library folder.
        {L"$..\\Lib\\KuvSys$00000125", 0, L""},
        {L"$C:KuvSys$00000125", 0, L""},
        {L"$sub/KuvSys$00000125", 0, L""},
        {L"$..$00000125", 0, L""},
    };
    // These tables hold the same member at places the odd library names would lead to, so a lookup
    // that joined such a name to the folder would find a record. The zeros expected above
    // therefore come from refusing the name, not from a missing file.
    std::filesystem::create_directories(root + "/C/Lib/sub");
    writeTable(L"C:\\Lib\\sub\\KuvSys.tk", {{L"x", L"x", L"00000125"}});
    writeTable(L"C:\\KuvSys.tk", {{L"x", L"x", L"00000125"}});
    for (const Case& c : cases)
    {
        // Both lookups run over every case and must agree: where no live record is found, the
        // first gives 0 and the second an empty kind.
        EXPECT_EQ(IsLuBlkExist(c.name), c.exists) << WideToUtf8(c.name);
        EXPECT_EQ(GetLuBlkTypeInTk(c.name), CString(c.kind)) << WideToUtf8(c.name);
    }
}

TEST_F(BlockLibraryTest, DescriptionOfAMemberAndAnUnopenableTableAtTheCommandLine)
{
    writeTable(L"C:\\Lib\\KuvSys.tk",
               {{L"K", L"old", L"00000001"}, {L"K", L"first", L"00000002"}, {L"K", L"second", L"00000002"}},
               {0});
    // Row 0 is deleted and rows 1 and 2 share a member, so the first live record decides the
    // description.
    EXPECT_EQ(GetBlkDesName(L"00000002", L"C:\\Lib\\KuvSys.tk"), CString(L"first"));
    EXPECT_EQ(GetBlkDesName(L"00000001", L"C:\\Lib\\KuvSys.tk"), CString(L""));
    EXPECT_EQ(GetBlkDesName(L"00000002", L"C:\\Lib\\nope.tk"), CString(L""));
    // A deleted member and a table that does not open both return an empty description; only this
    // line in the transcript tells them apart.
    EXPECT_TRUE(transcriptHas(L"C:\\Lib\\nope.tk无法打开！"));
}

TEST_F(BlockLibraryTest, NumberingCountsDeletedRecordsAndOnlyEightDigitNames)
{
    // The next name is the highest eight-digit one plus 1, wherever it stands: 12000009 comes
    // before 11999999 and still gives 12000010. A deleted record keeps its number in use, so
    // 00000020 leads to 00000021. Names of another length or with a letter are passed over, and a
    // table with none that count starts at 00000001.
    struct Case
    {
        std::vector<DbfFixtureRow> rows;
        std::set<int> deleted;
        const wchar_t* next; // null: refused
    } cases[] = {
        {{{L"k", L"", L"00000009"}, {L"k", L"", L"00000010"}, {L"k", L"", L"00000020"}}, {2}, L"00000021"},
        {{{L"k", L"", L"00123999"}}, {}, L"00124000"},
        {{{L"k", L"", L"00999998"}}, {}, L"00999999"},
        {{{L"k", L"", L"12000009"}, {L"k", L"", L"11999999"}}, {}, L"12000010"},
        {{{L"k", L"", L"ABC"}, {L"k", L"", L"123"}, {L"k", L"", L"000000001"}, {L"k", L"", L""}},
         {},
         L"00000001"},
        {{{L"k", L"", L"0000012A"}, {L"k", L"", L"00000005"}}, {}, L"00000006"},
        {{}, {}, L"00000001"},
        // Every counting digit is 9: the next name would already be taken.
        {{{L"k", L"", L"00999999"}}, {}, nullptr},
        {{{L"k", L"", L"99999999"}, {L"k", L"", L"00000001"}}, {}, nullptr},
    };
    for (const Case& c : cases)
    {
        writeTable(L"C:\\Lib\\num.tk", c.rows, c.deleted);
        // The preset text shows whether a refused call wrote to the buffer; it must not.
        wchar_t buf[16] = L"untouched";
        int status = NextDwbMemberName(L"C:\\Lib\\num.tk", buf);
        if (c.next)
        {
            EXPECT_EQ(status, RTNORM);
            EXPECT_STREQ(buf, c.next);
        }
        else
        {
            EXPECT_EQ(status, RTERROR);
            EXPECT_STREQ(buf, L"untouched");
        }
    }
    // Running out of numbers shows no message box here. The writers that call for a number report
    // that with texts of their own, unlike a table that does not open.
    EXPECT_TRUE(messages().empty());
}

TEST_F(BlockLibraryTest, NumberingOfATableThatDoesNotOpenSaysSo)
{
    // Taking away only the write right leaves a table that can still be read, and numbering
    // refuses it too, with the same message as for a missing one.
    writeTable(L"C:\\Lib\\ro.tk", {{L"k", L"", L"00000001"}});
    std::filesystem::permissions(host("Lib/ro.tk"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    wchar_t buf[16] = {};
    EXPECT_EQ(NextDwbMemberName(L"C:\\Lib\\ro.tk", buf), RTERROR);
    EXPECT_EQ(NextDwbMemberName(L"C:\\Lib\\missing.tk", buf), RTERROR);
    EXPECT_EQ(messages(), (std::vector<std::wstring>{L"C:\\Lib\\ro.tk文件只读或损坏！",
                                                     L"C:\\Lib\\missing.tk文件只读或损坏！"}));
}

TEST_F(BlockLibraryTest, NameChecks)
{
    // A single dot inside a name is allowed, but two together are refused anywhere, as in "x..y",
    // and so are both slashes and the colon.
    for (const wchar_t* plain : {L"equip", L"KuvSys", L"CIRCUIT", L"a.b", L"图库"})
        EXPECT_TRUE(IsPlainLibName(plain)) << WideToUtf8(plain);
    for (const wchar_t* bad : {L"", L"..", L"a\\b", L"a/b", L"C:x", L"..\\x", L"x..y"})
        EXPECT_FALSE(IsPlainLibName(bad)) << WideToUtf8(bad);
    EXPECT_FALSE(IsPlainLibName(nullptr));
    for (const wchar_t* ok : {L"00000001", L"99999999"})
        EXPECT_TRUE(IsDwbMemberName(ok));
    // The fifth entry is exactly eight characters long, so length alone is not enough, and the
    // last begins with a full-width zero, so only the ASCII digits count.
    for (const wchar_t* bad : {L"", L"0000001", L"000000001", L"0000000A", L"..\\00001", L"０0000001"})
        EXPECT_FALSE(IsDwbMemberName(bad)) << WideToUtf8(bad);
}

TEST_F(BlockLibraryTest, InsertBlockPlacesADefinedBlockOnItsLayerAndRefusesAnUndefinedOne)
{
    AcDbBlockTable* bt = nullptr;
    ASSERT_EQ(db()->getBlockTable(bt, AcDb::kForWrite), Acad::eOk);
    auto* rec = new AcDbBlockTableRecord();
    rec->setName(L"MARK");
    AcDbObjectId markId;
    bt->add(markId, rec);
    auto* circle = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0);
    rec->appendAcDbEntity(circle);
    circle->close();
    // The record and the table are open for write until closed, and InsertBlock could not open
    // them before that.
    rec->close();
    bt->close();

    // The scale of 150 is expected on both x and y; the 99 that follows it shows up in neither.
    // The 1.5 is read back as the rotation.
    AcDbObjectId id = InsertBlock(L"MARK", AcGePoint3d(5, 6, 0), 150.0, 99.0, 1.5, L"GRID");
    ASSERT_FALSE(id.isNull());
    AcDbBlockReference* ref = nullptr;
    ASSERT_EQ(acdbOpenObject(ref, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(ref->blockTableRecord(), markId);
    EXPECT_EQ(ref->layer(), L"GRID");
    EXPECT_EQ(ref->position(), AcGePoint3d(5, 6, 0));
    EXPECT_DOUBLE_EQ(ref->scaleFactors().sx, 150.0);
    EXPECT_DOUBLE_EQ(ref->scaleFactors().sy, 150.0);
    EXPECT_DOUBLE_EQ(ref->rotation(), 1.5);
    ref->close();

    // An undefined block is reported through a null id, which callers have to test before opening
    // it.
    EXPECT_TRUE(InsertBlock(L"NOSUCH", AcGePoint3d(0, 0, 0), 1.0, 1.0, 0.0, L"0").isNull());
}
