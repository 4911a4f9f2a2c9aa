#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/AudioFormat.h"

// Our reader of RIFF AVI files: the stand-in for the platform's AVI file
// services. It reads the main header, the stream headers and formats, and
// finds every chunk of the "movi" list; pictures and sound are read chunk by
// chunk when asked for. Every size, count and offset in the file is checked
// against the file itself before it is used: a damaged file fails to open
// (one log line), and a damaged chunk fails only its own read.
namespace pl {

enum AviStreamType : uint32_t {
    kAviVideo = 0x73646976,  // "vids"
    kAviAudio = 0x73647561,  // "auds"
};

// The picture format of a video stream (its BITMAPINFOHEADER).
struct AviBitmapFormat {
    int width = 0;
    int height = 0;         // always positive
    bool topDown = false;   // rows stored top row first
    int bitCount = 0;
    uint32_t compression = 0;  // 0: uncompressed RGB
    std::vector<uint32_t> palette;  // 0x00RRGGBB, for 8 bits per pixel

    // Bytes of one stored row: padded to a multiple of four.
    int Stride() const { return ((width * bitCount + 31) / 32) * 4; }
};

struct AviChunk {
    uint64_t offset = 0;  // of the chunk's data in the file
    uint32_t size = 0;
};

struct AviStream {
    uint32_t type = 0;
    uint32_t handler = 0;
    uint32_t scale = 1;
    uint32_t rate = 1;     // rate / scale samples per second
    uint32_t start = 0;
    uint32_t length = 0;   // samples: frames, or audio blocks; bounded by the chunks found
    uint32_t sampleSize = 0;
    AviBitmapFormat bitmap;  // video
    AudioFormat audio;       // audio
    std::vector<AviChunk> chunks;
    std::vector<uint64_t> chunkStart;  // audio: first block of each chunk
};

class AviFile {
public:
    static constexpr int kMaxStreams = 16;
    static constexpr int kMaxSide = 16384;

    AviFile() = default;
    ~AviFile();
    AviFile(const AviFile&) = delete;
    AviFile& operator=(const AviFile&) = delete;

    // Opens and indexes a file (resolved like every data file). False, with
    // one log line naming the fault, when it is not a readable AVI file.
    bool Open(const char* path);
    // The same on an open stream, which the file then owns (closed also
    // when the open fails).
    bool Open(FILE* file, const char* name);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    // The main header's picture size and frame time.
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    uint32_t GetMicroSecPerFrame() const { return microSecPerFrame_; }

    int GetStreamCount() const { return static_cast<int>(streams_.size()); }
    const AviStream* GetStream(int index) const;
    // The first stream of a type; -1 when there is none.
    int FindStream(uint32_t type) const;

    // The sample of a stream shown at `ms` milliseconds: floor(ms x rate /
    // (scale x 1000)) counted from the stream's start; -1 before the start
    // or at or past the stream's end.
    long TimeToSample(int stream, long ms) const;

    // Reads one chunk's bytes. False (out emptied) for a bad index or a
    // read that fails.
    bool ReadChunk(int stream, uint32_t chunk, std::vector<uint8_t>* out);

private:
    bool Fail(const char* what);
    bool ReadAt(uint64_t offset, void* out, uint32_t size);
    bool ParseList(uint64_t begin, uint64_t end, int depth);
    bool ParseHeaderList(uint64_t begin, uint64_t end);
    bool ParseStreamList(uint64_t begin, uint64_t end);
    bool ParseMovie(uint64_t begin, uint64_t end, int depth);
    bool Finish();

    FILE* file_ = nullptr;
    std::string name_;
    uint64_t size_ = 0;
    int width_ = 0;
    int height_ = 0;
    uint32_t microSecPerFrame_ = 0;
    uint32_t declaredStreams_ = 0;
    bool haveMainHeader_ = false;
    bool haveMovie_ = false;
    std::vector<AviStream> streams_;
};

} // namespace pl
