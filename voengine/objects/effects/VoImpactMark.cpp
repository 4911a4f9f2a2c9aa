#include "voengine/objects/effects/VoImpactMark.h"

#include "ek/collision/PhLine.h"
#include "voengine/objects/effects/VoEffects.h"
#include "voengine/objects/effects/VoImpactMarkItem.h"

namespace {

// How far off the surface the open face is looked for: where the
// projector stands.
constexpr float kProbe = 0.1f;

// True when a segment from position + side x probe back to position meets
// a surface from its front, that is, side leaves the surface on its open
// face.
bool OpenTowards(const EkCoord3d& position, EkRoom* room, const EkCoord3d& side)
{
    PhLine probe;
    probe.start = position + side * kProbe;
    probe.end = position - side * kProbe;
    probe.room = room;
    probe.followPortals = false;
    probe.testDynamic = true;
    probe.testStatic = true;
    probe.testBackfaces = false;
    return probe.GetBspCollision();
}

} // namespace

EkCoord3d VoImpactMark::OutOfSurface(const EkCoord3d& position, EkRoom* room, const EkCoord3d& normal)
{
    if (!room || !(normal.LengthSq() > 0.0f) || OpenTowards(position, room, normal))
        return normal;
    const EkCoord3d other = normal * -1.0f;
    return OpenTowards(position, room, other) ? other : normal;
}

VoImpactMark::VoImpactMark(VoEffects* effects, NfMain* main)
    : m_projector(effects ? effects->GetProjector() : nullptr), m_effects(effects), m_main(main)
{
}

void VoImpactMark::Feed(const EkCoord3d& position, EkRoom* room, const EkCoord3d& normal, float size)
{
    if (m_effects)
        new VoImpactMarkItem(this, position, room, normal, size); // links itself into the store
}
