// The level script writer on its own: what each kind of unit and
// interactive object writes, and that no text of a level can change the
// script's statements.
#include "voengine/mission/files/VoLevelScript.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {
namespace levelscript {

// A unit that is valid as it stands, so a test changes just the field it is about. Only x is set,
// which is why the expected coordinates read 1.500000 followed by zeros.
VoLevelScript::Unit U(const char* type, const char* name, const char* room = "hall")
{
    VoLevelScript::Unit u;
    u.type = type;
    u.name = name;
    u.room = room;
    u.pos[0] = 1.5f;
    return u;
}

// Matches the exact text, so the expected pieces also pin down the indentation and the \r\n line
// ends.
bool Has(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

// The level name has to be a valid one, because a refused name makes the whole text empty, and
// every check that something is absent would then pass for nothing.
std::string Script(const std::vector<VoLevelScript::Unit>& units,
                   const std::vector<VoInteractiveRecord>& interactives = {})
{
    VoLevelScript s;
    s.levelName = "test";
    s.units = units;
    s.interactives = interactives;
    return s.Text();
}

// The type decides what a unit becomes, whatever its case: blue markers turn into m_ai members,
// green ones into m_loc members with rotation and room, and yellow ones into start positions. A
// member's name takes the unit's name with its first letter raised, so "way" gives m_aiWay.
// Without a name, blue and green markers are reduced to a remark, but a yellow one still counts.
TEST(LevelScript, MarkersAndUnits)
{
    const std::string s = Script({U("HeBlue", "way"), U("hegreen", "spot", "kitchen"), U("HeBlue", ""), U("HeGreen", ""),
                                  U("HEYELLOW", ""), U("HeYellow", "first"), U("puFuel", "model3"), U("GuTank", "bob")});
    EXPECT_TRUE(Has(s, "  coord3d   m_aiWay;\r\n"));
    EXPECT_TRUE(Has(s, "  coord3d   m_locSpot;\r\n  coord3d   m_locSpot_rot;\r\n  string    m_locSpot_room;\r\n"));
    EXPECT_TRUE(Has(s, "  int       m_uidFirst;\r\n")) << "a named start marker gets a member";
    EXPECT_TRUE(Has(s, "  int       m_uidBob;\r\n"));
    EXPECT_FALSE(Has(s, "m_uidModel3")) << "pickups get no member";
    EXPECT_FALSE(Has(s, "// Actor First")) << "nor a start marker an actor";
    EXPECT_TRUE(Has(s, "    m_aiWay = coord3d(1.500000, 0.000000, 0.000000);\r\n"));
    EXPECT_TRUE(Has(s, "    // Named location Spot\r\n    m_locSpot = coord3d(1.500000, 0.000000, 0.000000);\r\n"
                       "    m_locSpot_rot = coord3d(0.000000, 0.000000, 0.000000);\r\n    m_locSpot_room = \"kitchen\";\r\n"));
    EXPECT_EQ(s.find("    // Noname '' ignored.\r\n\r\n    // Noname '' ignored.\r\n") != std::string::npos, true)
        << "unnamed blue and green markers";
    // Both start markers, the unnamed one too.
    const size_t first = s.find("// Start position");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(s.find("// Start position", first + 1), std::string::npos);
    EXPECT_TRUE(Has(s, "    SpawnPickup( \"puFuel\", \"hall\", coord3d(1.500000, 0.000000, 0.000000), 30.000000 );\r\n"));
}

// Doors and switches read their first flag in opposite ways: a door with 1 gets DoorSetOpen, while
// for a switch it is the 0 that gets it and the 1 that writes nothing. The window's DoorLock line
// is written although all its arguments are false, so the line alone does not mean that something
// is locked.
TEST(LevelScript, DoorsWindowsAndSwitches)
{
    const std::string s = Script({}, {{"iadoor", "d1", {1, 1, 0, 1, 0, 0, 0, 1}},
                                      {"IaDoor", "d2", {0, 0, 0, 0, 0, 0, 0, 0}},
                                      {"IaWindow", "w1", {1, 1}},
                                      {"IaLightSwitch", "on", {1}},
                                      {"IaLightswitch", "off", {0}},
                                      {"IaHatch", "h1", {1, 1, 0, 0, 0, 0, 0, 0}},
                                      {"IaBlind", "b1", {1, 0}}});
    EXPECT_TRUE(Has(s, "    DoorSetOpen( GetActorByName(\"d1\") );\r\n"
                       "    DoorLock( GetActorByName(\"d1\"), true, false, false, false, false, true );\r\n"));
    EXPECT_FALSE(Has(s, "\"d2\"")) << "closed and unlocked: nothing";
    EXPECT_TRUE(Has(s, "    DoorSetOpen( GetActorByName(\"w1\") );\r\n"
                       "    DoorLock( GetActorByName(\"w1\"), false, false, false, false, false, false );\r\n"));
    EXPECT_FALSE(Has(s, "\"on\""));
    EXPECT_TRUE(Has(s, "    DoorSetOpen( GetActorByName(\"off\") );\r\n"));
    EXPECT_TRUE(Has(s, "    // Unknown type IaHatch\r\n    // Unknown type IaBlind\r\n"));
}

// Every text that reaches the script: one table of what a hostile or
// careless level may hold, none of which may leave its literal or comment.
TEST(LevelScript, NoTextOfALevelChangesItsStatements)
{
    struct Case {
        const char* what;
        VoLevelScript::Unit unit;
    };
    // These two start from a sound unit, so the pickup or the squad is the only reason it can be
    // left out.
    auto withPickup = [](const char* p) {
        VoLevelScript::Unit u = U("GuTank", "tank");
        u.pickup = p;
        return u;
    };
    auto withSquad = [](const char* p) {
        VoLevelScript::Unit u = U("GuTank", "tank");
        u.squad = p;
        return u;
    };
    // A name becomes part of a member's name, so a space already rules it out. Rooms, pickups and
    // types end up inside quotes, where a quote would close the literal and a trailing backslash
    // would swallow its closing quote. Lengths are refused from 32 characters for a name and from
    // 64 for a type; one character less is accepted further down.
    const Case cases[] = {
        {"a quote in a name", U("GuTank", "x\");Console(\"quit")},
        {"a space in a name", U("GuTank", "two words")},
        {"a line end in a name", U("GuTank", "a\nMissionFail(0);")},
        {"a name of 32 characters", U("GuTank", "abcdefghijklmnopqrstuvwxyz012345")},
        {"a name that is not ASCII", U("GuTank", "\xe9lan")},
        {"a quote in a room", U("GuTank", "tank", "hall\" );MissionFail(0);//")},
        {"a backslash in a pickup's room", U("PuFuel", "", "hall\\")},
        {"a quote in a pickup", withPickup("PuAmmo\" );Console(\"quit\");//")},
        {"a line end in a squad", withSquad("1\r\nMissionFail(0);")},
        {"a quote in a type", U("Gu\"Tank", "tank")},
        {"a type of 64 characters", U(std::string(64, 'G').c_str(), "tank")},
        {"a quote in a start marker's room", U("HeYellow", "", "a\"b")},
    };
    for (const Case& c : cases) {
        // One unit per script, so it is number 1 and nothing else can write the words searched
        // for. The remark checked first proves that there is a script at all, which gives the
        // absences after it their meaning.
        const std::string s = Script({c.unit});
        EXPECT_TRUE(Has(s, "    // Unit 1 left out: ")) << c.what;
        EXPECT_FALSE(Has(s, "Console")) << c.what;
        EXPECT_FALSE(Has(s, "MissionFail")) << c.what;
        EXPECT_FALSE(Has(s, "CreateActor")) << c.what;
        // The member's declaration has to go along with the statements, since it carries the name
        // too.
        EXPECT_FALSE(Has(s, "m_uid")) << c.what;
        EXPECT_FALSE(Has(s, "AddStartPos")) << c.what;
        EXPECT_FALSE(Has(s, "Pickup(")) << c.what;
    }
    // The last accepted forms.
    EXPECT_TRUE(Has(Script({U("GuTank", "abcdefghijklmnopqrstuvwxyz01234")}), "m_uidAbcdefghijklmnopqrstuvwxyz01234 ="));
    // A digit after the underscore is no trouble, as the prefix m_uid already starts the
    // identifier.
    EXPECT_TRUE(Has(Script({U("GuTank", "_9")}), "m_uid_9 ="));
    EXPECT_TRUE(Has(Script({U(std::string(63, 'G').c_str(), "tank")}), "CreateActor"));
    // An interactive object's name is a literal too.
    const std::string s = Script({}, {{"IaDoor", "d\"));Console(\"quit", {1, 0, 0, 0, 0, 0, 0, 0}}});
    EXPECT_FALSE(Has(s, "Console"));
    EXPECT_TRUE(Has(s, "    // An interactive object left out"));
}

// The comparison ignores case altogether and spans the kinds: "BOB" would have become m_aiBOB,
// which differs from m_uidBob, and is still left out. The first unit in the list keeps the name.
TEST(LevelScript, NamesThatMeetOnceUpperCasedAreWrittenOnce)
{
    const std::string s = Script({U("GuTank", "bob"), U("GuTank", "Bob"), U("HeBlue", "BOB")});
    // The first and the last hit are at the same place, so there is no second declaration.
    EXPECT_EQ(s.find("  int       m_uidBob;"), s.rfind("  int       m_uidBob;"));
    EXPECT_TRUE(Has(s, "    // Unit 2 left out: an earlier unit has its name.\r\n"));
    EXPECT_TRUE(Has(s, "    // Unit 3 left out: an earlier unit has its name.\r\n"));
    EXPECT_FALSE(Has(s, "m_aiBOB"));
}

// 50 characters is the longest name taken. A bad level name refuses the script as a whole, unlike
// a bad unit, which is only left out; a level without units still gives a script.
TEST(LevelScript, LevelNames)
{
    VoLevelScript s;
    s.levelName = std::string(50, 'x');
    EXPECT_FALSE(s.Text().empty());
    for (const std::string& bad : {std::string(51, 'x'), std::string(""), std::string("a b"), std::string("a\"b")}) {
        s.levelName = bad;
        EXPECT_TRUE(s.Text().empty()) << bad;
    }
}

// With a decimal comma 1.5 would be printed as 1,500000, and the script would read one coordinate
// as two arguments. Where none of the locales is installed, both scripts are made under the same
// one and the test passes without having tried a comma.
TEST(LevelScript, NumbersIgnoreTheProcessLocale)
{
    const std::string expected = Script({U("HeBlue", "way")});
    // Passing null only asks for the current locale. The answer is copied into a string because
    // later setlocale calls may overwrite the buffer it points to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // A locale with a decimal comma, where one is installed.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name))
            break;
    const std::string during = Script({U("HeBlue", "way")});
    // Restored before the checks, so that neither their output nor later tests run under the other
    // locale.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(during, expected);
    EXPECT_TRUE(Has(during, "coord3d(1.500000, 0.000000, 0.000000)"));
}

// Only the leading digits count: "12ab" gives 12, a text without any gives 0, and a number too
// large for an int stops at 2147483647. This leniency is for plain text; a squad with a line end
// costs the unit its place.
TEST(LevelScript, SquadsAreNumbers)
{
    VoLevelScript::Unit u = U("GuTank", "tank");
    u.squad = "12ab";
    EXPECT_TRUE(Has(Script({u}), "    SetSquad( m_uidTank, 12 );\r\n"));
    u.squad = "99999999999";
    EXPECT_TRUE(Has(Script({u}), "    SetSquad( m_uidTank, 2147483647 );\r\n"));
    u.squad = "abc";
    // With the AI off the unit keeps its SetSquad line, but no AIActivate may appear.
    u.aiOn = 0;
    const std::string s = Script({u});
    EXPECT_TRUE(Has(s, "    SetSquad( m_uidTank, 0 );\r\n"));
    EXPECT_FALSE(Has(s, "AIActivate"));
}

} // namespace levelscript
} // namespace
