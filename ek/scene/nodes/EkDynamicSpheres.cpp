#include "ek/scene/nodes/EkDynamicSpheres.h"

#include "ek/scene/nodes/EkObject.h"

void EkDynamicSpheres::Add(EkObject& o)
{
    assert(o.dynamicSlot < 0);
    o.dynamicSlot = Count();
    m_spheres.push_back(Sphere{0.0f, 0.0f, 0.0f, 0.0f, &o, false});
}

void EkDynamicSpheres::Remove(EkObject& o)
{
    const int slot = o.dynamicSlot;
    assert(slot >= 0 && slot < Count() && m_spheres[size_t(slot)].object == &o);
    m_spheres.erase(m_spheres.begin() + slot);
    for (size_t i = size_t(slot); i < m_spheres.size(); ++i)
        m_spheres[i].object->dynamicSlot = int(i);
    o.dynamicSlot = -1;
}

void EkDynamicSpheres::Clear()
{
    for (Sphere& s : m_spheres)
        s.object->dynamicSlot = -1;
    m_spheres.clear();
}

void EkDynamicSpheres::Capture(int i)
{
    Sphere& s = At(i);
    const EkObject& o = *s.object;
    s.x = o.world.pos.x;
    s.y = o.world.pos.y;
    s.z = o.world.pos.z;
    s.radius = o.currentRadius;
    s.current = o.WorldKnown() && o.Stamp() != 0 && o.Generation() != 0;
}
