// Two players on one display, each in a game program of their own, meet in
// a network game the way players do: through the front end, not the
// command line. The host goes from the main menu's radio to the
// multiplayer window's host page and starts the dogfight, choosing the
// Hurricane in the aircraft set-up; the second player adds the host's
// address to the address book, finds the game on the join page, joins it
// and chooses the Fw 190. Real X pointer clicks and keys (xdotool) all the
// way; each program's log names the type its player spawned as, and each
// window shows its cockpit display. The host, unfocused while the second
// player clicks through, keeps serving: the join, the upload of the
// joiner's stickers and the joiner's spawn all need its answers. The host
// then quits, and the joiner is taken back to the front end, where a box
// says that the host ended the game.
//
// One driver (gthal): two programs on two cores take about a minute, and
// the pictures of both drivers are held by the single-window scenes (the
// host's end through the other driver by the command-line match).
#include "TwoPlayerKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace frontendmatch {

using namespace twoplayer;

using MatchPoint = Point;
// The multiplayer window's tabs, and the buttons that stand at one place
// on their pages: Start (host page) and Join (join page), Refresh.
constexpr MatchPoint kHostTab = {121, 108}, kJoinTab = {182, 108}, kAddressTab = {272, 108};
constexpr MatchPoint kStart = {481, 361}, kJoin = {481, 361}, kRefresh = {481, 272};
// The join page's first server, the address page's field and Add.
constexpr MatchPoint kFirstServer = {200, 150}, kAddressField = {405, 150}, kAdd = {360, 176};
// The aircraft set-up's rows (sorted by the names shown: the Focke-Wulf
// first) and its Done button.
constexpr MatchPoint kFw190Row = {185, 153}, kHurricaneRow = {185, 171}, kDone = {200, 379};

// In the half-size picture: the multiplayer window's host page, the join
// page's server list, the set-up's aircraft list (its preview turns with
// the real time the program ran) and the cockpit display's health gauge
// with the silhouette of the type flown (the world above it moves).
constexpr Area kHostPage = {40, 40, 280, 220};
constexpr Area kServerList = {40, 60, 280, 130};
constexpr Area kAircraftList = {56, 62, 184, 136};
constexpr Area kHealthGauge = {14, 180, 58, 228};
// Longer than the dogfight takes to load and open the set-up.
constexpr double kLoadSeconds = 60.0;
constexpr int kLoadingMs = 20000;
constexpr int kMatchPatienceMs = 90000;

class FrontEndMatch : public TwoPlayers {};

TEST_P(FrontEndMatch, TwoPlayersHostAndJoinThroughTheFrontEndAndFlyTheTypesTheyChose)
{
    // Any free port: the host says which, and the joiner asks there.
    ASSERT_TRUE(StartPlayer(game, root, {"--port", "0"})) << Out(root);
    ToTheMultiplayerWindow(game, kHostX, "Ace");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ClickOn(game, kHostX, kHostTab));
    EXPECT_EQ(Shows(game, kHostX, Golden("match_hostpage"), kPageSeconds, kHostPage), "");
    ASSERT_TRUE(ClickOn(game, kHostX, kStart));
    // Written anew, the picture is taken once the loading has surely ended.
    if (Updating())
        Pause(kLoadingMs);
    ASSERT_EQ(Shows(game, kHostX, Golden("match_aircraft"), kLoadSeconds, kAircraftList), "") << Log(root);
    ASSERT_TRUE(ClickOn(game, kHostX, kHurricaneRow));
    ASSERT_TRUE(ClickOn(game, kHostX, kDone));
    EXPECT_TRUE(LogShows(root, "Spawning player 'Ace' (1) as a AcHurricane", kMatchPatienceMs)) << Log(root);
    const std::string port = HostedPort();
    ASSERT_NE(port, "") << Out(root);

    // The second player, while the host's window has lost the focus.
    ASSERT_TRUE(StartPlayer(joiner, joinerRoot, {"--port", port})) << Out(joinerRoot);
    ToTheMultiplayerWindow(joiner, kJoinerX, "Bee");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kAddressTab));
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kAddressField));
    ASSERT_TRUE(display.Type(WindowOf(joiner, kJoinerX), "127.0.0.1"));
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kAdd));
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kJoinTab));
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kRefresh));
    EXPECT_EQ(Shows(joiner, kJoinerX, Golden("match_joinpage"), kPageSeconds, kServerList), "");
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kFirstServer));
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kJoin));
    if (Updating())
        Pause(kLoadingMs);
    ASSERT_EQ(Shows(joiner, kJoinerX, Golden("match_aircraft"), kLoadSeconds, kAircraftList), "")
        << Log(joinerRoot);
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kFw190Row));
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kDone));
    EXPECT_TRUE(LogShows(joinerRoot, "Spawning player 'Bee' (2) as a AcFw190", kMatchPatienceMs))
        << Log(joinerRoot);

    // The host served the join and the joiner's spawn without the focus.
    EXPECT_TRUE(LogShows(root, "NfPlayer-Create(2): Remote", kMatchPatienceMs)) << Log(root);
    EXPECT_TRUE(game.Running());
    EXPECT_TRUE(joiner.Running());
    for (const std::string& text : {Log(root), Out(root), Log(joinerRoot), Out(joinerRoot)})
        EXPECT_EQ(text.find("Data error"), std::string::npos) << text;
    // Each window shows its own aircraft's cockpit display.
    EXPECT_EQ(Shows(game, kHostX, Golden("match_host_flying"), kPageSeconds, kHealthGauge), "");
    EXPECT_EQ(Shows(joiner, kJoinerX, Golden("match_joiner_flying"), kPageSeconds, kHealthGauge), "");
    game.Stop();
    EXPECT_EQ(Shows(joiner, kJoinerX, Golden("hostended"), kPageSeconds, kMessageBox), "") << Log(joinerRoot);
    EXPECT_TRUE(joiner.Running());
    joiner.Stop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, FrontEndMatch, ::testing::Values(Driver{"gthal"}), DriverName);

} // namespace frontendmatch
} // namespace
