/*
 * Keeps a registry tree in memory and mirrors it in one REGEDIT4 text file. A typical Win32 call
 * takes the mutex through Lock(), which loads the file on first use, turns its handle into a key
 * with Resolve and works on the tree. Calls that change the tree end in Changed(), which writes
 * the whole file again. WriteValue and Registry::Parse are the two halves of the file format and
 * have to be changed together. Handles share ownership of their keys, so a deleted key stays in
 * memory until its last handle is closed, while Resolve refuses it.
 */
#include "platform/win/registry.h"

#include "platform/win/codepage.h"
#include "platform/win/path.h"
#include "platform/win/record.h"
#include "platform/win/userfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// String data is held as wide characters with their NULs, just as callers receive it. It becomes
// UTF-8 only on the way to the file.
struct Value
{
    std::wstring name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// A parent owns its children, and the link back up is a plain pointer, null for a root key and for
// a key that was unlinked. The deleted flag is there for handles that still hold the key.
struct Key
{
    std::wstring name;
    Key* parent = nullptr;
    bool deleted = false;
    bool isVolatile = false;
    std::vector<std::shared_ptr<Key>> children; // kept in folded-name order
    std::vector<Value> values;                  // creation order
};

// Holds the rights asked for at opening, which later calls test.
struct Handle
{
    std::shared_ptr<Key> key;
    REGSAM access = 0;
};

// Both limits leave out the NUL. They apply to the file as well as to the calls: SplitPath checks
// each key name, and the value name is checked in RegSetValueExW and in Registry::Parse.
constexpr size_t kMaxKeyNameChars = 255;
constexpr size_t kMaxValueNameChars = 16383;

std::wstring Fold(std::wstring_view s)
{
    std::wstring out(s);
    for (wchar_t& c : out)
        c = WinFoldCase(c);
    return out;
}

struct RootInfo
{
    ULONG_PTR handle;
    const wchar_t* name;
};
// The handles are the predefined 32-bit values sign-extended to 64 bits. A position in this table
// is also the index into m_roots, and it sets the order in which the roots are written.
const RootInfo kRoots[] = {
    {0xFFFFFFFF80000000ull, L"HKEY_CLASSES_ROOT"},   {0xFFFFFFFF80000001ull, L"HKEY_CURRENT_USER"},
    {0xFFFFFFFF80000002ull, L"HKEY_LOCAL_MACHINE"},  {0xFFFFFFFF80000003ull, L"HKEY_USERS"},
    {0xFFFFFFFF80000005ull, L"HKEY_CURRENT_CONFIG"},
};
constexpr size_t kRootCount = sizeof(kRoots) / sizeof(kRoots[0]);

// ---- value data <-> file text ------------------------------------------------

std::wstring StringOf(const std::vector<BYTE>& data)
{
    // Reads up to the first NUL, or to the end when there is none. Bytes that do not fill a whole
    // wchar_t are ignored.
    size_t n = data.size() / sizeof(wchar_t);
    std::wstring s(n, L'\0');
    if (n != 0)
        std::memcpy(s.data(), data.data(), n * sizeof(wchar_t));
    size_t nul = s.find(L'\0');
    if (nul != std::wstring::npos)
        s.resize(nul);
    return s;
}

std::vector<BYTE> BytesOfString(std::wstring_view s)
{
    // Room for one more character, already zero, so the result is terminated even for an empty
    // string.
    std::vector<BYTE> out((s.size() + 1) * sizeof(wchar_t), 0);
    if (!s.empty())
        std::memcpy(out.data(), s.data(), s.size() * sizeof(wchar_t));
    return out;
}

// Wide strings with NULs (REG_MULTI_SZ) <-> UTF-8 with NULs.
std::string WideBytesToUtf8(const std::vector<BYTE>& data)
{
    size_t n = data.size() / sizeof(wchar_t);
    std::wstring w(n, L'\0');
    if (n != 0)
        std::memcpy(w.data(), data.data(), n * sizeof(wchar_t));
    std::string out;
    size_t start = 0;
    // Converts the pieces between NULs and puts each NUL back, so the empty string that ends a
    // list survives: a, NUL, b, NUL, NUL keeps its three NULs.
    while (start <= w.size())
    {
        size_t nul = w.find(L'\0', start);
        if (nul == std::wstring::npos)
        {
            out += WideToUtf8(std::wstring_view(w).substr(start));
            break;
        }
        out += WideToUtf8(std::wstring_view(w).substr(start, nul - start));
        out += '\0';
        start = nul + 1;
    }
    return out;
}

std::vector<BYTE> Utf8ToWideBytes(const std::vector<BYTE>& utf8)
{
    std::wstring w;
    size_t start = 0;
    // The reverse of WideBytesToUtf8. A NUL is added only where the input had one, so data without
    // a final NUL stays without it.
    while (start < utf8.size())
    {
        auto it = std::find(utf8.begin() + static_cast<long>(start), utf8.end(), BYTE(0));
        size_t end = static_cast<size_t>(it - utf8.begin());
        w += Utf8ToWide(std::string_view(reinterpret_cast<const char*>(utf8.data()) + start, end - start));
        if (it != utf8.end())
            w += L'\0';
        start = end + 1;
    }
    std::vector<BYTE> out(w.size() * sizeof(wchar_t));
    if (!w.empty())
        std::memcpy(out.data(), w.data(), out.size());
    return out;
}

std::wstring Quote(std::wstring_view s)
{
    std::wstring out = L"\"";
    for (wchar_t c : s)
    {
        // Backslash and quote are the two characters ParseQuoted unescapes: C:\a is written as
        // "C:\\a".
        if (c == L'\\' || c == L'"')
            out += L'\\';
        out += c;
    }
    out += L'"';
    return out;
}

bool HasControlChars(std::wstring_view s)
{
    // A line break inside a quoted string would split the entry across lines, so WriteValue sends
    // such strings to the hex form.
    return std::any_of(s.begin(), s.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
}

// Finished lines go to out, while the unfinished tail stays in line for the caller to append. A
// break comes only after a comma, so the reader can drop the backslash and join the pieces.
void AppendHex(std::wstring& line, std::wstring& out, const BYTE* bytes, size_t n)
{
    static const wchar_t* digits = L"0123456789abcdef";
    for (size_t i = 0; i < n; ++i)
    {
        line += digits[bytes[i] >> 4];
        line += digits[bytes[i] & 15];
        if (i + 1 < n)
        {
            line += L',';
            // regedit wraps long hex data the same way
            if (line.size() > 76)
            {
                out += line + L"\\\n";
                line = L"  ";
            }
        }
    }
}

void WriteValue(std::wstring& out, const Value& v)
{
    // The unnamed value is written as @, and other names are quoted.
    std::wstring line = v.name.empty() ? L"@=" : Quote(v.name) + L"=";
    if (v.type == REG_SZ && !HasControlChars(StringOf(v.data)))
    {
        out += line + Quote(StringOf(v.data)) + L"\n";
        return;
    }
    // A REG_DWORD of another size cannot take this form and falls through to typed hex. The number
    // 10 is written as dword:0000000a.
    if (v.type == REG_DWORD && v.data.size() == 4)
    {
        DWORD d;
        std::memcpy(&d, v.data.data(), 4);
        wchar_t buf[16];
        swprintf(buf, 16, L"dword:%08x", d);
        out += line + buf + L"\n";
        return;
    }
    std::vector<BYTE> bytes = v.data;
    // String types go out as UTF-8 bytes with one closing NUL. Registry::Parse converts the same
    // types back, so a type added here has to be added there.
    if (v.type == REG_SZ || v.type == REG_EXPAND_SZ)
    {
        std::string u = WideToUtf8(StringOf(v.data));
        bytes.assign(u.begin(), u.end());
        bytes.push_back(0);
    }
    else if (v.type == REG_MULTI_SZ)
    {
        std::string u = WideBytesToUtf8(v.data);
        bytes.assign(u.begin(), u.end());
    }
    if (v.type == REG_BINARY)
        line += L"hex:";
    else
    {
        wchar_t buf[24];
        // The type goes in as a hex number, so data of a type this code does not know keeps its
        // type across a save and a load.
        swprintf(buf, 24, L"hex(%x):", v.type);
        line += buf;
    }
    AppendHex(line, out, bytes.data(), bytes.size());
    out += line + L"\n";
}

std::wstring PathOf(const Key& k)
{
    // Built from the key upwards, each ancestor put in front, up to the root, whose parent is
    // null.
    std::wstring p = k.name;
    for (const Key* a = k.parent; a != nullptr; a = a->parent)
        p = a->name + L"\\" + p;
    return p;
}

void WriteKey(std::wstring& out, const Key& k, bool isRoot)
{
    // Stops for the whole subtree, so nothing below a volatile key reaches the file.
    if (k.isVolatile)
        return;
    // A root gets a header only when it holds values. Any other stored key gets one even when
    // empty, or it would be gone after the next load.
    if (!isRoot || !k.values.empty())
    {
        out += L"[" + PathOf(k) + L"]\n";
        for (const Value& v : k.values)
            WriteValue(out, v);
        out += L"\n";
    }
    for (const auto& c : k.children)
        WriteKey(out, *c, false);
}

// ---- the registry ------------------------------------------------------------

class Registry
{
public:
    // The methods do not lock for themselves. Callers take this first, through Lock() or directly
    // as SetRegistryFile does.
    std::mutex mutex;

    Registry() { ResetTrees(); }

    void EnsureLoaded()
    {
        // The default file is worked out from the root at first use, so a later SetWinRoot does
        // not move a registry that is already loaded.
        if (!m_loaded)
            Load(m_file.empty() ? GetWinRoot() + "/registry.reg" : m_file);
    }

    bool Load(const std::string& file);
    std::wstring Text() const;
    void Changed();
    const std::string& File() const { return m_file; }

    Key* Root(HKEY h) const
    {
        auto v = reinterpret_cast<ULONG_PTR>(h);
        for (size_t i = 0; i < kRootCount; ++i)
            if (kRoots[i].handle == v)
                return m_roots[i].get();
        return nullptr;
    }

    // The key and rights a handle stands for; `err` says why there is none.
    std::shared_ptr<Key> Resolve(HKEY h, REGSAM& access, LSTATUS& err)
    {
        // The predefined keys come first: they need no opening, carry full rights and have no
        // entry in m_handles.
        auto v = reinterpret_cast<ULONG_PTR>(h);
        for (size_t i = 0; i < kRootCount; ++i)
            if (kRoots[i].handle == v)
            {
                access = KEY_ALL_ACCESS;
                return m_roots[i];
            }
        auto it = m_handles.find(v);
        if (it == m_handles.end())
        {
            err = static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        // Deletion leaves the handle in the map, so its owner learns that the key is gone and can
        // still close the handle.
        if (it->second.key->deleted)
        {
            err = static_cast<LSTATUS>(ERROR_KEY_DELETED);
            return nullptr;
        }
        access = it->second.access;
        return it->second.key;
    }

    HKEY NewHandle(std::shared_ptr<Key> key, REGSAM access)
    {
        // Numbers start at 0x1000 and go up by 4, giving 0x1000, 0x1004 and so on; a closed number
        // is not handed out again.
        ULONG_PTR id = m_nextHandle;
        m_nextHandle += 4;
        // Turned into real rights here because later calls test single bits such as KEY_SET_VALUE.
        if (access & MAXIMUM_ALLOWED)
            access |= KEY_ALL_ACCESS;
        m_handles[id] = Handle{std::move(key), access};
        return reinterpret_cast<HKEY>(id);
    }

    bool CloseHandle(HKEY h) { return m_handles.erase(reinterpret_cast<ULONG_PTR>(h)) != 0; }

private:
    void ResetTrees()
    {
        // Open handles end with the old trees. m_nextHandle is not reset, so a handle from before
        // a reload is reported as invalid and does not reach some other key.
        m_handles.clear();
        for (size_t i = 0; i < kRootCount; ++i)
        {
            m_roots[i] = std::make_shared<Key>();
            m_roots[i]->name = kRoots[i].name;
        }
    }
    bool Parse(const std::string& text, size_t& errLine, std::wstring& why);
    void Complain(const std::wstring& text);

    std::shared_ptr<Key> m_roots[kRootCount];
    std::map<ULONG_PTR, Handle> m_handles;
    ULONG_PTR m_nextHandle = 0x1000;
    std::string m_file;
    bool m_loaded = false;
    bool m_mayWrite = true; // false when a bad file could not be backed up
    bool m_writeFailed = false;
};

Registry& TheRegistry()
{
    static Registry r;
    return r;
}

std::vector<std::wstring> SplitPath(std::wstring_view path, LSTATUS& err)
{
    // An empty path gives no parts and succeeds, which callers take to mean the key itself.
    // Repeated and trailing backslashes are skipped, so "a\\b\" gives a, b. A leading backslash is
    // refused. err is set on each way out.
    std::vector<std::wstring> parts;
    if (!path.empty() && path.front() == L'\\')
    {
        err = static_cast<LSTATUS>(ERROR_BAD_PATHNAME);
        return parts;
    }
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring_view::npos)
            end = path.size();
        if (end > start)
        {
            if (end - start > kMaxKeyNameChars)
            {
                err = static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
                return {};
            }
            parts.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    err = ERROR_SUCCESS;
    return parts;
}

std::shared_ptr<Key> FindChild(const Key& k, std::wstring_view name)
{
    // Names are compared folded, so "Software" finds "SOFTWARE".
    std::wstring f = Fold(name);
    for (const auto& c : k.children)
        if (Fold(c->name) == f)
            return c;
    return nullptr;
}

std::shared_ptr<Key> AddChild(Key& k, std::wstring_view name)
{
    // Does not look for an existing child of that name; callers try FindChild first. Inserting
    // before the first greater folded name keeps the order that enumeration and the file show.
    auto c = std::make_shared<Key>();
    c->name = std::wstring(name);
    c->parent = &k;
    std::wstring f = Fold(name);
    auto pos = std::find_if(k.children.begin(), k.children.end(),
                            [&](const std::shared_ptr<Key>& o) { return Fold(o->name) > f; });
    k.children.insert(pos, c);
    return c;
}

Value* FindValue(Key& k, LPCWSTR name)
{
    // Null and "" both mean the unnamed value. The pointer returned is good only until the key's
    // values change.
    std::wstring f = Fold(name == nullptr ? L"" : name);
    for (Value& v : k.values)
        if (Fold(v.name) == f)
            return &v;
    return nullptr;
}

void MarkDeleted(Key& k)
{
    // Goes down the whole subtree, since a handle may be open on any descendant and has to fail as
    // well.
    k.deleted = true;
    for (auto& c : k.children)
        MarkDeleted(*c);
}

// Holds the key while it leaves its parent, which may drop the last owner.
void Unlink(std::shared_ptr<Key> k)
{
    Key* parent = k->parent;
    // The marking comes first, so it also happens for a key without a parent. Clearing the parent
    // pointer at the end matters because a handle can outlive the parent.
    MarkDeleted(*k);
    if (parent == nullptr)
        return;
    auto& sib = parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), k), sib.end());
    k->parent = nullptr;
}

