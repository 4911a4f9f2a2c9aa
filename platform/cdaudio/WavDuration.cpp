// Reading enough of a WAV file to know how long it plays.
#include "platform/cdaudio/CdAudio.h"

#include "platform/sys/Path.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>

namespace pl {
namespace {

uint32_t U32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

bool Fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool WavDurationMs(const char* path, int64_t* ms, std::string* error)
{
    std::unique_ptr<FILE, FileCloser> file(FOpen(path, "rb"));
    if (!file)
        return Fail(error, "cannot be opened");
    return WavDurationMs(file.get(), ms, error);
}

bool WavDurationMs(FILE* f, int64_t* ms, std::string* error)
{
    if (!f)
        return Fail(error, "cannot be opened");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    unsigned char header[12];
    if (size < 12 || std::fread(header, 1, 12, f) != 12)
        return Fail(error, "too short for a WAV file");
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF WAVE file");
    uint32_t byteRate = 0;
    bool haveFormat = false;
    long at = 12;
    while (at + 8 <= size) {
        unsigned char chunk[8];
        std::fseek(f, at, SEEK_SET);
        if (std::fread(chunk, 1, 8, f) != 8)
            break;
        const uint32_t length = U32(chunk + 4);
        const long body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (length < 16 || body + 16 > size || std::fread(fmt, 1, 16, f) != 16)
                return Fail(error, "its format chunk is cut short");
            const uint16_t format = U16(fmt), channels = U16(fmt + 2), bits = U16(fmt + 14);
            const uint32_t rate = U32(fmt + 4);
            byteRate = U32(fmt + 8);
            if (format != 1)
                return Fail(error, "not PCM");
            if (channels == 0 || rate == 0 || bits == 0 || byteRate != rate * channels * ((bits + 7u) / 8u))
                return Fail(error, "its format fields do not agree");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return Fail(error, "the data comes before the format");
            // A data chunk that claims more than the file holds plays what
            // is there.
            const int64_t held = std::min<int64_t>(length, int64_t(size) - body);
            *ms = held * 1000 / byteRate;
            return true;
        }
        if (length > uint32_t(size - body))
            break;
        at = body + long(length) + long(length & 1);
    }
    return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

} // namespace pl
