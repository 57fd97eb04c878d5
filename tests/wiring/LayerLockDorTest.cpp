// Locking and unlocking layers by name through one "-layer" command line,
// carried out by the host's layer command (which reads wildcards).
#include "wiring/LayerLockDor.h"

#include "WiringFixture.h"

namespace
{
class LayerLockDorTest : public WiringTest
{
protected:
    std::vector<std::wstring> layerCommands() const { return commandsWith(L"-layer"); }
    // The answer tells whether at least one layer changed state, not whether every named layer
    // exists or ends up as asked.
    static bool lockList(std::initializer_list<const wchar_t*> names, bool lock)
    {
        TWCStringList list;
        for (const wchar_t* n : names)
            list.AppendCopy(n);
        return SetLayerLockedDor(list, lock);
    }
};

TEST_F(LayerLockDorTest, OnlyLayersThatChangeGoIntoOneCommandLine)
{
    for (const wchar_t* n : {L"WIRE_A", L"WIRE_B", L"WIRE_C"})
        InitLayer(n, 0);
    lockLayer(L"WIRE_B", true);

    // Of the five names only the first is sent: WIRE_B is locked already, NO_SUCH is not in the
    // drawing, and the last two repeat WIRE_A, case aside.
    EXPECT_TRUE(lockList({L"WIRE_A", L"WIRE_B", L"NO_SUCH", L"wire_a", L"WIRE_A"}, true));
    EXPECT_EQ(layerCommands(), std::vector<std::wstring>{L"\"-layer\" \"LO\" \"WIRE_A\" \"\""});
    EXPECT_TRUE(isLocked(L"WIRE_A"));
    EXPECT_TRUE(isLocked(L"WIRE_B"));
    EXPECT_FALSE(isLocked(L"WIRE_C"));

    EXPECT_TRUE(lockList({L"WIRE_C", L"WIRE_B", L"WIRE_A"}, false));
    // WIRE_C was never locked and drops out; the other two keep the order of the list. The earlier
    // lock command is still recorded, hence back().
    EXPECT_EQ(layerCommands().back(), L"\"-layer\" \"U\" \"WIRE_B,WIRE_A\" \"\"");
    EXPECT_FALSE(isLocked(L"WIRE_A"));
    EXPECT_FALSE(isLocked(L"WIRE_B"));
}

TEST_F(LayerLockDorTest, NothingToChangeIssuesNoCommand)
{
    InitLayer(L"WIRE_A", 0);
    EXPECT_FALSE(lockList({L"WIRE_A", L"0"}, false));
    EXPECT_FALSE(lockList({}, true));
    EXPECT_FALSE(lockList({L"NO_SUCH"}, true));
    EXPECT_FALSE(SetLayerLockedDor(CString(L"WIRE_A"), false));
    // Has to come before the next call, which does issue a command.
    EXPECT_TRUE(layerCommands().empty());

    EXPECT_TRUE(SetLayerLockedDor(CString(L"wire_a"), true));
    EXPECT_TRUE(isLocked(L"WIRE_A"));
    EXPECT_FALSE(SetLayerLockedDor(CString(L"WIRE_A"), true)) << "locked already";
}

TEST_F(LayerLockDorTest, NamesWithWildcardCharactersLockOnlyThemselves)
{
    // Unescaped, "~X" would lock every layer but X, "E.1" also "E-1", and
    // "A,B" two layers.
    for (const wchar_t* n : {L"~X", L"X", L"Y", L"E.1", L"E-1", L"A#1", L"A01", L"[AB]", L"A", L"B"})
        InitLayer(n, 0);
    EXPECT_TRUE(lockList({L"~X", L"E.1", L"A#1", L"[AB]"}, true));
    for (const wchar_t* n : {L"~X", L"E.1", L"A#1", L"[AB]"})
        EXPECT_TRUE(isLocked(n)) << n;
    // Each of these but "0" is a near miss for a pattern: unescaped, "#" stands for a digit, so
    // "A#1" would take in A01, and "[AB]" would match A and B.
    for (const wchar_t* n : {L"X", L"Y", L"E-1", L"A01", L"A", L"B", L"0"})
        EXPECT_FALSE(isLocked(n)) << n;
    // A backquote goes before each special character within a name, while the commas between names
    // stay bare because they separate the list.
    EXPECT_EQ(layerCommands().back(), L"\"-layer\" \"LO\" \"`~X,E`.1,A`#1,`[AB`]\" \"\"");
}
} // namespace
