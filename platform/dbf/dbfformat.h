// Byte and number forms of the dBASE files, shared by the table and recordset
// code (not for module code).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zdbf
{

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr int kNameBytes = 11; // 10 characters and a NUL
constexpr char kTerminator = 0x0D;
constexpr char kEndMark = 0x1A;
constexpr char kDeleted = '*';
constexpr char kLive = ' ';

inline unsigned U16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}
inline uint32_t U32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutU16(unsigned char* p, unsigned v)
{
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
}
inline void PutU32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (v >> (8 * i)) & 0xFF;
}

inline bool IsNumericType(char type)
{
    return type == 'N' || type == 'F';
}

// pread/pwrite of all `n` bytes (retrying short transfers); false on an
// error or the end of the file.
bool PRead(int fd, void* buf, size_t n, int64_t at);
bool PWrite(int fd, const void* buf, size_t n, int64_t at);

// Today as the header's three date bytes (years since 1900, month, day).
void Today(unsigned char date[3]);

// ASCII letters upper-cased; a double-byte character of code page 936 is
// kept whole, so its trail byte is never taken for a letter.
std::string FoldName(std::string_view name);

// The longest prefix of `bytes` that fits in `width` bytes without splitting
// a double-byte character.
std::string_view CutGbk(std::string_view bytes, size_t width);

// Blanks (and NULs, which some writers pad with) cut from both ends or the end.
std::string_view TrimBlanks(std::string_view s);
std::string_view TrimTrailingBlanks(std::string_view s);

// The text form of a numeric field's bytes: the shortest form of the
// number, keeping every digit written ("12.50" -> "12.5", "-0" -> "0",
// blank -> "0").
std::string NumberText(std::string_view raw);

// The C library's string-to-int and string-to-double rules on `text`
// (leading white space; 0 when no number starts there), independent of the
// locale; the int saturates at 32 bits.
int LeadingInt(std::string_view text);
double LeadingDouble(std::string_view text);

// The whole of `text` (blanks around it allowed) as a number, or nothing.
std::optional<double> WholeNumber(std::string_view text);

// "%.*f" of a finite value, without a minus sign on a value that rounds to 0.
std::string FixedText(double value, int decimals);
// The shortest text that reads back as `value` ("12.5", "1e+20").
std::string ShortestText(double value);

} // namespace zdbf
