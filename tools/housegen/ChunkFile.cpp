/*
 * Collects the records of a chunk file in memory and writes them out in one go. Every record
 * method packs its payload and ends in Bytes, which appends id, length and data to the body, so
 * records land in the file in call order. Write puts the file id and the body's size in front, and
 * leaves the body unchanged.
 */
#include "ChunkFile.h"

#include "platform/sys/Path.h"

#include <cstdio>
#include <cstring>

namespace housegen {
namespace {
void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutFloat(std::vector<unsigned char>& out, float f)
{
    // Copies the bit pattern rather than converting the value: 1.0f is 0x3F800000 and goes out as
    // 00 00 80 3F.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put32(out, u);
}
} // namespace

void ChunkFile::Bytes(const char* id, const void* data, size_t n)
{
    // Exactly four characters are read, so a shorter id would run past its end.
    m_body.insert(m_body.end(), id, id + 4);
    Put32(m_body, uint32_t(n));
    const unsigned char* p = static_cast<const unsigned char*>(data);
    m_body.insert(m_body.end(), p, p + n);
}

// The length counts the zero: "hall" gives a payload of 5 bytes and a record of 13.
void ChunkFile::Text(const char* id, const std::string& text) { Bytes(id, text.c_str(), text.size() + 1); }

void ChunkFile::Floats(const char* id, const std::vector<float>& values)
{
    std::vector<unsigned char> bytes;
    for (float f : values)
        PutFloat(bytes, f);
    Bytes(id, bytes.data(), bytes.size());
}

void ChunkFile::Int(const char* id, int32_t value)
{
    std::vector<unsigned char> bytes;
    Put32(bytes, uint32_t(value));
    Bytes(id, bytes.data(), bytes.size());
}

void ChunkFile::Placement(const float pos[3], const float angles[3], const std::string& room,
                          const std::string& object)
{
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 3; ++i)
        PutFloat(bytes, pos[i]);
    for (int i = 0; i < 3; ++i)
        PutFloat(bytes, angles[i]);
    bytes.insert(bytes.end(), room.begin(), room.end());
    bytes.push_back(0);
    bytes.insert(bytes.end(), object.begin(), object.end());
    bytes.push_back(0);
    Bytes("OBJE", bytes.data(), bytes.size());
}

bool ChunkFile::Write(const std::string& path) const
{
    std::vector<unsigned char> file(m_id.begin(), m_id.begin() + 4);
    Put32(file, uint32_t(m_body.size()));
    file.insert(file.end(), m_body.begin(), m_body.end());
    FILE* out = pl::FOpen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // Closing comes first so that the handle is released even after a short write; a failed final
    // flush also counts as failure.
    return std::fclose(out) == 0 && ok;
}

} // namespace housegen
