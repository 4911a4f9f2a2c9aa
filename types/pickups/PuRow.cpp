/*
 * Holds the constant table that drives the plug-in: one row per pickup type, built by a small
 * helper for each shape of row. A helper takes only the fields its kind uses and fills the others
 * with neutral values. The type entry walks the table by index, and PuFindRow searches it by name.
 */
#include "types/pickups/PuRow.h"

#include "voengine/objects/VoObjects.h"

#include <cstring>

namespace {
// Stands in tally and counter for rows that raise neither.
constexpr NFEVENT kNoEvent = NFEVENT(0);

// The helpers initialise PuRow by position, so a field added to or moved in the struct must be
// changed in each of them too.
constexpr PuRow Plain(const char* name, PuKind kind, PuModel model)
{
    return PuRow{name, kind, model, false, 0.0f, PuAwardLimit::kNone, kNoEvent, 0, 0, false, kNoEvent, nullptr, nullptr};
}
// The limit picks the list of live instances that PuAward keeps; kNone leaves the type unlimited.
constexpr PuRow Award(const char* name, float award, bool important, PuAwardLimit limit, NFEVENT tally)
{
    return PuRow{name, PuKind::kAward, PuModel::kScene, important, award, limit, tally, 0, 0, false, kNoEvent,
                 nullptr, nullptr};
}
constexpr PuRow Key(const char* name, VOKEYCOLOR colour)
{
    return PuRow{name,  PuKind::kKey, PuModel::kScene, true,     0.0f,   PuAwardLimit::kNone, kNoEvent,
                 colour, 0,           false,           kNoEvent, nullptr, nullptr};
}
constexpr PuRow Collectible(const char* name, int entry, bool heals, NFEVENT counter)
{
    return PuRow{name,  PuKind::kCollectible, PuModel::kScene, true,    0.0f,   PuAwardLimit::kNone, kNoEvent,
                 0,     entry,                heals,           counter, nullptr, nullptr};
}
// Here weapon is the type name used for lookups on the vehicle and in the database, while given is
// the string sent in the give event.
constexpr PuRow Weapon(const char* name, const char* weapon, const char* given)
{
    return PuRow{name, PuKind::kWeapon, PuModel::kScene, true,     0.0f,   PuAwardLimit::kNone, kNoEvent,
                 0,    0,               false,           kNoEvent, weapon, given};
}
} // namespace

// A pickup's name need not match what it gives: PuHMissile hands out WpMissile. PuPlans and
// PuSchem raise the same counter, and PuStar10 awards 1.0 against PuStar's 0.1 but has no limit.
const PuRow kPuRows[] = {
    Plain("PuAmmo", PuKind::kAmmo, PuModel::kAmmoScene),
    Plain("PuRepairs", PuKind::kRepairs, PuModel::kScene),
    Plain("PuFuel", PuKind::kFuel, PuModel::kScene),
    Plain("PuRepairZone", PuKind::kRepairZone, PuModel::kNone),
    Award("PuStar", 0.1f, false, PuAwardLimit::kStars, EVENT_PLAYER_STAT_TECHSTAR),
    Award("PuStar10", 1.0f, true, PuAwardLimit::kNone, EVENT_PLAYER_STAT_TECHSTAR),
    Award("PuCross", 0.1f, false, PuAwardLimit::kCrosses, EVENT_PLAYER_STAT_TECHCROSS),
    Award("PuCross10", 1.0f, true, PuAwardLimit::kNone, EVENT_PLAYER_STAT_TECHCROSS),
    Key("PuKeyBlue", VOKEY_BLUE),
    Key("PuKeyGreen", VOKEY_GREEN),
    Key("PuKeyBrown", VOKEY_BROWN),
    Key("PuKeyPink", VOKEY_PINK),
    Key("PuKeyWhite", VOKEY_WHITE),
    Key("PuKeyYellow", VOKEY_YELLOW),
    Collectible("PuPaint", 130, true, EVENT_PLAYER_STAT_PAINT),
    Collectible("PuKit", 129, false, EVENT_PLAYER_STAT_KIT),
    Collectible("PuGlue", 128, true, EVENT_PLAYER_STAT_GLUE),
    Collectible("PuPlans", 131, false, EVENT_PLAYER_STAT_PLANS),
    Collectible("PuSchem", 132, false, EVENT_PLAYER_STAT_PLANS),
    Weapon("PuABomb", "WpABomb", "ABomb"),
    Weapon("PuBomb", "WpBomb", "Bomb"),
    Weapon("PuCannon", "WpCannon", "Cannon"),
    Weapon("PuHMissile", "WpMissile", "Missile"),
    Weapon("PuParamine", "WpParamine", "Paramine"),
    Weapon("PuParticlebeam", "WpParticlebeam", "Particlebeam"),
    Weapon("PuRocket", "WpRocket", "Rocket"),
    Weapon("PuTeslacoil", "WpTeslacoil", "Teslacoil"),
    Plain("PuSpawn", PuKind::kSpawn, PuModel::kNone),
};
const int kPuRowCount = int(sizeof kPuRows / sizeof kPuRows[0]);
// Adding or removing a row stops the build here until the number is changed as well.
static_assert(sizeof kPuRows / sizeof kPuRows[0] == 28, "the plug-in makes 28 types");

const PuRow* PuFindRow(const char* name)
{
    // The comparison is case-sensitive, and a null name matches no row, so it falls through to
    // null.
    for (const PuRow& row : kPuRows)
        if (name && std::strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}
