// The application object's commands, bindings and input routing, with its
// events recorded instead of delivered and recording front-end screens.
#include "AppTestKit.h"

#include "app/GameCommandIds.h"
#include "app/pilots/MmLogin.h"
#include "app/pilots/MmNewPilot.h"

#include "platform/input/KeyCodes.h"
#include "platform/video/Window.h"
#include "voengine/core/console/NfCommandTable.h"
#include "voengine/core/console/NfConsoleCommand.h"
#include "voengine/core/root/NfProgress.h"
#include "voengine/gui/GuiMessage.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"

#include <fstream>
#include <sstream>

using namespace apptest;

namespace {

// The file is opened in binary mode, so two saved files compare byte for byte. A file that cannot
// be opened gives an empty string, not an error, so a caller that compares two reads should also
// look for some known text in one of them.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Adds nothing to AppFixture: each test gets a fresh application whose record of sent events is
// empty, because SetUp clears it after its own "time_reset". The front end is not opened here, so
// no main menu exists in these tests.
class GameApplicationTest : public AppFixture {};

// The console's command list is walked and each name looked up in the table. A console command
// without a row is passed over, so the match count is compared with the table's size rather than
// with the length of the list.
TEST_F(GameApplicationTest, RegistersTheCommandsWithTheirIdsAndHiddenFlags)
{
    const NfCommandTable<GameApplication>& table = GameApplication::Commands();
    // A fixed number on purpose: adding or removing a command must be followed by a change here.
    EXPECT_EQ(table.Size(), 53u);
    size_t found = 0;
    for (NfConsoleCommand* c = console->GetFirstCommand(); c; c = c->GetNext()) {
        for (const auto& row : table) {
            if (std::string(row.name) == c->GetName()) {
                ++found;
                EXPECT_EQ(c->IsHidden(), (row.flags & NFCMD_HIDDEN) != 0) << row.name;
            }
        }
    }
    EXPECT_EQ(found, table.Size());
    const auto* update = table.Find(GAMECMD_INVOKE_UPDATE);
    const auto* open = table.Find(GAMECMD_OPEN_SCREEN);
    ASSERT_TRUE(update && open);
    EXPECT_STREQ(update->name, "invoke_update");
    EXPECT_STREQ(open->name, "open_screen");
    // Find takes a command's id, not its position in the table, and answers null for an id that no
    // row carries.
    EXPECT_EQ(table.Find(18), nullptr);
    EXPECT_NE(console->GetVariable("ingame"), nullptr);
    EXPECT_FALSE(console->GetBooleanVariable("ingame"));
}

// Two keys drive one value in opposite directions. D down gives 255, C down on top of it gives
// -255, C up falls back to the still held D with 255, and D up leaves 0. Stopping at the first
// release would cut the thrust while D is still down.
TEST_F(GameApplicationTest, PairedMovementFallsBackToTheHeldPartner)
{
    app->Bind("d", "+thrustinc");
    app->Bind("c", "+thrustdec");
    Key(pl::key::D, true);
    Key(pl::key::C, true);
    Key(pl::key::C, false);
    Key(pl::key::D, false);
    // Routed keys can also leave EVENT_INPUT records beside what their bindings send, so the
    // thrust values are picked out before the order is compared.
    std::vector<int32_t> thrust;
    for (const Sent& s : app->sent)
        if (s.code == EVENT_THRUST_APPLY) {
            thrust.push_back(s.value);
            EXPECT_EQ(s.target, kPlayer);
            EXPECT_EQ(s.delivery, D::SaveThenProcess);
        }
    EXPECT_EQ(thrust, std::vector<int32_t>({255, -255, 255, 0}));

    // The same commands typed as console lines: a true argument sends the full deflection of -32
    // and a false one sends 0. The four lines leave two events, since a word that is no boolean
    // and a missing argument send nothing.
    app->sent.clear();
    console->Execute("bankleft 1");
    console->Execute("bankleft 0");
    console->Execute("bankleft maybe"); // no boolean: nothing
    console->Execute("bankleft");
    EXPECT_EQ(app->sent, std::vector<Sent>({{EVENT_BANK_SET, kPlayer, -32, "", D::SaveThenProcess},
                                            {EVENT_BANK_SET, kPlayer, 0, "", D::SaveThenProcess}}));
}

// Each line is run on its own and the whole list of events compared, so a surplus event fails as
// well as a missing one. An empty list means that the line sends nothing. Movement goes to 255
// while bank, pitch, yaw and turn go to 32, with the sign giving the direction.
TEST_F(GameApplicationTest, FlightCommandsSendTheirEvents)
{
    // The two sides of the limit on a weapon's name: 63 characters are sent whole, while 64 send
    // no event at all rather than a shortened name that could mean another weapon.
    const std::string name63(63, 'w'), name64(64, 'w');
    const struct {
        std::string line;
        std::vector<Sent> sent;
    } cases[] = {
        {"use next", {{EVENT_WEAPON_CYCLE, kPlayer, 0, "", D::ProcessOnly}}},
        {"USE NEXT", {{EVENT_WEAPON_CYCLE, kPlayer, 0, "", D::ProcessOnly}}},
        {"use rocket", {{EVENT_WEAPON_USE, kPlayer, 0, "rocket", D::SaveThenProcess}}},
        {"use " + name63, {{EVENT_WEAPON_USE, kPlayer, 0, name63, D::SaveThenProcess}}},
        {"use " + name64, {}},
        {"use", {}},
        {"primattack 1", {{EVENT_PRIMARY_ATTACK, kPlayer, 1, "", D::SaveThenProcess}}},
        {"secattack no", {{EVENT_SECONDARY_ATTACK, kPlayer, 0, "", D::SaveThenProcess}}},
        {"yawbank yes", {{EVENT_BANK_SET, kPlayer, 0, "", D::SaveThenProcess}}},
        {"yawbank off", {{EVENT_YAW_SET, kPlayer, 0, "", D::SaveThenProcess}}},
        {"forward 1", {{EVENT_MOVE_SET, kPlayer, 255, "", D::SaveThenProcess}}},
        {"right true", {{EVENT_STRAFE_SET, kPlayer, 255, "", D::SaveThenProcess}}},
        {"turnleft 1", {{EVENT_TURN_SET, kPlayer, -32, "", D::SaveThenProcess}}},
        {"yawright 1", {{EVENT_YAW_SET, kPlayer, 32, "", D::SaveThenProcess}}},
        {"pitchdown 1", {{EVENT_PITCH_SET, kPlayer, -32, "", D::SaveThenProcess}}},
        {"jump 1", {}},
        {"crouch", {}},
        {"enter", {}},
        {"exit", {}},
        {"log_record x", {}},
        {"log_play x", {}},
        {"log_stop", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        app->sent.clear();
        // Execute takes a format, so the line is passed as an argument to "%s"; a percent sign in
        // a line would otherwise be read as a conversion.
        console->Execute("%s", c.line.c_str());
        EXPECT_EQ(app->sent, c.sent);
    }
}

// Parts of a binding are separated by "|" and run from left to right. A part with "+" runs with 1
// on the press and 0 on the release, while a plain part runs on the press alone. So "+bankleft|use
// next" sends a bank of -32 and a weapon change when pressed, and just a bank of 0 when released.
TEST_F(GameApplicationTest, BindingsRunTheirPartsOnPressAndRelease)
{
    const struct {
        const char* binding;
        std::vector<Sent> press, release;
    } cases[] = {
        {"+bankleft|use next",
         {{EVENT_BANK_SET, kPlayer, -32, "", D::SaveThenProcess}, {EVENT_WEAPON_CYCLE, kPlayer, 0, "", D::ProcessOnly}},
         {{EVENT_BANK_SET, kPlayer, 0, "", D::SaveThenProcess}}},
        {"use next|+primattack",
         {{EVENT_WEAPON_CYCLE, kPlayer, 0, "", D::ProcessOnly}, {EVENT_PRIMARY_ATTACK, kPlayer, 1, "", D::SaveThenProcess}},
         {{EVENT_PRIMARY_ATTACK, kPlayer, 0, "", D::SaveThenProcess}}},
        // "-" sends -1 on press: "primattack -1" is no true.
        {"-primattack", {{EVENT_PRIMARY_ATTACK, kPlayer, 0, "", D::SaveThenProcess}},
         {{EVENT_PRIMARY_ATTACK, kPlayer, 0, "", D::SaveThenProcess}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.binding);
        app->sent.clear();
        app->RunBinding(c.binding, true);
        EXPECT_EQ(app->sent, c.press);
        // Cleared between the halves, so that an event sent on the press cannot be taken for one
        // of the release.
        app->sent.clear();
        app->RunBinding(c.binding, false);
        EXPECT_EQ(app->sent, c.release);
    }
}

// The rows share one application and build on each other: "bind x" reports "+jump|use next"
// because the row before it joined the two arguments, and "isn't bound" again after the unbind.
// Moving a row can change what later ones should say. The button rows sit at the limits: mbutton8
// and jbutton31 exist, mbutton9 and jbutton32 do not.
TEST_F(GameApplicationTest, BindTellsWhatItDid)
{
    // The rows for p and jbutton0 read bindings that these defaults install.
    console->Execute("controls_default");
    const struct {
        const char* line;
        const char* said;
    } cases[] = {
        {"bind p", "p bound to \"pause_toggle\""},
        {"bind P", "P bound to \"pause_toggle\""},
        {"bind x", "x isn't bound"},
        {"bind mbutton8", "mbutton8 isn't bound"},
        {"bind mbutton9", "No such key 'mbutton9'."},
        {"bind jbutton31", "jbutton31 isn't bound"},
        {"bind jbutton32", "No such key 'jbutton32'."},
        {"bind jbutton0", "jbutton0 bound to \"+primattack\""},
        {"bind nokey", "No such key 'nokey'."},
        {"bind mbutton", "No such key 'mbutton'."},
        {"unbind nokey", "No such key 'nokey'."},
        {"bind x +jump \"use next\"", nullptr},
        {"bind x", "x bound to \"+jump|use next\""},
        {"unbind x", nullptr},
        {"bind x", "x isn't bound"},
        {"bind x \"say 'hi'\"", "\1x not bound: a binding cannot hold a double quote\a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A marker line: a command that says nothing leaves "-" as the last finished line. Without
        // it the message of the row before would still stand there and silence could not be told
        // from a repeated message.
        console->Output("-\n");
        console->Execute("%s", c.line);
        if (c.said)
            EXPECT_EQ(LastLine(), c.said);
        else
            EXPECT_EQ(LastLine(), "-");
    }
}

// The limit is checked before the old binding is touched: 255 characters are stored, 256 make Bind
// return false with a message, and the key keeps what it had.
TEST_F(GameApplicationTest, ABindingPartLongerThan255IsRefusedAndTheOldOneKept)
{
    const std::string ok(255, 'a'), tooLong(256, 'a');
    EXPECT_TRUE(app->Bind("q", ok.c_str()));
    EXPECT_EQ(app->GetBinding("q"), ok);
    EXPECT_FALSE(app->Bind("q", tooLong.c_str()));
    EXPECT_EQ(LastLine(), "\1q not bound: a binding part is 256 characters long, the most is 255\a");
    EXPECT_EQ(app->GetBinding("q"), ok);
}

// The keys are bound in a different order from the one expected: Space comes before "a" here, but
// "a" leads the list. Keyboard keys come first, then mouse buttons, then joystick buttons. The
// names are printed in the table's own spelling, so "mbutton1" appears as "MButton 1".
TEST_F(GameApplicationTest, ListsTheBindingsInTableOrder)
{
    app->Bind("Space", "+primattack");
    app->Bind("a", "use next");
    app->Bind("mbutton1", "+secattack");
    app->Bind("jbutton12", "togglecamera");
    console->Execute("bind");
    // Six lines are the two of the heading and one for each of the four bindings.
    EXPECT_EQ(Last(6), std::vector<std::string>({"Key        Binding", "---------- ----------------------------",
                                                 "\1a          \2use next\a", "\1Space      \2+primattack\a",
                                                 "\1MButton 1  \2+secattack\a", "\1JButton12  \2togglecamera\a"}));
}

// Two bindings that the defaults do not contain are made first. Their absence afterwards shows
// that the tables are emptied before the defaults go in, not merged with them.
TEST_F(GameApplicationTest, DefaultBindingsReplaceEverything)
{
    app->Bind("x", "jump");
    app->Bind("mbutton0", "+primattack");
    console->Execute("controls_default");
    EXPECT_EQ(app->GetBinding("x"), nullptr);
    EXPECT_EQ(app->GetBinding("mbutton0"), nullptr);
    const struct {
        const char* key;
        const char* binding;
    } defaults[] = {{"p", "pause_toggle"},  {"F1", "togglecamera"},   {"LShift", "+camera_rear"},
                    {"Tab", "status"},      {"F2", "msgwin"},         {"F12", "screenshot"},
                    {"Up", "+pitchup"},     {"Down", "+pitchdown"},   {"Left", "+bankleft"},
                    {"Right", "+bankright"}, {"d", "+thrustinc"},     {"c", "+thrustdec"},
                    {"KP0", "use next"},    {"1", "use cannon"},      {"8", "use abomb"},
                    {"Space", "+primattack"}, {"z", "+secattack"},    {"jbutton0", "+primattack"},
                    {"jbutton4", "togglecamera"}};
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.key);
        ASSERT_NE(app->GetBinding(d.key), nullptr);
        EXPECT_STREQ(app->GetBinding(d.key), d.binding);
    }
    // The first joystick button past the defaults, which end at jbutton4 in this list.
    EXPECT_EQ(app->GetBinding("jbutton5"), nullptr);
    EXPECT_TRUE(app->IsMouseView());
    EXPECT_TRUE(app->IsMouseInvert());
    // Unlike "controls_default", this empties the tables and puts nothing in their place.
    console->Execute("controls_reset");
    EXPECT_EQ(app->GetBinding("p"), nullptr);
}

// Saving rewrites the binding lines of user.ini and keeps the others: the player's name survives,
// while the old lines for jbutton10 and x go. A save, a load and two more saves must then give
// identical bytes, so nothing piles up or changes its form from one run of the game to the next.
TEST_F(GameApplicationTest, SavingLoadingAndSavingAgainGivesTheSameFile)
{
    ASSERT_NE(root.Write("user.ini", {}), "");
    {
        // The inner block closes the stream, which writes its text out, before "controls_save"
        // works on the file.
        std::ofstream ini(root.File("user.ini"));
        ini << "sets playername \"Ace\"\nbind jbutton10 \"stale\"\nbind x \"old\"\n";
    }
    console->Execute("controls_default");
    app->Bind("jbutton1", "use next");
    app->Bind("jbutton10", "+bankleft|use next");
    app->Bind("mbutton2", "+secattack");
    // A key whose name is a single byte outside ASCII. It has no check of its own; the byte
    // comparisons after the reload would show it if it were lost.
    app->Bind("\xA7", "console true");
    console->Execute("mouseinvert false");
    console->Execute("controls_save");
    const std::string first = ReadFile(root.File("user.ini"));
    EXPECT_NE(first.find("sets playername \"Ace\"\n"), std::string::npos);
    // The name jbutton1 is also the beginning of jbutton10. The two spaces after the name in the
    // text looked for keep one line from being found in place of the other.
    EXPECT_NE(first.find("bind jbutton1  \"use next\"\n"), std::string::npos) << first;
    // A binding of several parts is written as separate quoted arguments, the form that "bind"
    // joins with "|" again when the file is read.
    EXPECT_NE(first.find("bind jbutton10  \"+bankleft\" \"use next\"\n"), std::string::npos) << first;
    EXPECT_NE(first.find("bind p  \"pause_toggle\"\n"), std::string::npos) << first;
    EXPECT_EQ(first.find("bind x "), std::string::npos) << "an unbound key leaves no line";
    EXPECT_EQ(first.find("stale"), std::string::npos);
    EXPECT_NE(first.find("MouseView true\nMouseInvert false\n"), std::string::npos);

    // Bindings and mouse setting are moved away from what was saved. Otherwise the checks after
    // the read would pass on values still in memory, even if the file had given nothing.
    console->Execute("controls_reset");
    console->Execute("mouseinvert true");
    ASSERT_TRUE(console->Read("user.ini"));
    EXPECT_FALSE(app->IsMouseInvert());
    EXPECT_STREQ(app->GetBinding("jbutton10"), "+bankleft|use next");
    console->Execute("controls_save");
    EXPECT_EQ(ReadFile(root.File("user.ini")), first);
    console->Execute("controls_save");
    EXPECT_EQ(ReadFile(root.File("user.ini")), first);
}

// No key was pressed before the reset, yet the held parts send their zero: the reset goes by the
// bindings, not by what is down. The plain "use next" is left out, as on a release. The events
// follow keyboard, mouse, joystick, the reverse of the order in which they were bound here.
TEST_F(GameApplicationTest, KeyboardResetReleasesEveryBinding)
{
    app->Bind("jbutton3", "+secattack");
    app->Bind("mbutton0", "+bankright");
    app->Bind("a", "+thrustinc|use next");
    console->Execute("keyboard_reset");
    EXPECT_EQ(app->sent, std::vector<Sent>({{EVENT_THRUST_APPLY, kPlayer, 0, "", D::SaveThenProcess},
                                            {EVENT_BANK_SET, kPlayer, 0, "", D::SaveThenProcess},
                                            {EVENT_SECONDARY_ATTACK, kPlayer, 0, "", D::SaveThenProcess}}));
}

TEST_F(GameApplicationTest, InputGoesToTheShownScreenBeforeTheBindings)
{
    console->Execute("controls_default");
    console->Execute("edithouse");
    Screen* editor = factory.last[GAMESCREEN::HouseEditor];
    ASSERT_NE(editor, nullptr);
    // A key, a joystick button and a mouse movement, one of each kind of input; the shown editor
    // takes the three and the default bindings for Space and jbutton0 stay quiet.
    Key(pl::key::Space, true);
    Event(INPUT_JOY_DOWN, 0);
    Event(INPUT_MOUSE_X, 4);
    EXPECT_TRUE(app->sent.empty());
    EXPECT_EQ(editor->inputs.size(), 3u);
    // Hidden, it takes nothing: the binding runs and the key event follows.
    editor->shown = false;
    Key(pl::key::Space, true);
    // The order matters here: the binding's event comes first and the raw key event after it, with
    // another target and another way of delivery.
    EXPECT_EQ(app->sent, std::vector<Sent>({{EVENT_PRIMARY_ATTACK, kPlayer, 1, "", D::SaveThenProcess},
                                            {EVENT_INPUT, 0xFF000000u, 0, "", D::ProcessThenSave}}));
    // A second "edithouse" makes no second editor.
    console->Execute("edithouse");
    // The editor still exists although it is hidden, so the command has no need to ask the factory
    // again.
    EXPECT_EQ(factory.made[GAMESCREEN::HouseEditor], 1);
}

// The paint room is shown, yet the joystick button passes it by and runs its binding, whereas the
// house editor takes the same button for itself. The press leaves the attack alone in the record,
// without the raw input event that a key press adds.
TEST_F(GameApplicationTest, JoystickButtonsGoOnlyToTheEditor)
{
    console->Execute("controls_default");
    console->Execute("paintroom");
    ASSERT_NE(factory.last[GAMESCREEN::PaintRoom], nullptr);
    Event(INPUT_JOY_DOWN, 0);
    EXPECT_EQ(app->sent, std::vector<Sent>({{EVENT_PRIMARY_ATTACK, kPlayer, 1, "", D::SaveThenProcess}}));
    EXPECT_TRUE(factory.last[GAMESCREEN::PaintRoom]->inputs.empty());
}

// Axis events are processed without being saved, unlike those of keys. Bank at 100 already gives
// the full 32 and the move to 105 adds no event; pitch at -255 gives -32. The throttle runs the
// other way round: its reading of 255 becomes a thrust of 0. The last two inputs send nothing.
TEST_F(GameApplicationTest, AxesSendFlightEventsProcessedOnly)
{
    Event(INPUT_JOY_X, 100);
    Event(INPUT_JOY_X, 105);
    Event(INPUT_JOY_Y, -255);
    Event(INPUT_THROTTLE, 255);
    Event(INPUT_JOY_RX, 255);
    Event(INPUT_WHEEL, 120);
    EXPECT_EQ(app->sent, std::vector<Sent>({{EVENT_BANK_SET, kPlayer, 32, "", D::ProcessOnly},
                                            {EVENT_PITCH_SET, kPlayer, -32, "", D::ProcessOnly},
                                            {EVENT_THRUST_SET, kPlayer, 0, "", D::ProcessOnly}}));
}

// Neither another key nor the release of Escape ends the credits; the press of Space does, and its
// default binding does not fire. Ending them merely hides the screen. It stays with the
// application until the next StepScreens, which is why a second "creds" before that step makes no
// new one.
TEST_F(GameApplicationTest, TheCreditsSwallowInputUntilEscapeOrSpace)
{
    console->Execute("controls_default");
    console->Execute("creds");
    Screen* credits = factory.last[GAMESCREEN::Credits];
    ASSERT_NE(credits, nullptr);
    Key(pl::key::D, true);
    Key(pl::key::Escape, false);
    EXPECT_TRUE(credits->shown);
    Key(pl::key::Space, true);
    EXPECT_FALSE(credits->shown);
    EXPECT_TRUE(app->sent.empty());
    console->Execute("creds"); // one credits screen at a time
    EXPECT_EQ(factory.made[GAMESCREEN::Credits], 1);
    // The application owns the screen and lets go of it in this step. The factory keeps a plain
    // pointer, so credits must not be used from here on.
    app->StepScreens(counter.Now());
    EXPECT_EQ(app->GetScreen(GAMESCREEN::Credits), nullptr);
}

// Key presses and typed characters reach the console by separate ways. The keys D and P put
// nothing on the line, and just the Character message for "x" does. Escape leaves the console
// open, so the last press of the console key closes it.
TEST_F(GameApplicationTest, TypingIntoTheConsoleFliesNothing)
{
    console->Execute("controls_default");
    Key(pl::key::Grave, true);
    ASSERT_TRUE(console->IsActive());
    Key(pl::key::D, true);
    Key(pl::key::D, false);
    Key(pl::key::P, true);
    Key(pl::key::Escape, true);
    EXPECT_TRUE(app->sent.empty());
    app->WindowMessage(GAMEMESSAGE::Character, 'x');
    app->WindowMessage(GAMEMESSAGE::Character, 167); // the console key's character
    EXPECT_STREQ(console->GetInputLine(), "x");
    Key(pl::key::Grave, true);
    EXPECT_FALSE(console->IsActive());
}

// The console key shows and hides the console and types nothing, whatever
// character the keyboard's layout gives it: a frame hands the typed text
// on before the key presses, so closing the console used to leave the
// key's character on its line, seen when it opened again.
TEST_F(GameApplicationTest, TheConsoleKeyTypesNothingWhateverItsCharacter)
{
    // A frame as the system and the game see it: the press, its text, the
    // text handed on, then the key routed; the release likewise.
    const auto press = [this](uint8_t key, uint32_t character) {
        input.Key(key, true, 0);
        // Zero stands for a key that types no character, as Backspace is used below.
        if (character)
            input.Character(character);
        // The text has to be handed on before the key is routed, as in a real frame. With the two
        // swapped, the console would already have changed its state when the character arrived,
        // and the case this test is about would not arise.
        app->PumpMessages();
        Key(key, true);
        input.Key(key, false, 0);
        app->PumpMessages();
        Key(key, false);
    };
    // The US grave and its shifted tilde, the German circumflex, the French
    // superscript two, the Nordic section sign and a letter some layout
    // puts there.
    for (const uint32_t character : {uint32_t('`'), uint32_t('~'), uint32_t('^'), 0xB2u, 0xA7u, 0xF6u}) {
        SCOPED_TRACE(character);
        ASSERT_FALSE(console->IsActive());
        press(pl::key::Grave, character);
        ASSERT_TRUE(console->IsActive());
        EXPECT_STREQ(console->GetInputLine(), "") << "opening";
        // An ordinary letter goes the same way and must stay on the line through closing and
        // reopening. This shows that the console key's character is dropped by itself, not by
        // clearing the line.
        press(pl::key::A, 'a');
        press(pl::key::Grave, character);
        EXPECT_FALSE(console->IsActive());
        press(pl::key::Grave, character);
        ASSERT_TRUE(console->IsActive());
        EXPECT_STREQ(console->GetInputLine(), "a") << "closed and opened again";
        // Empties the line and then closes the console, so that the next character starts from the
        // state that the checks at the top of the loop expect.
        press(pl::key::Backspace, 0);
        EXPECT_STREQ(console->GetInputLine(), "");
        press(pl::key::Grave, character);
    }
    // Text no key press typed (an input method's) still reaches the line.
    press(pl::key::Grave, '`');
    // No key goes with this character, and the console key before it has been released, so the
    // character is not taken for that key's.
    input.Character('z');
    app->PumpMessages();
    EXPECT_STREQ(console->GetInputLine(), "z");
}

// Without a main menu there is nothing to show, and the splash stays down with it. Two answers
// about the splash are checked, the application's own and that of the free function, because they
// have to agree.
TEST_F(GameApplicationTest, MenuInTheFrontEndDoesNothingWithoutTheMainMenu)
{
    console->Execute("menu");
    console->Execute("menu true");
    EXPECT_FALSE(app->IsSplashShown());
    EXPECT_FALSE(IsSplashShown());
    EXPECT_TRUE(factory.windows.empty());
    EXPECT_TRUE(app->sent.empty());
}

// Walks through the states that decide what "menu" does: in flight without a mission it leaves the
// game, with a running mission it opens the in-game menu, and with an ended one the result. The
// factory notes the requested kind and returns null, so its list is the whole trace and no window
// really opens.
TEST_F(GameApplicationTest, MenuInFlightOpensTheRightWindow)
{
    console->Execute("controls_default");
    console->Execute("set ingame true");
    ASSERT_TRUE(app->IsInGame());
    EXPECT_EQ(LastLine(), "\2Ingame::Enable\a");

    // No mission: back to the front end.
    console->Execute("menu");
    EXPECT_FALSE(app->IsInGame());
    EXPECT_EQ(LastLine(), "\2Ingame::Disable\a");
    EXPECT_TRUE(factory.windows.empty());

    console->Execute("set ingame true");
    // The mission belongs to main from here on: SetMission deletes the one it replaces. Setting
    // null at the end of the test therefore destroys this one while main is still alive.
    main->SetMission(new TestMission(main));
    console->Execute("menu");
    factory.missionEnded = true;
    console->Execute("menu");
    main->JoinSomewhere();
    console->Execute("menu");
    console->Execute("status");
    console->Execute("msgwin");
    EXPECT_EQ(factory.windows, std::vector<GAMEWINDOW>({GAMEWINDOW::InGameMenu, GAMEWINDOW::MissionEnd,
                                                        GAMEWINDOW::InGameMenu, GAMEWINDOW::ChatMessage}));
    main->SetMission(nullptr);
}

// The application's state and the console variable can differ. A change that comes from the user
// or a binding is stored in the variable but not acted on, so code that needs the real state has
// to ask IsInGame.
TEST_F(GameApplicationTest, IngameChangesFromTheUserOrABindingHaveNoEffect)
{
    console->SetRestriction(true);
    console->Execute("set ingame true");
    console->SetRestriction(false);
    EXPECT_FALSE(app->IsInGame());
    EXPECT_TRUE(console->GetBooleanVariable("ingame")) << "stored all the same";

    // Besides checking a binding, this returns the variable to false. The next line then is a real
    // change; setting a value that is already there would be refused.
    app->Bind("F5", "set ingame false");
    // Function keys have consecutive codes, so F1 plus 4 is F5.
    Key(pl::key::F1 + 4, true);
    EXPECT_FALSE(app->IsInGame());
    EXPECT_FALSE(console->GetBooleanVariable("ingame"));

    console->Execute("set ingame true");
    EXPECT_TRUE(app->IsInGame());
    // The same value again is refused.
    console->Execute("set ingame true");
    EXPECT_TRUE(app->IsInGame());
}

TEST_F(GameApplicationTest, TimeScaleFromTheUserOrABindingIsRefusedInAMultiplayerGame)
{
    // Both are needed for a multiplayer game here: a server object, though it hosts nothing, and a
    // mission that runs under it.
    main->JoinSomewhere();
    main->SetMission(new TestMission(main));
    app->Bind("F6", "time_scale 2");
    Key(pl::key::F1 + 5, true);
    EXPECT_EQ(app->GetClock().GetScale(), 1.0f);
    console->SetRestriction(true);
    console->Execute("time_scale 3");
    console->SetRestriction(false);
    EXPECT_EQ(app->GetClock().GetScale(), 1.0f);
    // The same command from the program itself is obeyed in the same game; what counts is where
    // the line comes from. The variable shows the scale with three decimals.
    console->Execute("time_scale 0.5");
    EXPECT_EQ(app->GetClock().GetScale(), 0.5f);
    EXPECT_STREQ(console->GetStringVariable("timescale"), "0.500");
    main->SetMission(nullptr);
}

// The two commands treat their limits differently. A time scale of 5000 is cut to 1000 without a
// word, whereas 1001 frames a second are refused with the usage line and the clock stays as it
// was. Zero is a valid scale but not a valid frame rate.
TEST_F(GameApplicationTest, ClockCommandsCheckTheirArguments)
{
    const struct {
        const char* line;
        const char* said;
        float scale;
        bool fixed;
    } cases[] = {
        {"time_scale -1", "\1time_scale: '-1' is no time scale (a number from 0 up)\a", 1.0f, false},
        {"time_scale fast", "\1time_scale: 'fast' is no time scale (a number from 0 up)\a", 1.0f, false},
        {"time_scale 2 3", nullptr, 1.0f, false},
        {"time_scale 0", nullptr, 0.0f, false},
        {"time_scale 5000", nullptr, 1000.0f, false},
        {"fps_fixed", "Usage: fps_fixed <fps>.", 1.0f, false},
        {"fps_fixed 0", "Usage: fps_fixed <fps>.", 1.0f, false},
        {"fps_fixed -5", "Usage: fps_fixed <fps>.", 1.0f, false},
        {"fps_fixed 1001", "Usage: fps_fixed <fps>.", 1.0f, false},
        {"fps_fixed many", nullptr, 1.0f, false},
        {"fps_fixed 1", "Running steady at 1 Fps.", 1.0f, true},
        {"fps_fixed 1000", "Running steady at 1000 Fps.", 1.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each row starts from a dynamic clock at scale 1, whatever the row before has set. The
        // marker follows these two commands, so anything they print cannot be taken for the answer
        // of the row.
        console->Execute("fps_dynamic");
        console->Execute("time_scale 1");
        console->Output("-\n");
        console->Execute("%s", c.line);
        EXPECT_EQ(LastLine(), c.said ? c.said : "-");
        EXPECT_EQ(app->GetClock().GetScale(), c.scale);
        EXPECT_EQ(app->GetClock().IsFixed(), c.fixed);
    }
}

// The counter is moved on first, so that a clock which failed to restart would show a much larger
// time. Half a second after the reset the game time must be 500, in milliseconds. The two events
// differ in their target alone.
TEST_F(GameApplicationTest, TimeResetSendsTwoEventsAndRestartsTheClock)
{
    counter.Advance(5000000);
    console->Execute("time_reset");
    EXPECT_EQ(app->sent, std::vector<Sent>({{EVENT_TIME_RESET, 0xFC000000u, 0, "", D::SaveThenProcess},
                                            {EVENT_TIME_RESET, 0xFF000000u, 0, "", D::SaveThenProcess}}));
    counter.Advance(counter.Frequency() / 2);
    EXPECT_EQ(app->GetClock().GameTime(counter.Now()), 500);
}

// "quit" by itself ends nothing: messages are still pumped and another key is ignored. The press
// of Escape posts the end, after which PumpMessages answers false.
TEST_F(GameApplicationTest, QuitShowsTheSplashAndEscapeEndsTheProgram)
{
    console->Execute("quit");
    EXPECT_TRUE(app->IsQuitSplash());
    EXPECT_TRUE(IsSplashShown());
    EXPECT_TRUE(app->PumpMessages());
    Key(pl::key::D, true);
    EXPECT_FALSE(app->IsQuitPosted());
    Key(pl::key::Escape, true);
    EXPECT_TRUE(app->IsQuitPosted());
    EXPECT_FALSE(app->PumpMessages());
    // The splash is handled by free functions rather than by the fixture, and Escape ended the
    // program here instead of the splash. It is taken down by hand so that a later test does not
    // find it still up.
    SplashExit();
}

// The first AdvanceTime takes the start, and one tick short of 90 seconds nothing has happened.
// The ten seconds spent inactive end nothing, but they do count: after the activation the next
// AdvanceTime ends the program although the counter has not moved again.
TEST_F(GameApplicationTest, TheQuitSplashEndsTheProgramAfterNinetyWholeSeconds)
{
    console->Execute("quit");
    const int64_t second = counter.Frequency();
    app->AdvanceTime(); // takes the start
    counter.Advance(90 * second - 1);
    app->AdvanceTime();
    EXPECT_FALSE(app->IsQuitPosted());
    // Inactive, nothing times out.
    app->WindowMessage(GAMEMESSAGE::Deactivate, 0);
    EXPECT_EQ(app->GetClock().GetScale(), 0.0f);
    counter.Advance(10 * second);
    app->AdvanceTime();
    EXPECT_FALSE(app->IsQuitPosted());
    app->WindowMessage(GAMEMESSAGE::Activate, 0);
    EXPECT_EQ(app->GetClock().GetScale(), 1.0f);
    app->AdvanceTime();
    EXPECT_TRUE(app->IsQuitPosted());
    SplashExit();
}

// Without the focus a game of one player stops; a network game goes on,
// or its host would stop answering its clients.
TEST_F(GameApplicationTest, LosingTheFocusStopsOnlyAGameOfOnePlayer)
{
    struct Case {
        const char* name;
        bool network;
        float scaleUnfocused;
        bool timeGoesOn;
    };
    // The order of the cases matters. The server made by JoinSomewhere stays with main for the
    // rest of the test, so the game of one player has to come first.
    for (const Case c : {Case{"one player", false, 0.0f, false}, Case{"network game", true, 1.0f, true}}) {
        SCOPED_TRACE(c.name);
        if (c.network)
            main->JoinSomewhere();
        auto* mission = new TestMission(main);
        main->SetMission(mission);
        // A frame with the focus comes before the count is taken, so that what is compared is just
        // the frame that runs without it.
        app->AdvanceTime();
        const int before = mission->realTimes;
        app->WindowMessage(GAMEMESSAGE::Deactivate, 0);
        EXPECT_EQ(app->GetClock().GetScale(), c.scaleUnfocused);
        counter.Advance(counter.Frequency());
        app->AdvanceTime();
        // TestMission counts the real-time events it gets, so a higher count means that the frame
        // still drove the mission. The scale alone would not show that.
        EXPECT_EQ(mission->realTimes > before, c.timeGoesOn);
        app->WindowMessage(GAMEMESSAGE::Activate, 0);
        EXPECT_EQ(app->GetClock().GetScale(), 1.0f);
        main->SetMission(nullptr);
    }
}

// The game draws its own pointer: the system's one is hidden over its
// window while the program runs, and shown again when it ends.
TEST(GameApplicationWindow, HidesTheSystemPointerWhileItRuns)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    pl::SetDataRoot(root.Path());
    // The headless mode is set on the class, not on one window, and comes before Create so that
    // this window is made under it. It is switched back at the end, as is the data root, because
    // both would last beyond this test.
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("pointer", 320, 240, false));
    ASSERT_TRUE(window.IsSystemPointerShown());
    pl::InputBuffer input;
    SteppedCounter counter{20};
    Factory factory;
    GameApplication::Setup s;
    s.window = &window;
    s.input = &input;
    s.counter = &counter;
    s.screens = &factory;
    {
        // The inner block ends the application while the window still lives. Its constructor hides
        // the pointer and its destructor has to show it again, which could not be asked of a
        // window already destroyed.
        App app(s);
        EXPECT_FALSE(window.IsSystemPointerShown());
    }
    EXPECT_TRUE(window.IsSystemPointerShown());
    window.Destroy();
    pl::Window::SetHeadless(false);
    pl::SetDataRoot("");
}

// The window's close is answered and ignored, over the menus as over the
// paint room, and shows no quit splash: the menu's Quit and "quit" end
// the program.
TEST_F(GameApplicationTest, ClosingTheWindowLeavesTheProgramRunning)
{
    // PumpMessages answers false once a quit is posted, so its true before and after each close is
    // the sign that the program goes on.
    EXPECT_TRUE(app->PumpMessages());
    app->WindowMessage(GAMEMESSAGE::Close, 0);
    EXPECT_TRUE(app->PumpMessages());
    console->Execute("paintroom");
    ASSERT_NE(factory.last[GAMESCREEN::PaintRoom], nullptr);
    app->WindowMessage(GAMEMESSAGE::Close, 0);
    app->WindowMessage(GAMEMESSAGE::Close, 0);
    EXPECT_TRUE(app->PumpMessages());
    EXPECT_FALSE(app->IsQuitPosted());
    EXPECT_FALSE(app->IsQuitSplash());
}

// This screen is handed raw counter ticks: 0 on its first step, then the 1234 ticks that passed.
// Once it is hidden with no air force chosen, the next step drops it altogether, where a hidden
// house editor would be kept. The pointer to it is stale after that.
TEST_F(GameApplicationTest, AMissionSelectionClosedWithoutAnAirForceShowsTheMainMenuAgain)
{
    console->Execute("briefing");
    Screen* selection = factory.last[GAMESCREEN::MissionSelection];
    ASSERT_NE(selection, nullptr);
    app->StepScreens(counter.Now());
    counter.Advance(1234);
    app->StepScreens(counter.Now());
    EXPECT_EQ(selection->steps, std::vector<float>({0.0f, 1234.0f})) << "counter ticks, not seconds";
    console->Execute("set playerairforce none");
    selection->shown = false;
    app->StepScreens(counter.Now());
    EXPECT_EQ(app->GetScreen(GAMESCREEN::MissionSelection), nullptr);
}

} // namespace

