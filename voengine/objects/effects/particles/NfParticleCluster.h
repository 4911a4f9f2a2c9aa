#pragma once
#include "ek/render/device/GtTypes.h"
#include "ek/scene/math/EkPosition.h"
#include "platform/sys/Random.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class EkSpriteTemplate;
class EkWorld;
class GtTexture;
class NfMain;
class NfParticle;
class NfParticleGenerator;

// A particle system: particles sharing one sprite template, a position in a
// room where the generator starts them, and the run state. Its owner makes
// the template and the particles, sets the generator (not owned), triggers
// it and refreshes it every frame until it answers false.
class NfParticleCluster {
public:
    // Where the cluster's random numbers come from: values in 0..32767, the
    // game's rand() unless a test puts a scripted source in.
    using RandomSource = std::function<int()>;

    explicit NfParticleCluster(NfMain* main);
    virtual ~NfParticleCluster();
    NfParticleCluster(const NfParticleCluster&) = delete;
    NfParticleCluster& operator=(const NfParticleCluster&) = delete;

    // A new template in world with that texture and alpha mode replaces the
    // old one; the particles' sprites move over to it.
    void CreateTemplate(EkWorld* world, GtTexture* texture, GT_ALPHA alpha);
    // The cluster owns the given template from now on.
    void AttachTemplate(EkSpriteTemplate* spriteTemplate);
    void DestroyTemplate();
    EkSpriteTemplate* GetTemplate() const { return m_template; }

    // n particles with the cluster's template, indexed 0..n-1 in list order;
    // they lie side by side in list order, and so do their sprites.
    void CreateParticles(uint32_t n);
    // Every particle, made here or not; the blocks go with them.
    void DestroyParticles();
    // How many particles, by list position, may start: the count times the
    // fraction (cut into 0..1), truncated.
    void SetActiveParticles(float fraction);
    uint32_t GetActiveParticles() const { return m_activeCount; }
    // Colour 0xAARRGGBB, size and growing of every particle with a sprite.
    void InitSprites(uint32_t argb, float size, bool grows);
    void SetVisible(bool visible);

    EkPosition& GetPosition() { return m_position; }
    void SetPosition(const EkPosition& position);
    NfParticleGenerator* GetGenerator() const { return m_generator; }
    void SetGenerator(NfParticleGenerator* generator) { m_generator = generator; }
    NfParticle* GetFirstParticle() const { return m_particles; }
    uint32_t GetParticleCount() const { return m_particleCount; }
    bool IsTriggered() const { return m_triggered; }
    NfMain* GetNfMain() const { return m_main; }

    // The particles start one after another over spread seconds.
    void Trigger(float spread);
    // Advances every particle; false once the cluster has ended.
    bool Refresh(int64_t elapsed);
    // The same after every particle's size is set to size (a triggered
    // cluster; the sizes are set also when nothing moves), in one walk of
    // the particles instead of two.
    bool Refresh(int64_t elapsed, float size);

    bool looping = false;
    bool recycle = false;

    // A value in 0..32767 from the cluster's source. Inline, and the game's
    // rand called directly without a source of the cluster's own: every
    // particle (re)start draws five or six numbers, and a call through the
    // function wrapper, or into this library's table, cost as much as the
    // draw.
    int Rand() const { return m_random ? m_random() : pl::Rand(); }
    // Rand() / 32767.
    float Rand01() const { return float(Rand()) / float(pl::kRandMax); }
    void SetRandomSource(RandomSource source);

    static uint32_t GetClusterCount() { return m_uClusterCount.load(std::memory_order_relaxed); }
    static uint32_t GetTotalParticleCount() { return m_uTotalParticleCount.load(std::memory_order_relaxed); }

private:
    friend class NfParticle;
    // Refresh with each particle's size set first, when size is not null.
    bool RefreshWalk(int64_t elapsed, const float* size);
    // The storage of one CreateParticles: its particles and their sprites.
    struct Block;

    EkPosition m_position;
    NfMain* m_main;
    EkSpriteTemplate* m_template = nullptr;
    NfParticle* m_particles = nullptr;
    NfParticleGenerator* m_generator = nullptr;
    uint32_t m_particleCount = 0;
    uint32_t m_activeCount = 0;
    bool m_triggered = false;
    // Empty: the game's rand.
    RandomSource m_random;
    std::vector<std::unique_ptr<Block>> m_blocks;

    // Live clusters and particles of the whole program (the debug overlay
    // shows them); atomic so that clusters on worker threads count right.
    static std::atomic<uint32_t> m_uClusterCount;
    static std::atomic<uint32_t> m_uTotalParticleCount;
};
