#pragma once
#include "types/interactive/IaRigidBody.h"

// A light prop (mass 15) under half gravity that slides on the house as
// its oriented box, without bouncing.
class IaLowGravityBody : public IaRigidBody {
public:
    static constexpr float kGravity = 4.91f;
    static constexpr float kMass = 15.0f;

    IaLowGravityBody(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type);

    // Its own box query; the framework's list is not used.
    void WorldCollision(PhCollidedPolyList* list) override;
    void RefreshInteractive(float seconds) override;
};
