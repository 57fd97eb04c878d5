// Names taken from a drawing (layers, blocks) go into selection filters and
// name prompts, where the host reads wildcards. A name is escaped first, so
// that it matches only itself.
#pragma once

#include "platform/mfc/cstring.h"

// The name with every character that has a wildcard meaning to the host
// (# @ . * ? ~ [ ] , and the back quote itself) preceded by a back quote.
inline CString EscapeWildcardName(const wchar_t* name)
{
    CString out;
    if (!name)
        return out;
    for (const wchar_t* p = name; *p; ++p)
    {
        switch (*p)
        {
        case L'#':
        case L'@':
        case L'.':
        case L'*':
        case L'?':
        case L'~':
        case L'[':
        case L']':
        case L',':
        case L'`':
            out += L'`';
            break;
        default:
            break;
        }
        out += *p;
    }
    return out;
}
