// Settings export ("dcsz") and import ("drsz"): the dialog, the exchange
// folder, the support files carried each way and what the user is told.
#include "frame/CmdTable.h"
#include "frame/ElectricSettingsFile.h"
#include "frame/Globals.h"
#include "frame/SettingsTransfer.h"
#include "frame/WaterSettingsFile.h"
#include "platform/host/commands.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/kregistry.h"
#include "platform/kernel/wdict.h"
#include "platform/mfc/afx.h"
#include "platform/win/codepage.h"
#include "platform/win/files.h"
#include "platform/win/path.h"
#include "platform/win/shell.h"
#include "tests/frame/SettingsDefaults.h"
#include "tests/frame/SettingsFileValues.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/support/UserFileFaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// transcriptHas is also called here with mere parts of a message, so these texts are looked up
// inside the transcript. The closing line breaks belong to them: the import test below joins
// kImportDone and kPgpNotice to prove that one directly follows the other.
const wchar_t* const kExportDone = L"已经完成导出设置！安装新版后可以运行【导入设置】\n";
const wchar_t* const kImportDone = L"已经完成导入设置。\n";
const wchar_t* const kPgpNotice = L"您更新了acad.pgp文件。需要重新启动ACAD才能生效。\n";
const wchar_t* const kNoExport = L"没有找到导出的文件，请确认首先进行导出设置。\n";

// Creates the missing parent folders and replaces any file already there. Binary mode keeps the
// \r\n of the settings texts byte for byte.
void WriteFile(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened reads as empty text. The comparisons below expect some content, so
// a missing file fails them without a separate existence check.
std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lists one level, with subfolders, links and dot files included, so an exact comparison also
// catches stray backups and temporary files. The iterator throws when the folder is missing, which
// is why some tests assert that the folder exists first.
std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// Takes away the write bits and leaves the read and search bits alone. On a file this blocks
// overwriting; on a folder it blocks adding or removing entries. Content must therefore be written
// before its folder is passed here.
void MakeReadOnly(const fs::path& p)
{
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}
} // namespace

// Runs each test in a host session for one product, with dcsz and drsz registered and the settings
// at their defaults. A test queues the dialog script, prompt answer or folder choice first and
// runs the command afterwards, because the command uses them while it runs. The derived fixtures
// change just the product number, which decides the default folder, the usable boxes and the files
// carried.
class SettingsTransferTest : public SessionTest
{
protected:
    explicit SettingsTransferTest(int productId = 14) : m_product(productId) {}

    void customise(zhost::SessionOptions& o) override { o.productId = m_product; }
    void SetUp() override
    {
        // The base session comes up first, since the commands are registered in it. The product
        // global is saved before it is overwritten, so that TearDown can put it back for tests of
        // other fixtures.
        SessionTest::SetUp();
        m_oldProduct = g_nProductId;
        g_nProductId = m_product;
        ResetSettingsToDefaults();
        // The commands as the table registers them.
        for (const SCmdRow& row : g_CmdTable)
            if (std::wstring(row.name) == L"dcsz" || std::wstring(row.name) == L"drsz")
                acedRegCmds->addCommand(kCmdGroupName, row.name, row.name, row.flags, row.handler);
    }
    void TearDown() override
    {
        // Undoes SetUp while the session still exists. Clearing the scripts drops one that a
        // failed test queued but no dialog used; otherwise the next test's dialog could meet it.
        ResetSettingsToDefaults();
        g_nProductId = m_oldProduct;
        zmfc::DialogScript::clear();
        SessionTest::TearDown();
    }

    // The host folder behind C:\Support: drive C lies in the folder C under the session's root.
    // Tests use this path to look at files and the Windows path when they check messages.
    fs::path Support() const { return fs::path(root) / "C" / "Support"; }
    fs::path Host(const std::wstring& win) const { return fs::path(WinPathToHost(win)); }
    // The default exchange folder of a product.
    fs::path DefaultFolder(const wchar_t* productFolder) const
    {
        // GetTempPathW returns the path with a trailing backslash, so the product's folder name is
        // appended directly.
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        return Host(std::wstring(temp) + productFolder);
    }
    // The content names both origin and file, such as "installed acad.pgp". Files prepared for an
    // import begin with "new" instead, so the text alone tells which copy ended up in a place.
    void Install(const std::string& name, const std::string& text = "installed") const
    {
        WriteFile(Support() / name, text + " " + name);
    }

