/*
 * Flies single bullets, which do damage by hitting and leave a ricochet instead of an explosion.
 * An event goes through the base class first and then to the proximity fuse with the type's
 * radius. A hit on another actor sends damage, a hit on the world makes the ricochet, and both end
 * in Detonate, which hides the bullet and calls Finish.
 */
#include "Ammunition.h"

#include "AmmoTypes.h"
#include "WpModule.h"

#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/mesh/EkPolygon.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/nodes/EkSrtNode.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/types/VoTypeDatabase.h"

namespace {

constexpr float kBulletLifetime = 4.0f;

int MaterialOf(EkObjPolygon* polygon)
{
    // The answer is 0 when the polygon, its mesh data or its material is missing.
    EkPolygon* mesh = polygon ? polygon->GetMeshPoly() : nullptr;
    return mesh && mesh->material ? int(mesh->material->kind) : 0;
}

} // namespace

MGunAmmo::MGunAmmo(NfUIDHeap* heap, NfMain* main, MGunAmmoType* type)
    : WpAmmo(heap, main, type), m_mgunType(type), m_part(&type->Part())
{
    MakeModel(nullptr);
    m_lifetime = kBulletLifetime;
    m_acceleration = EkCoord3d(0.0f, VoAmmo::kGravity, 0.0f);
    m_turnBlend = 1.0f;
    wp::PreloadType(main, wpfx::kRicochet);
}

void MGunAmmo::Refresh(int64_t elapsed)
{
    if (WaitsForHost(elapsed))
        return;
    EkPosition at;
    at = m_model ? m_model->localPos : m_body.start;
    at.room = m_body.room;
    m_part.SetPosition(at);
    // Heard where the bullet starts, not where it waits for its launch.
    if (IsInFlight())
        m_part.GunSound();
    NfProjectile::Refresh(elapsed);
}

void MGunAmmo::ProcessEvent(NfEvent* event)
{
    WpAmmo::ProcessEvent(event);
    if (event && m_mgunType)
        RunFuse(m_mgunType->GetProximitySq(), NFEVENT(event->GetType()));
}

void MGunAmmo::Detonate()
{
    ++m_detonations;
    m_inFlight = false;
    HideModel();
    Finish();
}

void MGunAmmo::HitActor(NfActor* actor)
{
    NoteHit();
    // A hit on the bullet's own vehicle does no damage but still ends the bullet, since Detonate
    // is outside the test.
    if (m_creator && actor && actor->GetUID() != m_creator)
        SendDamage(actor);
    Detonate();
}

void MGunAmmo::HitWorld()
{
    if (HitsCreatorObject())
        return;
    NoteHit();
    const int material = MaterialOf(m_body.polygon);
    // The effect is placed at m_body.start below, so on water that point is first moved to the
    // surface.
    if (material == NfProjectile::kWater)
        m_body.start = WaterPoint();
    if (m_body.room) {
        if (NfTypeInstance* ricochet = wp::MakeEffect(m_main, wpfx::kRicochet)) {
            const unsigned uid = ricochet->GetUID();
            // Radius, lifetime, normal and material are processed before the position, which comes
            // last so that the effect already has them when it gets its place.
            wp::SendFloat(m_main, uid, EVENT_PYRO_SETRADIUS, 1.0f, false);
            wp::SendFloat(m_main, uid, EVENT_PYRO_SETLIFETIME, 0.2f, false);
            NfEventCoord3d normal(uid, EVENT_PYRO_SETNORMAL);
            normal.SetValue(m_hitNormal);
            normal.Process(m_main);
            NfEventInteger kind(uid, EVENT_PYRO_SETMATERIAL);
            kind.SetValue(material);
            kind.Process(m_main);
            NfEventPosition at(uid, EVENT_PYRO_SETPOSTRIGGER);
            at.SetPosition(m_body.start);
            at.SetRoomID(wp::RoomId(m_body.room));
            at.Process(m_main);
        }
    }
    Detonate();
}
