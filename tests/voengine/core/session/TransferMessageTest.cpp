// The readers of the file transfer's payloads as they come off the wire:
// each takes exactly its own length (a chunk 1 to 800 data bytes), and a
// request only with a name that ends inside its field.
#include "voengine/core/session/NfTransferMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using nftransfer::kChunk;
using nftransfer::kHandleSize;

// A request of the given length: handles 7 and 9, fast as given, the name
// field filled with 'a' and a NUL at nulAt (none when past the field).
std::vector<uint8_t> WireRequest(size_t length, bool fast, size_t nulAt)
{
    std::vector<uint8_t> b(length, 'a');
    // Both handles are little-endian, so 7 and 9 take four bytes each, low byte first, and the
    // fast flag is the single byte at offset 8.
    const uint8_t head[9] = {7, 0, 0, 0, 9, 0, 0, 0, uint8_t(fast ? 1 : 0)};
    // Copying the smaller of the two lengths keeps a request shorter than the nine-byte head from
    // being written past its end.
    std::memcpy(b.data(), head, std::min(length, sizeof head));
    // The name starts at offset 9: nulAt 4 puts the NUL at byte 13 and leaves "aaaa", while a
    // nulAt outside the buffer leaves the name without an end.
    if (9 + nulAt < length)
        b[9 + nulAt] = 0;
    return b;
}

} // namespace

TEST(TransferMessage, ARequestIsReadOnlyAtItsLengthWithItsNameEndedInItsField)
{
    constexpr size_t kSize = nftransfer::Request::kSize;
    constexpr size_t kName = nftransfer::Request::kNameSize;
    const struct {
        const char* what;
        size_t length;
        bool fast;
        size_t nulAt;
        bool read;
    } cases[] = {
        {"a short name", kSize, false, 4, true},
        {"the longest name, its NUL the field's last byte", kSize, false, kName - 1, true},
        {"the longest name, fast", kSize, true, kName - 1, true},
        {"an empty name", kSize, false, 0, true},
        {"a name without its NUL", kSize, false, kName, false},
        {"a name without its NUL, fast", kSize, true, kName, false},
        {"one byte short", kSize - 1, false, 4, false},
        {"one byte long", kSize + 1, false, 4, false},
        {"no name at all", 9, false, kName, false},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = WireRequest(c.length, c.fast, c.nulAt);
        nftransfer::Request r;
        // A failed ASSERT leaves the test at once, so the fields below are compared only after a
        // read that went as expected.
        ASSERT_EQ(r.Read(bytes.data(), bytes.size()), c.read) << c.what;
        if (!c.read)
            continue;
        EXPECT_EQ(r.otherHandle, 7u) << c.what;
        EXPECT_EQ(r.ownHandle, 9u) << c.what;
        EXPECT_EQ(r.fast, c.fast) << c.what;
        // nulAt doubles as the length of the name: 4 gives "aaaa", 0 an empty text.
        EXPECT_EQ(std::string(r.name), std::string(c.nulAt, 'a')) << c.what;
    }
    nftransfer::Request r;
    // The length is right here, so only the null pointer can be the reason for the refusal.
    EXPECT_FALSE(r.Read(nullptr, kSize));
}

TEST(TransferMessage, AnAnswerAndAHandleAreReadOnlyAtTheirLengths)
{
    // The spare byte lets the over-long length be passed without pointing past the buffer.
    std::vector<uint8_t> answer(nftransfer::Answer::kSize + 1, 0);
    answer[0] = 3;
    answer[4] = 5;
    answer[8] = 1;
    // The size is stored low byte first too: 0x20 + 0x03 * 256 = 32 + 768 = 800.
    answer[12] = 0x20;
    answer[13] = 0x03;
    for (size_t length : {nftransfer::Answer::kSize - 1, nftransfer::Answer::kSize, nftransfer::Answer::kSize + 1}) {
        nftransfer::Answer a;
        const bool exact = length == nftransfer::Answer::kSize;
        ASSERT_EQ(a.Read(answer.data(), length), exact) << length;
        if (exact) {
            EXPECT_EQ(a.otherHandle, 3u);
            EXPECT_EQ(a.ownHandle, 5u);
            EXPECT_TRUE(a.fast);
            EXPECT_EQ(a.size, 800u);
        }
    }
    nftransfer::Answer a;
    EXPECT_FALSE(a.Read(nullptr, nftransfer::Answer::kSize));

    // Low byte first, the first four bytes read as 0x12345678; the fifth is there for the
    // over-long length.
    const uint8_t handle[kHandleSize + 1] = {0x78, 0x56, 0x34, 0x12, 0};
    for (size_t length : {kHandleSize - 1, kHandleSize, kHandleSize + 1}) {
        uint32_t h = 0;
        ASSERT_EQ(nftransfer::ReadHandle(handle, length, &h), length == kHandleSize) << length;
        if (length == kHandleSize) {
            EXPECT_EQ(h, 0x12345678u);
        }
    }
    uint32_t h = 0;
    EXPECT_FALSE(nftransfer::ReadHandle(nullptr, kHandleSize, &h));
}

TEST(TransferMessage, AChunkCarriesOneToEightHundredDataBytes)
{
    // Room for the handle and one data byte more than a chunk may carry, so the kChunk + 1 row
    // stays inside the buffer.
    std::vector<uint8_t> bytes(kHandleSize + kChunk + 1, 0xAB);
    bytes[0] = 42;
    bytes[1] = bytes[2] = bytes[3] = 0;
    const struct {
        size_t data;
        bool read;
    } cases[] = {{0, false}, {1, true}, {kChunk - 1, true}, {kChunk, true}, {kChunk + 1, false}};
    for (const auto& c : cases) {
        uint32_t handle = 0, length = 0;
        const uint8_t* data = nullptr;
        ASSERT_EQ(nftransfer::ReadChunk(bytes.data(), kHandleSize + c.data, &handle, &data, &length), c.read)
            << c.data << " data bytes";
        if (!c.read)
            continue;
        EXPECT_EQ(handle, 42u);
        // The data is not copied: the pointer leads into the caller's bytes just behind the
        // handle, so it is good only as long as that buffer lives.
        EXPECT_EQ(data, bytes.data() + kHandleSize);
        EXPECT_EQ(length, uint32_t(c.data));
    }
    uint32_t handle = 0, length = 0;
    const uint8_t* data = nullptr;
    EXPECT_FALSE(nftransfer::ReadChunk(nullptr, kHandleSize + 1, &handle, &data, &length));
    // Two bytes do not even hold the handle, so there is no data length to work out.
    EXPECT_FALSE(nftransfer::ReadChunk(bytes.data(), 2, &handle, &data, &length));
}
