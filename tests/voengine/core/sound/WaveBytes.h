#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Wave files assembled chunk by chunk, so that tests can build exactly the
// odd ones they need.
namespace wavetest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct Chunk {
    std::string id;
    Bytes data;
    int64_t declared = -1;  // the size field when it should lie
    bool pad = true;        // odd sizes get their pad byte
};

// "fmt " of `size` bytes (14, 16 or 18) for PCM.
inline Chunk Fmt(int channels, uint32_t rate, int bits, int size = 16)
{
    Bytes b;
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    Put16(b, 1);
    Put16(b, static_cast<uint16_t>(channels));
    Put32(b, rate);
    Put32(b, rate * block);
    Put16(b, block);
    if (size >= 16)
        Put16(b, static_cast<uint16_t>(bits));
    if (size >= 18)
        Put16(b, 0);
    return Chunk{"fmt ", b};
}

inline Chunk Data16(const std::vector<int16_t>& samples)
{
    Bytes b;
    for (int16_t s : samples)
        Put16(b, static_cast<uint16_t>(s));
    return Chunk{"data", b};
}

inline Chunk Constant16(int16_t value, int count)
{
    return Data16(std::vector<int16_t>(static_cast<size_t>(count), value));
}

inline Bytes Riff(const std::vector<Chunk>& chunks, const char* form = "WAVE")
{
    Bytes body;
    for (const Chunk& c : chunks) {
        body.insert(body.end(), c.id.begin(), c.id.end());
        Put32(body, c.declared >= 0 ? static_cast<uint32_t>(c.declared) : static_cast<uint32_t>(c.data.size()));
        body.insert(body.end(), c.data.begin(), c.data.end());
        if ((c.data.size() & 1) && c.pad)
            body.push_back(0);
    }
    Bytes out{'R', 'I', 'F', 'F'};
    Put32(out, static_cast<uint32_t>(body.size() + 4));
    out.insert(out.end(), form, form + 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A plain mono 16-bit wave of `count` samples of one value.
inline Bytes Simple(uint32_t rate = 22050, int count = 2205, int16_t value = 8000)
{
    return Riff({Fmt(1, rate, 16), Constant16(value, count)});
}

} // namespace wavetest
