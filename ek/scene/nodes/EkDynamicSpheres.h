#pragma once
#include <cassert>
#include <vector>

class EkObject;

// The bounding spheres of a room's objects with a dynamic BSP, packed side
// by side so that a query (a shot's segment, a body's sphere or box) tests
// them in cache and touches only the objects it reaches. A walk over the
// objects themselves chased one pointer per object and waited on memory
// for each.
//
// The order is the room's list of such objects, newest first: a query
// visits what it reaches in the order that walk did, so ties between
// equally near hits fall the same way.
//
// A sphere is current while its object's world transform is known. The
// object marks it stale whenever that world is forgotten or rewritten
// (EkObject::WorldChanged), and the query brings a stale one up to date
// exactly as the walk did before it uses it.
class EkDynamicSpheres {
public:
    struct Sphere {
        float x, y, z;
        float radius; // the mesh's radius times the world scale
        EkObject* object;
        bool current;
    };

    EkDynamicSpheres() = default;
    EkDynamicSpheres(const EkDynamicSpheres&) = delete;
    EkDynamicSpheres& operator=(const EkDynamicSpheres&) = delete;

    // As the newest; its sphere starts stale.
    void Add(EkObject& o);
    // Keeps the order of the others.
    void Remove(EkObject& o);
    void Clear();

    int Count() const { return int(m_spheres.size()); }
    // Index 0 is the oldest: walk down from Count() - 1 for the list order.
    Sphere& At(int i)
    {
        assert(i >= 0 && i < Count());
        return m_spheres[size_t(i)];
    }
    void MarkStale(int i) { At(i).current = false; }
    // Takes the object's sphere from its world as it stands; current only
    // while that world is known (an unknown one is looked at every time).
    void Capture(int i);

private:
    std::vector<Sphere> m_spheres;
};
