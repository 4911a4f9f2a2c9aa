#pragma once
#include "voengine/objects/scenery/VoScenery.h"

class IaRigidBodyType;

// A prop that falls under full gravity and bounces off the house as a
// sphere (restitution 0.5), its contacts damped so that it comes to rest.
class IaRigidBody : public VoInteractive {
public:
    static constexpr float kGravity = 9.82f;
    static constexpr float kRestitution = 0.5f;

    IaRigidBody(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type);

    void ProjectileCollision(NfProjectile*) override {}
    void WorldCollision(PhCollidedPolyList* list) override;
    void ActorCollisionEx(PhCollidedPolyList*) override {}
    void RefreshInteractive(float seconds) override;

protected:
    // One solid block over the model box, the current mass, no motion.
    void ResetBody();
};
