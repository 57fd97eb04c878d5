// The AutoLISP bridge: functions defined per document, arguments, results,
// acedInvoke and calls from the command prompt.

#include "platform/host/arxload.h"
#include "platform/host/docman.h"
#include "platform/host/lisp.h"
#include "session_fixture.h"

namespace
{
// Tests calls between AutoLISP and module code by means of a fake module. Its entry function
// defines two functions whenever a drawing is loaded, and later serves the calls by looking at the
// function code. Tests reach them by a typed expression, by callLisp or by acedInvoke, then check
// the returned list or the transcript. g_seen carries the argument types of the latest zargs call
// from the entry function to the test.
std::wstring g_seen;

// A module stand-in: defines "zsum" (code 3) and "zargs" (code 4) per drawing.
AcRx::AppRetCode FakeEntry(AcRx::AppMsgCode msg, void*)
{
    if (msg == AcRx::kLoadDwgMsg)
    {
        acedDefun(L"zsum", 3);
        acedDefun(L"zargs", 4);
    }
    else if (msg == AcRx::kInvkSubrMsg)
    {
        // The code is the one given to acedDefun and is all that tells the two functions apart
        // here.
        if (acedGetFunCode() == 3)
        {
            long sum = 0;
            // Shorts are read from rint and everything else as a long. A value like 40000 is above
            // 32767, the top of a 16-bit short, so it needs the second branch.
            for (resbuf* rb = acedGetArgs(); rb; rb = rb->rbnext)
                sum += rb->restype == RTSHORT ? rb->resval.rint : rb->resval.rlong;
            acedRetInt(static_cast<int>(sum));
        }
        else if (acedGetFunCode() == 4)
        {
            g_seen.clear();
            for (resbuf* rb = acedGetArgs(); rb; rb = rb->rbnext)
                g_seen += std::to_wstring(rb->restype) + L" ";
            // Returns the arguments unchanged, so the printed result shows what a round trip does
            // to each value.
            acedRetList(acedGetArgs());
        }
    }
    return AcRx::kRetOK;
}

class LispTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The fake must be registered before loadModule can find it by name. Drawing1 is already
        // open, so it gets its definitions during the load.
        zhost::registerFakeModule(L"zfake.arx", FakeEntry);
        std::wstring error;
        ASSERT_NE(zhost::loadModule(L"zfake.arx", error), nullptr) << error;
    }
};

TEST_F(LispTest, FunctionsAreDefinedPerDocument)
{
    // Defined as "zsum" but kept under the upper-case name.
    EXPECT_TRUE(doc()->state().lisp.count(L"ZSUM"));
    // A new drawing gets the load message, and with it the definitions.
    AcApDocument* second = session().newDrawing();
    EXPECT_TRUE(second->state().lisp.count(L"ZSUM"));
    // A wrong code must leave the definition in place, or the next call could not succeed.
    EXPECT_EQ(acedUndef(L"zsum", 9), RTERROR); // not that code
    EXPECT_EQ(acedUndef(L"zsum", 3), RTNORM);
    resbuf* result = nullptr;
    // Second is current and has lost its zsum. The other drawing still has its own, as the call
    // after the switch shows.
    EXPECT_EQ(zhost::callLisp(L"zsum", nullptr, &result), RTERROR);
    acDocManager->activateDocument(acDocManager->zhostDocuments()[0]);
    EXPECT_EQ(zhost::callLisp(L"ZSUM", nullptr, &result), RTNORM);
    ASSERT_NE(result, nullptr);
    // With no arguments the sum is 0, which comes back as a short.
    EXPECT_EQ(result->restype, RTSHORT);
    acutRelRb(result);
}

TEST_F(LispTest, CallFromTheCommandPromptPrintsTheValue)
{
    ASSERT_EQ(run(L"(zsum 1 2 40000)"), RTNORM);
    EXPECT_TRUE(transcriptHas(L"命令: (zsum 1 2 40000)\n40003\n"));

    ASSERT_EQ(run(L"(zargs 1 2.5 \"a b\" (1 2) (1 2 3) (1 \"x\") nil T)"), RTNORM);
    // The types come in argument order. (1 2) arrives as the single point 5002 and (1 2 3) as
    // 5009, while the mixed list (1 "x") is spread out as 5016 5003 5005 5017, its two items
    // between a begin and an end mark. That is why the points print as reals below and the mixed
    // list keeps its 1.
    EXPECT_EQ(g_seen, L"5003 5001 5005 5002 5009 5016 5003 5005 5017 5019 5021 ");
    EXPECT_TRUE(transcriptHas(L"(1 2.5 \"a b\" (1.0 2.0) (1.0 2.0 3.0) (1 \"x\") nil T)"));

    EXPECT_EQ(run(L"(nosuch 1)"), RTERROR);
    EXPECT_TRUE(transcriptHas(L"; 错误: no function definition: NOSUCH"));
    EXPECT_EQ(run(L"(zsum \"open)"), RTERROR);
    EXPECT_EQ(acedGetFunCode(), RTERROR); // outside any call
    EXPECT_EQ(acedRetStr(L"x"), RTERROR);
}

TEST_F(LispTest, InvokeReachesModuleAndTestFunctions)
{
    // Needs no module. It is defined as "ITkw" and invoked as "itkw", so the case of the name must
    // not matter.
    zhost::defineLispFunction(L"ITkw",
                              []
                              {
                                  const resbuf* a = acedGetArgs();
                                  return a && a->restype == RTSTR
                                             ? acedRetStr((std::wstring(a->resval.rstring) + L"!").c_str())
                                             : acedRetNil();
                              });
    // The first string names the function, the rest are its arguments, and 0 ends the list. The
    // caller frees both this list and the result.
    resbuf* args = acutBuildList(RTSTR, L"itkw", RTSTR, L"hi", 0);
    resbuf* result = nullptr;
    ASSERT_EQ(acedInvoke(args, &result), RTNORM);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result->resval.rstring, L"hi!");
    acutRelRb(args);
    acutRelRb(result);

    args = acutBuildList(RTSTR, L"zsum", RTSHORT, 2, RTSHORT, 3, 0);
    ASSERT_EQ(acedInvoke(args, &result), RTNORM);
    EXPECT_EQ(result->resval.rint, 5);
    acutRelRb(args);
    acutRelRb(result);

    args = acutBuildList(RTSTR, L"absent", 0);
    EXPECT_EQ(acedInvoke(args, &result), RTERROR);
    // result still held the address of the list just freed, so this proves that a failed call
    // resets it to null.
    EXPECT_EQ(result, nullptr);
    acutRelRb(args);

    // A function that sets no value answers nil.
    zhost::defineLispFunction(L"quiet", [] { return RTNORM; });
    ASSERT_EQ(zhost::callLisp(L"quiet", nullptr, &result), RTNORM);
    EXPECT_EQ(result->restype, RTNIL);
    acutRelRb(result);
}

TEST_F(LispTest, FunctionsOfAnUnloadedModuleAreGone)
{
    zhost::Module* m = zhost::findModule(L"ZFAKE");
    ASSERT_NE(m, nullptr);
    // FakeEntry never unlocks itself, so only the forced unload below can succeed.
    EXPECT_FALSE(zhost::unloadModule(m, false)); // still locked
    ASSERT_TRUE(zhost::unloadModule(m, true));
    resbuf* result = nullptr;
    // The definition must go with the module, so the call fails instead of reaching its entry
    // function.
    EXPECT_EQ(zhost::callLisp(L"zsum", nullptr, &result), RTERROR);
}
} // namespace
