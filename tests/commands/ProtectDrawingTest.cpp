// "tzbh2" and "tzjs": the lock's stored password forms, the multi-insert it
// makes, the definitions it explodes, and unlocking through a session.
#include "commands/ProtectDrawing.h"
#include "platform/host/commands.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/idmapping.h"
#include "platform/host/symtab.h"
#include "platform/kernel/ksymbols.h"
#include "platform/kernel/ktypes.h"
#include "platform/pipe/pipeents.h"
#include "platform/win/codepage.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/toolkit/EntityBuilders.h"
#include "toolkit/DbHelpers.h"

namespace
{
// Covers the lock from its password record up to a full lock and unlock in a session. The first
// tests call the record functions directly with each stored form. The fixture then builds a
// drawing with custom objects at top level and nested in blocks, and queues the answers up to the
// password; each test adds the password, runs the lock and inspects the multi-insert, its
// definition and its xdata. Unlocking picks that insert and answers the password prompt again.
TEST(PasswordRecordTest, StoredFormsAndAnswers)
{
    const std::wstring digest = MakePasswordRecord(L"密码abc");
    ASSERT_EQ(digest.rfind(L"$s256$", 0), 0u) << WideToUtf8(digest);
    // The record has a fixed length of 6 + 32 + 1 + 64 = 103 characters, whatever the password.
    EXPECT_EQ(digest.size(), 6u + 32 + 1 + 64);
    EXPECT_NE(MakePasswordRecord(L"密码abc"), digest) << "a fresh salt each time";
    // An empty password is stored as an empty record, without prefix or salt, and the table below
    // expects only an empty answer to match it.
    EXPECT_EQ(MakePasswordRecord(L""), L"");
    std::wstring badHex = digest;
    // Index 10 is past the six-character prefix, so the record still counts as the salted form but
    // holds a character that is not hex.
    badHex[10] = L'g';
    // A record with the prefix is matched by the password alone: its own text is refused, and a
    // shortened or damaged record matches nothing tried here, not even itself. Without the prefix
    // the record is older data and matches either as typed or as hex bytes. "616263" is the bytes
    // 61 62 63, so both "abc" and "616263" fit; "61626" has an odd length and fits only itself.
    // "C3DCC2EB" is 密码 at two bytes a character.
    struct Case
    {
        std::wstring stored;
        std::wstring answer;
        bool right;
    } cases[] = {
        {digest, L"密码abc", true},
        {digest, L"密码abd", false},
        {digest, digest, false},
        {digest, L"", false},
        {digest.substr(0, digest.size() - 2), digest.substr(0, digest.size() - 2), false},
        {badHex, L"密码abc", false},
        {badHex, badHex, false},
        {L"$s256$", L"$s256$", false},
        {L"", L"", true},
        {L"", L"x", false},
        {L"616263", L"abc", true},
        {L"616263", L"616263", true},
        {L"616263", L"ABC", false},
        {L"C3DCC2EB", L"密码", true},
        {L"secret", L"secret", true},
        {L"secret", L"Secret", false},
        {L"61626", L"61626", true},
        {L"61626", L"abc", false},
        {L"zz", L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordMatches(c.stored, c.answer), c.right)
            << WideToUtf8(c.stored) << " / " << WideToUtf8(c.answer);
}

TEST(PasswordRecordTest, HexToBytes)
{
    // Starts with a marker value, so the four refused inputs can be shown to leave the vector as
    // it was.
    std::vector<unsigned char> out = {7};
    EXPECT_EQ(HexToBytes("61a", out), 0);
    EXPECT_EQ(HexToBytes("6g", out), 0);
    EXPECT_EQ(HexToBytes("g6", out), 0);
    // A leading blank is refused, though the C number parsers would skip it.
    EXPECT_EQ(HexToBytes(" 1", out), 0);
    EXPECT_EQ(out, std::vector<unsigned char>{7}) << "left untouched";
    // Empty input is valid and replaces the marker with a lone terminating zero.
    EXPECT_EQ(HexToBytes("", out), 1);
    EXPECT_EQ(out, std::vector<unsigned char>{0});
    EXPECT_EQ(HexToBytes("0aFf61", out), 1);
    // Upper and lower case digits mix, and a zero follows the three decoded bytes, so the size is
    // one more than the data.
    EXPECT_EQ(out, (std::vector<unsigned char>{0x0a, 0xff, 0x61, 0}));
}

// Registers both commands under a group of its own, so that TearDown can remove exactly these
// before the session goes.
class ProtectDrawingTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        acedRegCmds->addCommand(L"ZLOCKTEST", L"tzbh2", L"tzbh2", ACRX_CMD_USEPICKSET, CmdProtectDrawing);
        acedRegCmds->addCommand(L"ZLOCKTEST", L"tzjs", L"tzjs", ACRX_CMD_USEPICKSET, CmdUnprotectDrawing);
    }
    void TearDown() override
    {
        acedRegCmds->removeGroup(L"ZLOCKTEST");
        SessionTest::TearDown();
    }
    static AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }
    static AcDbObjectId model() { return db()->modelSpaceId(); }

    // Returns a dimension that is not yet in a database; the caller hands it over with
    // AppendToModel or AppendToSpace.
    static TWireDim* wireDim(double x)
    {
        auto* d = new TWireDim();
        d->SetPScale(1.0);
        d->SetStartPoint(AcGePoint3d(x, 0, 0));
        d->SetEndPoint(AcGePoint3d(x + 10, 10, 0));
        return d;
    }
    // The drawing: a wire dimension, a pipe, a line and a reference to a
    // block that holds a wire dimension inside a nested block; another
    // definition, never referenced, holds one too.
    void build()
    {
        dim = AppendToModel(wireDim(0));
        auto* p = new TDbPipe;
        p->SetStartPoint(AcGePoint3d(0, 20, 0));
        p->SetEndPoint(AcGePoint3d(30, 20, 0));
        pipe = AppendToModel(p);
        line = AppendToModel(new AcDbLine(AcGePoint3d(0, -5, 0), AcGePoint3d(40, -5, 0)));
        // Definitions come before the references to them, since a reference is constructed from
        // the definition's id: INNER, then OUTER holding INNER, then the insert in model space.
        inner = AddBlockDef(L"INNER");
        innerDim = AppendToSpace(wireDim(50), inner);
        outer = AddBlockDef(L"OUTER");
        AppendToSpace(new AcDbBlockReference(AcGePoint3d(0, 0, 0), inner), outer);
        ref = AppendToModel(new AcDbBlockReference(AcGePoint3d(100, 0, 0), outer));
        unused = AddBlockDef(L"UNUSED");
        unusedDim = AppendToSpace(wireDim(0), unused);
        // Answers the opening question with a yes, then selects and ends the selection. The
        // password is left out, so a test calls build() first and queues its password, Enter or
        // Esc after it.
        input().text(L"y");
        input().select({dim, pipe, line, ref});
        input().enter();
    }
    static std::vector<AcDbObjectId> live(AcDbObjectId block)
    {
        // The iterator skips erased entities by default, so the list holds the live ones in block
        // order. A definition that cannot be opened gives an empty list.
        std::vector<AcDbObjectId> out;
        TAcDbObjectPtr<AcDbBlockTableRecord> rec(block, AcDb::kForRead);
        AcDbBlockTableRecordIterator* it = nullptr;
        if (!rec || rec->newIterator(it) != Acad::eOk)
            return out;
        for (; !it->done(); it->step())
        {
            AcDbObjectId id;
            it->getEntityId(id);
            out.push_back(id);
        }
        // newIterator hands the iterator to its caller, which has to delete it.
        delete it;
        return out;
    }
    static std::vector<std::wstring> kinds(AcDbObjectId block)
    {
        std::vector<std::wstring> out;
        for (AcDbObjectId id : live(block))
            out.push_back(TEntitySet(id).GetDxfName());
        return out;
    }
    static bool has(const std::vector<std::wstring>& v, const std::wstring& k)
    {
        return std::find(v.begin(), v.end(), k) != v.end();
    }
    // The multi-insert "tzbh2" made: the one live INSERT of model space
    // that is one.
    static AcDbObjectId lockInsert()
    {
        // Opening as AcDbMInsertBlock fails for other classes, so a plain reference is passed
        // over. The result is a null id when there is no lock, which the failure tests rely on.
        for (AcDbObjectId id : live(model()))
            if (TAcDbObjectPtr<AcDbMInsertBlock>(id, AcDb::kForRead))
                return id;
        return AcDbObjectId();
    }
    AcDbObjectId dim, pipe, line, inner, innerDim, outer, ref, unused, unusedDim;
};

