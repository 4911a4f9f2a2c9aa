/*
 * Paints one decal on construction, fades it as it ages and takes it off the geometry on
 * destruction. The constructor borrows the store's shared projector, setting its place, size and
 * room anew for every mark, and keeps the layers the painting returns. Without a projector the
 * mark has no layers but still joins the list and expires as usual.
 */
#include "voengine/objects/effects/VoImpactMarkItem.h"

#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/mesh/EkTexLayer.h"
#include "ek/scene/mesh/EkTexLayerReference.h"
#include "voengine/objects/effects/VoEffects.h"
#include "voengine/objects/effects/VoImpactMark.h"

namespace {
// The projector stands this far off the surface and reaches this deep.
constexpr float kStandOff = 0.1f;
// Measured from the projector, so it reaches 0.7 behind the surface.
constexpr float kDepth = 0.8f;

} // namespace

VoImpactMarkItem::VoImpactMarkItem(VoImpactMark* mark, const EkCoord3d& position, EkRoom* room,
                                   const EkCoord3d& normal, float size)
    : m_effects(mark->GetEffects())
{
    if (EkProjector* p = mark->GetProjector()) {
        const EkCoord3d out = VoImpactMark::OutOfSurface(position, room, normal);
        p->intensity = 1.0f;
        p->position = position + out * kStandOff;
        p->useAngles = true;
        // The projector looks back along the outward normal, at the surface.
        p->angles.FromDirection(out * -1.0f);
        p->width = size;
        p->height = size;
        p->depth = kDepth;
        p->SetRoom(room);
        p->PaintProjection(&m_layers, false);
    }
    // Walks the links rather than the items, so an empty list needs no special case.
    VoImpactMarkItem** end = &m_effects->m_firstMark;
    while (*end)
        end = &(*end)->m_next;
    *end = this;
    ++m_effects->m_markCount;
}

VoImpactMarkItem::~VoImpactMarkItem()
{
    for (VoImpactMarkItem** link = &m_effects->m_firstMark; *link; link = &(*link)->m_next)
        if (*link == this) {
            *link = m_next;
            --m_effects->m_markCount;
            break;
        }
    // The layers must be released while the references that lead to them still exist.
    for (EkTexLayerReference* r = m_layers; r; r = r->next)
        if (r->layer)
            r->layer->Release();
    delete m_layers;
}

bool VoImpactMarkItem::Refresh(float step)
{
    m_age += step;
    if (m_age >= VoEffects::kMarkLife)
        return false;
    // Falls linearly from 1 to 0: at age 15 of 30 it is 0.5.
    const float intensity = (VoEffects::kMarkLife - m_age) / VoEffects::kMarkLife;
    for (EkTexLayerReference* r = m_layers; r; r = r->next)
        if (r->layer)
            r->layer->intensity = intensity;
    return true;
}
