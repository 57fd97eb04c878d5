// The block descriptor a table cell holds as its text.
#include "platform/kernel/kentities.h"

#include <cwchar>
#include <string>

namespace
{
// The backslash is in the list too, so an escape character inside a name is itself escaped.
const wchar_t* kSeparators = L"|;=,\\";

void Escaped(std::wstring& out, const std::wstring& s)
{
    for (wchar_t c : s)
    {
        if (std::wcschr(kSeparators, c))
            out += L'\\';
        out += c;
    }
}

// Splits at an unescaped separator, removing the escapes.
std::vector<std::wstring> Split(const std::wstring& s, wchar_t sep)
{
    // One part exists from the start, so an empty text gives one empty part and n separators give
    // n + 1 parts.
    std::vector<std::wstring> parts(1);
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == L'\\' && i + 1 < s.size())
        {
            // The backslash stays with its character, so a later Split at an inner separator still
            // sees the escape. Unescape drops it once a piece is split no further.
            parts.back() += L'\\';
            parts.back() += s[++i];
        }
        else if (s[i] == sep)
            parts.emplace_back();
        else
            parts.back() += s[i];
    }
    return parts;
}

std::wstring Unescape(const std::wstring& s)
{
    std::wstring out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == L'\\' && i + 1 < s.size())
            ++i;
        out += s[i];
    }
    return out;
}

// Accepts s only if all of it is a number: "1.5x" stops at the x and fails.
bool ParseReal(const std::wstring& s, double& v)
{
    if (s.empty())
        return false;
    wchar_t* end = nullptr;
    v = std::wcstod(s.c_str(), &end);
    return end && *end == 0;
}
} // namespace

void TCellBlockInsert::AddAttrib(const wchar_t* tag, const wchar_t* value)
{
    m_attribs.push_back({tag ? tag : L"", value ? value : L""});
}

// Writes name|mode|x,y,z|tag=value;tag=value, for example DOOR|1|1,1,1|NO=5. ParserDesc reads the
// same form.
bool TCellBlockInsert::OutputDesc(wchar_t* buf, int capacity) const
{
    if (!buf || capacity <= 0)
        return false;
    std::wstring out;
    Escaped(out, m_sBlockName);
    out += L'|' + std::to_wstring(m_nMode) + L'|';
    for (int i = 0; i < 3; ++i)
    {
        wchar_t num[64];
        std::swprintf(num, 64, L"%.15g", m_dScale[i]);
        if (i)
            out += L',';
        out += num;
    }
    out += L'|';
    for (size_t i = 0; i < m_attribs.size(); ++i)
    {
        if (i)
            out += L';';
        Escaped(out, m_attribs[i].tag);
        out += L'=';
        Escaped(out, m_attribs[i].value);
    }
    // Equality fails as well, because the terminator needs a place: the 17 characters of that
    // example need a capacity of 18. On failure the buffer holds an empty string, not a cut one.
    if (static_cast<int>(out.size()) >= capacity)
    {
        buf[0] = 0;
        return false;
    }
    std::wcscpy(buf, out.c_str());
    return true;
}

bool TCellBlockInsert::ParserDesc(const wchar_t* text)
{
    *this = TCellBlockInsert();
    if (!text)
        return false;
    std::vector<std::wstring> parts = Split(text, L'|');
    if (parts.size() != 4)
        return false;
    // Filled separately and copied at the end, so a text that fails halfway leaves the object at
    // its defaults.
    TCellBlockInsert d;
    d.m_sBlockName = Unescape(parts[0]);
    wchar_t* end = nullptr;
    long mode = std::wcstol(parts[1].c_str(), &end, 10);
    if (parts[1].empty() || *end)
        return false;
    d.m_nMode = static_cast<int>(mode);
    std::vector<std::wstring> scales = Split(parts[2], L',');
    if (scales.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!ParseReal(scales[i], d.m_dScale[i]))
            return false;
    // An empty last part means no attributes. Splitting it would give one empty item, which has no
    // = and would fail the test for two halves.
    if (!parts[3].empty())
        for (const std::wstring& item : Split(parts[3], L';'))
        {
            std::vector<std::wstring> kv = Split(item, L'=');
            if (kv.size() != 2)
                return false;
            d.m_attribs.push_back({Unescape(kv[0]), Unescape(kv[1])});
        }
    *this = d;
    return true;
}
