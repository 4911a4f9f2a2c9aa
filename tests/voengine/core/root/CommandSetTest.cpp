// The framework's console variables and commands: ranges and their
// messages, defaults, usage lines, the single-play limit of typed lines,
// chat line sizes, skins, medals and listings.
#include "voengine/core/CoreTestKit.h"
#include "platform/ScratchDir.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCommand.h"
#include "voengine/core/event/NfEventRecordReader.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/files/VoChunk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using coretest::ConsoleLines;
using coretest::ConsoleShows;
using coretest::TestMain;

namespace {

// A mission that keeps the chat lines it receives and their record size.
class ChatMission : public NfMission {
public:
    // A mission with the least it needs to exist. Loading succeeds and refreshing does nothing, so
    // only the events it receives matter.
    explicit ChatMission(NfMain* main) : NfMission(main, nullptr) {}
    void Refresh(int64_t) override {}
    bool Load() override { return true; }
    void ProcessEvent(NfEvent* event) override
    {
        if (event->GetType() != EVENT_MESSAGE)
            return;
        // The three string events share one event type, so the record size is the only thing that
        // tells them apart. It decides which class the event may be viewed as, and the shortest is
        // what remains when neither of the larger sizes matches.
        sizes.push_back(event->GetSize());
        if (event->GetSize() == NfEventString256(0, EVENT_MESSAGE).GetSize())
            texts.push_back(event->As<NfEventString256>()->GetString());
        else if (event->GetSize() == NfEventString128(0, EVENT_MESSAGE).GetSize())
            texts.push_back(event->As<NfEventString128>()->GetString());
        else
            texts.push_back(event->As<NfEventString>()->GetString());
    }
    // Both lists grow by one entry for each chat line, so the same index in each belongs to the
    // same message.
    std::vector<int> sizes;
    std::vector<std::string> texts;
};

class VoCommandSet : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.Ok()); }
    NfConsole* Console() { return main.GetConsole(); }
    // The console must have printed at least one line before this is called, since back() on an
    // empty vector is undefined.
    std::string LastLine() { return ConsoleLines(Console()).back(); }
    // Runs the line as typed on the console.
    void Typed(const char* line)
    {
        // The restriction marks what follows as typed by the user. It is lifted again afterwards,
        // so that a plain Execute elsewhere in a test counts as the system's own line.
        Console()->SetRestriction(true);
        Console()->Execute("%s", line);
        Console()->SetRestriction(false);
    }

    // Declared before the framework, so the directory is set up first and removed only after the
    // framework is gone.
    ScratchDir dir;
    TestMain main;
};

} // namespace

TEST_F(VoCommandSet, OutOfRangeDetailValuesPrintTheirRangeAndKeepTheOldValue)
{
    // The bad values lie directly outside the range on either side. The good value is one of the
    // limits themselves, such as 2 for 0 - 2 or 1 for 1 - 100, so the limits count as valid.
    const struct {
        const char* variable;
        int below;
        int above;
        int inside;
        const char* message;
    } cases[] = {
        {"detail_volumetriclight", -1, 3, 2, "Volumetric light detail valid range: 0 - 2"},
        {"detail_effects", 0, 101, 1, "Effects detail valid range: 1 - 100"},
        {"detail_objects", -1, 101, 0, "Object detail valid range: 0 - 100"},
        {"view_distance", -1, 451, 450, "Viewing distance valid range: 0 - 450"},
        {"view_portals", 1, 6, 2, "Portal view valid range: 2 - 5"},
        {"screen_gamma", -1, 101, 100, "Screen gamma valid range: 0 - 100"},
    };
    for (const auto& c : cases) {
        // Read before the attempts, since this is the value that must survive both of them.
        const int before = Console()->GetValueVariable(c.variable);
        for (int bad : {c.below, c.above}) {
            Console()->Execute("set %s %d", c.variable, bad);
            // The message stands between two control characters on the console, and they are part
            // of the line that ConsoleLines returns.
            EXPECT_EQ(LastLine(), std::string("\001") + c.message + "\007") << c.variable << " " << bad;
            EXPECT_EQ(Console()->GetValueVariable(c.variable), before) << c.variable;
        }
        Console()->Execute("set %s %d", c.variable, c.inside);
        EXPECT_EQ(Console()->GetValueVariable(c.variable), c.inside) << c.variable;
    }
    EXPECT_EQ(main.GetDetail().effects, 1);
    // The factor is the effects setting as a fraction of 100, so 1 gives 0.01. It has to follow
    // whenever the setting changes.
    EXPECT_FLOAT_EQ(main.GetDetail().effectsFactor, 0.01f);
    EXPECT_EQ(main.GetDetail().viewPortals, 2);
    EXPECT_EQ(main.GetDetail().viewDistance, 450);
}

