/*
 * Checks the run-length decoder against hand-written records, then feeds it the encoder's own
 * output. Each record starts with a tag and a count byte: 'e' repeats a 4-byte pattern (count + 3)
 * / 4 times, while 'f' and 'g' copy count literal bytes. The one-shot decoder and the piecewise
 * reader must both give back the original data.
 */
#include "kivpack/KpRunLength.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(KivpackRunLength, DecodesEachRecordKind)
{
    // The literals are split after each count because a hex escape would otherwise swallow letters
    // such as "abcd". The explicit lengths keep zero bytes in the string.
    struct Case {
        std::string records;
        std::string output;
    } cases[] = {
        {std::string("e\x05" "abcd", 6), "abcdabcd"},             // (5 + 3) / 4 = 2 repeats
        {std::string("e\x00" "abcd", 6), ""},                     // nothing, 6 bytes used
        {std::string("e\x04" "wxyz" "f\x02" "hi", 10), "wxyzhi"},
        {std::string("g\x03" "abc" "f\x00", 7), "abc"},
        {std::string("e\xff" "\x01\x02\x03\x04", 6), std::string(64, 'x')},
        {"", ""},
    };
    // The 255 case: 64 repeats of the pattern.
    std::string pattern;
    for (int i = 0; i < 64; ++i)
        pattern += "\x01\x02\x03\x04";
    // Replaces the placeholder output: count 255 gives (255 + 3) / 4 = 64 repeats, 256 bytes.
    cases[4].output = pattern;
    for (const Case& c : cases) {
        std::vector<uint8_t> in = Bytes(c.records);
        std::vector<uint8_t> out(c.output.size() + 1, 0xee);
        const char* reason = nullptr;
        ASSERT_TRUE(KpDecodeRunLength(in.data(), in.size(), out.data(), c.output.size(), &reason))
            << reason;
        EXPECT_EQ(std::string(out.begin(), out.end() - 1), c.output);
        EXPECT_EQ(out.back(), 0xee); // nothing written past the end
    }
}

TEST(KivpackRunLength, RejectsDamagedRecords)
{
    struct Case {
        std::string records;
        size_t unpacked;
    } cases[] = {
        {std::string("x\x01" "a", 3), 1},      // unknown tag
        {std::string("f\x05" "abc", 5), 5},    // literal runs past the end
        {std::string("e\x04" "ab", 4), 4},     // pattern record cut short
        {std::string("f", 1), 0},              // lone tag
        {std::string("e\x08" "abcd", 6), 4},   // more output than the size
        {std::string("f\x02" "ab", 4), 3},     // less output than the size
    };
    // Each failure must also set a reason. "e\x08" stands for 11 / 4 = 2 repeats, so 8 bytes
    // against a stated size of 4.
    for (const Case& c : cases) {
        std::vector<uint8_t> in = Bytes(c.records);
        std::vector<uint8_t> out(c.unpacked + 1);
        const char* reason = nullptr;
        EXPECT_FALSE(KpDecodeRunLength(in.data(), in.size(), out.data(), c.unpacked, &reason));
        EXPECT_NE(reason, nullptr);
    }
}

TEST(KivpackRunLength, EncoderRoundTrips)
{
    uint32_t x = 99;
    // Unsigned wrap-around is intended. Data bytes come from the top 8 bits, as the low bits of
    // such a generator repeat quickly.
    auto next = [&] { return x = x * 1103515245u + 12345u; };
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> data;
        size_t length = next() % 3000;
        // The length is a minimum: the last chunk may overshoot it, and 0 leaves the data empty.
        while (data.size() < length) {
            // Literals, byte runs and 4-byte pattern runs at odd offsets.
            switch (next() % 3) {
            case 0:
                for (int k = next() % 40; k > 0; --k)
                    data.push_back(static_cast<uint8_t>(next() >> 24));
                break;
            case 1:
                data.insert(data.end(), next() % 700, static_cast<uint8_t>(next() >> 24));
                break;
            default: {
                uint32_t p = next();
                for (int k = next() % 100; k > 0; --k)
                    for (int b = 0; b < 4; ++b)
                        data.push_back(static_cast<uint8_t>(p >> (8 * b)));
            }
            }
        }
        std::vector<uint8_t> packed = KpEncodeRunLength(data.data(), data.size());
        // Steps from record to record, so a wrong count lands on a bad tag. The encoder may not
        // emit 'g'.
        for (size_t i = 0; i < packed.size();) {
            ASSERT_TRUE(packed[i] == 'e' || packed[i] == 'f');
            i += packed[i] == 'e' ? 6 : 2 + packed[i + 1];
        }
        std::vector<uint8_t> out(data.size());
        ASSERT_TRUE(
            KpDecodeRunLength(packed.data(), packed.size(), out.data(), out.size(), nullptr));
        ASSERT_EQ(out, data);
        // Read in pieces, records cut anywhere, as a file is read.
        const size_t pieces[] = {1, 3, 255, 256, 257, 1024};
        const size_t piece = pieces[round % 6];
        KpRunLengthReader reader(packed.data(), packed.size());
        // The spare piece gives the last call, which returns 0, a full buffer too.
        std::vector<uint8_t> read(data.size() + piece);
        size_t got = 0, n = 0;
        while ((n = reader.Decode(read.data() + got, piece)) > 0)
            got += n;
        read.resize(got);
        ASSERT_EQ(read, data) << "in pieces of " << piece;
        EXPECT_EQ(reader.GetDecoded(), data.size());
    }
    // Long runs shrink a lot; plain text barely grows.
    std::vector<uint8_t> zeros(100000, 0);
    // Full pattern records need 391 * 6 = 2346 bytes, under the limit of 2500.
    EXPECT_LT(KpEncodeRunLength(zeros.data(), zeros.size()).size(), 100000u / 40);
    std::string text = "The quick brown fox jumps over the lazy dog. ";
    std::vector<uint8_t> plain(text.begin(), text.end());
    // Allows a single 2-byte record header.
    EXPECT_LE(KpEncodeRunLength(plain.data(), plain.size()).size(), plain.size() + 2);
}

} // namespace
