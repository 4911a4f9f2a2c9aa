// The dogfight's setup and score windows: what the setup's fields start
// with and what OK writes, the score list's order, one score window at a
// time, and Escape and Enter that close it only when pressed and released
// in it.
#include "ModesTestKit.h"
#include "modes/dogfight/DogfightSetup.h"
#include "modes/dogfight/DogfightStatus.h"
#include "modes/dogfight/DogfightStatusEntry.h"
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/root/InputEvent.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/GadTextEdit.h"
#include "voengine/gui/GuiMessage.h"

#include <cstring>
#include <optional>

namespace {

// The fixture adds three shortcuts to the shared mode game. Button clicks go straight to the setup
// window's handler, while keys go in through main, so the window active at that moment decides
// what they do. Results are read back from console variables or from the windows themselves.
class DogfightWindows : public modestest::ModeGame {
protected:
    std::string Variable(const char* name)
    {
        // A missing variable reads as "(none)", which keeps "never written" apart from "written as
        // empty" and avoids building a string from null.
        const char* v = console->GetStringVariable(name);
        return v ? v : "(none)";
    }
    void Click(DogfightSetup* setup, GadTextButton* button, VOWINDOWEVENT code)
    {
        // The event carries the button's own handle, so the handler can tell OK from Cancel.
        // Main's input path is not involved, and the tests still read the setup window after the
        // click that closes it.
        VoWindowEvent e(button->GetHandle(), code, nullptr);
        setup->WindowEvent(&e);
    }
    void Key(uint32_t kind, int code)
    {
        InputEvent e;
        e.kind = kind;
        e.code = code;
        main->Input(&e);
    }
};

} // namespace