TEST_F(VoCommandSet, DefaultsAreSetAtConstruction)
{
    const struct {
        const char* variable;
        const char* value;
    } cases[] = {
        {"version", "1.08"},       {"device", "gtglide"},         {"screen_width", "640"},
        {"sound", "2d"},           {"force_mission", "false"},    {"maxplayers", "4"},
        {"playertype", "ZeDareziz"}, {"gamename", "Varuvodo_Direze"}, {"playername", "(noname)"},
        {"mapname", "Unknown"},    {"option_lightmaps", "true"},  {"detail_effects", "80"},
        {"view_portals", "4"},     {"screen_gamma", "50"},        {"mouse_sensitivity", "100"},
    };
    // The values are compared as text, whatever kind of variable lies behind them, so "4" and
    // "true" are spelled as the console shows them.
    for (const auto& c : cases) {
        const char* value = Console()->GetStringVariable(c.variable);
        ASSERT_NE(value, nullptr) << c.variable;
        EXPECT_STREQ(value, c.value) << c.variable;
    }
    // The defaults must reach the detail structure too, and not only the console variables,
    // because the structure is a second place where the settings are held.
    EXPECT_TRUE(main.GetDetail().lightMaps);
    EXPECT_EQ(main.GetDetail().objects, 80);
}

TEST_F(VoCommandSet, EveryCommandWordIsRegisteredWithItsOffer)
{
    // Hidden words run when named but Tab never offers them.
    const struct {
        const char* word;
        bool hidden;
    } cases[] = {
        {"load_language", false}, {"server", false},         {"mode", false},
        {"join", false},          {"shutdown", false},       {"upload", false},
        {"download", false},      {"cd_init", false},        {"cd_play", false},
        {"cd_stop", false},       {"list_servers", false},   {"list_types", false},
        {"list_instances", false}, {"list_ek", false},       {"list_textures", false},
        {"list_samples", false},  {"list_sounds", false},    {"info", false},
        {"device", false},        {"screen", false},         {"missionrestart", false},
        {"message", false},       {"spawn", false},          {"god", false},
        {"kill", false},          {"where", false},          {"type", false},
        {"give", false},          {"give_techlevel", false}, {"give_medal", false},
        {"drop", false},          {"skin", false},           {"sticker", false},
        {"render", true},         {"time_set", true},        {"time_set_real", true},
        {"time_force", true},     {"time_advance", true},    {"pause_toggle", true},
        {"pause", true},          {"unpause", true},         {"path_record", true},
        {"path_stop_record", true}, {"path_playback", true}, {"path_stop_playback", true},
        {"ai", true},
    };
    for (const auto& c : cases) {
        const NfConsoleCommand* found = nullptr;
        // The commands form a linked list that is searched by exact name. The search runs to the
        // end, so if a word were registered twice the last entry would be the one checked.
        for (const NfConsoleCommand* command = Console()->GetFirstCommand(); command; command = command->GetNext())
            if (std::string(command->GetName()) == c.word)
                found = command;
        // Asserted before IsHidden is called through the pointer. A word that is not registered
        // ends the test with its name.
        ASSERT_NE(found, nullptr) << c.word;
        EXPECT_EQ(found->IsHidden(), c.hidden) << c.word;
    }
}

