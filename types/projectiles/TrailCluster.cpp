/*
 * Moves a particle emitter along a shot's path in short time steps, ending each frame at the
 * shot's current position. The caller splits its pending time with SplitTime and hands the result
 * to Render, which keeps the position reached as the start of the next path. Render does not use
 * the carry, so the caller has to add it to the next frame's time.
 */
#include "TrailCluster.h"

#include "ek/scene/math/EkPosition.h"
#include "voengine/objects/effects/particles/VoParticles.h"

#include <cmath>

TrailCluster::Split TrailCluster::SplitTime(float pending)
{
    Split s{0, 0, 0.0f};
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!(pending > 0.0f) || !std::isfinite(pending))
        return s;
    // For 0.0185 s this gives 3 steps; the remaining 0.0035 s become 3 ms, and about 0.0005 s is
    // carried.
    const float whole = std::floor(pending / kStep);
    s.steps = whole > float(kMaxSteps) ? kMaxSteps : int(whole);
    const float rest = pending - float(s.steps) * kStep;
    const float restMs = std::floor(rest * 1000.0f);
    s.restMs = int64_t(restMs);
    s.carry = rest - restMs * 0.001f;
    // Float rounding can leave the difference slightly below zero.
    if (s.carry < 0.0f)
        s.carry = 0.0f;
    return s;
}

TrailCluster::TrailCluster(NfMain* main, EkWorld* world, GtTexture* texture, GT_ALPHA alpha,
                           const WpBurstData& burst, uint32_t particles, const WpSpriteLook& look, float spread)
    : m_spread(spread)
{
    if (!texture || !world)
        return;
    m_cluster.reset(new NfParticleCluster(main));
    m_burst.reset(new NfParticleSphereBurst);
    m_burst->SetData(burst.life, burst.lifeVariance, burst.spin, burst.spinVariance, burst.speed, burst.speedVariance,
                     burst.accelVariance);
    m_cluster->SetGenerator(m_burst.get());
    m_cluster->CreateTemplate(world, texture, alpha);
    m_cluster->CreateParticles(particles);
    m_cluster->SetActiveParticles(1.0f);
    m_cluster->InitSprites(look.argb, look.size, look.grows);
    m_cluster->looping = true;
    m_cluster->recycle = true;
}

TrailCluster::~TrailCluster()
{
    // The particles go before the generator they were made by.
    m_cluster.reset();
}

bool TrailCluster::Render(const EkCoord3d& to, EkRoom* room, const Split& split, bool alive, bool skipSteps)
{
    if (!m_cluster)
        return false;
    EkPosition at;
    at.room = room;
    // The first live call only sets the start point and triggers the burst, so its sub-steps cover
    // no distance. A shot already dead by then never starts a trail.
    if (!m_started) {
        if (!alive)
            return false;
        m_last = to;
        at = to;
        m_cluster->SetPosition(at);
        m_cluster->Trigger(m_spread);
        m_started = true;
        m_running = true;
    }
    m_cluster->looping = alive;
    m_cluster->recycle = alive;
    if (split.steps > 0 && !skipSteps) {
        const EkCoord3d step = (to - m_last) * (1.0f / float(split.steps));
        // Adding 0.5 rounds to 5 ms even if the float product falls just short of 5.
        const int64_t stepMs = int64_t(kStep * 1000.0f + 0.5f);
        for (int i = 1; i <= split.steps; ++i) {
            at = m_last + step * float(i);
            m_cluster->SetPosition(at);
            m_running = m_cluster->Refresh(stepMs);
            m_refreshedMs += stepMs;
        }
    }
    // Skipped sub-steps still pass their time, in the final refresh.
    const int64_t rest = split.restMs + (skipSteps ? int64_t(split.steps) * int64_t(kStep * 1000.0f + 0.5f) : 0);
    at = to;
    m_cluster->SetPosition(at);
    // With no time left over, m_running keeps the result of the last refresh.
    if (rest > 0) {
        m_running = m_cluster->Refresh(rest);
        m_refreshedMs += rest;
    }
    m_last = to;
    return m_running;
}