namespace {

// The bindings are saved when the application is destroyed, so the test destroys it by hand and
// then reads the file. Nothing has been bound or read, and writing the empty tables would wipe the
// player's settings. The text must still stand at position 0 of the file.
TEST_F(GameApplicationTest, EndingBeforeTheBindingsAreReadKeepsThoseOfUserIni)
{
    {
        std::ofstream ini(root.File("user.ini"));
        ini << "bind p  \"pause_toggle\"\nMouseView false\n";
    }
    app.reset();
    EXPECT_EQ(ReadFile(root.File("user.ini")).find("bind p  \"pause_toggle\"\nMouseView false\n"), 0u)
        << ReadFile(root.File("user.ini"));
}

// The counterpart: one changed binding is enough for the tables to be written at the end, with no
// "controls_save".
TEST_F(GameApplicationTest, EndingAfterABindingChangedSavesTheTables)
{
    app->Bind("q", "status");
    app.reset();
    EXPECT_NE(ReadFile(root.File("user.ini")).find("bind q  \"status\"\n"), std::string::npos);
}

} // namespace

namespace {

// The same application with its front end already open, which gives the tests a main menu that
// records what reaches it. The application owns that screen; menu is a plain pointer to it and is
// good until TearDown.
class FrontEndTest : public AppFixture {
protected:
    // The base comes first, since it makes the application that opens the front end. The test's
    // own data root has no user.ini, so opening it also installs the default bindings.
    void SetUp() override
    {
        AppFixture::SetUp();
        app->OpenFrontEnd();
        menu = factory.last[GAMESCREEN::MainMenu];
        ASSERT_NE(menu, nullptr);
    }
    Screen* menu = nullptr;
};

TEST_F(FrontEndTest, TheEndOfTheIntroInstallsTheDefaultsWithoutUserIni)
{
    EXPECT_STREQ(app->GetBinding("p"), "pause_toggle");
    EXPECT_EQ(factory.made[GAMESCREEN::MainMenu], 1);
    app->OpenFrontEnd();
    EXPECT_EQ(factory.made[GAMESCREEN::MainMenu], 1) << "one main menu";
}

// The open console has the keyboard: the screen below it (and any dialog)
// sees none of the keys typed into it, and gets them again once it closes.
TEST_F(FrontEndTest, TheOpenConsoleTakesEveryKey)
{
    Key(pl::key::Grave, true);
    Key(pl::key::Grave, false);
    ASSERT_TRUE(console->IsActive());
    // Escape and Enter are among the keys because a menu would act on them. Press and release are
    // both sent, as either one getting through would be wrong.
    for (int code : {int(pl::key::S), int(pl::key::Enter), int(pl::key::Escape), int(pl::key::Backspace)}) {
        Key(code, true);
        Key(code, false);
    }
    EXPECT_TRUE(menu->inputs.empty()) << menu->inputs.size() << " keys reached the main menu";
    Key(pl::key::Grave, true);
    Key(pl::key::Grave, false);
    ASSERT_FALSE(console->IsActive());
    Key(pl::key::S, true);
    EXPECT_EQ(menu->inputs.size(), 1u);
}

// In the front end the bare "menu" does not bring a hidden main menu back; it takes "menu true",
// which raises the splash over it. The press that ends the splash is used up by it: the menu's
// record stays empty until the next key.
TEST_F(FrontEndTest, MenuTrueShowsTheMainMenuAndTheSplashUntilEscape)
{
    console->Execute("menu false");
    EXPECT_FALSE(menu->shown);
    console->Execute("menu");
    EXPECT_FALSE(menu->shown);
    console->Execute("menu true");
    EXPECT_TRUE(menu->shown);
    EXPECT_TRUE(app->IsSplashShown());
    EXPECT_TRUE(IsSplashShown());
    // The splash takes every event; Escape or Space ends it.
    Key(pl::key::D, true);
    Key(pl::key::Escape, false);
    EXPECT_TRUE(menu->inputs.empty());
    Key(pl::key::Space, true);
    EXPECT_FALSE(app->IsSplashShown());
    EXPECT_FALSE(IsSplashShown());
    EXPECT_TRUE(menu->inputs.empty());
    // Now the shown main menu gets the keys, not the bindings.
    Key(pl::key::D, true);
    Key(pl::key::D, false);
    Event(INPUT_MOUSE_DOWN, 0);
    Event(INPUT_MOUSE_Y, 3);
    EXPECT_EQ(menu->inputs.size(), 4u);
    EXPECT_TRUE(app->sent.empty());
}

// A key whose press the splash or the credits took has its release taken
// too: what comes up after them (the main menu, whose Escape release logs
// out, or a dialog) never hears the release of a press it did not see.
// Their next press and release are theirs as ever.
TEST_F(FrontEndTest, TheReleaseOfAKeyTheSplashOrTheCreditsTookReachesNothingElse)
{
    const struct {
        const char* command;
        int key;
    } cases[] = {{"menu true", pl::key::Escape}, {"menu true", pl::key::Space}, {"creds", pl::key::Escape}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + std::string(" ") + std::to_string(c.key));
        console->Execute("%s", c.command);
        Key(c.key, true);
        // Ended credits are removed in this step and the main menu returns, so the release that
        // follows meets a menu ready to hear it. In the splash cases the menu is shown already.
        app->StepScreens(counter.Now());
        ASSERT_FALSE(app->IsSplashShown());
        ASSERT_EQ(app->GetScreen(GAMESCREEN::Credits), nullptr);
        ASSERT_TRUE(menu->shown);
        menu->inputs.clear();
        Key(c.key, false);
        EXPECT_TRUE(menu->inputs.empty()) << "the release of the press that ended it";
        // Taking the release is good for one time. If the mark on the key were not cleared, this
        // second pair would lose its release too.
        Key(c.key, true);
        Key(c.key, false);
        EXPECT_EQ(menu->inputs.size(), 2u);
    }
}

