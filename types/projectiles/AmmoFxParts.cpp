/*
 * Loads the textures and samples of the shots and turns flight time into particle trails and
 * positional sounds. A type's Load fills its pointers once; the rocket, cannon and bomb instances
 * build their trail clusters from those textures, so the type has to be loaded first. Their Render
 * splits the time gathered by AddPending, feeds the trail at the part's position, handles the
 * sounds and keeps the remaining time for the next call. Bullet and mine have no trail and play
 * their sounds from GunSound and AddTime.
 */
#include "AmmoFxParts.h"

#include "WpModule.h"

#include "voengine/core/root/VoRoot.h"
#include "voengine/core/sound/VoSound.h"

#include <cstdio>

namespace {

const RocketVariant kRocketVariants[] = {
    {0.15f, 20, 0xFF606060u}, {0.2f, 25, 0xFF606060u}, {0.25f, 30, 0xFF606060u},
    {0.3f, 40, 0x5F111111u},  {0.4f, 30, 0xFF606060u},
};
// Taken from the table, so a new row widens the clamps below without further edits.
constexpr int kVariants = int(sizeof kRocketVariants / sizeof kRocketVariants[0]);

// Whole particles of a product like 40 x 0.8, which floats give as 31.99...
uint32_t Particles(float n) { return n > 0.0f ? uint32_t(n + 1e-3f) : 0u; }

} // namespace

// Out-of-range variants take the nearest row: -1 gives the first, 7 the fifth. The reference
// points into a static table, which lets RocketAmmoFxType keep it as a member.
const RocketVariant& RocketVariantOf(int variant)
{
    return kRocketVariants[variant < 0 ? 0 : (variant >= kVariants ? kVariants - 1 : variant)];
}

// ---- rocket

RocketAmmoFxType::RocketAmmoFxType(NfMain* main, int v)
    : AmmoFxType(main), variant(RocketVariantOf(v)), sampleNumber((v < 0 ? 0 : (v >= kVariants ? kVariants - 1 : v)) + 1)
{
}

// A failure part-way leaves m_loaded false and the pointers found so far set;
// WpAmmoType::CreateInstance answers that with Free.
bool RocketAmmoFxType::Load(GtTextureGroup* group)
{
    if (m_loaded)
        return true;
    if (!LoadBase(group))
        return false;
    // This local hides the member of the same name, hence this->eject below. Variant 2 has
    // sampleNumber 3 and asks for "rocket3".
    char eject[32];
    std::snprintf(eject, sizeof eject, "rocket%d", sampleNumber);
    // The chain stops at the first asset that fails, so a single fail line is written.
    if (!LoadTexture(&flame, "vo_fire", "RocketAmmoFxType: Unable to load flame texture!\n") ||
        !LoadTexture(&smoke, "vo_smoke_white", "RocketAmmoFxType: Unable to load smoke texture!\n") ||
        !LoadSample(&travel, "rockettravel", "RocketAmmoFxType: Unable to load engine sample!\n") ||
        !LoadSample(&this->eject, eject, "RocketAmmoFxType: Unable to load eject sample!\n"))
        return false;
    m_loaded = true;
    return true;
}

void RocketAmmoFxType::Free()
{
    // The textures are only forgotten, not released: WpAmmoType::Free has deleted their group
    // before it gets here, so they must not be dereferenced.
    flame = smoke = nullptr;
    FreeBase();
}

// Both clusters scale with the variant. Variant 0 (size 0.15, count 20) at detail 1 gets 10 flame
// particles of size 0.105 and 20 smoke particles of size 0.15; at detail 0.5 the counts drop to 5
// and 10.
RocketAmmoFx::RocketAmmoFx(RocketAmmoFxType* type) : AmmoFx(type), m_type(type)
{
    NfMain* main = type->GetMain();
    EkWorld* world = wp::MissionWorld(main);
    const float detail = wp::Detail(main);
    const float count = float(type->variant.count);
    const float size = type->variant.size;
    m_flame.reset(new TrailCluster(main, world, type->flame, GT_ALPHA_ADD,
                                   {count * 0.005f, 0.03f, 0.5f, 0.1f, 0.5f, 0.05f, 0.1f},
                                   Particles(count * detail * 0.5f), {0xFFE07F7Fu, size * 0.7f, true},
                                   count * 0.005f));
    m_smoke.reset(new TrailCluster(main, world, type->smoke, GT_ALPHA_BLEND,
                                   {count * 0.012f, 0.09f, 1.0f, 0.1f, 0.5f, 0.05f, 0.1f}, Particles(count * detail),
                                   {type->variant.smokeArgb, size, true}, count * 0.012f));
}

