#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace housegen {

// A chunk file as the framework reads it: file id, total size of the
// records, then records of a four-character id, a byte count and the bytes,
// all integers 32-bit little-endian.
class ChunkFile {
public:
    explicit ChunkFile(const char* id) : m_id(id) {}

    void Bytes(const char* id, const void* data, size_t n);
    // A text with its terminating zero.
    void Text(const char* id, const std::string& text);
    void Floats(const char* id, const std::vector<float>& values);
    void Int(const char* id, int32_t value);
    // One placed object of a level: position, Euler angles, room, file.
    void Placement(const float pos[3], const float angles[3], const std::string& room, const std::string& object);

    // False when the file cannot be written (errno tells why).
    bool Write(const std::string& path) const;

private:
    std::string m_id;
    std::vector<unsigned char> m_body;
};

} // namespace housegen
