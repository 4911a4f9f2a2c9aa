// The unit settings window: what it shows, what Ok stores and what it
// refuses to store.
#include "game/app/AppTestKit.h"

#include "editors/house/objects/LevelModel.h"
#include "editors/house/objects/LevelObjectList.h"
#include "editors/house/objects/ObjectCatalogEntry.h"
#include "editors/house/objects/UnitSettingsWindow.h"
#include "voengine/gui/GadCheckbox.h"
#include "voengine/gui/GadHorizDragbar.h"
#include "voengine/gui/GadTextEdit.h"

#include <climits>
#include <memory>

namespace {

// Opens the window on a unit whose skill and stay flag differ from the defaults, so a test can
// tell values read from the unit from values the window starts with. Tests may delete the window
// and put another in its place; TearDown frees whichever one is left.
class UnitSettings : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        unit = new LevelModel(list, &entry);
        unit->SetName("bob");
        unit->skill = 20;
        unit->stayInRoom = 0;
        window = UnitSettingsWindow::Open(*unit);
    }
    void TearDown() override
    {
        // The window was built on the unit, so it goes before the list deletes the unit.
        delete window;
        list.DeleteAll();
        AppFixture::TearDown();
    }
    // Hands the window the event of a released button directly, without a pointer or a drawn
    // frame.
    void Press(unsigned handle)
    {
        VoWindowEvent e(handle, VOWINDOWEVENT_OFF, nullptr);
        window->WindowEvent(&e);
    }
    void Ok() { Press(window->GetOkHandle()); }

    // Units point to this entry, so it is declared before the list and outlives it.
    ObjectCatalogEntry entry{nullptr, false, "Game\\Objects\\Units\\GuTank.object", "Tank", "Units"};
    LevelObjectList list;
    LevelModel* unit = nullptr;
    UnitSettingsWindow* window = nullptr;
};