// The done flags latch: once a cluster reports its end, or has none to draw, it is not rendered
// again. The owner can drop the part when both are done.
bool RocketAmmoFx::Render(bool alive)
{
    const TrailCluster::Split split = TrailCluster::SplitTime(m_pending);
    if (!m_flameDone && m_flame->HasCluster())
        m_flameDone = !m_flame->Render(m_position, m_position.room, split, alive, false);
    else
        m_flameDone = true;
    // Smoke comes after flame because it is told whether the flame has ended, including in this
    // very call.
    if (!m_smokeDone && m_smoke->HasCluster())
        m_smokeDone = !m_smoke->Render(m_position, m_position.room, split, alive, m_flameDone);
    else
        m_smokeDone = true;
    if (alive) {
        StartSounds(wpsound::kRocketEject, wpsound::kRocketTravel);
        // After StartSounds, so that a voice started in this call is moved as well.
        Follow(m_type->travel, m_travelSound);
    } else {
        Stop(m_type->travel, &m_travelSound);
    }
    // Replaces the pending time instead of adding to it, or the time just drawn would be drawn
    // again.
    m_pending = split.carry;
    return !(m_flameDone && m_smokeDone);
}

// ---- cannon

CannonAmmoFxType::CannonAmmoFxType(NfMain* main, int level, bool g)
    : AmmoFxType(main), ground(g), sampleNumber(level + 1)
{
}

bool CannonAmmoFxType::Load(GtTextureGroup* group)
{
    if (m_loaded)
        return true;
    if (!LoadBase(group))
        return false;
    char name[32];
    // Level 0 gives "cannon1". The level is not clamped here; CannonAmmoType passes 0 to 4. A
    // ground cannon ignores this name and takes "cannonground".
    std::snprintf(name, sizeof name, "cannon%d", sampleNumber);
    if (!LoadTexture(&smoke, "vo_smoke_white", "CannonAmmoFxType: Unable to load smoke texture!\n") ||
        !LoadSample(&travel, "cannontravel", "CannonAmmoFxType: Unable to load engine sample!\n") ||
        !LoadSample(&eject, ground ? "cannonground" : name, "CannonAmmoFxType: Unable to load eject sample!\n"))
        return false;
    m_loaded = true;
    return true;
}

void CannonAmmoFxType::Free()
{
    smoke = nullptr;
    FreeBase();
}

// The smoke does not depend on the level: 70 particles at detail 1, 35 at detail 0.5.
CannonAmmoFx::CannonAmmoFx(CannonAmmoFxType* type) : AmmoFx(type), m_type(type)
{
    NfMain* main = type->GetMain();
    m_smoke.reset(new TrailCluster(main, wp::MissionWorld(main), type->smoke, GT_ALPHA_BLEND,
                                   {0.2f, 0.09f, 0.8f, 0.1f, 0.15f, 0.05f, 0.1f}, Particles(70.0f * wp::Detail(main)),
                                   {0x4F7F7F7Fu, 0.08f, false}, 0.2f));
}

bool CannonAmmoFx::Render(bool alive)
{
    const TrailCluster::Split split = TrailCluster::SplitTime(m_pending);
    // The cluster's answer is dropped, since the end of the smoke does not decide when the shell
    // goes.
    m_smoke->Render(m_position, m_position.room, split, alive, false);
    if (alive) {
        StartSounds(wpsound::kCannonEject, wpsound::kCannonTravel);
        Follow(m_type->travel, m_travelSound);
    } else {
        Stop(m_type->travel, &m_travelSound);
    }
    m_pending = split.carry;
    return true;
}

// ---- bomb

BombAmmoFxType::BombAmmoFxType(NfMain* main) : AmmoFxType(main) {}

bool BombAmmoFxType::Load(GtTextureGroup* group)
{
    if (m_loaded)
        return true;
    if (!LoadBase(group))
        return false;
    if (!LoadTexture(&spark, "vo_spark", "BombAmmoFxType: Unable to load spark texture!\n") ||
        !LoadSample(&travel, "bombfall", "BombAmmoFxType: Unable to load engine sample!\n") ||
        !LoadSample(&eject, "bombdetach", "BombAmmoFxType: Unable to load eject sample!\n"))
        return false;
    m_loaded = true;
    return true;
}

