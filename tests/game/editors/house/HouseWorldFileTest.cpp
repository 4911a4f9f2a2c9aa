// The house world file as the house editor reads it: its room records in
// their full form (also read by the mission's reader), the floor plans and
// what it refuses.
#include "editors/house/view/HouseWorldFile.h"
#include "voengine/mission/LevelFilesKit.h"
#include "voengine/mission/files/VoWorldFile.h"

#include <gtest/gtest.h>

namespace {
namespace houseworldfile {

using levelkit::Chunk;
using levelkit::Text;

// Put in front of the chunks of each test that uses Load below. The reader refuses a file without
// a scene, so room or plan chunks alone would not be read.
const std::vector<Chunk> kBase = {{"TEXU", Text("Game\\Worlds\\T")}, {"EKFF", Text("Game\\Worlds\\w.ekf")}};

// The bytes of one ROOM chunk: mask, name and label each with a terminating zero, then the floor.
// Mask 3, "hall", "Hall" and floor 0 make 1 + 5 + 5 + 1 = 12 bytes.
std::string Room(unsigned char mask, const std::string& name, const std::string& label, unsigned char floor)
{
    // The single bytes are built by count and character, so a floor of 0 is kept as a real byte
    // and does not end the string.
    return std::string(1, char(mask)) + Text(name) + Text(label) + std::string(1, char(floor));
}

// The result tells whether the container could be loaded. Reading the world from it is a separate
// step that the tests check themselves.
bool Load(VoChunkContainer& file, std::vector<Chunk> extra)
{
    std::vector<Chunk> chunks = kBase;
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    return levelkit::Load(file, levelkit::Image("WRLD", chunks));
}

TEST(HouseWorldFile, RoomRecordsGiveMaskNameLabelAndFloorAndTheMissionReadsTheSameName)
{
    VoChunkContainer file;
    ASSERT_TRUE(Load(file, {{"ROOM", Room(1, "livingroom", "Living room", 0)},
                            {"ROOM", Room(255, "kitchen", "Kitchen", 1)}}));
    HouseWorldFile world;
    ASSERT_TRUE(world.Read(file)) << world.error;
    ASSERT_EQ(world.rooms.size(), 2u);
    EXPECT_EQ(world.rooms[0].maskValue, 1);
    EXPECT_EQ(world.rooms[0].name, "livingroom");
    EXPECT_EQ(world.rooms[0].label, "Living room");
    EXPECT_EQ(world.rooms[0].floor, 0);
    // 255 must come back as 255 and not -1: the mask byte is read as unsigned.
    EXPECT_EQ(world.rooms[1].maskValue, 255);
    EXPECT_EQ(world.rooms[1].floor, 1);
    // The find functions return pointers into rooms, not copies.
    EXPECT_EQ(world.FindMaskValue(255), &world.rooms[1]);
    EXPECT_EQ(world.FindRoom("kitchen"), &world.rooms[1]);
    EXPECT_EQ(world.FindRoom("Kitchen"), nullptr) << "room names match exactly";
    VoWorldFile mission;
    ASSERT_TRUE(mission.Read(file));
    // The mission's reader takes just the names from the same container, in file order.
    EXPECT_EQ(mission.rooms, (std::vector<std::string>{"livingroom", "kitchen"}));
}

TEST(HouseWorldFile, RoomRecordsCutShortAreLeftOutAndCounted)
{
    // Each cut case stops one field later than the one before it, so each length check in the
    // reader is met once. A floor number of 9 is no cut: the record is complete and is kept.
    const struct {
        const char* what;
        std::string bytes;
        bool kept;
    } cases[] = {
        {"whole", Room(3, "hall", "Hall", 0), true},
        {"floor above the last floor", Room(3, "hall", "Hall", 9), true},
        {"empty", "", false},
        {"mask byte only", std::string(1, '\3'), false},
        {"name without its end", std::string(1, '\3') + "hall", false},
        {"label without its end", std::string(1, '\3') + Text("hall") + "Hall", false},
        {"no floor byte", std::string(1, '\3') + Text("hall") + Text("Hall"), false},
    };
    for (const auto& c : cases) {
        VoChunkContainer file;
        ASSERT_TRUE(Load(file, {{"ROOM", c.bytes}}));
        HouseWorldFile world;
        // A cut record does not fail the whole file. It is left out of rooms and counted in
        // cutRooms instead.
        ASSERT_TRUE(world.Read(file)) << c.what;
        EXPECT_EQ(world.rooms.size(), c.kept ? 1u : 0u) << c.what;
        EXPECT_EQ(world.cutRooms, c.kept ? 0 : 1) << c.what;
    }
}

TEST(HouseWorldFile, FivePlansAreReadEachWithTheTwoPicturesAfterIt)
{
    std::vector<Chunk> extra;
    // Six plans, with one more put in front below, make seven, two more than are kept. The third
    // picture of each plan is there to be ignored.
    for (int i = 0; i < 6; ++i) {
        extra.push_back({"MMSK", Text("Maps\\m" + std::to_string(i) + ".msk")});
        extra.push_back({"MIMG", Text("left" + std::to_string(i))});
        extra.push_back({"MIMG", Text("right" + std::to_string(i))});
        extra.push_back({"MIMG", Text("third" + std::to_string(i))});
    }
    // A plan with one picture: the next plan's pictures are not its own.
    extra.insert(extra.begin(), {{"MMSK", Text("Maps\\lone.msk")}, {"MIMG", Text("lonely")}});
    VoChunkContainer file;
    ASSERT_TRUE(Load(file, extra));
    HouseWorldFile world;
    ASSERT_TRUE(world.Read(file)) << world.error;
    // The first five of the seven stay: the lone plan and then m0 to m3. That is why the last
    // floor, index 4, holds m3.
    ASSERT_EQ(world.floors.size(), size_t(HouseWorldFile::kFloors));
    EXPECT_EQ(world.floors[0].mask, "Maps\\lone.msk");
    EXPECT_EQ(world.floors[0].left, "lonely");
    // Empty, since the next picture in the file comes after another MMSK and belongs to that plan.
    EXPECT_EQ(world.floors[0].right, "");
    EXPECT_EQ(world.floors[4].mask, "Maps\\m3.msk");
    EXPECT_EQ(world.floors[4].left, "left3");
    // right3 and not third3: a further picture does not overwrite the second.
    EXPECT_EQ(world.floors[4].right, "right3");
}

TEST(HouseWorldFile, RefusesPathsThatLeaveTheDataFolder)
{
    // The first case has no bad path but lacks the scene. In the others one path is at fault and
    // the required scene is present, so each kind of path is tested by itself.
    const struct {
        const char* what;
        std::vector<Chunk> chunks;
    } cases[] = {
        {"no scene", {{"TEXU", Text("T")}}},
        {"scene above the root", {{"EKFF", Text("..\\w.ekf")}}},
        {"absolute texture folder", {{"TEXU", Text("/usr/T")}, {"EKFF", Text("w.ekf")}}},
        {"backdrop with a drive", {{"EKFF", Text("w.ekf")}, {"BCKD", Text("c:\\b.ekf")}}},
        {"mask above the root", {{"EKFF", Text("w.ekf")}, {"MMSK", Text("..\\m.msk")}}},
        {"picture above the root", {{"EKFF", Text("w.ekf")}, {"MMSK", Text("m.msk")}, {"MIMG", Text("..\\p")}}},
    };
    for (const auto& c : cases) {
        VoChunkContainer file;
        // Goes past the local Load, whose base chunks would give the first case a scene. The
        // container itself must load, so that the refusal below comes from the world reader.
        ASSERT_TRUE(levelkit::Load(file, levelkit::Image("WRLD", c.chunks))) << c.what;
        HouseWorldFile world;
        EXPECT_FALSE(world.Read(file)) << c.what;
        EXPECT_FALSE(world.error.empty()) << c.what;
    }
}

} // namespace houseworldfile
} // namespace
