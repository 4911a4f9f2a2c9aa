#pragma once
#include "editors/house/interactive/InteractiveObject.h"

#include <memory>
#include <vector>

class EkWorld;
class HouseObjectIds;
class VoChunkContainer;

// The interactive objects of the loaded house world, in the order of their
// nulls (the world's own room first, then each room).
class InteractiveObjectSet {
public:
    // Replaces the objects with one per null whose user data is a placement
    // record ("INS3", a type name that ends inside the data) of a known
    // type; each takes the next id.
    void Create(EkWorld* world, HouseObjectIds& ids);
    void Clear()
    {
        m_objects.clear();
        ++m_generation;
    }
    // Changes whenever the objects are replaced: an id names an object only
    // within one generation.
    uint64_t Generation() const { return m_generation; }
    // The saved states of a level: each record whose type and actor name
    // match an object's (ignoring case) is applied to it, in order (a later
    // record wins). Records that match nothing are skipped.
    void ApplyStates(const std::vector<VoInteractiveRecord>& records);
    // The same from a level file's "IAOB" chunks; cut ones are skipped.
    void LoadStates(VoChunkContainer& level);
    // The objects' states in list order, as a level stores them.
    std::vector<VoInteractiveRecord> States() const;
    void Animate(float seconds);

    InteractiveObject* FindById(uint32_t id) const;
    size_t Count() const { return m_objects.size(); }
    InteractiveObject* Get(size_t i) const { return m_objects[i].get(); }

private:
    std::vector<std::unique_ptr<InteractiveObject>> m_objects;
    uint64_t m_generation = 0;
};
