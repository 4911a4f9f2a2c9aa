/*
 * Loads the model, textures and effect part of each ammunition family and makes its shots.
 * WpAmmoType holds the common path: CreateInstance calls Load, which builds a texture group and a
 * scene world, finds the blueprint, loads the part and sets m_loaded, then MakeShot creates the
 * shot. The families supply only what differs through virtual methods: paths, model name,
 * messages, the reaction to a missing model and the shot class. Free undoes a full or a partial
 * load, so Load can run again.
 */
#include "AmmoTypes.h"

#include "Ammunition.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <cstdio>
#include <new>

namespace {

constexpr int kLoadFlags = 8192;
constexpr const char* kEffectTextures = "Graphics\\Effects\\Textures";

// Used in the constructors' initializer lists, where the part needs its main; a null database
// gives a null main.
NfMain* MainOf(NfDatabase* database) { return database ? database->GetMain() : nullptr; }

// Indexed by Level(), so each table by level needs five entries.
constexpr float kMGunStrength[] = {3, 4, 5, 6, 7};
constexpr float kRocketStrength[] = {9, 11, 13, 16, 19};
constexpr float kBombStrength[] = {28, 34, 40, 46, 52};
constexpr float kCannonStrength[] = {9, 11, 13, 15, 18};
constexpr float kMissileStrength = 12.0f;
constexpr float kParaMineStrength = 30.0f;
constexpr float kABombStrength = 80.0f;

// Keeps table indexes and model numbers in range: -2 becomes 0, 9 becomes 4.
int Level(int level) { return level < 0 ? 0 : (level > 4 ? 4 : level); }

} // namespace

// ---- common

WpAmmoType::WpAmmoType(NfDatabase* database, int level, float strength) : VoAmmoType(database, level)
{
    // An inherited member, so it cannot stand in the initializer list.
    m_strength = strength;
}

// Does not go through Free: the derived object and its part are already destroyed here, so the
// pure virtual FreePart must not be called. The pointers are nulled for the base destructors that
// still follow.
WpAmmoType::~WpAmmoType()
{
    delete m_sceneWorld;
    m_sceneWorld = nullptr;
    delete m_textures;
    m_textures = nullptr;
}

// A failed Load can leave a texture group, a world and half a part behind; Free clears them so
// that the next call starts afresh. Null also comes back when MakeShot runs out of memory.
NfTypeInstance* WpAmmoType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!Load()) {
        Free();
        return nullptr;
    }
    return MakeShot(heap, main);
}

void WpAmmoType::WriteRed(const char* line) const
{
    // The line goes in as an argument, not as the format, so a percent sign in it is printed as it
    // is.
    if (NfMain* main = GetMain())
        main->Write("\x01%s\a\n", line);
}

void WpAmmoType::MissingSceneLine(char* out, size_t size) const
{
    std::snprintf(out, size, "Ammo: Unable to load %s scene", Source().world);
}

void WpAmmoType::MissingModelLine(char* out, size_t size) const
{
    std::snprintf(out, size, "Ammo: Unable to find %s object in %s scene", ModelName(), Source().world);
}

