#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkPosition.h"

#include <cstddef>
#include <cstdint>

class EkSprite;
class EkSpriteTemplate;
class NfParticleCluster;

// One particle of a cluster: a point moving with constant acceleration,
// optionally traced against the room geometry (bounce, water, rest), drawn
// as a camera-facing sprite that fades over its life. The record fields are
// public: the cluster's generator fills them when the particle starts and
// the owner sets the drawing and collision switches.
class NfParticle {
public:
    // Linked at the head of the cluster's list; the template is the given
    // one or, for null, the cluster's. With a template the particle has a
    // hidden sprite.
    NfParticle(NfParticleCluster* cluster, EkSpriteTemplate* spriteTemplate);
    virtual ~NfParticle();
    NfParticle(const NfParticle&) = delete;
    NfParticle& operator=(const NfParticle&) = delete;

    // A particle's storage starts with a word saying where it came from. One
    // made with new comes from the heap; those of a cluster's
    // CreateParticles lie side by side with their sprites in one block the
    // cluster frees with its particles, so that a refresh walks memory in
    // order instead of chasing records scattered over the heap. Either kind
    // is deleted with delete.
    static void* operator new(std::size_t size);
    static void operator delete(void* storage);

    // Phase 0; the sprite is placed at the particle, put in its room and
    // shown, at a random angle when it spins.
    virtual void Trigger();
    // Ages and moves the particle; false once its life is over.
    virtual bool Refresh(int64_t elapsed);
    virtual void SetVisible(bool visible);

    NfParticle* GetPrev() const { return m_prev; }
    NfParticle* GetNext() const { return m_next; }
    NfParticleCluster* GetCluster() const { return m_cluster; }
    EkSprite* GetSprite() const { return m_sprite; }
    bool IsHalted() const { return halted; }
    // Ignored for null or without a sprite.
    void SetTemplate(EkSpriteTemplate* spriteTemplate);
    // Life and the phase rate that goes with it; a life of 0 or less gives
    // a phase that does not grow (the particle dies at its first refresh).
    void SetLife(float seconds)
    {
        life = seconds;
        phaseRate = seconds > 0.0f ? 1.0f / seconds : 0.0f;
    }

    // What a step reads and writes comes first: a particle of a cluster's
    // block starts a cache line (after its storage word), so a step of a
    // plain particle touches its first two lines only.
    EkPosition position;
    EkCoord3d velocity;
    EkCoord3d acceleration;
    float spin = 0.0f;
    float age = 0.0f;
    float life = 0.0f;
    float phaseRate = 0.0f;
    float phase = 0.0f;
    float size = 0.0f;

private:
    EkSprite* m_sprite = nullptr;
    NfParticleCluster* m_cluster;
    NfParticle* m_next = nullptr;

public:
    bool roomChanged = false;
    bool collides = false;
    bool halted = false;
    bool accelerated = true;
    bool grows = false;
    bool wet = false;
    // Read only by particles that collide.
    float restTime = 0.0f;
    float bounce = 0.4f;
    EkCoord3d collisionOffset;
    int32_t waterEntries = 0;
    int32_t index = 0;

private:
    friend class NfParticleCluster;

    // The storage word sits this far before the particle (keeping its
    // alignment) and holds one of these.
    static constexpr std::size_t kStorageHead = 16;
    enum class Storage : uint32_t { kHeap = 0x50414548u, kBlock = 0x4B4C4231u };
    // Made by the cluster at head + kStorageHead, with its sprite (if any)
    // made in spriteStorage.
    static NfParticle* MakeInBlock(unsigned char* head, NfParticleCluster* cluster, void* spriteStorage);
    NfParticle(NfParticleCluster* cluster, EkSpriteTemplate* spriteTemplate, void* spriteStorage);

    // The moving part of Refresh after the particle has aged.
    void Move(float dt);
    void MoveColliding(float dt, const EkCoord3d& target);
    void UpdateSprite(float dt);

    bool m_spriteInBlock = false;
    NfParticle* m_prev = nullptr;
};
