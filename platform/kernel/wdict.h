// The kernel's settings dictionary (setting.ini): a root whose children are
// named sections, each holding keys with an integer, real or text value.
//
// File form: INI text in code page 936 (GBK), CR LF line ends.
//   [Section]
//   Key=value
// Root keys come before the first section. Integers are written in decimal,
// reals in "%.17g" (they read back exactly), texts as they are; a text with
// blanks at its ends, a leading quote, control characters or characters GBK
// lacks is written quoted, with \" \\ \n \r \t \uXXXX escapes. Lines starting
// with ';' or '#' are comments. Section and key names compare without regard
// to case and keep their first spelling; order is kept.
//
// A value read from the file has no type of its own: each GetValue reads it
// as the type asked for (a real read as an integer is truncated; a text that
// is no number is a miss for a number).
#pragma once

#include "platform/mfc/cstring.h"

#include <memory>
#include <string>
#include <vector>

class TWCString;

// Why a settings file did not read.
struct TWDictReadError
{
    enum Kind
    {
        kNone,
        kMissing,    // no such file (a new file: nothing to lose)
        kUnreadable, // there, but not a file that opens and reads
        kBadLine,    // a line that is neither a section, a key nor a comment, or no GBK
    } kind = kNone;
    int line = 0; // with kBadLine, counted from 1
};

class TWDict
{
public:
    // A dictionary with a name and a text value (both may be null: the root).
    TWDict(const wchar_t* name = nullptr, const wchar_t* value = nullptr);
    ~TWDict();
    TWDict(const TWDict&) = delete;
    TWDict& operator=(const TWDict&) = delete;

    const wchar_t* GetName() const { return m_name.c_str(); }

    // Replaces the contents by the file's: true when it was read. A file that
    // is missing or does not read (a line that is neither a section, a key
    // nor a comment; bytes that are no GBK) leaves the dictionary as it was.
    bool ReadFile(const wchar_t* path);
    bool ReadFile(const wchar_t* path, TWDictReadError& error);
    // Writes the whole dictionary; it replaces the file only when complete,
    // so a failure leaves the old file whole, and the file it replaces stays
    // as NAME.bak.
    bool WriteFile(const wchar_t* path) const;

    // The child section of the name, added when missing; null for a name
    // that cannot be a section (empty, with ']' or a line break).
    TWDict* FindOrAddDict(const wchar_t* name);
    // The child section of the name or null.
    TWDict* FindDict(const wchar_t* name) const;
    int GetDictCount() const { return static_cast<int>(m_children.size()); }
    TWDict* GetDictAt(int i) const;

    // True with the value stored in the destination; false (destination
    // untouched) when the key is missing or does not read as that type.
    bool GetValue(const wchar_t* key, int& value) const;
    bool GetValue(const wchar_t* key, double& value) const;
    bool GetValue(const wchar_t* key, CString& value) const;
    bool GetValue(const wchar_t* key, TWCString& value) const;
    // Adds the key or replaces its value (and type). False for a key name
    // that cannot be written (empty, with '=' or a line break, or starting
    // with '[', ';' or '#').
    bool SetValue(const wchar_t* key, int value);
    bool SetValue(const wchar_t* key, double value);
    bool SetValue(const wchar_t* key, const wchar_t* value);
    bool HasKey(const wchar_t* key) const;
    int GetKeyCount() const { return static_cast<int>(m_values.size()); }

    struct Value
    {
        enum Type
        {
            kInt,
            kReal,
            kText
        } type = kText;
        std::wstring key;
        int i = 0;
        double d = 0;
        std::wstring s;
    };

private:
    const Value* find(const wchar_t* key) const;
    Value* findOrAdd(const wchar_t* key);
    std::wstring m_name;
    std::wstring m_text;
    std::vector<Value> m_values;
    std::vector<std::unique_ptr<TWDict>> m_children;
};
