#include "kivpack/KpRunLength.h"

#include <cstring>

bool KpDecodeRunLength(const uint8_t* src, size_t storedSize, uint8_t* dst, size_t unpackedSize,
                       const char** reason)
{
    const char* dummy;
    if (!reason)
        reason = &dummy;
    size_t in = 0, out = 0;
    while (in < storedSize) {
        const uint8_t tag = src[in];
        if (storedSize - in < 2) {
            *reason = "record runs past the stored bytes";
            return false;
        }
        const size_t n = src[in + 1];
        if (tag == 'e') {
            if (storedSize - in < 6) {
                *reason = "record runs past the stored bytes";
                return false;
            }
            const size_t bytes = ((n + 3) / 4) * 4;
            if (unpackedSize - out < bytes) {
                *reason = "records decode to more than the unpacked size";
                return false;
            }
            uint8_t pattern[4];
            memcpy(pattern, src + in + 2, 4);
            uint8_t* d = dst + out;
            for (size_t k = 0; k < bytes; k += 4)
                memcpy(d + k, pattern, 4);
            out += bytes;
            in += 6;
        } else if (tag == 'f' || tag == 'g') {
            if (storedSize - in - 2 < n) {
                *reason = "record runs past the stored bytes";
                return false;
            }
            if (unpackedSize - out < n) {
                *reason = "records decode to more than the unpacked size";
                return false;
            }
            memcpy(dst + out, src + in + 2, n);
            out += n;
            in += 2 + n;
        } else {
            *reason = "unknown record tag";
            return false;
        }
    }
    if (out != unpackedSize) {
        *reason = "records decode to less than the unpacked size";
        return false;
    }
    return true;
}

namespace {

// How many times the 4 bytes at p repeat back to back, at most max.
size_t Repeats(const uint8_t* p, size_t available, size_t max)
{
    if (available < 4)
        return 0;
    size_t count = 1;
    while (count < max && available >= (count + 1) * 4 && memcmp(p, p + count * 4, 4) == 0)
        ++count;
    return count;
}

} // namespace

std::vector<uint8_t> KpEncodeRunLength(const uint8_t* data, size_t size)
{
    // A pattern record pays off from three repeats on: it costs 6 bytes and
    // usually splits a literal record, which costs 2 more.
    const size_t kMinRepeats = 3;
    const size_t kMaxRepeats = 64; // n = 255 gives (255 + 3) / 4 = 64
    std::vector<uint8_t> out;
    out.reserve(size + size / 128 + 8);
    size_t literalStart = 0;
    auto flushLiterals = [&](size_t end) {
        while (literalStart < end) {
            size_t n = end - literalStart;
            if (n > 255)
                n = 255;
            out.push_back('f');
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), data + literalStart, data + literalStart + n);
            literalStart += n;
        }
    };
    size_t i = 0;
    while (i < size) {
        size_t repeats = Repeats(data + i, size - i, kMaxRepeats);
        if (repeats >= kMinRepeats) {
            flushLiterals(i);
            out.push_back('e');
            out.push_back(static_cast<uint8_t>(repeats == kMaxRepeats ? 255 : repeats * 4));
            out.insert(out.end(), data + i, data + i + 4);
            i += repeats * 4;
            literalStart = i;
        } else {
            ++i;
        }
    }
    flushLiterals(size);
    return out;
}
