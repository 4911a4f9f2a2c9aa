#pragma once
// Pieces of the particle tests: a scripted random source that counts its
// draws, and the two-room test world with a pool of water in room C.
#include "ek/TestWorld.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/lights/EkSpriteTemplate.h"
#include "voengine/objects/effects/particles/NfParticle.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"

#include <deque>
#include <memory>

namespace fxtest {

// Hands out the queued values in order, then `fallback`; counts every draw.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::deque<int> values = {}, int fallback = 16384)
        : m_values(std::move(values)), m_fallback(fallback)
    {
    }
    int Next()
    {
        ++draws;
        if (m_values.empty())
            return m_fallback;
        const int v = m_values.front();
        m_values.pop_front();
        return v;
    }
    void Attach(NfParticleCluster& cluster)
    {
        cluster.SetRandomSource([this] { return Next(); });
    }
    int draws = 0;

private:
    std::deque<int> m_values;
    int m_fallback;
};

// The engine tests' two rooms (A and B joined by a portal at z = 5, floor
// at y = 0) and a water floor at y = 0 in room C.
struct Rooms : ektest::TwoRooms {
    EkMaterial* water;
    Rooms()
    {
        EkMaterial m;
        m.kind = 15;
        water = m.AddToWorld(world);
        ektest::TriSoup s;
        s.Quad(EkCoord3d(-5, 0, -5), EkCoord3d(5, 0, -5), EkCoord3d(5, 0, 5), EkCoord3d(-5, 0, 5),
               EkCoord3d(0, -1, 0));
        Place(Mesh(s, "pool", water), c, EkCoord3d());
        BuildBsps();
    }
    EkPosition At(EkRoom* room, const EkCoord3d& p)
    {
        EkPosition pos;
        pos = p;
        pos.room = room;
        return pos;
    }
};

inline float R(int n) { return float(n) / 32767.0f; }

} // namespace fxtest
