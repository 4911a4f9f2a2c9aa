/*
 * Runs the ekview program as a separate process and judges it by its exit status, its error lines,
 * its listing and the picture files it leaves. Runs usually go through the Ekview helper, which
 * puts the demo data folder in front of the arguments; a test that needs other data or a bare
 * command line calls toolrun::Run itself. Pictures go into the fixture's temporary folder and are
 * read back there, where LitShare tells a drawn scene from a black one.
 */
#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using toolrun::ExpectOneLineError;
using toolrun::Listing;

namespace {

const char* const kHouse = "Game\\Worlds\\Dogfights\\df_1.ekf";
const char* const kAircraft = "Graphics/Models/AcHurricane/AcHurricane.ekf";

toolrun::Result Ekview(std::vector<std::string> args, const toolrun::Options& o = {})
{
    // The list was passed by value, so the caller's arguments stay as they were.
    args.insert(args.begin(), {"--data", VO_DATA_DIR});
    return toolrun::Run(VO_EKVIEW, args, o);
}

// The share of a TGA picture's pixels (24 or 32 bits) that are not black.
double LitShare(const std::string& path)
{
    const std::string t = toolrun::ReadAll(path);
    // A TGA header is 18 bytes long, and the reads below index up to byte 16. The -1.0 for an
    // unusable file fails every "greater than" check made on the result.
    if (t.size() < 18)
        return -1.0;
    // Sizes are stored low byte first: 0x80 0x02 gives 128 | 2 << 8 = 640. The uint8_t casts keep
    // bytes from 0x80 up from turning negative where char is signed.
    const int w = uint8_t(t[12]) | uint8_t(t[13]) << 8, h = uint8_t(t[14]) | uint8_t(t[15]) << 8;
    const int bytes = uint8_t(t[16]) / 8;
    // Byte 0 is the length of an optional text between the header and the pixels.
    const size_t start = 18 + uint8_t(t[0]);
    if (bytes < 3 || t.size() < start + size_t(w) * size_t(h) * size_t(bytes))
        return -1.0;
    size_t lit = 0;
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        const char* p = &t[start + i * size_t(bytes)];
        // A fourth byte, alpha, is left out, so an opaque black pixel still counts as black.
        lit += (p[0] | p[1] | p[2]) != 0;
    }
    return double(lit) / double(w * h);
}

class EkviewTool : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs without its
    // folder. Each test gets a new fixture and with it an empty folder.
    void SetUp() override { ASSERT_TRUE(dir.Ok()); }
    std::string In(const std::string& name) const { return dir.File(name); }
    TempFolder dir;
};

TEST_F(EkviewTool, KeepsTheCommandLineContract)
{
    toolrun::ExpectCommandLineContract(VO_EKVIEW, "ekview",
                                       {{{kHouse, "--frames", "abc"}, "\"abc\""},
                                        {{kHouse, "--size", "medium"}, "\"medium\""},
                                        {{kHouse, "--fov", "wide"}, "\"wide\""},
                                        {{kHouse, "--pos", "1", "x", "3"}, "\"x\""},
                                        {{kHouse, "--tour", "--at", "-5"}, "\"-5\""}});
    ExpectOneLineError(toolrun::Run(VO_EKVIEW, {}), 2, {"no scene given"});
    ExpectOneLineError(toolrun::Run(VO_EKVIEW, {kHouse, "--tour", "--null", "start0"}), 2, {"give one of them"});
}

TEST_F(EkviewTool, WithoutADisplaySaysSoAndStops)
{
    toolrun::Options noDisplay;
    noDisplay.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"VO_HEADLESS", ""}};
    // Bounds the run in case the program opens a window and flies on instead of stopping.
    noDisplay.timeoutSeconds = 60;
    ExpectOneLineError(Ekview({kHouse, "--tour"}, noDisplay), 1, {"no display", "--out"});
}