    // Export with the dialog's boxes set as given (id, state), then OK.
    void Export(std::vector<std::pair<int, int>> boxes = {})
    {
        // The script must be queued before the command runs, as the dialog opens inside run. The
        // boxes are captured by value. With an empty list the dialog keeps its starting state, in
        // which 2063, the settings file, is the one ticked box.
        zmfc::DialogScript::push(IDD_SAVE_SETTING,
                                 [boxes](zmfc::DialogDriver& d)
                                 {
                                     for (auto [id, state] : boxes)
                                         d.check(id, state);
                                     d.ok();
                                 });
        run(L"dcsz");
    }
    void Import(const std::wstring& answer)
    {
        // The answer goes to the location prompt: "2" asks for a folder, and the other answers
        // tried below take the default place. A test that answers "2" must have queued a folder
        // choice before calling this.
        input().text(answer);
        run(L"drsz");
    }

    int m_product;
    int m_oldProduct = 1;
};

// Product 15, whose default folder is GlimoSetting and whose exchange carries no settings file.
class HvacTransferTest : public SettingsTransferTest
{
protected:
    HvacTransferTest() : SettingsTransferTest(15) {}
};
// Product 16, whose default folder is DorixSetting and whose settings are those of
// DorixSettingsSections.
class ElectricTransferTest : public SettingsTransferTest
{
protected:
    ElectricTransferTest() : SettingsTransferTest(16) {}
};
// Product 1 stands for the products without a default exchange folder. They need a chosen folder
// and exchange four common files.
class OtherTransferTest : public SettingsTransferTest
{
protected:
    OtherTransferTest() : SettingsTransferTest(1) {}
};

// ---- The dialog ----

TEST_F(SettingsTransferTest, DialogStartsWithOnlyTheSettingsFileTickedAndDisablesByProduct)
{
    // The controls can be queried while the dialog is open, so the script copies their state here
    // and the checks run after the command has ended.
    struct Seen
    {
        std::map<int, int> checked;
        std::map<int, bool> enabled;
        std::wstring caption;
    };
    const int ids[] = {2058, 2059, 2060, 2061, 2062, 2063, 2064, 2065, 2066, 2017};
    for (int product : {14, 15, 16, 1})
    {
        // The global alone is switched between passes, which shows that the command looks at it
        // each time it runs.
        g_nProductId = product;
        Seen seen;
        zmfc::DialogScript::push(IDD_SAVE_SETTING,
                                 [&](zmfc::DialogDriver& d)
                                 {
                                     seen.caption = d.caption();
                                     for (int id : ids)
                                     {
                                         seen.checked[id] = d.checked(id);
                                         seen.enabled[id] = d.enabled(id);
                                     }
                                     d.cancel();
                                 });
        run(L"dcsz");
        EXPECT_EQ(seen.caption, L"导出设置");
        std::set<int> disabled;
        for (int id : ids)
        {
            // The tick on 2063 stays for product 15 too, although the box is disabled there. A
            // tick therefore does not prove that the settings file will be written; the HVAC
            // export below leaves its folder empty.
            EXPECT_EQ(seen.checked[id], id == 2063 ? 1 : 0) << product << " " << id;
            if (!seen.enabled[id])
                disabled.insert(id);
        }
        // Product 1 has every box enabled, yet its export below carries just four files whatever
        // is ticked. The product limit is thus applied in the export as well as in the dialog.
        const std::set<int> expected = product == 14   ? std::set<int>{2058, 2059}
                                       : product == 15 ? std::set<int>{2058, 2059, 2063}
                                       : product == 16 ? std::set<int>{2064}
                                                       : std::set<int>{};
        EXPECT_EQ(disabled, expected) << product;
    }
    // Cancel ends the command: nothing written, nothing said.
    EXPECT_FALSE(transcriptHas(kExportDone));
    EXPECT_FALSE(fs::exists(DefaultFolder(L"KuvSetting")));
    // The resource override count must be back to zero after a cancelled dialog too, or later
    // resource lookups would still go through the override.
    EXPECT_EQ(CAcModuleResourceOverride::depth(), 0);
}

// ---- Export ----

TEST_F(SettingsTransferTest, WaterExportEmptiesTheDefaultFolderAndWritesOnlyTheSettingsFile)
{
    // Emptying must cope with read-only files, a dot file, nested folders and a read-only folder.
    // The folder sub is locked last, because its content could not be created afterwards.
    const fs::path folder = DefaultFolder(L"KuvSetting");
    WriteFile(folder / "old.txt", "old");
    WriteFile(folder / "locked.txt", "old");
    MakeReadOnly(folder / "locked.txt");
    WriteFile(folder / "sub" / "deeper" / ".hidden", "old");
    MakeReadOnly(folder / "sub" / "deeper" / ".hidden");
    MakeReadOnly(folder / "sub");
    Install("acad.pgp"); // not ticked: stays out

    Export();

    // No setting.ini.bak appears either: the default folder is emptied before the settings file is
    // written, so there is no earlier file to back up.
    EXPECT_EQ(Names(folder), std::set<std::string>{"setting.ini"});
    EXPECT_TRUE(transcriptHas(kExportDone));
    EXPECT_EQ(CAcModuleResourceOverride::depth(), 0);
}

