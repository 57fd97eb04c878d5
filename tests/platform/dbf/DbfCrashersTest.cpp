// Inputs kept from fuzzing the reader (tests/fuzz/fuzz-dbf.sh): each is
// opened, walked, read, changed and appended to without a fault, on a copy.
#include "tests/platform/dbf/DbfExercise.h"
#include "tests/platform/dbf/DbfTestUtil.h"

#include <filesystem>

namespace
{

using DbfCrashers = DbfTest;

TEST_F(DbfCrashers, EveryKeptInputIsHandledSafely)
{
    namespace fs = std::filesystem;
    fs::path dir = ZAPI_SOURCE_DIR "/tests/platform/dbf/crashers";
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir))
    {
        if (!e.is_regular_file() || e.path().filename().string()[0] == '.')
            continue;
        SCOPED_TRACE(e.path().filename().string());
        ++files;
        fs::copy_file(e.path(), HostOf("input.dbf"), fs::copy_options::overwrite_existing);
        // Kept inputs named open_* are odd but sound tables, refused_* damaged ones.
        std::string name = e.path().filename().string();
        CDbfRecordset rs;
        DbfStatus s = rs.Open(Win("input.dbf").c_str(), dbfOpenReadOnly);
        if (name.starts_with("open_"))
        {
            EXPECT_EQ(s, DBF_OK);
        }
        else if (name.starts_with("refused_"))
        {
            EXPECT_NE(s, DBF_OK);
        }
        rs.Close();
        DbfExercise(Win("input.dbf").c_str());
    }
    EXPECT_GT(files, 0);
}

} // namespace
