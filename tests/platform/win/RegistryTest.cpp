/*
 * Exercises the Reg* calls of a registry kept in a REGEDIT4 text file, checking return codes as
 * well as the text on disk. SetRegistryFile starts a session: it reads the keys from the given
 * file and makes handles of the former session invalid. Changes go through key handles that carry
 * their own access rights, and they reach the file without a separate save call, with the former
 * content kept as .bak. Trouble with reading or writing the file goes to the shared recorder under
 * "registry", which the fixture empties before a test.
 */
#include "platform/win/registry.h"

#include "platform/win/record.h"

#include "TempRoot.h"
#include "tests/support/UserFileFaults.h"

#include <algorithm>
#include <filesystem>

namespace
{

// Starts a test with an empty registry on its own session file and wraps the casts and byte counts
// the Reg* calls need. Handles returned by Create belong to the test, which closes them with
// RegCloseKey.
class RegistryTest : public TempRootTest
{
protected:
    void SetUp() override
    {
        TempRootTest::SetUp();
        zwin::Recorder::instance().clear();
        // The session file does not exist yet. SetRegistryFile accepts that as an empty registry
        // and returns true, and the first change creates the file.
        file = Host("reg/session.reg");
        ASSERT_TRUE(zwin::SetRegistryFile(file));
    }

    // Makes the missing levels of the path as well, or opens the key if it is there already. A
    // failure is noted by EXPECT, so the test carries on after it.
    HKEY Create(HKEY root, const wchar_t* path)
    {
        HKEY k = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        return k;
    }

