/*
 * Exercises the chunk streams: files are written with nested chunks, compared byte by byte and
 * read back, then damaged files and reads past the end are tried. A chunk is a 2-byte id and a
 * 4-byte length, low byte first, followed by its body, and the length counts those 6 header bytes.
 * Reading follows a fixed pattern: open a chunk, read or skip its body, loop over children while
 * ChunksLeft is not zero, and close it to land on the next sibling. An error marks the stream
 * invalid for good, logs one line and turns later reads into zeros, which is what lets such loops
 * end.
 */
#include "EkSceneTestUtil.h"

#include "ek/scene/file/EkChunkReadStream.h"
#include "ek/scene/file/EkChunkWriteStream.h"
#include "ek/scene/file/EkPackageList.h"
#include "kivpack/KpPackage.h"
#include "kivpack/KpWriter.h"

#include <cstring>
#include <string>
#include <vector>

using ektest::LogCapture;
using ektest::PutU16;
using ektest::PutU32;
using ektest::TempDir;

namespace {
// Reads every chunk of the stream depth first, the way file readers do.
int WalkChunks(EkChunkReadStream& in, int depth, int limit)
{
    // Counts the chunks opened at this level and below. The limit stops the walk if a stream
    // should keep offering chunks without moving on.
    int seen = 0;
    while (in.ChunksLeft() && seen < limit) {
        // OpenChunk gives 0 on failure, so an id of 0 ends the walk.
        if (!in.OpenChunk())
            break;
        ++seen;
        if (depth < 4)
            seen += WalkChunks(in, depth + 1, limit);
        // Closing moves to the end of the chunk whatever was read, so bodies below the depth limit
        // are simply passed over.
        in.CloseChunk();
    }
    return seen;
}
} // namespace

// A file written with nested chunks comes out byte for byte as laid down,
// with back-patched lengths, and reads back the same values.
TEST(EkChunkStream, RoundTripByteForByte)
{
    TempDir dir;
    std::string path = dir.File("round.bin");
    {
        // The inner scope destroys the writer before the file is examined, so the comparison sees
        // the finished file.
        EkChunkWriteStream out(path.c_str());
        ASSERT_TRUE(out.IsOpen());
        // Four bytes are written for three letters: the terminating zero is part of the file, and
        // reading it back as a string relies on it.
        out.WriteBlock("EKF", 4);
        out.OpenHeader(0x0001);
        out.WriteInt(0x01020304u);
        out.OpenHeader(0xF040);
        out.WriteFloat(1.5f);
        out.WriteShort(0xBEEF);
        out.WriteChar(0x7F);
        out.CloseHeader();
        out.OpenHeader(0x0002);
        out.CloseHeader();
        out.CloseHeader();
    }
    std::vector<unsigned char> expected = {'E', 'K', 'F', 0};
    PutU16(expected, 0x0001);
    // The outer length is 29: its own header 6, the integer 4, the first child 13 and the empty
    // child 6.
    PutU32(expected, 6 + 4 + 13 + 6);
    PutU32(expected, 0x01020304u);
    PutU16(expected, 0xF040);
    // 6 for the header, 4 for the float, 2 for the short and 1 for the char.
    PutU32(expected, 13);
    ektest::PutF32(expected, 1.5f);
    PutU16(expected, 0xBEEF);
    expected.push_back(0x7F);
    PutU16(expected, 0x0002);
    PutU32(expected, 6);
    EXPECT_EQ(ektest::ReadAll(path), expected);

    EkChunkReadStream in(path.c_str());
    ASSERT_TRUE(in.IsValid());
    // Outside any chunk there are no chunks left to count, so the outermost chunk must be opened
    // directly and not from a ChunksLeft loop.
    EXPECT_EQ(in.ChunksLeft(), 0); // nothing open yet
    char magic[4];
    in.ReadBlock(magic, 4);
    EXPECT_STREQ(magic, "EKF");
    EXPECT_EQ(in.OpenChunk(), 0x0001u);
    // ChunkLen leaves the header out: 29 - 6 = 23.
    EXPECT_EQ(in.ChunkLen(), 23);
    EXPECT_EQ(in.ReadInt(), 0x01020304u);
    EXPECT_EQ(in.OpenChunk(), 0xF040u);
    EXPECT_EQ(in.ReadFloat(), 1.5f);
    EXPECT_EQ(in.ReadShort(), 0xBEEFu);
    EXPECT_EQ(in.ReadChar(), 0x7Fu);
    EXPECT_EQ(in.ChunksLeft(), 0);
    in.CloseChunk();
    // The first child is used up, but the 6 bytes of the second one remain in the outer chunk.
    EXPECT_EQ(in.ChunksLeft(), 1);
    EXPECT_EQ(in.OpenChunk(), 0x0002u);
    EXPECT_EQ(in.ChunkLen(), 0);
    in.CloseChunk();
    EXPECT_EQ(in.ChunksLeft(), 0);
    in.CloseChunk();
    EXPECT_TRUE(in.IsValid());

    // Closing straight after opening skips the chunk with its children, and
    // earlier bytes are read again from memory.
    in.SeekPos(4);
    EXPECT_EQ(in.OpenChunk(), 0x0001u);
    // Steps over the integer, because OpenChunk takes whatever bytes are at the current position
    // for a header.
    in.Skip(4);
    EXPECT_EQ(in.OpenChunk(), 0xF040u);
    in.CloseChunk();
    // The first child starts at offset 14 and is 13 bytes long, so closing it unread must land on
    // offset 27, where the second child begins.
    EXPECT_EQ(in.OpenChunk(), 0x0002u);
}