TEST_F(HvacTransferTest, ExportWithTheDefaultsLeavesTheFolderEmpty)
{
    // For this product the pre-ticked settings file box is disabled, so nothing is selected. The
    // folder is still created and the export still counts as done.
    Export();
    const fs::path folder = DefaultFolder(L"GlimoSetting");
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(Names(folder).empty());
    EXPECT_TRUE(transcriptHas(kExportDone));
}

TEST_F(ElectricTransferTest, ExportToAChosenFolderReplacesSameNamesAndKeepsTheRest)
{
    // A chosen folder belongs to the user and is not emptied. acad.pgp must be replaced because
    // its name matches, while other.txt must survive.
    const fs::path out = Host(L"C:\\Out");
    WriteFile(out / "other.txt", "mine");
    WriteFile(out / "acad.pgp", "stale");
    Install("acad.pgp");
    Install("equipdefine.dbf");
    Install("Equip_U.TK");
    Install("pipe.dbf"); // not for the electrical product
    zwin::AnswerFolder(L"C:\\Out");

    // 2065 sends the export to a chosen folder. 2064 is disabled for this product, and ticking it
    // from the script must not bring pipe.dbf along.
    Export({{2065, 1}, {2062, 1}, {2058, 1}, {2066, 1}, {2064, 1}});

    EXPECT_EQ(Names(out), (std::set<std::string>{"other.txt", "acad.pgp", "equipdefine.dbf", "Equip_U.TK",
                                                 "setting.ini"}));
    EXPECT_EQ(ReadFile(out / "acad.pgp"), "installed acad.pgp");
    EXPECT_EQ(ReadFile(out / "other.txt"), "mine");
    // Comparing the whole list proves that the user was asked for a folder exactly once, and with
    // which title.
    EXPECT_EQ(records(L"folder"), std::vector<std::wstring>{L"指定保存目录 => C:\\Out"});
    EXPECT_FALSE(fs::exists(DefaultFolder(L"DorixSetting")));
    EXPECT_TRUE(transcriptHas(kExportDone));
}

TEST_F(SettingsTransferTest, ExportEndsQuietlyWhenThePickerIsCancelled)
{
    // The dialog is confirmed but the folder picker is not. The export must then stop without
    // falling back to the default folder.
    zwin::AnswerFolderCancel();
    Export({{2065, 1}});
    EXPECT_FALSE(transcriptHas(kExportDone));
    EXPECT_FALSE(fs::exists(DefaultFolder(L"KuvSetting")));
}

TEST_F(OtherTransferTest, OtherProductsUseOnlyAChosenFolderAndTheFourCommonFiles)
{
    // The default place: nothing after OK, not even a message.
    Export();
    // This has to be checked before the second export, which puts the same message into the
    // transcript.
    EXPECT_FALSE(transcriptHas(kExportDone));

    for (const char* name : {"acad.pgp", "zordata.dbf", "LAYERDEF.DAT", "linetype.dbf", "pipe.dbf",
                             "equipdefine.dbf", "customblklib.dbf", "VALVE_U.TK", "Equip_U.TK"})
        Install(name);
    fs::create_directories(Host(L"C:\\Out"));
    zwin::AnswerFolder(L"C:\\Out");
    // Together with 2063, ticked from the start, this selects all ten boxes. Nine files are
    // installed, but four come out and no setting.ini does.
    Export(
        {{2065, 1}, {2062, 1}, {2061, 1}, {2017, 1}, {2060, 1}, {2058, 1}, {2059, 1}, {2064, 1}, {2066, 1}});
    EXPECT_EQ(Names(Host(L"C:\\Out")),
              (std::set<std::string>{"acad.pgp", "zordata.dbf", "LAYERDEF.DAT", "linetype.dbf"}));
    EXPECT_TRUE(transcriptHas(kExportDone));

    // The import from there replaces those four and reads no settings file.
    for (const char* name : {"acad.pgp", "zordata.dbf", "LAYERDEF.DAT", "linetype.dbf", "pipe.dbf"})
        WriteFile(Host(L"C:\\Out") / name, std::string("new ") + name);
    // Each folder prompt needs its own queued answer; the export has already used the first one.
    zwin::AnswerFolder(L"C:\\Out");
    Import(L"2");
    for (const char* name : {"acad.pgp", "zordata.dbf", "LAYERDEF.DAT", "linetype.dbf"})
        EXPECT_EQ(ReadFile(Support() / name), std::string("new ") + name);
    // The exchange folder does hold a "new pipe.dbf", so the unchanged content shows that the
    // import leaves the file out by product, not for want of a source.
    EXPECT_EQ(ReadFile(Support() / "pipe.dbf"), "installed pipe.dbf");
    EXPECT_TRUE(transcriptHas(kImportDone));
}

