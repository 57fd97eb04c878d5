// Buffers of a drawing file's size that are filled once from start to end
// (the text of a drawing being written, the reader's group table).
#pragma once

#include <cstddef>

namespace zhost
{
// Asks for the whole pages inside [p, p + bytes) to be backed by huge pages
// where the system gives them on request: a drawing of hundreds of
// megabytes otherwise takes a page fault and a TLB entry every 4 KiB. Only
// advice; small buffers and systems without it are left as they are.
void adviseHugePages(const void* p, size_t bytes);
} // namespace zhost
