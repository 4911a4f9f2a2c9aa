// What a player makes reaches a stranger: the host paints a sticker in the
// paint room with the X pointer and saves it, builds a level in the house
// editor (a chair, the start marker, saved under a typed name), hosts a
// match on that level from the multiplayer window and flies with the
// sticker on top. A second player, with neither the level nor the sticker,
// joins from the command line through a poor link (the relay loses,
// repeats, holds back and delays datagrams) with a sticker of its own,
// downloads both and flies in the host's level; the host, flying already,
// takes the stranger's sticker. A third player, without a window, then
// joins with a sticker of its own, which the stranger, flying already,
// fetches. Checked from outside: the downloaded files equal the host's (and
// the uploaded ones their painters'), the joiner's log names the level and
// says the stickers came, the host's window shows the sticker's colour on
// its aircraft, the host has the joiner's aircraft, and nobody's aircraft
// died on its start.
//
// One driver (gthal): the pictures of both drivers are held by the
// single-window scenes.
#include "TwoPlayerKit.h"
#include "platform/net/UdpSocket.h"
#include "voengine/net/LossyRelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace playerlevel {

using namespace twoplayer;

// The main menu's paint table and the house editor's blueprint.
constexpr Point kPaintTable = {360, 330}, kBlueprint = {330, 150};
// The paint room's yellow palette cell and the canvas's middle (the
// 256 x 256 square at 188, 35).
constexpr Point kYellowCell = {553, 212}, kCanvasMiddle = {316, 163};
// A place of the main menu's wall with no item.
constexpr Point kBareWall = {540, 40};
// The paint room's and the house editor's "Really leave?" Yes.
constexpr Point kReallyLeaveYes = {283, 260}, kEditorLeaveYes = {292, 260};
// The house editor: the furniture picker's chair and OK, where the chair
// and then the start marker go, the start-position question's Yes.
constexpr Point kChairEntry = {112, 120}, kPickerOk = {403, 390};
constexpr Point kChairDrop = {360, 250}, kMarkerDrop = {250, 230};
constexpr Point kPlaceMarker = {275, 268};
// The multiplayer window's host tab, the level list's third row (the
// demo's "dogfight" and "mine", then the saved level) and Start.
constexpr Point kHostTab = {121, 108}, kThirdLevel = {150, 311}, kStart = {481, 361};
// The aircraft set-up's Stickers tab, the top place's first sticker and
// Done.
constexpr Point kStickersTab = {430, 110}, kFirstSticker = {200, 183}, kDone = {200, 379};

// In the half-size picture: the paint room's canvas side, the house
// editor's buttons below its view, the picker's list, the save window and
// the set-up's aircraft list.
constexpr Area kCanvasSide = {0, 0, kWidth / 2, 165};
constexpr Area kEditorButtons = {0, 175, kWidth / 2, kHeight / 2};
constexpr Area kPickerList = {175, 10, 240, 100};
constexpr Area kSaveWindow = {130, 70, 250, 175};
constexpr Area kAircraftList = {56, 62, 184, 136};

constexpr const char* kSticker = "wasp";
constexpr const char* kJoinerSticker = "bee";
constexpr const char* kThirdSticker = "moth";
constexpr const char* kLevelTyped = "my level";
constexpr const char* kLevel = "my_level";
// Long enough for a dropped object to fall and settle.
constexpr int kSettleMs = 2500;
// Longer than a level takes to load and open the set-up.
constexpr double kLoadSeconds = 90.0;
constexpr int kMatchPatienceMs = 120000;
// How long a window given the focus takes to take input again.
constexpr int kFocusMs = 1000;
// The link: a fifth of the datagrams lost, a tenth held back behind the
// next, one in twenty twice, and every one 60 ms late each way.
constexpr double kDrop = 0.2, kReorder = 0.1, kDuplicate = 0.05;
constexpr int kDelayMs = 60;
constexpr uint32_t kRelaySeed = 20261218u;
// The sticker's yellow as drawn on the aircraft, lit or in shade: red and
// green well above blue.
constexpr int kYellowOverBlue = 70, kLeastYellowGreen = 90;
// The least yellow pixels of the sticker seen on the host's wings.
constexpr int kLeastStickerPixels = 6;
constexpr int kSightPatienceMs = 30000;
// The rows of the picture above the instruments and the messages.
constexpr int kViewRows = 340;
// The third player takes its aircraft with Enter, given again and again
// from its start: a key before its set-up window is there does nothing.
constexpr int kThirdEnters = 60;
constexpr int kThirdEnterMs = 1500;
// What a player whose aircraft crashed by itself is told.
constexpr const char* kOwnFolly = "by their own folly";

