// What the mission reads of level and object files, and the placement
// records of scene nulls.
#include "LevelFilesKit.h"
#include "voengine/mission/files/VoLevelFile.h"
#include "voengine/mission/files/VoObjectFile.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <gtest/gtest.h>

#include <limits>

using levelkit::Chunk;
using levelkit::Text;

namespace {

// Packs the chunks into a LEVL image and reads the level only if that image loads, so false can
// come from either step. The container is gone on return, which means the level has to keep its
// own copies of what it read.
bool ReadLevel(VoLevelFile& level, const std::vector<Chunk>& chunks)
{
    VoChunkContainer file;
    return levelkit::Load(file, levelkit::Image("LEVL", chunks)) && level.Read(file);
}

TEST(VoLevelFile, ReadsHouseChecksumAndPlacementsInOrder)
{
    VoLevelFile level;
    ASSERT_TRUE(ReadLevel(level, {{"HOUS", Text("Game\\Worlds\\h.world")},
                                  {"GCCS", levelkit::Int(0x1234567)},
                                  {"OBJE", levelkit::Placement(1, 2, 3, "hall", "Game\\Objects\\a.object")},
                                  {"OBJE", levelkit::Placement(4, 5, 6, "kitchen", "Game\\Objects\\b.object")}}));
    EXPECT_EQ(level.house, "Game\\Worlds\\h.world");
    EXPECT_TRUE(level.HasChecksum());
    EXPECT_EQ(level.checksum, 0x1234567);
    // Stops the test on a wrong count, because the lines below index the list.
    ASSERT_EQ(level.objects.size(), 2u);
    EXPECT_EQ(level.objects[1].room, "kitchen");
    EXPECT_EQ(level.objects[1].object, "Game\\Objects\\b.object");
    EXPECT_FLOAT_EQ(level.objects[1].pos[2], 6.0f);
    // The angles are not among the arguments above; the kit's Placement fills them in itself.
    EXPECT_FLOAT_EQ(level.objects[0].angles[1], 0.5f);
}

// A checksum of 0 is no checksum, on the host and on a client alike: the
// host announces such a level as one without checksum, and a client that
// reads the same file must come to the same answer.
TEST(VoLevelFile, AChecksumOfZeroCountsAsNone)
{
    VoLevelFile zero;
    ASSERT_TRUE(ReadLevel(zero, {{"HOUS", Text("h.world")}, {"GCCS", levelkit::Int(0)}}));
    EXPECT_FALSE(zero.HasChecksum());
    VoLevelFile none;
    // The checksum chunk is optional: reading succeeds without it, while a missing house makes it
    // fail in the next test.
    ASSERT_TRUE(ReadLevel(none, {{"HOUS", Text("h.world")}}));
    EXPECT_FALSE(none.HasChecksum());
}

TEST(VoLevelFile, RefusesShortChunksUnsafePathsAndOddNumbers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The cut cases use prefixes of this record. At four bytes a float, 23 bytes hold five whole
    // floats and three bytes of a sixth.
    const std::string whole = levelkit::Placement(1, 2, 3, "hall", "a.object");
    // Each entry has one defect, so a failure points to one rule: the house is required, a
    // checksum needs its full four bytes, paths must be relative and stay below the root, and
    // positions must be numbers.
    const struct {
        const char* what;
        std::vector<Chunk> chunks;
    } cases[] = {
        {"no house", {{"GCCS", levelkit::Int(5)}}},
        {"house above the root", {{"HOUS", Text("..\\h.world")}}},
        {"checksum of three bytes", {{"HOUS", Text("h.world")}, {"GCCS", std::string(3, '\1')}}},
        {"placement cut in its object path", {{"HOUS", Text("h.world")}, {"OBJE", whole.substr(0, whole.size() - 1)}}},
        {"placement cut in its floats", {{"HOUS", Text("h.world")}, {"OBJE", whole.substr(0, 23)}}},
        {"placement of an absolute path",
         {{"HOUS", Text("h.world")}, {"OBJE", levelkit::Placement(1, 2, 3, "hall", "/tmp/a.object")}}},
        {"placement at no number",
         {{"HOUS", Text("h.world")}, {"OBJE", levelkit::Placement(nan, 2, 3, "hall", "a.object")}}},
    };
    for (const auto& c : cases) {
        // A new level for each case, so nothing read by an earlier one can influence the result.
        VoLevelFile level;
        EXPECT_FALSE(ReadLevel(level, c.chunks)) << c.what;
    }
}

TEST(VoObjectFile, ReadsItsThreeChunksOrSaysWhy)
{
    const std::vector<Chunk> whole = {{"TEXU", Text("T")}, {"MESH", Text("stool")}, {"EKFF", Text("o\\s.ekf")}};
    VoChunkContainer file;
    ASSERT_TRUE(levelkit::Load(file, levelkit::Image("OBJE", whole)));
    VoObjectFile object;
    ASSERT_EQ(object.Read(file), VoObjectFile::kOk);
    EXPECT_EQ(object.blueprint, "stool");
    EXPECT_EQ(object.scene, "o\\s.ekf");

    // The chunks are unchanged and only the file's type tag differs, so the tag alone must lead to
    // kNotObject rather than kInvalid.
    ASSERT_TRUE(levelkit::Load(file, levelkit::Image("WRLD", whole)));
    EXPECT_EQ(VoObjectFile().Read(file), VoObjectFile::kNotObject);
    // The mesh chunk is left out. As file is reused, Load has to drop the earlier chunks, or the
    // old mesh would make this pass as complete.
    ASSERT_TRUE(levelkit::Load(file, levelkit::Image("OBJE", {whole[0], whole[2]})));
    EXPECT_EQ(VoObjectFile().Read(file), VoObjectFile::kInvalid);
    // All three chunks are present here, but the scene path climbs out of its folder, which counts
    // as invalid just like a missing chunk.
    ASSERT_TRUE(levelkit::Load(file, levelkit::Image("OBJE", {whole[0], whole[1], {"EKFF", Text("..\\x.ekf")}})));
    EXPECT_EQ(VoObjectFile().Read(file), VoObjectFile::kInvalid);
}

TEST(VoPlacementRecord, TagsAndTypeNames)
{
    // The data is built with explicit lengths because it contains zero bytes, at which a plain
    // literal would end. The first entry has 4 bytes of tag, 6 of name, the zero and 2 more, which
    // makes 13.
    const struct {
        std::string data;
        VoPlacementRecord::Kind kind;
        const char* type;
    } cases[] = {
        {std::string("INS3IaDoor\0" "90", 13), VoPlacementRecord::kPlacement, "IaDoor"},
        {std::string("INS1IaDoor\0", 11), VoPlacementRecord::kIgnored, ""},
        {std::string("INS0", 4), VoPlacementRecord::kIgnored, ""},
        {std::string("INS2", 4), VoPlacementRecord::kIgnored, ""},
        {std::string("INS4IaDoor\0", 11), VoPlacementRecord::kNone, ""},
        {std::string("INS", 3), VoPlacementRecord::kNone, ""},
        // The type name must end inside the data.
        {std::string("INS3IaDoor", 10), VoPlacementRecord::kNone, ""},
        {std::string("INS3\0", 5), VoPlacementRecord::kPlacement, ""},
    };
    for (const auto& c : cases) {
        // Starts empty for each record, so the empty names expected in the table also show that a
        // record which is no placement leaves no name behind.
        std::string type;
        EXPECT_EQ(VoPlacementRecord::Identify(c.data.data(), int(c.data.size()), &type), c.kind) << c.data;
        EXPECT_EQ(type, c.type) << c.data;
    }
    // Null data gives kNone even with a size that claims 8 bytes, and the output pointer may be
    // null in that case.
    EXPECT_EQ(VoPlacementRecord::Identify(nullptr, 8, nullptr), VoPlacementRecord::kNone);
}

} // namespace
