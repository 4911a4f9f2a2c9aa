/*
 * Opens one video stream of an AviFile, checks that its frames can be converted, and then hands
 * out one picture at a time. Open builds a table that leads from a frame number to the chunk
 * holding its pixels. Decode looks the frame up there, reads the chunk through the file and has
 * Convert write it into the single picture buffer. The chunk converted last is remembered, so
 * asking for the same picture again reads nothing.
 */
#include "platform/movie/AviFrameDecoder.h"

#include <algorithm>
#include <cstring>

namespace pl {

namespace {

// One pixel of the source as 0x00RRGGBB.
inline uint32_t ReadPixel(const uint8_t* row, int x, int bits, const std::vector<uint32_t>& palette)
{
    switch (bits) {
    case 8: {
        const uint8_t i = row[x];
        // An index past the end of a short palette gives black.
        return i < palette.size() ? palette[i] : 0;
    }
    case 16: {
        const uint32_t v = static_cast<uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
        uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // Repeating the top bits in the low ones stretches 0..31 over 0..255: 31 gives 248 | 7 =
        // 255, 16 gives 128 | 4 = 132.
        r = (r << 3) | (r >> 2);
        g = (g << 3) | (g >> 2);
        b = (b << 3) | (b >> 2);
        return r << 16 | g << 8 | b;
    }
    case 24:
        return static_cast<uint32_t>(row[3 * x + 2]) << 16 | static_cast<uint32_t>(row[3 * x + 1]) << 8 | row[3 * x];
    default:
        return static_cast<uint32_t>(row[4 * x + 2]) << 16 | static_cast<uint32_t>(row[4 * x + 1]) << 8 | row[4 * x];
    }
}

inline void WritePixel(uint8_t* row, int x, int bits, uint32_t rgb)
{
    const uint8_t r = static_cast<uint8_t>(rgb >> 16), g = static_cast<uint8_t>(rgb >> 8), b = static_cast<uint8_t>(rgb);
    switch (bits) {
    case 16: {
        const uint16_t v = static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        row[2 * x] = static_cast<uint8_t>(v);
        row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        break;
    }
    case 24:
        row[3 * x] = b;
        row[3 * x + 1] = g;
        row[3 * x + 2] = r;
        break;
    default:
        row[4 * x] = b;
        row[4 * x + 1] = g;
        row[4 * x + 2] = r;
        row[4 * x + 3] = 255;
        break;
    }
}

constexpr int64_t kMaxPicture = 256 << 20;

} // namespace

bool AviFrameDecoder::Open(AviFile* file, int stream, int bitCount)
{
    Close();
    const AviStream* s = file ? file->GetStream(stream) : nullptr;
    if (!s || s->type != kAviVideo || s->bitmap.compression != 0)
        return false;
    const int in = s->bitmap.bitCount;
    if (in != 8 && in != 16 && in != 24 && in != 32)
        return false;
    if (in == 8 && s->bitmap.palette.empty())
        return false;
    if (bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    // A picture size that no frame of the file holds is a damaged header:
    // nothing is set aside for it.
    uint64_t largest = 0;
    for (uint32_t i = 0; i < s->length; ++i)
        largest = std::max<uint64_t>(largest, s->chunks[i].size);
    if (largest < static_cast<uint64_t>(s->bitmap.Stride()) * static_cast<uint64_t>(s->bitmap.height))
        return false;
    // Rows round up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, 16 bytes. The 64-bit arithmetic keeps the product from overflowing before the limit
    // is tested.
    const int64_t stride = ((static_cast<int64_t>(s->bitmap.width) * bitCount + 31) / 32) * 4;
    if (stride * s->bitmap.height > kMaxPicture ||
        static_cast<int64_t>(s->bitmap.Stride()) * s->bitmap.height > kMaxPicture)
        return false;
    // The file is borrowed, not owned: Decode goes back to it for each new chunk, so it must
    // outlive its use here.
    file_ = file;
    stream_ = stream;
    source_ = s->bitmap;
    width_ = source_.width;
    height_ = source_.height;
    bitCount_ = bitCount;
    stride_ = static_cast<int>(stride);
    picture_.assign(static_cast<size_t>(stride_) * height_, 0);
    // An empty chunk repeats the frame before it.
    shows_.resize(s->length);
    // Chunk sizes 0, 9, 0, 9 give the table -1, 1, 1, 3: frame 0 has nothing before it and is
    // black, frame 2 shows chunk 1 again.
    int32_t last = -1;
    for (uint32_t i = 0; i < s->length; ++i) {
        if (s->chunks[i].size != 0)
            last = static_cast<int32_t>(i);
        shows_[i] = last;
    }
    return true;
}

void AviFrameDecoder::Close()
{
    file_ = nullptr;
    stream_ = -1;
    width_ = height_ = bitCount_ = stride_ = 0;
    decoded_ = -1;
    shows_.clear();
    chunk_.clear();
    picture_.clear();
}

const uint8_t* AviFrameDecoder::Decode(long n)
{
    if (!file_)
        return nullptr;
    const AviStream* s = file_->GetStream(stream_);
    if (!s || n < 0 || static_cast<size_t>(n) >= shows_.size())
        return nullptr;
    const int32_t k = shows_[static_cast<size_t>(n)];
    if (k < 0) {
        // -2 marks a buffer that is already black, so a run of leading empty frames clears it
        // once.
        if (decoded_ != -2)
            memset(picture_.data(), 0, picture_.size());
        decoded_ = -2;
        return picture_.data();
    }
    if (k != decoded_) {
        // Forgotten before the read, so that after a failure the next call tries again instead of
        // returning a picture under the wrong chunk number.
        decoded_ = -1;
        if (!file_->ReadChunk(stream_, static_cast<uint32_t>(k), &chunk_))
            return nullptr;
        const size_t need = static_cast<size_t>(source_.Stride()) * source_.height;
        if (chunk_.size() < need)
            return nullptr;
        Convert(chunk_.data());
        decoded_ = k;
    }
    return picture_.data();
}

bool AviFrameDecoder::Convert(const uint8_t* src)
{
    const int inStride = source_.Stride();
    const int in = source_.bitCount;
    for (int y = 0; y < height_; ++y) {
        // Output rows run bottom-up; a top-down source is turned over.
        const int from = source_.topDown ? height_ - 1 - y : y;
        // With 4 rows stored top-down, output row 0 comes from source row 3.
        const uint8_t* srow = src + static_cast<size_t>(from) * inStride;
        uint8_t* drow = picture_.data() + static_cast<size_t>(y) * stride_;
        // Equal depths share one pixel layout and the row is copied whole. 32 bits still go pixel
        // by pixel, because WritePixel sets the fourth byte to 255 whatever the source holds
        // there.
        if (in == bitCount_ && in != 32) {
            memcpy(drow, srow, static_cast<size_t>(width_) * (in / 8));
            continue;
        }
        for (int x = 0; x < width_; ++x)
            WritePixel(drow, x, bitCount_, ReadPixel(srow, x, in, source_.palette));
    }
    return true;
}

} // namespace pl
