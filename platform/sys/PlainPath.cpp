/*
 * Walks the path once, part by part, and rejects it at the first bad part or character.
 */
#include "platform/sys/PlainPath.h"

#include <cstring>

namespace pl {

bool IsPlainRelativePath(const char* path)
{
    if (!path || !*path)
        return false;
    for (const char* part = path;;) {
        const size_t n = std::strcspn(part, "\\/");
        if (n == 0 || (n == 1 && part[0] == '.') || (n == 2 && part[0] == '.' && part[1] == '.'))
            return false;
        for (size_t i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(part[i]);
            if (c < 0x20 || c == 0x7f || c == ':')
                return false;
        }
        // After a separator another part must follow, so "a/" fails on its empty last part.
        if (!part[n])
            return true;
        part += n + 1;
    }
}

} // namespace pl