// Like the other parts, leaves m_loaded to the base class and clears just the pointer this class
// added.
void BombAmmoFxType::Free()
{
    spark = nullptr;
    FreeBase();
}

BombAmmoFx::BombAmmoFx(BombAmmoFxType* type) : AmmoFx(type), m_type(type)
{
    NfMain* main = type->GetMain();
    m_sparks.reset(new TrailCluster(main, wp::MissionWorld(main), type->spark, GT_ALPHA_BLEND,
                                    {0.05f, 0.09f, 0.8f, 0.1f, 1.5f, 0.2f, 0.1f}, Particles(30.0f * wp::Detail(main)),
                                    {0x7FFFFFFFu, 0.008f, false}, 0.2f));
}

bool BombAmmoFx::Render(bool alive)
{
    const TrailCluster::Split split = TrailCluster::SplitTime(m_pending);
    m_sparks->Render(m_position, m_position.room, split, alive, false);
    // Started whatever alive says, and never stopped here; the looping voice ends with the part,
    // in the destructor of AmmoFx.
    StartSounds(wpsound::kBombEject, wpsound::kBombTravel);
    // The fall keeps whistling until the bomb is gone.
    Follow(m_type->travel, m_travelSound);
    m_pending = split.carry;
    return true;
}

// ---- machine-gun bullet

MGunAmmoFxType::MGunAmmoFxType(NfMain* main, int level, bool g) : AmmoFxType(main), ground(g), sampleNumber(level + 1)
{
}

bool MGunAmmoFxType::Load(GtTextureGroup* group)
{
    if (m_loaded)
        return true;
    if (!LoadBase(group))
        return false;
    char name[32];
    std::snprintf(name, sizeof name, "machinegun%d", sampleNumber);
    // The only asset of a bullet: travel stays null, and there is no texture to load.
    if (!LoadSample(&eject, ground ? "machinegunground" : name, "MGunAmmoFxType: Unable to load eject sample!\n"))
        return false;
    m_loaded = true;
    return true;
}

void MGunAmmoFxType::Free() { FreeBase(); }

void MGunAmmoFx::GunSound()
{
    // The handle itself is the "played" mark. PlayAt gives 0 when no voice could be made, so the
    // next call tries again; without a sound bank eject is null and nothing happens.
    if (m_ejectSound || !m_fxType || !m_fxType->eject)
        return;
    m_ejectSound = PlayAt(m_fxType->eject, wpsound::kBullet, false);
}

// ---- parachute mine

ParaMineAmmoFxType::ParaMineAmmoFxType(NfMain* main) : AmmoFxType(main) {}

bool ParaMineAmmoFxType::Load(GtTextureGroup* group)
{
    if (m_loaded)
        return true;
    if (!LoadBase(group))
        return false;
    if (!LoadSample(&eject, "bombdetach", "ParaMineAmmoFxType: Unable to load eject sample!\n") ||
        !LoadSample(&trigger, "minetrigger", "ParaMineAmmoFxType: Unable to load trigger sample!\n"))
        return false;
    m_loaded = true;
    return true;
}

void ParaMineAmmoFxType::Free()
{
    // Declared in this class, so FreeBase cannot clear it.
    trigger = nullptr;
    FreeBase();
}

ParaMineAmmoFx::ParaMineAmmoFx(ParaMineAmmoFxType* type) : AmmoFx(type), m_type(type) {}

// Gives no stop for the trigger sound, which does not loop.
ParaMineAmmoFx::~ParaMineAmmoFx() = default;

// Plays at the part's current position, so the owner has to set that before the first call. The
// base version is not called, which is why the age is advanced here.
bool ParaMineAmmoFx::AddTime(float seconds)
{
    m_age += seconds;
    if (!m_ejectSound && m_type->ejectEnabled && !m_ejectPlayed) {
        m_ejectSound = PlayAt(m_type->eject, wpsound::kMineEject, false);
        // Set even when PlayAt gave no voice: the release sound gets one attempt, while the
        // trigger sound below is tried on each call until it has a handle.
        m_ejectPlayed = true;
    }
    if (m_triggered && !m_triggerSound && m_type->trigger)
        m_triggerSound = PlayAt(m_type->trigger, wpsound::kMineTrigger, false);
    return true;
}

// Only records the state; the sound starts in the next AddTime. A second call changes the time but
// does not replay a sound that already has a handle.
void ParaMineAmmoFx::Trigger(float time)
{
    m_triggered = true;
    m_triggerTime = time;
}
