// Chunk files: building, reading, writing, language strings and damaged
// files.
#include "voengine/core/CoreTestKit.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "platform/ScratchDir.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using coretest::Hex;
using coretest::TestMain;

namespace {

std::vector<unsigned char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Copies the container's file image. GetTotal counts only the chunk area, so the 8 bytes of the
// container's own header, id and total, are added.
std::vector<unsigned char> Image(VoChunkContainer& c)
{
    const unsigned char* b = c.GetBuffer();
    return std::vector<unsigned char>(b, b + c.GetTotal() + 8);
}

} // namespace

TEST(VoChunkFile, ChunksWriteTheirTypedValuesLittleEndian)
{
    VoChunkContainer file;
    file.SetID(VoChunk::MakeID("ROST"));
    // The chunk is handed over with AddChunk and not deleted here.
    VoChunk* chunk = new VoChunk;
    chunk->SetID(VoChunk::MakeID("NAME"));
    chunk->AddString("Ace");
    chunk->AddInt(-2);
    chunk->AddFloat(1.5f);
    chunk->AddChar('z');
    file.AddChunk(chunk);
    // Raw data goes in with an explicit length and gets no terminator, unlike AddString. Null data
    // with length 0 is allowed and makes a chunk that is only a header.
    file.AddChunk("\x01\x02", 2, VoChunk::MakeID("PKIL"));
    file.AddChunk(nullptr, 0, VoChunk::MakeID("EMPT"));
    // The first letter lands in the lowest byte: O is 4F, B is 42, J is 4A and E is 45. Written
    // low byte first, the id therefore reads as its letters in the file.
    EXPECT_EQ(VoChunk::MakeID("OBJE"), 0x454A424F);
    // The first chunk holds 13 bytes: "Ace" with its terminator is 4, the int 4, the float 4 and
    // the char 1. Each chunk adds 8 bytes of header, so the total is 21 + 10 + 8 = 39, which is
    // the 27 in hex after the container's id.
    EXPECT_EQ(file.GetTotal(), (8 + 13) + (8 + 2) + 8);
    EXPECT_EQ(Image(file), Hex("52 4f 53 54 27 00 00 00 "
                               "4e 41 4d 45 0d 00 00 00 41 63 65 00 fe ff ff ff 00 00 c0 3f 7a "
                               "50 4b 49 4c 02 00 00 00 01 02 "
                               "45 4d 50 54 00 00 00 00"));
}

TEST(VoChunkFile, AFileReadsBackAsItWasWritten)
{
    TempFolder folder;
    const std::string path = folder.File("pilot.roster");
    {
        VoChunkContainer out;
        out.SetID(VoChunk::MakeID("ROST"));
        // Three chunks share one id and differ by their number, so the search below can be checked
        // for order. The middle one has an empty text, which must keep its terminator for the
        // reading to stay in step.
        for (int i = 0; i < 3; ++i) {
            VoChunk* c = new VoChunk;
            c->SetID(VoChunk::MakeID("MEDA"));
            c->AddInt(i);
            c->AddString(i == 1 ? "" : "Cross");
            out.AddChunk(c);
        }
        out.AddChunk(nullptr, 0, VoChunk::MakeID("EMPT"));
        ASSERT_TRUE(out.Write(path.c_str()));
    }
    VoChunkContainer in;
    ASSERT_TRUE(in.Read(path.c_str()));
    EXPECT_EQ(in.GetID(), VoChunk::MakeID("ROST"));
    EXPECT_EQ(in.CountChunksByID(VoChunk::MakeID("MEDA")), 3);
    // GetChunkByID starts after the chunk it is given, or at the front when given null. Passing
    // the last result back in walks through the chunks of one id, and null ends the walk.
    VoChunk* medal = nullptr;
    for (int i = 0; i < 3; ++i) {
        medal = in.GetChunkByID(VoChunk::MakeID("MEDA"), medal);
        ASSERT_NE(medal, nullptr);
        // Values carry no type in the file, so they must be read in the order they were added: the
        // int, then the text.
        EXPECT_EQ(medal->ReadInt(), i);
        EXPECT_STREQ(medal->ReadString(), i == 1 ? "" : "Cross");
        EXPECT_TRUE(medal->IsReadEnd());
    }
    EXPECT_EQ(in.GetChunkByID(VoChunk::MakeID("MEDA"), medal), nullptr);
    // Counting, too, begins after the given chunk. The first chunk is itself one of the three, so
    // two remain.
    EXPECT_EQ(in.CountChunksByID(VoChunk::MakeID("MEDA"), in.GetFirstChunk()), 2);
    VoChunk* empty = in.GetChunkByID(VoChunk::MakeID("EMPT"));
    // A chunk without data is still found and is distinct from no chunk at all. Its data pointer
    // is null, so callers must look at the size first.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetSize(), 0u);
    EXPECT_EQ(empty->GetData(), nullptr);
    // Writing what was read gives the same file.
    const std::string again = folder.File("again.roster");
    ASSERT_TRUE(in.Write(again.c_str()));
    // The chunks' read cursors were moved by the reads above, and this shows that writing does not
    // depend on them.
    EXPECT_EQ(FileBytes(again), FileBytes(path));
}