TEST(EkChunkStream, SmallChunkBytesAndBigEndian)
{
    TempDir dir;
    std::string path = dir.File("one.bin");
    {
        EkChunkWriteStream out(path.c_str());
        out.OpenHeader(0x0001);
        out.WriteInt(0xAABBCCDDu);
        out.CloseHeader();
    }
    std::vector<unsigned char> bytes = ektest::ReadAll(path);
    // A header of 6 bytes and an integer of 4, so the low length byte checked below is 0x0A.
    ASSERT_EQ(bytes.size(), 10u);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0x00);
    EXPECT_EQ(bytes[2], 0x0A);
    EXPECT_EQ(bytes[3], 0x00);

    std::string big = dir.Write("big.bin", {0x53, 0x80, 0xF6, 0x34, 0x12, 0x34});
    // The second argument selects the byte order: 1 takes the high byte first, 0 the low byte
    // first. The same four bytes therefore give two different integers.
    EkChunkReadStream in(big.c_str(), 1);
    EXPECT_EQ(in.ReadInt(), 0x5380F634u);
    EXPECT_EQ(in.ReadShort(), 0x1234u);
    EkChunkReadStream little(big.c_str(), 0);
    EXPECT_EQ(little.ReadInt(), 0x34F68053u);
}

// Blocks past the first 64 KiB load on demand; large blocks grow the write
// buffer in one step.
TEST(EkChunkStream, LargeBlocks)
{
    TempDir dir;
    std::string path = dir.File("large.bin");
    // 200000 bytes span more than three blocks of 64 KiB, so the read crosses several load
    // boundaries.
    std::vector<unsigned char> data(200000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    {
        EkChunkWriteStream out(path.c_str());
        out.OpenHeader(0x1234);
        out.WriteBlock(data.data(), int(data.size()));
        out.WriteInt(42);
        out.CloseHeader();
    }
    EkChunkReadStream in(path.c_str());
    EXPECT_EQ(in.OpenChunk(), 0x1234u);
    EXPECT_EQ(in.ChunkLen(), 200004);
    in.Skip(150000);
    // The position is now 6 + 150000, reached by a skip without reading what lies between. The
    // expected byte is 1050000 modulo 256, which is 144.
    EXPECT_EQ(in.ReadChar(), static_cast<unsigned char>(150000 * 7));
    // Back to the first byte of the body. The block read then starts in bytes already loaded and
    // has to fetch the rest.
    in.SeekPos(6);
    std::vector<unsigned char> back(data.size());
    in.ReadBlock(back.data(), int(back.size()));
    EXPECT_EQ(back, data);
    EXPECT_EQ(in.ReadInt(), 42u);
    EXPECT_TRUE(in.IsValid());
}

TEST(EkChunkStream, MissingEmptyAndUnwritable)
{
    TempDir dir;
    LogCapture log;
    EkChunkReadStream missing(dir.File("nothing.bin").c_str());
    EXPECT_FALSE(missing.IsValid());
    // Calls on a stream that never opened must do nothing harmful, including closing a chunk that
    // was not opened.
    EXPECT_EQ(missing.OpenChunk(), 0u);
    EXPECT_EQ(missing.ChunkLen(), 0);
    EXPECT_EQ(missing.ChunksLeft(), 0);
    missing.CloseChunk();

    std::string empty = dir.Write("empty.bin", {});
    EkChunkReadStream none(empty.c_str());
    // An empty file counts as not opened and leaves no file object behind.
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.GetFile(), nullptr);
    EXPECT_TRUE(log.Lines().empty()); // callers report missing files

    {
        EkChunkWriteStream out((dir.File("no/such/dir") + "/x.bin").c_str());
        EXPECT_FALSE(out.IsOpen());
        // The writer has no file, and the calls must still be harmless, so callers may check
        // IsOpen once and need not guard each write.
        out.OpenHeader(1);
        out.WriteInt(5);
        out.CloseHeader();
    }
}

