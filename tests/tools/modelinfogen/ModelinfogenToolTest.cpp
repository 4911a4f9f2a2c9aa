// modelinfogen as a program: its command line, the pictures and texts the
// aircraft screens look up by name, stickers as the paint room writes them,
// and that a failed run leaves nothing.
#include "TempFolder.h"
#include "ek/render/image/GtTga.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using toolrun::ExpectOneLineError;
using toolrun::Listing;

TEST(ModelinfogenTool, KeepsTheCommandLineContract)
{
    toolrun::ExpectCommandLineContract(VO_MODELINFOGEN, "modelinfogen", {});
    ExpectOneLineError(toolrun::Run(VO_MODELINFOGEN, {}), 2, {"no output folder"});
    ExpectOneLineError(toolrun::Run(VO_MODELINFOGEN, {"a", "b"}), 2, {"one output folder"});
}

// One full run into an empty folder, then lookups by name in its output. Fixed names are checked
// one by one, while weapons and stickers are taken from the listing, so adding more of them needs
// no change here.
TEST(ModelinfogenTool, WritesWhatTheScreensLookUpByName)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    const toolrun::Result r = toolrun::Run(VO_MODELINFOGEN, {dir.Path()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string info = dir.File("Graphics/Frontend/ModelInfo/");
    const std::set<std::string> top = Listing(info);
    for (const char* name : {"statsblock1", "statsblock2", "statsblock3", "statsblock4", "speed", "control", "fuel",
                             "armor", "speed_16", "control_16", "fuel_16", "armor_16"})
        EXPECT_TRUE(top.count(std::string(name) + ".gti")) << name;
    for (const char* type : {"AcHurricane", "AcFw190", "AcBf109", "ZeDareziz"}) {
        EXPECT_TRUE(Listing(info + "Aeroplanes").count(std::string(type) + ".gti")) << type;
        EXPECT_TRUE(Listing(info + "Aeroplanes/HistoryTexts").count(std::string(type) + ".txt")) << type;
    }
    const std::set<std::string> weapons = Listing(info + "Weapons");
    const std::set<std::string> texts = Listing(info + "Weapons/InfoTexts");
    int underscored = 0;
    // The listing can also hold names that are no pictures, such as the InfoTexts folder, and
    // these are skipped. The length is tested first because size() - 4 would wrap for a shorter
    // name and compare would throw.
    for (const std::string& file : weapons) {
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".gti") != 0)
            continue;
        const std::string name = file.substr(0, file.size() - 4);
        EXPECT_TRUE(texts.count(name + ".txt")) << "every weapon picture has its text: " << name;
        // Adds 1 for a name with an underscore and 0 otherwise.
        underscored += name.find('_') != std::string::npos;
    }
    EXPECT_GE(underscored, 1) << "some weapon names hold underscores";
    // Stickers: 64 x 64 true-colour TGA with alpha.
    const std::set<std::string> stickers = Listing(dir.File("User/Save/Stickers"));
    // Without this, an empty folder would pass, since the loop below would check nothing.
    EXPECT_GE(stickers.size(), 3u);
    for (const std::string& file : stickers) {
        GtTga image;
        ASSERT_TRUE(image.Load(dir.File("User/Save/Stickers/" + file).c_str())) << file;
        EXPECT_EQ(image.GetWidth(), 64) << file;
        EXPECT_EQ(image.GetHeight(), 64) << file;
        // The loaded image is asked only for its size, so the type and depth are read from the
        // file's own header: byte 2 holds the image type, byte 16 the bits per pixel.
        FILE* f = std::fopen(dir.File("User/Save/Stickers/" + file).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        unsigned char header[18] = {};
        EXPECT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
        std::fclose(f);
        EXPECT_EQ(header[2], 2) << file << ": uncompressed true colour";
        EXPECT_EQ(header[16], 32) << file;
    }
}

TEST(ModelinfogenTool, AFailedRunLeavesNothing)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    toolrun::Options limited;
    limited.fileLimit = 200;
    const toolrun::Result r = toolrun::Run(VO_MODELINFOGEN, {dir.File("out")}, limited);
    EXPECT_EQ(r.status, 1);
    // Listing the parent folder proves that "out" itself is gone, along with any folders made
    // inside it before the write failed.
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{});
}