TEST(VoChunkFile, AnEmptyContainerIsEightBytes)
{
    TempFolder folder;
    // The header alone: the letters LEVL and a total of zero. This is a valid file, so Read
    // succeeds and there is simply no first chunk.
    const std::string path = folder.Write("empty.level", Hex("4c 45 56 4c 00 00 00 00"));
    VoChunkContainer c;
    ASSERT_TRUE(c.Read(path.c_str()));
    EXPECT_EQ(c.GetFirstChunk(), nullptr);
    EXPECT_EQ(c.GetTotal(), 0);
    EXPECT_EQ(c.GetID(), VoChunk::MakeID("LEVL"));
}

TEST(VoChunkFile, DeletingAndGrowingChunksKeepsTheFileValid)
{
    TempFolder folder;
    const std::string path = folder.File("stats.roster");
    VoChunkContainer c;
    VoChunk* a = c.AddChunk("abcd", 4, VoChunk::MakeID("AAAA"));
    VoChunk* b = c.AddChunk("xy", 2, VoChunk::MakeID("BBBB"));
    // The last argument is the chunk to insert after, so the order becomes AAAA, MMMM, BBBB.
    c.AddChunk("m", 1, VoChunk::MakeID("MMMM"), a);
    EXPECT_EQ(a->GetNext()->GetID(), VoChunk::MakeID("MMMM"));
    // Deleting a chunk takes it out of its container, with no call on the container. What remains
    // is MMMM with 8 + 1 bytes and BBBB with 8 + 2.
    delete a;
    EXPECT_EQ(c.GetTotal(), 9 + 10);
    // Adding to a chunk that is already in a container raises the container's total as well: BBBB
    // grows from 2 to 6 bytes, so its share goes from 10 to 14. A stale total would make the
    // written file unreadable.
    b->AddInt(7);
    EXPECT_EQ(c.GetTotal(), 9 + 14);
    ASSERT_TRUE(c.Write(path.c_str()));
    VoChunkContainer back;
    ASSERT_TRUE(back.Read(path.c_str()));
    VoChunk* grown = back.GetChunkByID(VoChunk::MakeID("BBBB"));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->GetSize(), 6u);
}

TEST(VoChunkFile, AMissingFileIsWrittenWhereItWasLookedFor)
{
    TempFolder folder;
    const std::string path = folder.File("new.roster");
    VoChunkContainer c;
    // Read fails but still remembers the path, which is what lets Write without an argument create
    // the file there.
    EXPECT_FALSE(c.Read(path.c_str()));
    EXPECT_STREQ(c.GetPath(), path.c_str());
    c.AddChunk("1234", 4, VoChunk::MakeID("PKIL"));
    ASSERT_TRUE(c.Write());
    VoChunkContainer back;
    ASSERT_TRUE(back.Read(path.c_str()));
    EXPECT_EQ(back.CountChunksByID(VoChunk::MakeID("PKIL")), 1);
    // A container that has not been given a path has nowhere to write to and says so by returning
    // false.
    VoChunkContainer none;
    EXPECT_FALSE(none.Write()) << "no path";
    EXPECT_FALSE(none.Read(nullptr));
}

TEST(VoChunkFile, ReadsPastTheEndGiveNothing)
{
    VoChunk c;
    c.AddChar('x');
    // A value that does not fit into the rest of the chunk gives 0 and also moves the cursor to
    // the end. The single byte is therefore not handed out by the ReadChar below until InitReadPtr
    // rewinds.
    EXPECT_EQ(c.ReadInt(), 0) << "only one byte";
    EXPECT_TRUE(c.IsReadEnd());
    EXPECT_EQ(c.ReadFloat(), 0.0f);
    EXPECT_EQ(c.ReadChar(), 0);
    EXPECT_STREQ(c.ReadString(), "");
    c.InitReadPtr();
    EXPECT_EQ(c.ReadChar(), 'x');

    // A text the chunk does not end stops at the chunk's end.
    VoChunk open;
    open.AddChar('a');
    open.AddChar('b');
    // Asking for the size does not move the cursor: ReadString still returns the whole text
    // afterwards.
    EXPECT_EQ(open.ReadStringSize(), 2);
    EXPECT_STREQ(open.ReadString(), "ab");
    EXPECT_TRUE(open.IsReadEnd());
}

