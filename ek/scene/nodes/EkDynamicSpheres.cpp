#include "ek/scene/nodes/EkDynamicSpheres.h"

#include "ek/scene/nodes/EkObject.h"

void EkDynamicSpheres::Add(EkObject& o)
{
    assert(o.dynamicSlot < 0);
    o.dynamicSlot = SlotCount();
    m_x.push_back(0.0f);
    m_y.push_back(0.0f);
    m_z.push_back(0.0f);
    m_radius.push_back(0.0f);
    m_stale.push_back(1);
    m_objects.push_back(&o);
}

void EkDynamicSpheres::PopSlot()
{
    m_x.pop_back();
    m_y.pop_back();
    m_z.pop_back();
    m_radius.pop_back();
    m_stale.pop_back();
    m_objects.pop_back();
}

void EkDynamicSpheres::Remove(EkObject& o)
{
    assert(Holds(o));
    const size_t slot = size_t(o.dynamicSlot);
    o.dynamicSlot = -1;
    m_objects[slot] = nullptr;
    m_stale[slot] = 1;
    ++m_gaps;
    // Gaps at the newest end cost nothing to drop.
    while (!m_objects.empty() && !m_objects.back()) {
        PopSlot();
        --m_gaps;
    }
    if (m_gaps > Count())
        CloseGaps();
}

void EkDynamicSpheres::CloseGaps()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (!m_objects[i])
            continue;
        if (kept != i) {
            m_x[kept] = m_x[i];
            m_y[kept] = m_y[i];
            m_z[kept] = m_z[i];
            m_radius[kept] = m_radius[i];
            m_stale[kept] = m_stale[i];
            m_objects[kept] = m_objects[i];
            m_objects[kept]->dynamicSlot = int(kept);
        }
        ++kept;
    }
    m_x.resize(kept);
    m_y.resize(kept);
    m_z.resize(kept);
    m_radius.resize(kept);
    m_stale.resize(kept);
    m_objects.resize(kept);
    m_gaps = 0;
}

void EkDynamicSpheres::Clear()
{
    for (EkObject* o : m_objects)
        if (o)
            o->dynamicSlot = -1;
    m_x.clear();
    m_y.clear();
    m_z.clear();
    m_radius.clear();
    m_stale.clear();
    m_objects.clear();
    m_gaps = 0;
}

bool EkDynamicSpheres::Holds(const EkObject& o) const
{
    return o.dynamicSlot >= 0 && o.dynamicSlot < SlotCount() && m_objects[size_t(o.dynamicSlot)] == &o;
}

void EkDynamicSpheres::Screen(int first, int count, const EkCoord3d& centre, float radius, uint8_t* keep) const
{
    assert(first >= 0 && count >= 0 && count <= kBlock && first + count <= SlotCount());
    // The same sums as Reaches, without a branch, so that the pass runs
    // several spheres a step.
    const float* x = m_x.data() + first;
    const float* y = m_y.data() + first;
    const float* z = m_z.data() + first;
    const float* r = m_radius.data() + first;
    const uint8_t* stale = m_stale.data() + first;
    for (int k = 0; k < count; ++k) {
        const float dx = centre.x - x[k], dy = centre.y - y[k], dz = centre.z - z[k];
        const float reach = r[k] + radius;
        keep[k] = uint8_t(!(reach * reach < dx * dx + dy * dy + dz * dz)) | stale[k];
    }
}

void EkDynamicSpheres::Capture(int i)
{
    const size_t k = size_t(i);
    assert(i >= 0 && i < SlotCount() && m_objects[k]);
    const EkObject& o = *m_objects[k];
    m_x[k] = o.world.pos.x;
    m_y[k] = o.world.pos.y;
    m_z[k] = o.world.pos.z;
    m_radius[k] = o.currentRadius;
    m_stale[k] = !(o.WorldKnown() && o.Stamp() != 0 && o.Generation() != 0);
}

std::vector<EkObject*> EkDynamicSpheres::NewestFirst() const
{
    std::vector<EkObject*> objects;
    objects.reserve(size_t(Count()));
    for (auto o = m_objects.rbegin(); o != m_objects.rend(); ++o)
        if (*o)
            objects.push_back(*o);
    return objects;
}