TEST_F(ProtectDrawingTest, LocksTheSelectionIntoAMultiInsertWithAHiddenPassword)
{
    build();
    input().text(L"s3cr3t");
    run(L"tzbh2");

    AcDbObjectId mi = lockInsert();
    ASSERT_FALSE(mi.isNull()) << WideToUtf8(transcript());
    for (AcDbObjectId id : {dim, pipe, line, ref})
        EXPECT_TRUE(id.isErased());
    EXPECT_EQ(live(model()), std::vector<AcDbObjectId>{mi}) << "no temporary piece is left";
    TAcDbObjectPtr<AcDbMInsertBlock> m(mi, AcDb::kForRead);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->position(), AcGePoint3d(0, 0, 0));
    EXPECT_EQ(std::wstring(m->layer()), L"0");
    EXPECT_EQ(m->columns(), 1);
    // Two rows with zero spacing put both copies in the same place, so the drawing looks as it did
    // before.
    EXPECT_EQ(m->rows(), 2);
    EXPECT_EQ(m->rowSpacing(), 0.0);
    EXPECT_EQ(m->columnSpacing(), 0.0);
    AcDbObjectId block = m->blockTableRecord();
    // The insert is closed here, after its definition's id has been read, so that the unlock
    // command further down can open and erase it.
    m.Close();
    std::vector<std::wstring> content = kinds(block);
    EXPECT_FALSE(has(content, L"ZOR_WIREDIM"));
    EXPECT_FALSE(has(content, L"ZOR_PIPE"));
    EXPECT_TRUE(has(content, L"LINE"));
    EXPECT_TRUE(has(content, L"INSERT"));
    // At least four: one or more pieces each from the dimension and the pipe, plus the line and
    // the reference.
    EXPECT_GE(content.size(), 4u);

    EXPECT_TRUE(innerDim.isErased()) << "nested definitions the selection uses are exploded";
    EXPECT_FALSE(has(kinds(inner), L"ZOR_WIREDIM"));
    EXPECT_FALSE(kinds(inner).empty());
    EXPECT_FALSE(unusedDim.isErased()) << "a definition the selection does not use stays";

    std::wstring stored = ReadXdata(TEntitySet(mi), L"LU_PASSWORD").GetString();
    EXPECT_EQ(stored.rfind(L"$s256$", 0), 0u);
    EXPECT_FALSE(transcriptHas(L"s3cr3t"));
    // The typed password must not show up in the session's records of input, prompts or unanswered
    // input.
    for (const wchar_t* kind : {L"input", L"prompt", L"unanswered"})
        for (const std::wstring& r : records(kind))
            EXPECT_EQ(r.find(L"s3cr3t"), std::wstring::npos) << kind;
    EXPECT_TRUE(transcriptHas(L"请输入密码<空>:"));

    // Wrong, then right.
    input().pick(mi);
    input().text(L"wrong");
    run(L"tzjs");
    EXPECT_TRUE(transcriptHas(L"密码错误，无法解锁！"));
    EXPECT_FALSE(mi.isErased());
    // The wrong answer left the insert alive, so the same id can be picked again.
    input().pick(mi);
    input().text(L"s3cr3t");
    run(L"tzjs");
    EXPECT_TRUE(mi.isErased());
    std::vector<std::wstring> back = kinds(model());
    EXPECT_TRUE(has(back, L"LINE"));
    EXPECT_FALSE(has(back, L"ZOR_WIREDIM")) << "the maker's objects stay exploded";
    EXPECT_FALSE(transcriptHas(L"s3cr3t"));
}