    // The size is in bytes and includes the NUL: "ab" is passed as 3 * sizeof(wchar_t). A null
    // name sets the key's default value.
    static LSTATUS SetString(HKEY k, const wchar_t* name, const std::wstring& text)
    {
        return RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    static LSTATUS SetDword(HKEY k, const wchar_t* name, DWORD v)
    {
        return RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    }

    // A failed query and a value of another type both come back as the marker text, so a
    // comparison fails with something readable. The buffer takes 255 characters and the NUL; a
    // longer value gives the marker too.
    static std::wstring GetString(HKEY k, const wchar_t* name)
    {
        wchar_t buf[256] = L"<missing>";
        DWORD type = 0, size = sizeof buf;
        if (RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return L"<missing>";
        return buf;
    }

    static DWORD GetDword(HKEY k, const wchar_t* name)
    {
        // The starting value is one that no test here stores, so a query that fails cannot pass
        // for a stored 0.
        DWORD v = 0xDEADBEEF, type = 0, size = sizeof v;
        EXPECT_EQ(RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, REG_DWORD);
        return v;
    }

    // Asks for index 0, 1, 2 and so on until ERROR_NO_MORE_ITEMS, and returns the names in the
    // order the registry lists them.
    std::vector<std::wstring> SubKeys(HKEY k)
    {
        std::vector<std::wstring> out;
        for (DWORD i = 0;; ++i)
        {
            wchar_t name[256];
            // This goes in as the room including the NUL and comes out as the length without it,
            // so it has to be set again for the next index.
            DWORD chars = 256;
            LSTATUS rc = RegEnumKeyExW(k, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
            if (rc == static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS))
                break;
            EXPECT_EQ(rc, ERROR_SUCCESS);
            EXPECT_EQ(chars, wcslen(name));
            out.push_back(name);
        }
        return out;
    }

    // Host path of the session file, kept so that a test can start a second session over what the
    // first one saved.
    std::string file;
};

// Writes one value of several kinds, compares the saved text piece by piece, then opens the same
// file as a new session and reads the values back through the API.
TEST_F(RegistryTest, ChineseValuesSurviveTheFileAndTheFileIsRegedit4)
{
    HKEY kuv = Create(HKEY_CURRENT_USER, L"Software\\Maker\\KuvConfig");
    ASSERT_EQ(SetString(kuv, L"Pipe1Name", L"给水管 \"DN100\" C:\\管线"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(kuv, L"中文字体", L"仿宋_GB2312"), ERROR_SUCCESS);
    // The null name is the default value: the file shows it as "@=", and the empty name reads it
    // back further down.
    ASSERT_EQ(SetString(kuv, nullptr, L"默认"), ERROR_SUCCESS);
    // The file is made of lines, so a line break inside a string must not end its entry. The round
    // trip is what is checked here, not the stored form.
    ASSERT_EQ(SetString(kuv, L"Lines", L"一\r\n二"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(kuv, L"ToolbarPos", 10), ERROR_SUCCESS);
    const BYTE blob[] = {0x00, 0x01, 0xAB, 0xFF};
    ASSERT_EQ(RegSetValueExW(kuv, L"Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    std::vector<BYTE> big(100);
    // The cast wraps at 256, so the bytes run through high and low values: index 36 gives 252 and
    // index 37 gives 259 - 256 = 3.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<BYTE>(i * 7);
    // A hundred bytes in hex with commas take about 300 characters, which makes the writer break
    // the entry for the line limit checked below.
    ASSERT_EQ(RegSetValueExW(kuv, L"Big", 0, REG_BINARY, big.data(), 100), ERROR_SUCCESS);
    // The array has five characters: two strings with their NULs, and the literal's own NUL as the
    // second one that ends a REG_MULTI_SZ list.
    const wchar_t multi[] = L"甲\0乙\0";
    ASSERT_EQ(
        RegSetValueExW(kuv, L"Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi),
        ERROR_SUCCESS);
    // A key without values still needs its own header in the file, or it would be gone in the next
    // session.
    RegCloseKey(Create(HKEY_CURRENT_USER, L"Software\\Maker\\Empty"));
    HKEY lm = Create(HKEY_LOCAL_MACHINE, L"Software\\Maker");
    ASSERT_EQ(SetString(lm, L"Path", L"D:\\璇枢"), ERROR_SUCCESS);
    RegCloseKey(kuv);
    RegCloseKey(lm);

    std::string text = ReadHost("reg/session.reg");
    // Searching backwards from position 0 makes this a "starts with" test. Software gets a header
    // although it was made just as a level on the way to a deeper key.
    EXPECT_EQ(text.rfind("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n", 0), 0u) << text;
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Maker\\KuvConfig]\n"), std::string::npos);
    // Quotes and backslashes are escaped in the file, so one backslash in the value is stored as
    // two.
    EXPECT_NE(text.find("\"Pipe1Name\"=\"给水管 \\\"DN100\\\" C:\\\\管线\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"中文字体\"=\"仿宋_GB2312\"\n"), std::string::npos);
    EXPECT_NE(text.find("@=\"默认\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"ToolbarPos\"=dword:0000000a\n"), std::string::npos);
    EXPECT_NE(text.find("\"Blob\"=hex:00,01,ab,ff\n"), std::string::npos);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Maker\\Empty]\n"), std::string::npos);
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Maker]\n\"Path\"=\"D:\\\\璇枢\"\n"),
              std::string::npos);
    // Walks from newline to newline. The length is counted in bytes of UTF-8, where a Chinese
    // character takes three, and leaves out the newline itself.
    for (size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        EXPECT_LE(nl - start, 80u) << "long line at " << start;
    // Taken before the file is read again, since the new session replaces the keys in memory.
    std::wstring before = zwin::RegistryText();

    ASSERT_TRUE(zwin::SetRegistryFile(file)); // a new session over the same file
    EXPECT_EQ(zwin::RegistryText(), before);
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Maker\\KuvConfig", 0, KEY_READ, &k),
              ERROR_SUCCESS);
    EXPECT_EQ(GetString(k, L"Pipe1Name"), L"给水管 \"DN100\" C:\\管线");
    EXPECT_EQ(GetString(k, L"中文字体"), L"仿宋_GB2312");
    EXPECT_EQ(GetString(k, L""), L"默认");
    EXPECT_EQ(GetString(k, L"Lines"), L"一\r\n二");
    EXPECT_EQ(GetDword(k, L"ToolbarPos"), 10u);
    BYTE got[128];
    DWORD type = 0, size = sizeof got;
    ASSERT_EQ(RegQueryValueExW(k, L"Big", nullptr, &type, got, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(std::vector<BYTE>(got, got + size), big);
    wchar_t mgot[16];
    size = sizeof mgot;
    ASSERT_EQ(RegQueryValueExW(k, L"Multi", nullptr, &type, reinterpret_cast<BYTE*>(mgot), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_MULTI_SZ);
    // The size comes back in bytes, so it is divided to get characters; both inner NULs and the
    // final one have to survive.
    EXPECT_EQ(std::wstring(mgot, size / sizeof(wchar_t)), std::wstring(multi, 5));
    RegCloseKey(k);
    // Key and value names are looked up in another case than they were written in, this time after
    // a reload.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"software\\maker", 0, KEY_READ, &k), ERROR_SUCCESS);
    EXPECT_EQ(GetString(k, L"path"), L"D:\\璇枢");
    RegCloseKey(k);
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    HKEY a = Create(HKEY_CURRENT_USER, L"Software\\Maker\\KuvConfig");
    ASSERT_EQ(SetDword(a, L"Toolbar", 1), ERROR_SUCCESS);
    DWORD disposition = 0;
    HKEY b = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\maker\\KUVConfig", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &b, &disposition),
              ERROR_SUCCESS);
    // The other spelling found the key made above, so a and b are two handles to one key, and a
    // value set through b shows through a.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(GetDword(b, L"TOOLBAR"), 1u);
    ASSERT_EQ(SetDword(b, L"toolbar", 0), ERROR_SUCCESS); // the same value, not a second one
    EXPECT_EQ(GetDword(a, L"Toolbar"), 0u);

    wchar_t name[64];
    DWORD chars = 64;
    ASSERT_EQ(RegEnumValueW(a, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, L"Toolbar");
    // The call before wrote the name's length, 7, over the room, so it is set back to 64. Index 1
    // finding nothing shows that "toolbar" replaced "Toolbar" instead of adding a value.
    chars = 64;
    EXPECT_EQ(RegEnumValueW(a, 1, name, &chars, nullptr, nullptr, nullptr, nullptr),
              static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS));
    HKEY maker = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"software\\MAKER", 0, KEY_READ, &maker), ERROR_SUCCESS);
    EXPECT_EQ(SubKeys(maker), std::vector<std::wstring>{L"KuvConfig"});
    EXPECT_NE(ReadHost("reg/session.reg").find("[HKEY_CURRENT_USER\\Software\\Maker\\KuvConfig]"),
              std::string::npos);
    for (HKEY k : {a, b, maker})
        EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(RegistryTest, QueriesFollowTheWin32SizeRules)
{
    HKEY k = Create(HKEY_CURRENT_USER, L"Software\\Q");
    ASSERT_EQ(SetString(k, L"S", L"四个字符"), ERROR_SUCCESS);
    // Four characters and the NUL.
    const DWORD need = 5 * sizeof(wchar_t);

    DWORD type = 0, size = 0;
    // No buffer but a size pointer is a plain question for the size, and it succeeds.
    EXPECT_EQ(RegQueryValueExW(k, L"S", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, need);

    // The filler shows whether a failed query touches the buffer. It must not, while the size
    // still reports the 5 characters needed.
    wchar_t buf[8] = L"xxxxxxx";
    size = 4 * sizeof(wchar_t); // no room for the NUL
    EXPECT_EQ(RegQueryValueExW(k, L"S", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
              static_cast<LSTATUS>(ERROR_MORE_DATA));
    EXPECT_EQ(size, need);
    EXPECT_STREQ(buf, L"xxxxxxx");

    // A buffer without a size is refused, because the call could not know how much fits.
    EXPECT_EQ(RegQueryValueExW(k, L"S", nullptr, &type, reinterpret_cast<BYTE*>(buf), nullptr),
              static_cast<LSTATUS>(ERROR_INVALID_PARAMETER));
    size = sizeof buf;
    EXPECT_EQ(RegQueryValueExW(k, L"Missing", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
              static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));

    // Data set without its NUL is stored with one.
    const wchar_t raw[] = {L'a', L'b'};
    ASSERT_EQ(RegSetValueExW(k, L"Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(raw), sizeof raw),
              ERROR_SUCCESS);
    size = 0;
    EXPECT_EQ(RegQueryValueExW(k, L"Raw", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 3 * sizeof(wchar_t));
    EXPECT_EQ(GetString(k, L"Raw"), L"ab");

    // A value may change type.
    ASSERT_EQ(SetDword(k, L"S", 7), ERROR_SUCCESS);
    EXPECT_EQ(GetDword(k, L"S"), 7u);

    HKEY none = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Nope", 0, KEY_READ, &none),
              static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(none, nullptr);
    // This handle was not given out by any call, so it has to be looked up and refused, not
    // followed as a pointer.
    EXPECT_EQ(RegQueryValueExW(reinterpret_cast<HKEY>(0x1234), L"S", nullptr, nullptr, nullptr, &size),
              static_cast<LSTATUS>(ERROR_INVALID_HANDLE));
    RegCloseKey(k);
    // The first close ended the handle, so a second close reports it as unknown.
    EXPECT_EQ(RegCloseKey(k), static_cast<LSTATUS>(ERROR_INVALID_HANDLE));
}

TEST_F(RegistryTest, EnumerationListsKeysInNameOrderAndValuesInCreationOrder)
{
    HKEY root = Create(HKEY_CURRENT_USER, L"Software\\E");
    // Made out of order on purpose, so that a listing in creation order would fail the comparison
    // below.
    for (const wchar_t* n : {L"zeta", L"Alpha", L"beta", L"工具"})
        RegCloseKey(Create(root, n));
    EXPECT_EQ(SubKeys(root), (std::vector<std::wstring>{L"Alpha", L"beta", L"zeta", L"工具"}));
    for (const wchar_t* n : {L"z", L"a", L"m"})
        ASSERT_EQ(SetDword(root, n, 1), ERROR_SUCCESS);

    DWORD subKeys = 0, values = 0, maxKey = 0, maxName = 0, maxData = 0;
    ASSERT_EQ(RegQueryInfoKeyW(root, nullptr, nullptr, nullptr, &subKeys, &maxKey, nullptr, &values, &maxName,
                               &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    // Lengths are in characters without the NUL: "Alpha" gives 5 and the one-letter value names
    // give 1. The largest data size is in bytes, 4 for a DWORD.
    EXPECT_EQ(subKeys, 4u);
    EXPECT_EQ(maxKey, 5u);
    EXPECT_EQ(values, 3u);
    EXPECT_EQ(maxName, 1u);
    EXPECT_EQ(maxData, 4u);

    std::wstring order;
    for (DWORD i = 0;; ++i)
    {
        wchar_t name[8];
        // Room and data size are overwritten by the call, so they start fresh for the next index.
        DWORD chars = 8, type = 0, v = 0, size = sizeof v;
        LSTATUS rc = RegEnumValueW(root, i, name, &chars, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size);
        if (rc != ERROR_SUCCESS)
        {
            EXPECT_EQ(rc, static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS));
            break;
        }
        EXPECT_EQ(type, REG_DWORD);
        order += name;
    }
    // Unlike keys, values are not sorted: z, a, m come back as they were set.
    EXPECT_EQ(order, L"zam");

    wchar_t small[3];
    DWORD chars = 3; // "Alpha" needs 6 with its NUL
    EXPECT_EQ(RegEnumKeyExW(root, 0, small, &chars, nullptr, nullptr, nullptr, nullptr),
              static_cast<LSTATUS>(ERROR_MORE_DATA));
    RegCloseKey(root);
}

TEST_F(RegistryTest, DeletionRules)
{
    HKEY root = Create(HKEY_CURRENT_USER, L"Software\\D");
    // Makes Child and Grand in one call; the handle stands for Grand, the deepest level, not for
    // Child.
    HKEY child = Create(root, L"Child\\Grand");
    ASSERT_EQ(SetDword(root, L"v", 1), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteValueW(root, L"V"), ERROR_SUCCESS);
    // The first deletion matched "V" to "v", so nothing is left to find under either spelling.
    EXPECT_EQ(RegDeleteValueW(root, L"v"), static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));

    // A key with subkeys stays; RegDeleteTreeW takes everything.
    EXPECT_EQ(RegDeleteKeyW(root, L"child"), static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RegDeleteKeyW(root, L"CHILD\\grand"), ERROR_SUCCESS);
    // A handle may outlive its key. Work through it then fails with ERROR_KEY_DELETED, but the
    // handle is still open and has to be closed.
    EXPECT_EQ(SetDword(child, L"x", 1), static_cast<LSTATUS>(ERROR_KEY_DELETED));
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    // The same call was refused while Grand existed; now Child has no subkeys and can go.
    EXPECT_EQ(RegDeleteKeyW(root, L"Child"), ERROR_SUCCESS);
    EXPECT_TRUE(SubKeys(root).empty());

    RegCloseKey(Create(root, L"A\\B\\C"));
    ASSERT_EQ(SetDword(root, L"w", 1), ERROR_SUCCESS);
    // With a null name the key loses its subkeys and values but stays itself, so root can still be
    // queried afterwards.
    EXPECT_EQ(RegDeleteTreeW(root, nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(SubKeys(root).empty());
    // Starts at a wrong count, so the 0 expected below must come from the call.
    DWORD values = 9;
    ASSERT_EQ(RegQueryInfoKeyW(root, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 0u);
    RegCloseKey(root);
    // With a name given, the named key goes as well, and its header ends in \D], which the saved
    // file must no longer contain.
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\D"), ERROR_SUCCESS);
    EXPECT_EQ(ReadHost("reg/session.reg").find("\\D]"), std::string::npos);
}

TEST_F(RegistryTest, RightsOfAHandleAreChecked)
{
    RegCloseKey(Create(HKEY_CURRENT_USER, L"Software\\R"));
    HKEY ro = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\R", 0, KEY_READ, &ro), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(ro, L"x", 1), static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
    // No value "x" exists yet, and the answer is still ERROR_ACCESS_DENIED: the rights are looked
    // at before the name.
    EXPECT_EQ(RegDeleteValueW(ro, L"x"), static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyExW(ro, L"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
    HKEY wo = nullptr;
    // Rights belong to the handle, not to the key. This one may write but not read, while ro sees
    // the value written through it.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\R", 0, KEY_SET_VALUE, &wo), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(wo, L"x", 1), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(wo, L"x", nullptr, nullptr, nullptr, &size),
              static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(RegQueryValueExW(ro, L"x", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(ro);
    RegCloseKey(wo);
}

TEST_F(RegistryTest, ReadsRegeditTextWrittenElsewhere)
{
    // Collects forms the reader must accept: a UTF-8 byte order mark, CR LF line ends, a comment
    // line, hex data continued after a trailing backslash, "=-" to remove a value and "[-" to
    // remove a key. Entries work in file order, so "Gone" and Old are first made and then removed.
    std::string text = "\xEF\xBB\xBFREGEDIT4\r\n"
                       "\r\n"
                       "; made by hand\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Maker\\DorixConfig]\r\n"
                       "\"Name\"=\"电气\"\r\n"
                       "\"Long\"=hex:01,02,\\\r\n"
                       "  03,04\r\n"
                       "\"N\"=dword:FFFFFFFF\r\n"
                       "\"Gone\"=\"x\"\r\n"
                       "\"Gone\"=-\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Maker\\Old]\r\n"
                       "[-HKEY_CURRENT_USER\\Software\\Maker\\Old]\r\n";
    WriteHost("other.reg", text);
    ASSERT_TRUE(zwin::SetRegistryFile(Host("other.reg")));
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Maker\\DorixConfig", 0, KEY_READ, &k),
              ERROR_SUCCESS);
    EXPECT_EQ(GetString(k, L"name"), L"电气");
    EXPECT_EQ(GetDword(k, L"N"), 0xFFFFFFFFu);
    BYTE b[8];
    DWORD size = sizeof b, type = 0;
    ASSERT_EQ(RegQueryValueExW(k, L"Long", nullptr, &type, b, &size), ERROR_SUCCESS);
    // The two lines of hex are joined into one value, without the indent of the second.
    EXPECT_EQ(std::vector<BYTE>(b, b + size), (std::vector<BYTE>{1, 2, 3, 4}));
    EXPECT_EQ(RegQueryValueExW(k, L"Gone", nullptr, nullptr, nullptr, &size),
              static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
    RegCloseKey(k);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Maker\\Old", 0, KEY_READ, &k),
              static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
    // All of these forms are regular, so nothing is recorded about the file.
    EXPECT_TRUE(zwin::Recorder::instance().entriesOf(L"registry").empty());
}

TEST_F(RegistryTest, SwitchingSessionsClosesTheOldHandles)
{
    HKEY k = Create(HKEY_CURRENT_USER, L"Software\\S");
    ASSERT_TRUE(zwin::SetRegistryFile(Host("reg/other.reg")));
    // The old handle must not reach into the new session, where this write would otherwise land in
    // other.reg.
    EXPECT_EQ(SetDword(k, L"x", 1), static_cast<LSTATUS>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\S", 0, KEY_READ, &k),
              static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(HostExists("reg/other.reg")); // nothing changed, nothing written
}

TEST_F(RegistryTest, SavesLeaveNoTemporaryFilesBehind)
{
    HKEY k = Create(HKEY_CURRENT_USER, L"Software\\T");
    // One change, one save: twenty writes to a single value. The last is 19, which the file shows
    // as 00000013.
    for (DWORD i = 0; i < 20; ++i)
        ASSERT_EQ(SetDword(k, L"n", i), ERROR_SUCCESS);
    RegCloseKey(k);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Host("reg")))
        names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order. The full list is compared, so any further file in
    // the folder fails the test.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"session.reg", "session.reg.bak"}));
    EXPECT_NE(ReadHost("reg/session.reg").find("\"n\"=dword:00000013"), std::string::npos);
}

TEST_F(RegistryTest, VolatileKeysAreNotSaved)
{
    HKEY v = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Vol", 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &v, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(SetDword(v, L"x", 1), ERROR_SUCCESS);
    HKEY sub = nullptr;
    // A stored key below a volatile one would have no saved parent, so the call is refused unless
    // the child is volatile too.
    EXPECT_EQ(RegCreateKeyExW(v, L"Stored", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              static_cast<LSTATUS>(ERROR_CHILD_MUST_BE_VOLATILE));
    EXPECT_EQ(ReadHost("reg/session.reg").find("Vol"), std::string::npos);
    RegCloseKey(v);
}

// File content that cannot be parsed, with a label that serves both as printed form and as test
// name.
struct BadFile
{
    const char* why;
    const char* text;
};
// GoogleTest finds this through the argument's namespace and prints the label with it in place of
// raw bytes.
void PrintTo(const BadFile& b, std::ostream* os)
{
    *os << b.why;
}

// Joins the RegistryTest helpers with a parameter, so that TEST_P can use both.
class UnparsableRegistryFile : public RegistryTest, public ::testing::WithParamInterface<BadFile>
{
};

TEST_P(UnparsableRegistryFile, StartsEmptySaysSoOnceAndKeepsTheFile)
{
    const std::string bad = GetParam().text;
    WriteHost("reg/bad.reg", bad);
    // Cleared right before the load, so that the count below belongs to this file alone.
    zwin::Recorder::instance().clear();
    EXPECT_FALSE(zwin::SetRegistryFile(Host("reg/bad.reg")));
    // What an empty registry looks like as text: the header and a blank line. Nothing read before
    // the bad spot is kept.
    EXPECT_EQ(zwin::RegistryText(), L"REGEDIT4\n\n");
    auto said = zwin::Recorder::instance().entriesOf(L"registry");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(L"empty registry"), std::wstring::npos);
    // The copy is made while loading, before any change could write over the original.
    EXPECT_EQ(ReadHost("reg/bad.reg.bad"), bad);

    // Changes are saved over the file; the copy keeps what it held.
    HKEY k = Create(HKEY_CURRENT_USER, L"Software\\New");
    ASSERT_EQ(SetDword(k, L"x", 1), ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_NE(ReadHost("reg/bad.reg").find("[HKEY_CURRENT_USER\\Software\\New]"), std::string::npos);
    EXPECT_EQ(ReadHost("reg/bad.reg.bad"), bad);
    // Saving worked and adds no second message; the complaint was made once, at loading.
    EXPECT_EQ(zwin::Recorder::instance().entriesOf(L"registry").size(), 1u);

    // An earlier copy is never replaced.
    WriteHost("reg/bad.reg", bad);
    // The name with .bad is taken by the first copy, so this one moves on to .bad.1.
    EXPECT_FALSE(zwin::SetRegistryFile(Host("reg/bad.reg")));
    EXPECT_EQ(ReadHost("reg/bad.reg.bad.1"), bad);
}

// The cases fail at different points: the header line, a key line, or a value's data. "long dword"
// has nine digits where eight fit, and the regedit 5.00 header is refused because the reader takes
// REGEDIT4. In the last one the escape \x03 ends at 'g', which is no hex digit.
INSTANTIATE_TEST_SUITE_P(
    Registry, UnparsableRegistryFile,
    ::testing::Values(BadFile{"no header", "[HKEY_CURRENT_USER\\Software\\X]\n\"a\"=\"b\"\n"},
                      BadFile{"other header", "Windows Registry Editor Version 5.00\n"},
                      BadFile{"value before a key", "REGEDIT4\n\"a\"=\"b\"\n"},
                      BadFile{"unknown root", "REGEDIT4\n[HKEY_NOWHERE\\X]\n"},
                      BadFile{"open header", "REGEDIT4\n[HKEY_CURRENT_USER\\X\n"},
                      BadFile{"bad dword", "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=dword:12345678Z\n"},
                      BadFile{"long dword", "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=dword:123456789\n"},
                      BadFile{"bad hex", "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=hex:01,zz\n"},
                      BadFile{"open string", "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"b\n"},
                      BadFile{"unknown form", "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=12\n"},
                      BadFile{"binary junk", "\x01\x02\x03garbage"}),
    [](const ::testing::TestParamInfo<BadFile>& info)
    {
        // Test names may not contain spaces, so "no header" becomes "no_header". They must also
        // differ from one another, so a new case needs a label of its own.
        std::string n = info.param.why;
        for (char& c : n)
            if (c == ' ')
                c = '_';
        return n;
    });

TEST_F(RegistryTest, AnEmptyFileIsAnEmptyRegistryWithoutComplaint)
{
    // Blank lines alone pass without a header, while the "no header" case above fails because it
    // has content. No complaint and no .bad copy may follow.
    WriteHost("reg/empty.reg", "\n\n");
    zwin::Recorder::instance().clear();
    EXPECT_TRUE(zwin::SetRegistryFile(Host("reg/empty.reg")));
    EXPECT_TRUE(zwin::Recorder::instance().entriesOf(L"registry").empty());
    EXPECT_FALSE(HostExists("reg/empty.reg.bad"));
}

TEST_F(RegistryTest, EachChangeKeepsTheFileBeforeItAsBakAndAFailedWriteLosesNeither)
{
    HKEY k = Create(HKEY_CURRENT_USER, L"Software\\Zor\\DorixConfig");
    ASSERT_EQ(SetDword(k, L"Toolbar", 1), ERROR_SUCCESS);
    // This is the state the next change has to move into the .bak file.
    const std::string afterFirst = ReadHost("reg/session.reg");
    ASSERT_EQ(SetDword(k, L"Toolbar", 2), ERROR_SUCCESS);
    EXPECT_EQ(ReadHost("reg/session.reg.bak"), afterFirst);

    // Counts up with every write, so that no two saves in the loop have the same content.
    DWORD n = 10;
    for (zfaults::Fault f : zfaults::kAllFaults)
    {
        // A write that works between the cases, so that each failure is told.
        ASSERT_EQ(SetDword(k, L"Toolbar", n++), ERROR_SUCCESS);
        // The callback makes one change under the fault and returns true if nothing new was
        // recorded, which stands for a save that went through. The result of SetDword is not
        // looked at here; the recorder decides.
        zfaults::ExpectSurvives(f, Host("reg/session.reg"), Host("reg/session.reg.bak"),
                                [&]
                                {
                                    // Entries of earlier faults stay in the recorder, so the count
                                    // is compared with the one just before the change and not with
                                    // zero.
                                    const size_t before =
                                        zwin::Recorder::instance().entriesOf(L"registry").size();
                                    SetDword(k, L"Toolbar", n++);
                                    return zwin::Recorder::instance().entriesOf(L"registry").size() == before;
                                });
    }
    RegCloseKey(k);
}

} // namespace
