// The kernel's registry classes over the session registry.
#include "platform/kernel/kglobals.h"
#include "platform/kernel/kregistry.h"
#include "tests/platform/win/TempRoot.h"

#include <cmath>
#include <limits>

// Checks the typed values of TRegProperty and the root switch of TRegObject against a registry
// file in the test's temporary root. SetUp points the process at that file and selects
// HKEY_CURRENT_USER, and TearDown goes back to the former file. Both settings are shared by the
// whole process, so a test that changes the root key depends on TearDown to reset it. The tests
// write through one TRegProperty and mostly read back through another on the same key, or through
// the plain Win32 calls.
class KRegistryTest : public TempRootTest
{
protected:
    void SetUp() override
    {
        TempRootTest::SetUp();
        // Read before the swap below, because TearDown has no other source for the former path.
        oldRegistry = zwin::GetRegistryFile();
        // A fatal failure in SetUp keeps the test body from running, so a failed swap cannot send
        // the test's values to the former registry file.
        ASSERT_TRUE(zwin::SetRegistryFile(Host("registry.reg")));
        TRegObject::SetTopRootKey(HKEY_CURRENT_USER);
    }
    void TearDown() override
    {
        // TopRootKeyChoosesTheTree ends on HKEY_LOCAL_MACHINE, and a failed ASSERT can end a test
        // early, so the root is reset here.
        TRegObject::SetTopRootKey(HKEY_CURRENT_USER);
        if (!oldRegistry.empty())
            zwin::SetRegistryFile(oldRegistry);
        TempRootTest::TearDown();
    }
    std::string oldRegistry;
};

TEST_F(KRegistryTest, TypedValuesRoundTripBelowTheProductLocation)
{
    TRegProperty prop(GetRegLocation(), L"DorixConfig");
    EXPECT_TRUE(prop.SetValue(L"Count", 42));
    EXPECT_TRUE(prop.SetValue(L"Negative", -7));
    EXPECT_TRUE(prop.SetValue(L"Scale", 0.1));
    EXPECT_TRUE(prop.SetValue(L"Name", L"照明 导线 ", false));

    TRegProperty again(GetRegLocation(), L"dorixconfig"); // key names ignore case
    int count = 0, negative = 0;
    double scale = 0;
    CString name;
    EXPECT_TRUE(again.GetValue(L"count", count));
    EXPECT_TRUE(again.GetValue(L"Negative", negative));
    EXPECT_TRUE(again.GetValue(L"Scale", scale));
    EXPECT_TRUE(again.GetValue(L"Name", name));
    EXPECT_EQ(count, 42);
    EXPECT_EQ(negative, -7);
    EXPECT_EQ(scale, 0.1); // exactly: written with 17 digits
    EXPECT_STREQ(name, L"照明 导线 ");

    // The value kinds on the registry: a DWORD and texts.
    HKEY key = nullptr;
    // Opened without TRegProperty, so this pins the real path that GetRegLocation() stands for.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\ZOR\\ZAPI\\DorixConfig", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Count", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(RegQueryValueExW(key, L"Scale", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    RegCloseKey(key);
}

TEST_F(KRegistryTest, MissesLeaveTheDestinationAndMakeNoKey)
{
    TRegProperty prop(GetRegLocation(), L"KuvConfig");
    int i = 5;
    double d = 2.5;
    CString s = L"keep";
    // The destinations start at 5, 2.5 and "keep", so a failed read that zeroed or cleared one
    // would show.
    EXPECT_FALSE(prop.GetValue(L"Missing", i));
    EXPECT_FALSE(prop.GetValue(L"Missing", d));
    EXPECT_FALSE(prop.GetValue(L"Missing", s));
    EXPECT_EQ(i, 5);
    EXPECT_EQ(d, 2.5);
    EXPECT_STREQ(s, L"keep");
    // Has to come before the SetValue below, which creates the key.
    EXPECT_FALSE(prop.Exists());

    prop.SetValue(L"Text", L"abc");
    EXPECT_FALSE(prop.GetValue(L"Text", i)); // no number
    EXPECT_EQ(i, 5);
}

TEST_F(KRegistryTest, ValuesConvertBetweenKinds)
{
    TRegProperty prop(GetRegLocation(), L"KuvConfig");
    prop.SetValue(L"Int", 3);
    prop.SetValue(L"Real", 2.75);
    prop.SetValue(L"IntText", L"12", false);
    int i = 0;
    double d = 0;
    CString s;
    EXPECT_TRUE(prop.GetValue(L"Int", d));
    EXPECT_EQ(d, 3.0);
    EXPECT_TRUE(prop.GetValue(L"Int", s));
    EXPECT_STREQ(s, L"3");
    // The fraction is cut, not rounded: 2.75 reads as 2, where rounding would give 3.
    EXPECT_TRUE(prop.GetValue(L"Real", i));
    EXPECT_EQ(i, 2);
    EXPECT_TRUE(prop.GetValue(L"IntText", i));
    EXPECT_EQ(i, 12);
}

TEST_F(KRegistryTest, RealsKeepEveryBit)
{
    TRegProperty prop(GetRegLocation(), L"");
    const double values[] = {1.0 / 3.0, -1e-300, 123456789.123456789, std::numeric_limits<double>::max(),
                             0.0};
    for (double v : values)
    {
        ASSERT_TRUE(prop.SetValue(L"R", v));
        // None of the values is -1, so the pass with 0.0 cannot succeed on an untouched variable.
        double back = -1;
        ASSERT_TRUE(prop.GetValue(L"R", back));
        EXPECT_EQ(back, v);
    }
}

TEST_F(KRegistryTest, TopRootKeyChoosesTheTree)
{
    TRegObject::SetTopRootKey(HKEY_LOCAL_MACHINE);
    TRegProperty machine(GetRegLocation(), L"Settings");
    machine.SetValue(L"Where", 1);
    TRegObject::SetTopRootKey(HKEY_CURRENT_USER);
    int where = 0;
    EXPECT_FALSE(TRegProperty(GetRegLocation(), L"Settings").GetValue(L"Where", where));
    TRegObject::SetTopRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(TRegProperty(GetRegLocation(), L"Settings").GetValue(L"Where", where));
    EXPECT_EQ(where, 1);
}