bool Yellow(uint32_t p)
{
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return g >= kLeastYellowGreen && r - b >= kYellowOverBlue && g - b >= kYellowOverBlue;
}

// How many pixels of the window's view (left edge at left of the screen's
// picture) are the sticker's yellow.
int YellowPixels(const std::vector<uint32_t>& screen, int screenWidth, int left)
{
    int n = 0;
    for (int y = 0; y < kViewRows; ++y)
        for (int x = 0; x < kWidth; ++x)
            n += Yellow(screen[size_t(y) * size_t(screenWidth) + size_t(left + x)]) ? 1 : 0;
    return n;
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The files under the folder, a line each.
std::string Listing(const std::string& folder)
{
    std::string lines;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        lines += it->path().string() + "\n";
    return lines;
}

// The path of the first file of the name (in any case) under the folder,
// or "".
std::string FindFile(const std::string& folder, const std::string& name)
{
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file(error) && Lower(it->path().filename().string()) == Lower(name))
            return it->path().string();
    return std::string();
}

class PlayerLevelMatch : public TwoPlayers {
protected:
    void SetUp() override
    {
        TwoPlayers::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The stranger's own sticker, which the host, already flying when
        // the stranger comes, must take.
        const std::string star = toolrun::ReadAll(std::string(VO_DATA_DIR) + "/User/Save/Stickers/star.tga");
        ASSERT_FALSE(star.empty());
        ASSERT_TRUE(toolrun::MakeFolders(joinerRoot.File("User/Save/Stickers")));
        ASSERT_TRUE(toolrun::WriteFile(joinerRoot.File(std::string("User/Save/Stickers/") + kJoinerSticker + ".tga"),
                                       star));
        // The third player's, another picture.
        const std::string skull = toolrun::ReadAll(std::string(VO_DATA_DIR) + "/User/Save/Stickers/skull.tga");
        ASSERT_FALSE(skull.empty());
        ASSERT_TRUE(thirdRoot.Ok());
        ASSERT_TRUE(MakeDataRoot(thirdRoot, {"game/types/AirCraft.type", "game/modes/Zovuravu.mode"}));
        ASSERT_TRUE(toolrun::MakeFolders(thirdRoot.File("User/Save/Stickers")));
        ASSERT_TRUE(
            toolrun::WriteFile(thirdRoot.File(std::string("User/Save/Stickers/") + kThirdSticker + ".tga"), skull));
    }

    // The third player's game program: no window, nothing drawn, joined
    // straight to the host's port.
    bool StartThird(const std::string& port)
    {
        std::string enters;
        for (int i = 0; i < kThirdEnters; ++i)
            enters += "wait " + std::to_string(kThirdEnterMs) + "; press Enter; ";
        return third.Start({VO_GAME, "--data", thirdRoot.Path(), "--headless", "--driver", "gtnull", "--port", port,
                            "--input", enters, "log game.log", "set playertype AcFw190",
                            std::string("set playersticker1 ") + kThirdSticker, "set playername Moth",
                            "join 127.0.0.1"},
                           {"SDL_AUDIODRIVER=dummy"}, thirdRoot.File("game.out"));
    }

    // The pointer swept over the host's window a step at a time, as a
    // hand moves the mouse.
    void Sweep(Point from, Point to)
    {
        constexpr int kSteps = 8;
        const std::string window = WindowOf(game, kHostX);
        for (int i = 0; i <= kSteps; ++i) {
            display.MoveTo(window, from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps);
            Pause(60);
        }
    }
    // Waits up to ms for a file of the name under the folder of the
    // root; its path or "".
    std::string WaitForFile(const TempFolder& data, const std::string& folder, const std::string& name, int ms)
    {
        for (int waited = 0; waited <= ms; waited += 250) {
            const std::string path = FindFile(data.File(folder), name);
            if (!path.empty())
                return path;
            Pause(250);
        }
        return std::string();
    }