// Escape leaves the new-pilot dialog for the login, as Cancel does; the
// release of an Escape pressed before the dialog came up (the one that
// skipped the intro) leaves it open.
TEST_F(FrontEndTest, EscapeLeavesTheNewPilotDialogButNotTheReleaseOfAnEarlierPress)
{
    // The splash serves as the thing that came before the dialog: the Escape press ends it, and
    // the dialog is opened while that key is still down.
    console->Execute("menu true");
    Key(pl::key::Escape, true);
    auto* dialog = new MmNewPilot(main);
    main->ForceActiveWindow(dialog, true);
    // The handle is kept because the dialog is gone after it closes and its pointer can no longer
    // be asked. Looking the handle up in main tells whether the window still exists.
    const unsigned handle = dialog->GetHandle();
    Key(pl::key::Escape, false);
    ASSERT_EQ(main->GetWindow(handle), dialog) << "the earlier press's release";
    // Wherever the focus is, the field or the photos.
    dialog->SetActiveChild(dialog->GetPhotos());
    Key(pl::key::Escape, true);
    EXPECT_EQ(main->GetWindow(handle), dialog) << "on the release, not the press";
    Key(pl::key::Escape, false);
    EXPECT_EQ(main->GetWindow(handle), nullptr);
    EXPECT_NE(dynamic_cast<MmLogin*>(main->GetActiveWindow()), nullptr) << "the login";
    EXPECT_TRUE(menu->inputs.empty()) << "the dialog's keys are its own";
}

