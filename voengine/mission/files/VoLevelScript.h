#pragma once
#include "voengine/mission/files/VoLevelRecords.h"

#include <string>
#include <vector>

// The mission script the house editor writes beside each user level
// (".vos"): it loads the level and, in the event SetupLevelData, creates its
// pickups, start positions, named points and computer pilots and sets the
// interactive objects to their saved state. The texts of a level reach the
// script's source, so every one is checked first: a unit name becomes part
// of an identifier, the others string literals, and an offender is written
// only as a comment.
class VoLevelScript {
public:
    // One placed unit, pickup or marker with a node, in list order.
    struct Unit {
        // The base name of its catalogue file ("HeYellow", "PuFuel").
        std::string type;
        std::string name;
        std::string room;
        float pos[3] = {};
        float angles[3] = {};
        std::string squad;
        std::string pickup;
        int team = 0;
        int rank = 0;
        int aiOn = 1;
        int stayInRoom = 1;
        int aggression = 50;
        int pickupPrio = 50;
        int attackPrio = 50;
    };

    // Longest unit name: the script's identifiers hold "m_uid" and "_room"
    // besides it.
    static constexpr size_t kMaxUnitName = 31;
    // Longest level name: "netuserlevel %s" must fit a 64-byte event text.
    static constexpr size_t kMaxLevelName = 50;
    // Pickups are respawned this many seconds after being taken.
    static constexpr double kPickupDelay = 30.0;

    // Letters, digits and "_", 1 to kMaxUnitName characters.
    static bool IsUnitName(const std::string& name);
    // Printable ASCII without quote or backslash (may be empty).
    static bool IsLiteral(const std::string& text);
    // Letters, digits and "_", 1 to kMaxLevelName characters.
    static bool IsLevelName(const std::string& name);
    // The script's name of a unit: the first character upper-cased.
    static std::string ScriptName(const std::string& name);
    // A type whose first two letters are "pu" in either case.
    static bool IsPickup(const std::string& type);

    std::string levelName;
    // House-editor cheat 0: pickups are placed once rather than respawned.
    bool cheatPlacePickups = false;
    std::vector<Unit> units;
    std::vector<VoInteractiveRecord> interactives;

    // The script text with "\r\n" line ends, "%f" printed under the C
    // numeric convention whatever the process locale. An empty text for a
    // level name IsLevelName refuses.
    std::string Text() const;
    // Text() staged beside path and renamed over it; false (nothing
    // changed) when the name is refused or the file cannot be written.
    bool Write(const std::string& path) const;

private:
    void Declarations(std::string& out) const;
    void Statements(std::string& out) const;
    void Interactives(std::string& out) const;
    // Whether a unit may be written: its name an identifier unique among
    // the units once upper-cased, its texts literals.
    bool Writable(size_t index, std::string* why) const;
};
