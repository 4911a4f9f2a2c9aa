/*
 * Checks, decodes and encodes run-length records: 'e' repeats a 4-byte pattern, 'f' and 'g' carry
 * literal bytes. KpCheckRunLength walks the records without producing output and confirms that
 * they fit the stored bytes and give exactly the unpacked size. Decode relies on that having been
 * done and keeps its place between calls, so output can be taken in pieces; KpDecodeRunLength does
 * both steps in one call. The encoder writes only 'e' and 'f'.
 */
#include "kivpack/KpRunLength.h"

#include <cassert>
#include <cstring>

bool KpCheckRunLength(const uint8_t* src, size_t storedSize, size_t unpackedSize, const char** reason)
{
    const char* dummy;
    if (!reason)
        reason = &dummy;
    size_t in = 0, out = 0;
    while (in < storedSize) {
        const uint8_t tag = src[in];
        // in never passes storedSize, so the remainder is compared by subtraction, which cannot
        // wrap.
        if (storedSize - in < 2) {
            *reason = "record runs past the stored bytes";
            return false;
        }
        const size_t n = src[in + 1];
        size_t bytes = 0;
        if (tag == 'e') {
            if (storedSize - in < 6) {
                *reason = "record runs past the stored bytes";
                return false;
            }
            // The count is in bytes, rounded up to whole patterns: 5 gives 8 and 255 gives 256.
            bytes = ((n + 3) / 4) * 4;
            in += 6;
        } else if (tag == 'f' || tag == 'g') {
            if (storedSize - in - 2 < n) {
                *reason = "record runs past the stored bytes";
                return false;
            }
            bytes = n;
            in += 2 + n;
        } else {
            *reason = "unknown record tag";
            return false;
        }
        // Keeps out at or below unpackedSize, so this subtraction cannot wrap either.
        if (unpackedSize - out < bytes) {
            *reason = "records decode to more than the unpacked size";
            return false;
        }
        out += bytes;
    }
    if (out != unpackedSize) {
        *reason = "records decode to less than the unpacked size";
        return false;
    }
    return true;
}

size_t KpRunLengthReader::Decode(uint8_t* dst, size_t want)
{
    // Whole records while both sides have room for the longest one: each
    // copies or fills a fixed 256 bytes, what the record does not give being
    // written over by the next, which costs less than a copy of its length.
    // The rest (a record cut by the end of a read, the last ones) a piece
    // at a time.
    const size_t kLongest = 256;
    size_t done = 0;
    for (;;) {
        // The input side needs 258 bytes because a full 256 are copied from behind the 2-byte
        // head, whatever the record's length. m_left must be 0, or a record cut by the previous
        // call would be skipped.
        while (m_left == 0 && want - done >= kLongest && m_stored - m_in >= kLongest + 2) {
            const uint8_t* head = m_src + m_in;
            uint8_t* d = dst + done;
            size_t bytes;
            if (head[0] == 'e') {
                bytes = ((size_t(head[1]) + 3) / 4) * 4;
                uint32_t word;
                memcpy(&word, head + 2, 4);
                // Both halves hold the same word, so the pattern's bytes come out in their stored
                // order on either endianness.
                const uint64_t pair = uint64_t(word) | uint64_t(word) << 32;
                const uint64_t quad[4] = {pair, pair, pair, pair};
                for (size_t k = 0; k < kLongest; k += 32)
                    memcpy(d + k, quad, 32);
                m_in += 6;
            } else {
                bytes = head[1];
                for (size_t k = 0; k < kLongest; k += 32)
                    memcpy(d + k, head + 2 + k, 32);
                m_in += 2 + bytes;
            }
            // Advances by the record's real length only, so the next record overwrites the
            // surplus.
            done += bytes;
        }
        if (done == want)
            break;
        if (m_left == 0) {
            if (m_stored - m_in < 2)
                break;
            const uint8_t* head = m_src + m_in;
            if (head[0] == 'e') {
                assert(m_stored - m_in >= 6);
                m_left = ((size_t(head[1]) + 3) / 4) * 4;
                memcpy(m_pattern, head + 2, 4);
                // Null marks a pattern record for the copying step below.
                m_literal = nullptr;
                m_phase = 0;
                m_in += 6;
            } else {
                assert(m_stored - m_in - 2 >= head[1]);
                m_left = head[1];
                m_literal = head + 2;
                // m_in already stands behind the literal while m_literal walks through it, so the
                // source must stay in place between calls.
                m_in += 2 + m_left;
            }
            // Goes round again because a record of length 0 leaves m_left at 0 and the next one
            // must be read.
            continue;
        }
        const size_t take = m_left < want - done ? m_left : want - done;
        uint8_t* d = dst + done;
        if (m_literal) {
            memcpy(d, m_literal, take);
            m_literal += take;
        } else {
            for (size_t k = 0; k < take; ++k)
                d[k] = m_pattern[(m_phase + k) & 3];
            // If a read ends 6 bytes into a 12-byte run, the phase is 2 and the next call resumes
            // with m_pattern[2].
            m_phase = (m_phase + take) & 3;
        }
        m_left -= take;
        done += take;
    }
    m_decoded += done;
    return done;
}

bool KpDecodeRunLength(const uint8_t* src, size_t storedSize, uint8_t* dst, size_t unpackedSize,
                       const char** reason)
{
    // On failure dst is untouched; on success it must have room for unpackedSize bytes.
    if (!KpCheckRunLength(src, storedSize, unpackedSize, reason))
        return false;
    KpRunLengthReader reader(src, storedSize);
    const size_t decoded = reader.Decode(dst, unpackedSize);
    assert(decoded == unpackedSize);
    (void)decoded;
    return true;
}

namespace {

// How many times the 4 bytes at p repeat back to back, at most max.
size_t Repeats(const uint8_t* p, size_t available, size_t max)
{
    if (available < 4)
        return 0;
    // The group at p counts as the first, so 1 means no repetition.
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
    // Writes the pending bytes up to end in pieces that fit a one-byte count: 600 bytes become
    // records of 255, 255 and 90.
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
            // 64 repeats are 256 bytes, too many for the count byte, so 255 is stored and rounds
            // back up to 256. Three repeats store 12.
            out.push_back(static_cast<uint8_t>(repeats == kMaxRepeats ? 255 : repeats * 4));
            out.insert(out.end(), data + i, data + i + 4);
            i += repeats * 4;
            literalStart = i;
        } else {
            // Moves one byte, not four, so a run is found at any alignment; the byte passed over
            // waits for the next flush.
            ++i;
        }
    }
    flushLiterals(size);
    return out;
}
