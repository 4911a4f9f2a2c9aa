// The aircraft's refresh after the physics: weapons under water, vapour
// ribbons, the engine states and sounds, death, smoothing for the display,
// fuel, the thrust lost in impacts and the chase camera's follow factors.
#include "types/aircraft/AirCraftType.h"
#include "types/aircraft/AirCraftVehicle.h"

#include "ek/scene/nodes/EkRoom.h"
#include "platform/sys/Random.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/objects/weapons/VoWeapons.h"

#include <cmath>

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

} // namespace

// Timers, thrust recovery and the follow factors advance by dt, but the smoothing, fuel use and
// lamp phase advance by a fixed step per call, so their speed depends on how often this runs. The
// throttle is smoothed before the empty tank caps it, so the smoothed value sees the cap one call
// later.
void AirCraftVehicle::RefreshVehicle(float dt)
{
    if (m_inWater) {
        if (m_primary)
            m_primary->Fire(false);
        if (m_selected)
            m_selected->Fire(false);
    }
    VaporTrails(dt);

    // Measures only the time spent starting; EngineSounds compares it with kEngineStartSeconds to
    // go from starting to running.
    if (m_starting)
        m_startTimer += dt;
    else
        m_startTimer = 0.0f;

    // Four calls count up and the fifth does the work, so sounds and force feedback are updated on
    // every fifth refresh.
    if (m_soundCounter < 4) {
        ++m_soundCounter;
    } else {
        m_soundCounter = 0;
        EngineSounds();
        UpdateSounds(dt);
        if (m_main)
            m_main->FfChangeEffect(1, m_engine);
    }

    const bool alive = m_health > 0.0f;
    if (!alive) {
        m_deadTime += dt;
        NfServer* server = m_main ? m_main->GetServer() : nullptr;
        const bool hosting = server && server->IsLocal();
        // A wreck in the air keeps falling until it touches the ground or the time runs out. The
        // condition stays true on later refreshes, which Die has to tolerate.
        if ((hosting || IsOwnedHere()) && (m_onGround || m_deadTime > kDeathFallSeconds))
            Die();
    } else {
        m_deadTime = 0.0f;
    }

    // Each refresh closes 5% of the gap: a throttle jumping from 0 to 1 shows 0.05, then 0.0975,
    // and about half after 14 refreshes.
    m_smoothThrottle = 0.95f * m_smoothThrottle + 0.05f * m_throttle;
    m_smoothHealth = 0.95f * m_smoothHealth + 0.05f * m_health;
    if (m_smoothHealth < 0.0f)
        m_smoothHealth = 0.0f;

    // Computer pilots never use fuel.
    if (!m_aiState) {
        // The exact comparison works because the clamp below sets an overdrawn tank to exactly
        // zero.
        if (m_fuel == 0.0f) {
            if (m_throttle > 0.3f)
                m_throttle = 0.3f;
            // The sine swings c between 64 and 254, and 0x101 copies it into both low bytes: 64
            // gives 0xFFFF4040. One pulse takes about 79 refreshes.
            const int c = int(std::sin(float(m_lampPhase) * 0.08f) * 95.0f + 159.0f);
            m_lampColour = 0xFFFF0000u + unsigned(c) * 0x101u;
            ++m_lampPhase;
        } else if (m_fuel > 0.0f) {
            m_lampColour = 0xFFFFFFFFu;
        }
        m_fuel -= m_throttle * 0.002f;
        const float maxHealth = GetMaxHealth();
        // Without a maximum health the ratio counts as full, which avoids the division by zero and
        // any leak.
        const float ratio = maxHealth > 0.0f ? m_health / maxHealth : 1.0f;
        // The leak grows from nothing at 30% health, so it sets in without a jump: at 15% it costs
        // 0.001 per refresh, at zero health 0.002, as much as full throttle.
        if (ratio < 0.3f)
            m_fuel -= (1.0f - 3.3333333f * ratio) * 0.002f; // a leak
        if (m_fuel < 0.0f)
            m_fuel = 0.0f;
    }

    m_displayTime += dt;

    // The factor is 1/32767, so a random value of 32767 restores thrust at 1 per second and
    // smaller ones more slowly, which makes the recovery uneven.
    if (m_thrustMultiplier < 1.0f)
        m_thrustMultiplier += float(pl::Rand()) * dt * 0.000030518509f;
    m_thrustMultiplier = Clamp01(m_thrustMultiplier);

    if (alive && IsActive()) {
        // Each factor climbs from 0 to 1 in four seconds. Death or inactivity drops them to zero
        // at once, so the climb starts over afterwards.
        for (float& f : m_follow) {
            if (f < 1.0f)
                f += 0.25f * dt;
            f = Clamp01(f);
        }
    } else {
        for (float& f : m_follow)
            f = 0.0f;
    }
}