TEST_F(ProtectDrawingTest, EscAtThePasswordLeavesTheDrawingAlone)
{
    build();
    // Esc takes the place of the password, after the selection has been made but before anything
    // is exploded.
    input().esc();
    run(L"tzbh2");
    EXPECT_TRUE(lockInsert().isNull());
    for (AcDbObjectId id : {dim, pipe, line, ref, innerDim})
        EXPECT_FALSE(id.isErased());
    // The dimension, the pipe, the line and the reference.
    EXPECT_EQ(live(model()).size(), 4u);
}

// A clone that fails part-way: what the run added goes, the drawing stays
// as it was, and the user is told.
TEST_F(ProtectDrawingTest, AFailedCloneLeavesTheDrawingAsItWas)
{
    build();
    const std::vector<AcDbObjectId> before = live(model());
    // Lists every name in the block table, anonymous ones included, so a definition left behind by
    // the failed run shows up when the two lists are compared. Each record is closed inside the
    // loop, and the table at the end.
    auto blockNames = [&]
    {
        std::vector<std::wstring> out;
        AcDbBlockTable* t = nullptr;
        EXPECT_EQ(db()->getBlockTable(t, AcDb::kForRead), Acad::eOk);
        AcDbSymbolTableIterator* it = nullptr;
        EXPECT_EQ(t->newIterator(it), Acad::eOk);
        for (; !it->done(); it->step())
        {
            AcDbSymbolTableRecord* r = nullptr;
            if (it->getRecord(r) != Acad::eOk)
                continue;
            const wchar_t* name = nullptr;
            r->getName(name);
            out.push_back(name ? name : L"");
            r->close();
        }
        delete it;
        t->close();
        return out;
    };
    const std::vector<std::wstring> blocksBefore = blockNames();
    // The pipe's pieces, the second of the selection, do not clone.
    zhost::setDeepCloneFault([](int call) { return call == 2 ? Acad::eOutOfMemory : Acad::eOk; });
    input().text(L"pw");
    run(L"tzbh2");
    // Cleared straight after the run, since the hook is not part of the session and would also
    // fail clones made by later tests.
    zhost::setDeepCloneFault(nullptr);

    EXPECT_TRUE(transcriptHas(L"复制对象失败，加密未完成，图形未改动。")) << WideToUtf8(transcript());
    EXPECT_TRUE(lockInsert().isNull());
    EXPECT_EQ(live(model()), before) << "the pieces made for the clone are gone, the selection stays";
    for (AcDbObjectId id : {dim, pipe, line, ref, innerDim, unusedDim})
        EXPECT_FALSE(id.isErased());
    EXPECT_EQ(blockNames(), blocksBefore) << "the anonymous block goes with its content";
}

