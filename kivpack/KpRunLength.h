#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The run-length records of compressed package entries:
//   'e' n p0 p1 p2 p3  -> the 4-byte pattern repeated (n + 3) / 4 times
//   'f' n bytes...     -> n literal bytes ('g' is the same)

// Whether src decodes into exactly unpackedSize bytes; when not, a short
// reason as KpDecodeRunLength gives it. Reads only the record heads.
bool KpCheckRunLength(const uint8_t* src, size_t storedSize, size_t unpackedSize, const char** reason);

// Decodes records that KpCheckRunLength accepted, a piece at a time, so a
// reader can take a file's bytes straight into its own buffer without
// holding the whole file decoded.
class KpRunLengthReader {
public:
    KpRunLengthReader() = default;
    // src must stay valid while the reader is used.
    KpRunLengthReader(const uint8_t* src, size_t storedSize) : m_src(src), m_stored(storedSize) {}
    // The next bytes, at most want of them; fewer only at the end.
    size_t Decode(uint8_t* dst, size_t want);
    // Bytes decoded so far.
    size_t GetDecoded() const { return m_decoded; }

private:
    const uint8_t* m_src = nullptr;
    size_t m_stored = 0;
    size_t m_in = 0;                   // the next record's head
    size_t m_left = 0;                 // bytes the current record still gives
    const uint8_t* m_literal = nullptr; // its next literal byte; null for a pattern
    uint8_t m_pattern[4] = {};
    size_t m_phase = 0;                // the pattern byte that comes next
    size_t m_decoded = 0;
};

// Decodes src into exactly unpackedSize bytes at dst. False, with a short
// reason, when a record has an unknown tag, runs past the stored bytes, would
// write past unpackedSize, or the output falls short of it. Never reads or
// writes outside the two buffers.
bool KpDecodeRunLength(const uint8_t* src, size_t storedSize, uint8_t* dst, size_t unpackedSize,
                       const char** reason);

// Encodes data as 'e' records for runs of a repeated 4-byte pattern and 'f'
// records for everything else.
std::vector<uint8_t> KpEncodeRunLength(const uint8_t* data, size_t size);