// The skip keys of an intro that ended stay the intro's until the front
// end has been drawn, and for the grace after its first frame: a slow load
// of the front end used up the grace before the player saw it, and the
// Escape meant for the intro, handled after the load, closed the new-pilot
// dialog under it. The loading screens drawn meanwhile are not the front end.
TEST_F(AppFixture, TheIntrosSkipGraceCountsFromTheFrontEndsFirstFrame)
{
    // Built on AppFixture directly, because FrontEndTest would already have opened the front end
    // before the intro's end could be played.
    const int64_t second = counter.Frequency();
    console->Execute("open_screen");
    // Acts out a slow load. While the main menu is being made the counter moves ten seconds on,
    // longer than the whole grace, and a loading frame is drawn. A grace counted from the intro's
    // end or from that frame would be over before the player saw anything.
    factory.making = [&](GAMESCREEN kind) {
        if (kind != GAMESCREEN::MainMenu)
            return;
        counter.Advance(10 * second);
        console->Execute("invoke_update");
    };
    app->IntroEnded();
    Screen* menu = factory.last[GAMESCREEN::MainMenu];
    ASSERT_NE(menu, nullptr);
    // Pressed during the load, handled after it: the intro's.
    Key(pl::key::Escape, true);
    Key(pl::key::Escape, false);
    EXPECT_TRUE(menu->inputs.empty()) << "an Escape before the front end showed";
    counter.Advance(5 * second);
    Key(pl::key::Space, true);
    Key(pl::key::Space, false);
    EXPECT_TRUE(menu->inputs.empty()) << "however long it takes to show";
    app->Render();
    // The grace in counter ticks, less one: the last moment at which a key still belongs to the
    // intro. The single tick added further down crosses the limit.
    counter.Advance(IntroSkipGrace::kGraceMs * second / 1000 - 1);
    Key(pl::key::Escape, true);
    Key(pl::key::Escape, false);
    EXPECT_TRUE(menu->inputs.empty()) << "at the grace's last tick after the first frame";
    // A second frame inside the grace. If each frame started the count anew, the key one tick
    // later would still be swallowed.
    app->Render();
    counter.Advance(1);
    Key(pl::key::Escape, true);
    EXPECT_EQ(menu->inputs.size(), 1u) << "three seconds after the first frame, later frames no matter";
}

