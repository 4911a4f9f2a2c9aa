// The game program played in a real X window, as a player meets it: an
// Xvfb display with a window manager when one is installed, real key and
// pointer events (xdotool), pictures taken from the X server and compared
// with golden images within a tolerance, through both render drivers.
//
// Scene: the first start, through the intro skipped with Escape, to the
// new-pilot dialog over the main menu, a name typed into it and Enter, to
// the login with the new pilot. The world moves with the real time the program ran, so the
// pictures are compared at half size and a share of their pixels may
// differ; what this catches is a picture gone wrong: white boxes for
// pictures a driver refused, a missing window, texts off their places.
#include "XSession.h"

#include "TempFolder.h"
#include "drivers/DriverTestUtil.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr const char* kTitle = "Vorlane Wingbrawl";
// A channel may be this far off...
constexpr int kTolerance = 40;
// ...in at most this share of the half-size picture's pixels (1 in 40, less
// than a 64 x 64 picture drawn as a white box).
constexpr int kMaxDiffering = 320 * 240 / 40;

struct Driver {
    const char* name;
};
const Driver kDrivers[] = {{"gthal"}, {"gtglide"}};

// A data root of links to the generated data, with the aircraft and the
// single-player mode.
bool MakeDataRoot(const TempFolder& root)
{
    for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics", "video", "Music"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        if (access(from.c_str(), F_OK) != 0 || symlink(from.c_str(), root.File(name).c_str()) != 0)
            return false;
    }
    if (!toolrun::MakeFolders(root.File("game/types")) || !toolrun::MakeFolders(root.File("game/modes")))
        return false;
    const std::string layouts = std::string(VO_DATA_DIR) + "/game/layout";
    if (symlink(layouts.c_str(), root.File("game/layout").c_str()) != 0)
        return false;
    for (const char* module : {"game/types/AirCraft.type", "game/modes/Solo.mode"}) {
        const std::string bytes = toolrun::ReadAll(std::string(VO_DATA_DIR) + "/" + module);
        if (bytes.empty() || !toolrun::WriteFile(root.File(module), bytes))
            return false;
    }
    return true;
}

// The window's picture at half size; empty when there is none.
std::vector<uint32_t> HalfPicture(xsession::Display& display, std::string* why)
{
    // The window is found again each time: the drivers make it anew when
    // they set the screen mode.
    const std::string window = display.FindWindow(kTitle, 10.0);
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    if (window.empty() || !display.Capture(window, frame, &w, &h))
        return *why = "no picture of the window", std::vector<uint32_t>();
    if (w != kWidth || h != kHeight)
        return *why = "the window is " + std::to_string(w) + " x " + std::to_string(h), std::vector<uint32_t>();
    std::vector<uint32_t> half(size_t(w / 2) * size_t(h / 2));
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (frame[size_t(y * 2 + j) * size_t(w) + size_t(x * 2 + i)] >> (16 - 8 * c)) & 0xFF;
            half[size_t(y) * size_t(w / 2) + size_t(x)] =
                0xFF000000u | (sum[0] / 4) << 16 | (sum[1] / 4) << 8 | sum[2] / 4;
        }
    return half;
}

// The mean of the picture's channels: a window not drawn yet is black.
double Brightness(const std::vector<uint32_t>& picture)
{
    double sum = 0;
    for (uint32_t p : picture)
        sum += double((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3.0;
    return picture.empty() ? 0.0 : sum / double(picture.size());
}

bool Updating()
{
    const char* update = std::getenv("VO_UPDATE_GOLDEN");
    return update && *update && std::string(update) != "0";
}

// Waits up to the seconds for the window to show the golden picture (the
// program loads and draws at its own pace); empty when it did, else how
// the last picture differed. Writing the goldens, the first drawn picture
// after a second more is taken.
std::string ShowsGolden(xsession::Display& display, const std::string& name, double seconds)
{
    std::string why = "no picture";
    for (double t = 0; t < seconds; t += 0.5) {
        std::vector<uint32_t> half = HalfPicture(display, &why);
        if (!half.empty() && Brightness(half) > 4.0) {
            if (Updating()) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                half = HalfPicture(display, &why);
                if (half.empty())
                    return why;
            }
            why = drivertest::CompareGolden(VO_TEST_SOURCE_DIR, name.c_str(), half.data(), kWidth / 2, kWidth / 2,
                                            kHeight / 2, kTolerance, kMaxDiffering);
            if (why.empty())
                return why;
        } else if (!half.empty()) {
            why = "the window is black";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return why;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class WindowRun : public ::testing::TestWithParam<Driver> {
protected:
    void SetUp() override
    {
        const std::string lacking = display.Open(kWidth, kHeight);
        if (!lacking.empty())
            GTEST_SKIP() << lacking;
        ASSERT_TRUE(root.Ok());
        ASSERT_TRUE(MakeDataRoot(root));
    }
    // The game in a window on the display with the command line's lines;
    // its window id, or "".
    std::string Start(const std::vector<std::string>& lines)
    {
        std::vector<std::string> argv = {VO_GAME, "--data", root.Path(), "--driver", GetParam().name, "log game.log"};
        argv.insert(argv.end(), lines.begin(), lines.end());
        // CTest gives every test SDL's dummy video; this one needs the X window.
        if (!game.Start(argv,
                        {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "VO_HEADLESS=0"},
                        root.File("game.out")))
            return std::string();
        return display.FindWindow(kTitle, 60.0);
    }
    // The two intro movies skipped.
    void SkipIntro()
    {
        Pause(1500);
        display.Key(Window(), "Escape");
        Pause(1500);
        display.Key(Window(), "Escape");
        Pause(500);
    }
    std::string Window() { return display.FindWindow(kTitle, 10.0); }
    std::string Golden(const char* scene) const { return std::string("window_") + scene + "_" + GetParam().name; }

    xsession::Display display;
    TempFolder root;
    xsession::Child game;
};

TEST_P(WindowRun, FirstStartToTheNewPilotDialog)
{
    const std::string window = Start({});
    ASSERT_FALSE(window.empty()) << toolrun::ReadAll(root.File("game.out"));
    SkipIntro();
    // No pilot yet: the new-pilot dialog over the main menu, its photo
    // drawn (a driver that refused it drew a white box).
    EXPECT_EQ(ShowsGolden(display, Golden("newpilot"), 40.0), "") << toolrun::ReadAll(root.File("game.out"));
    // The name field has the keys.
    display.Type(Window(), "Ace");
    EXPECT_EQ(ShowsGolden(display, Golden("newpilot_named"), 10.0), "");
    // Enter makes the pilot with the photo chosen from the start, and the
    // login offers it.
    display.Key(Window(), "Return");
    EXPECT_EQ(ShowsGolden(display, Golden("login"), 10.0), "");
    EXPECT_TRUE(toolrun::Exists(root.File("user/rosters/Ace.roster")) ||
                toolrun::Exists(root.File("User/rosters/Ace.roster")));
    game.Stop();
}

std::string DriverName(const ::testing::TestParamInfo<Driver>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Drivers, WindowRun, ::testing::ValuesIn(kDrivers), DriverName);

} // namespace
