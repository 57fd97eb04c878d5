// System variables and their guard, the document lock and the drawing's
// configuration mode.
#include "platform/host/commands.h"
#include "platform/host/sysvars.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kglobals.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/DbHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Checks the system-variable helpers, the guard that restores a variable at scope end, the
// document lock and the mode number kept in a drawing's configuration object. The fixture reads
// variables back through acedGetVar, not through LUGetVar, so that writing and reading are tested
// apart. The configuration tests depend on the global ZorGeLib::g_pCurrentDb, which selects the
// database; while it is null, the working drawing is used.
class DbHelpersVarsTest : public ToolkitTest
{
protected:
    void TearDown() override
    {
        // Cleared however the test ended, so that no later test meets a pointer to a database that
        // is gone.
        ZorGeLib::g_pCurrentDb = nullptr;
        ToolkitTest::TearDown();
    }
    // The readers use EXPECT because gtest's ASSERT macros work only in functions returning void;
    // after a mismatch the test goes on with whatever value was read.
    int shortVar(const wchar_t* name) const
    {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(name, &rb), RTNORM);
        EXPECT_EQ(rb.restype, RTSHORT);
        return rb.resval.rint;
    }
    double realVar(const wchar_t* name) const
    {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(name, &rb), RTNORM);
        EXPECT_EQ(rb.restype, RTREAL);
        return rb.resval.rreal;
    }
    // Gives "?" for a variable that is not a string or has no text, so a wrong type shows up in
    // the comparison.
    std::wstring stringVar(const wchar_t* name) const
    {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(name, &rb), RTNORM);
        std::wstring s = rb.restype == RTSTR && rb.resval.rstring ? rb.resval.rstring : L"?";
        // The union holds a pointer only for RTSTR; for other types these bytes are a number and
        // must not be freed. The text is already copied into s.
        if (rb.restype == RTSTR)
            delete[] rb.resval.rstring;
        return s;
    }
    // Opening for write supplies the configuration object where the drawing has none, whereas the
    // read in hasConfig then gives null. The object is closed so that the helpers under test can
    // open it.
    void makeConfig(AcDbDatabase* database, uint16_t mode)
    {
        TDbConfig* config = GetDwgGlobal(AcDb::kForWrite, database);
        ASSERT_NE(config, nullptr);
        config->SetMode(mode);
        config->close();
    }
    bool hasConfig(AcDbDatabase* database) const
    {
        TDbConfig* config = GetDwgGlobal(AcDb::kForRead, database);
        if (!config)
            return false;
        config->close();
        return true;
    }
};

// ---------------------------------------------------------------- LUGetVar, LUSetVar

TEST_F(DbHelpersVarsTest, GetVarReadsShortsOnly)
{
    int value = -1;
    ASSERT_EQ(LUSetVar(L"OSMODE", 37), RTNORM);
    EXPECT_EQ(LUGetVar(L"osmode", &value), RTNORM);
    EXPECT_EQ(value, 37);

    struct Case
    {
        const wchar_t* name;
        const char* why;
    };
    for (const Case& c :
         {Case{L"LTSCALE", "a real"}, Case{L"CLAYER", "a string"}, Case{L"NO_SUCH_VAR", "no variable"}})
    {
        // Set anew on each pass, so every failing read is shown to leave the caller's variable
        // alone.
        value = -77;
        EXPECT_EQ(LUGetVar(c.name, &value), RTERROR) << c.why;
        EXPECT_EQ(value, -77) << c.why << ": the value is left alone";
    }
}

TEST_F(DbHelpersVarsTest, SetVarPassesOnTheHostsAnswer)
{
    EXPECT_EQ(LUSetVar(L"CMDECHO", 0), RTNORM);
    EXPECT_EQ(shortVar(L"CMDECHO"), 0);
    EXPECT_EQ(LUSetVar(L"OSMODE", -5), RTERROR) << "out of the variable's range";
    EXPECT_EQ(LUSetVar(L"NO_SUCH_VAR", 1), RTERROR);

    EXPECT_EQ(LUSetVar(L"USERS5", L"图层"), RTNORM);
    EXPECT_EQ(stringVar(L"USERS5"), L"图层");
    // The host accepts only the name of an existing layer here; the refused call leaves the
    // current layer at 0.
    EXPECT_EQ(LUSetVar(L"CLAYER", L"MISSING_LAYER"), RTERROR);
    EXPECT_EQ(stringVar(L"CLAYER"), L"0");
    EXPECT_EQ(LUSetVar(L"OSMODE", L"12"), RTERROR) << "a string for a number";
}

// ---------------------------------------------------------------- TPushAcadVar

TEST_F(DbHelpersVarsTest, GuardSetsForTheScopeAndRestores)
{
    // The value runs 4133, 0, 512, 0, 4133. The inner guard gives back the outer guard's 0, not
    // the first value, because each one saves what it finds and they are destroyed in reverse
    // order.
    ASSERT_EQ(LUSetVar(L"OSMODE", 4133), RTNORM);
    {
        TPushAcadVar<int, 0> outer(L"OSMODE", 0);
        EXPECT_EQ(shortVar(L"OSMODE"), 0);
        {
            TPushAcadVar<int, 0> inner(L"OSMODE", 512);
            EXPECT_EQ(shortVar(L"OSMODE"), 512);
        }
        EXPECT_EQ(shortVar(L"OSMODE"), 0);
    }
    EXPECT_EQ(shortVar(L"OSMODE"), 4133);
}