    // The main menu shows again, the pointer resting on its bare wall (over
    // an item it lights the item up).
    void BackAtTheMainMenu()
    {
        ASSERT_TRUE(display.MoveTo(WindowOf(game, kHostX), kBareWall.x, kBareWall.y));
        ASSERT_EQ(Shows(game, kHostX, Golden("mainmenu"), kPageSeconds), "") << Out(root);
    }

    // The sticker painted yellow all over with the fill and saved.
    void PaintSticker()
    {
        ASSERT_TRUE(ClickOn(game, kHostX, kPaintTable));
        ASSERT_EQ(Shows(game, kHostX, Golden("paintroom"), 20.0, kCanvasSide), "") << Out(root);
        Pause(kFocusMs);
        ASSERT_TRUE(ClickOn(game, kHostX, kYellowCell));
        ASSERT_TRUE(KeyOn(game, kHostX, "F3"));
        ASSERT_TRUE(ClickOn(game, kHostX, kCanvasMiddle));
        bool filled = false;
        for (int look = 0; look < 40 && !filled; ++look, Pause(250)) {
            std::string why;
            const std::vector<uint32_t> picture = Picture(display, WindowOf(game, kHostX), &why);
            filled = !picture.empty() &&
                     Yellow(picture[size_t(kCanvasMiddle.y + 60) * size_t(kWidth) + size_t(kCanvasMiddle.x + 60)]);
        }
        ASSERT_TRUE(filled) << "the canvas was not filled";
        ASSERT_TRUE(KeyOn(game, kHostX, "s"));
        Pause(500);
        ASSERT_TRUE(TypeOn(game, kHostX, kSticker));
        ASSERT_TRUE(KeyOn(game, kHostX, "Return"));
        ASSERT_NE(WaitForFile(root, "", std::string(kSticker) + ".tga", 10000), "")
            << Out(root) << Listing(root.Path());
        // Leaving asks first.
        ASSERT_TRUE(KeyOn(game, kHostX, "Escape"));
        Pause(500);
        ASSERT_TRUE(ClickOn(game, kHostX, kReallyLeaveYes));
        ASSERT_NO_FATAL_FAILURE(BackAtTheMainMenu());
    }

    // A chair and the start marker placed and the level saved under the
    // typed name.
    void BuildLevel()
    {
        ASSERT_TRUE(ClickOn(game, kHostX, kBlueprint));
        ASSERT_EQ(Shows(game, kHostX, Golden("houseeditor"), 20.0, kEditorButtons), "") << Out(root);
        ASSERT_TRUE(KeyOn(game, kHostX, "1"));
        ASSERT_EQ(Shows(game, kHostX, Golden("picker"), kPageSeconds, kPickerList), "") << Out(root);
        ASSERT_TRUE(ClickOn(game, kHostX, kChairEntry));
        Pause(500);
        ASSERT_TRUE(ClickOn(game, kHostX, kPickerOk));
        Pause(500);
        Sweep(kPickerOk, kChairDrop);
        ASSERT_TRUE(ClickOn(game, kHostX, kChairDrop));
        Pause(kSettleMs);
        // No start marker yet: the save asks for one.
        ASSERT_TRUE(KeyOn(game, kHostX, "s"));
        Pause(500);
        ASSERT_TRUE(ClickOn(game, kHostX, kPlaceMarker));
        Pause(500);
        Sweep(kPlaceMarker, kMarkerDrop);
        ASSERT_TRUE(ClickOn(game, kHostX, kMarkerDrop));
        Pause(kSettleMs);
        ASSERT_TRUE(KeyOn(game, kHostX, "s"));
        Pause(500);
        ASSERT_TRUE(TypeOn(game, kHostX, kLevelTyped));
        ASSERT_EQ(Shows(game, kHostX, Golden("editor_save"), kPageSeconds, kSaveWindow), "") << Out(root);
        ASSERT_TRUE(KeyOn(game, kHostX, "Return"));
        ASSERT_NE(WaitForFile(root, "", std::string(kLevel) + ".level", 10000), "")
            << Out(root) << Listing(root.Path());
        // Leaving asks first.
        ASSERT_TRUE(KeyOn(game, kHostX, "Escape"));
        Pause(500);
        ASSERT_TRUE(ClickOn(game, kHostX, kEditorLeaveYes));
        ASSERT_NO_FATAL_FAILURE(BackAtTheMainMenu());
    }

