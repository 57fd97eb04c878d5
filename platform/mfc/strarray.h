// The framework's array of strings, indexed from 0.
#pragma once

#include "platform/mfc/cstring.h"

#include <vector>

// Wraps a vector of strings behind zero-based, bounds-checked access: both index operators go
// through at(), so a bad or negative index throws. Add stores null as an empty string and returns
// the new element's index.
class CStringArray
{
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR Add(const wchar_t* text)
    {
        m_items.emplace_back(text ? text : L"");
        return GetSize() - 1;
    }
    const CString& GetAt(INT_PTR i) const { return m_items.at(static_cast<size_t>(i)); }
    CString& ElementAt(INT_PTR i) { return m_items.at(static_cast<size_t>(i)); }
    const CString& operator[](INT_PTR i) const { return GetAt(i); }
    CString& operator[](INT_PTR i) { return ElementAt(i); }

private:
    std::vector<CString> m_items;
};