TEST_F(VoCommandSet, EachDetailSettingTakesItsOwnValue)
{
    // One setting changed at a time: no other moves with it.
    Console()->Execute("set detail_effects 37");
    Console()->Execute("set detail_objects 12");
    Console()->Execute("set view_portals 3");
    Console()->Execute("set detail_volumetriclight 2");
    Console()->Execute("set option_lightstars false");
    // The numbers chosen differ from each other and from the defaults, 80 for effects and objects
    // and 4 for portals, so a setting stored in the wrong field cannot pass unnoticed.
    const NfMain::Detail& d = main.GetDetail();
    EXPECT_EQ(d.effects, 37);
    EXPECT_FLOAT_EQ(d.effectsFactor, 0.37f);
    EXPECT_EQ(d.objects, 12);
    EXPECT_EQ(d.viewPortals, 3);
    EXPECT_EQ(d.volumetricLight, 2);
    EXPECT_FALSE(d.lightStars);
    // These two were not set above and must still be on, although a neighbouring switch was turned
    // off.
    EXPECT_TRUE(d.lightMaps);
    EXPECT_TRUE(d.actorShadows);
}

TEST_F(VoCommandSet, WrongArgumentsPrintUsageLines)
{
    // A game is hosted but no mission is set, so these usage lines appear without one.
    main.HostLocalGame();
    // The faults vary: no argument where one is needed, one where two are needed, two where at
    // most one is allowed, a level just past the limit of 4, and a level that is not a number.
    const struct {
        const char* line;
        const char* usage;
    } cases[] = {
        {"join", "Usage: \004join\007 <server address>"},
        {"upload a b", "Usage: upload [filename]"},
        {"download a b", "Usage: download [filename]"},
        {"give", "Usage: give [weapon]"},
        {"give_techlevel 5", "Usage: give_techlevel [0-4]"},
        {"give_techlevel x", "Usage: give_techlevel [0-4]"},
        {"give_medal", "Usage: give_medal [medal]"},
        {"skin", "Usage: skin [name]"},
        {"sticker 1", "Usage: sticker [slot] [image]"},
        {"load_language", "Usage: \004load_language\007 <language>"},
    };
    for (const auto& c : cases) {
        // The line is passed as an argument so that no part of it is read as a format.
        Console()->Execute("%s", c.line);
        EXPECT_EQ(LastLine(), c.usage) << c.line;
    }
    // A name longer than an event's text is refused, not cut.
    Console()->Execute("skin %s", std::string(64, 'k').c_str());
    EXPECT_EQ(LastLine(), "Usage: skin [name]");
}

TEST_F(VoCommandSet, TypedCheatsWorkOnlyInAMissionPlayedAlone)
{
    // No mission: typed or not, nothing.
    Typed("god");
    // Without the typed restriction the command still does nothing, because there is no mission to
    // act on.
    main.GetConsole()->Execute("god");
    EXPECT_FALSE(ConsoleShows(Console(), "God mode"));

    main.HostLocalGame();
    main.SetMission(new ChatMission(&main));
    // A mission starts in god mode.
    Typed("god");
    // The command toggles, so the first use switches the mode off.
    EXPECT_EQ(LastLine(), "God mode is off");
    Typed("pause");
    EXPECT_EQ(LastLine(), "Game paused.");
    EXPECT_TRUE(main.IsPaused());
    // Toggling a paused game resumes it, so the command works from the state that pause left
    // behind.
    Typed("pause_toggle");
    EXPECT_EQ(LastLine(), "Game resumed.");

    // A game this peer does not host is a multiplayer game: typed lines do
    // nothing, the system's own lines (key bindings) still act.
    TestMain joined;
    // MakeServer alone does not host a game, unlike HostLocalGame. The assertions below make sure
    // that this really is the multiplayer case.
    joined.MakeServer();
    joined.SetMission(new ChatMission(&joined));
    ASSERT_FALSE(joined.GetServer()->IsLocal());
    ASSERT_TRUE(joined.GetCurrentMission()->IsMultiplayerGame());
    NfConsole* console = joined.GetConsole();
    // Counted beforehand, because the refused lines must print nothing at all, not even a refusal.
    const size_t lines = ConsoleLines(console).size();
    for (const char* line : {"god", "unpause", "pause"}) {
        console->SetRestriction(true);
        console->Execute("%s", line);
        console->SetRestriction(false);
    }
    EXPECT_EQ(ConsoleLines(console).size(), lines);
    // The mode starts on, so "off" proves two things: this untyped line was carried out, and the
    // typed one before it had not already toggled the mode.
    console->Execute("god");
    EXPECT_EQ(ConsoleLines(console).back(), "God mode is off");
}