namespace {
// One damaged file. Leaving out the last field accepts any wording of the log line.
struct HostileCase {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* why = nullptr; // what the log line must say, when given
};

// Lays out a chunk with the length exactly as given, not worked out from the body, so the two can
// disagree. A body may itself be the result of another call, which gives a nested chunk.
std::vector<unsigned char> Chunk(unsigned id, uint32_t length, std::vector<unsigned char> body = {})
{
    std::vector<unsigned char> b;
    PutU16(b, id);
    PutU32(b, length);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
} // namespace

// Corrupt lengths fail the stream with one line, never read outside the
// file and never loop.
TEST(EkChunkHostile, BadLengthsFailCleanly)
{
    std::vector<unsigned char> child = Chunk(2, 6);
    // Each length breaks one rule. In the case named child past parent, the parent ends at offset
    // 12, while the child starts at 6 and claims 14 bytes, ending at 20 where the file ends too,
    // so only the check against the parent can catch it. In the last case the parent leaves 2
    // bytes, too few for a child's header of 6.
    std::vector<HostileCase> cases = {
        {"length zero", Chunk(1, 0, {0, 0, 0, 0})},
        {"length below header", Chunk(1, 5, {0, 0, 0, 0})},
        {"child length zero", Chunk(1, 12, Chunk(2, 0))},
        {"child past parent and the file", Chunk(1, 12, Chunk(2, 20, {1, 2, 3, 4, 5, 6, 7, 8}))},
        // The child ends with the file, 8 bytes past the end of its parent.
        {"child past parent", Chunk(1, 12, Chunk(2, 14, {1, 2, 3, 4, 5, 6, 7, 8})), "past its parent chunk"},
        {"past the file", Chunk(1, 1000, {1, 2, 3})},
        {"huge length", Chunk(1, 0xFFFFFFFFu, {1, 2, 3})},
        {"truncated header", {0x01, 0x00, 0x0A}},
        {"child header past parent", Chunk(1, 8, {9, 9, 9, 9})},
    };
    TempDir dir;
    int index = 0;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.Write("hostile" + std::to_string(index++) + ".bin", c.bytes);
        LogCapture log;
        EkChunkReadStream in(path.c_str());
        int seen = 0;
        // The first chunk is opened by hand, since the walk would stop at once with nothing open.
        if (in.OpenChunk()) {
            ++seen;
            seen += WalkChunks(in, 0, 1000);
            in.CloseChunk();
        }
        // The files hold at most a parent and one child, so a third chunk would mean that bytes
        // were read twice or made up.
        EXPECT_LT(seen, 3);
        EXPECT_FALSE(in.IsValid());
        // This has to be an assertion that stops the test, because the next line takes the first
        // element.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(path), std::string::npos);
        if (c.why) {
            EXPECT_NE(log.Lines()[0].find(c.why), std::string::npos) << log.Lines()[0];
        }
        // A failed stream stays quiet and gives zeros.
        EXPECT_EQ(in.OpenChunk(), 0u);
        EXPECT_EQ(in.ReadInt(), 0u);
        EXPECT_EQ(in.ChunksLeft(), 0);
        // The reads just made on the failed stream must not have logged again.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST(EkChunkHostile, ReadsPastTheEnd)
{
    TempDir dir;
    std::string path = dir.Write("short.bin", {1, 2, 3});
    LogCapture log;
    EkChunkReadStream in(path.c_str());
    EXPECT_EQ(in.ReadShort(), 0x0201u);
    // One byte is left and four are needed. The result is zero, not a value pieced together from
    // the remaining byte.
    EXPECT_EQ(in.ReadInt(), 0u);
    EXPECT_FALSE(in.IsValid());
    char block[16];
    // The buffer is filled with a non-zero pattern so that the zeros found afterwards must come
    // from ReadBlock itself.
    memset(block, 0x55, sizeof block);
    in.ReadBlock(block, sizeof block);
    for (char c : block)
        EXPECT_EQ(c, 0);
    // Two reads have failed by now, but only the first is reported.
    EXPECT_EQ(log.Lines().size(), 1u);

    // Seeks stay inside the file.
    EkChunkReadStream again(path.c_str());
    // Positions are clamped to 0 and the file length, here 3. Going out of range with a seek or
    // skip is not an error, and neither is a block of negative size.
    again.SeekPos(-50);
    EXPECT_EQ(again.GetPos(), 0);
    again.Skip(0x7FFFFFFF);
    EXPECT_EQ(again.GetPos(), 3);
    again.Skip(-0x7FFFFFFF);
    EXPECT_EQ(again.GetPos(), 0);
    again.ReadBlock(block, -4);
    EXPECT_TRUE(again.IsValid());
}

// Reads at the very end of a file of 6 bytes: the last byte is readable,
// one byte further fails the stream (once), every read after it gives
// zeros and a chunk loop ends.
TEST(EkChunkHostile, ReadsEndExactlyAtTheLastByte)
{
    struct EdgeCase {
        const char* what;
        int skip;  // bytes skipped first
        int block; // then a block of this many bytes
        bool valid;
    };
    // A case is valid when skip plus block is at most 6: 5 + 1 still fits, 5 + 2 = 7 does not, and
    // reading nothing at position 6 is allowed.
    const EdgeCase cases[] = {
        {"the whole file as one block", 0, 6, true},
        {"one byte past it", 0, 7, false},
        {"the last byte", 5, 1, true},
        {"the last byte and one more", 5, 2, false},
        {"nothing at the end", 6, 0, true},
        {"one byte at the end", 6, 1, false},
    };
    TempDir dir;
    const std::string path = dir.Write("six.bin", {1, 2, 3, 4, 5, 6});
    for (const EdgeCase& c : cases) {
        LogCapture log;
        EkChunkReadStream in(path.c_str());
        in.Skip(c.skip);
        unsigned char block[8];
        memset(block, 0x55, sizeof block);
        in.ReadBlock(block, c.block);
        EXPECT_EQ(in.IsValid(), c.valid) << c.what;
        EXPECT_EQ(log.Lines().size(), c.valid ? 0u : 1u) << c.what;
        // A block of no bytes has no last element to look at. In the other valid cases the read
        // ends on the file's last byte, whose value is 6.
        if (c.valid && c.block > 0) {
            EXPECT_EQ(block[c.block - 1], 6) << c.what;
        }
        if (!c.valid) {
            EXPECT_EQ(in.ReadChar(), 0u) << c.what;
            EXPECT_EQ(in.OpenChunk(), 0u) << c.what;
            EXPECT_EQ(in.ChunksLeft(), 0) << c.what;
        }
    }
}

// Streams open their files through the engine's package chain, stored or
// run-length packed alike.
TEST(EkChunkPackage, ReadsThroughTheEngineChain)
{
    TempDir dir;
    std::vector<unsigned char> bytes;
    // The body is 40 equal bytes and then 24 that differ, so the packed file has both a long run
    // and data without runs.
    PutU16(bytes, 0x00A0);
    PutU32(bytes, 6 + 64);
    for (int i = 0; i < 64; ++i)
        bytes.push_back(static_cast<unsigned char>(i < 40 ? 7 : i));
    for (KpEncoding encoding : {KpEncoding::Store, KpEncoding::RunLength}) {
        KpWriter writer;
        ASSERT_TRUE(writer.AddFile("Scenes/Box.bin", bytes.data(), bytes.size(), encoding)) << writer.GetError();
        std::string archive = dir.File(encoding == KpEncoding::Store ? "stored.kp" : "packed.kp");
        ASSERT_TRUE(writer.Write(archive.c_str())) << writer.GetError();
        KpPackage* chain = new KpPackage(archive.c_str(), nullptr);
        ASSERT_TRUE(chain->IsOpen());

        // The package is not yet known to the streams and no such file lies on disk, so the open
        // must fail.
        EkChunkReadStream without("scenes\\box.bin");
        EXPECT_FALSE(without.IsValid());
        EkSetPackageList(chain);
        EXPECT_EQ(EkGetPackageList(), chain);
        {
            // The entry was added with a forward slash and other capitals, so the lookup has to
            // ignore both differences.
            EkChunkReadStream in("SCENES\\Box.bin");
            ASSERT_TRUE(in.IsValid());
            EXPECT_EQ(in.OpenChunk(), 0x00A0u);
            EXPECT_EQ(in.ChunkLen(), 64);
            in.Skip(40);
            // Skipping 40 lands on the first byte after the run, which holds its own index.
            EXPECT_EQ(in.ReadChar(), 40u);
            in.CloseChunk();
            EXPECT_TRUE(in.IsValid());
        }
        // The list is a global pointer that does not own the chain. It is cleared before the
        // delete so that no later stream looks into freed memory, and the inner scope has already
        // closed the stream that read from it.
        EkSetPackageList(nullptr);
        delete chain;
    }
}
