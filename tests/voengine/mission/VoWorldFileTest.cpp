// The house world file as the mission and the house editor read it.
#include "LevelFilesKit.h"
#include "voengine/mission/files/VoWorldFile.h"

#include <gtest/gtest.h>

using levelkit::Chunk;
using levelkit::Floats;
using levelkit::Text;

namespace {

// The two chunks a world cannot be read without; a list that lacks either one is refused further
// down.
const std::vector<Chunk> kBase = {{"TEXU", Text("Game\\Worlds\\T")}, {"EKFF", Text("Game\\Worlds\\w.ekf")}};

// Puts the extra chunks after the base ones, in the order given, which matters for chunks that
// belong to the one before. A container that fails to load also gives false, and world.Read is
// then not tried.
bool Read(VoWorldFile& world, std::vector<Chunk> extra)
{
    std::vector<Chunk> chunks = kBase;
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    VoChunkContainer file;
    return levelkit::Load(file, levelkit::Image("WRLD", chunks)) && world.Read(file);
}

TEST(VoWorldFile, WithoutFloorHeightsTheDefaultsHold)
{
    VoWorldFile world;
    ASSERT_TRUE(Read(world, {}));
    EXPECT_FLOAT_EQ(world.floors[0], -3.0f);
    EXPECT_FLOAT_EQ(world.floors[1], 12.5f);
    EXPECT_FLOAT_EQ(world.floors[2], 25.5f);
    EXPECT_EQ(world.scene, "Game\\Worlds\\w.ekf");
    EXPECT_TRUE(world.backdrop.empty());
}

TEST(VoWorldFile, RadarSetsPairWithTheirLineChunks)
{
    VoWorldFile world;
    // Ten floats give two lines; the second value of each pair is negated.
    ASSERT_TRUE(Read(world, {{"LLST", Text("hall")},
                             {"LDAT", Floats({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
                             {"LLST", Text("")},
                             {"LLST", Text("kitchen")},
                             {"LDAT", Floats({1, 1, 2, 2})},
                             {"LLST", Text("attic")}}));
    // Each of the four LLST chunks makes a record, even the unnamed one and the one left without
    // lines, so the indexes follow the order in the file.
    ASSERT_EQ(world.radar.size(), 4u);
    EXPECT_EQ(world.radar[0].room, "hall");
    // Four floats make a line, so the 9 and 10 at the end fill none and are dropped.
    EXPECT_EQ(world.radar[0].LineCount(), 2u);
    EXPECT_FLOAT_EQ(world.radar[0].lines[1], -2.0f);
    EXPECT_FLOAT_EQ(world.radar[0].lines[2], 3.0f);
    // A set without a name takes no line chunk: the kitchen gets the next.
    EXPECT_TRUE(world.radar[1].corrupt);
    EXPECT_EQ(world.radar[2].room, "kitchen");
    EXPECT_EQ(world.radar[2].LineCount(), 1u);
    // No line chunk left: an empty record, marked corrupt.
    EXPECT_TRUE(world.radar[3].corrupt);
    EXPECT_TRUE(world.radar[3].lines.empty());
}

TEST(VoWorldFile, RoomsDropTheirFirstCharacterAndMapsStopAtSix)
{
    // The first character goes whatever it is: "1hall" becomes "hall" and "xkitchen" becomes
    // "kitchen".
    std::vector<Chunk> extra = {{"ROOM", Text("1hall")}, {"ROOM", Text("xkitchen")}};
    // Seven maps, one more than are kept, each a mask followed by the two pictures that belong to
    // it.
    for (int i = 0; i < 7; ++i) {
        extra.push_back({"MMSK", Text("Game\\Maps\\m" + std::to_string(i) + ".msk")});
        extra.push_back({"MIMG", Text("a" + std::to_string(i))});
        extra.push_back({"MIMG", Text("b" + std::to_string(i))});
    }
    VoWorldFile world;
    ASSERT_TRUE(Read(world, extra));
    EXPECT_EQ(world.rooms, (std::vector<std::string>{"hall", "kitchen"}));
    // The seventh map is left out without failing the read.
    ASSERT_EQ(world.maps.size(), VoWorldFile::kMaxMaps);
    // Index 5 is the last map kept. Finding a5 and b5 in it shows that the pictures of the map
    // left out did not overwrite those of the sixth.
    EXPECT_EQ(world.maps[5].mask, "Game\\Maps\\m5.msk");
    EXPECT_EQ(world.maps[5].pictures[0], "a5");
    EXPECT_EQ(world.maps[5].pictures[1], "b5");
}

// One chunk list that must be refused. It is complete in itself and does not build on kBase, so
// that a required chunk can be absent; what names the case in a failure message.
struct Refused {
    const char* what;
    std::vector<Chunk> chunks;
};

TEST(VoWorldFile, RefusesWhatCannotBeRead)
{
    const Refused cases[] = {
        {"no texture folder", {{"EKFF", Text("a.ekf")}}},
        {"no scene", {{"TEXU", Text("T")}}},
        {"scene above the data root", {{"TEXU", Text("T")}, {"EKFF", Text("..\\a.ekf")}}},
        {"absolute backdrop", {{"TEXU", Text("T")}, {"EKFF", Text("a.ekf")}, {"BCKD", Text("/etc/b.ekf")}}},
        {"floor heights short by a byte",
         {{"TEXU", Text("T")}, {"EKFF", Text("a.ekf")}, {"FLRY", Floats({1, 2, 3}).substr(0, 11)}}},
        {"floor map picture above the data root",
         {{"TEXU", Text("T")}, {"EKFF", Text("a.ekf")}, {"MMSK", Text("m.msk")}, {"MIMG", Text("..\\..\\x.tga")}}},
        {"absolute second floor map picture",
         {{"TEXU", Text("T")},
          {"EKFF", Text("a.ekf")},
          {"MMSK", Text("m.msk")},
          {"MIMG", Text("a.tga")},
          {"MIMG", Text("/etc/passwd")}}},
    };
    for (const Refused& c : cases) {
        VoChunkContainer file;
        // The container itself must load, so that the refusal below comes from world.Read and not
        // from a malformed image.
        ASSERT_TRUE(levelkit::Load(file, levelkit::Image("WRLD", c.chunks))) << c.what;
        VoWorldFile world;
        EXPECT_FALSE(world.Read(file)) << c.what;
    }
    // Twelve bytes of floor heights are enough.
    VoWorldFile world;
    EXPECT_TRUE(Read(world, {{"FLRY", Floats({1, 2, 3})}}));
    EXPECT_FLOAT_EQ(world.floors[2], 3.0f);
}

} // namespace
