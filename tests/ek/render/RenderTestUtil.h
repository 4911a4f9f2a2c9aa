/*
 * Shared helpers for the render tests: one collects message boxes, one builds file contents byte
 * by byte, and the rest fill, read and compare images. The image helpers work directly on the
 * memory behind GetImagePtr, so the image must have been created first, except in MakeArgb, which
 * creates it.
 */
#pragma once
#include "LogCapture.h"
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ek/render/image/GtImage.h"
#include "platform/sys/Log.h"
#include "platform/sys/MessageBox.h"

// Records message boxes instead of showing them.
class MessageBoxCapture {
public:
    struct Box {
        std::string caption, text;
        unsigned flags;
    };
    // The handler in place before is kept and put back by the destructor, so captures can nest as
    // long as the inner one ends first.
    MessageBoxCapture() { previous = pl::SetMessageBoxHandler(&Handler, this, &previousUser); }
    ~MessageBoxCapture() { pl::SetMessageBoxHandler(previous, previousUser); }
    // Not copyable: the registered user pointer is this very object, and a copy's destructor would
    // restore the old handler a second time.
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;
    std::vector<Box> boxes;

private:
    // The handler is a plain function, so the capture travels through the user pointer. Returning
    // IdOk answers each box without waiting for anyone.
    static int Handler(const char* caption, const char* text, unsigned flags, void* user)
    {
        static_cast<MessageBoxCapture*>(user)->boxes.push_back({caption, text, flags});
        return pl::IdOk;
    }
    pl::MessageBoxHandler previous;
    void* previousUser = nullptr;
};

// Little-endian byte building for file fixtures.
struct Bytes {
    std::string data;
    // Each call appends and returns the object, so calls chain. Only the low 8 bits are kept,
    // which lets the wider writers pass shifted values unmasked.
    Bytes& u8(unsigned v) { data.push_back(char(v & 0xFF)); return *this; }
    Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    // The be forms put the high byte first: be16(0x1234) appends 12 34, where u16 appends 34 12.
    Bytes& be16(unsigned v) { return u8(v >> 8).u8(v); }
    Bytes& be32(uint32_t v) { return be16(v >> 16).be16(v & 0xFFFF); }
    // Appends exactly four characters without a terminator, so t must have at least four.
    Bytes& tag(const char* t) { data.append(t, 4); return *this; }
    Bytes& raw(const void* p, size_t n) { data.append(static_cast<const char*>(p), n); return *this; }
    Bytes& fill(size_t n, unsigned v = 0) { data.append(n, char(v)); return *this; }
};

// Fills every level of an image with bytes from a simple generator.
inline void FillPattern(GtImage& image, uint32_t seed = 1)
{
    for (int n = 0; n < image.GetMipmapLevels(); ++n) {
        uint8_t* p = image.GetImagePtr(n);
        for (int i = 0; i < image.GetImageSize(n); ++i) {
            // The seed runs on from one level to the next, so levels get different bytes, while
            // the same starting seed always gives the same image. The byte is taken from bit 16 up
            // because the low bits of such a generator repeat after a short cycle.
            seed = seed * 1103515245u + 12345u;
            p[i] = uint8_t(seed >> 16);
        }
    }
}

// An ARGB8888 picture of w x h pixels from a colour function.
template <typename F> void MakeArgb(GtImage& image, int w, int h, F color)
{
    image.Create(w, h, GT_FMT_ARGB8888);
    uint8_t* p = image.GetImagePtr(0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = color(x, y);
            // Rows follow each other without padding, so pixel (x, y) starts at byte 4 * (y * w +
            // x).
            std::memcpy(p + 4 * (y * w + x), &c, 4);
        }
}

// Reads four bytes per pixel, so it suits 32-bit formats only; x, y and level are not checked
// against the image.
inline uint32_t PixelAt(const GtImage& image, int x, int y, int level = 0)
{
    uint32_t v;
    std::memcpy(&v, image.GetImagePtr(level) + 4 * (y * image.GetWidth(level) + x), 4);
    return v;
}

inline bool SameLevels(const GtImage& a, const GtImage& b)
{
    // Compared first so that the loop below asks both images only for levels they have.
    if (a.GetFormat() != b.GetFormat() || a.GetMipmapLevels() != b.GetMipmapLevels() ||
        a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (int n = 0; n < a.GetMipmapLevels(); ++n)
        if (a.GetImageSize(n) != b.GetImageSize(n) ||
            std::memcmp(a.GetImagePtr(n), b.GetImagePtr(n), size_t(a.GetImageSize(n))) != 0)
            return false;
    return true;
}
