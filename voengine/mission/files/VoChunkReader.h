#pragma once
#include <cstdint>
#include <string>

class VoChunk;

// Bounded reads of one chunk of a level, world or object file: every read
// stays inside the chunk, and a read that does not fit fails (and fails
// every later read), so a short chunk is found instead of read as zeros.
class VoChunkReader {
public:
    // A null chunk reads as an empty one.
    explicit VoChunkReader(const VoChunk* chunk);

    bool ReadFloat(float* value);
    bool ReadInt(int32_t* value);
    // A text and its terminating zero, which must lie inside the chunk.
    bool ReadText(std::string* text);
    // The chunk's text: up to its first zero, or the whole chunk when it has
    // none; an empty chunk is an empty text.
    static std::string Text(const VoChunk* chunk);

    bool Ok() const { return m_ok; }
    uint32_t Left() const { return m_ok ? m_size - m_cursor : 0; }

private:
    const unsigned char* m_data;
    uint32_t m_size;
    uint32_t m_cursor = 0;
    bool m_ok = true;
};
