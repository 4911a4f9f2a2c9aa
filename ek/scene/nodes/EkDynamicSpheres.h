#pragma once
#include "ek/scene/math/EkCoord3d.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

class EkObject;

// A room's record of its objects with a dynamic BSP: their bounding
// spheres packed side by side, so that a query (a shot's segment, a body's
// sphere or box) tests them in cache and touches only the objects it
// reaches. A walk over the objects themselves chased one pointer per object
// and waited on memory for each. The centres, radii and flags lie in
// arrays of their own, so a query screens a block of spheres in one
// straight pass (Screen) before it looks at any object.
//
// The order is newest first (walk down from the last slot): a query visits
// what it reaches in that order, so ties between equally near hits always
// fall the same way. An object knows its slot (EkObject::dynamicSlot), so
// joining and leaving take no search: a leaving object leaves a gap that
// keeps everyone else's place, and the gaps are closed up, in order, once
// they outnumber the objects (each removal pays for one slot of that).
//
// A sphere is current while its object's world transform is known. The
// object marks it stale whenever that world is forgotten or rewritten
// (EkObject::WorldChanged), and the query brings a stale one up to date
// exactly as the walk did before it uses it.
class EkDynamicSpheres {
public:
    // Slots screened at once: the bits of a mask.
    static constexpr int kBlock = 64;

    EkDynamicSpheres() = default;
    EkDynamicSpheres(const EkDynamicSpheres&) = delete;
    EkDynamicSpheres& operator=(const EkDynamicSpheres&) = delete;

    // As the newest; its sphere starts stale. The object must not be in a
    // record already.
    void Add(EkObject& o);
    // Keeps the order of the others. The object must be in this record.
    void Remove(EkObject& o);
    void Clear();

    // Whether the object is in this record.
    bool Holds(const EkObject& o) const;
    // The objects in the record.
    int Count() const { return int(m_objects.size()) - m_gaps; }
    // The slots, gaps included: a walk from SlotCount() - 1 down to 0 goes
    // newest first, skipping the slots whose object is NULL.
    int SlotCount() const { return int(m_objects.size()); }
    EkObject* ObjectAt(int i) const
    {
        assert(i >= 0 && i < SlotCount());
        return m_objects[size_t(i)];
    }
    bool IsCurrent(int i) const
    {
        assert(i >= 0 && i < SlotCount());
        return !m_stale[size_t(i)];
    }
    // Whether the slot's sphere as it was captured reaches the sphere
    // (centre, radius): the sum of the radii is not below the distance.
    bool Reaches(int i, const EkCoord3d& centre, float radius) const
    {
        assert(i >= 0 && i < SlotCount());
        const size_t k = size_t(i);
        const float dx = centre.x - m_x[k], dy = centre.y - m_y[k], dz = centre.z - m_z[k];
        const float reach = m_radius[k] + radius;
        return !(reach * reach < dx * dx + dy * dy + dz * dz);
    }
    // keep[k] not 0 for slot first + k (below first + count, count at most
    // kBlock) unless its sphere is current and does not reach (centre,
    // radius): those a query may pass over without looking at them.
    void Screen(int first, int count, const EkCoord3d& centre, float radius, uint8_t* keep) const;
    void MarkStale(int i)
    {
        assert(i >= 0 && i < SlotCount());
        if (!m_stale[size_t(i)]) {
            m_stale[size_t(i)] = 1;
            ++m_staleMarks;
        }
    }
    // Counts the spheres that went from current to stale: a query that
    // screened a block before it changed looks at the rest one by one.
    uint32_t StaleMarks() const { return m_staleMarks; }
    // Takes the object's sphere from its world as it stands; current only
    // while that world is known (an unknown one is looked at every time).
    void Capture(int i);
    // The objects newest first, for the tools and tests that list them.
    std::vector<EkObject*> NewestFirst() const;

private:
    // Moves the objects down over the gaps, keeping their order.
    void CloseGaps();
    void PopSlot();

    std::vector<float> m_x, m_y, m_z;
    std::vector<float> m_radius; // the mesh's radius times the world scale
    std::vector<uint8_t> m_stale; // a gap is stale
    std::vector<EkObject*> m_objects; // NULL for a gap
    int m_gaps = 0;
    uint32_t m_staleMarks = 0;
};