TEST_F(VoCommandSet, ChatLinesUseTheSmallestEventThatHoldsThem)
{
    NfServer* server = main.HostLocalGame();
    // The pointer is kept after the mission is handed to the framework, so that the test can look
    // at what arrived.
    ChatMission* mission = new ChatMission(&main);
    main.SetMission(mission);
    // A name of known length is set first, since the player's name is part of every chat line and
    // counts towards its size.
    NfEventString name(0xF0000000u, EVENT_PLAYER_NAME_SET);
    name.SetString("Biggles1");
    name.Process(&main);
    ASSERT_STREQ(server->GetLocalPlayer()->GetName(), "Biggles1");

    // The prefix "Biggles1 : " is 11 characters.
    const struct {
        size_t length;
        int size;
    } cases[] = {
        {40, NfEventString(0, EVENT_MESSAGE).GetSize()},
        {51, NfEventString(0, EVENT_MESSAGE).GetSize()},
        {52, NfEventString128(0, EVENT_MESSAGE).GetSize()},
        {115, NfEventString128(0, EVENT_MESSAGE).GetSize()},
        {116, NfEventString256(0, EVENT_MESSAGE).GetSize()},
        {243, NfEventString256(0, EVENT_MESSAGE).GetSize()},
    };
    // The pairs sit on either side of each limit. With the 11 characters of the prefix, 51 makes
    // 62, the most that goes into the small event, and 52 makes 63 and moves to the next. In the
    // same way 115 makes 126 and 116 makes 127, while 243 makes 254, the longest line that is
    // sent.
    for (const auto& c : cases) {
        const std::string text(c.length, 'm');
        Console()->Execute("message %s", text.c_str());
        ASSERT_FALSE(mission->sizes.empty()) << c.length;
        EXPECT_EQ(mission->sizes.back(), c.size) << c.length;
        // The whole text is compared, so a line cut to fit its event would fail even if the size
        // were right.
        EXPECT_EQ(mission->texts.back(), "Biggles1 : " + text) << c.length;
    }
    const size_t sent = mission->sizes.size();
    // 244 characters and the prefix make 255, one more than the largest event takes. The line is
    // refused as a whole, and the count shows that no shortened version was sent.
    Console()->Execute("message %s", std::string(244, 'm').c_str());
    EXPECT_EQ(LastLine(), "Too long message!!");
    EXPECT_EQ(mission->sizes.size(), sent);
}

TEST_F(VoCommandSet, SkinDefaultMeansTheTexturesFolder)
{
    main.HostLocalGame();
    // The event record serves as the witness here: the commands raise events, and these are read
    // back from the file to see what they carried.
    const std::string path = dir.Path() + "/skins.rec";
    ASSERT_TRUE(main.GetEventRecord().Open(path.c_str()));
    Console()->Execute("skin default");
    // Only the lower-case word stands for the textures folder. Written with a capital it is passed
    // on as a skin name like others.
    Console()->Execute("skin Default");
    Console()->Execute("sticker 2 wings");
    // Closed before the reader opens the same file.
    main.GetEventRecord().Close();

    NfEventRecordReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    std::vector<std::string> skins;
    NfEvent e(0, EVENT_DELUID);
    int stickers = 0;
    while (reader.Next(&e)) {
        if (e.GetType() == EVENT_ACTOR_SETSKIN)
            skins.push_back(e.As<NfEventString>()->GetString());
        // The event is viewed as NfEventIntStr only after its type has been checked. For other
        // types the pointer is null and the block is skipped, so unrelated events in the record do
        // no harm.
        if (const NfEventIntStr* s = e.GetType() == EVENT_ACTOR_SETSTICKER ? e.As<NfEventIntStr>() : nullptr) {
            ++stickers;
            EXPECT_EQ(s->GetValue(), 2);
            EXPECT_STREQ(s->GetString(), "wings");
        }
    }
    // Comparing the whole list checks the order and the number of skin events as well as their
    // names.
    EXPECT_EQ(skins, (std::vector<std::string>{"textures", "Default"}));
    EXPECT_EQ(stickers, 1);
}

