// vorun's commands that open the aircraft screens, run as a program,
// headless, on the generated data with the stand-in aircraft types: each
// screen opens centred, the multiplayer set-up stores the pilot's choice
// (kept in "user.ini") and Enter on its active button closes it.
#include "TempFolder.h"
#include "drivers/DriverTestUtil.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(VO_VORUN) && defined(VO_AIRCRAFT_TYPE)

namespace {

void MakeDataRoot(const TempFolder& root)
{
    for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics", "User"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), root.File(name).c_str()), 0);
    }
    ASSERT_EQ(mkdir(root.File("game").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(root.File("game/types").c_str(), 0777), 0);
    ASSERT_EQ(symlink(VO_AIRCRAFT_TYPE, root.File("game/types/aircraft.type").c_str()), 0);
}

// The share of the frame that is not black (the background without a
// splash is).
double Covered(const std::vector<uint32_t>& frame)
{
    size_t lit = 0;
    for (uint32_t p : frame)
        lit += (p & 0xFFFFFFu) != 0;
    return frame.empty() ? 0.0 : double(lit) / double(frame.size());
}

// With type plug-ins in the data root the first frames go to checking
// them; thirty frames show the screen opened.
std::vector<uint32_t> Shot(const TempFolder& root, const char* command, const char* input)
{
    const std::string shot = root.File("shot.tga");
    std::vector<std::string> args = {"--data",       root.Path(), "--headless", "--driver", "gthal",
                                     "--frames",     "30",        "--step",     "20",       "--no-console",
                                     "--splash",     "none",      "--shot",     shot};
    if (input) {
        args.push_back("--input");
        args.push_back(input);
    }
    args.push_back(command);
    const toolrun::Result r = toolrun::Run(VO_VORUN, args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    EXPECT_TRUE(drivertest::ReadTga(shot, frame, &w, &h));
    EXPECT_EQ(w, 640);
    return frame;
}

TEST(VorunGuiScreens, EachScreenOpensAndTheMultiplayerChoiceIsKept)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakeDataRoot(root);
    // Each window is centred on 640 x 480 and covers much of it; the
    // corner of the frame stays black.
    for (const char* command : {"gui_choose", "gui_weapons", "gui_multiplayer"}) {
        const std::vector<uint32_t> frame = Shot(root, command, nullptr);
        ASSERT_EQ(frame.size(), 640u * 480u) << command;
        EXPECT_GT(Covered(frame), 0.25) << command;
        EXPECT_EQ(frame[4 * 640 + 4] & 0xFFFFFFu, 0u) << command;
    }
    // Nothing was chosen before: the first aircraft in sorted order, its
    // first paint scheme and the first sticker of each place.
    std::string user;
    if (FILE* f = fopen(root.File("user.ini").c_str(), "rb")) {
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;)
            user.append(chunk, n);
        fclose(f);
    }
    for (const char* kept : {"playertype", "ZeDareziz", "playerskin", "Chequered", "playersticker1", "checker"})
        EXPECT_NE(user.find(kept), std::string::npos) << kept << " in\n" << user;
    // Enter presses the active "Done" button.
    const std::vector<uint32_t> closed = Shot(root, "gui_multiplayer", "press Enter");
    ASSERT_EQ(closed.size(), 640u * 480u);
    EXPECT_LT(Covered(closed), 0.02) << "only the mouse cursor is left";
}

} // namespace

#endif