TEST_F(DogfightWindows, TheSetupFieldsStartWithTheVariablesInRange)
{
    struct Case {
        const char* maxplayers; // null: no variable
        const char* shown;
    };
    // A value outside 1 to 8, or one that is not wholly a number, falls back to 4 and is not moved
    // to the nearest bound: "0" and "9" both show 4, and "5x" is not read as 5. OK treats its
    // input differently and clamps it.
    const Case cases[] = {{nullptr, "4"}, {"1", "1"}, {"8", "8"}, {"0", "4"}, {"9", "4"}, {"16", "4"},
                          {"two", "4"},   {"", "4"},   {"5x", "4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxplayers ? c.maxplayers : "(none)");
        // No variable and an empty one are separate cases, so the null row has to delete it;
        // setting "" would only repeat the later row.
        if (c.maxplayers)
            Set("maxplayers", c.maxplayers);
        else
            console->DelVariable("maxplayers");
        auto* setup = new DogfightSetup;
        EXPECT_STREQ(setup->GetPlayerField()->GetText(), c.shown);
        EXPECT_EQ(main->GetActiveWindow(), setup) << "modal";
        main->CloseAllWindows();
    }
    console->DelVariable("dogfight_timelimit");
    Set("dogfight_fraglimit", "12");
    auto* setup = new DogfightSetup;
    // With its variable deleted the time limit shows 0, while the frag limit next to it shows the
    // 12 just set.
    EXPECT_STREQ(setup->GetTimeField()->GetText(), "0");
    EXPECT_STREQ(setup->GetFragField()->GetText(), "12");
    EXPECT_EQ(setup->GetPlayerField()->GetMaxLength(), 3u);
    EXPECT_EQ(setup->GetTimeField()->GetMaxLength(), 4u);
    EXPECT_EQ(std::string(setup->GetCaption()), Text(160));
    EXPECT_EQ(setup->GetSize().x, 355.0f);
    EXPECT_EQ(setup->GetSize().y, 190.0f);
    EXPECT_FALSE(setup->ReqDeactivate());
}

TEST_F(DogfightWindows, OkWritesTheSetLinesWithThePlayerLimitInItsOneRange)
{
    struct Case {
        const char* players;
        const char* time;
        const char* frags;
        const char* maxplayers;
        const char* timelimit;
        const char* fraglimit;
    };
    // The player count is clamped here: "9" and "16" are written as 8, "0" and an empty field as
    // 1. Empty time and frag fields are written as 0.
    const Case cases[] = {
        {"4", "10", "20", "4", "10", "20"}, {"", "0", "0", "1", "0", "0"}, {"1", "", "", "1", "0", "0"},
        {"8", "9999", "9999", "8", "9999", "9999"}, {"9", "5", "3", "8", "5", "3"}, {"16", "1", "1", "8", "1", "1"},
        {"0", "1", "1", "1", "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("players '") + c.players + "'");
        // Each new window starts from what the previous case wrote, so all three fields are set
        // below, the empty ones too.
        auto* setup = new DogfightSetup;
        // What reaches the handler, whatever the fields let a user type.
        setup->GetPlayerField()->SetText(c.players);
        setup->GetTimeField()->SetText(c.time);
        setup->GetFragField()->SetText(c.frags);
        // A press is no click.
        Click(setup, setup->GetOkButton(), VOWINDOWEVENT_ON);
        EXPECT_TRUE(setup->IsAlive());
        Click(setup, setup->GetOkButton(), VOWINDOWEVENT_OFF);
        EXPECT_FALSE(setup->IsAlive()) << "OK closes the window";
        EXPECT_EQ(Variable("maxplayers"), c.maxplayers);
        EXPECT_EQ(Variable("dogfight_timelimit"), c.timelimit);
        EXPECT_EQ(Variable("dogfight_fraglimit"), c.fraglimit);
        // No field is filled in for this one, yet each OK leaves it at "false". The Cancel test
        // relies on that.
        EXPECT_EQ(Variable("dogfight_teamplay"), "false");
        main->CloseAllWindows();
    }
}

TEST_F(DogfightWindows, CancelClosesWithoutWritingAnything)
{
    Set("maxplayers", "6");
    Set("dogfight_timelimit", "15");
    auto* setup = new DogfightSetup;
    // The typed values differ from the stored 6 and 15, so a write by Cancel would show.
    setup->GetPlayerField()->SetText("2");
    setup->GetTimeField()->SetText("3");
    Click(setup, setup->GetCancelButton(), VOWINDOWEVENT_OFF);
    EXPECT_FALSE(setup->IsAlive());
    EXPECT_EQ(Variable("maxplayers"), "6");
    EXPECT_EQ(Variable("dogfight_timelimit"), "15");
    // OK would have set this to "false", so its absence shows that the writing step did not run at
    // all.
    EXPECT_EQ(Variable("dogfight_teamplay"), "(none)");
}

namespace {

struct Score {
    const char* name;
    int frags, deaths;
};

} // namespace

TEST_F(DogfightWindows, TheScoreListShowsMostFragsFirstThenFewestDeaths)
{
    Host();
    // The rows are given out of order on purpose. Two have 5 frags, so only their deaths, 2
    // against 7, can order them, and -1 must come below 0.
    const Score scores[] = {{"Fivefold", 5, 7}, {"Sixer", 6, 9}, {"Careful", 5, 2}, {"Unlucky", -1, 3},
                            {"Novice", 0, 0}};
    // The local player is the first of the server's list.
    NfPlayer* players[5] = {server->GetLocalPlayer(), AddPlayer(2), AddPlayer(3), AddPlayer(4), AddPlayer(5)};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(players[i], nullptr);
        players[i]->stats.frags = scores[i].frags;
        players[i]->stats.deaths = scores[i].deaths;
    }
    VoWindow* shown = DogfightStatus::Show();
    auto* status = dynamic_cast<DogfightStatus*>(shown);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(main->GetActiveWindow(), status);
    // The five pairs of frags and deaths all differ, so a pair is enough to tell which player a
    // row belongs to.
    std::vector<std::pair<int, int>> order;
    for (GadListboxEntry* e = status->GetList()->GetFirstEntry(); e; e = e->GetNextEntry()) {
        auto* row = dynamic_cast<DogfightStatusEntry*>(e);
        ASSERT_NE(row, nullptr);
        order.push_back({row->GetFrags(), row->GetDeaths()});
    }
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{6, 9}, {5, 2}, {5, 7}, {0, 0}, {-1, 3}}));
    auto* first = dynamic_cast<DogfightStatusEntry*>(status->GetList()->GetFirstEntry());
    EXPECT_EQ(first->GetScoreText(), "6 / 9");
    EXPECT_EQ(status->GetList()->GetSelected(), first) << "the first row is selected";
    // A snapshot: later kills do not change it.
    players[0]->stats.frags = 40;
    // In a live list the changed player's 40 frags would now lead; the first row still holds the 6
    // it was built with.
    EXPECT_EQ(dynamic_cast<DogfightStatusEntry*>(status->GetList()->GetFirstEntry())->GetFrags(), 6);
}

