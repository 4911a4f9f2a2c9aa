/*
 * Reads a level null's user data at two depths: Identify looks at the tag and the name only, while
 * Parse copies type and text into the object, where Names can then compare the type. Both check
 * the size before they touch the bytes.
 */
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include "voengine/core/console/NfText.h"

#include <cstring>

constexpr unsigned VoPlacementRecord::kTagIns3;
constexpr unsigned VoPlacementRecord::kTagIns0;

VoPlacementRecord::Kind VoPlacementRecord::Identify(const char* data, int size, std::string* typeName)
{
    if (!data || size < kNameOffset)
        return kNone;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(data);
    // Built high byte first to match the constants: "INS1" gives 0x494E5331, which lies from
    // kTagIns0 up to but not including kTagIns3 and is ignored.
    const unsigned tag = unsigned(b[0]) << 24 | unsigned(b[1]) << 16 | unsigned(b[2]) << 8 | unsigned(b[3]);
    if (tag >= kTagIns0 && tag < kTagIns3)
        return kIgnored;
    if (tag != kTagIns3)
        return kNone;
    const char* name = data + kNameOffset;
    const void* end = std::memchr(name, 0, size_t(size - kNameOffset));
    if (!end)
        return kNone;
    if (typeName)
        typeName->assign(name, static_cast<const char*>(end));
    return kPlacement;
}

bool VoPlacementRecord::Parse(const char* data, int size)
{
    m_type.clear();
    m_text.clear();
    if (!data || size < kTextOffset || std::memcmp(data, "INS3", 4) != 0)
        return false;
    const char* name = data + kNameOffset;
    // The size check above guarantees 132 bytes, so the whole name field can be searched.
    const void* end = std::memchr(name, 0, kNameSize);
    if (!end)
        return false;
    m_type.assign(name, static_cast<const char*>(end));
    const int rest = size - kTextOffset;
    const char* text = data + kTextOffset;
    const void* stop = std::memchr(text, 0, size_t(rest));
    // A size of 140 leaves 8 bytes of text, all kept if no NUL is among them; a size of 132 gives
    // an empty text.
    size_t length = stop ? size_t(static_cast<const char*>(stop) - text) : size_t(rest);
    if (length > size_t(kMaxText))
        length = kMaxText;
    m_text.assign(text, length);
    return true;
}

bool VoPlacementRecord::Names(const char* type) const
{
    return type && !m_type.empty() && nftext::CompareNoCase(m_type.c_str(), type) == 0;
}