// The same limit as for the quit splash, with the same need for a first AdvanceTime to take the
// start, but here the splash just goes away. It is still up one tick before 90 seconds and gone
// exactly at them.
TEST_F(FrontEndTest, TheSplashGoesAfterNinetyWholeSeconds)
{
    console->Execute("menu true");
    const int64_t second = counter.Frequency();
    app->AdvanceTime();
    counter.Advance(90 * second - 1);
    app->AdvanceTime();
    EXPECT_TRUE(app->IsSplashShown());
    counter.Advance(1);
    app->AdvanceTime();
    EXPECT_FALSE(app->IsSplashShown());
    EXPECT_FALSE(IsSplashShown());
}

TEST_F(FrontEndTest, IngameHidesAndShowsTheMainMenu)
{
    console->Execute("set ingame true");
    EXPECT_FALSE(menu->shown);
    EXPECT_FALSE(main->IsMouseCursorVisible());
    console->Execute("set ingame false");
    EXPECT_TRUE(menu->shown);
    EXPECT_TRUE(main->IsMouseCursorVisible());
}

// The command hides the main menu at once, while its return waits for a StepScreens that finds the
// opened screen hidden. The step in between, with the screen still shown, makes sure that the menu
// does not come back too early.
TEST_F(FrontEndTest, TheMainMenuComesBackAfterTheScreensItOpened)
{
    const struct {
        const char* command;
        GAMESCREEN screen;
    } cases[] = {{"edithouse", GAMESCREEN::HouseEditor}, {"paintroom", GAMESCREEN::PaintRoom},
                 {"creds", GAMESCREEN::Credits}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        console->Execute("%s", c.command);
        EXPECT_FALSE(menu->shown);
        Screen* screen = factory.last[c.screen];
        ASSERT_NE(screen, nullptr);
        app->StepScreens(counter.Now());
        EXPECT_FALSE(menu->shown);
        screen->shown = false;
        app->StepScreens(counter.Now());
        EXPECT_TRUE(menu->shown);
    }
}

