/*
 * Converts an AVI sound stream to 16-bit stereo at a chosen rate, one output frame at a time. Read
 * maps each output position to a source block and a fraction, and Fetch supplies the blocks from a
 * single cached chunk, loading another when needed. The AviFile and its stream record are
 * borrowed, so the file must stay open for as long as the reader is used.
 */
#include "platform/movie/AviAudioReader.h"

#include "platform/sys/ByteOrder.h"

#include <algorithm>

namespace pl {

bool AviAudioReader::Open(AviFile* file, int stream, int rate)
{
    Close();
    const AviStream* s = file ? file->GetStream(stream) : nullptr;
    if (!s || s->type != kAviAudio || rate <= 0)
        return false;
    // Fetch steps through the data by blockAlign, so it must match the sample layout exactly:
    // 16-bit stereo needs 2 * 16 / 8 = 4.
    const AudioFormat& f = s->audio;
    // Any PCM rate reads; only the mixer's buffers need a playable one.
    if (f.formatTag != AudioFormat::kPcm || (f.channels != 1 && f.channels != 2) ||
        (f.bitsPerSample != 8 && f.bitsPerSample != 16) || f.blockAlign != f.channels * f.bitsPerSample / 8 ||
        f.samplesPerSec == 0)
        return false;
    file_ = file;
    stream_ = stream;
    info_ = s;
    rate_ = static_cast<uint32_t>(rate);
    blocks_ = s->length;
    // Rounds down: 11025 blocks at 22050 Hz become 22050 frames at 44100 Hz.
    length_ = blocks_ * rate_ / f.samplesPerSec;
    return true;
}

void AviAudioReader::Close()
{
    file_ = nullptr;
    info_ = nullptr;
    stream_ = -1;
    blocks_ = length_ = 0;
    cached_ = -1;
    chunk_.clear();
}

bool AviAudioReader::Fetch(uint64_t block, int32_t* left, int32_t* right)
{
    if (block >= blocks_)
        return false;
    const std::vector<uint64_t>& starts = info_->chunkStart;
    const AudioFormat& f = info_->audio;
    long c = cached_;
    if (c < 0 || block < starts[static_cast<size_t>(c)] ||
        block >= starts[static_cast<size_t>(c)] + chunk_.size() / f.blockAlign) {
        // Finds the last chunk starting at or before the block: with starts 0, 1000, 2000, block
        // 1500 lies in chunk 1. Empty chunks share a start with the next one and are skipped.
        const auto it = std::upper_bound(starts.begin(), starts.end(), block);
        if (it == starts.begin())
            return false;
        c = static_cast<long>(it - starts.begin()) - 1;
        // ReadChunk overwrites chunk_ even when it fails, so the old number must not survive.
        cached_ = -1;
        if (!file_->ReadChunk(stream_, static_cast<uint32_t>(c), &chunk_))
            return false;
        cached_ = c;
        if (block >= starts[static_cast<size_t>(c)] + chunk_.size() / f.blockAlign)
            return false;
    }
    const uint8_t* p = chunk_.data() + (block - starts[static_cast<size_t>(c)]) * f.blockAlign;
    if (f.bitsPerSample == 8) {
        *left = (static_cast<int32_t>(p[0]) - 128) * 256;
        *right = f.channels == 2 ? (static_cast<int32_t>(p[1]) - 128) * 256 : *left;
    } else {
        *left = static_cast<int16_t>(LoadLe16(p));
        *right = f.channels == 2 ? static_cast<int16_t>(LoadLe16(p + 2)) : *left;
    }
    return true;
}

int AviAudioReader::Read(uint64_t first, int count, int16_t* out)
{
    if (!file_ || count <= 0 || first >= length_)
        return 0;
    const uint64_t src = info_->audio.samplesPerSec;
    int done = 0;
    for (; done < count && first + done < length_; ++done) {
        // Computed from the absolute position, so rounding never builds up. From 22050 to 44100
        // Hz, frame 3 gives block 1 and half the rate as fraction.
        const uint64_t at = (first + done) * src;
        const uint64_t block = at / rate_;
        const uint64_t frac = at % rate_;
        int32_t l0, r0;
        if (!Fetch(block, &l0, &r0))
            break;
        if (frac != 0) {
            int32_t l1 = l0, r1 = r0;
            Fetch(block + 1, &l1, &r1);  // past the end: hold the last value
            l0 += static_cast<int32_t>((static_cast<int64_t>(l1 - l0) * static_cast<int64_t>(frac)) /
                                       static_cast<int64_t>(rate_));
            r0 += static_cast<int32_t>((static_cast<int64_t>(r1 - r0) * static_cast<int64_t>(frac)) /
                                       static_cast<int64_t>(rate_));
        }
        out[2 * done] = static_cast<int16_t>(l0);
        out[2 * done + 1] = static_cast<int16_t>(r0);
    }
    return done;
}

} // namespace pl
