/*
 * Turns a RIFF/WAVE file into a format record and a block of sample bytes. Load reads the whole
 * file into memory and hands it to Parse, which walks the chunks with bounds checks against the
 * real size. Both report failure through the optional text that Say fills in.
 */
#include "voengine/core/sound/NfWaveFile.h"

#include "kivpack/KpFile.h"

#include <cstring>
#include <memory>

namespace {

// Each byte is widened before its shift, so a high top byte cannot overflow a signed int. Bytes 22
// 56 00 00 (hex) give 0x5622, or 22050.
uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void Say(std::string* why, const char* text)
{
    if (why)
        *why = text;
}

} // namespace

bool NfWaveFile::Load(const char* path, KpPackage* chain, std::string* why)
{
    Say(why, "");
    if (!path)
        return false;
    KpFile file(path, chain, KPFILE_NORMAL);
    if (!file.IsValid())
        return false;
    const size_t size = file.GetSize();
    if (size > kMaxFileBytes) {
        Say(why, "is too big for a sound buffer");
        return false;
    }
    std::vector<uint8_t> bytes(size);
    // An empty file skips the read and is then refused by Parse, whose size test comes before it
    // touches the bytes.
    if (size && file.Read(bytes.data(), 1, static_cast<unsigned>(size)) != size) {
        Say(why, "cannot be read");
        return false;
    }
    return Parse(bytes.data(), bytes.size(), why);
}

bool NfWaveFile::Parse(const uint8_t* bytes, size_t size, std::string* why)
{
    Say(why, "");
    hasFormat = false;
    format = pl::AudioFormat();
    data.clear();
    if (size < 12 || memcmp(bytes, "RIFF", 4) != 0 || memcmp(bytes + 8, "WAVE", 4) != 0) {
        Say(why, "is not a RIFF/WAVE file");
        return false;
    }
    bool haveData = false;
    size_t pos = 12;
    // pos never exceeds size, so this unsigned subtraction cannot wrap.
    while (size - pos >= 8) {
        const uint8_t* h = bytes + pos;
        const size_t chunk = Get32(h + 4);
        pos += 8;
        const size_t left = size - pos;
        if (memcmp(h, "data", 4) == 0) {
            // A size past the end of the file: the samples the file has.
            const size_t take = chunk < left ? chunk : left;
            data.assign(bytes + pos, bytes + pos + take);
            haveData = true;
        } else if (memcmp(h, "fmt ", 4) == 0 && chunk >= 14 && left >= 14) {
            const uint8_t* f = bytes + pos;
            pl::AudioFormat w;
            w.formatTag = Get16(f);
            w.channels = Get16(f + 2);
            w.samplesPerSec = Get32(f + 4);
            w.avgBytesPerSec = Get32(f + 8);
            w.blockAlign = Get16(f + 12);
            // Without the bits field the value is derived: a block of 4 bytes with 2 channels
            // gives 4 * 8 / 2 = 16 bits. Zero channels give 0 instead of a division by zero.
            if (chunk >= 16 && left >= 16)
                w.bitsPerSample = Get16(f + 14);
            else
                w.bitsPerSample = static_cast<uint16_t>(w.channels ? w.blockAlign * 8 / w.channels : 0);
            format = w;
            hasFormat = true;
        }
        // Past this test chunk is less than left, so even the pad byte stays inside the file:
        // chunk 5 with 6 bytes left moves pos exactly to the end.
        if (chunk >= left)
            break;
        pos += chunk + (chunk & 1);
    }
    if (!haveData) {
        Say(why, "has no \"data\" chunk");
        return false;
    }
    return true;
}