// The factory returns null for these two kinds. The main menu must not stay hidden then, as there
// would be no screen left whose closing could bring it back.
TEST_F(FrontEndTest, AScreenThatCannotBeMadeLeavesTheMainMenuShown)
{
    factory.lacking = {GAMESCREEN::HouseEditor, GAMESCREEN::PaintRoom};
    for (const char* command : {"edithouse", "paintroom"}) {
        SCOPED_TRACE(command);
        console->Execute("%s", command);
        EXPECT_TRUE(menu->shown);
        EXPECT_EQ(main->GetActiveWindow(), nullptr);
        app->StepScreens(counter.Now());
        EXPECT_TRUE(menu->shown);
    }
}

// Leaving hides the editor without destroying it, so the pointer stays good over the steps and the
// command shows the same object again.
TEST_F(FrontEndTest, TheHouseEditorLeftComesBackWithTheCommand)
{
    console->Execute("edithouse");
    Screen* editor = factory.last[GAMESCREEN::HouseEditor];
    ASSERT_NE(editor, nullptr);
    app->StepScreens(counter.Now());
    editor->Show(false); // its exit window's Yes
    app->StepScreens(counter.Now());
    EXPECT_TRUE(menu->shown);
    console->Execute("edithouse");
    EXPECT_EQ(factory.made[GAMESCREEN::HouseEditor], 1) << "the one editor, not a second";
    EXPECT_TRUE(editor->shown);
    EXPECT_FALSE(menu->shown);
}

