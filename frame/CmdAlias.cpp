/*
 * Reads and rewrites alias lines in a file that also holds lines of other owners. ReadPgpLines
 * cuts the file into raw bytes and line breaks, and ParseAliasLine decides for both reader and
 * writer which lines count. Text is converted from GBK only to be parsed, while the bytes go back
 * out as they came. The records link the two directions: the reader fills them, the writer looks
 * each line's command up in them.
 */
#include "frame/CmdAlias.h"

#include "platform/kernel/zorexport.h"
#include "platform/win/codepage.h"
#include "platform/win/crt.h"
#include "platform/win/files.h"
#include "platform/win/userfile.h"

#include <string>
#include <vector>

bool ReadPgpLines(const wchar_t* path, std::vector<SPgpLine>& lines)
{
    lines.clear();
    if (!path || !*path)
        return false;
    // Binary mode keeps CR LF pairs as they are; text mode would fold them, and the line breaks
    // could not be written back unchanged.
    FILE* f = _wfopen(path, L"rb");
    if (!f)
        return false;
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        all.append(buf, n);
    // The error flag must be read before fclose ends the stream. A read that broke off would
    // otherwise pass for the end of the file, and a rewrite would lose the rest.
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed)
        return false;
    // Whole lines, however long: a line cut in two would come back as two.
    size_t at = 0;
    while (at < all.size())
    {
        size_t end = all.find('\n', at);
        SPgpLine line;
        if (end == std::string::npos)
        {
            line.bytes = all.substr(at);
            at = all.size();
        }
        else
        {
            // The bytes "a\r\nb" give end 2 and cut 1: text "a", break "\r\n", next start 3.
            // Testing end > at keeps the look back inside this line when it is empty.
            size_t cut = end > at && all[end - 1] == '\r' ? end - 1 : end;
            line.bytes = all.substr(at, cut - at);
            line.lineBreak = all.substr(cut, end + 1 - cut);
            at = end + 1;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

namespace
{
CString Field(const std::wstring& text, int index)
{
    // Room for the whole line and its terminator, so a field cut from the line fits.
    std::vector<wchar_t> buf(text.size() + 1, 0);
    if (!ZorExport::GetStringAtIndex(text.c_str(), index, buf.data(), static_cast<int>(buf.size())))
        return CString();
    return CString(buf.data());
}

// The alias and the command of a line the product may own: not empty, not
// a comment, two fields, the second starting with "*".
bool ParseAliasLine(const std::wstring& text, CString& alias, CString& command)
{
    if (text.empty() || text[0] == L';')
        return false;
    CString first = Field(text, 1);
    CString second = Field(text, 2);
    if (!Field(text, 3).IsEmpty() || second.IsEmpty() || second[0] != L'*')
        return false;
    // The outputs are set only for a line that qualifies; the field "*tcys" gives the command
    // "tcys".
    alias = first;
    command = second.Mid(1);
    return true;
}

std::string AliasLine(const CString& alias, const CString& command)
{
    // Written as GBK because the reader decodes lines that way; alias "ys" for "tcys" gives "ys,
    // *tcys".
    return WideToGbk((alias + kPgpAliasSeparator + command).str());
}

} // namespace

// Answers the list's own record, not a copy, so ReadPgpAliases can change the alias through it.
CBlockStruct* FindCommandAlias(const TDPtrList<CBlockStruct>& aliases, const wchar_t* command)
{
    for (int i = 0; i < aliases.Length(); ++i)
        if (aliases[i]->m_csDescription.CompareNoCase(command) == 0)
            return aliases[i];
    return nullptr;
}

int ReadPgpAliases(const wchar_t* path, TDPtrList<CBlockStruct>& aliases)
{
    std::vector<SPgpLine> lines;
    if (!ReadPgpLines(path, lines))
        return 0;
    aliases.Reset();
    bool marked = false;
    for (const SPgpLine& line : lines)
    {
        const std::wstring text = GbkToWide(line.bytes);
        // Once set, the mark holds for the rest of the file. The marker line itself also goes on
        // to the parser.
        if (!marked)
            marked = text.find(L"Halvern") != std::wstring::npos;
        if (!marked)
            continue;
        CString alias, command;
        if (!ParseAliasLine(text, alias, command))
            continue;
        if (CBlockStruct* r = FindCommandAlias(aliases, command))
            r->m_csName = alias;
        else
            aliases.Append(new CBlockStruct(L"", alias, command));
    }
    return 1;
}

int WritePgpAliases(const wchar_t* path, const TDPtrList<CBlockStruct>& aliases)
{
    std::vector<SPgpLine> lines;
    if (!ReadPgpLines(path, lines))
        return 0;
    // The first line break found sets the style for appended lines; a file without one gets CR LF.
    std::string lineBreak = "\r\n";
    for (const SPgpLine& line : lines)
        if (!line.lineBreak.empty())
        {
            lineBreak = line.lineBreak;
            break;
        }

    std::vector<bool> used(static_cast<size_t>(aliases.Length()), false);
    std::string out;
    for (const SPgpLine& line : lines)
    {
        // A last line without a break gets one, so that an appended alias does not run into it.
        const std::string& ending = line.lineBreak.empty() ? lineBreak : line.lineBreak;
        CString alias, command;
        CBlockStruct* r = nullptr;
        if (ParseAliasLine(GbkToWide(line.bytes), alias, command))
            r = FindCommandAlias(aliases, command);
        if (!r)
        {
            out += line.bytes + ending;
            continue;
        }
        // Marked even when the line is dropped below, so the closing loop does not append this
        // command again.
        used[static_cast<size_t>(aliases.Find(r))] = true;
        // An alias that differs only in case keeps the line's own bytes, spacing included. An
        // empty alias matches neither branch and the line disappears.
        if (alias.CompareNoCase(r->m_csName) == 0)
            out += line.bytes + ending;
        else if (!r->m_csName.IsEmpty())
            out += AliasLine(r->m_csName, command) + ending;
    }
    for (int i = 0; i < aliases.Length(); ++i)
        if (!used[static_cast<size_t>(i)] && !aliases[i]->m_csName.IsEmpty())
            out += AliasLine(aliases[i]->m_csName, aliases[i]->m_csDescription) + lineBreak;

    // The old file stays whole until the new one is complete, and then as
    // its backup.
    const std::wstring target = path;
    return WriteUserFileW(target.c_str(), out, (target + L".bak").c_str()) ? 1 : 0;
}
