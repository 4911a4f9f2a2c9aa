// Reading enough of a WAV file to know what sound it holds, where, and how
// long it plays.
#include "platform/cdaudio/CdAudio.h"

#include "platform/sys/ByteOrder.h"
#include "platform/sys/Path.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>

namespace pl {
namespace {

struct WavFileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Always returns false, so a caller can set the reason and leave in one statement; a null error is
// allowed.
bool Fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

// Walks the chunks from the start of the file and succeeds at the first "data" chunk. The result
// is written to out only then, so a failure leaves it unchanged.
bool FindWavPcm(FILE* f, WavPcm* out, std::string* error)
{
    if (!f || !out)
        return Fail(error, "cannot be opened");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    unsigned char header[12];
    if (size < 12 || std::fread(header, 1, 12, f) != 12)
        return Fail(error, "too short for a WAV file");
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF WAVE file");
    WavPcm pcm;
    bool haveFormat = false;
    // The first chunk follows the 12 bytes of "RIFF", size and "WAVE". The RIFF size itself is not
    // checked; the real file length bounds the walk.
    long at = 12;
    while (at + 8 <= size) {
        unsigned char chunk[8];
        std::fseek(f, at, SEEK_SET);
        if (std::fread(chunk, 1, 8, f) != 8)
            break;
        const uint32_t length = LoadLe32(chunk + 4);
        const long body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            // Only the first 16 bytes of the format are read; a longer chunk is accepted and its
            // rest skipped.
            if (length < 16 || body + 16 > size || std::fread(fmt, 1, 16, f) != 16)
                return Fail(error, "its format chunk is cut short");
            const uint16_t format = LoadLe16(fmt);
            pcm.channels = LoadLe16(fmt + 2);
            pcm.rate = LoadLe32(fmt + 4);
            pcm.byteRate = LoadLe32(fmt + 8);
            pcm.blockAlign = LoadLe16(fmt + 12);
            pcm.bits = LoadLe16(fmt + 14);
            if (format != 1)
                return Fail(error, "not PCM");
            // The byte rate must follow from the other fields, with bits rounded up to whole
            // bytes: 44100 Hz, 2 channels and 16 bits need 176400.
            if (pcm.channels == 0 || pcm.rate == 0 || pcm.bits == 0 ||
                pcm.byteRate != pcm.rate * pcm.channels * ((pcm.bits + 7u) / 8u))
                return Fail(error, "its format fields do not agree");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The format must already be known here, because the search ends at this chunk.
            if (!haveFormat)
                return Fail(error, "the data comes before the format");
            // A data chunk that claims more than the file holds plays what
            // is there.
            pcm.dataOffset = body;
            // A chunk that claims 1000 bytes with 600 left in the file gives 600.
            pcm.dataBytes = uint32_t(std::min<int64_t>(length, int64_t(size) - body));
            *out = pcm;
            return true;
        }
        // A skipped chunk that runs past the end of the file leaves nothing to find after it.
        if (length > uint32_t(size - body))
            break;
        // Chunks start at even offsets, so a body of 5 bytes is followed by one pad byte and takes
        // 6.
        at = body + long(length) + long(length & 1);
    }
    return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

bool WavDurationMs(const char* path, int64_t* ms, std::string* error)
{
    std::unique_ptr<FILE, WavFileCloser> file(FOpen(path, "rb"));
    if (!file)
        return Fail(error, "cannot be opened");
    return WavDurationMs(file.get(), ms, error);
}

// Milliseconds are the data bytes times 1000 over the byte rate, rounded down: 441000 bytes at
// 176400 a second last 2500 ms. The product is taken in 64 bits, as it would soon overflow 32. The
// ms pointer must not be null.
bool WavDurationMs(FILE* f, int64_t* ms, std::string* error)
{
    WavPcm pcm;
    if (!FindWavPcm(f, &pcm, error))
        return false;
    *ms = int64_t(pcm.dataBytes) * 1000 / pcm.byteRate;
    return true;
}

} // namespace pl