// Four calls of StepScreens give three steps: 0 for the first, 0.25 for a quarter of a second,
// none while hidden, and 0 again on the return. The two seconds that passed around the hidden call
// are dropped, so the editor gets no sudden jump.
TEST_F(FrontEndTest, TheHouseEditorStepsInSecondsWhileShown)
{
    console->Execute("edithouse");
    Screen* editor = factory.last[GAMESCREEN::HouseEditor];
    ASSERT_NE(editor, nullptr);
    app->StepScreens(counter.Now());
    counter.Advance(counter.Frequency() / 4);
    app->StepScreens(counter.Now());
    editor->shown = false;
    counter.Advance(counter.Frequency());
    app->StepScreens(counter.Now());
    editor->shown = true;
    counter.Advance(counter.Frequency());
    app->StepScreens(counter.Now());
    // Hidden time is not made up when it comes back.
    EXPECT_EQ(editor->steps, std::vector<float>({0.0f, 0.25f, 0.0f}));
}

// The paint room is kept like the house editor: hidden on leaving, and shown again by the command
// as the same object.
TEST_F(FrontEndTest, ThePaintRoomLeftComesBackWithTheCommand)
{
    console->Execute("paintroom");
    Screen* room = factory.last[GAMESCREEN::PaintRoom];
    ASSERT_NE(room, nullptr);
    app->StepScreens(counter.Now());
    room->Show(false);  // its exit window's Yes
    app->StepScreens(counter.Now());
    EXPECT_TRUE(menu->shown);
    console->Execute("paintroom");
    EXPECT_EQ(factory.made[GAMESCREEN::PaintRoom], 1) << "the one paint room, not a second";
    EXPECT_TRUE(room->shown);
    EXPECT_FALSE(menu->shown);
}