// ---- reading the file --------------------------------------------------------

std::string Trim(std::string s)
{
    // The carriage return is in the set so that files with CRLF line ends read the same.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A quoted string from s[pos] (the opening quote); pos ends after the closing one.
bool ParseQuoted(const std::string& s, size_t& pos, std::string& out)
{
    if (pos >= s.size() || s[pos] != '"')
        return false;
    ++pos;
    out.clear();
    while (pos < s.size())
    {
        char c = s[pos++];
        if (c == '"')
            return true;
        if (c == '\\' && pos < s.size() && (s[pos] == '\\' || s[pos] == '"'))
            c = s[pos++];
        out += c;
    }
    return false;
}

bool HexNibble(char c, int& v)
{
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else
        return false;
    return true;
}

// "01,02,ff" (blanks allowed, a trailing comma too).
bool ParseHexBytes(const std::string& s, std::vector<BYTE>& out)
{
    out.clear();
    std::string t;
    for (char c : s)
        if (c != ' ' && c != '\t')
            t += c;
    if (!t.empty() && t.back() == ',')
        t.pop_back();
    // No digits at all is valid and means data of zero length.
    if (t.empty())
        return true;
    size_t start = 0;
    while (start <= t.size())
    {
        size_t comma = t.find(',', start);
        if (comma == std::string::npos)
            comma = t.size();
        std::string tok = t.substr(start, comma - start);
        int hi, lo;
        // One digit is accepted as a whole byte: "1,ff" gives 1 and 255. An empty token, as in
        // "01,,02", fits neither branch and fails.
        if (tok.size() == 1 && HexNibble(tok[0], lo))
            out.push_back(static_cast<BYTE>(lo));
        else if (tok.size() == 2 && HexNibble(tok[0], hi) && HexNibble(tok[1], lo))
            out.push_back(static_cast<BYTE>(hi * 16 + lo));
        else
            return false;
        start = comma + 1;
    }
    return true;
}

} // namespace

