// Drawing and slide libraries: the container, the storages, loading a
// member as a block, and blocks and line types loaded from files.
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/storage.h"
#include "platform/kernel/zorexport.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "tests/support/UserFileFaults.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
// Checks the library container format, the drawing and slide storages built on it, and the loading
// of blocks and line types from files. Drawings are made in C:\Work and appended to libraries in
// C:\Lib, and LoadDwbBlock turns their members into blocks of the session's drawing. The format
// tests work on bytes in memory through WriteStorage and ParseStorage. Damaged input and failed
// writes are followed by a check that files and block table are as before.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class KStorageTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        KSessionTest::SetUp();
        std::filesystem::create_directories(root + "/C/Lib");
        std::filesystem::create_directories(root + "/C/Work");
        // The library folder is a static setting, so the former value is kept for TearDown to put
        // back.
        oldDwbPath = ZorGeLib::g_sDwbPath;
        // This is where the short form of a reference, such as "KUVSYS(00000421)", looks for its
        // library.
        ZorGeLib::g_sDwbPath = L"C:\\Lib\\";
    }
    void TearDown() override
    {
        ZorGeLib::g_sDwbPath = oldDwbPath;
        KSessionTest::TearDown();
    }

    std::string host(const std::string& winRel) { return root + "/C/" + winRel; }

    // A member drawing: a line on EQUIP and a reference of its block MARK
    // (a circle), saved as C:\Work\<name>.dwg.
    std::wstring makeDrawing(const std::wstring& name, double length = 10.0)
    {
        // A database apart from the session's own, so EQUIP and MARK are not in the session's
        // drawing until something loads them.
        AcDbDatabase side(true, true);
        AcDbLayerTable* lt = nullptr;
        side.getLayerTable(lt, AcDb::kForWrite);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(L"EQUIP");
        layer->setColorIndex(4);
        lt->add(layer);
        layer->close();
        lt->close();
        AcDbBlockTable* bt = nullptr;
        side.getBlockTable(bt, AcDb::kForWrite);
        auto* mark = new AcDbBlockTableRecord();
        mark->setName(L"MARK");
        AcDbObjectId markId;
        bt->add(markId, mark);
        auto* circle = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0);
        mark->appendAcDbEntity(circle);
        circle->close();
        mark->close();
        bt->close();
        AcDbBlockTableRecord* ms = nullptr;
        acdbOpenObject(ms, side.modelSpaceId(), AcDb::kForWrite);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(length, 0, 0));
        // Appended before setLayer, because the layer EQUIP belongs to this side database and the
        // line has to be in it to find the layer.
        ms->appendAcDbEntity(line);
        line->setLayer(L"EQUIP");
        line->close();
        auto* ref = new AcDbBlockReference(AcGePoint3d(length, 0, 0), markId);
        ms->appendAcDbEntity(ref);
        // The reference gets no layer of its own, which is why the tests expect "INSERT 0" beside
        // "LINE EQUIP".
        ref->close();
        ms->close();
        std::wstring path = L"C:\\Work\\" + name + L".dwg";
        EXPECT_EQ(side.saveAs(path.c_str()), Acad::eOk);
        return path;
    }

    // A library of the named members in C:\Lib.
    void makeLibrary(const std::wstring& lib, const std::vector<std::wstring>& members)
    {
        // Mode 35 includes the create bit, so the library need not exist yet.
        LUGiDrawingStorage st((L"C:\\Lib\\" + lib + L".DWB").c_str(), 35);
        // The operator ! tells that a storage did not open. A failed ASSERT leaves only this
        // helper, and the calling test goes on.
        ASSERT_FALSE(!st);
        for (const std::wstring& m : members)
            ASSERT_TRUE(st.Append(makeDrawing(m).c_str(), nullptr));
        // Close is checked because it reports whether the library was written.
        ASSERT_TRUE(st.Close());
    }

    AcDbObjectId block(const wchar_t* name) { return ZorExport::GetBlockIdFromString(name); }
    // Tests compare this count before and after a call, so blocks that a new drawing already has
    // do not matter.
    int blockCount()
    {
        AcDbBlockTable* bt = nullptr;
        db()->getBlockTable(bt, AcDb::kForRead);
        int n = bt->zhostLiveCount();
        bt->close();
        return n;
    }
    // Lists type and layer of each entity in the order of the block. A block that does not open
    // gives an empty list, so a missing block fails the caller's comparison.
    std::vector<std::wstring> typesIn(AcDbObjectId blockId)
    {
        std::vector<std::wstring> out;
        AcDbBlockTableRecord* b = nullptr;
        if (acdbOpenObject(b, blockId, AcDb::kForRead) != Acad::eOk)
            return out;
        for (const AcDbObjectId& id : b->zhostEntityIds())
        {
            AcDbEntity* e = nullptr;
            if (acdbOpenObject(e, id, AcDb::kForRead) == Acad::eOk)
            {
                out.push_back(e->dxfTypeName() + L" " + e->layer());
                e->close();
            }
        }
        b->close();
        return out;
    }

    CString oldDwbPath;
};

