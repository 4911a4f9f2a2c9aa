#pragma once
#include "voengine/core/event/NfEvents.h"

// What a pickup does when an actor touches it; one instance class each.
enum class PuKind {
    kAmmo,        // ammunition for the weapons the vehicle carries
    kRepairs,     // half the maximum health back, once
    kFuel,        // half a tank, once
    kRepairZone,  // heals and refuels while touched, never taken
    kAward,       // a technology star or cross
    kKey,         // a door key
    kCollectible, // paint, kit, glue, plans, schematics
    kWeapon,      // a weapon, or its ammunition when carried already
    kSpawn,       // invisible, keeps re-creating a pickup
};

// Which model the type loads on its first instance.
enum class PuModel {
    kScene,     // "Graphics\Models\<type>\<type>.ekf" with "<item>_null"
    kAmmoScene, // the ammunition box (or, for variant 1, the atomic bomb)
    kNone,      // invisible: no model, no sprite
};

// The limited classes keep at most kMaxAwards live instances each.
enum class PuAwardLimit { kNone, kStars, kCrosses };

// The row of one pickup type. Fields that a kind does not use stay at their
// defaults.
struct PuRow {
    const char* name;
    PuKind kind;
    PuModel model;
    bool important;
    // kAward: the tech level added and the tally it counts in.
    float award;
    PuAwardLimit limit;
    NFEVENT tally;
    // kKey: the VOKEYCOLOR.
    int key;
    // kCollectible: the language entry of its message, whether it heals and
    // the player's counter it raises.
    int textEntry;
    bool heals;
    NFEVENT counter;
    // kWeapon: the weapon type given, and its name without the "Wp" prefix
    // as the vehicle takes it.
    const char* weapon;
    const char* given;
};

// The 28 types, in the order the plug-in creates them.
extern const PuRow kPuRows[];
extern const int kPuRowCount;
// The row of that type name (exact), or null.
const PuRow* PuFindRow(const char* name);