    TempFolder thirdRoot;
    xsession::Child third;
};

TEST_P(PlayerLevelMatch, AStrangerBehindAPoorLinkDownloadsTheHostsLevelAndStickerAndFliesThere)
{
    ASSERT_TRUE(StartPlayer(game, root, {"--port", "0"})) << Out(root);
    ASSERT_NO_FATAL_FAILURE(ToTheMainMenu(game, kHostX, "Ace"));
    ASSERT_NO_FATAL_FAILURE(PaintSticker());
    ASSERT_NO_FATAL_FAILURE(BuildLevel());

    // Hosted from the multiplayer window, the sticker on top.
    ASSERT_TRUE(ClickOn(game, kHostX, kRadio));
    ASSERT_EQ(Shows(game, kHostX, Golden("joinpage_window"), kPageSeconds, kMultiplayerTitleAndTabs), "");
    ASSERT_TRUE(ClickOn(game, kHostX, kHostTab));
    Pause(500);
    ASSERT_TRUE(ClickOn(game, kHostX, kThirdLevel));
    Pause(500);
    ASSERT_TRUE(ClickOn(game, kHostX, kStart));
    ASSERT_EQ(Shows(game, kHostX, Golden("match_aircraft"), kLoadSeconds, kAircraftList), "") << Log(root);
    ASSERT_TRUE(ClickOn(game, kHostX, kStickersTab));
    Pause(500);
    ASSERT_TRUE(ClickOn(game, kHostX, kFirstSticker));
    Pause(500);
    ASSERT_TRUE(ClickOn(game, kHostX, kDone));
    ASSERT_TRUE(LogShows(root, "Spawning player 'Ace' (1)", kMatchPatienceMs)) << Log(root);
    EXPECT_NE(Log(root).find(std::string("Loading ") + kLevel), std::string::npos) << Log(root);
    const std::string port = HostedPort();
    ASSERT_NE(port, "") << Out(root);

    LossyRelay relay(std::make_unique<pl::UdpSocket>(), std::make_unique<pl::UdpSocket>(),
                     pl::NetAddress::Ipv4(0x7F000001u, uint16_t(std::stoi(port))), kRelaySeed);
    ASSERT_TRUE(relay.IsOpen()) << relay.Error();
    LossyRelay::Odds odds;
    odds.drop = kDrop;
    odds.reorder = kReorder;
    odds.duplicate = kDuplicate;
    odds.delayMs = kDelayMs;
    relay.SetOdds(odds);

    // The stranger, from the command line.
    ASSERT_TRUE(StartPlayer(joiner, joinerRoot,
                            {"--port", std::to_string(relay.Port()), "set playertype AcHurricane",
                             std::string("set playersticker1 ") + kJoinerSticker, "join 127.0.0.1"}))
        << Out(joinerRoot);
    ASSERT_TRUE(LogShows(joinerRoot, "INFO: Get snapshot", kMatchPatienceMs)) << Log(joinerRoot) << Out(joinerRoot);
    const std::string joinerWindow = WindowOf(joiner, kJoinerX);
    ASSERT_TRUE(display.Xdotool({"windowfocus", "--sync", joinerWindow}));
    Pause(kFocusMs);
    // Done until the aircraft comes: a click lost to a window still being
    // made is given again.
    const std::string spawned = "Spawning player 'Pilot' (2)";
    for (int i = 0; i < 5 && !LogShows(joinerRoot, spawned, 5000); ++i)
        ASSERT_TRUE(ClickOn(joiner, kJoinerX, kDone));
    ASSERT_TRUE(LogShows(joinerRoot, spawned, kMatchPatienceMs)) << Log(joinerRoot);

    // The level and the sticker came whole.
    const std::string hostLevel = FindFile(root.Path(), std::string(kLevel) + ".level");
    const std::string joinerLevel = FindFile(joinerRoot.File("cache"), std::string(kLevel) + ".level");
    ASSERT_NE(joinerLevel, "") << Log(joinerRoot);
    EXPECT_EQ(toolrun::ReadAll(joinerLevel), toolrun::ReadAll(hostLevel));
    const std::string joinerSticker =
        WaitForFile(joinerRoot, "cache", std::string(kSticker) + ".tga", kMatchPatienceMs);
    ASSERT_NE(joinerSticker, "") << Log(joinerRoot);
    EXPECT_EQ(toolrun::ReadAll(joinerSticker),
              toolrun::ReadAll(FindFile(root.Path(), std::string(kSticker) + ".tga")));
    EXPECT_NE(Log(joinerRoot).find(std::string("Loading ") + kLevel), std::string::npos) << Log(joinerRoot);
    // The host, flying already, took the stranger's sticker.
    const std::string uploaded =
        WaitForFile(root, "cache", std::string(kJoinerSticker) + ".tga", kMatchPatienceMs);
    ASSERT_NE(uploaded, "") << Log(root) << Log(joinerRoot);
    EXPECT_EQ(toolrun::ReadAll(uploaded),
              toolrun::ReadAll(joinerRoot.File(std::string("User/Save/Stickers/") + kJoinerSticker + ".tga")));
    // The host has the stranger's aircraft.
    EXPECT_TRUE(LogShows(root, "NfPlayer-Create(2): Remote", kMatchPatienceMs)) << Log(root);

    // The host's window shows its aircraft's wings with the yellow
    // sticker on top; nothing else of the level is the sticker's yellow.
    int most = 0;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSightPatienceMs);
         most < kLeastStickerPixels && std::chrono::steady_clock::now() < end;) {
        std::vector<uint32_t> screen;
        int w = 0, h = 0;
        if (xsession::Display::ReadXwd(display.ReadScreenFile(), screen, &w, &h) && w >= DisplayWidth() &&
            h >= kHeight)
            most = std::max(most, YellowPixels(screen, w, kHostX));
        Pause(100);
    }
    EXPECT_GE(most, kLeastStickerPixels) << Log(root);
    EXPECT_NE(Log(joinerRoot).find(std::string("Downloaded user\\save\\stickers\\") + kSticker + ".tga successfully"),
              std::string::npos)
        << Log(joinerRoot);

    // A third player comes with a sticker of its own: the stranger, flying
    // already, fetches it from the host, which has it from the newcomer.
    ASSERT_TRUE(StartThird(port)) << Out(thirdRoot);
    ASSERT_TRUE(LogShows(thirdRoot, "Spawning player 'Moth'", kMatchPatienceMs)) << Log(thirdRoot) << Out(thirdRoot);
    const std::string fetched = WaitForFile(joinerRoot, "cache", std::string(kThirdSticker) + ".tga", kMatchPatienceMs);
    ASSERT_NE(fetched, "") << Log(joinerRoot) << Log(root);
    EXPECT_EQ(toolrun::ReadAll(fetched),
              toolrun::ReadAll(thirdRoot.File(std::string("User/Save/Stickers/") + kThirdSticker + ".tga")));
    EXPECT_TRUE(LogShows(joinerRoot,
                         std::string("Downloaded user\\save\\stickers\\") + kThirdSticker + ".tga successfully",
                         kMatchPatienceMs))
        << Log(joinerRoot);
    EXPECT_TRUE(game.Running());
    EXPECT_TRUE(joiner.Running());
    EXPECT_TRUE(third.Running());
    for (const std::string& text : {Log(root), Out(root), Log(joinerRoot), Out(joinerRoot)})
        EXPECT_EQ(text.find("Data error"), std::string::npos) << text;
    // Every aircraft came to its start whole: one put into the floor
    // crashes there at once.
    EXPECT_EQ(Log(root).find(kOwnFolly), std::string::npos) << Log(root);
    third.Stop();
    joiner.Stop();
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, PlayerLevelMatch, ::testing::Values(Driver{"gthal"}), DriverName);

} // namespace playerlevel
} // namespace
