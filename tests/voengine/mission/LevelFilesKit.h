/*
 * Builds a chunk file as a byte string and feeds it to the container reader from memory. Text,
 * Floats and Int encode the fields, which are joined into a chunk's bytes; Image adds the headers
 * and Load reads the result.
 */
#pragma once
// Chunk files built by hand for the level, world and object readers.
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace levelkit {

// The id needs at least four characters: Image cuts longer ones, but a shorter one would shift all
// that follows.
struct Chunk {
    std::string id;
    std::string bytes;
};

inline std::string Text(const std::string& s) { return s + std::string(1, '\0'); }
inline std::string Floats(std::initializer_list<float> values)
{
    std::string out;
    for (float f : values) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        for (int i = 0; i < 4; ++i)
            out += char(u >> (8 * i));
    }
    return out;
}
// Low byte first on any host, so 258 becomes 2, 1, 0, 0.
inline std::string Int(int32_t v)
{
    const uint32_t u = uint32_t(v);
    return std::string{char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
}

// The file image: id, total, chunks.
inline std::string Image(const std::string& id, const std::vector<Chunk>& chunks)
{
    std::string body;
    for (const Chunk& c : chunks) {
        body += c.id.substr(0, 4);
        body += Int(int32_t(c.bytes.size()));
        body += c.bytes;
    }
    // The total leaves out the file's own eight header bytes: one chunk of 4 bytes gives a total
    // of 12 and an image of 20.
    return id.substr(0, 4) + Int(int32_t(body.size())) + body;
}

inline bool Load(VoChunkContainer& file, const std::string& image)
{
    return file.ReadImage(reinterpret_cast<const unsigned char*>(image.data()), unsigned(image.size()), "test");
}

inline std::string Placement(float x, float y, float z, const std::string& room, const std::string& object)
{
    return Floats({x, y, z, 0.0f, 0.5f, 0.0f}) + Text(room) + Text(object);
}

} // namespace levelkit
