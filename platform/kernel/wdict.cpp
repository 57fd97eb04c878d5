/*
 * Keeps keys and values in memory and converts them to and from GBK-coded INI text. Setters go
 * through findOrAdd, which refuses key names that would break the line form; getters go through
 * find and convert the stored type on request. ReadFile decodes and parses into a separate
 * dictionary, with each value stored as text, and swaps the result in once the last line has
 * passed. WriteFile builds the text in memory and hands it over in one replacement. textForm and
 * readQuoted are a pair: an escape added to one needs its counterpart in the other.
 */
#include "platform/kernel/wdict.h"

#include "platform/kernel/ktypes.h"
#include "platform/win/codepage.h"
#include "platform/win/crt.h"
#include "platform/win/path.h"
#include "platform/win/userfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// b must not be null; FindDict, find and findOrAdd each rule that out before they call.
bool sameName(const std::wstring& a, const wchar_t* b)
{
    return _wcsicmp(a.c_str(), b) == 0;
}

bool validKey(const wchar_t* key)
{
    // ReadFile splits a line at its first '=', so one inside the key would cut the key short; a
    // line break would split the entry in two.
    if (!key || !*key || wcspbrk(key, L"=\r\n"))
        return false;
    // A line opening with one of these would read back as a section or a comment instead of a key.
    return key[0] != L'[' && key[0] != L';' && key[0] != L'#';
}

bool validSection(const wchar_t* name)
{
    return name && *name && !wcspbrk(name, L"]\r\n");
}

std::wstring trim(const std::wstring& s)
{
    size_t b = s.find_first_not_of(L" \t");
    // With no character to keep, the length computed below would have no meaning.
    if (b == std::wstring::npos)
        return L"";
    size_t e = s.find_last_not_of(L" \t");
    return s.substr(b, e - b + 1);
}

bool gbkEncodable(wchar_t c)
{
    if (c < 0x80)
        return true;
    // The conversion puts a default character in place of one GBK lacks and still reports success,
    // so this flag is what tells the two apart.
    BOOL usedDefault = FALSE;
    char out[8];
    int n = WideCharToMultiByte(CP_GBK, 0, &c, 1, out, sizeof out, nullptr, &usedDefault);
    return n > 0 && !usedDefault;
}

// The file form of a text: as it is when it reads back unchanged.
std::wstring textForm(const std::wstring& s)
{
    // The empty text is tested first, as front and back need a character. Blanks at the ends need
    // quotes because ReadFile trims the value, a leading quote because it would be taken for the
    // start of a quoted form.
    bool plain = s.empty() || (s.front() != L' ' && s.front() != L'\t' && s.back() != L' ' &&
                               s.back() != L'\t' && s.front() != L'"');
    // A backslash alone forces no quotes: C:\a is written bare and reads back bare, since escapes
    // are decoded only inside quotes.
    for (wchar_t c : s)
        if (c < 0x20 || !gbkEncodable(c))
            plain = false;
    if (plain)
        return s;
    // A tab followed by x comes out as "\tx", five characters with the quotes.
    std::wstring out = L"\"";
    for (wchar_t c : s)
    {
        switch (c)
        {
        case L'"':
            out += L"\\\"";
            break;
        case L'\\':
            out += L"\\\\";
            break;
        case L'\n':
            out += L"\\n";
            break;
        case L'\r':
            out += L"\\r";
            break;
        case L'\t':
            out += L"\\t";
            break;
        default:
            if (c < 0x20 || !gbkEncodable(c))
            {
                wchar_t esc[16];
                swprintf(esc, 16, L"\\u%04X", static_cast<unsigned>(c) & 0xFFFF);
                out += esc;
            }
            else
                out += c;
        }
    }
    return out + L"\"";
}

