#include "voengine/objects/scenery/VoPlacementRecord.h"

#include "voengine/core/console/NfText.h"

#include <cstring>

bool VoPlacementRecord::Parse(const char* data, int size)
{
    m_type.clear();
    m_text.clear();
    if (!data || size < kTextOffset || std::memcmp(data, "INS3", 4) != 0)
        return false;
    const char* name = data + kNameOffset;
    const void* end = std::memchr(name, 0, kNameSize);
    if (!end)
        return false;
    m_type.assign(name, static_cast<const char*>(end));
    const int rest = size - kTextOffset;
    const char* text = data + kTextOffset;
    const void* stop = std::memchr(text, 0, size_t(rest));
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
