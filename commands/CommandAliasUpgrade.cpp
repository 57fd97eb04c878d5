#include "commands/CommandAliasUpgrade.h"

#include "frame/CmdAlias.h"

#include "platform/kernel/kglobals.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/codepage.h"
#include "platform/win/userfile.h"
#include "toolkit/DbfTable.h"

#include <string>
#include <vector>

namespace
{
// The version prefixes of the earlier products, each with an upper- and a
// lower-case first letter.
constexpr const wchar_t* kOldPrefixes[] = {L"Pa1_", L"pa1_", L"Pb2_", L"pb2_", L"Pc3_", L"pc3_",
                                           L"Pd4_", L"pd4_", L"Pe5_", L"pe5_", L"Pf6_", L"pf6_"};

// The line as characters; false when its bytes are not code page 936.
bool DecodeLine(const std::string& bytes, std::wstring& text)
{
    text.clear();
    if (bytes.empty())
        return true;
    int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                nullptr, 0);
    if (n <= 0)
        return false;
    text.resize(static_cast<size_t>(n));
    MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        n);
    return true;
}

std::wstring TrimRight(std::wstring text)
{
    size_t end = text.find_last_not_of(L" \t\r\n\f\v");
    text.erase(end == std::wstring::npos ? 0 : end + 1);
    return text;
}

// The line with the old prefix before its first "_" taken out.
std::wstring UpgradeLine(const std::wstring& line)
{
    const size_t at = line.find(L'_');
    if (at == std::wstring::npos || at == 0 || at + 1 < 4)
        return line;
    CString four(line.substr(at + 1 - 4, 4).c_str());
    if (!UpgradeCommandPrefix(four))
        return line;
    return line.substr(0, at + 1 - 4) + line.substr(at + 1);
}

void ShowFileError(const wchar_t* name)
{
    CString msg;
    msg.Format(L"%s文件错误！", name);
    AfxMessageBox(msg);
}
} // namespace

bool UpgradeCommandPrefix(CString& prefix)
{
    for (const wchar_t* old : kOldPrefixes)
        if (prefix == old)
        {
            prefix.Empty();
            return true;
        }
    return false;
}

void UpgradeCommandTable()
{
    wchar_t path[256] = {0};
    if (!ZorExport::FindFile(L"zordata.dbf", path, 256))
    {
        ShowFileError(L"zordata.dbf");
        return;
    }
    DbfHandle h;
    DbfTable* t = h.Open(path);
    if (!t)
    {
        ShowFileError(L"zordata.dbf");
        return;
    }
    bool failed = false;
    for (t->MoveFirst(1); !t->IsEOF(); t->MoveNext(1))
    {
        CString value;
        t->GetFieldValue(L"Engcmd", value);
        const int at = value.Find(L'_');
        if (at <= 0)
            continue;
        CString head = value.Left(at + 1);
        head.TrimLeft();
        CString rest = value.Mid(at + 1);
        if (!UpgradeCommandPrefix(head))
            continue;
        t->Edit();
        t->SetFieldValue(L"Engcmd", rest);
        // The wrapper's Update answers nothing: the record set's says
        // whether the record reached the file.
        if (t->CDbfRecordset::Update() != DBF_OK)
            failed = true;
    }
    h.Close();
    if (failed)
        ShowFileError(L"zordata.dbf");
}

void UpgradeAliasFile()
{
    wchar_t path[256] = {0};
    if (!ZorExport::FindFile(L"acad.pgp", path, 256))
    {
        ShowFileError(L"acad.pgp");
        return;
    }
    std::vector<SPgpLine> lines;
    if (!ReadPgpLines(path, lines))
    {
        ShowFileError(L"acad.pgp");
        return;
    }
    std::string out, before;
    for (const SPgpLine& line : lines)
    {
        before += line.bytes + line.lineBreak;
        std::wstring text;
        if (!DecodeLine(line.bytes, text))
        {
            // Bytes that are no text of the code page are the user's own.
            out += line.bytes + "\r\n";
            continue;
        }
        out += WideToGbk(UpgradeLine(TrimRight(text))) + "\r\n";
    }
    // A file already up to date keeps its bytes and its backup.
    if (out == before)
        return;
    std::wstring backup = std::wstring(path) + L".bak";
    if (!WriteUserFileW(path, out, backup.c_str()))
        ShowFileError(L"acad.pgp");
}

void CmdUpgradeCommandAliases()
{
    UpgradeCommandTable();
    UpgradeAliasFile();
    AfxMessageBox(L"工具条升级完成，需重启软件生效！  ");
}
