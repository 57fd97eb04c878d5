// Run-time class information, dynamic creation, and ASSERT.
#include "MfcFixture.h"

#include <gmock/gmock.h>

#include <memory>

using ::testing::EndsWith;

namespace
{
// Declares small CObject classes with different levels of run-time support and checks what each
// level allows. The dynamic one knows its name and base, the creatable one can also be made by
// name, and the serial one has a schema number as well. The tests compare CRuntimeClass pointers,
// which works because a class has a single such record. The last test uses the fixture's record to
// see what a failed ASSERT leaves behind.
class CWallIdentify : public CObject
{
    DECLARE_DYNAMIC(CWallIdentify)
};
IMPLEMENT_DYNAMIC(CWallIdentify, CObject)

class CWallData : public CObject
{
    DECLARE_SERIAL(CWallData)
public:
    // A value other than zero, so that a test can tell that CreateObject ran the constructor.
    int marker = 7;
};
IMPLEMENT_SERIAL(CWallData, CObject, VERSIONABLE_SCHEMA | 1)

class CDerivedWall : public CWallData
{
    DECLARE_DYNCREATE(CDerivedWall)
};
IMPLEMENT_DYNCREATE(CDerivedWall, CWallData)

class RuntimeClassTest : public MfcTest
{
};
} // namespace

TEST_F(RuntimeClassTest, ClassesKnowTheirNamesAndBases)
{
    CDerivedWall w;
    // Going through the base type shows that GetRuntimeClass is virtual and reports the real
    // class.
    const CObject& o = w;
    EXPECT_STREQ(o.GetRuntimeClass()->m_lpszClassName, "CDerivedWall");
    EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CWallData)));
    EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CObject)));
    // Sharing the base CObject is not enough: the check follows the bases upwards and does not
    // look at siblings.
    EXPECT_FALSE(o.IsKindOf(RUNTIME_CLASS(CWallIdentify)));
    EXPECT_EQ(RUNTIME_CLASS(CDerivedWall)->GetBaseClass(), RUNTIME_CLASS(CWallData));
    EXPECT_EQ(CWallData::classCWallData.m_wSchema, VERSIONABLE_SCHEMA | 1);
    EXPECT_TRUE(CWallData().IsSerializable());
    EXPECT_FALSE(CWallIdentify().IsSerializable());

    CListBox list;
    EXPECT_TRUE(list.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(list.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_FALSE(list.IsKindOf(RUNTIME_CLASS(CComboBox)));
}

TEST_F(RuntimeClassTest, CreatableClassesAreFoundByNameAndMade)
{
    CRuntimeClass* cls = CRuntimeClass::FromName(L"CWallData");
    ASSERT_EQ(cls, RUNTIME_CLASS(CWallData));
    // CreateObject returns a new object that the caller owns, and CObject's virtual destructor
    // lets it be deleted through the base pointer.
    std::unique_ptr<CObject> made(cls->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CWallData));
    EXPECT_EQ(static_cast<CWallData*>(made.get())->marker, 7);
    EXPECT_EQ(CRuntimeClass::FromName("CDerivedWall"), RUNTIME_CLASS(CDerivedWall));
    EXPECT_EQ(CRuntimeClass::FromName("CWallIdentify"), nullptr) << "not creatable, not registered";
    EXPECT_EQ(RUNTIME_CLASS(CWallIdentify)->CreateObject(), nullptr);
}

TEST_F(RuntimeClassTest, AFailedAssertIsRecordedAndExecutionGoesOn)
{
    int after = 0;
    // This is the MFC macro and not one of GoogleTest's. It is false on purpose, and the line
    // after it must still run.
    ASSERT(1 + 1 == 3);
    after = 1;
    ASSERT(after == 1);
    EXPECT_EQ(after, 1);
    std::vector<std::wstring> asserts = recorded(L"assert");
    // The second ASSERT holds and adds nothing, so one entry remains.
    ASSERT_EQ(asserts.size(), 1u);
    // The entry has the form file(line): expression. The line number is left out of the checks, so
    // moving the code does not break them.
    EXPECT_THAT(asserts[0], EndsWith(L"): 1 + 1 == 3"));
    // Searching backwards from 0 can match only at the start, so a result of 0 means the entry
    // begins with the file name.
    EXPECT_EQ(asserts[0].rfind(L"RuntimeClassTest.cpp(", 0), 0u);
}
