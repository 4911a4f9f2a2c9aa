#include "ek/scene/nodes/EkDynamicSpheres.h"

#include "ek/scene/nodes/EkObject.h"

void EkDynamicSpheres::Add(EkObject& o)
{
    assert(o.dynamicSlot < 0);
    o.dynamicSlot = SlotCount();
    m_spheres.push_back(Sphere{0.0f, 0.0f, 0.0f, 0.0f, &o, false});
}

void EkDynamicSpheres::Remove(EkObject& o)
{
    assert(Holds(o));
    const size_t slot = size_t(o.dynamicSlot);
    o.dynamicSlot = -1;
    m_spheres[slot].object = nullptr;
    m_spheres[slot].current = false;
    ++m_gaps;
    // Gaps at the newest end cost nothing to drop.
    while (!m_spheres.empty() && !m_spheres.back().object) {
        m_spheres.pop_back();
        --m_gaps;
    }
    if (m_gaps > Count())
        CloseGaps();
}

void EkDynamicSpheres::CloseGaps()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_spheres.size(); ++i) {
        if (!m_spheres[i].object)
            continue;
        if (kept != i) {
            m_spheres[kept] = m_spheres[i];
            m_spheres[kept].object->dynamicSlot = int(kept);
        }
        ++kept;
    }
    m_spheres.resize(kept);
    m_gaps = 0;
}

void EkDynamicSpheres::Clear()
{
    for (Sphere& s : m_spheres)
        if (s.object)
            s.object->dynamicSlot = -1;
    m_spheres.clear();
    m_gaps = 0;
}

bool EkDynamicSpheres::Holds(const EkObject& o) const
{
    return o.dynamicSlot >= 0 && o.dynamicSlot < SlotCount() && m_spheres[size_t(o.dynamicSlot)].object == &o;
}

void EkDynamicSpheres::Capture(int i)
{
    Sphere& s = At(i);
    assert(s.object);
    const EkObject& o = *s.object;
    s.x = o.world.pos.x;
    s.y = o.world.pos.y;
    s.z = o.world.pos.z;
    s.radius = o.currentRadius;
    s.current = o.WorldKnown() && o.Stamp() != 0 && o.Generation() != 0;
}

std::vector<EkObject*> EkDynamicSpheres::NewestFirst() const
{
    std::vector<EkObject*> objects;
    objects.reserve(size_t(Count()));
    for (auto s = m_spheres.rbegin(); s != m_spheres.rend(); ++s)
        if (s->object)
            objects.push_back(s->object);
    return objects;
}