TEST_F(SettingsTransferTest, EmptyingNeverFollowsALinkOutOfTheFolder)
{
    // Emptying may remove the links but must not touch what they point to. The target of the file
    // link is read-only on purpose: a permission change follows links, so clearing the attribute
    // through the link would make lone.txt writable.
    const fs::path outside = fs::path(root) / "outside";
    WriteFile(outside / "keep.txt", "keep");
    WriteFile(outside / "inner" / "keep2.txt", "keep");
    WriteFile(fs::path(root) / "lone.txt", "keep");
    MakeReadOnly(fs::path(root) / "lone.txt");
    const fs::path folder = DefaultFolder(L"KuvSetting");
    fs::create_directories(folder);
    fs::create_directory_symlink(outside, folder / "dirlink");
    fs::create_symlink(fs::path(root) / "lone.txt", folder / "filelink");

    Export();

    EXPECT_EQ(Names(folder), std::set<std::string>{"setting.ini"});
    EXPECT_EQ(ReadFile(outside / "keep.txt"), "keep");
    EXPECT_EQ(ReadFile(outside / "inner" / "keep2.txt"), "keep");
    EXPECT_EQ(ReadFile(fs::path(root) / "lone.txt"), "keep");
    // Its attributes were not reset through the link either.
    EXPECT_EQ(fs::status(fs::path(root) / "lone.txt").permissions() & fs::perms::owner_write,
              fs::perms::none);
    EXPECT_TRUE(transcriptHas(kExportDone));
}

TEST_F(SettingsTransferTest, ALinkInPlaceOfTheDefaultFolderIsReplacedByAPrivateFolder)
{
    const fs::path outside = fs::path(root) / "outside";
    WriteFile(outside / "keep.txt", "keep");
    const fs::path folder = DefaultFolder(L"KuvSetting");
    // Just the parent is created, because the link itself has to take the name of the default
    // folder.
    fs::create_directories(folder.parent_path());
    fs::create_directory_symlink(outside, folder);

    Export();

    // is_symlink looks at the entry itself while is_directory follows a link, so both checks are
    // needed to prove that a real folder has taken its place.
    EXPECT_FALSE(fs::is_symlink(folder));
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Names(folder), std::set<std::string>{"setting.ini"});
    EXPECT_EQ(Names(outside), std::set<std::string>{"keep.txt"});
    // Nobody but the user reaches it: the temporary folder it lies in is
    // closed to the group and to others.
    struct stat st
    {
    };
    ASSERT_EQ(stat(folder.parent_path().c_str(), &st), 0);
    // The mask 077 covers the group and other bits; a folder with mode 0750 would leave 050 and
    // fail.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(SettingsTransferTest, AFolderThatCannotBeMadeIsReportedAndNothingIsClaimed)
{
    // A plain file occupies the folder's name, so the folder cannot be created. The message must
    // name the path, and the closing text must say incomplete instead of done.
    const fs::path folder = DefaultFolder(L"KuvSetting");
    WriteFile(folder, "a file where the folder should be");
    Export();
    EXPECT_TRUE(transcriptHas(L"无法创建文件夹："));
    EXPECT_TRUE(transcriptHas(L"KuvSetting"));
    EXPECT_FALSE(transcriptHas(kExportDone));
    EXPECT_TRUE(transcriptHas(L"导出设置没有完成"));
}

TEST_F(SettingsTransferTest, AFailedExportCopyIsNamedAndTheExportCalledIncomplete)
{
    // The old copy in the target folder is read-only, so replacing it fails. zordata.dbf must
    // still arrive: one failed copy is reported and does not stop the others.
    const fs::path out = Host(L"C:\\Out");
    WriteFile(out / "acad.pgp", "stale");
    MakeReadOnly(out / "acad.pgp");
    Install("acad.pgp");
    Install("zordata.dbf");
    zwin::AnswerFolder(L"C:\\Out");

    Export({{2065, 1}, {2062, 1}, {2061, 1}});

    EXPECT_TRUE(transcriptHas(L"无法复制文件：C:\\Out\\acad.pgp\n"));
    EXPECT_EQ(ReadFile(out / "zordata.dbf"), "installed zordata.dbf");
    EXPECT_FALSE(transcriptHas(kExportDone));
    EXPECT_TRUE(transcriptHas(L"导出设置没有完成"));
}

// ---- Import ----

TEST_F(SettingsTransferTest, OnlyTheAnswer2AsksForAFolder)
{
    for (const wchar_t* answer : {L"2", L"1", L"3", L""})
    {
        // Input and records are cleared so that each pass judges its own answer. A folder choice
        // is queued for all four answers but just "2" uses it, so the leftover is dropped at the
        // end of the pass.
        session().input().clear();
        zwin::Recorder::instance().clear();
        zwin::AnswerFolder(L"C:\\Nowhere");
        Import(answer);
        const bool picked = !records(L"folder").empty();
        EXPECT_EQ(picked, std::wstring(answer) == L"2") << answer;
        EXPECT_TRUE(transcriptHas(L"选择导入设置文件的位置[读取默认位置(1)/到指定目录读取(2)]:<1>"));
        // Neither place exists.
        EXPECT_TRUE(transcriptHas(kNoExport)) << answer;
        zwin::AnswerQueues::instance().clear();
    }
}