TEST_F(DbHelpersVarsTest, GuardWritesNothingBackIntoAVariableItCouldNotRead)
{
    // LTSCALE is a real: it takes a short but does not read as one.
    {
        // The new value is set even though the old one could not be saved. IsSaved() is then false
        // and the destructor writes nothing, so LTSCALE keeps 3.0 after the scope.
        TPushAcadVar<int, 0> guard(L"LTSCALE", 3);
        EXPECT_FALSE(guard.IsSaved());
        EXPECT_DOUBLE_EQ(realVar(L"LTSCALE"), 3.0);
    }
    EXPECT_DOUBLE_EQ(realVar(L"LTSCALE"), 3.0) << "no 80 written into it";

    {
        TPushAcadVar<int, 0> guard(L"NO_SUCH_VAR", 1);
        EXPECT_FALSE(guard.IsSaved());
    }
    EXPECT_EQ(zhost::sysvarType(L"NO_SUCH_VAR"), 0);
}

// ---------------------------------------------------------------- TAutoDocLock

bool g_lockedInCommand = true;
// A command function takes no arguments and returns nothing, so it reports to the test through
// these globals.
AcAp::DocLockMode g_modeInCommand = AcAp::kNone;

void CmdLockInCommand()
{
    TAutoDocLock lock;
    g_lockedInCommand = lock.IsLocked();
    g_modeInCommand = curDoc()->myLockMode();
}

TEST_F(DbHelpersVarsTest, DocLockIsTakenOnlyOutsideCommands)
{
    // The test body runs outside any command, where no lock is held yet and the guard has to take
    // one.
    ASSERT_TRUE(acDocManager->isApplicationContext());
    EXPECT_EQ(doc()->myLockMode(), AcAp::kNotLocked);
    {
        TAutoDocLock lock;
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_EQ(doc()->myLockMode(), AcAp::kWrite);
    }
    EXPECT_EQ(doc()->myLockMode(), AcAp::kNotLocked);

    ASSERT_EQ(acedRegCmds->addCommand(L"ZTK", L"ztklock", L"ztklock", ACRX_CMD_MODAL, CmdLockInCommand),
              Acad::eOk);
    // Reset to true, so the false expected below can only come from the command having run.
    g_lockedInCommand = true;
    EXPECT_EQ(run(L"ztklock"), RTNORM);
    EXPECT_FALSE(g_lockedInCommand) << "the command's own lock covers it";
    EXPECT_EQ(g_modeInCommand, AcAp::kWrite);
    // Removes the registration, so that the command does not outlive this test.
    acedRegCmds->removeGroup(L"ZTK");
}

// ---------------------------------------------------------------- configuration mode

TEST_F(DbHelpersVarsTest, ConfigModeOfADrawingWithoutConfigurationIs3AndStaysUnset)
{
    ASSERT_FALSE(hasConfig(db()));
    int saved = GetDwgConfigMode();
    EXPECT_EQ(saved, 3);
    // Without a configuration object, setting answers 0 and creates none. A caller that saves the
    // mode, changes it and puts it back therefore leaves such a drawing as it was.
    EXPECT_EQ(SetDwgConfigMode(1), 0);
    EXPECT_EQ(SetDwgConfigMode(saved), 0);
    EXPECT_FALSE(hasConfig(db())) << "no configuration object is made";
}

TEST_F(DbHelpersVarsTest, ConfigModeKeepsTheLow16BitsUnsigned)
{
    makeConfig(db(), 0);
    struct Case
    {
        int set;
        int got;
    };
    // The mode is stored as a uint16_t: 0x12345 keeps only 0x2345, and -1 comes back as 65535,
    // never as a negative number.
    for (const Case& c : {Case{1, 1}, Case{65535, 65535}, Case{0x12345, 0x2345}, Case{-1, 65535}, Case{0, 0}})
    {
        EXPECT_EQ(SetDwgConfigMode(c.set), 1) << c.set;
        EXPECT_EQ(GetDwgConfigMode(), c.got) << c.set;
    }
    EXPECT_EQ(doc()->myLockMode(), AcAp::kNotLocked) << "the lock for the write is given back";
}

TEST_F(DbHelpersVarsTest, ConfigModeFollowsTheKernelsCurrentDatabase)
{
    makeConfig(db(), 7);
    auto side = std::make_unique<AcDbDatabase>(true, true);
    makeConfig(side.get(), 2);

    ZorGeLib::g_pCurrentDb = side.get();
    EXPECT_EQ(GetDwgConfigMode(), 2);
    EXPECT_EQ(SetDwgConfigMode(1), 1);
    ZorGeLib::g_pCurrentDb = nullptr;

    EXPECT_EQ(GetDwgConfigMode(), 7) << "the working drawing is untouched";
    ZorGeLib::g_pCurrentDb = side.get();
    // The 1 written while this database was selected is still there, and the working drawing kept
    // its 7.
    EXPECT_EQ(GetDwgConfigMode(), 1);
    // Cleared before side is destroyed at the end of the scope.
    ZorGeLib::g_pCurrentDb = nullptr;
}
} // namespace