TEST_F(ProtectDrawingTest, AnyAnswerButYesEndsWithoutChange)
{
    // "yes" is refused just like an empty answer or "n"; build() passes the same question with a
    // single "y".
    for (const wchar_t* a : {L"", L"n", L"yes"})
    {
        input().text(a);
        run(L"tzbh2");
    }
    EXPECT_TRUE(live(model()).empty());
    // The selection prompt never appears, so the command ended at the question and not later for
    // lack of objects.
    EXPECT_FALSE(transcriptHas(L"请选择范围"));
}

TEST_F(ProtectDrawingTest, EmptyPasswordUnlocksWithEnterAndEscUnlocksNothing)
{
    build();
    // Enter at the password prompt gives the empty password, and the lock is still made.
    input().enter();
    run(L"tzbh2");
    AcDbObjectId mi = lockInsert();
    ASSERT_FALSE(mi.isNull());
    EXPECT_EQ(std::wstring(ReadXdata(TEntitySet(mi), L"LU_PASSWORD").GetString()), L"");
    input().pick(mi);
    // Both Esc and Enter leave the answer without text, so the command has to tell them apart by
    // the prompt's result.
    input().esc();
    run(L"tzjs");
    EXPECT_FALSE(mi.isErased()) << "Esc is not the empty password";
    input().pick(mi);
    input().enter();
    run(L"tzjs");
    EXPECT_TRUE(mi.isErased());
}

TEST_F(ProtectDrawingTest, LegacyHexValueAndPlainReferences)
{
    AcDbObjectId block = AddBlockDef(L"*U");
    AppendToSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)), block);
    // One column, two rows and no spacing, the same shape the lock command makes.
    AcDbObjectId mi = AppendToModel(new AcDbMInsertBlock(AcGePoint3d(0, 0, 0), block, 1, 2, 0, 0));
    // The older form of the record, without a prefix: the hex bytes of "abc".
    ASSERT_TRUE(WriteXdata(TEntitySet(mi), L"LU_PASSWORD", L"616263"));
    AcDbObjectId plain = AppendToModel(new AcDbBlockReference(AcGePoint3d(0, 0, 0), block));

    input().pick(plain);
    input().enter();
    run(L"tzjs");
    EXPECT_FALSE(plain.isErased()) << "a plain reference is no lock";
    // Both inserts are still there and nothing was exploded into model space.
    EXPECT_EQ(live(model()).size(), 2u);

    input().pick(mi);
    input().text(L"abc");
    run(L"tzjs");
    EXPECT_TRUE(mi.isErased());
    EXPECT_TRUE(has(kinds(model()), L"LINE"));
}

TEST_F(ProtectDrawingTest, ExplodeBlockRecordKeepsWhatGivesNoPieces)
{
    AcDbObjectId def = AddBlockDef(L"B");
    AcDbObjectId d = AppendToSpace(wireDim(0), def);
    AcDbObjectId l = AppendToSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)), def);
    TAcDbObjectPtr<AcDbBlockTableRecord> rec(def, AcDb::kForWrite);
    ASSERT_TRUE(rec);
    // Counts the entities exploded, not the pieces: the dimension is one, and the line, which
    // gives none, is not counted.
    EXPECT_EQ(ExplodeBlockRecordEntities(rec), 1);
    // Closed before live() opens the same definition for reading, which a pending write would
    // block.
    rec.Close();
    EXPECT_TRUE(d.isErased());
    EXPECT_FALSE(l.isErased());
    // The kept line plus at least one piece of the dimension.
    EXPECT_GT(live(def).size(), 1u);
    EXPECT_EQ(ExplodeBlockRecordEntities(nullptr), 0);
}
} // namespace
