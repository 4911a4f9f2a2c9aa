#pragma once
#include "ek/scene/EkCoord3d.h"
#include "voengine/objects/NfActor.h"

// Base of the actors that players fly and drive; the chase camera follows
// it with its camera speed and offset (the world container's camera presets
// set them).
class VoVehicle : public NfActor {
public:
    VoVehicle(NfUIDHeap* heap, NfMain* main, NfType* type, unsigned uid);

    VoVehicle* IsVehicle() override { return this; }

    float GetCamSpeed() const { return m_camSpeed; }
    EkCoord3d GetCamOffset() const { return m_camOffset; }
    void SetCamSpeed(float speed) { m_camSpeed = speed; }
    void SetCamOffset(const EkCoord3d& offset) { m_camOffset = offset; }

private:
    float m_camSpeed = 0.7f;
    EkCoord3d m_camOffset{0.0f, 0.1f, -0.75f};
};