TEST_F(SettingsTransferTest, ImportOfOnlyASettingsFileKeepsEveryInstalledFile)
{
    const fs::path folder = DefaultFolder(L"KuvSetting");
    fs::create_directories(folder);
    {
        // The file is written through the dictionary class, so it has the real format. It holds a
        // single key, which also shows that an import accepts a file without the other settings.
        TWDict dict(nullptr, nullptr);
        dict.FindOrAddDict(L"管线设置")->SetValue(L"管线默认管径", 150);
        ASSERT_TRUE(dict.WriteFile((HostPathToWin(folder.string()) + L"\\setting.ini").c_str()));
    }
    for (const char* name : {"acad.pgp", "zordata.dbf", "LAYERDEF.DAT", "linetype.dbf", "pipe.dbf"})
        Install(name);
    const std::set<std::string> before = Names(Support());

    Import(L"1");

    EXPECT_EQ(g_iDefaultPipeDn, 150);
    EXPECT_EQ(Names(Support()), before); // no backups, no temporary files
    EXPECT_EQ(ReadFile(Support() / "acad.pgp"), "installed acad.pgp");
    EXPECT_TRUE(transcriptHas(kImportDone));
    // The notice depends on acad.pgp having been replaced, not merely on its being installed.
    EXPECT_FALSE(transcriptHas(kPgpNotice));
}

TEST_F(SettingsTransferTest, ImportReplacesInstalledFilesKeepingABackupAndAddsNone)
{
    // pipe.dbf is in the exchange folder but not installed, so it must not appear in Support
    // afterwards. There is no setting.ini here, and the import still counts as done.
    const fs::path folder = DefaultFolder(L"KuvSetting");
    for (const char* name : {"acad.pgp", "LAYERDEF.DAT", "pipe.dbf", "VALVE_U.DWB"})
        WriteFile(folder / name, std::string("new ") + name);
    Install("acad.pgp");
    Install("LAYERDEF.DAT");
    Install("VALVE_U.DWB");

    Import(L"");

    for (const char* name : {"acad.pgp", "LAYERDEF.DAT", "VALVE_U.DWB"})
    {
        EXPECT_EQ(ReadFile(Support() / name), std::string("new ") + name);
        EXPECT_EQ(ReadFile(Support() / (std::string(name) + ".bak")), std::string("installed ") + name);
    }
    EXPECT_EQ(Names(Support()),
              (std::set<std::string>{"acad.pgp", "acad.pgp.bak", "LAYERDEF.DAT", "LAYERDEF.DAT.bak",
                                     "VALVE_U.DWB", "VALVE_U.DWB.bak"}));
    // Joining the two texts checks their order and that nothing stands between them.
    EXPECT_TRUE(transcriptHas(std::wstring(kImportDone) + kPgpNotice));
}

TEST_F(SettingsTransferTest, AReplacementThatFailsLeavesTheInstalledFileWholeAndIsReported)
{
    const fs::path folder = DefaultFolder(L"KuvSetting");
    WriteFile(folder / "acad.pgp", "new acad.pgp");
    WriteFile(folder / "zordata.dbf", "new zordata.dbf");
    Install("acad.pgp");
    Install("zordata.dbf");
    // Makes the second replacement fail while the first succeeds. The import then has to be called
    // incomplete, yet the notice about acad.pgp must still appear because that file did change.
    MakeReadOnly(Support() / "zordata.dbf");

    Import(L"1");

    EXPECT_EQ(ReadFile(Support() / "acad.pgp"), "new acad.pgp");
    EXPECT_EQ(ReadFile(Support() / "zordata.dbf"), "installed zordata.dbf");
    EXPECT_TRUE(transcriptHas(L"无法复制文件：C:\\Support\\zordata.dbf\n"));
    EXPECT_FALSE(transcriptHas(kImportDone));
    EXPECT_TRUE(transcriptHas(L"导入设置没有完成"));
    EXPECT_TRUE(transcriptHas(kPgpNotice));
    // A replacement that is given up halfway must not leave its temporary file behind.
    for (const std::string& name : Names(Support()))
        EXPECT_EQ(name.find(".TMP"), std::string::npos) << name;
}

TEST_F(SettingsTransferTest, ImportWithoutAnExportSaysSoAndChangesNothing)
{
    Install("acad.pgp");
    Import(L"1");
    EXPECT_TRUE(transcriptHas(kNoExport));
    EXPECT_FALSE(transcriptHas(kImportDone));
    EXPECT_EQ(ReadFile(Support() / "acad.pgp"), "installed acad.pgp");
}

