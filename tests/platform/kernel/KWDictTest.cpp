// The settings dictionary behind setting.ini.
#include "platform/kernel/ktypes.h"
#include "platform/kernel/wdict.h"
#include "tests/platform/win/TempRoot.h"

// The tests name one file in two ways: the dictionary takes C:\s.ini, the host helpers take
// C/s.ini under the temporary root.
class KWDictTest : public TempRootTest
{
};

TEST_F(KWDictTest, SectionsAndTypedValuesRoundTrip)
{
    {
        // This dictionary ends with its scope, so the values checked below can only have come from
        // the file.
        TWDict root(nullptr, nullptr);
        TWDict* general = root.FindOrAddDict(L"General");
        ASSERT_NE(general, nullptr);
        general->SetValue(L"Toolbar", 1);
        general->SetValue(L"Scale", 0.1);
        general->SetValue(L"Font", L"宋体");
        // Plain values lose their outer blanks when read, so this one survives only if the writer
        // protects them.
        general->SetValue(L"Padded", L"  两端有空格  ");
        general->SetValue(L"Quoted", L"\"q\" \\ end");
        // A raw line break would split the entry in two, because the file holds one key per line.
        general->SetValue(L"Lines", L"a\nb\tc");
        general->SetValue(L"Empty", L"");
        general->SetValue(L"Euro", L"€ sign"); // GBK has no euro sign
        TWDict* wire = root.FindOrAddDict(L"Wire1");
        wire->SetValue(L"Width", 0.35);
        EXPECT_EQ(root.FindOrAddDict(L"general"), general); // names ignore case
        // The folder has to exist first, as WriteFile fails on a missing one.
        MakeHostDir("C/Settings");
        ASSERT_TRUE(root.WriteFile(L"C:\\Settings\\setting.ini"));
    }
    TWDict root(nullptr, nullptr);
    // Spelled in a different case from the path written above, so the lookup must ignore case in
    // both folder and file name.
    ASSERT_TRUE(root.ReadFile(L"C:\\SETTINGS\\Setting.INI"));
    EXPECT_EQ(root.GetDictCount(), 2);
    TWDict* general = root.FindOrAddDict(L"GENERAL");
    ASSERT_NE(general, nullptr);
    int toolbar = 0;
    double scale = 0;
    // empty starts as "x" to tell a stored empty string from a variable that was never assigned.
    CString font, padded, quoted, lines, empty = L"x", euro;
    EXPECT_TRUE(general->GetValue(L"Toolbar", toolbar));
    EXPECT_TRUE(general->GetValue(L"Scale", scale));
    EXPECT_TRUE(general->GetValue(L"Font", font));
    EXPECT_TRUE(general->GetValue(L"Padded", padded));
    EXPECT_TRUE(general->GetValue(L"Quoted", quoted));
    EXPECT_TRUE(general->GetValue(L"Lines", lines));
    EXPECT_TRUE(general->GetValue(L"Empty", empty));
    EXPECT_TRUE(general->GetValue(L"Euro", euro));
    EXPECT_EQ(toolbar, 1);
    // Compared exactly, not within a tolerance: the number must be written with enough digits to
    // give back the same double.
    EXPECT_EQ(scale, 0.1);
    EXPECT_STREQ(font, L"宋体");
    EXPECT_STREQ(padded, L"  两端有空格  ");
    EXPECT_STREQ(quoted, L"\"q\" \\ end");
    EXPECT_STREQ(lines, L"a\nb\tc");
    EXPECT_STREQ(empty, L"");
    EXPECT_STREQ(euro, L"€ sign");
    double width = 0;
    EXPECT_TRUE(root.FindOrAddDict(L"Wire1")->GetValue(L"Width", width));
    EXPECT_EQ(width, 0.35);

    // The file is GBK text.
    std::string bytes = ReadHost("C/Settings/setting.ini");
    // A value with nothing to protect is written bare, without quotes, as two-byte characters and
    // a CRLF line end.
    EXPECT_NE(bytes.find("Font=\xCB\xCE\xCC\xE5\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("[Wire1]\r\n"), std::string::npos);
}

TEST_F(KWDictTest, AKeyReadAsAnotherTypeConverts)
{
    WriteHost("C/s.ini", "[A]\r\nInt=12\r\nReal=2.75\r\nText=abc\r\nBig=99999999999\r\n");
    TWDict root(nullptr, nullptr);
    ASSERT_TRUE(root.ReadFile(L"C:\\s.ini"));
    TWDict* a = root.FindDict(L"A");
    ASSERT_NE(a, nullptr);
    // Reading 2.75 as an integer drops the fraction and gives 2. 99999999999 does not fit a 32-bit
    // int, so the integer read fails while the real read succeeds.
    struct Case
    {
        const wchar_t* key;
        bool intFound;
        int i;
        bool realFound;
        double d;
    } cases[] = {
        {L"Int", true, 12, true, 12.0},       {L"Real", true, 2, true, 2.75},
        {L"Text", false, -1, false, -1.0},    {L"Big", false, -1, true, 99999999999.0},
        {L"Missing", false, -1, false, -1.0},
    };
    for (const Case& c : cases)
    {
        // Both start at -1, and the rows that expect a failure also expect -1: a failed read
        // leaves the caller's variable alone.
        int i = -1;
        double d = -1.0;
        EXPECT_EQ(a->GetValue(c.key, i), c.intFound) << c.key;
        EXPECT_EQ(i, c.i) << c.key;
        EXPECT_EQ(a->GetValue(c.key, d), c.realFound) << c.key;
        EXPECT_EQ(d, c.d) << c.key;
    }
    // A key changes type when set again.
    a->SetValue(L"Text", 5);
    int i = 0;
    EXPECT_TRUE(a->GetValue(L"Text", i));
    EXPECT_EQ(i, 5);
    TWCString text;
    // A number can be read back as text, in the form it has in the file.
    EXPECT_TRUE(a->GetValue(L"Real", text));
    EXPECT_STREQ(text, L"2.75");
}

TEST_F(KWDictTest, MalformedFileLoadsNothing)
{
    TWDict root(nullptr, nullptr);
    // Present before each failing read, so the loop can show that the old contents stay.
    root.FindOrAddDict(L"Kept")->SetValue(L"Key", 1);
    // Each entry has one flaw. Several have a good section or key ahead of it, which must not
    // reach the dictionary either: parsing has to finish before anything is replaced.
    const char* bad[] = {
        "[A]\r\nKey=1\r\nno equals sign\r\n",
        "[A\r\nKey=1\r\n",
        "[]\r\nKey=1\r\n",
        "[A]\r\n=1\r\n",
        "[A]\r\nKey=\"unterminated\r\n",
        "[A]\r\nKey=\"bad \\q escape\"\r\n",
        "[A]\r\nKey=\xFF\xFF\r\n", // no GBK
    };
    for (const char* content : bad)
    {
        WriteHost("C/bad.ini", content);
        EXPECT_FALSE(root.ReadFile(L"C:\\bad.ini")) << content;
        EXPECT_EQ(root.GetDictCount(), 1) << content;
        EXPECT_EQ(root.FindDict(L"A"), nullptr) << content;
        int key = 0;
        EXPECT_TRUE(root.FindDict(L"Kept")->GetValue(L"Key", key));
    }
    EXPECT_FALSE(root.ReadFile(L"C:\\missing.ini"));
    EXPECT_EQ(root.GetDictCount(), 1);

    // Lines starting with ; or # and blank lines are skipped. A key ahead of the first section
    // belongs to the root itself, and blanks around the key and value are trimmed.
    WriteHost("C/ok.ini", "; comment\r\n# another\r\n\r\nRootKey = spaced \r\n[B]\r\nK=v\r\n");
    ASSERT_TRUE(root.ReadFile(L"C:\\ok.ini"));
    EXPECT_EQ(root.FindDict(L"Kept"), nullptr); // replaced by the file's contents
    CString v;
    EXPECT_TRUE(root.GetValue(L"RootKey", v));
    EXPECT_STREQ(v, L"spaced");
}

TEST_F(KWDictTest, WritingIsSafe)
{
    WriteHost("C/keep.ini", "[Old]\r\nK=1\r\n");
    TWDict root(nullptr, nullptr);
    root.FindOrAddDict(L"New")->SetValue(L"K", 2);
    // A folder that does not exist: the write fails and nothing is left behind.
    EXPECT_FALSE(root.WriteFile(L"C:\\NoSuchFolder\\keep.ini"));
    // WriteFile does not create the missing folder.
    EXPECT_FALSE(HostExists("C/NoSuchFolder"));
    ASSERT_TRUE(root.WriteFile(L"C:\\keep.ini"));
    EXPECT_EQ(ReadHost("C/keep.ini"), "[New]\r\nK=2\r\n");
    // The file it replaced stays as its backup, and no temporary file beside it.
    EXPECT_EQ(ReadHost("C/keep.ini.bak"), "[Old]\r\nK=1\r\n");
    // Counts regular files only. The two expected are keep.ini and keep.ini.bak, so a leftover
    // from either write would make it three.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(Host("C")))
        files += e.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST_F(KWDictTest, AFileThatDoesNotReadSaysWhyAndWhichLine)
{
    // A folder with a file's name: the path exists but cannot be read as a file, which is reported
    // apart from a missing one.
    MakeHostDir("C/folder.ini");
    WriteHost("C/line3.ini", "[S]\r\nK=1\r\nno equals sign\r\nL=2\r\n");
    // 0x81 opens a two-byte GBK character, and the carriage return after it cannot complete one.
    WriteHost("C/gbk2.ini", "[S]\r\nK=\x81\r\n");
    WriteHost("C/section.ini", "; note\n[open\n");
    struct Case
    {
        const wchar_t* path;
        TWDictReadError::Kind kind;
        int line;
    } cases[] = {
        {L"C:\\missing.ini", TWDictReadError::kMissing, 0},
        {L"C:\\NoFolder\\x.ini", TWDictReadError::kMissing, 0},
        {L"C:\\folder.ini", TWDictReadError::kUnreadable, 0},
        {L"C:\\line3.ini", TWDictReadError::kBadLine, 3},
        {L"C:\\gbk2.ini", TWDictReadError::kBadLine, 2},
        {L"C:\\section.ini", TWDictReadError::kBadLine, 2},
    };
    for (const Case& c : cases)
    {
        // A new dictionary for each row, so no row depends on what an earlier one left.
        TWDict root(nullptr, nullptr);
        root.FindOrAddDict(L"Kept")->SetValue(L"K", 7);
        TWDictReadError error;
        EXPECT_FALSE(root.ReadFile(c.path, error)) << c.path;
        EXPECT_EQ(error.kind, c.kind) << c.path;
        EXPECT_EQ(error.line, c.line) << c.path;
        EXPECT_NE(root.FindDict(L"Kept"), nullptr) << "a failed read changes nothing";
    }
    WriteHost("C/good.ini", "[S]\r\nK=1\r\n");
    TWDict root(nullptr, nullptr);
    TWDictReadError error;
    EXPECT_TRUE(root.ReadFile(L"C:\\good.ini", error));
    EXPECT_EQ(error.kind, TWDictReadError::kNone);
}

TEST_F(KWDictTest, NamesThatCannotBeWrittenAreRefused)
{
    TWDict root(nullptr, nullptr);
    // Refused because the name could not be read back: a section needs a name, and a "]" inside it
    // would end the header early.
    EXPECT_EQ(root.FindOrAddDict(L""), nullptr);
    EXPECT_EQ(root.FindOrAddDict(L"a]b"), nullptr);
    EXPECT_EQ(root.FindOrAddDict(nullptr), nullptr);
    TWDict* s = root.FindOrAddDict(L"S");
    // Each of these keys would be read back as something else: "a=b" as key "a", "[x" as a section
    // header, ";x" as a comment. An empty key is what the reader rejects in "=1".
    EXPECT_FALSE(s->SetValue(L"a=b", 1));
    EXPECT_FALSE(s->SetValue(L"[x", 1));
    EXPECT_FALSE(s->SetValue(L";x", 1));
    EXPECT_FALSE(s->SetValue(L"", 1));
    EXPECT_TRUE(s->SetValue(L"中文键", 1));
    // Only the accepted key is stored; the refused ones leave no entry behind.
    EXPECT_EQ(s->GetKeyCount(), 1);
}
