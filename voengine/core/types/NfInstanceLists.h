#pragma once
#include "voengine/core/time/NfTimeHeap.h"

#include <array>
#include <cstddef>
#include <cstdint>

class NfActor;
class NfProjectile;
class NfTypeInstance;

// The lists of the world that a type's instances link themselves into when
// they are made and leave when they die: the actors, the projectiles in
// flight and the public instances (those every peer knows), each newest
// first, and the game-time scheduler they are refreshed by. The world
// container above is built on it; the instances see only this part of it.
class NfInstanceLists {
public:
    NfInstanceLists(const NfInstanceLists&) = delete;
    NfInstanceLists& operator=(const NfInstanceLists&) = delete;

    NfTimeHeap* GetTimeHeap() { return &m_time; }
    NfActor* GetFirstActor() const { return m_actors; }
    NfProjectile* GetFirstProjectile() const { return m_projectiles; }
    NfTypeInstance* GetFirstPublicInstance() const { return m_publicInstances; }
    // Projectiles put in flight since the lists were made, those gone
    // within their first frame too.
    uint64_t GetProjectilesLaunched() const { return m_projectilesLaunched; }
    // Active or not; null when no actor has the id. With two of the same
    // id, the one nearer the head of the list.
    NfActor* GetActorByUID(unsigned uid) const;

protected:
    NfInstanceLists() = default;
    // Unlinks what is still linked (UnlinkAll).
    ~NfInstanceLists();
    // Every member leaves its list and stays alive: whoever made it deletes
    // it.
    void UnlinkAll();

    NfTimeHeap m_time;
    NfActor* m_actors = nullptr;
    NfProjectile* m_projectiles = nullptr;
    NfTypeInstance* m_publicInstances = nullptr;
    uint64_t m_projectilesLaunched = 0;

private:
    friend class NfActor;

    // What GetActorByUID found for an id, kept until an actor joins or
    // leaves the list or changes its id: a frame asks hundreds of times
    // (every trail and shot for its owner, often one that is gone), and
    // each answer walked the list, a cache miss an actor. Direct-mapped by
    // id; an entry of an older generation is empty.
    struct ActorIdEntry {
        unsigned uid = 0;
        uint32_t generation = 0;
        NfActor* actor = nullptr;
    };
    static constexpr std::size_t kActorIdEntries = 128;
    NfActor* WalkForActor(unsigned uid) const;
    // Every entry is forgotten.
    void ForgetActorIds();
    mutable std::array<ActorIdEntry, kActorIdEntries> m_actorIds{};
    uint32_t m_actorIdGeneration = 1;

    friend class NfProjectile;
    friend class NfTypeInstance;
};