bool Registry::Parse(const std::string& text, size_t& errLine, std::wstring& why)
{
    // Entries go straight into the trees, so an error leaves those before it in place, and Load
    // has to reset the trees afterwards.
    std::vector<std::string> lines;
    {
        size_t start = 0;
        while (start <= text.size())
        {
            size_t nl = text.find('\n', start);
            if (nl == std::string::npos)
                nl = text.size();
            lines.push_back(text.substr(start, nl - start));
            start = nl + 1;
        }
    }
    // A UTF-8 byte order mark would make the header comparison fail.
    if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0)
        lines[0].erase(0, 3);

    size_t i = 0;
    size_t first = 0; // where the entry being read starts
    auto fail = [&](const wchar_t* reason)
    {
        // Counted from 1. For a value continued over several lines this is the line it starts on,
        // not the one with the mistake.
        errLine = first + 1;
        why = reason;
        return false;
    };
    while (i < lines.size() && Trim(lines[i]).empty())
        ++i;
    first = i;
    if (i >= lines.size() || Trim(lines[i]) != "REGEDIT4")
        return fail(L"no REGEDIT4 header");
    ++i;

    Key* current = nullptr;
    for (; i < lines.size(); ++i)
    {
        std::string line = Trim(lines[i]);
        if (line.empty() || line[0] == ';')
            continue;
        first = i;
        // hex data runs on over lines ending in a backslash
        while (!line.empty() && line.back() == '\\' && i + 1 < lines.size())
        {
            line.pop_back();
            line += Trim(lines[++i]);
        }
        if (line[0] == '[')
        {
            // The last bracket is the one that counts and must end the line, so a key name may
            // hold a ']' itself.
            size_t close = line.rfind(']');
            if (close == std::string::npos || close != line.size() - 1)
                return fail(L"a key header without its closing bracket");
            std::string inner = line.substr(1, close - 1);
            // A minus after the bracket deletes the key and all below it, as in
            // [-HKEY_CURRENT_USER\A].
            bool remove = !inner.empty() && inner[0] == '-';
            if (remove)
                inner.erase(0, 1);
            std::wstring path = Utf8ToWide(inner);
            size_t bs = path.find(L'\\');
            std::wstring rootName = path.substr(0, bs);
            Key* root = nullptr;
            for (size_t r = 0; r < kRootCount; ++r)
                if (Fold(rootName) == Fold(kRoots[r].name))
                    root = m_roots[r].get();
            if (root == nullptr)
                return fail(L"a key outside the known root keys");
            LSTATUS err;
            auto parts = SplitPath(
                bs == std::wstring::npos ? std::wstring_view() : std::wstring_view(path).substr(bs + 1), err);
            if (err != ERROR_SUCCESS)
                return fail(L"a bad key name");
            Key* k = root;
            for (const auto& p : parts)
            {
                auto c = FindChild(*k, p);
                if (!c)
                {
                    // A removal must not create what it is about to remove. The walk stops at the
                    // deepest key that exists, leaving k there.
                    if (remove)
                        break;
                    c = AddChild(*k, p);
                }
                k = c.get();
            }
            if (remove)
            {
                // The path check catches a walk that stopped early: removing HKEY_CURRENT_USER\A\B
                // with only A present leaves k at A, whose path differs, so A stays. Root keys are
                // not removed. FindChild supplies the shared pointer that Unlink needs.
                if (k != root && k->parent != nullptr && Fold(PathOf(*k)) == Fold(path))
                    Unlink(FindChild(*k->parent, k->name));
                // Values after a removed key have nowhere to go and are reported as standing
                // outside any key.
                current = nullptr;
            }
            else
                current = k;
            continue;
        }
        if (current == nullptr)
            return fail(L"a value outside any key");
        size_t pos = 0;
        std::string name;
        if (line[0] == '@')
            pos = 1;
        else if (!ParseQuoted(line, pos, name))
            return fail(L"a value name that does not parse");
        if (pos >= line.size() || line[pos] != '=')
            return fail(L"a value without '='");
        std::string rest = Trim(line.substr(pos + 1));
        Value v;
        v.name = Utf8ToWide(name);
        if (v.name.size() > kMaxValueNameChars)
            return fail(L"a value name too long");
        // "name"=- deletes the value, and a name that is not there is no error.
        if (rest == "-")
        {
            auto& vals = current->values;
            std::wstring f = Fold(v.name);
            vals.erase(
                std::remove_if(vals.begin(), vals.end(), [&](const Value& o) { return Fold(o.name) == f; }),
                vals.end());
            continue;
        }
        if (!rest.empty() && rest[0] == '"')
        {
            size_t p = 0;
            std::string s;
            // Text after the closing quote is an error, so p must have reached the end.
            if (!ParseQuoted(rest, p, s) || p != rest.size())
                return fail(L"a string value that does not parse");
            v.type = REG_SZ;
            v.data = BytesOfString(Utf8ToWide(s));
        }
        else if (rest.rfind("dword:", 0) == 0)
        {
            // Eight hex digits fill the 32 bits, so the sum below cannot overflow. Fewer are
            // allowed: "1f" gives 1, then 1 * 16 + 15 = 31.
            std::string digits = rest.substr(6);
            if (digits.empty() || digits.size() > 8)
                return fail(L"a dword value that does not parse");
            DWORD d = 0;
            for (char c : digits)
            {
                int n;
                if (!HexNibble(c, n))
                    return fail(L"a dword value that does not parse");
                d = d * 16 + static_cast<DWORD>(n);
            }
            v.type = REG_DWORD;
            v.data.resize(4);
            std::memcpy(v.data.data(), &d, 4);
        }
        else if (rest.rfind("hex", 0) == 0)
        {
            // The part between "hex" and the colon is the type: nothing for plain "hex:", which is
            // binary, or "(7)" for "hex(7):".
            size_t colon = rest.find(':');
            std::string kind = rest.substr(3, colon == std::string::npos ? std::string::npos : colon - 3);
            DWORD type = REG_BINARY;
            if (!kind.empty())
            {
                if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')')
                    return fail(L"a hex value of a bad type");
                type = 0;
                for (size_t c = 1; c + 1 < kind.size(); ++c)
                {
                    int n;
                    // Index 0 is the bracket, so digits run from 1 to 8, and a ninth would not fit
                    // the 32-bit type.
                    if (!HexNibble(kind[c], n) || c > 8)
                        return fail(L"a hex value of a bad type");
                    type = type * 16 + static_cast<DWORD>(n);
                }
            }
            std::vector<BYTE> bytes;
            if (colon == std::string::npos || !ParseHexBytes(rest.substr(colon + 1), bytes))
                return fail(L"hex data that does not parse");
            v.type = type;
            if (type == REG_SZ || type == REG_EXPAND_SZ)
            {
                // Cut at the first NUL, or at the end when there is none; BytesOfString then adds
                // the terminator in both cases.
                auto it = std::find(bytes.begin(), bytes.end(), BYTE(0));
                v.data = BytesOfString(Utf8ToWide(std::string(bytes.begin(), it)));
            }
            else if (type == REG_MULTI_SZ)
                v.data = Utf8ToWideBytes(bytes);
            else
                v.data = std::move(bytes);
        }
        else
            return fail(L"a value of unknown form");
        // A repeated name takes the later type, data and spelling but keeps the place of the first
        // one.
        if (Value* old = FindValue(*current, v.name.c_str()))
            *old = std::move(v);
        else
            current->values.push_back(std::move(v));
    }
    return true;
}

