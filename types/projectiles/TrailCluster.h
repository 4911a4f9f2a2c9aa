#pragma once
// One particle trail of a flying shot: a cluster fed by a sphere burst that
// is moved along the path flown since the last frame in short sub-steps, so
// that a fast shot leaves a continuous trail.
#include "ek/render/device/GtTypes.h"
#include "ek/scene/math/EkCoord3d.h"

#include <cstdint>
#include <memory>

class EkRoom;
class EkWorld;
class GtTexture;
class NfMain;
class NfParticleCluster;
class NfParticleSphereBurst;

// Generator data of a burst, in the order of NfParticleSphereBurst::SetData.
struct WpBurstData {
    float life, lifeVariance, spin, spinVariance, speed, speedVariance, accelVariance;
};

// How a cluster looks: its sprites' colour, size and growing.
struct WpSpriteLook {
    uint32_t argb;
    float size;
    bool grows;
};

class TrailCluster {
public:
    // Length of one sub-step.
    static constexpr float kStep = 0.005f;
    // At most this many sub-steps a frame: a shot that was not drawn for a
    // long time catches up in one refresh for the rest.
    static constexpr int kMaxSteps = 40;

    // How one frame's pending time splits: n sub-steps of kStep, then one
    // refresh of restMs whole milliseconds; carry is what is left below a
    // millisecond for the next frame. Together they add up to the time.
    struct Split {
        int steps;
        int64_t restMs;
        float carry;
    };
    static Split SplitTime(float pending);

    // Without a texture the trail stays empty and Render does nothing.
    TrailCluster(NfMain* main, EkWorld* world, GtTexture* texture, GT_ALPHA alpha, const WpBurstData& burst,
                 uint32_t particles, const WpSpriteLook& look, float spread);
    ~TrailCluster();
    TrailCluster(const TrailCluster&) = delete;
    TrailCluster& operator=(const TrailCluster&) = delete;

    bool HasCluster() const { return m_cluster != nullptr; }
    // Emits along the way from the last position to `to` over `split`; while
    // not alive it stops emitting and lets its particles die. True while the
    // cluster runs. Without sub-steps (skipSteps) only the final refresh is
    // made.
    bool Render(const EkCoord3d& to, EkRoom* room, const Split& split, bool alive, bool skipSteps);
    NfParticleCluster* GetCluster() const { return m_cluster.get(); }
    int64_t GetRefreshedMs() const { return m_refreshedMs; }

private:
    std::unique_ptr<NfParticleCluster> m_cluster;
    std::unique_ptr<NfParticleSphereBurst> m_burst;
    EkCoord3d m_last;
    float m_spread;
    bool m_started = false;
    bool m_running = false;
    // Milliseconds of refresh given so far (tests read how time adds up).
    int64_t m_refreshedMs = 0;
};
