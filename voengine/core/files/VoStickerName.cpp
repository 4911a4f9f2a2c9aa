/*
 * Scans a name once and stops at the first disallowed character or at the 32nd, so an overlong
 * name is refused early.
 */
#include "voengine/core/files/VoStickerName.h"

bool VoStickerName::IsValid(const char* name)
{
    if (!name)
        return false;
    int length = 0;
    for (const char* p = name; *p; ++p, ++length) {
        const char c = *p;
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok || length >= kMaxLength)
            return false;
    }
    return length > 0;
}