bool WpAmmoType::Load()
{
    if (m_loaded)
        return true;
    NfMain* main = GetMain();
    NfDatabase* database = GetDatabase();
    EkRoot* root = database ? database->GetEkRoot() : nullptr;
    // Checked before anything is allocated, so this failure leaves nothing to free.
    if (!main || !main->GetTextureBank() || !root)
        return false;
    const WpModelSource source = Source();
    // Group and world may remain from an earlier Load that failed without a Free; they are then
    // reused, and the search paths are not added twice.
    if (!m_textures) {
        m_textures = new GtTextureGroup(main->GetTextureBank());
        if (source.textures)
            m_textures->AddSearchPath("%s", source.textures);
        // Added for every family, because the part loads its effect textures through this same
        // group.
        m_textures->AddSearchPath("%s", kEffectTextures);
    }
    if (!m_sceneWorld) {
        m_sceneWorld = new EkWorld(root);
        m_sceneWorld->name.SetName(source.world);
    }
    char line[256];
    EkLoadedScene* scene = m_sceneWorld->LoadScene(source.scene, m_textures, kLoadFlags, nullptr);
    if (!scene) {
        MissingSceneLine(line, sizeof line);
        WriteRed(line);
        return false;
    }
    m_blueprint = scene->GetBlueprintByName(ModelName());
    if (!m_blueprint) {
        MissingModelLine(line, sizeof line);
        WriteRed(line);
        // The line has been written in all three cases. Bombs and cannon shells fail, rockets of
        // any level fall back to the level 0 model, and the rest go on with a null m_blueprint.
        switch (OnMissingModel()) {
        case WpMissingModel::kFail:
            // This return skips the common delete below.
            delete scene;
            return false;
        case WpMissingModel::kFallBack:
            m_blueprint = scene->GetBlueprintByName("Rocket1null");
            break;
        case WpMissingModel::kGoOn:
            break;
        }
    }
    // The scene object served only for the lookup; m_sceneWorld and m_blueprint are kept.
    delete scene;
    // Needs m_textures, so it cannot move ahead of the group's creation. m_loaded is set last, and
    // a failure here leaves the type unloaded.
    if (!LoadPart())
        return false;
    AfterLoad();
    m_loaded = true;
    return true;
}

// Works after a partial load too, as deleting null does nothing. The blueprint is dropped along
// with the world it was loaded into.
void WpAmmoType::Free()
{
    m_loaded = false;
    m_blueprint = nullptr;
    delete m_textures;
    m_textures = nullptr;
    delete m_sceneWorld;
    m_sceneWorld = nullptr;
    FreePart();
}

// ---- machine gun

MGunAmmoType::MGunAmmoType(NfDatabase* database, int level, bool ground)
    : WpAmmoType(database, ground ? 0 : Level(level), ground ? kMGunStrength[0] : kMGunStrength[Level(level)]),
      m_ground(ground), m_proximitySq(ground ? kGroundProximity * kGroundProximity : 0.0f),
      m_part(MainOf(database), ground ? 0 : Level(level), ground)
{
}

// No texture folder of its own: only the shared effects folder is searched.
WpModelSource MGunAmmoType::Source() const { return {"WpMGun", "Graphics\\Models\\WpMgun\\WpMgun.ekf", nullptr}; }

// The same text the base version would build, but fixed: a change to ModelName or Source has to be
// repeated here.
void MGunAmmoType::MissingModelLine(char* out, size_t size) const
{
    std::snprintf(out, size, "Ammo: Unable to find mguntracer object in %s scene", "WpMGun");
}

// Runs only once model and part have loaded, just before the type counts as loaded.
void MGunAmmoType::AfterLoad() { wp::PreloadType(GetMain(), wpfx::kRicochet); }

NfTypeInstance* MGunAmmoType::MakeShot(NfUIDHeap* heap, NfMain* main)
{
    // With nothrow, lack of memory gives null instead of an exception, and CreateInstance passes
    // it on; the other families do the same.
    return new (std::nothrow) MGunAmmo(heap, main, this);
}

// ---- rockets

RocketAmmoType::RocketAmmoType(NfDatabase* database, int level)
    : WpAmmoType(database, Level(level), kRocketStrength[Level(level)]), m_level(Level(level)),
      m_part(MainOf(database), Level(level))
{
    // Level 2 gives "WpRocket3null". ModelName skips the first two characters, so the blueprint
    // looked up is "Rocket3null".
    std::snprintf(m_model, sizeof m_model, "%s%dnull", "WpRocket", m_level + 1);
}

WpModelSource RocketAmmoType::Source() const
{
    return {"WpRocket", "Graphics\\Models\\WpRocket\\WpRocket.ekf", "Graphics\\Models\\WpRocket\\Textures"};
}

void RocketAmmoType::MissingModelLine(char* out, size_t size) const
{
    // Prints the full m_model with its "Wp", not the shorter name that was looked up.
    std::snprintf(out, size, "Ammo: Unable to find %s object in %s scene", m_model, "WpRocket");
}

NfTypeInstance* RocketAmmoType::MakeShot(NfUIDHeap* heap, NfMain* main)
{
    return new (std::nothrow) RocketAmmo(heap, main, this);
}

// ---- bombs

