/*
 * Builds small AVI files in memory, from the pixel up to the whole RIFF file. The Put functions
 * and Id append single fields, Chunk and List wrap bodies with their sizes, and Dib and Pcm16 make
 * the contents of frames and sound chunks. A test fills in a Movie and passes it to Build, which
 * writes the header list and then the frames with their sound. The Movie's header fields are
 * written as they stand and not checked against the frames, so a test can make the two disagree.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// AVI files assembled field by field for the tests, with every header value
// open to tampering.
namespace avitest {

using Bytes = std::vector<uint8_t>;

// Little-endian, keeping the low 16 bits of the value: 0x1234 becomes 34 12.
inline void Put16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Copies exactly four characters, so shorter names need their spaces, as in "AVI " and "DIB ".
inline void Id(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

// A declared size of 0 or more replaces the size field alone; the data is still stored whole. Odd
// data gets a padding byte that the size does not count: 13 bytes are declared as 13 and take 8 +
// 13 + 1 = 22.
inline Bytes Chunk(const char* id, const Bytes& data, int64_t declared = -1)
{
    Bytes b;
    Id(b, id);
    Put32(b, declared >= 0 ? static_cast<uint32_t>(declared) : static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1)
        b.push_back(0);
    return b;
}

// The list's type is part of its data, so the size written is that of the body plus 4.
inline Bytes List(const char* type, const Bytes& body, int64_t declared = -1)
{
    Bytes data;
    Id(data, type);
    data.insert(data.end(), body.begin(), body.end());
    return Chunk("LIST", data, declared);
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A bitmap of w x h pixels, rows bottom-up and padded to four bytes, from
// an 0xRRGGBB colour per pixel (top-down coordinates).
inline Bytes Dib(int w, int h, int bits, const std::function<uint32_t(int, int)>& rgb, bool topDown = false)
{
    // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 words, 16 bytes.
    const int stride = ((w * bits + 31) / 32) * 4;
    Bytes b(static_cast<size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y) {
        const int row = topDown ? y : h - 1 - y;
        uint8_t* p = b.data() + static_cast<size_t>(row) * stride;
        for (int x = 0; x < w; ++x) {
            const uint32_t c = rgb(x, y);
            const uint8_t r = static_cast<uint8_t>(c >> 16), g = static_cast<uint8_t>(c >> 8), bl = static_cast<uint8_t>(c);
            if (bits == 24) {
                p[3 * x] = bl;
                p[3 * x + 1] = g;
                p[3 * x + 2] = r;
            } else if (bits == 32) {
                p[4 * x] = bl;
                p[4 * x + 1] = g;
                p[4 * x + 2] = r;
                p[4 * x + 3] = 0x5A;  // unused byte: never shown
            } else if (bits == 16) {
                // Five bits each for red, green and blue, red highest, with the top bit left at 0.
                const uint16_t v = static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (bl >> 3));
                p[2 * x] = static_cast<uint8_t>(v);
                p[2 * x + 1] = static_cast<uint8_t>(v >> 8);
            } else {
                p[x] = static_cast<uint8_t>(c);  // 8 bits: the colour is the index
            }
        }
    }
    return b;
}

// The defaults describe a playable movie once frames are added. Changing width, height or bits
// afterwards changes the headers only, not the bytes already in frames.
struct Movie {
    int width = 4;
    int height = 2;
    int bits = 24;
    bool topDown = false;
    uint32_t compression = 0;
    uint32_t rate = 10;
    uint32_t scale = 1;
    int64_t length = -1;  // -1: the number of frames
    std::vector<Bytes> frames;
    std::vector<uint32_t> palette;  // 8 bits

    bool audio = false;
    uint16_t channels = 2;
    uint32_t audioRate = 22050;
    uint16_t audioBits = 16;
    std::vector<Bytes> audioChunks;  // interleaved after the frame of the same index

    bool recLists = false;  // each frame and its sound in a "rec " list
    bool junk = true;
    int64_t riffSize = -1;
    std::function<void(Bytes&)> patchHeader;  // on the "hdrl" body
};

inline Bytes StreamVideo(const Movie& m)
{
    Bytes strh;
    Id(strh, "vids");
    Id(strh, "DIB ");
    Put32(strh, 0);
    Put32(strh, 0);
    Put32(strh, 0);
    // The frame rate is rate / scale, so 30000 over 1001 gives 29.97 frames a second.
    Put32(strh, m.scale);
    Put32(strh, m.rate);
    Put32(strh, 0);
    Put32(strh, m.length >= 0 ? static_cast<uint32_t>(m.length) : static_cast<uint32_t>(m.frames.size()));
    Put32(strh, 0);
    Put32(strh, 0xFFFFFFFF);
    Put32(strh, 0);
    Put16(strh, 0);
    Put16(strh, 0);
    Put16(strh, static_cast<uint32_t>(m.width));
    Put16(strh, static_cast<uint32_t>(m.height));
    Bytes strf;
    Put32(strf, 40);
    Put32(strf, static_cast<uint32_t>(m.width));
    // A negative height is how a bitmap header marks rows stored from the top down.
    Put32(strf, static_cast<uint32_t>(m.topDown ? -m.height : m.height));
    Put16(strf, 1);
    Put16(strf, static_cast<uint32_t>(m.bits));
    Put32(strf, m.compression);
    Put32(strf, 0);
    Put32(strf, 0);
    Put32(strf, 0);
    Put32(strf, static_cast<uint32_t>(m.palette.size()));
    Put32(strf, 0);
    // The palette follows the 40-byte header directly. An 0xRRGGBB value written low byte first
    // gives the blue, green, red, 0 order of a bitmap palette.
    for (uint32_t c : m.palette)
        Put32(strf, c);
    return List("strl", Cat({Chunk("strh", strh), Chunk("strf", strf)}));
}

inline Bytes StreamAudio(const Movie& m)
{
    // The bytes of one sample over all channels: 2 * 16 / 8 = 4. As scale, with the bytes per
    // second as rate, it makes rate / scale the sample rate, and the stream's length counts these
    // blocks.
    const uint16_t block = static_cast<uint16_t>(m.channels * m.audioBits / 8);
    size_t total = 0;
    for (const Bytes& c : m.audioChunks)
        total += c.size();
    Bytes strh;
    Id(strh, "auds");
    Put32(strh, 0);
    Put32(strh, 0);
    Put32(strh, 0);
    Put32(strh, 0);
    Put32(strh, block);
    Put32(strh, m.audioRate * block);
    Put32(strh, 0);
    Put32(strh, static_cast<uint32_t>(total / block));
    Put32(strh, 0);
    Put32(strh, 0xFFFFFFFF);
    Put32(strh, block);
    Bytes strf;
    Put16(strf, 1);
    Put16(strf, m.channels);
    Put32(strf, m.audioRate);
    Put32(strf, m.audioRate * block);
    Put16(strf, block);
    Put16(strf, m.audioBits);
    Put16(strf, 0);
    return List("strl", Cat({Chunk("strh", strh), Chunk("strf", strf)}));
}

inline Bytes Build(const Movie& m)
{
    Bytes avih;
    // Microseconds per frame: 100000 at rate 10. Only this division is guarded against a zero
    // rate; the stream header still gets the 0.
    Put32(avih, 1000000 / (m.rate ? m.rate : 1));
    Put32(avih, 0);
    Put32(avih, 0);
    Put32(avih, 0x10);
    Put32(avih, static_cast<uint32_t>(m.frames.size()));
    Put32(avih, 0);
    Put32(avih, m.audio ? 2 : 1);
    Put32(avih, 0);
    Put32(avih, static_cast<uint32_t>(m.width));
    Put32(avih, static_cast<uint32_t>(m.height));
    for (int i = 0; i < 4; ++i)
        Put32(avih, 0);
    Bytes header = Cat({Chunk("avih", avih), StreamVideo(m)});
    // The video stream is written first and the sound second, which must match the "00" and "01"
    // of the chunk names below.
    if (m.audio)
        header = Cat({header, StreamAudio(m)});
    // Runs before the list is wrapped around the header, so offsets count from the "avih" id and
    // the list's size fits whatever the patch leaves.
    if (m.patchHeader)
        m.patchHeader(header);

    Bytes movi;
    // Runs to the longer of the two lists, so sound beyond the last frame is still written.
    for (size_t i = 0; i < m.frames.size() || (m.audio && i < m.audioChunks.size()); ++i) {
        Bytes part;
        if (i < m.frames.size())
            part = Chunk("00db", m.frames[i]);
        if (m.audio && i < m.audioChunks.size())
            part = Cat({part, Chunk("01wb", m.audioChunks[i])});
        movi = Cat({movi, m.recLists ? List("rec ", part) : part});
    }
    Bytes body = List("hdrl", header);
    if (m.junk)
        body = Cat({body, Chunk("JUNK", Bytes(13, 0))});
    // The index is 16 zero bytes and describes no chunk, so a reader has to find the frames by
    // walking the "movi" list.
    body = Cat({body, List("movi", movi), Chunk("idx1", Bytes(16, 0))});
    Bytes out;
    Id(out, "RIFF");
    Put32(out, m.riffSize >= 0 ? static_cast<uint32_t>(m.riffSize) : static_cast<uint32_t>(body.size() + 4));
    Id(out, "AVI ");
    return Cat({out, body});
}

// Interleaved 16-bit samples as little-endian bytes.
inline Bytes Pcm16(const std::vector<int16_t>& s)
{
    Bytes b;
    for (int16_t v : s)
        Put16(b, static_cast<uint16_t>(v));
    return b;
}

} // namespace avitest
