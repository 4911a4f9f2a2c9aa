/*
 * Makes a model follow a particle. The model is created hidden in the cluster's room, and each
 * Refresh lets the base class age and move the particle before PlaceModel copies the new position
 * and adds a turn. The model belongs to the particle and is deleted with it.
 */
#include "voengine/objects/effects/VoScaledObjectParticle.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"

#include <cstring>

VoScaledObjectParticle::VoScaledObjectParticle(NfParticleCluster* cluster, EkBlueprint* blueprint, float scale)
    : NfParticle(cluster, nullptr), m_scale(scale)
{
    EkPosition& at = cluster->GetPosition();
    // Without a room there is nowhere to put an instance, so m_model stays null and PlaceModel
    // does nothing.
    if (blueprint && at.room) {
        m_model = blueprint->MakeInstance(at.room, true);
        if (m_model) {
            m_model->SetMatrixRotation();
            m_model->localPos = at;
            m_model->SetRoom(at.room, false);
            m_model->Hide(true);
            m_model->NotifyChange();
        }
    }
}

VoScaledObjectParticle::~VoScaledObjectParticle()
{
    if (m_model)
        m_model->DeleteHierarchy();
}

bool VoScaledObjectParticle::Refresh(int64_t elapsed)
{
    // An expired particle returns here, so its model is not placed again.
    if (!NfParticle::Refresh(elapsed))
        return false;
    PlaceModel(elapsed);
    return true;
}

void VoScaledObjectParticle::PlaceModel(int64_t elapsed)
{
    if (!m_model)
        return;
    const float t = float(elapsed) * 0.001f;
    m_model->localPos = position;
    uint32_t step, turn;
    // Comparing the bits reuses the stored angles only for exactly the same inputs.
    std::memcpy(&step, &t, sizeof step);
    std::memcpy(&turn, &spin, sizeof turn);
    if (!m_turnKnown || step != m_turnStep || turn != m_turnSpin) {
        // A spin of 2 over 50 ms turns by 0.1 about X, 0.05 about Y and -0.05 about Z.
        EkMatrixRot::CosSin(t * spin, m_turn[0], m_turn[1]);
        EkMatrixRot::CosSin(0.5f * t * spin, m_turn[2], m_turn[3]);
        EkMatrixRot::CosSin(-0.5f * t * spin, m_turn[4], m_turn[5]);
        m_turnStep = step;
        m_turnSpin = turn;
        m_turnKnown = true;
    }
    // These turns add to the rotation the model already has, so they must cover this frame's time
    // only.
    m_model->localRot.RotateByXAxis(m_turn[0], m_turn[1]);
    m_model->localRot.RotateByYAxis(m_turn[2], m_turn[3]);
    m_model->localRot.RotateByZAxis(m_turn[4], m_turn[5]);
    // Nothing else moves the model's nodes between rooms or hides them, so
    // a room already given to the whole model, and the model once shown,
    // stay as they are.
    if (position.room && position.room != m_placedRoom) {
        m_model->SetRoom(position.room, true);
        m_placedRoom = position.room;
    }
    if (!m_shown) {
        m_model->Unhide(true);
        m_shown = true;
    }
    // Comes last, after position, rotation and room have all been set.
    m_model->NotifyChange();
}