TEST_F(OtherTransferTest, ImportFromTheDefaultPlaceEndsSilentlyForOtherProducts)
{
    // Without a default place there is nothing to look for, so even the message about a missing
    // export stays out.
    Import(L"1");
    EXPECT_FALSE(transcriptHas(kNoExport));
    EXPECT_FALSE(transcriptHas(kImportDone));
}

TEST_F(HvacTransferTest, HvacImportCarriesItsOwnLibrariesAndNoSettingsFile)
{
    // Equip_U.TK is installed and offered but is not one of this product's files. The setting.ini
    // holds plain text without a key, which a settings import would refuse, so the done message
    // shows that it was not read.
    const fs::path folder = DefaultFolder(L"GlimoSetting");
    for (const char* name : {"自定义设备.TK", "VALVE_U.SLB", "setting.ini", "Equip_U.TK"})
        WriteFile(folder / name, std::string("new ") + name);
    for (const char* name : {"自定义设备.TK", "VALVE_U.SLB", "Equip_U.TK"})
        Install(name);
    Import(L"1");
    EXPECT_EQ(ReadFile(Support() / "自定义设备.TK"), "new 自定义设备.TK");
    EXPECT_EQ(ReadFile(Support() / "VALVE_U.SLB"), "new VALVE_U.SLB");
    EXPECT_EQ(ReadFile(Support() / "Equip_U.TK"), "installed Equip_U.TK");
    EXPECT_TRUE(transcriptHas(kImportDone));
}

// ---- The folder helpers ----

TEST_F(SettingsTransferTest, IsDirExistAnswersForFoldersOnlyAndKeepsTheCurrentFolder)
{
    WriteFile(Support() / "file.txt", "x");
    // Starts from a folder other than the drive root, so a check that works by changing the
    // current folder and does not return would be noticed. The current folder outlives the call,
    // hence the reset at the end.
    SetCurrentDirectoryW(L"C:\\Support");
    CSaveSettingDlg dlg;
    // Both spellings of a folder's end are covered by the cases: with a trailing backslash, as
    // here, and the drive root. A file's path must give 0 although it exists.
    EXPECT_EQ(dlg.IsDirExist(L"C:\\Support\\"), 1);
    EXPECT_EQ(dlg.IsDirExist(L"C:\\"), 1);
    EXPECT_EQ(dlg.IsDirExist(L"C:\\Support\\file.txt"), 0);
    EXPECT_EQ(dlg.IsDirExist(L"C:\\Missing\\"), 0);
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_STREQ(current, L"C:\\Support");
    SetCurrentDirectoryW(L"C:\\");
}

TEST_F(SettingsTransferTest, DeleteFolderRecursiveKeepsTheFolderAndTheCurrentFolder)
{
    // The read-only folder b still holds a file, so its protection has to be lifted before the
    // file can go. A result of 0 means that everything was deleted; the folder itself remains.
    const fs::path folder = Host(L"C:\\Ex");
    WriteFile(folder / "a" / "b" / "c.txt", "x");
    WriteFile(folder / ".hidden", "x");
    MakeReadOnly(folder / "a" / "b");
    SetCurrentDirectoryW(L"C:\\Support");

    EXPECT_EQ(DeleteFolderRecursive(L"C:\\Ex"), 0);

    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(Names(folder).empty());
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_STREQ(current, L"C:\\Support");
    SetCurrentDirectoryW(L"C:\\");
    // A folder that cannot be listed: nothing to delete, and said so.
    EXPECT_GT(DeleteFolderRecursive(L"C:\\Missing"), 0);
}

// ---- A session's settings there and back ----

namespace
{
// Gives every setting of the file its own value and returns them in file order.
std::vector<settingsfile::Value> SetDistinct(const std::vector<SSettingsSection>& sections)
{
    // The counter runs on across the sections, so no two settings of one type get the same value
    // and a mix-up of keys shows. For example, k = 0 gives an integer 1000, k = 1 a real 1.125 and
    // k = 2 the text "值 2 字".
    int k = 0;
    for (const SSettingsSection& s : sections)
        for (const SSettingsKey& key : s.keys)
            settingsfile::SetDistinct(key.setting, k++);
    // The values are read back in a second pass, after all have been set. If two keys shared a
    // global, both entries would hold its final value, which is what an export would write.
    std::vector<settingsfile::Value> values;
    for (const SSettingsSection& s : sections)
        for (const SSettingsKey& key : s.keys)
            values.push_back(settingsfile::ValueOf(key.setting));
    return values;
}

// The values must come from SetDistinct for the same sections: they are matched by position alone,
// and the index is not checked against the size. The message names section and key, since the
// position says little.
void ExpectValues(const std::vector<SSettingsSection>& sections,
                  const std::vector<settingsfile::Value>& values)
{
    size_t i = 0;
    for (const SSettingsSection& s : sections)
        for (const SSettingsKey& key : s.keys)
            EXPECT_EQ(settingsfile::ValueOf(key.setting), values[i++]) << s.name << L" " << key.key;
}
} // namespace

