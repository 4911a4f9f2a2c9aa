#pragma once
#include <cstdint>
#include <vector>

#include "platform/movie/AviFile.h"

namespace pl {

// Turns the frames of an uncompressed video stream (8 bits with a palette,
// 16 bits as 5-5-5, 24 or 32 bits) into pictures of the depth the caller
// asks for: 32 (B, G, R, 255), 24 (B, G, R) or 16 bits (5-5-5). Pictures
// come out the way bitmaps lie in memory: bottom row first, each row padded
// to a multiple of four bytes (Stride). A frame stored empty repeats the
// frame before it.
class AviFrameDecoder {
public:
    AviFrameDecoder() = default;
    AviFrameDecoder(const AviFrameDecoder&) = delete;
    AviFrameDecoder& operator=(const AviFrameDecoder&) = delete;

    // False when the stream is not an uncompressed video stream this
    // decoder reads, none of its frames holds a whole picture, or the
    // depth is not one it makes.
    bool Open(AviFile* file, int stream, int bitCount);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    // The picture of frame n, or null when it cannot be read (a chunk
    // shorter than a picture, a read error, n out of range). Valid until
    // the next Decode or Close.
    const uint8_t* Decode(long n);

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetBitCount() const { return bitCount_; }
    int GetStride() const { return stride_; }

private:
    bool Convert(const uint8_t* src);

    AviFile* file_ = nullptr;
    int stream_ = -1;
    int width_ = 0;
    int height_ = 0;
    int bitCount_ = 0;
    int stride_ = 0;
    AviBitmapFormat source_;
    long decoded_ = -1;           // the chunk in picture_; -1 none, -2 black
    std::vector<int32_t> shows_;  // per frame: the chunk that shows it, -1 black
    std::vector<uint8_t> chunk_;
    std::vector<uint8_t> picture_;
};

} // namespace pl
