#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioFormat.h"

class KpPackage;

// The wave file reader of the sample bank: a RIFF/WAVE file's format and
// sample data. Chunks are walked from the start to the end of the file (an
// id, a 32-bit little-endian size, the data, a pad byte after an odd size);
// the last "fmt " and "data" chunks count, other chunks are skipped. A
// "data" chunk whose size runs past the end of the file holds what the
// file has; a "fmt " chunk is read no further than its own size (a 14-byte
// record has no bits-per-sample field: the block size gives it).
class NfWaveFile {
public:
    // Bigger files are refused before they are read: no sound buffer can
    // hold more.
    static constexpr size_t kMaxFileBytes = 0x0FFFFFFF + 4096;

    pl::AudioFormat format;
    bool hasFormat = false;
    std::vector<uint8_t> data;

    // Reads the file through the package chain (cache, disk, packages) and
    // parses it. False when the file cannot be read or is not a wave file
    // with a "data" chunk; *why (when given) then tells the reason, empty
    // for a file that is not there.
    bool Load(const char* path, KpPackage* chain, std::string* why);
    // The same on the file's bytes.
    bool Parse(const uint8_t* bytes, size_t size, std::string* why);
};