TEST_F(UnitSettings, ShowsTheUnit)
{
    EXPECT_EQ(window->GetSize().x, 310.0f);
    EXPECT_EQ(window->GetSize().y, 320.0f);
    EXPECT_STREQ(window->GetCaption(), "Settings");
    // Bars run from 0 to 1 and the unit's values from 0 to 100: 50 shows as 0.5 and 20 as 0.2.
    EXPECT_FLOAT_EQ(window->GetBar(UnitSettingsWindow::kAggression)->GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(window->GetBar(UnitSettingsWindow::kSkill)->GetValue(), 0.2f);
    EXPECT_TRUE(window->GetAiBox()->GetState());
    EXPECT_FALSE(window->GetStayBox()->GetState());
    EXPECT_STREQ(window->GetTeamField()->GetText(), "0");
    EXPECT_STREQ(window->GetNameField()->GetText(), "bob");
    EXPECT_EQ(window->GetTeamField()->GetMaxLength(), 255u);
}

TEST_F(UnitSettings, OkStoresTheFieldsAndCloses)
{
    // The way back cuts off the fraction: 0.755 gives 75.5, stored as 75 and not rounded to 76.
    window->GetBar(UnitSettingsWindow::kSkill)->SetValue(0.755f);
    window->GetAiBox()->SetState(false);
    window->GetStayBox()->SetState(true);
    window->GetTeamField()->SetText("12ab");
    window->GetSquadField()->SetText("3");
    window->GetNameField()->SetText("Ace_2");
    window->GetPickupField()->SetText("PuFuel");
    Ok();
    // Closing marks the window as no longer alive but does not free it, so it can still be asked
    // here and is deleted in TearDown.
    EXPECT_FALSE(window->IsAlive());
    EXPECT_EQ(unit->skill, 75);
    EXPECT_EQ(unit->aggression, 50);
    EXPECT_EQ(unit->aiOn, 0);
    EXPECT_EQ(unit->stayInRoom, 1);
    EXPECT_EQ(unit->team, 12);
    EXPECT_EQ(unit->GetSquad(), "3");
    EXPECT_EQ(unit->GetName(), "Ace_2");
    EXPECT_EQ(unit->GetPickup(), "PuFuel");
}

TEST_F(UnitSettings, TheTeamIsItsLeadingNumber)
{
    struct Case {
        const char* text;
        int team;
    };
    // Reading stops at the first character that is not part of the number. Text without a leading
    // number gives 0, and one too large for an int gives the largest int.
    const Case cases[] = {{"12ab", 12}, {"ab", 0}, {"", 0}, {"-4", -4}, {"99999999999", INT_MAX}};
    for (const Case& c : cases) {
        window->GetTeamField()->SetText(c.text);
        // The first round closes the window, yet later rounds use it again: Ok on a closed window
        // still stores its fields.
        Ok();
        EXPECT_EQ(unit->team, c.team) << c.text;
    }
}

TEST_F(UnitSettings, EachBarSetsOnlyItsValue)
{
    // The order must follow the window's Bar values, because the loop index serves both as bar and
    // as place in this table.
    int* const values[UnitSettingsWindow::kBarCount] = {&unit->aggression, &unit->skill, &unit->attackPrio,
                                                         &unit->pickupPrio, &unit->patrolPrio};
    for (int bar = 0; bar < UnitSettingsWindow::kBarCount; ++bar) {
        for (int* v : values)
            *v = 50;
        // The window reads the unit when it is built, so a new one is needed after the values were
        // reset; the old one would still hold the last round's 0.9.
        delete window;
        window = new UnitSettingsWindow(*unit);
        window->GetBar(UnitSettingsWindow::Bar(bar))->SetValue(0.9f);
        Ok();
        for (int i = 0; i < UnitSettingsWindow::kBarCount; ++i)
            EXPECT_EQ(*values[i], i == bar ? 90 : 50) << "bar " << bar << ", value " << i;
    }
}

TEST_F(UnitSettings, CancelStoresNothing)
{
    // Ok would have stored 100 here, so the 50 found below shows that Cancel dropped the change.
    window->GetBar(UnitSettingsWindow::kAttack)->SetValue(1.0f);
    window->GetNameField()->SetText("other");
    Press(window->GetCancelHandle());
    EXPECT_FALSE(window->IsAlive());
    EXPECT_EQ(unit->attackPrio, 50);
    EXPECT_EQ(unit->GetName(), "bob");
    // Other events and buttons do nothing.
    delete window;
    window = new UnitSettingsWindow(*unit);
    Press(12345);
    // The right handle with another kind of event: the button acts on its release, so neither the
    // handle nor the event type is enough alone.
    VoWindowEvent drag(window->GetOkHandle(), VOWINDOWEVENT_DRAG, nullptr);
    window->WindowEvent(&drag);
    EXPECT_TRUE(window->IsAlive());
}

TEST_F(UnitSettings, RefusesWhatTheScriptCannotCarry)
{
    new LevelModel(list, &entry); // model1
    // New units go to the head of the list, so the first one is the unit just made and not bob.
    list.GetFirst()->AsModel()->SetName("Tom");
    struct Case {
        const char* what;
        const char* name;
        const char* squad;
        const char* pickup;
    };
    // Except for the cases about squad and pickup, the other fields are valid or empty, so the
    // refusal comes from the one named. The alphabet and six digits make 32 characters, one too
    // many; with five digits it is the longest name allowed.
    const Case cases[] = {
        {"an empty name", "", "", ""},
        {"a space", "two words", "", ""},
        {"a quote in the name", "a\"b", "", ""},
        {"32 characters", "abcdefghijklmnopqrstuvwxyz012345", "", ""},
        {"another unit's name in other letters", "tom", "", ""},
        {"a quote in the squad", "ok", "1\"", ""},
        {"a backslash in the pickup", "ok", "", "Pu\\Fuel"},
    };
    for (const Case& c : cases) {
        window->GetNameField()->SetText(c.name);
        window->GetSquadField()->SetText(c.squad);
        window->GetPickupField()->SetText(c.pickup);
        // A valid change goes along with the bad text. Skill must stay 20 and not become 100, so
        // all fields have to be checked before the first is stored.
        window->GetBar(UnitSettingsWindow::kSkill)->SetValue(1.0f);
        Ok();
        EXPECT_TRUE(window->IsAlive()) << c.what;
        EXPECT_FALSE(window->GetRefusal().empty()) << c.what;
        EXPECT_EQ(unit->GetName(), "bob") << c.what;
        EXPECT_EQ(unit->skill, 20) << c.what;
    }
    // The longest name.
    window->GetNameField()->SetText("abcdefghijklmnopqrstuvwxyz01234");
    // The last case left a backslash in the pickup field, which would have this Ok refused too.
    window->GetSquadField()->SetText("");
    window->GetPickupField()->SetText("");
    Ok();
    EXPECT_FALSE(window->IsAlive());
    EXPECT_EQ(unit->GetName(), "abcdefghijklmnopqrstuvwxyz01234");
}

} // namespace