void Registry::Complain(const std::wstring& text)
{
    // Goes to the record as well as to stderr, so a script can find the message under the kind
    // "registry".
    zwin::Recorder::instance().record(L"registry", text);
    std::string u = WideToUtf8(text);
    std::fprintf(stderr, "registry: %s\n", u.c_str());
}

bool Registry::Load(const std::string& file)
{
    // The state is set before the file is touched, so even a failed load counts as loaded. A bad
    // file is then not read and reported again on each call, and Changed() knows where to write.
    ResetTrees();
    m_file = file;
    m_loaded = true;
    m_mayWrite = true;
    m_writeFailed = false;

    std::error_code ec;
    // A file that does not exist is an ordinary empty registry; the first change creates it.
    if (!std::filesystem::exists(file, ec))
        return true;
    std::string text;
    bool readOk = false;
    if (FILE* f = std::fopen(file.c_str(), "rb"))
    {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        readOk = !std::ferror(f);
        std::fclose(f);
    }
    // A blank file would fail the header check and be backed up for no reason.
    if (readOk && text.find_first_not_of(" \t\r\n") == std::string::npos)
        return true; // nothing held, nothing to lose
    size_t errLine = 0;
    std::wstring why = L"it cannot be read";
    if (readOk && Parse(text, errLine, why))
        return true;
    // Drops the entries Parse had stored before it failed, so the session does not run on half a
    // registry.
    ResetTrees();

    // Keep what the file held before a save can overwrite it.
    std::string backup;
    // Takes the first free name among file.bad, file.bad.1 and so on up to file.bad.999, so
    // earlier backups are kept. When none is free, backup stays empty and counts as not kept.
    for (int n = 0; n < 1000 && backup.empty(); ++n)
    {
        std::string cand = file + ".bad" + (n == 0 ? "" : "." + std::to_string(n));
        if (!std::filesystem::exists(cand, ec))
            backup = cand;
    }
    // The bytes just read, written whole: a disk that fills up leaves no half copy.
    bool kept = readOk && !backup.empty() && zwin::ReplaceUserFile(backup, text) == 0;
    // errLine is still 0 when the file could not be read at all, and the line number is then left
    // out.
    std::wstring msg = L"the registry file " + Utf8ToWide(file) + L" cannot be read as a registry (" + why +
                       (errLine ? L", line " + std::to_wstring(errLine) : std::wstring()) +
                       L"); the session starts with an empty registry";
    if (kept)
        msg += L"; the file is kept as " + Utf8ToWide(backup);
    else
    {
        msg += L"; it could not be backed up and will not be overwritten";
        // From here Changed() writes nothing until another Load, because a save would destroy the
        // only copy of the unread file.
        m_mayWrite = false;
    }
    Complain(msg);
    return false;
}

