/*
 * Loads a whole WAV file into memory and decodes it in the constructor, so a test builds one from
 * a path and checks ok first. The header fields are filled in before the last checks and can hold
 * values while ok is false. Frames and Mean then work on the interleaved samples.
 */
#pragma once
#include "platform/sys/ByteOrder.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Reads back a 16-bit PCM WAV file the simple way (header at fixed places,
// as the recorder writes it) for the tests to measure.
struct WavRead {
    bool ok = false;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    uint32_t riffSize = 0;
    uint32_t dataSize = 0;
    std::vector<int16_t> samples;

    explicit WavRead(const std::string& path)
    {
        FILE* f = fopen(path.c_str(), "rb");
        if (!f)
            return;
        std::vector<uint8_t> b;
        uint8_t buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            b.insert(b.end(), buf, buf + n);
        fclose(f);
        // The two names must sit at 12 and 36, so a file with another chunk between them is
        // refused.
        if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
            std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " || std::string(b.begin() + 36, b.begin() + 40) != "data")
            return;
        riffSize = pl::LoadLe32(&b[4]);
        channels = pl::LoadLe16(&b[22]);
        rate = pl::LoadLe32(&b[24]);
        bits = pl::LoadLe16(&b[34]);
        dataSize = pl::LoadLe32(&b[40]);
        // Bytes after the data, such as a pad byte, are allowed.
        if (bits != 16 || 44 + static_cast<size_t>(dataSize) > b.size())
            return;
        for (size_t i = 0; i + 1 < dataSize; i += 2)
            samples.push_back(static_cast<int16_t>(pl::LoadLe16(&b[44 + i])));
        ok = true;
    }

    // Mean of one channel over frames [from, to).
    double Mean(int channel, size_t from, size_t to) const
    {
        // Needs from below to, and to no greater than Frames().
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += samples[i * channels + static_cast<size_t>(channel)];
        return sum / static_cast<double>(to - from);
    }
    size_t Frames() const { return channels ? samples.size() / channels : 0; }
};
