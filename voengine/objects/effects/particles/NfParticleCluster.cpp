#include "voengine/objects/effects/particles/NfParticleCluster.h"

#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/lights/EkSpriteTemplate.h"
#include "voengine/objects/effects/particles/NfParticle.h"
#include "voengine/objects/effects/particles/NfParticleGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// The particles side by side, and their sprites side by side: a walk of the
// particles alone (their sizes) reads no sprite. Each slot starts a cache
// line: a particle's step then reads the first two lines of its slot, and
// writes the first two of its sprite's, instead of straddling three.
struct NfParticleCluster::Block {
    static constexpr std::size_t kLine = 64;
    struct alignas(kLine) ParticleSlot {
        unsigned char head[NfParticle::kStorageHead];
        unsigned char particle[sizeof(NfParticle)];
    };
    struct alignas(kLine) SpriteSlot {
        alignas(EkSprite) unsigned char sprite[sizeof(EkSprite)];
    };
    explicit Block(uint32_t n) : particles(new ParticleSlot[n]), sprites(new SpriteSlot[n]), count(n) {}

    // The slot p was made in, or count when p is not one of this block's.
    uint32_t SlotOf(const NfParticle* p) const
    {
        const auto first = reinterpret_cast<uintptr_t>(particles.get());
        const auto at = reinterpret_cast<uintptr_t>(p) - NfParticle::kStorageHead;
        return at >= first && at - first < count * sizeof(ParticleSlot) ? uint32_t((at - first) / sizeof(ParticleSlot))
                                                                        : count;
    }
    // Asks for the lines a step of slot k's particle works on, ahead of the
    // walk reaching it: the walk goes from one particle to the next by its
    // link, so without this each particle waited for its lines in turn.
    void Prefetch(uint32_t k) const
    {
        if (k >= count)
            return;
        __builtin_prefetch(particles[k].head);
        __builtin_prefetch(particles[k].head + kLine);
        __builtin_prefetch(sprites[k].sprite, 1);
        __builtin_prefetch(sprites[k].sprite + kLine, 1);
    }

    std::unique_ptr<ParticleSlot[]> particles;
    std::unique_ptr<SpriteSlot[]> sprites;
    uint32_t count;
};

namespace {
// Slots asked for ahead of the walk: enough particles' steps to cover a
// line's way from the far caches.
constexpr uint32_t kPrefetchAhead = 4;
} // namespace

std::atomic<uint32_t> NfParticleCluster::m_uClusterCount{0};
std::atomic<uint32_t> NfParticleCluster::m_uTotalParticleCount{0};

NfParticleCluster::NfParticleCluster(NfMain* main) : m_main(main)
{
    m_uClusterCount.fetch_add(1, std::memory_order_relaxed);
}

NfParticleCluster::~NfParticleCluster()
{
    DestroyParticles();
    DestroyTemplate();
    m_uClusterCount.fetch_sub(1, std::memory_order_relaxed);
}

void NfParticleCluster::SetRandomSource(RandomSource source) { m_random = std::move(source); }

void NfParticleCluster::CreateTemplate(EkWorld* world, GtTexture* texture, GT_ALPHA alpha)
{
    EkSpriteTemplate* t = new EkSpriteTemplate(world);
    t->SetAlphaMode(alpha);
    t->SetTexture(texture);
    AttachTemplate(t);
}

void NfParticleCluster::AttachTemplate(EkSpriteTemplate* spriteTemplate)
{
    if (spriteTemplate == m_template)
        return;
    // Sprites drawn with the old template would point at a deleted one.
    for (NfParticle* p = m_particles; p; p = p->m_next)
        if (p->m_sprite && p->m_sprite->spriteTemplate == m_template)
            p->m_sprite->SetTemplate(spriteTemplate);
    delete m_template;
    m_template = spriteTemplate;
}

void NfParticleCluster::DestroyTemplate()
{
    for (NfParticle* p = m_particles; p; p = p->m_next)
        if (p->m_sprite && p->m_sprite->spriteTemplate == m_template)
            p->m_sprite->SetTemplate(nullptr);
    delete m_template;
    m_template = nullptr;
}

