/*
 * Checks the Glide device's decisions without drawing a scene: which modes and texture formats it
 * offers, which board it picks, how options reach its fields and how textures are described to
 * Glide. Most tests build the device directly, and its constructor already chooses the board, so a
 * test that wants other boards has to set them first. A changed option value takes effect once the
 * options are applied. The last test goes through the module file and the loader instead, covering
 * the exports and the failure path with no board.
 */
#include "GlideTestUtil.h"

#include "drivers/gtglide/GtGlideScreen.h"
#include "drivers/gtglide/GtGlideTexture.h"
#include "ek/render/device/GtFormat.h"
#include "platform/sys/MessageBox.h"
#include "platform/sys/Module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pl::glide;

TEST(GtglideDevice, ResolutionsAndFormats)
{
    HeadlessScope scope;
    GtGlideDevice d(nullptr);
    ASSERT_GE(d.board, 0);
    // A depth of 32 finds nothing, while 0 gives the same answer as 16, so 0 leaves the depth
    // open.
    EXPECT_EQ(d.FindResolution(640, 480, 32), -1);
    EXPECT_EQ(d.FindResolution(640, 480, 0), 7);
    EXPECT_EQ(d.FindResolution(640, 480, 16), 7);
    EXPECT_EQ(d.FindResolution(512, 384, 16), 3);
    EXPECT_EQ(d.FindResolution(800, 600, 0), 8);
    EXPECT_EQ(d.FindResolution(1024, 768, 0), 12);
    EXPECT_EQ(d.FindResolution(1280, 1024, 0), -1);

    std::vector<int> ids;
    // The callback stores the id before it returns, so the mode that stops the walk is still in
    // the list: 512 goes on, 640 is kept and ends it.
    d.EnumResolutions([](GtResolution* r, void* u) {
        static_cast<std::vector<int>*>(u)->push_back(r->id);
        return r->width < 640;   // stop after 640 x 480
    }, &ids, 0);
    EXPECT_EQ(ids, (std::vector<int>{3, 7}));

    int f[4] = {};
    // The second argument caps how many formats are written, here to the first two entries.
    EXPECT_EQ(d.GetTextureFormats(f, 2), 2);
    EXPECT_EQ(f[0], GT_FMT_AP88);
    EXPECT_EQ(f[1], GT_FMT_P8);
    // Setting the value alone changes nothing in the device; ApplyOptions carries it over, and the
    // list grows to four with P8 now last.
    d.FindOption("High color textures")->value.b = true;
    d.ApplyOptions();
    EXPECT_EQ(d.GetTextureFormats(f, 16), 4);
    EXPECT_EQ(f[0], GT_FMT_ARGB4444);
    EXPECT_EQ(f[3], GT_FMT_P8);

    std::string card;
    EXPECT_TRUE(d.EnumCards([](const char* n, void* u) { *static_cast<std::string*>(u) = n; return true; }, &card));
    EXPECT_EQ(card, "3Dfx");
    // Open succeeds with a name other than the one EnumCards reports.
    EXPECT_TRUE(d.Open("anything"));
}

TEST(GtglideDevice, OptionsInOrder)
{
    HeadlessScope scope;
    GtGlideDevice d(nullptr);
    std::vector<std::string> names;
    for (GtOption* o = d.GetOptions(); o; o = o->GetNext())
        names.push_back(o->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Texture Quality", "Fullscreen", "Mipmapping", "High color textures",
                                                "Bilinear interpolation", "Dithering", "Gamma Correction",
                                                "Wait for vertical blank", "Wireframe"}));
    // The lookup ignores case: the option is listed as "Dithering".
    GtOption* dither = d.FindOption("dithering");
    ASSERT_NE(dither, nullptr);
    EXPECT_EQ(dither->type, GT_TYPE_LIST);
    EXPECT_EQ(dither->value.list.count, 3);
    EXPECT_EQ(dither->value.list.index, 1);
    GtOption* gamma = d.FindOption("Gamma Correction");
    EXPECT_EQ(gamma->type, GT_TYPE_FLOAT_RANGE);
    EXPECT_FLOAT_EQ(gamma->value.floatRange.max, 20.0f);
    EXPECT_TRUE(d.fullScreen);
    EXPECT_EQ(d.textureQuality, 0);   // applied from the base option
    EXPECT_EQ(d.GetMaxTextureMipmapLevels(), 6);
    // With mip-mapping off, a texture is limited to its base level, so the maximum drops from 6 to
    // 1.
    d.FindOption("Mipmapping")->value.b = false;
    d.ApplyOptions();
    EXPECT_EQ(d.GetMaxTextureMipmapLevels(), 1);
}

