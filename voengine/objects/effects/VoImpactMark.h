#pragma once

#include "ek/scene/math/EkCoord3d.h"

class EkProjector;
class EkRoom;
class NfMain;
class VoEffects;

// A decal painter of an effect (explosions, beams): Feed paints one fading
// mark into the geometry around a point. Painters share their store's
// projector, so making one per explosion adds nothing to the world.
class VoImpactMark {
public:
    VoImpactMark(VoEffects* effects, NfMain* main);
    ~VoImpactMark() = default;
    VoImpactMark(const VoImpactMark&) = delete;
    VoImpactMark& operator=(const VoImpactMark&) = delete;

    // A mark of size (width and height) on the surface with that normal at
    // position in room; the store owns it.
    void Feed(const EkCoord3d& position, EkRoom* room, const EkCoord3d& normal, float size);

    // The normal turned to leave the surface at position on its open face.
    // Segment queries report the plane of the BSP node that holds the
    // surface, which may face either way; a surface is only ever hit, and
    // seen, from its front. Kept as given where no surface is found.
    static EkCoord3d OutOfSurface(const EkCoord3d& position, EkRoom* room, const EkCoord3d& normal);

    EkProjector* GetProjector() const { return m_projector; }
    VoEffects* GetEffects() const { return m_effects; }

private:
    EkProjector* m_projector;
    VoEffects* m_effects;
    NfMain* m_main;
};
