// The module's one-string extended data: written, read back, replaced.
#include "platform/host/entdata.h"
#include "platform/kernel/ktypes.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/DbHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Checks WriteXdata and ReadXdata, which keep one string on an entity under an application name.
// Writing registers the name, then replaces that application's section and leaves others alone;
// reading gives the string directly after the name, or an empty one. The tests plant and inspect
// the data as raw result-buffer chains, which they have to release with acutRelRb.
class DbHelpersXdataTest : public ToolkitTest
{
protected:
    // Sets extended data straight through the host, as another program would.
    void setRaw(AcDbObjectId id, resbuf* chain)
    {
        AcDbEntity* ent = nullptr;
        ASSERT_EQ(acdbOpenObject(ent, id, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(ent->setXData(chain), Acad::eOk);
        ent->close();
        // Frees the caller's chain, so a list can be built right in the call but must not be used
        // afterwards.
        acutRelRb(chain);
    }
    bool registered(const wchar_t* app) const { return TSymbolTableRecord(L"APPID").Has(app); }
};

TEST_F(DbHelpersXdataTest, WrittenValueReadsBackAndASecondWriteReplacesIt)
{
    AcDbObjectId line = addLine(0, 0, 10, 0);
    EXPECT_FALSE(registered(L"ZOR_LABEL"));
    EXPECT_EQ(WriteXdata(TEntitySet(line), L"ZOR_LABEL", L"WL-1 给水"), 1);
    EXPECT_TRUE(registered(L"ZOR_LABEL"));
    EXPECT_EQ(ReadXdata(TEntitySet(line), L"ZOR_LABEL"), CString(L"WL-1 给水"));
    EXPECT_EQ(ReadXdata(TEntitySet(line), L"zor_label"), CString(L"WL-1 给水"))
        << "application names ignore case";

    EXPECT_EQ(WriteXdata(TEntitySet(line), L"ZOR_LABEL", L"WL-2"), 1);
    EXPECT_EQ(ReadXdata(TEntitySet(line), L"ZOR_LABEL"), CString(L"WL-2"));
    resbuf* raw = rawXdata(line, L"ZOR_LABEL");
    ASSERT_NE(raw, nullptr);
    // Two buffers, the application name and one string: the second write replaced the first value
    // and did not add to it.
    EXPECT_EQ(acutRbLength(raw), 2);
    acutRelRb(raw);
}

TEST_F(DbHelpersXdataTest, WriteReplacesLongerDataOfTheSameApplicationOnly)
{
    AcDbObjectId line = addLine(0, 0, 10, 0);
    acdbRegApp(L"ZOR_LABEL");
    acdbRegApp(L"OTHER");
    // Code 1001 starts an application's section, 1000 is a string, 1070 a short integer and 1040 a
    // real; the final 0 ends the argument list. ZOR_LABEL's four buffers should shrink to two.
    setRaw(line, acutBuildList(1001, L"ZOR_LABEL", 1000, L"old", 1070, 5, 1040, 2.5, 1001, L"OTHER", 1000,
                               L"kept", 0));

    EXPECT_EQ(WriteXdata(TEntitySet(line), L"ZOR_LABEL", L"new"), 1);
    resbuf* raw = rawXdata(line, L"ZOR_LABEL");
    resbuf* expected = acutBuildList(1001, L"ZOR_LABEL", 1000, L"new", 0);
    EXPECT_TRUE(acutRbEqual(raw, expected));
    acutRelRb(raw);
    acutRelRb(expected);
    EXPECT_EQ(ReadXdata(TEntitySet(line), L"OTHER"), CString(L"kept"));
}

TEST_F(DbHelpersXdataTest, ReadGivesEmptyForAnythingButAStringAfterTheName)
{
    AcDbObjectId number = addLine(0, 0, 10, 0);
    AcDbObjectId bare = addLine(0, 5, 10, 5);
    AcDbObjectId none = addLine(0, 9, 10, 9);
    acdbRegApp(L"ZOR_LABEL");
    // The string comes second, after a number, and must not be picked up.
    setRaw(number, acutBuildList(1001, L"ZOR_LABEL", 1070, 12, 1000, L"late", 0));
    setRaw(bare, acutBuildList(1001, L"ZOR_LABEL", 0));

    EXPECT_EQ(ReadXdata(TEntitySet(number), L"ZOR_LABEL"), CString(L""));
    EXPECT_EQ(ReadXdata(TEntitySet(bare), L"ZOR_LABEL"), CString(L""));
    EXPECT_EQ(ReadXdata(TEntitySet(none), L"ZOR_LABEL"), CString(L""));
    // An empty set has no entity to read and gives the same empty string.
    EXPECT_EQ(ReadXdata(TEntitySet(), L"ZOR_LABEL"), CString(L""));
}

TEST_F(DbHelpersXdataTest, AnEntityThatDoesNotOpenIsNotWrittenButTheNameIsRegistered)
{
    AcDbObjectId line = addLine(0, 0, 10, 0);
    ASSERT_EQ(WriteXdata(TEntitySet(line), L"ZOR_LABEL", L"before"), 1);
    AcDbEntity* held = nullptr;
    ASSERT_EQ(acdbOpenObject(held, line, AcDb::kForWrite), Acad::eOk);
    // The name is registered before the entity is opened, so the registration outlasts the failed
    // write, as checked below.
    EXPECT_EQ(WriteXdata(TEntitySet(line), L"ZOR_MARK", L"x"), 0);
    EXPECT_EQ(WriteXdata(TEntitySet(line), L"ZOR_LABEL", L"after"), 0);
    // Released so that ReadXdata can open the line.
    held->close();
    EXPECT_TRUE(registered(L"ZOR_MARK"));
    EXPECT_EQ(ReadXdata(TEntitySet(line), L"ZOR_LABEL"), CString(L"before"));
    EXPECT_EQ(ReadXdata(TEntitySet(line), L"ZOR_MARK"), CString(L""));
}

TEST_F(DbHelpersXdataTest, ARefusedSetAnswers0AndKeepsTheOldValue)
{
    // The host takes at most 255 bytes in one string.
    AcDbObjectId line = addLine(0, 0, 10, 0);
    ASSERT_EQ(WriteXdata(TEntitySet(line), L"ZOR_LABEL", L"before"), 1);
    std::wstring tooLong(300, L'x');
    // 300 one-byte characters exceed the limit. The old section is not removed ahead of the
    // refused set, so "before" survives.
    EXPECT_EQ(WriteXdata(TEntitySet(line), L"ZOR_LABEL", tooLong.c_str()), 0);
    EXPECT_EQ(ReadXdata(TEntitySet(line), L"ZOR_LABEL"), CString(L"before"));
}
} // namespace
