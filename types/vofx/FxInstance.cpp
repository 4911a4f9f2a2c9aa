/*
 * Carries the event handling, clock and blast limits shared by the one-shot effects derived from
 * this base. Events fill the stored values, the floats cut to their ranges, until a trigger or an
 * explosion record calls the derived Start. From then on each tick either ages the effect and runs
 * its two animation hooks or removes it. The sender noted with the events decides at blast time
 * whether radius, damage and complexity are cut, so it has to be recorded before Start runs.
 */
#include "types/vofx/FxInstance.h"

#include "types/vofx/FxLimits.h"
#include "types/vofx/FxParts.h"
#include "types/vofx/FxPeer.h"
#include "types/vofx/FxType.h"

#include "ek/render/camera/EkCamera.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

using fxlimits::kMaxComplexity;
using fxlimits::kMaxDamage;
using fxlimits::kMaxLifetime;
using fxlimits::kMaxRadius;
using fxlimits::kMaxSpeed;

// The float values of the one-shot effects and their ranges.
struct FloatValue {
    NFEVENT code;
    float FxInstance::*field;
    float lo, hi;
};

} // namespace

FxInstance::FxInstance(NfUIDHeap* heap, NfMain* main, FxType* type) : NfTypeInstance(heap, main, type), m_fxType(type)
{
}

float FxInstance::EffectsDetail() const { return m_main ? m_main->GetDetail().effectsFactor : 0.0f; }

bool FxInstance::StoreValue(NfEvent* event)
{
    // Speed is the one value here that may be negative; the others stop at 0.
    static const FloatValue kValues[] = {
        {EVENT_SETSPEED, &FxInstance::m_speed, -kMaxSpeed, kMaxSpeed},
        {EVENT_PYRO_SETRADIUS, &FxInstance::m_radius, 0.0f, kMaxRadius},
        {EVENT_PYRO_SETECRADIUS, &FxInstance::m_emitterRadius, 0.0f, kMaxRadius},
        {EVENT_PYRO_SETLIFETIME, &FxInstance::m_lifetime, 0.0f, kMaxLifetime},
        {EVENT_PYRO_SETECLIFETIME, &FxInstance::m_emitterLifetime, 0.0f, kMaxLifetime},
        {EVENT_PYRO_SETMAXDAMAGE, &FxInstance::m_maxDamage, 0.0f, kMaxDamage},
        {EVENT_PYRO_SETDETAILLEVEL, &FxInstance::m_detail, 0.0f, 1.0f},
        {EVENT_PYRO_SETCOMPLEXITY, &FxInstance::m_complexity, 0.0f, kMaxComplexity},
    };
    const NFEVENT code = event->GetType();
    for (const FloatValue& v : kValues) {
        if (v.code != code)
            continue;
        // A known code whose payload does not fit or is not finite still counts as handled, but
        // nothing is stored, passed on or noted.
        const NfEventFloat* e = voevent::Exact<NfEventFloat>(event);
        if (!e || !std::isfinite(e->GetValue()))
            return true;
        // The event goes out as it came; only the copy stored here is cut. A radius of 50 is
        // broadcast as 50 and kept as 32.
        event->Broadcast(fxparts::ServerOf(m_main), true);
        this->*v.field = fxlimits::Clamp(e->GetValue(), v.lo, v.hi);
        // Keeps ComputeDetail from replacing the given detail with one taken from the camera's
        // distance.
        if (code == EVENT_PYRO_SETDETAILLEVEL)
            m_detailFixed = true;
        NotePeer(event);
        return true;
    }
    switch (code) {
    case EVENT_SETPOS:
    case EVENT_PYRO_SETNORMAL:
        if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event)) {
            if (!voevent::Finite(e->GetValue()))
                return true;
            event->Broadcast(fxparts::ServerOf(m_main), true);
            if (code == EVENT_SETPOS)
                m_position = e->GetValue();
            else
                m_normal = e->GetValue();
            NotePeer(event);
        }
        return true;
    case EVENT_SETROOM:
    case EVENT_SETCREATOR:
    case EVENT_PYRO_SETMATERIAL:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            event->Broadcast(fxparts::ServerOf(m_main), true);
            if (code == EVENT_SETROOM)
                SetRoomById(e->GetValue());
            else if (code == EVENT_SETCREATOR)
                m_creator = uint32_t(e->GetValue());
            else
                m_material = e->GetValue();
            NotePeer(event);
        }
        return true;
    default:
        return false;
    }
}

// A sender of 0 leaves m_peer alone, so once a peer has supplied something, later events without a
// peer do not lift the limits from the blast.
void FxInstance::NotePeer(const NfEvent* event)
{
    if (unsigned peer = fxpeer::SenderPeer(m_main, event))
        m_peer = peer;
}

void FxInstance::SetRoomById(int32_t id) { m_position.room = fxparts::RoomById(m_main, id); }