void AirCraftVehicle::EngineSounds()
{
    // Also cuts short a start still in progress. Clearing m_engine and both flags keeps the two
    // checks below from firing in the same call.
    if (m_engine < 0.001f && (m_running || m_starting)) {
        StopSound(kSoundEngineStart);
        StopSound(kSoundEngineTurn);
        StopSound(kSoundEngineOn);
        StopSound(kSoundEngineIdle);
        PlaySoundA(kSoundEngineStop);
        if (m_main)
            m_main->FfChangeEffect(1, 0.0f);
        m_engine = 0.0f;
        m_running = false;
        m_starting = false;
    }
    if (m_engine > 0.001f && !m_starting && !m_running) {
        PlaySoundA(kSoundEngineStart);
        if (m_main)
            m_main->FfChangeEffect(1, m_engine);
        m_starting = true;
        // The timer may hold an old value here; zeroing it keeps the next check from ending the
        // start at once.
        m_startTimer = 0.0f;
    }
    if (m_starting && !m_running && m_startTimer > kEngineStartSeconds) {
        StopSound(kSoundEngineStart);
        PlaySoundA(kSoundEngineIdle);
        PlaySoundA(kSoundEngineOn);
        PlaySoundA(kSoundEngineTurn);
        if (m_main)
            m_main->FfChangeEffect(1, m_engine);
        m_running = true;
        m_starting = false;
    }
    if (m_health > 0.0f) {
        if (!m_diveSound) {
            PlaySoundA(kSoundEngineDive);
            m_diveSound = true;
        }
        SetSoundParam(kSoundEngineDive, ACTORSAMPLE_PARAM_PITCH, 1.0f);
        // Silent until the aircraft sinks faster than about 1.33, then louder with speed: 4 down
        // gives 0.4, and 8 or more gives full volume. The loop keeps playing at zero volume in
        // level flight.
        SetSoundParam(kSoundEngineDive, ACTORSAMPLE_PARAM_VOLUME, Clamp01(-0.15f * m_body.velocity.y - 0.2f));
    } else if (m_diveSound) {
        StopSound(kSoundEngineDive);
        m_diveSound = false;
    }
    const float speed = std::sqrt(m_body.velocity.LengthSq());
    // Blends idle into full engine sound. With m_engine 0.5 and speed 1, x is 0.9: the engine
    // plays at volume 0.9 and pitch 1.18, idle at 0.1. Above 1 the volumes stay put while the
    // pitches go on rising.
    const float x = m_engine + (0.2f * m_engine + 0.3f) * speed;
    const float vol = x > 1.0f ? 1.0f : x;
    SetSoundParam(kSoundEngineOn, ACTORSAMPLE_PARAM_PITCH, 0.2f * x + 1.0f);
    SetSoundParam(kSoundEngineOn, ACTORSAMPLE_PARAM_VOLUME, vol);
    SetSoundParam(kSoundEngineTurn, ACTORSAMPLE_PARAM_PITCH, 0.2f * x + 1.0f);
    // The absolute value makes left and right banks sound alike; with wings level the turn sound
    // is silent.
    SetSoundParam(kSoundEngineTurn, ACTORSAMPLE_PARAM_VOLUME, std::fabs(m_bankSine) * vol);
    SetSoundParam(kSoundEngineIdle, ACTORSAMPLE_PARAM_PITCH, 0.5f * x + 1.0f);
    const float idle = 1.0f - x;
    SetSoundParam(kSoundEngineIdle, ACTORSAMPLE_PARAM_VOLUME, idle < 0.0f ? 0.0f : idle);
}

void AirCraftVehicle::StopEngineSounds()
{
    StopSound(kSoundEngineStart);
    StopSound(kSoundEngineStop);
    StopSound(kSoundEngineTurn);
    StopSound(kSoundEngineOn);
    StopSound(kSoundEngineIdle);
    StopSound(kSoundEngineDive);
}

void AirCraftVehicle::Die()
{
    // The crash and the ground (or the long fall) can both find the aircraft
    // dead in one tick, and again on every tick until it is deleted: one
    // explosion and one kill only.
    if (m_deathDone)
        return;
    // Set before the calls below, so that one leading back into Die returns at once.
    m_deathDone = true;
    if (IsOwnedHere())
        Explode(1.4f);
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    const bool hosting = server && server->IsLocal();
    // A client's aircraft dies when the host says so (its health); the
    // host's gate refuses a client's kill, so only the host sends one.
    if (!hosting) {
        Kill(false);
    } else {
        NfEventBoolean kill(GetUID(), EVENT_ACTOR_KILL);
        kill.SetValue(true);
        kill.SendToServer(server, true);
    }
    StopEngineSounds();
}
