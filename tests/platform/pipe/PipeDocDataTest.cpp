// The pipe library's per-drawing data: one for each open drawing, its work
// switch recorded.
#include "platform/host/docman.h"
#include "platform/pipe/pipedocdata.h"
#include "tests/platform/host/session_fixture.h"

namespace
{
class PipeDocDataTest : public SessionTest
{
};

TEST_F(PipeDocDataTest, EachDrawingHasItsOwnDataAndEverySwitchIsRecorded)
{
    TPipeDocData* first = GetCurPipeDocData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->IsWorkEnabled(), 1);
    EXPECT_EQ(GetCurPipeDocData(), first);
    first->EnableWork(0);
    EXPECT_EQ(first->IsWorkEnabled(), 0);
    session().newDrawing();
    TPipeDocData* second = GetCurPipeDocData();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->IsWorkEnabled(), 1);
    EXPECT_EQ(records(L"pipework"), (std::vector<std::wstring>{L"Drawing1.dwg off"}));
}
} // namespace