TEST(VoChunkFile, AtTextsComeFromTheLanguageTable)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_TRUE(ScratchDir::Write("test.loc", "12 \"Distinguished Flying Cross\"\n3 \"\"\n"));
    VoChunk c;
    // The chunk stores these texts as they stand and looks them up only when reading. That is why
    // the same chunk gives other results once a table is loaded.
    for (const char* s : {"@12", "@-1", "@13", "@3", "@", "plain @12", "@12abc"})
        c.AddString(s);
    // Without a framework there is no table.
    EXPECT_STREQ(c.ReadString(), "---------");
    TestMain main;
    ASSERT_TRUE(main.GetZone().Load("test.loc"));
    // The read before the framework existed has moved the cursor past the first text, so it is
    // rewound.
    c.InitReadPtr();
    // The size is that of the translated text, 26 characters, and not of the stored "@12". A
    // caller that sizes a buffer with it gets room for what ReadString returns.
    EXPECT_EQ(c.ReadStringSize(), int(std::strlen("Distinguished Flying Cross")));
    EXPECT_STREQ(c.ReadString(), "Distinguished Flying Cross");
    EXPECT_STREQ(c.ReadString(), "---------") << "negative";
    EXPECT_STREQ(c.ReadString(), "---------") << "beyond the table";
    EXPECT_STREQ(c.ReadString(), "---------") << "empty entry";
    EXPECT_STREQ(c.ReadString(), "---------") << "entry 0 is missing";
    // Only a leading @ starts a lookup, so this text comes back unchanged.
    EXPECT_STREQ(c.ReadString(), "plain @12");
    // The number ends at the first character that is not a digit, so "@12abc" is entry 12.
    EXPECT_STREQ(c.ReadString(), "Distinguished Flying Cross");
    EXPECT_TRUE(c.IsReadEnd()) << "the cursor moves past the stored texts";
}

TEST(VoChunkFile, DamagedFilesFailWholeWithOneLine)
{
    // The second group of four bytes is the total, which must match the rest of the file exactly.
    // In the second case it says 16 where 8 bytes follow. A total of 0c is 12, room for one chunk
    // header and 4 bytes, so a length of 5 is one too many. ff ff ff ff would wrap if added to an
    // offset. In the last case the first chunk is sound, and the second claims 8 bytes where 4 are
    // left.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"shorter than a header", "52 4f 53"},
        {"total beyond the file", "52 4f 53 54 10 00 00 00 41 41 41 41 00 00 00 00"},
        {"total short of the file", "52 4f 53 54 00 00 00 00 41 41 41 41 00 00 00 00"},
        {"chunk length past the area", "52 4f 53 54 0c 00 00 00 41 41 41 41 05 00 00 00 01 02 03 04"},
        {"huge chunk length", "52 4f 53 54 0c 00 00 00 41 41 41 41 ff ff ff ff 01 02 03 04"},
        {"cut chunk header", "52 4f 53 54 0c 00 00 00 41 41 41 41 00 00 00 00 42 42 42 42"},
        {"second chunk overruns",
         "52 4f 53 54 14 00 00 00 41 41 41 41 00 00 00 00 42 42 42 42 08 00 00 00 01 02 03 04"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder.Write("bad.roster", Hex(c.bytes));
        // An empty path would mean the file could not be written, and Read would then fail for the
        // wrong reason.
        ASSERT_FALSE(path.empty());
        LogCapture log;
        VoChunkContainer container;
        // The container starts out filled, so the checks below also show that a failed Read drops
        // the chunks held before, and not just those of the bad file.
        container.AddChunk("old", 3, VoChunk::MakeID("OLD_"));
        EXPECT_FALSE(container.Read(path.c_str())) << c.name;
        EXPECT_EQ(container.GetFirstChunk(), nullptr) << c.name << ": nothing half-read is kept";
        EXPECT_EQ(container.GetTotal(), 0) << c.name;
        EXPECT_EQ(log.Lines().size(), 1u) << c.name;
    }
}