void FxInstance::Begin(NfEvent* event)
{
    // Only the first start event counts: the callers drop the others.
    assert(!m_started);
    // Start may deal the blast, which reads m_peer, so the sender is noted first.
    NotePeer(event);
    event->Broadcast(fxparts::ServerOf(m_main), true);
    Start();
    // Start marks the effect started through ComputeDetail; an effect whose
    // Start did not still counts as started.
    m_started = true;
}

void FxInstance::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    switch (event->GetType()) {
    case EVENT_PYRO_TRIGGER:
        if (!m_started)
            Begin(event);
        break;
    case EVENT_PYRO_SETPOSTRIGGER:
        if (m_started)
            break;
        if (const NfEventPosition* e = voevent::Exact<NfEventPosition>(event)) {
            // A position that is not finite does not stop the start: the effect begins at the
            // position stored before, in the room the event names.
            if (voevent::Finite(e->GetPosition()))
                m_position = e->GetPosition();
            SetRoomById(e->GetRoomID());
            Begin(event);
        }
        break;
    default:
        StoreValue(event);
        break;
    }
    NfTypeInstance::ProcessEvent(event);
}

void FxInstance::TakeExplosionRecord(NfEvent* event, bool shockWave)
{
    const NfEventExplosion* e = voevent::Exact<NfEventExplosion>(event);
    if (m_started || !e)
        return;
    event->Broadcast(fxparts::ServerOf(m_main), true);
    NotePeer(event);
    m_creator = e->GetCreator();
    // Each number is tested on its own, so one bad field keeps its earlier value while the rest of
    // the record is still taken.
    auto take = [](float v, float hi, float* field) {
        if (std::isfinite(v))
            *field = fxlimits::Clamp(v, 0.0f, hi);
    };
    take(e->GetRadius(), kMaxRadius, &m_radius);
    take(e->GetMaxDamage(), kMaxDamage, &m_maxDamage);
    take(e->GetComplexity(), kMaxComplexity, &m_complexity);
    if (voevent::Finite(e->GetDirection()))
        m_normal = e->GetDirection();
    if (voevent::Finite(e->GetPosition()))
        m_position = e->GetPosition();
    SetRoomById(e->GetRoomID());
    if (shockWave)
        m_shockWave = e->GetFlag() != 0;
    Start();
    m_started = true;
}

void FxInstance::LimitPeerBlast(float radius, float damage)
{
    // A peer that sent values goes before the one that owns the instance; 0 for both leaves the
    // values uncut.
    const unsigned owner = fxpeer::OwnerPeer(m_main, this);
    const unsigned peer = m_peer ? m_peer : owner;
    if (peer == 0)
        return;
    // The limits can only lower: with a limit of 2.6 a radius of 8 becomes 2.6 and one of 2 stays.
    // The result is kept in the members, so whatever the effect sizes from them later shrinks too.
    m_radius = std::min(m_radius, radius);
    m_maxDamage = std::min(m_maxDamage, damage);
    m_complexity = std::min(m_complexity, fxlimits::kPeerComplexity);
    m_creator = fxpeer::PeerCreator(m_main, peer, m_creator);
}

int FxInstance::DealBlast(const fxblast::Blast& shape, float peerRadius, float peerDamage)
{
    if (!IsServer())
        return 0;
    LimitPeerBlast(peerRadius, peerDamage);
    // The caller's shape supplies the other settings of the blast; these four are overwritten from
    // the members, which have been through the cut above.
    fxblast::Blast blast = shape;
    blast.point = m_position;
    blast.radius = m_radius;
    blast.maxDamage = m_maxDamage;
    blast.source = m_creator;
    return fxblast::Deal(m_main, blast);
}

void FxInstance::Refresh(int64_t elapsed)
{
    const float seconds = float(elapsed) / 1000.0f;
    if (!m_started) {
        m_waiting += seconds;
        if (m_waiting > fxlimits::kStartGrace)
            Remove();
        return;
    }
    m_step = seconds;
    m_elapsed = elapsed;
    m_age += m_step;
    // An age equal to the lifetime still gets its update; a lifetime of 0 ends on the first tick
    // that moves time.
    if (m_age > m_lifetime) {
        Remove();
        return;
    }
    UpdateEffect();
    RefreshEffect();
}

float FxInstance::DetailAt(float distance, float nearClip, float farClip)
{
    const float d = distance < 2.0f ? (1.0f - distance * 0.5f) * 30.0f + 2.0f : distance;
    const float x = (farClip - nearClip) * 0.05f / d;
    return fxlimits::Clamp(1.0f - std::exp(-x * x), 0.0f, 1.0f);
}

void FxInstance::ComputeDetail()
{
    m_started = true;
    if (m_detailFixed)
        return;
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    EkCamera* camera = engine ? engine->GetCamera() : nullptr;
    // With no camera there is no distance to judge by, so the effect gets full detail.
    if (!camera) {
        m_detail = 1.0f;
        return;
    }
    camera->GetWorldRelation();
    const EkCoord3d d = m_position - camera->world.pos;
    m_detail = DetailAt(std::sqrt(d.LengthSq()), engine->GetNearClipping(), engine->GetFarClipping());
}