BombAmmoType::BombAmmoType(NfDatabase* database, int level)
    : WpAmmoType(database, Level(level), kBombStrength[Level(level)]), m_part(MainOf(database))
{
    // Level 0 gives "bomb1null", level 4 "bomb5null".
    std::snprintf(m_model, sizeof m_model, "bomb%dnull", Level(level) + 1);
}

WpModelSource BombAmmoType::Source() const
{
    return {"WpBomb", "Graphics\\Models\\WpBomb\\wpbomb.ekf", "Graphics\\Models\\WpBomb\\Textures"};
}

NfTypeInstance* BombAmmoType::MakeShot(NfUIDHeap* heap, NfMain* main)
{
    return new (std::nothrow) BombAmmo(heap, main, this);
}

// ---- cannon

CannonAmmoType::CannonAmmoType(NfDatabase* database, int level, bool ground)
    : WpAmmoType(database, ground ? 0 : Level(level), ground ? kCannonStrength[0] : kCannonStrength[Level(level)]),
      m_ground(ground), m_part(MainOf(database), ground ? 0 : Level(level), ground)
{
}

// One model, "cannon1null", serves all levels and the ground cannon; strength and eject sound make
// the difference.
WpModelSource CannonAmmoType::Source() const
{
    return {"WpCannon", "Graphics\\Models\\WpCannon\\WpCannon.ekf", "Graphics\\Models\\WpCannon\\Textures"};
}

NfTypeInstance* CannonAmmoType::MakeShot(NfUIDHeap* heap, NfMain* main)
{
    return new (std::nothrow) CannonAmmo(heap, main, this);
}

// ---- missile

MissileAmmoType::MissileAmmoType(NfDatabase* database)
    : WpAmmoType(database, 0, kMissileStrength), m_part(MainOf(database), 3)
{
}

WpModelSource MissileAmmoType::Source() const
{
    return {"WpHMissile", "Graphics\\Models\\WpHMissile\\WpHMissile.ekf", "Graphics\\Models\\WpHMissile\\Textures"};
}

void MissileAmmoType::MissingModelLine(char* out, size_t size) const
{
    // Names the scene file's path, where the base version names the world.
    std::snprintf(out, size, "Ammo: Unable to find hmissilenull object in %s scene", Source().scene);
}

// The missile has its own model but a rocket part of variant 3: size 0.3, count 40 and the eject
// sample "rocket4".
NfTypeInstance* MissileAmmoType::MakeShot(NfUIDHeap* heap, NfMain* main)
{
    return new (std::nothrow) MissileAmmo(heap, main, this);
}

// ---- parachute mine

ParaMineAmmoType::ParaMineAmmoType(NfDatabase* database)
    : WpAmmoType(database, 0, kParaMineStrength), m_part(MainOf(database))
{
}

WpModelSource ParaMineAmmoType::Source() const
{
    return {"WpParaMine", "Graphics\\Models\\WpParaMine\\wpparamine.ekf", "Graphics\\Models\\WpParaMine\\Textures"};
}

void ParaMineAmmoType::MissingSceneLine(char* out, size_t size) const
{
    // Fixed text in place of the world name "WpParaMine" that the base version would print.
    std::snprintf(out, size, "Ammo: Unable to load paramine scene");
}

NfTypeInstance* ParaMineAmmoType::MakeShot(NfUIDHeap* heap, NfMain* main)
{
    return new (std::nothrow) ParaMineAmmo(heap, main, this);
}

// ---- atomic bomb

ABombAmmoType::ABombAmmoType(NfDatabase* database) : WpAmmoType(database, 0, kABombStrength), m_part(MainOf(database))
{
}

// Only the model is its own; sparks and sounds come from the same part class as the ordinary
// bomb's, loaded through this type's texture group.
WpModelSource ABombAmmoType::Source() const
{
    return {"WpABomb", "Graphics\\Models\\WpABomb\\wpabomb.ekf", "Graphics\\Models\\WpABomb\\Textures"};
}

NfTypeInstance* ABombAmmoType::MakeShot(NfUIDHeap* heap, NfMain* main)
{
    return new (std::nothrow) ABombAmmo(heap, main, this);
}