// Board choice over lists of boards.
TEST(GtglideDevice, BoardDetection)
{
    HeadlessScope scope;
    auto board = [](int type, int rev, int tmus) {
        BoardConfig b;
        b.type = type;
        b.fbiRevision = rev;
        b.tmuCount = tmus;
        return b;
    };
    // Each row gives the boards, then the expected index, capability level, texture unit count and
    // weak flag. In the first row a Voodoo beats the Sst96 listed before it. In the third the
    // first Voodoo stays chosen although the second has a higher revision and more units. In the
    // fourth revision 0x100 is passed over for 0x1000. An At3d alone counts as no board, just like
    // an empty list.
    struct Case {
        std::vector<BoardConfig> boards;
        int chosen, level, tmus;
        bool weak;
    } cases[] = {
        {{board(BoardSst96, 0, 1), board(BoardVoodoo, 2, 2)}, 1, 3, 2, false},
        {{board(BoardSst96, 0, 1)}, 0, 1, 1, false},
        {{board(BoardVoodoo, 1, 1), board(BoardVoodoo, 2, 2)}, 0, 2, 1, true},
        {{board(BoardVoodoo, 0x100, 2), board(BoardVoodoo, 0x1000, 1)}, 1, 4, 1, false},
        {{board(BoardVoodoo, 7, 3), board(BoardVoodoo, 2, 2)}, 0, 6, 3, false},
        {{board(BoardAt3d, 9, 1)}, -1, 0, 0, false},
        {{}, -1, 0, 0, false},
    };
    for (const Case& c : cases) {
        // The boards must be in place before the device is built, since its constructor makes the
        // choice.
        SetBoards(c.boards.data(), int(c.boards.size()));
        GtGlideDevice d(nullptr);
        EXPECT_EQ(d.board, c.chosen);
        EXPECT_EQ(d.capability, c.level);
        EXPECT_EQ(d.tmuCount, c.tmus);
        EXPECT_EQ(d.weakBoard, c.weak);
    }
}

// A weak board turns high-colour textures on at the next ApplyOptions,
// whatever the user chose.
TEST(GtglideDevice, WeakBoardForcesHighColor)
{
    HeadlessScope scope;
    BoardConfig b;
    // Revision 1 is what makes the board weak, as in the third row of the detection table.
    b.fbiRevision = 1;
    SetBoards(&b, 1);
    GtGlideDevice d(nullptr);
    EXPECT_TRUE(d.weakBoard);
    d.FindOption("High color textures")->value.b = false;
    d.ApplyOptions();
    EXPECT_TRUE(d.highColor);
    // The forced setting is written back to the option too, so the option list shows what is
    // really in use.
    EXPECT_TRUE(d.FindOption("High color textures")->value.b);
}