std::wstring Registry::Text() const
{
    // The header is the one Parse insists on. Roots go out in table order, children in folded-name
    // order and values in order of creation, so the same tree gives the same text.
    std::wstring out = L"REGEDIT4\n\n";
    for (size_t i = 0; i < kRootCount; ++i)
        WriteKey(out, *m_roots[i], true);
    return out;
}

void Registry::Changed()
{
    if (!m_mayWrite)
        return;
    // The whole tree is written for each change, so the cost of one call grows with the size of
    // the registry.
    std::string text = WideToUtf8(Text());
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(m_file).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    // The file before the last change stays beside it as NAME.bak.
    const bool ok = zwin::ReplaceUserFile(m_file, text, zwin::UserFileBackup(m_file)) == 0;
    // One complaint covers a run of failed writes, and the next good write arms it again. The
    // calls still succeed, since the change holds in memory.
    if (!ok && !m_writeFailed)
        Complain(L"the registry file " + Utf8ToWide(m_file) + L" cannot be written; changes stay in memory");
    m_writeFailed = !ok;
}

// ---- the Win32 calls ---------------------------------------------------------

namespace
{
std::unique_lock<std::mutex> Lock()
{
    // The lock is returned to the caller and must be kept in a variable for as long as keys are
    // used, because Key pointers and references are only steady under it. Loading happens with it
    // already held.
    Registry& r = TheRegistry();
    std::unique_lock<std::mutex> l(r.mutex);
    r.EnsureLoaded();
    return l;
}

LSTATUS Err(DWORD e)
{
    return static_cast<LSTATUS>(e);
}

// Walks `sub` from `from`; null when a key is missing.
std::shared_ptr<Key> Walk(std::shared_ptr<Key> from, LPCWSTR sub, LSTATUS& err)
{
    // A null or empty path has no parts and gives back the starting key.
    auto parts = SplitPath(sub == nullptr ? L"" : sub, err);
    if (err != ERROR_SUCCESS)
        return nullptr;
    for (const auto& p : parts)
    {
        from = FindChild(*from, p);
        if (!from)
        {
            err = Err(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
    }
    return from;
}

bool CopyName(const std::wstring& name, LPWSTR buf, LPDWORD chars)
{
    // On input the count includes the NUL, on output it does not: "Run" needs 4 and reports 3.
    // When the buffer is too small, neither the buffer nor the count is changed.
    if (*chars < name.size() + 1)
        return false;
    std::wmemcpy(buf, name.c_str(), name.size() + 1);
    *chars = static_cast<DWORD>(name.size());
    return true;
}

// The type is written before any size check, so a caller gets it even with ERROR_MORE_DATA. Null
// data with a byte count asks for the size and succeeds. Data without a count is refused, as its
// room is unknown.
LSTATUS CopyData(const Value& v, LPDWORD type, LPBYTE data, LPDWORD bytes)
{
    if (type != nullptr)
        *type = v.type;
    if (bytes == nullptr)
        return data == nullptr ? Err(ERROR_SUCCESS) : Err(ERROR_INVALID_PARAMETER);
    DWORD need = static_cast<DWORD>(v.data.size());
    if (data != nullptr && *bytes < need)
    {
        *bytes = need;
        return Err(ERROR_MORE_DATA);
    }
    if (data != nullptr && need != 0)
        std::memcpy(data, v.data.data(), need);
    *bytes = need;
    return ERROR_SUCCESS;
}
} // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM desired, PHKEY result)
{
    // The result is set to null before anything can fail, so an error leaves no stale handle
    // behind.
    if (result == nullptr)
        return Err(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    auto lock = Lock();
    Registry& r = TheRegistry();
    REGSAM access;
    LSTATUS err = ERROR_SUCCESS;
    auto k = r.Resolve(key, access, err);
    if (!k)
        return err;
    k = Walk(k, subKey, err);
    if (!k)
        return err;
    *result = r.NewHandle(k, desired);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD options, REGSAM desired,
                        LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition)
{
    if (result == nullptr)
        return Err(ERROR_INVALID_PARAMETER);
    *result = nullptr;
    auto lock = Lock();
    Registry& r = TheRegistry();
    REGSAM access;
    LSTATUS err = ERROR_SUCCESS;
    auto k = r.Resolve(key, access, err);
    if (!k)
        return err;
    auto parts = SplitPath(subKey == nullptr ? L"" : subKey, err);
    if (err != ERROR_SUCCESS)
        return err;
    // Both refusals below can only strike at the first missing part. Keys made later in the loop
    // have a parent from this same call with the same options, so an error leaves the tree as it
    // was.
    bool created = false;
    for (const auto& p : parts)
    {
        auto c = FindChild(*k, p);
        if (!c)
        {
            if (!created && !(access & KEY_CREATE_SUB_KEY))
                return Err(ERROR_ACCESS_DENIED);
            // Windows keeps volatile keys from holding stored ones
            if (k->isVolatile && !(options & REG_OPTION_VOLATILE))
                return Err(ERROR_CHILD_MUST_BE_VOLATILE);
            c = AddChild(*k, p);
            c->isVolatile = (options & REG_OPTION_VOLATILE) != 0;
            created = true;
        }
        k = c;
    }
    if (disposition != nullptr)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = r.NewHandle(k, desired);
    // Opening an existing key changes nothing, so the file is not written then.
    if (created)
        r.Changed();
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    auto lock = Lock();
    Registry& r = TheRegistry();
    // Closing a predefined key succeeds and does nothing; it stays usable.
    if (r.Root(key) != nullptr)
        return ERROR_SUCCESS;
    return r.CloseHandle(key) ? Err(ERROR_SUCCESS) : Err(ERROR_INVALID_HANDLE);
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataBytes)
{
    auto lock = Lock();
    REGSAM access;
    LSTATUS err = ERROR_SUCCESS;
    auto k = TheRegistry().Resolve(key, access, err);
    if (!k)
        return err;
    if (!(access & KEY_QUERY_VALUE))
        return Err(ERROR_ACCESS_DENIED);
    // A null name reads the unnamed value.
    const Value* v = FindValue(*k, valueName);
    if (v == nullptr)
        return Err(ERROR_FILE_NOT_FOUND);
    return CopyData(*v, type, data, dataBytes);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataBytes)
{
    if (data == nullptr && dataBytes != 0)
        return Err(ERROR_INVALID_PARAMETER);
    std::wstring name = valueName == nullptr ? L"" : valueName;
    if (name.size() > kMaxValueNameChars)
        return Err(ERROR_INVALID_PARAMETER);
    auto lock = Lock();
    Registry& r = TheRegistry();
    REGSAM access;
    LSTATUS err = ERROR_SUCCESS;
    auto k = r.Resolve(key, access, err);
    if (!k)
        return err;
    if (!(access & KEY_SET_VALUE))
        return Err(ERROR_ACCESS_DENIED);
    std::vector<BYTE> bytes(data, data + dataBytes);
    // Strings are cut at their first NUL and given exactly one terminator, so a caller may leave
    // the NUL out of dataBytes. Other types, REG_MULTI_SZ among them, are stored byte for byte.
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        bytes = BytesOfString(StringOf(bytes));
    // Overwriting keeps the value's place and the spelling of its name; only type and data change.
    if (Value* v = FindValue(*k, name.c_str()))
    {
        v->type = type;
        v->data = std::move(bytes);
    }
    else
        k->values.push_back(Value{name, type, std::move(bytes)});
    r.Changed();
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName)
{
    auto lock = Lock();
    Registry& r = TheRegistry();
    REGSAM access;
    LSTATUS err = ERROR_SUCCESS;
    auto k = r.Resolve(key, access, err);
    if (!k)
        return err;
    if (!(access & KEY_SET_VALUE))
        return Err(ERROR_ACCESS_DENIED);
    Value* v = FindValue(*k, valueName);
    if (v == nullptr)
        return Err(ERROR_FILE_NOT_FOUND);
    // FindValue returns a pointer into the vector, so the difference is its index. Later values
    // move down by one, which shifts their RegEnumValueW index.
    k->values.erase(k->values.begin() + (v - k->values.data()));
    r.Changed();
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    if (subKey == nullptr)
        return Err(ERROR_INVALID_PARAMETER);
    auto lock = Lock();
    Registry& r = TheRegistry();
    REGSAM access;
    LSTATUS err = ERROR_SUCCESS;
    auto k = r.Resolve(key, access, err);
    if (!k)
        return err;
    k = Walk(k, subKey, err);
    if (!k)
        return err;
    // Root keys and keys that still have children are refused; RegDeleteTreeW is the call that
    // removes a whole subtree. An empty subKey names the handle's own key.
    if (k->parent == nullptr || !k->children.empty())
        return Err(ERROR_ACCESS_DENIED);
    Unlink(k);
    r.Changed();
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey)
{
    auto lock = Lock();
    Registry& r = TheRegistry();
    REGSAM access;
    LSTATUS err = ERROR_SUCCESS;
    auto k = r.Resolve(key, access, err);
    if (!k)
        return err;
    k = Walk(k, subKey, err);
    if (!k)
        return err;
    // A named key is removed with all below it. Without a name the handle's key is only emptied,
    // and both it and the handle stay valid.
    if (subKey != nullptr && *subKey != 0)
    {
        if (k->parent == nullptr)
            return Err(ERROR_ACCESS_DENIED);
        Unlink(k);
    }
    else
    {
        // Unlink takes the key out of this vector, so the front is a new one each time and the
        // loop ends when none is left.
        while (!k->children.empty())
            Unlink(k->children.front());
        k->values.clear();
    }
    r.Changed();
    return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD, LPWSTR keyClass,
                      LPDWORD classChars, LPFILETIME lastWriteTime)
{
    if (name == nullptr || nameChars == nullptr)
        return Err(ERROR_INVALID_PARAMETER);
    auto lock = Lock();
    REGSAM access;
    LSTATUS err = ERROR_SUCCESS;
    auto k = TheRegistry().Resolve(key, access, err);
    if (!k)
        return err;
    if (!(access & KEY_ENUMERATE_SUB_KEYS))
        return Err(ERROR_ACCESS_DENIED);
    // Indexes follow the folded-name order and shift when a key is added or removed, so a caller
    // that deletes while counting up skips some.
    if (index >= k->children.size())
        return Err(ERROR_NO_MORE_ITEMS);
    if (!CopyName(k->children[index]->name, name, nameChars))
        return Err(ERROR_MORE_DATA);
    // Classes and write times are not kept, so the class comes back empty and the time as zero.
    if (keyClass != nullptr && classChars != nullptr && *classChars > 0)
        keyClass[0] = 0;
    if (classChars != nullptr)
        *classChars = 0;
    if (lastWriteTime != nullptr)
        *lastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameChars, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD dataBytes)
{
    if (valueName == nullptr || valueNameChars == nullptr)
        return Err(ERROR_INVALID_PARAMETER);
    auto lock = Lock();
    REGSAM access;
    LSTATUS err = ERROR_SUCCESS;
    auto k = TheRegistry().Resolve(key, access, err);
    if (!k)
        return err;
    if (!(access & KEY_QUERY_VALUE))
        return Err(ERROR_ACCESS_DENIED);
    if (index >= k->values.size())
        return Err(ERROR_NO_MORE_ITEMS);
    const Value& v = k->values[index];
    // The name is copied before the data, so it can already be in place when CopyData reports
    // ERROR_MORE_DATA for the data.
    if (!CopyName(v.name, valueName, valueNameChars))
        return Err(ERROR_MORE_DATA);
    return CopyData(v, type, data, dataBytes);
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classChars, LPDWORD, LPDWORD subKeys,
                         LPDWORD maxSubKeyChars, LPDWORD maxClassChars, LPDWORD values,
                         LPDWORD maxValueNameChars, LPDWORD maxValueBytes, LPDWORD securityDescriptorBytes,
                         LPFILETIME lastWriteTime)
{
    auto lock = Lock();
    REGSAM access;
    LSTATUS err = ERROR_SUCCESS;
    auto k = TheRegistry().Resolve(key, access, err);
    if (!k)
        return err;
    if (!(access & KEY_QUERY_VALUE))
        return Err(ERROR_ACCESS_DENIED);
    if (keyClass != nullptr && classChars != nullptr && *classChars > 0)
        keyClass[0] = 0;
    if (classChars != nullptr)
        *classChars = 0;
    // Name lengths are in characters without the NUL, so a caller adds one for its buffer: the
    // longest name "Run" reports 3. The data size is in bytes and includes the terminator that
    // stored strings have. A key with no entries reports zeros.
    DWORD maxKey = 0, maxName = 0, maxData = 0;
    for (const auto& c : k->children)
        maxKey = std::max(maxKey, static_cast<DWORD>(c->name.size()));
    for (const Value& v : k->values)
    {
        maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
        maxData = std::max(maxData, static_cast<DWORD>(v.data.size()));
    }
    if (subKeys != nullptr)
        *subKeys = static_cast<DWORD>(k->children.size());
    if (maxSubKeyChars != nullptr)
        *maxSubKeyChars = maxKey;
    if (maxClassChars != nullptr)
        *maxClassChars = 0;
    if (values != nullptr)
        *values = static_cast<DWORD>(k->values.size());
    if (maxValueNameChars != nullptr)
        *maxValueNameChars = maxName;
    if (maxValueBytes != nullptr)
        *maxValueBytes = maxData;
    if (securityDescriptorBytes != nullptr)
        *securityDescriptorBytes = 0;
    if (lastWriteTime != nullptr)
        *lastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

namespace zwin
{
bool SetRegistryFile(const std::string& hostPath)
{
    Registry& r = TheRegistry();
    // Locks the mutex directly because Lock() would first load the default file. Handles opened
    // before this call are invalid afterwards.
    std::lock_guard<std::mutex> l(r.mutex);
    return r.Load(hostPath);
}

std::string GetRegistryFile()
{
    // Lock() makes sure a file has been loaded, so the name is known even before the first
    // registry call.
    auto lock = Lock();
    return TheRegistry().File();
}

std::wstring RegistryText()
{
    auto lock = Lock();
    return TheRegistry().Text();
}
} // namespace zwin