TEST_F(SettingsTransferTest, WaterSettingsGoOutAndComeBackThroughTheCommands)
{
    const std::vector<settingsfile::Value> values = SetDistinct(WaterSettingsSections());
    Export();
    // Without this reset the globals would still hold the expected values and an import that did
    // nothing would pass.
    ResetSettingsToDefaults();
    Import(L"1");
    ExpectValues(WaterSettingsSections(), values);
    // Pins the number of registry values after the round trip; ValueCount gives -1 when the key
    // cannot be opened. Registry key names ignore case, so KUVConfig here and KuvConfig below are
    // the same key.
    EXPECT_EQ(settingsfile::ValueCount((std::wstring(GetRegLocation()) + L"\\KUVConfig").c_str()), 231);
    int dn = 0;
    EXPECT_TRUE(TRegProperty(GetRegLocation(), L"KuvConfig").GetValue(L"DefaultPipeDn", dn));
    // Compares the stored value with the global, so the import must have reached the registry as
    // well as memory.
    EXPECT_EQ(dn, g_iDefaultPipeDn);
    EXPECT_TRUE(transcriptHas(kImportDone));
}

TEST_F(ElectricTransferTest, ElectricalSettingsGoOutAndComeBackThroughTheCommands)
{
    const std::vector<settingsfile::Value> values = SetDistinct(DorixSettingsSections());
    Export();
    ResetSettingsToDefaults();
    Import(L"1");
    ExpectValues(DorixSettingsSections(), values);
    EXPECT_EQ(settingsfile::ValueCount((std::wstring(GetRegLocation()) + L"\\DorixConfig").c_str()), 206);
    CString loop;
    EXPECT_TRUE(TRegProperty(GetRegLocation(), L"DorixConfig").GetValue(L"Wire21Loop", loop));
    // The names in the registry count from 1 and the array from 0, so Wire21Loop belongs to index
    // 20.
    EXPECT_STREQ(loop.GetString(), g_csWireLoop[20].GetString());
    EXPECT_TRUE(transcriptHas(kImportDone));
}

// ---- Settings files that do not read, backups, and the default place ----

TEST_F(ElectricTransferTest, AnExportOverASettingsFileWithARefusedLineNamesItAndChangesNothing)
{
    const fs::path out = Host(L"C:\\Out");
    // The third line is neither a section nor a key, and the message must give that number. Valid
    // lines follow it, so a reader that skipped the bad line would go unnoticed without the byte
    // comparison below.
    const std::string theirs = WideToGbk(L"[其它产品]\r\n键=1\r\nthis line is no key\r\n[更多]\r\nK=2\r\n");
    WriteFile(out / "setting.ini", theirs);
    Install("acad.pgp");
    zwin::AnswerFolder(L"C:\\Out");

    Export({{2065, 1}, {2062, 1}});

    EXPECT_EQ(ReadFile(out / "setting.ini"), theirs);
    // acad.pgp is installed and ticked, but a settings file that cannot be read stops the whole
    // export, not just its own part.
    EXPECT_EQ(Names(out), std::set<std::string>{"setting.ini"}) << "nothing else is exported";
    EXPECT_TRUE(transcriptHas(L"无法读取文件：C:\\Out\\setting.ini（第3行），文件没有改动。\n"))
        << transcript();
    EXPECT_TRUE(transcriptHas(L"导出设置没有完成！\n"));
    EXPECT_FALSE(transcriptHas(kExportDone));
}

TEST_F(SettingsTransferTest, AnImportOfASettingsFileWithARefusedLineSaysSoAndChangesNothing)
{
    const fs::path folder = DefaultFolder(L"KuvSetting");
    WriteFile(folder / "setting.ini", WideToGbk(L"[管线设置]\r\n管线默认管径=150\r\n[broken\r\n"));
    WriteFile(folder / "acad.pgp", "new acad.pgp");
    Install("acad.pgp");
    const int before = g_iDefaultPipeDn;

    Import(L"1");

    EXPECT_EQ(g_iDefaultPipeDn, before);
    // The support files wait for the settings file too: a refused line keeps acad.pgp from being
    // replaced, and hence the notice from being shown.
    EXPECT_EQ(ReadFile(Support() / "acad.pgp"), "installed acad.pgp");
    EXPECT_TRUE(transcriptHas(L"setting.ini（第3行），没有导入设置。\n")) << transcript();
    EXPECT_FALSE(transcriptHas(kImportDone));
    EXPECT_FALSE(transcriptHas(kPgpNotice));
}

