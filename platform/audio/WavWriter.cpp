/*
 * Writes a WAV file in one pass: a 44-byte header with provisional sizes, then the samples, then
 * the real sizes patched in at Close. Write errors on the way are only remembered, and Close
 * reports them.
 */
#include "platform/audio/WavWriter.h"

#include "platform/sys/ByteOrder.h"
#include "platform/sys/Path.h"

#include <cstring>
#include <vector>

namespace pl {

namespace {

// The RIFF size also counts the 36 header bytes after it, so the data must stay that far below the
// 32-bit limit.
constexpr uint64_t kMaxData = 0xFFFFFFFFu - 36u;

} // namespace

WavWriter::~WavWriter()
{
    Close();
}

bool WavWriter::Open(const std::string& path, const AudioFormat& format)
{
    Close();
    file_ = FOpen(path.c_str(), "wb");
    if (!file_)
        return false;
    dataBytes_ = 0;
    failed_ = false;
    uint8_t h[44];
    memcpy(h, "RIFF", 4);
    StoreLe32(h + 4, 36);
    memcpy(h + 8, "WAVEfmt ", 8);
    StoreLe32(h + 16, 16);
    StoreLe16(h + 20, format.formatTag);
    StoreLe16(h + 22, format.channels);
    StoreLe32(h + 24, format.samplesPerSec);
    StoreLe32(h + 28, format.avgBytesPerSec);
    StoreLe16(h + 32, format.blockAlign);
    StoreLe16(h + 34, format.bitsPerSample);
    memcpy(h + 36, "data", 4);
    StoreLe32(h + 40, 0);
    // A failed header write still leaves the file open and Open true; the loss shows in Close's
    // result.
    failed_ = fwrite(h, 1, sizeof h, file_) != sizeof h;
    return true;
}

void WavWriter::Write(const void* bytes, size_t count)
{
    if (!file_ || count == 0)
        return;
    if (fwrite(bytes, 1, count, file_) != count)
        failed_ = true;
    dataBytes_ += count;
}

void WavWriter::WriteSamples(const int16_t* samples, size_t count)
{
    std::vector<uint8_t> le(count * 2);
    for (size_t i = 0; i < count; ++i)
        StoreLe16(&le[i * 2], static_cast<uint16_t>(samples[i]));
    Write(le.data(), le.size());
}

bool WavWriter::Close()
{
    if (!file_)
        return false;
    bool ok = !failed_ && dataBytes_ <= kMaxData;
    const uint32_t data = static_cast<uint32_t>(dataBytes_ <= kMaxData ? dataBytes_ : kMaxData);
    if (data & 1u) {
        // The chunk's pad byte keeps the RIFF structure aligned.
        const uint8_t pad = 0;
        ok = fwrite(&pad, 1, 1, file_) == 1 && ok;
    }
    uint8_t size[4];
    // The pad byte counts in the RIFF size but not in the data size: 5 data bytes give 42 and 5.
    StoreLe32(size, 36 + data + (data & 1u));
    ok = fseek(file_, 4, SEEK_SET) == 0 && fwrite(size, 1, 4, file_) == 4 && ok;
    StoreLe32(size, data);
    ok = fseek(file_, 40, SEEK_SET) == 0 && fwrite(size, 1, 4, file_) == 4 && ok;
    // The earlier result is tested last here, so the file is closed even after a failure.
    ok = fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

} // namespace pl
