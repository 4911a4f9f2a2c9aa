#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/audio/AudioFormat.h"

namespace pl {

// Writes a PCM RIFF/WAVE file: a 16-byte "fmt " chunk and one "data" chunk
// whose sizes are filled in by Close. Wave data is little-endian on disk.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates or replaces the file (resolved like every data file).
    bool Open(const std::string& path, const AudioFormat& format);
    // Sample bytes in the format's layout.
    void Write(const void* bytes, size_t count);
    // 16-bit samples, written little-endian whatever the machine.
    void WriteSamples(const int16_t* samples, size_t count);
    // Completes the header and closes. False when anything written was lost
    // (the file is then incomplete) or the data grew past what RIFF sizes
    // can hold.
    bool Close();
    bool IsOpen() const { return file_ != nullptr; }

private:
    FILE* file_ = nullptr;
    uint64_t dataBytes_ = 0;
    bool failed_ = false;
};

} // namespace pl
