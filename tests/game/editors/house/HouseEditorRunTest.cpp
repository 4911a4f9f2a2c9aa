// The house editor played as a player meets it: the game program headless
// with scripted input on the generated data, through both drivers, at a
// fixed step. From the main menu's blueprint: the editor on the demo
// house, its exit window answered No; a chair chosen in the furniture
// picker (its preview shown), moved, turned a snapped eighth with Shift,
// dropped, duplicated with D, the copy deleted with Delete, the chair
// picked up and put back with Escape; "quilt" typed, a Focke-Wulf placed
// and named "bob" of team 2 with aggression 80 in its settings, its
// tooltip shown; the door locked in its window and the light switched off;
// a save refused for want of a start marker until the marker is placed and
// dropped, the level saved as "my level", a new level, the saved one
// loaded back (the room still dark) and saved again, and leaving to the
// main menu. Print Screen takes each step's picture; the saved level and
// its script are compared byte for byte, and the level's records are read
// back.
#include "FrontEndKit.h"

#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/mission/files/VoUserLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
namespace houseeditorrun {

using frontkit::At;

std::string MatchesRunGolden(const std::string& shot, const std::string& name)
{
    std::vector<uint32_t> half;
    if (!frontkit::HalfSize(shot, half))
        return "no 640 x 480 picture in " + shot;
    return drivertest::CompareGolden(std::string(VO_TEST_SOURCE_DIR) + "/house", name.c_str(), half.data(), 320, 320,
                                     240, 6, 120);
}

// A file of the data root, whose folders are found ignoring case (the
// game makes "User" only when no "user" is there).
std::string DataFile(const TempFolder& root, const std::string& path)
{
    for (const char* folder : {"User/Save/Levels/", "user/Save/Levels/", "user/save/Levels/", "user/save/levels/"}) {
        const std::string candidate = root.File(folder + path);
        if (!toolrun::ReadAll(candidate).empty())
            return candidate;
    }
    return root.File("User/Save/Levels/" + path);
}

// A file against its golden bytes (rewritten with VO_UPDATE_GOLDEN).
std::string MatchesBytes(const std::string& path, const std::string& golden)
{
    const std::string bytes = toolrun::ReadAll(path);
    if (bytes.empty())
        return "nothing in " + path;
    const std::string stored = std::string(VO_TEST_SOURCE_DIR) + "/house/golden/" + golden;
    const char* update = std::getenv("VO_UPDATE_GOLDEN");
    if (update && *update && std::strcmp(update, "0") != 0)
        return toolrun::WriteFile(stored, bytes) ? std::string() : "cannot write " + stored;
    return toolrun::ReadAll(stored) == bytes ? std::string() : path + " differs from " + stored;
}

// A saved level's records and its stored checksum (GCCS).
struct SavedLevel {
    VoUserLevel level;
    int32_t stored = 0;
};

std::string ReadLevel(const std::string& path, SavedLevel* out)
{
    const std::string bytes = toolrun::ReadAll(path);
    VoChunkContainer file;
    if (bytes.empty() || !file.ReadImage(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()),
                                         path.c_str()))
        return "no level in " + path;
    if (out->level.Read(file) != 0)
        return "damaged records in " + path;
    VoChunk* gccs = file.GetChunkByID(volevel::ChecksumId());
    if (!gccs)
        return "no GCCS in " + path;
    out->stored = gccs->ReadInt();
    return std::string();
}