// Reads a quoted text; false when it does not read.
bool readQuoted(const std::wstring& q, std::wstring& out)
{
    // The size test keeps out a lone quote, which would count as both first and last character.
    if (q.size() < 2 || q.front() != L'"' || q.back() != L'"')
        return false;
    const std::wstring in = q.substr(1, q.size() - 2);
    out.clear();
    for (size_t i = 0; i < in.size(); ++i)
    {
        wchar_t c = in[i];
        if (c == L'"')
            return false;
        if (c != L'\\')
        {
            out += c;
            continue;
        }
        // Steps on to the character after the backslash. The closing quote is already cut off, so
        // "a\" ends here with nothing to escape and is refused.
        if (++i >= in.size())
            return false;
        switch (in[i])
        {
        case L'"':
            out += L'"';
            break;
        case L'\\':
            out += L'\\';
            break;
        case L'n':
            out += L'\n';
            break;
        case L'r':
            out += L'\r';
            break;
        case L't':
            out += L'\t';
            break;
        case L'u':
        {
            if (i + 4 >= in.size() + 1)
                return false;
            // substr shortens its result at the end of the text, so the length is checked along
            // with the digits.
            std::wstring hex = in.substr(i + 1, 4);
            if (hex.size() != 4 || hex.find_first_not_of(L"0123456789abcdefABCDEF") != std::wstring::npos)
                return false;
            out += static_cast<wchar_t>(wcstoul(hex.c_str(), nullptr, 16));
            // Leaves i on the last digit; the loop's own increment moves past it.
            i += 4;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

bool readInt(const std::wstring& s, int& out)
{
    std::wstring t = trim(s);
    wchar_t* end = nullptr;
    // wcstoll reports overflow through errno and does not clear it, so an old error would look
    // like a new one.
    errno = 0;
    long long v = wcstoll(t.c_str(), &end, 10);
    // Anything left behind the digits refuses the text, so 12abc and 1.5 are no integers here.
    // 3000000000 still fits a long long and is refused by the range test.
    if (t.empty() || *end != 0 || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

// Takes the whole trimmed text or nothing: 2.5 passes, 2.5mm does not. out is written only on
// success, which GetValue relies on.
bool readReal(const std::wstring& s, double& out)
{
    std::wstring t = trim(s);
    wchar_t* end = nullptr;
    double v = wcstod(t.c_str(), &end);
    if (t.empty() || *end != 0)
        return false;
    out = v;
    return true;
}

// Seventeen significant digits tell any two doubles apart; the price is that 0.1 is shown as
// 0.10000000000000001.
std::wstring realText(double d)
{
    wchar_t buf[64];
    swprintf(buf, 64, L"%.17g", d);
    return buf;
}
} // namespace

TWDict::TWDict(const wchar_t* name, const wchar_t* value)
    : m_name(name ? name : L""), m_text(value ? value : L"")
{
}

TWDict::~TWDict() = default;

TWDict* TWDict::FindDict(const wchar_t* name) const
{
    if (!name)
        return nullptr;
    for (const auto& c : m_children)
        if (sameName(c->m_name, name))
            return c.get();
    return nullptr;
}

TWDict* TWDict::FindOrAddDict(const wchar_t* name)
{
    if (!validSection(name))
        return nullptr;
    if (TWDict* d = FindDict(name))
        return d;
    // The children are held by pointer, so the address returned stays good while the list grows,
    // until ReadFile replaces the children or the dictionary goes.
    m_children.push_back(std::make_unique<TWDict>(name, nullptr));
    return m_children.back().get();
}

TWDict* TWDict::GetDictAt(int i) const
{
    return i >= 0 && i < GetDictCount() ? m_children[i].get() : nullptr;
}

const TWDict::Value* TWDict::find(const wchar_t* key) const
{
    if (!key)
        return nullptr;
    for (const Value& v : m_values)
        if (sameName(v.key, key))
            return &v;
    return nullptr;
}

// The result points into m_values and holds only until another key is added, which may move the
// entries; the setters use it at once.
TWDict::Value* TWDict::findOrAdd(const wchar_t* key)
{
    if (!validKey(key))
        return nullptr;
    for (Value& v : m_values)
        if (sameName(v.key, key))
            return &v;
    m_values.push_back(Value{});
    m_values.back().key = key;
    return &m_values.back();
}

bool TWDict::HasKey(const wchar_t* key) const
{
    return find(key) != nullptr;
}

bool TWDict::GetValue(const wchar_t* key, int& value) const
{
    const Value* v = find(key);
    if (!v)
        return false;
    switch (v->type)
    {
    case Value::kInt:
        value = v->i;
        return true;
    case Value::kReal:
        value = static_cast<int>(v->d);
        return true;
    case Value::kText:
    {
        double d = 0;
        // The integer form comes first; only when it fails is the text read as a real and cut
        // toward zero, so "12.7" gives 12 and "-12.7" gives -12.
        if (readInt(v->s, value))
            return true;
        // The bounds are open because the fraction is cut off afterwards: 2147483647.5 passes and
        // gives 2147483647, while 2147483648 is refused. The negated test refuses NaN as well.
        if (!readReal(v->s, d) || !(d > INT32_MIN - 1.0 && d < INT32_MAX + 1.0))
            return false;
        value = static_cast<int>(d);
        return true;
    }
    }
    return false;
}

bool TWDict::GetValue(const wchar_t* key, double& value) const
{
    const Value* v = find(key);
    if (!v)
        return false;
    switch (v->type)
    {
    case Value::kInt:
        value = v->i;
        return true;
    case Value::kReal:
        value = v->d;
        return true;
    case Value::kText:
        return readReal(v->s, value);
    }
    return false;
}

bool TWDict::GetValue(const wchar_t* key, CString& value) const
{
    const Value* v = find(key);
    if (!v)
        return false;
    switch (v->type)
    {
    case Value::kInt:
        value = std::to_wstring(v->i).c_str();
        break;
    case Value::kReal:
        value = realText(v->d).c_str();
        break;
    case Value::kText:
        value = v->s.c_str();
        break;
    }
    return true;
}

bool TWDict::GetValue(const wchar_t* key, TWCString& value) const
{
    CString s;
    if (!GetValue(key, s))
        return false;
    value = s.GetString();
    return true;
}

bool TWDict::SetValue(const wchar_t* key, int value)
{
    Value* v = findOrAdd(key);
    if (!v)
        return false;
    // Only the field that goes with the type is set. The others may keep a leftover from an
    // earlier type, so a reader has to switch on type first.
    v->type = Value::kInt;
    v->i = value;
    return true;
}

bool TWDict::SetValue(const wchar_t* key, double value)
{
    Value* v = findOrAdd(key);
    if (!v)
        return false;
    v->type = Value::kReal;
    v->d = value;
    return true;
}

bool TWDict::SetValue(const wchar_t* key, const wchar_t* value)
{
    Value* v = findOrAdd(key);
    if (!v)
        return false;
    v->type = Value::kText;
    v->s = value ? value : L"";
    return true;
}

bool TWDict::ReadFile(const wchar_t* path)
{
    TWDictReadError ignored;
    return ReadFile(path, ignored);
}

bool TWDict::ReadFile(const wchar_t* path, TWDictReadError& error)
{
    error = TWDictReadError{};
    if (!path || !*path)
    {
        error.kind = TWDictReadError::kMissing;
        return false;
    }
    const std::string host = WinPathToHost(path);
    struct stat st;
    if (host.empty() || ::stat(host.c_str(), &st) != 0)
    {
        // ENOTDIR counts as missing too: a path that leads through a plain file has nothing at its
        // end. Other failures, such as a folder without access, leave open whether the file
        // exists.
        error.kind = host.empty() || errno == ENOENT || errno == ENOTDIR ? TWDictReadError::kMissing
                                                                         : TWDictReadError::kUnreadable;
        return false;
    }
    // Set ahead of the checks, so that each plain return below reports it; kBadLine is set the
    // same way further down.
    error.kind = TWDictReadError::kUnreadable;
    if (!S_ISREG(st.st_mode))
        return false;
    std::ifstream in(host, std::ios::binary);
    if (!in)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    error.kind = TWDictReadError::kBadLine;
    // Line by line, so that a refusal names its line (a line feed is never
    // part of a GBK character).
    std::wstring text;
    int lineNo = 0;
    for (size_t start = 0; start < bytes.size();)
    {
        size_t end = bytes.find('\n', start);
        // The line feed is counted in, so the decoded text keeps its line ends and the second pass
        // numbers the lines as this one does.
        end = end == std::string::npos ? bytes.size() : end + 1;
        ++lineNo;
        const int len = static_cast<int>(end - start);
        // The first call measures, the second fills. The flag makes bytes that are no GBK fail
        // instead of turning into a substitute character.
        int n = MultiByteToWideChar(CP_GBK, MB_ERR_INVALID_CHARS, bytes.data() + start, len, nullptr, 0);
        if (n <= 0)
        {
            error.line = lineNo;
            return false;
        }
        const size_t at = text.size();
        text.resize(at + static_cast<size_t>(n));
        MultiByteToWideChar(CP_GBK, MB_ERR_INVALID_CHARS, bytes.data() + start, len, text.data() + at, n);
        start = end;
    }
    // Everything goes into a fresh dictionary first, so that a bad line
    // leaves this one as it was.
    TWDict fresh(m_name.c_str(), m_text.c_str());
    // Keys go to the root until the first header; each header then moves this to a child of fresh.
    TWDict* section = &fresh;
    std::wistringstream lines(text);
    std::wstring line;
    lineNo = 0;
    while (std::getline(lines, line))
    {
        error.line = ++lineNo;
        // getline takes off only the line feed, and trim leaves a carriage return alone, so it
        // would end up in the value.
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        std::wstring t = trim(line);
        if (t.empty() || t[0] == L';' || t[0] == L'#')
            continue;
        if (t[0] == L'[')
        {
            if (t.back() != L']')
                return false;
            // [ Main ] names the section Main. A header met twice goes on filling the first
            // section; an empty one gives null and refuses the file.
            std::wstring name = trim(t.substr(1, t.size() - 2));
            section = fresh.FindOrAddDict(name.c_str());
            if (!section)
                return false;
            continue;
        }
        // Split at the first '=', so a value may hold more of them: a=b=c is key a with the value
        // b=c.
        size_t eq = line.find(L'=');
        if (eq == std::wstring::npos)
            return false;
        std::wstring key = trim(line.substr(0, eq));
        std::wstring raw = line.substr(eq + 1);
        std::wstring quoted = trim(raw);
        std::wstring value = quoted;
        if (!quoted.empty() && quoted.front() == L'"' && !readQuoted(quoted, value))
            return false;
        // A repeated key keeps its first place and takes the last value.
        if (!section->SetValue(key.c_str(), value.c_str()))
            return false;
    }
    // The line number left by the loop is cleared on success. After the swap fresh holds the
    // former contents and destroys them on return, so pointers to the old child sections end here.
    error = TWDictReadError{};
    m_values.swap(fresh.m_values);
    m_children.swap(fresh.m_children);
    return true;
}

bool TWDict::WriteFile(const wchar_t* path) const
{
    if (!path || !*path)
        return false;
    std::wstring text;
    auto writeValues = [&text](const TWDict& d)
    {
        for (const Value& v : d.m_values)
        {
            text += v.key + L"=";
            switch (v.type)
            {
            case Value::kInt:
                text += std::to_wstring(v.i);
                break;
            case Value::kReal:
                text += realText(v.d);
                break;
            case Value::kText:
                text += textForm(v.s);
                break;
            }
            text += L"\r\n";
        }
    };
    // The root has to come first: keys written below a header would read back as that section's.
    writeValues(*this);
    for (const auto& c : m_children)
    {
        text += L"[" + c->m_name + L"]\r\n";
        writeValues(*c);
    }
    std::string bytes = WideToGbk(text);

    // The file before this write stays beside it as NAME.bak.
    const std::string target = WinPathToHost(path);
    return !target.empty() && zwin::ReplaceUserFile(target, bytes, zwin::UserFileBackup(target)) == 0;
}