TEST_F(VoCommandSet, AMedalIsGivenOnce)
{
    Console()->Execute("give_medal Valour");
    // The name differs only in case from the medal already held, so it counts as the same one and
    // no second chunk is added.
    Console()->Execute("give_medal VALOUR");
    EXPECT_EQ(main.GetPilotChunks()->CountChunksByID(VoChunk::MakeID("MEDA")), 1);
    VoChunk* medal = main.GetPilotChunks()->GetChunkByID(VoChunk::MakeID("MEDA"));
    // Rewound before reading, since adding or searching may have left the cursor elsewhere. The
    // chunk holds the name first and then a number, and the name keeps the spelling of the first
    // award.
    medal->InitReadPtr();
    EXPECT_STREQ(medal->ReadString(), "Valour");
    EXPECT_EQ(medal->ReadInt(), 1);
    EXPECT_TRUE(Console()->GetBooleanVariable("newmedal"));
    // A different name does add a chunk, so the check is made by name and does not limit the pilot
    // to one medal.
    Console()->Execute("give_medal Bravery");
    EXPECT_EQ(main.GetPilotChunks()->CountChunksByID(VoChunk::MakeID("MEDA")), 2);
}

TEST_F(VoCommandSet, ListingsAndWhereabouts)
{
    // Asked in two states: with no server there is no player at all, and once a game is hosted
    // there is a player, but one who is nowhere in the world.
    Console()->Execute("where");
    EXPECT_EQ(LastLine(), "No player.");
    NfServer* server = main.HostLocalGame();
    Console()->Execute("where");
    EXPECT_EQ(LastLine(), "Nowhere, dead!");

    main.SetMission(new ChatMission(&main));
    // A local object with the mission as its parent. It is destroyed at the end of the test body,
    // while the mission is still alive, because the framework belongs to the fixture.
    coretest::TestObject thing(main.GetCurrentMission());
    thing.ObtainUID();
    Console()->Execute("list_instances");
    // A copy of everything the console shows at this point, needed because the next command adds
    // to the same console.
    const std::vector<std::string> listed = ConsoleLines(Console());
    Console()->Execute("info");
    const std::vector<std::string> info = ConsoleLines(Console());
    // The same lines again, after those of list_instances.
    const std::vector<std::string> tail(info.end() - (info.size() - listed.size()), info.end());
    // The tail is what info has added. If there were 30 lines before and 50 after, it is the last
    // 20, and these are compared with the last 20 of the earlier copy, which list_instances had
    // printed.
    const std::vector<std::string> first(listed.end() - tail.size(), listed.end());
    EXPECT_EQ(tail, first);
    EXPECT_TRUE(ConsoleShows(Console(), "Mission:"));
    char line[128];
    // The id is printed as eight hex digits. The test object adds no text after the dash or
    // between the parentheses, so the two spaces and the empty pair belong to the expected line.
    std::snprintf(line, sizeof line, " x%08x -  ()", thing.GetUID());
    EXPECT_TRUE(ConsoleShows(Console(), line));
    EXPECT_TRUE(ConsoleShows(Console(), "Player 1:"));
    std::snprintf(line, sizeof line, " Name: %s", server->GetLocalPlayer()->GetName());
    EXPECT_TRUE(ConsoleShows(Console(), line));

    // The heading being the last line means that nothing is listed below it. The same holds for
    // the samples.
    Console()->Execute("list_types");
    EXPECT_EQ(LastLine(), "Types:");
    Console()->Execute("list_samples");
    EXPECT_EQ(LastLine(), "[            Name              ] [  Size ]");
}
