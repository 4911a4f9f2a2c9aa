/*
 * Classifies a placement record by its four-byte tag and, for the newest tag, copies out the type
 * name behind it.
 */
#include "voengine/mission/VoPlacementRecord.h"

#include <cstring>

constexpr unsigned VoPlacementRecord::kTagIns3;
constexpr unsigned VoPlacementRecord::kTagIns0;

VoPlacementRecord::Kind VoPlacementRecord::Parse(const char* data, int size, std::string* typeName)
{
    if (!data || size < 4)
        return kNone;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(data);
    // First byte highest, whatever the host's byte order: 49 4E 53 33 gives 0x494E5333.
    const unsigned tag = unsigned(b[0]) << 24 | unsigned(b[1]) << 16 | unsigned(b[2]) << 8 | unsigned(b[3]);
    if (tag >= kTagIns0 && tag < kTagIns3)
        return kIgnored;
    if (tag != kTagIns3)
        return kNone;
    // With size 4 there is nothing to search, so the result is kNone.
    const void* end = std::memchr(data + 4, 0, size_t(size - 4));
    if (!end)
        return kNone;
    if (typeName)
        typeName->assign(data + 4, size_t(static_cast<const char*>(end) - (data + 4)));
    return kPlacement;
}
