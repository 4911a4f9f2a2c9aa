#pragma once
#include <cassert>
#include <vector>

class EkObject;

// A room's record of its objects with a dynamic BSP: their bounding
// spheres packed side by side, so that a query (a shot's segment, a body's
// sphere or box) tests them in cache and touches only the objects it
// reaches. A walk over the objects themselves chased one pointer per object
// and waited on memory for each.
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
    struct Sphere {
        float x, y, z;
        float radius;     // the mesh's radius times the world scale
        EkObject* object; // NULL for a gap
        bool current;
    };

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
    int Count() const { return int(m_spheres.size()) - m_gaps; }
    // The slots, gaps included: a walk from SlotCount() - 1 down to 0 goes
    // newest first, skipping the slots whose object is NULL.
    int SlotCount() const { return int(m_spheres.size()); }
    Sphere& At(int i)
    {
        assert(i >= 0 && i < SlotCount());
        return m_spheres[size_t(i)];
    }
    void MarkStale(int i) { At(i).current = false; }
    // Takes the object's sphere from its world as it stands; current only
    // while that world is known (an unknown one is looked at every time).
    void Capture(int i);
    // The objects newest first, for the tools and tests that list them.
    std::vector<EkObject*> NewestFirst() const;

private:
    // Moves the objects down over the gaps, keeping their order.
    void CloseGaps();

    std::vector<Sphere> m_spheres;
    int m_gaps = 0;
};
