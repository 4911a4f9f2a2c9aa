#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace moviegen {

// Writes an uncompressed AVI file: one 16-bit (5-5-5) picture stream, an
// optional 16-bit stereo PCM sound stream interleaved frame by frame, and
// the "idx1" index. Sizes are filled in by Close.
class AviWriter {
public:
    ~AviWriter();

    bool Open(const std::string& path, int width, int height, int fps, bool sound, int rate);
    // One picture: rows bottom-up, stride padded to four bytes. An empty
    // picture repeats the one before it.
    void Frame(const std::vector<uint8_t>& picture, const std::vector<int16_t>& stereo);
    // False when anything written was lost.
    bool Close();

private:
    void Put32(uint32_t v);
    void Put16(uint32_t v);
    void Id(const char* id);
    void Chunk(const char* id, const void* data, uint32_t size);
    void PatchSize(long at, uint32_t size);

    struct Entry {
        char id[4];
        uint32_t flags, offset, size;
    };
    FILE* file_ = nullptr;
    bool failed_ = false;
    bool sound_ = false;
    int frames_ = 0;
    uint32_t audioBlocks_ = 0;
    long riffSizeAt_ = 0, moviSizeAt_ = 0, moviStart_ = 0;
    long framesAt_ = 0, videoLengthAt_ = 0, audioLengthAt_ = 0;
    std::vector<Entry> index_;
};

} // namespace moviegen