TEST_F(EkviewTool, WritesTgaOrGtiAndRefusesOtherPictures)
{
    ExpectOneLineError(Ekview({kHouse, "--out", In("house.png")}), 2, {"house.png", ".tga or .gti"});
    const auto gti = Ekview({kHouse, "--null", "start2", "--out", In("house.gti")});
    ASSERT_EQ(gti.status, 0) << gti.err;
    EXPECT_EQ(toolrun::ReadAll(In("house.gti")).compare(0, 4, "GtIm"), 0);
    toolrun::Options limited;
    // The limit is in bytes and makes the write fail part of the way, after the scene was
    // accepted; hence status 1 here and 2 for the refused file name.
    limited.fileLimit = 100000;
    ExpectOneLineError(Ekview({kHouse, "--null", "start0", "--out", In("big.tga")}, limited), 1,
                       {"big.tga", "File too large"});
    // Checked after all three runs: neither the refused picture nor the cut-off one may leave a
    // file.
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"house.gti"});
}

// A model scene has no rooms and no lights: it is framed and lit, not black.
// Forward slashes in the scene path work as backslashes do.
TEST_F(EkviewTool, ModelScenesAreFramedAndLit)
{
    const auto r = Ekview({kAircraft, "--out", In("model.tga")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("no lights; a default light"), std::string::npos) << r.err;
    EXPECT_EQ(r.ErrLines().size(), 1u) << r.err;
    // The bar is far lower than the tour's 0.95, since a model covers just a part of its frame
    // while the house surrounds the camera.
    EXPECT_GT(LitShare(In("model.tga")), 0.05);
}

TEST_F(EkviewTool, TourFliesThroughTheHouseWithTheAircraft)
{
    for (const char* at : {"0", "9", "22"}) {
        SCOPED_TRACE(at);
        const std::string picture = In(std::string("tour") + at + ".tga");
        const auto r = Ekview({kHouse, "--tour", "--at", at, "--out", picture});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "") << "the demo data is complete: every texture and model is there";
        EXPECT_GT(LitShare(picture), 0.95);
    }
}

TEST_F(EkviewTool, ListsRoomsNullsAndBlueprints)
{
    const auto r = Ekview({"Game/Worlds/Dogfights/df_1.ekf", "--list"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"livingroom", "hall", "kitchen", "portal to kitchen", "start0", "start3", "lights: 3"})
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
}

TEST_F(EkviewTool, WarnsWhenTheCameraStandsOutsideEveryRoom)
{
    // A camera outside is a warning, not an error: the status stays 0.
    const auto outside = Ekview({kHouse, "--pos", "500", "500", "500", "--out", In("out.tga")});
    ASSERT_EQ(outside.status, 0) << outside.err;
    EXPECT_EQ(outside.ErrLines().size(), 1u) << outside.err;
    EXPECT_NE(outside.err.find("outside every room"), std::string::npos) << outside.err;
    // The house's origin lies in the living room: no warning.
    const auto inside = Ekview({kHouse, "--out", In("origin.tga")});
    ASSERT_EQ(inside.status, 0) << inside.err;
    EXPECT_EQ(inside.err, "");
}

// The house without its textures: each missing one is named once.
TEST_F(EkviewTool, WarnsAboutMissingTextures)
{
    const auto unpacked = toolrun::Run(VO_KPACK, {"extract", std::string(VO_DATA_DIR) + "/demo.kp", In("data")});
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    TempFolder bare;
    ASSERT_TRUE(bare.Ok());
    const std::string scene = "Game/Worlds/Dogfights/df_1.ekf";
    ASSERT_TRUE(toolrun::MakeFolders(bare.File("Game/Worlds/Dogfights")));
    ASSERT_TRUE(toolrun::WriteFile(bare.File(scene), toolrun::ReadAll(In("data/" + scene))));
    // Not through Ekview, which would name the full demo data, where the textures are present.
    const auto r = toolrun::Run(VO_EKVIEW, {"--data", bare.Path(), scene, "--null", "start0", "--out", In("white.tga")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* texture : {"wallpaper_green", "floor_wood", "plaster"}) {
        const std::string line = std::string("ekview: warning: texture ") + texture + " is missing";
        const size_t at = r.err.find(line);
        EXPECT_NE(at, std::string::npos) << r.err;
        // When the line was not found, at + 1 wraps to 0 and this search finds nothing either, so
        // just the check above fails.
        EXPECT_EQ(r.err.find(line, at + 1), std::string::npos) << "named once: " << texture;
    }
}

} // namespace