void NfParticleCluster::CreateParticles(uint32_t n)
{
    static_assert(offsetof(Block::ParticleSlot, particle) == NfParticle::kStorageHead,
                  "a particle of a block follows its storage word as one from the heap does");
    if (n == 0)
        return;
    // The block is held before anything is made in it.
    m_blocks.push_back(std::make_unique<Block>(n));
    Block& block = *m_blocks.back();
    // Each one goes in at the head of the list, so the last made is the
    // first walked: it takes the first slot.
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t slot = n - 1 - i;
        void* sprite = m_template ? block.sprites[slot].sprite : nullptr;
        NfParticle::MakeInBlock(block.particles[slot].head, this, sprite)->index = int32_t(slot);
    }
}

void NfParticleCluster::DestroyParticles()
{
    while (m_particles)
        delete m_particles;
    m_blocks.clear();
}

void NfParticleCluster::SetActiveParticles(float fraction)
{
    // A fraction outside 0..1 (or not a number) would start more particles
    // than exist or wrap the count.
    if (!(fraction > 0.0f))
        fraction = 0.0f;
    fraction = std::min(fraction, 1.0f);
    m_activeCount = std::min(m_particleCount, uint32_t(float(m_particleCount) * fraction));
}

void NfParticleCluster::InitSprites(uint32_t argb, float size, bool grows)
{
    const EkColorFltA colour(float((argb >> 16) & 0xff) / 255.0f, float((argb >> 8) & 0xff) / 255.0f,
                             float(argb & 0xff) / 255.0f, float((argb >> 24) & 0xff) / 255.0f);
    for (NfParticle* p = m_particles; p; p = p->m_next) {
        if (!p->m_sprite)
            continue;
        p->size = size;
        p->grows = grows;
        p->m_sprite->color = colour;
    }
}

void NfParticleCluster::SetVisible(bool visible)
{
    for (NfParticle* p = m_particles; p; p = p->m_next)
        p->SetVisible(visible);
}

void NfParticleCluster::SetPosition(const EkPosition& position)
{
    m_position = position;
    m_position.room = position.room;
}

void NfParticleCluster::Trigger(float spread)
{
    if (m_triggered)
        return;
    const float share = m_particleCount ? 1.0f / float(m_particleCount) : 0.0f;
    uint32_t b = 0;
    for (NfParticle* p = m_particles; p; p = p->m_next, ++b)
        p->age = spread == 0.0f ? 0.0f : -(spread * float(b) * share);
    m_triggered = true;
}

bool NfParticleCluster::Refresh(int64_t elapsed) { return RefreshWalk(elapsed, nullptr); }

bool NfParticleCluster::Refresh(int64_t elapsed, float size) { return RefreshWalk(elapsed, &size); }

bool NfParticleCluster::RefreshWalk(int64_t elapsed, const float* size)
{
    if (!m_triggered)
        return false;
    const float dt = float(elapsed) * 0.001f;
    if (dt == 0.0f) {
        if (size)
            for (NfParticle* p = m_particles; p; p = p->m_next)
                p->size = *size;
        return true;
    }
    if (!looping)
        m_triggered = false;
    // The particles of a cluster made in one block lie in list order.
    const Block* block = m_blocks.size() == 1 ? m_blocks.front().get() : nullptr;
    if (block && m_particles && block->SlotOf(m_particles) == 0)
        for (uint32_t k = 0; k < kPrefetchAhead; ++k)
            block->Prefetch(k);
    uint32_t i = 0;
    for (NfParticle* p = m_particles; p;) {
        NfParticle* next = p->m_next;
        ++i;
        if (block)
            block->Prefetch(block->SlotOf(p) + kPrefetchAhead);
        if (size)
            p->size = *size;
        if (p->age < 0.0f) {
            p->age += dt;
            if (p->age < 0.0f) {
                p = next;
                continue;
            }
            p->age = 0.0f;
        }
        if (p->age == 0.0f && i <= m_activeCount && i <= m_particleCount) {
            if (m_generator)
                m_generator->Generate(p);
            p->Trigger();
        }
        if (p->Refresh(elapsed)) {
            if (!looping)
                m_triggered = true;
        } else if (recycle) {
            p->SetVisible(false);
            if (looping)
                p->age = 0.0f;
        } else {
            delete p;
        }
        p = next;
    }
    if (!m_triggered)
        SetVisible(false);
    return m_triggered;
}
