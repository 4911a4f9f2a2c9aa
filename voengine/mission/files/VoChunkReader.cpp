/*
 * Walks a chunk's bytes with a cursor that moves past each value read. Once a read fails, m_ok
 * stays false, so a caller can issue a whole run of reads and test Ok once at the end. Text works
 * apart from this, on the whole chunk and without a cursor.
 */
#include "voengine/mission/files/VoChunkReader.h"

#include "voengine/core/files/NfBytes.h"
#include "voengine/core/files/VoChunk.h"

#include <cstring>

VoChunkReader::VoChunkReader(const VoChunk* chunk)
    : m_data(chunk ? chunk->GetData() : nullptr), m_size(chunk && chunk->GetData() ? chunk->GetSize() : 0)
{
}

bool VoChunkReader::ReadInt(int32_t* value)
{
    // The cursor never passes m_size, so the unsigned subtraction cannot wrap. A failed read
    // leaves *value as it was.
    if (!m_ok || m_size - m_cursor < 4)
        return m_ok = false;
    *value = int32_t(nfbytes::GetU32(m_data + m_cursor));
    m_cursor += 4;
    return true;
}

bool VoChunkReader::ReadFloat(float* value)
{
    int32_t bits = 0;
    if (!ReadInt(&bits))
        return false;
    // The four bytes are the float's bit pattern; converting the integer by value would give
    // another number.
    std::memcpy(value, &bits, sizeof *value);
    return true;
}

bool VoChunkReader::ReadText(std::string* text)
{
    if (!m_ok)
        return false;
    const void* end = m_cursor < m_size ? std::memchr(m_data + m_cursor, 0, m_size - m_cursor) : nullptr;
    if (!end)
        return m_ok = false;
    const uint32_t n = uint32_t(static_cast<const unsigned char*>(end) - (m_data + m_cursor));
    text->assign(reinterpret_cast<const char*>(m_data + m_cursor), n);
    // Steps over the zero too: "ab" has n = 2 and moves the cursor by 3.
    m_cursor += n + 1;
    return true;
}

std::string VoChunkReader::Text(const VoChunk* chunk)
{
    if (!chunk || !chunk->GetData() || chunk->GetSize() == 0)
        return std::string();
    const char* data = reinterpret_cast<const char*>(chunk->GetData());
    const void* end = std::memchr(data, 0, chunk->GetSize());
    return std::string(data, end ? size_t(static_cast<const char*>(end) - data) : size_t(chunk->GetSize()));
}