TEST(GtglideDevice, TextureSetup)
{
    HeadlessScope scope;
    GtGlideDevice d(nullptr);
    GtTextureBank bank;
    {
        // The texture lives in an inner scope so that it goes before the bank and the device it
        // refers to.
        MemTexture t(&bank);
        ASSERT_TRUE(t.Make(256, 32, GT_FMT_RGB565, std::vector<uint32_t>(256 * 32, 0xff804020)));
        ASSERT_TRUE(d.LoadTexture(&t));
        auto* g = static_cast<GtGlideTexture*>(t.driverData);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->info.aspect, Aspect8x1);
        // The scales are the sides in texels, so the short side of an 8:1 texture gets 32 and not
        // 256.
        EXPECT_FLOAT_EQ(g->sScale, 256.0f);
        EXPECT_FLOAT_EQ(g->tScale, 32.0f);
        // Level 0 stands for a longest side of 256, and each further level halves it.
        EXPECT_EQ(g->largeLod, 0);
        EXPECT_EQ(g->info.format, TexRgb565);
        // 256 x 32 texels at two bytes each.
        EXPECT_EQ(g->sizeClass, 3);   // 16384 bytes
        // The device keeps loaded textures on a list headed here; unloading takes the entry off
        // and clears the texture's driverData.
        EXPECT_EQ(d.textures, g);
        EXPECT_FALSE(d.LoadTexture(&t)) << "already loaded";
        d.UnloadTexture(&t);
        EXPECT_EQ(t.driverData, nullptr);
        EXPECT_EQ(d.textures, nullptr);
    }
    {
        // 16:1 is wider than Glide can describe; ARGB8888 is no Glide format.
        MemTexture wide(&bank), deep(&bank);
        ASSERT_TRUE(wide.Make(256, 16, GT_FMT_RGB565, std::vector<uint32_t>(256 * 16, 0)));
        EXPECT_FALSE(d.LoadTexture(&wide));
        // A refused load leaves nothing behind, neither driver data nor a list entry.
        EXPECT_EQ(wide.driverData, nullptr);
        ASSERT_TRUE(deep.Make(32, 32, GT_FMT_ARGB8888, std::vector<uint32_t>(32 * 32, 0)));
        EXPECT_FALSE(d.LoadTexture(&deep));
        EXPECT_EQ(d.textures, nullptr);
    }
    {
        // A 64 x 64 P8 texture with mip levels: size class from all but the last level.
        MemTexture t(&bank);
        ASSERT_TRUE(t.Make(64, 64, GT_FMT_P8, std::vector<uint32_t>(64 * 64, 0xff00ff00), 4));
        ASSERT_TRUE(d.LoadTexture(&t));
        auto* g = static_cast<GtGlideTexture*>(t.driverData);
        EXPECT_EQ(g->levels, 4);
        // 256 >> 2 is the 64-texel base and 256 >> 5 the 8-texel last level, which makes four
        // levels.
        EXPECT_EQ(g->largeLod, 2);
        EXPECT_EQ(g->smallLod, 5);
        EXPECT_EQ(g->sizeClass, 5);   // 4096 + 1024 + 256 = 5376 >= 4096
        d.UnloadTexture(&t);
    }
}

namespace {
int g_boxes = 0;
// Answers the message box at once, so a failed open is counted and doesn't wait for a user.
int CountBox(const char*, const char*, unsigned, void*)
{
    ++g_boxes;
    return pl::IdOk;
}
} // namespace

// Through the loader: the module's exports, and no device without a board.
TEST(GtglideDevice, ModuleExportsAndNoBoard)
{
    HeadlessScope scope;
    const std::string path = pl::ProgramDir() + "/gtglide" + pl::ModuleSuffix();
    void* m = pl::ModuleOpen(path.c_str());
    ASSERT_NE(m, nullptr) << path;
    // The exports are data, not functions, so the symbol's address is read directly, and before
    // the module is closed.
    EXPECT_EQ(*static_cast<const int32_t*>(pl::ModuleSymbol(m, "dllVer")), 59);
    EXPECT_STREQ(static_cast<const char*>(pl::ModuleSymbol(m, "dllName")), "3DFX (Glide2.x)");
    pl::ModuleClose(m);

    const std::string file = std::string("gtglide") + pl::ModuleSuffix();
    GtDevice* dev = GtOpenDevice(file.c_str(), nullptr, "3Dfx");
    ASSERT_NE(dev, nullptr);
    GtDevice::Release(dev, nullptr);

    // The same open call that just succeeded now has to fail, with the missing board as the only
    // difference.
    SetBoards(nullptr, 0);
    g_boxes = 0;
    pl::SetMessageBoxHandler(&CountBox, nullptr);
    EXPECT_EQ(GtOpenDevice(file.c_str(), nullptr, "3Dfx"), nullptr);
    EXPECT_EQ(g_boxes, 1) << "reported as an open failure";
    // Takes the counting handler out again so that it doesn't answer boxes of later tests.
    pl::SetMessageBoxHandler(nullptr, nullptr);
}