zkernel::StorageMember member(const wchar_t* name, std::string data)
{
    return zkernel::StorageMember{name, std::move(data), {}};
}
} // namespace

TEST(KStorageFormat, RoundTripKeepsOrderNamesAndBytes)
{
    // The names are deliberately not in sorted order. The data includes a NUL, a newline and an
    // empty member, so its extent has to come from stored lengths and not from a terminator.
    std::vector<zkernel::StorageMember> in = {
        member(L"00000002", "second"), member(L"阀门", std::string("\0\xff\n", 3)), member(L"00000001", "")};
    std::string bytes = zkernel::WriteStorage("ZDWB", in);
    std::vector<zkernel::StorageMember> out;
    ASSERT_TRUE(zkernel::ParseStorage(bytes, "ZDWB", out));
    ASSERT_EQ(out.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(out[i].name, in[i].name);
        EXPECT_EQ(out[i].data, in[i].data);
    }
    // A slide library is not a drawing library.
    EXPECT_FALSE(zkernel::ParseStorage(bytes, "ZSLB", out));
    // out still held three members from the successful parse, so the failed one must have cleared
    // it.
    EXPECT_TRUE(out.empty());
}

TEST(KStorageFormat, DamagedContainersAreRefused)
{
    // Offsets used below: magic at 0, version at 4, member count at 6, length of the first name at
    // 10, the name "A" at 12, its data length at 13 and "alpha" from 17.
    std::string good = zkernel::WriteStorage("ZSLB", {member(L"A", "alpha"), member(L"B", "beta")});
    std::vector<zkernel::StorageMember> out;
    // Every truncation fails.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(zkernel::ParseStorage(good.substr(0, n), "ZSLB", out)) << n;
    // Overwrites bytes in place without changing the total length, so just the patched field is
    // wrong.
    auto patched = [&](size_t at, std::string bytes)
    {
        std::string b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // The sizes are chosen to hit separate checks: a count of 3 with two members present, and
    // lengths that run past the end. "A" and "a" count as the same name.
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"bytes after the last member", good + "x"},
        {"count larger than the members", patched(6, std::string("\x03\x00\x00\x00", 4))},
        {"count beyond any file", patched(6, std::string("\xff\xff\xff\xff", 4))},
        {"name length zero", patched(10, std::string("\x00\x00", 2))},
        {"name length past the end", patched(10, std::string("\xff\x7f", 2))},
        {"data length past the end", patched(13, std::string("\xff\xff\xff\x7f", 4))},
        {"data length beyond any member", patched(13, std::string("\xff\xff\xff\xff", 4))},
        {"unknown version", patched(4, std::string("\x02\x00", 2))},
        {"invalid member name", patched(12, "*")},
        {"two members of one name", zkernel::WriteStorage("ZSLB", {member(L"A", "1"), member(L"a", "2")})},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(zkernel::ParseStorage(c.bytes, "ZSLB", out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST_F(KStorageTest, StoragesAppendCopyListAndReopen)
{
    std::wstring a = makeDrawing(L"00000001"), b = makeDrawing(L"00000002");
    std::string aBytes = slurp(host("Work/00000001.dwg"));
    {
        LUGiDrawingStorage st(L"C:\\Lib\\Equip.DWB", 35);
        ASSERT_FALSE(!st);
        EXPECT_TRUE(st.Append(a.c_str(), nullptr));
        EXPECT_TRUE(st.Append(b.c_str(), nullptr));
        // A missing source fails by itself: the two members appended before it are still written
        // by Close.
        EXPECT_FALSE(st.Append(L"C:\\Work\\missing.dwg", nullptr));
        EXPECT_TRUE(st.Close());
    }
    LUGiDrawingStorage st(L"c:\\lib\\equip.dwb", 35);
    ASSERT_FALSE(!st);
    TWCStringList names;
    // GetAll returns the count and lists the names in the order of appending. The names are the
    // file names without folder and extension.
    EXPECT_EQ(st.GetAll(names), 2);
    ASSERT_EQ(names.Length(), 2);
    EXPECT_STREQ(names[0], L"00000001");
    EXPECT_STREQ(names[1], L"00000002");
    ASSERT_TRUE(st.Copy(0, L"C:\\Work\\out.dwg"));
    EXPECT_EQ(slurp(host("Work/out.dwg")), aBytes);
    // With two members, index 2 is one past the end, and the failed copy must not leave an output
    // file.
    EXPECT_FALSE(st.Copy(2, L"C:\\Work\\none.dwg"));
    EXPECT_FALSE(std::filesystem::exists(host("Work/none.dwg")));
    // A member of the file's name (in any case) gets the new drawing in its place.
    std::filesystem::create_directories(host("Work/v2"));
    // The temporary stream is destroyed at the end of the statement, so the file is complete
    // before Append reads it.
    std::ofstream(host("Work/v2/00000001.DWG"), std::ios::binary) << "second version";
    EXPECT_TRUE(st.Append(L"C:\\Work\\v2\\00000001.DWG", nullptr));
    // The count stays at 2 and the new data sits at index 0, so the member was replaced where it
    // stood, not removed and added at the end.
    EXPECT_EQ(st.GetCount(), 2);
    EXPECT_EQ(*st.GetData(0), "second version");
    st.Close();

    // Slides: a library of the other kind does not open as this one.
    std::ofstream(host("Work/00000001.sld"), std::ios::binary) << "slide strokes";
    {
        LUGiSlideStorage slides(L"C:\\Lib\\Equip.SLB", 35);
        ASSERT_FALSE(!slides);
        EXPECT_TRUE(slides.Append(L"C:\\Work\\00000001.sld", nullptr));
        slides.Close();
    }
    LUGiSlideStorage slides(L"C:\\Lib\\Equip.SLB", 35);
    std::vector<std::wstring> slideNames;
    EXPECT_EQ(slides.GetAll(slideNames), 1);
    EXPECT_EQ(*slides.GetData(0), "slide strokes");
    // Both files exist, but each holds the other kind of container, so neither opens.
    EXPECT_TRUE(!LUGiSlideStorage(L"C:\\Lib\\Equip.DWB", 35));
    EXPECT_TRUE(!LUGiDrawingStorage(L"C:\\Lib\\Equip.SLB", 35));
}

TEST_F(KStorageTest, OpenModesAndDamagedFiles)
{
    // Without the create bit a missing library does not open; with it the
    // library appears only once something is written.
    EXPECT_TRUE(!LUGiDrawingStorage(L"C:\\Lib\\New.DWB", kStorageRead));
    {
        LUGiDrawingStorage st(L"C:\\Lib\\New.DWB", 35);
        EXPECT_FALSE(!st);
    }
    // The storage above has gone out of scope by now, and without an append it leaves no empty
    // library behind.
    EXPECT_FALSE(std::filesystem::exists(host("Lib/New.DWB")));
    // A read-only open refuses to append.
    makeLibrary(L"Ro", {L"00000001"});
    LUGiDrawingStorage ro(L"C:\\Lib\\Ro.DWB", kStorageRead);
    ASSERT_FALSE(!ro);
    // makeLibrary left this drawing in C:\Work, so the refusal comes from the mode and not from a
    // missing source.
    EXPECT_FALSE(ro.Append(L"C:\\Work\\00000001.dwg", nullptr));
    ro.Close();
    // A damaged library does not open, and a failed open writes nothing.
    std::string good = slurp(host("Lib/Ro.DWB"));
    // Without its last three bytes, the data of the last member is shorter than its stored length.
    std::ofstream(host("Lib/Bad.DWB"), std::ios::binary) << good.substr(0, good.size() - 3);
    {
        LUGiDrawingStorage bad(L"C:\\Lib\\Bad.DWB", 35);
        EXPECT_TRUE(!bad);
        EXPECT_FALSE(bad.Append(L"C:\\Work\\00000001.dwg", nullptr));
    }
    // Compared after the storage is destroyed, so a write on destruction would be caught too.
    EXPECT_EQ(slurp(host("Lib/Bad.DWB")), good.substr(0, good.size() - 3));
}

TEST_F(KStorageTest, LoadDwbBlockDefinesTheMemberOnceByEitherForm)
{
    makeLibrary(L"KuvSys", {L"00000427", L"00000421"});
    wchar_t buf[256] = L"junk";
    // The path has no extension, and its case differs from the file's. The block name is built as
    // $library$member, with the library spelled as the caller gave it.
    ASSERT_EQ(ZorExport::LoadDwbBlock(L"C:\\Lib\\kuvsys", L"00000427", buf), RTNORM);
    EXPECT_STREQ(buf, L"$kuvsys$00000427");
    AcDbObjectId id = block(L"$KUVSYS$00000427");
    ASSERT_FALSE(id.isNull());
    // The block holds what the member drawing had in model space. The nested block MARK and the
    // layer EQUIP have to come along with it, as the next checks show.
    EXPECT_EQ(typesIn(id), (std::vector<std::wstring>{L"LINE EQUIP", L"INSERT 0"}));
    EXPECT_FALSE(block(L"MARK").isNull());
    EXPECT_FALSE(ZorExport::GetLayerIdFromString(L"EQUIP").isNull());

    // Defined already: the same block, nothing added.
    int blocks = blockCount();
    // The library is spelled KuvSys.DWB this time, yet the name returned is that of the existing
    // block, in its first spelling.
    ASSERT_EQ(ZorExport::LoadDwbBlock(L"C:\\Lib\\KuvSys.DWB", L"00000427", buf), RTNORM);
    EXPECT_STREQ(buf, L"$kuvsys$00000427");
    EXPECT_EQ(blockCount(), blocks);

    // The reference form finds the library in the library folder; the
    // nested block of a second member gets a free name.
    ASSERT_EQ(ZorExport::LoadDwbBlock(L"KUVSYS(00000421)", buf), RTNORM);
    // This block is new, so its name takes the capitals of the reference.
    EXPECT_STREQ(buf, L"$KUVSYS$00000421");
    EXPECT_EQ(typesIn(block(L"$KUVSYS$00000421")), (std::vector<std::wstring>{L"LINE EQUIP", L"INSERT 0"}));
    // MARK is already taken by the first member, so the nested block of the second becomes MARK$1.
    EXPECT_FALSE(block(L"MARK$1").isNull());
}

TEST_F(KStorageTest, LoadDwbBlockFailuresLeaveNothingDefined)
{
    makeLibrary(L"KuvSys", {L"00000427"});
    // A member whose data is no drawing.
    std::ofstream(host("Work/00000009.dwg"), std::ios::binary) << "not a drawing";
    {
        LUGiDrawingStorage st(L"C:\\Lib\\KuvSys.DWB", 35);
        // Append accepts the bytes without looking for a drawing in them, so the fault appears
        // only when the member is loaded.
        ASSERT_TRUE(st.Append(L"C:\\Work\\00000009.dwg", nullptr));
        st.Close();
    }
    // This file ends after the magic and one byte, in the middle of the version.
    std::ofstream(host("Lib/Torn.DWB"), std::ios::binary) << "ZDWB\x01";
    int blocks = blockCount();
    // The status tells the cases apart: RTERROR for a library that does not open or a member name
    // that is empty or invalid, RTREJ for a member that is not there, RTFAIL for data that is no
    // drawing.
    struct Case
    {
        const wchar_t* archive;
        const wchar_t* member;
        int status;
    } cases[] = {
        {L"C:\\Lib\\Nowhere", L"00000427", RTERROR}, {L"C:\\Lib\\Torn", L"00000427", RTERROR},
        {L"C:\\Lib\\KuvSys", L"00000999", RTREJ},    {L"C:\\Lib\\KuvSys", L"00000009", RTFAIL},
        {L"C:\\Lib\\KuvSys", L"", RTERROR},          {L"C:\\Lib\\KuvSys", L"bad|name", RTERROR},
    };
    for (const Case& c : cases)
    {
        // Filled beforehand to show that a failure empties the caller's buffer.
        wchar_t buf[256] = L"junk";
        EXPECT_EQ(ZorExport::LoadDwbBlock(c.archive, c.member, buf), c.status)
            << c.archive << " " << c.member;
        EXPECT_STREQ(buf, L"");
    }
    wchar_t buf[256] = L"junk";
    // Without parentheses the text is not a reference. The next call has the right form but names
    // no library in the folder.
    EXPECT_EQ(ZorExport::LoadDwbBlock(L"KuvSys 00000427", buf), RTERROR);
    EXPECT_EQ(ZorExport::LoadDwbBlock(L"NOWHERE(00000427)", buf), RTERROR);
    EXPECT_STREQ(buf, L"");
    // A name that the buffer cannot hold whole is not defined either.
    wchar_t small[10];
    // "$KuvSys$00000427" has 16 characters and needs 17 places with its terminator, while the
    // buffer has 10. A cut name would not match any block, so the load fails as a whole.
    EXPECT_EQ(ZorExport::LoadDwbBlock(L"C:\\Lib\\KuvSys", L"00000427", small, 10), RTERROR);
    EXPECT_EQ(blockCount(), blocks);
}

TEST_F(KStorageTest, InitBlockLoadsAMissingBlockFromItsDrawingFile)
{
    makeDrawing(L"LEGEND");
    // The copy's name differs in case from the block name asked for below, so the file lookup has
    // to ignore case.
    std::filesystem::copy_file(host("Work/LEGEND.dwg"), host("Support/legend.DWG"));
    EXPECT_EQ(InitBlock(L"NOFILE"), 0);
    EXPECT_TRUE(block(L"NOFILE").isNull());
    ASSERT_EQ(InitBlock(L"Legend"), 1);
    EXPECT_EQ(typesIn(block(L"LEGEND")), (std::vector<std::wstring>{L"LINE EQUIP", L"INSERT 0"}));
    int blocks = blockCount();
    // A second load would add blocks again, so the unchanged count shows that the existing
    // definition was used.
    EXPECT_EQ(InitBlock(L"LEGEND"), 1);
    EXPECT_EQ(blockCount(), blocks);
}

TEST_F(KStorageTest, GetLinetypeIdFromStringLoadsFromTheLineTypeFiles)
{
    // Neither line type file exists yet, so this first lookup has nothing to load from.
    EXPECT_TRUE(ZorExport::GetLinetypeIdFromString(L"DASHED").isNull());
    std::filesystem::create_directories(root + "/C/Sys");
    // The two files define DASHED with different first dashes, 12.7 here and 0.5 in the other, so
    // the length read below tells which file was used.
    std::ofstream(root + "/C/Sys/ACADISO.lin") << "*DASHED,Dashed\nA,12.7,-6.35\n*DOTE,dots\nA,0,-3\n";
    std::ofstream(root + "/C/Support/acad.lin") << "*DASHED,Dashed\nA,.5,-.25\n";
    // ACAD.lin first (found on the search path), ACADISO.lin (sys folder) after it.
    AcDbObjectId dashed = ZorExport::GetLinetypeIdFromString(L"dashed");
    ASSERT_FALSE(dashed.isNull());
    AcDbLinetypeTableRecord* rec = nullptr;
    ASSERT_EQ(acdbOpenObject(rec, dashed, AcDb::kForRead), Acad::eOk);
    EXPECT_DOUBLE_EQ(rec->dashLengthAt(0), 0.5);
    rec->close();
    // DOTE stands only in ACADISO.lin, so the search must go on when the first file lacks the
    // name.
    EXPECT_FALSE(ZorExport::GetLinetypeIdFromString(L"DOTE").isNull());
    EXPECT_TRUE(ZorExport::GetLinetypeIdFromString(L"NOSUCH").isNull());
    EXPECT_EQ(ZorExport::GetLinetypeIdFromString(L"DASHED"), dashed);
}

namespace
{
// A container written by hand, names as raw bytes (as another program may
// have written them).
std::string rawLibrary(const char* magic, const std::vector<std::pair<std::string, std::string>>& members)
{
    // Built without WriteStorage, so it can hold names that the writer might not produce. Nothing
    // is checked here: NULs and repeated names go in as given.
    std::string out(magic);
    // Numbers are written low byte first by shifting, so the bytes do not depend on the machine: 1
    // becomes 01 00.
    auto u16 = [&](size_t v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>(v >> 8); };
    auto u32 = [&](size_t v)
    {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    u16(1);
    u32(members.size());
    for (const auto& [name, data] : members)
    {
        u16(name.size());
        out += name;
        u32(data.size());
        out += data;
    }
    return out;
}

// The first four names are not valid UTF-8. Decoding can turn different bytes into the same
// replacement character, so names compared only as decoded text could collide.
const std::vector<std::pair<std::string, std::string>> kOddNames = {
    {"\xC3\x28", "invalid UTF-8"},
    {std::string(200, '\xFF'), "200 bytes of 0xFF"},
    {"\xFE", "shows as the next one"},
    {"\xFD", "shows as the one before"},
    {"plain", "plain"},
};
} // namespace

TEST(KStorageFormat, NamesKeepTheBytesTheyWereReadAsAndANulIsRefused)
{
    const std::string bytes = rawLibrary("ZDWB", kOddNames);
    std::vector<zkernel::StorageMember> members;
    ASSERT_TRUE(zkernel::ParseStorage(bytes, "ZDWB", members));
    ASSERT_EQ(members.size(), kOddNames.size());
    // Written back unchanged, byte for byte, and readable again.
    EXPECT_EQ(zkernel::WriteStorage("ZDWB", members), bytes);

    std::vector<zkernel::StorageMember> none;
    // The length 3 is given explicitly, because a string made from the bare literal would stop at
    // the NUL.
    EXPECT_FALSE(zkernel::ParseStorage(rawLibrary("ZDWB", {{std::string("A\0B", 3), "x"}}), "ZDWB", none));
    // The bytes FE and FD in kOddNames are accepted side by side, so such names are told apart by
    // their bytes, and only a true repeat is refused.
    EXPECT_FALSE(zkernel::ParseStorage(rawLibrary("ZDWB", {{"\xFF", "1"}, {"\xFF", "2"}}), "ZDWB", none))
        << "the same bytes twice are one name twice";
}

TEST_F(KStorageTest, LibrariesWithOddNamesSurviveAnAppendAndAClose)
{
    const std::wstring drawing = makeDrawing(L"00000009");
    for (const char* magic : {"ZDWB", "ZSLB"})
    {
        SCOPED_TRACE(magic);
        const bool dwb = std::string(magic) == "ZDWB";
        const std::wstring lib = dwb ? L"C:\\Lib\\Odd.DWB" : L"C:\\Lib\\Odd.SLB";
        std::ofstream(host(dwb ? "Lib/Odd.DWB" : "Lib/Odd.SLB"), std::ios::binary)
            << rawLibrary(magic, kOddNames);
        // Returns the common base type, so the same steps run for both kinds of library.
        auto open = [&](int mode) -> std::unique_ptr<LUGiSlibStorage>
        {
            if (dwb)
                return std::make_unique<LUGiDrawingStorage>(lib.c_str(), mode);
            return std::make_unique<LUGiSlideStorage>(lib.c_str(), mode);
        };
        {
            auto st = open(35);
            ASSERT_FALSE(!*st);
            EXPECT_EQ(st->GetCount(), 5);
            // The same drawing file goes into the slide library too, since Append does not check
            // what the data is.
            ASSERT_TRUE(st->Append(drawing.c_str(), nullptr));
            ASSERT_TRUE(st->Close());
        }
        auto st = open(kStorageRead);
        ASSERT_FALSE(!*st) << "the rewritten library does not open";
        ASSERT_EQ(st->GetCount(), 6);
        // The data identifies each member, which shows that order and contents survived the
        // rewrite. The appended drawing follows at index 5.
        for (size_t i = 0; i < kOddNames.size(); ++i)
            EXPECT_EQ(*st->GetData(static_cast<int>(i)), kOddNames[i].second);
        EXPECT_EQ(st->Find(L"00000009"), 5);
    }
    // A NUL in a name: refused on opening, and the file is left as it was.
    const std::string withNul = rawLibrary("ZDWB", {{std::string("A\0B", 3), "x"}});
    std::ofstream(host("Lib/Nul.DWB"), std::ios::binary) << withNul;
    {
        LUGiDrawingStorage st(L"C:\\Lib\\Nul.DWB", 35);
        EXPECT_TRUE(!st);
        EXPECT_FALSE(st.Append(drawing.c_str(), nullptr));
    }
    // Read after the storage is gone, so neither the refused append nor the destructor may have
    // touched the file.
    EXPECT_EQ(slurp(host("Lib/Nul.DWB")), withNul);
}

TEST_F(KStorageTest, AFailedCloseLeavesTheLibraryAsItWas)
{
    makeLibrary(L"Equip", {L"00000001"});
    // Made once, outside the loop, so each pass meets the fault with its source drawing already in
    // place.
    const std::wstring drawing = makeDrawing(L"00000002");
    for (zfaults::Fault f : zfaults::kAllFaults)
        zfaults::ExpectSurvives(f, host("Lib/Equip.DWB"), host("Lib/Equip.DWB.bak"),
                                [&]
                                {
                                    LUGiDrawingStorage st(L"C:\\Lib\\Equip.DWB", 35);
                                    // The storage is opened anew for each fault and so starts from
                                    // the file on disk. The result is true only if opening,
                                    // appending and closing all succeeded, and a failed step skips
                                    // those after it.
                                    return !!st.IsOpen() && st.Append(drawing.c_str(), nullptr) && st.Close();
                                });
}
