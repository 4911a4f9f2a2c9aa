#include "voengine/objects/effects/VoImpactMark.h"

#include "voengine/objects/effects/VoEffects.h"
#include "voengine/objects/effects/VoImpactMarkItem.h"

VoImpactMark::VoImpactMark(VoEffects* effects, NfMain* main)
    : m_projector(effects ? effects->GetProjector() : nullptr), m_effects(effects), m_main(main)
{
}

void VoImpactMark::Feed(const EkCoord3d& position, EkRoom* room, const EkCoord3d& normal, float size)
{
    if (m_effects)
        new VoImpactMarkItem(this, position, room, normal, size); // links itself into the store
}
