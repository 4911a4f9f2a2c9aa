#pragma once
#include "ek/scene/math/EkCoord3d.h"

#include <cstdint>

class NfActor;
class NfMain;

// The area damage of an explosion, dealt on the hosting peer: every active
// actor within the radius takes damage that falls from the centre to zero
// at the radius, and an impulse away from the blast point at its box.
namespace fxblast {

enum class Form {
    kInverseSquare, // k = M / r^2: M at the centre (sprite and atomic explosions)
    kInverse,       // k = M / r: r M at the centre (animated explosions)
};

enum class Push {
    kFixed,       // impulse = direction x damage x 50
    kMassScaled,  // direction x damage x (box volume x 6000 / mass) x 10
};

struct Blast {
    EkCoord3d point;
    float radius = 0.0f;
    float maxDamage = 0.0f;
    uint32_t source = 0; // the damage event's source
    Form form = Form::kInverseSquare;
    Push push = Push::kFixed;
    // Damage must be above this to be dealt (0, or 1 for the atomic blast).
    float threshold = 0.0f;
};

// Damage at squared distance d2 from the centre; 0 outside, and for a
// radius that is not a positive number.
float DamageAt(const Blast& blast, float d2);

// The impulse point (in the box's axes) and impulse for an actor with that
// damage; false when there is none: the actor's centre is the blast point
// (no direction) or, mass-scaled, its mass is not positive.
bool Impulse(const Blast& blast, NfActor* actor, float damage, EkCoord3d* point, EkCoord3d* impulse);

// Deals the blast (only on the host; a client deals nothing) and answers
// how many actors took damage. The targets are taken before any damage is
// dealt, since damage may destroy actors and add others.
int Deal(NfMain* main, const Blast& blast);

} // namespace fxblast
