#pragma once
#include <cstdint>
#include <vector>

#include "platform/movie/AviFile.h"

namespace pl {

// Reads the PCM sound of an audio stream as 16-bit stereo at a rate of the
// caller's choosing (8 or 16 bits, mono or stereo, any rate in the file;
// other rates are met by linear interpolation). Positions count output
// frames from the stream's start.
class AviAudioReader {
public:
    AviAudioReader() = default;
    AviAudioReader(const AviAudioReader&) = delete;
    AviAudioReader& operator=(const AviAudioReader&) = delete;

    // False when the stream is not a playable PCM stream.
    bool Open(AviFile* file, int stream, int rate);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    // Up to count frames from `first` into out (2 x count samples); the
    // frames written, fewer at the stream's end or where a chunk cannot be
    // read.
    int Read(uint64_t first, int count, int16_t* out);
    // The stream's length in output frames.
    uint64_t GetLength() const { return length_; }

private:
    bool Fetch(uint64_t block, int32_t* left, int32_t* right);

    AviFile* file_ = nullptr;
    int stream_ = -1;
    const AviStream* info_ = nullptr;
    uint32_t rate_ = 0;
    uint64_t blocks_ = 0;   // source blocks
    uint64_t length_ = 0;
    long cached_ = -1;      // the chunk in chunk_
    std::vector<uint8_t> chunk_;
};

} // namespace pl
