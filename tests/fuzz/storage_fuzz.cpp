// libFuzzer target for the drawing and slide library container: any bytes
// are read as either kind, and a library that was read is written back byte
// for byte, reads again with the same members, and still reads after a member
// is added, as an append and a close do.
#include "platform/host/symtab.h"
#include "platform/kernel/storage.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{
bool sameMembers(const std::vector<zkernel::StorageMember>& a, const std::vector<zkernel::StorageMember>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].data != b[i].data || a[i].stored != b[i].stored)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char* magic : {"ZDWB", "ZSLB"})
    {
        std::vector<zkernel::StorageMember> members;
        if (!zkernel::ParseStorage(bytes, magic, members))
            continue;
        const std::string written = zkernel::WriteStorage(magic, members);
        if (written != bytes)
            std::abort(); // what was read is written back as it was
        std::vector<zkernel::StorageMember> again;
        if (!zkernel::ParseStorage(written, magic, again) || !sameMembers(members, again))
            std::abort();
        members.push_back(zkernel::StorageMember{L"zapi-fuzz-added", "added", {}});
        if (!zkernel::ParseStorage(zkernel::WriteStorage(magic, members), magic, again))
        {
            // Only a name already there (compared without regard to case) may
            // refuse the added member; the library's Append replaces it then.
            bool clash = false;
            for (size_t i = 0; i + 1 < members.size(); ++i)
                clash = clash || zhost::foldName(members[i].name) == zhost::foldName(members.back().name);
            if (!clash)
                std::abort();
        }
    }
    return 0;
}
