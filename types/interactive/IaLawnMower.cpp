/*
 * Moves a mower along a recorded path and turns its wheels to match. Hits only set flags and play
 * sounds; RefreshInteractive does the rest, loading the path on its first active call, ramping
 * m_speed between 0 and 1 and scaling playback time by it. m_running stays true through both ramps
 * and drops only when the stopping ramp reaches zero.
 */
#include "types/interactive/IaLawnMower.h"

#include "types/interactive/InteractiveTypes.h"

#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/mission/files/VoMissionFiles.h"

#include <cmath>
#include <cstdint>

// The order has to match the Wheel enum, which indexes this table and the wheel arrays.
const char* const IaLawnMower::kWheelNames[kWheels] = {"WheelFL", "WheelFR", "WheelBL", "WheelBR"};

namespace {

constexpr float kSteerGain = 0.0003f;
constexpr float kSpinGain = 0.0006f;

// Reads a signed 16-bit value, low byte first: the bytes FE FF give -2.
int16_t Int16At(const unsigned char* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }

} // namespace

IaLawnMower::IaLawnMower(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type) : VoInteractive(heap, main, type)
{
    m_static = true;
    m_node.SetAxisRotation();
    m_wheelsFound = true;
    for (int i = 0; i < kWheels; ++i) {
        m_wheels[i] = m_model ? m_node.GetByName(kWheelNames[i], true) : nullptr;
        if (!m_wheels[i])
            m_wheelsFound = false;
    }
    // All four wheels or none: one missing name clears the rest, so TurnWheels needs no null
    // checks.
    if (!m_wheelsFound) {
        for (EkNamedSrtNode*& w : m_wheels)
            w = nullptr;
        return;
    }
    for (int i = 0; i < kWheels; ++i) {
        EkMatrixRot m;
        // The modelled rotation is read before the switch to axis angles and written back after
        // it, so the wheel keeps its pose. Its y angle becomes the zero point for steering.
        m_wheels[i]->GetRotation(m);
        m_wheels[i]->SetAxisRotation();
        m_wheels[i]->axisRot.FromMatrixRot(m);
        m_wheels[i]->NotifyChange();
        m_restSteer[i] = m_wheels[i]->axisRot.y;
    }
}

IaLawnMower::~IaLawnMower() { m_path.reset(); }

EkCoord3d IaLawnMower::GetPos()
{
    m_node.GetWorldRelation();
    return m_node.world.pos;
}

EkRoom* IaLawnMower::GetRoom() { return m_node.GetRoom(); }

void IaLawnMower::ProjectileCollision(NfProjectile*)
{
    if (m_starting || m_stopping)
        return;
    if (m_running) {
        StopSound(IaLawnMowerType::kSampleRunning);
        PlaySoundA(IaLawnMowerType::kSampleStop);
        m_stopping = true;
        return;
    }
    PlaySoundA(IaLawnMowerType::kSampleStart);
    m_starting = true;
    m_running = true;
}

void IaLawnMower::LoadPath()
{
    m_path.reset(new VoPathRecord(kPathInterval));
    m_path->InitPlayback();
    if (!m_path->Load(kPathFile)) {
        // The mower stays where it is for good.
        m_path.reset();
    } else {
        // The node starts at the recorded pose and the body is given the same position, so the two
        // agree before playback.
        m_node.localPos = m_path->GetStartPos();
        m_node.axisRot = m_path->GetStartRot();
        m_node.NotifyChange();
        m_body.pos = m_node.localPos;
        m_running = m_starting = m_stopping = false;
        m_speed = 0.0f;
    }
    // Set after a failed load too, so the file is not tried again on every refresh.
    m_pathLoaded = true;
}

void IaLawnMower::RefreshInteractive(float dt)
{
    if (!IsActive())
        return;
    if (!m_pathLoaded)
        LoadPath();
    // The ramps run even without a path, so hits still go through the sounds and states.
    if (m_starting) {
        m_speed += kSpeedRate * dt;
        if (m_speed > 1.0f) {
            PlaySoundA(IaLawnMowerType::kSampleRunning);
            m_speed = 1.0f;
            m_starting = false;
        }
    } else if (m_stopping) {
        m_speed -= kSpeedRate * dt;
        if (m_speed < 0.0f) {
            m_speed = 0.0f;
            m_stopping = false;
            m_running = false;
        }
    }
    if (!m_running || !m_path)
        return;
    // At half speed a step of 0.02 seconds advances the recording by 0.01.
    m_path->Playback(&m_node.localPos, &m_node.axisRot, dt * m_speed);
    m_body.pos = m_node.localPos;
    if (m_wheelsFound)
        TurnWheels(dt);
    m_node.NotifyChange();
}

// Needs a loaded path and all four wheels, which the caller checks.
void IaLawnMower::TurnWheels(float dt)
{
    unsigned char sample[VoPathRecord::kSampleBytes] = {};
    m_path->GetCurrentData(reinterpret_cast<char*>(sample));
    const float dx = Int16At(sample), dy = Int16At(sample + 2), dz = Int16At(sample + 4);
    const float turn = Int16At(sample + 8);
    // Smoothing that does not depend on frame rate: the steering covers half the remaining
    // distance each second. Two steps of 0.5 keep 0.707 each, together the same 0.5 as one full
    // step.
    const float c = std::pow(0.5f, dt);
    m_steering = (1.0f - c) * turn * kSteerGain + c * m_steering;
    const float spin = dt * std::sqrt(dx * dx + dy * dy + dz * dz) * m_speed * kSpinGain;
    for (int i = 0; i < kWheels; ++i) {
        m_wheels[i]->axisRot.z -= spin;
        if (i == kWheelFL || i == kWheelFR)
            m_wheels[i]->axisRot.y = m_restSteer[i] + m_steering;
        m_wheels[i]->NotifyChange();
    }
}