TEST_F(DogfightWindows, TheScoreListCountsTheDeathsAKillInANetworkGameRecords)
{
    Host();
    NfPlayer* victim = AddPlayer(2);
    ASSERT_NE(victim, nullptr);
    // A network game's kill scores the victim's death as a player death.
    NfEvent death(0u, EVENT_PLAYER_STAT_PDEATH);
    victim->ProcessEvent(&death);
    // Checked before the window opens, so a failure in counting is not mistaken for one in the
    // list. This counter is separate from the deaths field the sorting test fills, and the list
    // must take in both.
    ASSERT_EQ(victim->stats.playerDeaths, 1);
    auto* status = dynamic_cast<DogfightStatus*>(DogfightStatus::Show());
    ASSERT_NE(status, nullptr);
    std::vector<std::string> rows;
    for (GadListboxEntry* e = status->GetList()->GetFirstEntry(); e; e = e->GetNextEntry())
        rows.push_back(dynamic_cast<DogfightStatusEntry*>(e)->GetScoreText());
    // Both players have no frags, so the host's 0 deaths put it above the victim's 1.
    EXPECT_EQ(rows, (std::vector<std::string>{"0 / 0", "0 / 1"}));
}

TEST_F(DogfightWindows, OpeningTheScoresAgainReplacesTheWindowEvenWhileItIsActive)
{
    Host();
    VoWindow* first = DogfightStatus::Show();
    ASSERT_NE(first, nullptr);
    // The handle is saved because the second Show may delete the first window; looking it up later
    // does not touch the old pointer.
    const unsigned firstHandle = first->GetHandle();
    ASSERT_EQ(main->GetActiveWindow(), first);
    VoWindow* second = DogfightStatus::Show();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(main->GetWindow(firstHandle), nullptr) << "the first is gone";
    EXPECT_EQ(main->GetActiveWindow(), second);
    EXPECT_EQ(DogfightStatus::GetKept(), second);
    // Closed by the framework: nothing is kept, and the next one opens.
    main->CloseAllWindows();
    // The window was closed without going through Show, and the kept pointer must still be
    // cleared, or it would outlive its window.
    EXPECT_EQ(DogfightStatus::GetKept(), nullptr);
    EXPECT_EQ(main->GetActiveWindow(), nullptr);
    EXPECT_NE(DogfightStatus::Show(), nullptr);
}

TEST_F(DogfightWindows, EscapeAndEnterCloseTheScoresOnlyWhenPressedAndReleasedInThem)
{
    Host();
    struct Case {
        const char* what;
        int key;
        bool pressHere;
        bool closes;
    };
    // The last row is pressed and released in the window like the first two, so it shows that the
    // key itself matters too.
    const Case cases[] = {
        {"Escape here", DogfightStatus::kKeyEscape, true, true},
        {"Enter here", DogfightStatus::kKeyEnter, true, true},
        {"Escape pressed elsewhere", DogfightStatus::kKeyEscape, false, false},
        {"Enter pressed elsewhere", DogfightStatus::kKeyEnter, false, false},
        {"another key", 57, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases that do not close the window leave it open, so each one starts by clearing it.
        main->CloseAllWindows();
        if (!c.pressHere) {
            // Another modal window takes the press, then goes.
            auto* other = new GuiMessage("Other", "pressed here");
            ASSERT_EQ(main->GetActiveWindow(), other);
            Key(INPUT_KEY_DOWN, c.key);
            // With the other window gone before the scores open, they receive only the release and
            // have seen no press of their own.
            main->CloseAllWindows();
        }
        VoWindow* status = DogfightStatus::Show();
        const unsigned handle = status->GetHandle();
        ASSERT_EQ(main->GetActiveWindow(), status);
        if (c.pressHere)
            Key(INPUT_KEY_DOWN, c.key);
        EXPECT_EQ(main->GetWindow(handle), status) << "a press alone never closes";
        Key(INPUT_KEY_UP, c.key);
        // A closed window is deleted after the input event.
        EXPECT_EQ(main->GetWindow(handle) == nullptr, c.closes);
        // The kept pointer must go exactly when the window does: cleared after a close, still set
        // when the key was ignored.
        EXPECT_EQ(DogfightStatus::GetKept() == nullptr, c.closes);
    }
}