// As for the house editor, the time base starts afresh after a hidden spell: 0, then 0.5 for half
// a second, then 0 on the return.
TEST_F(FrontEndTest, ThePaintRoomStepsInSecondsWhileShown)
{
    console->Execute("paintroom");
    Screen* room = factory.last[GAMESCREEN::PaintRoom];
    ASSERT_NE(room, nullptr);
    app->StepScreens(counter.Now());
    counter.Advance(counter.Frequency() / 2);
    app->StepScreens(counter.Now());
    room->shown = false;
    counter.Advance(counter.Frequency());
    app->StepScreens(counter.Now());
    room->shown = true;
    counter.Advance(counter.Frequency());
    app->StepScreens(counter.Now());
    // Hidden time is not made up when it comes back.
    EXPECT_EQ(room->steps, std::vector<float>({0.0f, 0.5f, 0.0f}));
}

// The hidden menu gets no step at all, not one of zero length, so two entries stand for three
// calls.
TEST_F(FrontEndTest, TheMainMenuStepsInSecondsWhileShown)
{
    app->StepScreens(counter.Now());
    counter.Advance(counter.Frequency() / 4);
    app->StepScreens(counter.Now());
    menu->shown = false;
    counter.Advance(counter.Frequency());
    app->StepScreens(counter.Now());
    EXPECT_EQ(menu->steps, std::vector<float>({0.0f, 0.25f}));
}

} // namespace

// The debug overlay's last line counts the particles and clusters alive.
TEST(GameApplicationOverlay, TheParticleLineCountsParticlesClustersAndTheirBytes)
{
    // The counts cover the whole process, so clusters left by something else are taken as the
    // starting point instead of assuming zero.
    const unsigned clusters = NfParticleCluster::GetClusterCount();
    const unsigned particles = NfParticleCluster::GetTotalParticleCount();
    // The bytes are 52 for a cluster and 120 for a particle. The two clusters with 13 particles
    // made below therefore add 2 * 52 + 13 * 120 = 1664 to the figure.
    auto expected = [](unsigned c, unsigned p) {
        return "Particles: " + std::to_string(p) + " Clusters: " + std::to_string(c) + " ( " +
               std::to_string(c * 52 + p * 120) + " bytes )";
    };
    EXPECT_EQ(GameApplication::ParticleLine(), expected(clusters, particles));
    {
        // The clusters live just for this block, so that the last check sees both counts fall back
        // when they are destroyed.
        NfParticleCluster smoke(nullptr), sparks(nullptr);
        smoke.CreateParticles(10);
        sparks.CreateParticles(3);
        EXPECT_EQ(GameApplication::ParticleLine(), expected(clusters + 2, particles + 13));
    }
    EXPECT_EQ(GameApplication::ParticleLine(), expected(clusters, particles));
}