TEST_F(SettingsTransferTest, AnExportOverAGoodSettingsFileKeepsTheOneBeforeAsItsBackup)
{
    const fs::path out = Host(L"C:\\Out");
    const std::string theirs = WideToGbk(L"[其它产品]\r\n键=1\r\n");
    WriteFile(out / "setting.ini", theirs);
    zwin::AnswerFolder(L"C:\\Out");
    Export({{2065, 1}});
    // The backup holds the earlier bytes unchanged, while the new file still carries the foreign
    // section. An export merges its settings into an existing file instead of starting afresh.
    EXPECT_EQ(ReadFile(out / "setting.ini.bak"), theirs);
    EXPECT_NE(ReadFile(out / "setting.ini").find(WideToGbk(L"[其它产品]")), std::string::npos);
    EXPECT_TRUE(transcriptHas(kExportDone));
}

TEST_F(ElectricTransferTest, AFailedExportLeavesTheSettingsFileAndItsBackupAsTheyWere)
{
    const fs::path out = Host(L"C:\\Out");
    WriteFile(out / "setting.ini", WideToGbk(L"[其它产品]\r\n键=1\r\n"));
    // The backup differs from the current file, so overwriting it with a copy of that file would
    // show.
    WriteFile(out / "setting.ini.bak", WideToGbk(L"[更早]\r\n键=0\r\n"));
    for (zfaults::Fault f : zfaults::kAllFaults)
        zfaults::ExpectSurvives(f, out / "setting.ini", out / "setting.ini.bak",
                                [&]
                                {
                                    // The action runs anew for each fault, so it queues its own
                                    // folder choice each time. It returns whether the export
                                    // claimed success, for comparison with what really happened to
                                    // the files.
                                    zwin::Recorder::instance().clear();
                                    zwin::AnswerFolder(L"C:\\Out");
                                    Export({{2065, 1}});
                                    return transcriptHas(kExportDone);
                                });
}

TEST_F(SettingsTransferTest, AFailedReplacementOnImportKeepsTheInstalledFileAndItsOldBackup)
{
    const fs::path folder = DefaultFolder(L"KuvSetting");
    WriteFile(folder / "acad.pgp", "new acad.pgp");
    Install("acad.pgp");
    // An older backup is already in place. Rotating it away before the new file is secured would
    // lose it when the replacement fails.
    WriteFile(Support() / "acad.pgp.bak", "the backup before");
    for (zfaults::Fault f : zfaults::kAllFaults)
        zfaults::ExpectSurvives(f, Support() / "acad.pgp", Support() / "acad.pgp.bak",
                                [&]
                                {
                                    zwin::Recorder::instance().clear();
                                    Import(L"1");
                                    return transcriptHas(kImportDone);
                                });
}

namespace
{
// Runs the host program as a separate process and appends its output and error text to out, so
// callers clear out between runs. The arguments pass through a shell and must be quoted for it.
// Returns the exit code, or -1 if the process did not start or did not exit normally.
int RunHost(const std::string& args, std::string& out)
{
    const std::string cmd = std::string(ZAPI_BINARY_DIR) + "/bin/zapi-host " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    size_t n;
    // The output is read to its end before pclose waits for the process; otherwise a child with a
    // full pipe could block.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}
} // namespace

TEST_F(SettingsTransferTest, AnExportToTheDefaultPlaceIsFoundByTheImportOfTheNextSession)
{
    // Two sessions one after the other, as the user meets them: the first
    // exports, the second imports.
    const std::string host = fs::path(root) / "host";
    fs::create_directories(host + "/C/Support");
    WriteFile(fs::path(root) / "export.zs", "dcsz\ndialog 9092: ok\n");
    WriteFile(fs::path(root) / "import.zs", "drsz\n1\n");
    // Both runs share the same root and registry file, so the second finds what the first left.
    // The single quotes keep the shell from treating the backslash in C:\Support as an escape.
    const std::string common =
        "--product 14 --root " + host + " --registry " + host + "/registry.reg" + " --search 'C:\\Support' ";
    std::string out;
    ASSERT_EQ(RunHost(common + root + "/export.zs", out), 0) << out;
    EXPECT_NE(out.find("已经完成导出设置"), std::string::npos) << out;
    // RunHost appends, so the first run's text must go before the second run is judged.
    out.clear();
    ASSERT_EQ(RunHost(common + root + "/import.zs", out), 0) << out;
    EXPECT_NE(out.find("已经完成导入设置。"), std::string::npos) << out;
    EXPECT_EQ(out.find("没有找到导出的文件"), std::string::npos) << out;

    // The temporary folder is the user's own, kept between sessions, and
    // nobody else's.
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    struct stat st
    {
    };
    ASSERT_EQ(lstat(WinPathToHost(temp).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Compares all nine permission bits: the owner has full access, and the group and others have
    // none.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
}