// The placed records in an order of their own: a loaded level lists its
// objects anew.
std::vector<std::string> RecordTexts(const VoUserLevel& level)
{
    std::vector<std::string> texts;
    for (const VoUserLevel::Placed& p : level.objects) {
        const VoLevelModelRecord& r = p.record;
        char text[512];
        std::snprintf(text, sizeof text, "%d %s %s %.6g %.6g %.6g %.6g %.6g %.6g", int(p.kind), r.room.c_str(),
                      r.path.c_str(), double(r.pos[0]), double(r.pos[1]), double(r.pos[2]), double(r.angles[0]),
                      double(r.angles[1]), double(r.angles[2]));
        std::string t = text;
        if (p.kind == VoUserLevel::Placed::kModel)
            t += " " + r.name + " " + std::to_string(r.team) + " " + r.squad + " " + std::to_string(r.aiOn) + " " +
                 r.pickup + " " + std::to_string(r.stayInRoom) + " " + std::to_string(r.aggression);
        texts.push_back(t);
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

const VoInteractiveRecord* FindInteractive(const VoUserLevel& level, const char* actor)
{
    for (const VoInteractiveRecord& r : level.interactives)
        if (r.actor == actor)
            return &r;
    return nullptr;
}

const char kShot[] = "wait 60; press PrintScreen; ";

struct Step {
    const char* name;
    std::string input;
};

std::string Backspaces(int n)
{
    std::string keys;
    for (int i = 0; i < n; ++i)
        keys += "press Backspace; ";
    return keys;
}

// The settings window's client area (the window is centred): its
// aggression bar, the Team and Name fields and Ok.
std::string SetUnit()
{
    return At(412, 103) + "button 0 down; wait 60; button 0 up; wait 60; " + At(300, 258) +
           "click 0; wait 40; press Backspace; text 2; wait 40; " + At(300, 298) + "click 0; wait 40; " +
           Backspaces(8) + "text bob; wait 40; ";
}

std::vector<Step> Script()
{
    return {
        {"open", At(390, 155) + "click 0; wait 600; "},
        {"exit_window", "press Escape; wait 100; "},
        {"exit_no", At(332, 255) + "click 0; wait 100; "},
        // Furniture, the chair (its preview turns after 0.2 s), OK: it
        // follows the mouse, turns with the right button (Shift snaps 0.8
        // rad to an eighth of a turn) and falls where the left one drops it.
        {"chair_picker", At(315, 443) + "click 0; wait 100; " + At(112, 120) + "click 0; wait 400; "},
        {"chair_added", At(403, 390) + "click 0; wait 200; "},
        {"chair_moved", "move 80 0; wait 100; move 0 40; wait 100; "},
        {"chair_turned", "button 1 down; wait 40; key LeftShift down; wait 40; move 100 0; wait 60; key LeftShift up; "
                   "wait 20; button 1 up; wait 100; "},
        {"chair_dropped", "click 0; wait 1500; "},
        // D over the chair: a copy on it (red), moved clear and dropped.
        {"duplicate", At(380, 260) + "press D; wait 100; move -150 0; wait 100; "},
        {"dup_dropped", "click 0; wait 1500; "},
        {"deleted", At(320, 255) + "click 0; wait 100; press Delete; wait 200; "},
        {"lifted", At(420, 255) + "click 0; wait 100; move 100 0; wait 100; move 0 -60; wait 100; "},
        {"put_back", "press Escape; wait 200; "},
        // With "quilt" a unit opens its settings when it settles.
        {"toys", "text quilt; wait 100; " + At(408, 443) + "click 0; wait 400; "},
        {"fw190", At(160, 136) + "click 0; wait 400; "},
        {"unit_added", At(400, 390) + "click 0; wait 200; move -60 0; wait 100; "},
        {"settings", "click 0; wait 1500; "},
        {"settings_set", SetUnit()},
        {"unit_set", At(261, 375) + "click 0; wait 200; "},
        {"tooltip", At(290, 232) + "wait 1300; "},
        // The room's other camera (it swings into place), the door and
        // the light switch on its far wall.
        {"camera", At(160, 430) + "click 0; wait 2000; "},
        {"door_window", At(265, 90) + "click 0; wait 200; "},
        {"door_locked", At(257, 184) + "click 0; wait 100; " + At(260, 330) + "click 0; wait 400; "},
        {"switch_off", At(344, 67) + "click 0; wait 400; "},
        {"no_marker", "press S; wait 100; "},
        {"marker", At(275, 268) + "click 0; wait 100; "},
        // The marker is a unit too: its settings open as it settles.
        {"dropped", At(295, 200) + "click 0; wait 1500; "},
        {"marker_set", At(261, 375) + "click 0; wait 200; "},
        {"save_window", "press S; wait 100; text my level; wait 60; "},
        {"saved", "press Enter; wait 200; "},
        // The save's loading screen pumps the frames while it is up: no
        // picture until the new level's window has surely opened.
        {"new_level", "press N; wait 200; " + At(262, 338) + "click 0; wait 600; "},
        // "my level", the fourth of the saved levels, loaded (the new
        // level's loading screen pumps the frames too).
        {"loaded", "press L; wait 300; " + At(135, 207) + "click 0; wait 60; " + At(423, 341) + "click 0; wait 800; "},
        // Saved again under another name: the records it was loaded from.
        {"resaved", "press S; wait 100; " + Backspaces(12) + "text again; wait 60; press Enter; wait 300; "},
        {"leave", "press Escape; wait 100; " + At(285, 255) + "click 0; wait 300; "},
    };
}

// The frames take real time under the sanitizers on a busy machine.
constexpr int kRunSeconds = 400;
// The demo house's floor, and how far above it a start marker set on the
// floor must put the aircraft: one started at the floor falls through it
// in its first tick and dies before its player can fly.
constexpr float kFloorY = -3.0f;
constexpr float kLeastStartHeight = 1.5f;

class HouseEditorRun : public ::testing::TestWithParam<const char*> {};

TEST_P(HouseEditorRun, SavesALevelAndLoadsItBack)
{
    const std::string driver = GetParam();
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    frontkit::MakeDataRoot(root, {});
    const std::vector<Step> steps = Script();
    std::string input = frontkit::NewPilotAndLogIn();
    for (const Step& s : steps)
        input += s.input + kShot;
    std::vector<std::string> args =
        frontkit::Args(root, input, frontkit::ScriptFrames(input) + frontkit::kFramesAfterScript);
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--driver")
            args[i + 1] = driver;
    toolrun::Options options;
    options.timeoutSeconds = kRunSeconds;
    const toolrun::Result r = toolrun::Run(VO_GAME, args, options);
    ASSERT_EQ(r.status, 0) << r.err;

    // Two pictures of the login, then one per step.
    const int first = 2;
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(MatchesRunGolden(frontkit::Shot(root, first + int(i)),
                                   std::string("editor_run_") + steps[i].name + "_" + driver),
                  "")
            << steps[i].name;
    EXPECT_EQ(MatchesBytes(DataFile(root, "my_level.level"), "my_level_" + driver + ".level"), "");
    EXPECT_EQ(MatchesBytes(DataFile(root, "my_level.vos"), "my_level_" + driver + ".vos"), "");

    // What the player did, in the records: one chair (its copy deleted),
    // "bob" of team 2 at aggression 80, the start marker, the door locked,
    // the switch off, and a checksum that sums them.
    SavedLevel saved;
    ASSERT_EQ(ReadLevel(DataFile(root, "my_level.level"), &saved), "");
    EXPECT_TRUE(VoUserLevel::IsHousePath(saved.level.house)) << saved.level.house;
    int chairs = 0, bobs = 0, markers = 0;
    for (const VoUserLevel::Placed& p : saved.level.objects) {
        chairs += p.kind == VoUserLevel::Placed::kObject && p.record.path == "Game\\Objects\\Static\\Chair.object";
        if (p.kind == VoUserLevel::Placed::kModel && p.record.path == "Game\\Objects\\Units\\HeYellow.object") {
            ++markers;
            EXPECT_GE(p.record.pos[1], kFloorY + kLeastStartHeight) << "the start is at the floor";
        }
        if (p.kind == VoUserLevel::Placed::kModel && p.record.path == "Game\\Objects\\Aircrafts\\AcFw190.object") {
            ++bobs;
            EXPECT_EQ(p.record.name, "bob");
            EXPECT_EQ(p.record.team, 2);
            EXPECT_EQ(p.record.aggression, 80);
        }
    }
    EXPECT_EQ(saved.level.objects.size(), 3u);
    EXPECT_EQ(chairs, 1);
    EXPECT_EQ(bobs, 1);
    EXPECT_EQ(markers, 1);
    const VoInteractiveRecord* door = FindInteractive(saved.level, "door1");
    ASSERT_TRUE(door && door->values.size() >= 2);
    EXPECT_EQ(door->values[0], 0) << "open";
    EXPECT_EQ(door->values[1], 1) << "locked";
    const VoInteractiveRecord* light = FindInteractive(saved.level, "switch1");
    ASSERT_TRUE(light && !light->values.empty());
    EXPECT_EQ(light->values[0], 0) << "on";
    EXPECT_EQ(saved.stored, saved.level.Checksum());

    // Loaded back and saved again: the same records and checksum.
    SavedLevel again;
    ASSERT_EQ(ReadLevel(DataFile(root, "again.level"), &again), "");
    EXPECT_EQ(again.level.house, saved.level.house);
    EXPECT_EQ(RecordTexts(again.level), RecordTexts(saved.level));
    ASSERT_EQ(again.level.interactives.size(), saved.level.interactives.size());
    for (size_t i = 0; i < saved.level.interactives.size(); ++i)
        EXPECT_EQ(again.level.interactives[i].values, saved.level.interactives[i].values)
            << saved.level.interactives[i].actor;
    EXPECT_EQ(again.stored, saved.stored);
}

INSTANTIATE_TEST_SUITE_P(Drivers, HouseEditorRun, ::testing::Values("gthal", "gtglide"));

} // namespace houseeditorrun
} // namespace
